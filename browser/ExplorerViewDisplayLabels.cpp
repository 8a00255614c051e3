// The browser view's in-place renames: files and folders of the list, folders of the tree, the
// name of a new folder; and the realizing of the application palette.
//
// A typed name becomes one part of a path in the shown folder, so it passes the name check
// first: a name with separators, wildcards or only dots is refused like an existing one (list)
// or with a beep (tree), and nothing is moved or created.
#include "browser/ExplorerView.h"
#include <commctrl.h>
#include "browser/FolderTreeShared.h"
#include "common/PathUtils.h"
#include "globals/AppGlobals.h"
#include "globals/StartupState.h"
#include "resources/browserfiles_ids.h"
#include "resources/browserview_ids.h"
#include "resources/filecmds_ids.h"
#include "shell/App.h"
#include "shell/frame/DocumentFrames.h"
#include "ui/MessageBox.h"

namespace {

// folder\name, with one backslash between them.
CString JoinToFolder(const CString& folder, const CString& name)
{
    if (folder.IsEmpty() || folder[folder.GetLength() - 1] == u'\\') return folder + name;
    return folder + u"\\" + name;
}

// The key with its last part replaced by the name.
CString ReplaceLastKeyPart(const CString& key, const CString& name)
{
    const CString trimmed = WithoutTrailingBackslash(key);
    const int slash = trimmed.ReverseFind(u'\\');
    return slash < 0 ? name : trimmed.Left(slash + 1) + name;
}

// Moves a file or folder. A change of letter case only goes through a free temporary name in the
// same folder: a file system that ignores case would otherwise keep the old spelling.
BOOL MoveItem(const CString& oldPath, const CString& newPath)
{
    if (oldPath.CompareNoCase(newPath) != 0) return ::MoveFileW(oldPath, newPath);
    const int slash = oldPath.ReverseFind(u'\\');
    const CString temporary = MakeUniqueFileName(oldPath.Left(slash + 1), u"~rename", u"tmp");
    if (temporary.IsEmpty() || !::MoveFileW(oldPath, temporary)) return FALSE;
    if (::MoveFileW(temporary, newPath)) return TRUE;
    ::MoveFileW(temporary, oldPath);
    return FALSE;
}

void ShowRenameFailed(const CString& text)
{
    CString message;
    message.LoadString(IDS_RENAME_FAILED_ABORTING);
    message.Replace(u"%s", text);
    AppMessageBoxText(message, MB_ICONERROR);
}

}  // namespace

// ------------------------------------------------------------------------------------ the list

void CExplorerView::OnListBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* info = reinterpret_cast<NMLVDISPINFOW*>(pNMHDR);
    CExplorerElement* e = m_list.GetElement(info->item.iItem);
    if (!e || (e->m_nFlags & ELEMENT_PARENT)) {
        *pResult = TRUE;
        return;
    }
    *pResult = FALSE;
    e->m_strEditOldName = e->m_strName;
    if (!(e->m_nFlags & ELEMENT_FILE)) return;
    const int dot = e->m_strName.ReverseFind(u'.');
    if (dot < 0) return;
    // the control selects the whole text once this notice returns: the name without its
    // extension is selected after that
    if (HWND edit = ListView_GetEditControl(m_list.m_hWnd)) ::PostMessageW(edit, EM_SETSEL, 0, dot);
}

void CExplorerView::OnListEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = FALSE;   // the list shows the names of its items, never the edit's text
    auto* info = reinterpret_cast<NMLVDISPINFOW*>(pNMHDR);
    CExplorerElement* e = m_list.GetElement(info->item.iItem);
    if (!e) return;
    if (e->m_strEditOldName.IsEmpty()) {
        ::MessageBeep(MB_OK);
        return;
    }
    const CString oldName = e->m_strEditOldName;
    e->m_strEditOldName.Empty();
    if (!info->item.pszText) return;   // cancelled
    const CString text(info->item.pszText);
    if (text.IsEmpty()) {
        ::MessageBeep(MB_OK);
        return;
    }
    if (text == oldName) return;
    RenameListItem(info->item.iItem, text);
}

BOOL CExplorerView::RenameListItem(int index, const CString& text)
{
    CExplorerElement* e = m_list.GetElement(index);
    const CString folder = GetShownFolder();
    if (!e || folder.IsEmpty()) return FALSE;
    const CString oldName = e->m_strName;
    const CString oldPath = e->m_strPath.IsEmpty() ? JoinToFolder(folder, oldName) : e->m_strPath;
    const CString newPath = JoinToFolder(folder, text);
    // a name that would leave the folder or name several files is refused like a taken one
    if (!IsAcceptableFileName(text) ||
        (text.CompareNoCase(oldName) != 0 && (FileExists(newPath) || FolderExists(newPath)))) {
        AppMessageBox(IDS_RENAME_NAME_EXISTS, MB_ICONERROR);
        return FALSE;
    }
    // the watcher then sees one changed entry instead of a deleted and a new one
    uint32_t oldTime = 0;
    BOOL replaced = FALSE;
    {
        CSingleLock lock(&m_watcher.GetLock(), TRUE);
        replaced = FolderSnapshotRemove(m_watcher.GetSnapshot(), oldName, &oldTime);
        if (replaced) FolderSnapshotInsert(m_watcher.GetSnapshot(), text, 0);
    }
    if (!MoveItem(oldPath, newPath)) {
        if (replaced) {
            CSingleLock lock(&m_watcher.GetLock(), TRUE);
            FolderSnapshotRemove(m_watcher.GetSnapshot(), text);
            FolderSnapshotInsert(m_watcher.GetSnapshot(), oldName, oldTime);
        }
        ShowRenameFailed(text);
        return FALSE;
    }
    e->m_strName = text;
    e->m_strPath = newPath;
    m_list.SetRedraw(FALSE);
    SortListAndStore();
    m_list.SetRedraw(TRUE);
    m_list.Invalidate();
    return TRUE;
}

// ------------------------------------------------------------------------------------ the tree

void CExplorerView::OnTreeBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* info = reinterpret_cast<NMTVDISPINFOW*>(pNMHDR);
    *pResult = (m_bNewFolderEdit || m_tree.GetParentItem(info->item.hItem)) ? FALSE : TRUE;
}

void CExplorerView::OnTreeEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* info = reinterpret_cast<NMTVDISPINFOW*>(pNMHDR);
    *pResult = FALSE;
    HTREEITEM item = info->item.hItem;
    const BOOL cancelled = info->item.pszText == nullptr;
    const CString text(cancelled ? u"" : info->item.pszText);
    if (m_bNewFolderEdit) {
        m_bNewFolderEdit = FALSE;
        if (CreateFolderFromEdit(item, text)) *pResult = TRUE;
        return;
    }
    if (cancelled) return;
    if (text.IsEmpty()) {
        ::MessageBeep(MB_OK);
        return;
    }
    if (RenameTreeFolder(item, text)) *pResult = TRUE;
}

namespace {

// The temporary item of a new folder goes: its data is cleared so that its removal frees none.
// The removal is posted: the tree is still inside the end of the edit of that item.
void DropTemporaryItem(CExplorerTreeCtrl& tree, HTREEITEM item)
{
    TVITEMW data = {};
    data.mask = TVIF_PARAM;
    data.hItem = item;
    data.lParam = 0;
    tree.SendMessage(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&data));
    tree.PostMessage(WM_QV_REMOVESELECTEDITEM);
}

}  // namespace

BOOL CExplorerView::CreateFolderFromEdit(HTREEITEM item, const CString& text)
{
    const CString folder = GetShownFolder();
    // cancelled, empty or not a plain name: nothing is created and the temporary item goes
    if (text.IsEmpty() || !IsAcceptableFileName(text) || folder.IsEmpty()) {
        DropTemporaryItem(m_tree, item);
        ::MessageBeep(MB_OK);
        return FALSE;
    }
    const CString path = WithoutTrailingBackslash(folder) + u"\\" + text;
    if (!::CreateDirectoryW(path, nullptr)) {
        DropTemporaryItem(m_tree, item);
        ::MessageBeep(MB_OK);
        return FALSE;
    }
    m_tree.SetItemText(item, text);
    const CString key = WithoutTrailingBackslash(g_lastBrowserKey) + u"\\" + text;
    m_strPendingKey = m_strCurrentKey = g_lastBrowserKey = key;
    m_strPendingFolder = path;
    m_strCurrentName = text;
    SetFolderTitle(text);
    DropTemporaryItem(m_tree, item);
    // the tree is read again and the new folder selected by its key
    PostMessage(WM_COMMAND, ID_EXPLORER_REFRESH);
    return TRUE;
}

BOOL CExplorerView::RenameTreeFolder(HTREEITEM item, const CString& text)
{
    const CString oldPath = WithoutTrailingBackslash(GetTreeItemPath(item));
    const int slash = oldPath.ReverseFind(u'\\');
    if (!IsAcceptableFileName(text) || slash < 0) {
        ::MessageBeep(MB_OK);
        return FALSE;
    }
    const CString newPath = oldPath.Left(slash + 1) + text;
    if (!MoveItem(oldPath, newPath)) {
        ::MessageBeep(MB_OK);
        return FALSE;
    }
    m_tree.SetItemText(item, text);
    const CString key = ReplaceLastKeyPart(g_lastBrowserKey, text);
    m_strPendingKey = m_strCurrentKey = g_lastBrowserKey = key;
    m_strPendingFolder = m_strShownFolder = g_lastBrowserFolder = newPath;
    m_strCurrentName = text;
    SetFolderTitle(text);
    PostMessage(WM_COMMAND, ID_EXPLORER_REFRESH);
    return TRUE;
}

// ------------------------------------------------------------------------------------ palette

LRESULT CExplorerView::OnRealizePalette(WPARAM wParam, LPARAM)
{
    auto* app = dynamic_cast<CQvApp*>(AfxGetApp());
    if (!app || !app->m_palette.GetSafeHandle() || !m_hWnd) return 0;
    HDC dc = ::GetDC(m_hWnd);
    if (!dc) return 0;
    const BOOL background = g_splashVisible || reinterpret_cast<HWND>(wParam) != m_hWnd;
    HPALETTE old = ::SelectPalette(dc, static_cast<HPALETTE>(app->m_palette.GetSafeHandle()), background);
    const UINT changed = ::RealizePalette(dc);
    if (changed != 0 && changed != GDI_ERROR && GetDocument()) GetDocument()->UpdateAllViews(nullptr);
    if (old) ::SelectPalette(dc, old, TRUE);
    ::ReleaseDC(m_hWnd, dc);
    return 0;
}
