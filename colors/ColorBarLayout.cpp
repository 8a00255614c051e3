// The colour bar's zone rectangles.
#include "colors/ColorBarLayout.h"
#include "common/DisplayScale.h"

// Turns a client width into the grid's cell size, left edge and row positions, from which ToolRect
// then works out each zone's rectangle. The rows build downwards on one another, so changing one
// height moves everything below it. With a width of 160 and lengths unscaled, the cell is 9, left
// is 8, bottom 176 and y4 257.
ColorBarLayout ColorBarLayout::ForClientWidth(int clientWidth)
{
    ColorBarLayout l;
    l.cell = ScaleByDpi(9);
    l.left = (clientWidth - 16 * l.cell) / 2;
    l.top = ScaleByDpi(32);
    l.bottom = l.top + 16 * l.cell;
    l.y0 = l.bottom + ScaleByDpi(3) + 5;   // the 5 is not scaled
    l.y1 = l.y0 + ScaleByDpi(17);
    l.y2 = l.y1 + ScaleByDpi(17);
    l.y3 = l.y2 + ScaleByDpi(17);
    l.y4 = l.y3 + ScaleByDpi(22);
    return l;
}

RECT ColorBarLayout::ToolRect(UINT tool) const
{
    auto S = ScaleByDpi;
    const int L = left;
    if (tool >= 1 && tool <= 256) {
        // Ids run row by row from 1: tool 18 gives i = 17, so column 1, row 1. The rectangle is
        // one pixel short of the pitch, which leaves a gap between cells.
        const int i = static_cast<int>(tool) - 1;
        const int x = L + cell * (i % 16), y = top + cell * (i / 16);
        return {x, y, x + cell - 1, y + cell - 1};
    }
    switch (tool) {
    case kToolTransparentBox: return {L, y0, L + S(72), y0 + S(17)};
    case kToolInverseBox: return {L + S(73), y0, L + S(144), y0 + S(17)};
    // the right edges of the sliders are client coordinates, not offsets from L
    case kToolSlider1: return {L, y1, S(148), y1 + S(16)};
    case kToolSlider2: return {L, y2, S(148), y2 + S(16)};
    case kToolSlider3: return {L, y3, S(148), y3 + S(16)};
    case kToolHtmlValue: return {L + S(94), y4 + S(15), L + S(144), y4 + S(25)};
    case kToolCopyHtml: return {L + S(100), y4 + S(30), L + S(116), y4 + S(46)};
    case kToolPasteHtml: return {L + S(125), y4 + S(30), L + S(141), y4 + S(46)};
    case kToolReadout: return {L + S(50), y4, L + S(92), y4 + S(46)};
    case kToolForeground: return {L, y4, L + S(32), y4 + S(29)};
    // Overlaps the foreground square, so a point can lie in both rectangles and the order of
    // testing decides.
    case kToolBackground: return {L + S(16), y4 + S(13), L + S(48), y4 + S(42)};
    case kToolBackgroundCorner: return {L + S(33), y4 + S(30), L + S(48), y4 + S(42)};
    case kToolSwap: return {L + S(35), y4, L + S(48), y4 + S(15)};
    case kToolReset: return {L, y4 + S(32), L + S(14), y4 + S(42)};
    default: return {0, 0, 0, 0};
    }
}
