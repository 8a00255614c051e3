// The desktop grid of the editors' document windows: n windows share the arrange area in rows
// of nearly equal counts (2 to 10 windows: 1,1; 1,2; 2,2; 1,2,2; 2,2,2; 2,2,3; 2,3,3; 3,3,3;
// 2,2,3,3), and in a landscape area the rows become columns.
#pragma once
#include <windows.h>
#include <vector>

// Cells per row, top to bottom, for count windows (empty for fewer than one).
std::vector<int> GetDesktopGridRows(int count);
// The cell of the window of that rank (0-based) among count windows: cells of a row share the
// width, rows share the height, the last cell of a row and the last row take the remainder.
// FALSE for a count below one or a rank outside 0..count-1.
BOOL GetDesktopGridCell(const RECT& area, int count, int rank, RECT& cell);
