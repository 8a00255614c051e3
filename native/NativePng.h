// libpng behind plain types. Encoded data passes through caller-supplied read and write
// functions (a Win32 file handle or memory on the other side), never through a path.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace native {

struct RgbaImage {          // 8 bits per channel, top-down rows, R,G,B,A order, straight alpha
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

using ByteWriteFn = bool (*)(void* ctx, const uint8_t* data, size_t n);
using ByteReadFn = size_t (*)(void* ctx, uint8_t* data, size_t n);   // returns bytes read

// Encodes a 32-bit RGBA image as PNG; ppm is pixels per metre (0: no pHYs chunk).
bool PngEncodeRgba(const RgbaImage& img, unsigned ppm, ByteWriteFn write, void* ctx);
bool PngEncodeRgbaToMemory(const RgbaImage& img, std::vector<uint8_t>& out);
// Decodes any PNG into 32-bit RGBA; maxSide caps width and height before allocating.
bool PngDecodeRgba(ByteReadFn read, void* ctx, RgbaImage& out, int maxSide = 16384);
bool PngDecodeRgbaFromMemory(const uint8_t* data, size_t n, RgbaImage& out, int maxSide = 16384);
const char* PngVersion();

}  // namespace native
