#include "image/ShearTurn.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <xmmintrin.h>
#include <vector>

namespace {

constexpr double kPi = 3.1415926535897932384626433832795;

// An angle split as the library splits it: quarter turns first (rows are stored bottom-up, so
// the angle is taken the other way round), then what is left, in (-45, 45] up to a whole turn.
struct TurnPlan {
    int quarters = 0;
    double rest = 0;
};

TurnPlan PlanTurn(double degrees)
{
    double angle = -degrees;
    while (angle >= 360) angle -= 360;
    while (angle < 0) angle += 360;
    TurnPlan plan;
    if (angle > 45 && angle <= 135) {
        plan.quarters = 1;
        angle -= 90;
    } else if (angle > 135 && angle <= 225) {
        plan.quarters = 2;
        angle -= 180;
    } else if (angle > 225 && angle <= 315) {
        plan.quarters = 3;
        angle -= 270;
    }
    plan.rest = angle;
    return plan;
}

// The sizes of the three shears' pictures and the slides of their lines.
struct Shears {
    int width = 0, height = 0;   // the picture the shears start from
    double sine = 0, halfTangent = 0, cosine = 0;
    int width1 = 0;               // across: height stays
    int height2 = 0;              // down: width stays
    int width3 = 0;               // across again: height stays

    Shears(int w, int h, double degrees) : width(w), height(h)
    {
        const double radians = degrees * kPi / double(180);
        sine = std::sin(radians);
        halfTangent = std::tan(radians / 2);
        cosine = std::cos(radians);
        const unsigned uw = static_cast<unsigned>(w), uh = static_cast<unsigned>(h);
        width1 = static_cast<int>(uw + static_cast<unsigned>(static_cast<double>(uh) * std::fabs(halfTangent) + 0.5));
        height2 = static_cast<int>(
            static_cast<unsigned>(static_cast<double>(uw) * std::fabs(sine) + static_cast<double>(uh) * cosine + 0.5) + 1);
        width3 = static_cast<int>(
            static_cast<unsigned>(static_cast<double>(uh) * std::fabs(sine) + static_cast<double>(uw) * cosine + 0.5) + 1);
    }
    // The slide of row u of the first shear.
    double FirstSlide(int u) const
    {
        const unsigned uu = static_cast<unsigned>(u);
        return halfTangent >= 0 ? (uu + 0.5) * halfTangent
                                : (double(uu) - static_cast<unsigned>(height) + 0.5) * halfTangent;
    }
    // The slide of column 0 of the second shear (each next column slides by sine less).
    double SecondStart() const
    {
        return sine > 0 ? (static_cast<unsigned>(width) - 1.0) * sine
                        : -sine * (double(static_cast<unsigned>(width)) - static_cast<unsigned>(width1));
    }
    // The slide of row 0 of the third shear (each next row slides by halfTangent more).
    double ThirdStart() const
    {
        return sine >= 0 ? (static_cast<unsigned>(width) - 1.0) * sine * -halfTangent
                         : halfTangent * ((static_cast<unsigned>(width) - 1.0) * -sine + (1.0 - static_cast<unsigned>(height2)));
    }
};

// The share of a value that slides on, by weight towards the background value, for every value.
struct ShareTable {
    BYTE share[256];
    void Fill(int background, double weight)
    {
        for (int v = 0; v < 256; ++v) share[v] = static_cast<BYTE>(background + (v - background) * weight + 0.5);
    }
};

// The tables of one slide: one for each different background byte; channel c uses table[c].
struct SlideTables {
    ShareTable tables[4];
    const ShareTable* table[4];
    void Fill(const BYTE background[4], double weight)
    {
        int made = 0;
        for (int c = 0; c < 4; ++c) {
            int found = -1;
            for (int d = 0; d < c; ++d)
                if (background[d] == background[c]) found = static_cast<int>(table[d] - tables);
            if (found < 0) {
                tables[made].Fill(background[c], weight);
                found = made++;
            }
            table[c] = &tables[found];
        }
    }
};

// The pixel at position of a line of count pixels slid by offset (whole pixels) and the
// weight's share, in a line of extent pixels: the background before the line, each source pixel
// less its share plus the share of the one before (the background's before the first), the last
// share alone just past the line, the background after it. at(i) gives the source pixel i. Past
// a line whose end lies outside the picture nothing is written: the pixel stays zero.
template <typename At>
inline void SlidPixel(int position, int offset, int count, int extent, const SlideTables& t, const BYTE background[4], At at,
                      BYTE* out)
{
    const int i = position - offset;
    if (i < 0) {
        memcpy(out, background, 4);
    } else if (i < count) {
        const BYTE* s = at(i);
        if (i == 0) {
            for (int c = 0; c < 4; ++c) out[c] = static_cast<BYTE>(s[c] - (t.table[c]->share[s[c]] - background[c]));
        } else {
            const BYTE* p = at(i - 1);
            for (int c = 0; c < 4; ++c)
                out[c] = static_cast<BYTE>(s[c] - (t.table[c]->share[s[c]] - t.table[c]->share[p[c]]));
        }
    } else if (count + offset < 0 || count + offset >= extent) {
        // the line's end lies outside the picture: nothing written here
        memset(out, 0, 4);
    } else if (i == count) {
        const BYTE* p = at(count - 1);
        for (int c = 0; c < 4; ++c) out[c] = t.table[c]->share[p[c]];
    } else {
        memcpy(out, background, 4);
    }
}

// A working picture every pixel of which is written before it is read: its memory is not cleared.
struct Plane {
    int width = 0, height = 0;
    std::unique_ptr<BYTE[]> pixels;
    bool Allocate(int w, int h)
    {
        width = w, height = h;
        pixels.reset(new (std::nothrow) BYTE[static_cast<size_t>(w) * h * 4]);
        return pixels != nullptr;
    }
    BYTE* Data() const { return pixels.get(); }
    BYTE* Row(int storedRow) const { return pixels.get() + static_cast<size_t>(storedRow) * width * 4; }
    BYTE* At(int x, int storedRow) const { return Row(storedRow) + static_cast<size_t>(x) * 4; }
};

// Slides row u of source across into the columns [first, end) of row u of target (whose full
// width is extent).
template <typename Picture>
void SlideRow(const Picture& source, int row, int offset, double weight, const BYTE background[4], int extent, int first,
              int end, BYTE* target)
{
    SlideTables t;
    t.Fill(background, weight);
    const BYTE* line = source.Row(row);
    auto at = [line](int i) { return line + static_cast<size_t>(i) * 4; };
    const int count = source.width;
    int x = first;
    // the inside of the line, where each pixel and the one before it are source pixels
    const int insideFirst = (std::max)(first, offset + 1), insideEnd = (std::min)(end, offset + count);
    for (; x < insideFirst && x < end; ++x) SlidPixel(x, offset, count, extent, t, background, at, target + (x - first) * 4);
    if (x < insideEnd) {
        // each pixel's share is the next one's share of the pixel before it: carried over
        const BYTE* share[4] = {t.table[0]->share, t.table[1]->share, t.table[2]->share, t.table[3]->share};
        const BYTE* before = at(x - offset) - 4;
        int carried[4];
        for (int c = 0; c < 4; ++c) carried[c] = share[c][before[c]];
        for (; x < insideEnd; ++x) {
            const BYTE* s = at(x - offset);
            BYTE* out = target + (x - first) * 4;
            for (int c = 0; c < 4; ++c) {
                const int own = share[c][s[c]];
                out[c] = static_cast<BYTE>(s[c] - (own - carried[c]));
                carried[c] = own;
            }
        }
    }
    for (; x < end; ++x) SlidPixel(x, offset, count, extent, t, background, at, target + (x - first) * 4);
}

}  // namespace

void ShearTurnSize(int width, int height, double degrees, int& turnedWidth, int& turnedHeight)
{
    const TurnPlan plan = PlanTurn(degrees);
    const int w = plan.quarters % 2 ? height : width, h = plan.quarters % 2 ? width : height;
    if (plan.rest == 0) {
        turnedWidth = w, turnedHeight = h;
        return;
    }
    const Shears shears(w, h, plan.rest);
    turnedWidth = shears.width3;
    turnedHeight = shears.height2;
}

bool ShearTurnPart(const Surface32& source, double degrees, const BYTE background[4], int left, int bottom, Surface32& result)
{
    if (!source.width || !source.height) return false;
    const TurnPlan plan = PlanTurn(degrees);
    // the quarter turns (as stored: one takes a pixel at (x, y) to (y, w - 1 - x))
    Surface32 turned;
    const Surface32* start = &source;
    if (plan.quarters) {
        const int w = source.width, h = source.height;
        if (!turned.Allocate(plan.quarters % 2 ? h : w, plan.quarters % 2 ? w : h)) return false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int tx = plan.quarters == 1 ? y : plan.quarters == 2 ? w - 1 - x : h - 1 - y;
                const int ty = plan.quarters == 1 ? w - 1 - x : plan.quarters == 2 ? h - 1 - y : x;
                memcpy(turned.At(tx, ty), source.At(x, y), 4);
            }
        start = &turned;
    }
    int turnedWidth = 0, turnedHeight = 0;
    ShearTurnSize(source.width, source.height, degrees, turnedWidth, turnedHeight);
    if (left < 0 || bottom < 0 || left + result.width > turnedWidth || bottom + result.height > turnedHeight) return false;
    if (plan.rest == 0) {
        for (int y = 0; y < result.height; ++y)
            memcpy(result.Row(y), start->At(left, bottom + y), static_cast<size_t>(result.width) * 4);
        return true;
    }
    const Shears shears(start->width, start->height, plan.rest);
    // first shear: every row across
    Plane first;
    if (!first.Allocate(shears.width1, start->height)) return false;
    for (int u = 0; u < start->height; ++u) {
        const double slide = shears.FirstSlide(u);
        const int whole = static_cast<int>(std::floor(slide));
        SlideRow(*start, u, whole, slide - double(whole), background, shears.width1, 0, shears.width1, first.Row(u));
    }
    // second shear: every column down, only for the rows the part takes; a band of columns at a
    // time, row after row, so that the band's tables and the rows it reads stay in the cache
    const int rowFirst = bottom, rowEnd = bottom + result.height;
    Plane second;
    if (!second.Allocate(shears.width1, rowEnd - rowFirst)) return false;
    {
        constexpr int kBand = 16, kAhead = 12;
        int offsets[kBand];
        SlideTables tables[kBand];
        const int count = start->height;
        const size_t stride = static_cast<size_t>(first.width) * 4;
        double slide = shears.SecondStart();
        for (int band = 0; band < shears.width1; band += kBand) {
            const int columns = (std::min)(kBand, shears.width1 - band);
            for (int k = 0; k < columns; ++k, slide -= shears.sine) {
                const int whole = static_cast<int>(std::floor(slide));
                offsets[k] = whole;
                tables[k].Fill(background, slide - double(whole));
            }
            // the inside of column k, where each pixel and the one above it are source pixels,
            // is rows [inside[k], inside[k] + count - 1); its pixel of row y starts at base[k] + y * stride
            const BYTE* base[kBand];
            const BYTE* share[kBand][4];
            int inside[kBand];
            for (int k = 0; k < columns; ++k) {
                base[k] = first.Data() + static_cast<ptrdiff_t>(band + k) * 4 - static_cast<ptrdiff_t>(offsets[k]) * stride;
                inside[k] = offsets[k] + 1;
                for (int c = 0; c < 4; ++c) share[k][c] = tables[k].table[c]->share;
            }
            int carried[kBand][4];
            bool hasCarried[kBand] = {};
            for (int y = rowFirst; y < rowEnd; ++y) {
                // the rows a few steps ahead are fetched while this one is worked out: the band
                // reads a short piece of many rows far apart
                _mm_prefetch(reinterpret_cast<const char*>(base[0] + static_cast<ptrdiff_t>(y + kAhead) * stride), _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char*>(base[columns - 1] + static_cast<ptrdiff_t>(y + kAhead) * stride + 3),
                             _MM_HINT_T0);
                BYTE* out = second.At(band, y - rowFirst);
                for (int k = 0; k < columns; ++k, out += 4) {
                    if (static_cast<unsigned>(y - inside[k]) < static_cast<unsigned>(count - 1)) {
                        const BYTE* s = base[k] + static_cast<ptrdiff_t>(y) * stride;
                        // the share of the pixel above is the one this column took a row before,
                        // unless that row was not inside
                        if (!hasCarried[k]) {
                            const BYTE* p = s - stride;
                            for (int c = 0; c < 4; ++c) carried[k][c] = share[k][c][p[c]];
                            hasCarried[k] = true;
                        }
                        for (int c = 0; c < 4; ++c) {
                            const int own = share[k][c][s[c]];
                            out[c] = static_cast<BYTE>(s[c] - (own - carried[k][c]));
                            carried[k][c] = own;
                        }
                    } else {
                        hasCarried[k] = false;
                        const int u = band + k;
                        auto at = [&first, u](int row) { return first.At(u, row); };
                        SlidPixel(y, offsets[k], count, shears.height2, tables[k], background, at, out);
                    }
                }
            }
        }
    }
    // third shear: the rows the part takes across, only its columns
    double slide = shears.ThirdStart();
    for (int u = 0; u < rowFirst; ++u) slide += shears.halfTangent;
    for (int u = rowFirst; u < rowEnd; ++u, slide += shears.halfTangent) {
        const int whole = static_cast<int>(std::floor(slide));
        SlideRow(second, u - rowFirst, whole, slide - double(whole), background, shears.width3, left, left + result.width,
                 result.Row(u - rowFirst));
    }
    return true;
}
