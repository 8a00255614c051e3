// The selection tool (rubber band, moving, merging) and the colour picker; a screenshot of a
// pencil stroke, a gradient ellipse and a floating selection.
#include "tests/iconeditor/tools/DrawToolsTestSupport.h"
#include "common/DrawPrimitives.h"

using namespace drawtooltest;

namespace {

// Drives the selection and colour picker tools with simulated mouse input on a view window, then
// checks the format's selection fields, its pixels as returned by Read, and the colour bar. Each
// test builds a ToolFixture, makes a format and opens a view on it. The order of gestures matters,
// since later ones start from the selection, pixels or current tool that earlier ones left.
bool NoSelection(const CIconObject* f)
{
    // The flag alone is not enough: the rectangle must be back at -1 and no lifted pixels may
    // remain.
    return !f->m_bSelection && f->m_rcSelection.left == -1 && f->m_rcSelection.right == -1 && !f->m_pFloatColor;
}

// Opaque white with a red square at columns and rows 2..5.
CIconObject* SquareFormat()
{
    return MakeFormat(32, 16, 16, [](int x, int y) {
        return x >= 2 && x <= 5 && y >= 2 && y <= 5 ? 0xFFFF0000u : 0xFFFFFFFFu;
    });
}

}  // namespace

TEST(SelectionTool, ARubberBandSelectsAndAClickWithoutDraggingSelectsNothing)
{
    ToolFixture fx;
    ASSERT_TRUE(fx.frame && fx.Bar());
    CIconObject* f = SquareFormat();
    CIconView* view = fx.OpenWith(f, kToolSelection);
    ASSERT_TRUE(view);
    // Dragged up and to the left, so the corners must be swapped into order: start (6, 5) becomes
    // right and bottom, end (2, 2) left and top.
    Drag(view, {{6, 5}, {4, 4}, {2, 2}});
    EXPECT_TRUE(f->m_bSelection);
    EXPECT_EQ(f->m_rcSelection.left, 2);
    EXPECT_EQ(f->m_rcSelection.top, 2);
    EXPECT_EQ(f->m_rcSelection.right, 6);
    EXPECT_EQ(f->m_rcSelection.bottom, 5);
    EXPECT_FALSE(view->GetDocument()->IsModified());
    // a click outside ends it, and selects nothing itself
    Drag(view, {{12, 12}});
    EXPECT_TRUE(NoSelection(f));
    Drag(view, {{9, 9}});
    EXPECT_TRUE(NoSelection(f));
    // with Shift held the band is square and stays inside the image
    Press(view, 10, 10);
    ToolFixture::SetKeys(false, true);
    MoveTo(view, 15, 12);
    Release(view, 15, 12);
    // SetKeys is static, so Shift is released by hand or it would count as held for later input.
    ToolFixture::SetKeys(false, false);
    EXPECT_EQ(f->m_rcSelection.left, 10);
    EXPECT_EQ(f->m_rcSelection.right, 15);
    // The longer side wins: 5 columns against 2 rows gives 10 + 5 = 15, the last row of the 16 x
    // 16 image.
    EXPECT_EQ(f->m_rcSelection.bottom, 15);
}

TEST(SelectionTool, DraggingInsideMovesThePixelsAndOneUndoRestoresThem)
{
    ToolFixture fx;
    ASSERT_TRUE(fx.frame && fx.Bar());
    CIconObject* f = SquareFormat();
    CIconView* view = fx.OpenWith(f, kToolSelection);
    ASSERT_TRUE(view);
    // Taken before anything is lifted, as the reference for the undo check.
    const FormatPixels original = Read(f);
    // Right and bottom are inclusive: 2..5 takes in the whole square, and its pixel (5, 5) moves
    // along too.
    Drag(view, {{2, 2}, {5, 5}});
    ASSERT_TRUE(f->m_bSelection);
    // The offset runs from the press to the last point, (10 - 3, 4 - 3) = (7, 1), so 2..5 becomes
    // columns 9..12 and rows 3..6. The stop at (6, 3) must not add to it.
    Drag(view, {{3, 3}, {6, 3}, {10, 4}});
    EXPECT_EQ(f->m_rcSelection.left, 9);
    EXPECT_EQ(f->m_rcSelection.top, 3);
    EXPECT_EQ(f->m_rcSelection.right, 12);
    EXPECT_EQ(f->m_rcSelection.bottom, 6);
    EXPECT_TRUE(f->m_pFloatColor);
    EXPECT_TRUE(view->GetDocument()->IsModified());

    // one undo step: the selection back in its place, merged the picture is the original
    f->Undo();
    EXPECT_EQ(f->m_rcSelection.left, 2);
    EXPECT_EQ(f->m_rcSelection.top, 2);
    // The selection still exists after the undo, so it is merged before the pixels are compared.
    view->DropFloatingSelection();
    EXPECT_EQ(Read(f).pixels, original.pixels);

    // moved and merged: the red square moved, transparency left behind
    Drag(view, {{2, 2}, {5, 5}});
    Drag(view, {{3, 3}, {10, 4}});
    view->DropFloatingSelection();
    const FormatPixels p = Read(f);
    EXPECT_EQ(p.At(10, 4), 0xFFFF0000u);
    EXPECT_EQ(p.At(12, 6), 0xFFFF0000u);
    EXPECT_EQ(p.Alpha(3, 3), 0);
    EXPECT_EQ(p.Alpha(5, 2), 0);
    // Outside both the source (2..5) and the target (columns 9..12, rows 3..6), so it stays white.
    EXPECT_EQ(p.At(7, 7), 0xFFFFFFFFu);
}

TEST(SelectionTool, AClickInsideTheSelectionMergesItsFloatingPixels)
{
    ToolFixture fx;
    ASSERT_TRUE(fx.frame && fx.Bar());
    CIconObject* f = SquareFormat();
    CIconView* view = fx.OpenWith(f, kToolSelection);
    ASSERT_TRUE(view);
    Drag(view, {{2, 2}, {5, 5}});
    Drag(view, {{3, 3}, {4, 4}});   // lifted and moved by one
    ASSERT_TRUE(f->m_pFloatColor);
    // The selection now covers 3..6, so (5, 5) is inside it, and a press without movement merges
    // instead of moving.
    Drag(view, {{5, 5}});
    EXPECT_TRUE(NoSelection(f));
    const FormatPixels p = Read(f);
    EXPECT_EQ(p.At(6, 6), 0xFFFF0000u);
    // Row and column 2 are the part of the source that the moved square no longer covers.
    EXPECT_EQ(p.Alpha(2, 2), 0);
}

TEST(ColorPicker, PicksIntoTheColourBarAndHandsBackToThePreviousTool)
{
    ToolFixture fx;
    ASSERT_TRUE(fx.frame && fx.Bar());
    CToolBarColors* bar = fx.Bar();
    // 4 bits: transparent at (1, 1), inverse at (2, 2), red at (3, 3), black elsewhere
    CIconObject* f = MakeFormat(4, 8, 8, [](int x, int y) -> uint32_t {
        if (x == 1 && y == 1) return 0x00000000u;
        return x == 3 && y == 3 ? 0xFFFF0000u : 0xFF000000u;
    });
    {
        // Inverse needs white in both colour and mask, so the pixel is written straight into the
        // two bitmaps. The block ends before the view opens, which releases both from their device
        // contexts.
        SelectedBitmap c(static_cast<HBITMAP>(f->m_bmColor.GetSafeHandle()));
        SelectedBitmap m(static_cast<HBITMAP>(f->m_bmMask.GetSafeHandle()));
        SetPixel(c.dc(), 2, 2, RGB(255, 255, 255));
        SetPixel(m.dc(), 2, 2, RGB(255, 255, 255));
    }
    CIconView* view = fx.OpenWith(f, kToolColorPicker);
    ASSERT_TRUE(view);
    struct Case {
        int x, y;
        bool right;
        DWORD picked;
    };
    const Case cases[] = {
        {1, 1, false, DRAWCOLOR_TRANSPARENT},
        {2, 2, true, DRAWCOLOR_INVERSE},
        {3, 3, false, RGB(255, 0, 0)},
        {2, 2, false, DRAWCOLOR_INVERSE},
    };
    for (const Case& c : cases) {
        // A pick switches the tool away, so both fields are set again for each case.
        view->m_nPreviousTool = kToolBrush;
        view->m_nCurrentTool = kToolColorPicker;
        Drag(view, {{c.x, c.y}}, c.right);
        EXPECT_EQ(c.right ? bar->m_bkDraw : bar->m_fgDraw, c.picked) << c.x << "," << c.y;
        EXPECT_EQ(view->m_nCurrentTool, kToolBrush) << "the brush is back";
    }
    EXPECT_FALSE(view->GetDocument()->IsModified());

    // 32 bits: the alpha comes along, unless Ctrl is held
    CIconObject* g = MakeFormat(32, 8, 8, [](int, int) { return 0x800A141Eu; });
    CIconView* alpha = fx.OpenWith(g, kToolColorPicker);
    ASSERT_TRUE(alpha);
    alpha->m_nPreviousTool = kToolPencil;
    // Any value other than 128 would do; it shows whether the pick replaced the opacity.
    bar->m_nFgOpacity = 77;
    Drag(alpha, {{4, 4}});
    EXPECT_EQ(bar->m_fgDraw, RGB(0x0A, 0x14, 0x1E));
    EXPECT_EQ(bar->m_nFgOpacity, 0x80);
    EXPECT_EQ(alpha->m_nCurrentTool, kToolPencil);
    bar->m_fgDraw = 0;
    bar->m_nFgOpacity = 77;
    alpha->m_nCurrentTool = kToolColorPicker;
    Press(alpha, 4, 4);
    ToolFixture::SetKeys(true, false);
    Release(alpha, 4, 4);
    ToolFixture::SetKeys(false, false);
    EXPECT_EQ(bar->m_nFgOpacity, 0x80) << "the press picked before Ctrl was held";
    bar->m_nFgOpacity = 77;
    alpha->m_nCurrentTool = kToolColorPicker;
    ToolFixture::SetKeys(true, false);
    // Sent directly so that the message flags carry Ctrl as well as the key state.
    SendMessageW(alpha->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, At(alpha, 4, 4));
    SendMessageW(alpha->m_hWnd, WM_LBUTTONUP, MK_CONTROL, At(alpha, 4, 4));
    ToolFixture::SetKeys(false, false);
    EXPECT_EQ(bar->m_fgDraw, RGB(0x0A, 0x14, 0x1E));
    EXPECT_EQ(bar->m_nFgOpacity, 77) << "Ctrl keeps the bar's alpha";
}

TEST(DrawToolsScreenshot, PencilStrokeGradientEllipseAndFloatingSelection)
{
    ToolFixture fx;
    ASSERT_TRUE(fx.frame && fx.Bar());
    CIconObject* f = MakeSolidFormat(32, 48, 0x00000000);
    CIconView* view = fx.OpenWith(f, kToolPencil);
    ASSERT_TRUE(view);
    fx.SetColors(RGB(20, 20, 160), 255, RGB(250, 200, 40), 255);
    Drag(view, {{3, 40}, {10, 30}, {18, 38}, {26, 28}, {44, 44}});
    view->m_nCurrentTool = kToolFilledEllipse;
    view->m_nGradientMode = 3;
    view->m_bSmoothEdges = 1;
    Drag(view, {{4, 3}, {20, 12}, {30, 24}});
    view->m_nCurrentTool = kToolSelection;
    Drag(view, {{8, 8}, {20, 20}});
    // Moves the selection by (14, 6) and leaves it unmerged, so the picture shows it floating.
    Drag(view, {{12, 12}, {26, 18}});
    EXPECT_TRUE(f->m_pFloatColor);
    // Paints at once, so the capture does not depend on a pending paint message.
    view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpMessages(30);
    RECT screen;
    view->GetWindowRect(&screen);
    EXPECT_TRUE(SaveScreenScreenshot(screen, "drawtools_stroke_ellipse_selection"));
}
