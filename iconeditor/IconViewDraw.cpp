// CIconView: the display. The current format is drawn enlarged over the transparency
// checkerboard with the grid and the selection frame, through a zoom buffer that covers the
// visible area only, and the surround is painted in the editor background colour.
#include "iconeditor/IconView.h"
#include "common/DrawPrimitives.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "iconeditor/IconDoc.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/IconObjectOps.h"
#include "image/Composite.h"
#include "image/PackedDib.h"
#include <algorithm>

namespace {

// Integer division rounding towards minus infinity.
int FloorDiv(int a, int b)
{
    // Plain division truncates towards zero, which would put coordinates left of or above the
    // image into pixel 0. With b = 8, a = -1 gives -1 and a = -9 gives -2, where / alone would
    // give 0 and -1. The divisor must be positive.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// A pattern brush of one of the program's 8 x 8 grid patterns (a grey brush without one).
HBRUSH MakeGridBrush(HBITMAP pattern, COLORREF fallback)
{
    // The fallback also serves when the pattern brush cannot be created. Either way the brush is a
    // new GDI object that the caller has to delete, as DrawGrid does.
    HBRUSH brush = pattern ? ::CreatePatternBrush(pattern) : nullptr;
    return brush ? brush : ::CreateSolidBrush(fallback);
}

// Selects a palette into a DC for a drawing and puts the old one back.
class PaletteScope {
public:
    PaletteScope(HDC dc, HPALETTE palette) : m_dc(dc)
    {
        if (dc && palette) {
            // TRUE selects the palette as a background one, so drawing the icon does not take over
            // the system palette from the foreground window.
            m_old = ::SelectPalette(dc, palette, TRUE);
            ::RealizePalette(dc);
        }
    }
    ~PaletteScope()
    {
        // m_old stays null when there was no palette or the selection failed, so nothing is put
        // back in that case.
        if (m_old) ::SelectPalette(m_dc, m_old, TRUE);
    }
    // A copy would put the old palette back a second time, possibly after the DC has gone.
    PaletteScope(const PaletteScope&) = delete;
    PaletteScope& operator=(const PaletteScope&) = delete;

private:
    HDC m_dc;
    HPALETTE m_old = nullptr;
};

}  // namespace

// ------------------------------------------------------------------------------------ OnDraw

void CIconView::OnDraw(CDC* pDC)
{
    if (!pDC) return;
    if (pDC->IsPrinting()) {
        DrawPrintedImage(pDC);
        return;
    }
    CIconObject* format = GetCurrentFormat();
    if (!format) return;
    DrawImageSurround(pDC);
    RECT clip;
    // Without a usable clip box the whole client area is taken as the region to draw.
    if (::GetClipBox(pDC->GetSafeHdc(), &clip) == ERROR) GetClientRect(&clip);
    DrawZoomedImage(pDC, &format->m_bmColor, &format->m_bmMask, &clip, nullptr);
    m_rcHoverPreview.SetRectEmpty();
}

// Paints around the image and leaves the image's own rectangle untouched, so the surround and the
// buffered image do not overwrite each other and flicker. OnDraw runs it before DrawZoomedImage.
void CIconView::DrawImageSurround(CDC* pDC)
{
    CIconObject* format = GetCurrentFormat();
    if (!format || !pDC) return;
    HDC dc = pDC->GetSafeHdc();
    const COLORREF background = AppSettings.backgroundColor;
    // The extra 1 makes room for the closing edge line right of and below the last pixel. At
    // offset 10, a format 16 pixels wide at zoom 8 spans 10 to 139, the right side exclusive.
    RECT r = {m_ptOffset.x, m_ptOffset.y, format->m_nWidth * m_nZoom + m_ptOffset.x + 1,
              format->m_nHeight * m_nZoom + m_ptOffset.y + 1};
    for (int i = 0; i < 4; ++i) {
        ::InflateRect(&r, 1, 1);
        FrameSolidRect(dc, r, background);
    }
    ::InflateRect(&r, 1, 1);
    // The fifth frame is darker, at two thirds of each channel: a background value of 240 gives
    // 160. The four frames before it form a margin in the plain background colour.
    FrameSolidRect(dc, r, RGB(GetRValue(background) * 2 / 3, GetGValue(background) * 2 / 3, GetBValue(background) * 2 / 3));
    // the client area in logical coordinates
    CRect client(0, 0, 0, 0);
    if (m_hWnd) GetClientRect(&client);
    const CPoint scroll = m_hWnd ? GetScrollPosition() : CPoint(0, 0);
    // The DC's origin follows the scroll position, so the client rectangle is shifted by it before
    // it is compared with the image rectangle.
    client.OffsetRect(scroll);
    // The right and bottom limits lie at least 10 units beyond the frame, so the bands below never
    // get a negative size when the image is larger than the window.
    const int right = std::max<int>(client.right, r.right + 10);
    const int bottom = std::max<int>(client.bottom, r.bottom + 10);
    // Four bands surround the framed rectangle: full-width ones above and below, and two between
    // them that cover the rows of the image.
    FillSolidRect(dc, RECT{0, 0, right, r.top}, background);
    FillSolidRect(dc, RECT{0, r.top, r.left, r.bottom}, background);
    FillSolidRect(dc, RECT{r.right, r.top, right, r.bottom}, background);
    FillSolidRect(dc, RECT{0, r.bottom, right, bottom}, background);
}

// ------------------------------------------------------------------------------- zoom buffer

BOOL CIconView::EnsureZoomBuffer(int width, int height)
{
    CIconObject* format = GetCurrentFormat();
    if (!format) return FALSE;
    // the buffer covers the visible area (with a pixel cell to spare on each side), never more
    // than the zoomed format; it is rebuilt when that size or the zoom changes
    CRect client(0, 0, 0, 0);
    if (m_hWnd) GetClientRect(&client);
    // With a client width of 400 at zoom 8 the limit is 400 + 16 + 2 = 418, but a format 32 pixels
    // wide needs just 32 * 8 + 1 = 257, so 257 is used.
    int cx = std::min(client.Width() + 2 * m_nZoom + 2, format->m_nWidth * m_nZoom + 1);
    int cy = std::min(client.Height() + 2 * m_nZoom + 2, format->m_nHeight * m_nZoom + 1);
    cx = std::max(cx, 1);
    cy = std::max(cy, 1);
    // The key packs the wanted width into the high and the height into the low 16 bits. It is
    // taken before the sizes are raised to the requested ones, so a buffer widened for a larger
    // device context still matches on the next call; tooSmall covers the real size.
    const int key = (cy & 0xFFFF) | (cx << 16);
    const BOOL tooSmall = width > m_sizeZoomBuffer.cx || height > m_sizeZoomBuffer.cy;
    if (m_bmZoomBuffer.GetSafeHandle() && key == m_nZoomBufferKey && !tooSmall) return TRUE;
    // a device context larger than the window (printing into a bitmap) widens the buffer
    cx = std::max(cx, width);
    cy = std::max(cy, height);
    // The old bitmap must not be selected into a DC here. DrawZoomedImage therefore calls this
    // before it selects the buffer.
    m_bmZoomBuffer.DeleteObject();
    // a 32-bit top-down section: the image is blended into its pixels in place
    BITMAPINFO info = Dib32Info(cx, -cy);
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Size and key are cleared along with the bitmap, so the next call tries to build the buffer
    // again and does not rely on measurements of a deleted one.
    if (!bitmap) {
        m_sizeZoomBuffer = CSize(0, 0);
        m_nZoomBufferKey = 0;
        return FALSE;
    }
    m_bmZoomBuffer.Attach(bitmap);
    m_sizeZoomBuffer = CSize(cx, cy);
    m_nZoomBufferKey = key;
    ++m_nZoomBufferBuilds;
    return TRUE;
}

// --------------------------------------------------------------------------- the zoomed image

void CIconView::DrawZoomedImage(CDC* pDC, CBitmap* color, CBitmap* mask, const RECT* clip, const RECT* imageRect,
                                POINT origin)
{
    CIconObject* format = GetCurrentFormat();
    if (!pDC || !format || !color || !mask || !color->GetSafeHandle() || !mask->GetSafeHandle()) return;
    HDC dc = pDC->GetSafeHdc();
    // z is used as a divisor below, so it is kept at 1 or more.
    const int z = std::max(1, m_nZoom);
    const int W = format->m_nWidth, H = format->m_nHeight;
    if (W <= 0 || H <= 0) return;

    // the image pixels colour and mask hold
    BITMAP held = {};
    // The bitmaps may cover just a part of the format, starting at origin. Their real size is
    // needed later to keep the source range inside them.
    if (!::GetObjectW(color->GetSafeHandle(), sizeof held, &held)) return;

    // 1. a floating selection shows merged into copies; the format is not changed
    CBitmap mergedColor, mergedMask;
    // A left and right of -1 mark the absence of a selection rectangle. The merged bitmaps are
    // declared outside this block because color and mask point to them until the drawing is
    // finished.
    if (format->m_bSelection && format->m_pFloatColor && format->m_pFloatMask &&
        !(format->m_rcSelection.left == -1 && format->m_rcSelection.right == -1)) {
        HBITMAP c = CopyBitmapToScreenFormat(static_cast<HBITMAP>(color->GetSafeHandle()));
        HBITMAP m = CopyBitmapToScreenFormat(static_cast<HBITMAP>(mask->GetSafeHandle()));
        if (c && m) {
            mergedColor.Attach(c);
            mergedMask.Attach(m);
            // The selection is in format coordinates while the copies start at origin, so origin
            // is subtracted from its four sides.
            format->MergeImage(&mergedColor, &mergedMask, format->m_pFloatColor, format->m_pFloatMask,
                               AppSettings.transparentCopy, GetFormatDropKey(), 0, format->m_bPasteBehind,
                               format->m_pFloatShape, format->m_rcSelection.left - origin.x,
                               format->m_rcSelection.top - origin.y, format->m_rcSelection.right - origin.x,
                               format->m_rcSelection.bottom - origin.y);
            color = &mergedColor;
            mask = &mergedMask;
        } else {
            // If just one copy could be made it is released here, and the image is drawn without
            // the floating part.
            if (c) ::DeleteObject(c);
            if (m) ::DeleteObject(m);
        }
    }

    // 2. the pixel range, right and bottom exclusive
    int x0 = 0, y0 = 0, x1 = W, y1 = H;
    // A pixel rectangle from the caller takes precedence over the clip rectangle, which is in
    // zoomed coordinates including the image offset.
    if (imageRect) {
        x0 = imageRect->left;
        y0 = imageRect->top;
        x1 = imageRect->right;
        y1 = imageRect->bottom;
    } else if (clip) {
        // At zoom 8 and offset 10, a clip from 5 to 50 gives x0 = FloorDiv(-5, 8) = -1 and x1 =
        // FloorDiv(40, 8) + 1 = 6. The clamping below turns this into pixels 0 to 5.
        x0 = FloorDiv(clip->left - m_ptOffset.x, z);
        x1 = FloorDiv(clip->right - m_ptOffset.x, z) + 1;
        y0 = FloorDiv(clip->top - m_ptOffset.y, z);
        y1 = FloorDiv(clip->bottom - m_ptOffset.y, z) + 1;
    }
    // only what the device context can show is drawn
    RECT box;
    // A failed or empty clip box leaves the range as it stands.
    if (::GetClipBox(dc, &box) != ERROR && box.right > box.left && box.bottom > box.top) {
        x0 = std::max(x0, FloorDiv(box.left - m_ptOffset.x, z));
        y0 = std::max(y0, FloorDiv(box.top - m_ptOffset.y, z));
        x1 = std::min(x1, FloorDiv(box.right - m_ptOffset.x, z) + 1);
        y1 = std::min(y1, FloorDiv(box.bottom - m_ptOffset.y, z) + 1);
    }
    // ... and only the pixels colour and mask hold
    const int left = std::max<int>(0, origin.x), right = std::min<int>(W, origin.x + held.bmWidth);
    const int top = std::max<int>(0, origin.y), bottom = std::min<int>(H, origin.y + held.bmHeight);
    // This test has to come before the clamping, because std::clamp requires a lower bound that is
    // not above the upper one.
    if (right <= left || bottom <= top) return;
    x0 = std::clamp(x0, left, right);
    x1 = std::clamp(x1, left, right);
    y0 = std::clamp(y0, top, bottom);
    y1 = std::clamp(y1, top, bottom);
    if (x1 <= x0 || y1 <= y0) return;

    // the zoomed area, in zoomed image coordinates; the edge line joins at the last column or row
    const int zx0 = x0 * z, zy0 = y0 * z;
    // For a format 16 pixels wide at zoom 8, x1 = 16 gives 129, including the closing line, while
    // x1 = 10 gives 80.
    const int zx1 = x1 * z + (x1 == W ? 1 : 0), zy1 = y1 * z + (y1 == H ? 1 : 0);
    const int bw = zx1 - zx0, bh = zy1 - zy0;

    // 3. the zoom buffer
    if (!EnsureZoomBuffer(bw, bh)) return;
    // Selected after EnsureZoomBuffer, which may have replaced the bitmap.
    SelectedBitmap buffer(static_cast<HBITMAP>(m_bmZoomBuffer.GetSafeHandle()), dc);
    HDC bdc = buffer.dc();
    if (!bdc) return;
    // the buffer's origin is the area's top-left corner: everything below draws in zoomed
    // image coordinates
    ::SetViewportOrgEx(bdc, -zx0, -zy0, nullptr);
    HPALETTE palette = static_cast<HPALETTE>(format->m_palette.GetSafeHandle());

    // 4. the checkerboard, 64-pixel tiles anchored at the image's corner: one tile's worth at the
    // area's corner (the tile cut where the area starts inside one), then copied beside and below
    // itself, doubling each time
    if (!g_transparentBackground) RebuildTransparentBackgrounds();
    // The tile can still be missing after the rebuild; the area is then filled with white so that
    // no earlier buffer contents show through.
    if (g_transparentBackground) {
        SelectedBitmap tile(g_transparentBackground, dc);
        // An area starting at zoomed column 200 begins 200 % 64 = 8 columns into a tile. This
        // keeps the pattern fixed to the image when just a part is redrawn.
        const int ox = zx0 % 64, oy = zy0 % 64;
        const int w = zx1 - zx0, h = zy1 - zy0, seedW = std::min(w, 64), seedH = std::min(h, 64);
        // Bit 0 of part selects the columns that wrap round and bit 1 the rows. With ox = 8 and a
        // full seed, part 0 copies tile columns 8 to 63 to the left edge, and part 1 copies
        // columns 0 to 7 next to them, at 56.
        for (const int part : {0, 1, 2, 3}) {
            // the tile's part right/below of (ox, oy) first, then what wraps round to its start
            const int left = part & 1 ? 64 - ox : 0, top = part & 2 ? 64 - oy : 0;
            // Widths and heights are cut to the seed, and come out at zero or below when nothing
            // wraps or the seed is too small for the part; those parts are skipped.
            const int pw = std::min(part & 1 ? ox : 64 - ox, seedW - left), ph = std::min(part & 2 ? oy : 64 - oy, seedH - top);
            if (pw > 0 && ph > 0)
                ::BitBlt(bdc, zx0 + left, zy0 + top, pw, ph, tile.dc(), (ox + left) % 64, (oy + top) % 64, SRCCOPY);
        }
        // For w = 200 the first pass copies 64 columns to 64 and the second copies the remaining
        // 72 to 128. Source and target never overlap because at most done columns are copied.
        for (int done = 64; done < w; done *= 2)
            ::BitBlt(bdc, zx0 + done, zy0, std::min(done, w - done), seedH, bdc, zx0, zy0, SRCCOPY);
        // The rows are doubled after the columns, since each copy takes a strip of the full width.
        for (int done = 64; done < h; done *= 2)
            ::BitBlt(bdc, zx0, zy0 + done, w, std::min(done, h - done), bdc, zx0, zy0, SRCCOPY);
    } else {
        FillSolidRect(bdc, RECT{zx0, zy0, zx1, zy1}, RGB(255, 255, 255));
    }

    // 5. the pixels
    {
        SelectedBitmap colorDc(static_cast<HBITMAP>(color->GetSafeHandle()), dc);
        SelectedBitmap maskDc(static_cast<HBITMAP>(mask->GetSafeHandle()), dc);
        // The target size covers whole pixel cells and leaves out the closing edge line, which
        // would otherwise stretch the pixels unevenly.
        const int dx = x0 * z, dy = y0 * z, dw = (x1 - x0) * z, dh = (y1 - y0) * z;
        // The source position is relative to the bitmaps' own corner, not the format's.
        const int sx = x0 - origin.x, sy = y0 - origin.y;
        if (format->m_bAlpha) {
            // the area starts at the buffer's top-left pixel: blended into the section's rows
            DIBSECTION section = {};
            // GetObject fills a whole DIBSECTION just for a DIB section. The remaining tests make
            // sure the blend stays inside its rows; if one fails, the blend goes through the DC.
            if (::GetObjectW(m_bmZoomBuffer.GetSafeHandle(), sizeof section, &section) == sizeof section &&
                section.dsBm.bmBits && section.dsBm.bmBitsPixel == 32 && dw <= section.dsBm.bmWidth &&
                dh <= section.dsBm.bmHeight)
                AlphaBlendBitmapStretchedInto(static_cast<BYTE*>(section.dsBm.bmBits),
                                              static_cast<ptrdiff_t>(section.dsBm.bmWidth) * 4, dw, dh, colorDc.dc(),
                                              maskDc.dc(), sx, sy, x1 - x0, y1 - y0);
            else
                AlphaBlendBitmapStretched(bdc, dx, dy, dw, dh, colorDc.dc(), maskDc.dc(), sx, sy, x1 - x0, y1 - y0);
        } else {
            // The AND pass keeps the checkerboard where the mask is white and blacks it out where
            // the mask is black; the XOR pass then puts in the colours. Transparent pixels must
            // therefore be black in the colour bitmap, or they would tint the checkerboard.
            PaletteScope p1(colorDc.dc(), palette), p2(bdc, palette);
            ::SetStretchBltMode(bdc, COLORONCOLOR);
            ::StretchBlt(bdc, dx, dy, dw, dh, maskDc.dc(), sx, sy, x1 - x0, y1 - y0, SRCAND);
            ::StretchBlt(bdc, dx, dy, dw, dh, colorDc.dc(), sx, sy, x1 - x0, y1 - y0, SRCINVERT);
        }
    }

    // 6. the grid, or the two closing edge lines (also at zooms that have no grid)
    if (m_bShowGrid && IconGridStep(z) > 0)
        DrawGrid(CDC::FromHandle(bdc), x0, y0, x1, y1, format);
    else {
        // When the area stops short of the last column or row, the matching line lies outside the
        // part that step 8 copies to the screen, so neither needs a test.
        FillSolidRect(bdc, RECT{W * z, zy0, W * z + 1, zy1}, AppSettings.backgroundColor);
        FillSolidRect(bdc, RECT{zx0, H * z, zx1, H * z + 1}, AppSettings.backgroundColor);
    }

    // 7. the selection frame
    if (m_bActive) DrawSelectionFrame(CDC::FromHandle(bdc), TRUE, format->m_rcSelection);

    // 8. onto the screen at the image offset
    PaletteScope p3(dc, palette);
    ::BitBlt(dc, m_ptOffset.x + zx0, m_ptOffset.y + zy0, bw, bh, bdc, zx0, zy0, SRCCOPY);
    ::SetViewportOrgEx(bdc, 0, 0, nullptr);
}

// Draws into a DC whose origin is the image's corner, in zoomed coordinates without the image
// offset. The caller must have checked that IconGridStep is above 0, since the step is a divisor
// here.
void CIconView::DrawGrid(CDC* pDC, int x0, int y0, int x1, int y1, const CIconObject* format)
{
    HDC dc = pDC->GetSafeHdc();
    const int z = std::max(1, m_nZoom);
    const int W = format->m_nWidth, H = format->m_nHeight;
    const int step = IconGridStep(z);
    const int zy0 = y0 * z, zy1 = std::min(y1 * z + 1, H * z + 1);
    const int zx0 = x0 * z, zx1 = std::min(x1 * z + 1, W * z + 1);
    // The first line is rounded up to a multiple of the step: x0 = 5 with a step of 4 starts at
    // column 8. Lines thus keep their places whatever part is redrawn.
    const int firstColumn = (x0 + step - 1) / step * step, firstRow = (y0 + step - 1) / step * step;

    if (AppSettings.gridStyle == 2) {
        // dotted: one pixel at every intersection
        for (int column = firstColumn; column <= x1; column += step)
            for (int row = firstRow; row <= y1; row += step) ::SetPixelV(dc, column * z, row * z, AppSettings.gridColorA);
        return;
    }
    // The patterns are made on first use. If one is still missing, MakeGridBrush falls back to the
    // plain grid colour.
    if (!g_transparencyPattern || !g_transparencyPlainPattern) UpdateTransparencyPatterns();
    HBRUSH grid = MakeGridBrush(g_transparencyPattern, AppSettings.gridColorA);
    HBRUSH strong = MakeGridBrush(g_transparencyPlainPattern, AppSettings.gridColorA);
    // pattern brushes line up with the image's corner
    ::SetBrushOrgEx(dc, (-zx0) & 7, (-zy0) & 7, nullptr);
    // The old brush is kept so that it can be selected again before the two grid brushes are
    // deleted; GDI does not delete a brush that is still selected.
    HGDIOBJ old = ::SelectObject(dc, grid);
    // The ordinary lines stop before column W, as the closing line there is drawn with the strong
    // brush.
    for (int column = firstColumn; column < std::min(x1 + 1, W); column += step) ::PatBlt(dc, column * z, zy0, 1, zy1 - zy0, PATCOPY);
    for (int row = firstRow; row < std::min(y1 + 1, H); row += step) ::PatBlt(dc, zx0, row * z, zx1 - zx0, 1, PATCOPY);
    ::SelectObject(dc, strong);
    // Lines outside the redrawn range are skipped, so the image's borders can be requested below
    // without a check.
    auto vertical = [&](int column) {
        if (column >= x0 && column <= x1) ::PatBlt(dc, column * z, zy0, 1, zy1 - zy0, PATCOPY);
    };
    auto horizontal = [&](int row) {
        if (row >= y0 && row <= y1) ::PatBlt(dc, zx0, row * z, zx1 - zx0, 1, PATCOPY);
    };
    const int every = AppSettings.gridStrongerPixelCount;
    if (AppSettings.gridStrongerLine && z > 4 && every > 0) {
        // With every = 8 and x0 = 10 the first strong line is at column 16. In a format 20 pixels
        // wide the multiples are 0, 8 and 16, so the closing line at 20 has to be drawn
        // separately.
        for (int column = (x0 + every - 1) / every * every; column <= x1; column += every) vertical(column);
        for (int row = (y0 + every - 1) / every * every; row <= y1; row += every) horizontal(row);
        vertical(W);
        horizontal(H);
    } else {
        vertical(0);
        vertical(W);
        horizontal(0);
        horizontal(H);
    }
    ::SelectObject(dc, old);
    ::DeleteObject(grid);
    ::DeleteObject(strong);
}

// Draws a pixel range at once, without waiting for a paint message. OnPrepareDC gives the DC the
// scroll origin that painting uses, and origin tells which format pixel the bitmaps' top-left
// corner stands for.
void CIconView::RedrawImageArea(CBitmap* color, CBitmap* mask, const RECT& imageRect, POINT origin)
{
    if (!m_hWnd) return;
    CClientDC dc(this);
    OnPrepareDC(&dc);
    DrawZoomedImage(&dc, color, mask, nullptr, &imageRect, origin);
}

// ------------------------------------------------------------------------- selection frames

CRect CIconView::GetZoomedSelectionRect() const
{
    CIconObject* format = GetCurrentFormat();
    if (!format) return CRect(-1, -1, -1, -1);
    const RECT& s = format->m_rcSelection;
    // The selection's right and bottom are inclusive, hence the + 1, and the final 1 takes in the
    // closing line. At zoom 8 and offset 10, columns 2 to 5 give 26 to 59.
    return CRect(m_nZoom * s.left + m_ptOffset.x, m_nZoom * s.top + m_ptOffset.y,
                 m_nZoom * (s.right + 1) + 1 + m_ptOffset.x, m_nZoom * (s.bottom + 1) + 1 + m_ptOffset.y);
}

// Draws the frame into the zoom buffer with noOffset set, or straight onto the view without it.
// The pattern replaces what is below it, so repeated calls need no erasing first.
void CIconView::DrawSelectionFrame(CDC* pDC, BOOL noOffset, const RECT& rect)
{
    if (!pDC || (rect.left == -1 && rect.right == -1)) return;
    HDC dc = pDC->GetSafeHdc();
    const int z = m_nZoom;
    RECT f = {z * rect.left, z * rect.top, z * (rect.right + 1) + 1, z * (rect.bottom + 1) + 1};
    if (!noOffset) ::OffsetRect(&f, m_ptOffset.x, m_ptOffset.y);
    // Each call moves the brush origin one pixel along both axes and starts over after eight, so
    // the repeated calls from OnMainIdle make the dashes travel.
    m_nDashPhase = (m_nDashPhase + 1) % 8;
    ::SetBrushOrgEx(dc, m_nDashPhase, m_nDashPhase, nullptr);
    HGDIOBJ oldBrush = ::SelectObject(dc, m_brSelectionPattern.GetSafeHandle());
    ::PatBlt(dc, f.left, f.top, f.right - f.left, 2, PATCOPY);
    ::PatBlt(dc, f.left, f.bottom - 1, f.right - f.left, 2, PATCOPY);
    ::PatBlt(dc, f.left, f.top, 2, f.bottom - f.top, PATCOPY);
    ::PatBlt(dc, f.right - 1, f.top, 2, f.bottom - f.top, PATCOPY);
    CIconObject* format = GetCurrentFormat();
    if (format && format->m_bSelection) {
        const BOOL focus = m_hWnd && ::GetFocus() == m_hWnd;
        HPEN pen = ::CreatePen(PS_SOLID, 1, focus ? RGB(0x50, 0x50, 0x50) : RGB(0xA0, 0xA0, 0xA0));
        HBRUSH brush = ::CreateSolidBrush(focus ? 0xCDBCB8 : RGB(255, 255, 255));
        HGDIOBJ oldPen = ::SelectObject(dc, pen);
        ::SelectObject(dc, brush);
        // r and b are the last columns and rows inside the frame rectangle; the handles sit on the
        // corners and midpoints of these edges.
        const int l = f.left, t = f.top, r = f.right - 1, b = f.bottom - 1;
        const POINT handles[8] = {{l, t}, {l + (r - l) / 2, t}, {r, t}, {r, t + (b - t) / 2},
                                  {r, b}, {l + (r - l) / 2, b}, {l, b}, {l, t + (b - t) / 2}};
        // Rectangle leaves out its right and bottom edge, so -3 and +4 give a box of 7 x 7 pixels
        // centred on the point.
        for (const POINT& p : handles) ::Rectangle(dc, p.x - 3, p.y - 3, p.x + 4, p.y + 4);
        ::SelectObject(dc, oldPen);
        ::SelectObject(dc, oldBrush);
        ::DeleteObject(pen);
        ::DeleteObject(brush);
    } else {
        ::SelectObject(dc, oldBrush);
    }
}

// Inverts the pixels below the frame, so a second call with the same rectangle, zoom, offset and
// grid state removes it again, provided nothing was drawn there in between.
void CIconView::DrawXorFrame(const RECT& rect)
{
    if (rect.left == -1 || !m_hWnd) return;
    CClientDC client(this);
    OnPrepareDC(&client);
    HDC dc = client.GetSafeHdc();
    const int z = m_nZoom;
    // With the grid shown the frame starts one pixel further in and leaves the grid lines alone.
    // At zoom 8 and offset 0, columns 2 to 5 give a frame from 17 to 47, between the lines at 16
    // and 48.
    const int s = m_bShowGrid && z > 3 ? 1 : 0;
    const int oldRop = ::SetROP2(dc, R2_NOT);
    // The null brush keeps the inside from being inverted as well. Both objects are stock objects
    // and need no deleting.
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
    const int l = m_ptOffset.x + z * rect.left + s, t = m_ptOffset.y + z * rect.top + s;
    const int r = m_ptOffset.x + z * (rect.right + 1), b = m_ptOffset.y + z * (rect.bottom + 1);
    ::Rectangle(dc, l, t, r, b);
    ::Rectangle(dc, l + 1, t + 1, r - 1, b - 1);
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
    ::SetROP2(dc, oldRop);
}

void CIconView::OnMainIdle()
{
    if (!m_bActive || !m_hWnd) return;
    // With several icon windows open, just the view in the active MDI child animates its frame.
    if (g_mainFrame) {
        CMDIChildWnd* active = g_mainFrame->MDIGetActive();
        if (!active || active->GetActiveView() != this) return;
    }
    ++m_nTickCounter;
    // The frame is redrawn on odd ticks, which halves the speed of the dashes.
    if (!(m_nTickCounter & 1)) return;
    CIconObject* format = GetCurrentFormat();
    if (!format) return;
    CClientDC dc(this);
    OnPrepareDC(&dc);
    // Goes straight onto the window, so the image offset has to be added. Without a selection
    // rectangle the call returns before drawing.
    DrawSelectionFrame(&dc, FALSE, format->m_rcSelection);
}
