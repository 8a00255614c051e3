/*
 * Moves pixels between GDI bitmap handles and 32-bit memory. Reading, writing and section creation
 * share one header layout, so GDI converts the formats and the row order stays the same
 * throughout. An edit reads a bitmap into an array, changes it and writes it back to a bitmap of
 * equal size; a new screen bitmap is built through a temporary section.
 */
#include "image/BitmapPixels.h"
#include "image/PackedDib.h"
#include <cstring>

namespace {

// The positive height means bottom row first. Rows of 32-bit pixels need no padding, so width *
// height DWORDs hold the image.
BITMAPINFO Info32(int width, int height)
{
    BITMAPINFO bi = {};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB};
    return bi;
}

}  // namespace

bool ReadBitmapPixels32(HBITMAP bitmap, Pixels32& out)
{
    BITMAP bm = {};
    if (!bitmap || !GetObjectW(bitmap, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return false;
    if (bm.bmWidth > kMaxDibSide || bm.bmHeight > kMaxDibSide) return false;
    out.width = bm.bmWidth;
    out.height = bm.bmHeight;
    out.px.assign(static_cast<size_t>(bm.bmWidth) * bm.bmHeight, 0);
    BITMAPINFO bi = Info32(bm.bmWidth, bm.bmHeight);
    HDC dc = GetDC(nullptr);
    int lines = GetDIBits(dc, bitmap, 0, bm.bmHeight, out.px.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    // A partial read counts as failure, though out has already been resized by then.
    return lines == bm.bmHeight;
}

bool WriteBitmapPixels32(HBITMAP bitmap, const Pixels32& in)
{
    BITMAP bm = {};
    // SetDIBits takes its row count and width from in, so a different size is refused, not scaled.
    if (!bitmap || !GetObjectW(bitmap, sizeof(bm), &bm) || bm.bmWidth != in.width || bm.bmHeight != in.height) return false;
    BITMAPINFO bi = Info32(in.width, in.height);
    HDC dc = GetDC(nullptr);
    int lines = SetDIBits(dc, bitmap, 0, in.height, in.px.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    return lines == in.height;
}

HBITMAP CreateDibSection32(int width, int height, void** bits)
{
    if (width <= 0 || height <= 0 || width > kMaxDibSide || height > kMaxDibSide) return nullptr;
    BITMAPINFO bi = Info32(width, height);
    void* memory = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &memory, nullptr, 0);
    if (!section || !memory) {
        if (section) DeleteObject(section);
        return nullptr;
    }
    // The memory belongs to the section and is gone once the caller deletes it.
    if (bits) *bits = memory;
    return section;
}

HBITMAP ScreenBitmapFromPixels32(const Pixels32& in)
{
    void* bits = nullptr;
    HBITMAP section = CreateDibSection32(in.width, in.height, &bits);
    if (!section) return nullptr;
    memcpy(bits, in.px.data(), in.px.size() * sizeof(DWORD));
    GdiFlush();
    HBITMAP screen = CopyBitmapToScreenFormat(section);
    DeleteObject(section);
    return screen;
}

DWORD* DibSection32Bits(HBITMAP section, int& width, int& height)
{
    DIBSECTION ds = {};
    // Only a DIB section fills the whole DIBSECTION; other bitmaps return a smaller size and are
    // rejected here.
    if (!section || GetObjectW(section, sizeof(ds), &ds) != sizeof(ds)) return nullptr;
    if (!ds.dsBm.bmBits || ds.dsBmih.biBitCount != 32 || ds.dsBmih.biPlanes != 1) return nullptr;
    // Completes batched GDI drawing before the caller touches the memory directly.
    GdiFlush();
    width = ds.dsBm.bmWidth;
    height = ds.dsBm.bmHeight;
    return static_cast<DWORD*>(ds.dsBm.bmBits);
}
