// The program's own PNG reader and writer (the compressed images of icon files and exports).
#pragma once
#include <windows.h>
#include <cstddef>
#include <functional>
#include <vector>

// A new packed bitmap of 1, 4, 8, 24 or 32 bits, or null.
HGLOBAL ReadPngFile(LPCWSTR path);
// The same reader over a PNG held in memory, without progress; sides above maxSide are refused.
HGLOBAL ReadPngMemory(const void* data, size_t size, int maxSide);
// The same reader for PNG data that decodes to 32 bits a pixel (colour with alpha): the rows go
// into pixels (bottom row first, width x 4 bytes each, blue, green, red, alpha), a buffer the
// caller may keep for the next call, so that no new movable block is made. False for any
// other kind of PNG, for damaged data and for sides above maxSide.
bool ReadPngMemoryPixels32(const void* data, size_t size, int maxSide, std::vector<BYTE>& pixels, int& width,
                           int& height);
// What ReadPngMemoryIntoRows32 did.
enum class PngIntoRows {
    Decoded,   // the rows hold the picture
    Other,     // the data is a PNG of another size, or one that does not decode to 32 bits
    Failed,    // damaged data, a side above the picture's, or no rows were given
};
// The same reader for PNG data of exactly width x height that decodes to 32 bits a pixel,
// straight into rows of the caller: once the header has been read, rows() gives the bottom row
// of height rows of width x 4 bytes, stride bytes apart and zero-filled (an interlaced picture
// is built up from zeros), or null to give up. rows() is not called for Other.
PngIntoRows ReadPngMemoryIntoRows32(const void* data, size_t size, int width, int height, DWORD stride,
                                    const std::function<BYTE*()>& rows);
// 0 on success, 1 on failure; the previous file stays intact when the write fails.
int WritePngFile(HGLOBAL dib, int dpi, LPCWSTR path);
// The bytes WritePngFile would write, into out (emptied on failure); false on failure.
bool WritePngToMemory(HGLOBAL dib, int dpi, std::vector<BYTE>& out);
// The bytes WritePngToMemory writes for a 32-bit packed bitmap of these rows (bottom row first,
// width x 4 bytes each), without a packed bitmap around them.
bool WritePngPixels32ToMemory(const BYTE* pixels, int width, int height, int dpi, std::vector<BYTE>& out);
// Dots per metre written by WritePngFile for a resolution in dpi (96 gives 3779).
unsigned PngDotsPerMeter(int dpi);
