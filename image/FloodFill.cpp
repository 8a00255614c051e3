#include "image/FloodFill.h"
#include "common/DrawPrimitives.h"
#include "image/Convolve.h"
#include "image/DibAccess.h"
#include "image/NewDib.h"
#include "image/Surface32.h"
#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace {

// Tolerance of the magic eraser's fill; the squared distance at which erasing stops.
constexpr int kEraseTolerance = 12;
constexpr int kEraseDistanceCap = 1530;

struct Pending {
    int x;
    int y;
};

inline size_t Index(const SimilarColorFill& f, int x, int y) { return static_cast<size_t>(f.height - 1 - y) * f.width + x; }

inline bool IsSimilar(const SimilarColorFill& f, int x, int y, COLORREF seed, int tolerance)
{
    const BYTE* p = f.pixels + Index(f, x, y) * 4;
    return std::abs(p[2] - GetRValue(seed)) + std::abs(p[1] - GetGValue(seed)) + std::abs(p[0] - GetBValue(seed)) <= tolerance;
}

inline bool IsOpen(const SimilarColorFill& f, int x, int y, COLORREF seed, int tolerance)
{
    return !f.visited[Index(f, x, y)] && IsSimilar(f, x, y, seed, tolerance);
}

inline void Take(SimilarColorFill& f, int x, int y)
{
    const size_t i = Index(f, x, y);
    f.visited[i] = 1;
    memset(f.mask + i * 4, 0xFF, 4);
}

// Queues the neighbouring column nx at every row of [top, bottom] that starts a run of open pixels.
void QueueNeighbour(SimilarColorFill& f, std::vector<Pending>& stack, int nx, int top, int bottom, COLORREF seed,
                    int tolerance)
{
    bool inRun = false;
    for (int y = top; y <= bottom; ++y) {
        const bool open = IsOpen(f, nx, y, seed, tolerance);
        if (open && !inRun) stack.push_back(Pending{nx, y});
        inRun = open;
    }
}

COLORREF PixelColor(const Dib32Rows& image, int x, int y)
{
    const BYTE* p = image.Top(x, y);
    return RGB(p[2], p[1], p[0]);
}

}  // namespace

void FillSimilarColumn(SimilarColorFill& fill, int x, int y, COLORREF seed, int tolerance)
{
    if (!fill.pixels || !fill.mask || x < 0 || y < 0 || x >= fill.width || y >= fill.height) return;
    if (fill.visited.size() != static_cast<size_t>(fill.width) * fill.height) return;
    std::vector<Pending> stack;
    stack.push_back(Pending{x, y});
    while (!stack.empty()) {
        const Pending at = stack.back();
        stack.pop_back();
        if (!IsOpen(fill, at.x, at.y, seed, tolerance)) continue;
        // The span of the column: down from the row, then up from the row above it.
        int bottom = at.y;
        while (bottom < fill.height && IsOpen(fill, at.x, bottom, seed, tolerance)) Take(fill, at.x, bottom++);
        --bottom;
        int top = at.y - 1;
        while (top >= 0 && IsOpen(fill, at.x, top, seed, tolerance)) Take(fill, at.x, top--);
        ++top;
        if (at.x > 0) QueueNeighbour(fill, stack, at.x - 1, top, bottom, seed, tolerance);
        if (at.x < fill.width - 1) QueueNeighbour(fill, stack, at.x + 1, top, bottom, seed, tolerance);
    }
}

bool FillConnectedCells(std::vector<BYTE>& cells, int width, int height, int x, int y, RECT* bounds)
{
    if (width <= 0 || height <= 0 || cells.size() < static_cast<size_t>(width) * height) return false;
    if (x < 0 || y < 0 || x >= width || y >= height || cells[static_cast<size_t>(y) * width + x] != 1) return false;
    RECT box = {x, y, x + 1, y + 1};
    try {
        std::vector<Pending> stack;
        stack.push_back(Pending{x, y});
        while (!stack.empty()) {
            const Pending at = stack.back();
            stack.pop_back();
            BYTE* row = &cells[static_cast<size_t>(at.y) * width];
            if (row[at.x] != 1) continue;
            // the whole open span of the row through the cell
            int left = at.x, right = at.x;
            while (left > 0 && row[left - 1] == 1) --left;
            while (right < width - 1 && row[right + 1] == 1) ++right;
            memset(row + left, 2, static_cast<size_t>(right - left + 1));
            box.left = std::min<LONG>(box.left, left);
            box.right = std::max<LONG>(box.right, right + 1);
            box.top = std::min<LONG>(box.top, at.y);
            box.bottom = std::max<LONG>(box.bottom, at.y + 1);
            // one pending cell for every run of open cells beside the span
            for (int ny : {at.y - 1, at.y + 1}) {
                if (ny < 0 || ny >= height) continue;
                const BYTE* next = &cells[static_cast<size_t>(ny) * width];
                for (int i = left; i <= right; ++i)
                    if (next[i] == 1 && (i == left || next[i - 1] != 1)) stack.push_back(Pending{i, ny});
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (bounds) *bounds = box;
    return true;
}

bool CellRuns::Reset(int width, int height)
{
    m_runs.clear();
    m_rowStart.clear();
    m_filled.clear();
    m_width = m_height = 0;
    if (width <= 0 || height <= 0) return false;
    try {
        m_rowStart.reserve(static_cast<size_t>(height) + 1);
        m_rowStart.push_back(0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_width = width;
    m_height = height;
    return true;
}

bool CellRuns::AddRow(const BYTE* cells)
{
    if (!cells || m_rowStart.empty() || m_rowStart.size() > static_cast<size_t>(m_height)) return false;
    try {
        // eight cells at a time across runs of closed and of open cells
        constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
        auto word = [cells](int x) {
            uint64_t v;
            memcpy(&v, cells + x, 8);
            return v;
        };
        for (int x = 0; x < m_width;) {
            while (x + 8 <= m_width && word(x) == 0) x += 8;
            while (x < m_width && !cells[x]) ++x;
            if (x == m_width) break;
            const int left = x;
            while (x + 8 <= m_width && !((word(x) - kOnes) & ~word(x) & kHighs)) x += 8;   // no zero byte
            while (x < m_width && cells[x]) ++x;
            m_runs.push_back(Run{left, x});
        }
        m_rowStart.push_back(m_runs.size());
    } catch (const std::bad_alloc&) {
        m_runs.resize(m_rowStart.back());   // the row's runs so far go
        return false;
    }
    return true;
}

bool CellRuns::AddRow(const std::vector<std::pair<int, int>>& open)
{
    if (m_rowStart.empty() || m_rowStart.size() > static_cast<size_t>(m_height)) return false;
    int end = 0;
    for (const auto& [left, right] : open) {
        if (left < end || right <= left || right > m_width) return false;
        end = right;
    }
    try {
        for (const auto& [left, right] : open) {
            if (m_runs.size() > m_rowStart.back() && m_runs.back().right == left)
                m_runs.back().right = right;
            else
                m_runs.push_back(Run{left, right});
        }
        m_rowStart.push_back(m_runs.size());
    } catch (const std::bad_alloc&) {
        m_runs.resize(m_rowStart.back());
        return false;
    }
    return true;
}

bool CellRuns::FillFrom(int x, int y, RECT* bounds)
{
    if (m_rowStart.size() != static_cast<size_t>(m_height) + 1 || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return false;
    // the first run of row r that ends after column x (runs of a row lie in increasing order)
    auto firstEndingAfter = [this](int r, int column) {
        const auto begin = m_runs.begin() + static_cast<ptrdiff_t>(m_rowStart[r]);
        const auto end = m_runs.begin() + static_cast<ptrdiff_t>(m_rowStart[r + 1]);
        return static_cast<size_t>(
            std::upper_bound(begin, end, column, [](int c, const Run& run) { return c < run.right; }) - m_runs.begin());
    };
    const size_t seed = firstEndingAfter(y, x);
    if (seed >= m_rowStart[y + 1] || m_runs[seed].left > x) return false;
    RECT box = {m_runs[seed].left, y, m_runs[seed].right, y + 1};
    try {
        m_filled.assign(m_runs.size(), 0);
        // pending runs with their rows
        std::vector<std::pair<size_t, int>> stack;
        m_filled[seed] = 1;
        stack.emplace_back(seed, y);
        while (!stack.empty()) {
            const auto [index, row] = stack.back();
            stack.pop_back();
            const Run run = m_runs[index];
            box.left = std::min<LONG>(box.left, run.left);
            box.right = std::max<LONG>(box.right, run.right);
            box.top = std::min<LONG>(box.top, row);
            box.bottom = std::max<LONG>(box.bottom, row + 1);
            // every run above and below that shares a column with this one
            for (int next : {row - 1, row + 1}) {
                if (next < 0 || next >= m_height) continue;
                for (size_t i = firstEndingAfter(next, run.left); i < m_rowStart[next + 1] && m_runs[i].left < run.right; ++i)
                    if (!m_filled[i]) {
                        m_filled[i] = 1;
                        stack.emplace_back(i, next);
                    }
            }
        }
    } catch (const std::bad_alloc&) {
        m_filled.clear();
        return false;
    }
    if (bounds) *bounds = box;
    return true;
}

void CellRuns::FilledRow(int y, BYTE* out) const
{
    if (!out || y < 0 || y >= m_height) return;
    memset(out, 0, static_cast<size_t>(m_width));
    if (m_filled.size() != m_runs.size() || static_cast<size_t>(y) + 1 >= m_rowStart.size()) return;
    for (size_t i = m_rowStart[y]; i < m_rowStart[y + 1]; ++i)
        if (m_filled[i]) memset(out + m_runs[i].left, 1, static_cast<size_t>(m_runs[i].right - m_runs[i].left));
}

HGLOBAL MakeSimilarColorMask(HGLOBAL dib, int x, int y, int tolerance)
{
    DibLock lock(dib);
    Dib32Rows image;
    if (!image.Attach(lock) || x < 0 || y < 0 || x >= image.width || y >= image.height) return nullptr;
    NewDib mask(image.width, image.height, 32);
    if (!mask) return nullptr;
    SimilarColorFill fill;
    fill.width = image.width;
    fill.height = image.height;
    fill.pixels = image.pixels;
    fill.mask = mask.Pixels();
    try {
        fill.visited.assign(static_cast<size_t>(image.width) * image.height, 0);
        FillSimilarColumn(fill, x, y, PixelColor(image, x, y), tolerance);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return mask.Release();
}

BOOL EraseSimilarColorsInPlace(HGLOBAL dib, int x, int y)
{
    DibLock lock(dib);
    Dib32Rows image;
    if (!image.Attach(lock) || x < 0 || y < 0 || x >= image.width || y >= image.height) return FALSE;
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(lock.Info());
    if (header->biSize != sizeof(BITMAPINFOHEADER) || header->biCompression != BI_RGB || header->biHeight <= 0 ||
        GlobalSize(dib) != sizeof(BITMAPINFOHEADER) + static_cast<SIZE_T>(image.width) * image.height * 4)
        return FALSE;
    const int w = image.width, h = image.height;
    const size_t count = static_cast<size_t>(w) * h;
    const COLORREF seed = PixelColor(image, x, y);
    const int seedR = GetRValue(seed), seedG = GetGValue(seed), seedB = GetBValue(seed);
    // The area: the pixels of similar colour (cells 1, as stored) connected to the clicked one
    // (cells 2), and the stored rows and columns it spans.
    std::vector<BYTE> cells;
    RECT area;
    try {
        cells.resize(count);
        // each channel's distance from the seed's as a table: three loads a pixel instead of three
        // subtractions and absolute values
        short distanceR[256], distanceG[256], distanceB[256];
        for (int v = 0; v < 256; ++v) {
            distanceR[v] = static_cast<short>(std::abs(v - seedR));
            distanceG[v] = static_cast<short>(std::abs(v - seedG));
            distanceB[v] = static_cast<short>(std::abs(v - seedB));
        }
        const BYTE* p = image.pixels;
        BYTE* cell = cells.data();
        for (size_t i = 0; i < count; ++i, p += 4)
            cell[i] = distanceR[p[2]] + distanceG[p[1]] + distanceB[p[0]] <= kEraseTolerance;
        if (!FillConnectedCells(cells, w, h, x, h - 1 - y, &area)) return FALSE;
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    // The mask softened by the Blur kernel (the eight neighbours of 255 or 0, edges repeated,
    // divided by 8) gives the area's border pixels partial values; the alpha of each pixel under
    // it drops by the part of the mask the pixel's distance from the seed colour allows. Outside
    // the area and its one-pixel border the softened mask is 0 and every pixel stays as it is.
    const int left = std::max<int>(area.left - 1, 0), right = std::min<int>(area.right, w - 1);
    const int top = std::max<int>(area.top - 1, 0), bottom = std::min<int>(area.bottom, h - 1);
    const int span = right - left + 1;
    // the sum of each cell's own and its two horizontal neighbours' marks (edges repeated) for
    // the stored rows r - 1, r and r + 1 (rows past the edges repeated); each row is summed once
    // and moves up as the pass goes down
    std::vector<BYTE> sums[3], marks;
    try {
        for (std::vector<BYTE>& row : sums) row.resize(span);
        marks.resize(static_cast<size_t>(span) + 2);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    auto rowSums = [&](int r, std::vector<BYTE>& into) {
        const BYTE* row = &cells[static_cast<size_t>(r) * w];
        // the marks of columns left - 1 to right + 1, the image's edge columns repeated
        BYTE* mark = marks.data();
        mark[0] = row[std::max(left - 1, 0)] == 2;
        for (int i = 0; i < span; ++i) mark[i + 1] = row[left + i] == 2;
        mark[span + 1] = row[std::min(right + 1, w - 1)] == 2;
        BYTE* out = into.data();
        for (int i = 0; i < span; ++i) out[i] = static_cast<BYTE>(mark[i] + mark[i + 1] + mark[i + 2]);
    };
    rowSums(std::max(top - 1, 0), sums[0]);
    rowSums(top, sums[1]);
    for (int r = top; r <= bottom; ++r) {
        rowSums(std::min(r + 1, h - 1), sums[2]);
        const BYTE* above = sums[0].data();
        const BYTE* middle = sums[1].data();
        const BYTE* below = sums[2].data();
        const BYTE* own = &cells[static_cast<size_t>(r) * w];
        for (int i = 0; i < span; ++i) {
            const int c = left + i;
            // every value below is at least 0: unsigned divisions need no sign correction
            const unsigned marked = above[i] + middle[i] + below[i] - (own[c] == 2);
            const unsigned m = 255 * marked / 8;
            if (!m) continue;
            BYTE* p = image.At(c, r);
            const int dr = p[2] - seedR, dg = p[1] - seedG, db = p[0] - seedB;
            const unsigned distance = std::min(dr * dr + dg * dg + db * db, kEraseDistanceCap);
            const unsigned strength = 255 - distance / 6;
            const unsigned alpha = p[3];
            p[3] = static_cast<BYTE>(alpha - std::min(alpha, strength) * m / 255);
        }
        sums[0].swap(sums[1]);
        sums[1].swap(sums[2]);
    }
    // the header a new 32-bit image of the size has
    *header = Dib32Header(w, h);
    return TRUE;
}

HGLOBAL EraseSimilarColorsAtPoint(HGLOBAL dib, int x, int y)
{
    HGLOBAL copy = nullptr;
    {
        DibLock lock(dib);
        Dib32Rows image;
        if (!image.Attach(lock) || x < 0 || y < 0 || x >= image.width || y >= image.height) return nullptr;
        // the erased image has a header of its own: a new 32-bit one of the same size
        NewDib out(image.width, image.height, 32);
        if (!out) return nullptr;
        memcpy(out.Pixels(), image.pixels, static_cast<size_t>(image.width) * image.height * 4);
        copy = out.Release();
    }
    if (EraseSimilarColorsInPlace(copy, x, y)) return copy;
    GlobalFree(copy);
    return nullptr;
}
