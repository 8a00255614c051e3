// Display brushes: solid colours, the ordered-dither patterns of 1-, 4- and 8-bit displays and
// the alpha checker of the colour bar, read back by painting them into a 32-bit DIB section.
#include "tests/support/TestSupport.h"
#include "image/DisplayBrush.h"
#include "common/DisplayScale.h"
#include "common/DrawPrimitives.h"
#include "fx/Gdi.h"
#include "image/PackedDib.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include <map>

namespace {

// Paints the brush over an 8x8 DIB section (brush origin 0, 0) and returns its pixels as
// 0x00RRGGBB, top row first.
std::vector<DWORD> PaintBrush(HBRUSH brush)
{
    BITMAPINFO bmi = Dib32Info(8, -8);
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, section);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    RECT r = {0, 0, 8, 8};
    FillRect(dc, &r, brush);
    GdiFlush();
    std::vector<DWORD> pixels(static_cast<const DWORD*>(bits), static_cast<const DWORD*>(bits) + 64);
    for (DWORD& p : pixels) p &= 0x00FFFFFF;
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(section);
    return pixels;
}

std::map<DWORD, int> CountColors(const std::vector<DWORD>& pixels)
{
    std::map<DWORD, int> counts;
    for (DWORD p : pixels) ++counts[p];
    return counts;
}

// The style and colour of a brush.
LOGBRUSH Describe(HBRUSH brush)
{
    LOGBRUSH lb = {};
    GetObjectW(brush, sizeof(lb), &lb);
    return lb;
}

DWORD Rgb24Of(int r, int g, int b) { return (r << 16) | (g << 8) | b; }

struct BrushDeleter {
    HBRUSH h;
    ~BrushDeleter() { if (h) DeleteObject(h); }
};

}  // namespace

TEST(DisplayBrush, DitherMatricesMatchTheirPublishedRows)
{
    const int bayer0[8] = {0, 192, 48, 240, 12, 204, 60, 252};
    const int bayer1[8] = {128, 64, 176, 112, 140, 76, 188, 124};
    const int halftone0[8] = {0, 38, 9, 47, 2, 40, 11, 50};
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(BayerThreshold(0, c), bayer0[c]) << c;
        EXPECT_EQ(BayerThreshold(1, c), bayer1[c]) << c;
        EXPECT_EQ(HalftoneThreshold(0, c), halftone0[c]) << c;
    }
    // Every threshold appears once.
    std::map<int, int> seen;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) ++seen[BayerThreshold(r, c)];
    EXPECT_EQ(seen.size(), 64u);
}

TEST(DisplayBrush, MonochromePatternsOfTheGreyLevel)
{
    struct Case {
        COLORREF color;
        int white;  // -1: solid
    } cases[] = {{RGB(0, 0, 0), -1}, {RGB(255, 255, 255), -1}, {RGB(128, 128, 128), 32},
                 {RGB(64, 64, 64), 16}, {RGB(255, 0, 0), 22}, {RGB(1, 1, 1), 1}};
    CBrush brush;
    for (const Case& c : cases) {
        ASSERT_TRUE(CreateDitheredBrush(&brush, c.color, 1, 255));
        std::vector<DWORD> px = PaintBrush(brush);
        if (c.white < 0) {
            EXPECT_EQ(Describe(brush).lbStyle, static_cast<UINT>(BS_SOLID));
            EXPECT_EQ(CountColors(px)[(GetRValue(c.color) << 16) | (GetGValue(c.color) << 8) | GetBValue(c.color)], 64);
            continue;
        }
        std::map<DWORD, int> counts = CountColors(px);
        EXPECT_EQ(counts[0xFFFFFF], c.white) << std::hex << c.color;
        EXPECT_EQ(counts[0x000000], 64 - c.white) << std::hex << c.color;
    }
    // The darkest cell (threshold 0) is the first pixel of the bottom stored row.
    std::vector<DWORD> px = PaintBrush(BrushDeleter{MakeDitheredBrush(RGB(1, 1, 1), 1, 255)}.h);
    EXPECT_EQ(px[7 * 8 + 0], 0xFFFFFFu);
}

TEST(DisplayBrush, SixteenColourWeightsAndPattern)
{
    struct Case {
        COLORREF color;
        std::vector<ColorWeight> pairs;
    } cases[] = {
        // greys below 128: black and the half-bright grey
        {RGB(100, 100, 100), {{14, 0}, {50, 7}}},
        // a dark red: maroon and red
        {RGB(192, 0, 0), {{32, 1}, {32, 9}}},
        // a light grey: the half-bright grey and white
        {RGB(224, 224, 224), {{16, 7}, {48, 15}}},
        // orange (red > green > blue, row 0): red and yellow
        {RGB(255, 128, 0), {{32, 9}, {32, 11}}},
        // azure (blue > green > red, row 4 swaps red and blue): blue and cyan
        {RGB(0, 128, 255), {{32, 12}, {32, 14}}},
    };
    for (const Case& c : cases) {
        ColorWeight pairs[4];
        int n = SplitColorInto16ColorWeights(c.color, pairs);
        ASSERT_EQ(n, static_cast<int>(c.pairs.size())) << std::hex << c.color;
        int total = 0;
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(pairs[i].count, c.pairs[i].count) << std::hex << c.color << " pair " << i;
            EXPECT_EQ(pairs[i].color, c.pairs[i].color) << std::hex << c.color << " pair " << i;
            total += pairs[i].count;
        }
        EXPECT_EQ(total, 64);
    }
    // Every colour splits into 64 cells.
    for (int r = 0; r < 256; r += 17)
        for (int g = 0; g < 256; g += 15)
            for (int b = 0; b < 256; b += 51) {
                ColorWeight pairs[4];
                int n = SplitColorInto16ColorWeights(RGB(r, g, b), pairs), total = 0;
                for (int i = 0; i < n; ++i) total += pairs[i].count;
                ASSERT_EQ(total, 64) << r << "," << g << "," << b;
            }

    // The background pair only advances the position; the other pair takes the next cells of
    // the spreading order (order positions 32.. are cells 4, 38, 6, 36, ...).
    const ColorWeight two[2] = {{32, 1}, {32, 9}};
    BYTE cells[64];
    FillDitherPattern16(two, 2, cells);
    EXPECT_EQ(cells[0], 1);
    EXPECT_EQ(cells[34], 1);
    EXPECT_EQ(cells[4], 9);
    EXPECT_EQ(cells[38], 9);
    int nines = 0;
    for (BYTE v : cells) nines += v == 9;
    EXPECT_EQ(nines, 32);
    // Three pairs: the larger of pairs 1 and 2 is the background, pair 0 only when larger still.
    const ColorWeight three[3] = {{10, 2}, {20, 3}, {34, 4}};
    FillDitherPattern16(three, 3, cells);
    int counts[16] = {};
    for (BYTE v : cells) ++counts[v];
    EXPECT_EQ(counts[2], 10);
    EXPECT_EQ(counts[3], 20);
    EXPECT_EQ(counts[4], 34);
    EXPECT_EQ(cells[0], 2);  // pair 0 takes the first cells of the order
}

TEST(DisplayBrush, SixteenColourBrushes)
{
    BrushDeleter teal{MakeDitheredBrush(RGB(0, 128, 128), 4, 255)};
    EXPECT_EQ(Describe(teal.h).lbStyle, static_cast<UINT>(BS_SOLID));
    EXPECT_EQ(CountColors(PaintBrush(teal.h))[0x008080], 64);

    // Dark red shows as 32 maroon and 32 red cells; a dark grey as black and the half-bright
    // grey, so the pattern averages to the colour.
    std::map<DWORD, int> red = CountColors(PaintBrush(BrushDeleter{MakeDitheredBrush(RGB(192, 0, 0), 4, 255)}.h));
    EXPECT_EQ(red[0x800000], 32);
    EXPECT_EQ(red[0xFF0000], 32);
    std::map<DWORD, int> grey = CountColors(PaintBrush(BrushDeleter{MakeDitheredBrush(RGB(100, 100, 100), 4, 255)}.h));
    EXPECT_EQ(grey[0x000000], 14);
    EXPECT_EQ(grey[0x808080], 50);
}

TEST(DisplayBrush, HalftonePatternsOn256ColourDisplays)
{
    for (COLORREF solid : {RGB(192, 192, 192), RGB(128, 128, 128)}) {
        BrushDeleter b{MakeDitheredBrush(solid, 8, 255)};
        EXPECT_EQ(Describe(b.h).lbStyle, static_cast<UINT>(BS_SOLID));
    }
    // Red 128 is treated as 127: level 2 (102) plus one where 127 mod 51 = 25 exceeds the
    // cell's threshold (32 cells); 129 (remainder 27) lights 35 cells.
    struct Case {
        COLORREF color;
        int high;
    } cases[] = {{RGB(128, 0, 0), 32}, {RGB(127, 0, 0), 32}, {RGB(129, 0, 0), 35}, {RGB(153, 0, 0), 0}};
    for (const Case& c : cases) {
        std::map<DWORD, int> counts = CountColors(PaintBrush(BrushDeleter{MakeDitheredBrush(c.color, 8, 255)}.h));
        EXPECT_EQ(counts[0x990000], c.color == RGB(153, 0, 0) ? 64 : c.high) << std::hex << c.color;
        if (c.color != RGB(153, 0, 0)) {
            EXPECT_EQ(counts[0x660000], 64 - c.high) << std::hex << c.color;
        }
    }
    // The translation finds every cube colour in the halftone palette.
    RGBQUAD colors[256];
    GetHalftoneColors(colors);
    for (int i = 0; i < 216; ++i) {
        const RGBQUAD& c = colors[HalftoneCubeIndex(i)];
        ASSERT_EQ(c.rgbRed, (i % 6) * 51) << i;
        ASSERT_EQ(c.rgbGreen, ((i / 6) % 6) * 51) << i;
        ASSERT_EQ(c.rgbBlue, (i / 36) * 51) << i;
    }
    EXPECT_EQ(GetPaletteEntries(GetHalftonePalette(), 0, 0, nullptr), 256u);
    EXPECT_EQ(GetHalftonePalette(), GetHalftonePalette());
}

TEST(DisplayBrush, AlphaCheckerWhileTheColourBarAsks)
{
    AppSettings.transparentColor1A = 0xEBEBEB;
    AppSettings.transparentColor2A = 0xFFFFFF;
    // Not asked: solid.
    g_brushShowsAlpha = FALSE;
    EXPECT_EQ(CountColors(PaintBrush(BrushDeleter{MakeDitheredBrush(RGB(255, 0, 0), 32, 128)}.h))[0xFF0000], 64);

    g_brushShowsAlpha = TRUE;
    std::vector<DWORD> px = PaintBrush(BrushDeleter{MakeDitheredBrush(RGB(255, 0, 0), 32, 128)}.h);
    // (128 x channel + 127 x checker) / 256 over 0xEBEBEB and 0xFFFFFF
    const DWORD c1 = Rgb24Of(244, 116, 116), c2 = Rgb24Of(254, 126, 126);
    EXPECT_EQ(px[0], c1);       // top left
    EXPECT_EQ(px[7], c2);       // top right
    EXPECT_EQ(px[7 * 8], c2);   // bottom left
    EXPECT_EQ(px[63], c1);      // bottom right
    EXPECT_EQ(CountColors(px)[c1], 32);
    // Opaque colours and other modes stay solid.
    EXPECT_EQ(CountColors(PaintBrush(BrushDeleter{MakeDitheredBrush(RGB(255, 0, 0), 32, 255)}.h))[0xFF0000], 64);
    EXPECT_EQ(CountColors(PaintBrush(BrushDeleter{MakeDitheredBrush(RGB(255, 0, 0), 24, 128)}.h))[0xFF0000], 64);
    g_brushShowsAlpha = FALSE;
}

TEST(DisplayBrush, DrawColourBrushPairs)
{
    struct Case {
        COLORREF draw;
        BOOL grey;
        int level;
        COLORREF mark, main;
    } cases[] = {
        {RGB(10, 20, 30), FALSE, 0, RGB(0, 0, 0), RGB(10, 20, 30)},
        {0x01000005, FALSE, 0, RGB(0, 0, 0), 0x01000005},  // a palette index stays one
        {0xF1000000, FALSE, 0, RGB(255, 255, 255), RGB(0, 0, 0)},
        {0xF1FFFFFF, FALSE, 0, RGB(255, 255, 255), RGB(0, 0, 0)},
        {0xF2000000, FALSE, 0, RGB(255, 255, 255), RGB(255, 255, 255)},
        {RGB(10, 20, 30), TRUE, 77, RGB(77, 77, 77), RGB(10, 20, 30)},
    };
    CBrush mark, main;
    for (const Case& c : cases) {
        // the brushes of the previous case are replaced
        ASSERT_TRUE(CreateDisplayColorBrush(c.draw, &mark, &main, 24, nullptr, c.grey, c.level));
        EXPECT_EQ(Describe(mark).lbColor, c.mark) << std::hex << c.draw;
        EXPECT_EQ(Describe(main).lbColor, c.main) << std::hex << c.draw;
    }
    // An RGB colour on a monochrome display: a black mark and the dithered pattern.
    ASSERT_TRUE(CreateDisplayColorBrush(RGB(128, 128, 128), &mark, &main, 1, nullptr, FALSE, 0));
    EXPECT_EQ(Describe(mark).lbColor, RGB(0, 0, 0));
    EXPECT_EQ(CountColors(PaintBrush(main))[0xFFFFFF], 32);
    EXPECT_GT(GetScreenBitDepth(), 8);
}

TEST(DisplayBrush, SolidColoursOnFifteenAndSixteenBitScreens)
{
    // Channels below 255 are rounded down to a multiple of 8, the colour such a screen shows;
    // a palette colour is taken from the palette the same way.
    RGBQUAD entries[4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {13, 255, 100, 0}};
    HPALETTE palette = CreatePaletteFromColors(entries, 4);
    for (int depth : {16, 15, 24}) {
        SetScreenColorDepthCache(depth);
        const bool rounded = depth != 24;
        BrushDeleter solid{MakeDitheredBrush(RGB(255, 13, 100), 32, 255)};
        EXPECT_EQ(Describe(solid.h).lbColor, rounded ? RGB(255, 8, 96) : RGB(255, 13, 100)) << depth;
        HBRUSH mark = nullptr, main = nullptr;
        ASSERT_TRUE(MakeDisplayColorBrushes(PALETTEINDEX(3), &mark, &main, 8, palette, FALSE, 0));
        EXPECT_EQ(Describe(main).lbColor, rounded ? RGB(96, 255, 8) : PALETTEINDEX(3)) << depth;
        DeleteObject(mark);
        DeleteObject(main);
    }
    SetScreenColorDepthCache(0);
    DeleteObject(palette);
}
