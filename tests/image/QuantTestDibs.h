// Small packed bitmaps for the palette, quantiser, depth and preview tests: built from pixel
// lists, read back pixel by pixel, freed by an owner.
#pragma once
#include "image/DibAccess.h"
#include "image/PackedDib.h"
#include <vector>

// Frees a packed bitmap at the end of a test.
struct OwnedDib {
    HGLOBAL h = nullptr;
    OwnedDib() = default;
    explicit OwnedDib(HGLOBAL dib) : h(dib) {}
    ~OwnedDib() { if (h) GlobalFree(h); }
    OwnedDib(const OwnedDib&) = delete;
    OwnedDib& operator=(const OwnedDib&) = delete;
    operator HGLOBAL() const { return h; }
};

// One pixel in test terms: red, green, blue, alpha.
struct Px {
    int r, g, b, a;
};

// A 24- or 32-bit bitmap of width x height whose pixels are given top row first.
inline HGLOBAL MakeTrueColorDib(int width, int height, int bits, const std::vector<Px>& pixels)
{
    HGLOBAL dib = CreateDib(width, height, bits);
    DibLock lock(dib);
    const DWORD stride = DibStride(width, static_cast<WORD>(bits));
    const int bpp = bits / 8;
    for (int y = 0; y < height; ++y) {
        BYTE* row = lock.Pixels() + static_cast<size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            const Px& p = pixels[static_cast<size_t>(y) * width + x];
            BYTE* d = row + x * bpp;
            d[0] = static_cast<BYTE>(p.b);
            d[1] = static_cast<BYTE>(p.g);
            d[2] = static_cast<BYTE>(p.r);
            if (bpp == 4) d[3] = static_cast<BYTE>(p.a);
        }
    }
    return dib;
}

// A bitmap of one colour.
inline HGLOBAL MakeFilledDib(int width, int height, int bits, Px color)
{
    return MakeTrueColorDib(width, height, bits, std::vector<Px>(static_cast<size_t>(width) * height, color));
}

// The palette index of pixel (x, y from the top) of an 8-bit bitmap.
inline int IndexAt(HGLOBAL dib, int x, int y)
{
    DibLock lock(dib);
    const BITMAPINFOHEADER* info = lock.Info();
    return lock.Pixels()[static_cast<size_t>(info->biHeight - 1 - y) * DibStride(info->biWidth, 8) + x];
}

// Colour-table entry i of a bitmap as 0x00RRGGBB.
inline DWORD TableRgb(HGLOBAL dib, int i)
{
    DibLock lock(dib);
    RGBQUAD c = lock.TableColor(i);
    return (c.rgbRed << 16) | (c.rgbGreen << 8) | c.rgbBlue;
}

// The colour of pixel (x, y from the top) as 0x00RRGGBB, at any depth.
inline DWORD PixelRgb(HGLOBAL dib, int x, int y)
{
    BYTE r = 0, g = 0, b = 0, a = 0;
    GetDibPixel(dib, x, y, &r, &g, &b, &a);
    return (r << 16) | (g << 8) | b;
}

inline DWORD Rgb24(int r, int g, int b) { return (r << 16) | (g << 8) | b; }
