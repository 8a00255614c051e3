#include "common/DesktopGrid.h"
#include <algorithm>

std::vector<int> DesktopGridLines(int count)
{
    if (count < 1) return {1};
    int n = 1;
    while ((n + 1) * (n + 1) <= count) ++n;
    if (n * n == count) return std::vector<int>(static_cast<size_t>(n), n);
    std::vector<int> lines(static_cast<size_t>(n + 1));
    int longLines, shortSize;
    if (count < n * (n + 1)) {
        shortSize = n - 1;
        longLines = count - (n - 1) * (n + 1);
    } else {
        shortSize = n;
        longLines = count - n * (n + 1);
    }
    for (int i = 0; i <= n; ++i) lines[static_cast<size_t>(i)] = i >= n + 1 - longLines ? shortSize + 1 : shortSize;
    return lines;
}

RECT DesktopGridCell(const RECT& area, int count, int rank, BOOL tile)
{
    if (count < 2 || !tile) return area;
    const std::vector<int> lines = DesktopGridLines(count);
    const int nLines = static_cast<int>(lines.size());
    rank = std::clamp(rank, 0, count - 1);
    int line = 0;
    while (line < nLines - 1 && rank >= lines[static_cast<size_t>(line)]) rank -= lines[static_cast<size_t>(line++)];
    const int inLine = lines[static_cast<size_t>(line)];
    rank = std::min(rank, inLine - 1);
    const int width = area.right - area.left, height = area.bottom - area.top;
    // rows one above the other when the area is tall, columns side by side when it is wide
    const BOOL rows = height >= width;
    const int along = rows ? height : width, across = rows ? width : height;
    const int lineSize = along / nLines, cellSize = across / inLine;
    const int a0 = line * lineSize, a1 = line == nLines - 1 ? along : a0 + lineSize;
    const int c0 = rank * cellSize, c1 = rank == inLine - 1 ? across : c0 + cellSize;
    RECT cell;
    if (rows)
        cell = {area.left + c0, area.top + a0, area.left + c1, area.top + a1};
    else
        cell = {area.left + a0, area.top + c0, area.left + a1, area.top + c1};
    return cell;
}
