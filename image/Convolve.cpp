#include "image/Convolve.h"
#include "image/Adjust.h"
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

void Convolve(BYTE* pixels, int w, int h, const ConvolutionKernel& k, int blend, std::vector<BYTE>& out)
{
    const int kw = k.width, kh = k.height, hx = kw / 2, hy = kh / 2;
    const size_t stride = static_cast<size_t>(w) * 4;
    // Column offsets (in bytes) of every kernel column for every x, edge pixels repeated.
    std::vector<size_t> columns(static_cast<size_t>(w) * kw);
    for (int x = 0; x < w; ++x)
        for (int c = 0; c < kw; ++c) columns[static_cast<size_t>(x) * kw + c] = std::min(std::max(x + c - hx, 0), w - 1) * 4;
    // Only the non-zero weights take part; when no sum can leave 32 bits they add up in int,
    // which gives the same sums and quotients as 64 bits.
    struct Tap {
        int row, column;
        int32_t weight;
    };
    std::vector<Tap> taps;
    long long reach = 0;
    for (int r = 0; r < kh; ++r)
        for (int c = 0; c < kw; ++c)
            if (const int32_t weight = k.weights[r * kw + c]) {
                taps.push_back(Tap{r, c, weight});
                reach += std::abs(static_cast<long long>(weight)) * 255;
            }
    const bool narrow = reach <= 0x7FFFFFFF;
    std::vector<const BYTE*> rows(kh);
    for (int y = 0; y < h; ++y) {
        for (int r = 0; r < kh; ++r) rows[r] = pixels + std::min(std::max(y + r - hy, 0), h - 1) * stride;
        BYTE* d = out.data() + y * stride;
        const BYTE* own = pixels + y * stride;
        for (int x = 0; x < w; ++x) {
            long long quotient[4] = {0, 0, 0, 0};
            const size_t* col = &columns[static_cast<size_t>(x) * kw];
            if (narrow) {
                int32_t part[4] = {0, 0, 0, 0};
                for (const Tap& tap : taps) {
                    const BYTE* s = rows[tap.row] + col[tap.column];
                    for (int ch = 0; ch < 4; ++ch) part[ch] += tap.weight * s[ch];
                }
                for (int ch = 0; ch < 4; ++ch) quotient[ch] = part[ch] / k.divisor;
            } else {
                long long sum[4] = {0, 0, 0, 0};
                for (const Tap& tap : taps) {
                    const BYTE* s = rows[tap.row] + col[tap.column];
                    for (int ch = 0; ch < 4; ++ch) sum[ch] += static_cast<long long>(tap.weight) * s[ch];
                }
                for (int ch = 0; ch < 4; ++ch) quotient[ch] = sum[ch] / k.divisor;
            }
            FinishPixel(quotient, k, blend, own + x * 4, d + x * 4);
        }
    }
    memcpy(pixels, out.data(), out.size());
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

// Filters one line of count pixels (4 channels each) held in line; the result replaces it.
// Before the line its first value continues, after it its last, and both passes start from the
// steady state of such a constant line.
void FilterLine(BYTE* line, int count, const DericheCoefficients& k, PCL_array& causal, PCL_array& antiCausal)
{
    // The four channels run side by side: each keeps its own recursion, computed term by term
    // as alone, while the processor overlaps the four chains.
    double x1[4], x2[4], x3[4], y1[4], y2[4], y3[4], y4[4];
    for (int ch = 0; ch < 4; ++ch) {
        const double first = line[ch];
        x1[ch] = x2[ch] = x3[ch] = first;
        y1[ch] = first * k.causalGain;
        y2[ch] = y3[ch] = y4[ch] = y1[ch];
    }
    for (int i = 0; i < count; ++i)
        for (int ch = 0; ch < 4; ++ch) {
            const double x0 = line[i * 4 + ch];
            const double y = k.n[0] * x0 + k.n[1] * x1[ch] + k.n[2] * x2[ch] + k.n[3] * x3[ch] - k.d[1] * y1[ch] -
                             k.d[2] * y2[ch] - k.d[3] * y3[ch] - k.d[4] * y4[ch];
            causal[i * 4 + ch] = y;
            x3[ch] = x2[ch], x2[ch] = x1[ch], x1[ch] = x0;
            y4[ch] = y3[ch], y3[ch] = y2[ch], y2[ch] = y1[ch], y1[ch] = y;
        }
    double xa1[4], xa2[4], xa3[4], xa4[4], ya1[4], ya2[4], ya3[4], ya4[4];
    for (int ch = 0; ch < 4; ++ch) {
        const double last = line[(count - 1) * 4 + ch];
        xa1[ch] = xa2[ch] = xa3[ch] = xa4[ch] = last;
        ya1[ch] = last * k.antiCausalGain;
        ya2[ch] = ya3[ch] = ya4[ch] = ya1[ch];
    }
    for (int i = count - 1; i >= 0; --i)
        for (int ch = 0; ch < 4; ++ch) {
            const double y = k.m[1] * xa1[ch] + k.m[2] * xa2[ch] + k.m[3] * xa3[ch] + k.m[4] * xa4[ch] - k.d[1] * ya1[ch] -
                             k.d[2] * ya2[ch] - k.d[3] * ya3[ch] - k.d[4] * ya4[ch];
            antiCausal[i * 4 + ch] = y;
            xa4[ch] = xa3[ch], xa3[ch] = xa2[ch], xa2[ch] = xa1[ch], xa1[ch] = line[i * 4 + ch];
            ya4[ch] = ya3[ch], ya3[ch] = ya2[ch], ya2[ch] = ya1[ch], ya1[ch] = y;
        }
    for (int i = 0; i < count * 4; ++i) {
        const double v = std::trunc(causal[i] + antiCausal[i]);
        line[i] = static_cast<BYTE>(std::min(std::max(v, 0.0), 255.0));
    }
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

BOOL ConvolveBitmap(HBITMAP bitmap, const ConvolutionKernel& kernel, int blendPercent)
{
    if (kernel.width < 1 || kernel.height < 1 || kernel.width > ConvolutionKernel::kMaxSide ||
        kernel.height > ConvolutionKernel::kMaxSide || !kernel.divisor)
        return FALSE;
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
        Convolve(pixels, w, h, kernel, blendPercent, out);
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

BOOL GaussianBlurBitmap(HBITMAP bitmap, int radius)
{
    if (radius < 3) radius = 2;
    const double sigma = std::sqrt((radius + 1.0) * (radius + 1.0) / (2.0 * std::log(255.0)));
    const DericheCoefficients k(sigma);
    bool ok = true;
    BOOL done = EditBitmapPixels(bitmap, [&](BYTE* pixels, int w, int h) {
        if (!w || !h) return;
        const int longest = std::max(w, h);
        PCL_array causal, antiCausal;
        std::vector<BYTE> line;
        try {
            line.resize(static_cast<size_t>(longest) * 4);
        } catch (const std::bad_alloc&) {
            ok = false;
            return;
        }
        if (!causal.Allocate(longest * 4) || !antiCausal.Allocate(longest * 4)) {
            ok = false;
            return;
        }
        const size_t stride = static_cast<size_t>(w) * 4;
        // Every column, read from the top image row (the last stored row) down.
        for (int x = 0; x < w; ++x) {
            for (int i = 0; i < h; ++i) memcpy(&line[i * 4], pixels + (h - 1 - i) * stride + x * 4, 4);
            FilterLine(line.data(), h, k, causal, antiCausal);
            for (int i = 0; i < h; ++i) memcpy(pixels + (h - 1 - i) * stride + x * 4, &line[i * 4], 4);
        }
        // Then every stored row.
        for (int r = 0; r < h; ++r) {
            memcpy(line.data(), pixels + r * stride, stride);
            FilterLine(line.data(), w, k, causal, antiCausal);
            memcpy(pixels + r * stride, line.data(), stride);
        }
    });
    return done && ok;
}
