// The browser view's file commands: the local toolbar, selection by pattern and the File
// Selection menu, Delete and Properties in both panes, Open and Explore, New Folder, Rename and
// numbered renaming, Open With, Add to the Librarian, Copy Pathname, Cut, Copy and Paste of
// files, and new libraries and icon projects from the selection. The work is done by the
// routines of FileCommands.h, FileClipboard.h and NewProjects.h, which the Librarian bar and the
// found-files window share.
#include "browser/ExplorerView.h"
#include "browser/FileClipboard.h"
#include "browser/FileCommands.h"
#include "browser/NewProjects.h"
#include "common/PathUtils.h"
#include "fx/WaitCursor.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "resources/browserview_ids.h"
#include "resources/browserfiles_ids.h"
#include "resources/filecmds_ids.h"
#include "shell/frame/DocumentFrames.h"
#include "shell/frame/ToolBarEx.h"
#include "ui/MessageBox.h"

namespace {

constexpr int kEditMaxChars = 100;

// Puts an in-place edit's text back, limited, and selects all of it.
void PrepareLabelEdit(HWND edit)
{
    if (!edit) return;
    // There is one place more than the limit, for the closing zero. EM_LIMITTEXT does not shorten
    // text already present, so the text is read at limited length and put back. For files of the
    // list, the selection message posted by OnListBeginLabelEdit arrives after the select-all here
    // and leaves the name without its extension selected.
    WCHAR text[kEditMaxChars + 1] = {};
    ::GetWindowTextW(edit, text, kEditMaxChars + 1);
    ::SendMessageW(edit, EM_LIMITTEXT, kEditMaxChars, 0);
    ::SetWindowTextW(edit, text);
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
}

}  // namespace

// OnDelete reaches the shell through these two pointers, so another routine of the same form can
// be put in their place; the ones given here are the defaults.
BOOL (*CExplorerView::s_shellDeletePaths)(HWND owner, const CStringArray& paths) = ShellDeletePaths;
BOOL (*CExplorerView::s_shellDeleteFolder)(HWND owner, LPCWSTR folder) = ShellDeleteFolder;

FileItemList CExplorerView::GetSelectedListItems() const { return GetSelectedFileItems(m_list.m_hWnd); }

// A shown folder of "@" is passed on as an empty path. Callers take empty as no folder to work on,
// so a new folder command should ask here and not read m_strShownFolder directly.
CString CExplorerView::GetShownFolder() const { return m_strShownFolder == u"@" ? CString() : m_strShownFolder; }

BOOL CExplorerView::IsFilesOnlyState() const
{
    // Commands below test this again when they run and do not rely on the menu's greying. Two
    // files and one folder selected give false, and so does any selection while the tree is the
    // active pane.
    return m_bListActive && m_nSelectedFiles > 0 && m_nSelectedFolders == 0 && m_nSelectedParents == 0;
}

// ------------------------------------------------------------------------------ local toolbar

void CExplorerView::OnToggleLocalToolbar()
{
    auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame());
    if (!frame || !frame->m_pToolBar || !frame->m_pToolBar->m_hWnd) return;
    const BOOL show = !frame->m_pToolBar->IsWindowVisible();
    frame->ShowControlBar(frame->m_pToolBar, show, FALSE);
    AppSettings.showExplorerToolBar = show ? 1 : 0;
    frame->RecalcLayout();
}

void CExplorerView::OnUpdateLocalToolbar(CCmdUI* pCmdUI)
{
    auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame());
    pCmdUI->SetCheck(frame && frame->m_pToolBar && frame->m_pToolBar->m_hWnd && frame->m_pToolBar->IsWindowVisible());
}

// ------------------------------------------------------------------------------ selection

void CExplorerView::OnSelectByFilter()
{
    RunSelectByPattern(this, m_list.m_hWnd);
    RecountSelection();
}

void CExplorerView::OnUnselectByFilter()
{
    RunUnselectByPattern(this, m_list.m_hWnd);
    RecountSelection();
}

void CExplorerView::FinishSelection()
{
    // Commands that change the selection as a whole end here; the two pattern commands skip this
    // step and only recount.
    FinishSelectionCommand(m_list.m_hWnd);
    RecountSelection();
}

void CExplorerView::OnSelectAllFiles()
{
    SelectAllFiles(m_list.m_hWnd);
    FinishSelection();
}

void CExplorerView::OnSelectAllNonFolders()
{
    SelectAllNonFolders(m_list.m_hWnd);
    FinishSelection();
}

void CExplorerView::OnInvertSelection()
{
    if (m_list.GetItemCount() == 0) return;
    InvertItemSelection(m_list.m_hWnd);
    FinishSelection();
}

void CExplorerView::OnUnselectAll()
{
    if (!UnselectAllItems(m_list.m_hWnd)) return;
    FinishSelection();
}

void CExplorerView::OnUpdateSelectionCommand(CCmdUI* pCmdUI) { pCmdUI->Enable(m_list.m_hWnd && m_list.GetItemCount() > 0); }

void CExplorerView::OnFileSelectionMenu() { TrackFileSelectionMenu(this); }

// ------------------------------------------------------------------------------ delete, properties

void CExplorerView::OnDelete()
{
    if (m_bListActive) {
        CStringArray paths;
        BOOL folder = FALSE;
        for (const FileItemRef& item : GetSelectedListItems()) {
            // The parent entry is passed over, as deleting it would take the folder above, with
            // the shown one in it.
            if (item.flags & ELEMENT_PARENT) continue;
            if (item.flags & ELEMENT_FOLDER) folder = TRUE;
            paths.Add(item.path);
        }
        if (paths.GetSize() == 0) return;
        s_shellDeletePaths(m_hWnd, paths);
        // A deleted folder can also have an item in the tree, so a refresh is posted, whatever the
        // shell call returned.
        if (folder) PostMessage(WM_COMMAND, ID_EXPLORER_REFRESH, 0);
        m_list.SetFocus();
        return;
    }
    const CString folder = GetShownFolder();
    // a drive's root folder is never deleted
    const BOOL driveRoot = folder.GetLength() <= 3 && folder.GetLength() >= 2 && folder[1] == u':' &&
                           (folder.GetLength() == 2 || folder[2] == u'\\');
    // "C:" and "C:\" have 2 and 3 characters and match the drive test; "C:\a" has 4 and does not.
    // The empty path that GetShownFolder gives for "@" stops here too.
    if (folder.IsEmpty() || driveRoot) return;
    const HTREEITEM current = m_tree.GetSelectedItem();
    // the watch holds the shown folder open, which would keep it from being deleted
    m_watcher.StopFolderWatch();
    const BOOL accepted = s_shellDeleteFolder(m_hWnd, folder);
    if (FolderExists(folder)) m_watcher.StartFolderWatch(folder, m_hWnd);
    // Acceptance alone does not prove that the folder went, so the disk is asked as well before
    // the tree loses the item.
    if (accepted && !FolderExists(folder) && current) {
        // The next selection is chosen while current is still a valid handle: the sibling below,
        // else the one above, else the parent.
        HTREEITEM next = m_tree.GetNextSiblingItem(current);
        if (!next) next = m_tree.GetPrevSiblingItem(current);
        if (!next) next = m_tree.GetParentItem(current);
        m_tree.DeleteItemWithChildren(current);
        if (next) {
            m_tree.SelectItem(next);
            if (!m_tree.GetItemFolderPath(next).IsEmpty()) {
                TVITEMW item = {};
                item.mask = TVIF_CHILDREN;
                item.hItem = next;
                item.cChildren = 1;
                m_tree.SetItem(&item);
            }
        }
    }
    m_tree.SetFocus();
}

void CExplorerView::OnProperties()
{
    if (m_bListActive) {
        CStringArray paths;
        for (const FileItemRef& item : GetSelectedListItems())
            if (!(item.flags & ELEMENT_PARENT)) paths.Add(item.path);
        if (paths.GetSize() == 0) return;
        ShellPropertiesOfPaths(m_hWnd, paths);
        m_list.SetFocus();
        return;
    }
    const CString folder = GetShownFolder();
    if (folder.IsEmpty()) return;
    m_tree.SetFocus();
    m_bListActive = FALSE;
    ShellFolderProperties(m_hWnd, folder);
    m_tree.SetFocus();
}

void CExplorerView::OnUpdateDeleteOrProperties(CCmdUI* pCmdUI)
{
    // Parent entries are left out of the sum to match the handlers, which skip them: with only
    // that entry selected the command is greyed.
    if (m_bListActive)
        pCmdUI->Enable(m_nSelectedFiles + m_nSelectedFolders > 0);
    else
        pCmdUI->Enable(!GetShownFolder().IsEmpty());
}

void CExplorerView::OnShellOpenFolder()
{
    if (!m_bListActive && !GetShownFolder().IsEmpty()) ShellOpenFolder(m_hWnd, GetShownFolder(), FALSE);
}

void CExplorerView::OnShellExploreFolder()
{
    if (!m_bListActive && !GetShownFolder().IsEmpty()) ShellOpenFolder(m_hWnd, GetShownFolder(), TRUE);
}

void CExplorerView::OnUpdateShellFolderCommand(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_bListActive && !GetShownFolder().IsEmpty());
}

// ------------------------------------------------------------------------------ new folder, rename

void CExplorerView::OnNewFolder()
{
    const HTREEITEM parent = m_tree.GetSelectedItem();
    if (!parent) return;
    const CString path = m_tree.GetItemFolderPath(parent);
    if (path.IsEmpty()) return;
    CString name;
    name.LoadString(IDS_NEW_FOLDER_NAME);
    // SHGFI_USEFILEATTRIBUTES makes the shell answer from the attribute alone without looking at
    // the disk, so the path merely stands for some folder. The two calls fetch its closed and its
    // open icon.
    SHFILEINFOW closed = {}, open = {};
    ::SHGetFileInfoW(u"C:\\", FILE_ATTRIBUTE_DIRECTORY, &closed, sizeof closed,
                     SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES);
    ::SHGetFileInfoW(u"C:\\", FILE_ATTRIBUTE_DIRECTORY, &open, sizeof open,
                     SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_OPENICON | SHGFI_USEFILEATTRIBUTES);
    TVINSERTSTRUCTW insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_FIRST;
    // With TVIF_PARAM set and lParam left at 0, the temporary item carries no folder data.
    // DropTemporaryItem writes the same 0 before it has the item removed.
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = const_cast<LPWSTR>(name.GetString());
    insert.item.iImage = closed.iIcon;
    insert.item.iSelectedImage = open.iIcon;
    HTREEITEM item = nullptr;
    if (FolderHasSubFolders(path)) {
        const UINT state = m_tree.GetItemState(parent, TVIS_EXPANDED | TVIS_EXPANDEDONCE);
        if (!(state & TVIS_EXPANDED)) {
            // The tree does not send its expanding notices again for an item that was expanded
            // once. TVE_COLLAPSERESET removes the children and clears that state, so the toggle
            // below starts afresh.
            if (state & TVIS_EXPANDEDONCE) {
                m_tree.Expand(parent, TVE_EXPAND);
                m_tree.Expand(parent, TVE_COLLAPSE | TVE_COLLAPSERESET);
            }
            m_tree.Expand(parent, TVE_TOGGLE);
        }
        // The parent is expanded before this insertion, so that the temporary item goes in front
        // of children already in place.
        item = reinterpret_cast<HTREEITEM>(m_tree.SendMessage(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    } else {
        item = reinterpret_cast<HTREEITEM>(m_tree.SendMessage(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
        // Here the order is reversed: an item without children cannot be expanded, so the
        // temporary one goes in first. The flag is up for this one Expand alone and has to come
        // down again before any later expansion.
        m_bSuppressExpansion = TRUE;
        m_tree.Expand(parent, TVE_EXPAND);
        m_bSuppressExpansion = FALSE;
    }
    if (!item) return;
    m_tree.SelectItem(item);
    // Set before the edit starts, because OnTreeBeginLabelEdit reads it during TVM_EDITLABELW.
    // OnTreeEndLabelEdit clears it and hands the typed name to CreateFolderFromEdit; until then no
    // folder is created on disk.
    m_bNewFolderEdit = TRUE;
    m_tree.SetFocus();
    PrepareLabelEdit(reinterpret_cast<HWND>(m_tree.SendMessage(TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(item))));
}

void CExplorerView::OnUpdateNewFolder(CCmdUI* pCmdUI) { pCmdUI->Enable(!GetShownFolder().IsEmpty()); }

void CExplorerView::OnRenameItems()
{
    if (!m_bListActive) {
        const HTREEITEM item = m_tree.GetSelectedItem();
        // Top items of the tree have no parent and cannot be renamed, a rule OnTreeBeginLabelEdit
        // also applies.
        if (!item || !m_tree.GetParentItem(item)) return;
        m_tree.SetFocus();
        PrepareLabelEdit(reinterpret_cast<HWND>(m_tree.SendMessage(TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(item))));
        return;
    }
    const UINT selected = m_list.GetSelectedCount();
    if (selected == 0) return;
    if (selected == 1) {
        const int index = m_list.GetNextItem(-1, LVNI_SELECTED);
        const CExplorerElement* e = m_list.GetElement(index);
        if (!e || (e->m_nFlags & ELEMENT_PARENT)) return;
        m_list.SetFocus();
        PrepareLabelEdit(reinterpret_cast<HWND>(m_list.SendMessage(LVM_EDITLABELW, index, 0)));
        return;
    }
    RenameSelectedNumbered();
}

void CExplorerView::RenameSelectedNumbered()
{
    std::vector<RenameItem> items;
    // indexes[k] is the list position of items[k]. A skipped parent entry goes into neither, which
    // keeps the two in step.
    std::vector<int> indexes;
    for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED)) {
        const CExplorerElement* e = m_list.GetElement(i);
        if (!e || (e->m_nFlags & ELEMENT_PARENT)) continue;
        items.push_back({e->m_strPath, e->m_strName, (e->m_nFlags & ELEMENT_FOLDER) != 0});
        indexes.push_back(i);
    }
    int files = 0, folders = 0;
    for (const RenameItem& item : items) (item.folder ? folders : files)++;
    // Three files or three folders pass; two files and one folder are refused before a base name
    // is asked for.
    if (files > 0 && folders > 0) {
        AppMessageBox(IDS_RENAME_FILES_AND_FOLDERS, MB_ICONERROR);
        return;
    }
    CString base;
    BOOL zeros = FALSE;
    if (!AskNumberedRenameBase(this, base, zeros)) return;
    // the renames must not come back from the watcher as changes
    m_watcher.StopFolderWatch();
    // Saved before the sort and restored after it, since new names can move the items to other
    // positions.
    m_list.SaveSelection();
    {
        CSlotWaitCursor wait;
        // RenameItemsNumbered writes the new paths into items, so a copy is needed to tell which
        // ones changed. Where the path is the same, the list's element is left as it was.
        std::vector<RenameItem> before = items;
        RenameItemsNumbered(m_strShownFolder, items, base, zeros);
        for (size_t k = 0; k < items.size(); ++k) {
            if (items[k].path == before[k].path) continue;
            // The stored positions hold only until the sort below, so the elements are updated
            // first.
            if (CExplorerElement* e = m_list.GetElement(indexes[k])) {
                e->m_strPath = items[k].path;
                e->m_strName = items[k].name;
            }
        }
        m_list.Invalidate();
        m_list.SortByCurrentColumn();
        m_watcher.StartFolderWatch(m_strShownFolder, m_hWnd);
        m_list.RestoreSelection();
        if (folders > 0) PostMessage(WM_COMMAND, ID_EXPLORER_REFRESH, 0);
    }
    m_list.SetFocus();
}

void CExplorerView::OnUpdateRenameItems(CCmdUI* pCmdUI)
{
    if (m_bListActive) {
        pCmdUI->Enable(m_nSelectedFiles + m_nSelectedFolders > 0);
    } else {
        const HTREEITEM item = m_tree.m_hWnd ? m_tree.GetSelectedItem() : nullptr;
        pCmdUI->Enable(item && m_tree.GetParentItem(item));
    }
}

// ------------------------------------------------------------------------------ open with, librarian, paths

void CExplorerView::OnEditWithExternalEditor(UINT)
{
    OnOpenWith(ID_EXPLORER_FIRST_EDITOR);
}

// The files-only rule, and the editor must be listed: Edit with the External Editor is the
// first one's.
void CExplorerView::OnUpdateOpenWith(CCmdUI* pCmdUI)
{
    // Editor commands are numbered from ID_EXPLORER_FIRST_EDITOR, so the difference is a position
    // counted from 0: the third editor's command gives 2.
    const UINT id = pCmdUI->m_nID == ID_EXPLORER_EDIT_EXTERNAL ? ID_EXPLORER_FIRST_EDITOR : pCmdUI->m_nID;
    if (!ExternalEditorListed(static_cast<int>(id) - ID_EXPLORER_FIRST_EDITOR)) pCmdUI->Enable(FALSE);
    else OnUpdateFilesOnlyCommand(pCmdUI);
}

void CExplorerView::OnOpenWith(UINT id)
{
    if (!m_bListActive) return;
    const FileItemList items = GetSelectedListItems();
    if (items.empty()) return;
    OpenWithExternalEditor(items.front(), static_cast<int>(id) - ID_EXPLORER_FIRST_EDITOR);
}

void CExplorerView::OnAddToLibrarian()
{
    if (!m_bListActive) return;
    AddSelectionToLibrarian(&m_list, GetSelectedListItems(), m_hWnd);
}

void CExplorerView::OnUpdateAddToLibrarian(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IsFilesOnlyState() && CanAddToLibrarian(GetSelectedListItems()));
}

BOOL CExplorerView::AddSelectedItemsToFolder(LPCWSTR folder, BOOL copy, BOOL renameOnCollision)
{
    BOOL folderAmong = FALSE;
    const BOOL done = AddItemsToFolder(GetSelectedListItems(), folder, copy, renameOnCollision, m_hWnd, &folderAmong);
    // Folders among the items can change the tree as well, so a refresh is posted, whether or not
    // done is true.
    if (folderAmong) PostMessage(WM_COMMAND, ID_EXPLORER_REFRESH, 0);
    return done;
}

void CExplorerView::OnCopyPathname()
{
    if (IsFilesOnlyState()) CopyPathnamesToClipboard(m_hWnd, GetSelectedListItems());
}

// ------------------------------------------------------------------------------ clipboard

void CExplorerView::OnCutFiles()
{
    // The last argument is all that separates cut from copy here; this handler removes no file
    // itself.
    if (IsFilesOnlyState()) CopyFilesToClipboard(m_hWnd, GetSelectedListItems(), TRUE);
}

void CExplorerView::OnCopyFiles()
{
    if (IsFilesOnlyState()) CopyFilesToClipboard(m_hWnd, GetSelectedListItems(), FALSE);
}

void CExplorerView::OnPasteFiles()
{
    const CString folder = GetShownFolder();
    // Pasting goes into the shown folder whichever pane is active, and needs no selection.
    if (!folder.IsEmpty()) PasteFilesFromClipboard(m_hWnd, folder);
}

void CExplorerView::OnUpdatePasteFiles(CCmdUI* pCmdUI) { pCmdUI->Enable(ClipboardHasFileList()); }

// ------------------------------------------------------------------------------ new projects

void CExplorerView::OnNewLibraryFromSelection()
{
    if (IsFilesOnlyState()) NewLibraryFromItems(GetSelectedListItems());
}

void CExplorerView::OnNewWindowsIconFromImage()
{
    // FALSE asks for the Windows kind of project; the next handler passes TRUE for the Mac kind.
    if (IsFilesOnlyState()) NewIconProjectFromItems(GetSelectedListItems(), FALSE);
}

void CExplorerView::OnNewMacIconFromImage()
{
    if (IsFilesOnlyState()) NewIconProjectFromItems(GetSelectedListItems(), TRUE);
}
