// The icon view's image commands through its window: each runs on the current format, takes one
// undo step and refreshes (modified flag), refuses the depths it cannot handle with its message,
// and the rotate and text commands take their dialogs' answers.
#include "tests/support/PumpUntil.h"
#include "tests/iconeditor/view/IconCommandTestSupport.h"
#include "tests/ui/MessageBoxTestSupport.h"
#include "iconeditor/DrawTool.h"
#include "iconeditor/dialogs/AdjustDialogs.h"
#include "resources/iconundo_ids.h"
#include "resources/iconview_ids.h"
#include "shell/dialogs/InsertTextDialog.h"

using namespace iconviewtest;
using namespace iconcmdtest;

namespace {

// A 24-bit 8 x 8 format, grey 100 with a white pixel at (1, 2).
CIconObject* GreyWithDot(int depth = 24)
{
    return MakeFormat(depth, 8, 8, [](int x, int y) { return x == 1 && y == 2 ? 0xFFFFFFFFu : 0xFF646464u; });
}

}  // namespace

TEST(IconViewImageCommands, CommandsChangeTheCurrentFormatTakeAnUndoStepAndMarkTheDocument)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    const struct {
        UINT command;
        int x, y;        // a pixel to read after the command
        int red;         // its red value then
    } cases[] = {
        {ID_INVERT_COLORS, 0, 0, 255 - 100},
        {ID_FLIP_HORIZONTAL, 6, 2, 255},     // the dot moves to the mirrored column
        {ID_FLIP_VERTICAL, 1, 5, 255},       // and to the mirrored row
        {ID_ROTATE_180, 6, 5, 255},
        {ID_ROTATE_90_CCW, 2, 6, 255},       // (1, 2) turns to (2, 8 - 1 - 1)
        {ID_ROTATE_90_CW, 5, 1, 255},        // (1, 2) turns to (8 - 1 - 2, 1)
        {32961, 4, 4, 0},                    // Find Edges of a flat area
        {32958, 4, 4, 255},                  // Contour of a flat area
        {ID_GRAYSCALE, 1, 2, 255},
        {ID_MAKE_HOT_IMAGE, 0, 0, (100 - 50) * 255 / 180},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        CIconView* view = fx.Open(kIcon, {GreyWithDot()});
        ASSERT_TRUE(view);
        CIconObject* format = view->GetCurrentFormat();
        RunCommand(view, c.command);
        EXPECT_NEAR(RedOf(format->m_bmColor, c.x, c.y), c.red, 1);
        EXPECT_TRUE(format->CanUndo());
        EXPECT_TRUE(view->GetDocument()->IsModified());
        view->GetDocument()->SetModifiedFlag(FALSE);
        view->GetParentFrame()->SendMessage(WM_CLOSE);
        PumpMessages(5);
    }
}

TEST(IconViewImageCommands, FiltersRefuseIndexedFormatsAndLastFilterFollowsTheFilters)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    g_lastFilter = -1;
    CIconView* indexed = fx.Open(kIcon, {GreyWithDot(8)});
    ASSERT_TRUE(indexed);
    EXPECT_FALSE(MenuStateOf(indexed, ID_LAST_FILTER).enabled);
    {
        MessageBoxAnswers boxes(1);
        RunCommand(indexed, 32965);          // Smooth
        RunCommand(indexed, ID_GRAYSCALE);
        ASSERT_EQ(boxes.Texts().size(), 2u);
        EXPECT_EQ(boxes.Texts()[0], u"This features is available for RGB (24 Bpp) or RGB/A (32 Bpp) images only.");
    }
    EXPECT_FALSE(indexed->GetCurrentFormat()->CanUndo());
    EXPECT_FALSE(indexed->GetDocument()->IsModified());
    EXPECT_FALSE(MenuStateOf(indexed, ID_LAST_FILTER).enabled);

    CIconView* view = fx.Open(kIcon, {GreyWithDot()});
    ASSERT_TRUE(view);
    CIconObject* format = view->GetCurrentFormat();
    RunCommand(view, 32965);                 // Smooth: the dot becomes (8 x 255 + 8 x 100) / 16
    EXPECT_TRUE(MenuStateOf(view, ID_LAST_FILTER).enabled);
    EXPECT_EQ(g_lastFilter, 1);
    EXPECT_EQ(RedOf(format->m_bmColor, 1, 2), 177);
    // Last Filter smooths once more: the dot fades further, the flat corner stays
    RunCommand(view, ID_LAST_FILTER);
    EXPECT_LT(RedOf(format->m_bmColor, 1, 2), 170);
    EXPECT_EQ(RedOf(format->m_bmColor, 7, 7), 100);
    // a Gaussian blur makes Last Filter repeat the blur
    view->ApplyGaussianBlur(2);
    EXPECT_EQ(g_lastFilter, 13);
}

TEST(IconViewImageCommands, TheRotateDialogsAnswerTurnsTheImageAndCancelChangesNothing)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    g_rotateDirection = 0;
    g_rotateChoice = 0;
    CIconView* view = fx.Open(kIcon, {GreyWithDot()});
    ASSERT_TRUE(view);
    CIconObject* format = view->GetCurrentFormat();
    {
        DialogAnswers answers([](CDialog&) { return static_cast<INT_PTR>(IDCANCEL); });
        RunCommand(view, ID_ROTATE);
        EXPECT_EQ(DialogAnswers::Count(), 1);
    }
    EXPECT_FALSE(format->CanUndo());
    EXPECT_EQ(RedOf(format->m_bmColor, 1, 2), 255);
    {
        // Right with 90 degrees turns clockwise
        DialogAnswers answers([](CDialog& dialog) {
            auto& rotate = dynamic_cast<CDialIconRotate&>(dialog);
            rotate.m_nDirection = 1;
            rotate.m_nChoice = 0;
            return static_cast<INT_PTR>(IDOK);
        });
        RunCommand(view, ID_ROTATE);
    }
    EXPECT_EQ(RedOf(format->m_bmColor, 5, 1), 255);
    EXPECT_EQ(g_rotateDirection, 1);
    EXPECT_TRUE(view->GetDocument()->IsModified());
}

TEST(IconViewImageCommands, AddTextFloatsAtTheTopLeftAndSwitchesToTheSelectionTool)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    g_defaultTool = kToolPencil;
    CIconView* view = fx.Open(kIcon, {MakeSolidFormat(32, 64, 0x00000000)});
    ASSERT_TRUE(view);
    view->m_nCurrentTool = kToolPencil;
    view->m_bSmoothEdges = 1;
    CIconObject* format = view->GetCurrentFormat();
    EXPECT_TRUE(MenuStateOf(view, ID_ADD_TEXT).enabled);
    {
        DialogAnswers answers([](CDialog& dialog) {
            auto& text = dynamic_cast<CDialInsertText&>(dialog);
            text.m_text = u"Ab";
            text.m_fontName = u"Tahoma";
            text.m_size = 10;
            return static_cast<INT_PTR>(IDOK);
        });
        RunCommand(view, ID_ADD_TEXT);
    }
    ASSERT_TRUE(format->m_pFloatColor && format->m_pFloatMask);
    EXPECT_EQ(format->m_rcSelection.left, 0);
    EXPECT_EQ(format->m_rcSelection.top, 0);
    EXPECT_TRUE(format->m_bSelection);
    int width = 0, height = 0, factor = 0;
    IconTextRequest request;
    request.text = u"Ab";
    request.face = u"Tahoma";
    request.size = 10;
    request.smoothEdges = TRUE;
    ASSERT_TRUE(MeasureIconText(request, TRUE, &width, &height, &factor));
    EXPECT_EQ(factor, 3);
    // drawn three times larger and reduced by three
    EXPECT_EQ(format->m_rcSelection.right, width / 3 - 1);
    EXPECT_EQ(format->m_rcSelection.bottom, height / 3 - 1);
    EXPECT_EQ(view->m_nCurrentTool, kToolSelection);
    EXPECT_EQ(g_defaultTool, kToolSelection);
    EXPECT_TRUE(format->CanUndo());
    EXPECT_TRUE(view->GetDocument()->IsModified());

    // minimised, the command is off
    ::ShowWindow(view->GetParentFrame()->m_hWnd, SW_MINIMIZE);
    EXPECT_TRUE(
        PumpFor("the frame to be minimised", [&] { return ::IsIconic(view->GetParentFrame()->m_hWnd) != FALSE; }));
    EXPECT_FALSE(MenuStateOf(view, ID_ADD_TEXT).enabled);
}
