// The commands of the Librarian's trash: Empty Trash, Delete (for good) and Restore.
#include "librarian/LibraryBar.h"
#include "browser/ItemInfo.h"
#include "common/PathUtils.h"
#include "common/ReplaceQuestion.h"
#include "fx/WaitCursor.h"
#include "librarian/LibrarianItemHooks.h"
#include "librarian/LibrarianItemShared.h"
#include "librarian/LibrarianTrashDialogs.h"
#include "shell/dialogs/ReplaceDialogs.h"

// Carries out the three commands on deleted items. Each asks its question through
// g_librarianItemHooks.runDialog and stops unless the answer is IDOK, then does its file work
// under a wait cursor and a FileOperationScope that both end with the inner block. Empty Trash
// works on the trash folder itself, while the other two walk the selected rows of the file list,
// pass over the parent entry and let each element delete or restore itself.
void CLibraryBar::OnEmptyTrash()
{
    CDialAskToPurgeAll question(this);
    if (g_librarianItemHooks.runDialog(question) != IDOK) return;
    {
        CSlotWaitCursor wait;
        FileOperationScope busy;
        // whatever cannot be deleted stays; the listing shows it
        DeleteFolderContents(GetTrashFolder());
    }
    UpdateTrashIcon();
    // Posted, not sent, so the refresh runs after this handler has returned.
    PostMessage(WM_COMMAND, ID_LIBRARIAN_REFRESH);
    if (m_fileList.m_hWnd) m_fileList.SetFocus();
}

void CLibraryBar::OnDeletePermanently()
{
    if (SelectedNodeKind() != kLibNodeTrash || !m_fileList.m_hWnd) return;
    CDialAskToPurgeFiles question(this);
    if (g_librarianItemHooks.runDialog(question) != IDOK) return;
    {
        FileOperationScope busy;
        CSlotWaitCursor wait;
        for (int i = m_fileList.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_fileList.GetNextItem(i, LVNI_SELECTED)) {
            CExplorerElement* e = m_fileList.GetElement(i);
            if (e && !(e->m_nFlags & ELEMENT_PARENT)) e->DeletePermanently();
        }
    }
    m_fileList.SetFocus();
}

void CLibraryBar::OnRestoreFromTrash()
{
    if (m_libraryMode != 0 || SelectedNodeKind() != kLibNodeTrash || !m_fileList.m_hWnd) return;
    CDialAskToUndelete question(this);
    if (g_librarianItemHooks.runDialog(question) != IDOK) return;
    m_fileList.SetFocus();
    {
        FileOperationScope busy;
        CSlotWaitCursor wait;
        // "Yes to all", "No to all" and Cancel of the replace questions hold for this restore only
        CReplaceAnswerScope answers;
        // A cancel left over from an earlier operation would otherwise end the loop after its
        // first entry.
        SetReplaceCancelled(FALSE);
        for (int i = m_fileList.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_fileList.GetNextItem(i, LVNI_SELECTED)) {
            CExplorerElement* e = m_fileList.GetElement(i);
            if (!e || (e->m_nFlags & ELEMENT_PARENT)) continue;
            e->RestoreFromTrash();
            // Entries restored before the cancel stay restored.
            if (IsReplaceCancelled()) break;
        }
        SetReplaceCancelled(FALSE);
    }
    UpdateTrashIcon();
    OnRefresh();
}
