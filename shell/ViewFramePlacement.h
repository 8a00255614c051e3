// Placing a document view's frame on the desktop: the whole arrange area (the MDI client less the
// rows of minimised frames) when it is the only open frame or the organisation setting is "full
// window", else its cell of a near-square grid, picked by the frame's rank among the open frames.
#pragma once
#include <windows.h>

class CView;

// The rectangle of cell rank (from 0) among count cells laid out over the area in lines: the
// lines are stacked along the area's longer side (rows when it is at least as tall as wide),
// each line holds its cells side by side across it. With n the largest whole number whose square
// is at most count: n lines of n when count is n squared; else n + 1 lines, the last ones holding
// one cell more. Cells divide the area by integer division; the last cell of a line and the last
// line take the remainder.
RECT DesktopGridCell(const RECT& area, int count, int rank);

// Places the view's MDI child frame (nothing when it is minimised), without activating it or
// changing the Z order.
void ArrangeViewFrame(CView* view);
