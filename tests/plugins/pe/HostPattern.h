// The pixels the fake host hands to the plug-ins, computed the same way by the host and by
// the tests that check what the plug-ins wrote. Plain C++, shared by both sides.
#pragma once
#include <cstdint>

// Raster editor: sample of plane (0..2 colour, 3 transparency) at column x, row y.
inline uint8_t RasterPlaneValue(int plane, int x, int y)
{
    return static_cast<uint8_t>(x * 3 + y * 17 + plane * 71 + 5);
}

// Vector editor: the rasterised document's pixel at column x, row y, as A, R, G, B.
inline void VectorRasterPixel(int x, int y, uint8_t argb[4])
{
    argb[0] = static_cast<uint8_t>(128 + (x + y) % 127);   // never 0: the border must differ
    argb[1] = static_cast<uint8_t>(x * 5 + 1);
    argb[2] = static_cast<uint8_t>(y * 7 + 2);
    argb[3] = static_cast<uint8_t>(x + y * 3 + 3);
}
