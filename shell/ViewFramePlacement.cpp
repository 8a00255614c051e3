/*
 * Computes where a document frame belongs on the desktop and moves it there. DesktopGridCell is
 * pure arithmetic: it splits the count into lines, finds the line holding the rank and cuts the
 * area. ArrangeViewFrame supplies area, count and rank from the main frame and places one frame
 * per call, so the other frames keep their places until they are arranged too.
 */
#include "shell/ViewFramePlacement.h"
#include "fx/MDIFrameWnd.h"
#include "fx/View.h"
#include "fx/WinApp.h"
#include "globals/AppSettings.h"
#include "shell/MainFrame.h"
#include <algorithm>
#include <vector>

RECT DesktopGridCell(const RECT& area, int count, int rank)
{
    if (count < 2) return area;
    // A rank outside the range takes the first or the last cell.
    rank = std::clamp(rank, 0, count - 1);
    int n = 1;
    while ((n + 1) * (n + 1) <= count) ++n;
    std::vector<int> lines;
    if (count == n * n) {
        lines.assign(static_cast<size_t>(n), n);
    } else if (count < n * (n + 1)) {
        // Count 5 has n = 2, so full = 5 - 1 * 3 = 2: one line of 1 and two lines of 2.
        const int full = count - (n - 1) * (n + 1);
        lines.assign(static_cast<size_t>(n + 1 - full), n - 1);
        lines.insert(lines.end(), static_cast<size_t>(full), n);
    } else {
        // Count 7 has n = 2, so full = 7 - 6 = 1: two lines of 2 and one line of 3.
        const int full = count - n * (n + 1);
        lines.assign(static_cast<size_t>(n + 1 - full), n);
        lines.insert(lines.end(), static_cast<size_t>(full), n + 1);
    }
    // lines holding no cell (n = 1 and count 2 or 3) are dropped
    lines.erase(std::remove(lines.begin(), lines.end(), 0), lines.end());
    int line = 0, cell = rank;
    while (line < static_cast<int>(lines.size()) - 1 && cell >= lines[line]) cell -= lines[line++];
    const int perLine = lines[line];
    cell = std::min(cell, perLine - 1);
    const int width = area.right - area.left, height = area.bottom - area.top;
    const bool rows = height >= width;
    const int along = rows ? height : width;    // the side the lines are stacked along
    const int across = rows ? width : height;   // the side each line's cells share
    const int lineCount = static_cast<int>(lines.size());
    const int lineSize = along / lineCount;
    const int lineStart = line * lineSize;
    // Over 1000 pixels three lines are 333 each, and the last runs from 666 to 1000, so no gap is
    // left at the edge.
    const int lineEnd = line == lineCount - 1 ? along : lineStart + lineSize;
    const int cellSize = across / perLine;
    const int cellStart = cell * cellSize;
    const int cellEnd = cell == perLine - 1 ? across : cellStart + cellSize;
    RECT r;
    if (rows) {
        r = {area.left + cellStart, area.top + lineStart, area.left + cellEnd, area.top + lineEnd};
    } else {
        r = {area.left + lineStart, area.top + cellStart, area.left + lineEnd, area.top + cellEnd};
    }
    return r;
}

void ArrangeViewFrame(CView* view)
{
    CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
    auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (!frame || !frame->m_hWnd || !main || ::IsIconic(frame->m_hWnd)) return;
    CRect area;
    main->GetArrangeArea(area);
    const int count = main->CountOpenChildren();
    const RECT cell = AppSettings.windowOrganizationType == 0 || count < 2 ? RECT(area)
                                                                           : DesktopGridCell(area, count, main->GetChildRank(view));
    frame->SetWindowPos(nullptr, cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top,
                        SWP_NOACTIVATE | SWP_NOZORDER);
}
