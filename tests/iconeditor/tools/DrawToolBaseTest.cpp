// The tool table and the machinery every tool shares: one paint per click, undo at the press,
// the right button's colours, erasing with a transparent colour, feedback equal to the result,
// the size read-out and the Shift square.
#include "tests/iconeditor/tools/DrawToolsTestSupport.h"
#include "resources/drawtools_ids.h"
#include <typeinfo>

using namespace drawtooltest;

namespace {

// Stops at the end of the shorter pixel list, so pictures of different sizes can be compared
// without reading past either one; pixels beyond that end are not counted.
int CountChanged(const FormatPixels& a, const FormatPixels& b)
{
    int n = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
    return n;
}

}  // namespace

TEST(DrawToolTable, TwelveToolsWithTheirClassCursorAndFlags)
{
    // type refers to a type_info object, which lives as long as the program. filled is -1 for
    // tools with no fill flag to compare.
    struct Row {
        int index;
        const std::type_info& type;
        int cursor;
        int modifies, hover, showsSize, filled;
    };
    const Row rows[] = {
        {kToolSelection, typeid(CSelectTool), IDC_TOOL_SELECT, 0, 0, 1, -1},
        {kToolColorPicker, typeid(CPickTool), IDC_TOOL_PICKER, 0, 0, 0, -1},
        {kToolColorReplacer, typeid(CReplacerTool), IDC_TOOL_REPLACER, 1, 1, 0, -1},
        {kToolPencil, typeid(CPenTool), IDC_TOOL_PENCIL, 1, 1, 0, -1},
        {kToolBrush, typeid(CBrushTool), IDC_TOOL_BRUSH, 1, 1, 0, -1},
        {kToolFloodFill, typeid(CFillTool), IDC_TOOL_FILL, 1, 1, 0, -1},
        {kToolRectangle, typeid(CRectTool), IDC_TOOL_RECTANGLE, 1, 1, 1, 0},
        {kToolFilledRectangle, typeid(CRectTool), IDC_TOOL_FILLED_RECTANGLE, 1, 1, 1, 1},
        {kToolLine, typeid(CLineTool), IDC_TOOL_LINE, 1, 1, 1, -1},
        {kToolEllipse, typeid(CEllipseTool), IDC_TOOL_ELLIPSE, 1, 1, 1, 0},
        {kToolFilledEllipse, typeid(CEllipseTool), IDC_TOOL_FILLED_ELLIPSE, 1, 1, 1, 1},
        {kTool3DFrame, typeid(CRect3DTool), IDC_TOOL_3DFRAME, 1, 1, 1, -1},
    };
    // No fixture is used here, so the test builds the table itself and has to delete it at the
    // end.
    BuildDrawingTools();
    // Filled through row.index, so the rows must cover every index below kDrawToolCount before the
    // later loop reads all the entries.
    CDrawTool* first[kDrawToolCount];
    for (const Row& row : rows) {
        CDrawTool* tool = g_drawTools[row.index];
        ASSERT_TRUE(tool) << row.index;
        first[row.index] = tool;
        // typeid on the dereferenced pointer gives the class of the object itself, not CDrawTool.
        // The plain and filled variants share a class, so only the fill flag checked below tells
        // them apart.
        EXPECT_TRUE(typeid(*tool) == row.type) << row.index;
        EXPECT_TRUE(tool->m_hCursor) << row.index;
        // LoadCursorW hands back the existing handle for a cursor resource that is already loaded,
        // so comparing handles compares resources.
        EXPECT_EQ(tool->m_hCursor, LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(row.cursor))) << row.index;
        EXPECT_EQ(tool->m_bModifiesImage, row.modifies) << row.index;
        EXPECT_EQ(tool->m_bHoverPreview, row.hover) << row.index;
        EXPECT_EQ(tool->m_bShowsSize, row.showsSize) << row.index;
        EXPECT_EQ(tool->m_bUndoAtButtonDown, 1) << row.index;
        if (auto* r = dynamic_cast<CRectTool*>(tool)) {
            EXPECT_EQ(r->m_bFilled, row.filled);
        }
        if (auto* e = dynamic_cast<CEllipseTool*>(tool)) {
            EXPECT_EQ(e->m_bFilled, row.filled);
        }
    }
    // building again keeps the tools there
    BuildDrawingTools();
    for (int i = 0; i < kDrawToolCount; ++i) EXPECT_EQ(g_drawTools[i], first[i]);
    DeleteDrawingTools();
    // The entries must be null and not merely freed, because building keeps the tools it finds in
    // the table.
    for (CDrawTool* tool : g_drawTools) EXPECT_FALSE(tool);
}

TEST(DrawToolBase, AClickPaintsOnceAndTheUndoStepIsTakenAtThePress)
{
    // changed is the number of pixels one click alters: brush 0 marks a single pixel, brush 1 a 3
    // x 3 block, hence 9.
    struct Case {
        int tool, depth, brush, changed;
        uint32_t color;
    };
    // a 1 x 1 3D frame is all dark edge: the background colour
    const Case cases[] = {
        {kToolPencil, 32, 0, 1, 0xFF0000},          {kToolPencil, 4, 0, 1, 0xFF0000},
        {kToolBrush, 32, 1, 9, 0xFF0000},           {kToolBrush, 4, 1, 9, 0xFF0000},
        {kToolLine, 32, 1, 9, 0xFF0000},            {kToolLine, 4, 0, 1, 0xFF0000},
        {kToolRectangle, 32, 0, 1, 0xFF0000},       {kToolFilledRectangle, 4, 0, 1, 0xFF0000},
        {kTool3DFrame, 32, 0, 1, 0x0000FF},
    };
    for (const Case& c : cases) {
        // A fixture for each case rebuilds the tools, so no stroke state passes from one case to
        // the next.
        ToolFixture fx;
        ASSERT_TRUE(fx.frame && fx.Bar());
        fx.SetColors(RGB(255, 0, 0), 255, RGB(0, 0, 255), 255);
        // White differs from both draw colours, so every painted pixel counts as changed.
        CIconObject* f = MakeSolidFormat(c.depth, 16, 0xFFFFFFFF);
        CIconView* view = fx.OpenWith(f, c.tool);
        ASSERT_TRUE(view);
        // Set after OpenWith, which resets the brush to 0.
        view->m_nBrushShape = c.brush;
        const FormatPixels before = Read(f);
        // Without a step beforehand, the one found after the press can only come from the press.
        EXPECT_FALSE(f->CanUndo());
        Press(view, 8, 8);
        EXPECT_TRUE(f->CanUndo()) << "tool " << c.tool;
        Release(view, 8, 8);
        const FormatPixels after = Read(f);
        EXPECT_EQ(CountChanged(before, after), c.changed) << "tool " << c.tool << " depth " << c.depth;
        EXPECT_EQ(after.Rgb(8, 8), c.color) << "tool " << c.tool << " depth " << c.depth;
        EXPECT_TRUE(view->GetDocument()->IsModified());
        // the one undo step brings the picture back
        f->Undo();
        EXPECT_EQ(CountChanged(before, Read(f)), 0) << "tool " << c.tool;
    }
}

TEST(DrawToolBase, TheRightButtonPaintsTheBackgroundAndSwapsTheGradient)
{
    for (int depth : {32, 4}) {
        for (bool right : {false, true}) {
            ToolFixture fx;
            ASSERT_TRUE(fx.frame && fx.Bar());
            fx.SetColors(RGB(255, 0, 0), 255, RGB(0, 0, 255), 255);
            CIconObject* f = MakeSolidFormat(depth, 16, 0xFFFFFFFF);
            CIconView* view = fx.OpenWith(f, kToolFilledRectangle);
            ASSERT_TRUE(view);
            // a vertical gradient over the shape: its first row has the pressed button's colour
            view->m_nGradientMode = depth == 32 ? 1 : 0;
            // The drag ends at (9, 11), so the shape covers columns 2 to 9 and rows 2 to 11. The
            // middle point only makes the feedback change size on the way.
            Drag(view, {{2, 2}, {9, 6}, {9, 11}}, right);
            const FormatPixels p = Read(f);
            const uint32_t first = right ? 0x0000FF : 0xFF0000, second = right ? 0xFF0000 : 0x0000FF;
            EXPECT_EQ(p.Rgb(5, 2), first) << depth << (right ? " right" : " left");
            // Row 11 is the last of the shape, where the gradient reaches the other button's
            // colour. The 4-bit case is filled solid, so its last row equals its first.
            EXPECT_EQ(p.Rgb(5, 11), depth == 32 ? second : first) << depth << (right ? " right" : " left");
            EXPECT_EQ(p.Rgb(1, 2), 0xFFFFFFu);
        }
    }
}

TEST(DrawToolBase, AForegroundOfAlphaZeroInSolidModeErases)
{
    ToolFixture fx;
    ASSERT_TRUE(fx.frame && fx.Bar());
    fx.SetColors(RGB(0, 255, 0), 0, RGB(0, 0, 255), 255);
    CIconObject* f = MakeSolidFormat(32, 16, 0xFFFF0000);
    CIconView* view = fx.OpenWith(f, kToolFilledRectangle);
    ASSERT_TRUE(view);
    // Both corners belong to the shape: columns and rows 2 to 5 are erased, and (6, 3) is the
    // first pixel outside.
    Drag(view, {{2, 2}, {5, 5}});
    FormatPixels p = Read(f);
    EXPECT_EQ(p.Alpha(3, 3), 0);
    EXPECT_EQ(p.Alpha(2, 5), 0);
    EXPECT_EQ(p.At(6, 3), 0xFFFF0000u);
    // with a gradient the same colour paints (from transparent green) instead of erasing
    view->m_nGradientMode = 1;
    // This area does not touch the erased one, so its pixels are still opaque red.
    Drag(view, {{8, 8}, {12, 12}});
    p = Read(f);
    // Untouched red would pass this alpha check too; the full blue in the next check shows that
    // the gradient's end colour arrived.
    EXPECT_GT(p.Alpha(10, 12), 200);
    EXPECT_EQ(p.Rgb(10, 12) & 0xFF, 0xFFu);
}

TEST(DrawToolBase, WithoutSmoothEdgesTheResultLooksLikeTheFeedback)
{
    for (int tool : {kToolFilledEllipse, kToolEllipse, kToolLine}) {
        ToolFixture fx;
        ASSERT_TRUE(fx.frame && fx.Bar());
        // With an opacity of 180, composing the shape twice would not look the same as composing
        // it once.
        fx.SetColors(RGB(200, 40, 90), 180, RGB(0, 0, 255), 255);
        // Half transparent and half opaque, so the comparison covers blending over both kinds of
        // pixel.
        CIconObject* f = MakeFormat(32, 24, 24, [](int x, int) { return x < 12 ? 0x00000000u : 0xFF30A030u; });
        CIconView* view = fx.OpenWith(f, tool);
        ASSERT_TRUE(view);
        view->m_nBrushShape = 1;
        view->m_nGradientMode = 3;
        const ClientPixels before = Screen(view);
        const FormatPixels original = Read(f);
        Press(view, 3, 4);
        MoveTo(view, 19, 17);
        // Taken while the button is still down, so this is the feedback and not the finished
        // shape.
        const ClientPixels feedback = Screen(view);
        const FormatPixels untouched = Read(f);
        Release(view, 19, 17);
        const ClientPixels result = Screen(view);
        int shown = 0, differ = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                shown += ShownAt(feedback, view, x, y) != ShownAt(before, view, x, y);
                differ += ShownAt(feedback, view, x, y) != ShownAt(result, view, x, y);
            }
        // Guards the next check, which would also pass if neither the feedback nor the result drew
        // anything.
        EXPECT_GT(shown, 20) << "tool " << tool;
        EXPECT_EQ(differ, 0) << "tool " << tool;
        // the feedback itself left the format alone
        EXPECT_EQ(CountChanged(untouched, original), 0) << "tool " << tool;
    }
}

TEST(DrawToolBase, ARectangleDragShowsItsSizeAndFarCorner)
{
    ToolFixture fx;
    ASSERT_TRUE(fx.frame && fx.Bar());
    CIconView* view = fx.OpenWith(MakeSolidFormat(32, 16, 0xFFFFFFFF), kToolRectangle);
    ASSERT_TRUE(view);
    // A false return is accepted when the frame already has layout 20.
    ASSERT_TRUE(fx.frame->SetStatusLayout20() || fx.frame->m_nStatusLayout == 20);
    Press(view, 2, 3);
    EXPECT_EQ(Text(fx.Pane(5)), Text(CString(u"@1  1x1")));
    MoveTo(view, 5, 1);
    // Both ends count: columns 2 to 5 make 4, rows 1 to 3 make 3.
    EXPECT_EQ(Text(fx.Pane(5)), Text(CString(u"@1  4x3")));
    // The corner shown is the larger x and the larger y of the two ends, so an upward drag from
    // (2, 3) to (5, 1) gives 5,3 and not the pointer's 5,1.
    EXPECT_EQ(Text(fx.Pane(4)), Text(CString(u"@0  5,3")));
    Release(view, 5, 1);
}

TEST(DrawToolBase, ShiftMakesTheLargestSquareTowardsThePointerInsideTheImage)
{
    struct Case {
        POINT start, end, square;
    };
    // The side is the longer of the two distances, cut to the room left in the drag's direction.
    // From (10, 10) to (40, 13) the distance is 30, but column 31 is only 21 away, so the end is
    // (31, 31).
    const Case cases[] = {
        {{10, 10}, {40, 13}, {31, 31}},   // clipped by the right edge
        {{10, 10}, {2, 12}, {2, 18}},     // towards the left, down
        {{5, 5}, {0, 30}, {0, 10}},       // the left edge limits the side
        {{20, 20}, {25, 3}, {31, 9}},     // up and right, limited by the right edge
        {{10, 3}, {20, 0}, {13, 0}},      // up and right, limited by the top
        {{7, 7}, {7, 7}, {7, 7}},
    };
    for (const Case& c : cases) {
        // MakeSquareEnd changes the point in place, so it gets a copy and the case keeps the
        // original for the messages.
        POINT end = c.end;
        MakeSquareEnd(c.start, &end, 32, 32);
        EXPECT_EQ(end.x, c.square.x) << c.start.x << "," << c.start.y << " -> " << c.end.x << "," << c.end.y;
        EXPECT_EQ(end.y, c.square.y) << c.start.x << "," << c.start.y << " -> " << c.end.x << "," << c.end.y;
    }
    // through the view: a filled rectangle dragged with Shift held
    ToolFixture fx;
    ASSERT_TRUE(fx.frame && fx.Bar());
    fx.SetColors(RGB(255, 0, 0), 255, RGB(0, 0, 255), 255);
    CIconObject* f = MakeSolidFormat(32, 32, 0xFFFFFFFF);
    CIconView* view = fx.OpenWith(f, kToolFilledRectangle);
    ASSERT_TRUE(view);
    Press(view, 10, 10);
    // The mouse messages sent here carry only the button flag, so Shift has to be set in the
    // thread's keyboard state. It stays down until after the release, which finishes the shape.
    ToolFixture::SetKeys(false, true);
    MoveTo(view, 31, 13);
    Release(view, 31, 13);
    ToolFixture::SetKeys(false, false);
    const FormatPixels p = Read(f);
    EXPECT_EQ(p.Rgb(10, 10), 0xFF0000u);
    EXPECT_EQ(p.Rgb(31, 31), 0xFF0000u);
    // Far below the pointer's row 13, so it is red only if the drag was made square.
    EXPECT_EQ(p.Rgb(20, 25), 0xFF0000u);
    EXPECT_EQ(p.Rgb(9, 10), 0xFFFFFFu);
    EXPECT_EQ(p.Rgb(10, 9), 0xFFFFFFu);
}
