// The drawing tools' shape pipeline: brush footprints, lines of footprints, the fills of formats
// without alpha (solid, ramps over palette indices and colours) and with alpha (gradient, coverage,
// supersampling), and the text bitmaps.
#include "tests/iconeditor/view/IconViewTestSupport.h"
#include "common/DrawPrimitives.h"
#include "iconeditor/DrawToolShapes.h"
#include "image/Composite.h"
#include "image/FloodFill.h"
#include "image/Surface32.h"
#include <set>
#include <tuple>

using namespace iconviewtest;

namespace {

// The pixels of a bitmap handle, 0x00RRGGBB top-down.
ClientPixels ClientPixelsOf(HBITMAP bitmap)
{
    BITMAP bm = {};
    GetObjectW(bitmap, sizeof bm, &bm);
    return Render(bm.bmWidth, bm.bmHeight, [&](HDC dc) {
        SelectedBitmap src(bitmap, dc);
        BitBlt(dc, 0, 0, bm.bmWidth, bm.bmHeight, src.dc(), 0, 0, SRCCOPY);
    });
}

HBITMAP ScreenBitmap(int w, int h, DWORD rop)
{
    HDC screen = GetDC(nullptr);
    HBITMAP b = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    SelectedBitmap s(b);
    PatBlt(s.dc(), 0, 0, w, h, rop);
    return b;
}

struct Footprint {
    int count = 0;
    RECT bounds = {1000, 1000, -1000, -1000};
    RECT out = {};
    std::vector<POINT> pixels;
};

// Footprint of a shape at (10, 10) on a 21 x 21 bitmap: mode 0 on a white monochrome one (black
// ink), mode 1 on a black screen one (white ink).
Footprint Plot(int shape, int mode)
{
    HBITMAP b = mode == 0 ? CreateBitmap(21, 21, 1, 1, nullptr) : ScreenBitmap(21, 21, BLACKNESS);
    Footprint f;
    {
        SelectedBitmap s(b);
        if (mode == 0) PatBlt(s.dc(), 0, 0, 21, 21, WHITENESS);
        PlotBrushShape(s.dc(), 10, 10, &f.out, shape, mode);
    }
    const ClientPixels p = ClientPixelsOf(b);
    DeleteObject(b);
    const DWORD ink = mode == 0 ? 0x000000 : 0xFFFFFF;
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x)
            if (p.At(x, y) == ink) {
                ++f.count;
                f.pixels.push_back({x - 10, y - 10});
                f.bounds = {std::min<LONG>(f.bounds.left, x - 10), std::min<LONG>(f.bounds.top, y - 10),
                            std::max<LONG>(f.bounds.right, x - 9), std::max<LONG>(f.bounds.bottom, y - 9)};
            }
    return f;
}

}  // namespace

TEST(BrushFootprints, TwelveShapesInModesZeroAndOne)
{
    // pixel count, drawn bounds and out rectangle, all relative to the centre
    struct Case {
        int shape, count;
        RECT bounds, out;
    } const cases[] = {
        {0, 1, {0, 0, 1, 1}, {0, 0, 1, 1}},       {1, 9, {-1, -1, 2, 2}, {-1, -1, 2, 2}},
        {2, 25, {-2, -2, 3, 3}, {-2, -2, 3, 3}},  {3, 49, {-3, -3, 4, 4}, {-3, -3, 4, 4}},
        {4, 5, {-1, -1, 2, 2}, {-1, -1, 2, 2}},   {5, 21, {-2, -2, 3, 3}, {-2, -2, 3, 3}},
        {6, 37, {-3, -3, 4, 4}, {-3, -3, 4, 4}},  {7, 61, {-4, -4, 5, 5}, {-4, -4, 5, 5}},
        {8, 19, {-3, -3, 4, 4}, {-4, -4, 5, 5}},  {9, 19, {-3, -3, 4, 4}, {-4, -4, 5, 5}},
        {10, 13, {-2, -2, 3, 3}, {-2, -2, 3, 3}}, {11, 25, {-3, -3, 4, 4}, {-3, -3, 4, 4}},
    };
    for (int mode : {0, 1})
        for (const Case& c : cases) {
            const Footprint f = Plot(c.shape, mode);
            EXPECT_EQ(f.count, c.count) << "shape " << c.shape << " mode " << mode;
            EXPECT_EQ(CRect(f.bounds), CRect(c.bounds)) << "shape " << c.shape << " mode " << mode;
            CRect out(f.out);
            out.OffsetRect(-10, -10);
            EXPECT_EQ(out, CRect(c.out)) << "shape " << c.shape << " mode " << mode;
        }
    // the obliques lie on three neighbouring diagonals
    for (const POINT& p : Plot(8, 0).pixels) EXPECT_LE(std::abs(p.x - p.y), 1);
    for (const POINT& p : Plot(9, 0).pixels) EXPECT_LE(std::abs(p.x + p.y), 1);
}

TEST(BrushFootprints, PolygonsAtScaleThreeStayInTheirOutRectangle)
{
    struct Case {
        int shape;
        RECT out;
    } const cases[] = {{8, {-4, -4, 5, 5}}, {9, {-4, -4, 5, 5}}, {10, {-3, -3, 4, 4}}, {11, {-5, -5, 6, 6}}, {5, {-2, -2, 3, 3}}};
    for (const Case& c : cases) {
        HBITMAP b = ScreenBitmap(90, 90, BLACKNESS);
        RECT out;
        {
            SelectedBitmap s(b);
            PlotBrushShape(s.dc(), 45, 45, &out, c.shape, 3);   // image pixel (15, 15)
        }
        CRect expected(c.out);
        expected.OffsetRect(15, 15);
        EXPECT_EQ(CRect(out), expected) << c.shape;
        const ClientPixels p = ClientPixelsOf(b);
        DeleteObject(b);
        int white = 0;
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 90; ++x)
                if (p.At(x, y) == 0xFFFFFF) {
                    ++white;
                    EXPECT_TRUE(x >= out.left * 3 && x < out.right * 3 && y >= out.top * 3 && y < out.bottom * 3) << c.shape;
                }
        EXPECT_GT(white, 20) << c.shape;
    }
}

TEST(BrushFootprints, LineFromAPointToItselfPlotsOneFootprint)
{
    HBITMAP b = CreateBitmap(21, 21, 1, 1, nullptr);
    RECT touched;
    {
        SelectedBitmap s(b);
        PatBlt(s.dc(), 0, 0, 21, 21, WHITENESS);
        touched = PlotFootprintLine(s.dc(), 5, 5, 5, 5, 1, 0);
    }
    EXPECT_EQ(CRect(touched), CRect(4, 4, 7, 7));
    const ClientPixels p = ClientPixelsOf(b);
    int black = 0;
    for (DWORD px : p.pixels) black += px == 0;
    EXPECT_EQ(black, 9);
    // a longer line plots both ends
    {
        SelectedBitmap s(b);
        PatBlt(s.dc(), 0, 0, 21, 21, WHITENESS);
        touched = PlotFootprintLine(s.dc(), 2, 3, 12, 3, 0, 0);
    }
    EXPECT_EQ(CRect(touched), CRect(2, 3, 13, 4));
    DeleteObject(b);
}

namespace {

// A 16 x 16 screen-format target filled by PaintShapeMaskWith through a shape covering the
// whole picture.
ClientPixels PaintWhole(const ShapeMaskFill& fill, HBRUSH brush, BOOL maskFlag = FALSE)
{
    HBITMAP target = ScreenBitmap(16, 16, WHITENESS);
    HBITMAP shape = CreateBitmap(16, 16, 1, 1, nullptr);
    {
        SelectedBitmap s(shape);
        PatBlt(s.dc(), 0, 0, 16, 16, BLACKNESS);
        PaintShapeMaskWith(fill, s.dc(), target, brush, maskFlag);
    }
    ClientPixels p = ClientPixelsOf(target);
    DeleteObject(target);
    DeleteObject(shape);
    return p;
}

ShapeMaskFill WholeExtent(int depth, int mode)
{
    ShapeMaskFill fill;
    fill.depth = depth;
    fill.fillMode = mode;
    fill.extent[0] = 0;
    fill.extent[1] = 15;
    fill.extent[2] = 0;
    fill.extent[3] = 15;
    return fill;
}

}  // namespace

TEST(ShapeFills, EightBitRampRunsFromTheLowerIndexWithTheLeftButton)
{
    std::unique_ptr<CIconObject> format(MakeSolidFormat(8, 16, 0xFF808080));
    PALETTEENTRY entries[256];
    format->m_palette.GetPaletteEntries(0, 256, entries);
    auto rgb = [&](int i) { return static_cast<DWORD>(entries[i].peRed) << 16 | entries[i].peGreen << 8 | entries[i].peBlue; };
    ShapeMaskFill fill = WholeExtent(8, 1);
    fill.palette = static_cast<HPALETTE>(format->m_palette.GetSafeHandle());
    fill.foreground = 0x01000000 | 200;
    fill.background = 0x01000000 | 10;
    ClientPixels p = PaintWhole(fill, nullptr);
    EXPECT_EQ(p.At(3, 0), rgb(10));
    EXPECT_EQ(p.At(3, 15), rgb(200));
    fill.leftButton = FALSE;
    p = PaintWhole(fill, nullptr);
    EXPECT_EQ(p.At(3, 0), rgb(200));
    EXPECT_EQ(p.At(3, 15), rgb(10));
}

TEST(ShapeFills, TransparentOrInverseColoursMakeEveryModeSolid)
{
    HBRUSH brush = CreateSolidBrush(RGB(0, 128, 0));
    for (int mode = 1; mode <= 4; ++mode)
        for (DWORD special : {DRAWCOLOR_TRANSPARENT, DRAWCOLOR_INVERSE}) {
            ShapeMaskFill fill = WholeExtent(4, mode);
            fill.foreground = RGB(255, 0, 0);
            fill.background = special;
            const ClientPixels p = PaintWhole(fill, brush);
            for (DWORD px : p.pixels) ASSERT_EQ(px, 0x008000u) << "mode " << mode;
        }
    // the mask bitmap is always filled solid
    ShapeMaskFill fill = WholeExtent(4, 1);
    fill.foreground = RGB(255, 0, 0);
    fill.background = RGB(0, 0, 255);
    const ClientPixels p = PaintWhole(fill, brush, TRUE);
    EXPECT_EQ(p.At(0, 0), 0x008000u);
    EXPECT_EQ(p.At(15, 15), 0x008000u);
    DeleteObject(brush);
}

TEST(ShapeFills, RadialOverOnePixelAndAngleInAFourBitFormat)
{
    // the alpha formats' gradient bitmap: a 1 x 1 extent takes the first ring in colour 1
    const RECT one = {0, 0, 1, 1};
    HBITMAP b = BuildGradientBitmap(0, 0, RGB(255, 0, 0), RGB(0, 0, 255), 3, &one);
    ASSERT_TRUE(b);
    EXPECT_EQ(ClientPixelsOf(b).At(0, 0), 0xFF0000u);
    DeleteObject(b);
    // and the same in formats without alpha
    ShapeMaskFill fill = WholeExtent(24, 3);
    fill.extent[1] = 0;
    fill.extent[3] = 0;
    fill.foreground = RGB(255, 0, 0);
    fill.background = RGB(0, 0, 255);
    EXPECT_EQ(PaintWhole(fill, nullptr).At(0, 0), 0xFF0000u);

    // the angle gradient of a 4-bit format paints the ramp from colour 1 towards colour 2 around
    // the centre
    fill = WholeExtent(4, 4);
    fill.foreground = RGB(255, 0, 0);
    fill.background = RGB(0, 0, 255);
    const ClientPixels p = PaintWhole(fill, nullptr);
    std::set<DWORD> colours(p.pixels.begin(), p.pixels.end());
    EXPECT_TRUE(colours.count(0xFF0000));
    EXPECT_GT(colours.size(), 16u);
    EXPECT_GT(p.At(1, 14) & 0xFF, p.At(14, 1) & 0xFF);   // later steps (left, bottom) are bluer
}

TEST(ShapeFills, SupersampledCoverageAndDownsampling)
{
    // a third of image pixel (2, 1) covered at scale 3: about a third of the alpha
    HBITMAP shape = ScreenBitmap(12, 9, BLACKNESS);
    {
        SelectedBitmap s(shape);
        PatBlt(s.dc(), 6, 3, 1, 3, WHITENESS);
        PatBlt(s.dc(), 0, 0, 3, 3, WHITENESS);   // pixel (0, 0) fully covered
    }
    HBITMAP color = nullptr, mask = nullptr;
    ASSERT_TRUE(BuildShapeFill(shape, 3, &color, &mask, RGB(10, 20, 30), 255, RGB(10, 20, 30), 255, 0, nullptr));
    const ClientPixels m = ClientPixelsOf(mask);
    EXPECT_EQ(m.width, 4);
    EXPECT_EQ(m.height, 3);
    EXPECT_EQ(m.At(0, 0), 0xFFFFFFu);
    EXPECT_EQ(m.At(2, 1), 0x555555u);
    EXPECT_EQ(m.At(3, 2), 0u);
    EXPECT_EQ(ClientPixelsOf(color).At(1, 1), 0x0A141Eu);
    DeleteObject(color);
    DeleteObject(mask);
    DeleteObject(shape);

    // the mean of each block
    HBITMAP b = ScreenBitmap(4, 2, BLACKNESS);
    {
        SelectedBitmap s(b);
        FillSolidRect(s.dc(), RECT{0, 0, 1, 2}, RGB(200, 100, 40));
        FillSolidRect(s.dc(), RECT{2, 0, 4, 1}, RGB(255, 255, 255));
    }
    HBITMAP half = DownsampleBitmap(b, 2);
    ASSERT_TRUE(half);
    const ClientPixels h = ClientPixelsOf(half);
    EXPECT_EQ(h.At(0, 0), 0x643214u);   // (200 + 200) / 4, (100 + 100) / 4, (40 + 40) / 4
    EXPECT_EQ(h.At(1, 0), 0x7F7F7Fu);   // 510 / 4
    DeleteObject(half);
    DeleteObject(b);
}

TEST(ShapeFills, ComputedGradientsKeepThePaintedPixels)
{
    // the ramps, radial and angle gradients are computed instead of painted row by row, column
    // by column, ring by ring and line by line: every pixel as the platform paints it, over the
    // whole bitmap, over extents inside it, reaching past its edges, one pixel wide and flat or
    // tall, reflected or not
    // The rings of a radial gradient over an extent far taller than wide are ellipses so narrow
    // that the platform paints their highest and lowest rows from memory it leaves unset (see
    // ComputedEllipseRowsAreWhatThePlatformFills): there the radial modes are not compared.
    struct Case {
        int lastX, lastY;
        RECT extent;
        bool whole;
        bool narrowRings = false;
    } const cases[] = {
        {47, 47, {}, true},           {60, 33, {}, true},          {32, 57, {}, true},
        {49, 49, {3, 5, 40, 30}, false}, {49, 49, {-10, -6, 30, 52}, false}, {69, 29, {10, 2, 65, 22}, false},
        {49, 59, {4, 0, 30, 58}, false}, {29, 29, {5, 5, 6, 25}, false, true}, {29, 29, {2, 9, 27, 10}, false},
        {29, 29, {0, 0, 1, 1}, false},   {29, 29, {7, 7, 9, 10}, false}, {0, 0, {}, true},
        {0, 12, {}, true},               {12, 0, {}, true},
        // taller than the bands of rows computed apart, odd and even, reaching past the edges,
        // and rings too narrow to be computed
        {130, 203, {}, true},            {201, 150, {-17, -9, 190, 170}, false},
        {90, 260, {30, 5, 33, 250}, false, true}, {260, 91, {3, 40, 250, 44}, false},
    };
    for (const Case& c : cases)
        for (int mode : {1, 2, 3, 4, 11, 12, 13, 14}) {
            if (c.narrowRings && mode % 10 == 3) continue;
            SCOPED_TRACE(testing::Message() << "mode " << mode << " last " << c.lastX << " x " << c.lastY
                                            << " extent " << c.extent.left << "," << c.extent.top << ","
                                            << c.extent.right << "," << c.extent.bottom);
            const RECT* extent = c.whole ? nullptr : &c.extent;
            HBITMAP computed = BuildGradientBitmap(c.lastX, c.lastY, RGB(250, 20, 90), RGB(10, 200, 40), mode, extent);
            HBITMAP painted = PaintGradientBitmap(c.lastX, c.lastY, RGB(250, 20, 90), RGB(10, 200, 40), mode, extent);
            ASSERT_TRUE(computed && painted);
            EXPECT_EQ(ClientPixelsOf(computed).pixels, ClientPixelsOf(painted).pixels);
            DeleteObject(computed);
            DeleteObject(painted);
        }

    // the supersampled mask of a shape: the painted greys masked by the shape and averaged, for
    // shapes whose sides are multiples of the scale and shapes with one or two columns and rows
    // past the last whole block
    struct ShapeCase {
        int W, H;
    } const shapes[] = {{90, 72}, {92, 73}, {150, 301}};   // the last one several bands of rows high
    const RECT extent = {2, 1, 27, 22};
    const RECT scaled = {6, 3, 81, 66};
    for (const ShapeCase& sc : shapes) {
        HBITMAP shape = ScreenBitmap(sc.W, sc.H, BLACKNESS);
        {
            SelectedBitmap s(shape);
            SelectObject(s.dc(), GetStockObject(WHITE_BRUSH));
            Ellipse(s.dc(), 7, 4, 80, 70);
            PatBlt(s.dc(), sc.W - 5, 0, 5, sc.H, WHITENESS);   // the right edge inside to its last column
        }
        for (int mode : {0, 1, 2, 3, 4, 11, 12, 13, 14})
            for (const RECT* e : {static_cast<const RECT*>(nullptr), &extent}) {
                SCOPED_TRACE(testing::Message() << "shape " << sc.W << " x " << sc.H << " mode " << mode
                                                << (e ? " with extent" : " whole"));
                HBITMAP color = nullptr, mask = nullptr;
                ASSERT_TRUE(BuildShapeFill(shape, 3, &color, &mask, RGB(200, 30, 30), 250, RGB(30, 30, 200), 20, mode, e));
                HBITMAP greys = PaintGradientBitmap(sc.W, sc.H, RGB(250, 250, 250), RGB(20, 20, 20), mode, e ? &scaled : nullptr);
                HBITMAP coverage = nullptr;
                ASSERT_TRUE(MaskBitmapByShape(shape, greys, &coverage));
                HBITMAP expected = DownsampleBitmap(coverage, 3);
                EXPECT_EQ(ClientPixelsOf(mask).pixels, ClientPixelsOf(expected).pixels);
                HBITMAP expectedColor =
                    PaintGradientBitmap((sc.W - 2) / 3, (sc.H - 2) / 3, RGB(200, 30, 30), RGB(30, 30, 200), mode, e);
                EXPECT_EQ(ClientPixelsOf(color).pixels, ClientPixelsOf(expectedColor).pixels);
                for (HBITMAP b : {color, mask, greys, coverage, expected, expectedColor}) DeleteObject(b);
            }
        DeleteObject(shape);
    }
}

TEST(ShapeFills, ComputedEllipseRowsAreWhatThePlatformFills)
{
    // every size up to 40 either way, and the sizes of rings of large radial gradients: round,
    // wide and tall, odd and even, and narrow ones
    std::vector<std::pair<int, int>> sizes;
    for (int w = 1; w <= 40; ++w)
        for (int h = 1; h <= 40; ++h) sizes.emplace_back(w, h);
    for (int d : {63, 64, 101, 256, 767, 1024, 1535, 3073, 3074})
        for (const auto& size : {std::make_pair(d, d), std::make_pair(d, d / 3 + 3), std::make_pair(d / 3 + 3, d),
                                 std::make_pair(d, 5), std::make_pair(d, 4)})
            sizes.push_back(size);
    for (const auto& [w, h] : sizes) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        std::vector<std::pair<int, int>> rows;
        ComputeEllipseRows(w, h, rows);
        std::set<std::tuple<int, int, int>> computed;   // row, first column, end column
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].first < rows[i].second) computed.emplace(static_cast<int>(i), rows[i].first, rows[i].second);
        // the platform's region, which leaves the highest and lowest rows of narrow tall ellipses
        // unset (their contents vary from call to call): every row, or where it is that narrow
        // every row computed, the other rows staying empty
        const bool narrow = w > 2 && h >= 2 * w;
        if (w > 2 && h > 2) {
            HRGN region = CreateEllipticRgn(0, 0, w + 1, h + 1);
            const DWORD size = GetRegionData(region, 0, nullptr);
            std::vector<BYTE> data(size);
            auto* rd = reinterpret_cast<RGNDATA*>(data.data());
            ASSERT_EQ(GetRegionData(region, size, rd), size);
            DeleteObject(region);
            std::set<std::tuple<int, int, int>> platform;
            const auto* r = reinterpret_cast<const RECT*>(rd->Buffer);
            for (DWORD i = 0; i < rd->rdh.nCount; ++i)
                for (LONG y = r[i].top; y < r[i].bottom && r[i].left < r[i].right; ++y) platform.emplace(y, r[i].left, r[i].right);
            if (!narrow) {
                EXPECT_EQ(computed, platform);
            } else {
                std::set<int> platformRows, computedRows;
                for (const auto& row : platform) platformRows.insert(std::get<0>(row));
                for (const auto& row : computed) {
                    computedRows.insert(std::get<0>(row));
                    EXPECT_TRUE(platform.count(row)) << "row " << std::get<0>(row);
                }
                // the empty rows are the highest and lowest ones
                ASSERT_FALSE(computedRows.empty());
                const int first = *computedRows.begin(), last = *computedRows.rbegin();
                EXPECT_EQ(static_cast<int>(computedRows.size()), last - first + 1);
                EXPECT_EQ(first, h - 1 - last);
            }
        }
        if (!narrow && (w <= 40 || h <= 5)) {
            // and what Ellipse paints with a null pen, on a bitmap a pixel larger all round
            HBITMAP b = ScreenBitmap(w + 2, h + 2, BLACKNESS);
            {
                SelectedBitmap s(b);
                SelectObject(s.dc(), GetStockObject(WHITE_BRUSH));
                SelectObject(s.dc(), GetStockObject(NULL_PEN));
                Ellipse(s.dc(), 1, 1, 1 + w, 1 + h);
            }
            const ClientPixels p = ClientPixelsOf(b);
            DeleteObject(b);
            std::set<std::tuple<int, int, int>> painted;
            for (int y = 0; y < h + 2; ++y)
                for (int x = 0; x < w + 2; ++x) {
                    if (p.At(x, y) != 0xFFFFFF) continue;
                    int end = x;
                    while (end < w + 2 && p.At(end, y) == 0xFFFFFF) ++end;
                    painted.emplace(y - 1, x - 1, end - 1);
                    x = end;
                }
            EXPECT_EQ(computed, painted);
        }
    }
}

TEST(ShapeFills, RunsComposedIntoThePixelsEqualTheFillBitmapsMerged)
{
    // The one pass over a format's pixels gives what the fill bitmaps of the same cells give
    // merged into the format's pair: for every fill mode it takes, over the whole picture and
    // over extents, with colours of every opacity, erasing or not, at scale 1 and 3, over
    // pixels that are clear, partly and fully opaque.
    const int w = 17, h = 13;
    Surface32 under;
    ASSERT_TRUE(under.Allocate(w, h));
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x) {
            BYTE* p = under.At(x, r);
            const int alphas[] = {0, 255, 1, 128, 254, 255, 40};
            p[0] = static_cast<BYTE>(x * 15);
            p[1] = static_cast<BYTE>(r * 19);
            p[2] = static_cast<BYTE>(200 - x * 7);
            p[3] = static_cast<BYTE>(alphas[(x + 2 * r) % 7]);
        }
    // the pair the pixels stand for: the colour, and the alpha as grey
    auto makePair = [&](HBITMAP* color, HBITMAP* mask) {
        Surface32 c = under, m = under;
        for (size_t i = 0; i < c.pixels.size(); i += 4) {
            c.pixels[i + 3] = 0;
            m.pixels[i] = m.pixels[i + 1] = m.pixels[i + 2] = under.pixels[i + 3];
            m.pixels[i + 3] = 0;
        }
        *color = MakeScreenBitmapFromSurface(c);
        *mask = MakeScreenBitmapFromSurface(m);
    };
    struct Fill {
        int mode;
        RECT extent;
        bool whole;
        int alpha1, alpha2;
        BOOL erase;
    } const fills[] = {
        {0, {}, true, 255, 255, FALSE},  {0, {}, true, 90, 255, FALSE},     {0, {}, true, 255, 0, TRUE},
        {1, {}, true, 255, 30, FALSE},   {2, {}, true, 0, 200, FALSE},      {11, {}, true, 200, 60, FALSE},
        {12, {}, true, 255, 255, FALSE}, {1, {3, 2, 12, 9}, false, 220, 10, FALSE},
        {2, {-4, 5, 9, 20}, false, 255, 100, FALSE}, {4, {5, 1, 6, 12}, false, 180, 250, FALSE},
        {14, {2, 6, 15, 7}, false, 255, 0, FALSE},
    };
    for (int scale : {1, 3}) {
        const int W = w * scale, H = h * scale;
        // an area with a hole, edges at every phase of the blocks, and a part cut off from it
        std::vector<BYTE> cells(static_cast<size_t>(W) * H);
        for (int Y = 0; Y < H; ++Y)
            for (int X = 0; X < W; ++X) {
                const int dx = X - W / 2, dy = Y - H / 2;
                const bool hole = dx * dx + dy * dy < (H / 5) * (H / 5);
                const bool wall = X == W * 3 / 4 + Y % 3;
                cells[static_cast<size_t>(Y) * W + X] = !hole && !wall && (X + 2 * Y) % 11 != 0;
            }
        CellRuns runs;
        ASSERT_TRUE(runs.Reset(W, H));
        for (int Y = 0; Y < H; ++Y) ASSERT_TRUE(runs.AddRow(&cells[static_cast<size_t>(Y) * W]));
        ASSERT_TRUE(runs.FillFrom(1, 1, nullptr));
        std::vector<BYTE> row(static_cast<size_t>(W));
        for (const Fill& f : fills) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " mode " << f.mode << " alphas " << f.alpha1 << ","
                                            << f.alpha2 << (f.erase ? " erasing" : "") << (f.whole ? "" : " with extent"));
            const RECT* extent = f.whole ? nullptr : &f.extent;
            const COLORREF color1 = f.erase ? 0 : RGB(250, 20, 90), color2 = RGB(10, 200, 40);
            HBITMAP fillColor = nullptr, fillMask = nullptr;
            const BOOL built = BuildCellsFill([&](int Y) {
                runs.FilledRow(Y, row.data());
                return row.data();
            }, W, H, scale, &fillColor, &fillMask, color1, f.alpha1, color2, f.alpha2, f.mode, extent);
            Surface32 pixels = under, alpha;
            const BOOL composed =
                ComposeRunsFill(runs, scale, pixels, alpha, color1, f.alpha1, color2, f.alpha2, f.mode, extent, f.erase);
            // an angle over an extent one pixel wide is a ramp at scale 1 only
            ASSERT_EQ(composed, built);
            if (!built) {
                EXPECT_EQ(pixels.pixels, under.pixels);
                continue;
            }
            HBITMAP color = nullptr, mask = nullptr;
            makePair(&color, &mask);
            {
                SelectedBitmap dc(color), da(mask), sc(fillColor), sa(fillMask);
                ASSERT_TRUE(DrawIconImageComposite(dc.dc(), da.dc(), 0, 0, w, h, sc.dc(), sa.dc(), TRUE, f.erase, FALSE, nullptr));
            }
            Surface32 expectedColor, expectedMask;
            ASSERT_TRUE(ReadBitmapPixels32(color, expectedColor) && ReadBitmapPixels32(mask, expectedMask));
            for (HBITMAP b : {fillColor, fillMask, color, mask}) DeleteObject(b);

            ASSERT_EQ(alpha.width, w);
            ASSERT_EQ(alpha.height, h);
            for (int r = 0; r < h; ++r)
                for (int x = 0; x < w; ++x) {
                    ASSERT_EQ(memcmp(pixels.At(x, r), expectedColor.At(x, r), 3), 0) << "colour at " << x << "," << r;
                    ASSERT_EQ(memcmp(alpha.At(x, r), expectedMask.At(x, r), 3), 0) << "alpha at " << x << "," << r;
                }
        }
        // the radial and angle gradients need the shape painted: refused, the pixels untouched
        for (int mode : {3, 4, 13}) {
            Surface32 pixels = under, alpha;
            EXPECT_FALSE(ComposeRunsFill(runs, scale, pixels, alpha, RGB(1, 2, 3), 255, RGB(4, 5, 6), 255, mode, nullptr, FALSE));
            EXPECT_EQ(pixels.pixels, under.pixels) << "mode " << mode;
        }
        // a picture of another size than the grid's cells
        Surface32 other;
        ASSERT_TRUE(other.Allocate(w + 1, h));
        Surface32 alpha;
        EXPECT_FALSE(ComposeRunsFill(runs, scale, other, alpha, RGB(1, 2, 3), 255, RGB(4, 5, 6), 255, 0, nullptr, FALSE));
    }
}

TEST(ShapeFills, TextColourAndMask)
{
    HBITMAP text = ScreenBitmap(4, 1, BLACKNESS), color = ScreenBitmap(4, 1, WHITENESS), mask = CreateBitmap(4, 1, 1, 1, nullptr);
    {
        SelectedBitmap s(text);
        FillSolidRect(s.dc(), RECT{1, 0, 2, 1}, RGB(1, 1, 1));
        FillSolidRect(s.dc(), RECT{3, 0, 4, 1}, RGB(255, 255, 255));
    }
    EXPECT_TRUE(FillTextBitmaps(text, color, mask, RGB(0, 200, 100)));
    const ClientPixels c = ClientPixelsOf(color), m = ClientPixelsOf(mask);
    EXPECT_EQ(c.pixels, (std::vector<DWORD>{0, 0x00C864, 0, 0x00C864}));
    EXPECT_EQ(m.pixels, (std::vector<DWORD>{0xFFFFFF, 0, 0xFFFFFF, 0}));
    DeleteObject(text);
    DeleteObject(color);
    DeleteObject(mask);
}
