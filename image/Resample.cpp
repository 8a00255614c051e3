#include "image/Resample.h"
#include "image/DibAccess.h"
#include "image/NewDib.h"
#include "image/Geometry.h"
#include "image/Surface32.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

// Pixels with alpha below this are treated as carrying no colour of their own.
constexpr int kClearAlpha = 8;

// How one source column (or row) spreads over the target: share0 thousandths go to target
// index first, share1 to first + 1.
struct Span {
    int first;
    int share0;
    int share1;
};

// Target columns (rows) cover step source pixels each; boundaries are accumulated by repeated
// addition, and a pixel a boundary crosses is split by the part on each side.
std::vector<Span> AreaSpans(int sourceCount, double step)
{
    std::vector<Span> spans(sourceCount);
    double boundary = step;
    int index = 0;
    for (int x = 0; x < sourceCount; ++x) {
        if (x + 1 <= boundary) {
            spans[x] = Span{index, 1000, 0};
            if (x + 1 == boundary) {
                ++index;
                boundary += step;
            }
        } else {
            int next = static_cast<int>((x + 1 - boundary) * 1000.0);
            spans[x] = Span{index, 1000 - next, next};
            ++index;
            boundary += step;
        }
    }
    return spans;
}

// The total share each target column (or row) receives.
std::vector<unsigned long long> SpanWeights(const std::vector<Span>& spans, int targetCount)
{
    std::vector<unsigned long long> weights(static_cast<size_t>(targetCount) + 2, 0);
    for (const Span& s : spans) {
        weights[std::min(s.first, targetCount)] += s.share0;
        weights[std::min(s.first + 1, targetCount + 1)] += s.share1;
    }
    return weights;
}

// What each target column takes from a source row: the run of source columns it holds whole
// (share 1000 each) and the pixels its boundaries cross with their shares. Shares that fall past
// the last column (a boundary rounding beyond the edge) are dropped, as no target pixel shows them.
class ColumnPlan {
public:
    ColumnPlan(const std::vector<Span>& spans, int targetCount)
        : m_runFirst(targetCount, 0), m_runEnd(targetCount, 0), m_partsFirst(static_cast<size_t>(targetCount) + 1, 0)
    {
        std::vector<std::vector<std::pair<int, int>>> parts(targetCount);
        auto add = [&](int column, int x, int share) {
            if (column >= targetCount || share <= 0) return;
            if (share == 1000 && (m_runFirst[column] == m_runEnd[column] || m_runEnd[column] == x)) {
                if (m_runFirst[column] == m_runEnd[column]) m_runFirst[column] = x;
                m_runEnd[column] = x + 1;
            } else {
                parts[column].emplace_back(x, share);
            }
        };
        for (int x = 0; x < static_cast<int>(spans.size()); ++x) {
            add(spans[x].first, x, spans[x].share0);
            add(spans[x].first + 1, x, spans[x].share1);
        }
        for (int c = 0; c < targetCount; ++c) {
            m_partsFirst[c + 1] = m_partsFirst[c] + parts[c].size();
            m_parts.insert(m_parts.end(), parts[c].begin(), parts[c].end());
        }
    }

    // The sums of one target row for every target column: channels values per column, each
    // sum (value x column share x row share) over the source pixels the column covers. whole and
    // part hold, per stored byte of a source row, the values of the source rows the target row
    // holds whole and the share-weighted values of the rows it holds in part, so that a source
    // column's value x row share is 1000 x whole + part. Acc is wide enough for a column run's
    // sum of whole and of part (see AreaAverage).
    template <int pixelBytes, int channels, class Acc>
    void SumColumns(const Acc* whole, const Acc* part, unsigned long long* sums) const
    {
        const int columns = static_cast<int>(m_runFirst.size());
        for (int c = 0; c < columns; ++c, sums += channels) {
            Acc wholeRun[4] = {}, partRun[4] = {};
            int x = m_runFirst[c];
            const Acc* w = whole + static_cast<size_t>(x) * pixelBytes;
            const Acc* p = part + static_cast<size_t>(x) * pixelBytes;
#if defined(__SSE2__)
            if (pixelBytes == 4 && sizeof(Acc) == 4) {
                // a pixel's four channels are one vector of 32-bit lanes
                __m128i wv = _mm_setzero_si128(), pv = _mm_setzero_si128();
                for (; x < m_runEnd[c]; ++x, w += 4, p += 4) {
                    wv = _mm_add_epi32(wv, _mm_loadu_si128(reinterpret_cast<const __m128i*>(w)));
                    pv = _mm_add_epi32(pv, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
                }
                _mm_storeu_si128(reinterpret_cast<__m128i*>(wholeRun), wv);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(partRun), pv);
            }
#endif
            for (; x < m_runEnd[c]; ++x, w += pixelBytes, p += pixelBytes)
                for (int ch = 0; ch < channels; ++ch) {
                    wholeRun[ch] += w[ch];
                    partRun[ch] += p[ch];
                }
            for (int ch = 0; ch < channels; ++ch)
                sums[ch] = (wholeRun[ch] * 1000ull + partRun[ch]) * 1000ull;
            for (size_t i = m_partsFirst[c]; i < m_partsFirst[c + 1]; ++i) {
                const size_t at = static_cast<size_t>(m_parts[i].first) * pixelBytes;
                const unsigned long long share = static_cast<unsigned long long>(m_parts[i].second);
                for (int ch = 0; ch < channels; ++ch)
                    sums[ch] += (whole[at + ch] * 1000ull + part[at + ch]) * share;
            }
        }
    }

    // The longest run of whole source columns of a target column.
    int LongestRun() const
    {
        int longest = 0;
        for (size_t c = 0; c < m_runFirst.size(); ++c) longest = std::max(longest, m_runEnd[c] - m_runFirst[c]);
        return longest;
    }

private:
    std::vector<int> m_runFirst, m_runEnd;
    std::vector<size_t> m_partsFirst;
    std::vector<std::pair<int, int>> m_parts;
};

// Adds the bytes of a stored source row to accumulators of a target row, or with first sets
// them (the first row they receive): each value itself (a row the target row holds whole) or
// weighted, times share.
template <bool weighted, class Acc>
void AddSourceRow(const BYTE* row, size_t count, int share, Acc* to, bool first)
{
    if (first) {
        for (size_t i = 0; i < count; ++i) to[i] = weighted ? static_cast<Acc>(row[i]) * static_cast<Acc>(share) : row[i];
        return;
    }
    size_t i = 0;
#if defined(__SSE2__)
    if (sizeof(Acc) == 4) {
        // Sixteen bytes at a time widened to 32-bit lanes; a lane (value, 0) times (share, 0)
        // as 16-bit pairs is value x share.
        const __m128i zero = _mm_setzero_si128(), factor = _mm_set1_epi32(share);
        for (; i + 16 <= count; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
            const __m128i low = _mm_unpacklo_epi8(v, zero), high = _mm_unpackhi_epi8(v, zero);
            __m128i lanes[4] = {_mm_unpacklo_epi16(low, zero), _mm_unpackhi_epi16(low, zero),
                                _mm_unpacklo_epi16(high, zero), _mm_unpackhi_epi16(high, zero)};
            for (int k = 0; k < 4; ++k) {
                if (weighted) lanes[k] = _mm_madd_epi16(lanes[k], factor);
                __m128i* at = reinterpret_cast<__m128i*>(to + i + k * 4);
                _mm_storeu_si128(at, _mm_add_epi32(_mm_loadu_si128(at), lanes[k]));
            }
        }
    }
#endif
    for (; i < count; ++i) to[i] += weighted ? static_cast<Acc>(row[i]) * static_cast<Acc>(share) : row[i];
}

// Box filter: every target pixel is the area-weighted mean of the source pixels it covers,
// colours not premultiplied. The weight of a source pixel is the product of its column share
// and its row share, so the source rows of a target row are first summed down per source
// column (two sets of accumulators: the target row being completed and the next one, which a
// source row crossing their boundary shares), then each target row is summed across into its
// target columns. Each target pixel is divided by the weight it really received, so a uniform
// area keeps its exact value (an opaque image stays opaque). All sums are exact integers.
// readRow(r) gives stored source row r (pixels of sourceBytes: 3, or 4 with alpha) and
// targetRow(r) stored target row r (pixels of targetBytes). A 3-byte source gives opaque pixels;
// a 3-byte target drops the alpha, so neither works on that channel.
template <int sourceBytes, int targetBytes, class Acc, class ReadRow, class TargetRow>
void AreaAverageWith(int sw, int sh, int tw, int th, const std::vector<Span>& columns, const std::vector<Span>& rows,
                     const ColumnPlan& plan, ReadRow readRow, TargetRow targetRow)
{
    constexpr int channels = sourceBytes == 4 && targetBytes == 4 ? 4 : 3;
    const std::vector<unsigned long long> columnWeight = SpanWeights(columns, tw), rowWeight = SpanWeights(rows, th);
    const size_t rowBytes = static_cast<size_t>(sw) * sourceBytes;
    // Accumulators are set by the first row they receive rather than cleared for each target row.
    std::vector<Acc> whole(rowBytes), part(rowBytes), nextPart(rowBytes), zeros(rowBytes, 0);
    bool wholeEmpty = true, partEmpty = true, nextEmpty = true;
    std::vector<unsigned long long> sums(static_cast<size_t>(tw) * channels);
    int row = 0;
    auto flush = [&]() {
        if (row < th) {
            // accumulators that received no row this time hold no sums
            plan.SumColumns<sourceBytes, channels, Acc>(wholeEmpty ? zeros.data() : whole.data(),
                                                        partEmpty ? zeros.data() : part.data(), sums.data());
            BYTE* d = targetRow(row);
            const unsigned long long* sum = sums.data();
            for (int c = 0; c < tw; ++c, d += targetBytes, sum += channels) {
                const unsigned long long weight = columnWeight[c] * rowWeight[row];
                if (!weight) {
                    memset(d, 0, targetBytes);
                    continue;
                }
                // sum / weight through the reciprocal, corrected to the exact truncated quotient
                const double inverse = 1.0 / static_cast<double>(weight);
                for (int ch = 0; ch < channels; ++ch) {
                    unsigned long long q = static_cast<unsigned long long>(static_cast<double>(sum[ch]) * inverse);
                    if (q > 255) q = 256;
                    while (q && q * weight > sum[ch]) --q;
                    while (q < 255 && (q + 1) * weight <= sum[ch]) ++q;
                    d[ch] = static_cast<BYTE>(q);
                }
                if (targetBytes == 4 && channels == 3) d[3] = 255;
            }
        }
        part.swap(nextPart);
        partEmpty = nextEmpty;
        nextEmpty = wholeEmpty = true;
        ++row;
    };
    for (int r = 0; r < sh; ++r) {
        const Span& vr = rows[r];
        while (row < vr.first) flush();
        if (row >= th) break;   // source rows past the last target row show nowhere
        const BYTE* source = readRow(r);
        if (vr.share0 == 1000)
            AddSourceRow<false>(source, rowBytes, 1000, whole.data(), std::exchange(wholeEmpty, false));
        else if (vr.share0 > 0)
            AddSourceRow<true>(source, rowBytes, vr.share0, part.data(), std::exchange(partEmpty, false));
        if (vr.share1 > 0 && row + 1 < th)
            AddSourceRow<true>(source, rowBytes, vr.share1, nextPart.data(), std::exchange(nextEmpty, false));
    }
    while (row < th) flush();
}

// Adds the bytes of a stored source row to 16-bit sums of a target row, or with first sets them.
void AddRowTo16(const BYTE* row, size_t count, uint16_t* to, bool first)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= count; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        __m128i low = _mm_unpacklo_epi8(v, zero), high = _mm_unpackhi_epi8(v, zero);
        __m128i* at = reinterpret_cast<__m128i*>(to + i);
        if (!first) {
            low = _mm_add_epi16(low, _mm_loadu_si128(at));
            high = _mm_add_epi16(high, _mm_loadu_si128(at + 1));
        }
        _mm_storeu_si128(at, low);
        _mm_storeu_si128(at + 1, high);
    }
#endif
    for (; i < count; ++i) to[i] = static_cast<uint16_t>(first ? row[i] : to[i] + row[i]);
}

// Shrinking by whole factors (kx x ky source pixels to a target pixel): every share is whole, so
// a target pixel is the sum of its block divided by the block's size, truncated, which is what
// the general way below gives for such sizes. Each target row sums its ky source rows down in
// 16-bit lanes, then each block across; the quotient comes from a reciprocal that is exact for
// sums up to 255 x the block's size. False, without work, for any other sizes.
template <int sourceBytes, int targetBytes, class ReadRow, class TargetRow>
bool AverageWholeBlocks(int sw, int sh, int tw, int th, ReadRow readRow, TargetRow targetRow)
{
    if (tw <= 0 || th <= 0 || sw % tw || sh % th) return false;
    const int kx = sw / tw, ky = sh / th;
    const unsigned long long count = static_cast<unsigned long long>(kx) * ky;
    // 16-bit sums hold 257 rows of 255; the reciprocal needs 255 x count^2 below 2^48
    if (ky > 257 || count >= (1ull << 20)) return false;
    constexpr int channels = sourceBytes == 4 && targetBytes == 4 ? 4 : 3;
    constexpr int shift = 48;
    const unsigned long long reciprocal = ((1ull << shift) + count - 1) / count;
    const size_t rowBytes = static_cast<size_t>(sw) * sourceBytes;
    std::vector<uint16_t> down(rowBytes);
    for (int row = 0, r = 0; row < th; ++row) {
        for (int i = 0; i < ky; ++i, ++r) AddRowTo16(readRow(r), rowBytes, down.data(), i == 0);
        BYTE* d = targetRow(row);
        const uint16_t* s = down.data();
        for (int c = 0; c < tw; ++c, d += targetBytes) {
            uint32_t sum[4] = {0, 0, 0, 0};
#if defined(__SSE2__)
            if (sourceBytes == 4) {
                // a pixel's four sums widened to 32-bit lanes
                const __m128i zero = _mm_setzero_si128();
                __m128i v = zero;
                for (int x = 0; x < kx; ++x, s += 4)
                    v = _mm_add_epi32(v, _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s)), zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(sum), v);
            } else
#endif
            {
                for (int x = 0; x < kx; ++x, s += sourceBytes)
                    for (int ch = 0; ch < channels; ++ch) sum[ch] += s[ch];
            }
            for (int ch = 0; ch < channels; ++ch) d[ch] = static_cast<BYTE>((sum[ch] * reciprocal) >> shift);
            if (targetBytes == 4 && channels == 3) d[3] = 255;
        }
    }
    return true;
}

// The box filter with 32-bit accumulators wherever the sums cannot exceed them (every usual
// size), else 64-bit ones.
template <int sourceBytes, int targetBytes, class ReadRow, class TargetRow>
void AreaAverage(int sw, int sh, int tw, int th, double sx, double sy, ReadRow readRow, TargetRow targetRow)
{
    if (AverageWholeBlocks<sourceBytes, targetBytes>(sw, sh, tw, th, readRow, targetRow)) return;
    const std::vector<Span> columns = AreaSpans(sw, sx);
    const std::vector<Span> rows = AreaSpans(sh, sy);
    const ColumnPlan plan(columns, tw);
    const std::vector<unsigned long long> rowWeight = SpanWeights(rows, th);
    const unsigned long long heaviest = *std::max_element(rowWeight.begin(), rowWeight.end());
    // A run's sum of whole is at most 255 x rows x run, of part 255 x shares x run, and a
    // source column's 1000 x whole + part at most 255 x row weight.
    const unsigned long long bound = 255ull * (heaviest + 1000) * static_cast<unsigned long long>(std::max(plan.LongestRun(), 1));
    if (bound < (1ull << 32))
        AreaAverageWith<sourceBytes, targetBytes, uint32_t>(sw, sh, tw, th, columns, rows, plan, readRow, targetRow);
    else
        AreaAverageWith<sourceBytes, targetBytes, unsigned long long>(sw, sh, tw, th, columns, rows, plan, readRow, targetRow);
}

// Before shrinking, every nearly transparent pixel takes the mean colour of the visible pixels
// in the 16 x 16 window around it (columns x-8 .. x+7 and rows r-8 .. r+7, never the last column
// or row), so that averaging does not pull the colour of the edges toward what hides under
// transparent pixels. Only visible pixels serve as sources, so the replaced colours can be
// computed row by row from the unchanged image. Column totals (blue, green, red, count) of the
// window's rows slide down the image; a row with transparent pixels sums them across once, over
// just the columns its transparent pixels reach. The totals are kept in blocks of 64 columns,
// each brought to the current window only when a row needs its columns, so columns far from
// any transparent pixel are never summed.
// A row enters the window as its visible pixels' (blue, green, red, 1) and leaves by subtracting
// the same values; the four values of a column are four 16-bit lanes, added as vectors where the
// processor has them. A window holds at most 16 x 16 pixels, so its sums stay below 2^16 and
// 16-bit totals, added and subtracted modulo 2^16, give them exactly.
class ColorSpreader {
public:
    // rows(r) gives stored row r of the 32-bit image; Row is called for rows in rising order.
    ColorSpreader(int width, int height, std::function<const BYTE*(int)> rows)
        : m_width(width), m_height(height), m_rows(std::move(rows)), m_columnTotals(static_cast<size_t>(width) * 4 + 8, 0),
          m_prefix((static_cast<size_t>(width) + 1) * 4 + 8, 0), m_row(static_cast<size_t>(width) * 4),
          m_clear((static_cast<size_t>(width) + 63) / 64), m_blockTop(m_clear.size(), 0), m_blockEnd(m_clear.size(), 0)
    {
        // A window holds at most 256 pixels: division by a count through its reciprocal is
        // exact for sums below 2^16.
        for (int c = 1; c <= 256; ++c) m_reciprocal[c] = ((1ull << 32) + c - 1) / c;
    }

    // Stored row r with its nearly transparent pixels given their new colour: the row itself
    // when it has none, else a copy held until the next call.
    const BYTE* Row(int r)
    {
        const BYTE* stored = m_rows(r);
        if (!CopyAndMarkClear(stored, r + 1 < m_height ? m_rows(r + 1) : stored)) return stored;
        Spread(r, m_row.data());
        return m_row.data();
    }

private:
    // Copies a stored row into m_row and sets m_clear to its nearly transparent pixels, one bit
    // a pixel; whether there is any. The row read next is fetched into the cache meanwhile.
    bool CopyAndMarkClear(const BYTE* stored, const BYTE* next)
    {
        const int w = m_width;
        BYTE* row = m_row.data();
        std::fill(m_clear.begin(), m_clear.end(), 0);
        uint64_t any = 0;
        int x = 0;
#if defined(__SSE2__)
        // Sixteen pixels at a time: their alpha bytes gathered into one vector, compared as
        // alpha == min(alpha, limit - 1).
        const __m128i below = _mm_set1_epi8(kClearAlpha - 1);
        for (; x + 16 <= w; x += 16) {
            _mm_prefetch(reinterpret_cast<const char*>(next + x * 4), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(next + x * 4 + 32), _MM_HINT_T0);
            __m128i v[4];
            for (int k = 0; k < 4; ++k) {
                v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(stored + (x + 4 * k) * 4));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + (x + 4 * k) * 4), v[k]);
            }
            const __m128i alpha = _mm_packus_epi16(_mm_packs_epi32(_mm_srli_epi32(v[0], 24), _mm_srli_epi32(v[1], 24)),
                                                   _mm_packs_epi32(_mm_srli_epi32(v[2], 24), _mm_srli_epi32(v[3], 24)));
            const uint64_t clear = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(alpha, _mm_min_epu8(alpha, below))));
            m_clear[x / 64] |= clear << (x % 64);
            any |= clear;
        }
#endif
        memcpy(row + x * 4, stored + x * 4, static_cast<size_t>(w - x) * 4);
        for (; x < w; ++x)
            if (row[x * 4 + 3] < kClearAlpha) {
                m_clear[x / 64] |= 1ull << (x % 64);
                any = 1;
            }
        return any != 0;
    }

    // The first pixel from x on that is nearly transparent (clear) or visible (!clear) by
    // m_clear, else the row width.
    template <bool clear>
    int NextPixel(int x) const
    {
        if (x >= m_width) return m_width;
        size_t word = static_cast<size_t>(x) / 64;
        uint64_t bits = (clear ? m_clear[word] : ~m_clear[word]) & (~0ull << (x % 64));
        while (!bits) {
            if (++word == m_clear.size()) return m_width;
            bits = clear ? m_clear[word] : ~m_clear[word];
        }
        return std::min(static_cast<int>(word * 64) + __builtin_ctzll(bits), m_width);
    }

    // Gives the nearly transparent pixels of row (a copy of stored row r, marked in m_clear)
    // their new colour.
    void Spread(int r, BYTE* row)
    {
        const int w = m_width;
        const int r0 = std::max(r - 8, 0), r1 = std::max(std::min(r + 8, m_height - 1), r0);
        // Window sums come from running totals of the column totals (prefix[x] - prefix[x0] is
        // the total of columns x0 .. x-1), built only over the columns that clear pixels reach:
        // a run of visible pixels longer than the window starts them anew.
        int prefixEnd = -1;   // prefix[start .. prefixEnd] hold totals from the same start
        for (int x = NextPixel<true>(0); x < w;) {
            const int end = NextPixel<false>(x + 1);
            // the run [x, end) needs the totals of columns x - 8 .. end + 6 (within the row)
            const int from = std::max(x - 8, 0), to = std::max(std::min(end + 7, w - 1), from);
            if (prefixEnd < from) {
                prefixEnd = from;
                memset(&m_prefix[static_cast<size_t>(from) * 4], 0, 4 * sizeof(uint16_t));
            }
            if (prefixEnd < to) {
                for (int block = prefixEnd / 64; block <= (to - 1) / 64; ++block) BringToWindow(block, r0, r1);
                Prefix(prefixEnd, to);
            }
            prefixEnd = std::max(prefixEnd, to);
            BYTE* px = row + static_cast<size_t>(x) * 4;
#if defined(__SSE2__)
            // Two pixels at a time where the window lies within the row: the four sums of each
            // become floats divided by the count (a zero count by 1, giving black). A sum is at
            // most 255 x count, so the correctly rounded quotient truncates to the exact integer
            // quotient, as the reciprocal gives it.
            const __m128i zero = _mm_setzero_si128(), alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
            const __m128 one = _mm_set1_ps(1.0f);
            for (; x < 8 && x < end; ++x, px += 4) SpreadPixel(x, px);
            for (; x + 1 < end && x + 9 <= w - 1; x += 2, px += 8) {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&m_prefix[static_cast<size_t>(x + 8) * 4]));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&m_prefix[static_cast<size_t>(x - 8) * 4]));
                const __m128i sums = _mm_sub_epi16(a, b);
                if ((_mm_movemask_epi8(_mm_cmpeq_epi16(sums, zero)) & 0xC0C0) == 0xC0C0) {
                    // no visible pixel around either: black, as the quotients would give
                    const __m128i old = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(px));
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(px), _mm_and_si128(old, alphaMask));
                    continue;
                }
                const __m128 first = _mm_cvtepi32_ps(_mm_unpacklo_epi16(sums, zero));
                const __m128 second = _mm_cvtepi32_ps(_mm_unpackhi_epi16(sums, zero));
                const __m128 firstCount = _mm_max_ps(_mm_shuffle_ps(first, first, 0xFF), one);
                const __m128 secondCount = _mm_max_ps(_mm_shuffle_ps(second, second, 0xFF), one);
                const __m128i means = _mm_packs_epi32(_mm_cvttps_epi32(_mm_div_ps(first, firstCount)),
                                                      _mm_cvttps_epi32(_mm_div_ps(second, secondCount)));
                const __m128i colours = _mm_andnot_si128(alphaMask, _mm_packus_epi16(means, means));
                const __m128i old = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(px));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(px), _mm_or_si128(colours, _mm_and_si128(old, alphaMask)));
            }
#endif
            for (; x < end; ++x, px += 4) SpreadPixel(x, px);
            x = NextPixel<true>(end);
        }
    }

    // Gives clear pixel x (at px) the mean colour of the visible pixels of its window, from the
    // running totals.
    void SpreadPixel(int x, BYTE* px) const
    {
        const int x0 = std::max(x - 8, 0), x1 = std::max(std::min(x + 8, m_width - 1), x0);
        const uint16_t* a = &m_prefix[static_cast<size_t>(x1) * 4];
        const uint16_t* b = &m_prefix[static_cast<size_t>(x0) * 4];
        const uint16_t count = static_cast<uint16_t>(a[3] - b[3]);
        if (!count) {   // no visible pixel around: the colour becomes black
            px[0] = px[1] = px[2] = 0;
            return;
        }
        const uint64_t inverse = m_reciprocal[count];
        px[0] = static_cast<BYTE>((static_cast<uint16_t>(a[0] - b[0]) * inverse) >> 32);
        px[1] = static_cast<BYTE>((static_cast<uint16_t>(a[1] - b[1]) * inverse) >> 32);
        px[2] = static_cast<BYTE>((static_cast<uint16_t>(a[2] - b[2]) * inverse) >> 32);
    }

    // Brings the column totals of a block of 64 columns to the window of rows [r0, r1). A row
    // leaving and one entering are worked on in one pass; when the old window ends before the
    // new one starts the totals are cleared (taking every row out would leave zeros), so rows
    // that lie wholly between two windows are never entered.
    void BringToWindow(int block, int r0, int r1)
    {
        int& top = m_blockTop[block];
        int& end = m_blockEnd[block];
        if (top == r0 && end == r1) return;
        const int x0 = block * 64, x1 = std::min(x0 + 64, m_width);
        if (end <= r0) {
            std::fill(m_columnTotals.begin() + x0 * 4, m_columnTotals.begin() + x1 * 4, 0);
            top = end = r0;
        }
        while (top < r0 && end < r1) SlideBoth(top++, end++, x0, x1);
        while (top < r0) Slide<false>(top++, x0, x1);
        while (end < r1) Slide<true>(end++, x0, x1);
    }

    // The visible pixels among four as (blue, green, red, 1) bytes, the others as zero.
#if defined(__SSE2__)
    static __m128i Kept(const BYTE* px)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px));
        const __m128i visible = _mm_cmpgt_epi32(_mm_srli_epi32(v, 24), _mm_set1_epi32(kClearAlpha - 1));
        return _mm_and_si128(visible, _mm_or_si128(_mm_and_si128(v, _mm_set1_epi32(0x00FFFFFF)), _mm_set1_epi32(0x01000000)));
    }
#endif

    // Subtracts the visible pixels of stored row leave and adds those of row enter, as with
    // Slide, in one pass over the totals of columns [x0, x1).
    void SlideBoth(int leave, int enter, int x0, int x1)
    {
        const BYTE* out = m_rows(leave) + x0 * 4;
        const BYTE* in = m_rows(enter) + x0 * 4;
        uint16_t* t = m_columnTotals.data() + x0 * 4;
        int x = x0;
#if defined(__SSE2__)
        // The row entering is the first pass to read these pixels; the same columns of the next
        // one to enter are fetched into the cache meanwhile, a line every sixteen pixels.
        const BYTE* next = enter + 1 < m_height ? m_rows(enter + 1) : m_rows(enter);
        const __m128i zero = _mm_setzero_si128();
        for (; x + 4 <= x1; x += 4, in += 16, out += 16, t += 16) {
            if (x % 16 == 0) _mm_prefetch(reinterpret_cast<const char*>(next + x * 4), _MM_HINT_T0);
            const __m128i a = Kept(in), b = Kept(out);
            const __m128i low = _mm_sub_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
            const __m128i high = _mm_sub_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
            __m128i* total = reinterpret_cast<__m128i*>(t);
            _mm_storeu_si128(total, _mm_add_epi16(_mm_loadu_si128(total), low));
            _mm_storeu_si128(total + 1, _mm_add_epi16(_mm_loadu_si128(total + 1), high));
        }
#endif
        for (; x < x1; ++x, in += 4, out += 4, t += 4) {
            const int keepIn = in[3] >= kClearAlpha ? 1 : 0, keepOut = out[3] >= kClearAlpha ? 1 : 0;
            for (int ch = 0; ch < 3; ++ch) t[ch] = static_cast<uint16_t>(t[ch] + in[ch] * keepIn - out[ch] * keepOut);
            t[3] = static_cast<uint16_t>(t[3] + keepIn - keepOut);
        }
    }

    // Adds (enter) or subtracts the visible pixels of stored row r, as (blue, green, red, 1), to
    // or from the totals of columns [x0, x1).
    template <bool enter>
    void Slide(int r, int x0, int x1)
    {
        const BYTE* px = m_rows(r) + x0 * 4;
        uint16_t* t = m_columnTotals.data() + x0 * 4;
        int x = x0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        for (; x + 4 <= x1; x += 4, px += 16, t += 16) {
            const __m128i kept = Kept(px);
            const __m128i parts[2] = {_mm_unpacklo_epi8(kept, zero), _mm_unpackhi_epi8(kept, zero)};
            for (int i = 0; i < 2; ++i) {
                __m128i* total = reinterpret_cast<__m128i*>(t) + i;
                const __m128i old = _mm_loadu_si128(total);
                _mm_storeu_si128(total, enter ? _mm_add_epi16(old, parts[i]) : _mm_sub_epi16(old, parts[i]));
            }
        }
#endif
        for (; x < x1; ++x, px += 4, t += 4) {
            const int keep = px[3] >= kClearAlpha ? 1 : 0;
            const int q[4] = {px[0] * keep, px[1] * keep, px[2] * keep, keep};
            for (int ch = 0; ch < 4; ++ch) t[ch] = static_cast<uint16_t>(enter ? t[ch] + q[ch] : t[ch] - q[ch]);
        }
    }

    // Extends the running totals: prefix[x + 1] = prefix[x] + the totals of column x, for x
    // from `from` up to to - 1.
    void Prefix(int from, int to)
    {
        uint16_t* p = m_prefix.data() + static_cast<size_t>(from) * 4;
        const uint16_t* t = m_columnTotals.data() + static_cast<size_t>(from) * 4;
#if defined(__SSE2__)
        __m128i sum = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        for (int x = from; x < to; ++x, t += 4) {
            p += 4;
            sum = _mm_add_epi16(sum, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t)));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(p), sum);
        }
#else
        for (int x = from; x < to; ++x, p += 4, t += 4)
            for (int ch = 0; ch < 4; ++ch) p[ch + 4] = static_cast<uint16_t>(p[ch] + t[ch]);
#endif
    }

    int m_width, m_height;
    std::function<const BYTE*(int)> m_rows;
    std::vector<uint16_t> m_columnTotals, m_prefix;
    std::vector<BYTE> m_row;          // the row given out with new colours
    std::vector<uint64_t> m_clear;    // its nearly transparent pixels, one bit each
    std::vector<int> m_blockTop, m_blockEnd;   // stored rows [top, end) are in a block's totals
    uint64_t m_reciprocal[257] = {0};
};

// The sampling columns of bilinear interpolation: for target column x the source column and the
// fraction towards the next one.
void InterpolationColumns(int sourceWidth, int targetWidth, double sx, std::vector<int>& column, std::vector<double>& fxs)
{
    column.resize(targetWidth);
    fxs.resize(targetWidth);
    for (int x = 0; x < targetWidth; ++x) {
        double p = x * sx;
        column[x] = std::min(static_cast<int>(p), sourceWidth - 1);
        fxs[x] = p - static_cast<int>(p);
    }
}

// The four samples of one interpolated pixel (source columns X and X1 of rows row0 and row1),
// with fixTransparent nearly transparent ones taking the colour of the first visible one.
inline void InterpolationSamples(const BYTE* row0, const BYTE* row1, int X, int X1, bool fixTransparent, BYTE (&p00)[4],
                                 BYTE (&p10)[4], BYTE (&p01)[4], BYTE (&p11)[4])
{
    memcpy(p00, row0 + X * 4, 4);
    memcpy(p10, row0 + X1 * 4, 4);
    memcpy(p01, row1 + X * 4, 4);
    memcpy(p11, row1 + X1 * 4, 4);
    if (fixTransparent) {
        BYTE* samples[4] = {p00, p10, p01, p11};
        const BYTE* donor = nullptr;
        for (BYTE* sample : samples)
            if (sample[3] > kClearAlpha) {
                donor = sample;
                break;
            }
        if (donor)
            for (BYTE* sample : samples)
                if (sample[3] < kClearAlpha) memcpy(sample, donor, 3);
    }
}

// One interpolated pixel into d.
inline void InterpolatePixel(const BYTE* row0, const BYTE* row1, int X, int X1, double fx, double fy,
                             bool fixTransparent, bool clearFourth, BYTE* d)
{
    BYTE p00[4], p10[4], p01[4], p11[4];
    InterpolationSamples(row0, row1, X, X1, fixTransparent, p00, p10, p01, p11);
    for (int ch = 0; ch < 4; ++ch) {
        double v = ((p11[ch] * fy + p10[ch] * (1 - fy)) * fx) + ((p01[ch] * fy + p00[ch] * (1 - fy)) * (1 - fx));
        d[ch] = static_cast<BYTE>(std::min(std::max(static_cast<int>(v), 0), 255));
    }
    if (clearFourth) d[3] = 0;
}

// The source rows and the fraction towards the upper one of stored row r of an interpolation.
inline void InterpolationRows(const Surface32& src, int r, double sy, const BYTE*& row0, const BYTE*& row1, double& fy)
{
    const int h = src.height;
    const double py = r * sy;
    const int R = std::min(static_cast<int>(py), h - 1);
    fy = py - static_cast<int>(py);
    row0 = src.Row(R);
    row1 = src.Row(std::min(R + 1, h - 1));
}

// Stored row r of a bilinear interpolation (see Interpolate) into d, count pixels.
void InterpolateRow(const Surface32& src, int r, double sy, const std::vector<int>& column,
                    const std::vector<double>& fxs, bool fixTransparent, bool clearFourth, BYTE* d, int count)
{
    const int w = src.width;
    const BYTE *row0, *row1;
    double fy;
    InterpolationRows(src, r, sy, row0, row1, fy);
    for (int x = 0; x < count; ++x, d += 4) {
        const int X = column[x], X1 = std::min(X + 1, w - 1);
        InterpolatePixel(row0, row1, X, X1, fxs[x], fy, fixTransparent, clearFourth, d);
    }
}

// Bilinear interpolation: target pixel (x, stored row r) samples the source at (x * sx, r * sy)
// from the bottom-left pixel. With fixTransparent, samples that are nearly transparent take the
// colour of the first visible one of the four, so that transparent colour does not bleed in.
void Interpolate(const Surface32& src, Surface32& dst, double sx, double sy, bool fixTransparent, bool clearFourth)
{
    std::vector<int> column;
    std::vector<double> fxs;
    InterpolationColumns(src.width, dst.width, sx, column, fxs);
    for (int r = 0; r < dst.height; ++r)
        InterpolateRow(src, r, sy, column, fxs, fixTransparent, clearFourth, dst.Row(r), dst.width);
}

// The target size ResampleDib works at for an image of sw x sh made width x height: enlarging by
// an integer factor k >= 2 adds k - 1 columns (rows), cropped off the right (top) at the end.
void WorkingSize(int sw, int sh, int width, int height, int& tw, int& th)
{
    const int kx = width / sw, ky = height / sh;
    tw = width + (kx >= 2 ? kx - 1 : 0);
    th = height + (ky >= 2 ? ky - 1 : 0);
}

}  // namespace

HGLOBAL ResizeDibNearest(HGLOBAL dib, int width, int height)
{
    if (width <= 0 || height <= 0) return nullptr;
    DibLock lock(dib);
    if (!lock.IsValidInfo()) return nullptr;
    const WORD bits = lock.Info()->biBitCount;
    const int sw = lock.Info()->biWidth, sh = lock.Info()->biHeight;
    if ((bits != 24 && bits != 32) || !sw || !sh) return nullptr;
    NewDib out(width, height, bits);
    if (!out) return nullptr;
    const int bytes = bits / 8;
    const DWORD srcStride = DibStride(sw, bits), dstStride = DibStride(width, bits);
    std::vector<int> column(width);
    for (int x = 0; x < width; ++x) column[x] = std::min(MulDiv(x, sw, width), sw - 1) * bytes;
    for (int r = 0; r < height; ++r) {
        const BYTE* s = lock.Pixels() + static_cast<size_t>(std::min(MulDiv(r, sh, height), sh - 1)) * srcStride;
        BYTE* d = out.Pixels() + static_cast<size_t>(r) * dstStride;
        for (int x = 0; x < width; ++x, d += bytes) memcpy(d, s + column[x], bytes);
    }
    return out.Release();
}

HGLOBAL ResampleDib(HGLOBAL dib, int width, int height)
{
    if (width <= 0 || height <= 0 || width > kMaxDibSide || height > kMaxDibSide) return nullptr;
    int sw, sh, bits;
    {
        DibLock lock(dib);
        if (!lock.IsValidInfo()) return nullptr;
        sw = lock.Info()->biWidth;
        sh = lock.Info()->biHeight;
        bits = lock.Info()->biBitCount;
    }
    if ((bits != 24 && bits != 32) || !sw || !sh) return nullptr;
    // Enlarging by an integer factor k >= 2 works at k - 1 extra columns (rows), cropped at the end.
    int tw = 0, th = 0;
    WorkingSize(sw, sh, width, height, tw, th);
    const int ex = tw - width, ey = th - height;
    if (tw == sw && th == sh) return CopyDibBlock(dib);
    const double sx = static_cast<double>(sw) / tw, sy = static_cast<double>(sh) / th;

    if (tw < sw && th < sh) {
        // Shrinking reads the rows straight from the block and writes the new block's rows.
        DibLock lock(dib);
        if (!lock.IsValidInfo()) return nullptr;
        NewDib out(tw, th, bits);
        if (!out) return nullptr;
        const BYTE* pixels = lock.Pixels();
        const DWORD stride = DibStride(sw, static_cast<WORD>(bits));
        const DWORD outStride = DibStride(tw, static_cast<WORD>(bits));
        BYTE* outPixels = out.Pixels();
        auto storedRow = [pixels, stride](int r) { return pixels + static_cast<size_t>(r) * stride; };
        auto targetRow = [outPixels, outStride](int r) { return outPixels + static_cast<size_t>(r) * outStride; };
        if (bits == 32) {
            ColorSpreader spreader(sw, sh, storedRow);
            auto spreadRow = [&spreader](int r) { return spreader.Row(r); };
            AreaAverage<4, 4>(sw, sh, tw, th, sx, sy, spreadRow, targetRow);
        } else {
            AreaAverage<3, 3>(sw, sh, tw, th, sx, sy, storedRow, targetRow);
        }
        return out.Release();
    }
    Surface32 source, target;
    if (!target.Allocate(tw, th)) return nullptr;
    if (!ReadDibPixels32(dib, source, &bits)) return nullptr;
    Interpolate(source, target, sx, sy, bits == 32, false);
    HGLOBAL result = MakeDibFromSurface(target, bits);
    if (result && (ex || ey)) {
        HGLOBAL cropped = CropDib(result, 0, ey, width - 1, th - 1);
        if (cropped) {
            GlobalFree(result);
            result = cropped;
        }
    }
    return result;
}

HBITMAP ResampleBitmap(HBITMAP bitmap, int width, int height)
{
    BITMAP format;
    if (width <= 0 || height <= 0 || !GetBitmapFormat(bitmap, format)) return nullptr;
    if (format.bmWidth == width && format.bmHeight == height) return CopyBitmap(bitmap);
    Surface32 source, target;
    if (!ReadBitmapPixels32(bitmap, source) || !source.width || !source.height) return nullptr;
    if (!target.Allocate(width, height)) return nullptr;
    const double sx = static_cast<double>(source.width) / width, sy = static_cast<double>(source.height) / height;
    if (width < source.width && height < source.height)
        AreaAverage<4, 4>(source.width, source.height, width, height, sx, sy, [&](int r) { return source.Row(r); },
                          [&](int r) { return target.Row(r); });
    else
        Interpolate(source, target, sx, sy, false, true);
    return MakeScreenBitmapFromSurface(target);
}

bool EnlargedRows::Start(HGLOBAL dib, int width, int height)
{
    int sw = 0, sh = 0, bits = 0;
    {
        DibLock lock(dib);
        if (!lock.IsValidInfo()) return false;
        sw = lock.Info()->biWidth;
        sh = lock.Info()->biHeight;
        bits = lock.Info()->biBitCount;
    }
    if (bits != 32 || !Enlarges(sw, sh, width, height)) return false;
    Surface32 source;
    if (!ReadDibPixels32(dib, source, &bits) || bits != 32) return false;
    return Start(std::move(source), width, height);
}

bool EnlargedRows::Enlarges(int sw, int sh, int width, int height)
{
    if (sw <= 0 || sh <= 0 || width <= 0 || height <= 0 || width > kMaxDibSide || height > kMaxDibSide) return false;
    int tw = 0, th = 0;
    WorkingSize(sw, sh, width, height, tw, th);
    // only enlargements interpolate; copies and reductions take ResampleDib's other ways
    return !((tw == sw && th == sh) || (tw < sw && th < sh));
}

bool EnlargedRows::Start(Surface32&& source, int width, int height)
{
    const int sw = source.width, sh = source.height;
    if (!Enlarges(sw, sh, width, height) || source.pixels.size() != static_cast<size_t>(sw) * sh * 4) return false;
    int tw = 0, th = 0;
    WorkingSize(sw, sh, width, height, tw, th);
    m_source = std::move(source);
    m_width = width;
    m_height = height;
    m_sy = static_cast<double>(sh) / th;
    try {
        InterpolationColumns(sw, width, static_cast<double>(sw) / tw, m_column, m_fxs);
        m_row.assign(static_cast<size_t>(width) * 4, 0);
        // one past the last pixel made from each source column or one before it (columns
        // increase along the row)
        m_columnEnd.assign(static_cast<size_t>(sw), 0);
        for (int x = 0; x < width; ++x) m_columnEnd[m_column[x]] = x + 1;
        for (int X = 1; X < sw; ++X) m_columnEnd[X] = std::max(m_columnEnd[X], m_columnEnd[X - 1]);
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_boxRow = -1;
    return true;
}

const BYTE* EnlargedRows::Row(int storedRow)
{
    if (storedRow < 0 || storedRow >= m_height) return nullptr;
    InterpolateRow(m_source, storedRow, m_sy, m_column, m_fxs, true, false, m_row.data(), m_width);
    return m_row.data();
}

Surface32 EnlargedRows::TakeSource()
{
    m_width = m_height = 0;
    m_boxRow = -1;
    Surface32 source = std::move(m_source);
    m_source = Surface32{};
    return source;
}

bool EnlargedRows::RunsInBox(int storedRow, const PixelBox& box, std::vector<std::pair<int, int>>& runs)
{
    runs.clear();
    if (storedRow < 0 || storedRow >= m_height) return false;
    const int w = m_source.width;
    const BYTE *row0, *row1;
    double fy;
    InterpolationRows(m_source, storedRow, m_sy, row0, row1, fy);
    const int R = std::min(static_cast<int>(storedRow * m_sy), m_source.height - 1);
    // An interpolated channel is a weighted mean of its four samples cut to an integer: never
    // above the largest sample nor more than one below the smallest. Where that range lies
    // wholly inside or wholly outside the box for the four samples of a source column, every
    // pixel made from them is known without working it out; only the others are interpolated.
    if (m_boxRow != R || memcmp(&m_box, &box, sizeof box) != 0) {
        m_boxRow = -1;
        try {
            m_boxSamples.resize(static_cast<size_t>(w));
            m_stretches.clear();
        } catch (const std::bad_alloc&) {
            return false;
        }
        auto verdictOf = [&box](const BYTE* p00, const BYTE* p10, const BYTE* p01, const BYTE* p11) {
            BYTE verdict = kInside;
            for (int ch = 0; ch < 4 && verdict != kOutside; ++ch) {
                const int most = std::max({p00[ch], p10[ch], p01[ch], p11[ch]});
                const int least = std::max(std::min({p00[ch], p10[ch], p01[ch], p11[ch]}) - 1, 0);
                if (most < box.low[ch] || least > box.high[ch])
                    verdict = kOutside;
                else if (least < box.low[ch] || most > box.high[ch])
                    verdict = kWorkOut;
            }
            return verdict;
        };
        // four equal samples (a flat area) need no fixing of transparent ones: along a stretch
        // of columns where both rows hold one pixel every column but the stretch's last (whose
        // right samples lie beyond it, unless it ends the row) is flat, with one verdict
        uint32_t flat = 0;
        int flatVerdict = -1;
        auto sample = [](const BYTE* row, int X) {
            uint32_t v;
            memcpy(&v, row + static_cast<size_t>(X) * 4, 4);
            return v;
        };
        for (int X = 0; X < w;) {
            const uint32_t a = sample(row0, X);
            // four columns at a time, then one at a time
            int end = X;
            const __m128i wanted = _mm_set1_epi32(static_cast<int>(a));
            while (end + 4 <= w) {
                const __m128i top = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row0 + static_cast<size_t>(end) * 4));
                const __m128i bottom = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row1 + static_cast<size_t>(end) * 4));
                const __m128i same = _mm_and_si128(_mm_cmpeq_epi32(top, wanted), _mm_cmpeq_epi32(bottom, wanted));
                if (_mm_movemask_epi8(same) != 0xFFFF) break;
                end += 4;
            }
            while (end < w && sample(row0, end) == a && sample(row1, end) == a) ++end;
            const int flatEnd = end == w ? w : end - 1;
            if (flatEnd > X) {
                if (flatVerdict < 0 || a != flat) {
                    const BYTE* p = row0 + static_cast<size_t>(X) * 4;
                    flat = a;
                    flatVerdict = verdictOf(p, p, p, p);
                }
                memset(m_boxSamples.data() + X, flatVerdict, static_cast<size_t>(flatEnd - X));
                X = flatEnd;
                continue;
            }
            const int X1 = std::min(X + 1, w - 1);
            BYTE p00[4], p10[4], p01[4], p11[4];
            InterpolationSamples(row0, row1, X, X1, true, p00, p10, p01, p11);
            m_boxSamples[X] = verdictOf(p00, p10, p01, p11);
            ++X;
        }
        // the pixels made from one source column lie side by side: source columns of one known
        // verdict in a row make one stretch
        try {
            for (int x = 0; x < m_width;) {
                int X = m_column[x];
                const BYTE verdict = m_boxSamples[X];
                if (verdict != kWorkOut)
                    while (X + 1 < w && m_boxSamples[X + 1] == verdict) ++X;
                Stretch stretch = {};
                stretch.begin = x;
                stretch.end = m_columnEnd[X];
                stretch.verdict = verdict;
                if (verdict == kWorkOut) {
                    BYTE(&p)[4][4] = stretch.samples;
                    InterpolationSamples(row0, row1, X, std::min(X + 1, w - 1), true, p[0], p[1], p[2], p[3]);
                    for (int ch = 0; ch < 4; ++ch) {
                        const int most = std::max({p[0][ch], p[1][ch], p[2][ch], p[3][ch]});
                        const int least = std::max(std::min({p[0][ch], p[1][ch], p[2][ch], p[3][ch]}) - 1, 0);
                        if (least < box.low[ch] || most > box.high[ch])
                            stretch.channels[stretch.channelCount++] = static_cast<BYTE>(ch);
                    }
                }
                m_stretches.push_back(stretch);
                x = stretch.end;
            }
        } catch (const std::bad_alloc&) {
            m_stretches.clear();
            return false;
        }
        m_boxRow = R;
        m_box = box;
    }
    try {
        int open = -1;   // the first pixel of the run being made
        auto close = [&](int end) {
            if (open >= 0) runs.emplace_back(open, end);
            open = -1;
        };
        for (const Stretch& s : m_stretches) {
            if (s.verdict == kInside) {
                if (open < 0) open = s.begin;
                continue;
            }
            if (s.verdict == kOutside) {
                close(s.begin);
                continue;
            }
            // InterpolatePixel's sums for the channels the box cuts: the row's part of each once
            // for the stretch, then the column's part for each pixel, the same steps in the same
            // order and so the same values
            double upper[4], lower[4];
            for (int i = 0; i < s.channelCount; ++i) {
                const int ch = s.channels[i];
                upper[i] = s.samples[3][ch] * fy + s.samples[1][ch] * (1 - fy);
                lower[i] = s.samples[2][ch] * fy + s.samples[0][ch] * (1 - fy);
            }
            for (int x = s.begin; x < s.end; ++x) {
                const double fx = m_fxs[x];
                bool inside = true;
                for (int i = 0; i < s.channelCount && inside; ++i) {
                    const double v = upper[i] * fx + lower[i] * (1 - fx);
                    const int value = std::min(std::max(static_cast<int>(v), 0), 255);
                    inside = value >= box.low[s.channels[i]] && value <= box.high[s.channels[i]];
                }
                if (!inside)
                    close(x);
                else if (open < 0)
                    open = x;
            }
        }
        close(m_width);
    } catch (const std::bad_alloc&) {
        runs.clear();
        return false;
    }
    return true;
}
