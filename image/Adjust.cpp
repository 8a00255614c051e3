#include "image/Adjust.h"
#include "common/ColorConv.h"
#include "common/ParallelWork.h"
#include "image/DibAccess.h"
#include "image/PixelMath.h"
#include "image/Surface32.h"
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <immintrin.h>
#include <initializer_list>

namespace {

// A lookup table for blue, green and red: one entry per byte value.
struct Table {
    int entry[256];
};

inline long long RoundHalfAway(double v) { return static_cast<long long>(v < 0 ? v - 0.5 : v + 0.5); }

// Applies the table to blue, green and red of every pixel.
void ApplyTable(BYTE* pixels, int width, int height, const Table& table)
{
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i, pixels += 4) {
        pixels[0] = static_cast<BYTE>(table.entry[pixels[0]]);
        pixels[1] = static_cast<BYTE>(table.entry[pixels[1]]);
        pixels[2] = static_cast<BYTE>(table.entry[pixels[2]]);
    }
}

BOOL ApplyTableToBitmap(HBITMAP bitmap, const Table& table)
{
    return EditBitmapPixels(bitmap, [&](BYTE* p, int w, int h) { ApplyTable(p, w, h, table); });
}

Table BrightnessTable(int v)
{
    Table t;
    for (int i = 0; i < 256; ++i) t.entry[i] = Clamp255(i + (v > 0 ? i * v / 150 : i * v / 100));
    return t;
}

Table ContrastTable(int v)
{
    Table t;
    double e = v < 0 ? 1.0 + v / 100.0 : v == 100 ? 127.0 : 1.0 / (1.0 - v / 100.0);
    for (int i = 0; i < 256; ++i) {
        double x = i / 255.0;
        double g = x > 0.5 ? 1.0 - x : x;
        double y = 0.5 * std::pow(2.0 * std::max(g, 0.0), e);
        t.entry[i] = Clamp255(static_cast<long long>((x > 0.5 ? 1.0 - y : y) * 255.0));
    }
    return t;
}

Table GammaTable(int v)
{
    Table t = {};
    double d = v < 1 ? (v + 100) / 100.0 : (2.0 * v + 100) / 100.0;
    if (d <= 0) return t;   // an infinite exponent: everything black
    double gamma = 1.0 / d;
    double scale = std::pow(255.0, gamma) / 255.0;
    for (int i = 0; i < 256; ++i) t.entry[i] = Clamp255(RoundHalfAway(std::pow(i, gamma) / scale));
    return t;
}

Table LevelsTable(int black, int white)
{
    Table t;
    black = std::min(std::max(black, 0), 255);
    white = std::min(std::max(white, 0), 255);
    for (int c = 0; c < 256; ++c) {
        double r = black == white ? c - black : static_cast<double>(c - black) / (white - black);
        t.entry[c] = Clamp255(RoundHalfAway(r * 255.0));
    }
    return t;
}

Table LightenTable(int p)
{
    Table t;
    for (int i = 0; i < 256; ++i) t.entry[i] = Clamp255(static_cast<long long>(i * (1.0 - p / 100.0) + 255.0 * p / 100.0));
    return t;
}

// The HSL operations: every pixel's colour goes through change(h, s, l), which may adjust the
// three values and returns false to keep the pixel as it is. Components are read as
// byte / divisor and written back as value × 255, truncated.
template <typename Change>
inline void ChangeHslPixels(BYTE* p, size_t n, double divisor, Change change)
{
    for (size_t i = 0; i < n; ++i, p += 4) {
        double r = p[2] / divisor, g = p[1] / divisor, b = p[0] / divisor;
        double hue = 0, sat = 0, light = 0;
        RgbToHsl(r, g, b, hue, sat, light);
        if (hue >= 1.0) hue = 0;   // a pure red's hue of 1.0 is the same as 0
        if (!change(p, hue, sat, light)) continue;
        r = -1.0;
        HslToRgb(hue, sat, light, r, g, b);
        if (r < 0) continue;   // a hue outside [0, 1) converts to nothing: the colour is kept
        p[2] = static_cast<BYTE>(Clamp255(static_cast<long long>(r * 255.0)));
        p[1] = static_cast<BYTE>(Clamp255(static_cast<long long>(g * 255.0)));
        p[0] = static_cast<BYTE>(Clamp255(static_cast<long long>(b * 255.0)));
    }
}

template <typename Change>
BOOL ChangeHsl(HBITMAP bitmap, double divisor, Change change)
{
    return EditBitmapPixels(bitmap, [&](BYTE* p, int w, int h) { ChangeHslPixels(p, static_cast<size_t>(w) * h, divisor, change); });
}

inline bool IsGrey(const BYTE* p) { return p[0] == p[1] && p[1] == p[2]; }

// One step of ±1 brings a hue back toward [0, 1).
inline double WrapOnce(double h)
{
    if (h >= 1.0) return h - 1.0;
    if (h < 0.0) return h + 1.0;
    return h;
}

// The hue turned by degrees; grey pixels kept.
struct HueShift {
    int degrees;
    bool operator()(const BYTE* p, double& h, double&, double&) const
    {
        if (IsGrey(p)) return false;
        h = WrapOnce(h + degrees / 360.0);
        return true;
    }
};

// The saturation scaled toward 0 or toward full; grey pixels kept.
struct SaturationChange {
    int percent;
    bool operator()(const BYTE* p, double&, double& s, double&) const
    {
        if (IsGrey(p)) return false;
        s = percent < 0 ? s * (percent + 100) / 100.0 : s + (1.0 - s) * percent / 100.0;
        s = Clamp01(s);
        return true;
    }
};

// ----- the hue and saturation steps two pixels at a time: each of the two lanes of a pair of
// doubles goes through the same operations, in the same order, as one pixel goes through
// RgbToHsl, the step and HslToRgb in ChangeHslPixels (the branches become selections of either
// value, and what a lane does not need is worked out on harmless values and left aside), so the
// bytes are those of one pixel at a time.

inline __m128d Select(__m128d mask, __m128d a, __m128d b) { return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b)); }
inline __m128d Splat(double v) { return _mm_set1_pd(v); }

// Every byte value as the operations read it: byte / 255 (a division that rounds alike at
// compile time and at run time).
struct UnitValues {
    double of[256];
};
constexpr UnitValues MakeUnits()
{
    UnitValues units{};
    for (int i = 0; i < 256; ++i) units.of[i] = i / 255.0;
    return units;
}
constexpr UnitValues kUnits = MakeUnits();

// Which of the largest value (0), the smallest (1) and the middle one (2) each channel (blue,
// green, red) takes in each sextant of the hue, as HslToRgb assigns them.
constexpr int kSextantRoles[6][3] = {{1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {0, 2, 1}, {0, 1, 2}, {2, 1, 0}};

// Writes a lane's colour to out (blue, green, red) from the truncated v × 255, m × 255 and the
// middle values' × 255: black for a dark lane, nothing for a hue outside [0, 1).
inline void PutLane(BYTE* out, bool dark, bool inRange, int sextant, int v, int m, int mid1, int mid2)
{
    if (dark) {
        out[0] = out[1] = out[2] = 0;
        return;
    }
    if (!inRange || sextant < 0 || sextant > 5) return;
    const int values[3] = {Clamp255(v), Clamp255(m), Clamp255(sextant & 1 ? mid2 : mid1)};
    const int* roles = kSextantRoles[sextant];
    out[0] = static_cast<BYTE>(values[roles[0]]);
    out[1] = static_cast<BYTE>(values[roles[1]]);
    out[2] = static_cast<BYTE>(values[roles[2]]);
}

// The hue turned (degrees) or the saturation changed (percent, when degrees is 0) of n pixels.
void ChangeHslPairs(BYTE* p, size_t n, int degrees, int percent)
{
    const double* unit = kUnits.of;
    const __m128d zero = _mm_setzero_pd(), one = Splat(1.0), two = Splat(2.0), half = Splat(0.5), six = Splat(6.0);
    const __m128d shift = Splat(degrees / 360.0);
    const __m128d saturationFactor = Splat(static_cast<double>(percent < 0 ? percent + 100 : percent));
    const __m128d hundred = Splat(100.0);
    // a pair the same as the pair before (flat areas) takes that pair's result
    uint64_t lastIn = 0, lastOut = 0;
    bool haveLast = false;
    size_t i = 0;
    for (; i + 2 <= n; i += 2, p += 8) {
        const BYTE* q = p + 4;
        const bool grey0 = p[0] == p[1] && p[1] == p[2], grey1 = q[0] == q[1] && q[1] == q[2];
        if (grey0 && grey1) continue;   // greys are kept
        uint64_t in;
        memcpy(&in, p, 8);
        if (haveLast && in == lastIn) {
            memcpy(p, &lastOut, 8);
            continue;
        }
        const __m128d r = _mm_set_pd(unit[q[2]], unit[p[2]]);
        const __m128d g = _mm_set_pd(unit[q[1]], unit[p[1]]);
        const __m128d b = _mm_set_pd(unit[q[0]], unit[p[0]]);
        // RgbToHsl of the colours that are not greys (their lightness and delta are above 0)
        const __m128d max = Select(_mm_cmpgt_pd(r, g), Select(_mm_cmpgt_pd(r, b), r, b), Select(_mm_cmpgt_pd(g, b), g, b));
        const __m128d min = Select(_mm_cmplt_pd(r, g), Select(_mm_cmplt_pd(r, b), r, b), Select(_mm_cmplt_pd(g, b), g, b));
        const __m128d sum = _mm_add_pd(max, min);
        const __m128d l = _mm_div_pd(sum, two);
        __m128d delta = _mm_sub_pd(max, min);
        delta = Select(_mm_cmple_pd(delta, zero), one, delta);   // a grey lane's, left aside
        const __m128d lowLight = _mm_cmple_pd(l, half);
        __m128d s = _mm_div_pd(delta, Select(lowLight, sum, _mm_sub_pd(_mm_sub_pd(two, max), min)));
        const __m128d rMax = _mm_cmpeq_pd(r, max), gMax = _mm_andnot_pd(rMax, _mm_cmpeq_pd(g, max));
        const __m128d gMin = _mm_cmpeq_pd(g, min), bMin = _mm_cmpeq_pd(b, min), rMin = _mm_cmpeq_pd(r, min);
        // red largest: 5 + b2 or 1 - g2; green: 1 + r2 or 3 - b2; blue: 3 + g2 or 5 - r2
        const __m128d next = Select(rMax, gMin, Select(gMax, bMin, rMin));
        const __m128d base = Select(rMax, Select(gMin, Splat(5), one), Select(gMax, Select(bMin, one, Splat(3)),
                                                                              Select(rMin, Splat(3), Splat(5))));
        const __m128d channel = Select(rMax, Select(gMin, b, g), Select(gMax, Select(bMin, r, b), Select(rMin, g, r)));
        const __m128d share = _mm_div_pd(_mm_sub_pd(max, channel), delta);
        const __m128d hue = Select(next, _mm_add_pd(base, share), _mm_sub_pd(base, share));
        __m128d h = _mm_div_pd(hue, six);
        h = Select(_mm_cmpge_pd(h, one), zero, h);
        // the step
        if (degrees) {
            h = _mm_add_pd(h, shift);
            h = Select(_mm_cmpge_pd(h, one), _mm_sub_pd(h, one), Select(_mm_cmplt_pd(h, zero), _mm_add_pd(h, one), h));
        } else {
            s = percent < 0 ? _mm_div_pd(_mm_mul_pd(s, saturationFactor), hundred)
                            : _mm_add_pd(s, _mm_div_pd(_mm_mul_pd(_mm_sub_pd(one, s), saturationFactor), hundred));
            s = Select(_mm_cmplt_pd(s, zero), zero, s);
            s = Select(_mm_cmplt_pd(one, s), one, s);
        }
        // HslToRgb
        const __m128d v = Select(lowLight, _mm_mul_pd(l, _mm_add_pd(one, s)), _mm_sub_pd(_mm_add_pd(l, s), _mm_mul_pd(l, s)));
        const __m128d dark = _mm_cmple_pd(v, zero);
        const __m128d m = _mm_sub_pd(_mm_mul_pd(two, l), v);
        const __m128d h6 = _mm_mul_pd(h, six);
        const __m128i sextants = _mm_cvttpd_epi32(h6);
        const __m128d fract = _mm_sub_pd(h6, _mm_cvtepi32_pd(sextants));
        const __m128d vsf = _mm_mul_pd(_mm_mul_pd(v, _mm_div_pd(_mm_sub_pd(v, m), Select(dark, one, v))), fract);
        const __m128d mid1 = _mm_add_pd(m, vsf), mid2 = _mm_sub_pd(v, vsf);
        const __m128d inRange = _mm_and_pd(_mm_cmpge_pd(h, zero), _mm_cmplt_pd(h, one));
        const __m128i vBytes = _mm_cvttpd_epi32(_mm_mul_pd(v, Splat(255.0)));
        const __m128i mBytes = _mm_cvttpd_epi32(_mm_mul_pd(m, Splat(255.0)));
        const __m128i mid1Bytes = _mm_cvttpd_epi32(_mm_mul_pd(mid1, Splat(255.0)));
        const __m128i mid2Bytes = _mm_cvttpd_epi32(_mm_mul_pd(mid2, Splat(255.0)));
        alignas(16) int32_t sx[4], vb[4], mb[4], m1[4], m2[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(sx), sextants);
        _mm_store_si128(reinterpret_cast<__m128i*>(vb), vBytes);
        _mm_store_si128(reinterpret_cast<__m128i*>(mb), mBytes);
        _mm_store_si128(reinterpret_cast<__m128i*>(m1), mid1Bytes);
        _mm_store_si128(reinterpret_cast<__m128i*>(m2), mid2Bytes);
        const int darkMask = _mm_movemask_pd(dark), rangeMask = _mm_movemask_pd(inRange);
        for (int k = 0; k < 2; ++k)
            if (!(k ? grey1 : grey0)) PutLane(p + 4 * k, darkMask >> k & 1, rangeMask >> k & 1, sx[k], vb[k], mb[k], m1[k], m2[k]);
        lastIn = in;
        memcpy(&lastOut, p, 8);
        haveLast = true;
    }
    if (i < n) {
        if (degrees)
            ChangeHslPixels(p, n - i, 255.0, HueShift{degrees});
        else
            ChangeHslPixels(p, n - i, 255.0, SaturationChange{percent});
    }
}

// ----- the same steps four pixels at a time in registers of four doubles, where the processor
// has them: every lane goes through the operations of ChangeHslPairs, and the bytes are picked
// and packed in registers as well, so a pixel never leaves them between the hue and the
// saturation step.

#define ORV_QUAD __attribute__((target("avx2")))

bool HasQuadRegisters()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// What one step of the four-lane path needs: the hue turned by shift, or (hue false) the
// saturation changed by percent.
struct QuadStep {
    bool hue;
    int percent;
    double shift;
    double factor;
};

ORV_QUAD inline __m256d Pick(__m256d mask, __m256d a, __m256d b) { return _mm256_blendv_pd(b, a, mask); }
ORV_QUAD inline __m256d Wide(double v) { return _mm256_set1_pd(v); }
ORV_QUAD inline __m128i PickInt(__m128i mask, __m128i a, __m128i b) { return _mm_blendv_epi8(b, a, mask); }
// The truncated x × 255 of each lane, limited to 0..255, as 32-bit lanes.
ORV_QUAD inline __m128i QuadBytes(__m256d x)
{
    return _mm_min_epi32(_mm_max_epi32(_mm256_cvttpd_epi32(_mm256_mul_pd(x, Wide(255.0))), _mm_setzero_si128()), _mm_set1_epi32(255));
}

// One step on four 32-bit pixels (blue, green, red, alpha from the low byte): the pixels as the
// step leaves them. Greys, and lanes whose hue falls outside [0, 1), come back as they were.
ORV_QUAD inline __m128i StepQuad(__m128i px, const QuadStep& step)
{
    const __m128i byteMask = _mm_set1_epi32(0xFF);
    const __m128i bi = _mm_and_si128(px, byteMask), gi = _mm_and_si128(_mm_srli_epi32(px, 8), byteMask),
                  ri = _mm_and_si128(_mm_srli_epi32(px, 16), byteMask);
    const __m128i grey = _mm_and_si128(_mm_cmpeq_epi32(bi, gi), _mm_cmpeq_epi32(gi, ri));
    if (_mm_movemask_epi8(grey) == 0xFFFF) return px;   // greys are kept
    // byte / 255 as kUnits holds it (a division rounds alike wherever it runs; here it costs less
    // than a gather from the table)
    const __m256d r = _mm256_div_pd(_mm256_cvtepi32_pd(ri), Wide(255.0)), g = _mm256_div_pd(_mm256_cvtepi32_pd(gi), Wide(255.0)),
                  b = _mm256_div_pd(_mm256_cvtepi32_pd(bi), Wide(255.0));
    const __m256d zero = _mm256_setzero_pd(), one = Wide(1.0), two = Wide(2.0), half = Wide(0.5), six = Wide(6.0);
    // RgbToHsl
    const __m256d max = Pick(_mm256_cmp_pd(r, g, _CMP_GT_OQ), Pick(_mm256_cmp_pd(r, b, _CMP_GT_OQ), r, b),
                             Pick(_mm256_cmp_pd(g, b, _CMP_GT_OQ), g, b));
    const __m256d min = Pick(_mm256_cmp_pd(r, g, _CMP_LT_OQ), Pick(_mm256_cmp_pd(r, b, _CMP_LT_OQ), r, b),
                             Pick(_mm256_cmp_pd(g, b, _CMP_LT_OQ), g, b));
    const __m256d sum = _mm256_add_pd(max, min);
    const __m256d l = _mm256_div_pd(sum, two);
    __m256d delta = _mm256_sub_pd(max, min);
    delta = Pick(_mm256_cmp_pd(delta, zero, _CMP_LE_OQ), one, delta);   // a grey lane's, left aside
    const __m256d lowLight = _mm256_cmp_pd(l, half, _CMP_LE_OQ);
    __m256d s = _mm256_div_pd(delta, Pick(lowLight, sum, _mm256_sub_pd(_mm256_sub_pd(two, max), min)));
    const __m256d rMax = _mm256_cmp_pd(r, max, _CMP_EQ_OQ), gMax = _mm256_andnot_pd(rMax, _mm256_cmp_pd(g, max, _CMP_EQ_OQ));
    const __m256d gMin = _mm256_cmp_pd(g, min, _CMP_EQ_OQ), bMin = _mm256_cmp_pd(b, min, _CMP_EQ_OQ),
                  rMin = _mm256_cmp_pd(r, min, _CMP_EQ_OQ);
    const __m256d next = Pick(rMax, gMin, Pick(gMax, bMin, rMin));
    const __m256d base = Pick(rMax, Pick(gMin, Wide(5), one), Pick(gMax, Pick(bMin, one, Wide(3)), Pick(rMin, Wide(3), Wide(5))));
    const __m256d channel = Pick(rMax, Pick(gMin, b, g), Pick(gMax, Pick(bMin, r, b), Pick(rMin, g, r)));
    const __m256d share = _mm256_div_pd(_mm256_sub_pd(max, channel), delta);
    const __m256d hue = Pick(next, _mm256_add_pd(base, share), _mm256_sub_pd(base, share));
    __m256d h = _mm256_div_pd(hue, six);
    h = Pick(_mm256_cmp_pd(h, one, _CMP_GE_OQ), zero, h);
    // the step
    if (step.hue) {
        h = _mm256_add_pd(h, Wide(step.shift));
        h = Pick(_mm256_cmp_pd(h, one, _CMP_GE_OQ), _mm256_sub_pd(h, one),
                 Pick(_mm256_cmp_pd(h, zero, _CMP_LT_OQ), _mm256_add_pd(h, one), h));
    } else {
        const __m256d factor = Wide(step.factor), hundred = Wide(100.0);
        s = step.percent < 0 ? _mm256_div_pd(_mm256_mul_pd(s, factor), hundred)
                             : _mm256_add_pd(s, _mm256_div_pd(_mm256_mul_pd(_mm256_sub_pd(one, s), factor), hundred));
        s = Pick(_mm256_cmp_pd(s, zero, _CMP_LT_OQ), zero, s);
        s = Pick(_mm256_cmp_pd(one, s, _CMP_LT_OQ), one, s);
    }
    // HslToRgb
    const __m256d v = Pick(lowLight, _mm256_mul_pd(l, _mm256_add_pd(one, s)), _mm256_sub_pd(_mm256_add_pd(l, s), _mm256_mul_pd(l, s)));
    const __m256d darkLanes = _mm256_cmp_pd(v, zero, _CMP_LE_OQ);
    const __m256d m = _mm256_sub_pd(_mm256_mul_pd(two, l), v);
    const __m256d h6 = _mm256_mul_pd(h, six);
    const __m128i sextant = _mm256_cvttpd_epi32(h6);
    const __m256d fract = _mm256_sub_pd(h6, _mm256_cvtepi32_pd(sextant));
    const __m256d vsf = _mm256_mul_pd(_mm256_mul_pd(v, _mm256_div_pd(_mm256_sub_pd(v, m), Pick(darkLanes, one, v))), fract);
    const __m256d mid1 = _mm256_add_pd(m, vsf), mid2 = _mm256_sub_pd(v, vsf);
    const __m256d inRangeLanes = _mm256_and_pd(_mm256_cmp_pd(h, zero, _CMP_GE_OQ), _mm256_cmp_pd(h, one, _CMP_LT_OQ));
    // the four lanes' masks as 32-bit lanes
    const __m128i dark = _mm256_cvtpd_epi32(_mm256_and_pd(darkLanes, one)), inRange = _mm256_cvtpd_epi32(_mm256_and_pd(inRangeLanes, one));
    const __m128i dark32 = _mm_cmpeq_epi32(dark, _mm_set1_epi32(1)), inRange32 = _mm_cmpeq_epi32(inRange, _mm_set1_epi32(1));
    const __m128i vb = QuadBytes(v), mb = QuadBytes(m);
    const __m128i odd = _mm_cmpeq_epi32(_mm_and_si128(sextant, _mm_set1_epi32(1)), _mm_set1_epi32(1));
    const __m128i midb = PickInt(odd, QuadBytes(mid2), QuadBytes(mid1));
    const __m128i s0 = _mm_cmpeq_epi32(sextant, _mm_setzero_si128()), s1 = _mm_cmpeq_epi32(sextant, _mm_set1_epi32(1)),
                  s2 = _mm_cmpeq_epi32(sextant, _mm_set1_epi32(2)), s3 = _mm_cmpeq_epi32(sextant, _mm_set1_epi32(3)),
                  s4 = _mm_cmpeq_epi32(sextant, _mm_set1_epi32(4)), s5 = _mm_cmpeq_epi32(sextant, _mm_set1_epi32(5));
    // red: v in sextants 0 and 5, m in 2 and 3, the middle value in 1 and 4; green: v in 1 and
    // 2, m in 4 and 5; blue: v in 3 and 4, m in 0 and 1
    const __m128i ro = PickInt(_mm_or_si128(s0, s5), vb, PickInt(_mm_or_si128(s2, s3), mb, midb));
    const __m128i go = PickInt(_mm_or_si128(s1, s2), vb, PickInt(_mm_or_si128(s4, s5), mb, midb));
    const __m128i bo = PickInt(_mm_or_si128(s3, s4), vb, PickInt(_mm_or_si128(s0, s1), mb, midb));
    const __m128i inSextant = _mm_or_si128(_mm_or_si128(_mm_or_si128(s0, s1), _mm_or_si128(s2, s3)), _mm_or_si128(s4, s5));
    __m128i out = _mm_or_si128(_mm_or_si128(bo, _mm_slli_epi32(go, 8)), _mm_slli_epi32(ro, 16));
    out = _mm_andnot_si128(dark32, out);   // a dark lane is black
    out = _mm_or_si128(out, _mm_andnot_si128(_mm_set1_epi32(0xFFFFFF), px));   // alpha kept
    const __m128i keep = _mm_or_si128(grey, _mm_andnot_si128(dark32, _mm_xor_si128(_mm_and_si128(inRange32, inSextant), _mm_set1_epi32(-1))));
    return PickInt(keep, px, out);
}

// The hue turned by degrees, then the saturation changed by percent (each left out at 0), of n
// pixels, four at a time; the last n % 4 go through ChangeHslPixels.
ORV_QUAD void ChangeHslQuads(BYTE* p, size_t n, int degrees, int percent)
{
    const QuadStep hue = {true, 0, degrees / 360.0, 0.0};
    const QuadStep saturation = {false, percent, 0.0, static_cast<double>(percent < 0 ? percent + 100 : percent)};
    // four pixels the same as the four before (flat areas) take their result
    __m128i lastIn = _mm_setzero_si128(), lastOut = _mm_setzero_si128();
    bool haveLast = false;
    size_t i = 0;
    for (; i + 4 <= n; i += 4, p += 16) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (haveLast && _mm_movemask_epi8(_mm_cmpeq_epi8(in, lastIn)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), lastOut);
            continue;
        }
        __m128i out = in;
        if (degrees) out = StepQuad(out, hue);
        if (percent) out = StepQuad(out, saturation);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), out);
        lastIn = in;
        lastOut = out;
        haveLast = true;
    }
    for (; i < n; ++i, p += 4) {
        if (degrees) ChangeHslPixels(p, 1, 255.0, HueShift{degrees});
        if (percent) ChangeHslPixels(p, 1, 255.0, SaturationChange{percent});
    }
}

// ----- the same again eight pixels at a time in registers of eight doubles, where the processor
// has them. Contraction of a product and a sum into one fused operation (which rounds once
// instead of twice) is turned off: every lane must round as the plain operations do. (GCC 12's
// own intrinsics start some results from an undefined register, which its uninitialised-value
// warning cannot follow.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#define ORV_OCTO __attribute__((target("avx512f,avx512vl,avx512dq,avx2"), optimize("fp-contract=off")))

bool HasOctoRegisters()
{
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                            __builtin_cpu_supports("avx512dq");
    return has;
}

ORV_OCTO inline __m512d Pick8(__mmask8 mask, __m512d a, __m512d b) { return _mm512_mask_blend_pd(mask, b, a); }
ORV_OCTO inline __m512d Wide8(double v) { return _mm512_set1_pd(v); }
ORV_OCTO inline __m256i OctoBytes(__m512d x)
{
    return _mm256_min_epi32(_mm256_max_epi32(_mm512_cvttpd_epi32(_mm512_mul_pd(x, Wide8(255.0))), _mm256_setzero_si256()),
                            _mm256_set1_epi32(255));
}

// StepQuad on eight pixels: the maxima, minima and middle values come from max and min
// operations, which give one of the values compared, as the comparisons do.
ORV_OCTO inline __m256i StepOcto(__m256i px, const QuadStep& step)
{
    const __m256i byteMask = _mm256_set1_epi32(0xFF);
    const __m256i bi = _mm256_and_si256(px, byteMask), gi = _mm256_and_si256(_mm256_srli_epi32(px, 8), byteMask),
                  ri = _mm256_and_si256(_mm256_srli_epi32(px, 16), byteMask);
    const __mmask8 grey = _mm256_cmpeq_epi32_mask(bi, gi) & _mm256_cmpeq_epi32_mask(gi, ri);
    if (grey == 0xFF) return px;
    const __m512d r = _mm512_div_pd(_mm512_cvtepi32_pd(ri), Wide8(255.0)), g = _mm512_div_pd(_mm512_cvtepi32_pd(gi), Wide8(255.0)),
                  b = _mm512_div_pd(_mm512_cvtepi32_pd(bi), Wide8(255.0));
    const __m512d zero = _mm512_setzero_pd(), one = Wide8(1.0), two = Wide8(2.0), half = Wide8(0.5), six = Wide8(6.0);
    const __m512d max = _mm512_max_pd(r, _mm512_max_pd(g, b)), min = _mm512_min_pd(r, _mm512_min_pd(g, b));
    const __m512d sum = _mm512_add_pd(max, min);
    const __m512d l = _mm512_div_pd(sum, two);
    __m512d delta = _mm512_sub_pd(max, min);
    delta = Pick8(_mm512_cmp_pd_mask(delta, zero, _CMP_LE_OQ), one, delta);
    const __mmask8 lowLight = _mm512_cmp_pd_mask(l, half, _CMP_LE_OQ);
    __m512d s = _mm512_div_pd(delta, Pick8(lowLight, sum, _mm512_sub_pd(_mm512_sub_pd(two, max), min)));
    const __mmask8 rMax = _mm512_cmp_pd_mask(r, max, _CMP_EQ_OQ), gMax = static_cast<__mmask8>(~rMax & _mm512_cmp_pd_mask(g, max, _CMP_EQ_OQ));
    const __mmask8 gMin = _mm512_cmp_pd_mask(g, min, _CMP_EQ_OQ), bMin = _mm512_cmp_pd_mask(b, min, _CMP_EQ_OQ),
                   rMin = _mm512_cmp_pd_mask(r, min, _CMP_EQ_OQ);
    const __mmask8 bMax = static_cast<__mmask8>(~(rMax | gMax));
    const __mmask8 next = static_cast<__mmask8>((rMax & gMin) | (gMax & bMin) | (bMax & rMin));
    const __m512d base = Pick8(rMax, Pick8(gMin, Wide8(5), one), Pick8(gMax, Pick8(bMin, one, Wide8(3)), Pick8(rMin, Wide8(3), Wide8(5))));
    const __m512d channel = _mm512_max_pd(_mm512_min_pd(r, g), _mm512_min_pd(_mm512_max_pd(r, g), b));
    const __m512d share = _mm512_div_pd(_mm512_sub_pd(max, channel), delta);
    const __m512d hue = Pick8(next, _mm512_add_pd(base, share), _mm512_sub_pd(base, share));
    __m512d h = _mm512_div_pd(hue, six);
    h = Pick8(_mm512_cmp_pd_mask(h, one, _CMP_GE_OQ), zero, h);
    if (step.hue) {
        h = _mm512_add_pd(h, Wide8(step.shift));
        h = Pick8(_mm512_cmp_pd_mask(h, one, _CMP_GE_OQ), _mm512_sub_pd(h, one),
                  Pick8(_mm512_cmp_pd_mask(h, zero, _CMP_LT_OQ), _mm512_add_pd(h, one), h));
    } else {
        const __m512d factor = Wide8(step.factor), hundred = Wide8(100.0);
        s = step.percent < 0 ? _mm512_div_pd(_mm512_mul_pd(s, factor), hundred)
                             : _mm512_add_pd(s, _mm512_div_pd(_mm512_mul_pd(_mm512_sub_pd(one, s), factor), hundred));
        s = Pick8(_mm512_cmp_pd_mask(s, zero, _CMP_LT_OQ), zero, s);
        s = Pick8(_mm512_cmp_pd_mask(one, s, _CMP_LT_OQ), one, s);
    }
    const __m512d v = Pick8(lowLight, _mm512_mul_pd(l, _mm512_add_pd(one, s)), _mm512_sub_pd(_mm512_add_pd(l, s), _mm512_mul_pd(l, s)));
    const __mmask8 dark = _mm512_cmp_pd_mask(v, zero, _CMP_LE_OQ);
    const __m512d m = _mm512_sub_pd(_mm512_mul_pd(two, l), v);
    const __m512d h6 = _mm512_mul_pd(h, six);
    const __m256i sextant = _mm512_cvttpd_epi32(h6);
    const __m512d fract = _mm512_sub_pd(h6, _mm512_cvtepi32_pd(sextant));
    const __m512d vsf = _mm512_mul_pd(_mm512_mul_pd(v, _mm512_div_pd(_mm512_sub_pd(v, m), Pick8(dark, one, v))), fract);
    const __m512d mid1 = _mm512_add_pd(m, vsf), mid2 = _mm512_sub_pd(v, vsf);
    const __mmask8 inRange = _mm512_cmp_pd_mask(h, zero, _CMP_GE_OQ) & _mm512_cmp_pd_mask(h, one, _CMP_LT_OQ);
    const __m256i vb = OctoBytes(v), mb = OctoBytes(m);
    const __mmask8 odd = _mm256_test_epi32_mask(sextant, _mm256_set1_epi32(1));
    const __m256i midb = _mm256_mask_blend_epi32(odd, OctoBytes(mid1), OctoBytes(mid2));
    const __mmask8 s0 = _mm256_cmpeq_epi32_mask(sextant, _mm256_setzero_si256()), s1 = _mm256_cmpeq_epi32_mask(sextant, _mm256_set1_epi32(1)),
                   s2 = _mm256_cmpeq_epi32_mask(sextant, _mm256_set1_epi32(2)), s3 = _mm256_cmpeq_epi32_mask(sextant, _mm256_set1_epi32(3)),
                   s4 = _mm256_cmpeq_epi32_mask(sextant, _mm256_set1_epi32(4)), s5 = _mm256_cmpeq_epi32_mask(sextant, _mm256_set1_epi32(5));
    const __m256i ro = _mm256_mask_blend_epi32(s0 | s5, _mm256_mask_blend_epi32(s2 | s3, midb, mb), vb);
    const __m256i go = _mm256_mask_blend_epi32(s1 | s2, _mm256_mask_blend_epi32(s4 | s5, midb, mb), vb);
    const __m256i bo = _mm256_mask_blend_epi32(s3 | s4, _mm256_mask_blend_epi32(s0 | s1, midb, mb), vb);
    const __mmask8 inSextant = s0 | s1 | s2 | s3 | s4 | s5;
    __m256i out = _mm256_or_si256(_mm256_or_si256(bo, _mm256_slli_epi32(go, 8)), _mm256_slli_epi32(ro, 16));
    out = _mm256_mask_blend_epi32(dark, out, _mm256_setzero_si256());
    out = _mm256_or_si256(out, _mm256_andnot_si256(_mm256_set1_epi32(0xFFFFFF), px));
    const __mmask8 keep = static_cast<__mmask8>(grey | (~dark & ~(inRange & inSextant)));
    return _mm256_mask_blend_epi32(keep, out, px);
}

// ChangeHslQuads eight pixels at a time; a last group of four goes through ChangeHslQuads.
ORV_OCTO void ChangeHslOctos(BYTE* p, size_t n, int degrees, int percent)
{
    const QuadStep hue = {true, 0, degrees / 360.0, 0.0};
    const QuadStep saturation = {false, percent, 0.0, static_cast<double>(percent < 0 ? percent + 100 : percent)};
    __m256i lastIn = _mm256_setzero_si256(), lastOut = _mm256_setzero_si256();
    bool haveLast = false;
    size_t i = 0;
    for (; i + 8 <= n; i += 8, p += 32) {
        const __m256i in = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        if (haveLast && _mm256_movemask_epi8(_mm256_cmpeq_epi8(in, lastIn)) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), lastOut);
            continue;
        }
        __m256i out = in;
        if (degrees) out = StepOcto(out, hue);
        if (percent) out = StepOcto(out, saturation);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), out);
        lastIn = in;
        lastOut = out;
        haveLast = true;
    }
    if (i < n) ChangeHslQuads(p, n - i, degrees, percent);
}
#pragma GCC diagnostic pop

// The hue turned by degrees, then the saturation changed by percent (each left out at 0), of n
// pixels: eight or four at a time where the processor can, else two at a time.
std::atomic<int> g_hslGroupLimit{8};

void ChangeHueSaturation(BYTE* p, size_t n, int degrees, int percent)
{
    const int limit = g_hslGroupLimit.load(std::memory_order_relaxed);
    if (limit >= 8 && HasOctoRegisters() && HasQuadRegisters()) {
        ChangeHslOctos(p, n, degrees, percent);
        return;
    }
    if (limit >= 4 && HasQuadRegisters()) {
        ChangeHslQuads(p, n, degrees, percent);
        return;
    }
    if (degrees) ChangeHslPairs(p, n, degrees, 0);
    if (percent) ChangeHslPairs(p, n, 0, percent);
}

bool IsWholeImage(int left, int top, int right, int bottom)
{
    return left == -1 && top == -1 && right == -1 && bottom == -1;
}

// The inclusive area of a width x height image that an area command works on: the whole image
// for the whole-image marker (whole set), else the part of the selection inside the image
// (selections may reach past it). False when no pixel is left.
bool ClipAreaToImage(int width, int height, int& left, int& top, int& right, int& bottom, bool* whole = nullptr)
{
    const bool all = IsWholeImage(left, top, right, bottom);
    if (whole) *whole = all;
    if (all) {
        left = top = 0;
        right = width - 1;
        bottom = height - 1;
    } else {
        left = std::max(left, 0);
        top = std::max(top, 0);
        right = std::min(right, width - 1);
        bottom = std::min(bottom, height - 1);
    }
    return right >= left && bottom >= top;
}

// The edits behind the operations, each on width × height 32-bit pixels, every pixel alone: the
// bitmap operations run them on a bitmap's pixels, the area commands on the rows of an area.
using PixelEdit = std::function<void(BYTE*, int, int)>;

PixelEdit TableEdit(const Table& table)
{
    return [table](BYTE* p, int w, int h) { ApplyTable(p, w, h, table); };
}

PixelEdit ColorizeEdit(int hue, int saturation)
{
    double h = hue / 360.0, s = saturation / 100.0;
    if (h == 1.0) h = 0.0;
    if (s == 1.0) s = 0.999;
    h = WrapOnce(h);
    return [h, s](BYTE* p, int w, int height) {
        ChangeHslPixels(p, static_cast<size_t>(w) * height, 255.0, [&](const BYTE*, double& ph, double& ps, double&) {
            ph = h;
            ps = s;
            return true;
        });
    };
}

PixelEdit HueSaturationEdit(int degrees, int percent, int brightness)
{
    const Table table = BrightnessTable(brightness);
    return [=](BYTE* pixels, int w, int h) {
        // the steps one after the other on a band of rows at a time, while it is in the cache
        constexpr size_t kBand = 4096;
        const size_t n = static_cast<size_t>(w) * h;
        for (size_t first = 0; first < n; first += kBand) {
            BYTE* p = pixels + first * 4;
            const size_t count = std::min(kBand, n - first);
            if (degrees || percent) ChangeHueSaturation(p, count, degrees, percent);
            if (brightness) ApplyTable(p, static_cast<int>(count), 1, table);
        }
    };
}

PixelEdit InvertLightnessEdit()
{
    return [](BYTE* p, int w, int h) {
        ChangeHslPixels(p, static_cast<size_t>(w) * h, 256.0, [](const BYTE*, double&, double&, double& l) {
            l = 1.0 - l;
            return true;
        });
    };
}

PixelEdit OpacityEdit(int percent, BOOL greyPicture)
{
    // the new value depends on the old byte alone: one entry per byte, -1 where the pixel stays
    // as it is (nearly transparent)
    const double f = percent < 0 ? (percent + 100) / 100.0 : percent / 100.0;
    Table table;
    for (int b = 0; b < 256; ++b) {
        double v = b / 255.0;
        if (v <= 0.02) {
            table.entry[b] = -1;
            continue;
        }
        v = percent < 0 ? v * f : v + (1.0 - v) * f;
        table.entry[b] = static_cast<BYTE>(Clamp01(v) * 255.0);
    }
    return [=](BYTE* p, int w, int h) {
        for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i, p += 4) {
            const int out = table.entry[greyPicture ? p[2] : p[3]];
            if (out < 0) continue;
            if (greyPicture)
                p[0] = p[1] = p[2] = p[3] = static_cast<BYTE>(out);
            else
                p[3] = static_cast<BYTE>(out);
        }
    };
}

void InvertPixels(BYTE* p, int w, int h)
{
    for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i, p += 4) {
        p[0] = static_cast<BYTE>(255 - p[0]);
        p[1] = static_cast<BYTE>(255 - p[1]);
        p[2] = static_cast<BYTE>(255 - p[2]);
    }
}

// The area commands' frame. The pixels of a 32-bit packed bitmap are edited where they lie (the
// whole image in one go, a rectangle row by row): for edits of each pixel alone that is what the
// working section of RunOnDibArea gives, without copying a large picture out and back. Other
// depths go through RunOnDibArea.
BOOL EditDibArea(HGLOBAL dib, int left, int top, int right, int bottom, bool only32, std::initializer_list<PixelEdit> edits)
{
    bool direct = false;
    {
        DibLock lock(dib);
        if (!lock.IsValidInfo()) return FALSE;
        const BITMAPINFOHEADER* info = lock.Info();
        direct = info->biBitCount == 32 && (info->biCompression == BI_RGB || info->biCompression == BI_BITFIELDS);
        if (direct) {
            const int width = info->biWidth, height = info->biHeight;
            if (!ClipAreaToImage(width, height, left, top, right, bottom)) return FALSE;
            const size_t stride = DibStride(width, 32);
            const int w = right - left + 1;
            WaitCursorScope wait;
            // bands of rows spread over the processors: every pixel is worked on alone
            const int bandRows = std::max(1, (1 << 16) / w);
            const int rows = bottom - top + 1;
            ForEachInParallel(static_cast<size_t>((rows + bandRows - 1) / bandRows), [&](size_t band) {
                const int first = top + static_cast<int>(band) * bandRows, last = std::min(bottom, first + bandRows - 1);
                for (const PixelEdit& edit : edits) {
                    if (left == 0 && w == width) {
                        // whole rows lie one after the other: stored rows height - 1 - last on
                        edit(lock.Pixels() + static_cast<size_t>(height - 1 - last) * stride, w, last - first + 1);
                        continue;
                    }
                    for (int y = first; y <= last; ++y)
                        edit(lock.Pixels() + static_cast<size_t>(height - 1 - y) * stride + static_cast<size_t>(left) * 4, w, 1);
                }
            });
            return TRUE;
        }
    }
    return RunOnDibArea(dib, left, top, right, bottom, only32, [&](HBITMAP section) {
        for (const PixelEdit& edit : edits)
            if (!EditBitmapPixels(section, edit)) return FALSE;
        return TRUE;
    });
}

}  // namespace

void LimitHueSaturationGroup(int pixels)
{
    g_hslGroupLimit.store(pixels >= 8 ? 8 : pixels >= 4 ? 4 : 2, std::memory_order_relaxed);
}

BOOL EditBitmapPixels(HBITMAP bitmap, const std::function<void(BYTE*, int, int)>& edit)
{
    if (!bitmap || GetObjectType(bitmap) != OBJ_BITMAP) return FALSE;
    DIBSECTION section;
    if (GetObjectW(bitmap, sizeof(section), &section) == sizeof(section) && section.dsBm.bmBits &&
        section.dsBm.bmBitsPixel == 32 && section.dsBmih.biHeight > 0 && section.dsBmih.biCompression == BI_RGB) {
        GdiFlush();
        edit(static_cast<BYTE*>(section.dsBm.bmBits), section.dsBm.bmWidth, section.dsBm.bmHeight);
        return TRUE;
    }
    Surface32 copy;
    if (!ReadBitmapPixels32(bitmap, copy)) return FALSE;
    edit(copy.pixels.data(), copy.width, copy.height);
    return WriteBitmapPixels32(bitmap, copy) ? TRUE : FALSE;
}

BOOL ColorizeBitmap(HBITMAP bitmap, int hue, int saturation)
{
    return EditBitmapPixels(bitmap, ColorizeEdit(hue, saturation));
}

BOOL ShiftBitmapHue(HBITMAP bitmap, int degrees)
{
    if (!degrees) return ChangeHsl(bitmap, 255.0, HueShift{degrees});
    return EditBitmapPixels(bitmap, [&](BYTE* p, int w, int h) { ChangeHueSaturation(p, static_cast<size_t>(w) * h, degrees, 0); });
}

BOOL AdjustBitmapSaturation(HBITMAP bitmap, int percent)
{
    return EditBitmapPixels(bitmap, [&](BYTE* p, int w, int h) { ChangeHueSaturation(p, static_cast<size_t>(w) * h, 0, percent); });
}

BOOL AdjustBitmapHueSaturation(HBITMAP bitmap, int degrees, int percent, int brightness)
{
    if (!degrees && !percent && !brightness) return TRUE;
    const PixelEdit edit = HueSaturationEdit(degrees, percent, brightness);
    return EditBitmapPixels(bitmap, [&](BYTE* pixels, int w, int h) {
        // bands of rows spread over the processors: every pixel is worked on alone
        const int bandRows = std::max(1, (1 << 16) / std::max(w, 1));
        ForEachInParallel(static_cast<size_t>((h + bandRows - 1) / bandRows), [&](size_t band) {
            const int first = static_cast<int>(band) * bandRows;
            edit(pixels + static_cast<size_t>(first) * w * 4, w, std::min(bandRows, h - first));
        });
    });
}

BOOL InvertBitmapLightness(HBITMAP bitmap)
{
    return EditBitmapPixels(bitmap, InvertLightnessEdit());
}

BOOL AdjustBitmapOpacity(HBITMAP bitmap, int percent, BOOL greyPicture)
{
    return EditBitmapPixels(bitmap, OpacityEdit(percent, greyPicture));
}

BOOL InvertBitmap32(HBITMAP bitmap)
{
    return EditBitmapPixels(bitmap, InvertPixels);
}

HBITMAP InvertBitmap(HBITMAP bitmap)
{
    Surface32 pixels;
    if (!ReadBitmapPixels32(bitmap, pixels)) return nullptr;
    HBITMAP copy = CopyBitmap(bitmap);
    if (!copy) return nullptr;
    BYTE* p = pixels.pixels.data();
    for (size_t i = 0, n = static_cast<size_t>(pixels.width) * pixels.height; i < n; ++i, p += 4) {
        p[0] = static_cast<BYTE>(~p[0]);
        p[1] = static_cast<BYTE>(~p[1]);
        p[2] = static_cast<BYTE>(~p[2]);
        p[3] = 0;   // the colours pass as COLORREF values, which carry no alpha
    }
    if (!WriteBitmapPixels32(copy, pixels)) {
        DeleteObject(copy);
        return nullptr;
    }
    return copy;
}

BOOL AdjustBitmapBrightness(HBITMAP bitmap, int value)
{
    return ApplyTableToBitmap(bitmap, BrightnessTable(value));
}

BOOL AdjustBitmapContrast(HBITMAP bitmap, int value)
{
    return ApplyTableToBitmap(bitmap, ContrastTable(value));
}

BOOL GrayscaleBitmap(HBITMAP bitmap)
{
    return EditBitmapPixels(bitmap, [](BYTE* p, int w, int h) {
        for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i, p += 4)
            p[0] = p[1] = p[2] = static_cast<BYTE>((114 * p[0] + 587 * p[1] + 299 * p[2]) / 1000);
    });
}

BOOL AdjustBitmapLevels(HBITMAP bitmap, int black, int white)
{
    return ApplyTableToBitmap(bitmap, LevelsTable(black, white));
}

BOOL GammaCorrectBitmap(HBITMAP bitmap, int value)
{
    return ApplyTableToBitmap(bitmap, GammaTable(value));
}

BOOL LightenBitmap(HBITMAP bitmap, int percent)
{
    return ApplyTableToBitmap(bitmap, LightenTable(percent));
}

BOOL RunOnDibArea(HGLOBAL dib, int left, int top, int right, int bottom, bool only32,
                  const std::function<BOOL(HBITMAP)>& work)
{
    DibLock lock(dib);
    if (!lock.IsValidInfo()) return FALSE;
    const BITMAPINFOHEADER* info = lock.Info();
    const WORD bits = info->biBitCount;
    if (bits != 32 && (bits != 24 || only32)) return FALSE;
    if (info->biCompression != BI_RGB && info->biCompression != BI_BITFIELDS) return FALSE;
    const int width = info->biWidth, height = info->biHeight;
    bool whole = false;
    if (!ClipAreaToImage(width, height, left, top, right, bottom, &whole)) return FALSE;
    const int aw = right - left + 1, ah = bottom - top + 1;
    DibSection32 section;
    if (!section.Create(aw, ah)) return FALSE;
    const DWORD stride = DibStride(width, bits);
    const int bytes = bits / 8;
    // The section's stored row k and the image's stored row it pairs with.
    auto imageRow = [&](int k) {
        return lock.Pixels() + static_cast<size_t>(whole ? k : height - 1 - (top + k)) * stride + left * bytes;
    };
    for (int k = 0; k < ah; ++k) {
        const BYTE* s = imageRow(k);
        BYTE* d = section.At(0, k);
        for (int x = 0; x < aw; ++x, s += bytes, d += 4) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = bytes == 4 ? s[3] : 255;
        }
    }
    BOOL done;
    {
        WaitCursorScope wait;
        done = work(section.Bitmap());
    }
    if (!done) return FALSE;
    GdiFlush();
    for (int k = 0; k < ah; ++k) {
        BYTE* d = imageRow(k);
        const BYTE* s = section.At(0, k);
        for (int x = 0; x < aw; ++x, s += 4, d += bytes) memcpy(d, s, bytes);
    }
    return TRUE;
}

BOOL InvertDibLightness(HGLOBAL dib, int left, int top, int right, int bottom)
{
    return EditDibArea(dib, left, top, right, bottom, false, {InvertLightnessEdit()});
}

BOOL AdjustDibBrightnessContrast(HGLOBAL dib, int brightness, int contrast, int left, int top, int right, int bottom)
{
    if (!brightness && !contrast) return TRUE;
    if (!contrast) return EditDibArea(dib, left, top, right, bottom, false, {TableEdit(BrightnessTable(brightness))});
    if (!brightness) return EditDibArea(dib, left, top, right, bottom, false, {TableEdit(ContrastTable(contrast))});
    return EditDibArea(dib, left, top, right, bottom, false,
                       {TableEdit(BrightnessTable(brightness)), TableEdit(ContrastTable(contrast))});
}

BOOL AdjustDibHueSaturation(HGLOBAL dib, int hue, int saturation, int lightness, BOOL colorize, int left, int top,
                            int right, int bottom)
{
    if (!colorize && !hue && !saturation && !lightness) return TRUE;
    if (colorize) {
        if (!lightness) return EditDibArea(dib, left, top, right, bottom, false, {ColorizeEdit(hue + 180, saturation / 2 + 50)});
        return EditDibArea(dib, left, top, right, bottom, false,
                           {TableEdit(BrightnessTable(lightness)), ColorizeEdit(hue + 180, saturation / 2 + 50)});
    }
    return EditDibArea(dib, left, top, right, bottom, false, {HueSaturationEdit(hue, saturation, lightness)});
}

BOOL AdjustDibOpacity(HGLOBAL dib, int percent, int left, int top, int right, int bottom)
{
    if (!percent) return TRUE;
    return EditDibArea(dib, left, top, right, bottom, true, {OpacityEdit(percent, FALSE)});
}

BOOL InvertDibColors(HGLOBAL dib, int left, int top, int right, int bottom)
{
    return EditDibArea(dib, left, top, right, bottom, false, {InvertPixels});
}

void GrayOutDib32(HGLOBAL dib)
{
    DibLock lock(dib);
    Dib32Rows image;
    if (!image.Attach(lock)) return;
    BYTE* p = image.pixels;
    for (size_t i = 0, n = static_cast<size_t>(image.width) * image.height; i < n; ++i, p += 4) {
        const int high = std::max({p[0], p[1], p[2]}), low = std::min({p[0], p[1], p[2]});
        const double light = (high / 255.0 + low / 255.0) / 2.0;
        p[0] = p[1] = p[2] = static_cast<BYTE>((light * 0.9 + 0.1) * 255.0);
        p[3] = static_cast<BYTE>(p[3] / 2);
    }
}

void BoostDib32Levels(HGLOBAL dib)
{
    DibLock lock(dib);
    Dib32Rows image;
    if (!image.Attach(lock)) return;
    ApplyTable(image.pixels, image.width, image.height, LevelsTable(50, 230));
}
