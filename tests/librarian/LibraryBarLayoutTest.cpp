// The Librarian bar's geometry: pane arrangement, separator clamping, splitter and edge drag
// limits, the sizing edge per docking side, the docked and floating sizes, and the lengths at
// display scale 1.5.
#include "tests/support/gtest_winelib.h"
#include "fx/ControlBar.h"
#include "globals/AppGlobals.h"
#include "librarian/LibraryBarLayout.h"

namespace {

// Sets the display scale for one test and puts the old one back.
struct ScaleScope {
    double old = g_dpiScale;
    explicit ScaleScope(double scale) { g_dpiScale = scale; }
    ~ScaleScope() { g_dpiScale = old; }
};

}  // namespace

TEST(LibraryBarLayout, SideBySideWhenAtLeastAsWideAsHigh)
{
    EXPECT_TRUE(LibBarSideBySide(300, 300));
    EXPECT_FALSE(LibBarSideBySide(299, 300));
    EXPECT_TRUE(LibBarSideBySide(301, 300));
}

TEST(LibraryBarLayout, SeparatorIsPulledInsideAndKeptAtLeastFifty)
{
    ScaleScope scale(1.0);
    const CRect inner(20, 0, 600, 400);
    const struct {
        BOOL sideBySide;
        int stored, expected;
    } cases[] = {
        {TRUE, 10, 50},      // below 50 reads as 50
        {TRUE, 300, 300},
        {TRUE, 5000, 550},   // beyond the far edge: 50 inside it
        {FALSE, 0, 50},
        {FALSE, 200, 200},
        {FALSE, 390, 350},
    };
    for (const auto& c : cases) {
        const LibBarPanes p = ComputeLibBarPanes(inner, c.sideBySide, c.stored);
        EXPECT_EQ(p.separator, c.expected) << c.sideBySide << " " << c.stored;
        // the tree lies before the separator, the list after it
        if (c.sideBySide) {
            EXPECT_LT(p.tree.right, p.separator);
            EXPECT_GT(p.list.left, p.separator);
        } else {
            EXPECT_LT(p.tree.bottom, p.separator);
            EXPECT_GT(p.list.top, p.separator);
        }
    }
}

// Side by side, the separator stays far enough right that the tree side's host window holds its
// toolbar whole (placed at 4 inside it), even in a bar too narrow to leave the list its 50
// pixels; a stacked bar's separator is a height and does not move for it.
TEST(LibraryBarLayout, TreeSideHostHoldsItsWholeToolbar)
{
    const struct {
        double scale;
        CRect inner;
        BOOL sideBySide;
        int stored, toolbar, expected;
    } cases[] = {
        {1.0, CRect(20, 2, 598, 402), TRUE, 300, 196, 300},   // room enough: as stored
        {1.0, CRect(20, 2, 598, 402), TRUE, 212, 196, 236},   // a separator left by a narrower bar
        {1.0, CRect(20, 2, 598, 402), TRUE, 10, 196, 236},
        {1.0, CRect(20, 2, 262, 402), TRUE, 300, 196, 236},   // 50 inside the far edge is too little
        {1.0, CRect(20, 2, 200, 402), TRUE, 300, 196, 236},   // narrower than the toolbar: no list
        {1.0, CRect(20, 2, 598, 402), TRUE, 100, 0, 100},     // no toolbar known
        {1.5, CRect(29, 2, 598, 402), TRUE, 75, 294, 351},    // host 351 - 53 = 298 = 4 + 294
        {1.0, CRect(2, 20, 302, 600), FALSE, 250, 400, 250},
    };
    for (const auto& c : cases) {
        ScaleScope scale(c.scale);
        const LibBarPanes p = ComputeLibBarPanes(c.inner, c.sideBySide, c.stored, c.toolbar);
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.inner.right << " " << c.stored << " " << c.toolbar);
        EXPECT_EQ(p.separator, c.expected);
        if (!c.sideBySide) continue;
        EXPECT_GE(p.host1.Width(), p.toolbar1.left + c.toolbar);
        EXPECT_LT(p.tree.right, p.separator);
        EXPECT_GE(p.list.Width(), 0);
        EXPECT_GE(p.host2.Width(), 0);
    }
}

TEST(LibraryBarLayout, PanesAndToolbarsSideBySideAndStacked)
{
    ScaleScope scale(1.0);
    const LibBarPanes s = ComputeLibBarPanes(CRect(20, 2, 598, 402), TRUE, 300);
    // left pane (22, 4, 295, 400): tree +35 top, +10 left, -4 right, -12 bottom, grown by 4
    EXPECT_EQ(s.tree, CRect(28, 35, 295, 392));
    EXPECT_EQ(s.host1, CRect(30, 6, 30 + 264, 6 + 28));
    EXPECT_EQ(s.toolbar1, CRect(4, 1, 4 + 266, 26));
    EXPECT_EQ(s.list, CRect(304, 35, 590, 392));
    EXPECT_EQ(s.host2, CRect(305, 6, 305 + 284, 34));

    const LibBarPanes t = ComputeLibBarPanes(CRect(2, 20, 302, 600), FALSE, 250);
    // upper pane (4, 22, 300, 245): tree +36 top, +7 left, -5 right, -5 bottom
    EXPECT_EQ(t.tree, CRect(11, 58, 295, 240));
    EXPECT_EQ(t.host1, CRect(12, 28, 12 + 282, 28 + 29));
    EXPECT_EQ(t.list, CRect(11, 280, 295, 588));
    EXPECT_EQ(t.host2, CRect(12, 250, 12 + 282, 250 + 28));
}

TEST(LibraryBarLayout, LengthsAreScaledAtOneAndAHalf)
{
    ScaleScope scale(1.5);
    const LibBarPanes s = ComputeLibBarPanes(CRect(20, 2, 598, 402), TRUE, 10);
    EXPECT_EQ(s.separator, 75);                 // 50 scaled
    EXPECT_EQ(s.tree.top, 4 + 52 - 4);          // 35 * 1.5 = 52
    EXPECT_EQ(s.host1.Height(), 42);            // 28 * 1.5
    EXPECT_EQ(s.toolbar1.Height(), 37);         // 25 * 1.5 truncated
    EXPECT_EQ(LibBarCloseButtonSize(), 24);
    const LibBarFrame f = ComputeLibBarFrame(CRect(0, 0, 400, 300), kLibBarLeft, TRUE);
    EXPECT_EQ(f.inner.left, 27 + 2);            // caption band 18 * 1.5
    const LibBarPanes beyond = ComputeLibBarPanes(CRect(20, 2, 598, 402), TRUE, 5000);
    EXPECT_EQ(beyond.separator, 598 - 75);
}

TEST(LibraryBarLayout, SizingEdgeAndInnerRectanglePerSide)
{
    ScaleScope scale(1.0);
    const CRect c(0, 0, 300, 400);
    const struct {
        int dock;
        BOOL sideBySide;
        CRect edge, inner;
    } cases[] = {
        {kLibBarLeft, FALSE, CRect(291, 2, 297, 398), CRect(2, 20, 296, 402)},
        {kLibBarRight, FALSE, CRect(3, 2, 9, 398), CRect(4, 20, 298, 402)},
        {kLibBarTop, TRUE, CRect(2, 391, 298, 397), CRect(20, 2, 298, 396)},
        {kLibBarBottom, TRUE, CRect(4, 1, 296, 9), CRect(20, 4, 298, 402)},
        {kLibBarFloating, TRUE, CRect(), CRect(20, 2, 298, 398)},
    };
    for (const auto& k : cases) {
        const LibBarFrame f = ComputeLibBarFrame(c, k.dock, k.sideBySide);
        EXPECT_EQ(f.edge, k.edge) << k.dock;
        EXPECT_EQ(f.inner, k.inner) << k.dock;
    }
}

TEST(LibraryBarLayout, DragLimits)
{
    // stacked: never above 65 from the top nor within 50 of the bottom
    EXPECT_EQ(LibBarSplitterDragPos(100, -90, FALSE, 300, 400), 65);
    EXPECT_EQ(LibBarSplitterDragPos(100, 500, FALSE, 300, 400), 350);
    EXPECT_EQ(LibBarSplitterDragPos(100, 20, FALSE, 300, 400), 120);
    // side by side: 50 from either side
    EXPECT_EQ(LibBarSplitterDragPos(100, -90, TRUE, 300, 400), 50);
    EXPECT_EQ(LibBarSplitterDragPos(100, 500, TRUE, 300, 400), 250);
    // edges: between 10 and the main window's client size - 10; mirrored on the right side
    EXPECT_EQ(LibBarEdgeDragSize(260, -400, FALSE, 800), 10);
    EXPECT_EQ(LibBarEdgeDragSize(260, 900, FALSE, 800), 790);
    EXPECT_EQ(LibBarEdgeDragSize(260, 40, FALSE, 800), 300);
    EXPECT_EQ(LibBarEdgeDragSize(260, 40, TRUE, 800), 220);
}

TEST(LibraryBarLayout, DockedAndFloatingSizes)
{
    LibBarSizes sizes;
    sizes.dockWidth = 260;
    sizes.dockHeight = 288;
    sizes.floatWidth = 550;
    sizes.floatHeight = 300;
    LibBarFrameInfo frame;
    frame.mainClientWidth = 1000;
    frame.mainClientHeight = 700;
    frame.hasDocumentArea = TRUE;
    frame.documentAreaHeight = 600;
    int changed = -1;
    EXPECT_EQ(LibBarDynamicSize(-1, LM_STRETCH | LM_HORZ | LM_HORZDOCK, sizes, frame, &changed), CSize(32767, 288));
    EXPECT_EQ(LibBarDynamicSize(-1, LM_STRETCH | LM_VERTDOCK, sizes, frame, &changed), CSize(260, 32767));
    EXPECT_EQ(LibBarDynamicSize(-1, LM_VERTDOCK, sizes, frame, &changed), CSize(260, 604));
    EXPECT_EQ(LibBarDynamicSize(-1, LM_HORZ | LM_HORZDOCK, sizes, frame, &changed), CSize(1004, 288));
    frame.hasDocumentArea = FALSE;
    EXPECT_EQ(LibBarDynamicSize(-1, LM_VERTDOCK, sizes, frame, &changed), CSize(260, 704));
    EXPECT_EQ(LibBarDynamicSize(-1, LM_MRUWIDTH, sizes, frame, &changed), CSize(550, 300));
    EXPECT_EQ(changed, 0);
    // a floating resize takes the length as the height or the width
    EXPECT_EQ(LibBarDynamicSize(420, LM_LENGTHY | LM_COMMIT, sizes, frame, &changed), CSize(550, 420));
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(sizes.floatHeight, 420);
    EXPECT_EQ(LibBarDynamicSize(640, LM_HORZ | LM_COMMIT, sizes, frame, &changed), CSize(640, 420));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(sizes.floatWidth, 640);
}
