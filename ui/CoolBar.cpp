// CCoolBar: creation of the rebar and its bands, its layout sizes, its background and the
// height-change notification.
#include "ui/CoolBar.h"
#include "fx/FrameWnd.h"
#include "globals/AppGlobals.h"
#include <algorithm>

IMPLEMENT_DYNAMIC(CCoolBar, CControlBar)

BEGIN_MESSAGE_MAP(CCoolBar, CControlBar)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_NOTIFY_REFLECT(RBN_HEIGHTCHANGE, OnHeightChange)
END_MESSAGE_MAP()

BOOL CCoolBar::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwBarStyle, UINT nID)
{
    if (!pParentWnd || !pParentWnd->m_hWnd) return FALSE;
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_COOL_CLASSES};
    ::InitCommonControlsEx(&icc);
    SetBarStyle(dwBarStyle);
    dwStyle |= WS_CHILD | CCS_NOPARENTALIGN | CCS_NODIVIDER;
    return CreateEx(0, REBARCLASSNAMEW, nullptr, dwStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
}

int CCoolBar::OnCreate(LPCREATESTRUCTW lpCreateStruct)
{
    if (CControlBar::OnCreate(lpCreateStruct) == -1) return -1;
    return CreateRebarBands();
}

CSize CCoolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CRect rc;
    GetWindowRect(&rc);
    return StretchedSize(CSize(rc.Width(), rc.Height()), bStretch, bHorz);
}

void CCoolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

COLORREF CCoolBar::SeparatorColor(COLORREF clrBack, BOOL bDark)
{
    const int num = bDark ? 3 : 8;
    return RGB(GetRValue(clrBack) * num / 9, GetGValue(clrBack) * num / 9, GetBValue(clrBack) * num / 9);
}

BOOL CCoolBar::OnEraseBkgnd(CDC* pDC)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    const COLORREF clrBack = ThemeColors.clrCoolBarBack;
    pDC->FillSolidRect(&rcClient, clrBack);
    const COLORREF clrLine = SeparatorColor(clrBack, g_darkMode);
    const int nBands = static_cast<int>(SendMessage(RB_GETBANDCOUNT));
    for (int i = 0; i < nBands; ++i) {
        RECT rcBand = {}, rcBorders = {};
        if (!SendMessage(RB_GETRECT, i, reinterpret_cast<LPARAM>(&rcBand))) continue;
        SendMessage(RB_GETBANDBORDERS, i, reinterpret_cast<LPARAM>(&rcBorders));
        // a line under the band and its borders, on the band's last row inside the bar
        const int y = std::min(rcBand.bottom + rcBorders.bottom, rcClient.bottom) - 1;
        const int x0 = rcBand.left - rcBorders.left, x1 = rcBand.right + rcBorders.right;
        if (x1 > x0) pDC->FillSolidRect(x0, y, x1 - x0, 1, clrLine);
    }
    return TRUE;
}

void CCoolBar::OnPaint()
{
    // the rebar paints its bands itself
    Default();
}

void CCoolBar::OnHeightChange(NMHDR*, LRESULT* pResult)
{
    CRect rc;
    GetWindowRect(&rc);
    NotifyHeightChanged(rc);
    *pResult = 0;
}

namespace {

// The bar's own message: lay the parent out now (the rebar's own messages take the WM_USER range).
UINT LayOutParentMessage()
{
    static const UINT message = ::RegisterWindowMessageW(u"QvCoolBarLayOutParent");
    return message;
}

}  // namespace

void CCoolBar::NotifyHeightChanged(const CRect&)
{
    // the height changes several times in a row while bands are added and the window is shown:
    // the parent lays its bars out once, from its client area as it is then
    if (!m_bLayoutPending && GetParent() && PostMessage(LayOutParentMessage())) m_bLayoutPending = TRUE;
    g_desktopLayoutChanged = TRUE;
}

LRESULT CCoolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == LayOutParentMessage() && message != 0) {
        m_bLayoutPending = FALSE;
        if (CWnd* pParent = GetParent()) {
            CRect rcParent;
            pParent->GetClientRect(&rcParent);
            pParent->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(rcParent.Width(), rcParent.Height()));
        }
        return 0;
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}
