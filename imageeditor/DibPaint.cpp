/*
 * Paints image parts through DrawDib and builds two GDI patterns, a two-colour checker and
 * diagonal stripes. The functions don't call each other; the only state kept between calls is the
 * checker brush with the two colours it was made from. Those three values change together, after a
 * new brush exists.
 */
#include "imageeditor/DibPaint.h"
#include "image/PackedDib.h"

BOOL DrawDibPart(HDRAWDIB drawDib, HDC dc, const RECT& dest, HGLOBAL dib, const RECT& source, UINT flags)
{
    if (!drawDib || !dib) return FALSE;
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    if (!header) return FALSE;
    BOOL ok = FALSE;
    if (header->biSize >= sizeof(BITMAPINFOHEADER)) {
        // DrawDib counts the source rows of a bottom-up bitmap from its last stored line
        const LONG height = DibHeight(header);
        // For a bottom-up image 100 rows high, rows 10 to 30 from the top give 100 - 30 = 70. A
        // negative height means top-down storage, so the top is passed as it is.
        const int sourceY = height > 0 ? static_cast<int>(height - source.bottom) : static_cast<int>(source.top);
        ok = DrawDibDraw(drawDib, dc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, header,
                         DibPixels(header), source.left, sourceY, source.right - source.left,
                         source.bottom - source.top, flags);
    }
    GlobalUnlock(dib);
    return ok;
}

namespace {

HBRUSH g_checkerBrush = nullptr;
COLORREF g_checkerFirst = 0, g_checkerSecond = 0;

}  // namespace

HBRUSH GetCheckerBrush(COLORREF first, COLORREF second)
{
    if (g_checkerBrush && g_checkerFirst == first && g_checkerSecond == second) return g_checkerBrush;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH a = CreateSolidBrush(first), b = CreateSolidBrush(second);
    const RECT q[4] = {{0, 0, 8, 8}, {8, 8, 16, 16}, {8, 0, 16, 8}, {0, 8, 8, 16}};
    FillRect(dc, &q[0], a);
    FillRect(dc, &q[1], a);
    FillRect(dc, &q[2], b);
    FillRect(dc, &q[3], b);
    SelectObject(dc, old);
    DeleteObject(a);
    DeleteObject(b);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    HBRUSH brush = CreatePatternBrush(bitmap);
    DeleteObject(bitmap);
    // On failure the colours stay unrecorded, so the next call tries again; the result is the
    // previous brush, or null if there was none.
    if (!brush) return g_checkerBrush;
    // A handle from an earlier call dies here, so callers must not hold one across a colour
    // change.
    if (g_checkerBrush) DeleteObject(g_checkerBrush);
    g_checkerBrush = brush;
    g_checkerFirst = first;
    g_checkerSecond = second;
    return g_checkerBrush;
}

HBITMAP CreateMarchingPatternBitmap()
{
    // one WORD per row of a monochrome bitmap; a set bit is white
    WORD rows[8];
    for (int y = 0; y < 8; ++y) {
        BYTE bits = 0;
        for (int x = 0; x < 8; ++x) {
            // Row 0 has columns 4 to 7 white, giving 0x0F; row 1 has columns 3 to 6 white, giving
            // 0x1E.
            const BOOL black = ((x + y) & 7) < 4;
            if (!black) bits |= static_cast<BYTE>(0x80 >> x);
        }
        rows[y] = bits;
    }
    return CreateBitmap(8, 8, 1, 1, rows);
}
