// The Librarian's folder commands, item commands and the trash: which handler runs for a command
// id, and when each command is enabled.
#include "librarian/LibraryBar.h"
#include "browser/FileClipboard.h"
#include "fx/CmdUI.h"
#include "globals/AppSettings.h"

namespace {

// Every handler takes no arguments and returns nothing, so it has to read the mode, the tree node
// and the selection from the bar itself.
typedef void (CLibraryBar::*ItemHandler)();

struct ItemCommand {
    UINT id;
    ItemHandler handler;
};

// RunItemCommand stops at the first entry with a matching id, so an id may stand here only once. A
// new entry also needs a case in IsItemCommandEnabled, whose default would otherwise keep it
// disabled.
const ItemCommand kItemCommands[] = {
    // folder commands
    {33022, &CLibraryBar::OnNewFolder},
    {33023, &CLibraryBar::OnNewIconLibrary},
    {33345, &CLibraryBar::OnOpenFolderInBrowser},
    {33292, &CLibraryBar::OnOpenIconLibrary},
    {32819, &CLibraryBar::OnChangeFolderIcon},
    {32839, &CLibraryBar::OnDeleteFolder},
    {33123, &CLibraryBar::OnRenameFolder},
    {33244, &CLibraryBar::OnParentFolder},
    {33110, &CLibraryBar::OnFolderProperties},
    {33158, &CLibraryBar::OnSelectionMenu},
    {32869, &CLibraryBar::OnDisplayOptionsMenu},
    // item commands
    {33038, &CLibraryBar::OnOpenItem},
    {33037, &CLibraryBar::OnOpenItemFullScreen},
    {32806, &CLibraryBar::OnAutoFullScreen},
    {32980, &CLibraryBar::OnItemProperties},
    {33380, &CLibraryBar::OnCopyPathname},
    {32834, &CLibraryBar::OnCopy},
    {32837, &CLibraryBar::OnCut},
    {33066, &CLibraryBar::OnPaste},
    {32842, &CLibraryBar::OnDeleteItems},
    {33125, &CLibraryBar::OnRenameItems},
    {32975, &CLibraryBar::OnImport},
    {32889, &CLibraryBar::OnExport},
    // the trash
    {33247, &CLibraryBar::OnEmptyTrash},
    {33248, &CLibraryBar::OnDeletePermanently},
    {33114, &CLibraryBar::OnRestoreFromTrash},
};

}  // namespace

// Without a tree window the answer is kLibNodeNone, so callers can ask at any time, even before
// the tree exists.
int CLibraryBar::SelectedNodeKind() const
{
    if (!m_tree.m_hWnd) return kLibNodeNone;
    return m_tree.GetItemKind(m_tree.GetSelectedItem());
}

BOOL CLibraryBar::IsIconListEnabled() const { return m_iconList.m_hWnd && m_iconList.IsWindowEnabled(); }

// The three counts are zeroed before the window test, so the caller gets zeros, not stale values,
// when there is no file list.
void CLibraryBar::CountSelectedItems(int& files, int& folders, int& parents) const
{
    files = folders = parents = 0;
    if (!m_fileList.m_hWnd) return;
    for (int i = m_fileList.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_fileList.GetNextItem(i, LVNI_SELECTED)) {
        const CExplorerElement* e = m_fileList.GetElement(i);
        if (!e) continue;
        // The parent flag is tested first: an element that carries both the parent and the folder
        // flag counts as a parent entry only, and no element is counted twice.
        if (e->m_nFlags & ELEMENT_PARENT) ++parents;
        else if (e->m_nFlags & ELEMENT_FOLDER) ++folders;
        else if (e->m_nFlags & ELEMENT_FILE) ++files;
    }
}

// Works only from the bar's current state and changes nothing. The counts by kind stay zero in
// library mode, so tests on them fail there by themselves.
BOOL CLibraryBar::IsItemCommandEnabled(UINT id)
{
    const BOOL folderMode = m_libraryMode == 0;
    const int kind = SelectedNodeKind();
    const BOOL trashList = m_fileList.m_bTrashList != 0;
    const BOOL listSide = m_focusSide == 1;
    const int selectedItems = m_fileList.m_hWnd ? m_fileList.GetSelectedCount() : 0;
    const BOOL iconsSelected = m_iconList.m_hWnd && m_iconList.GetSelCount() > 0;
    // the selection is counted by kind only when something is selected
    int files = 0, folders = 0, parents = 0;
    if (selectedItems > 0 && folderMode) CountSelectedItems(files, folders, parents);
    // One folder or parent entry in the selection is enough to clear this: three files and one
    // folder give FALSE.
    const BOOL filesOnly = files > 0 && folders == 0 && parents == 0;
    switch (id) {
    case 33022:
    case 33023:
        return kind != kLibNodeNone && kind != kLibNodeTop && kind != kLibNodeTrash;
    case 33345:
        return folderMode && kind != kLibNodeNone && kind != kLibNodeTrash;
    case 33292:
        return kind == kLibNodeLibrary;
    case 32819:
        // a library node in folder mode has no folder to give an icon
        return folderMode && (kind == kLibNodeTrash || kind == kLibNodeFolder);
    case 32839:
        return (kind == kLibNodeTrash || kind == kLibNodeFolder || kind == kLibNodeLibrary) &&
               (folderMode || IsIconListEnabled());
    case 33123:
        return (kind == kLibNodeFolder || kind == kLibNodeLibrary) && (folderMode || IsIconListEnabled());
    // The parent must have a parent of its own, so the command cannot lead up to a root item of
    // the tree. For root > A > B it is enabled on B and disabled on A.
    case 33244: {
        HTREEITEM node = m_tree.m_hWnd ? m_tree.GetSelectedItem() : nullptr;
        HTREEITEM parent = node ? m_tree.GetParentItem(node) : nullptr;
        return parent && m_tree.GetParentItem(parent);
    }
    case 33110:
    case 32980:
        // With the focus away from the list the properties are those of the current folder, so the
        // selection in the list does not matter.
        if (!listSide) return !m_currentFolder.IsEmpty();
        return folderMode && files + folders > 0;
    case 33158:
    case 32806:
        return TRUE;
    case 32869:
        return folderMode || IsIconListEnabled();
    case 33038:
        if (!folderMode) return IsIconListEnabled() && iconsSelected;
        return !trashList && listSide && selectedItems > 0;
    case 33037:
        return folderMode && listSide && filesOnly;
    case 33380:
    case 32834:
    case 32837:
        return folderMode && !trashList && listSide && filesOnly;
    case 33066:
        return folderMode && !trashList && ClipboardHasFileList();
    case 32842:
        if (!folderMode) return IsIconListEnabled() && iconsSelected;
        // Parent entries are left out of the sum, so selecting only the parent entry does not
        // enable the command.
        return files + folders > 0;
    case 33125:
        if (!folderMode) return IsIconListEnabled() && iconsSelected;
        // Matches OnRenameItems, which hands over to OnRenameFolder when the focus is on the tree.
        if (!listSide) return kind == kLibNodeFolder || kind == kLibNodeLibrary;
        return kind != kLibNodeTrash && files + folders > 0;
    case 32975:
        if (!folderMode) return !IsLibraryOpenInWindow();
        return kind != kLibNodeNone && kind != kLibNodeTrash;
    case 32889:
        return kind != kLibNodeTrash && selectedItems > 0;
    case 33247:
        return kind == kLibNodeTrash && m_fileList.m_hWnd && m_fileList.GetItemCount() > 0;
    case 33248:
        return kind == kLibNodeTrash && selectedItems > 0;
    case 33114:
        return folderMode && kind == kLibNodeTrash && files + folders > 0;
    default:
        return FALSE;
    }
}

BOOL CLibraryBar::IsItemCommandChecked(UINT id)
{
    return id == 32806 && AppSettings.librarianAutoFullScreen != 0;
}

// Serves two calls with one table lookup. With a pCmdUI it only updates the state of the menu item
// or button; without one it runs the handler. The run path does not ask IsItemCommandEnabled, so
// handlers must test their own preconditions.
BOOL CLibraryBar::RunItemCommand(UINT id, CCmdUI* pCmdUI)
{
    for (const ItemCommand& command : kItemCommands) {
        if (command.id != id) continue;
        if (pCmdUI) {
            pCmdUI->Enable(IsItemCommandEnabled(id));
            // Only the toggle command has a check mark; for the other ids the check state is left
            // alone.
            if (id == 32806) pCmdUI->SetCheck(IsItemCommandChecked(id));
        } else {
            (this->*command.handler)();
        }
        return TRUE;
    }
    // FALSE means that the id is not in the table, not that the command is disabled or has failed.
    return FALSE;
}
