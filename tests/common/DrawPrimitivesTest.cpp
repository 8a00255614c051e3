// Drawing primitives and pattern bitmaps, checked by reading pixels back from memory device
// contexts with the exact colours expected.
#include "tests/support/TestSupport.h"
#include "common/DisplayScale.h"
#include "common/DrawPrimitives.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"

namespace {

// A 32-bit DIB section selected into a memory DC, filled with one colour.
class Canvas {
public:
    Canvas(int w, int h, COLORREF fill) : m_w(w), m_h(h)
    {
        // The negative height asks for a top-down bitmap, with the first row in memory at the top.
        BITMAPINFO bi = Dib32Info(w, -h);
        m_dc = CreateCompatibleDC(nullptr);
        m_bmp = CreateDIBSection(m_dc, &bi, DIB_RGB_COLORS, nullptr, nullptr, 0);
        // The DC's original bitmap is kept because it has to be selected back before `m_bmp` can
        // be deleted.
        m_old = SelectObject(m_dc, m_bmp);
        RECT r = {0, 0, w, h};
        FillSolidRect(m_dc, r, fill);
    }
    ~Canvas()
    {
        // The order matters: a bitmap still selected into a DC cannot be deleted.
        SelectObject(m_dc, m_old);
        DeleteObject(m_bmp);
        DeleteDC(m_dc);
    }
    HDC dc() const { return m_dc; }
    COLORREF at(int x, int y) const { return GetPixel(m_dc, x, y); }

private:
    int m_w, m_h;
    HDC m_dc;
    HBITMAP m_bmp;
    HGDIOBJ m_old;
};

// The pixels of a bitmap (not selected anywhere) as COLORREF values, read through a memory DC.
std::vector<COLORREF> ReadBitmap(HBITMAP bmp, int& w, int& h)
{
    BITMAP bm = {};
    GetObjectW(bmp, sizeof(bm), &bm);
    w = bm.bmWidth, h = bm.bmHeight;
    // Filled row by row, so pixel (x, y) is found at index y * w + x.
    std::vector<COLORREF> px;
    HDC dc = CreateCompatibleDC(nullptr);
    // A bitmap can be selected into only one DC at a time, so the caller must have deselected it
    // first.
    HGDIOBJ old = SelectObject(dc, bmp);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px.push_back(GetPixel(dc, x, y));
    // Deselected again so that the caller is free to delete the bitmap.
    SelectObject(dc, old);
    DeleteDC(dc);
    return px;
}

// A COLORREF has blue in its high byte, so the text reads blue, green, red: RGB(1, 2, 3) prints as
// 030201. Comparing these strings makes a failed check print hexadecimal colours.
std::string Hex(COLORREF c)
{
    char b[16];
    snprintf(b, sizeof b, "%06X", static_cast<unsigned>(c));
    return b;
}

// Restores the settings and flags these tests change.
class DrawPrimitivesState : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Settings, theme colours, the cached depth and the pattern bitmaps are shared by the
        // whole program, so a value left here would change the pixels that later tests expect.
        AppSettings = AppSettingsValues{};
        g_darkMode = FALSE;
        SetLightThemeColors();
        SetScreenColorDepthCache(0);
        DeleteDrawingPatterns();
    }
};

TEST_F(DrawPrimitivesState, CheckerBitmapCells)
{
    // At size 64, levels 1 to 3 give cells of 8, 16 and 32 pixels, while level 4 leaves the bitmap
    // plain. Level 5 alternates single pixels at both sizes. On an 8-pixel bitmap level 1 gives
    // cells of 4, and levels 2 and 3 are already plain.
    const COLORREF a = RGB(0x10, 0x20, 0x30), b = RGB(0xE0, 0xD0, 0xC0);
    struct Case {
        int level, size, cell;   // cell 0: all colour A
    } cases[] = {
        {0, 8, 0}, {1, 8, 4}, {2, 8, 0}, {5, 8, 1}, {1, 64, 8}, {2, 64, 16}, {3, 64, 32}, {4, 64, 0}, {5, 64, 1},
        {3, 8, 0},
    };
    for (const Case& c : cases) {
        HBITMAP bmp = nullptr;
        FillCheckerBitmap(&bmp, c.level, a, b, c.size, c.size);
        ASSERT_NE(bmp, nullptr);
        int w, h;
        std::vector<COLORREF> px = ReadBitmap(bmp, w, h);
        ASSERT_EQ(w, c.size);
        ASSERT_EQ(h, c.size);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Cells whose column and row numbers add up to an even number take colour A. With
                // cells of 8, pixel (8, 0) lies in cell (1, 0) and takes B, while (8, 8) lies in
                // cell (1, 1) and takes A.
                const COLORREF want = c.cell == 0 ? a : ((x / c.cell + y / c.cell) % 2 == 0 ? a : b);
                // The counter goes up only on a mismatch, and at most three are reported for each
                // bitmap, so a wrong pattern does not flood the log.
                if (px[y * w + x] != want && wrong++ < 3)
                    ADD_FAILURE() << "level " << c.level << " size " << c.size << " at " << x << "," << y << ": "
                                  << Hex(px[y * w + x]) << " want " << Hex(want);
            }
        DeleteObject(bmp);
    }
    // The casts pick the overload; a bare nullptr would fit both pointer types.
    FillCheckerBitmap(static_cast<HBITMAP*>(nullptr), 1, a, b, 8, 8);   // no bitmap object: nothing happens
    FillCheckerBitmap(static_cast<CBitmap*>(nullptr), 1, a, b, 8, 8);
}

TEST_F(DrawPrimitivesState, CheckerBitmapRefillsAnExistingBitmapAndCutsEdgeCells)
{
    HBITMAP bmp = nullptr;
    // The null handle makes this call create the bitmap, and level 0 fills it with the first
    // colour. The next call must draw into that same bitmap.
    FillCheckerBitmap(&bmp, 0, RGB(1, 2, 3), 0, 20, 12);
    HBITMAP same = bmp;
    FillCheckerBitmap(&bmp, 1, RGB(255, 0, 0), RGB(0, 0, 255), 20, 12);   // cells of 8, last ones cut
    EXPECT_EQ(bmp, same);
    int w, h;
    std::vector<COLORREF> px = ReadBitmap(bmp, w, h);
    // Across 20 pixels the cells cover 0 to 7, 8 to 15 and 16 to 19. The corner pixel (19, 11)
    // lies in column 2 and row 1, an odd sum, so it is blue.
    EXPECT_EQ(px[0], RGB(255, 0, 0));
    EXPECT_EQ(px[8], RGB(0, 0, 255));
    EXPECT_EQ(px[19], RGB(255, 0, 0));            // third cell column, cut to 4 pixels
    EXPECT_EQ(px[11 * w + 0], RGB(0, 0, 255));    // second cell row, cut to 4 pixels
    EXPECT_EQ(px[11 * w + 19], RGB(0, 0, 255));
    DeleteObject(bmp);
}

TEST_F(DrawPrimitivesState, TransparencyPatternShades)
{
    // The dark shade keeps black and lowers white to 0x8D, while the light shade keeps white and
    // lifts black to 0x71. The last row mixes the values of the other three to show that each
    // channel is computed by itself.
    struct Case {
        COLORREF checker, dark, light;
    } cases[] = {
        {0xA0A0A0, 0x585858, 0xCACACA},
        {0x000000, 0x000000, 0x717171},
        {0xFFFFFF, 0x8D8D8D, 0xFFFFFF},
        {RGB(0xA0, 0, 0xFF), RGB(0x58, 0, 0x8D), RGB(0xCA, 0x71, 0xFF)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hex(TransparencyPatternDark(c.checker)), Hex(c.dark));
        EXPECT_EQ(Hex(TransparencyPatternLight(c.checker)), Hex(c.light));
    }
}

TEST_F(DrawPrimitivesState, TransparencyPatternsFollowStyleAndScheme)
{
    // The grid style decides whether the first pattern is checkered. The dark flag changes only
    // the plain pattern, which takes the light shade in dark mode.
    struct Case {
        int gridStyle;
        BOOL dark;
        bool checkered;
        COLORREF plain;
    } cases[] = {
        {1, FALSE, true, 0x585858},
        {1, TRUE, true, 0xCACACA},
        {0, FALSE, false, 0x585858},
        {0, TRUE, false, 0xCACACA},
    };
    for (const Case& c : cases) {
        AppSettings.gridColorA = 0xA0A0A0;
        AppSettings.gridStyle = c.gridStyle;
        g_darkMode = c.dark;
        UpdateTransparencyPatterns();
        // Both handles must exist before they are read, so a missing one ends the test here.
        ASSERT_TRUE(g_transparencyPattern && g_transparencyPlainPattern);
        int w, h;
        std::vector<COLORREF> first = ReadBitmap(g_transparencyPattern, w, h);
        ASSERT_EQ(w, 8);
        ASSERT_EQ(h, 8);
        std::vector<COLORREF> second = ReadBitmap(g_transparencyPlainPattern, w, h);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // The two shades are those the previous test expects for 0xA0A0A0. The first
                // pattern starts with the darker one in either scheme, and without the checker
                // style it has no other.
                const COLORREF want = !c.checkered || (x + y) % 2 == 0 ? 0x585858 : 0xCACACA;
                ASSERT_EQ(Hex(first[y * 8 + x]), Hex(want)) << c.gridStyle << c.dark << " at " << x << "," << y;
                ASSERT_EQ(Hex(second[y * 8 + x]), Hex(c.plain)) << c.gridStyle << c.dark << " at " << x << "," << y;
            }
    }
}

TEST_F(DrawPrimitivesState, DitherOverlayColoursEveryOtherPixel)
{
    // over a 2x2 rect: top-left and bottom-right take the colour
    Canvas tiny(2, 2, RGB(10, 20, 30));
    RECT r2 = {0, 0, 2, 2};
    EXPECT_TRUE(DrawDitherOverlay(tiny.dc(), r2, RGB(200, 100, 50)));
    EXPECT_EQ(tiny.at(0, 0), RGB(200, 100, 50));
    EXPECT_EQ(tiny.at(1, 1), RGB(200, 100, 50));
    EXPECT_EQ(tiny.at(1, 0), RGB(10, 20, 30));
    EXPECT_EQ(tiny.at(0, 1), RGB(10, 20, 30));

    // a rect away from the origin, over varied pixels: the pattern starts at its corner and the
    // pixels outside stay as they were
    Canvas c(16, 12, RGB(255, 255, 255));
    // Each pixel gets a colour made from its position, so a pixel that was overwritten or moved
    // shows up. The largest values, 150 and 220, still fit a channel.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) SetPixel(c.dc(), x, y, RGB(x * 10, y * 20, 77));
    RECT r = {3, 1, 14, 10};
    DrawDitherOverlay(c.dc(), r, RGB(1, 2, 3));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            // Counted from the rect's corner: (3, 1) and (4, 2) take the overlay colour, while (4,
            // 1) keeps its own.
            const COLORREF want = inside && (x - r.left + y - r.top) % 2 == 0 ? RGB(1, 2, 3) : RGB(x * 10, y * 20, 77);
            ASSERT_EQ(Hex(c.at(x, y)), Hex(want)) << x << "," << y;
        }
    // the DC's state comes back unchanged
    EXPECT_EQ(GetBkMode(c.dc()), OPAQUE);
    // Neither value is a new DC's default, so this shows that the earlier state is put back and
    // not merely reset.
    SetTextColor(c.dc(), RGB(9, 8, 7));
    SetBkMode(c.dc(), TRANSPARENT);
    DrawDitherOverlay(c.dc(), r, RGB(1, 2, 3));
    EXPECT_EQ(GetTextColor(c.dc()), RGB(9, 8, 7));
    EXPECT_EQ(GetBkMode(c.dc()), TRANSPARENT);
}

TEST_F(DrawPrimitivesState, RemapSystemGreysOnlyOnDeepScreens)
{
    // Two exact system greys, and next to each a colour that is one step off in red. Only exact
    // matches may be replaced.
    const COLORREF source[4] = {RGB(192, 192, 192), RGB(128, 128, 128), RGB(193, 192, 192), RGB(127, 128, 128)};
    // Builds a new 4x1 bitmap for each use, because the remapping changes the bitmap in place.
    auto make = [&] {
        HBITMAP bmp = nullptr;
        FillCheckerBitmap(&bmp, 0, 0, 0, 4, 1);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bmp);
        for (int x = 0; x < 4; ++x) SetPixel(dc, x, 0, source[x]);
        SelectObject(dc, old);
        DeleteDC(dc);
        return bmp;
    };
    int w, h;
    // With the dark set the replacements differ clearly from the source greys, so a bitmap that
    // was not remapped cannot pass.
    SetDarkThemeColors();
    HBITMAP bmp = make();
    RemapBitmapSystemGrays(bmp);
    std::vector<COLORREF> px = ReadBitmap(bmp, w, h);
    EXPECT_EQ(Hex(px[0]), Hex(ThemeColors.clrControlBack));   // 0x242424 in the dark set
    EXPECT_EQ(Hex(px[1]), Hex(ThemeColors.clrSeparator));     // 0x0A0A0A
    EXPECT_EQ(Hex(px[2]), Hex(source[2]));
    EXPECT_EQ(Hex(px[3]), Hex(source[3]));
    DeleteObject(bmp);

    SetScreenColorDepthCache(8);   // a 256-colour screen leaves the bitmap alone
    bmp = make();
    RemapBitmapSystemGrays(bmp);
    px = ReadBitmap(bmp, w, h);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Hex(px[x]), Hex(source[x]));
    DeleteObject(bmp);
}

TEST_F(DrawPrimitivesState, TileBitBltCutsTheLastTile)
{
    // a strip of two 16x16 tiles: red and green; the second is tiled over 40x20
    Canvas strip(32, 16, RGB(255, 0, 0));
    RECT green = {16, 0, 32, 16};
    FillSolidRect(strip.dc(), green, RGB(0, 255, 0));
    SetPixel(strip.dc(), 16, 0, RGB(0, 0, 255));   // marks each tile's corner
    Canvas dst(48, 24, RGB(9, 9, 9));
    // The 40x20 area takes tiles of 16, 16 and 8 pixels across and 16 and 4 down. The source
    // starts at x = 16, so any red pixel would mean that the neighbouring tile was read.
    TileBitBlt(dst.dc(), 2, 1, 40, 20, strip.dc(), 16, 16, 16);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 48; ++x) {
            const bool inside = x >= 2 && x < 42 && y >= 1 && y < 21;
            COLORREF want = RGB(9, 9, 9);
            // Blue marks belong at x = 2, 18 and 34 and at y = 1 and 17; the rest of the area is
            // green.
            if (inside) want = ((x - 2) % 16 == 0 && (y - 1) % 16 == 0) ? RGB(0, 0, 255) : RGB(0, 255, 0);
            ASSERT_EQ(Hex(dst.at(x, y)), Hex(want)) << x << "," << y;
        }
}

TEST_F(DrawPrimitivesState, FramesAndFills)
{
    Canvas c(12, 12, RGB(50, 50, 50));
    // double frame outside a 4x4 rect at (4,4)
    DrawDoubleFrame(c.dc(), RECT{4, 4, 8, 8});
    // The right and bottom edges of a RECT are exclusive, so 8 is already outside. The inner ring
    // runs from 3 to 8 and the outer one from 2 to 9, and the rect itself stays untouched.
    EXPECT_EQ(c.at(3, 3), ThemeColors.clrDoubleFrameInner);
    EXPECT_EQ(c.at(8, 8), ThemeColors.clrDoubleFrameInner);
    EXPECT_EQ(c.at(2, 2), ThemeColors.clrDoubleFrameOuter);
    EXPECT_EQ(c.at(9, 5), ThemeColors.clrDoubleFrameOuter);
    EXPECT_EQ(c.at(4, 4), RGB(50, 50, 50));

    Canvas e(10, 10, RGB(50, 50, 50));
    // The rect covers pixels 1 to 8. Grey runs along the left and top edges and white along the
    // right and bottom ones, so the checks at the corners pin down which line is drawn last.
    DrawEtchedFrame(e.dc(), RECT{1, 1, 9, 9});
    EXPECT_EQ(e.at(1, 8), RGB(0xA0, 0xA0, 0xA0));   // left edge, bottom pixel
    EXPECT_EQ(e.at(1, 1), RGB(0xA0, 0xA0, 0xA0));
    EXPECT_EQ(e.at(7, 1), RGB(0xA0, 0xA0, 0xA0));   // top edge; its last pixel is under the right edge
    EXPECT_EQ(e.at(8, 1), RGB(255, 255, 255));
    EXPECT_EQ(e.at(2, 8), RGB(255, 255, 255));      // bottom edge from left + 1
    EXPECT_EQ(e.at(8, 8), RGB(255, 255, 255));
    EXPECT_EQ(e.at(8, 2), RGB(255, 255, 255));      // right edge up to top
    EXPECT_EQ(e.at(9, 1), RGB(50, 50, 50));
    EXPECT_EQ(e.at(4, 4), RGB(50, 50, 50));

    Canvas f(6, 6, RGB(50, 50, 50));
    FrameSolidRect(f.dc(), RECT{1, 1, 5, 5}, RGB(7, 8, 9));
    // This frame lies inside the rect: 1 and 4 are its first and last pixels, and 5 is outside.
    EXPECT_EQ(f.at(1, 1), RGB(7, 8, 9));
    EXPECT_EQ(f.at(4, 4), RGB(7, 8, 9));
    EXPECT_EQ(f.at(2, 2), RGB(50, 50, 50));
    EXPECT_EQ(f.at(5, 5), RGB(50, 50, 50));

    Canvas o(20, 20, RGB(50, 50, 50));
    FillWhiteEllipse(o.dc(), RECT{0, 0, 20, 20});
    EXPECT_EQ(o.at(10, 10), RGB(255, 255, 255));
    // The corner of the bounding rect lies outside the ellipse and keeps the background.
    EXPECT_EQ(o.at(0, 0), RGB(50, 50, 50));
}

TEST_F(DrawPrimitivesState, TextHelpersLeaveTheDcAsItWas)
{
    Canvas c(60, 20, RGB(255, 255, 255));
    SetTextColor(c.dc(), RGB(1, 1, 1));
    SetBkMode(c.dc(), OPAQUE);
    RECT r = {0, 0, 60, 20};
    // The drawing call returns the text height, so a value above 0 means that text was drawn.
    EXPECT_GT(DrawTextInColor(c.dc(), &r, u"Hi", static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), RGB(200, 0, 0),
                              DT_SINGLELINE),
              0);
    EXPECT_EQ(GetTextColor(c.dc()), RGB(1, 1, 1));
    EXPECT_EQ(GetBkMode(c.dc()), OPAQUE);

    EXPECT_GT(DrawTextOnFill(c.dc(), nullptr, u"Hi", RGB(0, 0, 0), DT_SINGLELINE, RGB(0, 0, 200), 2, 1, RECT{0, 0, 30, 20}),
              0);
    // Pixel (29, 19) is the last one inside the 30x20 rect, and (30, 0) is the first one to its
    // right.
    EXPECT_EQ(c.at(29, 19), RGB(0, 0, 200));   // the fill covers the rect
    EXPECT_EQ(c.at(30, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetTextColor(c.dc()), RGB(1, 1, 1));
}

TEST_F(DrawPrimitivesState, SelectionDashBitmaps)
{
    AppSettings.gridColorA = RGB(0x12, 0x34, 0x56);
    CreateSelectionDashBitmaps();
    ASSERT_TRUE(g_dashBitmapH && g_dashMaskH && g_dashBitmapV && g_dashMaskV);
    int w, h;
    // `w` and `h` are overwritten by each read, so the checks below see the size of the mask,
    // which is read last.
    std::vector<COLORREF> ch = ReadBitmap(g_dashBitmapH, w, h), mh = ReadBitmap(g_dashMaskH, w, h);
    EXPECT_EQ(w, 64);
    std::vector<COLORREF> cv = ReadBitmap(g_dashBitmapV, w, h), mv = ReadBitmap(g_dashMaskV, w, h);
    EXPECT_EQ(h, 64);
    for (int i = 0; i < 64; ++i) {
        // Even pixels carry the grid colour with a black mask and odd pixels are black with a
        // white mask. The vertical pair repeats the same sequence downwards.
        const COLORREF colour = i % 2 ? RGB(0, 0, 0) : RGB(0x12, 0x34, 0x56);
        const COLORREF mask = i % 2 ? RGB(255, 255, 255) : RGB(0, 0, 0);
        ASSERT_EQ(Hex(ch[i]), Hex(colour)) << i;
        ASSERT_EQ(Hex(cv[i]), Hex(colour)) << i;
        ASSERT_EQ(Hex(mh[i]), Hex(mask)) << i;
        ASSERT_EQ(Hex(mv[i]), Hex(mask)) << i;
    }
}

TEST_F(DrawPrimitivesState, FrameworkBitmapAndDeviceContext)
{
    // a CBitmap without a handle receives the bitmap that is made for it
    CBitmap bitmap;
    // Level 5 alternates single pixels: red where x + y is even and blue where it is odd.
    FillCheckerBitmap(&bitmap, 5, RGB(255, 0, 0), RGB(0, 0, 255), 8, 8);
    ASSERT_NE(bitmap.m_hObject, nullptr);
    int w, h;
    std::vector<COLORREF> px = ReadBitmap(bitmap, w, h);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(px[0], RGB(255, 0, 0));
    EXPECT_EQ(px[1], RGB(0, 0, 255));

    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap* old = dc.SelectObject(&bitmap);
    // The overlay colours the pixels with an even x + y, here exactly the red ones, so (1, 0) must
    // still be blue.
    DrawDitherOverlay(&dc, RECT{0, 0, 8, 8}, RGB(0, 255, 0));
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(0, 255, 0));
    EXPECT_EQ(dc.GetPixel(1, 0), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(1, 1), RGB(0, 255, 0));
    FillSolidRect(&dc, RECT{0, 0, 8, 8}, RGB(1, 2, 3));
    EXPECT_EQ(dc.GetPixel(7, 7), RGB(1, 2, 3));
    // The bitmap has to leave the DC before either object is destroyed.
    dc.SelectObject(old);
}

}  // namespace
