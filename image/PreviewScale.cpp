// Preview scalers: point sampling of rows, box averaging of columns.
#include "image/PreviewScale.h"
#include "image/DepthConvert.h"
#include "image/DibAccess.h"
#include "image/NewDib.h"
#include "image/Palette.h"
#include <vector>

namespace {

// Output sizes are limited like every packed bitmap the toolkit makes.
bool AcceptableOutputSize(int width, int height)
{
    return width > 0 && height > 0 && width <= kMaxDibSide && height <= kMaxDibSide;
}

int Min(int a, int b) { return a < b ? a : b; }

// The source columns [first, end) averaged by each output column; end == first means the one
// column first.
struct ColumnSpans {
    std::vector<int> first, end;
    bool Build(int sourceWidth, int width, bool roundedStart)
    {
        // resize throws when memory runs out; the scalers report that as a null result instead.
        try {
            first.resize(width);
            end.resize(width);
        } catch (...) {
            return false;
        }
        for (int x = 0; x < width; ++x) {
            // Truncated starts can overlap the previous span by a column, rounded starts equal its
            // end. For 10 columns onto 4, output column 1 averages [2, 5) or [3, 5), after [0, 3)
            // for column 0.
            int k = roundedStart ? MulDiv(x, sourceWidth, width)
                                 : static_cast<int>(static_cast<long long>(x) * sourceWidth / width);
            first[x] = Min(k, sourceWidth - 1);
            end[x] = Min(MulDiv(x + 1, sourceWidth, width), sourceWidth - 1);
        }
        return true;
    }
    // The average of the span of output column x over a decoded row (blue, green, red).
    void Average(const BYTE* row, int x, int& red, int& green, int& blue) const
    {
        int k = first[x], e = end[x];
        // Enlarging leaves spans empty: for 2 columns onto 4, output column 2 has first 1 and end
        // 1. Taking the one column also keeps n from being 0 below.
        if (e <= k) {
            const BYTE* p = row + k * 3;
            blue = p[0];
            green = p[1];
            red = p[2];
            return;
        }
        int sb = 0, sg = 0, sr = 0;
        for (const BYTE* p = row + k * 3; p < row + e * 3; p += 3) {
            sb += p[0];
            sg += p[1];
            sr += p[2];
        }
        int n = e - k;
        blue = sb / n;
        green = sg / n;
        red = sr / n;
    }
};

// The source of a scaling: the locked bitmap, the column spans of the output and the decoded
// source row last asked for.
class ScaleSource {
public:
    explicit ScaleSource(HGLOBAL dib) : m_lock(dib) {}
    bool Open(const WORD* depths, int depthCount, int width, int height, bool roundedStart)
    {
        // UseRow and Average depend on the buffers made here, so a false result rules both out.
        if (!IsDibOfDepth(m_lock, depths, depthCount) || !AcceptableOutputSize(width, height)) return false;
        m_width = m_lock.Info()->biWidth;
        m_height = m_lock.Info()->biHeight;
        // Rows are counted upwards from 0, so a negative (top-down) height is refused.
        if (m_width <= 0 || m_height <= 0) return false;
        try {
            m_line.resize(static_cast<size_t>(m_width) * 3);
        } catch (...) {
            return false;
        }
        return m_spans.Build(m_width, width, roundedStart);
    }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Decodes source row sy unless it is the one decoded last.
    void UseRow(int sy)
    {
        // When enlarging, neighbouring output rows share a source row and decode it once. The
        // initial -1 matches no row, so the first call decodes.
        if (sy == m_decodedRow) return;
        DecodeDibRowTo24(m_lock, sy, m_line.data());
        m_decodedRow = sy;
    }
    // Reads the row last passed to UseRow, which must come first.
    void Average(int x, int& red, int& green, int& blue) const { m_spans.Average(m_line.data(), x, red, green, blue); }

private:
    DibLock m_lock;
    ColumnSpans m_spans;
    std::vector<BYTE> m_line;
    int m_width = 0, m_height = 0, m_decodedRow = -1;
};

}  // namespace

HGLOBAL ScaleDibTo24Bits(HGLOBAL dib, int width, int height)
{
    static const WORD depths[] = {1, 4, 8, 15, 16, 24, 32};
    ScaleSource source(dib);
    // 7 is the length of depths; the two change together.
    if (!source.Open(depths, 7, width, height, false)) return nullptr;
    NewDib result(width, height, 24);
    if (!result) return nullptr;
    const int h = source.Height();
    for (int y = 0; y < height; ++y) {
        // The product is taken in 64 bits. Rows between the sampled ones are never read: for 100
        // rows onto 30, output row 1 takes row 3, and rows 1 and 2 are skipped.
        source.UseRow(Min(static_cast<int>(static_cast<long long>(y) * h / height), h - 1));
        BYTE* dst = result.Row(y);
        for (int x = 0; x < width; ++x, dst += 3) {
            int red, green, blue;
            source.Average(x, red, green, blue);
            dst[0] = static_cast<BYTE>(blue);
            dst[1] = static_cast<BYTE>(green);
            dst[2] = static_cast<BYTE>(red);
        }
    }
    return result.Release();
}

HGLOBAL ScaleDibTo32BitsWithAlpha(HGLOBAL dib, int width, int height)
{
    static const WORD depths[] = {32};
    DibLock lock(dib);
    if (!IsDibOfDepth(lock, depths, 1) || !AcceptableOutputSize(width, height)) return nullptr;
    const int w = lock.Info()->biWidth, h = lock.Info()->biHeight;
    ColumnSpans spans;
    if (w <= 0 || h <= 0 || !spans.Build(w, width, false)) return nullptr;
    NewDib result(width, height, 32);
    if (!result) return nullptr;
    const DWORD stride = DibStride(w, 32);
    for (int y = 0; y < height; ++y) {
        // The row is read in place, since a decoded 24-bit row would have lost the alpha.
        const BYTE* row = lock.Pixels() + static_cast<size_t>(Min(static_cast<int>(static_cast<long long>(y) * h / height), h - 1)) * stride;
        BYTE* dst = result.Row(y);
        for (int x = 0; x < width; ++x, dst += 4) {
            // An empty span is widened to one column, so the divisor end - first is at least 1.
            const int first = spans.first[x], end = spans.end[x] > first ? spans.end[x] : first + 1;
            unsigned sum[3] = {0, 0, 0}, alpha = 0;
            for (const BYTE* p = row + first * 4; p < row + end * 4; p += 4) {
                // A pixel adds at most 65,025, so an unsigned sum holds spans of up to 66,051
                // columns.
                for (int c = 0; c < 3; ++c) sum[c] += p[c] * p[3];
                alpha += p[3];
            }
            // An opaque 200 beside a fully transparent 0 gives (51000 + 127) / 255 = 200, not 100,
            // with alpha 255 / 2 = 127. Half of alpha is added to round the colour; the alpha
            // itself is truncated.
            for (int c = 0; c < 3; ++c) dst[c] = static_cast<BYTE>(alpha ? (sum[c] + alpha / 2) / alpha : 0);
            dst[3] = static_cast<BYTE>(alpha / (end - first));
        }
    }
    return result.Release();
}

bool DibHasNonOpaquePixel(HGLOBAL dib)
{
    static const WORD depths[] = {32};
    DibLock lock(dib);
    // False therefore means either an opaque bitmap or one that is not 32 bits deep.
    if (!IsDibOfDepth(lock, depths, 1)) return false;
    const int w = lock.Info()->biWidth, h = lock.Info()->biHeight;
    const DWORD stride = DibStride(w, 32);
    for (int y = 0; y < h; ++y) {
        const BYTE* p = lock.Pixels() + static_cast<size_t>(y) * stride;
        for (int x = 0; x < w; ++x, p += 4)
            if (p[3] != 255) return true;
    }
    return false;
}

HGLOBAL ScaleDibTo8Bits(HGLOBAL dib, int width, int height, HPALETTE, int mode)
{
    static const WORD depths[] = {1, 4, 8, 24};
    if (mode != SCALE8_FIXED_PALETTE && mode != SCALE8_EIGHT_COLORS) return nullptr;
    ScaleSource source(dib);
    ErrorDiffusion diffusion;
    // The error rows have the output's width, since error spreads between output pixels. Rounded
    // starts keep the spans from overlapping.
    if (!source.Open(depths, 4, width, height, true) || !diffusion.Init(width, height)) return nullptr;
    NewDib result(width, height, 8);
    if (!result) return nullptr;
    RGBQUAD* table = result.Table();
    // All 256 entries are filled, though the eight-colour mode uses just the multiples of 32.
    for (int i = 0; i < 256; ++i) {
        if (mode == SCALE8_FIXED_PALETTE) {
            table[i] = GetFixedPaletteColor(i);
        } else {
            table[i] = RGBQUAD{static_cast<BYTE>(i & 0x20 ? 255 : 0), static_cast<BYTE>(i & 0x40 ? 255 : 0),
                               static_cast<BYTE>(i & 0x80 ? 255 : 0), 0};
        }
    }
    const int h = source.Height();
    for (int y = 0; y < height; ++y) {
        source.UseRow(Min(MulDiv(y, h, height), h - 1));
        BYTE* dst = result.Row(y);
        diffusion.NextRow();
        for (int x = 0; x < width; ++x) {
            int red, green, blue;
            source.Average(x, red, green, blue);
            diffusion.Take(x, red, green, blue);
            // The top bits form the index directly, without search or cache, and must match the
            // layout of the table. In fixed mode (200, 100, 50) becomes 192 + 24 + 0 = 216, whose
            // colour is (255, 109, 0), so the error spread is (-55, -9, 50).
            int index = mode == SCALE8_FIXED_PALETTE
                            ? (red & 0xC0) | ((green & 0xE0) >> 2) | ((blue & 0xC0) >> 5)
                            : (red & 0x80) | ((green & 0x80) >> 1) | ((blue & 0x80) >> 2);
            dst[x] = static_cast<BYTE>(index);
            const RGBQUAD& c = table[index];
            diffusion.Spread(x, red - c.rgbRed, green - c.rgbGreen, blue - c.rgbBlue);
        }
    }
    return result.Release();
}
