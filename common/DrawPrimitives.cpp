/*
 * Draws basic GDI shapes, text, tiles and dithers into a caller's device context, and maintains
 * the program's shared pattern bitmaps. FillCheckerBitmap does the painting for
 * UpdateTransparencyPatterns and RebuildTransparentBackgrounds, while CreateSelectionDashBitmaps
 * writes its pixels directly. These three create a bitmap when its global is null and otherwise
 * repaint the existing one, so they can be called again after a colour setting changes.
 * DeleteDrawingPatterns releases the bitmaps and clears the globals.
 */
#include "common/DrawPrimitives.h"
#include "common/DisplayScale.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include <vector>

// The handle stays the same when the colours change, because UpdateTransparencyPatterns repaints
// the bitmap in place; it is replaced only after DeleteDrawingPatterns.
HBITMAP g_transparencyPattern = nullptr;
HBITMAP g_transparencyPlainPattern = nullptr;
HBITMAP g_dashBitmapH = nullptr, g_dashMaskH = nullptr, g_dashBitmapV = nullptr, g_dashMaskV = nullptr;

namespace {

HBITMAP CreateScreenBitmap(int width, int height)
{
    // The screen's context is used because a fresh memory context holds a monochrome bitmap, and a
    // bitmap compatible with that would be monochrome too.
    HDC screen = GetDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    return bmp;
}

// LineTo leaves out its end point, so (x1, y1) is drawn as the start of the second line but (x2,
// y2) is not drawn. Callers pass an end one pixel beyond the last one wanted.
void DrawLine(HDC dc, int x0, int y0, int x1, int y1, int x2, int y2)
{
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    LineTo(dc, x2, y2);
}

// An 8x8 monochrome pattern whose rows alternate 0x55 and 0xAA: the 0 bits (the pattern's
// foreground) lie where column + row is even.
HBRUSH CreateDitherBrush()
{
    static const WORD rows[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH brush = CreatePatternBrush(pattern);
    // The brush keeps its own copy of the pattern, so the bitmap can go at once.
    DeleteObject(pattern);
    return brush;
}

COLORREF ScaleChannels(COLORREF c, int add)
{
    // Gives five ninths of the channel plus add / 9. For 192, add 0 gives 106 and add 1020 gives
    // 220. As 1020 is 4 * 255, a channel of 255 reaches exactly 255 and the byte does not
    // overflow.
    auto ch = [add](int v) { return static_cast<BYTE>((v * 5 + add) / 9); };
    return RGB(ch(GetRValue(c)), ch(GetGValue(c)), ch(GetBValue(c)));
}

}  // namespace

void FillSolidRect(HDC dc, const RECT& rect, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void FrameSolidRect(HDC dc, const RECT& rect, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FrameRect(dc, &rect, brush);
    DeleteObject(brush);
}

int DrawTextInColor(HDC dc, RECT* rect, LPCWSTR text, HFONT font, COLORREF color, UINT flags)
{
    // Saving the whole context lets one RestoreDC undo the font, colour and background mode
    // together.
    const int saved = SaveDC(dc);
    if (font) SelectObject(dc, font);
    SetTextColor(dc, color);
    SetBkMode(dc, TRANSPARENT);
    // The caller's rectangle is passed on directly, so DT_CALCRECT in flags changes it.
    const int result = DrawTextW(dc, text ? text : u"", -1, rect, flags);
    RestoreDC(dc, saved);
    return result;
}

int DrawTextOnFill(HDC dc, HFONT font, LPCWSTR text, COLORREF textColor, UINT flags, COLORREF fillColor, int dx,
                   int dy, RECT rect)
{
    const int saved = SaveDC(dc);
    if (font) SelectObject(dc, font);
    SetTextColor(dc, textColor);
    SetBkMode(dc, TRANSPARENT);
    // The fill uses the rectangle before it is offset, so dx and dy move only the text. The
    // rectangle is a copy, and the caller's stays as it was.
    FillSolidRect(dc, rect, fillColor);
    OffsetRect(&rect, dx, dy);
    const int result = DrawTextW(dc, text ? text : u"", -1, &rect, flags);
    RestoreDC(dc, saved);
    return result;
}

void DrawEtchedFrame(HDC dc, const RECT& r)
{
    HPEN grey = CreatePen(PS_SOLID, 1, RGB(0xA0, 0xA0, 0xA0));
    HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(dc, grey);
    DrawLine(dc, r.left, r.bottom - 1, r.left, r.top, r.right, r.top);
    SelectObject(dc, white);
    // Drawn second, the white line takes over the top right corner. For a rectangle from 0 to 10,
    // grey covers column 0 and row 0, then white covers row 9 from column 1 and column 9 up to row
    // 0.
    DrawLine(dc, r.left + 1, r.bottom - 1, r.right - 1, r.bottom - 1, r.right - 1, r.top - 1);
    SelectObject(dc, old);
    DeleteObject(grey);
    DeleteObject(white);
}

void FillWhiteEllipse(HDC dc, const RECT& r)
{
    const int saved = SaveDC(dc);
    // Ellipse draws its outline with the current pen, so a white one is needed for the shape to be
    // white to its edge.
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SelectObject(dc, pen);
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
    // The pen has to leave the context before it is deleted, since GDI does not delete a selected
    // pen.
    RestoreDC(dc, saved);
    DeleteObject(pen);
}

void DrawDoubleFrame(HDC dc, RECT rect)
{
    // Both frames lie outside the given rectangle: for 10 to 20, the inner one spans 9 to 21 and
    // the outer one 8 to 22.
    InflateRect(&rect, 1, 1);
    FrameSolidRect(dc, rect, ThemeColors.clrDoubleFrameInner);
    InflateRect(&rect, 1, 1);
    FrameSolidRect(dc, rect, ThemeColors.clrDoubleFrameOuter);
}

void TileBitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int tileWidth, int tileHeight)
{
    // A tile size of 0 would keep the loops below from advancing.
    if (tileWidth <= 0 || tileHeight <= 0) return;
    for (int row = 0; row < height; row += tileHeight) {
        const int h = height - row < tileHeight ? height - row : tileHeight;
        for (int col = 0; col < width; col += tileWidth) {
            // The last column is cut to what is left: a width of 20 with tiles of 8 is copied as
            // 8, 8 and 4.
            const int w = width - col < tileWidth ? width - col : tileWidth;
            BitBlt(dst, x + col, y + row, w, h, src, srcX, 0, SRCCOPY);
        }
    }
}

BOOL DrawDitherOverlay(HDC dc, const RECT& rect, COLORREF color)
{
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (w <= 0 || h <= 0) return TRUE;
    HBRUSH pattern = CreateDitherBrush();
    HBITMAP keep = CreateCompatibleBitmap(dc, w, h);
    {
        // 1. the pixels that keep their value: the pattern's foreground black, the rest the DC's
        SelectedBitmap mem(keep, dc);
        // With a monochrome pattern brush, 0 bits take the text colour and 1 bits the background
        // colour, so black and white here turn the pattern into a mask.
        SetTextColor(mem.dc(), RGB(0, 0, 0));
        SetBkColor(mem.dc(), RGB(255, 255, 255));
        HGDIOBJ oldBrush = SelectObject(mem.dc(), pattern);
        PatBlt(mem.dc(), 0, 0, w, h, PATCOPY);
        SelectObject(mem.dc(), oldBrush);
        // ANDing leaves the black pixels black and puts the context's own pixels where the mask is
        // white.
        BitBlt(mem.dc(), 0, 0, w, h, dc, rect.left, rect.top, SRCAND);

        // 2. the pattern's foreground in the colour, the rest black; the pattern starts at the
        // rectangle's corner
        const COLORREF oldText = SetTextColor(dc, color);
        const COLORREF oldBk = SetBkColor(dc, RGB(0, 0, 0));
        const int oldMode = SetBkMode(dc, OPAQUE);
        POINT oldOrg;
        // The mask was painted from (0, 0) of its bitmap, so the brush must start at the
        // rectangle's corner for the two patterns to line up. Otherwise the final OR would mix
        // colour into pixels that should be kept.
        SetBrushOrgEx(dc, rect.left, rect.top, &oldOrg);
        HGDIOBJ oldDcBrush = SelectObject(dc, pattern);
        PatBlt(dc, rect.left, rect.top, w, h, PATCOPY);

        // 3. both together
        BitBlt(dc, rect.left, rect.top, w, h, mem.dc(), 0, 0, SRCPAINT);
        SelectObject(dc, oldDcBrush);
        SetBrushOrgEx(dc, oldOrg.x, oldOrg.y, nullptr);
        SetBkMode(dc, oldMode);
        SetBkColor(dc, oldBk);
        SetTextColor(dc, oldText);
    }
    // The block above has ended, so mem no longer exists; a bitmap still selected into a context
    // could not be deleted.
    DeleteObject(keep);
    DeleteObject(pattern);
    return TRUE;
}

// Replaces two exact greys with theme colours and leaves near shades alone. The bitmap must not be
// selected into a device context, as GetDIBits and SetDIBits require. Displays of 8 bits or less
// are left out.
void RemapBitmapSystemGrays(HBITMAP bitmap)
{
    if (!bitmap || GetScreenColorDepth() <= 8) return;
    BITMAP bm = {};
    if (!GetObjectW(bitmap, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return;
    BITMAPINFO bi = Dib32Info(bm.bmWidth, -bm.bmHeight);
    std::vector<DWORD> px(static_cast<size_t>(bm.bmWidth) * bm.bmHeight);
    HDC screen = GetDC(nullptr);
    if (GetDIBits(screen, bitmap, 0, bm.bmHeight, px.data(), &bi, DIB_RGB_COLORS) == bm.bmHeight) {
        // 32-bit DIB pixels are 0x00RRGGBB; theme colours are COLORREF 0x00BBGGRR
        auto dib = [](COLORREF c) { return static_cast<DWORD>(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c)); };
        const DWORD face = dib(ThemeColors.clrControlBack), separator = dib(ThemeColors.clrSeparator);
        bool changed = false;
        for (DWORD& p : px) {
            // The top byte is masked off so that whatever it holds does not prevent a match.
            const DWORD rgb = p & 0xFFFFFF;
            if (rgb == 0xC0C0C0) p = face, changed = true;
            else if (rgb == 0x808080) p = separator, changed = true;
        }
        if (changed) SetDIBits(screen, bitmap, 0, bm.bmHeight, px.data(), &bi, DIB_RGB_COLORS);
    }
    ReleaseDC(nullptr, screen);
}

// Fills with cells of a and b, starting with a at the top left. When *bitmap is null a new bitmap
// is created and belongs to the caller; an existing one keeps its size, and height is then unused,
// while width still selects the base cell size.
void FillCheckerBitmap(HBITMAP* bitmap, int level, COLORREF a, COLORREF b, int width, int height)
{
    if (!bitmap) return;
    if (!*bitmap) {
        if (width <= 0 || height <= 0) return;
        *bitmap = CreateScreenBitmap(width, height);
        if (!*bitmap) return;
    }
    BITMAP bm = {};
    if (!GetObjectW(*bitmap, sizeof(bm), &bm)) return;
    SelectedBitmap mem(*bitmap);
    const RECT all = {0, 0, bm.bmWidth, bm.bmHeight};
    if (level <= 0) {
        FillSolidRect(mem.dc(), all, a);
        return;
    }
    int cell = 1;
    // Level 5 means single pixels. Otherwise level 1 starts at 4 pixels for a width of 8, or 8 for
    // other widths, and each further level doubles it: at width 64, levels 1 to 4 give 8, 16, 32
    // and 64.
    if (level != 5) {
        cell = width == 8 ? 4 : 8;
        for (int l = 1; l < level && cell < 0x10000; ++l) cell *= 2;
    }
    FillSolidRect(mem.dc(), all, b);
    HBRUSH brushA = CreateSolidBrush(a);
    // The bitmap is already filled with b, so only the a cells are painted. Odd rows start one
    // cell further right.
    for (int j = 0; j * cell < bm.bmHeight; ++j)
        for (int i = (j & 1); i * cell < bm.bmWidth; i += 2) {
            const RECT r = {i * cell, j * cell, i * cell + cell, j * cell + cell};
            FillRect(mem.dc(), &r, brushA);   // cut at the edges by the bitmap itself
        }
    DeleteObject(brushA);
}

void FillCheckerBitmap(CBitmap* bitmap, int level, COLORREF a, COLORREF b, int width, int height)
{
    if (!bitmap) return;
    HBITMAP handle = static_cast<HBITMAP>(*bitmap);
    FillCheckerBitmap(&handle, level, a, b, width, height);
    // A bitmap created by the call above is handed to the CBitmap. One that already held a handle
    // was repainted in place and must not be attached again.
    if (handle && !bitmap->m_hObject) bitmap->Attach(handle);
}

COLORREF TransparencyPatternDark(COLORREF checker) { return ScaleChannels(checker, 0); }
COLORREF TransparencyPatternLight(COLORREF checker) { return ScaleChannels(checker, 1020); }

void UpdateTransparencyPatterns()
{
    if (!g_transparencyPattern) g_transparencyPattern = CreateScreenBitmap(8, 8);
    if (!g_transparencyPlainPattern) g_transparencyPlainPattern = CreateScreenBitmap(8, 8);
    const COLORREF dark = TransparencyPatternDark(AppSettings.gridColorA);
    const COLORREF light = TransparencyPatternLight(AppSettings.gridColorA);
    // The plain pattern is one flat colour in both grid styles, the lighter shade in dark mode and
    // the darker one otherwise.
    const COLORREF plain = g_darkMode ? light : dark;
    if (AppSettings.gridStyle == 0) {
        FillCheckerBitmap(&g_transparencyPattern, 0, dark, dark, 8, 8);
        FillCheckerBitmap(&g_transparencyPlainPattern, 0, plain, plain, 8, 8);
    } else {
        FillCheckerBitmap(&g_transparencyPattern, 5, dark, light, 8, 8);
        FillCheckerBitmap(&g_transparencyPlainPattern, 5, plain, plain, 8, 8);
    }
}

COLORREF InvertColor(COLORREF c) { return RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c)); }

void RebuildTransparentBackgrounds()
{
    const COLORREF a = AppSettings.transparentColor1A, b = AppSettings.transparentColor2A;
    const int style = AppSettings.transparencyStyle;
    FillCheckerBitmap(&g_transparentBackground, style, a, b, 64, 64);
    // The 8x8 patterns use level 1 for every style but 0: level 2 would make the cell 8 pixels
    // wide, and a single cell of the first colour would cover the bitmap.
    FillCheckerBitmap(&g_transparentPattern, style ? 1 : 0, a, b, 8, 8);
    FillCheckerBitmap(&g_inversePattern, style ? 1 : 0, InvertColor(a), InvertColor(b), 8, 8);
}

void CreateSelectionDashBitmaps()
{
    if (!g_dashBitmapH) g_dashBitmapH = CreateBitmap(64, 1, 1, 32, nullptr);
    if (!g_dashMaskH) g_dashMaskH = CreateBitmap(64, 1, 1, 1, nullptr);
    if (!g_dashBitmapV) g_dashBitmapV = CreateBitmap(1, 64, 1, 32, nullptr);
    if (!g_dashMaskV) g_dashMaskV = CreateBitmap(1, 64, 1, 1, nullptr);
    const COLORREF c = AppSettings.gridColorA;
    // SetBitmapBits takes 32-bit pixels as 0x00RRGGBB, so red and blue change places compared with
    // the COLORREF.
    const DWORD checker = static_cast<DWORD>(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c));
    DWORD colour[64];
    for (int i = 0; i < 64; ++i) colour[i] = (i & 1) ? 0 : checker;
    // monochrome rows are padded to 16 bits; a set bit is white
    BYTE maskH[8];
    // The highest bit is the leftmost pixel, so 0x55 (01010101) starts with black. The mask is
    // thus black where the colour bitmap has the checker colour, and white where that is black.
    for (BYTE& m : maskH) m = 0x55;   // even pixels black, odd white
    BYTE maskV[64 * 2] = {};
    // Each row is one pixel wide but takes two bytes, so its pixel is the top bit of the byte at y
    // * 2.
    for (int y = 0; y < 64; ++y) maskV[y * 2] = (y & 1) ? 0x80 : 0x00;
    if (g_dashBitmapH) SetBitmapBits(g_dashBitmapH, sizeof(colour), colour);
    if (g_dashBitmapV) SetBitmapBits(g_dashBitmapV, sizeof(colour), colour);
    if (g_dashMaskH) SetBitmapBits(g_dashMaskH, sizeof(maskH), maskH);
    if (g_dashMaskV) SetBitmapBits(g_dashMaskV, sizeof(maskV), maskV);
}

// The bitmaps must not be selected into a context at this point. Clearing each global makes a
// second call do nothing and lets the creating functions start afresh.
void DeleteDrawingPatterns()
{
    for (HBITMAP* b : {&g_transparencyPattern, &g_transparencyPlainPattern, &g_dashBitmapH, &g_dashMaskH,
                       &g_dashBitmapV, &g_dashMaskV, &g_transparentBackground, &g_transparentPattern,
                       &g_inversePattern}) {
        if (*b) DeleteObject(*b);
        *b = nullptr;
    }
}
