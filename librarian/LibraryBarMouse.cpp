// The Librarian bar's mouse handling (splitter, sizing edge, close button) and painting.
#include "librarian/LibraryBar.h"
#include <algorithm>
#include <climits>
#include "common/DisplayScale.h"
#include "fx/FrameWnd.h"
#include "fx/WinApp.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "resources/librarian_ids.h"

namespace {

// Two nested focus rectangles: drawn a second time they erase themselves.
void DrawBand(HDC dc, const CRect& band)
{
    ::DrawFocusRect(dc, &band);
    // The second rectangle makes the border two pixels thick; the bands drawn here are 4 across,
    // which leaves 2 for the inner one.
    CRect inner = band;
    inner.DeflateRect(1, 1);
    if (!inner.IsRectEmpty()) ::DrawFocusRect(dc, &inner);
}

void Line(HDC dc, int x1, int y1, int x2, int y2)
{
    ::MoveToEx(dc, x1, y1, nullptr);
    ::LineTo(dc, x2, y2);
}

}  // namespace

// ------------------------------------------------------------------------------ close button

void CLibraryBar::DrawCloseButton(HDC dc, int x, int y, int state)
{
    const int size = ScaleByDpi(15);
    const RECT square = {x, y, x + size, y + size};
    HBRUSH back = ::CreateSolidBrush(ThemeColors.clrControlBack);
    ::FillRect(dc, &square, back);
    ::DeleteObject(back);
    // States 0 to 2 are at rest, pressed and hot with stacked panes, 3 to 5 the same side by side;
    // the arrangement makes no difference to the drawing.
    const BOOL pressed = state == 1 || state == 4, hot = state == 2 || state == 5;
    const COLORREF color = pressed || hot ? ThemeColors.clrTitleText : ThemeColors.clrText;
    const int shift = pressed ? 1 : 0;
    const int d = ScaleByDpi(9);
    const int left = x + ScaleByDpi(2) + shift, top = y + ScaleByDpi(1) + shift;
    HPEN pen = ::CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = ::SelectObject(dc, pen);
    // two diagonals, each two pixels wide
    for (int w = 0; w < 2; ++w) {
        Line(dc, left + w, top, left + w + d, top + d);
        // LineTo leaves out its end point, so at 96 DPI this line runs from top + 8 up to top and
        // covers the same nine rows as the first.
        Line(dc, left + w, top + d - 1, left + w + d, top - 1);
    }
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
}

// The pressed look depends on where the cursor is now, so a press that slides off the button shows
// it at rest until the cursor comes back. Hot needs no such test, since OnMouseMove ends mode 6
// once the cursor is off the button. Pressed with the panes side by side gives 3 + 1 = 4.
int CLibraryBar::CloseButtonState() const
{
    int state = m_sideBySide ? 3 : 0;
    if (m_dragMode == 5) {
        POINT cursor;
        ::GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        if (LibBarCloseButtonRect(TreeRect(), m_sideBySide).PtInRect(cursor)) state += 1;
    } else if (m_dragMode == 6) {
        state += 2;
    }
    return state;
}

void CLibraryBar::DrawCloseButtonState()
{
    if (!m_hWnd || GetDock() == kLibBarFloating || !m_tree.m_hWnd) return;
    const CPoint at = LibBarCloseButtonDrawPoint(TreeRect(), m_sideBySide);
    HDC dc = ::GetDC(m_hWnd);
    DrawCloseButton(dc, at.x, at.y, CloseButtonState());
    ::ReleaseDC(m_hWnd, dc);
}

// ------------------------------------------------------------------------------ tracking bands

void CLibraryBar::DrawTrackingBand(int pos)
{
    // The same call draws a band or erases the one standing at pos, so both calls need the same
    // pos and mode. In modes 1 and 2 pos is a client coordinate.
    if (m_dragMode == 1 || m_dragMode == 2) {
        const CRect tree = TreeRect();
        CRect client;
        GetClientRect(&client);
        const CRect band = m_dragMode == 2 ? CRect(pos - 2, tree.top - 30, pos + 2, tree.bottom + 3)
                                           : CRect(6, pos - 4, client.Width() - 6, pos);
        HDC dc = ::GetDC(m_hWnd);
        DrawBand(dc, band);
        ::ReleaseDC(m_hWnd, dc);
        return;
    }
    // Modes 3 and 4 draw on the screen DC, because the new edge can lie outside the bar's own
    // window.
    if ((m_dragMode == 3 || m_dragMode == 4) && m_trackDC) {
        CRect bar;
        GetWindowRect(&bar);
        const int dock = GetDock();
        CRect band;
        if (m_dragMode == 3) {
            // Here pos counts from the docked side, which stays put. Docked right with the bar
            // from 700 to 960, a pos of 255 gives x = 705 and a band from 703 to 707.
            const int x = dock == kLibBarRight ? bar.right - pos : bar.left + pos;
            band.SetRect(x - 2, bar.top, x + 2, bar.bottom);
        } else {
            const int y = dock == kLibBarBottom ? bar.bottom - pos : bar.top + pos;
            band.SetRect(bar.left, y - 2, bar.right, y + 2);
        }
        DrawBand(m_trackDC, band);
    }
}

// Chooses width or height by m_dragMode, so it must run before the mode goes back to 0. The member
// and the setting are written together to stay equal.
void CLibraryBar::StoreDockedSize(int size)
{
    if (m_dragMode == 3) {
        m_dockWidth = size;
        AppSettings.libBarSizeH = size;
    } else {
        m_dockHeight = size;
        AppSettings.libBarSizeV = size;
    }
}

// ------------------------------------------------------------------------------ mouse

BOOL CLibraryBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (m_dragMode >= 1 && m_dragMode <= 4) return TRUE;   // a drag keeps its cursor
    POINT point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    CRect client;
    GetClientRect(&client);
    const int dock = GetDock();
    LPCWSTR cursor = nullptr;
    if (dock != kLibBarFloating && ComputeLibBarFrame(client, dock, m_sideBySide).edge.PtInRect(point))
        cursor = dock == kLibBarLeft || dock == kLibBarRight ? IDC_SIZEWE : IDC_SIZENS;
    else if (m_tree.m_hWnd && LibBarSplitterCursorZone(TreeRect(), m_sideBySide).PtInRect(point))
        cursor = m_sideBySide ? IDC_SIZEWE : IDC_SIZENS;
    if (!cursor) return CControlBar::OnSetCursor(pWnd, nHitTest, message);
    ::SetCursor(::LoadCursorW(nullptr, cursor));
    return TRUE;
}

// Tries the splitter, the sizing edge and the close button in that order, so the first zone wins
// where two overlap. A hit takes the capture and sets m_dragMode, which OnMouseMove and
// OnLButtonUp then follow.
void CLibraryBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    (void)nFlags;
    if (!m_tree.m_hWnd) {
        Default();
        return;
    }
    CRect client;
    GetClientRect(&client);
    const CRect tree = TreeRect();
    const int dock = GetDock();
    const int separator = CurrentSeparator();
    if (LibBarSplitterPressZone(tree, m_sideBySide, separator).PtInRect(point)) {
        SetCapture();
        m_dragMode = m_sideBySide ? 2 : 1;
        m_dragStartX = point.x;
        m_dragStartY = point.y;
        const int extent = m_sideBySide ? client.Width() : client.Height();
        m_dragPos = std::max(50, std::min(separator, extent - 50));
        DrawTrackingBand(m_dragPos);
        return;
    }
    if (dock != kLibBarFloating && ComputeLibBarFrame(client, dock, m_sideBySide).edge.PtInRect(point)) {
        SetCapture();
        const BOOL across = dock == kLibBarLeft || dock == kLibBarRight;
        m_dragMode = across ? 3 : 4;
        m_dragStartX = point.x;
        m_dragStartY = point.y;
        const int mainSize = MainClientSize(across);
        // The band runs 5 pixels inside the bar's free side, so m_dragPos holds the size less 5:
        // 255 for a width of 260. OnLButtonUp adds the 5 back.
        m_dragPos = std::max(10, std::min(across ? m_dockWidth : m_dockHeight, mainSize - 10)) - 5;
        m_trackDC = ::GetDC(nullptr);
        DrawTrackingBand(m_dragPos);
        return;
    }
    if (dock != kLibBarFloating && LibBarCloseButtonRect(tree, m_sideBySide).PtInRect(point)) {
        // Hovering over the button (mode 6) may already have taken the capture.
        if (::GetCapture() != m_hWnd) SetCapture();
        m_dragMode = 5;
        DrawCloseButtonState();
        return;
    }
    Default();   // the docking framework's own handling
}

void CLibraryBar::OnMouseMove(UINT nFlags, CPoint point)
{
    (void)nFlags;
    CRect client;
    GetClientRect(&client);
    switch (m_dragMode) {
    case 1:
    case 2: {
        const BOOL sideBySide = m_dragMode == 2;
        // Movement counts from the press point, not from the last move, so clamping on the way
        // does not add up.
        const int movement = sideBySide ? point.x - m_dragStartX : point.y - m_dragStartY;
        const int pos = LibBarSplitterDragPos(CurrentSeparator(), movement, sideBySide, client.Width(), client.Height());
        if (pos != m_dragPos) {
            // The old band is erased before m_dragPos changes; with the new position it could no
            // longer be found and would stay on screen.
            DrawTrackingBand(m_dragPos);
            m_dragPos = pos;
            DrawTrackingBand(m_dragPos);
        }
        return;
    }
    case 3:
    case 4: {
        const BOOL across = m_dragMode == 3;
        const int dock = GetDock();
        const BOOL mirrored = dock == kLibBarRight || dock == kLibBarBottom;
        const int movement = across ? point.x - m_dragStartX : point.y - m_dragStartY;
        // The drag stores the docked size only at button-up, so the whole movement applies to the
        // starting size: docked right at 260, 40 pixels to the left give 300 and a band at 295.
        const int size = LibBarEdgeDragSize(across ? m_dockWidth : m_dockHeight, movement, mirrored, MainClientSize(across));
        if (size - 5 != m_dragPos) {
            DrawTrackingBand(m_dragPos);
            m_dragPos = size - 5;
            DrawTrackingBand(m_dragPos);
        }
        return;
    }
    case 5:
        DrawCloseButtonState();
        return;
    case 6:
        if (!m_tree.m_hWnd || !LibBarCloseButtonRect(TreeRect(), m_sideBySide).PtInRect(point)) {
            m_dragMode = 0;
            ::ReleaseCapture();
            DrawCloseButtonState();
        }
        return;
    default:
        if (m_tree.m_hWnd && GetDock() != kLibBarFloating && LibBarCloseButtonRect(TreeRect(), m_sideBySide).PtInRect(point)) {
            // The capture lets the bar notice the cursor leaving the button even when it goes
            // straight out of the window; mode 6 releases it then.
            SetCapture();
            m_dragMode = 6;
            DrawCloseButtonState();
            return;
        }
        Default();
    }
}

void CLibraryBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    (void)nFlags;
    const int mode = m_dragMode;
    switch (mode) {
    case 1:
    case 2:
        // Erases the band while m_dragMode still names its kind; in mode 0 DrawTrackingBand draws
        // nothing and the band would stay.
        DrawTrackingBand(m_dragPos);
        (mode == 1 ? AppSettings.librarianSeparatorH : AppSettings.librarianSeparatorV) = m_dragPos;
        m_dragMode = 0;
        ::ReleaseCapture();
        Invalidate();
        RecalcLayout();
        return;
    case 3:
    case 4: {
        DrawTrackingBand(m_dragPos);
        StoreDockedSize(m_dragPos + 5);
        m_dragMode = 0;
        ::ReleaseCapture();
        // The frame is laid out first, so that the bar's own RecalcLayout below works with the
        // size that results.
        if (CFrameWnd* frame = m_pDockSite ? m_pDockSite : GetParentFrame()) frame->RecalcLayout();
        Invalidate();
        RecalcLayout();
        if (m_trackDC) ::ReleaseDC(nullptr, m_trackDC);
        m_trackDC = nullptr;
        return;
    }
    case 5:
    case 6: {
        m_dragMode = 0;
        ::ReleaseCapture();
        DrawCloseButtonState();
        // A press that slides off the button before the release sends no command.
        if (m_tree.m_hWnd && LibBarCloseButtonRect(TreeRect(), m_sideBySide).PtInRect(point)) {
            if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, MAKEWPARAM(ID_LIBRARIAN_TOGGLE_MENU, 0), 0);
        }
        return;
    }
    default:
        Default();
    }
}

// ------------------------------------------------------------------------------ painting

BOOL CLibraryBar::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, ThemeColors.clrControlBack);
    return TRUE;
}

void CLibraryBar::OnPaint()
{
    CPaintDC dc(this);
    PaintBar(dc.GetSafeHdc());
}

LRESULT CLibraryBar::OnPrintClient(WPARAM wParam, LPARAM)
{
    // wParam is the DC to draw in; sharing PaintBar with OnPaint gives the same picture there, and
    // a null one draws nothing.
    if (wParam) PaintBar(reinterpret_cast<HDC>(wParam));
    return 0;
}

void CLibraryBar::PaintBar(HDC hdc)
{
    CRect client;
    GetClientRect(&client);
    auto fill = [hdc](const RECT& r, COLORREF color) {
        HBRUSH brush = ::CreateSolidBrush(color);
        ::FillRect(hdc, &r, brush);
        ::DeleteObject(brush);
    };
    fill(client, ThemeColors.clrControlBack);
    if (!m_tree.m_hWnd || client.IsRectEmpty()) return;
    HPALETTE oldPalette = nullptr;
    if (m_palette.GetSafeHandle()) {
        oldPalette = ::SelectPalette(hdc, static_cast<HPALETTE>(m_palette.GetSafeHandle()), TRUE);
        ::RealizePalette(hdc);
    }

    const LibBarPanes panes = CurrentPanes();
    // the pane bands around the tree and the list with their toolbars, and the strip between
    CRect band1 = panes.tree, band2 = panes.list;
    // Raising the top to the toolbar host's lets one band cover toolbar and pane. The bands are
    // filled before the frames, which lie inside them and would otherwise be painted over.
    band1.top = panes.host1.top;
    band2.top = panes.host2.top;
    band1.InflateRect(3, 3);
    band2.InflateRect(3, 3);
    fill(band1, ThemeColors.clrBarBack);
    fill(band2, ThemeColors.clrBarBack);
    // frames one pixel outside the tree and the list
    HBRUSH frame = ::CreateSolidBrush(ThemeColors.clrDoubleFrameInner);
    for (CRect r : {panes.tree, panes.list}) {
        // r is a copy, so the panes keep their rectangles for the grip and the caption below.
        r.InflateRect(1, 1);
        ::FrameRect(hdc, &r, frame);
    }
    ::DeleteObject(frame);
    // the splitter's grip: two short parallel lines at its middle
    HPEN pen = ::CreatePen(PS_SOLID, 1, ThemeColors.clrSeparator);
    HGDIOBJ oldPen = ::SelectObject(hdc, pen);
    const int sep = panes.separator;
    if (m_sideBySide) {
        // With the tree from 40 to 240 at 96 DPI the lines run from 130 to 150, one pixel to
        // either side of the separator.
        const int mid = (panes.tree.top + panes.tree.bottom) / 2;
        Line(hdc, sep - 1, mid - ScaleByDpi(10), sep - 1, mid + ScaleByDpi(10));
        Line(hdc, sep + 1, mid - ScaleByDpi(10), sep + 1, mid + ScaleByDpi(10));
    } else {
        const int mid = (panes.tree.left + panes.tree.right) / 2;
        Line(hdc, mid - ScaleByDpi(10), sep - 1, mid + ScaleByDpi(10), sep - 1);
        Line(hdc, mid - ScaleByDpi(10), sep + 1, mid + ScaleByDpi(10), sep + 1);
    }
    ::SelectObject(hdc, oldPen);
    ::DeleteObject(pen);

    if (GetDock() != kLibBarFloating) {
        CString caption;
        caption.LoadString(IDS_LIBRARIAN_CAPTION);
        ::SetBkMode(hdc, TRANSPARENT);
        ::SetTextColor(hdc, ThemeColors.clrLink);
        const CRect inner = InnerRect();
        HGDIOBJ oldFont;
        if (m_sideBySide) {
            // upwards along the left band, below the close button
            oldFont = ::SelectObject(hdc, m_captionFontVertical.GetSafeHandle());
            ::TextOutW(hdc, inner.left - ScaleByDpi(18), panes.tree.bottom, caption, caption.GetLength());
        } else {
            oldFont = ::SelectObject(hdc, m_captionFont.GetSafeHandle());
            ::TextOutW(hdc, inner.left + ScaleByDpi(3), inner.top - ScaleByDpi(18), caption, caption.GetLength());
        }
        ::SelectObject(hdc, oldFont);
        const CPoint at = LibBarCloseButtonDrawPoint(TreeRect(), m_sideBySide);
        // Takes its state from the same method as DrawCloseButtonState, so a repaint in the middle
        // of a press keeps the button's look.
        DrawCloseButton(hdc, at.x, at.y, CloseButtonState());
    }
    if (oldPalette) ::SelectPalette(hdc, oldPalette, TRUE);
}
