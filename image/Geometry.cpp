/*
 * Cuts, places, turns and mirrors images in two families of functions. The packed-bitmap ones lock
 * the source, work out a rectangle or an offset, allocate a new block and copy pieces of rows;
 * trimming finds its rectangle and hands it to the crop. The bitmap-handle ones read the source
 * into a 32-bit surface, fill a second surface pixel by pixel and turn that back into a bitmap.
 * Rows are stored bottom-up, so a row counted from the top becomes height - 1 - y before it is
 * used as an address.
 */
#include "image/Geometry.h"
#include "image/DibAccess.h"
#include "image/NewDib.h"
#include "image/Surface32.h"
#include <algorithm>
#include <cmath>
#include <cstring>

int g_trimTolerance = 0;

namespace {

// The comparison is strict and signed: a tolerance of 255 leaves no content at all, a negative one
// makes fully transparent pixels count too.
bool IsContent(const BYTE* pixel) { return static_cast<int>(pixel[3]) > g_trimTolerance; }

// Top-down access to a surface: image row y is stored row height - 1 - y.
inline BYTE* Pixel(Surface32& s, int x, int y) { return s.At(x, s.height - 1 - y); }
inline const BYTE* Pixel(const Surface32& s, int x, int y) { return s.At(x, s.height - 1 - y); }

// Turns or mirrors the bitmap's pixels through mapping(source x, y) -> (target x, y); the fourth
// byte is dropped, as when the pixels pass through a device context as colours.
template <typename Map>
bool MapPixels(const Surface32& source, Surface32& target, int width, int height, Map map)
{
    // The target is sized before the loop, and map must send the source pixels one-to-one onto it:
    // nothing here checks the mapped point or fills a target pixel that map misses.
    if (!target.Allocate(width, height)) return false;
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x) {
            POINT to = map(x, y);
            const BYTE* s = Pixel(source, x, y);
            BYTE* d = Pixel(target, to.x, to.y);
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = 0;
        }
    return true;
}

template <typename Map>
HBITMAP TurnBitmap(HBITMAP bitmap, bool swapSides, Map map)
{
    BITMAP format;
    Surface32 source, target;
    if (!GetBitmapFormat(bitmap, format) || !format.bmWidth || !format.bmHeight) return nullptr;
    if (!ReadBitmapPixels32(bitmap, source)) return nullptr;
    // A quarter turn swaps the sides, so a 4 x 2 source needs a 2 x 4 target for its mapped points
    // to fit.
    int w = swapSides ? source.height : source.width, h = swapSides ? source.width : source.height;
    if (!MapPixels(source, target, w, h, map)) return nullptr;
    return MakeBitmapFromSurface(target, format.bmPlanes, format.bmBitsPixel);
}

}  // namespace

HGLOBAL CropDib(HGLOBAL dib, int left, int top, int right, int bottom)
{
    DibLock lock(dib);
    if (!lock.IsValidInfo()) return nullptr;
    const BITMAPINFOHEADER* info = lock.Info();
    WORD bits = info->biBitCount;
    if (bits != 8 && bits != 24 && bits != 32) return nullptr;
    int width = info->biWidth, height = info->biHeight;
    // Both ends are inclusive, hence width - 1 here and the + 1 in the size below. On a
    // 10-pixel-wide image, left -3 and right 20 become 0 and 9, a crop 10 wide.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width - 1);
    bottom = std::min(bottom, height - 1);
    if (right < left || bottom < top) return nullptr;   // the rectangle misses the image
    int cw = right - left + 1, ch = bottom - top + 1;
    NewDib out(cw, ch, bits);
    if (!out) return nullptr;
    if (bits == 8) {
        // The smaller count keeps the copy inside both colour tables; the pixel bytes are indices
        // and stay valid only with the source's colours.
        int count = std::min(lock.TableCount(), out.Lock().TableCount());
        memcpy(DibColorTable(out.Lock().Header()), DibColorTable(lock.Header()), count * sizeof(RGBQUAD));
    }
    DWORD srcStride = DibStride(width, bits), dstStride = DibStride(cw, bits);
    size_t bytesPerPixel = bits / 8;
    for (int y = 0; y < ch; ++y) {
        // Both addresses count from the bottom row: with height 10, top 2 and y 0 the source row
        // is stored row 7. The strides differ because they follow each image's own width.
        const BYTE* s = lock.Pixels() + static_cast<size_t>(height - 1 - (top + y)) * srcStride + left * bytesPerPixel;
        BYTE* d = out.Pixels() + static_cast<size_t>(ch - 1 - y) * dstStride;
        memcpy(d, s, cw * bytesPerPixel);
    }
    return out.Release();
}

HGLOBAL TrimDib32ToContent(HGLOBAL dib, RECT* content)
{
    RECT found;
    {
        DibLock lock(dib);
        Dib32Rows v;
        if (!v.Attach(lock)) return nullptr;
        int w = v.width, h = v.height;
        auto rowHasContent = [&](int y) {
            for (int x = 0; x < w; ++x)
                if (IsContent(v.At(x, h - 1 - y))) return true;
            return false;
        };
        // Stored rows serve directly here, as the order in which a column is searched doesn't
        // change the answer.
        auto columnHasContent = [&](int x) {
            for (int r = 0; r < h; ++r)
                if (IsContent(v.At(x, r))) return true;
            return false;
        };
        int top = 0;
        while (top < h && !rowHasContent(top)) ++top;
        if (top == h) return nullptr;   // nothing visible
        int bottom = h - 1;
        while (bottom > top && !rowHasContent(bottom)) --bottom;
        // A content pixel is known to exist by now, so this scan stops before w.
        int left = 0;
        while (left < w && !columnHasContent(left)) ++left;
        int right = w - 1;
        while (right > left && !columnHasContent(right)) --right;
        found = RECT{left, top, right, bottom};
    }
    // Null comes back here on success too, so a caller that passes content can't tell from the
    // return value whether a rectangle was stored.
    if (content) {
        *content = found;
        return nullptr;
    }
    // The lock's scope has ended before CropDib locks the same block again.
    return CropDib(dib, found.left, found.top, found.right, found.bottom);
}

HGLOBAL SquareDib32(HGLOBAL dib)
{
    DibLock lock(dib);
    Dib32Rows v;
    if (!v.Attach(lock)) return nullptr;
    int side = std::max(v.width, v.height);
    NewDib out(side, side, 32);
    if (!out) return nullptr;
    // A wide image moves up by half the difference, a tall one right; an odd difference leaves
    // the extra empty row at the top or the extra empty column at the right.
    int rowShift = v.width > v.height ? (v.width - v.height) / 2 : 0;
    // At least one shift is 0. A 2 x 5 image gets columnShift 1: it fills columns 1 and 2 of 5,
    // leaving one empty column on the left and two on the right.
    int columnShift = v.height > v.width ? (v.height - v.width) / 2 : 0;
    DWORD stride = DibStride(side, 32);
    for (int r = 0; r < v.height; ++r)
        memcpy(out.Pixels() + static_cast<size_t>(r + rowShift) * stride + columnShift * 4, v.At(0, r),
               static_cast<size_t>(v.width) * 4);
    return out.Release();
}

HGLOBAL PlaceDib32OnCanvas(HGLOBAL dib, int canvasWidth, int canvasHeight, DWORD fill, int left, int top,
                           int right, int bottom)
{
    DibLock lock(dib);
    Dib32Rows v;
    if (!v.Attach(lock) || canvasWidth <= 0 || canvasHeight <= 0) return nullptr;
    NewDib out(canvasWidth, canvasHeight, 32);
    if (!out) return nullptr;
    DWORD* canvas = reinterpret_cast<DWORD*>(out.Pixels());
    // 32-bit rows have no padding, so the canvas can be filled as one run of pixels.
    std::fill(canvas, canvas + static_cast<size_t>(canvasWidth) * canvasHeight, fill);
    // The visible part: canvas columns [x0, x1) and rows [y0, y1), top-down.
    long long x0 = std::max<long long>(left, 0), y0 = std::max<long long>(top, 0);
    // The sums are made in 64 bits so that a large left or top can't overflow. A 100-wide image at
    // left -10 with right 50 on an 80-wide canvas gives x0 = 0 and x1 = 50, read from source
    // column 10 on.
    long long x1 = std::min<long long>({static_cast<long long>(left) + v.width, right, canvasWidth});
    long long y1 = std::min<long long>({static_cast<long long>(top) + v.height, bottom, canvasHeight});
    for (long long cy = y0; cy < y1; ++cy) {
        int sy = static_cast<int>(cy - top);
        const BYTE* s = v.At(static_cast<int>(x0 - left), v.height - 1 - sy);
        DWORD* d = canvas + static_cast<size_t>(canvasHeight - 1 - cy) * canvasWidth + x0;
        // Without this test an empty column range would turn a negative difference into a huge
        // size.
        if (x1 > x0) memcpy(d, s, static_cast<size_t>(x1 - x0) * 4);
    }
    return out.Release();
}

HBITMAP RotateBitmapByAngle(HBITMAP bitmap, COLORREF background, double degrees)
{
    Surface32 source, target;
    if (!ReadBitmapPixels32(bitmap, source) || !source.width || !source.height) return nullptr;
    // The sign is reversed because y grows downward: a positive angle then turns counter-clockwise
    // on screen.
    const double theta = -degrees * 3.14159265358979323846 / 180.0;
    const double c = std::cos(theta), s = std::sin(theta);
    const int W = source.width, H = source.height;
    // The corners of the turned image, each coordinate truncated toward zero.
    const double cornerX[4] = {0.0, W * c, -H * s, (W - 1) * c - H * s};
    const double cornerY[4] = {0.0, W * s, H * c, (W - 1) * s + H * c};
    long long minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int k = 0; k < 4; ++k) {
        long long x = static_cast<long long>(std::trunc(cornerX[k])), y = static_cast<long long>(std::trunc(cornerY[k]));
        if (k == 0 || x < minX) minX = x;
        if (k == 0 || x > maxX) maxX = x;
        if (k == 0 || y < minY) minY = y;
        if (k == 0 || y > maxY) maxY = y;
    }
    // The limits are tested in 64 bits, before the sides are narrowed to int.
    if (maxX - minX <= 0 || maxY - minY <= 0 || maxX - minX > kMaxDibSide || maxY - minY > kMaxDibSide) return nullptr;
    if (!target.Allocate(static_cast<int>(maxX - minX), static_cast<int>(maxY - minY))) return nullptr;
    const BYTE back[4] = {GetBValue(background), GetGValue(background), GetRValue(background), 0};
    for (int m = 0; m < target.height; ++m) {
        const double i = static_cast<double>(minY + m);
        for (int n = 0; n < target.width; ++n) {
            const double j = static_cast<double>(minX + n);
            // Works backward from target to source with the inverse rotation, so no target pixel
            // is left unset. For a 4 x 2 image turned by 90 degrees, minX is 0 and minY is -4; the
            // target's top left pixel gives x = trunc(3.5) = 3 and y = 0, the source's top right
            // pixel.
            long long x = static_cast<long long>(std::trunc(j * c + i * s - 0.5));
            long long y = static_cast<long long>(std::trunc(i * c - j * s - 0.5));
            BYTE* d = Pixel(target, n, m);
            const BYTE* from = (x >= 0 && x < W && y >= 0 && y < H) ? Pixel(source, static_cast<int>(x), static_cast<int>(y)) : back;
            d[0] = from[0];
            d[1] = from[1];
            d[2] = from[2];
            d[3] = 0;
        }
    }
    return MakeScreenBitmapFromSurface(target);
}

HBITMAP RotateBitmap90Left(HBITMAP bitmap)
{
    int w = 0;
    BITMAP format;
    // If this query fails w stays 0, but the mapping is not used unless TurnBitmap's own query
    // succeeds.
    if (GetBitmapFormat(bitmap, format)) w = format.bmWidth;
    // With w = 4 the top right pixel (3, 0) goes to (0, 0) and the top left one to (0, 3).
    return TurnBitmap(bitmap, true, [w](int x, int y) { return POINT{y, w - 1 - x}; });
}

HBITMAP RotateBitmap180(HBITMAP bitmap)
{
    int w = 0, h = 0;
    BITMAP format;
    if (GetBitmapFormat(bitmap, format)) w = format.bmWidth, h = format.bmHeight;
    return TurnBitmap(bitmap, false, [w, h](int x, int y) { return POINT{w - 1 - x, h - 1 - y}; });
}

HBITMAP RotateBitmap90Right(HBITMAP bitmap)
{
    int h = 0;
    BITMAP format;
    if (GetBitmapFormat(bitmap, format)) h = format.bmHeight;
    // With h = 2 the bottom left pixel (0, 1) goes to (0, 0) and the top left one to (1, 0).
    return TurnBitmap(bitmap, true, [h](int x, int y) { return POINT{h - 1 - y, x}; });
}

HBITMAP FlipBitmap(HBITMAP bitmap, BOOL vertical)
{
    Surface32 source, target;
    if (!ReadBitmapPixels32(bitmap, source) || !source.width || !source.height) return nullptr;
    const int w = source.width, h = source.height;
    bool mapped = vertical ? MapPixels(source, target, w, h, [h](int x, int y) { return POINT{x, h - 1 - y}; })
                           : MapPixels(source, target, w, h, [w](int x, int y) { return POINT{w - 1 - x, y}; });
    if (!mapped) return nullptr;
    // The result is a copy of the source bitmap (same kind and format) holding the flipped pixels.
    HBITMAP copy = CopyBitmap(bitmap);
    if (!copy) return nullptr;
    // The copy still holds the unflipped pixels when writing fails, so it is deleted rather than
    // returned.
    if (!WriteBitmapPixels32(copy, target)) {
        DeleteObject(copy);
        return nullptr;
    }
    return copy;
}
