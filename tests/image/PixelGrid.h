// Small pixel fixtures for the pixel-operation tests: packed bitmaps and 32-bit DIB sections
// built from a function of (x, y) with y from the top, and pixels read back the same way.
// Pixel values are 0xAARRGGBB.
#pragma once
#include "tests/support/TestSupport.h"
#include "common/DrawPrimitives.h"
#include "image/PackedDib.h"
#include <functional>
#include <memory>

using PixelFn = std::function<DWORD(int x, int y)>;

// Owns a packed bitmap for the length of a test.
struct DibDeleter {
    void operator()(void* h) const
    {
        if (h) GlobalFree(static_cast<HGLOBAL>(h));
    }
};
using DibPtr = std::unique_ptr<void, DibDeleter>;

// Owns a GDI bitmap for the length of a test.
struct BitmapDeleter {
    void operator()(HBITMAP__* b) const
    {
        if (b) DeleteObject(b);
    }
};
using BitmapPtr = std::unique_ptr<HBITMAP__, BitmapDeleter>;

inline DWORD Argb(int a, int r, int g, int b)
{
    return (static_cast<DWORD>(a) << 24) | (static_cast<DWORD>(r) << 16) | (static_cast<DWORD>(g) << 8) | static_cast<DWORD>(b);
}
inline int AlphaOf(DWORD p) { return p >> 24; }
inline int RedOf(DWORD p) { return (p >> 16) & 0xFF; }
inline int GreenOf(DWORD p) { return (p >> 8) & 0xFF; }
inline int BlueOf(DWORD p) { return p & 0xFF; }

// A 24- or 32-bit packed bitmap whose pixel (x, y) is fn(x, y); 24-bit images drop the alpha.
inline HGLOBAL MakeDib(int w, int h, int bits, const PixelFn& fn)
{
    HGLOBAL dib = CreateDib(w, h, bits);
    if (!dib) return nullptr;
    BYTE* base = static_cast<BYTE*>(GlobalLock(dib)) + sizeof(BITMAPINFOHEADER);
    if (bits == 8) base += 256 * sizeof(RGBQUAD);
    const DWORD stride = DibStride(w, static_cast<WORD>(bits));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            DWORD v = fn(x, y);
            BYTE* p = base + static_cast<size_t>(h - 1 - y) * stride + static_cast<size_t>(x) * (bits / 8);
            if (bits == 8) {
                p[0] = static_cast<BYTE>(v);
                continue;
            }
            p[0] = static_cast<BYTE>(v);
            p[1] = static_cast<BYTE>(v >> 8);
            p[2] = static_cast<BYTE>(v >> 16);
            if (bits == 32) p[3] = static_cast<BYTE>(v >> 24);
        }
    GlobalUnlock(dib);
    return dib;
}
inline HGLOBAL MakeDib32(int w, int h, const PixelFn& fn) { return MakeDib(w, h, 32, fn); }
inline HGLOBAL MakeDibFilled(int w, int h, int bits, DWORD v)
{
    return MakeDib(w, h, bits, [v](int, int) { return v; });
}

inline const BITMAPINFOHEADER* DibHeader(HGLOBAL dib, BITMAPINFOHEADER& copy)
{
    const void* p = GlobalLock(dib);
    if (!p) return nullptr;
    memcpy(&copy, p, sizeof(copy));
    GlobalUnlock(dib);
    return &copy;
}
inline int DibW(HGLOBAL dib)
{
    BITMAPINFOHEADER h;
    return DibHeader(dib, h) ? h.biWidth : -1;
}
inline int DibH(HGLOBAL dib)
{
    BITMAPINFOHEADER h;
    return DibHeader(dib, h) ? h.biHeight : -1;
}
inline int DibBits(HGLOBAL dib)
{
    BITMAPINFOHEADER h;
    return DibHeader(dib, h) ? h.biBitCount : -1;
}

// Pixel (x, y) of a 24- or 32-bit packed bitmap; 24-bit pixels read with alpha 0xFF.
inline DWORD DibPixelAt(HGLOBAL dib, int x, int y)
{
    const BITMAPINFOHEADER* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
    const int bits = h->biBitCount;
    const BYTE* base = reinterpret_cast<const BYTE*>(h) + h->biSize + h->biClrUsed * 4;
    const BYTE* p = base + static_cast<size_t>(h->biHeight - 1 - y) * DibStride(h->biWidth, h->biBitCount) +
                    static_cast<size_t>(x) * (bits / 8);
    DWORD v = Argb(bits == 32 ? p[3] : 255, p[2], p[1], p[0]);
    GlobalUnlock(dib);
    return v;
}

// A 32-bit bottom-up DIB section whose pixel (x, y) is fn(x, y).
inline HBITMAP MakeSection32(int w, int h, const PixelFn& fn)
{
    BITMAPINFO info = Dib32Info(w, h);
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bmp) return nullptr;
    DWORD* px = static_cast<DWORD*>(bits);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[static_cast<size_t>(h - 1 - y) * w + x] = fn(x, y);
    return bmp;
}

// The pixels of any bitmap as 0xAARRGGBB, top-down (through GetDIBits at 32 bits).
inline std::vector<DWORD> BitmapPixels(HBITMAP bmp, int* w = nullptr, int* h = nullptr)
{
    BITMAP bm = {};
    GetObjectW(bmp, sizeof(bm), &bm);
    BITMAPINFO info = Dib32Info(bm.bmWidth, -bm.bmHeight);
    std::vector<DWORD> px(static_cast<size_t>(bm.bmWidth) * bm.bmHeight);
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, bmp, 0, bm.bmHeight, px.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (w) *w = bm.bmWidth;
    if (h) *h = bm.bmHeight;
    return px;
}
inline DWORD BitmapPixelAt(HBITMAP bmp, int x, int y)
{
    int w = 0;
    std::vector<DWORD> px = BitmapPixels(bmp, &w);
    return px[static_cast<size_t>(y) * w + x];
}
inline DWORD Rgb24(DWORD argb) { return argb & 0xFFFFFF; }

// A memory DC holding a 32-bit DIB section; pixels are 0xAARRGGBB, y from the top.
class SectionDc {
public:
    SectionDc(int w, int h, const PixelFn& fn) : m_w(w), m_h(h)
    {
        m_bitmap = MakeSection32(w, h, fn);
        DIBSECTION ds;
        GetObjectW(m_bitmap, sizeof(ds), &ds);
        m_bits = static_cast<DWORD*>(ds.dsBm.bmBits);
        m_dc = CreateCompatibleDC(nullptr);
        m_old = SelectObject(m_dc, m_bitmap);
    }
    SectionDc(int w, int h, DWORD fill) : SectionDc(w, h, [fill](int, int) { return fill; }) {}
    ~SectionDc()
    {
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
    }
    HDC Dc() const { return m_dc; }
    int Width() const { return m_w; }
    int Height() const { return m_h; }
    DWORD At(int x, int y) const
    {
        GdiFlush();
        return m_bits[static_cast<size_t>(m_h - 1 - y) * m_w + x];
    }

private:
    int m_w, m_h;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
    HDC m_dc;
    DWORD* m_bits;
};
