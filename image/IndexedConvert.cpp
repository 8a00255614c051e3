// Indexed and flattened forms of 32-bit images: the image composited over a background colour,
// with the pixels below an alpha threshold given one colour or one palette entry.
#include "image/IndexedConvert.h"
#include "image/AlphaMask.h"
#include "image/DibAccess.h"
#include "image/Quantize.h"
#include <memory>

// The blend runs over the whole picture first, then pixels of low alpha are overwritten. Alpha is
// read from the source block because the 24-bit copy has none. A threshold of 0 replaces nothing;
// one above 255 replaces every pixel.
HGLOBAL FlattenDib32OnColor(HGLOBAL dib, COLORREF background, int threshold, COLORREF color)
{
    DibLock source(dib);
    if (!source.IsValidInfo() || source.Info()->biBitCount != 32) return nullptr;
    HGLOBAL flat = ConvertDibTo24BitsOnColor(dib, background);
    if (!flat) return nullptr;
    DibLock target(flat);
    // The loop below walks both images in step, so depth and size must agree before any byte is
    // written.
    if (!target.IsValidInfo() || target.Info()->biBitCount != 24 || target.Info()->biWidth != source.Info()->biWidth ||
        target.Info()->biHeight != source.Info()->biHeight) {
        GlobalFree(flat);
        return nullptr;
    }
    const LONG width = source.Info()->biWidth, height = source.Info()->biHeight;
    const DWORD stride = DibStride(width, 24);
    const BYTE* src = source.Pixels();
    // The source pointer runs on from row to row because 32-bit rows have no padding. The target
    // pointer is set anew for each row: 5 pixels at 24 bits take 15 bytes in a stride of 16.
    for (LONG y = 0; y < height; ++y) {
        BYTE* dst = target.Pixels() + static_cast<size_t>(y) * stride;
        for (LONG x = 0; x < width; ++x, src += 4, dst += 3)
            if (src[3] < threshold) {
                dst[0] = GetBValue(color);
                dst[1] = GetGValue(color);
                dst[2] = GetRValue(color);
            }
    }
    return flat;
}

HGLOBAL ConvertDib32ToIndexed(HGLOBAL dib, int count, int type, BOOL dither, COLORREF background, int threshold,
                              COLORREF transparentColor)
{
    if (type < PALETTE_OPTIMAL || type > PALETTE_MAC) return nullptr;
    DibLock source(dib);
    if (!source.IsValidInfo() || source.Info()->biBitCount != 32) return nullptr;
    // One pixel with alpha exactly 0 switches the transparent entry on. If the lowest alpha is 1,
    // no pixel is remapped, even with a threshold of 128.
    const BOOL transparency = DibHasTransparency(dib);
    if (count <= 0 || count > 256) count = 256;
    // The built-in palettes always have 256 entries and keep their last one for transparency,
    // whatever colour count was asked for.
    if (type != PALETTE_OPTIMAL) count = 256;
    HGLOBAL flat = ConvertDibTo24BitsOnColor(dib, background);
    if (!flat) return nullptr;
    std::unique_ptr<BYTE[]> mask;
    if (transparency) {
        // Taken from the 32-bit source, since the flattened copy no longer carries alpha.
        mask.reset(GetDibAlphaBytesTopDown(source.Info(), threshold));
        if (!mask) {
            GlobalFree(flat);
            return nullptr;
        }
    }
    HGLOBAL result = ReduceDib24ToPaletteType(flat, count, dither, type, transparency);
    GlobalFree(flat);
    if (!result || !transparency) return result;

    DibLock indexed(result);
    if (!indexed.IsValidInfo()) {
        GlobalFree(result);
        return nullptr;
    }
    // A count of 16 gives entry 15; a built-in palette gives 255, because count was raised to 256
    // above.
    const int t = count - 1;
    RGBQUAD* table = reinterpret_cast<RGBQUAD*>(DibColorTable(indexed.Header()));
    table[t] = RGBQUAD{GetBValue(transparentColor), GetGValue(transparentColor), GetRValue(transparentColor), 0};
    const LONG width = indexed.Info()->biWidth, height = indexed.Info()->biHeight;
    const DWORD stride = DibStride(width, 8);
    for (LONG y = 0; y < height; ++y) {
        // Mask rows run from the top and stored rows from the bottom: with 10 rows, mask row 0
        // belongs to stored row 9.
        BYTE* row = indexed.Pixels() + static_cast<size_t>(height - 1 - y) * stride;
        const BYTE* m = mask.get() + static_cast<size_t>(y) * width;
        for (LONG x = 0; x < width; ++x)
            if (!m[x]) row[x] = static_cast<BYTE>(t);
    }
    return result;
}
