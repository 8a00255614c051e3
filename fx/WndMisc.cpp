// CWnd: the thin members over the window functions (styles, text, geometry, painting,
// relations, dialog items, focus, capture, timers, menus).
#include "fx/Wnd.h"
#include "fx/Controls.h"

// --------------------------------------------------------------------------------------------- styles

DWORD CWnd::GetStyle() const
{
    return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE));
}

DWORD CWnd::GetExStyle() const
{
    return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_EXSTYLE));
}

// Shared by all four ModifyStyle and ModifyStyleEx members; nStyleOffset picks the normal or the
// extended style word. FALSE means the requested bits were already in place, so neither the style
// nor the frame was touched.
static BOOL ModifyStyleOf(HWND hWnd, int nStyleOffset, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD dwStyle = static_cast<DWORD>(::GetWindowLongW(hWnd, nStyleOffset));
    // Removal comes before addition, so a bit named in both masks ends up set. With dwStyle 0x5,
    // dwRemove 0x4 and dwAdd 0x2 the result is 0x3.
    DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNewStyle) return FALSE;
    ::SetWindowLongW(hWnd, nStyleOffset, static_cast<LONG>(dwNewStyle));
    // Windows caches frame data, so a change to border or caption styles shows only after a
    // SetWindowPos with SWP_FRAMECHANGED. The caller passes that in nFlags; with 0 this step is
    // skipped and only the style word changes.
    if (nFlags)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL PASCAL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleOf(hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL PASCAL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleOf(hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleOf(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleOf(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

// Returns the previous ID, not a success flag.
int CWnd::SetDlgCtrlID(int nID)
{
    return static_cast<int>(::SetWindowLongPtrW(m_hWnd, GWLP_ID, nID));
}

// --------------------------------------------------------------------------------------------- text, font, icon

int CWnd::GetWindowText(LPWSTR lpszStringBuf, int nMaxCount) const
{
    return ::GetWindowTextW(m_hWnd, lpszStringBuf, nMaxCount);
}

void CWnd::GetWindowText(CString& rString) const
{
    // The reported length may exceed the real one, so it only sizes the buffer; the count that
    // GetWindowTextW returns decides the final length.
    int n = ::GetWindowTextLengthW(m_hWnd);
    // The extra character is room for the terminating null, which GetWindowTextW counts in its
    // limit.
    LPWSTR p = rString.GetBuffer(n + 1);
    n = ::GetWindowTextW(m_hWnd, p, n + 1);
    rString.ReleaseBuffer(n > 0 ? n : 0);
}

CString CWnd::GetWindowText() const
{
    CString s;
    GetWindowText(s);
    return s;
}

// The window keeps using the font handle without taking ownership, so the font must outlive its
// use by the window. bRedraw travels in lParam.
void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    ::SendMessageW(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(pFont->GetSafeHandle()), bRedraw);
}

CFont* CWnd::GetFont() const
{
    return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)));
}

// The previous icon, which WM_SETICON returns, is dropped here; call GetIcon first if it is still
// needed.
void CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    ::SendMessageW(m_hWnd, WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon));
}

HICON CWnd::GetIcon(BOOL bBigIcon) const
{
    return reinterpret_cast<HICON>(::SendMessageW(m_hWnd, WM_GETICON, bBigIcon ? ICON_BIG : ICON_SMALL, 0));
}

// --------------------------------------------------------------------------------------------- geometry

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(lpRect), 2);
}

// A RECT is passed as two points. With a count of exactly 2, MapWindowPoints also keeps left and
// right in order when a mirrored (right-to-left) window is involved.
void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const
{
    ::MapWindowPoints(m_hWnd, pwndTo->GetSafeHwnd(), lpPoint, nCount);
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const
{
    ::MapWindowPoints(m_hWnd, pwndTo->GetSafeHwnd(), reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

// Turns edges into a position and size: {10, 20, 110, 70} becomes x 10, y 20, width 100, height
// 50.
void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    ::MoveWindow(m_hWnd, lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    // &wndTop, &wndBottom, &wndTopMost, &wndNoTopMost carry the special positions
    return ::SetWindowPos(m_hWnd, pWndInsertAfter->GetSafeHwnd(), x, y, cx, cy, nFlags);
}

// These four wrap special constants rather than real windows, so they are meaningful only as the
// pWndInsertAfter argument of SetWindowPos. HWND_TOP is itself the null handle.
const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const
{
    // The API checks this size field, so it is filled in here and callers need not set it.
    lpwndpl->length = sizeof(WINDOWPLACEMENT);
    return ::GetWindowPlacement(m_hWnd, lpwndpl);
}

BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl)
{
    // Works on a copy because the caller's structure is const and its length field may not be set.
    WINDOWPLACEMENT wp = *lpwndpl;
    wp.length = sizeof wp;
    return ::SetWindowPlacement(m_hWnd, &wp);
}

// Works in the coordinates SetWindowPos expects: the parent's client area for a child, the screen
// for other windows. rcCenter is the rectangle to centre on and rcArea the one to stay inside; the
// size and Z order do not change.
void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    // centre on the owner (or the given window) when it is visible, else on the work area
    HWND hWndCenter = pAlternateOwner ? pAlternateOwner->m_hWnd
                                      : ((GetStyle() & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER));
    RECT rcDlg, rcArea, rcCenter;
    ::GetWindowRect(m_hWnd, &rcDlg);
    if (GetStyle() & WS_CHILD) {
        // The centring window may differ from the parent, so its client rectangle is mapped into
        // the parent's client coordinates before the two are combined.
        HWND hWndParent = ::GetParent(m_hWnd);
        ::GetClientRect(hWndParent, &rcArea);
        ::GetClientRect(hWndCenter, &rcCenter);
        ::MapWindowPoints(hWndCenter, hWndParent, reinterpret_cast<LPPOINT>(&rcCenter), 2);
    } else {
        // The monitor is chosen by the centring window when there is one, so a dialog opens on its
        // owner's screen even if it was created on another.
        MONITORINFO mi = {sizeof mi};
        ::GetMonitorInfoW(::MonitorFromWindow(hWndCenter ? hWndCenter : m_hWnd, MONITOR_DEFAULTTONEAREST), &mi);
        rcArea = mi.rcWork;
        // A minimised window has no useful screen rectangle, so it is treated like a hidden one
        // and the work area is used instead.
        if (hWndCenter && ::IsWindowVisible(hWndCenter) && !::IsIconic(hWndCenter))
            ::GetWindowRect(hWndCenter, &rcCenter);
        else
            rcCenter = rcArea;
    }
    int w = rcDlg.right - rcDlg.left, h = rcDlg.bottom - rcDlg.top;
    // Midpoint less half the size: a centre rectangle from 100 to 500 and a width of 200 give 300
    // - 100 = 200.
    int x = (rcCenter.left + rcCenter.right) / 2 - w / 2;
    int y = (rcCenter.top + rcCenter.bottom) / 2 - h / 2;
    // The right edge is corrected before the left, and the bottom before the top, so an oversized
    // window keeps its top left corner in view. For an area of 0 to 800 and a width of 1000, x
    // goes from -100 to -200 and then to 0.
    if (x + w > rcArea.right) x = rcArea.right - w;
    if (x < rcArea.left) x = rcArea.left;
    if (y + h > rcArea.bottom) y = rcArea.bottom - h;
    if (y < rcArea.top) y = rcArea.top;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Grows a client rectangle in place to the window rectangle that the current styles need. A child
// has no menu bar, and GetMenu gives no meaningful result for one, so the menu flag is forced off
// there. The UINT argument is ignored.
void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT)
{
    ::AdjustWindowRectEx(lpClientRect, GetStyle(), ::GetMenu(m_hWnd) != nullptr && !(GetStyle() & WS_CHILD), GetExStyle());
}

// --------------------------------------------------------------------------------------------- painting

CDC* CWnd::GetDC()
{
    // Pair each successful call with ReleaseDC on the same window; the same goes for GetWindowDC.
    return CDC::FromHandle(::GetDC(m_hWnd));
}

CDC* CWnd::GetWindowDC()
{
    return CDC::FromHandle(::GetWindowDC(m_hWnd));
}

int CWnd::ReleaseDC(CDC* pDC)
{
    return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0;
}

// Belongs in WM_PAINT handling and must be matched by EndPaint with the same structure. It also
// validates the update region, which stops further WM_PAINT messages for that area.
CDC* CWnd::BeginPaint(LPPAINTSTRUCT lpPaint)
{
    return CDC::FromHandle(::BeginPaint(m_hWnd, lpPaint));
}

void CWnd::EndPaint(LPPAINTSTRUCT lpPaint)
{
    ::EndPaint(m_hWnd, lpPaint);
}

// A null pRgn invalidates the whole client area. The region is only read, so the caller still owns
// it.
void CWnd::InvalidateRgn(CRgn* pRgn, BOOL bErase)
{
    ::InvalidateRgn(m_hWnd, pRgn ? static_cast<HRGN>(pRgn->m_hObject) : nullptr, bErase);
}

void CWnd::ValidateRgn(CRgn* pRgn)
{
    ::ValidateRgn(m_hWnd, pRgn ? static_cast<HRGN>(pRgn->m_hObject) : nullptr);
}

// When both a region and a rectangle are given, the API uses the region; when both are null, the
// whole client area is affected.
BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags)
{
    return ::RedrawWindow(m_hWnd, lpRectUpdate, prgnUpdate ? static_cast<HRGN>(prgnUpdate->m_hObject) : nullptr, flags);
}

void CWnd::Print(CDC* pDC, DWORD dwFlags) const
{
    ::SendMessageW(m_hWnd, WM_PRINT, reinterpret_cast<WPARAM>(pDC->GetSafeHdc()), dwFlags);
}

void CWnd::PrintClient(CDC* pDC, DWORD dwFlags) const
{
    ::SendMessageW(m_hWnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(pDC->GetSafeHdc()), dwFlags);
}

BOOL CWnd::PrintWindow(CDC* pDC, UINT nFlags) const
{
    return ::PrintWindow(m_hWnd, pDC->GetSafeHdc(), nFlags);
}

void CWnd::ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect, LPCRECT lpClipRect)
{
    ::ScrollWindow(m_hWnd, xAmount, yAmount, lpRect, lpClipRect);
}

int CWnd::ScrollWindowEx(int dx, int dy, LPCRECT lpRectScroll, LPCRECT lpRectClip, CRgn* prgnUpdate,
                         LPRECT lpRectUpdate, UINT flags)
{
    return ::ScrollWindowEx(m_hWnd, dx, dy, lpRectScroll, lpRectClip,
                            prgnUpdate ? static_cast<HRGN>(prgnUpdate->m_hObject) : nullptr, lpRectUpdate, flags);
}

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask) const
{
    // Size and mask are overwritten, so nMask alone decides which fields are filled in.
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}

BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    // Only the size is set here; the caller must choose fMask. The API returns the scroll position
    // rather than a success code, so that value is dropped and the result is TRUE in every case.
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, nBar, lpScrollInfo, bRedraw);
    return TRUE;
}

int CWnd::GetScrollLimit(int nBar) const
{
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    if (!::GetScrollInfo(m_hWnd, nBar, &si)) return 0;
    // The highest position the thumb can reach is less than nMax when a page size is set: a range
    // of 0 to 99 with a page of 10 gives 99 - 9 = 90. With no page size it is nMax itself.
    int limit = si.nMax - (si.nPage > 0 ? static_cast<int>(si.nPage) - 1 : 0);
    // A page larger than the range would push the limit below the minimum: 0 to 9 with a page of
    // 20 gives -10, so nMin is returned.
    return limit < si.nMin ? si.nMin : limit;
}

// --------------------------------------------------------------------------------------------- relations

CWnd* CWnd::GetParent() const
{
    // For a top-level popup the API returns the owner instead of a parent.
    return FromHandle(::GetParent(m_hWnd));
}

CWnd* CWnd::SetParent(CWnd* pWndNewParent)
{
    return FromHandle(::SetParent(m_hWnd, pWndNewParent->GetSafeHwnd()));
}

CWnd* CWnd::GetOwner() const
{
    // An explicitly stored owner takes precedence over the window's parent.
    if (m_hWndOwner) return FromHandle(m_hWndOwner);
    return GetParent();
}

CWnd* CWnd::GetTopLevelParent() const
{
    // Climbs only while WS_CHILD is set, since GetParent on a popup would step on to its owner. A
    // window that is not a child yields itself.
    HWND hWnd = m_hWnd;
    while (hWnd && (::GetWindowLongW(hWnd, GWL_STYLE) & WS_CHILD)) hWnd = ::GetParent(hWnd);
    return FromHandle(hWnd);
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    return FromHandle(::GetDlgItem(m_hWnd, nID));
}

// Each level checks its direct children before descending, but the first child's whole subtree is
// searched before the second's. A deep match under the first child therefore beats a shallower one
// under the second. With bOnlyPerm, windows without a permanent CWnd are passed over as matches
// but still searched.
static HWND FindDescendant(HWND hWnd, int nID, BOOL bOnlyPerm)
{
    // the children first, then their descendants
    for (HWND h = ::GetTopWindow(hWnd); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (::GetDlgCtrlID(h) == nID && (!bOnlyPerm || CWnd::FromHandlePermanent(h))) return h;
    }
    for (HWND h = ::GetTopWindow(hWnd); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (HWND found = FindDescendant(h, nID, bOnlyPerm)) return found;
    }
    return nullptr;
}

CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const
{
    HWND h = FindDescendant(m_hWnd, nID, bOnlyPerm);
    return bOnlyPerm ? FromHandlePermanent(h) : FromHandle(h);
}

CWnd* CWnd::GetWindow(UINT nCmd) const
{
    return FromHandle(::GetWindow(m_hWnd, nCmd));
}

CWnd* CWnd::GetNextWindow(UINT nFlag) const
{
    return FromHandle(::GetWindow(m_hWnd, nFlag));
}

CWnd* CWnd::GetTopWindow() const
{
    return FromHandle(::GetTopWindow(m_hWnd));
}

CWnd* CWnd::GetLastActivePopup() const
{
    return FromHandle(::GetLastActivePopup(m_hWnd));
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    return FromHandle(::GetNextDlgTabItem(m_hWnd, pWndCtl->GetSafeHwnd(), bPrevious));
}

CWnd* CWnd::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    return FromHandle(::GetNextDlgGroupItem(m_hWnd, pWndCtl->GetSafeHwnd(), bPrevious));
}

CWnd* CWnd::ChildWindowFromPoint(POINT point, UINT nFlags) const
{
    // The point is in client coordinates and only immediate children are considered. A point
    // inside the client area but over no child yields this window itself.
    return FromHandle(::ChildWindowFromPointEx(m_hWnd, point, nFlags));
}

CWnd* PASCAL CWnd::WindowFromPoint(POINT point)
{
    // Takes screen coordinates, unlike ChildWindowFromPoint.
    return FromHandle(::WindowFromPoint(point));
}

CWnd* PASCAL CWnd::GetDesktopWindow()
{
    return FromHandle(::GetDesktopWindow());
}

CWnd* PASCAL CWnd::FindWindow(LPCWSTR lpszClassName, LPCWSTR lpszWindowName)
{
    return FromHandle(::FindWindowW(lpszClassName, lpszWindowName));
}

CWnd* PASCAL CWnd::GetActiveWindow()
{
    // Sees only windows of the calling thread; GetForegroundWindow covers the whole desktop.
    return FromHandle(::GetActiveWindow());
}

CWnd* PASCAL CWnd::GetForegroundWindow()
{
    return FromHandle(::GetForegroundWindow());
}

CWnd* CWnd::SetActiveWindow()
{
    return FromHandle(::SetActiveWindow(m_hWnd));
}

// --------------------------------------------------------------------------------------------- dialog items

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendDlgItemMessageW(m_hWnd, nID, message, wParam, lParam);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    HWND hWnd = ::GetDlgItem(m_hWnd, nID);
    // Cleared before the lookup result is tested, so a missing item leaves an empty string and a
    // result of 0, not old text.
    rString.Empty();
    if (!hWnd) return 0;
    // A local object borrows the handle just to reuse the CString form of GetWindowText.
    CWnd wrapper(hWnd);
    wrapper.GetWindowText(rString);
    // The control is only borrowed, so the handle is taken out before the wrapper is destroyed.
    wrapper.m_hWnd = nullptr;
    return rString.GetLength();
}

UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    // A result of 0 can be a real value or a failed conversion; lpTrans tells them apart. Cast the
    // result to int when bSigned is set.
    return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
}

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const
{
    // Walks the IDs numerically with both ends included, so the group's IDs should be consecutive.
    // The first checked button wins, and 0 means none is checked.
    for (int nID = nIDFirstButton; nID <= nIDLastButton; nID++) {
        if (::IsDlgButtonChecked(m_hWnd, nID)) return nID;
    }
    return 0;
}

// --------------------------------------------------------------------------------------------- focus, capture, timers

CWnd* CWnd::SetFocus()
{
    // Returns the window that had the focus before, which may be none.
    return FromHandle(::SetFocus(m_hWnd));
}

CWnd* PASCAL CWnd::GetFocus()
{
    return FromHandle(::GetFocus());
}

CWnd* CWnd::SetCapture()
{
    return FromHandle(::SetCapture(m_hWnd));
}

CWnd* PASCAL CWnd::GetCapture()
{
    return FromHandle(::GetCapture());
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    // With a null lpfnTimer, ticks arrive as WM_TIMER messages to this window. Reusing an nIDEvent
    // on the same window replaces the running timer.
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    return ::KillTimer(m_hWnd, nIDEvent);
}

// --------------------------------------------------------------------------------------------- messages

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    // Waits until the window procedure has handled the message, so pointers to local data may be
    // passed.
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    // Returns before the message is handled, so data that wParam or lParam points to must outlive
    // this call.
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::SendNotifyMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    // Waits like SendMessage for a window of the calling thread, but returns at once for a window
    // of another thread.
    return ::SendNotifyMessageW(m_hWnd, message, wParam, lParam);
}

// --------------------------------------------------------------------------------------------- menus

CMenu* CWnd::GetMenu() const
{
    return CMenu::FromHandle(::GetMenu(m_hWnd));
}

BOOL CWnd::SetMenu(CMenu* pMenu)
{
    // The menu that was attached before is not destroyed; the caller must keep track of it.
    return ::SetMenu(m_hWnd, pMenu->GetSafeHmenu());
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const
{
    // With bRevert TRUE the window's modified system menu is discarded and the API returns null;
    // pass FALSE to get a menu that can be changed.
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert));
}

// Skips SetWindowPos when the window already has the requested place and size, which avoids
// needless messages and repainting. FALSE can therefore mean nothing to do as well as failure.
BOOL AfxRepositionWindow(HWND hWnd, int x, int y, int cx, int cy)
{
    if (!hWnd) return FALSE;
    RECT rcOld = {};
    // The window rectangle comes in screen coordinates, while a child's x and y are relative to
    // its parent's client area, so it is mapped before comparing. With a parent client origin at
    // (100, 50), a child at screen (110, 70) compares as (10, 20). If the rectangle can't be read,
    // the move is attempted anyway.
    if (::GetWindowRect(hWnd, &rcOld)) {
        ::MapWindowPoints(nullptr, ::GetParent(hWnd), reinterpret_cast<POINT*>(&rcOld), 2);
        if (rcOld.left == x && rcOld.top == y && rcOld.right - rcOld.left == cx && rcOld.bottom - rcOld.top == cy)
            return FALSE;
    }
    return ::SetWindowPos(hWnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}
