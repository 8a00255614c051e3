// Rectangle, ellipse, 3D frame and flood fill.
#include "tests/iconeditor/tools/DrawToolsTestSupport.h"
#include "common/DrawPrimitives.h"

using namespace drawtooltest;

TEST(RectangleTool, ADragFromFiveFiveToTwoEightCoversColumnsTwoToFiveAndRowsFiveToEight)
{
    for (int depth : {4, 32})
        for (int tool : {kToolRectangle, kToolFilledRectangle}) {
            ToolFixture fx;
            ASSERT_TRUE(fx.frame && fx.Bar());
            fx.SetColors(RGB(255, 0, 0), 255, RGB(0, 0, 255), 255);
            CIconObject* f = MakeSolidFormat(depth, 12, 0xFFFFFFFF);
            CIconView* view = fx.OpenWith(f, tool);
            ASSERT_TRUE(view);
            Drag(view, {{5, 5}, {3, 7}, {2, 8}});
            const FormatPixels p = Read(f);
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 12; ++x) {
                    const bool inside = x >= 2 && x <= 5 && y >= 5 && y <= 8;
                    const bool edge = inside && (x == 2 || x == 5 || y == 5 || y == 8);
                    const bool painted = tool == kToolFilledRectangle ? inside : edge;
                    EXPECT_EQ(p.Rgb(x, y), painted ? 0xFF0000u : 0xFFFFFFu)
                        << "depth " << depth << " tool " << tool << " at " << x << "," << y;
                }
        }
}

TEST(EllipseTool, TheOutlinePenFollowsTheBrushShapeAndTheScale)
{
    // outline with brush shape 3: a 7-pixel pen, 21 pixels at triple size
    for (int scale : {1, 3}) {
        CEllipseTool tool(kToolEllipse, 0);
        tool.m_ptStart = POINT{4, 4};
        tool.m_ptEnd = POINT{27, 27};
        const int size = 32 * scale;
        HDC screen = GetDC(nullptr);
        HBITMAP shape = CreateCompatibleBitmap(screen, size, size);
        ReleaseDC(nullptr, screen);
        ASSERT_TRUE(shape);
        RECT out = {};
        {
            SelectedBitmap s(shape);
            PatBlt(s.dc(), 0, 0, size, size, BLACKNESS);
            tool.DrawShape(CDC::FromHandle(s.dc()), &out, 3, scale);
            // the ring's thickness down the middle column, from the top
            int thickness = 0;
            for (int y = 0; y < size / 2; ++y) thickness += (GetPixel(s.dc(), size / 2, y) & 0xFFFFFF) != 0;
            EXPECT_NEAR(thickness, 7 * scale, 1) << "scale " << scale;
        }
        DeleteObject(shape);
        const int grow = 7 * scale / 2;
        EXPECT_EQ(out.left, 4 - grow);
        EXPECT_EQ(out.top, 4 - grow);
        EXPECT_EQ(out.right, 28 + grow);
        EXPECT_EQ(out.bottom, 28 + grow);
    }
}

TEST(Frame3DTool, ANarrowFrameIsThinnedAndTheRightButtonSwapsLightAndDark)
{
    for (bool right : {false, true}) {
        ToolFixture fx;
        ASSERT_TRUE(fx.frame && fx.Bar());
        fx.SetColors(RGB(255, 0, 0), 255, RGB(0, 0, 255), 255);
        CIconObject* f = MakeSolidFormat(32, 16, 0xFFFFFFFF);
        CIconView* view = fx.OpenWith(f, kTool3DFrame);
        ASSERT_TRUE(view);
        view->m_nBrushShape = 2;   // thickness 3, but the frame is only 3 wide
        Drag(view, {{4, 4}, {6, 10}}, right);
        const FormatPixels p = Read(f);
        const uint32_t light = right ? 0x0000FF : 0xFF0000, dark = right ? 0xFF0000 : 0x0000FF;
        EXPECT_EQ(p.Rgb(4, 7), light);   // left edge
        EXPECT_EQ(p.Rgb(5, 4), light);   // top edge
        EXPECT_EQ(p.Rgb(6, 7), dark);    // right edge
        EXPECT_EQ(p.Rgb(5, 10), dark);   // bottom edge
        EXPECT_EQ(p.Rgb(6, 4), dark);    // the top-right corner belongs to the dark edges
        EXPECT_EQ(p.Rgb(4, 10), dark);   // and the bottom-left one
        EXPECT_EQ(p.Rgb(5, 7), 0xFFFFFFu) << "thickness 1: the inside stays";
        EXPECT_EQ(p.Rgb(3, 7), 0xFFFFFFu);
    }
}

TEST(FloodFill, ANearlyTransparentSeedFillsTheConnectedPixelsOfLowAlpha)
{
    ToolFixture fx;
    ASSERT_TRUE(fx.frame && fx.Bar());
    fx.SetColors(RGB(255, 0, 0), 255, RGB(0, 0, 255), 255);
    // columns 0..7: alphas 0..79 in many colours; column 8 an opaque wall; beyond it alpha 10
    CIconObject* f = MakeFormat(32, 16, 16, [](int x, int y) -> uint32_t {
        if (x == 8) return 0xFF00FF00u;
        if (x > 8) return 0x0A0000FFu;
        const uint32_t alpha = static_cast<uint32_t>((x * 16 + y) * 79 / 127);
        return alpha << 24 | static_cast<uint32_t>(x * 30) << 16 | static_cast<uint32_t>(y * 15);
    });
    // one pixel of alpha 80 inside the area is not taken
    CIconView* view = fx.OpenWith(f, kToolFloodFill);
    ASSERT_TRUE(view);
    {
        // (3, 3) gets alpha 80 through the mask bitmap (grey levels are the alpha)
        SelectedBitmap m(static_cast<HBITMAP>(f->m_bmMask.GetSafeHandle()));
        SetPixel(m.dc(), 3, 3, RGB(80, 80, 80));
    }
    Drag(view, {{1, 1}});
    const FormatPixels p = Read(f);
    EXPECT_EQ(p.At(0, 0), 0xFFFF0000u);
    EXPECT_EQ(p.At(7, 15), 0xFFFF0000u);
    EXPECT_EQ(p.At(5, 9), 0xFFFF0000u);
    EXPECT_EQ(p.Alpha(3, 3), 80) << "alpha 80 does not match";
    EXPECT_EQ(p.At(8, 4), 0xFF00FF00u);
    EXPECT_EQ(p.Alpha(12, 4), 10) << "not connected to the seed";

    // a visible seed matches every channel within 29
    CIconObject* g = MakeFormat(32, 16, 16, [](int x, int) -> uint32_t {
        return x < 6 ? 0xFF808080u : x < 10 ? 0xFF9D9D9Du : 0xFF9E9E9Eu;   // +29, then +30
    });
    CIconView* second = fx.OpenWith(g, kToolFloodFill);
    ASSERT_TRUE(second);
    Drag(second, {{0, 0}});
    const FormatPixels q = Read(g);
    EXPECT_EQ(q.At(3, 3), 0xFFFF0000u);
    EXPECT_EQ(q.At(8, 3), 0xFFFF0000u);
    EXPECT_EQ(q.At(12, 3), 0xFF9E9E9Eu);
}

TEST(FloodFill, SmoothEdgesGiveTheFillAPartialBorder)
{
    ToolFixture fx;
    ASSERT_TRUE(fx.frame && fx.Bar());
    fx.SetColors(RGB(255, 0, 0), 255, RGB(0, 0, 255), 255);
    // a transparent disc in an opaque white square
    CIconObject* f = MakeFormat(32, 24, 24, [](int x, int y) -> uint32_t {
        const int dx = x - 12, dy = y - 12;
        return dx * dx + dy * dy < 64 ? 0x00000000u : 0xFFFFFFFFu;
    });
    CIconView* view = fx.OpenWith(f, kToolFloodFill);
    ASSERT_TRUE(view);
    view->m_bSmoothEdges = 1;
    Drag(view, {{12, 12}});
    const FormatPixels p = Read(f);
    EXPECT_EQ(p.At(12, 12), 0xFFFF0000u);
    EXPECT_EQ(p.At(1, 1), 0xFFFFFFFFu);
    int partial = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) partial += p.Alpha(x, y) > 0 && p.Alpha(x, y) < 255;
    EXPECT_GT(partial, 0);
}

TEST(FloodFill, SmoothEdgesFillUpToEveryBorderAndAroundAnIsland)
{
    ToolFixture fx;
    ASSERT_TRUE(fx.frame && fx.Bar());
    fx.SetColors(RGB(255, 0, 0), 255, RGB(0, 0, 255), 255);
    // a clear picture with an opaque white island of 6 x 6 pixels: the area is a ring that
    // reaches all four borders, with the island as its hole
    CIconObject* f = MakeFormat(32, 24, 24, [](int x, int y) -> uint32_t {
        return x >= 9 && x < 15 && y >= 9 && y < 15 ? 0xFFFFFFFFu : 0x00000000u;
    });
    CIconView* view = fx.OpenWith(f, kToolFloodFill);
    ASSERT_TRUE(view);
    view->m_bSmoothEdges = 1;
    Drag(view, {{2, 20}});
    const FormatPixels p = Read(f);
    for (int i = 0; i < 24; ++i) {
        for (POINT at : {POINT{i, 0}, POINT{i, 23}, POINT{0, i}, POINT{23, i}})
            EXPECT_EQ(p.At(at.x, at.y), 0xFFFF0000u) << "border " << at.x << "," << at.y;
    }
    EXPECT_EQ(p.At(5, 12), 0xFFFF0000u);
    EXPECT_EQ(p.At(18, 12), 0xFFFF0000u);
    for (int y = 10; y < 14; ++y)
        for (int x = 10; x < 14; ++x) EXPECT_EQ(p.At(x, y), 0xFFFFFFFFu) << "island " << x << "," << y;
    // the island's rim and the pixels around it take part of the fill
    int partial = 0;
    for (int i = 8; i < 16; ++i)
        for (POINT at : {POINT{i, 8}, POINT{i, 9}, POINT{8, i}, POINT{9, i}}) {
            const uint32_t v = p.At(at.x, at.y);
            partial += v != 0xFFFF0000u && v != 0xFFFFFFFFu && v != 0;
        }
    EXPECT_GT(partial, 0);
}

TEST(FloodFill, FourBitStopsAtOneColourStepAndDoesNotLeakThroughADiagonal)
{
    ToolFixture fx;
    ASSERT_TRUE(fx.frame && fx.Bar());
    fx.SetColors(RGB(255, 255, 255), 255, RGB(0, 0, 255), 255);
    // black, a diagonal line of dark red from (15, 0) to (0, 15), and a dark blue block
    CIconObject* f = MakeFormat(4, 16, 16, [](int x, int y) -> uint32_t {
        if (x + y == 15) return 0xFF800000u;
        if (x >= 2 && x <= 4 && y >= 2 && y <= 4) return 0xFF000080u;
        return 0xFF000000u;
    });
    CIconView* view = fx.OpenWith(f, kToolFloodFill);
    ASSERT_TRUE(view);
    Drag(view, {{0, 0}});
    const FormatPixels p = Read(f);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint32_t expected = 0xFF000000u;
            if (x + y == 15)
                expected = 0xFF800000u;
            else if (x >= 2 && x <= 4 && y >= 2 && y <= 4)
                expected = 0xFF000080u;
            else if (x + y < 15)
                expected = 0xFFFFFFFFu;
            EXPECT_EQ(p.At(x, y), expected) << x << "," << y;
        }
}
