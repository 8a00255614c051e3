// The desktop grid of the editors' document windows.
#include "common/DesktopGrid.h"

std::vector<int> GetDesktopGridRows(int count)
{
    std::vector<int> rows;
    if (count < 1) return rows;
    // i: the smallest side whose square exceeds the count (at most the count), m one less
    int i = 1;
    while (i * i <= count && i < count) ++i;
    const int m = i - 1;
    if (m > 0 && count == m * m) {
        rows.assign(static_cast<size_t>(m), m);
    } else if (count >= i * m) {
        // rows of m cells, the last count - i*m of them with i cells
        rows.assign(static_cast<size_t>(i), m);
        for (int k = 0; k < count - i * m; ++k) rows[static_cast<size_t>(i - 1 - k)] = i;
    } else {
        // rows of i - 2 cells, the last count - i*(i-2) of them with m cells
        rows.assign(static_cast<size_t>(i), i - 2);
        for (int k = 0; k < count - i * (i - 2); ++k) rows[static_cast<size_t>(i - 1 - k)] = m;
    }
    if (count == 1) rows.assign(1, 1);
    return rows;
}

BOOL GetDesktopGridCell(const RECT& area, int count, int rank, RECT& cell)
{
    if (count < 1 || rank < 0 || rank >= count) return FALSE;
    const std::vector<int> rows = GetDesktopGridRows(count);
    int row = 0, position = rank;
    while (row < static_cast<int>(rows.size()) && position >= rows[static_cast<size_t>(row)]) {
        position -= rows[static_cast<size_t>(row)];
        ++row;
    }
    if (row >= static_cast<int>(rows.size())) return FALSE;
    // a landscape area lays the rows out as columns: the grid is worked out across the
    // transposed area and turned back
    const bool landscape = area.right - area.left > area.bottom - area.top;
    const int across = landscape ? area.bottom - area.top : area.right - area.left;
    const int down = landscape ? area.right - area.left : area.bottom - area.top;
    const int cells = rows[static_cast<size_t>(row)];
    const int cellWidth = across / cells, cellHeight = down / static_cast<int>(rows.size());
    const int a0 = position * cellWidth;
    const int a1 = position == cells - 1 ? across : a0 + cellWidth;
    const int d0 = row * cellHeight;
    const int d1 = row == static_cast<int>(rows.size()) - 1 ? down : d0 + cellHeight;
    if (landscape)
        cell = RECT{area.left + d0, area.top + a0, area.left + d1, area.top + a1};
    else
        cell = RECT{area.left + a0, area.top + d0, area.left + a1, area.top + d1};
    return TRUE;
}
