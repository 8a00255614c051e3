// The image library (FreeImage) behind plain types. Images stay opaque (FiBitmap); pixel data
// moves in and out as the bytes of a packed bitmap (40-byte info header, colour table, bottom-up
// rows padded to 4 bytes), and files as NativeIo streams.
#pragma once
#include "native/NativeIo.h"
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace native {

struct FiInfo {
    int format = -1;          // the library's format number, -1 unknown
    int width = 0, height = 0, bpp = 0;
};

struct FiBitmap;   // an image of the library, owned by whoever holds the pointer

// Library format numbers the program names.
enum FiFormat {
    kFiUnknown = -1, kFiBmp = 0, kFiIco = 1, kFiJpeg = 2, kFiPng = 13, kFiTiff = 18, kFiGif = 25,
    kFiJp2 = 31, kFiJ2k = 30, kFiIff = 5, kFiMng = 6, kFiWbmp = 19, kFiXbm = 22, kFiDds = 24, kFiSgi = 28,
    kFiPict = 33, kFiTarga = 17,
};

void FiInitialise();
void FiDeInitialise();
const char* FiVersion();
// Detects the format of the stream by its signature (-1 unknown); the stream position is kept.
int FiDetectFormat(const NativeIo& io);
// The format from a file name's extension (UTF-8 name), -1 unknown.
int FiFormatFromFileName(const char* utf8Name);
bool FiSupportsReading(int format);
// Reads only the header of the image in the stream (no pixels).
bool FiProbe(const NativeIo& io, FiInfo& info);
// Loads the image as 32-bit BGRA, top-down rows; width and height are capped by maxSide
// before any pixels are decoded.
bool FiLoadBgra32(const NativeIo& io, FiInfo& info, std::vector<uint8_t>& bgra, int maxSide = 16384);

// Loads an image of the given format with the library's load flags; null on failure or when the
// image's header declares a side above maxSide or more than maxPixelBytes of pixel rows
// (checked before the pixels are decoded: the library allocates and clears whatever a header
// declares). A PNG is read by the program's own PNG reader (NativePngCodec) instead, which keeps
// the transparency of palette and grey pictures (32 bits with alpha), gives 8 bits a sample, and
// inflates the compressed data only up to the last row.
FiBitmap* FiLoad(const NativeIo& io, int format, int flags, int maxSide = 16384,
                 uint64_t maxPixelBytes = 0x40000000);
// Saves with the library's save flags; false on failure.
bool FiSave(FiBitmap* image, const NativeIo& io, int format, int flags);
void FiUnload(FiBitmap* image);
FiBitmap* FiClone(FiBitmap* image);

// The packed-bitmap bytes of an image: its info header (with biCompression set to 255 + the
// image type for images that are not standard bitmaps), its colour table and its rows.
bool FiToPackedBytes(FiBitmap* image, std::vector<uint8_t>& packed);
// An image made from packed-bitmap bytes (40-byte info header, table, rows; BI_RGB, 1-32 bits,
// or the non-standard types marked in biCompression as FiToPackedBytes marks them).
FiBitmap* FiFromPackedBytes(const uint8_t* packed, size_t size);
// A standard 32-bit image made from width x height pixels of 4 bytes, rows bottom-up without
// padding (the image's own order), copied straight into its rows; null when it cannot be made.
FiBitmap* FiFromPixels32(const uint8_t* pixels, int width, int height);
// The rows of a standard 32-bit image in place (bottom-up, stride bytes apart); null for any
// other image.
const uint8_t* FiPixels32(FiBitmap* image, size_t& stride);

int FiImageType(FiBitmap* image);   // 1 for a standard bitmap
int FiBpp(FiBitmap* image);
int FiWidth(FiBitmap* image);
int FiHeight(FiBitmap* image);
unsigned FiDotsPerMeterX(FiBitmap* image);
unsigned FiDotsPerMeterY(FiBitmap* image);
void FiSetDotsPerMeter(FiBitmap* image, unsigned x, unsigned y);
bool FiSupportsWriting(int format);
bool FiSupportsExportBpp(int format, int bpp);
bool FiSupportsExportType(int format, int type);

// Pixel operations of the image loader and the export options. Those that return an image
// return a new one (the source is not changed) or null.
// Inverts every pixel (or palette entry) in place; false when the library cannot.
bool FiInvert(FiBitmap* image);
FiBitmap* FiConvertTo24Bits(FiBitmap* image);
FiBitmap* FiConvertToRgbf(FiBitmap* image);
FiBitmap* FiConvertToGreyscale(FiBitmap* image);
// 1-bit result; algorithm is the library's dither number (0 Floyd-Steinberg, 2 Bayer 8×8,
// 4 clustered 8×8).
FiBitmap* FiDither(FiBitmap* image, int algorithm);
// A 24-bit image of the same size and metadata from a 96-bit floating-point RGB one, each
// channel × 255 clamped to 0-255; null for any other type.
FiBitmap* FiRgbfToRgb24(FiBitmap* image);
// The text of a comment tag (the library's comment metadata), false when there is none.
bool FiGetCommentTag(FiBitmap* image, const char* key, std::string& value);
enum { kFiTypeBitmap = 1, kFiTypeRgbf = 11 };

// The library's resampling filters.
enum class FiFilter { Box, Bilinear, CatmullRom };
// A new image: the library's own rescale to the new size (the resampling benchmark compares
// against it); null on failure.
FiBitmap* FiRescale(FiBitmap* image, int width, int height, FiFilter filter);
// A new image: the library's rotation by degrees counter-clockwise about the centre, on a canvas
// that holds the whole turned picture, the uncovered corners in the background colour (bytes
// blue, green, red, alpha). Only for standard bitmaps of 1, 8, 24 or 32 bits and the library's
// 16-bit, float and colour types; null otherwise or on failure.
FiBitmap* FiRotate(FiBitmap* image, double degrees, uint32_t backgroundBgra);
// The library's brightness and contrast adjustments in place, by a percentage (-100..100);
// false when the image type does not allow them.
bool FiAdjustBrightness(FiBitmap* image, double percent);
bool FiAdjustContrast(FiBitmap* image, double percent);

}  // namespace native
