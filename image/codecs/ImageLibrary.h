// The bridge between packed bitmaps and the image library: loading any format it reads, saving
// JPEG, JPEG 2000 and PNG. Savers return 0 on success and 1 on failure; loaders return a new
// packed bitmap (owned by the caller) or null. Nothing here shows a message.
#pragma once
#include <windows.h>

namespace native { struct FiBitmap; }

// The packed bitmap of an image of the library: its info header (biCompression = 255 + the
// image type for images that are not standard bitmaps), colour table and rows; null on failure.
HGLOBAL ConvertFreeImageToDib(native::FiBitmap* image);
// A library image made from a packed bitmap (a copy: the block is not touched); null on failure.
native::FiBitmap* ConvertDibToFreeImage(HGLOBAL dib);

// The library's format of a file: by its signature, else by its extension; -1 unknown.
int GetImageLibraryFormat(LPCWSTR path);
// The library's format for the path's file name only (the file need not exist); -1 unknown.
int GetImageLibraryFormatFromName(LPCWSTR path);

HGLOBAL LoadImageFileToDib(LPCWSTR path);
// As LoadImageFileToDib; while the thread reads in thumbnail mode (ReadThumbnailMode) a JPEG is decoded at a reduced scale
// suited to a 320-pixel preview.
HGLOBAL LoadJpegFileToDib(LPCWSTR path);
// The same two for a file's bytes in memory (as a file holding them and named "*.tmp").
HGLOBAL LoadImageBytesToDib(const BYTE* data, size_t size);
HGLOBAL LoadJpegBytesToDib(const BYTE* data, size_t size);
// The library's JPEG flags for the program's 0-100 quality: (10000 - (100 - q)^2) / 100.
int JpegQualityToLibraryFlags(int quality);
int SaveDibAsJpeg(HGLOBAL dib, int quality, LPCWSTR path);
// rate 0.0 is lossless; any other rate is the compression ratio X:1 of a lossy file.
int SaveDibAsJp2(HGLOBAL dib, double rate, LPCWSTR path);
int SaveDibAsPng(HGLOBAL dib, int dpi, LPCWSTR path);
// Dots per metre written by SaveDibAsPng for a resolution in dpi (96 gives 3780).
unsigned LibraryDotsPerMeter(int dpi);

// Loads and saves a library image through a file path (the stream goes over a Win32 handle;
// saving replaces the file only when complete).
native::FiBitmap* LoadLibraryImage(LPCWSTR path, int format, int flags);
bool SaveLibraryImage(native::FiBitmap* image, int format, int flags, LPCWSTR path);
