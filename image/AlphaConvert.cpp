// Conversions of packed bitmaps to 32 bits with alpha and back to 24 bits.
#include "image/AlphaMask.h"
#include "image/PackedDib.h"
#include "image/DibAccess.h"
#include "image/PixelMath.h"
#include "image/Surface32.h"
#include "common/ColorConv.h"
#include <cmath>
#include <cstring>

namespace {


// A new 32-bit packed bitmap with B, G, R of every source pixel and its starting alpha: the
// pixel's own at 32 bits, 255 below. Null for depths other than 1, 4, 8 and 24 (and 32 when
// accepted).
HGLOBAL ToBgra(HGLOBAL dib, bool accept32)
{
    DibLock lock(dib);
    if (!lock || !lock.IsValidInfo()) return nullptr;
    const BITMAPINFOHEADER* info = lock.Info();
    const WORD bits = info->biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && !(bits == 32 && accept32)) return nullptr;
    const LONG width = info->biWidth, height = info->biHeight;
    HGLOBAL result = CreateDib(width, height, 32);
    DibLock out(result);
    if (!out) {
        if (result) GlobalFree(result);
        return nullptr;
    }
    // Each table entry is turned once into a finished opaque pixel, so the row loops only index.
    // All 256 slots are filled whatever the depth, so no byte index misses.
    DWORD lut[256] = {};
    if (bits <= 8) {
        RGBQUAD table[256];
        lock.CopyTable(table);
        for (int i = 0; i < 256; ++i) lut[i] = Bgra(table[i].rgbBlue, table[i].rgbGreen, table[i].rgbRed, 255);
    }
    const DWORD srcStride = DibStride(width, bits);
    const BYTE* src = lock.Pixels();
    DWORD* dst = reinterpret_cast<DWORD*>(out.Pixels());
    if (bits == 32) {
        memcpy(dst, src, static_cast<size_t>(width) * height * 4);
        return result;
    }
    // Source rows are padded to DibStride bytes while the result's rows are exactly width pixels,
    // so the two sides advance separately.
    for (LONG y = 0; y < height; ++y, src += srcStride) {
        DWORD* row = dst + static_cast<size_t>(y) * width;
        if (bits == 24) {
            for (LONG x = 0; x < width; ++x) row[x] = Bgra(src[3 * x], src[3 * x + 1], src[3 * x + 2], 255);
        } else if (bits == 8) {
            for (LONG x = 0; x < width; ++x) row[x] = lut[src[x]];
        } else {
            for (LONG x = 0; x < width; ++x) row[x] = lut[DibIndexAt(src, x, bits)];
        }
    }
    return result;
}

// All three are fractions of 1; the hue is a circle of length 1, which is why ApplySoftKey wraps
// differences above 0.5.
struct Hsl {
    double h = 0, s = 0, l = 0;
};

Hsl HslOf(BYTE r, BYTE g, BYTE b)
{
    Hsl c;
    RgbToHsl(r / 255.0, g / 255.0, b / 255.0, c.h, c.s, c.l);
    return c;
}

// The soft colour key: alpha from the similarity of hue and lightness to the key. Pixels of
// nearly the key's hue also become a lighter grey, which removes the fringes of a coloured
// background.
void ApplySoftKey(BYTE* px, bool keyGrey, const Hsl& key)
{
    // The original bytes are taken first because the colour may be overwritten below. Each new
    // alpha is a0 times a factor of at most 1.
    const BYTE b = px[0], g = px[1], r = px[2], a0 = px[3];
    const bool grey = r == g && g == b;
    const Hsl c = HslOf(r, g, b);
    const double dl = fabs(c.l - key.l);
    // Grey on a grey key goes by lightness alone: equal lightness gives alpha 0, a difference of
    // 0.5 gives 1 - 0.5³ = 0.875, so 255 becomes 223.
    if (grey && keyGrey) {
        px[3] = static_cast<BYTE>(a0 * Clamp01(1 - pow(1 - dl, 3)));
    } else if (grey) {
        // a grey pixel against a coloured key keeps its alpha and colour
    } else if (keyGrey) {
        // Only weakly coloured pixels can match a grey key. The square brings alpha back more
        // slowly than the cube above: 0.75 at a difference of 0.5.
        if (c.s < 0.2) px[3] = static_cast<BYTE>(a0 * Clamp01(1 - pow(1 - dl, 2)));
    } else {
        // Hue runs round a circle, so 0.95 and 0.05 lie 0.1 apart and not 0.9.
        double dh = fabs(c.h - key.h);
        if (dh > 0.5) dh = 1 - dh;
        // k rates the hue match: 1 up to a difference of 0.025, then 1 / (40 × dh), so 0.05 gives
        // 0.5 and 0.1 gives 0.25. The first test also keeps a zero difference out of the division.
        const double k = dh < 0.01 ? 1 : (1 / (40 * dh) < 1 ? 1 / (40 * dh) : 1);
        const double m = k * (1 - dl);
        // A weak hue match thins the pixel but leaves its colour. m is at most 0.5 here, so the
        // factor needs no clamp.
        if (k <= 0.5) {
            px[3] = static_cast<BYTE>(a0 * (1 - pow(m, 1.2)));
        } else {
            // A close match loses its tint: lightness goes two thirds of the way to white, so 0.25
            // becomes 0.75 and the bytes 191. At the key's own hue and lightness m is 1 and alpha
            // becomes 0.
            const BYTE lighter = static_cast<BYTE>((c.l + (1 - c.l) / 1.5) * 255);
            px[0] = px[1] = px[2] = lighter;
            px[3] = static_cast<BYTE>(a0 * Clamp01(1 - pow(m, 0.9)));
        }
    }
}

}  // namespace

HGLOBAL ConvertDibTo32Bits(HGLOBAL dib) { return ToBgra(dib, false); }

HGLOBAL ConvertDibTo32BitsWithTransparency(HGLOBAL dib, int mode, COLORREF key)
{
    HGLOBAL result = ToBgra(dib, true);
    if (!result || (mode != kTransparencySoftKey && mode != kTransparencyColorKey)) return result;
    // Soft keying needs a colour to compare with; without one the starting alpha stands. The
    // exact-key mode goes on, since it then makes every pixel opaque.
    if (mode == kTransparencySoftKey && key == kNoColor) return result;
    DibLock lock(result);
    const BITMAPINFOHEADER* info = lock.Info();
    BYTE* px = lock.Pixels();
    const size_t count = static_cast<size_t>(info->biWidth) * info->biHeight;
    const BYTE kr = GetRValue(key), kg = GetGValue(key), kb = GetBValue(key);
    if (mode == kTransparencyColorKey) {
        // A COLORREF has red in its lowest byte, a pixel has blue there, so the key is rebuilt in
        // pixel order: red 0x000000FF becomes 0x00FF0000.
        const DWORD keyBgr = Bgra(kb, kg, kr, 0);
        DWORD* p = reinterpret_cast<DWORD*>(px);
        // without a key colour nothing matches: every pixel is opaque
        const bool any = key != kNoColor;
        for (size_t i = 0; i < count; ++i)
            p[i] = (p[i] & 0xFFFFFF) | (any && (p[i] & 0xFFFFFF) == keyBgr ? 0 : 0xFF000000u);
    } else if (mode == kTransparencySoftKey) {
        const bool keyGrey = kr == kg && kg == kb;
        const Hsl keyHsl = HslOf(kr, kg, kb);
        for (size_t i = 0; i < count; ++i) ApplySoftKey(px + 4 * i, keyGrey, keyHsl);
    }
    return result;
}

// Transparency goes by table index, not by colour, so another entry of the same colour stays
// opaque. The source is read again beside the converted result to find the index; one outside
// 0..255 matches no pixel.
HGLOBAL ConvertDib8To32WithTransparentIndex(HGLOBAL dib, int index)
{
    {
        DibLock lock(dib);
        if (!lock || !lock.IsValidInfo() || lock.Info()->biBitCount != 8) return nullptr;
    }
    HGLOBAL result = ToBgra(dib, false);
    if (!result) return nullptr;
    DibLock src(dib), out(result);
    const LONG width = src.Info()->biWidth, height = src.Info()->biHeight;
    const DWORD stride = DibStride(width, 8);
    for (LONG y = 0; y < height; ++y) {
        const BYTE* s = src.Pixels() + static_cast<size_t>(y) * stride;
        DWORD* d = reinterpret_cast<DWORD*>(out.Pixels()) + static_cast<size_t>(y) * width;
        for (LONG x = 0; x < width; ++x)
            if (s[x] == index) d[x] &= 0x00FFFFFF;
    }
    return result;
}

HGLOBAL ConvertDibTo24BitsOnColor(HGLOBAL dib, COLORREF background)
{
    // Noted before the conversion, because afterwards every image has 32 bits and the depth no
    // longer tells whether to blend.
    bool is32;
    {
        DibLock lock(dib);
        if (!lock || !lock.IsValidInfo()) return nullptr;
        is32 = lock.Info()->biBitCount == 32;
    }
    HGLOBAL bgra = ToBgra(dib, true);
    if (!bgra) return nullptr;
    DibLock src(bgra);
    const LONG width = src.Info()->biWidth, height = src.Info()->biHeight;
    HGLOBAL result = CreateDib(width, height, 24);
    {
        DibLock out(result);
        if (out) {
            const bool blend = is32 && background != kNoColor;
            const int bg[3] = {GetBValue(background), GetGValue(background), GetRValue(background)};
            const DWORD stride = DibStride(width, 24);
            for (LONG y = 0; y < height; ++y) {
                const BYTE* s = src.Pixels() + static_cast<size_t>(y) * width * 4;
                BYTE* d = out.Pixels() + static_cast<size_t>(y) * stride;
                for (LONG x = 0; x < width; ++x, s += 4, d += 3) {
                    if (blend) {
                        // Integer mix, rounded down: alpha 128 with 200 over 0 gives 25600 / 255 =
                        // 100. Alpha 255 keeps the pixel, 0 gives the background.
                        const int a = s[3];
                        for (int c = 0; c < 3; ++c) d[c] = static_cast<BYTE>((a * s[c] + (255 - a) * bg[c]) / 255);
                    } else {
                        d[0] = s[0], d[1] = s[1], d[2] = s[2];
                    }
                }
            }
        }
    }
    GlobalFree(bgra);
    return result;
}

HGLOBAL CopyAlphaAsMask(HBITMAP alphaBitmap)
{
    Surface32 src;
    if (!ReadBitmapPixels32(alphaBitmap, src) || !src.width || !src.height) return nullptr;
    HGLOBAL result = CreateDib(src.width, src.height, 32);
    DibLock out(result);
    if (!out) {
        if (result) GlobalFree(result);
        return nullptr;
    }
    DWORD* d = reinterpret_cast<DWORD*>(out.Pixels());
    const DWORD* s = reinterpret_cast<const DWORD*>(src.pixels.data());
    for (size_t i = 0; i < src.pixels.size() / 4; ++i) {
        const DWORD p = s[i];
        // The mean equals the value itself when the picture is grey; 10, 20 and 40 give 23. The
        // source's fourth byte is ignored.
        const BYTE v = static_cast<BYTE>(((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) / 3);
        d[i] = Bgra(v, v, v, 255);
    }
    return result;
}
