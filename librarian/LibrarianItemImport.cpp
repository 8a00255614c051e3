// The Librarian's item commands that bring files in and take them out: the icons of a file added
// to the shown library, Import (icons into the library, files into the folder), copying the
// selection to a folder and Export.
#include "librarian/LibraryBar.h"
#include "browser/FileCommands.h"
#include "browser/ItemInfo.h"
#include "common/FileKinds.h"
#include "common/PathUtils.h"
#include "common/ShellFiles.h"
#include "common/StatusProgress.h"
#include "fx/WaitCursor.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "iconlib/IconLibraryFile.h"
#include "iconmodel/IconGroup.h"
#include "librarian/LibrarianItemHooks.h"
#include "librarian/LibrarianItemShared.h"
#include "resources/common_ids.h"
#include "resources/dragdrop_ids.h"
#include "resources/filecmds_ids.h"
#include "resources/iconlib_ids.h"
#include "resources/libitems_ids.h"
#include "ui/MessageBox.h"

namespace {

// The name of unnamed icon k of count icons read from one file.
CString NumberedIconName(const CString& base, int k, int count)
{
    if (count == 1) return base;
    CString name;
    name.Format(u"%s %d", base.GetString(), k);
    return name;
}

}  // namespace

// Returns the number of icons read, 0 for a file without any. insertIndex and firstCall carry over
// between the files of one import, so the caller sets them once and passes the same variables for
// each file.
int CLibraryBar::AddIconsFromFile(const CString& path, int& insertIndex, BOOL& firstCall, const CString& baseName)
{
    CObArray icons;
    const int count = ReadLibraryFileIcons(path, icons);
    // the reader names unnamed icons after the file's title; another base renames them
    const CString title = LibraryFileTitle(path);
    CString base = baseName.IsEmpty() ? title : baseName;
    // a file named by an extension alone gives no title
    if (base.IsEmpty()) base.LoadString(IDS_UNTITLED_FILE);
    // The first letter is made a capital. The title "arrows" becomes the base "Arrows", which
    // differs from the title, so icons named "arrows 1" and "arrows 2" become "Arrows 1" and
    // "Arrows 2".
    CString first = base.Left(1);
    first.MakeUpper();
    base = first + base.Mid(1);

    const BOOL libraryMode = m_libraryMode != 0 && m_iconList.m_hWnd;
    // Only the first file clears the selection; doing it for later files would drop what the
    // earlier ones left selected.
    if (firstCall && libraryMode) m_iconList.SelectAllItems(FALSE);
    // -1 asks for the end of the list. It is replaced by a real position here, and AddGroup gets
    // its address so that later icons continue from there.
    if (insertIndex == -1) insertIndex = libraryMode ? m_iconList.GetCount() : 0;
    for (INT_PTR i = 0; i < icons.GetSize(); ++i) {
        auto* icon = static_cast<CIconGroup*>(icons.GetAt(i));
        const int k = static_cast<int>(i + 1);
        // An icon with a name of its own does not match the title pattern and keeps that name.
        if (base != title && icon->m_strName == NumberedIconName(title, k, count))
            icon->m_strName = NumberedIconName(base, k, count);
        if (libraryMode) {
            m_iconList.AddGroup(icon, &insertIndex);
            m_libraryModified = true;
        }
    }
    // firstCall stays TRUE after a file without icons, so the caret is set by the first file that
    // contains some.
    if (firstCall && count > 0) {
        if (libraryMode) m_iconList.SetCaretIndex(insertIndex - 1);
        firstCall = FALSE;
    }
    // The groups that were read are freed here in either mode, whether or not they were added to
    // the list.
    for (INT_PTR i = 0; i < icons.GetSize(); ++i) delete static_cast<CIconGroup*>(icons.GetAt(i));
    icons.RemoveAll();
    return count;
}

// Library mode reads icons out of the chosen files into the list box. Folder mode copies the files
// themselves into the current folder.
void CLibraryBar::OnImport()
{
    if (m_libraryMode != 0) {
        if (IsLibraryOpenInWindow() || !m_iconList.m_hWnd) return;
        CStringArray files;
        const BOOL chosen = g_librarianItemHooks.promptOpenFiles(files, IDS_IMPORTING_ICONS, IDS_LIBRARIAN_FILTER_ICON_FILES, this);
        m_iconList.SetFocus();
        if (!chosen || files.GetSize() == 0) return;
        m_iconList.SelectAllItems(FALSE);
        int withoutIcons = 0;
        {
            // Takes the value of g_progressEnabled before the silence scope below is given the
            // flag's address. In the opposite order this progress would be silenced as well.
            StatusProgressScope progress(g_progressEnabled, IDS_IMPORTING);
            CSlotWaitCursor wait;
            // the readers show no progress of their own meanwhile
            StatusProgressScope silence(&g_progressEnabled);
            m_iconList.SetRedraw(FALSE);
            // New icons go in at the caret. A caret outside the list, as it can be in an empty
            // one, is turned into -1 for the end.
            int insertIndex = m_iconList.GetCaretIndex();
            if (insertIndex < 0 || insertIndex > m_iconList.GetCount()) insertIndex = -1;
            BOOL firstCall = TRUE;
            const INT_PTR n = files.GetSize();
            for (INT_PTR i = 0; i < n; ++i) {
                progress.Step(static_cast<ULONGLONG>(i + 1), static_cast<ULONGLONG>(n));
                if (AddIconsFromFile(files.GetAt(i), insertIndex, firstCall, CString()) == 0) ++withoutIcons;
            }
            m_iconList.SetRedraw(TRUE);
            m_iconList.Invalidate();
        }
        // Shown after the block, when the progress and the wait cursor are gone. The wording
        // follows the number of files chosen: one empty file among three gives the "some files"
        // text.
        if (withoutIcons > 0)
            AppMessageBox(files.GetSize() > 1 ? IDS_SOME_FILES_WITHOUT_ICONS : IDS_NO_ICONS_IN_FILE, MB_ICONERROR);
        m_iconList.SetFocus();
        return;
    }

    const int kind = SelectedNodeKind();
    if (kind == kLibNodeNone || kind == kLibNodeTrash || kind == kLibNodeTop) return;
    CStringArray files;
    const BOOL chosen = g_librarianItemHooks.promptOpenFiles(files, IDS_LIBRARIAN_IMPORT_FILES, 0, this);
    if (m_fileList.m_hWnd) m_fileList.SetFocus();
    if (!chosen) return;
    CStringArray kept;
    // Files of kind class 0 are dropped silently as long as at least one other file remains; the
    // message appears only when none is left.
    for (INT_PTR i = 0; i < files.GetSize(); ++i)
        if (GetFileKindClass(files.GetAt(i)) != 0) kept.Add(files.GetAt(i));
    if (kept.GetSize() == 0) {
        AppMessageBox(IDS_DROP_NOTHING_COMPATIBLE, MB_ICONERROR);
        return;
    }
    StatusProgressScope progress(g_progressEnabled, IDS_IMPORTING);
    FileOperationScope busy;
    CSlotWaitCursor wait;
    // FALSE copies instead of moving, and TRUE asks for a new name when one is already taken, so
    // an import does not replace files in the folder.
    ShellCopyOrMoveFiles(kept, FALSE, m_currentFolder, IDS_COPYING_FILES, m_hWnd, TRUE);
}

// A copyMode of 0 moves the items and any other value copies them. An empty folder, a missing list
// or a selection of just the parent entry does nothing.
void CLibraryBar::CopySelectedItemsTo(const CString& folder, int copyMode, BOOL renameOnCollision)
{
    if (folder.IsEmpty() || !m_fileList.m_hWnd) return;
    const BOOL copy = copyMode != 0;
    CStringArray paths;
    BOOL folderAmong = FALSE;
    for (const FileItemRef& item : GetSelectedFileItems(m_fileList.m_hWnd)) {
        if (item.flags & ELEMENT_PARENT) continue;
        paths.Add(item.path);
        if (item.flags & ELEMENT_FOLDER) folderAmong = TRUE;
    }
    if (paths.GetSize() == 0) return;
    // item information travels only from the Librarian to the Librarian
    if (IsInsideLibrarian(folder)) {
        // The count is taken before the loop because paths grows inside it; otherwise the
        // information files just added would be examined as items too.
        const INT_PTR listed = paths.GetSize();
        for (INT_PTR i = 0; i < listed; ++i) {
            if (!IsInsideLibrarian(paths.GetAt(i))) continue;
            const CString info = MakeItemInfoPath(paths.GetAt(i));
            if (FileExists(info)) paths.Add(info);
        }
    }
    {
        FileOperationScope busy;
        CSlotWaitCursor wait;
        ShellCopyOrMoveFiles(paths, !copy, folder, copy ? IDS_COPYING_FILES : IDS_MOVING_FILES, m_hWnd,
                                      renameOnCollision);
    }
    // Posted, not sent, so the tree is refreshed after this method has returned. Files alone do
    // not change the tree and need no refresh.
    if (folderAmong) PostMessage(WM_COMMAND, ID_LIBRARIAN_REFRESH);
}

void CLibraryBar::OnExport()
{
    if (SelectedNodeKind() == kLibNodeTrash || !m_fileList.m_hWnd || m_fileList.GetSelectedCount() == 0) return;
    CString folder;
    if (g_librarianItemHooks.chooseFolder(m_hWnd, IDS_LIBITEMS_PICK_DESTINATION, folder)) {
        // Stored as soon as a folder is picked, before the copy, so it is kept whatever the copy
        // does.
        AppSettings.currentExportDirectory = folder;
        // TRUE copies, so the items stay in the Librarian; FALSE asks for no renaming on a
        // collision, unlike Import.
        CopySelectedItemsTo(folder, TRUE, FALSE);
    }
    SetFocus();
}
