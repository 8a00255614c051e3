// The GIF writer: the image is reduced to a GIF palette of the chosen size and kind (or written
// with its own palette when it already fits), transparency comes from the alpha channel or a
// mask bitmap, and giflib encodes the single-image GIF89a file.
#include "image/codecs/GifFile.h"
#include "common/AtomicFile.h"
#include "image/AlphaMask.h"
#include "image/DibAccess.h"
#include "image/Palette.h"
#include "image/Quantize.h"
#include "native/NativeGif.h"
#include <cstring>
#include <new>
#include <vector>

namespace {

bool IsGifColorCount(int n) { return n >= 2 && n <= 256 && (n & (n - 1)) == 0; }

// Map bits of an indexed source written with a given transparent index.
int MapBitsForCount(int colorCount)
{
    switch (colorCount) {
    case 8: return 3;
    case 16: return 4;
    case 32: return 5;
    case 64: return 6;
    case 128: return 7;
    default: return 8;
    }
}

// The colours of a fixed palette type (256 entries, delete[]), or null for an unknown type.
RGBQUAD* MakeFixedGifPalette(int paletteType, BOOL transparency)
{
    switch (paletteType) {
    case GIF_PALETTE_WEBSAFE: return MakeWebSafePalette(transparency);
    case GIF_PALETTE_WINDOWS: return MakeWindowsSystemPalette(transparency);
    case GIF_PALETTE_MAC: return MakeMacSystemPalette(transparency);
    default: return nullptr;
    }
}

bool IsBlack(const RGBQUAD& q) { return q.rgbRed == 0 && q.rgbGreen == 0 && q.rgbBlue == 0; }

// The pixels of an 8-bit packed bitmap, one byte each, top row first.
bool CopyIndicesTopDown(const DibLock& lock, std::vector<BYTE>& out)
{
    const BITMAPINFOHEADER* h = lock.Info();
    const LONG width = h->biWidth, height = h->biHeight;
    const WORD bits = h->biBitCount;
    const DWORD stride = DibStride(width, bits);
    try {
        out.resize(static_cast<size_t>(width) * height);
    } catch (...) {
        return false;
    }
    const BYTE* pixels = lock.Pixels();
    for (LONG y = 0; y < height; ++y) {
        const BYTE* row = pixels + static_cast<size_t>(stride) * (height - 1 - y);
        BYTE* dest = out.data() + static_cast<size_t>(y) * width;
        for (LONG x = 0; x < width; ++x) dest[x] = DibIndexAt(row, x, bits);
    }
    return true;
}

// Marks transparent pixels (top row first) with index t: from the mask's blue byte when a mask
// is given (24 or 32 bits, the image's size; others give no transparency), else from the alpha
// of a 32-bit source.
void ApplyTransparency(std::vector<BYTE>& pixels, const DibLock& source, HGLOBAL maskDib, int alphaThreshold, int t)
{
    const LONG width = source.Info()->biWidth, height = source.Info()->biHeight;
    if (maskDib) {
        DibLock mask(maskDib);
        if (!mask.IsValidInfo()) return;
        const BITMAPINFOHEADER* m = mask.Info();
        const WORD bits = m->biBitCount;
        if ((bits != 24 && bits != 32) || m->biWidth != width || m->biHeight != height) return;
        const DWORD stride = DibStride(width, bits);
        for (LONG y = 0; y < height; ++y) {
            const BYTE* row = mask.Pixels() + static_cast<size_t>(stride) * (height - 1 - y);
            for (LONG x = 0; x < width; ++x)
                if (row[x * (bits / 8)] < 128) pixels[static_cast<size_t>(y) * width + x] = static_cast<BYTE>(t);
        }
        return;
    }
    if (source.Info()->biBitCount != 32) return;
    const DWORD stride = DibStride(width, 32);
    for (LONG y = 0; y < height; ++y) {
        const BYTE* row = source.Pixels() + static_cast<size_t>(stride) * (height - 1 - y);
        for (LONG x = 0; x < width; ++x)
            if (row[x * 4 + 3] < alphaThreshold) pixels[static_cast<size_t>(y) * width + x] = static_cast<BYTE>(t);
    }
}

struct FileOut {
    CAtomicFileWriter* writer;
};

size_t WriteToFile(void* ctx, const uint8_t* data, size_t n)
{
    auto* out = static_cast<FileOut*>(ctx);
    return out->writer->Write(data, static_cast<DWORD>(n)) ? n : 0;
}

}  // namespace

HGLOBAL ReduceDibToGifPalette(HGLOBAL dib, int colorCount, BOOL dither, int paletteType, BOOL transparency)
{
    const int n = colorCount < 256 ? colorCount : 256;
    if (n < 2) return nullptr;
    RGBQUAD* colors = nullptr;
    int m = 0;   // colours the pixels may take
    if (paletteType == GIF_PALETTE_ADAPTIVE) {
        int count = transparency ? n - 1 : n;
        colors = BuildOptimalPalette(dib, &count, FALSE);
        m = count;
    } else {
        colors = MakeFixedGifPalette(paletteType, transparency);
        m = transparency ? 255 : 256;
    }
    if (!colors) return nullptr;
    if (m > 256) m = 256;

    // A palette of (almost) nothing but black, as an empty or black image gives, is replaced by
    // the uniform palette so that the mapping still has colours to choose from.
    int blacks = 0;
    for (int i = 0; i < m; ++i)
        if (IsBlack(colors[i])) ++blacks;
    HPALETTE palette = nullptr;
    if (blacks >= m - 1) {
        palette = CreateUniformHPalette();
    } else {
        RGBQUAD table[256] = {};
        memcpy(table, colors, sizeof(RGBQUAD) * m);
        palette = CreatePaletteFromColors(table, 256);
    }
    delete[] colors;
    if (!palette) return nullptr;
    HGLOBAL result = ReduceDibToPalette(dib, palette, m, dither);
    DeleteObject(palette);
    return result;
}

BOOL WriteGifFile(LPCWSTR path, const BYTE* pixels, const GifColor* colorMap, int colorCount, int width, int height,
                  int transparentIndex)
{
    if (!path || !pixels || !colorMap || !IsGifColorCount(colorCount) || width <= 0 || height <= 0 ||
        width > 0xFFFF || height > 0xFFFF)
        return FALSE;
    BYTE triples[256 * 3];
    for (int i = 0; i < colorCount; ++i) {
        triples[i * 3] = colorMap[i].red;
        triples[i * 3 + 1] = colorMap[i].green;
        triples[i * 3 + 2] = colorMap[i].blue;
    }
    native::GifFrame frame;
    frame.width = width;
    frame.height = height;
    frame.indices = pixels;
    frame.palette = triples;
    frame.colours = colorCount;
    frame.transparentIndex = transparentIndex >= 0 && transparentIndex <= 255 ? transparentIndex : -1;
    frame.colorResolution = colorCount < 8 ? colorCount : 8;
    frame.backgroundIndex = frame.transparentIndex >= 0 ? frame.transparentIndex : 255;
    frame.delay = 10;

    // The new file is written beside the target and replaces it only when complete.
    CAtomicFileWriter writer;
    if (!writer.Begin(path)) return FALSE;
    FileOut out{&writer};
    if (!native::GifEncodeSingle(frame, WriteToFile, &out)) {
        writer.Abort();
        return FALSE;
    }
    return writer.Commit() ? TRUE : FALSE;
}

int SaveDibAsGif(HGLOBAL dib, int colorCount, LPCWSTR path, HGLOBAL maskDib, COLORREF matteColor, int alphaThreshold,
                 BOOL opaque, BOOL dither, int paletteType, int transparentIndex)
{
    DibLock source(dib);
    if (!source.IsValidInfo()) return 1;
    const BITMAPINFOHEADER* h = source.Info();
    const int bits = h->biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return 1;
    if (h->biWidth <= 0 || h->biHeight <= 0) return 1;

    const bool transparency = !opaque && (bits == 32 || maskDib != nullptr);
    // A given transparent index belongs to an indexed source written with its own palette.
    const bool ownIndex = transparentIndex >= 0 && bits <= 8;
    int count = 0, mapBits = 0;
    bool reduce = false;
    if (ownIndex) {
        mapBits = MapBitsForCount(colorCount);
        count = 1 << mapBits;
    } else if (colorCount == 0) {
        count = bits == 4 ? 16 : 256;
        reduce = bits != 8;
    } else {
        count = colorCount;
        reduce = bits > 8 || (1 << bits) != colorCount;
    }
    if (transparency && bits <= 8) reduce = true;
    if (paletteType != GIF_PALETTE_ADAPTIVE) {
        reduce = true;
        count = 256;
    }

    std::vector<BYTE> pixels;
    GifColor map[256] = {};
    int mapCount = 0, written = -1;
    if (reduce) {
        if (!IsGifColorCount(count)) return 1;
        const int t = transparency ? count - 1 : -1;
        HGLOBAL image24 = bits == 24 ? nullptr : ConvertDibTo24BitsOnColor(dib, matteColor);
        if (bits != 24) {
            DibLock check(image24);
            if (!check.IsValidInfo() || check.Info()->biBitCount != 24) {
                if (image24) GlobalFree(image24);
                return 1;
            }
        }
        HGLOBAL reduced = ReduceDibToGifPalette(image24 ? image24 : dib, count, dither, paletteType, transparency);
        if (image24) GlobalFree(image24);
        if (!reduced) return 1;
        bool ok = false;
        {
            DibLock r(reduced);
            if (r.IsValidInfo() && r.Info()->biBitCount == 8 && r.Info()->biWidth == h->biWidth &&
                r.Info()->biHeight == h->biHeight && CopyIndicesTopDown(r, pixels)) {
                const int own = transparency ? count - 1 : count;
                for (int i = 0; i < own; ++i) {
                    const RGBQUAD q = r.TableColor(i);
                    map[i] = {q.rgbRed, q.rgbGreen, q.rgbBlue};
                }
                ok = true;
            }
        }
        GlobalFree(reduced);
        if (!ok) return 1;
        if (t >= 0) {
            map[t] = {0, 255, 0};
            ApplyTransparency(pixels, source, maskDib, alphaThreshold, t);
        }
        mapCount = count;
        written = t;
    } else {
        const int b = ownIndex ? mapBits : bits;
        mapCount = 1 << b;
        for (int i = 0; i < mapCount; ++i) {
            const RGBQUAD q = source.TableColor(i);
            map[i] = {q.rgbRed, q.rgbGreen, q.rgbBlue};
        }
        if (!CopyIndicesTopDown(source, pixels)) return 1;
        written = ownIndex ? transparentIndex : -1;
    }
    return WriteGifFile(path, pixels.data(), map, mapCount, h->biWidth, h->biHeight, written) ? 0 : 1;
}
