// The browser view's idle step (listing the folder selected in the tree once the selection has
// rested, applying the watched folder's changes, building previews) and its navigation
// commands: Refresh, Parent Folder, Back, Forward, Open Item and Open Item Full Screen.
#include "browser/ExplorerView.h"
#include <commctrl.h>
#include "common/FileKinds.h"
#include "common/PathUtils.h"
#include "fx/WaitCursor.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "globals/IconDragState.h"
#include "shell/frame/DocumentFrames.h"
#include "resources/browserview_ids.h"

// Turns a settled tree selection into a listed folder and carries out the commands that move that
// selection. The tree's selection handler only records the pending folder, key and name;
// OnIdleUpdate sees that they differ from the shown ones, adopts them and stamps m_dwListAt, and
// ListPendingFolder runs once that time is due. Refresh, Parent Folder, Back, Forward and opening
// a subfolder move the selection and set m_dwListAt to 1, which asks for a listing without the
// wait. ListPendingFolder also records the history that Back and Forward walk.
CString WithoutTrailingBackslash(const CString& folder)
{
    if (folder.GetLength() > 1 && folder[folder.GetLength() - 1] == u'\\') return folder.Left(folder.GetLength() - 1);
    return folder;
}

namespace {

// Each new selection restarts this wait, so moving quickly through the tree lists only the folder
// it stops on.
const DWORD kSelectionRestMs = 300;

CString LastKeyPart(const CString& key)
{
    const int slash = key.ReverseFind(u'\\');
    return slash >= 0 ? key.Mid(slash + 1) : key;
}

// Kinds that open as documents even from Open Item Full Screen.
BOOL OpensAsDocument(int kind)
{
    static const int kinds[] = {2, 4, 8, 22, 23, 26, 27, 29, 30, 31, 32, 33, 35};
    for (int k : kinds)
        if (k == kind) return TRUE;
    return FALSE;
}

}  // namespace

void CExplorerView::RecountSelection()
{
    m_nSelectedFiles = m_nSelectedFolders = m_nSelectedParents = 0;
    if (!m_list.m_hWnd) return;
    for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED)) {
        const CExplorerElement* e = m_list.GetElement(i);
        if (!e) continue;
        // The parent flag is tested first, so an entry that also carries the folder flag is
        // counted once, as a parent.
        if (e->m_nFlags & ELEMENT_PARENT)
            ++m_nSelectedParents;
        else if (e->m_nFlags & ELEMENT_FOLDER)
            ++m_nSelectedFolders;
        else if (e->m_nFlags & ELEMENT_FILE)
            ++m_nSelectedFiles;
    }
}

BOOL CExplorerView::FolderChangesNeedRefresh(const CStringArray& lines) const
{
    CString base = m_strShownFolder;
    if (base.IsEmpty() || base[base.GetLength() - 1] != u'\\') base += u'\\';
    for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
        if (lines[i].GetLength() < 2) continue;
        // The first character of a line is not part of the name: with C:\Pics shown, a line whose
        // remainder is Sub tests C:\Pics\Sub.
        if (FolderExists(base + lines[i].Mid(1))) return TRUE;
    }
    return FALSE;
}

BOOL CExplorerView::OnIdleUpdate()
{
    if (m_bRecountNeeded) {
        RecountSelection();
        m_bRecountNeeded = FALSE;
    }
    // Handled before the folder comparison, so the reset OnRefresh makes is picked up and listed
    // in this same pass.
    if (m_bRefreshRequested) {
        m_bRefreshRequested = FALSE;
        OnRefresh();
    }
    const DWORD now = s_clock();
    // a new folder selected in the tree
    CString shown = m_strShownFolder;
    // A drive pending as C: is shown as C:\, so the backslash is dropped before comparing.
    // Otherwise the drive would look newly selected on each pass and its listing would keep being
    // put off.
    if (shown != u"@" && !shown.IsEmpty()) shown = WithoutTrailingBackslash(shown);
    if (shown != m_strPendingFolder || m_strCurrentKey != m_strPendingKey) {
        m_strCurrentKey = m_strPendingKey;
        m_strCurrentName = m_strPendingName;
        m_strShownFolder = m_strPendingFolder;
        if (!m_strShownFolder.IsEmpty() && m_strShownFolder[m_strShownFolder.GetLength() - 1] == u':') m_strShownFolder += u'\\';
        if (CExplorerDoc* doc = GetDocument()) doc->SetShownFolder(m_strShownFolder);
        // With now at 5000, the marker 1 gives 4700, which is due in this pass; 2 gives 4800, due
        // in another 100 ms; otherwise the full wait starts.
        if (m_dwListAt == 1)
            m_dwListAt = now - kSelectionRestMs;
        else if (m_dwListAt == 2)
            m_dwListAt = now - 200;
        else
            m_dwListAt = now;
    }
    BOOL listed = FALSE;
    // Zero means nothing is due. The signed difference survives a wrap of the clock: stamped at
    // 1000, a pass at 1200 gives -100 and waits, and one at 1300 gives 0 and lists.
    if (m_dwListAt != 0 && static_cast<LONG>(now - (m_dwListAt + kSelectionRestMs)) >= 0) {
        ListPendingFolder();
        listed = TRUE;
    }
    // During a file operation the counter keeps growing, so once it is past nine the first pass
    // after the operation handles the changes.
    if (++m_nIdlePasses > 9 && !g_fileOpInProgress) {
        m_nIdlePasses = 0;
        if (m_bFolderChanged) {
            CStringArray lines;
            m_watcher.TakeChanges(lines);
            m_list.ApplyFolderChanges(lines);
            m_bRefreshRequested = FolderChangesNeedRefresh(lines);
            m_bFolderChanged = FALSE;
        }
    }
    if (!listed) return m_list.LoadNextPreview();
    return TRUE;
}

void CExplorerView::SetFolderTitle(const CString& name)
{
    CString title;
    title.LoadString(IDS_FILE_BROWSER);
    CString shown = name;
    title += u" - " + shown.Trim();
    if (CExplorerDoc* doc = GetDocument()) doc->SetTitle(title);
    if (auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame())) frame->RefreshTitle();
}

void CExplorerView::ListPendingFolder()
{
    SetFolderTitle(m_strCurrentName);

    m_list.SetRedraw(FALSE);
    HTREEITEM selected = m_tree.GetSelectedItem();
    // An item at the top of the tree has no parent to go to, so its list gets no parent entry.
    const BOOL addParent = !selected || m_tree.GetParentItem(selected) != nullptr;
    m_list.ListFolder(m_strPendingFolder, addParent);
    m_list.SortByCurrentColumn();
    if (m_list.m_bLibrarianList) {
        AppSettings.librarianSortBy = m_list.m_nSortBy;
        AppSettings.librarianSortOrder = m_list.m_nSortOrder;
    } else {
        AppSettings.explorerSortBy = m_list.m_nSortBy;
        AppSettings.explorerSortOrder = m_list.m_nSortOrder;
    }
    m_list.SetRedraw(TRUE);

    const int count = m_list.GetItemCount();
    // Set when moving up, so that the folder just left is selected in its parent's list. It serves
    // one listing and is emptied even when nothing matched.
    if (!m_strNameToSelect.IsEmpty()) {
        for (int i = 0; i < count; ++i) {
            const CExplorerElement* e = m_list.GetElement(i);
            if (e && e->m_strName.CompareNoCase(m_strNameToSelect) == 0) {
                m_list.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                m_list.EnsureVisible(i, FALSE);
                break;
            }
        }
        m_strNameToSelect.Empty();
        // An empty list has no entry whose selection could change, so the previous folder's counts
        // need an explicit recount.
        if (count == 0) m_bRecountNeeded = TRUE;
    } else if (count > 0) {
        m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    } else {
        m_bRecountNeeded = TRUE;
    }

    if (m_bPrintRequest || g_librarianPrintRequest) {
        if (count > 0 && g_librarianPrintNames.GetSize() > 0) {
            for (int i = 0; i < count; ++i) {
                const CExplorerElement* e = m_list.GetElement(i);
                if (!e || !(e->m_nFlags & ELEMENT_FILE)) continue;
                BOOL named = FALSE;
                for (INT_PTR n = 0; n < g_librarianPrintNames.GetSize() && !named; ++n)
                    named = e->m_strName.CompareNoCase(g_librarianPrintNames[n]) == 0;
                // Files that are not named are deselected, including a first entry selected just
                // above.
                m_list.SetItemState(i, named ? LVIS_SELECTED : 0, LVIS_SELECTED);
            }
            g_librarianPrintNames.RemoveAll();
        }
        // Posted, not called, so the print starts after this function has finished its own work.
        PostMessage(WM_COMMAND, ID_VIEW_PRINT);
    } else {
        g_lastBrowserKey = m_strCurrentKey;
        g_lastBrowserFolder = m_strShownFolder;
    }

    // A new folder cuts off the forward part: in A, B, C at index 0, listing D removes B and C and
    // leaves A, D at index 1. Listing the current entry again, as Refresh does, adds nothing.
    if (!m_bNavigating) {
        if (m_nHistoryIndex < 0 || m_nHistoryIndex >= m_history.GetSize() || m_history[m_nHistoryIndex] != g_lastBrowserKey) {
            ++m_nHistoryIndex;
            if (m_nHistoryIndex < m_history.GetSize()) m_history.RemoveAt(m_nHistoryIndex, m_history.GetSize() - m_nHistoryIndex);
            m_history.Add(g_lastBrowserKey);
            m_nHistoryIndex = static_cast<int>(m_history.GetSize()) - 1;
        }
    }
    m_bNavigating = FALSE;
    m_watcher.StartFolderWatch(m_strPendingFolder, m_hWnd);
    m_dwListAt = 0;
}

// ------------------------------------------------------------------------------------ commands

void CExplorerView::OnRefresh()
{
    HTREEITEM selected = m_tree.GetSelectedItem();
    // Read before FillFolderTree, which deletes the item.
    const BOOL expanded = selected && (m_tree.GetItemState(selected, TVIS_EXPANDED) & TVIS_EXPANDED);
    CSlotWaitCursor wait;
    m_tree.SetRedraw(FALSE);
    FillFolderTree();
    if (!GoToFolder(m_strCurrentKey, expanded)) SelectFolder(u"C:");
    m_tree.SetRedraw(TRUE);
    m_tree.Invalidate();
    m_dwListAt = 1;
    // This differs from the pending path, so the idle step lists again even when the same folder
    // is selected.
    m_strShownFolder = u"@";
}

void CExplorerView::OnParentFolder()
{
    HTREEITEM selected = m_tree.GetSelectedItem();
    HTREEITEM parent = selected ? m_tree.GetParentItem(selected) : nullptr;
    if (!parent) return;
    m_strNameToSelect = LastKeyPart(m_strCurrentKey);
    m_tree.SelectItem(parent);
    // With the list inactive, the parent is also closed; the reset drops its children, so the next
    // expansion reads them again.
    if (!m_bListActive && (m_tree.GetItemState(parent, TVIS_EXPANDED) & TVIS_EXPANDED))
        m_tree.Expand(parent, TVE_COLLAPSE | TVE_COLLAPSERESET);
    m_dwListAt = 1;
}

void CExplorerView::OnUpdateParentFolder(CCmdUI* pCmdUI)
{
    HTREEITEM selected = m_tree.m_hWnd ? m_tree.GetSelectedItem() : nullptr;
    pCmdUI->Enable(selected && m_tree.GetParentItem(selected));
}

void CExplorerView::OnBack()
{
    if (m_nHistoryIndex <= 0) return;
    // Leaves the history as it is even if the tree lands on another folder than the key names, as
    // when GoToFolder stops at an ancestor.
    m_bNavigating = TRUE;
    --m_nHistoryIndex;
    m_strPendingKey = m_history[m_nHistoryIndex];
    GoToFolder(m_strPendingKey, FALSE);
    m_dwListAt = 1;
}

void CExplorerView::OnForward()
{
    if (m_nHistoryIndex >= m_history.GetSize() - 1) return;
    m_bNavigating = TRUE;
    ++m_nHistoryIndex;
    m_strPendingKey = m_history[m_nHistoryIndex];
    GoToFolder(m_strPendingKey, FALSE);
    m_dwListAt = 1;
}

void CExplorerView::OnUpdateBack(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nHistoryIndex > 0);
}

void CExplorerView::OnUpdateForward(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nHistoryIndex < m_history.GetSize() - 1);
}

void CExplorerView::OpenSubFolder(const CString& name)
{
    HTREEITEM selected = m_tree.GetSelectedItem();
    if (!selected) return;
    if (!(m_tree.GetItemState(selected, TVIS_EXPANDED) & TVIS_EXPANDED)) {
        // read the children afresh
        m_tree.Expand(selected, TVE_COLLAPSE | TVE_COLLAPSERESET);
        m_tree.Expand(selected, TVE_EXPAND);
    }
    for (HTREEITEM child = m_tree.GetChildItem(selected); child; child = m_tree.GetNextSiblingItem(child)) {
        if (m_tree.GetItemText(child).CompareNoCase(name) == 0) {
            m_tree.SelectItem(child);
            m_dwListAt = 1;
            return;
        }
    }
}

void CExplorerView::OnOpenItem()
{
    if (!m_bListActive || !m_list.m_hWnd) return;
    // The focused entry decides: a parent or folder entry is followed alone; otherwise the
    // selected files are opened and selected folders are skipped.
    const int focused = m_list.GetNextItem(-1, LVNI_FOCUSED);
    const CExplorerElement* e = focused >= 0 ? m_list.GetElement(focused) : nullptr;
    if (e && (e->m_nFlags & ELEMENT_PARENT)) {
        HTREEITEM selected = m_tree.GetSelectedItem();
        HTREEITEM parent = selected ? m_tree.GetParentItem(selected) : nullptr;
        if (!parent) return;
        m_strNameToSelect = LastKeyPart(m_strCurrentKey);
        m_tree.SelectItem(parent);
        m_dwListAt = 1;
        return;
    }
    if (e && (e->m_nFlags & ELEMENT_FOLDER)) {
        OpenSubFolder(e->m_strName);
        return;
    }
    // every selected file, in list order (paths first: opening may change the list)
    CStringArray paths;
    for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED)) {
        const CExplorerElement* item = m_list.GetElement(i);
        if (item && (item->m_nFlags & ELEMENT_FILE)) paths.Add(item->m_strPath);
    }
    for (INT_PTR i = 0; i < paths.GetSize(); ++i) s_openItem(paths[i]);
}

void CExplorerView::OnUpdateOpenItem(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_bListActive && (m_nSelectedFiles + m_nSelectedFolders + m_nSelectedParents) > 0);
}

void CExplorerView::OnOpenItemFullScreen()
{
    if (!m_bListActive || !m_list.m_hWnd) return;
    // Unlike OnOpenItem, this takes the first selected entry, not the focused one.
    const int first = m_list.GetNextItem(-1, LVNI_SELECTED);
    const CExplorerElement* e = first >= 0 ? m_list.GetElement(first) : nullptr;
    if (!e || !(e->m_nFlags & ELEMENT_FILE)) return;
    if (OpensAsDocument(GetFileKind(e->m_strPath)))
        s_openItem(e->m_strPath);
    else
        s_showFullScreen(m_list.m_hWnd, first);
}


// ------------------------------------------------------------------------------- list events

void CExplorerView::OnListItemChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const auto* nm = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    // Selecting many entries sends many notifications; the flag folds them into one recount in the
    // next idle pass.
    if (nm->uChanged & LVIF_STATE) m_bRecountNeeded = TRUE;
}

void CExplorerView::OnListDblClk(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    const int first = m_list.GetNextItem(-1, LVNI_SELECTED);
    const CExplorerElement* e = first >= 0 ? m_list.GetElement(first) : nullptr;
    // Parent and folder entries go to OnOpenItem whatever the setting, because
    // OnOpenItemFullScreen ignores them.
    if (e && !(e->m_nFlags & ELEMENT_FILE))
        OnOpenItem();
    else if (m_bAutoFullScreen)
        OnOpenItemFullScreen();
    else
        OnOpenItem();
}
