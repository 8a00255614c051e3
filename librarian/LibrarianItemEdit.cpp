// The Librarian's item commands that change items: Delete (files and folders to the trash, icons
// out of the shown library) and Rename (one item, or numbered names for several).
#include "librarian/LibraryBar.h"
#include "browser/FileCommands.h"
#include "browser/ItemInfo.h"
#include "common/PathUtils.h"
#include "fx/WaitCursor.h"
#include "globals/AppSettings.h"
#include "iconmodel/IconGroup.h"
#include "librarian/LibrarianItemHooks.h"
#include "librarian/LibrarianItemShared.h"
#include "resources/filecmds_ids.h"
#include "resources/iconlib_ids.h"
#include "shell/dialogs/IconDialogs.h"
#include "shell/dialogs/RenameSelectDialogs.h"
#include "ui/MessageBox.h"

// ------------------------------------------------------------------------------ delete

void CLibraryBar::OnDeleteItems()
{
    if (m_libraryMode != 0) {
        if (!IsIconListEnabled() || m_iconList.GetSelCount() <= 0) return;
        CDialDeleteIcons question(this);
        // The linked editors are asked only after OK, because && stops at a cancelled question. If
        // CommitLinkedEditors refuses, no icon is deleted.
        const BOOL go = g_librarianItemHooks.runDialog(question) == IDOK && CommitLinkedEditors();
        if (go) {
            const std::vector<int> selected = m_iconList.GetSelectedIndexes();
            m_iconList.SetRedraw(FALSE);
            // Deletes from the highest index down, since each deletion shifts the icons after it.
            // With 2 and 5 selected, 5 goes first and 2 still names the same icon.
            for (auto it = selected.rbegin(); it != selected.rend(); ++it) m_iconList.DeleteString(static_cast<UINT>(*it));
            m_iconList.SetRedraw(TRUE);
            ClearSelection();
            const int count = m_iconList.GetCount();
            if (count > 0 && !selected.empty()) {
                // The icon that moved into the first gap gets selected, or the last one if the gap
                // was at the end. Deleting 8 and 9 of ten icons leaves eight, so 8 becomes 7.
                const int at = selected.front() < count ? selected.front() : count - 1;
                m_iconList.SetSel(at, TRUE);
                m_iconList.SetCaretIndex(at);
                m_iconList.SetTopIndex(at);
            }
            m_iconList.Invalidate();
            m_libraryModified = true;
        }
        m_iconList.SetFocus();
        return;
    }
    // Items already in the trash cannot be moved there again, so Delete means permanent deletion
    // here.
    if (SelectedNodeKind() == kLibNodeTrash) {
        OnDeletePermanently();
        return;
    }
    if (!m_fileList.m_hWnd) return;
    m_fileList.SetFocus();
    CStringArray failed;
    int firstDeleted = -1;
    {
        // The inner block ends the busy state and the wait cursor before the notice and the
        // failure report are shown.
        FileOperationScope busy;
        CSlotWaitCursor wait;
        m_fileList.SetRedraw(FALSE);
        int item = m_fileList.GetNextItem(-1, LVNI_SELECTED);
        while (item >= 0) {
            CExplorerElement* e = m_fileList.GetElement(item);
            // The parent entry is only a way up, so it is passed over without being reported as a
            // failure.
            if (!e || (e->m_nFlags & ELEMENT_PARENT)) {
                item = m_fileList.GetNextItem(item, LVNI_SELECTED);
                continue;
            }
            if (!e->MoveToTrash()) {
                // what did not move stays listed and is named afterwards
                failed.Add(e->m_strPath);
                item = m_fileList.GetNextItem(item, LVNI_SELECTED);
                continue;
            }
            // The scan runs upwards, so the first item removed is also the lowest index, and no
            // later deletion shifts it.
            if (firstDeleted < 0) firstDeleted = item;
            // After this call e must not be used again, and the index belongs to the next item. If
            // item 3 is deleted, the old item 4 is now 3, and searching on from 2 finds it; for
            // item 0 the search restarts from -1.
            m_fileList.DeleteItem(item);
            // the scan goes on from the position before the deleted item
            item = m_fileList.GetNextItem(item - 1, LVNI_SELECTED);
        }
        m_fileList.SetRedraw(TRUE);
        const int count = m_fileList.GetItemCount();
        if (firstDeleted >= 0 && count > 0) {
            // Same rule as for icons: the item now in the first gap, or the last item when the gap
            // was at the end of the list.
            const int at = firstDeleted < count ? firstDeleted : count - 1;
            m_fileList.SetItemState(at, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_fileList.EnsureVisible(at, FALSE);
        }
        m_fileList.Invalidate();
    }
    UpdateTrashIcon();
    // The notice needs at least one item that really moved; if all of them failed, only the report
    // follows.
    if (firstDeleted >= 0) g_librarianItemHooks.showDeletedNotice();
    ReportItemsNotTrashed(failed);
    m_fileList.SetFocus();
}

// ------------------------------------------------------------------------------ rename

namespace {

// Renames the selected icons of the shown library; TRUE when a name changed.
BOOL RenameIcons(CLibraryBar& bar)
{
    CIconListBox& list = bar.m_iconList;
    const std::vector<int> selected = list.GetSelectedIndexes();
    if (selected.empty()) return FALSE;
    if (selected.size() == 1) {
        CIconGroup* icon = list.GetGroup(selected.front());
        if (!icon) return FALSE;
        CDialRenameIcon dialog(&bar);
        dialog.m_name = icon->m_strName;
        if (g_librarianItemHooks.runDialog(dialog) != IDOK) return FALSE;
        icon->m_strName = dialog.m_name;
        return TRUE;
    }
    CDialRenameIcons dialog(&bar);
    dialog.m_name.LoadString(IDS_RENAME_BASE);
    dialog.m_addZeros = AppSettings.renameAddZeros != 0;
    if (g_librarianItemHooks.runDialog(dialog) != IDOK) return FALSE;
    // The choice about zeros is remembered only after OK, and OnRenameItems uses the same setting.
    AppSettings.renameAddZeros = dialog.m_addZeros ? 1 : 0;
    CString base = dialog.m_name;
    base.TrimLeft();
    // The width comes from the size of the whole selection, so all names of one run are numbered
    // alike.
    const int digits = NumberedNameDigits(static_cast<int>(selected.size()));
    int k = 0;
    for (int index : selected) {
        // Counted before the null test, so a number follows the position in the selection, and an
        // index without an icon leaves a gap.
        ++k;
        CIconGroup* icon = list.GetGroup(index);
        if (!icon) continue;
        // the typed text is taken as text: a "%" in it stays as it is
        icon->m_strName = base.IsEmpty() ? CString() : FormatNumberedName(base, k, digits, dialog.m_addZeros);
    }
    return TRUE;
}

}  // namespace

// Library mode renames icons in memory. In folder mode the tree side goes to OnRenameFolder, a
// single list item is edited in place, and several items are renamed on disk with numbered names.
void CLibraryBar::OnRenameItems()
{
    if (m_libraryMode != 0) {
        if (!IsIconListEnabled() || m_iconList.GetSelCount() <= 0) return;
        if (RenameIcons(*this)) {
            m_libraryModified = true;
            m_iconList.Invalidate();
        }
        m_iconList.SetFocus();
        return;
    }
    if (m_focusSide == 0) {
        OnRenameFolder();
        return;
    }
    if (SelectedNodeKind() == kLibNodeTrash || !m_fileList.m_hWnd || m_fileList.GetSelectedCount() == 0) return;

    if (m_fileList.GetSelectedCount() == 1) {
        const int item = m_fileList.GetNextItem(-1, LVNI_SELECTED);
        const CExplorerElement* e = m_fileList.GetElement(item);
        if (!e || (e->m_nFlags & ELEMENT_PARENT)) return;
        // A list view needs the focus before it can start editing a label.
        m_fileList.SetFocus();
        m_fileList.EditLabel(item);
        return;
    }

    int files = 0, folders = 0, parents = 0;
    CountSelectedItems(files, folders, parents);
    // Files and folders in one selection are refused before the dialog opens, so a numbered run
    // holds only one of the two.
    if (files > 0 && folders > 0) {
        AppMessageBox(IDS_RENAME_FILES_AND_FOLDERS, MB_ICONERROR);
        return;
    }
    if (files + folders == 0) return;
    CDialRenameItems dialog(this);
    dialog.m_name.LoadString(IDS_RENAME_BASE);
    dialog.m_addZeros = AppSettings.renameAddZeros != 0;
    if (g_librarianItemHooks.runDialog(dialog) != IDOK) return;
    AppSettings.renameAddZeros = dialog.m_addZeros ? 1 : 0;
    CString base = dialog.m_name;
    base.Trim();
    // the name becomes part of a path: separators and wildcards are refused like an empty name
    if (base.IsEmpty() || !IsAcceptableFileName(base)) {
        ::MessageBeep(0xFFFFFFFF);
        return;
    }
    const BOOL zeros = dialog.m_addZeros;
    const int digits = NumberedNameDigits(files + folders);
    // The trailing backslash lets the new name be appended directly to form the target path.
    const CString folder = WithBackslash(m_currentFolder);

    // the renames must not come back as changes of the folder
    StopFolderWatch();
    // Saved before the names change and the list is sorted, because sorting moves items and
    // indexes would no longer find them.
    m_fileList.SaveSelection();
    {
        CSlotWaitCursor wait;
        int n = 0;
        for (int item = m_fileList.GetNextItem(-1, LVNI_SELECTED); item >= 0;
             item = m_fileList.GetNextItem(item, LVNI_SELECTED)) {
            CExplorerElement* e = m_fileList.GetElement(item);
            if (!e || (e->m_nFlags & ELEMENT_PARENT)) continue;
            // A name without a dot gets no extension and later no dot. Otherwise the lower-case
            // extension is kept, so the user types only the base.
            const CString extension = e->m_strName.ReverseFind(u'.') >= 0 ? GetExtensionLower(e->m_strName) : CString();
            // The last number used is passed back in for the next item. The search runs once per
            // item, after the previous rename, so it sees the names already taken on disk.
            n = NextFreeNumberedName(m_currentFolder, base, digits, zeros, extension, n);
            CString name = FormatNumberedName(base, n, digits, zeros);
            if (!extension.IsEmpty()) name += u"." + extension;
            const CString target = folder + name;
            if (!::MoveFileW(e->m_strPath, target)) {
                CString text;
                text.LoadString(IDS_RENAME_FAILED_ABORTING);
                text.Replace(u"%s", target);
                AppMessageBoxText(text, MB_ICONERROR);
                // Leaves only the loop: items already renamed keep their new names, and the
                // sorting and StartFolderWatch below still run. A return here would leave the
                // folder watch stopped.
                break;
            }
            // the item's information goes along; a failure there is of no consequence
            ::MoveFileW(MakeItemInfoPath(e->m_strPath), MakeItemInfoPath(target));
            // The element must follow the file by hand, because the watch is off and the list is
            // not read again. Both information paths above are built first, while m_strPath still
            // holds the old path.
            e->m_strPath = target;
            e->m_strName = name;
            e->m_strExt = extension;
        }
        m_fileList.Invalidate();
        m_fileList.SortByCurrentColumn();
        StartFolderWatch();
        m_fileList.RestoreSelection();
        // the tree shows the new folder names after a refresh
        if (folders > 0) PostMessage(WM_COMMAND, ID_LIBRARIAN_REFRESH);
    }
    m_fileList.SetFocus();
}
