// The browser view's keys: label edits get every key, the rest become the view's commands.
#include "browser/ExplorerView.h"
#include <commctrl.h>
#include "globals/AppGlobals.h"
#include "resources/browserview_ids.h"

namespace {

bool KeyHeld(int key)
{
    // The high bit tells that the key is down; the low bit, which the mask drops, is the toggle
    // state.
    return (::GetKeyState(key) & 0x8000) != 0;
}

}  // namespace

BOOL CExplorerView::PreTranslateMessage(MSG* pMsg)
{
    // Combinations with Alt arrive as WM_SYSKEYDOWN, so Alt+Enter is seen only through the second
    // message.
    if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) {
        // an open label edit takes every key
        HWND edit = m_list.m_hWnd ? ListView_GetEditControl(m_list.m_hWnd) : nullptr;
        if (!edit && m_tree.m_hWnd) edit = TreeView_GetEditControl(m_tree.m_hWnd);
        // The message is sent on from here and TRUE ends its handling, so Backspace or Delete in a
        // name edits the text and does not go up a folder or delete files.
        if (edit && pMsg->message == WM_KEYDOWN) {
            ::TranslateMessage(pMsg);
            ::DispatchMessageW(pMsg);
            return TRUE;
        }
        if (pMsg->message == WM_SYSKEYDOWN && pMsg->wParam == VK_RETURN) {
            PostMessage(WM_COMMAND, ID_EXPLORER_PROPERTIES);
            return TRUE;
        }
        if (pMsg->message == WM_KEYDOWN && HandleKey(static_cast<UINT>(pMsg->wParam))) return TRUE;
    }
    return CView::PreTranslateMessage(pMsg);
}

BOOL CExplorerView::HandleKey(UINT key)
{
    const bool ctrl = KeyHeld(VK_CONTROL), shift = KeyHeld(VK_SHIFT);
    auto focusList = [this] {
        if (!m_bListActive && m_list.m_hWnd) m_list.SetFocus();
    };
    switch (key) {
    case VK_BACK:
        OnParentFolder();
        return TRUE;
    case VK_RETURN:
        if (m_bListActive) {
            if (ctrl) {
                PostMessage(WM_COMMAND, ID_EXPLORER_FIRST_EDITOR);
                return TRUE;
            }
            // With nothing selected GetNextItem gives -1, e stays null and OnOpenItem is called.
            // Full screen needs the first selected item to be a file and the option to be on.
            const int first = m_list.GetNextItem(-1, LVNI_SELECTED);
            const CExplorerElement* e = first >= 0 ? m_list.GetElement(first) : nullptr;
            if (e && (e->m_nFlags & ELEMENT_FILE) && m_bAutoFullScreen)
                OnOpenItemFullScreen();
            else
                OnOpenItem();
            return TRUE;
        }
        if (HTREEITEM item = m_tree.GetSelectedItem()) m_tree.Expand(item, TVE_TOGGLE);
        return TRUE;
    case VK_SPACE:
        // The hook may be unset. FALSE, here as in the other cases, lets the key go on to the base
        // class.
        if (g_explorerLibrarianHooks.focusLibrarian && g_explorerLibrarianHooks.focusLibrarian()) return TRUE;
        return FALSE;
    case VK_INSERT:
        // Ctrl+Insert and Shift+Insert are the traditional copy and paste keys, so they pass
        // through and make no folder.
        if (ctrl || shift) return FALSE;
        PostMessage(WM_COMMAND, ID_EXPLORER_NEW_FOLDER);
        return TRUE;
    case VK_DELETE:
        PostMessage(WM_COMMAND, shift ? ID_VIEW_CUT : ID_VIEW_DELETE);
        return TRUE;
    case 'A':
        if (!ctrl) return FALSE;
        m_list.SetFocus();
        PostMessage(WM_COMMAND, ID_EXPLORER_SELECT_ALL);
        return TRUE;
    case 'W':
        // Ctrl+Shift+W is the window's key for converting Mac icons
        if (!ctrl || shift) return FALSE;
        m_list.SetFocus();
        PostMessage(WM_COMMAND, ID_EXPLORER_PREVIEW);
        return TRUE;
    case VK_MULTIPLY:
        // The tree may have had the focus; the list takes it before the posted command runs.
        focusList();
        PostMessage(WM_COMMAND, ID_EXPLORER_INVERT_SELECTION);
        return TRUE;
    case VK_ADD:
        focusList();
        PostMessage(WM_COMMAND, ctrl ? ID_VIEW_SELECT_ALL : ID_EXPLORER_SELECT_SOME);
        return TRUE;
    case VK_SUBTRACT:
        focusList();
        PostMessage(WM_COMMAND, ctrl ? ID_EXPLORER_UNSELECT_ALL : ID_EXPLORER_UNSELECT_SOME);
        return TRUE;
    case VK_F6:
        if (ctrl) return FALSE;
        PostMessage(WM_COMMAND, ID_VIEW_RENAME);
        return TRUE;
    default:
        return FALSE;
    }
}
