// The Librarian's clipboard commands on the file list: Copy Pathname, Copy, Cut and Paste.
#include "librarian/LibraryBar.h"
#include "browser/FileClipboard.h"
#include "browser/FileCommands.h"
#include "browser/ItemInfo.h"
#include "common/PathUtils.h"
#include "common/ShellFiles.h"
#include "fx/WaitCursor.h"
#include "librarian/LibrarianItemShared.h"
#include "resources/filecmds_ids.h"

namespace {

// The conditions of Copy Pathname, Copy and Cut: folder mode, not the trash, files only.
BOOL CanCopyFiles(const CLibraryBar& bar, const FileItemList& items)
{
    return bar.m_libraryMode == 0 && !bar.m_fileList.m_bTrashList && IsFilesOnlySelection(items);
}

}  // namespace

void CLibraryBar::OnCopyPathname()
{
    if (!m_fileList.m_hWnd) return;
    const FileItemList items = GetSelectedFileItems(m_fileList.m_hWnd);
    if (!CanCopyFiles(*this, items)) return;
    CSlotWaitCursor wait;
    CopyPathnamesToClipboard(m_hWnd, items);
}

void CLibraryBar::OnCopy()
{
    if (!m_fileList.m_hWnd) return;
    const FileItemList items = GetSelectedFileItems(m_fileList.m_hWnd);
    if (!CanCopyFiles(*this, items)) return;
    CSlotWaitCursor wait;
    CopyFilesToClipboard(m_hWnd, items, FALSE);
}

void CLibraryBar::OnCut()
{
    if (!m_fileList.m_hWnd) return;
    const FileItemList items = GetSelectedFileItems(m_fileList.m_hWnd);
    if (!CanCopyFiles(*this, items)) return;
    CSlotWaitCursor wait;
    CopyFilesToClipboard(m_hWnd, items, TRUE);
}

void CLibraryBar::OnPaste()
{
    if (m_libraryMode != 0 || m_fileList.m_bTrashList || !ClipboardHasFileList()) return;
    CStringArray paths;
    BOOL cut = FALSE;
    // the list is read by the file lists' rules: within the block, terminated, plain absolute
    // paths only
    if (!ReadFileListFromClipboard(m_hWnd, paths, cut)) return;
    const INT_PTR listed = paths.GetSize();
    for (INT_PTR i = 0; i < listed; ++i) {
        // item information travels with files of the Librarian
        if (!IsInsideLibrarian(paths.GetAt(i))) continue;
        const CString info = MakeItemInfoPath(paths.GetAt(i));
        if (FileExists(info)) paths.Add(info);
    }
    {
        FileOperationScope busy;
        CSlotWaitCursor wait;
        ShellCopyOrMoveFiles(paths, cut, m_currentFolder, cut ? IDS_MOVING_FILES : IDS_COPYING_FILES, m_hWnd, TRUE);
    }
    if (cut && ::OpenClipboard(m_hWnd)) {
        // the cut files have left their old place
        ::EmptyClipboard();
        ::CloseClipboard();
    }
}
