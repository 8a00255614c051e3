// Pencil, brush and colour replacer: strokes composed once in formats with alpha, soft edges
// only in the result of a Smooth Edges stroke, and the replacer's colour rules.
#include "tests/iconeditor/tools/DrawToolsTestSupport.h"
#include "common/ColorConv.h"
#include "common/DrawPrimitives.h"
#include "image/Surface32.h"
#include <cstdlib>

using namespace drawtooltest;

TEST(PencilTool, AStrokeWithAlphaIsComposedOnceAtTheRelease)
{
    ToolFixture fx;
    ASSERT_TRUE(fx.frame && fx.Bar());
    fx.SetColors(RGB(0, 0, 255), 128, RGB(255, 0, 0), 255);
    CIconObject* f = MakeSolidFormat(32, 20, 0x00000000);
    CIconView* view = fx.OpenWith(f, kToolPencil);
    ASSERT_TRUE(view);
    view->m_nBrushShape = 3;   // the pencil ignores the brush
    view->m_bSmoothEdges = 1;  // and never smooths
    Press(view, 5, 5);
    EXPECT_EQ(Read(f).Alpha(5, 5), 0) << "composed before the release";
    Release(view, 5, 5);
    FormatPixels p = Read(f);
    EXPECT_NEAR(p.Alpha(5, 5), 128, 1);
    EXPECT_EQ(p.Rgb(5, 5), 0x0000FFu);
    EXPECT_EQ(p.Alpha(4, 5), 0);
    EXPECT_EQ(p.Alpha(6, 6), 0);

    // a stroke that crosses itself at (7, 10) is not darker there
    Drag(view, {{2, 10}, {12, 10}, {12, 14}, {7, 14}, {7, 6}});
    p = Read(f);
    EXPECT_NEAR(p.Alpha(4, 10), 128, 1);
    EXPECT_EQ(p.Alpha(7, 10), p.Alpha(4, 10));
    EXPECT_EQ(p.Alpha(7, 8), p.Alpha(4, 10));
    EXPECT_EQ(p.Alpha(8, 11), 0);
}

TEST(BrushTool, SmoothEdgesGiveSoftEdgesToTheResultButNotToThePreview)
{
    ToolFixture fx;
    ASSERT_TRUE(fx.frame && fx.Bar());
    fx.SetColors(RGB(255, 0, 0), 255, RGB(0, 0, 255), 255);
    CIconObject* f = MakeSolidFormat(32, 24, 0x00000000);
    CIconView* view = fx.OpenWith(f, kToolBrush);
    ASSERT_TRUE(view);
    view->m_nBrushShape = 6;   // a large circle
    view->m_bSmoothEdges = 1;
    const ClientPixels before = Screen(view);
    Press(view, 10, 10);
    MoveTo(view, 14, 11);
    const ClientPixels preview = Screen(view);
    const DWORD red = ShownAt(preview, view, 12, 10);
    EXPECT_EQ(red, 0xFF0000u);
    int painted = 0, soft = 0;
    for (int y = 5; y <= 16; ++y)
        for (int x = 5; x <= 19; ++x) {
            const DWORD shown = ShownAt(preview, view, x, y);
            painted += shown == red;
            soft += shown != red && shown != ShownAt(before, view, x, y);
        }
    EXPECT_GT(painted, 40);
    EXPECT_EQ(soft, 0) << "the preview shows hard edges";
    EXPECT_EQ(Read(f).Alpha(12, 10), 0) << "composed before the release";
    Release(view, 14, 11);
    const FormatPixels p = Read(f);
    EXPECT_EQ(p.Alpha(12, 10), 255);
    int partial = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) partial += p.Alpha(x, y) > 0 && p.Alpha(x, y) < 255;
    EXPECT_GT(partial, 6) << "Smooth Edges gives the stroke partial-alpha edges";

    // without Smooth Edges the same stroke has hard edges
    CIconObject* g = MakeSolidFormat(32, 24, 0x00000000);
    CIconView* hard = fx.OpenWith(g, kToolBrush);
    ASSERT_TRUE(hard);
    hard->m_nBrushShape = 6;
    Drag(hard, {{10, 10}, {14, 11}});
    const FormatPixels q = Read(g);
    int hardPartial = 0, hardPainted = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            hardPartial += q.Alpha(x, y) > 0 && q.Alpha(x, y) < 255;
            hardPainted += q.Alpha(x, y) == 255;
        }
    EXPECT_EQ(hardPartial, 0);
    EXPECT_EQ(hardPainted, painted);
}

TEST(ColorReplacer, FourBitTransparentToRedAndWithTheRightButtonBack)
{
    ToolFixture fx;
    ASSERT_TRUE(fx.frame && fx.Bar());
    fx.SetColors(DRAWCOLOR_TRANSPARENT, 255, RGB(255, 0, 0), 255);
    // left half transparent, right half green, a red pixel at (9, 8)
    CIconObject* f = MakeFormat(4, 16, 16, [](int x, int y) {
        if (x == 9 && y == 8) return 0xFFFF0000u;
        return x < 8 ? 0x00000000u : 0xFF00FF00u;
    });
    CIconView* view = fx.OpenWith(f, kToolColorReplacer);
    ASSERT_TRUE(view);
    view->m_nBrushShape = 3;   // 7 x 7 around the click
    Drag(view, {{8, 8}});
    FormatPixels p = Read(f);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool under = x >= 5 && x <= 11 && y >= 5 && y <= 11;
            if (x == 9 && y == 8) {
                EXPECT_EQ(p.At(x, y), 0xFFFF0000u);
            } else if (x < 8) {
                EXPECT_EQ(p.At(x, y), under ? 0xFFFF0000u : 0x00000000u) << x << "," << y;
            } else {
                EXPECT_EQ(p.At(x, y), 0xFF00FF00u) << x << "," << y;
            }
        }
    // the right button turns red pixels under the brush transparent
    Drag(view, {{8, 9}}, true);
    p = Read(f);
    EXPECT_EQ(p.Alpha(5, 6), 0);
    EXPECT_EQ(p.Alpha(9, 8), 0);
    EXPECT_EQ(p.At(5, 5), 0xFFFF0000u) << "outside the second footprint";
    EXPECT_EQ(p.At(10, 9), 0xFF00FF00u);
}

TEST(ColorReplacer, WithAlphaByHueAndGreysOnlyWhenClose)
{
    struct Case {
        COLORREF fg, bg;
        uint32_t pixel;      // 0xRRGGBB
        bool changes;
        uint32_t expected;   // when it changes (each channel within 3)
    };
    const Case cases[] = {
        {RGB(0, 0, 255), RGB(255, 0, 0), 0x8080FF, true, 0xFF8080},    // pale blue becomes pale red
        {RGB(0, 0, 255), RGB(255, 0, 0), 0x5500FF, false, 0},          // hue 260, 20 degrees away
        {RGB(0, 0, 255), RGB(255, 0, 0), 0x3C00FF, true, 0xFF0000},    // hue 254, within 15 degrees
        {RGB(0, 0, 255), RGB(128, 128, 128), 0x0000C0, true, 0x808080}, // an untinted new colour replaces
        {RGB(100, 100, 100), RGB(255, 0, 0), 0x696867, true, 0xFF0000}, // grey 5 + 4 + 3 = 12 away
        {RGB(100, 100, 100), RGB(255, 0, 0), 0x6A6969, false, 0},       // grey 6 + 5 + 5 = 16 away
        {RGB(100, 100, 100), RGB(255, 0, 0), 0x6E6C6A, false, 0},       // grey 24 away
    };
    for (const Case& c : cases) {
        ToolFixture fx;
        ASSERT_TRUE(fx.frame && fx.Bar());
        fx.SetColors(c.fg, 255, c.bg, 40);
        const uint32_t pixel = c.pixel;
        CIconObject* f = MakeFormat(32, 12, 12, [pixel](int x, int) { return (x < 6 ? 0xC0000000u : 0xFF000000u) | pixel; });
        CIconView* view = fx.OpenWith(f, kToolColorReplacer);
        ASSERT_TRUE(view);
        view->m_nBrushShape = 3;
        Drag(view, {{5, 5}}, c.pixel == 0x0000C0);   // the button makes no difference with alpha
        const FormatPixels p = Read(f);
        for (int x : {3, 7}) {
            const uint32_t got = p.Rgb(x, 5);
            EXPECT_EQ(p.Alpha(x, 5), x < 6 ? 0xC0 : 0xFF) << std::hex << c.pixel << " alpha kept";
            if (!c.changes) {
                EXPECT_EQ(got, c.pixel) << std::hex << c.pixel;
                continue;
            }
            for (int shift : {0, 8, 16})
                EXPECT_NEAR(static_cast<int>(got >> shift & 0xFF), static_cast<int>(c.expected >> shift & 0xFF), 3)
                    << std::hex << c.pixel << " -> " << got;
        }
        EXPECT_EQ(p.Rgb(5, 0), c.pixel) << "outside the footprint";
    }
}

TEST(BrushTool, AStrokeComposedOverItsPartGivesTheWholeImageComposeExactly)
{
    // the release composes only the pixels the stroke covers; over a picture with every kind of
    // pixel (opaque, partial, transparent with a hidden colour) the result, hidden colours and
    // fourth bytes included, is what composing the whole image gives
    ToolFixture fx;
    ASSERT_TRUE(fx.frame && fx.Bar());
    CIconObject* f = MakeSolidFormat(32, 30, 0x00000000);
    CIconView* view = fx.OpenWith(f, kToolBrush);
    ASSERT_TRUE(view);
    CDrawTool* tool = g_drawTools[kToolBrush];
    tool->m_pView = view;
    Surface32 colors, alphas;
    ASSERT_TRUE(colors.Allocate(30, 30) && alphas.Allocate(30, 30));
    for (int i = 0; i < 30 * 30; ++i) {
        auto* c = reinterpret_cast<uint32_t*>(colors.pixels.data()) + i;
        auto* a = reinterpret_cast<uint32_t*>(alphas.pixels.data()) + i;
        const uint32_t level = i % 3 == 0 ? 0 : i % 3 == 1 ? 255 : static_cast<uint32_t>(i * 37 % 254 + 1);
        *c = static_cast<uint32_t>(i) * 2654435761u & 0xFFFFFFu;
        *a = level | level << 8 | level << 16;
    }
    HBITMAP shape = nullptr;
    {
        HDC screen = GetDC(nullptr);
        shape = CreateCompatibleBitmap(screen, 90, 90);
        ReleaseDC(nullptr, screen);
        SelectedBitmap s(shape);
        PatBlt(s.dc(), 0, 0, 90, 90, BLACKNESS);
        SelectObject(s.dc(), GetStockObject(WHITE_BRUSH));
        Ellipse(s.dc(), 25, 31, 62, 55);   // image pixels 8..20 x 10..18
    }
    const RECT part = {8, 10, 21, 19};
    struct Case {
        int mode;
        DWORD fg;
        int fgAlpha;
    } const cases[] = {{0, RGB(200, 40, 10), 180}, {1, RGB(10, 40, 200), 255}, {12, RGB(90, 240, 10), 60}, {0, RGB(0, 0, 0), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " alpha " << c.fgAlpha);
        fx.SetColors(c.fg, c.fgAlpha, RGB(250, 250, 0), 120);
        view->m_nGradientMode = c.mode % 10;
        view->m_bReflected = c.mode >= 10;
        CBitmap wholeColor, wholeMask, partColor, partMask;
        ASSERT_TRUE(tool->CopyFormatBitmaps(wholeColor, wholeMask) && tool->CopyFormatBitmaps(partColor, partMask));
        for (CBitmap* b : {&wholeColor, &partColor}) WriteBitmapPixels32(static_cast<HBITMAP>(b->GetSafeHandle()), colors);
        for (CBitmap* b : {&wholeMask, &partMask}) WriteBitmapPixels32(static_cast<HBITMAP>(b->GetSafeHandle()), alphas);
        ASSERT_TRUE(tool->ComposeShape(&wholeColor, &wholeMask, shape, 3, nullptr));
        ASSERT_TRUE(tool->ComposeShapePart(&partColor, &partMask, shape, part, 3));
        Surface32 a, b;
        ASSERT_TRUE(ReadBitmapPixels32(static_cast<HBITMAP>(wholeColor.GetSafeHandle()), a));
        ASSERT_TRUE(ReadBitmapPixels32(static_cast<HBITMAP>(partColor.GetSafeHandle()), b));
        EXPECT_EQ(a.pixels, b.pixels) << "colours";
        ASSERT_TRUE(ReadBitmapPixels32(static_cast<HBITMAP>(wholeMask.GetSafeHandle()), a));
        ASSERT_TRUE(ReadBitmapPixels32(static_cast<HBITMAP>(partMask.GetSafeHandle()), b));
        EXPECT_EQ(a.pixels, b.pixels) << "alpha";
    }
    tool->m_pView = nullptr;
    DeleteObject(shape);
}

TEST(BrushTool, EachMoveShowsWhatTheWholeStrokeComposedOverTheWholeImageShows)
{
    // a move composes and shows only a part of the image around its segment: the screen must
    // still show exactly what composing the whole stroke over the whole image shows, in zoomed
    // and scrolled views, with a gradient fill that lines up with the image, for a stroke that
    // runs along and across the image's edges, and under a floating selection
    ToolFixture fx;
    ASSERT_TRUE(fx.frame && fx.Bar());
    fx.SetColors(RGB(200, 30, 10), 170, RGB(10, 90, 240), 60);
    struct Case {
        int zoom;
        POINT scroll;
        int mode;
        bool selection;
    } const cases[] = {{8, {200, 150}, 1, false}, {1, {0, 0}, 0, false}, {3, {40, 60}, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " mode " << c.mode << " selection " << c.selection);
        CIconObject* f = MakeFormat(32, 96, 96, [](int x, int y) {
            const uint32_t level = (x + y) % 3 == 0 ? 0 : (x + y) % 3 == 1 ? 255 : static_cast<uint32_t>((x * 7 + y * 13) % 254 + 1);
            return level << 24 | (static_cast<uint32_t>(x * 2654435761u + y * 40503u) & 0xFFFFFFu);
        });
        CIconView* view = fx.OpenWith(f, kToolBrush);
        ASSERT_TRUE(view);
        view->m_nZoom = c.zoom;
        view->m_nBrushShape = 6;
        view->m_nGradientMode = c.mode;
        view->CenterImage();
        view->SetScrollSizesForZoom();
        view->ScrollToPosition(CPoint(c.scroll.x, c.scroll.y));
        if (c.selection) {
            f->m_bSelection = 1;
            f->m_rcSelection = RECT{20, 30, 70, 60};
        }
        view->Invalidate();
        view->UpdateWindow();
        // mouse messages at the middle of image pixels of the scrolled view
        auto send = [view](UINT message, WPARAM keys, int x, int y) {
            const CPoint scroll = view->GetScrollPosition();
            const LPARAM at = At(view, x, y);
            SendMessageW(view->m_hWnd, message, keys,
                         MAKELPARAM(static_cast<short>(LOWORD(at)) - scroll.x, static_cast<short>(HIWORD(at)) - scroll.y));
        };
        send(WM_LBUTTONDOWN, MK_LBUTTON, 1, 94);
        for (const POINT p : {POINT{40, 95}, POINT{95, 70}, POINT{60, 33}, POINT{0, 10}, POINT{33, 0}, POINT{95, 0}}) {
            send(WM_MOUSEMOVE, MK_LBUTTON, p.x, p.y);
            SCOPED_TRACE(testing::Message() << "after the move to " << p.x << ", " << p.y);
            const ClientPixels shown = Screen(view);
            CDrawTool* tool = g_drawTools[kToolBrush];
            CBitmap color, mask;
            ASSERT_TRUE(tool->CopyFormatBitmaps(color, mask));
            // the preview's own compose (the gradient over the image's size) over the whole image
            ASSERT_TRUE(tool->ComposeShapePart(
                &color, &mask, static_cast<HBITMAP>(static_cast<CBrushTool*>(tool)->m_bmStroke.GetSafeHandle()),
                RECT{0, 0, 96, 96}));
            view->RedrawImageArea(&color, &mask, RECT{0, 0, 96, 96});
            const ClientPixels whole = Screen(view);
            // the selection frame's dashes move on at every drawing: its lines and handles are left out
            CRect frame = view->GetZoomedSelectionRect();
            frame.OffsetRect(-view->GetScrollPosition());
            auto onFrame = [&](int x, int y) {
                const bool across = x >= frame.left - 4 && x <= frame.right + 4, down = y >= frame.top - 4 && y <= frame.bottom + 4;
                return c.selection && ((across && (std::abs(y - frame.top) <= 4 || std::abs(y - frame.bottom + 1) <= 4)) ||
                                       (down && (std::abs(x - frame.left) <= 4 || std::abs(x - frame.right + 1) <= 4)));
            };
            int differ = 0;
            for (int y = 0; y < whole.height; ++y)
                for (int x = 0; x < whole.width; ++x) differ += !onFrame(x, y) && shown.At(x, y) != whole.At(x, y);
            EXPECT_EQ(differ, 0);
        }
        send(WM_LBUTTONUP, 0, 95, 0);
        f->m_bSelection = 0;
    }
}

TEST(BrushTool, StrokeBitmapsHoldExactlyThePaintedFootprints)
{
    // a stroke's segments go into its bitmaps as copies of one painted footprint: for every brush
    // shape, at the image size and at three times it, the bitmaps and the stroke's rectangle must
    // be what painting every footprint gives, for a stroke that crosses itself, runs along the
    // edges and leaves the image
    ToolFixture fx;
    ASSERT_TRUE(fx.frame && fx.Bar());
    CIconObject* f = MakeSolidFormat(32, 40, 0x00000000);
    CIconView* view = fx.OpenWith(f, kToolBrush);
    ASSERT_TRUE(view);
    view->m_bSmoothEdges = 1;
    auto* tool = static_cast<CBrushTool*>(g_drawTools[kToolBrush]);
    const POINT path[] = {{20, 20}, {20, 20}, {5, 30}, {34, 8}, {33, 31}, {6, 7}, {0, 0}, {39, 0}, {39, 39},
                          {0, 39},  {-3, 17}, {1, 2},  {17, 1}, {38, 38}, {20, 38}, {20, 2}};
    auto pixels = [](HBITMAP b) {
        Surface32 s;
        EXPECT_TRUE(ReadBitmapPixels32(b, s));
        return s.pixels;
    };
    for (int shape = 0; shape < 12; ++shape) {
        SCOPED_TRACE(testing::Message() << "brush shape " << shape);
        view->m_nBrushShape = shape;
        // the same segments painted footprint by footprint
        CBrushTool plain;
        plain.m_pView = view;
        HBITMAP painted[2] = {};
        RECT touched = {0, 0, 0, 0};
        HDC screen = GetDC(nullptr);
        for (int i = 0; i < 2; ++i) {
            const int side = 40 * (i ? 3 : 1);
            painted[i] = CreateCompatibleBitmap(screen, side, side);
            SelectedBitmap s(painted[i]);
            PatBlt(s.dc(), 0, 0, side, side, BLACKNESS);
            POINT from = path[0];
            for (const POINT& p : path) {
                plain.m_ptStart = from;
                plain.m_ptEnd = p;
                RECT r = {0, 0, 0, 0};
                DrawFootprintSegment(plain, CDC::FromHandle(s.dc()), &r, shape, i ? 3 : 1);
                if (IsRectEmpty(&touched))
                    touched = r;
                else
                    UnionRect(&touched, &touched, &r);
                from = p;
            }
        }
        ReleaseDC(nullptr, screen);
        plain.m_pView = nullptr;

        tool->ButtonDown(view, path[0].x, path[0].y, 0);
        for (const POINT& p : path) tool->MouseMove(p.x, p.y);
        EXPECT_EQ(pixels(static_cast<HBITMAP>(tool->m_bmStroke.GetSafeHandle())), pixels(painted[0])) << "image size";
        EXPECT_EQ(pixels(static_cast<HBITMAP>(tool->m_bmSmoothStroke.GetSafeHandle())), pixels(painted[1]))
            << "three times the size";
        EXPECT_TRUE(EqualRect(&tool->m_rcStroke, &touched))
            << tool->m_rcStroke.left << "," << tool->m_rcStroke.top << "," << tool->m_rcStroke.right << ","
            << tool->m_rcStroke.bottom;
        tool->OnButtonUp();
        for (HBITMAP b : painted) DeleteObject(b);
    }
}
