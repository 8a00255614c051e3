// Black-and-white conversions and the shared row decoder.
#include "image/DepthConvert.h"
#include "image/DibAccess.h"
#include "image/NewDib.h"
#include "image/Palette.h"
#include <cstring>
#include <vector>

// Turns packed bitmaps into 8-bit black-and-white ones and supplies the row decoder they rely on.
// The conversion template checks the depth, decodes one stored row at a time to blue, green, red,
// and hands it to a policy object that writes one index per pixel. The dither policy carries error
// between pixels, so rows must reach it in sequence; the threshold policy judges each pixel alone.
BOOL IsDibOfDepth(const DibLock& dib, const WORD* depths, int count)
{
    if (!dib.IsValidInfo()) return FALSE;
    for (int i = 0; i < count; ++i)
        if (dib.Info()->biBitCount == depths[i]) return TRUE;
    return FALSE;
}

BOOL DecodeDibRowTo24(const DibLock& dib, LONG y, BYTE* out)
{
    if (!dib.IsValidInfo()) return FALSE;
    const BITMAPINFOHEADER* info = dib.Info();
    // A negative biHeight also ends here, since no row number is below it.
    if (y < 0 || y >= info->biHeight) return FALSE;
    const WORD bits = info->biBitCount;
    const LONG width = info->biWidth;
    const BYTE* row = dib.Pixels() + static_cast<size_t>(y) * DibStride(width, DibStorageBits(bits));
    switch (bits) {
    case 1:
    case 4:
    case 8: {
        RGBQUAD table[256];
        dib.CopyTable(table);
        for (LONG x = 0; x < width; ++x, out += 3) {
            const RGBQUAD& c = table[DibIndexAt(row, x, bits)];
            out[0] = c.rgbBlue;
            out[1] = c.rgbGreen;
            out[2] = c.rgbRed;
        }
        return TRUE;
    }
    case 15:
    case 16:
        for (LONG x = 0; x < width; ++x, out += 3) {
            // The low byte comes first. In 5-6-5, 0xFFFF decodes to red 248, green 252, blue 248,
            // because the low bits stay zero.
            WORD p = static_cast<WORD>(row[x * 2] | (row[x * 2 + 1] << 8));
            if (bits == 16) {
                out[2] = static_cast<BYTE>(((p >> 11) & 0x1F) << 3);
                out[1] = static_cast<BYTE>(((p >> 5) & 0x3F) << 2);
            } else {
                out[2] = static_cast<BYTE>(((p >> 10) & 0x1F) << 3);
                out[1] = static_cast<BYTE>(((p >> 5) & 0x1F) << 3);
            }
            out[0] = static_cast<BYTE>((p & 0x1F) << 3);
        }
        return TRUE;
    case 24:
        memcpy(out, row, static_cast<size_t>(width) * 3);
        return TRUE;
    case 32:
        for (LONG x = 0; x < width; ++x, out += 3, row += 4) {
            out[0] = row[0];
            out[1] = row[1];
            out[2] = row[2];
        }
        return TRUE;
    default:
        return FALSE;
    }
}

namespace {

// Fills an 8-bit result of the source's size whose table is black at 0-127 and white at 128-255,
// choosing each pixel's index from its decoded colour.
template <typename Choose>
HGLOBAL ConvertToMonochrome(HGLOBAL dib, Choose choose)
{
    // Narrower than the decoder's range: 15-, 16- and 32-bit sources return null.
    static const WORD depths[] = {1, 4, 8, 24};
    DibLock source(dib);
    if (!IsDibOfDepth(source, depths, 4)) return nullptr;
    const LONG width = source.Info()->biWidth, height = source.Info()->biHeight;
    std::vector<BYTE> line;
    try {
        line.resize(static_cast<size_t>(width) * 3 + 3);
    } catch (...) {
        return nullptr;
    }
    NewDib result(width, height, 8);
    if (!result || !choose.Begin(width, height)) return nullptr;
    RGBQUAD* table = result.Table();
    for (int i = 0; i < 256; ++i) table[i] = i < 128 ? RGBQUAD{0, 0, 0, 0} : RGBQUAD{255, 255, 255, 0};
    for (LONG y = 0; y < height; ++y) {
        // The result needs no check, as the depth and row range were already verified.
        DecodeDibRowTo24(source, y, line.data());
        choose.Row(line.data(), result.Row(y), width);
    }
    return result.Release();
}

struct DitherChoice {
    ErrorDiffusion diffusion;
    bool Begin(LONG width, LONG height) { return diffusion.Init(width, height); }
    void Row(const BYTE* src, BYTE* dst, LONG width)
    {
        // Runs before the first Take of every row, including row 0.
        diffusion.NextRow();
        for (LONG x = 0; x < width; ++x, src += 3) {
            int red = src[2], green = src[1], blue = src[0];
            diffusion.Take(x, red, green, blue);
            // Packs three bits of red, three of green and two of blue, so red's top bit decides
            // black or white. Red 200, green 100, blue 50 gives 192 + 12 + 0 = 204, which is
            // white.
            int index = (red & 0xE0) | ((green & 0xE0) >> 3) | ((blue >> 6) & 3);
            dst[x] = static_cast<BYTE>(index);
            int level = index >= 128 ? 255 : 0;
            // The error is taken against the black or white shown, not the packed colour: that
            // same pixel passes on -55, -155 and -205.
            diffusion.Spread(x, red - level, green - level, blue - level);
        }
    }
};

struct ThresholdChoice {
    bool Begin(LONG, LONG) { return true; }
    void Row(const BYTE* src, BYTE* dst, LONG width)
    {
        // 384 is three times 128, so grey 128 turns white while a sum of 383 stays black.
        for (LONG x = 0; x < width; ++x, src += 3) dst[x] = src[0] + src[1] + src[2] >= 384 ? 255 : 0;
    }
};

}  // namespace

HGLOBAL DitherDibToMonochrome(HGLOBAL dib) { return ConvertToMonochrome(dib, DitherChoice()); }

HGLOBAL ThresholdDibToMonochrome(HGLOBAL dib) { return ConvertToMonochrome(dib, ThresholdChoice()); }
