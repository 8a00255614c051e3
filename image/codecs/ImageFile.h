// Loading and saving bitmap images by file kind (the CDIB members Load, LoadSvgAtSize and Save
// live in ImageFile.cpp): the program's own readers for BMP, GIF, Photo CD, metafiles, PSD, SVG
// and animated cursors, the image library for every other format. Nothing here shows a message.
#pragma once
#include <windows.h>

namespace native { struct FiBitmap; }

// Width, height and bits per pixel of the image the last CDIB::Load or CDIB::LoadSvgAtSize
// produced; 0 after a failed load. For a JPEG read as a reduced preview and an SVG rasterised
// as a preview, width and height are those of the full-size picture.
extern int g_lastImageWidth, g_lastImageHeight, g_lastImageDepth;

// A new 24-bit library image from a 96-bit floating-point RGB one (channels × 255, values out of
// range saturate at 0 and 255); null for an image without pixels or of another type.
native::FiBitmap* ConvertRgbfToRgb24(native::FiBitmap* image);

// The library's save flags of each format written through it.
// JPEG: 85 for quality -1, else (10000 - (100 - q)^2) / 100.
int JpegSaveFlags(int quality);
// JPEG 2000: the integer part of the rate, 1 (lossless) when that is 0 or below.
int Jp2SaveFlags(double rate);

// The image file loaded and drawn into the target bitmap: mode 0 tiled from the top-left, 1
// stretched to the target, 2 centred unscaled over the fill colour (a COLORREF, or -1 for the
// picture's top-left pixel). FALSE when the file cannot be loaded or drawn.
BOOL DrawImageFileThumbnail(HBITMAP target, int mode, LPCWSTR path, LONG fillColor);
