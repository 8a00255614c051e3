// Helpers of the BMP and packed-bitmap tests: BMP files built byte by byte, patterned packed
// bitmaps and pixel comparisons.
#pragma once
#include "tests/support/TestSupport.h"
#include "image/PackedDib.h"
#include <cstring>
#include <string>
#include <vector>

namespace bmptest {

using Bytes = std::vector<BYTE>;

inline void Put16(Bytes& b, size_t at, unsigned v)
{
    if (b.size() < at + 2) b.resize(at + 2);
    b[at] = BYTE(v), b[at + 1] = BYTE(v >> 8);
}
inline void Put32(Bytes& b, size_t at, unsigned v)
{
    if (b.size() < at + 4) b.resize(at + 4);
    for (int i = 0; i < 4; ++i) b[at + i] = BYTE(v >> (8 * i));
}
inline unsigned Get16(const Bytes& b, size_t at) { return b[at] | (b[at + 1] << 8); }
inline unsigned Get32(const Bytes& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (unsigned(b[at + 3]) << 24);
}

// A BMP file: file header, a 12- or 40-byte (or larger, zero-padded) header, optional masks,
// the colour table and the pixel bytes as given.
struct BmpSpec {
    unsigned headerSize = 40;
    int width = 4, height = 2, bits = 8;
    unsigned compression = 0, clrUsed = 0, sizeImage = 0;
    int xPels = 0, yPels = 0;
    std::vector<unsigned> masks;        // written after a 40-byte header, or inside a larger one
    std::vector<RGBQUAD> table;         // 3 bytes each in a core file
    Bytes pixels;
    bool offBitsZero = false;

    Bytes Build() const
    {
        Bytes b(14, 0);
        b[0] = 'B', b[1] = 'M';
        Put32(b, 14, headerSize);
        if (headerSize == 12) {
            Put16(b, 18, width), Put16(b, 20, height), Put16(b, 22, 1), Put16(b, 24, bits);
        } else {
            Put32(b, 18, unsigned(width)), Put32(b, 22, unsigned(height)), Put16(b, 26, 1), Put16(b, 28, bits);
            Put32(b, 30, compression), Put32(b, 34, sizeImage), Put32(b, 38, unsigned(xPels)),
                Put32(b, 42, unsigned(yPels)), Put32(b, 46, clrUsed);
            b.resize(14 + headerSize, 0);
            for (size_t i = 0; i < masks.size(); ++i) {
                if (headerSize == 40)
                    Put32(b, b.size(), masks[i]);
                else
                    Put32(b, 54 + 4 * i, masks[i]);
            }
        }
        for (const RGBQUAD& q : table) {
            b.push_back(q.rgbBlue), b.push_back(q.rgbGreen), b.push_back(q.rgbRed);
            if (headerSize != 12) b.push_back(0);
        }
        Put32(b, 10, offBitsZero ? 0 : unsigned(b.size()));
        b.insert(b.end(), pixels.begin(), pixels.end());
        Put32(b, 2, unsigned(b.size()));
        return b;
    }
};

// Greys 0, 8, 16, ... as a colour table of n entries (blue = 8i, green = 8i + 1, red = 8i + 2).
inline std::vector<RGBQUAD> RampTable(int n)
{
    std::vector<RGBQUAD> t(n);
    for (int i = 0; i < n; ++i) t[i] = {BYTE(8 * i), BYTE(8 * i + 1), BYTE(8 * i + 2), 0};
    return t;
}

// A packed bitmap with every pixel byte set from its position (indices in range at 1-8 bits;
// alpha non-zero at 32 bits) and, up to 8 bits, a colour table of distinct colours.
inline HGLOBAL MakePatternDib(int width, int height, int bits)
{
    HGLOBAL dib = CreateDib(width, height, bits);
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    auto* table = reinterpret_cast<RGBQUAD*>(h + 1);
    for (DWORD i = 0; i < h->biClrUsed; ++i) table[i] = {BYTE(i * 7), BYTE(255 - i), BYTE(i * 3 + 1), 0};
    DWORD stride = DibStride(width, WORD(bits));
    BYTE* px = DibPixels(h);
    for (int y = 0; y < height; ++y)
        for (DWORD i = 0; i < (DWORD(width) * bits + 7) / 8; ++i) {
            BYTE v = BYTE(y * 31 + i * 17 + 1);
            if (bits == 32 && i % 4 == 3) v |= 1;  // some alpha everywhere
            px[y * stride + i] = v;
        }
    GlobalUnlock(dib);
    return dib;
}

// Every pixel of two packed bitmaps, compared as red, green, blue and alpha.
inline ::testing::AssertionResult SamePixels(HGLOBAL a, HGLOBAL b, int tolerance = 0, bool alpha = true)
{
    auto* ha = static_cast<BITMAPINFOHEADER*>(GlobalLock(a));
    auto* hb = static_cast<BITMAPINFOHEADER*>(GlobalLock(b));
    LONG w = ha->biWidth, h = ha->biHeight, wb = hb->biWidth, hgt = hb->biHeight;
    GlobalUnlock(a);
    GlobalUnlock(b);
    if (w != wb || h != hgt) return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE p[4], q[4];
            GetDibPixel(a, x, y, &p[0], &p[1], &p[2], &p[3]);
            GetDibPixel(b, x, y, &q[0], &q[1], &q[2], &q[3]);
            for (int c = 0; c < (alpha ? 4 : 3); ++c)
                if (abs(p[c] - q[c]) > tolerance)
                    return ::testing::AssertionFailure() << "pixel " << x << "," << y << " channel " << c << ": "
                                                         << int(p[c]) << " vs " << int(q[c]);
        }
    return ::testing::AssertionSuccess();
}

struct DibHolder {
    HGLOBAL h;
    explicit DibHolder(HGLOBAL d = nullptr) : h(d) {}
    ~DibHolder() { if (h) GlobalFree(h); }
    DibHolder(const DibHolder&) = delete;
    DibHolder& operator=(const DibHolder&) = delete;
    BITMAPINFOHEADER Header() const
    {
        BITMAPINFOHEADER r = *static_cast<BITMAPINFOHEADER*>(GlobalLock(h));
        GlobalUnlock(h);
        return r;
    }
    explicit operator bool() const { return h != nullptr; }
};

// A 32-bit bottom-up DIB section filled by f(x, y) -> 0x00RRGGBB, y counted from the top (the
// fourth byte is 0 unless f sets it).
template <class F>
HBITMAP MakeSection(int w, int h, F f)
{
    BITMAPINFO bi = {};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP s = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    DWORD* px = static_cast<DWORD*>(bits);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[(h - 1 - y) * w + x] = f(x, y);
    GdiFlush();
    return s;
}

// The pixels of any bitmap as top-down 0x00RRGGBB values (0xAARRGGBB when keepFourth).
inline std::vector<DWORD> PixelsOf(HBITMAP bitmap, int& w, int& h, bool keepFourth = false)
{
    BITMAP bm = {};
    GetObjectW(bitmap, sizeof(bm), &bm);
    w = bm.bmWidth, h = bm.bmHeight;
    std::vector<DWORD> out(size_t(w) * h);
    BITMAPINFO bi = {};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, bitmap, 0, h, out.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    if (!keepFourth)
        for (DWORD& v : out) v &= 0xFFFFFF;
    return out;
}

inline HGLOBAL ReadBytes(const Bytes& b) { return ReadDibFromMemory(b.data(), b.size()); }

}  // namespace bmptest
