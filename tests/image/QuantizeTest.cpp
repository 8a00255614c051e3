// Built-in palettes, the octree quantiser, the nearest-colour search and its cache, and the
// reductions of 24- and 32-bit bitmaps to palettes.
#include "tests/support/TestSupport.h"
#include "tests/image/QuantTestDibs.h"
#include "image/Palette.h"
#include "image/Quantize.h"
#include "fx/Gdi.h"
#include <memory>
#include <set>
#include <string>

namespace {

DWORD QuadRgb(const RGBQUAD& c) { return (c.rgbRed << 16) | (c.rgbGreen << 8) | c.rgbBlue; }

DWORD PaletteRgb(HPALETTE palette, int i)
{
    PALETTEENTRY e = {};
    GetPaletteEntries(palette, i, 1, &e);
    return (e.peRed << 16) | (e.peGreen << 8) | e.peBlue;
}

struct EntryCase {
    int index;
    DWORD rgb;
};

void ExpectEntries(const RGBQUAD* colors, const std::vector<EntryCase>& cases, const char* name)
{
    for (const EntryCase& c : cases)
        EXPECT_EQ(QuadRgb(colors[c.index]), c.rgb) << name << " entry " << c.index;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Built-in palettes

TEST(QuantPalettes, WebSafeMacAndWindowsEntries)
{
    std::unique_ptr<RGBQUAD[]> web(MakeWebSafePalette(FALSE)), webT(MakeWebSafePalette(TRUE));
    ExpectEntries(web.get(), {{0, 0xFFFFFF}, {1, 0xFFFFCC}, {5, 0xFFFF00}, {6, 0xFFCCFF}, {36, 0xCCFFFF},
                              {215, 0x000000}, {216, 0}, {237, 0}, {238, 0x000002}, {239, 0x000001}, {240, 0},
                              {255, 0}},
                  "web");
    ExpectEntries(webT.get(), {{254, 0}, {255, 0x0000FF}, {238, 0x000002}}, "web+t");

    std::unique_ptr<RGBQUAD[]> mac(MakeMacSystemPalette(FALSE)), macT(MakeMacSystemPalette(TRUE));
    ExpectEntries(mac.get(), {{0, 0xFFFFFF}, {214, 0x000033}, {215, 0xEE0000}, {224, 0x110000}, {225, 0x00EE00},
                              {234, 0x001100}, {235, 0x0000EE}, {244, 0x000011}, {245, 0xEEEEEE}, {254, 0x111111},
                              {255, 0x000000}},
                  "mac");
    ExpectEntries(macT.get(), {{253, 0x222222}, {254, 0xFFFFFF}, {255, 0x0000FF}}, "mac+t");

    std::unique_ptr<RGBQUAD[]> win(MakeWindowsSystemPalette(FALSE)), winT(MakeWindowsSystemPalette(TRUE));
    ExpectEntries(win.get(), {{0, 0}, {7, 0x808080}, {8, 0xC0DCC0}, {9, 0xA6CAF0}, {10, Rgb24(42, 63, 170)},
                              {11, Rgb24(42, 63, 255)}, {36, Rgb24(85, 0, 0)}, {211, Rgb24(255, 255, 170)},
                              {212, Rgb24(204, 204, 255)}, {217, Rgb24(204, 255, 255)}, {218, Rgb24(0, 127, 0)},
                              {235, Rgb24(0, 255, 170)}, {236, Rgb24(42, 0, 0)}, {245, Rgb24(42, 63, 85)},
                              {246, 0xFFFBF0}, {247, 0xA0A0A4}, {252, 0x0000FF}, {255, 0xFFFFFF}},
                  "windows");
    ExpectEntries(winT.get(), {{246, 0xFFFFFF}, {255, 0x0000FF}, {254, 0x00FFFF}}, "windows+t");
    // The grid leaves out the static colours it would repeat.
    std::set<DWORD> middle;
    for (int i = 10; i < 246; ++i) middle.insert(QuadRgb(win[i]));
    for (DWORD rgb : {0xFF0000u, 0xFF00FFu, 0xFFFF00u, 0x00FF00u, 0x00FFFFu, 0xFFFFFFu, 0x000000u})
        EXPECT_EQ(middle.count(rgb), 0u) << std::hex << rgb;
    EXPECT_EQ(middle.size(), 236u);
}

TEST(QuantPalettes, SixteenFixedAndUniformPalettes)
{
    HPALETTE p16 = Create16ColorPalette();
    ASSERT_TRUE(p16 != nullptr);
    EXPECT_EQ(GetPaletteEntries(p16, 0, 0, nullptr), 256u);
    const DWORD standard[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(PaletteRgb(p16, i), standard[i]) << i;
    EXPECT_EQ(PaletteRgb(p16, 16), 0u);
    EXPECT_EQ(PaletteRgb(p16, 255), 0u);
    DeleteObject(p16);

    CPalette fixedObject;
    ASSERT_TRUE(CreateUniformPalette(&fixedObject));
    ASSERT_TRUE(CreateFixedColorPalette(&fixedObject));  // replaces the palette it held
    HPALETTE fixed = fixedObject;
    // red from bits 7-6, green from bits 5-3 (x 255 / 7 rounded), blue from bits 2-1; bit 0 ignored
    const EntryCase fixedCases[] = {{0, 0}, {1, 0}, {8, Rgb24(0, 36, 0)}, {16, Rgb24(0, 73, 0)},
                                    {32, Rgb24(0, 146, 0)}, {48, Rgb24(0, 219, 0)}, {86, Rgb24(85, 73, 255)},
                                    {64, Rgb24(85, 0, 0)}, {254, 0xFFFFFF}, {255, 0xFFFFFF}};
    for (const EntryCase& c : fixedCases) EXPECT_EQ(PaletteRgb(fixed, c.index), c.rgb) << c.index;

    CPalette uniformObject;
    ASSERT_TRUE(CreateUniformPalette(&uniformObject));
    HPALETTE uniform = uniformObject;
    // 16 greys 8 + k x 255 / 16, then hue h / 28 at lightness 0.15 + 0.1 l, full saturation
    const EntryCase uniformCases[] = {{0, 0x080808}, {1, 0x171717}, {15, 0xF7F7F7},
                                      {16 + 3, Rgb24(229, 0, 0)}, {16 + 7 * 8 + 3, Rgb24(114, 229, 0)},
                                      {16 + 14 * 8 + 3, Rgb24(0, 229, 229)}, {240, 0x000000}, {255, 0xFFFFFF}};
    for (const EntryCase& c : uniformCases) EXPECT_EQ(PaletteRgb(uniform, c.index), c.rgb) << c.index;
    EXPECT_FALSE(CreateFixedColorPalette(nullptr));
}

// ---------------------------------------------------------------------------------------------
// Octree quantiser

TEST(QuantOctree, ThreeColoursGiveTheirAveragesThenBlack)
{
    // (100,100,100) and (103,103,103) share a leaf (same top six bits): their average is 101.
    OwnedDib dib(MakeTrueColorDib(3, 2, 24,
                                  {{100, 100, 100, 255}, {103, 103, 103, 255}, {200, 0, 0, 255},
                                   {200, 0, 0, 255}, {0, 0, 200, 255}, {200, 0, 0, 255}}));
    int count = 256;
    std::unique_ptr<RGBQUAD[]> colors(BuildOptimalPalette(dib, &count, FALSE));
    ASSERT_TRUE(colors);
    EXPECT_EQ(count, 256);
    // depth first: child 0 (101s), child 1 (blue), child 4 (red)
    ExpectEntries(colors.get(), {{0, 0x656565}, {1, 0x0000C8}, {2, 0xC80000}, {3, 0}, {255, 0}}, "plain");

    count = 256;
    colors.reset(BuildOptimalPalette(dib, &count, TRUE));
    ASSERT_TRUE(colors);
    // seeded: black first, white last among the leaves; then white moves to entry 255 and the
    // entry it leaves takes 255's black
    ExpectEntries(colors.get(), {{0, 0}, {1, 0x656565}, {2, 0x0000C8}, {3, 0xC80000}, {4, 0}, {255, 0xFFFFFF}},
                  "seeded");

    // Fewer colours than leaves: the count reports the colours asked for.
    count = 2;
    colors.reset(BuildOptimalPalette(dib, &count, FALSE));
    ASSERT_TRUE(colors);
    EXPECT_EQ(count, 2);

    OwnedDib eight(CreateDib(2, 2, 8));
    count = 16;
    EXPECT_TRUE(BuildOptimalPalette(eight, &count, FALSE) == nullptr);
}

TEST(QuantOctree, TheColourOverTheLimitMergesTheNewestDeepestNode)
{
    // 256 colours in distinct leaves: red (i mod 64) x 4, green (i / 64) x 4. Their level-5
    // nodes group two reds and two greens; the last one made holds (248|252, 8|12).
    struct Case {
        Px extra;
        const char* what;
    } cases[] = {
        {{0, 16, 0, 255}, "in a new branch (its own level-5 node has one child and frees nothing)"},
        {{0, 0, 4, 255}, "beside an existing leaf"},
    };
    for (const Case& c : cases) {
        std::vector<Px> pixels;
        for (int i = 0; i < 256; ++i) pixels.push_back({(i % 64) * 4, (i / 64) * 4, 0, 255});
        pixels.push_back(c.extra);
        pixels.push_back(c.extra);  // the same colour again only counts in its leaf
        OwnedDib dib(MakeTrueColorDib(258, 1, 24, pixels));  // one row: added left to right
        CQuantizer quantizer(256, 6);
        ASSERT_TRUE(quantizer.ProcessImage(dib, FALSE));
        ASSERT_EQ(quantizer.GetColorCount(), 254u) << c.what;
        std::vector<RGBQUAD> colors(254);
        quantizer.GetPaletteColors(colors.data());
        std::set<DWORD> found;
        for (const RGBQUAD& q : colors) found.insert(QuadRgb(q));
        EXPECT_EQ(found.count(Rgb24(250, 10, 0)), 1u) << c.what;
        for (DWORD gone : {Rgb24(248, 8, 0), Rgb24(252, 8, 0), Rgb24(248, 12, 0), Rgb24(252, 12, 0)})
            EXPECT_EQ(found.count(gone), 0u) << c.what;
        EXPECT_EQ(found.count(Rgb24(244, 12, 0)), 1u) << c.what;
        EXPECT_EQ(found.count(Rgb24(c.extra.r, c.extra.g, c.extra.b)), 1u) << c.what;
    }
}

TEST(QuantOctree, PaletteForTwoImagesIsSeededAndEndsWhite)
{
    OwnedDib a(MakeFilledDib(2, 2, 24, {255, 0, 0, 255}));
    OwnedDib b(MakeFilledDib(3, 1, 32, {0, 0, 255, 10}));
    int count = 256;
    std::unique_ptr<RGBQUAD[]> colors(BuildOptimalPaletteForTwo(a, b, &count));
    ASSERT_TRUE(colors);
    EXPECT_EQ(count, 256);
    std::set<DWORD> found;
    for (int i = 0; i < 256; ++i) found.insert(QuadRgb(colors[i]));
    EXPECT_EQ(found, (std::set<DWORD>{0x000000, 0xFF0000, 0x0000FF, 0xFFFFFF}));
    EXPECT_EQ(QuadRgb(colors[255]), 0xFFFFFFu);
}

// ---------------------------------------------------------------------------------------------
// Nearest colour and its cache

TEST(QuantNearest, SearchAndCacheAnswers)
{
    std::unique_ptr<RGBQUAD[]> web(MakeWebSafePalette(FALSE));
    PaletteSearchEntry list[256];
    ASSERT_EQ(BuildPaletteSearchList(web.get(), 216, list), 216);
    for (int i = 1; i < 216; ++i) EXPECT_LE(ComparePaletteEntries(&list[i - 1], &list[i]), 0);

    ASSERT_TRUE(TakeNearestColorCache());
    EXPECT_TRUE(IsNearestColorCacheHeld());
    int white = FindNearestPaletteIndex(255, 255, 255, list, 216);
    EXPECT_EQ(list[white].index, 0);
    EXPECT_EQ(FindNearestPaletteIndex(250, 250, 250, list, 216), white);
    // 26 is nearer to 51 than to 0, 24 nearer to 0; both lie in the 5-5-5 cell 24-31, so the first
    // lookup decides for both while the cache is held.
    int grey51 = FindNearestPaletteIndex(26, 26, 26, list, 216);
    EXPECT_EQ(QuadRgb(web[list[grey51].index]), 0x333333u);
    EXPECT_EQ(FindNearestPaletteIndex(24, 24, 24, list, 216), grey51);
    // Channels are clamped.
    EXPECT_EQ(list[FindNearestPaletteIndex(-40, 300, -1, list, 216)].index, 185);  // (0, 255, 0)
    ReleaseNearestColorCache();
    EXPECT_FALSE(IsNearestColorCacheHeld());
    EXPECT_EQ(QuadRgb(web[list[FindNearestPaletteIndex(24, 24, 24, list, 216)].index]), 0u);

    // Ties keep the first entry reached; an empty list has no answer.
    EXPECT_EQ(FindNearestPaletteIndex(1, 2, 3, list, 0), -1);
    PaletteSearchEntry one[1] = {{9, 9, 9, 7}};
    EXPECT_EQ(FindNearestPaletteIndex(200, 0, 0, one, 1), 0);
}

namespace {

struct WorkerResult {
    BOOL tookCache = TRUE;
    HGLOBAL mapped = nullptr;
    HGLOBAL source = nullptr;
    HPALETTE palette = nullptr;
};

DWORD WINAPI MapOnWorker(void* param)
{
    WorkerResult* r = static_cast<WorkerResult*>(param);
    r->tookCache = TakeNearestColorCache();
    r->mapped = ReduceDibToPalette(r->source, r->palette, 16, FALSE);
    return 0;
}

}  // namespace

TEST(QuantNearest, CacheIsRefusedOffTheUserInterfaceThread)
{
    EXPECT_TRUE(IsUiThread());
    OwnedDib source(MakeFilledDib(4, 4, 24, {255, 0, 0, 255}));
    WorkerResult r;
    r.source = source;
    r.palette = Create16ColorPalette();
    HANDLE thread = CreateThread(nullptr, 0, MapOnWorker, &r, 0, nullptr);
    ASSERT_TRUE(thread != nullptr);
    WaitForSingleObject(thread, 10000);
    CloseHandle(thread);
    EXPECT_FALSE(r.tookCache);
    EXPECT_TRUE(r.mapped == nullptr);
    EXPECT_FALSE(IsNearestColorCacheHeld());
    // The same mapping on this thread works.
    OwnedDib mapped(ReduceDibToPalette(source, r.palette, 16, FALSE));
    ASSERT_TRUE(mapped.h != nullptr);
    EXPECT_EQ(IndexAt(mapped, 0, 0), 9);
    EXPECT_FALSE(IsNearestColorCacheHeld());
    DeleteObject(r.palette);
}

// ---------------------------------------------------------------------------------------------
// Reductions

TEST(QuantReduce, GreyOnBlackAndWhiteWithAndWithoutDithering)
{
    RGBQUAD bw[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    HPALETTE palette = CreatePaletteFromColors(bw, 2);
    OwnedDib grey(MakeFilledDib(16, 16, 24, {128, 128, 128, 255}));
    OwnedDib plain(ReduceDibToPalette(grey, palette, 2, FALSE));
    OwnedDib dithered(ReduceDibToPalette(grey, palette, 2, TRUE));
    DeleteObject(palette);
    ASSERT_TRUE(plain.h && dithered.h);
    int whitePlain = 0, whiteDithered = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            whitePlain += IndexAt(plain, x, y);
            whiteDithered += IndexAt(dithered, x, y);
        }
    EXPECT_EQ(whitePlain, 256);  // 3 x 127^2 is closer than 3 x 128^2
    EXPECT_GE(whiteDithered, 120);
    EXPECT_LE(whiteDithered, 136);
    EXPECT_EQ(TableRgb(dithered, 0), 0u);
    EXPECT_EQ(TableRgb(dithered, 1), 0xFFFFFFu);
    EXPECT_EQ(TableRgb(dithered, 2), 0u);  // past the palette: black
    // No two neighbours in a row of the dithered result are both white or both black for long.
    EXPECT_NE(IndexAt(dithered, 0, 0), IndexAt(dithered, 1, 0));
}

TEST(QuantReduce, GreyRampDithersToOneExactPattern)
{
    // Each error goes 7/16 to the right, 3/16 down-left, 5/16 down and 1/16 down-right, each
    // share rounded half away from zero; stored rows run from the bottom of the picture. Other
    // shares, or shares cut instead of rounded, give another pattern.
    const char* expected[4] = {"00001011", "00010101", "00010110", "00001011"};   // top row first
    std::vector<Px> ramp;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) ramp.push_back({29 * x, 29 * x, 29 * x, 255});
    OwnedDib grey(MakeTrueColorDib(8, 4, 24, ramp));
    RGBQUAD bw[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    HPALETTE palette = CreatePaletteFromColors(bw, 2);
    OwnedDib dithered(ReduceDibToPalette(grey, palette, 2, TRUE));
    DeleteObject(palette);
    ASSERT_TRUE(dithered.h != nullptr);
    for (int y = 0; y < 4; ++y) {
        std::string row;
        for (int x = 0; x < 8; ++x) row += static_cast<char>('0' + IndexAt(dithered, x, y));
        EXPECT_EQ(row, expected[y]) << "row " << y;
    }
}

TEST(QuantReduce, ToEveryPaletteType)
{
    // pure red, pure blue, white and a mid colour
    OwnedDib dib(MakeTrueColorDib(4, 1, 24, {{255, 0, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}, {100, 149, 237, 255}}));
    struct Case {
        int type;
        BOOL transparency;
        RGBQUAD* (*make)(BOOL);
    } cases[] = {
        {PALETTE_WEBSAFE, FALSE, MakeWebSafePalette},       {PALETTE_WEBSAFE, TRUE, MakeWebSafePalette},
        {PALETTE_WINDOWS, FALSE, MakeWindowsSystemPalette}, {PALETTE_WINDOWS, TRUE, MakeWindowsSystemPalette},
        {PALETTE_MAC, FALSE, MakeMacSystemPalette},         {PALETTE_MAC, TRUE, MakeMacSystemPalette},
    };
    for (const Case& c : cases) {
        std::unique_ptr<RGBQUAD[]> expected(c.make(c.transparency));
        OwnedDib out(ReduceDib24ToPaletteType(dib, 256, FALSE, c.type, c.transparency));
        ASSERT_TRUE(out.h != nullptr) << c.type;
        // The table holds the palette's mapped entries; a reserved transparent entry is left
        // black for the caller to fill.
        const int mapped = c.transparency ? 255 : 256;
        for (int i = 0; i < mapped; ++i) ASSERT_EQ(TableRgb(out, i), QuadRgb(expected[i])) << c.type << " entry " << i;
        if (c.transparency) {
            EXPECT_EQ(TableRgb(out, 255), 0u) << c.type;
        }
        EXPECT_EQ(TableRgb(out, IndexAt(out, 0, 0)), 0xFF0000u) << c.type;
        EXPECT_EQ(TableRgb(out, IndexAt(out, 2, 0)), 0xFFFFFFu) << c.type;
        // The reserved transparent entry (blue at 255) is never chosen, even for pure blue.
        EXPECT_EQ(TableRgb(out, IndexAt(out, 1, 0)), 0x0000FFu) << c.type;
        if (c.transparency) {
            EXPECT_NE(IndexAt(out, 1, 0), 255) << c.type;
        }
    }
    // An optimal palette maps the four colours exactly.
    OwnedDib optimal(ReduceDib24ToPaletteType(dib, 256, TRUE, PALETTE_OPTIMAL, FALSE));
    ASSERT_TRUE(optimal.h != nullptr);
    EXPECT_EQ(TableRgb(optimal, IndexAt(optimal, 3, 0)), Rgb24(100, 149, 237));
    EXPECT_TRUE(ReduceDib24ToPaletteType(dib, 256, FALSE, 4, FALSE) == nullptr);
    EXPECT_TRUE(ReduceDib24ToPaletteType(dib, 256, FALSE, -1, FALSE) == nullptr);
}

TEST(QuantReduce, OptimalPaletteWithTransparencyMapsEveryBuiltColour)
{
    // Three colours in three leaves, four entries asked with one kept for transparency: all
    // three built colours take part, entry 3 stays free.
    OwnedDib dib(MakeTrueColorDib(3, 1, 24, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}}));
    OwnedDib out(ReduceDib24ToPaletteType(dib, 4, FALSE, PALETTE_OPTIMAL, TRUE));
    ASSERT_TRUE(out.h != nullptr);
    EXPECT_EQ(TableRgb(out, IndexAt(out, 0, 0)), 0xFF0000u);
    EXPECT_EQ(TableRgb(out, IndexAt(out, 1, 0)), 0x00FF00u);
    EXPECT_EQ(TableRgb(out, IndexAt(out, 2, 0)), 0x0000FFu);
    for (int x = 0; x < 3; ++x) EXPECT_LT(IndexAt(out, x, 0), 3);

    // Six colours for four entries: the palette is cut to three colours and no opaque pixel
    // takes entry 3; without transparency the same picture does use entry 3.
    OwnedDib six(MakeTrueColorDib(6, 1, 24, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                                             {255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 0, 255}}));
    OwnedDib reserved(ReduceDib24ToPaletteType(six, 4, FALSE, PALETTE_OPTIMAL, TRUE));
    OwnedDib unreserved(ReduceDib24ToPaletteType(six, 4, FALSE, PALETTE_OPTIMAL, FALSE));
    ASSERT_TRUE(reserved.h && unreserved.h);
    bool lastUsed = false;
    for (int x = 0; x < 6; ++x) {
        EXPECT_LT(IndexAt(reserved, x, 0), 3) << x;
        lastUsed |= IndexAt(unreserved, x, 0) == 3;
    }
    EXPECT_TRUE(lastUsed);
}

TEST(QuantReduce, To256ColoursFallsBackToTheUniformPalette)
{
    OwnedDib two(MakeTrueColorDib(2, 1, 24, {{12, 200, 99, 255}, {250, 1, 3, 255}}));
    OwnedDib out(ReduceDibTo256Colors(two, TRUE));
    ASSERT_TRUE(out.h != nullptr);
    EXPECT_EQ(TableRgb(out, IndexAt(out, 0, 0)), Rgb24(12, 200, 99));
    EXPECT_EQ(TableRgb(out, IndexAt(out, 1, 0)), Rgb24(250, 1, 3));
    EXPECT_EQ(TableRgb(out, 255), 0xFFFFFFu);

    // An all-black image gives a palette of black with one white entry: the uniform palette
    // is used instead.
    OwnedDib black(MakeFilledDib(3, 3, 24, {0, 0, 0, 255}));
    OwnedDib uniform(ReduceDibTo256Colors(black, FALSE));
    ASSERT_TRUE(uniform.h != nullptr);
    EXPECT_EQ(TableRgb(uniform, 0), 0x080808u);
    EXPECT_EQ(TableRgb(uniform, IndexAt(uniform, 1, 1)), 0u);
    OwnedDib thirtyTwo(MakeFilledDib(2, 2, 32, {0, 0, 0, 255}));
    EXPECT_TRUE(ReduceDibTo256Colors(thirtyTwo, FALSE) == nullptr);
}

TEST(QuantReduce, Dib32OntoRgbTriples)
{
    const BYTE triples[4 * 3] = {255, 0, 0, /**/ 0, 255, 0, /**/ 0, 0, 255, /**/ 255, 255, 255};
    // opaque red, translucent green, opaque blue, translucent white
    OwnedDib dib(MakeTrueColorDib(4, 1, 32, {{250, 5, 5, 255}, {0, 255, 0, 10}, {0, 0, 250, 128}, {255, 255, 255, 127}}));

    // Transparent index 1: green moves to entry 3 and takes the translucent pixels.
    OwnedDib withT(ReduceDib32ToPalette(dib, 2, triples, 1));
    ASSERT_TRUE(withT.h != nullptr);
    EXPECT_EQ(TableRgb(withT, 0), 0xFF0000u);
    EXPECT_EQ(TableRgb(withT, 1), 0x0000FFu);
    EXPECT_EQ(TableRgb(withT, 2), 0xFFFFFFu);
    EXPECT_EQ(TableRgb(withT, 3), 0x00FF00u);
    EXPECT_EQ(TableRgb(withT, 4), 0u);
    EXPECT_EQ(IndexAt(withT, 0, 0), 0);
    EXPECT_EQ(IndexAt(withT, 1, 0), 3);
    EXPECT_EQ(IndexAt(withT, 2, 0), 1);
    EXPECT_EQ(IndexAt(withT, 3, 0), 3);

    // Without a transparent index there is no entry 2^n: translucent pixels take their nearest
    // colour like the others.
    OwnedDib noT(ReduceDib32ToPalette(dib, 2, triples, -1));
    ASSERT_TRUE(noT.h != nullptr);
    EXPECT_EQ(IndexAt(noT, 0, 0), 0);
    EXPECT_EQ(IndexAt(noT, 1, 0), 1);
    EXPECT_EQ(IndexAt(noT, 2, 0), 2);
    EXPECT_EQ(IndexAt(noT, 3, 0), 3);
    for (int x = 0; x < 4; ++x) EXPECT_LT(IndexAt(noT, x, 0), 4);

    // At 8 bits the same: a translucent white pixel keeps white, not entry 0.
    std::vector<BYTE> grey256(256 * 3);
    for (int i = 0; i < 256; ++i) grey256[i * 3] = grey256[i * 3 + 1] = grey256[i * 3 + 2] = static_cast<BYTE>(i);
    OwnedDib eight(ReduceDib32ToPalette(dib, 8, grey256.data(), -1));
    ASSERT_TRUE(eight.h != nullptr);
    EXPECT_EQ(IndexAt(eight, 3, 0), 255);

    EXPECT_TRUE(ReduceDib32ToPalette(dib, 2, triples, 4) == nullptr);
    EXPECT_TRUE(ReduceDib32ToPalette(dib, 9, grey256.data(), -1) == nullptr);
    OwnedDib rgb24(MakeFilledDib(1, 1, 24, {1, 2, 3, 255}));
    EXPECT_TRUE(ReduceDib32ToPalette(rgb24, 2, triples, -1) == nullptr);
}

TEST(QuantReduce, Dib32WithReservedTransparentEntry)
{
    std::vector<BYTE> triples(16 * 3);
    for (int i = 0; i < 16; ++i) triples[i * 3] = static_cast<BYTE>(i * 16);  // reds 0, 16, ... 240
    OwnedDib dib(MakeTrueColorDib(4, 1, 32, {{224, 0, 0, 255}, {240, 0, 0, 255}, {224, 0, 0, 127}, {0, 0, 0, 0}}));
    int t = 0;
    OwnedDib out(ReduceDib32ToPaletteWithTransparency(dib, 4, triples.data(), &t));
    ASSERT_TRUE(out.h != nullptr);
    EXPECT_EQ(t, 15);
    EXPECT_EQ(TableRgb(out, 14), Rgb24(224, 0, 0));
    EXPECT_EQ(TableRgb(out, 15), 0x00FF00u);
    EXPECT_EQ(TableRgb(out, 16), 0u);
    EXPECT_EQ(IndexAt(out, 0, 0), 14);
    EXPECT_EQ(IndexAt(out, 1, 0), 14);  // 240 is not among the opaque entries
    EXPECT_EQ(IndexAt(out, 2, 0), 15);
    EXPECT_EQ(IndexAt(out, 3, 0), 15);
}

TEST(QuantReduce, AlphaBytesTopDown)
{
    OwnedDib dib(MakeTrueColorDib(2, 2, 32, {{255, 0, 0, 255}, {0, 0, 255, 0}, {0, 255, 0, 20}, {10, 20, 30, 21}}));
    DibLock lock(dib);
    std::unique_ptr<BYTE[]> raw(GetDibAlphaBytesTopDown(lock.Info(), -1));
    std::unique_ptr<BYTE[]> cut(GetDibAlphaBytesTopDown(lock.Info(), 21));
    ASSERT_TRUE(raw && cut);
    EXPECT_EQ(std::vector<BYTE>(raw.get(), raw.get() + 4), (std::vector<BYTE>{255, 0, 20, 21}));
    EXPECT_EQ(std::vector<BYTE>(cut.get(), cut.get() + 4), (std::vector<BYTE>{255, 0, 0, 255}));
    OwnedDib rgb(MakeFilledDib(1, 1, 24, {0, 0, 0, 255}));
    DibLock lock24(rgb);
    EXPECT_TRUE(GetDibAlphaBytesTopDown(lock24.Info(), -1) == nullptr);
}
