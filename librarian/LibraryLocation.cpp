// Loading a location, the folder watch, the write-back of the shown library and the commands of
// the folder tree that act on folders. Until they are built the bar shows the tree alone: the
// right pane stays empty and the bar never enters library mode.
#include "librarian/LibraryBar.h"
#include "globals/AppSettings.h"

void CLibraryBar::LoadLocation() {}

// Nothing is shown, so there is nothing to write back.
BOOL CLibraryBar::SaveLibraryChanges(BOOL ask)
{
    (void)ask;
    return m_libraryMode != 1 || !m_libraryModified;
}

void CLibraryBar::StartFolderWatch() {}

void CLibraryBar::StopFolderWatch()
{
    if (!m_watchThread) return;
    m_watchStop.SetEvent();
    ::WaitForSingleObject(m_watchThread, INFINITE);
    ::CloseHandle(m_watchThread);
    m_watchThread = nullptr;
}

BOOL CLibraryBar::IsLibraryOpenInWindow() { return FALSE; }

// Reads the tree again from disk and selects the node that was selected.
void CLibraryBar::OnRefresh()
{
    if (!m_tree.m_hWnd) return;
    const CString selected = m_tree.GetSelectedPath();
    m_tree.DeleteAllItems();
    m_tree.m_topItem = m_tree.m_rootItem = m_tree.m_trashItem = nullptr;
    BuildDefaultLibrarianTree(m_tree);
    m_tree.SelectPath(selected, FALSE);
}

void CLibraryBar::OnIdleUpdate() {}

void CLibraryBar::UpdateStatusBar() {}

