// Packed bitmaps: creation, header measurements, colour tables and palettes, and the few pixel
// functions that read a packed bitmap directly.
#include "image/PackedDib.h"
#include "image/DibAccess.h"
#include "fx/Gdi.h"
#include <cstring>
#include <vector>

namespace {

// The standard 16 colours (blue, green, red, 0) that fill the tables of new 4- and 8-bit images.
const RGBQUAD kStandardColors[16] = {
    {0, 0, 0, 0},       {0, 0, 128, 0},   {0, 128, 0, 0},   {0, 128, 128, 0},
    {128, 0, 0, 0},     {128, 0, 128, 0}, {128, 128, 0, 0}, {192, 192, 192, 0},
    {128, 128, 128, 0}, {0, 0, 255, 0},   {0, 255, 0, 0},   {0, 255, 255, 0},
    {255, 0, 0, 0},     {255, 0, 255, 0}, {255, 255, 0, 0}, {255, 255, 255, 0},
};

// Both header kinds begin with their own size as a DWORD, so this can be read before the kind is
// known. The other helpers ask here before they pick a structure.
bool IsCoreHeader(const void* header) { return *static_cast<const DWORD*>(header) == sizeof(BITMAPCOREHEADER); }

// Rounds up to the next supported depth: 5 becomes 8 and 15 becomes 16. Zero and negative values
// give 1, and anything above 32 gives 4.
WORD RoundBitCount(int bits)
{
    if (bits <= 1) return 1;
    if (bits <= 4) return 4;
    if (bits <= 8) return 8;
    if (bits <= 16) return 16;
    if (bits <= 24) return 24;
    if (bits <= 32) return 32;
    return 4;
}

// Entries of the colour table by the header alone (the low 16 bits of biClrUsed when set).
WORD HeaderColorCount(const void* header)
{
    // A core header has no field for the number of colours, so its count follows from the depth
    // alone: 16 at 4 bits, 256 at 8 bits. Deeper images have a table only when biClrUsed says so.
    WORD bits = DibBitCount(header);
    if (!IsCoreHeader(header)) {
        WORD used = LOWORD(static_cast<const BITMAPINFOHEADER*>(header)->biClrUsed);
        if (used) return used;
    }
    return bits <= 8 ? static_cast<WORD>(1u << bits) : 0;
}

// A LOGPALETTE with room for count entries.
std::vector<BYTE> MakeLogPalette(WORD count)
{
    // LOGPALETTE already contains one entry, so the block has room for one more than count. The
    // vector owns the memory, and pointers into it are valid only while it lives.
    std::vector<BYTE> block(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY), 0);
    LOGPALETTE* log = reinterpret_cast<LOGPALETTE*>(block.data());
    // The version number GDI expects in a logical palette.
    log->palVersion = 0x300;
    log->palNumEntries = count;
    return block;
}

}  // namespace

LONG DibWidth(const void* header)
{
    if (IsCoreHeader(header)) return static_cast<const BITMAPCOREHEADER*>(header)->bcWidth;
    return static_cast<const BITMAPINFOHEADER*>(header)->biWidth;
}

LONG DibHeight(const void* header)
{
    if (IsCoreHeader(header)) return static_cast<const BITMAPCOREHEADER*>(header)->bcHeight;
    return static_cast<const BITMAPINFOHEADER*>(header)->biHeight;
}

WORD DibBitCount(const void* header)
{
    if (IsCoreHeader(header)) return static_cast<const BITMAPCOREHEADER*>(header)->bcBitCount;
    return static_cast<const BITMAPINFOHEADER*>(header)->biBitCount;
}

// Adds up what lies before the pixels: header, masks if they stand apart, and table. An 8-bit
// image with a 40-byte header and 256 entries has its pixels at 40 + 1024 = 1064. The header must
// be the start of the locked block, as the result points into it.
BYTE* DibPixels(void* header)
{
    BYTE* table = DibColorTable(header);
    DWORD masks = 0;
    if (!IsCoreHeader(header)) {
        const BITMAPINFOHEADER* info = static_cast<const BITMAPINFOHEADER*>(header);
        // Bit-field masks follow a plain 40-byte header; larger headers hold them inside.
        if (info->biCompression == BI_BITFIELDS && info->biSize == sizeof(BITMAPINFOHEADER)) masks = 12;
    }
    return table + masks + GetDibPaletteSize(header);
}

HGLOBAL CreateDib(int width, int height, int bits) { return CreateDibBlock(width, height, bits, true); }

// Builds header, colour table and pixel area in one block and returns it unlocked. A side of 0 is
// accepted and gives a block without pixel bytes. With zeroPixels false the pixel area holds
// arbitrary bytes, so the caller has to fill it.
HGLOBAL CreateDibBlock(int width, int height, int bits, bool zeroPixels)
{
    if (width < 0 || height < 0) return nullptr;
    WORD depth = RoundBitCount(bits);
    DWORD colors = depth <= 8 ? (1u << depth) : 0;
    // Multiplied in 64 bits so the limit is tested on the full product. At 32 bits per pixel,
    // 65535 × 65535 needs about 17 billion bytes, which would wrap in 32 bits.
    unsigned long long pixelBytes = static_cast<unsigned long long>(DibStride(width, depth)) * height;
    if (pixelBytes > kMaxDibPixelBytes) return nullptr;
    SIZE_T size = sizeof(BITMAPINFOHEADER) + colors * sizeof(RGBQUAD) + static_cast<SIZE_T>(pixelBytes);
    HGLOBAL dib = GlobalAlloc(zeroPixels ? GMEM_MOVEABLE | GMEM_ZEROINIT : GMEM_MOVEABLE, size);
    if (!dib) return nullptr;
    BITMAPINFOHEADER* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    if (!header) {
        GlobalFree(dib);
        return nullptr;
    }
    // Header and table are cleared even when the pixels are not, because the fields not set below
    // must read as 0.
    if (!zeroPixels) memset(header, 0, sizeof(BITMAPINFOHEADER) + colors * sizeof(RGBQUAD));
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = width;
    header->biHeight = height;
    header->biPlanes = 1;
    header->biBitCount = depth;
    header->biCompression = BI_RGB;
    // Stored in full, 256 for 8 bits and 0 from 16 bits up, so HeaderColorCount finds the same
    // table size that was allocated here.
    header->biClrUsed = colors;
    header->biClrImportant = colors;
    RGBQUAD* table = reinterpret_cast<RGBQUAD*>(header + 1);
    // 1 bit keeps both entries black; 4 and 8 bits repeat the standard 16 colours.
    if (depth == 4 || depth == 8)
        for (DWORD i = 0; i < colors; i += 16) memcpy(table + i, kStandardColors, sizeof(kStandardColors));
    GlobalUnlock(dib);
    return dib;
}

// Copies bytes without looking at the header, so the block's content need not be a valid bitmap.
// The source is unlocked whether or not the copy succeeds.
HGLOBAL CopyDibBlock(HGLOBAL dib)
{
    if (!dib) return nullptr;
    const SIZE_T size = GlobalSize(dib);
    const void* from = GlobalLock(dib);
    if (!from) return nullptr;
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    void* to = copy ? GlobalLock(copy) : nullptr;
    if (to) {
        memcpy(to, from, size);
        GlobalUnlock(copy);
    } else if (copy) {
        GlobalFree(copy);
        copy = nullptr;
    }
    GlobalUnlock(dib);
    return copy;
}

// The result is in bytes, not entries: 256 colours give 1024 with an info header and 768 with a
// core header, whose entries lack the fourth byte. GetDibNumColors gives the number of entries.
WORD GetDibPaletteSize(const void* header)
{
    if (!header) return 0;
    WORD count = HeaderColorCount(header);
    return static_cast<WORD>(count * (IsCoreHeader(header) ? sizeof(RGBTRIPLE) : sizeof(RGBQUAD)));
}

WORD GetDibNumColors(HGLOBAL dib)
{
    if (!dib) return 0;
    DibLock lock(dib);
    if (!lock) return 0;
    return HeaderColorCount(lock.Header());
}

// Makes a GDI palette from the colour table, for either kind of header. Null means there is no
// table, or the lock or the palette creation failed; FillPaletteFromDib answers that with the
// default palette.
HPALETTE CreateDibPalette(HGLOBAL dib)
{
    if (!dib) return nullptr;
    DibLock lock(dib);
    if (!lock) return nullptr;
    const void* header = lock.Header();
    WORD count = HeaderColorCount(header);
    bool core = IsCoreHeader(header);
    size_t entrySize = core ? sizeof(RGBTRIPLE) : sizeof(RGBQUAD);
    // Never read past the block, whatever the header claims.
    size_t room = lock.Size() > *static_cast<const DWORD*>(header)
                      ? (lock.Size() - *static_cast<const DWORD*>(header)) / entrySize
                      : 0;
    // A header claiming 256 colours in a block of 140 bytes has (140 - 40) / 4 = 25 entries of
    // room, so the palette gets 25.
    if (count > room) count = static_cast<WORD>(room);
    if (!count) return nullptr;
    std::vector<BYTE> block = MakeLogPalette(count);
    LOGPALETTE* log = reinterpret_cast<LOGPALETTE*>(block.data());
    const BYTE* table = DibColorTable(lock.Header());
    for (WORD i = 0; i < count; ++i) {
        const BYTE* entry = table + i * entrySize;
        // Table entries store blue first and palette entries red first, hence the reversed
        // indices. They suit 3-byte and 4-byte entries alike.
        log->palPalEntry[i] = {entry[2], entry[1], entry[0], 0};
    }
    return CreatePalette(log);
}

BOOL FillPaletteFromDib(HGLOBAL dib, CPalette* palette)
{
    if (!dib || !palette) return FALSE;
    // A bitmap without a colour table (or a palette the system refuses) gives the default palette.
    HPALETTE made = CreateDibPalette(dib);
    if (!made) return palette->CreateStockObject(DEFAULT_PALETTE);
    return palette->Attach(made);
}

HPALETTE CreatePaletteFromColors(const RGBQUAD* colors, int count)
{
    // The upper limit comes from palNumEntries, which is a WORD.
    if (!colors || count <= 0 || count > 0xFFFF) return nullptr;
    std::vector<BYTE> block = MakeLogPalette(static_cast<WORD>(count));
    LOGPALETTE* log = reinterpret_cast<LOGPALETTE*>(block.data());
    for (int i = 0; i < count; ++i)
        log->palPalEntry[i] = {colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue, 0};
    return CreatePalette(log);
}

// Writes into the table behind a header the caller has locked, so the block must already have room
// for it. Apart from a null header the result is TRUE, even when the palette supplied fewer
// colours than the table holds.
BOOL SetDibColorTableFromPalette(BITMAPINFOHEADER* header, HPALETTE palette)
{
    if (!header) return FALSE;
    if (!palette) palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    DWORD n = header->biClrUsed;
    if (!n && header->biBitCount <= 8) n = 1u << header->biBitCount;
    // Here the place after the header holds colour masks, and writing palette colours over them
    // would change how the pixels are decoded.
    if (header->biCompression == BI_BITFIELDS && n == 3) return TRUE;  // the three masks
    if (!n) return TRUE;
    PALETTEENTRY entries[256];
    // The request is capped at the size of the local array. Entries beyond those returned keep
    // their old colours: a palette of 20 changes only the first 20 of 256.
    UINT got = GetPaletteEntries(palette, 0, n < 256 ? n : 256, entries);
    RGBQUAD* table = reinterpret_cast<RGBQUAD*>(DibColorTable(header));
    for (UINT i = 0; i < got; ++i) table[i] = {entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    return TRUE;
}

// Returns how many entries were written, which can be fewer than asked for; 0 means nothing was
// written. The reserved byte of the entries is left as it was.
int CopyPaletteToColorTable(RGBQUAD* table, HPALETTE palette, int count)
{
    if (!table || !palette || count < 2 || count > 256) return 0;
    // Two colours are always black and white, whatever the palette contains, though a null palette
    // has already been refused.
    if (count == 2) {
        table[0].rgbBlue = table[0].rgbGreen = table[0].rgbRed = 0;
        table[1].rgbBlue = table[1].rgbGreen = table[1].rgbRed = 255;
        return 2;
    }
    WORD available = 0;
    // For a palette, GetObjectW delivers the number of entries as a WORD.
    if (!GetObjectW(palette, sizeof(available), &available) || !available) return 0;
    if (count > available) count = available;
    PALETTEENTRY entries[256];
    UINT got = GetPaletteEntries(palette, 0, available < 256 ? available : 256, entries);
    std::vector<PALETTEENTRY> all;
    if (count == 16 && available > 16) {
        // 16 entries: the first eight and the last eight (the system colours of a full palette).
        all.resize(available);
        // Read again in full because the last eight entries may lie beyond the 256 fetched above.
        // With 256 available, slots 8 to 15 take entries 248 to 255; with 20 available, entries 12
        // to 19.
        got = GetPaletteEntries(palette, 0, available, all.data());
        if (got < available) return 0;
        for (int i = 0; i < 8; ++i) entries[i] = all[i];
        for (int i = 0; i < 8; ++i) entries[8 + i] = all[available - 8 + i];
        got = 16;
    }
    if (got < static_cast<UINT>(count)) count = static_cast<int>(got);
    for (int i = 0; i < count; ++i) {
        table[i].rgbBlue = entries[i].peBlue;
        table[i].rgbGreen = entries[i].peGreen;
        table[i].rgbRed = entries[i].peRed;
    }
    return count;
}

HPALETTE CopyPalette(HPALETTE palette)
{
    if (!palette) return nullptr;
    WORD count = 0;
    if (!GetObjectW(palette, sizeof(count), &count) || !count) return nullptr;
    std::vector<BYTE> block = MakeLogPalette(count);
    LOGPALETTE* log = reinterpret_cast<LOGPALETTE*>(block.data());
    // A partial read counts as failure, since the remaining entries would turn up as black in the
    // copy.
    if (GetPaletteEntries(palette, 0, count, log->palPalEntry) != count) return nullptr;
    return CreatePalette(log);
}

// ---------------------------------------------------------------------------------------------
// Pixel functions

BOOL DibHasTransparency(HGLOBAL dib)
{
    DibLock lock(dib);
    if (!lock || !lock.IsValidInfo() || lock.Info()->biBitCount != 32) return FALSE;
    const BITMAPINFOHEADER* info = lock.Info();
    DWORD stride = DibStride(info->biWidth, 32);
    const BYTE* row = lock.Pixels();
    for (LONG y = 0; y < info->biHeight; ++y, row += stride)
        for (LONG x = 0; x < info->biWidth; ++x)
            if (row[x * 4 + 3] == 0) return TRUE;
    return FALSE;
}

BOOL GetDibPixel(HGLOBAL dib, int x, int y, BYTE* red, BYTE* green, BYTE* blue, BYTE* alpha)
{
    DibLock lock(dib);
    if (!lock || !lock.IsValidInfo()) return FALSE;
    const BITMAPINFOHEADER* info = lock.Info();
    // Outside the image there is no pixel to read.
    if (x < 0 || y < 0 || x >= info->biWidth || y >= info->biHeight) return FALSE;
    // The caller counts y from the top while rows are stored from the bottom: with height 10, y =
    // 0 reads stored row 9.
    const BYTE* row = lock.Pixels() + static_cast<size_t>(DibStride(info->biWidth, info->biBitCount)) *
                                          (info->biHeight - y - 1);
    // Alpha starts at 255, so depths without an alpha byte report an opaque pixel.
    BYTE b, g, r, a = 255;
    switch (info->biBitCount) {
    case 1:
    case 4:
    case 8: {
        RGBQUAD c = lock.TableColor(DibIndexAt(row, x, info->biBitCount));
        b = c.rgbBlue, g = c.rgbGreen, r = c.rgbRed;
        break;
    }
    case 24:
        b = row[x * 3], g = row[x * 3 + 1], r = row[x * 3 + 2];
        break;
    case 32:
        b = row[x * 4], g = row[x * 4 + 1], r = row[x * 4 + 2], a = row[x * 4 + 3];
        break;
    default:
        return TRUE;  // other depths leave the outputs as they were
    }
    // A caller passes null for each channel it does not need.
    if (red) *red = r;
    if (green) *green = g;
    if (blue) *blue = b;
    if (alpha) *alpha = a;
    return TRUE;
}

// Cells are numbered from 0 at the top left, running along each row of the grid. The result is a
// new 32-bit bitmap with alpha included, as whole pixels are copied.
HGLOBAL ExtractDibGridCell(HGLOBAL dib, int columns, int rows, int index)
{
    if (columns <= 0 || rows <= 0 || index < 0 || index >= columns * rows) return nullptr;
    DibLock lock(dib);
    if (!lock || !lock.IsValidInfo() || lock.Info()->biBitCount != 32) return nullptr;
    const BITMAPINFOHEADER* info = lock.Info();
    // Rounded down, so leftover pixels at the right and bottom belong to no cell: 100 pixels in 3
    // columns give cells of 33, and the last pixel column is unused.
    int cellWidth = info->biWidth / columns, cellHeight = info->biHeight / rows;
    if (cellWidth <= 0 || cellHeight <= 0) return nullptr;
    // With 4 columns, index 5 is column 1 of row 1.
    int column = index % columns, row = index / columns;
    HGLOBAL cell = CreateDib(cellWidth, cellHeight, 32);
    DibLock out(cell);
    if (!out) {
        if (cell) GlobalFree(cell);
        return nullptr;
    }
    DWORD srcStride = DibStride(info->biWidth, 32), dstStride = DibStride(cellWidth, 32);
    for (int i = 0; i < cellHeight; ++i) {
        LONG srcTop = row * cellHeight + i;  // counted from the top
        const BYTE* src = lock.Pixels() + static_cast<size_t>(srcStride) * (info->biHeight - 1 - srcTop) +
                          static_cast<size_t>(column) * cellWidth * 4;
        BYTE* dst = out.Pixels() + static_cast<size_t>(dstStride) * (cellHeight - 1 - i);
        memcpy(dst, src, static_cast<size_t>(cellWidth) * 4);
    }
    return cell;
}

// Rows keep their stored order, so nothing is flipped. Alpha is dropped without blending: a fully
// transparent pixel keeps whatever colour its bytes hold.
HGLOBAL ConvertDibTo24BitsAnyDepth(HGLOBAL dib)
{
    DibLock lock(dib);
    if (!lock || !lock.IsValidInfo()) return nullptr;
    const BITMAPINFOHEADER* info = lock.Info();
    WORD bits = info->biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 15 && bits != 16 && bits != 24 && bits != 32)
        return nullptr;
    LONG width = info->biWidth, height = info->biHeight;
    HGLOBAL result = CreateDib(width, height, 24);
    DibLock out(result);
    if (!out) {
        if (result) GlobalFree(result);
        return nullptr;
    }
    // Depth 15 occupies two bytes per pixel, so the stride comes from the storage size; 15 bits
    // per pixel would give rows that are too short.
    DWORD srcStride = DibStride(width, DibStorageBits(bits)), dstStride = DibStride(width, 24);
    RGBQUAD table[256];
    // The table is copied once for the whole image, and each pixel then needs only a lookup.
    if (bits <= 8) lock.CopyTable(table);
    for (LONG y = 0; y < height; ++y) {
        const BYTE* src = lock.Pixels() + static_cast<size_t>(srcStride) * y;
        BYTE* dst = out.Pixels() + static_cast<size_t>(dstStride) * y;
        switch (bits) {
        case 1:
        case 4:
        case 8:
            for (LONG x = 0; x < width; ++x, dst += 3) {
                const RGBQUAD& c = table[DibIndexAt(src, x, bits)];
                dst[0] = c.rgbBlue, dst[1] = c.rgbGreen, dst[2] = c.rgbRed;
            }
            break;
        case 15:
        case 16:
            for (LONG x = 0; x < width; ++x, dst += 3) {
                // Put together from two bytes, low byte first.
                WORD v = static_cast<WORD>(src[x * 2] | (src[x * 2 + 1] << 8));
                if (bits == 16) {  // 5-6-5
                    // The shifts leave the low bits 0, so full intensity stays short of 255:
                    // 0xFFFF becomes red 248, green 252, blue 248.
                    dst[2] = static_cast<BYTE>((v >> 11) << 3);
                    dst[1] = static_cast<BYTE>(((v >> 5) & 0x3F) << 2);
                } else {           // 5-5-5
                    // The mask removes the unused top bit, which would otherwise spill into red.
                    dst[2] = static_cast<BYTE>(((v >> 10) & 0x1F) << 3);
                    dst[1] = static_cast<BYTE>(((v >> 5) & 0x1F) << 3);
                }
                dst[0] = static_cast<BYTE>((v & 0x1F) << 3);
            }
            break;
        case 24:
            // Only the pixel bytes are copied; the padding of the new row stays 0 from CreateDib.
            memcpy(dst, src, static_cast<size_t>(width) * 3);
            break;
        case 32:
            for (LONG x = 0; x < width; ++x, dst += 3, src += 4) dst[0] = src[0], dst[1] = src[1], dst[2] = src[2];
            break;
        }
    }
    return result;
}
