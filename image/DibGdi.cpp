// Packed bitmaps and GDI: DIB sections, device-dependent bitmaps, palettes realised on device
// contexts, painting and screen capture.
#include "image/PackedDib.h"
#include "image/DibAccess.h"
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// Selects and realises a palette on a device context for the life of the object.
class PaletteSelection {
public:
    // A null palette is replaced by the stock default one, so callers may pass whatever they have.
    // The previous palette is kept for the destructor; the palette passed in stays the caller's
    // and must outlive this object.
    PaletteSelection(HDC dc, HPALETTE palette, BOOL background) : m_dc(dc)
    {
        if (!palette) palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
        m_old = SelectPalette(dc, palette, background);
        RealizePalette(dc);
    }
    ~PaletteSelection()
    {
        // The old palette goes back only if the first selection succeeded, and it is realised
        // again so that the device context's colours follow it.
        if (m_old) {
            SelectPalette(m_dc, m_old, m_restoreBackground);
            RealizePalette(m_dc);
        }
    }
    // Sets the background flag used when the old palette is put back; without this call it is
    // restored as a background palette.
    void RestoreAsBackground(BOOL background) { m_restoreBackground = background; }

private:
    HDC m_dc;
    HPALETTE m_old;
    BOOL m_restoreBackground = TRUE;
};

class ScreenDc {
public:
    ScreenDc() : m_dc(GetDC(nullptr)) {}
    ~ScreenDc()
    {
        if (m_dc) ReleaseDC(nullptr, m_dc);
    }
    operator HDC() const { return m_dc; }

private:
    HDC m_dc;
};

// A memory device context compatible with the screen, with one bitmap selected into it.
class MemoryDc {
public:
    explicit MemoryDc(HBITMAP bitmap = nullptr) : m_dc(CreateCompatibleDC(nullptr))
    {
        if (m_dc && bitmap) m_old = SelectObject(m_dc, bitmap);
    }
    ~MemoryDc()
    {
        if (!m_dc) return;
        // The original bitmap is selected back before the context is deleted, which releases the
        // caller's bitmap for use in another context or for DeleteObject.
        if (m_old) SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
    }
    // False too when no bitmap was passed, so this tells whether there is a bitmap to draw on or
    // read, not whether the context exists. GDI refuses a bitmap that is already selected into
    // another context.
    bool Selected() const { return m_old != nullptr && m_old != HGDI_ERROR; }
    operator HDC() const { return m_dc; }

private:
    HDC m_dc;
    HGDIOBJ m_old = nullptr;
};

// The rows of a bitmap read by GetDIBits at the given depth into a new packed bitmap. The palette
// (DEFAULT_PALETTE when null) is realised on dc while the system writes the colour table.
HGLOBAL ReadBitmapBits(HDC dc, HBITMAP bitmap, WORD bits, HPALETTE palette, DWORD clrUsed, DWORD clrImportant)
{
    BITMAP bm = {};
    if (!bitmap || !GetObjectW(bitmap, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return nullptr;
    // Four bytes per colour for 2^bits colours: 8 bytes at 1 bit, 64 at 4 bits, 1024 at 8 bits,
    // and no table above that.
    const DWORD tableBytes = bits <= 8 ? (4u << bits) : 0;
    // Computed in 64 bits so that a large bitmap is caught by the limit below instead of wrapping
    // to a small allocation.
    const unsigned long long imageBytes = static_cast<unsigned long long>(DibStride(bm.bmWidth, bits)) * bm.bmHeight;
    if (imageBytes > kMaxDibPixelBytes) return nullptr;
    HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + tableBytes + imageBytes);
    if (!dib) return nullptr;
    bool ok = false;
    {
        // The inner block ends the selection before the result is judged, so dc has its old
        // palette back on both the success and the failure path.
        PaletteSelection selection(dc, palette, FALSE);
        BITMAPINFOHEADER* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
        // The header is written twice. The first one tells GetDIBits which format to deliver; the
        // second restores the fields that the call may have changed and records the image size and
        // the colour counts.
        if (h) {
            *h = {sizeof(BITMAPINFOHEADER), bm.bmWidth, bm.bmHeight, 1, bits, BI_RGB, 0, 0, 0, clrUsed, clrImportant};
            // The rows are always stride × height bytes for BI_RGB; the block is sized for them
            // whatever biSizeImage the system reports.
            ok = GetDIBits(dc, bitmap, 0, bm.bmHeight, reinterpret_cast<BYTE*>(h) + sizeof(BITMAPINFOHEADER) + tableBytes,
                           reinterpret_cast<BITMAPINFO*>(h), DIB_RGB_COLORS) == bm.bmHeight;
            *h = {sizeof(BITMAPINFOHEADER), bm.bmWidth, bm.bmHeight, 1, bits, BI_RGB,
                  static_cast<DWORD>(imageBytes), 0, 0, clrUsed, clrImportant};
            GlobalUnlock(dib);
        }
    }
    // A read that returns fewer rows than the bitmap's height counts as a failure, so a partly
    // filled image is not handed out.
    if (!ok) {
        GlobalFree(dib);
        return nullptr;
    }
    return dib;
}

WORD DepthOfBitmap(const BITMAP& bm)
{
    // Planes and bits are multiplied, so 4 planes of 1 bit count as 4 bits. The result is rounded
    // up to a depth with a colour table, and anything above 8, such as 16 or 32, becomes 24.
    int depth = bm.bmPlanes * bm.bmBitsPixel;
    if (depth <= 1) return 1;
    if (depth <= 4) return 4;
    if (depth <= 8) return 8;
    return 24;
}

// Index of the palette entry nearest to a colour by the sum of the channel differences; the first
// of equal distances wins.
BYTE NearestIndex(const PALETTEENTRY* entries, UINT count, BYTE r, BYTE g, BYTE b)
{
    // The largest possible distance is 3 × 255 = 765, so the first entry always replaces the
    // starting value. With no entries the result is 0.
    int best = 0, bestDistance = 0x7FFFFFFF;
    for (UINT i = 0; i < count; ++i) {
        int d = abs(entries[i].peRed - r) + abs(entries[i].peGreen - g) + abs(entries[i].peBlue - b);
        if (d < bestDistance) bestDistance = d, best = static_cast<int>(i);
    }
    return static_cast<BYTE>(best);
}

}  // namespace

HBITMAP DibToDibSection(HGLOBAL dib)
{
    DibLock lock(dib);
    // Restricted to 32 bits because those rows need no padding: source and section then have the
    // same bottom-up layout and one memcpy moves the whole image.
    if (!lock || !lock.IsValidInfo() || lock.Info()->biBitCount != 32) return nullptr;
    const BITMAPINFOHEADER* info = lock.Info();
    if (info->biWidth > kMaxDibSide || info->biHeight > kMaxDibSide) return nullptr;
    BITMAPINFO bi = {};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), info->biWidth, info->biHeight, 1, 32, BI_RGB};
    MemoryDc dc;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!section || !bits) return nullptr;
    memcpy(bits, lock.Pixels(), static_cast<size_t>(info->biWidth) * 4 * info->biHeight);
    // Flushes pending GDI work before the section, now owned by the caller, is handed out.
    GdiFlush();
    return section;
}

HGLOBAL BitmapToDib(HBITMAP bitmap, HPALETTE palette)
{
    BITMAP bm = {};
    if (!bitmap || !GetObjectW(bitmap, sizeof(bm), &bm)) return nullptr;
    WORD depth = DepthOfBitmap(bm);
    ScreenDc screen;
    if (!screen) return nullptr;
    // The bitmap keeps its own depth up to 8 bits and is read at 24 bits above that. The colour
    // count follows: 256 for 8 bits, 0 for 24.
    return ReadBitmapBits(screen, bitmap, depth, palette, depth <= 8 ? (1u << depth) : 0, 0);
}

HGLOBAL BitmapToDibAtDepth(HBITMAP bitmap, int bits, HPALETTE palette)
{
    BITMAP bm = {};
    if (!bitmap || !GetObjectW(bitmap, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return nullptr;
    // With a palette given, 8-bit output bypasses GetDIBits, so that the indices refer to exactly
    // the caller's colours in the caller's order. Without one, the general path below lets the
    // system write the table.
    if (bits == 8 && palette) {
        // Every pixel becomes the index of its nearest colour in the given palette.
        HGLOBAL dib = CreateDib(bm.bmWidth, bm.bmHeight, 8);
        if (!dib) return nullptr;
        MemoryDc dc(bitmap);
        bool ok = false;
        if (dc && dc.Selected()) {
            PaletteSelection selection(dc, palette, FALSE);
            DibLock lock(dib);
            if (lock) {
                CaptureDcPixelsToDib(lock.Info(), dc, palette);
                // The capture writes just the indices, so the colour table is filled separately.
                // It must come from the same palette, or the indices would point at other colours.
                CopyPaletteToColorTable(reinterpret_cast<RGBQUAD*>(lock.Info() + 1), palette, 256);
                ok = true;
            }
        }
        if (!ok) {
            GlobalFree(dib);
            return nullptr;
        }
        return dib;
    }
    switch (bits) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return nullptr;
    }
    // The bitmap is deliberately not selected into this context, because GetDIBits requires one
    // that is not selected into any.
    MemoryDc dc;
    if (!dc) return nullptr;
    // Both colour counts are the full table size for indexed depths, for example 16 at 4 bits, and
    // 0 from 16 bits up.
    DWORD colors = bits < 15 ? (1u << bits) : 0;
    return ReadBitmapBits(dc, bitmap, static_cast<WORD>(bits), palette, colors, colors);
}

HGLOBAL ConvertDibToLowDepth(HGLOBAL dib, int bits)
{
    if (bits != 1 && bits != 4) return nullptr;
    DibLock lock(dib);
    if (!lock || !lock.IsValidInfo()) return nullptr;
    // The source's own colours serve both steps: they are realised while the screen-format bitmap
    // is made, and again while that bitmap is read back at 1 or 4 bits.
    HPALETTE palette = CreateDibPalette(dib);
    ScreenDc screen;
    HGLOBAL result = nullptr;
    if (screen) {
        HBITMAP ddb;
        {
            // This selection ends before ReadBitmapBits makes its own on the same context, so the
            // two do not overlap and each restores the palette it found.
            PaletteSelection selection(screen, palette, FALSE);
            ddb = CreateDIBitmap(screen, lock.Info(), CBM_INIT, lock.Pixels(), reinterpret_cast<BITMAPINFO*>(lock.Info()),
                                 DIB_RGB_COLORS);
        }
        if (ddb) {
            result = ReadBitmapBits(screen, ddb, static_cast<WORD>(bits), palette, 1u << bits, 1u << bits);
            DeleteObject(ddb);
        }
    }
    // Deleted last, once no selection holds it any more.
    if (palette) DeleteObject(palette);
    return result;
}

int PaintDib(HDC dc, const RECT* dest, HGLOBAL dib, const RECT* source, HPALETTE palette)
{
    if (!dib || !dc || !dest) return 0;
    DibLock lock(dib);
    if (!lock) return 0;
    void* header = lock.Header();
    LONG width = DibWidth(header), height = DibHeight(header);
    RECT whole = {0, 0, width, height};
    // Without a source rectangle the whole image is painted.
    if (!source) source = &whole;
    std::unique_ptr<PaletteSelection> selection;
    if (palette) {
        // The palette is selected as a background one, which keeps painting from taking over the
        // system palette, while the previous palette returns as a foreground one.
        selection.reset(new PaletteSelection(dc, palette, TRUE));
        selection->RestoreAsBackground(FALSE);
    }
    // When shrinking, this mode drops surplus rows and columns instead of merging them, which
    // would distort colours.
    SetStretchBltMode(dc, COLORONCOLOR);
    const BITMAPINFO* bi = static_cast<const BITMAPINFO*>(header);
    const int destWidth = dest->right - dest->left, destHeight = dest->bottom - dest->top;
    const int srcWidth = source->right - source->left, srcHeight = source->bottom - source->top;
    // Equal sizes are copied without scaling. In both calls the source's y is turned round, since
    // callers count from the top and a bottom-up bitmap from the bottom: with height 100 and a
    // source from 10 to 30, y is 100 - 30 = 70.
    if (destWidth == srcWidth && destHeight == srcHeight)
        return SetDIBitsToDevice(dc, dest->left, dest->top, destWidth, destHeight, source->left, height - source->bottom, 0,
                                 height, lock.Pixels(), bi, DIB_RGB_COLORS);
    return StretchDIBits(dc, dest->left, dest->top, destWidth, destHeight, source->left, height - source->bottom, srcWidth,
                         srcHeight, lock.Pixels(), bi, DIB_RGB_COLORS, SRCCOPY);
}

HBITMAP CopyScreenToBitmap(const RECT* screenRect)
{
    if (!screenRect || IsRectEmpty(screenRect)) return nullptr;
    HDC screen = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
    if (!screen) return nullptr;
    HBITMAP bitmap = nullptr;
    HDC memory = CreateCompatibleDC(screen);
    if (memory) {
        // The rectangle is clipped to the display, so the bitmap may be smaller than asked for. On
        // a display 1920 wide, -10 to 50 gives left 0 and width 50; 2000 to 2100 gives width -80,
        // hence no bitmap and a null result.
        int left = screenRect->left < 0 ? 0 : screenRect->left, top = screenRect->top < 0 ? 0 : screenRect->top;
        int right = screenRect->right, bottom = screenRect->bottom;
        int screenWidth = GetDeviceCaps(screen, HORZRES), screenHeight = GetDeviceCaps(screen, VERTRES);
        int width = (right < screenWidth ? right : screenWidth) - left;
        int height = (bottom < screenHeight ? bottom : screenHeight) - top;
        if (width > 0 && height > 0) bitmap = CreateCompatibleBitmap(screen, width, height);
        if (bitmap) {
            HGDIOBJ old = SelectObject(memory, bitmap);
            BOOL copied = BitBlt(memory, 0, 0, width, height, screen, left, top, SRCCOPY);
            // The bitmap must leave the memory context before it is deleted or handed to the
            // caller, who then owns it.
            SelectObject(memory, old);
            if (!copied) {
                DeleteObject(bitmap);
                bitmap = nullptr;
            }
        }
        DeleteDC(memory);
    }
    DeleteDC(screen);
    return bitmap;
}

HGLOBAL CaptureScreenRectToDib(const RECT* screenRect)
{
    HBITMAP bitmap = CopyScreenToBitmap(screenRect);
    if (!bitmap) return nullptr;
    HPALETTE palette = nullptr;
    {
        ScreenDc screen;
        // A display without a palette reports 0 here, and NUMCOLORS is -1 above 8 bits per pixel.
        // No palette is made then, and BitmapToDib falls back to the default one.
        int entries = GetDeviceCaps(screen, SIZEPALETTE);
        if (entries <= 0) entries = GetDeviceCaps(screen, NUMCOLORS);
        if (entries > 0 && entries <= 256) {
            // LOGPALETTE already contains one entry, so the block has room for one more than is
            // used.
            std::vector<BYTE> block(sizeof(LOGPALETTE) + entries * sizeof(PALETTEENTRY), 0);
            LOGPALETTE* log = reinterpret_cast<LOGPALETTE*>(block.data());
            log->palVersion = 0x300;
            log->palNumEntries = static_cast<WORD>(entries);
            GetSystemPaletteEntries(screen, 0, entries, log->palPalEntry);
            palette = CreatePalette(log);
        }
    }
    HGLOBAL dib = BitmapToDib(bitmap, palette);
    if (palette) DeleteObject(palette);
    DeleteObject(bitmap);
    return dib;
}

HBITMAP CopyBitmapRect(HBITMAP bitmap, const RECT* rect, COLORREF fill)
{
    BITMAP bm = {};
    if (!bitmap || !rect || !GetObjectW(bitmap, sizeof(bm), &bm)) return nullptr;
    const int width = rect->right - rect->left, height = rect->bottom - rect->top;
    if (width <= 0 || height <= 0 || width > kMaxDibSide || height > kMaxDibSide) return nullptr;
    // Made with the source's planes and bits per pixel, so the copy keeps its format whatever the
    // display uses.
    HBITMAP copy = CreateBitmap(width, height, bm.bmPlanes, bm.bmBitsPixel, nullptr);
    if (!copy) return nullptr;
    MemoryDc src(bitmap), dst(copy);
    if (!src.Selected() || !dst.Selected()) {
        DeleteObject(copy);
        return nullptr;
    }
    HBRUSH brush = CreateSolidBrush(fill);
    RECT all = {0, 0, width, height};
    // The fill goes first, since the copy below may leave margins uncovered.
    FillRect(dst, &all, brush);
    DeleteObject(brush);
    // On each axis: a source smaller than the rectangle is placed whole at minus the rectangle's
    // origin (so a negative origin enlarges the canvas); otherwise the rectangle's part is taken.
    int dx = 0, sx = rect->left, cw = width;
    // For a bitmap 100 wide and a rectangle from -10 to 140, width is 150: the picture goes to x =
    // 10 at its full 100 pixels, leaving 10 filled columns on the left and 40 on the right.
    if (bm.bmWidth < width) dx = -rect->left, sx = 0, cw = bm.bmWidth;
    int dy = 0, sy = rect->top, ch = height;
    if (bm.bmHeight < height) dy = -rect->top, sy = 0, ch = bm.bmHeight;
    if (!BitBlt(dst, dx, dy, cw, ch, src, sx, sy, SRCCOPY)) {
        DeleteObject(copy);
        return nullptr;
    }
    return copy;
}

HBITMAP CopyBitmap(HBITMAP bitmap)
{
    BITMAP bm = {};
    if (!bitmap || !GetObjectW(bitmap, sizeof(bm), &bm)) return nullptr;
    RECT all = {0, 0, bm.bmWidth, bm.bmHeight};
    // The rectangle matches the bitmap exactly, so the copy covers the whole fill and its colour
    // does not matter.
    return CopyBitmapRect(bitmap, &all, 0);
}

HBITMAP CopyBitmapToScreenFormat(HBITMAP bitmap)
{
    BITMAP bm = {};
    if (!bitmap || !GetObjectW(bitmap, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return nullptr;
    return CopyBitmapRectToScreenFormat(bitmap, RECT{0, 0, bm.bmWidth, bm.bmHeight});
}

HBITMAP CopyBitmapRectToScreenFormat(HBITMAP bitmap, const RECT& rect)
{
    BITMAP bm = {};
    if (!bitmap || !GetObjectW(bitmap, sizeof(bm), &bm)) return nullptr;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // Unlike CopyBitmapRect, this accepts only a rectangle inside the bitmap; it has no fill
    // colour for uncovered areas.
    if (width <= 0 || height <= 0 || rect.left < 0 || rect.top < 0 || rect.right > bm.bmWidth || rect.bottom > bm.bmHeight)
        return nullptr;
    HBITMAP copy;
    {
        ScreenDc screen;
        // The copy takes the display's format, and the BitBlt below converts the pixels to it.
        copy = CreateCompatibleBitmap(screen, width, height);
    }
    if (!copy) return nullptr;
    MemoryDc src(bitmap), dst(copy);
    if (!src.Selected() || !dst.Selected() || !BitBlt(dst, 0, 0, width, height, src, rect.left, rect.top, SRCCOPY)) {
        DeleteObject(copy);
        return nullptr;
    }
    return copy;
}

BOOL BlitBitmapAt(HBITMAP dest, HBITMAP source, int x, int y)
{
    BITMAP bm = {};
    if (!dest || !source || !GetObjectW(source, sizeof(bm), &bm)) return FALSE;
    // Draws into dest itself, not into a copy. Neither bitmap may be selected into another context
    // at this point. GDI clips what falls outside dest, so x and y may be negative.
    MemoryDc src(source), dst(dest);
    if (!src.Selected() || !dst.Selected()) return FALSE;
    BitBlt(dst, x, y, bm.bmWidth, bm.bmHeight, src, 0, 0, SRCCOPY);
    return TRUE;
}

void CaptureDcPixelsToDib(BITMAPINFOHEADER* dib8, HDC dc, HPALETTE palette)
{
    if (!dib8 || !dc || dib8->biBitCount != 8 || dib8->biWidth <= 0 || dib8->biHeight <= 0) return;
    if (!palette) palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    PALETTEENTRY entries[256];
    // At most 256 entries are fetched, so an index found by NearestIndex fits in a byte.
    UINT count = GetPaletteEntries(palette, 0, 256, entries);
    if (!count) return;
    const LONG width = dib8->biWidth, height = dib8->biHeight;
    // The device context's pixels are read in one copy onto a 32-bit surface (the colours GetPixel
    // would give), top row first; each distinct colour is matched once.
    BITMAPINFO bi = {};
    // The negative height makes the surface top-down, so its pixels can be read in one forward
    // pass.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP surface = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!surface) return;
    {
        MemoryDc copy(surface);
        BitBlt(copy, 0, 0, width, height, dc, 0, 0, SRCCOPY);
        // GDI may batch drawing calls; the flush makes sure the copy has reached the surface
        // before its memory is read directly.
        GdiFlush();
    }
    // Remembers the index found for a colour, which spares the search through up to 256 entries
    // whenever that colour comes up again.
    std::unordered_map<DWORD, BYTE> nearest;
    const DWORD* px = static_cast<const DWORD*>(bits);
    BYTE* rows = DibPixels(dib8);
    const DWORD stride = DibStride(width, 8);
    for (LONG y = 0; y < height; ++y) {
        // The target is stored bottom-up: with height 3, the surface's row 0 goes to stored row 2.
        // Rows are found by stride, so padding bytes are left alone.
        BYTE* row = rows + static_cast<size_t>(stride) * (height - 1 - y);
        for (LONG x = 0; x < width; ++x) {
            // The unused high byte is masked off so that it cannot split one colour into several
            // keys. What remains is red, green, blue from the top: 0xFF8000 is matched as 255,
            // 128, 0.
            DWORD c = *px++ & 0xFFFFFF;
            auto found = nearest.find(c);
            if (found == nearest.end())
                found = nearest.emplace(c, NearestIndex(entries, count, BYTE(c >> 16), BYTE(c >> 8), BYTE(c))).first;
            row[x] = found->second;
        }
    }
    DeleteObject(surface);
}
