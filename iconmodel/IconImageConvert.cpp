// Conversions between packed icon images and 32-bit packed bitmaps with alpha.
#include "iconmodel/QvIcon.h"
#include "iconmodel/IconImagePixels.h"
#include "image/DibAccess.h"
#include "image/Palette.h"
#include "image/Quantize.h"
#include "common/ByteCursor.h"
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Maps colours onto a table through its sorted search list; the program-wide nearest-colour
// cache is held for the whole image when this thread may take it.
class NearestColorMap {
public:
    NearestColorMap(const RGBQUAD* table, int count) : m_count(BuildPaletteSearchList(table, count, m_list)) {}
    BYTE Index(BYTE red, BYTE green, BYTE blue) const
    {
        const int pos = FindNearestPaletteIndex(red, green, blue, m_list, m_count);
        return pos < 0 ? 0 : m_list[pos].index;
    }

private:
    NearestColorCacheScope m_cache;
    PaletteSearchEntry m_list[256];
    int m_count;
};

// Maps each colour of a picture that has at most 256 onto its own entry of the table.
class ExactColorMap {
public:
    explicit ExactColorMap(const std::vector<DWORD>& colors)
    {
        for (size_t i = 0; i < colors.size(); ++i) m_sorted.push_back({colors[i], static_cast<BYTE>(i)});
        std::sort(m_sorted.begin(), m_sorted.end());
    }
    BYTE Index(BYTE red, BYTE green, BYTE blue) const
    {
        const DWORD key = PackedColor(red, green, blue);
        const auto at = std::lower_bound(m_sorted.begin(), m_sorted.end(), std::make_pair(key, BYTE(0)));
        return at != m_sorted.end() && at->first == key ? at->second : 0;
    }
    static DWORD PackedColor(BYTE red, BYTE green, BYTE blue) { return (DWORD(red) << 16) | (DWORD(green) << 8) | blue; }

private:
    std::vector<std::pair<DWORD, BYTE>> m_sorted;
};

// The colours of the picture's visible pixels (alpha above 0) in the order they first appear,
// when there are at most 256 of them; false otherwise.
bool CollectPictureColors(const BYTE* pixels, DWORD stride, int width, int height, std::vector<DWORD>& colors)
{
    colors.clear();
    std::vector<DWORD> seen;   // kept sorted for the look-up
    for (int y = 0; y < height; ++y) {
        const BYTE* in = pixels + static_cast<size_t>(y) * stride;
        DWORD last = 0xFFFFFFFF;
        for (int x = 0; x < width; ++x, in += 4) {
            if (in[3] == 0) continue;
            const DWORD color = ExactColorMap::PackedColor(in[2], in[1], in[0]);
            if (color == last) continue;
            last = color;
            const auto at = std::lower_bound(seen.begin(), seen.end(), color);
            if (at != seen.end() && *at == color) continue;
            if (seen.size() == 256) return false;
            seen.insert(at, color);
            colors.push_back(color);
        }
    }
    return true;
}

}  // namespace

namespace {

template <class Map>
BOOL FillColorRows(const BYTE* pixels, DWORD srcStride, int width, int height, bool topDown, int depth, BYTE* xorRows,
                   BYTE* andRows, const Map* map);

// Fills a record of the depth from 32-bit pixels (blue, green, red, alpha; stored rows from
// pixels at the stride, bottom row first unless topDown). Depth 8 takes its colour table from
// exact, the picture's own colours, when given, else from optimal (256 entries).
BOOL FillIconRecord(BYTE* record, const BYTE* pixels, DWORD srcStride, int width, int height, bool topDown, int depth,
                    SIZE_T recordSize, const RGBQUAD* optimal, const std::vector<DWORD>* exact = nullptr)
{
    const int colors = IconColorsForDepth(depth);
    const DWORD size = IconRecordSize(width, height, colors, depth == 32);
    if (!size || (recordSize && recordSize < size)) return FALSE;

    const DWORD xorStride = IconXorStride(width, depth);
    const DWORD andStride = IconAndStride(width);
    const DWORD xorBytes = xorStride * height, andBytes = andStride * height;
    // A 32-bit record's colour rows are written whole below (every pixel, transparent ones as
    // zeros): only the header, the table and the mask start zeroed. Other depths set bits into
    // zeroed rows.
    if (depth == 32) {
        memset(record, 0, kIconHeaderSize + 4 * colors);
        memset(record + kIconHeaderSize + 4 * colors + xorBytes, 0, andBytes);
    } else {
        memset(record, 0, size);
    }
    PutLe32(record, kIconHeaderSize);
    PutLe32(record + 4, static_cast<DWORD>(width));
    PutLe32(record + 8, static_cast<DWORD>(height * 2));
    PutLe16(record + 12, 1);
    PutLe16(record + 14, static_cast<WORD>(depth));
    PutLe32(record + 20, xorBytes + andBytes + 4 * colors + kIconHeaderSize);
    PutLe32(record + 32, static_cast<DWORD>(colors));
    RGBQUAD* table = reinterpret_cast<RGBQUAD*>(record + kIconHeaderSize);
    BYTE* xorRows = record + kIconHeaderSize + 4 * colors;
    BYTE* andRows = xorRows + xorBytes;

    if (depth == 1) {
        table[0] = {0, 0, 0, 0};
        table[1] = {255, 255, 255, 0};
    } else if (depth == 4) {
        memcpy(table, g_standard16Colors, 16 * sizeof(RGBQUAD));
    } else if (depth == 8 && exact) {
        for (size_t i = 0; i < exact->size(); ++i)
            table[i] = {BYTE((*exact)[i]), BYTE((*exact)[i] >> 8), BYTE((*exact)[i] >> 16), 0};
    } else if (depth == 8) {
        if (!optimal) return FALSE;
        memcpy(table, optimal, 256 * sizeof(RGBQUAD));
    }
    if (depth == 8 && exact) {
        const ExactColorMap own(*exact);
        return FillColorRows(pixels, srcStride, width, height, topDown, depth, xorRows, andRows, &own);
    }
    const NearestColorMap* map = depth == 4 || depth == 8 ? new NearestColorMap(table, colors) : nullptr;
    const BOOL done = FillColorRows(pixels, srcStride, width, height, topDown, depth, xorRows, andRows, map);
    delete map;
    return done;
}

// Sets the colour and AND rows of a zeroed record (the colour table already in place) from
// 32-bit pixels; indexed depths take their indexes from map.
template <class Map>
BOOL FillColorRows(const BYTE* pixels, DWORD srcStride, int width, int height, bool topDown, int depth, BYTE* xorRows,
                   BYTE* andRows, const Map* map)
{
    const DWORD xorStride = IconXorStride(width, depth);
    const DWORD andStride = IconAndStride(width);

    for (int y = 0; y < height; ++y) {   // stored rows, bottom row first
        const BYTE* in = pixels + static_cast<size_t>(topDown ? height - 1 - y : y) * srcStride;
        BYTE* out = xorRows + static_cast<size_t>(y) * xorStride;
        BYTE* mask = andRows + static_cast<size_t>(y) * andStride;
        if (depth == 32) {
            // the row as it is, then transparent pixels cleared and masked
            memcpy(out, in, static_cast<size_t>(width) * 4);
            for (int x = 0; x < width; ++x)
                if (in[x * 4 + 3] == 0) {
                    memset(out + x * 4, 0, 4);
                    mask[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
                }
            continue;
        }
        for (int x = 0; x < width; ++x, in += 4) {
            if (in[3] == 0) {
                mask[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
                continue;
            }
            switch (depth) {
            case 1:
                if (in[0] | in[1] | in[2]) out[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
                break;
            case 4: {
                const BYTE index = map->Index(in[2], in[1], in[0]);
                out[x >> 1] |= (x & 1) ? index : static_cast<BYTE>(index << 4);
                break;
            }
            case 8: out[x] = map->Index(in[2], in[1], in[0]); break;
            case 24: memcpy(out + x * 3, in, 3); break;
            default: memcpy(out + x * 4, in, 4); break;
            }
        }
    }
    return TRUE;
}

}  // namespace

BOOL IconImageFromDib32(BYTE* record, HGLOBAL dib32, int depth, SIZE_T recordSize)
{
    if (!record) return FALSE;
    if (depth != 1 && depth != 4 && depth != 8 && depth != 24 && depth != 32) return FALSE;
    DibLock lock(dib32);
    if (!lock || !lock.IsValidInfo()) return FALSE;
    const BITMAPINFOHEADER* src = lock.Info();
    if (src->biBitCount != 32 || src->biCompression != BI_RGB) return FALSE;
    const int width = src->biWidth;
    const int height = src->biHeight < 0 ? -src->biHeight : src->biHeight;
    const DWORD size = IconRecordSize(width, height, IconColorsForDepth(depth), depth == 32);
    if (!size || (recordSize && recordSize < size)) return FALSE;
    // a picture of at most 256 colours keeps them all: they are its best table
    std::vector<DWORD> own;
    if (depth == 8 && CollectPictureColors(lock.Pixels(), DibStride(width, 32), width, height, own))
        return FillIconRecord(record, lock.Pixels(), DibStride(width, 32), width, height, src->biHeight < 0, depth,
                              recordSize, nullptr, &own);
    RGBQUAD* optimal = nullptr;
    if (depth == 8) {
        int count = 256;
        optimal = BuildOptimalPalette(dib32, &count, FALSE);
        if (!optimal) return FALSE;
    }
    const BOOL done = FillIconRecord(record, lock.Pixels(), DibStride(width, 32), width, height, src->biHeight < 0,
                                     depth, recordSize, optimal);
    delete[] optimal;
    return done;
}

BOOL IconImageFromPixels32(BYTE* record, const BYTE* pixels, int width, int height, int depth, SIZE_T recordSize)
{
    if (!record || !pixels || width <= 0 || height <= 0) return FALSE;
    if (depth != 1 && depth != 4 && depth != 24 && depth != 32) return FALSE;
    return FillIconRecord(record, pixels, static_cast<DWORD>(width) * 4, width, height, false, depth, recordSize,
                          nullptr);
}

HGLOBAL IconImageToDib32(const BITMAPINFOHEADER* record, SIZE_T recordSize)
{
    if (!record || record->biSize != kIconHeaderSize) return nullptr;
    const int width = record->biWidth;
    const int height = record->biHeight / 2;
    const int bits = record->biBitCount;
    if (width <= 0 || width > kMaxIconSide || height <= 0 || height > kMaxIconSide) return nullptr;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return nullptr;
    const DWORD xorStride = IconXorStride(width, bits);
    const DWORD andStride = IconAndStride(width);
    const DWORD rowBytes = (xorStride + andStride) * height;
    // The table holds 2^bits entries up to 8 bits. A 24- or 32-bit record may carry a table too
    // (a 32-bit image made with a colour count keeps one): its size is what the record holds
    // beyond its rows, or the colours-used value when the record's size is not known.
    DWORD tableEntries = static_cast<DWORD>(IconColorsForDepth(bits));
    if (bits > 8) {
        if (recordSize) tableEntries = recordSize > kIconHeaderSize + rowBytes ? static_cast<DWORD>((recordSize - kIconHeaderSize - rowBytes) / 4) : 0;
        else tableEntries = record->biClrUsed;
        if (tableEntries > 256) tableEntries = 256;
    }
    const SIZE_T needed = kIconHeaderSize + 4 * tableEntries + rowBytes;
    if (recordSize && recordSize < needed) return nullptr;

    HGLOBAL dib = CreateDib(width, height, 32);
    if (!dib) return nullptr;
    DibLock lock(dib);
    if (!lock || !lock.IsValidInfo()) {
        GlobalFree(dib);
        return nullptr;
    }
    const BYTE* base = reinterpret_cast<const BYTE*>(record);
    const RGBQUAD* table = reinterpret_cast<const RGBQUAD*>(base + kIconHeaderSize);
    const BYTE* xorRows = base + kIconHeaderSize + 4 * tableEntries;
    const BYTE* andRows = xorRows + static_cast<size_t>(xorStride) * height;
    BYTE* outRow = lock.Pixels();
    const DWORD outStride = DibStride(width, 32);
    for (int y = 0; y < height; ++y, outRow += outStride) {
        const BYTE* in = xorRows + static_cast<size_t>(y) * xorStride;
        if (bits == 32) {
            memcpy(outRow, in, static_cast<size_t>(width) * 4);
            continue;
        }
        const BYTE* mask = andRows + static_cast<size_t>(y) * andStride;
        BYTE* out = outRow;
        for (int x = 0; x < width; ++x, out += 4) {
            if ((mask[x >> 3] >> (7 - (x & 7))) & 1) {
                out[0] = out[1] = out[2] = 192;
                out[3] = 0;
                continue;
            }
            switch (bits) {
            case 1: out[0] = out[1] = out[2] = DibIndexAt(in, x, 1) ? 255 : 0; break;
            case 4:
            case 8: {
                const RGBQUAD& c = table[DibIndexAt(in, x, static_cast<WORD>(bits))];
                out[0] = c.rgbBlue;
                out[1] = c.rgbGreen;
                out[2] = c.rgbRed;
                break;
            }
            default: memcpy(out, in + x * 3, 3); break;
            }
            out[3] = 255;
        }
    }
    return dib;
}
