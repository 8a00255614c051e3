// CToolBarColors: the zones' hit test and tooltips, and the painting of the grid, the scroll
// buttons, the sliders, the colour squares, the read-out and the HTML zones.
#include "colors/ToolBarColors.h"
#include "common/ColorConv.h"
#include "common/DisplayScale.h"
#include "common/DrawPrimitives.h"
#include "fx/Resource.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "iconmodel/IconObject.h"
#include "image/Composite.h"
#include "image/DisplayBrush.h"
#include "image/PackedDib.h"
#include "image/codecs/SvgRender.h"
#include "resources/colorbar_ids.h"
#include <algorithm>

namespace {

// Paints a colour bar and answers which zone or swatch lies under a point. Hit testing, tooltips
// and painting take their coordinates from one layout computed from the current client width, so
// what is drawn and what is clicked stay aligned. Window painting and printing go through
// PaintInto, which adds borders and calls DrawAll, while RedrawNow calls DrawAll directly. DrawAll
// paints from the members holding the mode, selected colour, slider values and scroll offset, and
// the drawing methods create pattern bitmaps, slider images, labels and off-screen bitmaps on
// first use and keep them in members.
const int kMaxTipChars = 159;

// Moves each channel a third of the way to white: 0 becomes 85, 100 becomes 151 and 255 stays 255.
// DrawGrid uses the result as the bright rim of a swatch.
COLORREF Lighten(COLORREF c)
{
    return RGB((GetRValue(c) * 2 + 255) / 3, (GetGValue(c) * 2 + 255) / 3, (GetBValue(c) * 2 + 255) / 3);
}

// LineTo leaves out the end point, so a caller must pass one pixel more to include it, or start
// the next segment there, as the swap icon does.
void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF color)
{
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    // The pen has to leave the device context before it is deleted, because GDI does not delete a
    // selected object.
    SelectObject(dc, old);
    DeleteObject(pen);
}

// The size of one image of the HTML button strip for the display scale.
SIZE HtmlButtonFrame()
{
    // The sizes go in steps and are not scaled freely: a scale of 1.75 still takes the 30 by 28
    // frame. DrawHtmlButtons multiplies this width to find an image, so the strip in m_htmlButtons
    // must be laid out with the same frame width.
    if (g_dpiScale < 1.25) return {20, 19};
    if (g_dpiScale < 1.5) return {25, 23};
    if (g_dpiScale < 2.0) return {30, 28};
    return {40, 38};
}

// Uses the shared font once it exists and the caller's font until then. The handle stays with its
// owner, so callers must not delete it.
HFONT SmallInterfaceFont(HFONT fallback)
{
    return g_uiFont15 ? g_uiFont15 : fallback;
}

// Width and height of a packed bitmap; 0 when there is none.
SIZE DibSize(HGLOBAL dib)
{
    SIZE size = {0, 0};
    if (!dib) return size;
    // A failed lock leaves the size at 0 by 0, the same answer as for a null handle, so the caller
    // needs only one test.
    if (const void* header = GlobalLock(dib)) {
        size.cx = DibWidth(header);
        size.cy = DibHeight(header);
        GlobalUnlock(dib);
    }
    return size;
}

}  // namespace

// ------------------------------------------------------------------------------ layout

ColorBarLayout CToolBarColors::GetLayout() const
{
    // Before the window exists the scaled default width stands in, so the layout can be asked for
    // at any time.
    int width = ScaleByDpi(kColorBarWidth);
    if (m_hWnd) {
        RECT rc;
        ::GetClientRect(m_hWnd, &rc);
        width = rc.right - rc.left;
    }
    return ColorBarLayout::ForClientWidth(width);
}

// Limits the stored offset to what the present number of swatches allows, without changing
// m_nSwatchOffset. Drawing, hit test and tooltips must all use this value, or a click would pick a
// different swatch from the one shown.
int CToolBarColors::GetDrawnSwatchOffset() const
{
    // Fourteen rows show 224 swatches, and the rest is rounded up to whole rows: (n - 224 + 15) /
    // 16. With 257 swatches this gives 48 / 16 = 3, so the last position starts at item 48 and
    // reaches item 256. With 224 or fewer the result is 0.
    const int limit = std::max(0, (static_cast<int>(m_swatches.GetSize()) - 209) / 16);
    return std::clamp(m_nSwatchOffset, 0, limit);
}

// Returns a swatch index, one of the two special box items, or -1 when the point hits neither. The
// boxes are tested first because they lie below the grid and would fail the grid's bounds check.
int CToolBarColors::HitTestItem(int x, int y) const
{
    const ColorBarLayout l = GetLayout();
    const POINT pt = {x, y};
    // In mode 32 DrawGrid does not draw these boxes and DrawAll draws the opacity slider, so the
    // boxes must not respond here.
    if (m_nMode != 32) {
        RECT box = l.ToolRect(kToolTransparentBox);
        if (PtInRect(&box, pt)) return kColorItemTransparent;
        box = l.ToolRect(kToolInverseBox);
        if (PtInRect(&box, pt)) return kColorItemInverse;
    }
    // This check must precede the divisions: integer division truncates toward zero, so a point
    // just left of the grid would otherwise count as column 0.
    if (x < l.left || y < l.top || x >= l.left + 16 * l.cell || y >= l.bottom) return -1;
    const int column = (x - l.left) / l.cell, row = (y - l.top) / l.cell;
    int item;
    if (HasScrollableSwatches()) {
        // rows 0 and 15 hold the scroll buttons
        if (row < 1 || row > 14) return -1;
        // Row 1 is the first swatch row. With an offset of 2, column 3 of that row gives 3 + 16 *
        // (0 + 2) = 35.
        item = column + 16 * (row - 1 + GetDrawnSwatchOffset());
    } else {
        item = column + 16 * row;
    }
    // The last row may be only partly filled, and the cells after the last item count as a miss.
    return item < GetItemCount() ? item : -1;
}

// Fixed zones get a resource string that depends on the mode and slider model; tool ids 1 to 256
// stand for grid cells and get a text built from the colour. An empty string means there is
// nothing to show for the tool.
CString CToolBarColors::GetToolTipText(UINT toolId) const
{
    UINT textId = 0;
    const bool hsb = m_nSliderModel != 0;
    switch (toolId) {
    case kToolTransparentBox: textId = m_nMode == 32 ? IDS_COLORBAR_TIP_OPACITY : IDS_COLORBAR_TIP_TRANSPARENT; break;
    case kToolInverseBox: textId = m_nMode == 32 ? IDS_COLORBAR_TIP_OPACITY : IDS_COLORBAR_TIP_INVERSE; break;
    case kToolSlider1: textId = hsb ? IDS_COLORBAR_TIP_HUE : IDS_COLORBAR_TIP_RED; break;
    case kToolSlider2: textId = hsb ? IDS_COLORBAR_TIP_SATURATION : IDS_COLORBAR_TIP_GREEN; break;
    case kToolSlider3: textId = hsb ? IDS_COLORBAR_TIP_BRIGHTNESS : IDS_COLORBAR_TIP_BLUE; break;
    case kToolHtmlValue: textId = IDS_COLORBAR_TIP_HTML_VALUE; break;
    case kToolCopyHtml: textId = IDS_COLORBAR_TIP_COPY_HTML; break;
    case kToolPasteHtml: textId = IDS_COLORBAR_TIP_PASTE_HTML; break;
    case kToolReadout: textId = IDS_COLORBAR_TIP_READOUT; break;
    case kToolForeground: textId = IDS_COLORBAR_TIP_FOREGROUND; break;
    case kToolBackground:
    case kToolBackgroundCorner: textId = IDS_COLORBAR_TIP_BACKGROUND; break;
    case kToolSwap: textId = IDS_COLORBAR_TIP_SWAP; break;
    case kToolReset: textId = IDS_COLORBAR_TIP_RESET; break;
    default: break;
    }
    CString text;
    if (textId) {
        AfxLoadString(textId, text);
        return text.Left(kMaxTipChars);
    }
    if (toolId < 1 || toolId > 256) return text;
    int item;
    if (HasScrollableSwatches()) {
        const int row = static_cast<int>(toolId - 1) / 16;
        if (row == 0 || row == 15) return text;
        // Tool 17 is the first cell below the upper scroll button, hence the 17. With an offset of
        // 2, tool 20 gives 20 - 17 + 32 = 35, the same item HitTestItem returns for that cell.
        item = static_cast<int>(toolId) - 17 + 16 * GetDrawnSwatchOffset();
    } else {
        item = static_cast<int>(toolId) - 1;
    }
    COLORREF rgb = 0;
    // The count is tested first so that GetRgbOfItem is not asked for an item past the end. The
    // swatch branch below also relies on both tests having passed.
    if (item >= GetItemCount() || !GetRgbOfItem(item, &rgb)) return text;
    // In mode 1 the item number itself is printed as the K value, so item 255 reads "K: 255 (FF)".
    // Indexed modes count from one for the user, so item 0 reads "Index 1", matching the item + 1
    // in DrawReadout.
    if (m_nMode == 1)
        text.Format(u"K: %d (%02X)", item, item);
    else if (m_nMode == 4 || m_nMode == 8)
        text.Format(u"Index %d - %s", item + 1, ColorToHexString(rgb).GetString());
    else
        text = FormatHtmlColor(*m_swatches.GetSwatch(item));
    return text.Left(kMaxTipChars);
}

// Registers one rectangle per tool id, taken from the layout at the moment of the call.
void CToolBarColors::SetupTooltips()
{
    if (!m_tooltip.Create(this)) return;
    const ColorBarLayout l = GetLayout();
    for (UINT id = 1; id <= kToolReset; ++id) {
        const RECT rc = l.ToolRect(id);
        // The callback marker makes the control ask for the text each time it is needed.
        // OnToolTipText can therefore answer for the current mode, scroll offset and slider model
        // without registering the tools again.
        m_tooltip.AddTool(this, LPSTR_TEXTCALLBACKW, &rc, id);
    }
    // Setting a maximum width also lets the control break a tip into several lines.
    m_tooltip.SetMaxTipWidth(400);
    m_tooltip.Activate(TRUE);
}

BOOL CToolBarColors::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
{
    // Returning FALSE for another tooltip control lets the message continue to other handlers.
    if (pNMHDR->hwndFrom != m_tooltip.m_hWnd) return FALSE;
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(pNMHDR);
    // The text is kept in a member because the control reads the pointer after this handler has
    // returned; a local string would be gone by then.
    m_tipText = GetToolTipText(static_cast<UINT>(pNMHDR->idFrom));
    info->lpszText = const_cast<LPWSTR>(m_tipText.GetString());
    // A null instance tells the control that lpszText points to characters and is not a resource
    // id.
    info->hinst = nullptr;
    *pResult = 0;
    return TRUE;
}

// ------------------------------------------------------------------------------ painting

void CToolBarColors::OnPaint()
{
    RECT update;
    const RECT fixedZone = {112, 179, 156, 210};
    RECT touched;
    // When an update touches any part of this zone, the whole zone joins the update region. It
    // must happen before CPaintDC is constructed, since BeginPaint fixes the clipping from that
    // region and then validates it.
    if (GetUpdateRect(&update, FALSE) && IntersectRect(&touched, &update, &fixedZone))
        ::InvalidateRect(m_hWnd, &fixedZone, FALSE);
    CPaintDC dc(this);
    PaintInto(&dc);
}

// Paints into a device context supplied by the sender. The panel colour is filled in first because
// PaintInto covers only the borders and the separate zones, not the gaps between them.
LRESULT CToolBarColors::OnPrintClient(WPARAM wParam, LPARAM)
{
    CDC dc;
    if (!dc.Attach(reinterpret_cast<HDC>(wParam))) return 0;
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, m_clrPanel);
    PaintInto(&dc);
    // The sender owns the device context; without Detach the CDC destructor would delete it.
    dc.Detach();
    return 0;
}

// Draws a one-pixel border on the sides enabled in m_dwStyle and then the contents. The right and
// bottom strips start at width - 1 and height - 1 to stay inside the client area.
void CToolBarColors::PaintInto(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    const COLORREF border = ThemeColors.clrSeparator;
    if (m_dwStyle & CBRS_BORDER_TOP) pDC->FillSolidRect(0, 0, rc.Width(), 1, border);
    if (m_dwStyle & CBRS_BORDER_RIGHT) pDC->FillSolidRect(rc.Width() - 1, 0, 1, rc.Height(), border);
    if (m_dwStyle & CBRS_BORDER_BOTTOM) pDC->FillSolidRect(0, rc.Height() - 1, rc.Width(), 1, border);
    if (m_dwStyle & CBRS_BORDER_LEFT) pDC->FillSolidRect(0, 0, 1, rc.Height(), border);
    DrawAll(pDC);
}

// Paints at once through a client device context, without waiting for WM_PAINT. It leaves out the
// borders and the background between zones, so it suits changes of content but not of size.
void CToolBarColors::RedrawNow()
{
    if (!m_hWnd) return;
    CClientDC dc(this);
    DrawAll(&dc);
}

void CToolBarColors::DrawAll(CDC* pDC)
{
    const ColorBarLayout l = GetLayout();
    auto S = ScaleByDpi;
    // The base line for the zones below the grid. At 100% scale the sliders start 20, 37 and 54
    // pixels below it. The 17 is scaled before it is multiplied, which keeps the sliders evenly
    // spaced despite rounding.
    const int b = l.bottom + 5;
    DrawGrid(pDC);
    if (m_nMode == 32) DrawOpacitySlider(pDC, l.y0);
    for (int k = 0; k < 3; ++k) DrawColorSlider(pDC, k, b + S(20) + S(17) * k);
    DrawColorSquares(pDC, l.left, b + S(75));
    DrawReadout(pDC, l.left + S(50), b + S(75));
    DrawHtmlValue(pDC, l.left + S(94), b + S(74));
    DrawHtmlButtons(pDC, l.left + S(98), b + S(103));
}

COLORREF CToolBarColors::GridLineColor() const
{
    return g_darkMode ? RGB(20, 20, 20) : RGB(60, 60, 60);
}

// Builds both private patterns together, so testing one handle is enough. Changed transparency
// settings take effect here only after that handle has been cleared.
void CToolBarColors::EnsurePatterns()
{
    if (m_transparentPattern) return;
    const COLORREF a = AppSettings.transparentColor1A, b = AppSettings.transparentColor2A;
    const int level = AppSettings.transparencyStyle ? 1 : 0;
    FillCheckerBitmap(&m_transparentPattern, level, a, b, 8, 8);
    FillCheckerBitmap(&m_inversePattern, level, InvertColor(a), InvertColor(b), 8, 8);
}

// The caller owns the returned brush and must delete it; deleting a pattern brush leaves its
// bitmap intact. The result can be null, so callers test it before filling.
HBRUSH CToolBarColors::MakeColorBrush(DWORD color, int depth, int opacity, BOOL showAlpha)
{
    if (IsMarkerColor(color)) {
        // the program's shared patterns; a bar made before they exist makes its own alike
        HBITMAP pattern = color == DRAWCOLOR_TRANSPARENT ? g_transparentPattern : g_inversePattern;
        if (!pattern) {
            EnsurePatterns();
            pattern = color == DRAWCOLOR_TRANSPARENT ? m_transparentPattern : m_inversePattern;
        }
        return pattern ? CreatePatternBrush(pattern) : nullptr;
    }
    // The high byte must survive here, because GDI uses it to look the colour up in the selected
    // palette. The mask further down would turn 0x01000005, palette entry 5, into a nearly black
    // RGB value.
    if ((color & 0xFF000000) == 0x01000000) return CreateSolidBrush(color);   // a palette index
    // The alpha choice travels through a global, so it is set just around the call and put back
    // afterwards, leaving other users of the flag unaffected.
    const BOOL old = g_brushShowsAlpha;
    g_brushShowsAlpha = showAlpha;
    HBRUSH brush = MakeDitheredBrush(color & 0xFFFFFF, depth, opacity);
    g_brushShowsAlpha = old;
    return brush;
}

// Draws the two special boxes, the scroll buttons if needed, the cells, and the outline last. With
// scrolling, the top and bottom rows go to the buttons and the 14 rows between them start at item
// 16 * offset.
void CToolBarColors::DrawGrid(CDC* pDC)
{
    const HDC dc = pDC->GetSafeHdc();
    const ColorBarLayout l = GetLayout();
    const int c = l.cell;
    const bool scroll = HasScrollableSwatches() != FALSE;
    const int offset = GetDrawnSwatchOffset();
    const int first = scroll ? 16 * offset : 0;
    const int rows = scroll ? 14 : 16;
    const int top = scroll ? l.top + c : l.top;

    if (m_nMode != 32) {
        // the transparent and the inverse box below the grid
        const int y = l.bottom + ScaleByDpi(3), h = ScaleByDpi(16);
        const RECT boxes[2] = {{l.left - 1, y, l.left + 8 * c - 2, y + h}, {l.left + 8 * c + 2, y, l.left + 16 * c, y + h}};
        for (int i = 0; i < 2; ++i) {
            RECT r = boxes[i];
            FrameSolidRect(dc, r, m_clrText);
            // Each inset steps one pixel inward: a text-coloured frame, a panel-coloured gap, then
            // the pattern.
            InflateRect(&r, -1, -1);
            FrameSolidRect(dc, r, m_clrPanel);
            InflateRect(&r, -1, -1);
            if (HBRUSH brush = MakeColorBrush(i == 0 ? DRAWCOLOR_TRANSPARENT : DRAWCOLOR_INVERSE, 24, 255, FALSE)) {
                FillRect(dc, &r, brush);
                DeleteObject(brush);
            }
        }
    }
    if (scroll) {
        const int limit = std::max(0, (static_cast<int>(m_swatches.GetSize()) - 209) / 16);
        // The upper button is enabled when rows are hidden above and the lower one when rows are
        // hidden below. With 257 swatches the limit is 3, so at offset 3 only the upper button is
        // enabled.
        DrawScrollButton(pDC, FALSE, offset > 0, FALSE);
        DrawScrollButton(pDC, TRUE, offset < limit, FALSE);
    }

    const bool indexed = m_nMode == 4 || m_nMode == 8;
    // The indexed modes take their palette from the view's current format. Without a view or a
    // format the cells are skipped and only the outline is drawn.
    CIconObject* format = indexed && m_pIconView ? m_pIconView->GetColorBarFormat() : nullptr;
    if (!indexed || format) {
        HPALETTE oldPalette = nullptr;
        if (format && format->m_palette.GetSafeHandle()) {
            // The palette must be selected and realized before the cells are filled, so that
            // palette index colours resolve to its entries.
            oldPalette = SelectPalette(dc, static_cast<HPALETTE>(format->m_palette.GetSafeHandle()), FALSE);
            RealizePalette(dc);
        }
        const COLORREF gridLine = GridLineColor();
        const int brushDepth = indexed ? 24 : m_nMode;
        for (int k = 0; k < 16 * rows; ++k) {
            const int item = first + k;
            // With an offset of 2, k = 35 lands in column 3 of visible row 2 and shows item 32 +
            // 35 = 67.
            const int x = l.left + c * (k % 16), y = top + c * (k / 16);
            // The cell leaves its last column and row free for the grid lines. A 9-pixel cell has
            // an 8 by 8 rim around a 6 by 6 fill.
            RECT cellRect = {x, y, x + c - 1, y + c - 1};
            COLORREF rgb = 0;
            if (item < GetItemCount() && GetRgbOfItem(item, &rgb)) {
                FrameSolidRect(dc, cellRect, Lighten(rgb));
                RECT inner = cellRect;
                InflateRect(&inner, -1, -1);
                if (HBRUSH brush = MakeColorBrush(rgb, brushDepth, 255, FALSE)) {
                    FillRect(dc, &inner, brush);
                    DeleteObject(brush);
                }
                FillSolidRect(dc, RECT{x + c - 1, y, x + c, y + c}, gridLine);
                FillSolidRect(dc, RECT{x, y + c - 1, x + c, y + c}, gridLine);
            } else if (!indexed) {
                // Empty cells are filled over the full cell size, covering any swatch and grid
                // lines drawn there earlier.
                FillSolidRect(dc, RECT{x, y, x + c, y + c}, ThemeColors.clrDialogBack);
            }
        }
        // The previous palette goes back before the device context is released or used by others.
        if (oldPalette) SelectPalette(dc, oldPalette, FALSE);
    }
    // Drawn after the scroll buttons because its top edge lies on the last pixel row of the upper
    // button.
    FrameSolidRect(dc, RECT{l.left - 1, top - 1, l.left + 16 * c, top + rows * c}, GridLineColor());
}

// The colours depend on the state, with pressed taking precedence over enabled. Two one-pixel
// frames surround the fill, and the arrow is centred vertically in what remains.
void CToolBarColors::DrawScrollButton(CDC* pDC, BOOL bottom, BOOL enabled, BOOL pressed)
{
    const HDC dc = pDC->GetSafeHdc();
    const ColorBarLayout l = GetLayout();
    const int c = l.cell;
    RECT r = bottom ? RECT{l.left - 1, l.bottom - c - 1, l.left + 16 * c, l.bottom}
                    : RECT{l.left - 1, l.top - 1, l.left + 16 * c, l.top + c};
    COLORREF outer, inner, fill, arrow;
    if (pressed) {
        outer = inner = fill = ThemeColors.clrAccent;
        arrow = ThemeColors.clrTitleText;
    } else if (enabled) {
        outer = ThemeColors.clrBorder;
        inner = ThemeColors.clrWindowBack;
        fill = ThemeColors.clrDialogBack;
        arrow = m_clrText;
    } else {
        outer = ThemeColors.clrEdgeLight;
        inner = fill = ThemeColors.clrWindowBack;
        arrow = ThemeColors.clrEdgeLight;
    }
    FrameSolidRect(dc, r, outer);
    InflateRect(&r, -1, -1);
    FrameSolidRect(dc, r, inner);
    InflateRect(&r, -1, -1);
    FillSolidRect(dc, r, fill);
    // a triangle of four one-pixel rows, its tip at the middle of the bar
    const int rowsCount = ScaleByDpi(4), tipX = ScaleByDpi(78);
    const int height = r.bottom - r.top;
    // The lower bound of 0 keeps the first row inside the button when the arrow is taller than the
    // space left.
    const int firstRow = r.top + std::max(0, (height - rowsCount) / 2);
    for (int i = 0; i < rowsCount; ++i) {
        // Row i is 2 * i + 1 pixels wide, so at 100% the widths are 1, 3, 5 and 7. Counting y
        // upward from the last row for the lower button turns the tip downward.
        const int y = bottom ? firstRow + rowsCount - 1 - i : firstRow + i;
        FillSolidRect(dc, RECT{tipX - i, y, tipX + i + 1, y + 1}, arrow);
    }
}

// The index k selects the letter, value and maximum together, so the three arrays must keep the
// same channel order. The letter area is cleared first because switching the slider model draws
// another letter in the same place.
void CToolBarColors::DrawColorSlider(CDC* pDC, int k, int y)
{
    const HDC dc = pDC->GetSafeHdc();
    const ColorBarLayout l = GetLayout();
    auto S = ScaleByDpi;
    static const char16_t* const kRgbLetters[3] = {u"R", u"G", u"B"};
    static const char16_t* const kHsbLetters[3] = {u"H", u"S", u"B"};
    RECT letter = {l.left, y - 1, l.left + S(9), y + S(10)};
    FillSolidRect(dc, letter, m_clrPanel);
    DrawTextInColor(dc, &letter, (m_nSliderModel ? kHsbLetters : kRgbLetters)[k], SmallInterfaceFont(m_font),
                    m_bSlidersEnabled ? m_clrText : ThemeColors.clrDisabledText,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    DrawSliderTrack(pDC, l.left + S(10), y, m_sliderValue[k], m_sliderMax[k], m_bSlidersEnabled);
    DrawValueBox(dc, l.left + S(123), y, m_sliderValue[k], m_bSlidersEnabled);
}

void CToolBarColors::DrawOpacitySlider(CDC* pDC, int y)
{
    const HDC dc = pDC->GetSafeHdc();
    const ColorBarLayout l = GetLayout();
    auto S = ScaleByDpi;
    RECT letter = {l.left, y - 1, l.left + S(9), y + S(10)};
    FillSolidRect(dc, letter, m_clrPanel);
    DrawTextInColor(dc, &letter, u"A", SmallInterfaceFont(m_font),
                    m_bSlidersEnabled ? m_clrText : ThemeColors.clrDisabledText,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The knob is drawn whatever m_bSlidersEnabled says; that flag affects only the letter and the
    // value box here.
    DrawSliderTrack(pDC, l.left + S(10), y, m_opacityValue, 255, TRUE);
    DrawValueBox(dc, l.left + S(123), y, m_opacityValue, m_bSlidersEnabled);
}

// A disabled box is cleared and shows no number. The frame lies one pixel outside the given
// rectangle, so neighbouring zones must leave room for it.
void CToolBarColors::DrawValueBox(HDC dc, int x, int y, int value, BOOL enabled)
{
    RECT box = {x, y, x + ScaleByDpi(20), y + ScaleByDpi(11)};
    if (enabled) {
        CString text;
        text.Format(u"%d", value);
        DrawTextOnFill(dc, m_font, text, m_clrText, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                       ThemeColors.clrWindowBack, 0, 0, box);
    } else {
        FillSolidRect(dc, box, m_clrPanel);
    }
    InflateRect(&box, 1, 1);
    FrameSolidRect(dc, box, enabled ? ThemeColors.clrBorder : ThemeColors.clrEdgeLight);
}

void CToolBarColors::DrawSliderTrack(CDC* pDC, int x, int y, int value, int maximum, BOOL drawKnob)
{
    const double scale = g_dpiScale > 1.0 ? g_dpiScale : 1.0;
    if (!m_bSliderImagesLoaded) {
        // The flag is set before loading, so a failed load is not tried again on each paint. The
        // images keep the theme and scale of this first call until the flag is cleared.
        m_bSliderImagesLoaded = TRUE;
        m_sliderTrack = LoadSvgResourceByName(g_darkMode ? u"SLIDER_DARK" : u"SLIDER", scale);
        m_sliderKnob = LoadSvgResourceByName(g_darkMode ? u"SLIDER_BUTTON_DARK" : u"SLIDER_BUTTON", scale);
    }
    const SIZE track = DibSize(m_sliderTrack);
    if (track.cx <= 0 || track.cy <= 0) return;
    const HDC dc = pDC->GetSafeHdc();
    if (!m_sliderBitmap) m_sliderBitmap = CreateCompatibleBitmap(dc, track.cx + 1, track.cy + 1);
    if (!m_sliderBitmap) return;
    SelectedBitmap canvas(m_sliderBitmap, dc);
    // The track and knob are blended over what is already there, so the reused bitmap must be
    // cleared or the old knob would show through.
    FillSolidRect(canvas.dc(), RECT{0, 0, track.cx + 1, track.cy + 1}, m_clrPanel);
    AlphaBlendDib(canvas.dc(), 0, 0, 0, 0, m_sliderTrack, 0, 0, 0, 0, 255);
    if (drawKnob && m_sliderKnob && maximum > 0) {
        // The knob travels 96 unscaled pixels. A value of 128 out of 255 gives 48 in integer
        // arithmetic, then 72 at a scale of 1.5. The test for a positive maximum guards both the
        // clamp and the division.
        const int kx = static_cast<int>(std::clamp(value, 0, maximum) * 96 / maximum * scale);
        AlphaBlendDib(canvas.dc(), kx, 0, 0, 0, m_sliderKnob, 0, 0, 0, 0, 255);
    }
    // Copying the finished slider in one step keeps the cleared background from flashing on
    // screen.
    BitBlt(dc, x, y, track.cx + 1, track.cy + 1, canvas.dc(), 0, 0, SRCCOPY);
}

// Composes the overlapping squares and both small icons in a memory bitmap, then copies them in
// one step. Coordinates up to the final BitBlt are relative to that bitmap.
void CToolBarColors::DrawColorSquares(CDC* pDC, int x, int y)
{
    const HDC dc = pDC->GetSafeHdc();
    auto S = ScaleByDpi;
    const int width = S(52), height = S(46);
    if (!m_squaresBitmap) m_squaresBitmap = CreateCompatibleBitmap(dc, width, height);
    if (!m_squaresBitmap) return;
    SelectedBitmap canvas(m_squaresBitmap, dc);
    const HDC mem = canvas.dc();
    FillSolidRect(mem, RECT{0, 0, width, height}, m_clrPanel);

    // the background square first, the foreground square over it
    const int brushDepth = m_nMode == 8 ? 24 : m_nMode;
    struct Square {
        RECT rect;
        bool edited;
        COLORREF rgb;
        int opacity;
    };
    const Square squares[2] = {
        {{S(16), S(13), S(48), S(42)}, m_nSelColor == 1, m_bkRgb, m_nBkOpacity},
        {{0, 0, S(32), S(29)}, m_nSelColor == 0, m_fgRgb, m_nFgOpacity},
    };
    for (const Square& sq : squares) {
        RECT r = sq.rect;
        FrameSolidRect(mem, r, sq.edited ? m_clrText : ThemeColors.clrBorder);
        InflateRect(&r, -1, -1);
        // The edited square gets a second ring in the text colour, making its frame two pixels
        // thick; the other square gets a panel-coloured ring there. Three insets in all leave 26
        // by 23 pixels of colour in a 32 by 29 square.
        FrameSolidRect(mem, r, sq.edited ? m_clrText : m_clrPanel);
        InflateRect(&r, -1, -1);
        FrameSolidRect(mem, r, m_clrPanel);
        InflateRect(&r, -1, -1);
        // the colour itself decides: a marker colour gets its pattern, any other its RGB value
        if (HBRUSH brush = MakeColorBrush(sq.rgb, brushDepth, m_nMode == 32 ? sq.opacity : 255, TRUE)) {
            FillRect(mem, &r, brush);
            DeleteObject(brush);
        }
    }

    // the reset icon: a hollow square under a filled one
    FrameSolidRect(mem, RECT{S(3), S(34), S(13), S(42)}, m_clrText);
    FillSolidRect(mem, RECT{S(0), S(31), S(10), S(39)}, m_clrText);
    // the swap icon: a bent line with an arrowhead at each end
    const int ax = S(34), ay = S(2), cx = S(43), by = S(11);
    Line(mem, ax, ay, S(41), ay, m_clrText);
    Line(mem, S(41), ay, cx, S(4), m_clrText);
    // The extra pixel makes the line include by, where the downward arrowhead has its tip.
    Line(mem, cx, S(4), cx, by + 1, m_clrText);
    for (int i = 1; i <= S(2); ++i) {
        // Each step away from the tip widens the arrowhead by two pixels: 3, then 5 at 100% scale.
        // The line itself supplies the one-pixel tip.
        FillSolidRect(mem, RECT{ax + i, ay - i, ax + i + 1, ay + i + 1}, m_clrText);     // pointing left
        FillSolidRect(mem, RECT{cx - i, by - i, cx + i + 1, by - i + 1}, m_clrText);     // pointing down
    }
    BitBlt(dc, x + 2, y + 1, S(51), S(45), mem, 0, 0, SRCCOPY);
}

void CToolBarColors::DrawReadout(CDC* pDC, int x, int y)
{
    const HDC dc = pDC->GetSafeHdc();
    auto S = ScaleByDpi;
    // Labels are loaded on the first draw, and the first label being empty marks them as not yet
    // loaded.
    if (m_readoutLabels[0].IsEmpty()) {
        static const UINT kLabels[5] = {IDS_COLORBAR_LABEL_R, IDS_COLORBAR_LABEL_G, IDS_COLORBAR_LABEL_B,
                                        IDS_COLORBAR_LABEL_A, IDS_COLORBAR_LABEL_ID};
        for (int i = 0; i < 5; ++i) AfxLoadString(kLabels[i], m_readoutLabels[i]);
    }
    // Clears room for four lines even when three follow, so a fourth line from an earlier state
    // does not remain.
    FillSolidRect(dc, RECT{x, y, x + S(42), y + S(46)}, m_clrPanel);
    // Outside dark mode the numbers use 7/9 of each text channel, so 180 becomes 140; black text
    // stays black.
    const COLORREF valueColor = g_darkMode ? ThemeColors.clrTitleText
                                           : RGB(GetRValue(m_clrText) * 7 / 9, GetGValue(m_clrText) * 7 / 9,
                                                 GetBValue(m_clrText) * 7 / 9);
    // Kinds 1 and 2 add a fourth line, for the opacity and for the one-based item number. Kind 3
    // shows the three labels without numbers.
    const int lines = m_nReadoutKind == 1 || m_nReadoutKind == 2 ? 4 : 3;
    for (int n = 0; n < lines; ++n) {
        const CString& label = n < 3 ? m_readoutLabels[n] : m_readoutLabels[m_nReadoutKind == 1 ? 3 : 4];
        RECT r = {x, y + S(10) * n, x + S(18), y + S(10) + S(10) * n};
        DrawTextInColor(dc, &r, label, m_font, m_clrText, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (m_nReadoutKind == 3) continue;
        int value = 0;
        switch (n) {
        case 0: value = GetRValue(m_readoutRgb); break;
        case 1: value = GetGValue(m_readoutRgb); break;
        case 2: value = GetBValue(m_readoutRgb); break;
        default: value = m_nReadoutKind == 1 ? m_nReadoutOpacity : m_nReadoutItem + 1; break;
        }
        CString text;
        text.Format(u"%d", value);
        RECT v = {x + S(20), r.top, x + S(42), r.bottom};
        DrawTextInColor(dc, &v, text, m_font, valueColor, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

void CToolBarColors::DrawHtmlValue(CDC* pDC, int x, int y)
{
    const HDC dc = pDC->GetSafeHdc();
    auto S = ScaleByDpi;
    DrawTextOnFill(dc, m_font, u"HTML:", m_clrText, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, m_clrPanel,
                   0, 0, RECT{x, y, x + S(50), y + S(15)});
    const COLORREF edited = m_nSelColor == 1 ? m_bkRgb : m_fgRgb;
    // The box has to be drawn after the "HTML:" caption, because the caption's background reaches
    // down over the top of the box.
    RECT box = {x + S(2), y + S(13), x + S(49), y + S(25)};
    // A marker colour has no hexadecimal value to show, so the box stays blank with a lighter
    // frame.
    const bool marker = IsMarkerColor(edited);
    if (marker)
        FillSolidRect(dc, box, m_clrPanel);
    else
        DrawTextOnFill(dc, m_font, ColorToHexString(edited), m_clrText,
                       DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, ThemeColors.clrWindowBack, 0, 0, box);
    InflateRect(&box, 1, 1);
    FrameSolidRect(dc, box, marker ? ThemeColors.clrEdgeLight : ThemeColors.clrBorder);
}

void CToolBarColors::DrawHtmlButtons(CDC* pDC, int x, int y)
{
    const HDC dc = pDC->GetSafeHdc();
    auto S = ScaleByDpi;
    FillSolidRect(dc, RECT{x, y, x + S(50), y + S(20)}, m_clrPanel);
    // Without the strip the area is still cleared, but no buttons appear.
    if (!m_htmlButtons) return;
    const SIZE frame = HtmlButtonFrame();
    const COLORREF edited = m_nSelColor == 1 ? m_bkRgb : m_fgRgb;
    // The strip holds two pairs of images, the second used for marker colours. With a 30-pixel
    // frame, a marker colour takes the images starting at x = 60 and x = 90.
    const int pair = IsMarkerColor(edited) ? 2 : 0;
    AlphaBlendDib(dc, x, y, frame.cx, frame.cy, m_htmlButtons, frame.cx * pair, 0, 0, 0, 255);
    AlphaBlendDib(dc, x + S(24), y, frame.cx, frame.cy, m_htmlButtons, frame.cx * (pair + 1), 0, 0, 0, 255);
}
