// The magic eraser and the tolerance flood fill under it: the 4-connected area of pixels whose
// colour lies within a tolerance of the clicked pixel's, as a mask, and that area made
// transparent with a softened border. Points are x from the left, y from the top.
#pragma once
#include <windows.h>
#include <utility>
#include <vector>

// The state of one fill: the image's pixels, which pixels have been visited, and the mask.
struct SimilarColorFill {
    int width = 0;
    int height = 0;
    const BYTE* pixels = nullptr;   // 32-bit rows, bottom-up, width × 4 bytes each
    BYTE* mask = nullptr;           // the same layout; filled pixels become 0xFFFFFFFF
    std::vector<BYTE> visited;      // one byte per pixel, kept apart from the image
};

// Fills the column span of similar pixels through (x, y) and continues into the neighbouring
// columns until the whole 4-connected area is filled. A pixel is similar when
// |ΔR| + |ΔG| + |ΔB| to seed (a COLORREF) is at most tolerance. Pending spans wait on an
// explicit stack, so large and winding areas cannot exhaust the call stack.
void FillSimilarColumn(SimilarColorFill& fill, int x, int y, COLORREF seed, int tolerance);
// Marks the 4-connected area of open cells through (x, y) in a grid of width x height cells (one
// byte each, row by row; 1 = open, 0 = closed): its cells become 2. Row spans are filled whole
// and the runs of open cells above and below them wait on an explicit stack. The rectangle of the
// area (exclusive right and bottom) goes to bounds; false when (x, y) is no open cell or memory
// runs out.
bool FillConnectedCells(std::vector<BYTE>& cells, int width, int height, int x, int y, RECT* bounds);
// The open cells of a grid of width x height cells kept as runs, row by row, and the 4-connected
// area through one of them: a fill whose work grows with the runs, not with the cells, for
// large grids (a picture at three times its size) whose open cells lie in long runs.
class CellRuns {
public:
    // Starts an empty grid; false for a size of no cells.
    bool Reset(int width, int height);
    // Adds the next row (rows from the top, each once, in order): width bytes, non-zero open.
    // False when memory runs out or every row is in.
    bool AddRow(const BYTE* cells);
    // The same with the row given as its runs of open cells: cells [first, second), left to
    // right; runs that touch join. False, with nothing added, for runs out of order or off the
    // row, when memory runs out or every row is in.
    bool AddRow(const std::vector<std::pair<int, int>>& open);
    // Marks the 4-connected area of open cells through (x, y) as filled (every grid row added);
    // its rectangle (exclusive right and bottom) goes to bounds. False when (x, y) is no open
    // cell or memory runs out.
    bool FillFrom(int x, int y, RECT* bounds);
    // Row y of the filled area as width bytes: 1 in the area, 0 elsewhere.
    void FilledRow(int y, BYTE* out) const;
    // Calls f(left, right) for each run of row y in the filled area (cells [left, right), left
    // to right, no two touching): the area's row without a byte per cell.
    template <typename F>
    void ForEachFilledRun(int y, F f) const
    {
        if (y < 0 || y >= m_height || m_filled.size() != m_runs.size() || static_cast<size_t>(y) + 1 >= m_rowStart.size())
            return;
        for (size_t i = m_rowStart[y]; i < m_rowStart[y + 1]; ++i)
            if (m_filled[i]) f(m_runs[i].left, m_runs[i].right);
    }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    struct Run {
        int left, right;   // cells [left, right)
    };
    int m_width = 0, m_height = 0;
    std::vector<Run> m_runs;
    std::vector<size_t> m_rowStart;   // row y's runs: m_rowStart[y] to m_rowStart[y + 1] - 1
    std::vector<BYTE> m_filled;       // one flag per run: part of the area
};

// A new 32-bit mask of the image's size: white with alpha 255 over the area similar to the
// pixel at (x, y), zero elsewhere. Null unless the image is 32-bit and the point lies on it,
// or when memory runs out.
HGLOBAL MakeSimilarColorMask(HGLOBAL dib, int x, int y, int tolerance);
// A new 32-bit image whose alpha is lowered over the area similar to the pixel at (x, y): fully
// where the colour matches, less where it differs, partly along the softened border. Null as
// for MakeSimilarColorMask; the source is unchanged.
HGLOBAL EraseSimilarColorsAtPoint(HGLOBAL dib, int x, int y);
// The same change made to the image itself, whose block must be laid out as that new image's
// (a plain 32-bit bottom-up header and the pixel rows, nothing else); its header becomes that
// image's. FALSE, and the image unchanged, for another block or as for MakeSimilarColorMask.
BOOL EraseSimilarColorsInPlace(HGLOBAL dib, int x, int y);
