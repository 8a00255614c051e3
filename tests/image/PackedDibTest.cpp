// Packed bitmaps: creation rules, colour-table measurements, palettes and direct pixel access.
#include "tests/support/TestSupport.h"
#include "image/PackedDib.h"
#include "image/DibAccess.h"
#include "fx/Gdi.h"
#include <cstring>

namespace {

// Checks packed bitmaps, single global memory blocks holding a header, an optional colour table
// and bottom-up rows padded to 4 bytes. The tests create a block, lock it to patch the header,
// table or pixels directly, unlock it, and then pass the handle to the function being checked.
// Palette tests follow colours both ways between tables and GDI palettes, where RGBQUAD stores
// blue first and PALETTEENTRY red first. Blocks and palettes made here are released by the test
// that made them. CreateCase pairs a requested size and depth with the depth, stride and table
// bytes expected from CreateDib.
struct CreateCase {
    int width, height, bits;
    WORD depth;
    DWORD stride, tableBytes;
};

// Stepping one BITMAPINFOHEADER past the start moves 40 bytes, so this holds for blocks whose
// table directly follows a 40-byte header, as CreateDib lays them out.
RGBQUAD* TableOf(BITMAPINFOHEADER* h) { return reinterpret_cast<RGBQUAD*>(h + 1); }

}  // namespace

TEST(PackedDibCreate, RoundsDepthAndSizesTheBlock)
{
    // Depths with no exact format move to another one: 0 becomes 1, 2 becomes 4, 15 becomes 16, 17
    // becomes 24, and 40 falls to 4. Strides round up to 4 bytes: 9 pixels at 24 bits take 27
    // bytes, stored as 28.
    const CreateCase cases[] = {
        {3, 2, 8, 8, 4, 1024}, {5, 5, 1, 1, 4, 8},   {5, 5, 0, 1, 4, 8},    {7, 3, 2, 4, 4, 64},
        {7, 3, 40, 4, 4, 64},  {9, 2, 15, 16, 20, 0}, {9, 2, 17, 24, 28, 0}, {9, 2, 32, 32, 36, 0},
    };
    for (const CreateCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "@" << c.bits);
        HGLOBAL dib = CreateDib(c.width, c.height, c.bits);
        ASSERT_TRUE(dib != nullptr);
        // The block has to be exactly header, table and rows: 3x2 at 8 bits gives 40 + 1024 + 4 *
        // 2 = 1072 bytes.
        EXPECT_EQ(GlobalSize(dib), 40 + c.tableBytes + c.stride * c.height);
        auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
        EXPECT_EQ(h->biSize, 40u);
        EXPECT_EQ(h->biWidth, c.width);
        EXPECT_EQ(h->biHeight, c.height);
        EXPECT_EQ(h->biPlanes, 1);
        EXPECT_EQ(h->biBitCount, c.depth);
        EXPECT_EQ(h->biCompression, static_cast<DWORD>(BI_RGB));
        EXPECT_EQ(h->biSizeImage, 0u);
        // Table entries are 4 bytes, so 1024 bytes mean 256 colours. Depths above 8 have no table
        // and must report 0.
        EXPECT_EQ(h->biClrUsed, c.tableBytes / 4);
        EXPECT_EQ(h->biClrImportant, c.tableBytes / 4);
        EXPECT_EQ(DibStride(c.width, c.depth), c.stride);
        EXPECT_EQ(DibPixels(h), reinterpret_cast<BYTE*>(h) + 40 + c.tableBytes);
        const BYTE* px = DibPixels(h);
        // The range covers whole strides, so the padding at the end of the rows must be zero as
        // well as the pixels.
        for (DWORD i = 0; i < c.stride * c.height; ++i) ASSERT_EQ(px[i], 0) << "pixel byte " << i;
        GlobalUnlock(dib);
        GlobalFree(dib);
    }
}

TEST(PackedDibCreate, FillsStandardColorTables)
{
    HGLOBAL dib8 = CreateDib(3, 2, 8);
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib8));
    const RGBQUAD* t = TableOf(h);
    // maroon at 1, silver at 7, white at 15; the 16 colours repeat 16 times
    EXPECT_EQ(t[1].rgbRed, 128); EXPECT_EQ(t[1].rgbGreen, 0); EXPECT_EQ(t[1].rgbBlue, 0);
    EXPECT_EQ(t[7].rgbRed, 192); EXPECT_EQ(t[7].rgbGreen, 192); EXPECT_EQ(t[7].rgbBlue, 192);
    EXPECT_EQ(t[12].rgbBlue, 255); EXPECT_EQ(t[12].rgbRed, 0);
    // Comparing 4 bytes includes the reserved byte. Entry 29, for example, must equal entry 13.
    for (int i = 16; i < 256; ++i) ASSERT_EQ(memcmp(&t[i], &t[i % 16], 4), 0) << i;
    GlobalUnlock(dib8);
    GlobalFree(dib8);

    HGLOBAL dib1 = CreateDib(5, 5, 1);
    h = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib1));
    // Unlike the deeper tables, a fresh 1-bit table is black in both entries, so a caller that
    // wants a second colour has to write it.
    EXPECT_EQ(*reinterpret_cast<DWORD*>(&TableOf(h)[0]), 0u);
    EXPECT_EQ(*reinterpret_cast<DWORD*>(&TableOf(h)[1]), 0u);
    GlobalUnlock(dib1);
    GlobalFree(dib1);
}

TEST(PackedDibCreate, RefusesNegativeAndOversizedImages)
{
    // The DIB format uses a negative height for top-down rows, but CreateDib refuses it just as it
    // refuses a negative width.
    EXPECT_TRUE(CreateDib(-1, 4, 8) == nullptr);
    EXPECT_TRUE(CreateDib(4, -1, 8) == nullptr);
    // The pixels alone would need 60000 * 4 * 60000 = 14,400,000,000 bytes, more than a 32-bit
    // size can hold.
    EXPECT_TRUE(CreateDib(60000, 60000, 32) == nullptr);
}

TEST(PackedDibMeasure, PaletteSizeAndColorCount)
{
    // A colours-used value of 0 means the full table for the depth, so 8 bits give 256 entries and
    // 1024 bytes. A nonzero value takes precedence: 20 entries give 80 bytes.
    struct Case { int bits; DWORD clrUsed; WORD size, count; } cases[] = {
        {1, 2, 8, 2}, {1, 0, 8, 2}, {4, 0, 64, 16}, {8, 0, 1024, 256}, {8, 20, 80, 20}, {24, 0, 0, 0}, {32, 0, 0, 0},
    };
    for (const Case& c : cases) {
        HGLOBAL dib = CreateDib(1, 1, c.bits);
        auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
        // Just the header field changes; the block keeps the size it was created with, so the
        // measurements must come from the header and not from the allocation.
        h->biClrUsed = c.clrUsed;
        EXPECT_EQ(GetDibPaletteSize(h), c.size) << c.bits << " bits, " << c.clrUsed << " used";
        GlobalUnlock(dib);
        EXPECT_EQ(GetDibNumColors(dib), c.count) << c.bits << " bits, " << c.clrUsed << " used";
        GlobalFree(dib);
    }
    EXPECT_EQ(GetDibNumColors(nullptr), 0);

    // core headers: 3-byte entries by the bit count
    BITMAPCOREHEADER core = {sizeof(BITMAPCOREHEADER), 4, 4, 1, 4};
    // 16 entries of 3 bytes make 48, and 256 make 768. A core header has no colours-used field
    // that could shorten the table.
    EXPECT_EQ(GetDibPaletteSize(&core), 48);
    core.bcBitCount = 8;
    EXPECT_EQ(GetDibPaletteSize(&core), 768);
    core.bcBitCount = 24;
    EXPECT_EQ(GetDibPaletteSize(&core), 0);
}

TEST(PackedDibPalette, PaletteFromTableAndColors)
{
    HGLOBAL dib = CreateDib(2, 2, 4);
    HPALETTE pal = CreateDibPalette(dib);
    ASSERT_TRUE(pal != nullptr);
    PALETTEENTRY e[16];
    ASSERT_EQ(GetPaletteEntries(pal, 0, 16, e), 16u);
    // Entry 9 of the standard 16 colours is pure red, which shows that red and blue are exchanged
    // correctly on the way from RGBQUAD to PALETTEENTRY.
    EXPECT_EQ(e[9].peRed, 255); EXPECT_EQ(e[9].peGreen, 0); EXPECT_EQ(e[9].peBlue, 0); EXPECT_EQ(e[9].peFlags, 0);
    EXPECT_EQ(e[4].peRed, 0); EXPECT_EQ(e[4].peBlue, 128);
    DeleteObject(pal);
    GlobalFree(dib);

    HGLOBAL deep = CreateDib(2, 2, 24);
    // A 24-bit image has no table to build from, so the result is null and there is no palette to
    // delete.
    EXPECT_TRUE(CreateDibPalette(deep) == nullptr);
    GlobalFree(deep);

    // The initialisers run blue, green, red, reserved, so the first colour has red 30. Its
    // reserved value 99 must not reach peFlags, which is expected to be 0.
    const RGBQUAD colors[3] = {{10, 20, 30, 99}, {40, 50, 60, 0}, {70, 80, 90, 0}};
    EXPECT_TRUE(CreatePaletteFromColors(nullptr, 3) == nullptr);
    EXPECT_TRUE(CreatePaletteFromColors(colors, 0) == nullptr);
    pal = CreatePaletteFromColors(colors, 3);
    ASSERT_TRUE(pal != nullptr);
    ASSERT_EQ(GetPaletteEntries(pal, 0, 3, e), 3u);
    EXPECT_EQ(e[0].peRed, 30); EXPECT_EQ(e[0].peGreen, 20); EXPECT_EQ(e[0].peBlue, 10); EXPECT_EQ(e[0].peFlags, 0);

    HPALETTE copy = CopyPalette(pal);
    PALETTEENTRY c[3];
    ASSERT_EQ(GetPaletteEntries(copy, 0, 3, c), 3u);
    EXPECT_EQ(memcmp(c, e, sizeof(c)), 0);
    EXPECT_TRUE(CopyPalette(nullptr) == nullptr);
    DeleteObject(copy);
    DeleteObject(pal);
}

TEST(PackedDibPalette, CopyPaletteToColorTableRules)
{
    RGBQUAD big[256];
    // Blue equals the index, so the blue byte of a copied entry tells which palette entry it came
    // from.
    for (int i = 0; i < 256; ++i) big[i] = {BYTE(i), BYTE(255 - i), BYTE(i / 2), 0};
    HPALETTE pal = CreatePaletteFromColors(big, 256);
    RGBQUAD table[256];
    // The 0xEE fill marks bytes that have not been written, which later shows that the reserved
    // bytes and the entries past the count are left alone.
    memset(table, 0xEE, sizeof(table));

    // Refusals return 0 entries. Counts of 1 and 257 lie just outside the range of 2 to 256 used
    // below.
    EXPECT_EQ(CopyPaletteToColorTable(nullptr, pal, 16), 0);
    EXPECT_EQ(CopyPaletteToColorTable(table, nullptr, 16), 0);
    EXPECT_EQ(CopyPaletteToColorTable(table, pal, 1), 0);
    EXPECT_EQ(CopyPaletteToColorTable(table, pal, 257), 0);

    // 16 entries: 0-7 and the last eight, 248-255; the reserved byte is not written
    ASSERT_EQ(CopyPaletteToColorTable(table, pal, 16), 16);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(table[i].rgbBlue, i);
    // Table entry 8 comes from palette entry 248 and entry 15 from 255, hence the offset of 240.
    for (int i = 8; i < 16; ++i) EXPECT_EQ(table[i].rgbBlue, 240 + i);
    EXPECT_EQ(table[3].rgbReserved, 0xEE);
    EXPECT_EQ(table[16].rgbBlue, 0xEE);

    // 2 entries: black and white without reading the palette
    ASSERT_EQ(CopyPaletteToColorTable(table, pal, 2), 2);
    // Palette entries 0 and 1 both have components adding up to 255, so sums of 0 and 765 cannot
    // have been copied from them.
    EXPECT_EQ(table[0].rgbRed + table[0].rgbGreen + table[0].rgbBlue, 0);
    EXPECT_EQ(table[1].rgbRed + table[1].rgbGreen + table[1].rgbBlue, 765);

    // any other count: the first entries; a smaller palette limits the count
    ASSERT_EQ(CopyPaletteToColorTable(table, pal, 100), 100);
    EXPECT_EQ(table[99].rgbBlue, 99);
    HPALETTE fewColors = CreatePaletteFromColors(big, 5);
    // 256 entries are requested but the palette holds 5, and the return value is the number
    // actually copied.
    EXPECT_EQ(CopyPaletteToColorTable(table, fewColors, 256), 5);
    DeleteObject(fewColors);
    DeleteObject(pal);
}

TEST(PackedDibPalette, SetColorTableFromPalette)
{
    RGBQUAD colors[4] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}, {10, 11, 12, 0}};
    HPALETTE pal = CreatePaletteFromColors(colors, 4);
    HGLOBAL dib = CreateDib(2, 2, 4);
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    // A null header fails, whereas a null palette is accepted further down and selects the default
    // one.
    EXPECT_FALSE(SetDibColorTableFromPalette(nullptr, pal));
    EXPECT_TRUE(SetDibColorTableFromPalette(h, pal));
    EXPECT_EQ(TableOf(h)[2].rgbBlue, 7);
    EXPECT_EQ(TableOf(h)[3].rgbRed, 12);
    EXPECT_EQ(TableOf(h)[4].rgbBlue, 128);  // past the palette: left as it was (navy)
    // no palette: the default palette (black first, white last of its 20)
    EXPECT_TRUE(SetDibColorTableFromPalette(h, nullptr));
    EXPECT_EQ(TableOf(h)[0].rgbRed, 0);
    GlobalUnlock(dib);
    GlobalFree(dib);
    DeleteObject(pal);
}

TEST(PackedDibPixels, GetDibPixelAtEveryDepth)
{
    // 1 bit: pixel (9, 0) from the top is bit 6 of byte 1 of the top row
    HGLOBAL d1 = CreateDib(12, 2, 1);
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(d1));
    // Entry 1 starts out black, so it gets a colour with three different components: blue 30,
    // green 20, red 10.
    TableOf(h)[1] = {30, 20, 10, 0};
    // 12 pixels at 1 bit fit in a 4-byte stride, so offset 4 starts the second stored row. Pixel 9
    // is in byte 1 under the mask 0x80 >> 1 = 0x40.
    DibPixels(h)[4 + 1] = 0x40;  // top row is stored row 1
    GlobalUnlock(d1);
    BYTE r = 0, g = 0, b = 0, a = 0;
    ASSERT_TRUE(GetDibPixel(d1, 9, 0, &r, &g, &b, &a));
    EXPECT_EQ(r, 10); EXPECT_EQ(g, 20); EXPECT_EQ(b, 30); EXPECT_EQ(a, 255);
    // Row 1 from the top is the first stored row, which is still zero, so the pixel resolves to
    // the black entry 0.
    ASSERT_TRUE(GetDibPixel(d1, 9, 1, &r, &g, &b, &a));
    EXPECT_EQ(r, 0);
    // Valid x runs from 0 to width - 1, so 12 is the first column outside.
    EXPECT_FALSE(GetDibPixel(d1, 12, 0, &r, &g, &b, &a));
    EXPECT_FALSE(GetDibPixel(d1, 0, -1, &r, &g, &b, &a));
    GlobalFree(d1);

    // 4 bits: odd x takes the low nibble
    HGLOBAL d4 = CreateDib(3, 1, 4);
    h = static_cast<BITMAPINFOHEADER*>(GlobalLock(d4));
    // The high nibble 9 is pixel 0 and the low nibble 0xC, 12, is pixel 1.
    DibPixels(h)[0] = 0x9C;
    GlobalUnlock(d4);
    ASSERT_TRUE(GetDibPixel(d4, 0, 0, &r, &g, &b, &a));
    EXPECT_EQ(r, 255); EXPECT_EQ(g, 0); EXPECT_EQ(b, 0);   // 9 red
    ASSERT_TRUE(GetDibPixel(d4, 1, 0, &r, &g, &b, &a));
    EXPECT_EQ(r, 0); EXPECT_EQ(g, 0); EXPECT_EQ(b, 255);   // 12 blue
    GlobalFree(d4);

    HGLOBAL d32 = CreateDib(2, 2, 32);
    h = static_cast<BITMAPINFOHEADER*>(GlobalLock(d32));
    BYTE px[4] = {1, 2, 3, 4};
    // The 8 skips the bottom row of two 4-byte pixels and the 4 skips x 0. The bytes are in blue,
    // green, red, alpha order.
    memcpy(DibPixels(h) + 8 + 4, px, 4);  // top row, x 1
    GlobalUnlock(d32);
    ASSERT_TRUE(GetDibPixel(d32, 1, 0, &r, &g, &b, &a));
    EXPECT_EQ(b, 1); EXPECT_EQ(g, 2); EXPECT_EQ(r, 3); EXPECT_EQ(a, 4);
    GlobalFree(d32);
}

TEST(PackedDibPixels, TransparencyOnlyAt32Bits)
{
    HGLOBAL d24 = CreateDib(2, 2, 24);
    EXPECT_FALSE(DibHasTransparency(d24));
    GlobalFree(d24);
    HGLOBAL d32 = CreateDib(3, 2, 32);
    EXPECT_TRUE(DibHasTransparency(d32));  // all transparent black
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(d32));
    // Rows of 32-bit pixels need no padding, so the 6 pixels can be indexed as one run, with alpha
    // in the fourth byte.
    for (int i = 0; i < 6; ++i) DibPixels(h)[i * 4 + 3] = 255;
    GlobalUnlock(d32);
    EXPECT_FALSE(DibHasTransparency(d32));
    h = static_cast<BITMAPINFOHEADER*>(GlobalLock(d32));
    // Pixel 5 is the last one stored, so a scan that stops early would miss the single transparent
    // pixel.
    DibPixels(h)[5 * 4 + 3] = 0;
    GlobalUnlock(d32);
    EXPECT_TRUE(DibHasTransparency(d32));
    GlobalFree(d32);
}

TEST(PackedDibPixels, GridCellIsTheRightSquare)
{
    // 96x32, three columns: every pixel's blue byte is its column / 32, green its row from the top
    HGLOBAL strip = CreateDib(96, 32, 32);
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(strip));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 96; ++x) {
            BYTE* p = DibPixels(h) + (31 - y) * 96 * 4 + x * 4;
            p[0] = BYTE(x / 32), p[1] = BYTE(y), p[2] = BYTE(x % 32), p[3] = 255;
        }
    GlobalUnlock(strip);
    // Cell numbers start at 0, so cell 2 of three covers x 64 to 95, where the blue byte is 2.
    HGLOBAL cell = ExtractDibGridCell(strip, 3, 1, 2);
    ASSERT_TRUE(cell != nullptr);
    h = static_cast<BITMAPINFOHEADER*>(GlobalLock(cell));
    EXPECT_EQ(h->biWidth, 32);
    EXPECT_EQ(h->biHeight, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const BYTE* p = DibPixels(h) + (31 - y) * 32 * 4 + x * 4;
            ASSERT_TRUE(p[0] == 2 && p[1] == y && p[2] == x && p[3] == 255) << x << "," << y;
        }
    GlobalUnlock(cell);
    GlobalFree(cell);
    EXPECT_TRUE(ExtractDibGridCell(strip, 0, 1, 0) == nullptr);
    // With three cells the last valid number is 2, so 3 is refused.
    EXPECT_TRUE(ExtractDibGridCell(strip, 3, 1, 3) == nullptr);
    GlobalFree(strip);
}

TEST(PackedDibPixels, ConvertAnyDepthTo24)
{
    // 16-bit words hold 5-6-5 bits and 15-bit words 5-5-5 with the top bit ignored. Components are
    // shifted up with zero low bits: 31 becomes 248, a 6-bit 63 becomes 252, and 0x8421 yields 1
    // in each component, so 8.
    struct Case { int bits; WORD word; BYTE r, g, b; } cases[] = {
        {16, 0xF800, 248, 0, 0}, {16, 0x07E0, 0, 252, 0}, {16, 0x001F, 0, 0, 248},
        {15, 0x7C00, 248, 0, 0}, {15, 0x03E0, 0, 248, 0}, {15, 0x8421, 8, 8, 8},
    };
    for (const Case& c : cases) {
        HGLOBAL dib = CreateDib(3, 1, 16);
        auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
        // CreateDib would round 15 up to 16, so the depth is patched afterwards. Both depths use
        // two bytes per pixel, so the layout stays valid.
        h->biBitCount = WORD(c.bits);
        // Bytes 2 and 3 are pixel 1, stored low byte first.
        DibPixels(h)[2] = BYTE(c.word), DibPixels(h)[3] = BYTE(c.word >> 8);
        GlobalUnlock(dib);
        HGLOBAL out = ConvertDibTo24BitsAnyDepth(dib);
        ASSERT_TRUE(out != nullptr);
        BYTE r, g, b, a;
        ASSERT_TRUE(GetDibPixel(out, 1, 0, &r, &g, &b, &a));
        EXPECT_EQ(r, c.r) << c.bits << " " << std::hex << c.word;
        EXPECT_EQ(g, c.g) << c.bits << " " << std::hex << c.word;
        EXPECT_EQ(b, c.b) << c.bits << " " << std::hex << c.word;
        GlobalFree(out);
        GlobalFree(dib);
    }

    // palette and 32-bit sources
    HGLOBAL d8 = CreateDib(2, 1, 8);
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(d8));
    DibPixels(h)[1] = 13;  // magenta
    GlobalUnlock(d8);
    HGLOBAL out = ConvertDibTo24BitsAnyDepth(d8);
    BYTE r, g, b, a;
    ASSERT_TRUE(GetDibPixel(out, 1, 0, &r, &g, &b, &a));
    EXPECT_TRUE(r == 255 && g == 0 && b == 255);
    GlobalFree(out);
    GlobalFree(d8);

    HGLOBAL d32 = CreateDib(1, 1, 32);
    h = static_cast<BITMAPINFOHEADER*>(GlobalLock(d32));
    // The source alpha is 0, yet the result must read as 255 because the 24-bit copy has no alpha
    // and the colour is not blended.
    BYTE px[4] = {5, 6, 7, 0};
    memcpy(DibPixels(h), px, 4);
    GlobalUnlock(d32);
    out = ConvertDibTo24BitsAnyDepth(d32);
    ASSERT_TRUE(GetDibPixel(out, 0, 0, &r, &g, &b, &a));
    EXPECT_TRUE(r == 7 && g == 6 && b == 5 && a == 255);
    GlobalFree(out);
    GlobalFree(d32);
}

TEST(PackedDibPalette, FillPaletteObject)
{
    CPalette palette;
    HGLOBAL dib = CreateDib(2, 2, 4);
    EXPECT_FALSE(FillPaletteFromDib(nullptr, &palette));
    EXPECT_TRUE(palette.GetSafeHandle() == nullptr);
    ASSERT_TRUE(FillPaletteFromDib(dib, &palette));
    EXPECT_EQ(palette.GetEntryCount(), 16);
    // Kept purely for comparing handle values; after the second fill this palette is gone and must
    // not be used.
    HPALETTE first = palette;
    // a second fill replaces (and releases) the first palette
    ASSERT_TRUE(FillPaletteFromDib(dib, &palette));
    EXPECT_NE(static_cast<HPALETTE>(palette), first);
    GlobalFree(dib);
    // no colour table: the stock default palette
    HGLOBAL deep = CreateDib(2, 2, 32);
    // CreateDibPalette returns null for an image without a table, but here the fallback counts as
    // success and the stock handle itself ends up in the object.
    ASSERT_TRUE(FillPaletteFromDib(deep, &palette));
    EXPECT_EQ(static_cast<HGDIOBJ>(palette), GetStockObject(DEFAULT_PALETTE));
    GlobalFree(deep);
}
