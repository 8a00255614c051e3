// The geometry of the Librarian bar: where its sizing edge, caption band, panes, toolbars,
// splitter and close button lie for a client rectangle, a docking side and the pane arrangement,
// how its docked and floating sizes answer the docking framework, and the limits of its drags.
// Pure functions of their arguments (lengths designed for 96 DPI are scaled by ScaleByDpi), so
// that the bar and its tests compute the same rectangles.
#pragma once
#include <windows.h>
#include "fx/Geometry.h"

// Where the bar sits.
enum LibBarDock : int { kLibBarFloating = 0, kLibBarLeft, kLibBarRight, kLibBarTop, kLibBarBottom };

// The sizing edge (empty when floating) and the inner rectangle that the panes share.
struct LibBarFrame {
    CRect edge;
    CRect inner;
};
LibBarFrame ComputeLibBarFrame(const CRect& client, int dock, BOOL sideBySide);

// The child windows' rectangles (bar client coordinates; the toolbars in their host windows'
// coordinates) and the separator after clamping.
struct LibBarPanes {
    int separator = 0;
    CRect tree;
    CRect host1, toolbar1;
    CRect list;
    CRect host2, toolbar2;
};
// separator: the stored splitter position ("LibrarianSeparatorV" side by side, "...H" stacked);
// it is pulled back to 50 inside the far edge of the inner rectangle, then to at least 50.
// treeToolbarWidth: the width the tree side's toolbar takes with all its buttons (0: none
// known); side by side the separator is then kept far enough right that the first host window
// holds every button, even where that leaves the list less than 50 (a bar that narrow is
// passing through a layout: its separator is stored back and kept for the wider bar after it).
LibBarPanes ComputeLibBarPanes(const CRect& inner, BOOL sideBySide, int separator, int treeToolbarWidth = 0);

// Panes side by side when the client is at least as wide as high.
inline BOOL LibBarSideBySide(int width, int height) { return width >= height; }

// The zone over which the cursor shows the splitter arrows, next to the tree's rectangle.
CRect LibBarSplitterCursorZone(const CRect& tree, BOOL sideBySide);
// The zone where a button press starts a splitter drag (side by side around the separator).
CRect LibBarSplitterPressZone(const CRect& tree, BOOL sideBySide, int separator);
// The close button's square (hit test) and the point where it is drawn.
CRect LibBarCloseButtonRect(const CRect& tree, BOOL sideBySide);
CPoint LibBarCloseButtonDrawPoint(const CRect& tree, BOOL sideBySide);
// Side of the close button's square: the program's caption-button size.
int LibBarCloseButtonSize();

// Splitter drag: the new position for the mouse movement, within the client's limits (stacked:
// 65 from the top, 50 from the bottom; side by side: 50 from either side).
int LibBarSplitterDragPos(int separator, int movement, BOOL sideBySide, int clientWidth, int clientHeight);
// Edge drag: the docked size plus the movement (minus it when docked right or bottom), kept
// between 10 and the main window's client size - 10.
int LibBarEdgeDragSize(int dockedSize, int movement, BOOL mirrored, int mainClientSize);

// The docking framework's size questions.
struct LibBarSizes {
    int dockWidth = 260, dockHeight = 288;
    int floatWidth = 500, floatHeight = 300;
};
struct LibBarFrameInfo {
    int mainClientWidth = 0, mainClientHeight = 0;
    BOOL hasDocumentArea = FALSE;
    int documentAreaHeight = 0;
};
// Answers CalcDynamicLayout's size for the mode bits (LM_*); a floating resize (neither docked
// nor most-recently-used) takes the length into sizes.floatWidth or floatHeight and sets
// *floatChanged to 1 (width) or 2 (height).
CSize LibBarDynamicSize(int length, DWORD mode, LibBarSizes& sizes, const LibBarFrameInfo& frame, int* floatChanged);
