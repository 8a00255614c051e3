/*
 * Works on 32-bit images in two ways: image onto image, directly in locked memory, and onto device
 * contexts, through temporary surfaces. A drawing function that blends copies the target area into
 * a surface, changes the pixels there and copies the result back, so a failure before that last
 * step leaves the target as it was. Image coordinates count rows from the top, while stored rows
 * count from the bottom, and several functions convert between the two. GDI output must be flushed
 * before surface memory is read directly. Sizes of zero or less, once defaults are applied, mean
 * nothing to draw and count as success in the drawing functions.
 */
#include "image/Composite.h"
#include "image/DibAccess.h"
#include "image/NewDib.h"
#include "image/Mask.h"
#include "image/Surface32.h"
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <emmintrin.h>

namespace {

// The part of a source placed at (x, y) on a target that lies inside both, as target image
// coordinates [x0, x1) × [y0, y1) (y from the top).
struct Overlap {
    int x0, y0, x1, y1;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

// The sums are made in 64 bits, so a large offset plus the source size cannot overflow before it
// is limited to the target. A source 10 wide at x = -3 on a target 8 wide gives columns [0, 7).
// Without an overlap the end is not above the start, and a loop over the range does nothing.
Overlap FindOverlap(const Dib32Rows& target, const Dib32Rows& source, int x, int y)
{
    Overlap o;
    o.x0 = std::max(x, 0);
    o.y0 = std::max(y, 0);
    o.x1 = static_cast<int>(std::min<long long>(static_cast<long long>(x) + source.width, target.width));
    o.y1 = static_cast<int>(std::min<long long>(static_cast<long long>(y) + source.height, target.height));
    return o;
}

// Runs op(target pixel, source pixel) over the overlap of the source placed at (x, y); FALSE
// unless both are 32-bit and the offset lies within the target's size either way.
template <typename Op>
BOOL CombineAt(HGLOBAL target, HGLOBAL source, int x, int y, Op op)
{
    // Combined with itself at an offset, an image would be read where the loop has already
    // written.
    if (target == source) return FALSE;
    DibLock tl(target), sl(source);
    Dib32Rows t, s;
    if (!t.Attach(tl) || !s.Attach(sl)) return FALSE;
    // The limit depends on the target's size alone. A source 4 wide at x = -6 on a target 10 wide
    // passes, has no overlap and returns TRUE with nothing changed.
    if (x <= -t.width || x >= t.width || y <= -t.height || y >= t.height) return FALSE;
    Overlap o = FindOverlap(t, s, x, y);
    for (int ty = o.y0; ty < o.y1; ++ty) {
        BYTE* d = t.Top(o.x0, ty);
        // Subtracting the offset turns target coordinates into source ones: at x = -3, target
        // column 0 takes source column 3.
        const BYTE* p = s.Top(o.x0 - x, ty - y);
        for (int tx = o.x0; tx < o.x1; ++tx, d += 4, p += 4) op(d, p);
    }
    return TRUE;
}

// The image size when both given and default sizes are 0.
void TakeDefaults(int& width, int& height, int defaultWidth, int defaultHeight, const Dib32Rows& image)
{
    // The order matters: the image's size is used only where the default was 0 too. Negative sizes
    // are not replaced, so callers must check for them afterwards.
    if (!width) width = defaultWidth;
    if (!height) height = defaultHeight;
    if (!width) width = image.width;
    if (!height) height = image.height;
}

// Blends image pixels onto the background surface: pick(column, stored row of the surface)
// gives the image pixel to use there, or null to keep the background.
template <typename Pick>
void BlendOnto(DibSection32& background, int opacity, Pick pick)
{
    for (int r = 0; r < background.Height(); ++r) {
        BYTE* d = background.At(0, r);
        for (int c = 0; c < background.Width(); ++c, d += 4) {
            const BYTE* p = pick(c, r);
            if (!p) continue;
            // Below 255 the opacity scales the pixel's alpha: 128 with alpha 200 gives 100.
            // Callers must not pass a negative opacity, since the weight has to stay within 0 to
            // 255 for the mix to fit a byte.
            const int m = opacity >= 255 ? p[3] : opacity * p[3] / 255;
            // The surface's fourth byte is left alone. Image 200 over background 100 at weight 100
            // gives (20000 + 15500) / 255 = 139, truncated.
            for (int ch = 0; ch < 3; ++ch) d[ch] = static_cast<BYTE>((p[ch] * m + d[ch] * (255 - m)) / 255);
        }
    }
}

}  // namespace

HGLOBAL ApplyAlphaMaskDib32(HGLOBAL image, HGLOBAL mask)
{
    DibLock il(image), ml(mask);
    Dib32Rows im, mk;
    // Equal sizes are required because the loop below walks the three pixel blocks in step as
    // single runs, without looking at rows.
    if (!im.Attach(il) || !mk.Attach(ml) || im.width != mk.width || im.height != mk.height) return nullptr;
    NewDib out(im.width, im.height, 32);
    if (!out) return nullptr;
    BYTE* d = out.Pixels();
    const BYTE* p = im.pixels;
    const BYTE* m = mk.pixels;
    // Divided by 255, so that a white mask keeps an opaque pixel opaque.
    for (size_t i = 0, n = static_cast<size_t>(im.width) * im.height; i < n; ++i, d += 4, p += 4, m += 4) {
        d[0] = p[0];
        d[1] = p[1];
        d[2] = p[2];
        // Mask 128 on alpha 200 gives 25600 / 255 = 100. Only the mask pixel's first byte counts.
        d[3] = static_cast<BYTE>(m[0] * p[3] / 255);
    }
    return out.Release();
}

// Changes only the alpha byte inside the overlap; the target's colours, and its pixels beyond the
// source, stay as they are.
BOOL MultiplyDibAlphaAt(HGLOBAL target, HGLOBAL source, int x, int y)
{
    return CombineAt(target, source, x, y, [](BYTE* t, const BYTE* s) { t[3] = static_cast<BYTE>(s[3] * t[3] / 255); });
}

BOOL BlendDibOverAt(HGLOBAL target, HGLOBAL source, int x, int y)
{
    return CombineAt(target, source, x, y, [](BYTE* t, const BYTE* s) {
        // Both alphas are read first because the target pixel is also the output. A clear source
        // over a visible target matches no branch below and changes nothing.
        const int as = s[3], at = t[3];
        if (!as && !at) {
            t[0] = t[1] = t[2] = 255;
            t[3] = 0;
        } else if (!at) {
            memcpy(t, s, 4);
        } else if (as) {
            // Both alphas are non-zero here, as the division by the combined alpha requires. With
            // 128 over 128 the combined alpha is 192, and colour 200 over 100 becomes 167. Each
            // channel is read before it is written, so composing in place works.
            t[3] = static_cast<BYTE>(ComposeOverStraight(t, s, as, t, at));
        }
    });
}

BOOL CopyDib32At(HGLOBAL target, HGLOBAL source, int x)
{
    if (target == source) return FALSE;
    DibLock tl(target), sl(source);
    Dib32Rows t, s;
    if (!t.Attach(tl) || !s.Attach(sl)) return FALSE;
    const int rows = std::min(t.height, s.height);
    // A negative x skips source columns instead of target ones, and widening before the negation
    // keeps even the smallest int valid. With x = -3, a source 10 wide and a target 8 wide, 7
    // pixels a row go from source column 3 to target column 0.
    const long long tx = std::max<long long>(x, 0), sx = std::max<long long>(-static_cast<long long>(x), 0);
    const long long count = std::min(t.width - tx, s.width - sx);
    // Unlike the blending functions, an offset that puts the source wholly beside the target is a
    // success that copies nothing.
    if (count <= 0) return TRUE;
    for (int r = 0; r < rows; ++r)
        memcpy(t.Top(static_cast<int>(tx), r), s.Top(static_cast<int>(sx), r), static_cast<size_t>(count) * 4);
    return TRUE;
}

// Reads both pairs into surfaces, composes each pixel into the floating pair's surfaces and writes
// those back over the destination. The source device contexts are only read.
BOOL DrawIconImageCompositeBytes(HDC destColor, HDC destAlpha, int x, int y, int width, int height,
                                 HDC sourceColor, HDC sourceAlpha, BOOL alphaMode, BOOL erase, BOOL behind,
                                 const BYTE* mask, int maskWidth, int maskHeight)
{
    if (width <= 0 || height <= 0) return TRUE;
    DibSection32 srcC, srcA, dstC, dstA;
    if (!srcC.Create(width, height) || !srcA.Create(width, height) || !dstC.Create(width, height) ||
        !dstA.Create(width, height))
        return FALSE;
    if (!srcC.CopyFrom(sourceColor, 0, 0) || !srcA.CopyFrom(sourceAlpha, 0, 0) || !dstC.CopyFrom(destColor, x, y) ||
        !dstA.CopyFrom(destAlpha, x, y))
        return FALSE;
    if (mask && (maskWidth <= 0 || maskHeight <= 0)) mask = nullptr;
    // With behind set the selection has no effect, since the floating image is then the back
    // layer.
    const bool useMask = mask && !behind;
    if (alphaMode || behind || mask) {
        // Behind only swaps the roles of the two pairs; the result still goes to srcC and srcA,
        // whichever role they play.
        DibSection32& frontC = behind ? dstC : srcC;
        DibSection32& frontA = behind ? dstA : srcA;
        DibSection32& backC = behind ? srcC : dstC;
        DibSection32& backA = behind ? srcA : dstA;
        for (int r = 0; r < height; ++r) {
            for (int c = 0; c < width; ++c) {
                BYTE* fc = frontC.At(c, r);
                BYTE* bc = backC.At(c, r);
                const int fa = frontA.At(c, r)[0], ba = backA.At(c, r)[0];
                int s = 255;
                // No mask means fully selected, while a pixel beyond a smaller mask counts as
                // unselected. Row r is a stored row, so mask row 0 meets the bottom of the area.
                if (useMask) s = (c < maskWidth && r < maskHeight) ? mask[static_cast<size_t>(r) * maskWidth + c] : 0;
                // The selection scales the front alpha: 200 under a selection of 128 becomes 100.
                // At 255 it is unchanged.
                const int fa2 = (useMask && s != 255) ? fa * s / 255 : fa;
                BYTE out[4] = {0, 0, 0, 0};
                int alpha;
                if (erase || alphaMode || behind) {
                    alpha = ComposeIconPixel(fc, fa2, bc, ba, erase, out);
                } else {
                    // A soft selection without alpha mode: the selection weighs front against back.
                    alpha = (fa * s + ba * (255 - s)) / 255;
                    // A fully transparent front lends no colour, so the back's is kept, though the
                    // alpha still drops with the selection: front 0 over back 100 at selection 128
                    // gives 49.
                    for (int ch = 0; ch < 3; ++ch)
                        out[ch] = fa > 0 ? static_cast<BYTE>((bc[ch] * (255 - s) + fc[ch] * s) / 255) : bc[ch];
                }
                // The result is built in a separate buffer because srcC holds one of the two
                // inputs of this same pixel. The fourth byte is written as 0.
                memcpy(srcC.At(c, r), out, 4);
                BYTE* a = srcA.At(c, r);
                // The alpha picture is kept grey by writing the value to all three channels;
                // readers here use just the first.
                a[0] = a[1] = a[2] = static_cast<BYTE>(alpha);
                a[3] = 0;
            }
        }
    }
    // Without alpha mode, behind flag or selection the floating pair simply replaces the area.
    return srcC.CopyTo(destColor, x, y) && srcA.CopyTo(destAlpha, x, y);
}

// Needs no source: with a front alpha of 0 the result depends on the destination alone, so the
// area is normalised in place.
BOOL ComposeTransparentOver(HDC destColor, HDC destAlpha, int x, int y, int width, int height, BOOL erase)
{
    if (width <= 0 || height <= 0) return TRUE;
    DibSection32 dstC, dstA;
    if (!dstC.Create(width, height) || !dstA.Create(width, height) || !dstC.CopyFrom(destColor, x, y) ||
        !dstA.CopyFrom(destAlpha, x, y))
        return FALSE;
    // a front alpha of 0 in DrawIconImageCompositeBytes: the back pixel stays, a fully
    // transparent one turns white when not erasing
    bool colorChanged = false, alphaChanged = false;
    for (int r = 0; r < height; ++r) {
        auto* c = reinterpret_cast<uint32_t*>(dstC.At(0, r));
        auto* a = reinterpret_cast<uint32_t*>(dstA.At(0, r));
        for (int i = 0; i < width; ++i) {
            const uint32_t ba = a[i] & 0xFF;
            // Masking also clears the fourth byte, so a pixel whose colour is right but whose
            // fourth byte is not 0 still counts as changed.
            const uint32_t color = !erase && !ba ? 0xFFFFFFu : c[i] & 0xFFFFFFu;
            // Repeats the alpha in three channels, with the fourth byte 0: 0x80 becomes 0x808080.
            const uint32_t alpha = ba | ba << 8 | ba << 16;
            colorChanged = colorChanged || color != c[i];
            alphaChanged = alphaChanged || alpha != a[i];
            c[i] = color;
            a[i] = alpha;
        }
    }
    // an area the merges have already been over stays as it is
    return (!colorChanged || dstC.CopyTo(destColor, x, y)) && (!alphaChanged || dstA.CopyTo(destAlpha, x, y));
}

BOOL DrawIconImageComposite(HDC destColor, HDC destAlpha, int x, int y, int width, int height, HDC sourceColor,
                            HDC sourceAlpha, BOOL alphaMode, BOOL erase, BOOL behind, const CMask* selection)
{
    // Without a usable selection a null pointer and zero sizes are passed, which the byte version
    // takes as no mask. The mask's bits are read in place, so it must stay unchanged during the
    // call.
    const bool masked = selection && !selection->IsEmpty();
    return DrawIconImageCompositeBytes(destColor, destAlpha, x, y, width, height, sourceColor, sourceAlpha, alphaMode,
                                       erase, behind, masked ? selection->m_pBits : nullptr,
                                       masked ? selection->m_nWidth : 0, masked ? selection->m_nHeight : 0);
}

BOOL DrawDib32(HDC dc, int x, int y, int width, int height, HGLOBAL dib, int, int, int defaultWidth, int defaultHeight)
{
    DibLock lock(dib);
    Dib32Rows image;
    if (!image.Attach(lock) || !dc) return FALSE;
    TakeDefaults(width, height, defaultWidth, defaultHeight, image);
    width = std::min(width, image.width);
    height = std::min(height, image.height);
    if (width <= 0 || height <= 0) return TRUE;
    // The bottom-left part: source (0, 0) of a bottom-up image is its bottom-left pixel.
    const BITMAPINFO* info = reinterpret_cast<const BITMAPINFO*>(lock.Header());
    // The header is changed in a copy, leaving the locked image alone. It is reduced to a plain
    // uncompressed 32-bit one, and the pixels are passed by their own pointer, so a longer header
    // in the image does not matter.
    BITMAPINFO plain = *info;
    plain.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    plain.bmiHeader.biCompression = BI_RGB;
    plain.bmiHeader.biClrUsed = 0;
    // The call returns the number of scan lines set, so 0 means failure.
    return SetDIBitsToDevice(dc, x, y, width, height, 0, 0, 0, image.height, image.pixels, &plain, DIB_RGB_COLORS) > 0;
}

BOOL AlphaBlendDib(HDC dc, int x, int y, int width, int height, HGLOBAL dib, int sourceX, int sourceRow,
                   int defaultWidth, int defaultHeight, int opacity)
{
    DibLock lock(dib);
    Dib32Rows image;
    if (!image.Attach(lock) || !dc) return FALSE;
    TakeDefaults(width, height, defaultWidth, defaultHeight, image);
    if (width <= 0 || height <= 0) return TRUE;
    DibSection32 surface;
    if (!surface.Create(width, height) || !surface.CopyFrom(dc, x, y)) return FALSE;
    // Keeps the weight in BlendOnto from going negative; values above 255 are treated there as
    // 255.
    opacity = std::max(opacity, 0);
    // Surface row 0 is the bottom of the area and takes stored row sourceRow. With sourceRow 10
    // and height 5, rows 10 to 14 are used, 14 at the top.
    BlendOnto(surface, opacity, [&](int c, int r) -> const BYTE* {
        const long long ix = static_cast<long long>(sourceX) + c, ir = static_cast<long long>(sourceRow) + r;
        if (ix < 0 || ix >= image.width || ir < 0 || ir >= image.height) return nullptr;
        return image.At(static_cast<int>(ix), static_cast<int>(ir));
    });
    return surface.CopyTo(dc, x, y);
}

BOOL AlphaBlendDibStretched(HDC dc, int x, int y, int width, int height, HGLOBAL dib, int sourceX, int sourceY,
                            int sourceWidth, int sourceHeight)
{
    DibLock lock(dib);
    Dib32Rows image;
    if (!image.Attach(lock) || !dc) return FALSE;
    // The source size must be settled first, because a zero target size then takes it over.
    if (!sourceWidth) sourceWidth = image.width;
    if (!sourceHeight) sourceHeight = image.height;
    if (!width) width = sourceWidth;
    if (!height) height = sourceHeight;
    if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return TRUE;
    DibSection32 surface;
    if (!surface.Create(width, height) || !surface.CopyFrom(dc, x, y)) return FALSE;
    // Turns the distance from the top into the lowest stored row of the source rectangle. In an
    // image 100 high, a rectangle 30 high at sourceY 20 covers stored rows 50 to 79.
    const long long rowBase = static_cast<long long>(image.height) - sourceHeight - sourceY;
    BlendOnto(surface, 255, [&](int c, int r) -> const BYTE* {
        // Truncation picks the nearest source column to the left: 2 columns stretched to 4 are
        // taken as 0, 0, 1, 1. The product is made in 64 bits.
        const long long ix = sourceX + static_cast<long long>(c) * sourceWidth / width;
        const long long ir = static_cast<long long>(r) * sourceHeight / height + rowBase;
        if (ix < 0 || ix >= image.width || ir < 0 || ir >= image.height) return nullptr;
        return image.At(static_cast<int>(ix), static_cast<int>(ir));
    });
    return surface.CopyTo(dc, x, y);
}

BOOL AlphaBlendBitmap(HDC dc, int x, int y, int width, int height, HDC sourceDc, int sourceX, int,
                      int sourceWidth, int sourceHeight)
{
    if (!dc || !sourceDc) return FALSE;
    if (width <= 0 || height <= 0) return TRUE;
    DibSection32 source, surface;
    if (!source.Create(width, height) || !surface.Create(width, height)) return FALSE;
    // This mode drops or repeats pixels instead of combining them, so each colour stays with its
    // own alpha byte.
    SetStretchBltMode(source.Dc(), COLORONCOLOR);
    if (!StretchBlt(source.Dc(), 0, 0, width, height, sourceDc, sourceX, 0, sourceWidth, sourceHeight, SRCCOPY))
        return FALSE;
    // GDI may still hold the stretch in its batch, and the blend reads the surface's memory
    // directly.
    GdiFlush();
    if (!surface.CopyFrom(dc, x, y)) return FALSE;
    BlendOnto(surface, 255, [&](int c, int r) -> const BYTE* { return source.At(c, r); });
    return surface.CopyTo(dc, x, y);
}

namespace {

// Blue, green and red of count pixels of d blended toward those of p by the blue byte of the
// pixels of a (a grey alpha picture): (d × (255 - a) + p × a) / 255, truncated; d's fourth byte
// is kept. Four pixels a step in 16-bit lanes: no sum exceeds 255 × 255, and for such a sum x,
// x / 255 is (x + 1 + (x >> 8)) >> 8.
void BlendRowByGreyAlpha(BYTE* d, const BYTE* p, const BYTE* a, int count)
{
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), one = _mm_set1_epi16(1);
    const __m128i low = _mm_set1_epi32(0xFF), colours = _mm_set1_epi32(0x00FFFFFF);
    int c = 0;
    for (; c + 4 <= count; c += 4) {
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + c * 4));
        const __m128i pv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + c * 4));
        __m128i av = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + c * 4)), low);
        // Spreads the alpha over blue, green and red, so 0x80 becomes 0x808080. The fourth byte
        // gets weight 0.
        av = _mm_or_si128(av, _mm_or_si128(_mm_slli_epi32(av, 8), _mm_slli_epi32(av, 16)));
        auto blend = [&](__m128i d16, __m128i p16, __m128i a16) {
            const __m128i x = _mm_add_epi16(_mm_mullo_epi16(d16, _mm_sub_epi16(full, a16)), _mm_mullo_epi16(p16, a16));
            // Colour 100 toward 200 by alpha 128 gives x = 38300, and (38300 + 1 + 149) >> 8 =
            // 150, the same as 38300 / 255. Such sums pass the signed 16-bit range, so the shifts
            // must be logical ones.
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
        };
        const __m128i lo = blend(_mm_unpacklo_epi8(dv, zero), _mm_unpacklo_epi8(pv, zero), _mm_unpacklo_epi8(av, zero));
        const __m128i hi = blend(_mm_unpackhi_epi8(dv, zero), _mm_unpackhi_epi8(pv, zero), _mm_unpackhi_epi8(av, zero));
        const __m128i mixed = _mm_packus_epi16(lo, hi);
        const __m128i out = _mm_or_si128(_mm_and_si128(colours, mixed), _mm_andnot_si128(colours, dv));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + c * 4), out);
    }
    // Finishes the up to three pixels left over with the same truncated formula, so a pixel's
    // result does not depend on its position in the row.
    for (; c < count; ++c) {
        BYTE* q = d + c * 4;
        const int alpha = a[c * 4];
        for (int ch = 0; ch < 3; ++ch) q[ch] = static_cast<BYTE>((q[ch] * (255 - alpha) + p[c * 4 + ch] * alpha) / 255);
    }
}

}  // namespace

namespace {

// The colour and grey alpha pictures of a source rectangle stretched to width x height, each
// row handed to blendRow(visible row from the top, colour pixels, alpha pixels).
template <typename BlendRow>
BOOL StretchedColorAndAlpha(int width, int height, HDC colorDc, HDC alphaDc, int sourceX, int sourceY,
                            int sourceWidth, int sourceHeight, BlendRow blendRow)
{
    DibSection32 color, alpha;
    if (!color.Create(width, height) || !alpha.Create(width, height)) return FALSE;
    // Both pictures need the same mode and rectangle, so that a colour pixel and its alpha come
    // from the same source position.
    SetStretchBltMode(color.Dc(), COLORONCOLOR);
    SetStretchBltMode(alpha.Dc(), COLORONCOLOR);
    if (!StretchBlt(color.Dc(), 0, 0, width, height, colorDc, sourceX, sourceY, sourceWidth, sourceHeight, SRCCOPY) ||
        !StretchBlt(alpha.Dc(), 0, 0, width, height, alphaDc, sourceX, sourceY, sourceWidth, sourceHeight, SRCCOPY))
        return FALSE;
    GdiFlush();
    // Surfaces store the bottom row first, so visible row r is stored row height - 1 - r. Rows are
    // handed on only after both stretches succeeded, so a failure blends nothing.
    for (int r = 0; r < height; ++r) blendRow(r, color.At(0, height - 1 - r), alpha.At(0, height - 1 - r));
    return TRUE;
}

}  // namespace

BOOL AlphaBlendBitmapStretched(HDC dc, int x, int y, int width, int height, HDC colorDc, HDC alphaDc,
                               int sourceX, int sourceY, int sourceWidth, int sourceHeight)
{
    if (!dc || !colorDc || !alphaDc) return FALSE;
    if (width <= 0 || height <= 0) return TRUE;
    DibSection32 surface;
    if (!surface.Create(width, height) || !surface.CopyFrom(dc, x, y)) return FALSE;
    if (!StretchedColorAndAlpha(width, height, colorDc, alphaDc, sourceX, sourceY, sourceWidth, sourceHeight,
                                [&](int r, const BYTE* p, const BYTE* a) {
                                    BlendRowByGreyAlpha(surface.At(0, height - 1 - r), p, a, width);
                                }))
        return FALSE;
    return surface.CopyTo(dc, x, y);
}

BOOL AlphaBlendBitmapStretchedInto(BYTE* pixels, ptrdiff_t stride, int width, int height, HDC colorDc, HDC alphaDc,
                                   int sourceX, int sourceY, int sourceWidth, int sourceHeight)
{
    if (!pixels || !colorDc || !alphaDc) return FALSE;
    if (width <= 0 || height <= 0) return TRUE;
    GdiFlush();
    return StretchedColorAndAlpha(width, height, colorDc, alphaDc, sourceX, sourceY, sourceWidth, sourceHeight,
                                  [&](int r, const BYTE* p, const BYTE* a) {
                                      // The signed stride lets one formula serve both row orders:
                                      // with -400, row 2 lies 800 bytes before pixels. The
                                      // buffer's extent is not known here, so the area must fit
                                      // inside it.
                                      BlendRowByGreyAlpha(pixels + r * stride, p, a, width);
                                  });
}

HGLOBAL PrepareDibForDisplay(HGLOBAL dib)
{
    int width, height;
    {
        DibLock lock(dib);
        Dib32Rows image;
        if (!image.Attach(lock)) return nullptr;
        width = image.width;
        height = image.height;
    }
    if (!width || !height) return nullptr;
    HDC screen = GetDC(nullptr);
    // Made from the screen's device context because a fresh memory one holds a monochrome bitmap
    // and would yield a monochrome result.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    if (!bitmap) return nullptr;
    HGLOBAL result = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc) {
        HGDIOBJ old = SelectObject(dc, bitmap);
        // The blend reads its background back from this device context, so the white must be there
        // first.
        PatBlt(dc, 0, 0, width, height, WHITENESS);
        BOOL drawn = AlphaBlendDib(dc, 0, 0, width, height, dib, 0, 0, 0, 0, 255);
        // The bitmap must be out of the device context before BitmapToDib reads it and before it
        // is deleted.
        SelectObject(dc, old);
        DeleteDC(dc);
        if (drawn) result = BitmapToDib(bitmap, nullptr);
    }
    DeleteObject(bitmap);
    return result;
}
