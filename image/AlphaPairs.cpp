// Icon images as bitmap pairs (colour plus AND mask or alpha bitmap) and the 32-bit DIB-section
// operations on bitmap handles.
#include "image/AlphaMask.h"
#include "image/PackedDib.h"
#include "image/BitmapPixels.h"
#include <cstring>

namespace {

inline BYTE B0(DWORD p) { return static_cast<BYTE>(p); }
inline BYTE B1(DWORD p) { return static_cast<BYTE>(p >> 8); }
inline BYTE B2(DWORD p) { return static_cast<BYTE>(p >> 16); }
inline BYTE B3(DWORD p) { return static_cast<BYTE>(p >> 24); }
inline DWORD Bgra(BYTE b, BYTE g, BYTE r, BYTE a) { return b | (g << 8) | (r << 16) | (static_cast<DWORD>(a) << 24); }
inline DWORD Grey(BYTE v, BYTE fourth) { return Bgra(v, v, v, fourth); }

// A locked packed bitmap given by its header: a plain header of the wanted depth and sides the
// toolkit handles. Its pixels follow the header.
bool UsableHeader(const BITMAPINFOHEADER* h, WORD bits)
{
    return h && h->biSize >= sizeof(BITMAPINFOHEADER) && h->biBitCount == bits && h->biWidth > 0 && h->biHeight > 0 &&
           h->biWidth <= kMaxDibSide && h->biHeight <= kMaxDibSide;
}

inline const BYTE* PixelsAfter(const BITMAPINFOHEADER* h) { return reinterpret_cast<const BYTE*>(h) + h->biSize; }

// Two new screen-format bitmaps from two working copies; on failure neither is handed out.
BOOL HandOutPair(const Pixels32& a, const Pixels32& b, HBITMAP* outA, HBITMAP* outB)
{
    HBITMAP first = ScreenBitmapFromPixels32(a);
    HBITMAP second = first ? ScreenBitmapFromPixels32(b) : nullptr;
    if (!second) {
        if (first) DeleteObject(first);
        return FALSE;
    }
    *outA = first;
    *outB = second;
    return TRUE;
}

Pixels32 Blank(int width, int height)
{
    Pixels32 p;
    p.width = width, p.height = height;
    p.px.assign(static_cast<size_t>(width) * height, 0);
    return p;
}

// Reads two bitmaps of the same size.
bool ReadPair(HBITMAP a, HBITMAP b, Pixels32& pa, Pixels32& pb)
{
    return ReadBitmapPixels32(a, pa) && ReadBitmapPixels32(b, pb) && pa.width == pb.width && pa.height == pb.height;
}

// Writes the 40-byte header of a merged 32-bit image; false when the buffer cannot hold it all.
BYTE* StartMergedDib(void* buffer, SIZE_T bufferSize, int width, int height, BOOL withAndMask)
{
    if (!buffer || bufferSize < MergedDib32Size(width, height, withAndMask)) return nullptr;
    BITMAPINFOHEADER* h = static_cast<BITMAPINFOHEADER*>(buffer);
    *h = {sizeof(BITMAPINFOHEADER), width, withAndMask ? 2 * height : height, 1, 32, BI_RGB};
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
        DWORD* cr = c.Row(y);
        DWORD* mr = m.Row(y);
        for (int x = 0; x < width; ++x, s += 3) {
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
    for (size_t i = 0; i < c.px.size(); ++i) {
        const int a = B3(s[i]);
        if (a >= 128) {
            // composed over white: c' = (a × (c − 255) + 255²) / 255
            auto over = [a](int v) { return static_cast<BYTE>((a * (v - 255) + 65025) / 255); };
            c.px[i] = Bgra(over(B0(s[i])), over(B1(s[i])), over(B2(s[i])), 0);
        } else {
            m.px[i] = 0xFFFFFF;
        }
    }
    return HandOutPair(c, m, color, mask);
}

BOOL CreateIconBitmapsFromDib(const BITMAPINFOHEADER* dib32, HBITMAP* color, HBITMAP* alpha, BOOL fullHeight)
{
    if (!UsableHeader(dib32, 32) || !color || !alpha) return FALSE;
    const int width = dib32->biWidth, height = fullHeight ? dib32->biHeight : dib32->biHeight / 2;
    if (height <= 0) return FALSE;
    Pixels32 c = Blank(width, height), a = Blank(width, height);
    const DWORD* s = reinterpret_cast<const DWORD*>(PixelsAfter(dib32));
    for (size_t i = 0; i < c.px.size(); ++i) {
        c.px[i] = s[i] & 0x00FFFFFF;
        a.px[i] = Grey(B3(s[i]), 0);
    }
    return HandOutPair(c, a, color, alpha);
}

BOOL ApplyMaskAsAlpha(const BITMAPINFOHEADER* dib32, HBITMAP* result)
{
    if (!UsableHeader(dib32, 32) || !result) return FALSE;
    Pixels32 g = Blank(dib32->biWidth, dib32->biHeight);
    const DWORD* s = reinterpret_cast<const DWORD*>(PixelsAfter(dib32));
    for (size_t i = 0; i < g.px.size(); ++i) g.px[i] = Grey(static_cast<BYTE>((B0(s[i]) + B1(s[i]) + B2(s[i])) / 3), 0);
    HBITMAP bitmap = ScreenBitmapFromPixels32(g);
    if (!bitmap) return FALSE;
    *result = bitmap;
    return TRUE;
}

BOOL ClearColorUnderMask(HBITMAP color, HBITMAP mask)
{
    Pixels32 c, m;
    if (!ReadPair(color, mask, c, m)) return FALSE;
    for (size_t i = 0; i < c.px.size(); ++i)
        if (B0(m.px[i]) == 255) c.px[i] &= 0xFF000000;
    return WriteBitmapPixels32(color, c);
}

SIZE_T MergedDib32Size(int width, int height, BOOL withAndMask)
{
    if (width <= 0 || height <= 0) return sizeof(BITMAPINFOHEADER);
    SIZE_T size = sizeof(BITMAPINFOHEADER) + static_cast<SIZE_T>(width) * 4 * height;
    if (withAndMask) size += static_cast<SIZE_T>((width + 31) / 32) * 4 * height;
    return size;
}

BOOL MergeColorAndMaskToDib32(HBITMAP color, HBITMAP mask, void* buffer, SIZE_T bufferSize)
{
    Pixels32 c, m;
    if (!ReadPair(color, mask, c, m)) return FALSE;
    BYTE* bits = StartMergedDib(buffer, bufferSize, c.width, c.height, FALSE);
    if (!bits) return FALSE;
    DWORD* d = reinterpret_cast<DWORD*>(bits);
    for (size_t i = 0; i < c.px.size(); ++i) d[i] = B0(m.px[i]) == 255 ? 0 : (c.px[i] | 0xFF000000u);
    return TRUE;
}

BOOL MergeColorAndAlphaToDib32(HBITMAP color, HBITMAP alpha, void* buffer, SIZE_T bufferSize)
{
    Pixels32 c, a;
    if (!ReadPair(color, alpha, c, a)) return FALSE;
    BYTE* bits = StartMergedDib(buffer, bufferSize, c.width, c.height, FALSE);
    if (!bits) return FALSE;
    DWORD* d = reinterpret_cast<DWORD*>(bits);
    for (size_t i = 0; i < c.px.size(); ++i) d[i] = (c.px[i] & 0xFFFFFF) | (static_cast<DWORD>(B0(a.px[i])) << 24);
    return TRUE;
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
    memset(andRows, 0, static_cast<size_t>(andStride) * c.height);
    for (int y = 0; y < c.height; ++y) {
        const DWORD* cr = c.Row(y);
        const DWORD* ar = a.Row(y);
        DWORD* dr = d + static_cast<size_t>(y) * c.width;
        BYTE* andRow = andRows + static_cast<size_t>(y) * andStride;
        for (int x = 0; x < c.width; ++x) {
            const BYTE alphaValue = B0(ar[x]);
            if (alphaValue) {
                dr[x] = (cr[x] & 0xFFFFFF) | (static_cast<DWORD>(alphaValue) << 24);
            } else {
                dr[x] = 0;
                andRow[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
            }
        }
    }
    return TRUE;
}

BOOL MergeMetafileLayersToDib32(HBITMAP first, HBITMAP second, void* buffer, SIZE_T bufferSize)
{
    Pixels32 p, q;
    if (!ReadPair(first, second, p, q)) return FALSE;
    BYTE* bits = StartMergedDib(buffer, bufferSize, p.width, p.height, FALSE);
    if (!bits) return FALSE;
    DWORD* d = reinterpret_cast<DWORD*>(bits);
    for (size_t i = 0; i < p.px.size(); ++i)
        d[i] = (p.px[i] & 0xFFFFFF) == (q.px[i] & 0xFFFFFF) ? ((p.px[i] & 0xFFFFFF) | 0xFF000000u) : 0x00FFFFFFu;
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// 32-bit DIB sections

HBITMAP GetBitmapAsDibSection(HBITMAP bitmap)
{
    BITMAP bm = {};
    if (!bitmap || !GetObjectW(bitmap, sizeof(bm), &bm)) return nullptr;
    HBITMAP section = CreateDibSection32(bm.bmWidth, bm.bmHeight, nullptr);
    if (!section) return nullptr;
    HDC src = CreateCompatibleDC(nullptr), dst = CreateCompatibleDC(nullptr);
    HGDIOBJ oldSrc = SelectObject(src, bitmap), oldDst = SelectObject(dst, section);
    BOOL ok = oldSrc && oldDst && BitBlt(dst, 0, 0, bm.bmWidth, bm.bmHeight, src, 0, 0, SRCCOPY);
    SelectObject(src, oldSrc);
    SelectObject(dst, oldDst);
    DeleteDC(src);
    DeleteDC(dst);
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
    HBITMAP section = CreateDibSection32(c.width, c.height, &bits);
    if (!section) return nullptr;
    DWORD* d = static_cast<DWORD*>(bits);
    for (size_t i = 0; i < c.px.size(); ++i) d[i] = (c.px[i] & 0xFFFFFF) | (static_cast<DWORD>(B0(a.px[i])) << 24);
    GdiFlush();
    return section;
}

namespace {

// The pixels of a 32-bit section in working order (bottom row first).
bool ReadSection(HBITMAP section, Pixels32& out)
{
    int width, height;
    const DWORD* bits = DibSection32Bits(section, width, height);
    if (!bits) return false;
    out = Blank(width, height);
    memcpy(out.px.data(), bits, out.px.size() * 4);
    return true;
}

}  // namespace

BOOL SplitBitmapColorAndAlpha(HBITMAP section, HBITMAP color, HBITMAP alpha)
{
    Pixels32 s;
    if (!ReadSection(section, s)) return FALSE;
    Pixels32 c = Blank(s.width, s.height), a = Blank(s.width, s.height);
    for (size_t i = 0; i < s.px.size(); ++i) {
        c.px[i] = s.px[i] | 0xFF000000u;
        a.px[i] = Grey(B3(s.px[i]), 255);
    }
    return WriteBitmapPixels32(color, c) && WriteBitmapPixels32(alpha, a);
}

BOOL ClearPixelsUnderOpaqueMask(HBITMAP color, HBITMAP mask)
{
    Pixels32 c, m;
    if (!ReadPair(color, mask, c, m)) return FALSE;
    for (size_t i = 0; i < c.px.size(); ++i)
        if (B0(m.px[i]) == 255) c.px[i] = 0;
    return WriteBitmapPixels32(color, c);
}

BOOL CopyDibSectionRect(HBITMAP target, int x, int y, int width, int height, HBITMAP source)
{
    int tw, th, sw, sh;
    DWORD* dst = DibSection32Bits(target, tw, th);
    const DWORD* src = DibSection32Bits(source, sw, sh);
    if (!dst || !src) return FALSE;
    if (x >= tw || y >= th || x + width <= 0 || y + height <= 0) return TRUE;  // nothing to copy
    // a negative position skips the source's first columns or rows
    const int sx = x < 0 ? -x : 0, sy = y < 0 ? -y : 0;
    const int dx = x < 0 ? 0 : x, dy = y < 0 ? 0 : y;
    int cw = width - sx, ch = height - sy;
    if (cw > tw - dx) cw = tw - dx;
    if (cw > sw - sx) cw = sw - sx;
    if (ch > th - dy) ch = th - dy;
    if (ch > sh - sy) ch = sh - sy;
    if (cw <= 0 || ch <= 0) return TRUE;
    for (int i = 0; i < ch; ++i) {  // image rows counted from the top
        const int srcTop = sy + i, dstTop = dy + i;
        const DWORD* s = src + static_cast<size_t>(sh - 1 - srcTop) * sw + sx;
        DWORD* d = dst + static_cast<size_t>(th - 1 - dstTop) * tw + dx;
        memmove(d, s, static_cast<size_t>(cw) * 4);
    }
    return TRUE;
}

BOOL CopyBitmapColorsKeepAlpha(HBITMAP source, HBITMAP targetSection)
{
    int width, height;
    DWORD* bits = DibSection32Bits(targetSection, width, height);
    Pixels32 s;
    if (!bits || !ReadBitmapPixels32(source, s) || s.width != width || s.height != height) return FALSE;
    for (size_t i = 0; i < s.px.size(); ++i) bits[i] = (bits[i] & 0xFF000000u) | (s.px[i] & 0xFFFFFF);
    return TRUE;
}
