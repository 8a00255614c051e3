// Small helpers of the image-format tests: reading and painting pixels of a format's bitmaps.
#pragma once
#include "iconmodel/IconObject.h"
#include "iconmodel/IconObjectGdi.h"
#include "image/Surface32.h"
#include <cstdint>

// The pixel (x, y from the top) of a bitmap as 0x00RRGGBB; 0xFFFFFFFF when it cannot be read.
inline uint32_t PixelAt(HBITMAP bitmap, int x, int y)
{
    Surface32 s;
    if (!bitmap || !iconfmt::ReadPixels(bitmap, s) || x >= s.width || y >= s.height) return 0xFFFFFFFFu;
    const BYTE* p = s.At(x, s.height - 1 - y);
    return p[2] << 16 | p[1] << 8 | p[0];
}

// Paints every pixel of a bitmap from a function of (x, y from the top) returning 0x00RRGGBB.
template <class F>
inline bool PaintBitmap(HBITMAP bitmap, F color)
{
    Surface32 s;
    if (!iconfmt::ReadPixels(bitmap, s)) return false;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            BYTE* p = s.At(x, s.height - 1 - y);
            const uint32_t c = color(x, y);
            p[0] = static_cast<BYTE>(c);
            p[1] = static_cast<BYTE>(c >> 8);
            p[2] = static_cast<BYTE>(c >> 16);
            p[3] = 0;
        }
    return iconfmt::WritePixels(bitmap, s);
}

// Sets one pixel (colour and mask) of a format.
inline void SetFormatPixel(CIconObject& f, int x, int y, uint32_t color, uint32_t mask)
{
    Surface32 c, m;
    ASSERT_TRUE(iconfmt::ReadPixels(f.m_bmColor, c) && iconfmt::ReadPixels(f.m_bmMask, m));
    BYTE* pc = c.At(x, c.height - 1 - y);
    BYTE* pm = m.At(x, m.height - 1 - y);
    pc[0] = static_cast<BYTE>(color);
    pc[1] = static_cast<BYTE>(color >> 8);
    pc[2] = static_cast<BYTE>(color >> 16);
    pm[0] = pm[1] = pm[2] = static_cast<BYTE>(mask);
    ASSERT_TRUE(iconfmt::WritePixels(f.m_bmColor, c) && iconfmt::WritePixels(f.m_bmMask, m));
}

// Screen depth (planes x bits), for tests that measure device bits.
inline int ScreenBitsPerPixel()
{
    HDC screen = GetDC(nullptr);
    const int bits = GetDeviceCaps(screen, PLANES) * GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    return bits;
}
