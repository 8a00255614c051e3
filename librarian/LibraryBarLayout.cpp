/*
 * Works out the bar's rectangles in a fixed order: the frame takes the sizing edge and the caption
 * band off the client, the panes divide the rest at the separator, and the zones for splitter and
 * close button are measured from the resulting tree rectangle. A change to the tree's margins
 * therefore moves those zones too. The drag functions return a clamped position or size and store
 * nothing. Of the functions declared in the header, only LibBarDynamicSize writes to its
 * arguments.
 */
#include "librarian/LibraryBarLayout.h"
#include <algorithm>
#include "common/DisplayScale.h"
#include "fx/ControlBar.h"

namespace {

// A host window at (x, y) of the width and height, its toolbar at (4, 1) inside it.
void PlaceToolbar(CRect& host, CRect& toolbar, int x, int y, int hostWidth, int hostHeight, int toolbarWidth)
{
    host.SetRect(x, y, x + hostWidth, y + hostHeight);
    toolbar.SetRect(4, 1, 4 + toolbarWidth, 1 + ScaleByDpi(25));
}

}  // namespace

// The edge lies on the side facing away from the docking side. Docked left and stacked at 96 DPI,
// a client of (0, 0, 260, 400) gives the edge (251, 2, 257, 398); inner becomes (0, 0, 258, 404),
// loses 18 at the top to the caption and ends as (2, 20, 256, 402).
LibBarFrame ComputeLibBarFrame(const CRect& c, int dock, BOOL sideBySide)
{
    LibBarFrame f;
    f.inner = c;
    switch (dock) {
    case kLibBarLeft:
        f.edge.SetRect(c.right - 9, c.top + 2, c.right - 3, c.bottom - 2);
        f.inner.right -= 2;
        f.inner.bottom += 4;
        break;
    case kLibBarRight:
        f.edge.SetRect(c.left + 3, c.top + 2, c.left + 9, c.bottom - 2);
        f.inner.left += 2;
        f.inner.bottom += 4;
        break;
    case kLibBarTop:
        f.edge.SetRect(c.left + 2, c.bottom - 9, c.right - 2, c.bottom - 3);
        f.inner.bottom -= 2;
        break;
    case kLibBarBottom:
        f.edge.SetRect(c.left + 4, c.top + 1, c.right - 4, c.top + 9);
        f.inner.top += 2;
        f.inner.bottom += 4;
        break;
    default:
        break;   // floating: no edge
    }
    // the caption band
    if (sideBySide) f.inner.left += ScaleByDpi(18);
    else f.inner.top += ScaleByDpi(18);
    f.inner.DeflateRect(2, 2);
    return f;
}

namespace {

// The two halves of the inner rectangle on either side of the separator (left and right, or
// upper and lower), each 2 pixels inside: the first ends 3 before it, the second starts 2 after.
void SplitAtSeparator(const CRect& inner, int sep, BOOL sideBySide, CRect& first, CRect& second)
{
    first = second = inner;
    if (sideBySide) {
        first.right = sep - ScaleByDpi(3);
        second.left = sep + ScaleByDpi(2);
    } else {
        first.bottom = sep - ScaleByDpi(3);
        second.top = sep + ScaleByDpi(2);
    }
    // The deflation acts on the separator's side as well: at 96 DPI a separator at 200 ends the
    // first half at 195 and starts the second at 204.
    first.DeflateRect(2, 2);
    second.DeflateRect(2, 2);
}

void PlaceSideBySide(LibBarPanes& p, const CRect& inner, int sep)
{
    p.separator = sep;
    CRect left, right;
    SplitAtSeparator(inner, sep, TRUE, left, right);
    p.tree = left;
    p.tree.DeflateRect(ScaleByDpi(10), ScaleByDpi(35), ScaleByDpi(4), ScaleByDpi(12));
    // These 4 pixels are not scaled, unlike the margins above: at 96 DPI the net margins are 6
    // left, 31 top, 0 right and 8 bottom.
    p.tree.InflateRect(4, 4);
    PlaceToolbar(p.host1, p.toolbar1, p.tree.left + 2, p.tree.top - ScaleByDpi(29), p.tree.Width() - 3, ScaleByDpi(28),
                 p.tree.Width() - 1);
    p.list = right;
    p.list.DeflateRect(ScaleByDpi(4), ScaleByDpi(35), ScaleByDpi(10), ScaleByDpi(12));
    p.list.InflateRect(4, 4);
    // a bar too narrow for both sides leaves the list side empty, never turned over
    if (p.list.right < p.list.left) p.list.right = p.list.left;
    PlaceToolbar(p.host2, p.toolbar2, p.list.left + 1, p.list.top - ScaleByDpi(29), std::max(0, p.list.Width() - 2),
                 ScaleByDpi(28), std::max(0, p.list.Width() - 1));
}

}  // namespace

LibBarPanes ComputeLibBarPanes(const CRect& inner, BOOL sideBySide, int separator, int treeToolbarWidth)
{
    LibBarPanes p;
    int sep = separator;
    if (sideBySide) {
        // The lower bound comes last, so it wins in a narrow bar: at 96 DPI with inner.right at
        // 80, a separator of 200 goes to 30 and then to 50.
        if (sep > inner.right - ScaleByDpi(50)) sep = inner.right - ScaleByDpi(50);
        if (sep < ScaleByDpi(50)) sep = ScaleByDpi(50);
        PlaceSideBySide(p, inner, sep);
        // the host window grows with the separator pixel for pixel: move the separator by what
        // the host lacks to show the toolbar (placed at 4 inside it) whole
        const int lacking = p.toolbar1.left + treeToolbarWidth - p.host1.Width();
        // At 96 DPI with inner.left 20 and the separator at 150 the host is 114 wide; a toolbar of
        // 150 then lacks 4 + 150 - 114 = 40, and the separator at 190 gives a host of 154, an
        // exact fit.
        if (treeToolbarWidth > 0 && lacking > 0) PlaceSideBySide(p, inner, sep + lacking);
        return p;
    }
    if (sep > inner.bottom - ScaleByDpi(50)) sep = inner.bottom - ScaleByDpi(50);
    if (sep < ScaleByDpi(50)) sep = ScaleByDpi(50);
    p.separator = sep;
    CRect upper, lower;
    SplitAtSeparator(inner, sep, FALSE, upper, lower);
    p.tree = upper;
    p.tree.DeflateRect(ScaleByDpi(7), ScaleByDpi(36), ScaleByDpi(5), ScaleByDpi(5));
    PlaceToolbar(p.host1, p.toolbar1, p.tree.left + 1, p.tree.top - ScaleByDpi(30), p.tree.Width() - 2, ScaleByDpi(29),
                 p.tree.Width() - 1);
    p.list = lower;
    p.list.DeflateRect(ScaleByDpi(7), ScaleByDpi(26), ScaleByDpi(5), ScaleByDpi(10));
    PlaceToolbar(p.host2, p.toolbar2, p.list.left + 1, p.list.top - ScaleByDpi(30), p.list.Width() - 2, ScaleByDpi(28),
                 p.list.Width() - 1);
    return p;
}

// At 96 DPI the tree ends 5 before the separator side by side, so the zone runs from 3 before it
// to 7 after; stacked it lies wholly above the separator.
CRect LibBarSplitterCursorZone(const CRect& t, BOOL sideBySide)
{
    if (sideBySide) return CRect(t.right + 2, t.top - 3, t.right + 12, t.bottom + 3);
    return CRect(t.left - 5, t.bottom + 2, t.right + 2, t.bottom + 9);
}

CRect LibBarSplitterPressZone(const CRect& t, BOOL sideBySide, int separator)
{
    if (sideBySide) return CRect(separator - 3, t.top - 6, separator + 3, t.bottom + 3);
    return LibBarSplitterCursorZone(t, FALSE);
}

int LibBarCloseButtonSize() { return ScaleByDpi(16); }

CRect LibBarCloseButtonRect(const CRect& t, BOOL sideBySide)
{
    const CPoint at = sideBySide ? CPoint(ScaleByDpi(6), t.top - ScaleByDpi(29)) : CPoint(t.right - ScaleByDpi(18), ScaleByDpi(6));
    const int size = LibBarCloseButtonSize();
    return CRect(at.x, at.y, at.x + size, at.y + size);
}

CPoint LibBarCloseButtonDrawPoint(const CRect& t, BOOL sideBySide)
{
    return sideBySide ? CPoint(ScaleByDpi(6), t.top - ScaleByDpi(27)) : CPoint(t.right - ScaleByDpi(18), ScaleByDpi(10));
}

// The lower bound is the outer one and wins in a small client: stacked at a height of 100 the
// upper limit is 50, yet the result is 65.
int LibBarSplitterDragPos(int separator, int movement, BOOL sideBySide, int clientWidth, int clientHeight)
{
    const int pos = separator + movement;
    if (sideBySide) return std::max(50, std::min(pos, clientWidth - 50));
    return std::max(65, std::min(pos, clientHeight - 50));
}

// Mirrored, the free side moves against the axis, so a movement of -40 turns a size of 260 into
// 300.
int LibBarEdgeDragSize(int dockedSize, int movement, BOOL mirrored, int mainClientSize)
{
    const int size = mirrored ? dockedSize - movement : dockedSize + movement;
    return std::max(10, std::min(size, mainClientSize - 10));
}

CSize LibBarDynamicSize(int length, DWORD mode, LibBarSizes& sizes, const LibBarFrameInfo& frame, int* floatChanged)
{
    if (floatChanged) *floatChanged = 0;
    const BOOL docked = (mode & (LM_HORZDOCK | LM_VERTDOCK)) != 0;
    // Tested before the plain docked case, which would otherwise catch the stretched modes too.
    if (docked && (mode & LM_STRETCH)) {
        if (mode & LM_HORZ) return CSize(32767, sizes.dockHeight);
        return CSize(sizes.dockWidth, 32767);
    }
    if (docked) {
        if (mode & LM_VERTDOCK) {
            const int height = frame.hasDocumentArea ? frame.documentAreaHeight : frame.mainClientHeight;
            return CSize(sizes.dockWidth, height + 4);
        }
        return CSize(frame.mainClientWidth + 4, sizes.dockHeight);
    }
    if ((mode & LM_MRUWIDTH) || length < 0) return CSize(sizes.floatWidth, sizes.floatHeight);
    if (mode & LM_LENGTHY) {
        // LM_LENGTHY marks the length as a height; without it the length is a width.
        sizes.floatHeight = length;
        if (floatChanged) *floatChanged = 2;
        return CSize(sizes.floatWidth, length);
    }
    sizes.floatWidth = length;
    if (floatChanged) *floatChanged = 1;
    return CSize(length, sizes.floatHeight);
}
