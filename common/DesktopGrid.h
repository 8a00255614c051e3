// The desktop grid: where the editors place a document window among the open ones when the
// windows are tiled. The windows form lines stacked along the area's longer side (rows when
// the area is at least as tall as wide, columns otherwise); each line holds its windows side by
// side across it, and a window's rank picks its line and cell, line 0 first.
#pragma once
#include <windows.h>
#include <vector>

// How many windows each line holds for count windows (at least one line).
std::vector<int> DesktopGridLines(int count);
// The cell of the window of the given rank among count windows in the area. With fewer than two
// windows, or when tiling is off, the whole area. Cells divide the area by integer division; the
// last cell of a line and the last line take the remainder.
RECT DesktopGridCell(const RECT& area, int count, int rank, BOOL tile);
