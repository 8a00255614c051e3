/*
 * Shows the current colour as a swatch with a chevron and turns clicks into colour choices. The
 * mouse position decides between the pop-up and the modal picker, and a choice from either ends in
 * OnColorSelected, which updates m_color and tells the parent. Tracked previews and cancelled
 * choices also write m_color, so it holds what is on screen, not necessarily a final choice.
 */
#include "ui/ColorButton.h"
#include "ui/ColorPopup.h"
#include "common/DisplayScale.h"
#include "common/DrawPrimitives.h"
#include "resources/colorbutton_ids.h"
#include "globals/AppGlobals.h"
#include "ui/SkinShared.h"
#include <algorithm>

IMPLEMENT_DYNCREATE(CQvColorButton, CButton)

BEGIN_MESSAGE_MAP(CQvColorButton, CButton)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SETCURSOR()
    ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
    ON_MESSAGE(WM_QV_COLORSELECTED, OnColorSelected)
    ON_MESSAGE(WM_QV_COLORCANCELLED, OnColorCancelled)
    ON_MESSAGE(WM_QV_COLORCHANGED, OnColorPreview)
END_MESSAGE_MAP()

CQvColorButton::CQvColorButton() : m_color(::GetSysColor(COLOR_BTNFACE))
{
}

CQvColorButton::~CQvColorButton()
{
    // an open pop-up must not outlive the button it reports to
    if (m_popup && m_popup->GetSafeHwnd()) m_popup->DestroyWindow();
}

// Subclassing an existing dialog control brings no WM_CREATE, so the size is set here as well as
// in OnCreate. The button type is replaced by BS_OWNERDRAW because DrawItem is called only for
// that type.
void CQvColorButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    const LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
    ::SetWindowLongW(m_hWnd, GWL_STYLE, (style & ~BS_TYPEMASK) | BS_OWNERDRAW);
    AdjustSize();
}

int CQvColorButton::OnCreate(LPCREATESTRUCTW lpCreateStruct)
{
    if (CButton::OnCreate(lpCreateStruct) == -1) return -1;
    AdjustSize();
    return 0;
}

void CQvColorButton::AdjustSize()
{
    if (!m_hWnd) return;
    // With scroll thumbs of 17 pixels thumb is 18, giving a height of 22 and a width of at least
    // 40; the floor of 10 covers tiny metrics.
    const int thumb = std::max(std::max(::GetSystemMetrics(SM_CXHTHUMB), 10), std::max(::GetSystemMetrics(SM_CYVTHUMB), 10)) + 1;
    CRect r;
    GetWindowRect(&r);
    // GetWindowRect answers in screen coordinates, but SetWindowPos places a child in its parent's
    // client coordinates.
    if (CWnd* parent = GetParent()) parent->ScreenToClient(&r);
    const int width = std::max(static_cast<int>(r.Width()), 2 * thumb + 4);
    SetWindowPos(nullptr, r.left, r.top, width, thumb + 4, SWP_NOZORDER | SWP_NOACTIVATE);
}

COLORREF CQvColorButton::EnabledFrameColor(COLORREF frame, BOOL dark)
{
    // A channel of 128 becomes 156 in the dark look (1406 / 9) and 99 in the light one (896 / 9).
    // Both results stay within 0 to 255.
    auto channel = [dark](int c) { return dark ? (c * 7 + 510) / 9 : c * 7 / 9; };
    return RGB(channel(GetRValue(frame)), channel(GetGValue(frame)), channel(GetBValue(frame)));
}

void CQvColorButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    HDC dc = lpDrawItemStruct->hDC;
    const bool enabled = (lpDrawItemStruct->itemState & ODS_DISABLED) == 0;
    CRect r(lpDrawItemStruct->rcItem);
    const int saved = ::SaveDC(dc);

    FillSolidRect(dc, r, enabled ? (g_darkMode ? RGB(0x33, 0x33, 0x33) : RGB(0xF5, 0xF5, 0xF5)) : ThemeColors.clrDialogBack);
    FrameSolidRect(dc, r, enabled ? EnabledFrameColor(ThemeColors.clrBorder, g_darkMode) : ThemeColors.clrEdgeLight);

    // the chevron: two one-pixel strokes, one pixel apart
    HPEN pen = ::CreatePen(PS_SOLID, 1, enabled ? ThemeColors.clrText : ThemeColors.clrDisabledText);
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    const int x0 = r.right - ScaleByDpi(15);
    // LineTo leaves out its end point, so each stroke runs down to x0 + 4 and back up to x0 + 8,
    // level with its start.
    for (int y0 = r.top + ScaleByDpi(9), n = 0; n < 2; ++n, ++y0) {
        ::MoveToEx(dc, x0, y0, nullptr);
        ::LineTo(dc, x0 + 4, y0 + 4);
        ::LineTo(dc, x0 + 9, y0 - 1);
    }
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);

    if (enabled) {
        // From here r is the swatch, clear of the chevron, and the focus rectangle below is drawn
        // around it.
        r.right -= ScaleByDpi(18);
        r.DeflateRect(ScaleByDpi(4), ScaleByDpi(4));
        FillSolidRect(dc, r, m_color);
    }
    if (lpDrawItemStruct->itemState & ODS_FOCUS) {
        r.InflateRect(1, 1);
        ::DrawFocusRect(dc, &r);
    }
    ::RestoreDC(dc, saved);
}

// Slightly wider than the strip DrawItem keeps for the chevron: at 96 DPI a 40 pixel button opens
// the pop-up from x = 20, while the swatch ends at 18.
CRect CQvColorButton::ChevronRect() const
{
    CRect r;
    GetClientRect(&r);
    r.left = r.right - ScaleByDpi(20);
    return r;
}

BOOL CQvColorButton::OnSetCursor(CWnd*, UINT, UINT)
{
    return SetHandCursor();
}

void CQvColorButton::SendToParent(UINT message, COLORREF color)
{
    if (CWnd* parent = GetParent()) parent->SendMessage(message, color, GetDlgCtrlID());
}

// Posted so that the parent handles it from its queue, after the calling handler has finished with
// m_color.
void CQvColorButton::PostValueCommitted()
{
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_QV_VALUECOMMITTED, 0, 0);
}

// RDW_UPDATENOW paints before the call returns, so the new colour is visible before the parent
// hears of it.
void CQvColorButton::RedrawNow()
{
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CQvColorButton::OnClicked()
{
    // BN_CLICKED carries no position, so the cursor is asked for it.
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    if (ChevronRect().PtInRect(cursor)) {
        if (m_popup) return;
        CString label;
        label.LoadString(IDS_QV_MORE_COLORS);
        CRect r;
        GetWindowRect(&r);
        auto* popup = new CQvColorPopup(r.left, r.bottom, m_color, this, label);
        // A pop-up without a window can never close and delete itself, so it is deleted here.
        if (!popup->GetSafeHwnd()) {
            delete popup;
            return;
        }
        m_popup = popup;
        SendToParent(WM_QV_COLORPOPUPOPENED, m_color);
        return;
    }
    // The modal picker runs its own message loop, in which this window may be destroyed. The
    // handle is copied so that this can be tested without touching members.
    const HWND self = m_hWnd;
    CWnd* parent = GetParent();
    COLORREF chosen = m_color;
    if (RunColorPicker(m_color, parent ? parent->m_hWnd : nullptr, chosen)) {
        if (!::IsWindow(self)) return;
        Invalidate();
        // Sent to the button itself, so a picker choice takes the same route as one from the
        // pop-up.
        if (chosen != m_color) SendMessage(WM_QV_COLORSELECTED, chosen, 0);
    } else if (parent && ::IsWindow(parent->m_hWnd)) {
        parent->SendMessage(WM_QV_COLORPICKERPREVIEW, static_cast<WPARAM>(-1), 0);
    }
}

LRESULT CQvColorButton::OnColorSelected(WPARAM wParam, LPARAM)
{
    const COLORREF color = static_cast<COLORREF>(wParam);
    // The parent handles these two messages before m_color is updated, and gets them even when the
    // colour is unchanged.
    SendToParent(WM_QV_COLORPOPUPCLOSED, color);
    SendToParent(WM_QV_COLORSELECTED, color);
    if (color == m_color) return 0;
    m_color = color;
    RedrawNow();
    SendToParent(WM_QV_COLORCHANGED, color);
    PostValueCommitted();
    return 0;
}

LRESULT CQvColorButton::OnColorCancelled(WPARAM wParam, LPARAM)
{
    const COLORREF color = static_cast<COLORREF>(wParam);
    // wParam is the colour to restore, which undoes previews. Unlike in OnColorSelected, m_color
    // is already set when the parent is told.
    m_color = color;
    RedrawNow();
    SendToParent(WM_QV_COLORPOPUPCLOSED, color);
    SendToParent(WM_QV_COLORCANCELLED, color);
    return 0;
}

LRESULT CQvColorButton::OnColorPreview(WPARAM wParam, LPARAM)
{
    if (!m_tracking) return 0;
    m_color = static_cast<COLORREF>(wParam);
    RedrawNow();
    PostValueCommitted();
    return 0;
}

void CQvColorButton::OnDestroy()
{
    // Done while the button's window still exists, so a message from the closing pop-up can still
    // arrive.
    if (m_popup && m_popup->GetSafeHwnd()) m_popup->DestroyWindow();
    CButton::OnDestroy();
}
