// CDialogBar: a dialog template as a control bar.
#include "fx/DialogBar.h"
#include "fx/Dialog.h"
#include "fx/FrameWnd.h"
#include "fx/Resource.h"

// Makes a docked child window out of a dialog template. Create loads the template, makes the
// window under the creation hook, measures it and then turns it into a child of the parent.
// CalcFixedLayout later answers from the measured size, so it needs a successful Create first.
IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

BEGIN_MESSAGE_MAP(CDialogBar, CControlBar)
    ON_MESSAGE(WM_INITDIALOG, OnInitDialog)
END_MESSAGE_MAP()

BOOL CDialogBar::Create(CWnd* pParentWnd, LPCWSTR lpszTemplateName, UINT nStyle, UINT nID)
{
    if (!pParentWnd || !lpszTemplateName) return FALSE;
    m_dwStyle = nStyle & CBRS_ALL;
    HINSTANCE hInst = AfxFindResourceHandle(lpszTemplateName, reinterpret_cast<LPCWSTR>(RT_DIALOG));
    HRSRC hRes = hInst ? ::FindResourceW(hInst, lpszTemplateName, reinterpret_cast<LPCWSTR>(RT_DIALOG)) : nullptr;
    HGLOBAL hGlobal = hRes ? ::LoadResource(hInst, hRes) : nullptr;
    auto* pTemplate = hGlobal ? static_cast<LPCDLGTEMPLATEW>(::LockResource(hGlobal)) : nullptr;
    if (!pTemplate) return FALSE;
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamW(hInst, pTemplate, pParentWnd->m_hWnd, AfxDlgProc, 0);
    if (!AfxUnhookWindowCreate()) {
        PostNcDestroy();
        return FALSE;
    }
    if (!hWnd) return FALSE;
    // the template's size is the bar's default size; the bar is a child with the bar's id
    CRect rc;
    // Measured before the styles change, so a caption or border of the template counts in the
    // size.
    GetWindowRect(&rc);
    m_sizeDefault = rc.Size();
    // WS_CHILD has to be set before SetParent, which does not change the style itself.
    ModifyStyle(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | DS_MODALFRAME, WS_CHILD);
    if (::GetParent(m_hWnd) != pParentWnd->m_hWnd) ::SetParent(m_hWnd, pParentWnd->m_hWnd);
    ModifyStyleEx(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE, 0);
    SetDlgCtrlID(static_cast<int>(nID));
    if (nStyle & WS_VISIBLE) ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}

LRESULT CDialogBar::OnInitDialog(WPARAM, LPARAM)
{
    Default();
    return FALSE;   // a bar never takes the focus by itself
}

CSize CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // A bar of 300 by 40 gives 32767 by 40 when stretched horizontally and 300 by 32767 when
    // stretched vertically.
    if (bStretch) return bHorz ? CSize(32767, m_sizeDefault.cy) : CSize(m_sizeDefault.cx, 32767);
    return m_sizeDefault;
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}
