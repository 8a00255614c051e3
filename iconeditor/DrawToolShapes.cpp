// Brush footprints, lines of footprints and the fills of shapes for the drawing tools.
#include "iconeditor/DrawToolShapes.h"
#include "common/DrawPrimitives.h"
#include "fx/Gdi.h"
#include "iconeditor/DrawTool.h"
#include "iconeditor/IconDoc.h"
#include "iconeditor/IconView.h"
#include "iconmodel/IconObject.h"
#include "image/Composite.h"
#include "image/DisplayBrush.h"
#include "image/FloodFill.h"
#include "image/PackedDib.h"
#include "image/Surface32.h"
#include "common/ParallelWork.h"
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace {

// ------------------------------------------------------------------------------ footprints

void FillPixels(HDC dc, int left, int top, int right, int bottom, HBRUSH brush)
{
    const RECT r = {left, top, right + 1, bottom + 1};   // inclusive columns and rows
    ::FillRect(dc, &r, brush);
}

// A one-pixel line without its last point.
void PenLine(HDC dc, int x0, int y0, int x1, int y1)
{
    ::MoveToEx(dc, x0, y0, nullptr);
    ::LineTo(dc, x1, y1);
}

void Polygon4(HDC dc, int x, int y, int s, const double (&p)[8])
{
    POINT points[4];
    for (int i = 0; i < 4; ++i)
        points[i] = POINT{x + static_cast<int>(p[2 * i] * s), y + static_cast<int>(p[2 * i + 1] * s)};
    ::Polygon(dc, points, 4);
}

// The shared state of a line of footprints (user-interface thread only).
struct LinePlotState {
    int shape = 0;
    int mode = 0;
    RECT touched = {0, 0, 0, 0};
};
LinePlotState g_linePlot;

void JoinRect(RECT& into, const RECT& r)
{
    if (::IsRectEmpty(&into))
        into = r;
    else
        ::UnionRect(&into, &into, &r);
}

// ---------------------------------------------------------------------------- step colours

// Step k of n, mirrored for reflected gradients: 0, 2, 4 ... then back down.
int ReflectStep(int k, int n, BOOL reflected)
{
    if (!reflected) return k;
    const int r = 2 * k < n ? 2 * k : 2 * (n - k) - 2;
    return std::max(0, r);
}

COLORREF Blend(COLORREF a, COLORREF b, int k, int last)
{
    if (last <= 0) return a;
    auto ch = [&](int ca, int cb) { return (k * cb + (last - k) * ca) / last; };
    return RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)), ch(GetBValue(a), GetBValue(b)));
}

BOOL IsSpecialColor(DWORD c)
{
    return (c & 0xFF000000) == 0xF1000000 || (c & 0xFF000000) == 0xF2000000;
}

COLORREF RgbOfDrawColor(DWORD c, HPALETTE palette)
{
    if ((c & 0xFF000000) == 0x01000000 && palette) {
        PALETTEENTRY e = {};
        if (::GetPaletteEntries(palette, c & 0xFF, 1, &e) == 1) return RGB(e.peRed, e.peGreen, e.peBlue);
    }
    return c & 0xFFFFFF;
}

// The brushes of the gradient steps of a format without alpha.
class StepBrushes {
public:
    StepBrushes(const ShapeMaskFill& fill, HBITMAP target, BOOL maskFlag, int steps)
        : m_fill(fill), m_steps(std::max(1, steps))
    {
        BITMAP bm = {};
        ::GetObjectW(target, sizeof bm, &bm);
        m_monoTarget = bm.bmBitsPixel == 1;
        m_paletteRamp = fill.depth == 8 && !maskFlag && fill.palette;
        m_alphaRamp = fill.depth == 32 && maskFlag;
    }
    // The colour of step k: a palette-index colour, a grey alpha level or an RGB colour.
    COLORREF Color(int k) const
    {
        const int n = m_steps, last = n - 1;
        const int kr = ReflectStep(k, n, m_fill.reflected);
        if (m_paletteRamp) {
            const int a = static_cast<int>(m_fill.foreground & 0xFFFFFF), b = static_cast<int>(m_fill.background & 0xFFFFFF);
            const int lo = std::min(a, b), hi = std::max(a, b), range = hi - lo;
            int index = m_fill.leftButton ? lo : hi;
            if (last > 0)
                index = m_fill.leftButton ? lo + (last / 2 + kr * range) / last : lo + (last / 2 + (last - kr) * range) / last;
            index = std::clamp(index, lo, hi);
            return PALETTEINDEX(static_cast<WORD>(index));
        }
        if (m_alphaRamp) {
            const int a = m_fill.leftButton ? m_fill.foregroundAlpha : m_fill.backgroundAlpha;
            const int b = m_fill.leftButton ? m_fill.backgroundAlpha : m_fill.foregroundAlpha;
            const int g = last > 0 ? (kr * b + (last - kr) * a) / last : a;
            return RGB(g, g, g);
        }
        const COLORREF fg = RgbOfDrawColor(m_fill.foreground, m_fill.palette);
        const COLORREF bg = RgbOfDrawColor(m_fill.background, m_fill.palette);
        const COLORREF start = m_fill.leftButton ? fg : bg, end = m_fill.leftButton ? bg : fg;
        return Blend(start, end, kr, last);
    }
    HBRUSH Make(int k) const
    {
        const COLORREF c = Color(k);
        if (m_paletteRamp || m_alphaRamp || m_monoTarget) return ::CreateSolidBrush(c);
        return MakeDitheredBrush(c, m_fill.depth, 255);
    }

private:
    const ShapeMaskFill& m_fill;
    int m_steps;
    BOOL m_monoTarget = FALSE;
    BOOL m_paletteRamp = FALSE;
    BOOL m_alphaRamp = FALSE;
};

void FillWith(HDC dc, const RECT& r, HBRUSH brush)
{
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
}

// The ellipse of ring r (1..) of a radial gradient over width x height with m rings.
RECT RadialRing(int r, int m, int width, int height, int x0, int y0)
{
    const int d = m - (r - 1), e = 2 * d;
    RECT ring;
    if (width < height) {
        ring.left = (width - d * width / m) / 2;
        ring.right = ring.left + d * width / m + 2;
        ring.top = (height - e) / 2;
        ring.bottom = ring.top + e + 2;
    } else {
        ring.left = (width - e) / 2;
        ring.right = ring.left + e + 2;
        ring.top = (height - height * d / m) / 2;
        ring.bottom = ring.top + height * d / m + 2;
    }
    ::OffsetRect(&ring, x0, y0);
    return ring;
}

// Walks the border of the extent one pixel per step: right along the top, down the right edge,
// left along the bottom and up the left edge; visit(k, point) for every step.
template <typename Visit>
void WalkBorder(int x0, int y0, int width, int height, Visit visit)
{
    int x = x0, y = y0, k = 0;
    const int right = x0 + width - 1, bottom = y0 + height - 1;
    for (; x < right; ++x) visit(k++, x, y);
    for (; y < bottom; ++y) visit(k++, x, y);
    for (; x > x0; --x) visit(k++, x, y);
    for (; y > y0; --y) visit(k++, x, y);
}

// The grey alpha gradient of the fills with alpha when its value depends on the row alone or on
// the column alone (solid, vertical and horizontal fills, and the angle fill of a one-pixel
// extent): the value of every row (byRow) or column, -1 where the gradient paints nothing, and
// the range [from, to) of the other axis it paints. The values are those BuildGradientBitmap
// paints into a bitmap of (lastX + 1) x (lastY + 1), outside the painted part black.
struct GreyRamp {
    bool byRow = true;
    std::vector<int> value;
    int from = 0, to = 0;
    int At(int x, int y) const
    {
        const int along = byRow ? y : x, across = byRow ? x : y;
        return across >= from && across < to ? std::max(value[along], 0) : 0;
    }
};

// The rectangle a gradient spans: the extent (exclusive right and bottom), else the whole
// (lastX + 1) x (lastY + 1) bitmap.
struct GradientSpan {
    int x0, y0, width, height;
};
GradientSpan SpanOf(int lastX, int lastY, const RECT* extent)
{
    if (!extent) return GradientSpan{0, 0, lastX + 1, lastY + 1};
    return GradientSpan{extent->left, extent->top, extent->right - extent->left, extent->bottom - extent->top};
}

// False for the radial and the angle gradients, which only the painted bitmap gives.
bool MakeGreyRamp(int lastX, int lastY, int g1, int g2, int fillMode, const RECT* extent, GreyRamp& ramp)
{
    const GradientSpan span = SpanOf(lastX, lastY, extent);
    const int x0 = span.x0, y0 = span.y0, width = span.width, height = span.height;
    BOOL reflected = fillMode >= 10;
    int mode = fillMode % 10;
    if (mode == 4 && width == 1) {
        mode = 1;
        reflected = TRUE;
    } else if (mode == 4 && height == 1) {
        mode = 2;
        reflected = TRUE;
    }
    if (mode == 3 || mode == 4 || width < 1 || height < 1) return false;
    auto grey = [&](int k, int n) {
        const int last = n - 1;
        if (last <= 0) return g1;
        const int kr = ReflectStep(k, n, reflected);
        return (kr * g2 + (last - kr) * g1) / last;
    };
    const int columns = lastX + 1, rows = lastY + 1;
    ramp.byRow = mode != 2;
    ramp.value.assign(ramp.byRow ? rows : columns, -1);
    if (mode == 1) {
        for (int k = 0; k < height; ++k)
            if (y0 + k >= 0 && y0 + k < rows) ramp.value[y0 + k] = grey(k, height);
        ramp.from = std::clamp(x0, 0, columns);
        ramp.to = std::clamp(x0 + width + 1, 0, columns);
    } else if (mode == 2) {
        for (int k = 0; k < width; ++k)
            if (x0 + k >= 0 && x0 + k < columns) ramp.value[x0 + k] = grey(k, width);
        ramp.from = std::clamp(y0, 0, rows);
        ramp.to = std::clamp(y0 + height + 1, 0, rows);
    } else {
        // every other mode is solid over the whole bitmap, whatever the extent
        std::fill(ramp.value.begin(), ramp.value.end(), g1);
        ramp.from = 0;
        ramp.to = columns;
    }
    return true;
}

// Whether a shape's cell or pixel is inside: cells are non-zero bytes, pixels of a shape bitmap
// are not black.
inline bool IsInside(BYTE cell) { return cell != 0; }
inline bool IsInside(uint32_t pixel) { return (pixel & 0xFFFFFF) != 0; }

// Adds to sums[x] (x < w) the greys of the inside pixels of block x of a row of the shape, the
// block being the row's columns [x * scale, (x + 1) * scale).
template <typename Cell, typename Grey>
void AddInsideGreys(const Cell* inside, const Grey* greys, int w, int scale, int* sums)
{
    if (scale == 3) {
        for (int x = 0; x < w; ++x, inside += 3, greys += 3)
            sums[x] += (IsInside(inside[0]) ? greys[0] : 0) + (IsInside(inside[1]) ? greys[1] : 0) +
                       (IsInside(inside[2]) ? greys[2] : 0);
        return;
    }
    for (int x = 0, X = 0; x < w; ++x)
        for (int k = 0; k < scale; ++k, ++X) sums[x] += IsInside(inside[X]) ? greys[X] : 0;
}

// Adds grey times the count of inside pixels among the row's columns [from, to) of block x to
// sums[x] (x < w).
template <typename Cell>
void AddInsideCounts(const Cell* inside, int from, int to, int grey, int w, int scale, int* sums)
{
    from = std::max(from, 0);
    to = std::min(to, w * scale);
    if (from >= to || grey == 0) return;
    int x = from / scale;
    // a first block entered part way, then whole blocks, then a last block left part way
    int X = from;
    if (X % scale) {
        int count = 0;
        for (; X % scale && X < to; ++X) count += IsInside(inside[X]);
        sums[x++] += grey * count;
    }
    const int wholeEnd = to / scale;
    if (scale == 3) {
        for (; x < wholeEnd; ++x, X += 3)
            sums[x] += grey * (IsInside(inside[X]) + IsInside(inside[X + 1]) + IsInside(inside[X + 2]));
    } else {
        for (; x < wholeEnd; ++x) {
            int count = 0;
            for (int k = 0; k < scale; ++k, ++X) count += IsInside(inside[X]);
            sums[x] += grey * count;
        }
    }
    if (X < to) {
        int count = 0;
        for (; X < to; ++X) count += IsInside(inside[X]);
        sums[x] += grey * count;
    }
}

// The mask of BuildShapeFill: each image pixel the mean of its scale x scale block of the shape's
// pixels, the gradient's grey where the shape is not black and black elsewhere (what masking the
// painted gradient by the shape and averaging the blocks gives). addRow(Y, sums) adds the greys
// of the inside pixels of the shape's row Y (from the top) to the sums of their blocks (w
// values), false on failure. Null on failure.
template <typename AddRow>
HBITMAP MaskFromRows(int W, int H, int scale, AddRow addRow)
{
    Surface32 out;
    const int w = W / scale, h = H / scale, area = scale * scale;
    if (w <= 0 || h <= 0 || !out.Allocate(w, h)) return nullptr;
    std::vector<int> sums(w);
    for (int y = 0; y < h; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int dy = 0; dy < scale; ++dy)
            if (!addRow(y * scale + dy, sums.data())) return nullptr;
        auto* d = reinterpret_cast<uint32_t*>(out.Row(h - 1 - y));
        for (int x = 0; x < w; ++x) {
            const uint32_t v = static_cast<uint32_t>(area == 9 ? sums[x] / 9 : sums[x] / area);
            d[x] = v | v << 8 | v << 16;
        }
    }
    return MakeScreenBitmapFromSurface(out);
}

// The same with insideRow(Y) giving the shape's row Y as cells or pixels (W values, see
// IsInside; null on failure) and greysRow(Y) the gradient's greys of that row (W values).
template <typename InsideRow, typename GreysRow>
HBITMAP MaskFromGreys(int W, int H, int scale, InsideRow insideRow, GreysRow greysRow)
{
    const int w = W / scale;
    return MaskFromRows(W, H, scale, [&](int Y, int* sums) {
        const auto* inside = insideRow(Y);
        if (!inside) return false;
        AddInsideGreys(inside, greysRow(Y), w, scale, sums);
        return true;
    });
}

// The same from a ramp instead of a row of greys.
template <typename InsideRow>
HBITMAP MaskFromRamp(int W, int H, int scale, const GreyRamp& ramp, InsideRow insideRow)
{
    const int w = W / scale;
    if (ramp.byRow) {
        // one grey over the painted columns of each row: counts of inside pixels times the grey;
        // a row of grey 0 adds nothing
        return MaskFromRows(W, H, scale, [&](int Y, int* sums) {
            const int v = std::max(ramp.value[Y], 0);
            if (v == 0 || ramp.from >= std::min<int>(ramp.to, W)) return true;
            const auto* inside = insideRow(Y);
            if (!inside) return false;
            AddInsideCounts(inside, ramp.from, ramp.to, v, w, scale, sums);
            return true;
        });
    }
    // a grey for every column over the painted rows, none elsewhere
    std::vector<int> greys(static_cast<size_t>(W), 0);
    for (int X = 0; X < W; ++X) greys[X] = std::max(ramp.value[X], 0);
    return MaskFromRows(W, H, scale, [&](int Y, int* sums) {
        if (Y < ramp.from || Y >= ramp.to) return true;
        const auto* inside = insideRow(Y);
        if (!inside) return false;
        AddInsideGreys(inside, greys.data(), w, scale, sums);
        return true;
    });
}

// The rows of a shape bitmap (white or any colour inside, black outside) as pixels, copied a
// band of rows at a time: a shape three times the image's size never needs a copy of its own.
class ShapeRows {
public:
    explicit ShapeRows(HBITMAP shape) : m_source(shape)
    {
        BITMAP bm = {};
        if (!::GetObjectW(shape, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return;
        m_width = bm.bmWidth;
        m_height = bm.bmHeight;
        m_band = std::min(32, m_height);
        if (!m_section.Create(m_width, m_band)) m_width = m_height = 0;
    }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Row Y from the top (Width() pixels, non-black inside), valid until the next call; null on
    // failure.
    const uint32_t* Row(int Y)
    {
        if (m_bandTop < 0 || Y < m_bandTop || Y >= m_bandTop + m_band) {
            m_bandTop = std::min(Y, m_height - m_band);   // the last band ends at the bottom row
            if (!m_section.CopyFrom(m_source.dc(), 0, m_bandTop)) {
                m_bandTop = -1;
                return nullptr;
            }
        }
        // the section's rows are bottom-up: band row j is stored row band - 1 - j
        return reinterpret_cast<const uint32_t*>(m_section.At(0, m_band - 1 - (Y - m_bandTop)));
    }

private:
    SelectedBitmap m_source;
    DibSection32 m_section;
    int m_width = 0, m_height = 0, m_band = 0, m_bandTop = -1;
};

// MaskFromGreys for a shape bitmap of W x H pixels, bands of image rows on several threads, each
// band reading its rows of the shape itself: greysBand(top, count, greys) gives the greys of the
// shape's rows [top, top + count) (W a row, from greys on; safe to call from any thread), false
// on failure. Null on failure.
template <typename GreysBand>
HBITMAP MaskFromShapeGreys(HBITMAP shape, int W, int H, int scale, GreysBand greysBand)
{
    Surface32 out;
    const int w = W / scale, h = H / scale, area = scale * scale;
    if (w <= 0 || h <= 0 || !out.Allocate(w, h)) return nullptr;
    constexpr int kBandRows = 32;   // image rows
    std::atomic<bool> ok{true};
    ForEachInParallel(static_cast<size_t>((h + kBandRows - 1) / kBandRows), [&](size_t band) {
        const int y0 = static_cast<int>(band) * kBandRows, y1 = std::min(h, y0 + kBandRows);
        const int top = y0 * scale, count = (y1 - y0) * scale;
        // the shape's rows [top, top + count), stored bottom-up: row Y is stored row top + count - 1 - Y
        // (the shape's rows and the greys are written whole before they are read)
        std::unique_ptr<uint32_t[]> pixels(new (std::nothrow) uint32_t[static_cast<size_t>(W) * count]);
        std::unique_ptr<BYTE[]> greys(new (std::nothrow) BYTE[static_cast<size_t>(W) * count]);
        std::vector<int> sums;
        try {
            sums.resize(static_cast<size_t>(w));
        } catch (const std::bad_alloc&) {
            ok = false;
            return;
        }
        if (!pixels || !greys || !greysBand(top, count, greys.get())) {
            ok = false;
            return;
        }
        BITMAPINFO info = Dib32Info(W, H);
        HDC dc = ::CreateCompatibleDC(nullptr);
        const int read = dc ? ::GetDIBits(dc, shape, static_cast<UINT>(H - top - count), static_cast<UINT>(count),
                                          pixels.get(), &info, DIB_RGB_COLORS)
                            : 0;
        if (dc) ::DeleteDC(dc);
        if (read != count) {
            ok = false;
            return;
        }
        for (int y = y0; y < y1; ++y) {
            std::fill(sums.begin(), sums.end(), 0);
            for (int dy = 0; dy < scale; ++dy) {
                const int Y = y * scale + dy;
                AddInsideGreys(pixels.get() + static_cast<size_t>(top + count - 1 - Y) * W,
                               greys.get() + static_cast<size_t>(Y - top) * W, w, scale, sums.data());
            }
            auto* d = reinterpret_cast<uint32_t*>(out.Row(h - 1 - y));
            for (int x = 0; x < w; ++x) {
                const uint32_t v = static_cast<uint32_t>(area == 9 ? sums[x] / 9 : sums[x] / area);
                d[x] = v | v << 8 | v << 16;
            }
        }
    });
    return ok ? MakeScreenBitmapFromSurface(out) : nullptr;
}

HBITMAP MaskFromRamp(HBITMAP shape, int scale, const GreyRamp& ramp)
{
    ShapeRows rows(shape);
    if (rows.Width() <= 0) return nullptr;
    return MaskFromRamp(rows.Width(), rows.Height(), scale, ramp, [&](int Y) { return rows.Row(Y); });
}

// ----------------------------------------------------- radial and angle gradients, computed

// A picture being computed, columns x rows, or a band of its rows from row first on: image row
// y (from the top) starts at base + (y - first) * stride.
template <typename Pixel>
struct PixelRows {
    Pixel* base = nullptr;
    ptrdiff_t stride = 0;
    int columns = 0, rows = 0;
    int first = 0;
    Pixel* Row(int y) const { return base + (y - first) * stride; }
};

// Paints spans from the last painted to the first: a pixel keeps the first value it gets, so
// that what was painted on top stays on top. Each row keeps the columns it has painted as sorted
// disjoint intervals (one for nested rings).
template <typename Pixel>
class UnderPainter {
public:
    explicit UnderPainter(const PixelRows<Pixel>& rows) : m_rows(rows), m_painted(std::max(rows.rows, 0)) {}
    void Span(int y, int from, int to, Pixel value)
    {
        if (y < 0 || y >= m_rows.rows) return;
        from = std::max(from, 0);
        to = std::min(to, m_rows.columns);
        if (from >= to) return;
        Pixel* row = m_rows.Row(y);
        std::vector<Interval>& painted = m_painted[y];
        int x = from;
        for (const Interval& i : painted) {
            if (i.to <= x) continue;
            if (i.from >= to) break;
            if (i.from > x) std::fill(row + x, row + i.from, value);
            x = std::max(x, i.to);
            if (x >= to) break;
        }
        if (x < to) std::fill(row + x, row + to, value);
        // join [from, to) to the painted intervals it overlaps or touches
        Interval joined = {from, to};
        size_t first = 0;
        while (first < painted.size() && painted[first].to < from) ++first;
        size_t last = first;
        while (last < painted.size() && painted[last].from <= to) {
            joined.from = std::min(joined.from, painted[last].from);
            joined.to = std::max(joined.to, painted[last].to);
            ++last;
        }
        if (first == last) {
            painted.insert(painted.begin() + static_cast<ptrdiff_t>(first), joined);
        } else {
            painted[first] = joined;
            painted.erase(painted.begin() + static_cast<ptrdiff_t>(first + 1), painted.begin() + static_cast<ptrdiff_t>(last));
        }
    }

private:
    struct Interval {
        int from, to;
    };
    PixelRows<Pixel> m_rows;
    std::vector<std::vector<Interval>> m_painted;
};

// Sets the n pixels from p to value: most spans of the rings of a radial gradient are a pixel or
// two long, where a call to fill them costs more than the stores.
template <typename Pixel>
inline void SetPixelRun(Pixel* p, int n, Pixel value)
{
    if (n > 8) {
        std::fill(p, p + n, value);
        return;
    }
    switch (n) {
    case 8: p[7] = value; [[fallthrough]];
    case 7: p[6] = value; [[fallthrough]];
    case 6: p[5] = value; [[fallthrough]];
    case 5: p[4] = value; [[fallthrough]];
    case 4: p[3] = value; [[fallthrough]];
    case 3: p[2] = value; [[fallthrough]];
    case 2: p[1] = value; [[fallthrough]];
    case 1: p[0] = value; break;
    default: break;
    }
}

// The insets of the lower rows of what Ellipse fills with a null pen in a w x h rectangle
// (w, h > 2): row h / 2 + i covers the columns [lower[i], w - lower[i]) for i < h - h / 2, and
// row h - 1 - (h / 2 + i) the same (the rows mirror about the middle); an inset of w leaves the
// row empty. The rows are walked down from the middle with the integer error of the ellipse
// through the rectangle's corner pixels, stepping out a column or down a row (or both) as the
// error says, as the platform's elliptic region of the rectangle one pixel larger is made.
// In very narrow ellipses the walk reaches the side before the lowest rows: those rows stay
// empty, as Ellipse leaves them (the platform's region leaves them unset).
void EllipseInsets(int w, int h, int* lower)
{
    const int middle = h / 2, rows = h - middle;
    std::fill(lower, lower + rows, w);
    const int64_t a = w - 1, b = h - 1;
    const int64_t aStep = 8 * a * a, bStep = 8 * b * b;
    int64_t dx = 4 * b * b * (1 - a), dy = 4 * a * a * (1 + b % 2);
    int64_t err = dx + dy + a * a * (b % 2);
    int x = 0, y = 0;
    lower[0] = 0;
    while (x <= w / 2) {
        const int64_t e2 = 2 * err;
        if (e2 >= dx) {
            ++x;
            dx += bStep;
            err += dx;
        }
        if (e2 <= dy) {
            ++y;
            dy += aStep;
            err += dy;
            if (y >= rows) break;
            lower[y] = x;
        }
    }
}

// The inset of row i of an ellipse of h rows from the insets of its lower rows.
inline int EllipseInset(const int* lower, int h, int i)
{
    const int middle = h / 2;
    return lower[i >= middle ? i - middle : h - 1 - i - middle];
}

// The rows of what Ellipse(left, top, right, bottom) fills with a null pen, as span(y, from, to)
// (empty rows too): the rows of EllipseInsets, or the rectangle without its last column and row
// when either side is 2 pixels or less. inset: scratch space.
template <typename Span>
void EllipseRows(const RECT& e, std::vector<int>& inset, Span span)
{
    const int w = e.right - e.left, h = e.bottom - e.top;
    if (w <= 0 || h <= 0) return;
    if (w <= 2 || h <= 2) {
        for (int y = e.top; y < e.bottom - 1; ++y) span(y, e.left, e.right - 1);
        return;
    }
    inset.resize(static_cast<size_t>(h - h / 2));
    EllipseInsets(w, h, inset.data());
    for (int i = 0; i < h; ++i) {
        const int d = EllipseInset(inset.data(), h, i);
        span(e.top + i, e.left + d, e.right - d);
    }
}

// Paints the columns [from, f) and [t, to) of a row with value, where the columns [f, t) are
// painted again afterwards: a gap between two rings is mostly a pixel or two, and four pixels
// at each end of [from, to) are stored without a branch on the gaps' lengths.
template <typename Pixel>
inline void PaintBetween(Pixel* row, int from, int f, int t, int to, Pixel value)
{
    if (to - from < 4) {
        SetPixelRun(row + from, f - from, value);
        SetPixelRun(row + t, to - t, value);
        return;
    }
    Pixel* left = row + from;
    left[0] = left[1] = left[2] = left[3] = value;
    if (f - from > 4) std::fill(left + 4, row + f, value);
    Pixel* right = row + to - 4;
    right[0] = right[1] = right[2] = right[3] = value;
    if (to - t > 4) std::fill(row + t, right, value);
}

// The floor and the ceiling of n / d for d > 0 (a division of 32 bits where the values allow,
// several times quicker than one of 64).
inline int64_t FloorDiv(int64_t n, int64_t d)
{
    const int64_t m = n >= 0 ? n : -n + d - 1;   // floor(n / d) is m / d, or -(m / d) for n < 0
    const int64_t q = m <= UINT32_MAX && d <= UINT32_MAX ? static_cast<uint32_t>(m) / static_cast<uint32_t>(d) : m / d;
    return n >= 0 ? q : -q;
}
inline int64_t CeilDiv(int64_t n, int64_t d) { return -FloorDiv(-n, d); }

// The pixels of the rows [top, bottom) of out (rows inside out) that a one-pixel solid pen sets
// for LineTo from (x0, y0) to (x1, y1): every point of the line but its end, ties between two
// rows or columns broken as the platform breaks them in each octant. Step t of the line (t = 0
// at (x0, y0)) has taken ceil((2 minor t - major + bias) / (2 major)) steps along the minor
// axis, so the steps in the rows and columns of out are found without walking the others.
template <typename Pixel>
void LineStepsInRows(const PixelRows<Pixel>& out, int top, int bottom, int x0, int y0, int x1, int y1, Pixel value)
{
    const int dx = x1 - x0, dy = y1 - y0, adx = std::abs(dx), ady = std::abs(dy);
    if (!adx && !ady) return;
    if (std::max(y0, y1) < top || std::min(y0, y1) >= bottom) return;
    int octant;   // 1..8, counterclockwise from the positive x axis in device space (y down)
    if (dy > 0)
        octant = dx > 0 ? (dx > dy ? 1 : 2) : (-dx > dy ? 4 : 3);
    else
        octant = dx < 0 ? (-dx > -dy ? 5 : 6) : (dx > -dy ? 8 : 7);
    const int bias = (0xB4 >> (octant - 1)) & 1;   // octants 3, 5, 6 and 8 step on a tie
    const bool xMajor = adx > ady;
    const int64_t major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
    const int xi = dx > 0 ? 1 : -1, yi = dy > 0 ? 1 : -1;
    // the first step that has taken at least j minor steps
    auto firstWith = [&](int64_t j) -> int64_t {
        if (j <= 0) return 0;
        if (minor == 0) return major;
        return std::min<int64_t>(major, FloorDiv(2 * major * (j - 1) + major - bias, 2 * minor) + 1);
    };
    // the steps along an axis from v0 (by +1 or -1 a step) that stay in [from, to), and the
    // steps of the line that take them
    auto stepsIn = [&](int v0, int vi, int from, int to, bool alongMajor, int64_t& tFrom, int64_t& tTo) {
        const int64_t sFrom = vi > 0 ? from - v0 : v0 - (to - 1), sTo = vi > 0 ? to - v0 : v0 - from + 1;
        if (alongMajor) {
            tFrom = std::max<int64_t>(sFrom, 0);
            tTo = std::min<int64_t>(sTo, major);
        } else {
            tFrom = firstWith(sFrom);
            tTo = firstWith(sTo);
        }
    };
    int64_t rowFrom = 0, rowTo = major, columnFrom = 0, columnTo = major;
    if (std::min(y0, y1) < top || std::max(y0, y1) >= bottom) stepsIn(y0, yi, top, bottom, !xMajor, rowFrom, rowTo);
    if (std::min(x0, x1) < 0 || std::max(x0, x1) >= out.columns) stepsIn(x0, xi, 0, out.columns, xMajor, columnFrom, columnTo);
    const int64_t tFrom = std::max(rowFrom, columnFrom), tTo = std::min(rowTo, columnTo);
    if (tFrom >= tTo) return;
    const int64_t j = CeilDiv(2 * minor * tFrom - major + bias, 2 * major);   // minor steps before tFrom
    const int x = static_cast<int>(x0 + xi * (xMajor ? tFrom : j)), y = static_cast<int>(y0 + yi * (xMajor ? j : tFrom));
    // the error with the tie's bias added: a minor step where it is above 0
    int e = static_cast<int>(2 * minor - major + 2 * minor * tFrom - 2 * major * j) + bias;
    const int addStep = static_cast<int>(2 * minor - 2 * major), addStay = static_cast<int>(2 * minor);
    const ptrdiff_t xStep = xi, yStep = yi > 0 ? out.stride : -out.stride;
    const ptrdiff_t majorStep = xMajor ? xStep : yStep, minorStep = xMajor ? yStep : xStep;
    Pixel* p = out.Row(y) + x;
    for (int64_t t = tFrom; t < tTo; ++t) {
        *p = value;
        if (e > 0) {
            p += minorStep;
            e += addStep;
        } else {
            e += addStay;
        }
        p += majorStep;
    }
}

// The radial (mode 3) or angle (mode 4) gradient BuildGradientBitmap paints over the span,
// prepared for computing any band of rows on its own (bands share no pixel), as values
// (value(k, n) is step k of n). Pixels the gradient leaves unpainted are not touched.
//
// The angle gradient: lines from the centre to every point of the border and back, in the
// order painted. A line sets the same pixels in both directions (ties are broken the other way
// in the opposite octant), so out and back is the line from the border point with the centre;
// a band paints each line's steps in its rows.
//
// The radial gradient: rings from the innermost, painted last, out to ring 0, the whole span.
// Where the rings nest (their rows inside the picture are nested ranges and on every row each
// ring's columns lie inside those of the ring around it) each pixel takes the value of the
// innermost ring covering it, and every pixel is written once: a row keeps the columns of the
// innermost ring so far, and the next ring in paints the columns between the two. Rings are
// taken a few at a time over the band's rows, so that the rows of their ellipses stay at hand.
// Where they do not nest, Paint is false and PaintRingsOver paints them one over the other.
template <typename Pixel>
class RoundGradient {
public:
    // False where the rows of the radial rings do not nest.
    template <typename Value>
    bool Prepare(int mode, const GradientSpan& span, int rows, Value value)
    {
        m_mode = mode;
        const int x0 = span.x0, y0 = span.y0, width = span.width, height = span.height;
        if (mode == 4) {
            const int n = 2 * (width + height);
            const int cy = y0 + height / 2;
            m_centre = POINT{x0 + width / 2, cy};
            int top = cy, bottom = cy;   // the rows the lines cross
            WalkBorder(x0, y0, width, height, [&](int k, int px, int py) {
                m_values.push_back(value(k, n));
                m_border.push_back(POINT{px, py});
                top = std::min(top, py);
                bottom = std::max(bottom, py);
            });
            m_firstRow = std::max(0, top);
            m_endRow = std::min(rows, bottom + 1);
            return true;
        }
        const int m = std::max(width, height) / 2;
        m_rings.reserve(static_cast<size_t>(std::max(m, 1)));
        m_rings.push_back(Ring{x0, y0, x0 + width + 1, y0 + height + 1, false, value(0, std::max(1, m))});
        for (int r = 1; r < m; ++r) {
            const RECT e = RadialRing(r, m, width, height, x0, y0);
            const int w = e.right - e.left, h = e.bottom - e.top;
            if (w <= 0 || h <= 0) return false;
            // what EllipseRows fills for a rectangle 2 pixels or less across
            const Ring ring = w <= 2 || h <= 2 ? Ring{e.left, e.top, e.right - 1, e.bottom - 1, false, value(r, m)}
                                               : Ring{e.left, e.top, e.right, e.bottom, true, value(r, m)};
            // rows outside the picture are not painted: only the rows inside need to nest
            const Ring& around = m_rings.back();
            if (std::max(ring.top, 0) < std::max(around.top, 0) || std::min(ring.bottom, rows) > std::min(around.bottom, rows))
                return false;
            m_rings.push_back(ring);
        }
        // the insets of the ellipses' lower rows, a block of rings at a time, the block's insets
        // of each lower row side by side (the rings of a block share their middle row within a
        // row or so, so that the insets one row of the picture takes lie together)
        const size_t blocks = (m_rings.size() + kBlock - 1) / kBlock;
        m_blockStart.assign(blocks + 1, 0);
        for (size_t b = 0; b < blocks; ++b) {
            int lowerRows = 0;
            for (size_t r = b * kBlock; r < std::min(m_rings.size(), (b + 1) * kBlock); ++r)
                if (m_rings[r].ellipse) lowerRows = std::max(lowerRows, (m_rings[r].bottom - m_rings[r].top + 1) / 2);
            m_blockStart[b + 1] = m_blockStart[b] + static_cast<size_t>(lowerRows) * kBlock;
        }
        m_lower.resize(m_blockStart.back());
        ForEachInParallel(blocks, [&](size_t b) {
            std::vector<int> lower;
            for (size_t r = b * kBlock; r < std::min(m_rings.size(), (b + 1) * kBlock); ++r) {
                const Ring& ring = m_rings[r];
                if (!ring.ellipse) continue;
                const int h = ring.bottom - ring.top;
                lower.resize(static_cast<size_t>(h - h / 2));
                EllipseInsets(ring.right - ring.left, h, lower.data());
                int* to = m_lower.data() + m_blockStart[b] + (r - b * kBlock);
                for (size_t k = 0; k < lower.size(); ++k) to[k * kBlock] = lower[k];
            }
        });
        m_firstRow = std::max(m_rings[0].top, 0);
        m_endRow = std::min(m_rings[0].bottom, rows);
        return true;
    }
    // The rows the gradient paints: [FirstRow(), EndRow()).
    int FirstRow() const { return m_firstRow; }
    int EndRow() const { return m_endRow; }
    // Paints the rows [top, bottom) of out (which holds them). False, with some of the rows'
    // covered pixels painted, where the radial rings do not nest.
    bool Paint(const PixelRows<Pixel>& out, int top, int bottom) const
    {
        top = std::max(top, m_firstRow);
        bottom = std::min(bottom, m_endRow);
        if (top >= bottom) return true;
        if (m_mode == 4) {
            const int cx = m_centre.x, cy = m_centre.y;
            const bool centreHere = cx >= 0 && cx < out.columns && cy >= top && cy < bottom;
            for (size_t k = 0; k < m_border.size(); ++k) {
                const POINT p = m_border[k];
                LineStepsInRows(out, top, bottom, p.x, p.y, cx, cy, m_values[k]);
                if (centreHere && (p.x != cx || p.y != cy)) out.Row(cy)[cx] = m_values[k];
            }
            return true;
        }
        // per row the columns [from, to) of the innermost ring so far and its value, not yet
        // painted
        struct Inner {
            int from = 0, to = 0;
            Pixel v{};
        };
        std::vector<Inner> inner(static_cast<size_t>(bottom - top));
        for (size_t first = 0; first < m_rings.size(); first += kBlock) {
            const size_t last = std::min(first + kBlock, m_rings.size());
            const int* insets = m_lower.data() + m_blockStart[first / kBlock] - first;   // ring j's at [k * kBlock + j]
            const int from = std::max(m_rings[first].top, top), to = std::min(m_rings[first].bottom, bottom);
            for (int y = from; y < to; ++y) {
                Inner in = inner[static_cast<size_t>(y - top)];
                Pixel* row = out.Row(y);
                for (size_t j = first; j < last; ++j) {
                    const Ring& ring = m_rings[j];
                    if (y < ring.top || y >= ring.bottom) break;   // nor do the rings inside it
                    int f = ring.left, t = ring.right;
                    if (ring.ellipse) {
                        const int h = ring.bottom - ring.top, i = y - ring.top, middle = h / 2;
                        const int k = i >= middle ? i - middle : h - 1 - i - middle;
                        const int inset = insets[static_cast<size_t>(k) * kBlock + j];
                        f += inset;
                        t -= inset;
                    }
                    f = std::max(f, 0);
                    t = std::min(t, out.columns);
                    if (f >= t) continue;
                    if (in.from < in.to) {
                        if (f < in.from || t > in.to) return false;
                        PaintBetween(row, in.from, f, t, in.to, in.v);
                    }
                    in.from = f;
                    in.to = t;
                    in.v = ring.v;
                }
                inner[static_cast<size_t>(y - top)] = in;
            }
        }
        for (int y = top; y < bottom; ++y) {
            const Inner& in = inner[static_cast<size_t>(y - top)];
            if (in.from < in.to) SetPixelRun(out.Row(y) + in.from, in.to - in.from, in.v);
        }
        return true;
    }

private:
    // a radial ring covers the rows [top, bottom); an ellipse's row top + i the columns
    // [left + inset, right - inset) (EllipseInset), a rectangle's rows the columns [left, right)
    struct Ring {
        int left, top, right, bottom;
        bool ellipse;
        Pixel v;
    };
    static constexpr size_t kBlock = 16;   // rings taken together
    int m_mode = 0;
    int m_firstRow = 0, m_endRow = 0;
    std::vector<Ring> m_rings;
    // the insets of the lower rows of the rings of block b: ring b * kBlock + j's lower row k
    // at m_lower[m_blockStart[b] + k * kBlock + j]
    std::vector<size_t> m_blockStart;
    std::vector<int> m_lower;
    POINT m_centre = {0, 0};
    std::vector<POINT> m_border;
    std::vector<Pixel> m_values;
};

// The radial gradient where its rings do not nest: each ring's rows painted in turn, from the
// innermost out, every pixel keeping the first value it gets.
template <typename Pixel, typename Value>
void PaintRingsOver(const PixelRows<Pixel>& out, const GradientSpan& span, Value value)
{
    const int x0 = span.x0, y0 = span.y0, width = span.width, height = span.height;
    const int m = std::max(width, height) / 2;
    UnderPainter<Pixel> painter(out);
    std::vector<int> inset;
    for (int r = m - 1; r >= 1; --r) {
        const Pixel v = value(r, m);
        EllipseRows(RadialRing(r, m, width, height, x0, y0), inset, [&](int y, int from, int to) { painter.Span(y, from, to, v); });
    }
    const Pixel v0 = value(0, std::max(1, m));
    for (int y = y0; y < y0 + height + 1; ++y) painter.Span(y, x0, x0 + width + 1, v0);
}

// The radial (mode 3) or angle (mode 4) gradient BuildGradientBitmap paints over the span, as
// values into out (which may be smaller than the painted bitmap), bands of rows on several
// threads.
template <typename Pixel, typename Value>
void ComputeRoundGradient(const PixelRows<Pixel>& out, int mode, const GradientSpan& span, Value value)
{
    RoundGradient<Pixel> gradient;
    if (gradient.Prepare(mode, span, out.rows, value)) {
        constexpr int kBandRows = 64;
        const int first = gradient.FirstRow(), end = gradient.EndRow();
        std::atomic<bool> nested{true};
        if (first < end)
            ForEachInParallel(static_cast<size_t>((end - first + kBandRows - 1) / kBandRows), [&](size_t band) {
                const int top = first + static_cast<int>(band) * kBandRows;
                if (!gradient.Paint(out, top, std::min(end, top + kBandRows))) nested = false;
            });
        if (nested) return;
    }
    PaintRingsOver(out, span, value);
}

// The bit depth of the screen's bitmaps: computed gradients are used where they hold every
// colour as painted.
int ScreenBits()
{
    HDC screen = ::GetDC(nullptr);
    const int bits = ::GetDeviceCaps(screen, BITSPIXEL) * ::GetDeviceCaps(screen, PLANES);
    ::ReleaseDC(nullptr, screen);
    return bits;
}

// The mode BuildGradientBitmap paints for fillMode over the span, and whether its steps are
// reflected: an angle gradient over a span one pixel wide or high walks as a reflected vertical
// or horizontal ramp.
int PaintedMode(int fillMode, const GradientSpan& span, BOOL* reflected)
{
    int mode = fillMode % 10;
    *reflected = fillMode >= 10;
    if (mode == 4 && (span.width == 1 || span.height == 1)) {
        mode = span.width == 1 ? 1 : 2;
        *reflected = TRUE;
    }
    return mode;
}

// The colours PaintGradientPart paints for the fill modes a grey ramp describes: one colour over
// the whole bitmap (solid), or bands of one colour per row (vertical) or per column (horizontal)
// over the range [from, to) of the other axis, on black. Colours as a surface's pixels hold
// them (blue in the low byte).
struct ColorRamp {
    bool solid = true;
    bool byRow = true;
    uint32_t color = 0;
    std::vector<uint32_t> value;
    int from = 0, to = 0;
    // The colour of pixel (x, y) as its bytes.
    const BYTE* At(int x, int y) const
    {
        static const uint32_t kBlack = 0;
        if (solid) return reinterpret_cast<const BYTE*>(&color);
        const int along = byRow ? y : x, across = byRow ? x : y;
        return reinterpret_cast<const BYTE*>(across >= from && across < to ? &value[along] : &kBlack);
    }
};

uint32_t SurfaceColor(COLORREF c)
{
    return static_cast<uint32_t>(GetBValue(c)) | static_cast<uint32_t>(GetGValue(c)) << 8 |
           static_cast<uint32_t>(GetRValue(c)) << 16;
}

// False for the radial and angle gradients.
bool MakeColorRamp(int lastX, int lastY, COLORREF color1, COLORREF color2, int fillMode, const RECT* extent,
                   ColorRamp& ramp)
{
    const GradientSpan span = SpanOf(lastX, lastY, extent);
    BOOL reflected = FALSE;
    const int mode = PaintedMode(fillMode, span, &reflected);
    if (mode == 3 || mode == 4) return false;
    const int columns = lastX + 1, rows = lastY + 1;
    if (mode != 1 && mode != 2) {
        ramp.solid = true;
        ramp.color = SurfaceColor(color1);
        return true;
    }
    ramp.solid = false;
    ramp.byRow = mode == 1;
    const int n = ramp.byRow ? span.height : span.width;
    const int start = ramp.byRow ? span.y0 : span.x0, size = ramp.byRow ? rows : columns;
    ramp.value.assign(static_cast<size_t>(size), 0);
    for (int k = 0; k < n; ++k)
        if (start + k >= 0 && start + k < size)
            ramp.value[start + k] = SurfaceColor(Blend(color1, color2, ReflectStep(k, n, reflected), n - 1));
    // each band reaches one pixel past the span across
    const int acrossStart = ramp.byRow ? span.x0 : span.y0, acrossSize = ramp.byRow ? columns : rows;
    const int acrossEnd = acrossStart + (ramp.byRow ? span.width : span.height) + 1;
    ramp.from = std::clamp(acrossStart, 0, acrossSize);
    ramp.to = std::clamp(acrossEnd, 0, acrossSize);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------- footprints

void PlotBrushShape(HDC dc, int x, int y, RECT* out, int brushShape, int mode)
{
    RECT r = {x, y, x + 1, y + 1};
    const COLORREF color = mode <= 0 ? RGB(0, 0, 0) : RGB(255, 255, 255);
    HBRUSH brush = ::CreateSolidBrush(color);
    HPEN pen = ::CreatePen(PS_SOLID, 1, color);
    HGDIOBJ oldBrush = ::SelectObject(dc, brush);
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    if (mode <= 1) {
        switch (brushShape) {
        case 1:
        case 2:
        case 3: {
            const int k = brushShape;
            FillPixels(dc, x - k, y - k, x + k, y + k, brush);
            r = {x - k, y - k, x + k + 1, y + k + 1};
            break;
        }
        case 4:
            FillPixels(dc, x - 1, y, x + 1, y, brush);
            FillPixels(dc, x, y - 1, x, y + 1, brush);
            r = {x - 1, y - 1, x + 2, y + 2};
            break;
        case 5:
            FillPixels(dc, x - 2, y - 1, x + 2, y + 1, brush);
            FillPixels(dc, x - 1, y - 2, x + 1, y + 2, brush);
            r = {x - 2, y - 2, x + 3, y + 3};
            break;
        case 6:
            FillPixels(dc, x - 3, y - 1, x + 3, y + 1, brush);
            FillPixels(dc, x - 2, y - 2, x + 2, y + 2, brush);
            FillPixels(dc, x - 1, y - 3, x + 1, y + 3, brush);
            r = {x - 3, y - 3, x + 4, y + 4};
            break;
        case 7:
            FillPixels(dc, x - 4, y - 1, x + 4, y + 1, brush);
            FillPixels(dc, x - 3, y - 3, x + 3, y + 3, brush);
            FillPixels(dc, x - 1, y - 4, x + 1, y + 4, brush);
            r = {x - 4, y - 4, x + 5, y + 5};
            break;
        case 8:
            PenLine(dc, x + 3, y + 2, x - 3, y - 4);
            PenLine(dc, x + 3, y + 3, x - 4, y - 4);
            PenLine(dc, x + 2, y + 3, x - 4, y - 3);
            r = {x - 4, y - 4, x + 5, y + 5};
            break;
        case 9:
            PenLine(dc, x - 3, y + 2, x + 3, y - 4);
            PenLine(dc, x - 3, y + 3, x + 4, y - 4);
            PenLine(dc, x - 2, y + 3, x + 4, y - 3);
            r = {x - 4, y - 4, x + 5, y + 5};
            break;
        case 10:
            FillPixels(dc, x - 2, y, x + 2, y, brush);
            FillPixels(dc, x - 1, y - 1, x + 1, y + 1, brush);
            FillPixels(dc, x, y - 2, x, y + 2, brush);
            r = {x - 2, y - 2, x + 3, y + 3};
            break;
        case 11:
            FillPixels(dc, x - 3, y, x + 3, y, brush);
            FillPixels(dc, x - 2, y - 1, x + 2, y + 1, brush);
            FillPixels(dc, x - 1, y - 2, x + 1, y + 2, brush);
            FillPixels(dc, x, y - 3, x, y + 3, brush);
            r = {x - 3, y - 3, x + 4, y + 4};
            break;
        default:
            FillPixels(dc, x, y, x, y, brush);
            break;
        }
    } else {
        const int s = mode, X = x / s, Y = y / s;
        r = {X, Y, X + 1, Y + 1};
        if (brushShape == 0) {
            ::Ellipse(dc, x, y, x + s, y + s);
        } else if (brushShape <= 3) {
            const int k = brushShape;
            const RECT box = {x - k * s, y - k * s, x + (k + 1) * s, y + (k + 1) * s};
            ::FillRect(dc, &box, brush);
            r = {X - k, Y - k, X + k + 1, Y + k + 1};
        } else if (brushShape <= 7) {
            const int k = brushShape - 3;
            ::Ellipse(dc, x - k * s, y - k * s, x + (k + 1) * s, y + (k + 1) * s);
            r = {X - k, Y - k, X + k + 1, Y + k + 1};
        } else if (brushShape == 8) {
            static const double p[8] = {4, 3, 3, 4, -3.4, -2.4, -2.4, -3.4};
            Polygon4(dc, x, y, s, p);
            r = {X - 4, Y - 4, X + 5, Y + 5};
        } else if (brushShape == 9) {
            static const double p[8] = {-3.5, 2.5, -2, 4, 4, -2, 2.5, -3.5};
            Polygon4(dc, x, y, s, p);
            r = {X - 4, Y - 4, X + 5, Y + 5};
        } else if (brushShape == 10) {
            static const double p[8] = {0, -2.3, 3.3, 0, 0, 3.3, -2.3, 0};
            Polygon4(dc, x, y, s, p);
            r = {X - 3, Y - 3, X + 4, Y + 4};
        } else {
            static const double p[8] = {0, -3.5, 4, 0, 0, 4.4, -3.5, 0};
            Polygon4(dc, x, y, s, p);
            r = {X - 5, Y - 5, X + 6, Y + 6};
        }
    }
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(brush);
    ::DeleteObject(pen);
    if (out) *out = r;
}

void CALLBACK LineDdaPlotProc(int x, int y, LPARAM data)
{
    RECT r;
    PlotBrushShape(reinterpret_cast<HDC>(data), x, y, &r, g_linePlot.shape, g_linePlot.mode);
    JoinRect(g_linePlot.touched, r);
}

RECT PlotFootprintLine(HDC dc, int x0, int y0, int x1, int y1, int brushShape, int mode)
{
    g_linePlot.shape = brushShape;
    g_linePlot.mode = mode;
    g_linePlot.touched = RECT{0, 0, 0, 0};
    // LineDDA visits every point but the last; the end is plotted on its own
    ::LineDDA(x0, y0, x1, y1, LineDdaPlotProc, reinterpret_cast<LPARAM>(dc));
    LineDdaPlotProc(x1, y1, reinterpret_cast<LPARAM>(dc));
    return g_linePlot.touched;
}

// ----------------------------------------------------------------- fills without alpha

void PaintShapeMaskWith(const ShapeMaskFill& fill, HDC shapeDc, HBITMAP target, HBRUSH brush, BOOL maskFlag)
{
    BITMAP bm = {};
    if (!shapeDc || !target || !::GetObjectW(target, sizeof bm, &bm)) return;
    const int width = bm.bmWidth, height = bm.bmHeight;
    int mode = fill.fillMode;
    const BOOL special = IsSpecialColor(fill.foreground) || IsSpecialColor(fill.background);
    if (maskFlag || (fill.depth != 32 && special)) mode = 0;

    SelectedBitmap targetDc(target, shapeDc);
    HPALETTE palette = !maskFlag ? fill.palette : nullptr;
    HPALETTE oldTargetPalette = nullptr;
    if (palette) {
        oldTargetPalette = ::SelectPalette(targetDc.dc(), palette, TRUE);
        ::RealizePalette(targetDc.dc());
    }
    // the fill, with the target's size and format
    HBITMAP fillBitmap = bm.bmBitsPixel == 1 ? ::CreateBitmap(width, height, 1, 1, nullptr)
                                             : ::CreateCompatibleBitmap(targetDc.dc(), width, height);
    if (!fillBitmap) {
        if (oldTargetPalette) ::SelectPalette(targetDc.dc(), oldTargetPalette, TRUE);
        return;
    }
    {
        SelectedBitmap fillDc(fillBitmap, shapeDc);
        HDC f = fillDc.dc();
        HPALETTE oldFillPalette = nullptr;
        if (palette) {
            oldFillPalette = ::SelectPalette(f, palette, TRUE);
            ::RealizePalette(f);
        }
        const int top = std::clamp(fill.extent[0], 0, std::max(0, height - 1));
        const int bottom = std::clamp(fill.extent[1], top, std::max(0, height - 1));
        const int left = std::clamp(fill.extent[2], 0, std::max(0, width - 1));
        const int right = std::clamp(fill.extent[3], left, std::max(0, width - 1));
        switch (mode) {
        case 1: {
            const int n = bottom - top + 1;
            StepBrushes steps(fill, target, maskFlag, n);
            // rows outside the extent take the end colours
            FillWith(f, RECT{0, 0, width, top}, steps.Make(0));
            FillWith(f, RECT{0, bottom + 1, width, height}, steps.Make(n - 1));
            for (int k = 0; k < n; ++k) FillWith(f, RECT{0, top + k, width, top + k + 1}, steps.Make(k));
            break;
        }
        case 2: {
            const int n = right - left + 1;
            StepBrushes steps(fill, target, maskFlag, n);
            FillWith(f, RECT{0, 0, left, height}, steps.Make(0));
            FillWith(f, RECT{right + 1, 0, width, height}, steps.Make(n - 1));
            for (int k = 0; k < n; ++k) FillWith(f, RECT{left + k, 0, left + k + 1, height}, steps.Make(k));
            break;
        }
        case 3: {
            const int w = right - left + 1, h = bottom - top + 1;
            const int m = std::max(w, h) / 2;
            StepBrushes steps(fill, target, maskFlag, std::max(1, m));
            // ring 0 covers the extent (and the rest of the picture); inner rings are ellipses
            FillWith(f, RECT{0, 0, width, height}, steps.Make(0));
            HGDIOBJ oldPen = ::SelectObject(f, ::GetStockObject(NULL_PEN));
            for (int r = 1; r < m; ++r) {
                HBRUSH b = steps.Make(r);
                HGDIOBJ old = ::SelectObject(f, b);
                const RECT ring = RadialRing(r, m, w, h, left, top);
                ::Ellipse(f, ring.left, ring.top, ring.right, ring.bottom);
                ::SelectObject(f, old);
                ::DeleteObject(b);
            }
            ::SelectObject(f, oldPen);
            break;
        }
        case 4: {
            // the border of the extent walked as the alpha formats' angle gradient does, each
            // step in the ramp colours of this depth
            const int w = right - left + 1, h = bottom - top + 1;
            const int n = std::max(1, 2 * (w + h));
            StepBrushes steps(fill, target, maskFlag, n);
            FillWith(f, RECT{0, 0, width, height}, steps.Make(0));
            const int cx = left + w / 2, cy = top + h / 2;
            HPEN pen = nullptr;
            COLORREF penColor = CLR_INVALID;
            WalkBorder(left, top, w, h, [&](int k, int px, int py) {
                const COLORREF c = steps.Color(k);
                if (!pen || c != penColor) {
                    HPEN next = ::CreatePen(PS_SOLID, 1, c);
                    ::SelectObject(f, next);
                    if (pen) ::DeleteObject(pen);
                    pen = next;
                    penColor = c;
                }
                ::MoveToEx(f, cx, cy, nullptr);
                ::LineTo(f, px, py);
                ::LineTo(f, cx, cy);
            });
            ::SelectObject(f, ::GetStockObject(BLACK_PEN));
            if (pen) ::DeleteObject(pen);
            break;
        }
        default: {
            const RECT all = {0, 0, width, height};
            ::FillRect(f, &all, brush);
            break;
        }
        }
        // the fill survives inside the shape only, the inside of the target is cleared, and
        // the two are combined; monochrome sources map black to 0 and white to all ones
        ::SetTextColor(f, RGB(0, 0, 0));
        ::SetBkColor(f, RGB(255, 255, 255));
        ::SetTextColor(targetDc.dc(), RGB(0, 0, 0));
        ::SetBkColor(targetDc.dc(), RGB(255, 255, 255));
        ::BitBlt(shapeDc, 0, 0, width, height, nullptr, 0, 0, DSTINVERT);
        ::BitBlt(f, 0, 0, width, height, shapeDc, 0, 0, SRCAND);
        ::BitBlt(shapeDc, 0, 0, width, height, nullptr, 0, 0, DSTINVERT);
        ::BitBlt(targetDc.dc(), 0, 0, width, height, shapeDc, 0, 0, SRCAND);
        ::BitBlt(targetDc.dc(), 0, 0, width, height, f, 0, 0, SRCPAINT);
        if (oldFillPalette) ::SelectPalette(f, oldFillPalette, TRUE);
    }
    ::DeleteObject(fillBitmap);
    if (oldTargetPalette) ::SelectPalette(targetDc.dc(), oldTargetPalette, TRUE);
}

void PaintShapeMask(CIconView* view, CDC* shapeDc, CBitmap* target, CBrush* brush, int maskFlag)
{
    if (!view || !shapeDc || !target) return;
    CIconObject* format = view->GetCurrentFormat();
    if (!format) return;
    ShapeMaskFill fill;
    fill.depth = format->m_nBitCount;
    fill.palette = static_cast<HPALETTE>(format->m_palette.GetSafeHandle());
    fill.fillMode = view->m_nGradientMode;
    fill.reflected = view->m_bReflected;
    const ToolColors colors = GetToolColors();
    fill.foreground = colors.foreground;
    fill.background = colors.background;
    fill.foregroundAlpha = colors.foregroundAlpha;
    fill.backgroundAlpha = colors.backgroundAlpha;
    fill.leftButton = !view->m_bSecondary;
    for (int i = 0; i < 4; ++i) fill.extent[i] = view->m_gradientExtent[i];
    PaintShapeMaskWith(fill, shapeDc->GetSafeHdc(), static_cast<HBITMAP>(target->GetSafeHandle()),
                       brush ? static_cast<HBRUSH>(brush->GetSafeHandle()) : nullptr, maskFlag);
}

// --------------------------------------------------------------------- fills with alpha

HBITMAP BuildGradientBitmap(int lastX, int lastY, COLORREF color1, COLORREF color2, int fillMode, const RECT* extent)
{
    if (lastX < 0 || lastY < 0) return nullptr;
    const GradientSpan span = SpanOf(lastX, lastY, extent);
    BOOL reflected = FALSE;
    const int mode = PaintedMode(fillMode, span, &reflected);
    // the gradients are computed to the same pixels wherever the screen's bitmaps hold every
    // colour: the radial and angle ones, whose painting covers most pixels many times over, row
    // by row, and the ramps, painted a row or column at a time, from their colour per row or column
    if ((mode != 1 && mode != 2 && mode != 3 && mode != 4) || ScreenBits() < 24)
        return PaintGradientBitmap(lastX, lastY, color1, color2, fillMode, extent);
    Surface32 out;
    if (!out.Allocate(lastX + 1, lastY + 1)) return nullptr;
    if (mode == 1 || mode == 2) {
        ColorRamp ramp;
        if (!MakeColorRamp(lastX, lastY, color1, color2, fillMode, extent, ramp)) return nullptr;
        const int columns = lastX + 1;
        for (int y = 0; y <= lastY; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(out.Row(lastY - y));   // rows are stored bottom-up
            if (ramp.byRow) {
                std::fill(row + ramp.from, row + ramp.to, ramp.value[y]);
            } else if (y >= ramp.from && y < ramp.to) {
                std::copy(ramp.value.begin(), ramp.value.begin() + columns, row);
            }
        }
        return MakeScreenBitmapFromSurface(out);
    }
    PixelRows<uint32_t> rows;
    rows.columns = lastX + 1;
    rows.rows = lastY + 1;
    rows.base = reinterpret_cast<uint32_t*>(out.Row(lastY));   // the top row; rows are stored bottom-up
    rows.stride = -static_cast<ptrdiff_t>(rows.columns);
    ComputeRoundGradient(rows, mode, span, [&](int k, int n) {
        const COLORREF c = Blend(color1, color2, ReflectStep(k, n, reflected), n - 1);
        return static_cast<uint32_t>(GetRValue(c)) << 16 | static_cast<uint32_t>(GetGValue(c)) << 8 | GetBValue(c);
    });
    return MakeScreenBitmapFromSurface(out);
}

HBITMAP PaintGradientBitmap(int lastX, int lastY, COLORREF color1, COLORREF color2, int fillMode, const RECT* extent)
{
    if (lastX < 0 || lastY < 0) return nullptr;
    return PaintGradientPart(lastX, lastY, RECT{0, 0, lastX + 1, lastY + 1}, color1, color2, fillMode, extent);
}

HBITMAP PaintGradientPart(int lastX, int lastY, const RECT& part, COLORREF color1, COLORREF color2, int fillMode,
                          const RECT* extent)
{
    if (lastX < 0 || lastY < 0 || part.left < 0 || part.top < 0 || part.right > lastX + 1 || part.bottom > lastY + 1 ||
        part.right <= part.left || part.bottom <= part.top)
        return nullptr;
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, part.right - part.left, part.bottom - part.top);
    ::ReleaseDC(nullptr, screen);
    if (!bitmap) return nullptr;
    SelectedBitmap target(bitmap);
    HDC dc = target.dc();
    // everything below paints in the whole bitmap's coordinates; the part's corner is the origin
    ::SetViewportOrgEx(dc, -part.left, -part.top, nullptr);
    const GradientSpan span = SpanOf(lastX, lastY, extent);
    const int x0 = span.x0, y0 = span.y0, width = span.width, height = span.height;
    const BOOL reflected = fillMode >= 10;
    int mode = fillMode % 10;
    auto step = [&](int k, int n) { return Blend(color1, color2, ReflectStep(k, n, reflected), n - 1); };
    auto fillRect = [&](const RECT& r, COLORREF c) { FillSolidRect(dc, r, c); };
    // an extent one pixel wide or high walks as a reflected vertical or horizontal ramp
    BOOL forceReflect = FALSE;
    if (mode == 4 && width == 1) {
        mode = 1;
        forceReflect = TRUE;
    } else if (mode == 4 && height == 1) {
        mode = 2;
        forceReflect = TRUE;
    }
    auto stepOf = [&](int k, int n) {
        return Blend(color1, color2, ReflectStep(k, n, reflected || forceReflect), n - 1);
    };
    switch (mode) {
    case 1:
        for (int k = 0; k < height; ++k) fillRect(RECT{x0, y0 + k, x0 + width + 1, y0 + k + 1}, stepOf(k, height));
        break;
    case 2:
        for (int k = 0; k < width; ++k) fillRect(RECT{x0 + k, y0, x0 + k + 1, y0 + height + 1}, stepOf(k, width));
        break;
    case 3: {
        const int m = std::max(width, height) / 2;
        // ring 0 always: a one-pixel extent takes colour 1 instead of staying unfilled
        fillRect(RECT{x0, y0, x0 + width + 1, y0 + height + 1}, step(0, std::max(1, m)));
        HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(NULL_PEN));
        for (int r = 1; r < m; ++r) {
            HBRUSH b = ::CreateSolidBrush(step(r, m));
            HGDIOBJ old = ::SelectObject(dc, b);
            const RECT ring = RadialRing(r, m, width, height, x0, y0);
            ::Ellipse(dc, ring.left, ring.top, ring.right, ring.bottom);
            ::SelectObject(dc, old);
            ::DeleteObject(b);
        }
        ::SelectObject(dc, oldPen);
        break;
    }
    case 4: {
        const int n = 2 * (width + height);
        const int cx = x0 + width / 2, cy = y0 + height / 2;
        HPEN pen = nullptr;
        COLORREF penColor = CLR_INVALID;
        WalkBorder(x0, y0, width, height, [&](int k, int px, int py) {
            const COLORREF c = step(k, n);
            if (c != penColor || !pen) {
                HPEN next = ::CreatePen(PS_SOLID, 1, c);
                ::SelectObject(dc, next);
                if (pen) ::DeleteObject(pen);
                pen = next;
                penColor = c;
            }
            ::MoveToEx(dc, cx, cy, nullptr);
            ::LineTo(dc, px, py);
            ::LineTo(dc, cx, cy);
        });
        ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
        if (pen) ::DeleteObject(pen);
        break;
    }
    default:
        fillRect(RECT{0, 0, lastX + 1, lastY + 1}, color1);
        break;
    }
    return bitmap;
}

void ComputeEllipseRows(int w, int h, std::vector<std::pair<int, int>>& rows)
{
    rows.clear();
    std::vector<int> inset;
    EllipseRows(RECT{0, 0, w, h}, inset, [&](int, int from, int to) { rows.emplace_back(from, to); });
}

BOOL MaskBitmapByShape(HBITMAP shape, HBITMAP fill, HBITMAP* out)
{
    if (!out) return FALSE;
    *out = nullptr;
    BITMAP bm = {};
    if (!shape || !fill || !::GetObjectW(shape, sizeof bm, &bm)) return FALSE;
    DibSection32 s, f;
    if (!s.Create(bm.bmWidth, bm.bmHeight) || !f.Create(bm.bmWidth, bm.bmHeight)) return FALSE;
    {
        SelectedBitmap shapeDc(shape), fillDc(fill);
        ::BitBlt(s.Dc(), 0, 0, bm.bmWidth, bm.bmHeight, shapeDc.dc(), 0, 0, SRCCOPY);
        ::BitBlt(f.Dc(), 0, 0, bm.bmWidth, bm.bmHeight, fillDc.dc(), 0, 0, SRCCOPY);
    }
    ::GdiFlush();
    const size_t count = static_cast<size_t>(bm.bmWidth) * bm.bmHeight;
    auto* sp = reinterpret_cast<uint32_t*>(s.Bits());
    auto* fp = reinterpret_cast<uint32_t*>(f.Bits());
    for (size_t i = 0; i < count; ++i)
        if (!(sp[i] & 0xFFFFFF)) fp[i] = 0;
    HDC screen = ::GetDC(nullptr);
    HBITMAP result = ::CreateCompatibleBitmap(screen, bm.bmWidth, bm.bmHeight);
    ::ReleaseDC(nullptr, screen);
    if (!result) return FALSE;
    {
        SelectedBitmap resultDc(result);
        ::BitBlt(resultDc.dc(), 0, 0, bm.bmWidth, bm.bmHeight, f.Dc(), 0, 0, SRCCOPY);
    }
    *out = result;
    return TRUE;
}

HBITMAP DownsampleBitmap(HBITMAP bitmap, int factor)
{
    BITMAP bm = {};
    if (!bitmap || factor < 1 || !::GetObjectW(bitmap, sizeof bm, &bm)) return nullptr;
    const int w = bm.bmWidth / factor, h = bm.bmHeight / factor;
    if (w <= 0 || h <= 0) return nullptr;
    DibSection32 src, dst;
    if (!src.Create(bm.bmWidth, bm.bmHeight) || !dst.Create(w, h)) return nullptr;
    {
        SelectedBitmap in(bitmap);
        ::BitBlt(src.Dc(), 0, 0, bm.bmWidth, bm.bmHeight, in.dc(), 0, 0, SRCCOPY);
    }
    ::GdiFlush();
    // rows of the sections are bottom-up: image row y is stored row height - 1 - y
    const int area = factor * factor;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sum[3] = {0, 0, 0};
            for (int dy = 0; dy < factor; ++dy)
                for (int dx = 0; dx < factor; ++dx) {
                    const BYTE* p = src.At(x * factor + dx, bm.bmHeight - 1 - (y * factor + dy));
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                }
            BYTE* d = dst.At(x, h - 1 - y);
            d[0] = static_cast<BYTE>(sum[0] / area);
            d[1] = static_cast<BYTE>(sum[1] / area);
            d[2] = static_cast<BYTE>(sum[2] / area);
            d[3] = 0;
        }
    HDC screen = ::GetDC(nullptr);
    HBITMAP result = ::CreateCompatibleBitmap(screen, w, h);
    ::ReleaseDC(nullptr, screen);
    if (!result) return nullptr;
    SelectedBitmap out(result);
    ::BitBlt(out.dc(), 0, 0, w, h, dst.Dc(), 0, 0, SRCCOPY);
    return result;
}

BOOL BuildShapeFill(HBITMAP shape, int scale, HBITMAP* outColor, HBITMAP* outMask, COLORREF color1, int alpha1,
                    COLORREF color2, int alpha2, int fillMode, const RECT* extent)
{
    if (outColor) *outColor = nullptr;
    if (outMask) *outMask = nullptr;
    BITMAP bm = {};
    if (!shape || !outColor || !outMask || !::GetObjectW(shape, sizeof bm, &bm)) return FALSE;
    const int s = std::max(1, scale);
    const int W = bm.bmWidth, H = bm.bmHeight;
    RECT scaled = {};
    if (extent) scaled = RECT{extent->left * s, extent->top * s, extent->right * s, extent->bottom * s};
    HBITMAP color = BuildGradientBitmap((W - s + 1) / s, (H - s + 1) / s, color1 & 0xFFFFFF, color2 & 0xFFFFFF, fillMode, extent);
    const int g1 = std::clamp(alpha1, 0, 255), g2 = std::clamp(alpha2, 0, 255);
    // a gradient by rows or columns gives the mask straight from the shape's pixels, without
    // painting the supersampled gradient (screen formats of fewer bits would round its greys)
    GreyRamp ramp;
    HBITMAP mask = nullptr;
    const GradientSpan span = SpanOf(W, H, extent ? &scaled : nullptr);
    BOOL reflected = FALSE;
    const int mode = PaintedMode(fillMode, span, &reflected);
    if (color && bm.bmBitsPixel >= 24 && MakeGreyRamp(W, H, g1, g2, fillMode, extent ? &scaled : nullptr, ramp)) {
        mask = MaskFromRamp(shape, s, ramp);
    } else if (color && bm.bmBitsPixel >= 24 && (mode == 3 || mode == 4) && ScreenBits() >= 24) {
        // the radial and angle greys computed over the shape's size (the painted gradient is one
        // pixel wider and higher, its last column and row never read), a band of rows at a time
        // beside the shape's rows that the band's part of the mask takes
        const COLORREF grey1 = RGB(g1, g1, g1), grey2 = RGB(g2, g2, g2);
        auto value = [&](int k, int n) { return GetRValue(Blend(grey1, grey2, ReflectStep(k, n, reflected), n - 1)); };
        PixelRows<BYTE> rows;
        rows.stride = W;
        rows.columns = W;
        rows.rows = H;
        RoundGradient<BYTE> gradient;
        std::atomic<bool> nested{true};
        if (gradient.Prepare(mode, span, H, value)) {
            mask = MaskFromShapeGreys(shape, W, H, s, [&](int top, int count, BYTE* greys) {
                PixelRows<BYTE> band = rows;
                band.base = greys;
                band.first = top;
                std::fill(greys, greys + static_cast<size_t>(W) * count, BYTE(0));
                if (gradient.Paint(band, top, top + count)) return true;
                nested = false;
                return false;
            });
        } else {
            nested = false;
        }
        if (!nested) {
            // rings that do not nest: the whole picture's greys painted one ring over the other
            std::vector<BYTE> greys;
            try {
                greys.assign(static_cast<size_t>(W) * H, 0);
            } catch (const std::bad_alloc&) {
                greys.clear();
            }
            if (!greys.empty()) {
                rows.base = greys.data();
                PaintRingsOver(rows, span, value);
                mask = MaskFromShapeGreys(shape, W, H, s, [&](int top, int count, BYTE* band) {
                    std::copy_n(greys.data() + static_cast<size_t>(top) * W, static_cast<size_t>(count) * W, band);
                    return true;
                });
            }
        }
    } else {
        HBITMAP alpha = BuildGradientBitmap(W, H, RGB(g1, g1, g1), RGB(g2, g2, g2), fillMode, extent ? &scaled : nullptr);
        HBITMAP coverage = nullptr;
        const BOOL masked = color && alpha && MaskBitmapByShape(shape, alpha, &coverage);
        if (alpha) ::DeleteObject(alpha);
        mask = masked ? DownsampleBitmap(coverage, s) : nullptr;
        if (coverage) ::DeleteObject(coverage);
    }
    if (!mask) {
        if (color) ::DeleteObject(color);
        return FALSE;
    }
    *outColor = color;
    *outMask = mask;
    return TRUE;
}

BOOL BuildCellsFill(const CellRowSource& cellRow, int W, int H, int scale, HBITMAP* outColor, HBITMAP* outMask,
                    COLORREF color1, int alpha1, COLORREF color2, int alpha2, int fillMode, const RECT* extent)
{
    if (outColor) *outColor = nullptr;
    if (outMask) *outMask = nullptr;
    if (!cellRow || !outColor || !outMask || W <= 0 || H <= 0) return FALSE;
    HDC screen = ::GetDC(nullptr);
    const int screenBits = ::GetDeviceCaps(screen, BITSPIXEL) * ::GetDeviceCaps(screen, PLANES);
    ::ReleaseDC(nullptr, screen);
    const int s = std::max(1, scale);
    RECT scaled = {};
    if (extent) scaled = RECT{extent->left * s, extent->top * s, extent->right * s, extent->bottom * s};
    const int g1 = std::clamp(alpha1, 0, 255), g2 = std::clamp(alpha2, 0, 255);
    GreyRamp ramp;
    if (screenBits < 24 || !MakeGreyRamp(W, H, g1, g2, fillMode, extent ? &scaled : nullptr, ramp)) return FALSE;
    HBITMAP color = BuildGradientBitmap((W - s + 1) / s, (H - s + 1) / s, color1 & 0xFFFFFF, color2 & 0xFFFFFF, fillMode, extent);
    if (!color) return FALSE;
    HBITMAP mask = MaskFromRamp(W, H, s, ramp, cellRow);
    if (!mask) {
        ::DeleteObject(color);
        return FALSE;
    }
    *outColor = color;
    *outMask = mask;
    return TRUE;
}

BOOL ComposeRunsFill(const CellRuns& runs, int scale, Surface32& pixels, Surface32& alpha, COLORREF color1, int alpha1,
                     COLORREF color2, int alpha2, int fillMode, const RECT* extent, BOOL erase)
{
    const int s = std::max(1, scale);
    const int W = runs.Width(), H = runs.Height(), w = pixels.width, h = pixels.height;
    if (W <= 0 || H <= 0 || w * s != W || h * s != H || pixels.pixels.size() != static_cast<size_t>(w) * h * 4)
        return FALSE;
    // what BuildCellsFill refuses, and its colour and grey gradients
    if (ScreenBits() < 24) return FALSE;
    RECT scaled = {};
    if (extent) scaled = RECT{extent->left * s, extent->top * s, extent->right * s, extent->bottom * s};
    GreyRamp greys;
    ColorRamp colors;
    if (!MakeGreyRamp(W, H, std::clamp(alpha1, 0, 255), std::clamp(alpha2, 0, 255), fillMode, extent ? &scaled : nullptr,
                      greys) ||
        !MakeColorRamp((W - s + 1) / s, (H - s + 1) / s, color1 & 0xFFFFFF, color2 & 0xFFFFFF, fillMode, extent, colors))
        return FALSE;
    // The grey of cell (X, Y) is rowGrey(Y) x columnGrey(X): the ramp's value of the row over its
    // painted columns, or the value of the column over its painted rows. Each pixel's coverage is
    // the sum of the greys of its block's cells inside the area divided by the block's cells: a
    // run adds the greys of the cells it covers at its two ends and, through a running count,
    // each whole block it spans, so a row costs its runs and its pixels, not its cells.
    std::vector<int> prefix, blockGrey, sums, whole;
    try {
        prefix.assign(static_cast<size_t>(W) + 1, 0);
        blockGrey.assign(static_cast<size_t>(w), 0);
        sums.assign(static_cast<size_t>(w), 0);
        whole.assign(static_cast<size_t>(w) + 1, 0);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    if (!alpha.Allocate(w, h)) return FALSE;
    for (int X = 0; X < W; ++X) {
        const int g = greys.byRow ? (X >= greys.from && X < greys.to ? 1 : 0) : std::max(greys.value[X], 0);
        prefix[X + 1] = prefix[X] + g;
    }
    for (int x = 0; x < w; ++x) blockGrey[x] = prefix[(x + 1) * s] - prefix[x * s];
    auto rowGrey = [&](int Y) {
        return greys.byRow ? std::max(greys.value[Y], 0) : (Y >= greys.from && Y < greys.to ? 1 : 0);
    };
    const int area = s * s;
    for (int y = 0; y < h; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        std::fill(whole.begin(), whole.end(), 0);
        for (int Y = y * s; Y < (y + 1) * s; ++Y) {
            const int g = rowGrey(Y);
            if (!g) continue;
            runs.ForEachFilledRun(Y, [&](int left, int right) {
                const int first = left / s, last = (right - 1) / s;
                if (first == last) {
                    sums[first] += g * (prefix[right] - prefix[left]);
                    return;
                }
                sums[first] += g * (prefix[(first + 1) * s] - prefix[left]);
                sums[last] += g * (prefix[right] - prefix[last * s]);
                whole[first + 1] += g;
                whole[last] -= g;
            });
        }
        BYTE* p = pixels.Row(h - 1 - y);
        auto* a = reinterpret_cast<uint32_t*>(alpha.Row(h - 1 - y));
        int running = 0;
        for (int x = 0; x < w; ++x, p += 4) {
            running += whole[x];
            const int total = sums[x] + running * blockGrey[x];
            const int fa = area == 9 ? total / 9 : total / area;
            const uint32_t merged = static_cast<uint32_t>(ComposeIconPixel(colors.At(x, y), fa, p, p[3], erase, p));
            p[3] = 0;
            a[x] = merged | merged << 8 | merged << 16;
        }
    }
    return TRUE;
}

namespace {

// The part (in image pixels) of a fill of a shape at a scale by a ramp over the whole image: the
// mask from the part of the shape alone, the colour gradient painted over the part alone. Scale 0: a shape at image size whose colour gradient spans the image's own size;
// otherwise the colour gradient BuildShapeFill paints at that scale.
BOOL ShapeFillPart(HBITMAP shape, int scale, const RECT& part, HBITMAP* outColor, HBITMAP* outMask, COLORREF color1,
                   int alpha1, COLORREF color2, int alpha2, int fillMode)
{
    if (outColor) *outColor = nullptr;
    if (outMask) *outMask = nullptr;
    BITMAP bm = {};
    if (!shape || !outColor || !outMask || !::GetObjectW(shape, sizeof bm, &bm) || bm.bmBitsPixel < 24) return FALSE;
    const int W = bm.bmWidth, H = bm.bmHeight, s = std::max(1, scale);
    const int lastX = scale > 0 ? (W - s + 1) / s : W - 1, lastY = scale > 0 ? (H - s + 1) / s : H - 1;
    const int pw = part.right - part.left, ph = part.bottom - part.top;
    if (part.left < 0 || part.top < 0 || part.right > W / s || part.bottom > H / s || pw <= 0 || ph <= 0) return FALSE;
    const int g1 = std::clamp(alpha1, 0, 255), g2 = std::clamp(alpha2, 0, 255);
    GreyRamp ramp;
    if (!MakeGreyRamp(W, H, g1, g2, fillMode, nullptr, ramp)) return FALSE;
    // the shape's part, and the mask: the ramp's grey inside the shape, black elsewhere, each
    // image pixel the mean of its block
    const int PW = pw * s, PH = ph * s, X0 = part.left * s, Y0 = part.top * s;
    DibSection32 in;
    if (!in.Create(PW, PH)) return FALSE;
    {
        SelectedBitmap source(shape);
        if (!in.CopyFrom(source.dc(), X0, Y0)) return FALSE;
    }
    std::vector<BYTE> inside(PW);
    std::vector<int> greys(PW);
    HBITMAP mask = MaskFromGreys(
        PW, PH, s,
        [&](int Y) {
            const auto* p = reinterpret_cast<const uint32_t*>(in.At(0, PH - 1 - Y));
            for (int X = 0; X < PW; ++X) inside[X] = (p[X] & 0xFFFFFF) ? 1 : 0;
            return inside.data();
        },
        [&](int Y) {
            for (int X = 0; X < PW; ++X) greys[X] = ramp.At(X0 + X, Y0 + Y);
            return greys.data();
        });
    if (!mask) return FALSE;
    // the colour gradient's part alone: the gradients a ramp describes are the painted ones
    HBITMAP color = PaintGradientPart(lastX, lastY, part, color1 & 0xFFFFFF, color2 & 0xFFFFFF, fillMode, nullptr);
    if (!color) {
        ::DeleteObject(mask);
        return FALSE;
    }
    *outColor = color;
    *outMask = mask;
    return TRUE;
}

}  // namespace

BOOL BuildShapeFillPart(HBITMAP shape, const RECT& part, HBITMAP* outColor, HBITMAP* outMask, COLORREF color1,
                        int alpha1, COLORREF color2, int alpha2, int fillMode)
{
    return ShapeFillPart(shape, 0, part, outColor, outMask, color1, alpha1, color2, alpha2, fillMode);
}

BOOL BuildShapeFillPart(HBITMAP shape, int scale, const RECT& part, HBITMAP* outColor, HBITMAP* outMask, COLORREF color1,
                        int alpha1, COLORREF color2, int alpha2, int fillMode)
{
    return ShapeFillPart(shape, std::max(1, scale), part, outColor, outMask, color1, alpha1, color2, alpha2, fillMode);
}

// ------------------------------------------------------------------------------------- text

BOOL MakeTextColorAndMask(HBITMAP text, HBITMAP color, HBITMAP mask, COLORREF rgb)
{
    Surface32 t, c, m;
    if (!ReadBitmapPixels32(text, t) || !ReadBitmapPixels32(color, c) || !ReadBitmapPixels32(mask, m)) return TRUE;
    const int w = std::min({t.width, c.width, m.width}), h = std::min({t.height, c.height, m.height});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const BYTE* p = t.At(x, t.height - 1 - y);
            BYTE* cp = c.At(x, c.height - 1 - y);
            BYTE* mp = m.At(x, m.height - 1 - y);
            const bool ink = p[0] || p[1] || p[2];
            cp[0] = ink ? GetBValue(rgb) : 0;
            cp[1] = ink ? GetGValue(rgb) : 0;
            cp[2] = ink ? GetRValue(rgb) : 0;
            mp[0] = mp[1] = mp[2] = ink ? 0 : 255;
        }
    WriteBitmapPixels32(color, c);
    WriteBitmapPixels32(mask, m);
    return TRUE;
}
