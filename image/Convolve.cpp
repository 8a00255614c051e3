#include "image/Convolve.h"
#include "image/Adjust.h"
#include "common/ParallelWork.h"
#include <atomic>
#include <immintrin.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace {

const ConvolutionKernel kFilterKernels[12] = {
    {3, 3, 16, 0, {1, 1, 1, 1, 8, 1, 1, 1, 1}},                                      // 1 Smooth
    {5, 5, 76, 0, {1, 1, 1, 1, 1, 1, 5, 5, 5, 1, 1, 5, 20, 5, 1, 1, 5, 5, 5, 1, 1, 1, 1, 1, 1}},  // 2 Smooth More
    {3, 3, 8, 0, {1, 1, 1, 1, 0, 1, 1, 1, 1}},                                       // 3 Blur
    {5, 5, 40, 0, {2, 2, 2, 2, 2, 2, 1, 1, 1, 2, 2, 1, 0, 1, 2, 2, 1, 1, 1, 2, 2, 2, 2, 2, 2}},  // 4 Blur More
    {3, 3, 16, 0, {-2, -2, -2, -2, 32, -2, -2, -2, -2}},                             // 5 Sharpen
    {3, 3, 32, 0, {-4, -4, -4, -4, 64, -4, -4, -4, -4}},                             // 6 Sharpen More
    {3, 3, 12, 0, {0, -1, 0, -1, 16, -1, 0, -1, 0}},                                 // 7 Details
    {3, 3, 1, 0, {-1, -1, -1, -1, 8, -1, -1, -1, -1}},                               // 8 Find Edges
    {3, 3, 2, 0, {-1, -1, -1, -1, 10, -1, -1, -1, -1}},                              // 9 Enhance Edges
    {3, 3, 1, 0, {-1, -1, -1, -1, 9, -1, -1, -1, -1}},                               // 10 Enhance Edges More
    {3, 3, 1, 255, {-1, -1, -1, -1, 8, -1, -1, -1, -1}},                             // 11 Contour
    {3, 3, 1, 128, {-1, 0, 0, 0, 1, 0, 0, 0, 0}},                                    // 12 Emboss
};

// One output pixel of a convolution from its channel sums divided by the kernel's divisor.
inline void FinishPixel(const long long* quotient, const ConvolutionKernel& k, int blend, const BYTE* own, BYTE* d)
{
    for (int ch = 0; ch < 4; ++ch) {
        long long t = quotient[ch] + k.bias;
        if (blend) t = (blend * static_cast<long long>(own[ch]) + (100 - blend) * t) / 100;
        d[ch] = static_cast<BYTE>(std::min<long long>(std::max<long long>(t, 0), 255));
    }
}

// One non-zero weight of a kernel.
struct Tap {
    int row, column;
    int32_t weight;
};

// How a kernel's pixels are worked out, fixed once for all rows.
struct ConvolutionPlan {
    const ConvolutionKernel& k;
    int blend;
    std::vector<size_t> columns;   // byte offsets of every kernel column for every x, edges repeated
    std::vector<Tap> taps;         // the non-zero weights alone
    bool narrow = false;           // no channel sum can leave 32 bits
    // Without blending, the finished channel of every possible sum from lowest on: a lookup in
    // place of the division, bias and clamping (empty when the sums span too many values).
    long long lowest = 0;
    std::vector<BYTE> finished;
    bool sixteenBits = false;      // every partial sum fits 16 bits: four pixels a step
};

// Output rows [firstRow, endRow) of a convolution into out (see Convolve).
void ConvolveRows(const BYTE* pixels, int w, int h, const ConvolutionPlan& plan, BYTE* out, int firstRow, int endRow);

// Convolves w x h pixels into out, a block of the same size apart from pixels.
void Convolve(const BYTE* pixels, int w, int h, const ConvolutionKernel& k, int blend, BYTE* out, unsigned threads = 0)
{
    const int kw = k.width, kh = k.height, hx = kw / 2;
    ConvolutionPlan plan{k, blend};
    plan.columns.resize(static_cast<size_t>(w) * kw);
    for (int x = 0; x < w; ++x)
        for (int c = 0; c < kw; ++c) plan.columns[static_cast<size_t>(x) * kw + c] = std::min(std::max(x + c - hx, 0), w - 1) * 4;
    // Only the non-zero weights take part; when no sum can leave 32 bits they add up in int,
    // which gives the same sums and quotients as 64 bits.
    long long reach = 0, below = 0, above = 0;
    bool smallWeights = true;
    for (int r = 0; r < kh; ++r)
        for (int c = 0; c < kw; ++c)
            if (const int32_t weight = k.weights[r * kw + c]) {
                plan.taps.push_back(Tap{r, c, weight});
                reach += std::abs(static_cast<long long>(weight)) * 255;
                (weight < 0 ? below : above) += static_cast<long long>(weight) * 255;
                smallWeights = smallWeights && std::abs(weight) <= 128;
            }
    plan.narrow = reach <= 0x7FFFFFFF;
    if (plan.narrow && blend == 0 && above - below < (1 << 17)) {
        plan.lowest = below;
        plan.finished.resize(static_cast<size_t>(above - below + 1));
        for (long long sum = below; sum <= above; ++sum) {
            const long long quotient = static_cast<int32_t>(sum) / k.divisor;
            const BYTE zero[4] = {};
            BYTE channel[4];
            const long long quotients[4] = {quotient, quotient, quotient, quotient};
            FinishPixel(quotients, k, 0, zero, channel);
            plan.finished[static_cast<size_t>(sum - below)] = channel[0];
        }
        plan.sixteenBits = smallWeights && reach <= 32767;
    }
    // groups of rows spread over the processors: each output row depends on the input alone
    constexpr int kGroup = 32;
    ForEachInParallel(static_cast<size_t>((h + kGroup - 1) / kGroup), [&](size_t group) {
        ConvolveRows(pixels, w, h, plan, out, static_cast<int>(group) * kGroup,
                     std::min(h, static_cast<int>(group) * kGroup + kGroup));
    }, threads);
}

// Four pixels from x on whose kernel columns all lie inside the row, summed in 16 bits.
inline void ConvolveFourPixels(const BYTE* const* rows, int x, int hx, const ConvolutionPlan& plan, BYTE* d)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i low = zero, high = zero;
    for (const Tap& tap : plan.taps) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[tap.row] + (x + tap.column - hx) * 4));
        const __m128i weight = _mm_set1_epi16(static_cast<short>(tap.weight));
        low = _mm_add_epi16(low, _mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), weight));
        high = _mm_add_epi16(high, _mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), weight));
    }
    alignas(16) int16_t sums[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(sums), low);
    _mm_store_si128(reinterpret_cast<__m128i*>(sums + 8), high);
    const BYTE* finished = plan.finished.data() - plan.lowest;
    for (int i = 0; i < 16; ++i) d[i] = finished[sums[i]];
}

void ConvolveRows(const BYTE* pixels, int w, int h, const ConvolutionPlan& plan, BYTE* out, int firstRow, int endRow)
{
    const ConvolutionKernel& k = plan.k;
    const int kw = k.width, kh = k.height, hx = kw / 2, hy = kh / 2;
    const size_t stride = static_cast<size_t>(w) * 4;
    // x from which on, and up to which, every kernel column lies inside the row
    const int innerFirst = hx, innerLast = w - kw + hx;
    const BYTE* rows[ConvolutionKernel::kMaxSide];
    for (int y = firstRow; y < endRow; ++y) {
        for (int r = 0; r < kh; ++r) rows[r] = pixels + std::min(std::max(y + r - hy, 0), h - 1) * stride;
        BYTE* d = out + y * stride;
        const BYTE* own = pixels + y * stride;
        for (int x = 0; x < w; ++x) {
            if (plan.sixteenBits && x >= innerFirst && x + 3 <= innerLast) {
                ConvolveFourPixels(rows, x, hx, plan, d + x * 4);
                x += 3;
                continue;
            }
            long long quotient[4] = {0, 0, 0, 0};
            const size_t* col = &plan.columns[static_cast<size_t>(x) * kw];
            if (plan.narrow) {
                int32_t part[4] = {0, 0, 0, 0};
                for (const Tap& tap : plan.taps) {
                    const BYTE* s = rows[tap.row] + col[tap.column];
                    for (int ch = 0; ch < 4; ++ch) part[ch] += tap.weight * s[ch];
                }
                if (!plan.finished.empty()) {
                    for (int ch = 0; ch < 4; ++ch) d[x * 4 + ch] = plan.finished[static_cast<size_t>(part[ch] - plan.lowest)];
                    continue;
                }
                for (int ch = 0; ch < 4; ++ch) quotient[ch] = part[ch] / k.divisor;
            } else {
                long long sum[4] = {0, 0, 0, 0};
                for (const Tap& tap : plan.taps) {
                    const BYTE* s = rows[tap.row] + col[tap.column];
                    for (int ch = 0; ch < 4; ++ch) sum[ch] += static_cast<long long>(tap.weight) * s[ch];
                }
                for (int ch = 0; ch < 4; ++ch) quotient[ch] = sum[ch] / k.divisor;
            }
            FinishPixel(quotient, k, plan.blend, own + x * 4, d + x * 4);
        }
    }
}

// Deriche's fourth-order recursive approximation of a Gaussian of deviation sigma: causal
// numerator n0..n3, anti-causal numerator m1..m4 and the shared denominator d1..d4.
struct DericheCoefficients {
    double n[4], m[5], d[5];
    double causalGain, antiCausalGain;   // steady-state output per unit of a constant input

    explicit DericheCoefficients(double sigma)
    {
        const double norm = sigma * std::sqrt(2.0 * 3.14159265358979323846);
        const double a0 = 1.6803 / norm, a1 = 3.735 / norm, c0 = -0.6803 / norm, c1 = -0.2598 / norm;
        const double b0 = 1.783 / sigma, b1 = 1.723 / sigma, w0 = 0.6318 / sigma, w1 = 1.997 / sigma;
        const double cw0 = std::cos(w0), sw0 = std::sin(w0), cw1 = std::cos(w1), sw1 = std::sin(w1);
        const double eb0 = std::exp(-b0), eb1 = std::exp(-b1);
        n[0] = a0 + c0;
        n[1] = eb1 * (c1 * sw1 - (c0 + 2 * a0) * cw1) + eb0 * (a1 * sw0 - (2 * c0 + a0) * cw0);
        n[2] = 2 * eb0 * eb1 * ((a0 + c0) * cw1 * cw0 - a1 * cw1 * sw0 - c1 * cw0 * sw1) + c0 * eb0 * eb0 + a0 * eb1 * eb1;
        n[3] = eb1 * eb0 * eb0 * (c1 * sw1 - c0 * cw1) + eb0 * eb1 * eb1 * (a1 * sw0 - a0 * cw0);
        d[0] = 1.0;
        d[1] = -2 * eb1 * cw1 - 2 * eb0 * cw0;
        d[2] = 4 * cw1 * cw0 * eb0 * eb1 + eb1 * eb1 + eb0 * eb0;
        d[3] = -2 * cw0 * eb0 * eb1 * eb1 - 2 * cw1 * eb1 * eb0 * eb0;
        d[4] = eb0 * eb0 * eb1 * eb1;
        m[0] = 0.0;
        for (int i = 1; i <= 3; ++i) m[i] = n[i] - d[i] * n[0];
        m[4] = -d[4] * n[0];
        const double sumD = d[1] + d[2] + d[3] + d[4];
        causalGain = (n[0] + n[1] + n[2] + n[3]) / (1.0 + sumD);
        antiCausalGain = (m[1] + m[2] + m[3] + m[4]) / (1.0 + sumD);
    }
};

// Filters one line of count pixels of kPairs × 2 channels each held in line; the result replaces
// it. Before the line its first value continues, after it its last, and both passes start from
// the steady state of such a constant line. causal and antiCausal hold count × kPairs × 2 values
// each. The channels run side by side as pairs of doubles: each channel keeps its own recursion,
// every term computed with the same operations in the same order as alone, so the results are
// those of one channel at a time.
template <int kPairs>
void FilterLine(BYTE* line, int count, const DericheCoefficients& k, double* causal, double* antiCausal)
{
    constexpr int kChannels = kPairs * 2;
    struct Pair {
        __m128d v[kPairs];   // channels 0 and 1, 2 and 3
    };
    auto load = [](const BYTE* p) {
        Pair r;
        for (int j = 0; j < kPairs; ++j) r.v[j] = _mm_set_pd(p[2 * j + 1], p[2 * j]);
        return r;
    };
    auto splat = [](double v) { return _mm_set1_pd(v); };
    auto mul = [](const __m128d& c, const Pair& a) {
        Pair r;
        for (int j = 0; j < kPairs; ++j) r.v[j] = _mm_mul_pd(c, a.v[j]);
        return r;
    };
    auto add = [](const Pair& a, const Pair& b) {
        Pair r;
        for (int j = 0; j < kPairs; ++j) r.v[j] = _mm_add_pd(a.v[j], b.v[j]);
        return r;
    };
    auto sub = [](const Pair& a, const Pair& b) {
        Pair r;
        for (int j = 0; j < kPairs; ++j) r.v[j] = _mm_sub_pd(a.v[j], b.v[j]);
        return r;
    };
    auto store = [](double* to, const Pair& a) {
        for (int j = 0; j < kPairs; ++j) _mm_storeu_pd(to + 2 * j, a.v[j]);
    };
    const __m128d n0 = splat(k.n[0]), n1 = splat(k.n[1]), n2 = splat(k.n[2]), n3 = splat(k.n[3]);
    const __m128d d1 = splat(k.d[1]), d2 = splat(k.d[2]), d3 = splat(k.d[3]), d4 = splat(k.d[4]);
    const __m128d m1 = splat(k.m[1]), m2 = splat(k.m[2]), m3 = splat(k.m[3]), m4 = splat(k.m[4]);

    // over leading pixels of zeros the causal recursion stays zero, and so does the anticausal one
    // over trailing ones (a line's edges continue it): each starts at the first pixel that is not
    auto zeroAt = [&](int i) {
        for (int c = 0; c < kChannels; ++c)
            if (line[i * kChannels + c]) return false;
        return true;
    };
    int first = 0, last = count - 1;
    while (first < count && zeroAt(first)) ++first;
    if (first == count) return;   // a line of zeros filters to zeros
    while (zeroAt(last)) --last;
    std::fill(causal, causal + first * kChannels, 0.0);
    std::fill(antiCausal + (last + 1) * kChannels, antiCausal + count * kChannels, 0.0);

    Pair x1 = load(line), x2 = x1, x3 = x1;
    Pair y1 = mul(splat(k.causalGain), x1), y2 = y1, y3 = y1, y4 = y1;
    for (int i = first; i < count; ++i) {
        const Pair x0 = load(line + i * kChannels);
        // n0 x0 + n1 x1 + n2 x2 + n3 x3 - d1 y1 - d2 y2 - d3 y3 - d4 y4, left to right
        Pair y = add(add(add(mul(n0, x0), mul(n1, x1)), mul(n2, x2)), mul(n3, x3));
        y = sub(sub(sub(sub(y, mul(d1, y1)), mul(d2, y2)), mul(d3, y3)), mul(d4, y4));
        store(causal + i * kChannels, y);
        x3 = x2, x2 = x1, x1 = x0;
        y4 = y3, y3 = y2, y2 = y1, y1 = y;
    }
    Pair xa1 = load(line + (count - 1) * kChannels), xa2 = xa1, xa3 = xa1, xa4 = xa1;
    Pair ya1 = mul(splat(k.antiCausalGain), xa1), ya2 = ya1, ya3 = ya1, ya4 = ya1;
    for (int i = last; i >= 0; --i) {
        Pair y = add(add(add(mul(m1, xa1), mul(m2, xa2)), mul(m3, xa3)), mul(m4, xa4));
        y = sub(sub(sub(sub(y, mul(d1, ya1)), mul(d2, ya2)), mul(d3, ya3)), mul(d4, ya4));
        store(antiCausal + i * kChannels, y);
        xa4 = xa3, xa3 = xa2, xa2 = xa1, xa1 = load(line + i * kChannels);
        ya4 = ya3, ya3 = ya2, ya2 = ya1, ya1 = y;
    }
    for (int i = 0; i < count * kChannels; ++i) {
        const double v = std::trunc(causal[i] + antiCausal[i]);
        line[i] = static_cast<BYTE>(std::min(std::max(v, 0.0), 255.0));
    }
}

// The filter of FilterLine<2> with the four channels in one register of four doubles (where the
// processor has them): the same operations on each channel, in the same order.
#define ORV_WIDE __attribute__((target("avx")))
ORV_WIDE inline __m256d WideLoad(const BYTE* p) { return _mm256_set_pd(p[3], p[2], p[1], p[0]); }
ORV_WIDE inline __m256d WideTerms(__m256d c0, __m256d a0, __m256d c1, __m256d a1, __m256d c2, __m256d a2, __m256d c3, __m256d a3)
{
    return _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(c0, a0), _mm256_mul_pd(c1, a1)), _mm256_mul_pd(c2, a2)),
                         _mm256_mul_pd(c3, a3));
}
ORV_WIDE inline __m256d WideLess(__m256d y, __m256d c1, __m256d b1, __m256d c2, __m256d b2, __m256d c3, __m256d b3, __m256d c4,
                                 __m256d b4)
{
    return _mm256_sub_pd(
        _mm256_sub_pd(_mm256_sub_pd(_mm256_sub_pd(y, _mm256_mul_pd(c1, b1)), _mm256_mul_pd(c2, b2)), _mm256_mul_pd(c3, b3)),
        _mm256_mul_pd(c4, b4));
}

ORV_WIDE void FilterLineWide(BYTE* line, int count, const DericheCoefficients& k, double* causal, double* antiCausal)
{
    const __m256d n0 = _mm256_set1_pd(k.n[0]), n1 = _mm256_set1_pd(k.n[1]), n2 = _mm256_set1_pd(k.n[2]),
                  n3 = _mm256_set1_pd(k.n[3]);
    const __m256d d1 = _mm256_set1_pd(k.d[1]), d2 = _mm256_set1_pd(k.d[2]), d3 = _mm256_set1_pd(k.d[3]),
                  d4 = _mm256_set1_pd(k.d[4]);
    const __m256d m1 = _mm256_set1_pd(k.m[1]), m2 = _mm256_set1_pd(k.m[2]), m3 = _mm256_set1_pd(k.m[3]),
                  m4 = _mm256_set1_pd(k.m[4]);
    __m256d x1 = WideLoad(line), x2 = x1, x3 = x1;
    __m256d y1 = _mm256_mul_pd(_mm256_set1_pd(k.causalGain), x1), y2 = y1, y3 = y1, y4 = y1;
    for (int i = 0; i < count; ++i) {
        const __m256d x0 = WideLoad(line + i * 4);
        const __m256d y = WideLess(WideTerms(n0, x0, n1, x1, n2, x2, n3, x3), d1, y1, d2, y2, d3, y3, d4, y4);
        _mm256_storeu_pd(causal + i * 4, y);
        x3 = x2, x2 = x1, x1 = x0;
        y4 = y3, y3 = y2, y2 = y1, y1 = y;
    }
    __m256d xa1 = WideLoad(line + (count - 1) * 4), xa2 = xa1, xa3 = xa1, xa4 = xa1;
    __m256d ya1 = _mm256_mul_pd(_mm256_set1_pd(k.antiCausalGain), xa1), ya2 = ya1, ya3 = ya1, ya4 = ya1;
    for (int i = count - 1; i >= 0; --i) {
        const __m256d y = WideLess(WideTerms(m1, xa1, m2, xa2, m3, xa3, m4, xa4), d1, ya1, d2, ya2, d3, ya3, d4, ya4);
        _mm256_storeu_pd(antiCausal + i * 4, y);
        xa4 = xa3, xa3 = xa2, xa2 = xa1, xa1 = WideLoad(line + i * 4);
        ya4 = ya3, ya3 = ya2, ya2 = ya1, ya1 = y;
    }
    for (int i = 0; i < count * 4; ++i) {
        const double v = std::trunc(causal[i] + antiCausal[i]);
        line[i] = static_cast<BYTE>(std::min(std::max(v, 0.0), 255.0));
    }
}

bool HasWideRegisters()
{
    static const bool has = __builtin_cpu_supports("avx");
    return has;
}

// The lines of one pass of the blur taken a group at a time, spread over the processors: each
// group gets its own line and sums. read(index, line) copies line index in, write(index, line)
// copies the filtered line back, kPairs × 2 channels a pixel. False when memory ran out.
template <int kPairs, typename Read, typename Write>
bool FilterLines(int lines, int count, const DericheCoefficients& k, Read read, Write write)
{
    constexpr int kGroup = 16;
    constexpr size_t kChannels = kPairs * 2;
    std::atomic<bool> ok{true};
    ForEachInParallel(static_cast<size_t>((lines + kGroup - 1) / kGroup), [&](size_t group) {
        std::vector<BYTE> line;
        std::vector<double> sums;
        try {
            line.resize(static_cast<size_t>(count) * kChannels);
            sums.resize(static_cast<size_t>(count) * kChannels * 2);
        } catch (const std::bad_alloc&) {
            ok = false;
            return;
        }
        const int first = static_cast<int>(group) * kGroup, last = std::min(lines, first + kGroup);
        for (int index = first; index < last; ++index) {
            read(index, line.data());
            // a line of zeros filters to zeros, which is what it holds: nothing to write back
            if (std::all_of(line.begin(), line.end(), [](BYTE v) { return v == 0; })) continue;
            double* causal = sums.data();
            double* antiCausal = sums.data() + static_cast<size_t>(count) * kChannels;
            if (kPairs == 2 && HasWideRegisters())
                FilterLineWide(line.data(), count, k, causal, antiCausal);
            else
                FilterLine<kPairs>(line.data(), count, k, causal, antiCausal);
            write(index, line.data());
        }
    });
    return ok;
}

// How a picture's channels are related: kColours (any), kGrey (blue, green and red equal in
// every pixel: they blur alike), kGreyClear (grey with alpha 0 everywhere: a channel of zeros
// blurs to zeros, so the grey channel alone is left).
enum PictureChannels { kColours, kGrey, kGreyClear };

PictureChannels ChannelsOf(const BYTE* pixels, size_t count)
{
    bool clear = true;
    for (size_t i = 0; i < count; ++i, pixels += 4) {
        if (pixels[0] != pixels[1] || pixels[1] != pixels[2]) return kColours;
        clear = clear && !pixels[3];
    }
    return clear ? kGreyClear : kGrey;
}

}  // namespace

PCL_array::~PCL_array() { delete[] m_data; }

bool PCL_array::Allocate(int count)
{
    delete[] m_data;
    m_data = nullptr;
    m_count = -1;
    if (count < 0) return false;
    m_data = new (std::nothrow) double[count > 0 ? count : 1]();
    if (!m_data) return false;
    m_count = count;
    return true;
}

const ConvolutionKernel* GetFilterKernel(int number)
{
    return number >= 1 && number <= 12 ? &kFilterKernels[number - 1] : nullptr;
}

namespace {
bool IsUsableKernel(const ConvolutionKernel& kernel)
{
    return kernel.width >= 1 && kernel.height >= 1 && kernel.width <= ConvolutionKernel::kMaxSide &&
           kernel.height <= ConvolutionKernel::kMaxSide && kernel.divisor;
}
}  // namespace

bool ConvolvePixels(const BYTE* pixels, int w, int h, const ConvolutionKernel& kernel, int blendPercent, BYTE* out,
                    unsigned threads)
{
    if (!IsUsableKernel(kernel)) return false;
    if (w > 0 && h > 0) Convolve(pixels, w, h, kernel, blendPercent, out, threads);
    return true;
}

BOOL ConvolveBitmap(HBITMAP bitmap, const ConvolutionKernel& kernel, int blendPercent)
{
    if (!IsUsableKernel(kernel)) return FALSE;
    bool ok = true;
    BOOL done = EditBitmapPixels(bitmap, [&](BYTE* pixels, int w, int h) {
        if (!w || !h) return;
        std::vector<BYTE> out;
        try {
            out.resize(static_cast<size_t>(w) * h * 4);
        } catch (const std::bad_alloc&) {
            ok = false;
            return;
        }
        Convolve(pixels, w, h, kernel, blendPercent, out.data());
        memcpy(pixels, out.data(), out.size());
    });
    return done && ok;
}

BOOL BlurOrSharpenBitmap(HBITMAP bitmap, int level, int strength)
{
    level = std::min(std::max(level, 0), 20);
    strength = std::min(std::max(strength, 0), 100);
    const int c = ((level < 10 ? 10 * level : 10 * (20 - level)) * strength) / 100;
    return ConvolveBitmap(bitmap, *GetFilterKernel(level < 10 ? 1 : 7), c - strength + 100);
}

BOOL ApplyFilterToDib(HGLOBAL dib, int filter, int left, int top, int right, int bottom)
{
    const ConvolutionKernel* kernel = GetFilterKernel(filter);
    return RunOnDibArea(dib, left, top, right, bottom, false,
                        [&](HBITMAP section) { return kernel ? ConvolveBitmap(section, *kernel, 0) : TRUE; });
}

bool GaussianBlurPixels(BYTE* pixels, int w, int h, int radius)
{
    if (radius < 3) radius = 2;
    if (!w || !h) return true;
    const double sigma = std::sqrt((radius + 1.0) * (radius + 1.0) / (2.0 * std::log(255.0)));
    const DericheCoefficients k(sigma);
    const size_t stride = static_cast<size_t>(w) * 4;
    const PictureChannels channels = ChannelsOf(pixels, static_cast<size_t>(w) * h);
    if (channels == kGreyClear) {
        // the grey channel alone, two lines side by side as one pair (the last line of an odd
        // count beside itself); alpha stays 0
        auto pass = [&](int lines, int count, auto at) {
            return FilterLines<1>((lines + 1) / 2, count, k,
                                  [&](int index, BYTE* line) {
                                      const int a = index * 2, b = std::min(a + 1, lines - 1);
                                      for (int i = 0; i < count; ++i) line[i * 2] = at(a, i)[0], line[i * 2 + 1] = at(b, i)[0];
                                  },
                                  [&](int index, const BYTE* line) {
                                      const int a = index * 2, b = a + 1;
                                      for (int i = 0; i < count; ++i) {
                                          BYTE* p = at(a, i);
                                          p[0] = p[1] = p[2] = line[i * 2];
                                          if (b < lines) {
                                              BYTE* q = at(b, i);
                                              q[0] = q[1] = q[2] = line[i * 2 + 1];
                                          }
                                      }
                                  });
        };
        return pass(w, h, [&](int x, int i) { return pixels + (h - 1 - i) * stride + x * 4; }) &&
               pass(h, w, [&](int r, int i) { return pixels + r * stride + i * 4; });
    }
    if (channels == kGrey) {
        // a grey picture: blue (standing for green and red too) and alpha alone, as one pair
        auto in = [](BYTE* line, int i, const BYTE* p) { line[i * 2] = p[0], line[i * 2 + 1] = p[3]; };
        auto out = [](const BYTE* line, int i, BYTE* p) { p[0] = p[1] = p[2] = line[i * 2], p[3] = line[i * 2 + 1]; };
        bool ok = FilterLines<1>(w, h, k,
                                 [&](int x, BYTE* line) {
                                     for (int i = 0; i < h; ++i) in(line, i, pixels + (h - 1 - i) * stride + x * 4);
                                 },
                                 [&](int x, const BYTE* line) {
                                     for (int i = 0; i < h; ++i) out(line, i, pixels + (h - 1 - i) * stride + x * 4);
                                 });
        return ok && FilterLines<1>(h, w, k,
                                    [&](int r, BYTE* line) {
                                        for (int i = 0; i < w; ++i) in(line, i, pixels + r * stride + i * 4);
                                    },
                                    [&](int r, const BYTE* line) {
                                        for (int i = 0; i < w; ++i) out(line, i, pixels + r * stride + i * 4);
                                    });
    }
    // Every column, read from the top image row (the last stored row) down.
    bool ok = FilterLines<2>(w, h, k,
                             [&](int x, BYTE* line) {
                                 for (int i = 0; i < h; ++i) memcpy(&line[i * 4], pixels + (h - 1 - i) * stride + x * 4, 4);
                             },
                             [&](int x, const BYTE* line) {
                                 for (int i = 0; i < h; ++i) memcpy(pixels + (h - 1 - i) * stride + x * 4, &line[i * 4], 4);
                             });
    // Then every stored row.
    ok = ok && FilterLines<2>(h, w, k, [&](int r, BYTE* line) { memcpy(line, pixels + r * stride, stride); },
                              [&](int r, const BYTE* line) { memcpy(pixels + r * stride, line, stride); });
    return ok;
}

BOOL GaussianBlurBitmap(HBITMAP bitmap, int radius)
{
    bool ok = true;
    BOOL done = EditBitmapPixels(bitmap, [&](BYTE* pixels, int w, int h) { ok = GaussianBlurPixels(pixels, w, h, radius); });
    return done && ok;
}
