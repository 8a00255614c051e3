// CCmdUI and the two update passes that use it: menu items when a popup opens, and the controls
// of a bar or dialog in the idle pass.
#include "fx/CmdUI.h"
#include "fx/Controls.h"
#include "fx/Wnd.h"

void CCmdUI::Enable(BOOL bOn)
{
    if (m_pMenu) {
        if (m_pSubMenu) return;   // an item that opens a popup is not disabled through its first item
        m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_pOther && m_pOther->m_hWnd) {
        HWND hWnd = m_pOther->m_hWnd;
        // a control that loses its enabled state must not keep the focus
        if (!bOn && ::GetFocus() == hWnd) {
            HWND hWndParent = ::GetParent(hWnd);
            if (hWndParent) ::SendMessageW(hWndParent, WM_NEXTDLGCTL, 0, FALSE);
        }
        ::EnableWindow(hWnd, bOn);
    }
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_pMenu) {
        if (m_pSubMenu) return;
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_pOther && m_pOther->m_hWnd) {
        if (::SendMessageW(m_pOther->m_hWnd, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)
            ::SendMessageW(m_pOther->m_hWnd, BM_SETCHECK, nCheck, 0);
    }
}

void CCmdUI::SetRadio(BOOL bOn)
{
    if (m_pMenu) {
        if (m_pSubMenu) return;
        MENUITEMINFOW mii = {};
        mii.cbSize = sizeof mii;
        mii.fMask = MIIM_FTYPE | MIIM_STATE;
        if (!::GetMenuItemInfoW(m_pMenu->m_hMenu, m_nIndex, TRUE, &mii)) return;
        mii.fType |= MFT_RADIOCHECK;
        mii.fState = bOn ? (mii.fState | MFS_CHECKED) : (mii.fState & ~MFS_CHECKED);
        ::SetMenuItemInfoW(m_pMenu->m_hMenu, m_nIndex, TRUE, &mii);
    } else {
        SetCheck(bOn ? 1 : 0);
    }
}

void CCmdUI::SetText(LPCWSTR lpszText)
{
    if (!lpszText) return;
    if (m_pMenu) {
        if (m_pSubMenu) return;
        // keep the item's state and id, change its text only
        UINT nState = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBARBREAK | MF_MENUBREAK);
        m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | nState, m_nID, lpszText);
    } else if (m_pOther && m_pOther->m_hWnd) {
        CString current;
        m_pOther->GetWindowText(current);
        if (current.Compare(lpszText) != 0) m_pOther->SetWindowText(lpszText);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF) return TRUE;   // separators and items without ids
    m_bEnableChanged = FALSE;
    BOOL bResult = pTarget->OnCmdMsg(m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), this, nullptr);
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info;
        if (!pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info)) Enable(FALSE);
    }
    return bResult;
}

// --------------------------------------------------------------------------------------------- menus

void CWnd::UpdateMenuCommandUI(CMenu* pPopupMenu, BOOL bDisableIfNoHndler)
{
    if (!pPopupMenu || !pPopupMenu->m_hMenu) return;
    CCmdUI state;
    state.m_pMenu = pPopupMenu;
    state.m_nIndexMax = pPopupMenu->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
        state.m_nID = pPopupMenu->GetMenuItemID(state.m_nIndex);
        if (state.m_nID == 0) continue;   // separator
        if (state.m_nID == static_cast<UINT>(-1)) {
            // an item that opens a popup: its first item's handlers speak for it; never disabled
            // for want of a handler
            state.m_pSubMenu = pPopupMenu->GetSubMenu(state.m_nIndex);
            if (!state.m_pSubMenu) continue;
            state.m_nID = state.m_pSubMenu->GetMenuItemID(0);
            if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1)) continue;
            state.DoUpdate(this, FALSE);
        } else {
            state.m_pSubMenu = nullptr;
            // system commands (0xF000 and up) are the system's business
            state.DoUpdate(this, bDisableIfNoHndler && state.m_nID < 0xF000);
        }
        // handlers may have removed or added items: stay on the item after this one
        UINT nCount = pPopupMenu->GetMenuItemCount();
        if (nCount < state.m_nIndexMax) {
            state.m_nIndex -= (state.m_nIndexMax - nCount);
            while (state.m_nIndex < nCount && pPopupMenu->GetMenuItemID(state.m_nIndex) == state.m_nID) state.m_nIndex++;
        }
        state.m_nIndexMax = nCount;
    }
}

// --------------------------------------------------------------------------------------------- controls

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    if (!pTarget) return;
    CCmdUI state;
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        CWnd wndTemp(hWndChild);   // a plain wrapper: the child is not taken over
        state.m_nID = static_cast<UINT>(::GetDlgCtrlID(hWndChild));
        state.m_pOther = &wndTemp;
        // a control with its own update handler updates itself
        CWnd* pChild = FromHandlePermanent(hWndChild);
        BOOL bDone = FALSE;
        if (pChild)
            bDone = pChild->CCmdTarget::OnCmdMsg(0, MAKELONG(0xFFFF, WM_COMMAND + WM_REFLECT_BASE), &state, nullptr);
        // then this window's own update handlers (a bar's)
        if (!bDone) bDone = CCmdTarget::OnCmdMsg(state.m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr);
        if (!bDone) {
            // only push buttons are disabled for want of a handler; check boxes, radio buttons and
            // group boxes keep working on their own
            BOOL bDisable = bDisableIfNoHndler;
            if (bDisable) {
                if (!(::SendMessageW(hWndChild, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)) {
                    bDisable = FALSE;
                } else {
                    UINT nStyle = static_cast<UINT>(::GetWindowLongW(hWndChild, GWL_STYLE) & 0x0F);
                    if (nStyle == BS_AUTOCHECKBOX || nStyle == BS_AUTO3STATE || nStyle == BS_GROUPBOX ||
                        nStyle == BS_AUTORADIOBUTTON)
                        bDisable = FALSE;
                }
            }
            state.DoUpdate(pTarget, bDisable);
        }
        wndTemp.m_hWnd = nullptr;
    }
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        if (bOnlyPerm) {
            // framework objects only, called directly: system controls never see the message
            if (CWnd* pWnd = FromHandlePermanent(hWndChild)) FxCallWndProc(pWnd, hWndChild, message, wParam, lParam);
        } else {
            ::SendMessageW(hWndChild, message, wParam, lParam);
        }
        if (bDeep && ::GetTopWindow(hWndChild)) {
            CWnd wndTemp(hWndChild);
            wndTemp.SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
            wndTemp.m_hWnd = nullptr;
        }
    }
}
