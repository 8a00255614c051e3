// The Librarian bar's keys: handled before the focused tree, file list or icon list sees them.
// "Posting" a command sends it to the bar, which runs its own commands and passes the others to
// the main window; some keys go to the main window directly. Ctrl+W is not the bar's: it goes on to
// the main window's keys (a new Windows icon project), as every File menu prints it.
#include "librarian/LibraryBar.h"
#include "fx/MDIFrameWnd.h"
#include "fx/WinApp.h"
#include "resources/librarian_ids.h"
#include "resources/mainwin_ids.h"

namespace {

BOOL KeyDown(int key) { return ::GetKeyState(key) < 0; }

}  // namespace

BOOL CLibraryBar::PreTranslateMessage(MSG* pMsg)
{
    try {
        if (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN) return CControlBar::PreTranslateMessage(pMsg);
        // while a label is edited every key belongs to the edit box
        if ((m_tree.m_hWnd && m_tree.SendMessage(TVM_GETEDITCONTROL)) || (m_fileList.m_hWnd && m_fileList.SendMessage(LVM_GETEDITCONTROL)))
            return FALSE;
        const UINT key = static_cast<UINT>(pMsg->wParam);
        const BOOL ctrl = KeyDown(VK_CONTROL), shift = KeyDown(VK_SHIFT);
        const BOOL listSide = m_focusSide == 1;
        if (pMsg->message == WM_SYSKEYDOWN) {
            // Alt+Enter: the properties of the side, then the normal processing
            if (key == VK_RETURN) PostBarCommand(listSide ? ID_LIBRARIAN_ITEM_PROPERTIES : ID_LIBRARIAN_FOLDER_PROPERTIES);
            return CControlBar::PreTranslateMessage(pMsg);
        }
        CWnd& list = m_libraryMode == 1 ? static_cast<CWnd&>(m_iconList) : static_cast<CWnd&>(m_fileList);
        switch (key) {
        case VK_BACK:
            PostBarCommand(ID_LIBRARIAN_PARENT_FOLDER);
            return TRUE;
        case VK_TAB:
            if (ctrl || shift) break;
            if (listSide) m_tree.SetFocus();
            else if (list.m_hWnd) list.SetFocus();
            return TRUE;
        case VK_RETURN:
            if (listSide && m_libraryMode == 1) {
                PostBarCommand(shift ? ID_LIBRARIAN_OPEN_AS_NEW_ICON : ID_LIBRARIAN_OPEN_ITEM);
            } else if (listSide) {
                if (m_fileList.m_bTrashList) PostBarCommand(ID_LIBRARIAN_RESTORE);
                else if (ctrl) PostBarCommand(ID_LIBRARIAN_OPEN_WITH_FIRST);
                else OnListDoubleClick();
            } else if (m_libraryMode == 1) {
                OpenSelectedLibrary();
            } else if (HTREEITEM node = m_tree.GetSelectedItem()) {
                m_tree.ToggleNode(node);
            }
            return TRUE;
        case VK_SPACE:
            if (auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd()))
                if (CMDIChildWnd* active = main->MDIGetActive()) active->SetFocus();
            return TRUE;
        case VK_INSERT:
            // Ins alone makes the icon library that the Folder menu prints it on; Ctrl+Shift+Ins
            // keeps a key for the new folder
            if (ctrl && !shift) PostBarCommand(ID_LIBRARIAN_COPY);
            else if (shift && !ctrl) PostBarCommand(ID_LIBRARIAN_PASTE);
            else PostBarCommand(ctrl ? ID_LIBRARIAN_NEW_FOLDER : ID_LIBRARIAN_NEW_LIBRARY);
            return TRUE;
        case VK_DELETE:
            if (shift) PostBarCommand(ID_LIBRARIAN_CUT);
            else PostMainCommand(listSide ? ID_LIBRARIAN_DELETE_ITEMS : ID_LIBRARIAN_DELETE_FOLDER);
            return TRUE;
        case 'A':
            // without Ctrl the key is swallowed
            if (ctrl) {
                if (list.m_hWnd) list.SetFocus();
                PostBarCommand(ID_LIBRARIAN_SELECT_ALL_CTRL_A);
            }
            return TRUE;
        case 'E':
            if (!ctrl) break;
            PostBarCommand(ID_NEW_FILE_BROWSER);
            return TRUE;
        case 'X':
        case 'C':
        case 'V':
            if (!ctrl) break;
            PostMainCommand(key == 'X' ? ID_LIBRARIAN_CUT : key == 'C' ? ID_LIBRARIAN_COPY : ID_LIBRARIAN_PASTE);
            return TRUE;
        case VK_MULTIPLY:
        case VK_ADD:
        case VK_SUBTRACT:
            if (!listSide) {
                // the tree's own keys (expanding and collapsing)
                ::TranslateMessage(pMsg);
                ::DispatchMessageW(pMsg);
                return TRUE;
            }
            if (key == VK_MULTIPLY) PostBarCommand(ID_LIBRARIAN_INVERT_SELECTION);
            else if (key == VK_ADD) PostBarCommand(ctrl ? ID_LIBRARIAN_SELECT_ALL : ID_LIBRARIAN_SELECT);
            else PostBarCommand(ctrl ? ID_LIBRARIAN_UNSELECT_ALL : ID_LIBRARIAN_UNSELECT);
            return TRUE;
        case VK_F6:
            if (!ctrl) PostBarCommand(ID_LIBRARIAN_RENAME_ITEMS);
            return TRUE;
        default:
            break;
        }
        return CControlBar::PreTranslateMessage(pMsg);
    } catch (...) {
        return FALSE;
    }
}
