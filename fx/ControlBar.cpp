// CControlBar: sizes for the frame's layout, the idle update of the bar's items and the
// forwarding of its controls' commands to the owner.
#include "fx/ControlBar.h"
#include "fx/FrameWnd.h"
#include "fx/DockBar.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CFrameWnd* CControlBar::GetDockingFrame() const
{
    return m_pDockSite ? m_pDockSite : GetParentFrame();
}

void CControlBar::EnableDocking(DWORD dwDockStyle)
{
    m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
}

BOOL CControlBar::IsVisible() const
{
    if (!m_hWnd || !(::GetWindowLongW(m_hWnd, GWL_STYLE) & WS_VISIBLE)) return FALSE;
    if (IsFloating()) {
        HWND hWndParent = ::GetParent(m_hWnd);
        return hWndParent && ::IsWindowVisible(hWndParent);
    }
    return TRUE;
}

void CControlBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom)
{
    m_cxLeftBorder = cxLeft;
    m_cyTopBorder = cyTop;
    m_cxRightBorder = cxRight;
    m_cyBottomBorder = cyBottom;
}

void CControlBar::CalcInsideRect(CRect& rect, BOOL) const
{
    rect.left += m_cxLeftBorder;
    rect.top += m_cyTopBorder;
    rect.right -= m_cxRightBorder;
    rect.bottom -= m_cyBottomBorder;
}

void CControlBar::PostNcDestroy()
{
    if (m_bAutoDelete) delete this;
}

void CControlBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // a double-click on a docked bar that may float floats it where it is
    if (m_pDockSite && m_pDockBar && (m_dwDockStyle & CBRS_ALIGN_ANY)) {
        CRect rc;
        GetWindowRect(&rc);
        m_pDockSite->FloatControlBar(this, rc.TopLeft(), IsHorzDocked() ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
        return;
    }
    CWnd::OnLButtonDblClk(nFlags, point);
}

CSize CControlBar::StretchedSize(CSize size, BOOL bStretch, BOOL bHorz)
{
    if (bStretch) {
        if (bHorz)
            size.cx = 32767;
        else
            size.cy = 32767;
    }
    return size;
}

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    return StretchedSize(CSize(0, 0), bStretch, bHorz);
}

CSize CControlBar::CalcDynamicLayout(int, DWORD nMode)
{
    return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZ) != 0);
}

BOOL CControlBar::PreTranslateMessage(MSG* pMsg)
{
    return CWnd::PreTranslateMessage(pMsg);
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        LRESULT lResult = CWnd::WindowProc(message, wParam, lParam);
        // a bar made in a frame (or in one of its dock bars) is one of the frame's bars
        if (lResult != -1) {
            if (CFrameWnd* pFrame = GetParentFrame()) {
                if (!pFrame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd))) pFrame->AddControlBar(this);
            }
        }
        return lResult;
    }
    case WM_DESTROY:
        if (m_pDockBar) m_pDockBar->RemoveControlBar(this);
        if (m_pDockSite) m_pDockSite->RemoveControlBar(this);
        return CWnd::WindowProc(message, wParam, lParam);
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_COMPAREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: {
        LRESULT lResult = 0;
        if (OnWndMsg(message, wParam, lParam, &lResult)) return lResult;
        // the bar's controls are the frame's: their commands go to the owner
        CWnd* pOwner = GetOwner();
        if (pOwner && pOwner->m_hWnd && pOwner->m_hWnd != m_hWnd) return pOwner->SendMessage(message, wParam, lParam);
        return DefWindowProc(message, wParam, lParam);
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    if (!IsWindowVisible()) return 0;
    // the owner's handlers decide when the owner is a frame, else the frame the bar sits in
    CWnd* pOwner = GetOwner();
    CFrameWnd* pTarget = pOwner && pOwner->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(pOwner)
                                                                            : GetParentFrame();
    if (pTarget) OnUpdateCmdUI(pTarget, static_cast<BOOL>(wParam));
    return 0;
}
