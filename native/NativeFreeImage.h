// The image library (FreeImage) behind plain types.
#pragma once
#include "native/NativeIo.h"
#include <cstdint>
#include <vector>

namespace native {

struct FiInfo {
    int format = -1;          // the library's format number, -1 unknown
    int width = 0, height = 0, bpp = 0;
};

void FiInitialise();
const char* FiVersion();
// Detects the format of the stream by its signature (-1 unknown); the stream position is kept.
int FiDetectFormat(const NativeIo& io);
// Reads only the header of the image in the stream (no pixels).
bool FiProbe(const NativeIo& io, FiInfo& info);
// Loads the image as 32-bit BGRA, top-down rows; width and height are capped by maxSide
// before any pixels are decoded.
bool FiLoadBgra32(const NativeIo& io, FiInfo& info, std::vector<uint8_t>& bgra, int maxSide = 16384);

}  // namespace native
