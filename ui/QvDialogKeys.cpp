// Keys a dialog handles before the dialog manager: Enter on a skinned push button, Tab, and the
// number stepping of an edit followed by a spin control.
#include "ui/QvDialog.h"
#include "ui/DialogKeys.h"

BOOL CQvDialog::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN) return CDialog::PreTranslateMessage(pMsg);
    HWND focus = ::GetFocus();
    const int focusKind = GetSkinnedKind(focus);
    switch (pMsg->wParam) {
    case VK_RETURN:
        if (focusKind == kSkinButton) {
            PostMessage(WM_COMMAND, static_cast<WPARAM>(::GetDlgCtrlID(focus)), 0);
            return TRUE;
        }
        break;
    case VK_TAB: {
        const BOOL backwards = ::GetKeyState(VK_SHIFT) < 0;
        HWND next = ::GetNextDlgTabItem(m_hWnd, focus, backwards);
        if (next) {
            ::SetFocus(next);
            if (GetSkinnedKind(next) == kSkinEdit) {
                ::SendMessageW(next, EM_SETSEL, 0, -1);
                ::SendMessageW(next, EM_SCROLLCARET, 0, 0);
            }
        }
        return TRUE;
    }
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
        const bool pageKey = pMsg->wParam == VK_PRIOR || pMsg->wParam == VK_NEXT;
        if (focusKind != kSkinEdit) {
            if (pageKey) return TRUE;   // page keys do nothing outside a skinned edit
            break;
        }
        HWND spin = ::GetWindow(focus, GW_HWNDNEXT);
        if (GetSkinnedKind(spin) != kSkinSpin) break;
        ApplyQvSpinStep(focus, spin, static_cast<UINT>(pMsg->wParam));
        return TRUE;
    }
    default:
        break;
    }
    return CDialog::PreTranslateMessage(pMsg);
}
