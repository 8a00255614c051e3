// Icon images as bitmap pairs (colour plus AND mask or alpha bitmap) and the 32-bit DIB-section
// operations on bitmap handles.
#include "image/AlphaMask.h"
#include "image/Convolve.h"
#include "image/PackedDib.h"
#include "image/PixelMath.h"
#include "image/Surface32.h"
#include <cstring>

namespace {

// In a pixel value B0 is blue, B1 green, B2 red and B3 the fourth byte. The mask and alpha bitmaps
// are read through B0 alone, as their three colour bytes are taken to be equal.
inline BYTE B0(DWORD p) { return static_cast<BYTE>(p); }
inline BYTE B1(DWORD p) { return static_cast<BYTE>(p >> 8); }
inline BYTE B2(DWORD p) { return static_cast<BYTE>(p >> 16); }
inline BYTE B3(DWORD p) { return static_cast<BYTE>(p >> 24); }
inline DWORD Grey(BYTE v, BYTE fourth) { return Bgra(v, v, v, fourth); }

// A locked packed bitmap given by its header: a plain header of the wanted depth and sides the
// toolkit handles. Its pixels follow the header.
bool UsableHeader(const BITMAPINFOHEADER* h, WORD bits)
{
    // A negative biHeight marks a top-down image and is refused, so callers may take the first
    // stored row as the bottom one.
    return h && h->biSize >= sizeof(BITMAPINFOHEADER) && h->biBitCount == bits && h->biWidth > 0 && h->biHeight > 0 &&
           h->biWidth <= kMaxDibSide && h->biHeight <= kMaxDibSide;
}

// Steps over biSize bytes and not a fixed 40, so the pixels are also found after a longer header.
inline const BYTE* PixelsAfter(const BITMAPINFOHEADER* h) { return reinterpret_cast<const BYTE*>(h) + h->biSize; }

// A working copy of a bitmap's pixels, read and written as 32-bit values (B, G, R, fourth byte
// from the lowest byte up), bottom row first.
struct Pixels32 : Surface32 {
    DWORD* Px() { return reinterpret_cast<DWORD*>(pixels.data()); }
    const DWORD* Px() const { return reinterpret_cast<const DWORD*>(pixels.data()); }
    size_t Count() const { return static_cast<size_t>(width) * height; }
    // Rows have no padding, so row n starts n × width values in and a single index up to Count()
    // covers the whole image.
    DWORD* Line(int fromBottom) { return Px() + static_cast<size_t>(fromBottom) * width; }
    const DWORD* Line(int fromBottom) const { return Px() + static_cast<size_t>(fromBottom) * width; }
};

Pixels32 Blank(int width, int height)
{
    Pixels32 p;
    p.Allocate(width, height);
    return p;
}

// Two new screen-format bitmaps from two working copies; on failure neither is handed out.
BOOL HandOutPair(const Pixels32& a, const Pixels32& b, HBITMAP* outA, HBITMAP* outB)
{
    // Both bitmaps are made before either out pointer is written, so the caller gets two new
    // bitmaps to delete or none, and on FALSE its variables are unchanged.
    if (a.pixels.empty() || b.pixels.empty()) return FALSE;
    HBITMAP first = MakeScreenBitmapFromSurface(a);
    HBITMAP second = first ? MakeScreenBitmapFromSurface(b) : nullptr;
    if (!second) {
        if (first) DeleteObject(first);
        return FALSE;
    }
    *outA = first;
    *outB = second;
    return TRUE;
}

// Reads two bitmaps of the same, non-empty size.
bool ReadPair(HBITMAP a, HBITMAP b, Pixels32& pa, Pixels32& pb)
{
    return ReadBitmapPixels32(a, pa) && ReadBitmapPixels32(b, pb) && pa.width == pb.width && pa.height == pb.height &&
           pa.width > 0 && pa.height > 0;
}

// Writes pixels into a bitmap of exactly their size.
bool WriteSameSize(HBITMAP bitmap, const Pixels32& p)
{
    BITMAP format;
    return GetBitmapFormat(bitmap, format) && format.bmWidth == p.width && format.bmHeight == p.height &&
           WriteBitmapPixels32(bitmap, p);
}

// A new 32-bit bottom-up DIB section; bits receives its pixel memory.
HBITMAP NewSection32(int width, int height, void** bits)
{
    if (width <= 0 || height <= 0 || width > kMaxDibSide || height > kMaxDibSide) return nullptr;
    BITMAPINFO bi = {};
    // The positive height makes the section bottom-up, matching the row order of Pixels32. The
    // pixel memory belongs to the section and goes when the bitmap is deleted.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB};
    void* memory = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &memory, nullptr, 0);
    if (section && !memory) {
        DeleteObject(section);
        section = nullptr;
    }
    if (bits) *bits = memory;
    return section;
}

// The pixel memory of a one-plane 32-bit DIB section, null for any other bitmap. The rows are
// taken as bottom-up, as in every section the program makes (the system does not tell).
DWORD* SectionBits(HBITMAP section, int& width, int& height)
{
    DIBSECTION ds = {};
    // GetObjectW fills a whole DIBSECTION only for a DIB section; for a device bitmap it returns
    // the smaller BITMAP size, which is refused. width and height are set only on success.
    if (!section || GetObjectW(section, sizeof(ds), &ds) != sizeof(ds)) return nullptr;
    if (!ds.dsBm.bmBits || ds.dsBmih.biBitCount != 32 || ds.dsBmih.biPlanes != 1) return nullptr;
    // GDI may still hold batched drawing, which has to reach the memory before the pixels are
    // touched directly.
    GdiFlush();
    width = ds.dsBm.bmWidth;
    height = ds.dsBm.bmHeight;
    return static_cast<DWORD*>(ds.dsBm.bmBits);
}

// Writes the 40-byte header of a merged 32-bit image; false when the buffer cannot hold it all.
BYTE* StartMergedDib(void* buffer, SIZE_T bufferSize, int width, int height, BOOL withAndMask)
{
    if (!buffer || bufferSize < MergedDib32Size(width, height, withAndMask)) return nullptr;
    BITMAPINFOHEADER* h = static_cast<BITMAPINFOHEADER*>(buffer);
    *h = {sizeof(BITMAPINFOHEADER), width, withAndMask ? 2 * height : height, 1, 32, BI_RGB};
    // An icon image states twice its height because the AND mask follows the colour rows. For 16 ×
    // 16 the height is 32 and biSizeImage is 1024 + 64 = 1088.
    if (withAndMask) h->biSizeImage = static_cast<DWORD>(MergedDib32Size(width, height, TRUE) - sizeof(BITMAPINFOHEADER));
    return reinterpret_cast<BYTE*>(h + 1);
}

}  // namespace

BOOL SplitDibToColorAndMask(const BITMAPINFOHEADER* dib24, HBITMAP* color, HBITMAP* mask, COLORREF key, int tolerance)
{
    if (!UsableHeader(dib24, 24) || !color || !mask) return FALSE;
    const int width = dib24->biWidth, height = dib24->biHeight;
    Pixels32 c = Blank(width, height), m = Blank(width, height);
    const DWORD stride = DibStride(width, 24);
    const int kr = GetRValue(key), kg = GetGValue(key), kb = GetBValue(key);
    for (int y = 0; y < height; ++y) {
        const BYTE* s = PixelsAfter(dib24) + static_cast<size_t>(y) * stride;
        DWORD* cr = c.Line(y);
        DWORD* mr = m.Line(y);
        for (int x = 0; x < width; ++x, s += 3) {
            // The summed channel differences count double: tolerance 30 admits a sum of 15, and 0
            // only the exact key. Matches become black in the colour bitmap and white in the mask,
            // so drawing by AND and then XOR leaves the background there.
            bool transparent = key != kNoColor &&
                               2 * (abs(s[2] - kr) + abs(s[1] - kg) + abs(s[0] - kb)) <= tolerance;
            cr[x] = transparent ? 0 : Bgra(s[0], s[1], s[2], 0);
            mr[x] = transparent ? 0xFFFFFF : 0;
        }
    }
    return HandOutPair(c, m, color, mask);
}

BOOL SplitDib32ToColorAndMask(const BITMAPINFOHEADER* dib32, HBITMAP* color, HBITMAP* mask)
{
    if (!UsableHeader(dib32, 32) || !color || !mask) return FALSE;
    const int width = dib32->biWidth, height = dib32->biHeight;
    Pixels32 c = Blank(width, height), m = Blank(width, height);
    const DWORD* s = reinterpret_cast<const DWORD*>(PixelsAfter(dib32));
    for (size_t i = 0; i < c.Count(); ++i) {
        const int a = B3(s[i]);
        // Alpha is reduced to one bit at 128. Each pixel writes only one of the two copies, so the
        // other must already hold 0 from Blank: opaque pixels need a black mask, transparent ones
        // a black colour.
        if (a >= 128) {
            // composed over white: c' = (a × (c − 255) + 255²) / 255
            auto over = [a](int v) { return static_cast<BYTE>((a * (v - 255) + 65025) / 255); };
            // At alpha 128 a black value becomes (128 × -255 + 65025) / 255 = 127; at 255 each
            // value is unchanged.
            c.Px()[i] = Bgra(over(B0(s[i])), over(B1(s[i])), over(B2(s[i])), 0);
        } else {
            m.Px()[i] = 0xFFFFFF;
        }
    }
    return HandOutPair(c, m, color, mask);
}

BOOL CreateIconBitmapsFromDib(const BITMAPINFOHEADER* dib32, HBITMAP* color, HBITMAP* alpha, BOOL fullHeight)
{
    if (!UsableHeader(dib32, 32) || !color || !alpha) return FALSE;
    // Without fullHeight, biHeight counts colour and AND-mask rows together, as in an icon: 64
    // means a 32-row image. The colour rows come first in memory, so reading height rows from the
    // start stops before the mask.
    const int width = dib32->biWidth, height = fullHeight ? dib32->biHeight : dib32->biHeight / 2;
    if (height <= 0) return FALSE;
    Pixels32 c = Blank(width, height), a = Blank(width, height);
    const DWORD* s = reinterpret_cast<const DWORD*>(PixelsAfter(dib32));
    for (size_t i = 0; i < c.Count(); ++i) {
        c.Px()[i] = s[i] & 0x00FFFFFF;
        a.Px()[i] = Grey(B3(s[i]), 0);
    }
    return HandOutPair(c, a, color, alpha);
}

BOOL ApplyMaskAsAlpha(const BITMAPINFOHEADER* dib32, HBITMAP* result)
{
    if (!UsableHeader(dib32, 32) || !result) return FALSE;
    Pixels32 g = Blank(dib32->biWidth, dib32->biHeight);
    const DWORD* s = reinterpret_cast<const DWORD*>(PixelsAfter(dib32));
    // The result is a grey picture of the mean of blue, green and red; the source's own fourth
    // byte is not used.
    for (size_t i = 0; i < g.Count(); ++i) g.Px()[i] = Grey(static_cast<BYTE>((B0(s[i]) + B1(s[i]) + B2(s[i])) / 3), 0);
    HBITMAP bitmap = MakeScreenBitmapFromSurface(g);
    if (!bitmap) return FALSE;
    *result = bitmap;
    return TRUE;
}

BOOL ClearColorUnderMask(HBITMAP color, HBITMAP mask)
{
    Pixels32 c, m;
    if (!ReadPair(color, mask, c, m)) return FALSE;
    // Only a mask value of exactly 255 clears. The colour pixel's fourth byte survives, whereas
    // ClearPixelsUnderOpaqueMask zeroes the whole pixel.
    for (size_t i = 0; i < c.Count(); ++i)
        if (B0(m.Px()[i]) == 255) c.Px()[i] &= 0xFF000000;
    return WriteBitmapPixels32(color, c);
}

SIZE_T MergedDib32Size(int width, int height, BOOL withAndMask)
{
    if (width <= 0 || height <= 0) return sizeof(BITMAPINFOHEADER);
    SIZE_T size = sizeof(BITMAPINFOHEADER) + static_cast<SIZE_T>(width) * 4 * height;
    // AND rows hold one bit per pixel and are padded to 32 bits: width 33 takes 2 × 4 = 8 bytes a
    // row.
    if (withAndMask) size += static_cast<SIZE_T>((width + 31) / 32) * 4 * height;
    return size;
}

namespace {

// Reads two bitmaps of one size and writes header and pixels pixel(a, b) into the caller's buffer.
template <class F>
BOOL MergePair(HBITMAP first, HBITMAP second, void* buffer, SIZE_T bufferSize, F pixel)
{
    Pixels32 a, b;
    // The bitmaps are read first because their size decides how much buffer is needed; the buffer
    // is written only once both reads and the size check have passed.
    if (!ReadPair(first, second, a, b)) return FALSE;
    BYTE* bits = StartMergedDib(buffer, bufferSize, a.width, a.height, FALSE);
    if (!bits) return FALSE;
    DWORD* d = reinterpret_cast<DWORD*>(bits);
    for (size_t i = 0; i < a.Count(); ++i) d[i] = pixel(a.Px()[i], b.Px()[i]);
    return TRUE;
}

}  // namespace

BOOL MergeColorAndMaskToDib32(HBITMAP color, HBITMAP mask, void* buffer, SIZE_T bufferSize)
{
    // A mask value of 255 gives an all-zero pixel; any other value, even 254, gives the colour at
    // alpha 255.
    return MergePair(color, mask, buffer, bufferSize,
                     [](DWORD c, DWORD m) { return B0(m) == 255 ? 0 : ((c & 0xFFFFFF) | 0xFF000000u); });
}

namespace {

inline DWORD ColorWithAlpha(DWORD c, DWORD a) { return (c & 0xFFFFFF) | (static_cast<DWORD>(B0(a)) << 24); }

}  // namespace

BOOL MergeColorAndAlphaToDib32(HBITMAP color, HBITMAP alpha, void* buffer, SIZE_T bufferSize)
{
    return MergePair(color, alpha, buffer, bufferSize, ColorWithAlpha);
}

bool ReadColorAndAlpha32(HBITMAP color, HBITMAP alpha, Surface32& out)
{
    Pixels32 a;
    // The colour goes straight into out and the alpha is laid over it in place, so after false out
    // may already hold colour pixels and must not be used.
    if (!ReadBitmapPixels32(color, out) || !ReadBitmapPixels32(alpha, a) || a.width != out.width ||
        a.height != out.height || out.width <= 0 || out.height <= 0)
        return false;
    auto* d = reinterpret_cast<DWORD*>(out.pixels.data());
    for (size_t i = 0; i < a.Count(); ++i) d[i] = ColorWithAlpha(d[i], a.Px()[i]);
    return true;
}

BOOL MergeIconBitmapsToDib32(HBITMAP color, HBITMAP alpha, void* buffer, SIZE_T bufferSize)
{
    Pixels32 c, a;
    if (!ReadPair(color, alpha, c, a)) return FALSE;
    BYTE* bits = StartMergedDib(buffer, bufferSize, c.width, c.height, TRUE);
    if (!bits) return FALSE;
    DWORD* d = reinterpret_cast<DWORD*>(bits);
    BYTE* andRows = bits + static_cast<size_t>(c.width) * 4 * c.height;
    const DWORD andStride = ((c.width + 31) / 32) * 4;
    // The loop below only sets bits, and the caller's buffer may hold anything, so the mask rows
    // are cleared first.
    memset(andRows, 0, static_cast<size_t>(andStride) * c.height);
    for (int y = 0; y < c.height; ++y) {
        const DWORD* cr = c.Line(y);
        const DWORD* ar = a.Line(y);
        DWORD* dr = d + static_cast<size_t>(y) * c.width;
        BYTE* andRow = andRows + static_cast<size_t>(y) * andStride;
        for (int x = 0; x < c.width; ++x) {
            const BYTE alphaValue = B0(ar[x]);
            if (alphaValue) {
                dr[x] = (cr[x] & 0xFFFFFF) | (static_cast<DWORD>(alphaValue) << 24);
            } else {
                dr[x] = 0;
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. A set bit
                // marks a pixel of alpha 0, whose colour is dropped as well.
                andRow[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
            }
        }
    }
    return TRUE;
}

BOOL MergeMetafileLayersToDib32(HBITMAP first, HBITMAP second, void* buffer, SIZE_T bufferSize)
{
    // where both renderings agree the picture is opaque; elsewhere transparent white
    return MergePair(first, second, buffer, bufferSize, [](DWORD p, DWORD q) {
        // Only the three colour bytes are compared. There are no partial alphas: any difference,
        // even of 1, makes the pixel fully transparent.
        return (p & 0xFFFFFF) == (q & 0xFFFFFF) ? ((p & 0xFFFFFF) | 0xFF000000u) : 0x00FFFFFFu;
    });
}

// ---------------------------------------------------------------------------------------------
// 32-bit DIB sections

HBITMAP GetBitmapAsDibSection(HBITMAP bitmap)
{
    BITMAP bm = {};
    if (!bitmap || !GetObjectW(bitmap, sizeof(bm), &bm)) return nullptr;
    HBITMAP section = NewSection32(bm.bmWidth, bm.bmHeight, nullptr);
    if (!section) return nullptr;
    HDC src = CreateCompatibleDC(nullptr), dst = CreateCompatibleDC(nullptr);
    // A bitmap can be selected into only one device context at a time, so the function returns
    // null while the source is selected elsewhere.
    HGDIOBJ oldSrc = SelectObject(src, bitmap), oldDst = SelectObject(dst, section);
    BOOL ok = oldSrc && oldDst && BitBlt(dst, 0, 0, bm.bmWidth, bm.bmHeight, src, 0, 0, SRCCOPY);
    SelectObject(src, oldSrc);
    SelectObject(dst, oldDst);
    DeleteDC(src);
    DeleteDC(dst);
    // Finishes the batched copy, so that callers can read the section's memory directly.
    GdiFlush();
    if (!ok) {
        DeleteObject(section);
        return nullptr;
    }
    return section;
}

BOOL StoreBitmapBits(HBITMAP target, HBITMAP section)
{
    return BlitBitmapAt(target, section, 0, 0);
}

HBITMAP MergeColorWithAlphaBitmap(HBITMAP color, HBITMAP alpha)
{
    Pixels32 c, a;
    if (!ReadPair(color, alpha, c, a)) return nullptr;
    void* bits = nullptr;
    HBITMAP section = NewSection32(c.width, c.height, &bits);
    if (!section) return nullptr;
    DWORD* d = static_cast<DWORD*>(bits);
    // The two copies and the section are all bottom-up without padding, so one index serves all
    // three. The caller must delete the returned section.
    for (size_t i = 0; i < c.Count(); ++i) d[i] = (c.Px()[i] & 0xFFFFFF) | (static_cast<DWORD>(B0(a.Px()[i])) << 24);
    GdiFlush();
    return section;
}

namespace {

// Colour pixels (made opaque) and grey alpha pixels from merged ones, written into two bitmaps
// of their size.
BOOL SplitPixelsIntoColorAndAlpha(const DWORD* bits, int width, int height, HBITMAP color, HBITMAP alpha)
{
    Pixels32 c = Blank(width, height), a = Blank(width, height);
    for (size_t i = 0; i < c.Count(); ++i) {
        c.Px()[i] = bits[i] | 0xFF000000u;
        a.Px()[i] = Grey(B3(bits[i]), 255);
    }
    return WriteSameSize(color, c) && WriteSameSize(alpha, a);
}

}  // namespace

BOOL SplitBitmapColorAndAlpha(HBITMAP section, HBITMAP color, HBITMAP alpha)
{
    // straight from the section's pixels (bottom row first, as the working order)
    int width, height;
    const DWORD* bits = SectionBits(section, width, height);
    if (!bits) return FALSE;
    return SplitPixelsIntoColorAndAlpha(bits, width, height, color, alpha);
}

BOOL GaussianBlurColorAndAlpha(HBITMAP color, HBITMAP alpha, int radius)
{
    Surface32 merged;
    // The blur runs on a merged copy and nothing is written back until it has succeeded, so a
    // failed read or blur leaves both bitmaps alone.
    if (!ReadColorAndAlpha32(color, alpha, merged) || !GaussianBlurPixels(merged.pixels.data(), merged.width, merged.height, radius))
        return FALSE;
    return SplitPixelsIntoColorAndAlpha(reinterpret_cast<const DWORD*>(merged.pixels.data()), merged.width, merged.height,
                                        color, alpha);
}

BOOL ClearPixelsUnderOpaqueMask(HBITMAP color, HBITMAP mask)
{
    Pixels32 c, m;
    if (!ReadPair(color, mask, c, m)) return FALSE;
    for (size_t i = 0; i < c.Count(); ++i)
        if (B0(m.Px()[i]) == 255) c.Px()[i] = 0;
    return WriteBitmapPixels32(color, c);
}

BOOL CopyDibSectionRect(HBITMAP target, int x, int y, int width, int height, HBITMAP source)
{
    int tw, th, sw, sh;
    DWORD* dst = SectionBits(target, tw, th);
    const DWORD* src = SectionBits(source, sw, sh);
    if (!dst || !src) return FALSE;
    // A rectangle wholly off the target counts as success, as does an empty rest after clipping;
    // FALSE means that a bitmap is not a usable 32-bit section.
    if (x >= tw || y >= th || x + width <= 0 || y + height <= 0) return TRUE;  // nothing to copy
    // a negative position skips the source's first columns or rows
    const int sx = x < 0 ? -x : 0, sy = y < 0 ? -y : 0;
    const int dx = x < 0 ? 0 : x, dy = y < 0 ? 0 : y;
    // x = -3 with width 10 gives sx 3, dx 0 and 7 columns, which are then cut to what the target
    // and the source hold from there on.
    int cw = width - sx, ch = height - sy;
    if (cw > tw - dx) cw = tw - dx;
    if (cw > sw - sx) cw = sw - sx;
    if (ch > th - dy) ch = th - dy;
    if (ch > sh - sy) ch = sh - sy;
    if (cw <= 0 || ch <= 0) return TRUE;
    for (int i = 0; i < ch; ++i) {  // image rows counted from the top
        const int srcTop = sy + i, dstTop = dy + i;
        // Rows are stored bottom first, so image row 0 of a 10-row section is stored row 9. The
        // two heights may differ, hence a separate flip for each side.
        const DWORD* s = src + static_cast<size_t>(sh - 1 - srcTop) * sw + sx;
        DWORD* d = dst + static_cast<size_t>(th - 1 - dstTop) * tw + dx;
        // memmove, unlike memcpy, allows a row to overlap itself when both handles name one
        // section. All four bytes are copied, alpha included.
        memmove(d, s, static_cast<size_t>(cw) * 4);
    }
    return TRUE;
}

BOOL CopyBitmapColorsKeepAlpha(HBITMAP source, HBITMAP targetSection)
{
    int width, height;
    DWORD* bits = SectionBits(targetSection, width, height);
    Pixels32 s;
    if (!bits || !ReadBitmapPixels32(source, s) || s.width != width || s.height != height) return FALSE;
    // Writes straight into the section's memory, with no store step afterwards. The sizes checked
    // above let one index serve both images.
    for (size_t i = 0; i < s.Count(); ++i) bits[i] = (bits[i] & 0xFF000000u) | (s.Px()[i] & 0xFFFFFF);
    return TRUE;
}
