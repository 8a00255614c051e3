// The Librarian bar's location: following the tree selection on idle ticks (a selection is
// loaded once it has rested for 200 ms), loading a folder into the file list or an icon library
// into the icon list, the folder history, the watch of the shown folder and the application of
// its changes, the tree refresh, and the writing back of the shown library with the icon editors
// opened from it.
// the icon model's colour constants before the main window's colour-bar macros
#include "iconeditor/IconDoc.h"
#include "iconeditor/IconView.h"
#include "librarian/LibraryBar.h"
#include <new>
#include <vector>
#include "common/DisplayScale.h"
#include "common/FileKinds.h"
#include "common/PathUtils.h"
#include "fx/CmdUI.h"
#include "fx/Document.h"
#include "fx/MDIFrameWnd.h"
#include "fx/View.h"
#include "fx/WaitCursor.h"
#include "fx/WinApp.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "iconlib/AskLibraryQuestions.h"
#include "imageeditor/DibDoc.h"
#include "iconlib/IconLibHooks.h"
#include "iconlib/IconLibDoc.h"
#include "iconlib/IconLibView.h"
#include "iconlib/IconLibraryFile.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/formats/IcnsRead.h"
#include "iconmodel/formats/IcoFile.h"
#include "resources/iconlib_ids.h"
#include "resources/libview_ids.h"
#include "resources/librarian_ids.h"
#include "shell/dialogs/AskSaveChangesDialog.h"
#include "ui/MessageBox.h"

namespace {

// A load is due this long after the tree selection last changed.
const DWORD kSelectionRestMs = 200;
// Folder changes are applied every this many idle ticks.
const int kChangeTicks = 10;

DWORD SystemClock() { return ::GetTickCount(); }

// The document windows of the main window, topmost first.
std::vector<CMDIChildWnd*> DocumentFrames()
{
    std::vector<CMDIChildWnd*> frames;
    auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (!main || !main->m_hWnd || !main->m_hWndMDIClient) return frames;
    for (HWND h = ::GetTopWindow(main->m_hWndMDIClient); h; h = ::GetWindow(h, GW_HWNDNEXT))
        if (auto* frame = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(h))) frames.push_back(frame);
    return frames;
}

// The icon document of a window opened from the bar (its source is the bar), or null.
CIconDoc* LinkedEditorDocument(CMDIChildWnd* frame, HWND bar)
{
    CView* view = frame ? frame->GetActiveView() : nullptr;
    auto* doc = view ? dynamic_cast<CIconDoc*>(view->GetDocument()) : nullptr;
    if (!doc || !doc->m_sourceWindow || doc->m_sourceWindow->m_hWnd != bar) return nullptr;
    return doc;
}

// Reads little-endian values at an offset of an open file; FALSE when the bytes are not there.
BOOL ReadAt(HANDLE file, DWORD offset, void* buffer, DWORD count)
{
    if (::SetFilePointer(file, static_cast<LONG>(offset), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return FALSE;
    DWORD read = 0;
    return ::ReadFile(file, buffer, count, &read, nullptr) && read == count;
}

// Whether the file is a whole program file as libraries are: a 16-bit one with its header, or
// a 32-bit one whose section table and every section's data lie inside the file. A truncated
// or foreign file is not, and writing icons back over it would lose what it holds.
BOOL IsWholeLibraryFile(const CString& path)
{
    HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    BOOL whole = FALSE;
    LARGE_INTEGER size = {};
    BYTE mz[2] = {};
    uint32_t headerAt = 0;
    BYTE signature[4] = {};
    if (::GetFileSizeEx(file, &size) && size.QuadPart < 0xFFFFFFFFLL && ReadAt(file, 0, mz, 2) && mz[0] == 'M' && mz[1] == 'Z' &&
        ReadAt(file, 0x3C, &headerAt, 4) && ReadAt(file, headerAt, signature, 4)) {
        const uint64_t fileSize = static_cast<uint64_t>(size.QuadPart);
        if (signature[0] == 'N' && signature[1] == 'E') {
            whole = headerAt + 64ull <= fileSize;
        } else if (signature[0] == 'P' && signature[1] == 'E' && signature[2] == 0 && signature[3] == 0) {
            uint16_t sections = 0, optionalSize = 0;
            if (ReadAt(file, headerAt + 6, &sections, 2) && ReadAt(file, headerAt + 20, &optionalSize, 2)) {
                const uint64_t table = headerAt + 24ull + optionalSize;
                whole = table + 40ull * sections <= fileSize;
                for (uint16_t i = 0; whole && i < sections; ++i) {
                    uint32_t raw[2] = {};   // size of raw data, pointer to raw data
                    whole = ReadAt(file, static_cast<DWORD>(table + 40ull * i + 16), raw, 8) &&
                            (raw[0] == 0 || static_cast<uint64_t>(raw[1]) + raw[0] <= fileSize);
                }
            }
        }
    }
    ::CloseHandle(file);
    return whole;
}

}  // namespace

DWORD (*CLibraryBar::s_clock)() = SystemClock;

// ------------------------------------------------------------------------------ idle update

void CLibraryBar::OnIdleUpdate()
{
    // a listing dispatches messages: a tick arriving meanwhile waits for the next one
    if (!m_hWnd || !IsWindowVisible() || m_inIdleUpdate || m_fileList.IsFilling()) return;
    m_inIdleUpdate = true;
    if (m_refreshRequested) {
        OnRefresh();
        m_refreshRequested = false;
    }
    if (m_libraryMode == 0 && m_fileList.m_hWnd) m_fileList.LoadNextPreview();
    // a new folder or library waiting in the tree for its name is not loaded yet
    if (!m_tree.m_hWnd || m_tree.m_namingNewFolder || m_tree.m_namingNewLibrary) {
        m_inIdleUpdate = false;
        return;
    }
    const CString selected = m_tree.GetSelectedPath();
    const int kind = m_tree.GetItemKind(m_tree.GetSelectedItem());
    const DWORD now = s_clock();
    if (selected != m_currentFolder) {
        m_currentFolder = selected;
        m_changeTime = m_changeTime == 1 ? 1 : (now > 1 ? now : 2);
    }
    // the marker 1 (a command) loads at once
    if (m_changeTime != 0 && (m_changeTime == 1 || static_cast<LONG>(now - m_changeTime) >= static_cast<LONG>(kSelectionRestMs)))
        LoadSelectedNode(selected, kind);
    if (++m_idleTicks >= kChangeTicks && !g_fileOpInProgress) {
        m_idleTicks = 0;
        if (m_folderChanged) ApplyFolderChanges();
    }
    m_inIdleUpdate = false;
}

void CLibraryBar::LoadSelectedNode(const CString& path, int kind)
{
    BOOL loaded = FALSE;
    if (kind == kLibNodeTop) {
        // the right pane empties; the history and the watch stay
        loaded = LoadLocation(CString());
    } else {
        SetDetailColumns(kind == kLibNodeTrash);
        loaded = LoadLocation(path);
        if (loaded) {
            if (m_libraryMode == 0) SelectAfterFolderLoad();
            m_locationName = m_tree.GetItemText(m_tree.GetSelectedItem());
            AddToHistory(m_currentFolder);
            m_historyNavigating = false;
            StartFolderWatch(path);
        }
    }
    if (!loaded) {
        // the bar stays where it was
        if (m_historyPos >= 0 && m_historyPos < m_history.GetSize()) SelectTreePath(m_history[m_historyPos]);
        m_currentFolder = m_tree.GetSelectedPath();
    }
    m_changeTime = 0;
    // the folder the editors' Add to the Librarian writes into: the root or a folder that the
    // bar shows; none ("@") on the top node, in the trash and while a library is shown
    const int shown = m_tree.GetItemKind(m_tree.GetSelectedItem());
    g_librarianFolderText = m_libraryMode == 0 && (shown == kLibNodeRoot || shown == kLibNodeFolder) && !m_currentFolder.IsEmpty()
                                ? m_currentFolder
                                : CString(u"@");
}

void CLibraryBar::SetDetailColumns(BOOL trash)
{
    m_fileList.m_bTrashList = trash ? 1 : 0;
    if (!m_fileList.m_hWnd) return;
    m_fileList.DeleteColumn(3);
    m_fileList.DeleteColumn(2);
    CString first, second;
    first.LoadString(trash ? IDS_LIBVIEW_COLUMN_DELETED : IDS_LIBRARIAN_COLUMN_MODIFIED);
    second.LoadString(trash ? IDS_LIBVIEW_COLUMN_FROM_FOLDER : IDS_LIBRARIAN_COLUMN_PROPERTIES);
    m_fileList.InsertColumn(2, first, LVCFMT_LEFT, ScaleByDpi(125));
    m_fileList.InsertColumn(3, second, LVCFMT_LEFT, ScaleByDpi(300));
}

void CLibraryBar::SortFileList()
{
    if (!m_fileList.m_hWnd) return;
    m_fileList.SortByCurrentColumn();
    AppSettings.librarianSortBy = m_fileList.m_nSortBy;
    AppSettings.librarianSortOrder = m_fileList.m_nSortOrder;
}

void CLibraryBar::SelectAfterFolderLoad()
{
    const int count = m_fileList.GetItemCount();
    int chosen = -1;
    if (!m_selectAfterLoad.IsEmpty()) {
        for (int i = 0; i < count && chosen < 0; ++i) {
            const CExplorerElement* e = m_fileList.GetElement(i);
            if (e && e->m_strName.CompareNoCase(m_selectAfterLoad) == 0) chosen = i;
        }
        m_selectAfterLoad.Empty();
    } else if (count > 0) {
        chosen = 0;
    }
    if (chosen < 0) return;
    m_fileList.SetItemState(chosen, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_fileList.EnsureVisible(chosen, FALSE);
}

void CLibraryBar::AddToHistory(const CString& location)
{
    if (m_historyNavigating) return;
    if (m_historyPos >= 0 && m_historyPos < m_history.GetSize() && m_history[m_historyPos] == location) return;
    ++m_historyPos;
    if (m_historyPos < m_history.GetSize()) m_history.RemoveAt(m_historyPos, m_history.GetSize() - m_historyPos);
    m_history.Add(location);
    m_historyPos = static_cast<int32_t>(m_history.GetSize()) - 1;
}

void CLibraryBar::SelectTreePath(const CString& path)
{
    if (!m_tree.m_hWnd) return;
    if (path.IsEmpty() && m_tree.m_topItem) {
        m_tree.SelectItem(m_tree.m_topItem);
        return;
    }
    // the trash is no child of the root
    if (m_tree.m_trashItem && path.CompareNoCase(m_tree.GetItemPath(m_tree.m_trashItem)) == 0) {
        m_tree.SelectItem(m_tree.m_trashItem);
        return;
    }
    m_tree.SelectPath(path, FALSE);
}

void CLibraryBar::ApplyFolderChanges()
{
    CStringArray changes;
    {
        CSingleLock lock(&m_watchLock, TRUE);
        changes.Append(m_changeList);
        m_changeList.RemoveAll();
    }
    m_folderChanged = false;
    // lines of a folder no longer shown (the top node empties the pane) are dropped
    if (m_libraryMode != 0 || m_currentFolder.IsEmpty() || !m_fileList.m_hWnd || changes.GetSize() == 0) return;
    m_fileList.ApplyFolderChanges(changes);
    m_refreshRequested = ChangesTouchSubfolder(changes) != FALSE;
}

BOOL CLibraryBar::ChangesTouchSubfolder(const CStringArray& changes) const
{
    CString base = m_currentFolder;
    if (base.IsEmpty() || base[base.GetLength() - 1] != u'\\') base += u'\\';
    for (INT_PTR i = 0; i < changes.GetSize(); ++i) {
        if (changes[i].GetLength() < 2) continue;
        // a deleted folder no longer exists and does not count
        if (FolderExists(base + changes[i].Mid(1))) return TRUE;
    }
    return FALSE;
}

// ------------------------------------------------------------------------------ loading

void CLibraryBar::LoadLocation() { LoadLocation(m_currentFolder); }

BOOL CLibraryBar::LoadLocation(const CString& path)
{
    if (!SaveLibraryChanges(TRUE)) return FALSE;
    m_libraryUnreadable = false;
    if (path.IsEmpty()) {
        if (m_libraryMode != 0) {
            m_libraryMode = 0;
            ShowListPane();
        }
        if (m_fileList.m_hWnd) m_fileList.DeleteAllItems();
        m_fileList.m_bPreviewsComplete = 0;
        m_libraryModified = false;
        return TRUE;
    }
    if (GetFileKind(path) != FILEKIND_ICL || FolderExists(path)) {
        if (m_libraryMode != 0) {
            m_libraryMode = 0;
            ShowListPane();
        }
        if (m_fileList.m_hWnd) {
            const int kind = m_tree.m_hWnd ? m_tree.GetItemKind(m_tree.GetSelectedItem()) : kLibNodeFolder;
            m_fileList.SetRedraw(FALSE);
            m_fileList.ListFolder(path, kind == kLibNodeFolder);
            SortFileList();
            m_fileList.SetRedraw(TRUE);
            m_fileList.Invalidate();
        }
        m_libraryModified = false;
        return TRUE;
    }
    LoadLibraryLocation(path);
    return TRUE;
}

void CLibraryBar::LoadLibraryLocation(const CString& path)
{
    m_libraryPath = path;
    if (m_tree.m_hWnd) m_locationName = m_tree.GetItemText(m_tree.GetSelectedItem());
    CObArray icons;
    {
        CSlotWaitCursor wait;
        const int kind = GetFileKind(path);
        CDWordArray blocks;
        if (kind >= FILEKIND_ICNS && kind <= FILEKIND_MACBINARY) ScanFileForIcnsBlocks(path, blocks);
        LoadIconFileGroups(path, icons, blocks.GetSize() ? &blocks : nullptr);
    }
    // an existing file that is no whole library is shown but never written back: a write would
    // replace it by whatever was added
    m_libraryUnreadable = FileExists(path) && !IsWholeLibraryFile(path);
    if (m_iconList.m_hWnd) {
        m_iconList.SetGroups(icons);
        m_iconList.EnableWindow(!m_libraryUnreadable && !IsLibraryOpenInWindow(path));
    }
    for (INT_PTR i = 0; i < icons.GetSize(); ++i) delete static_cast<CIconGroup*>(icons[i]);
    icons.RemoveAll();
    if (m_libraryMode != 1) {
        m_libraryMode = 1;
        ShowListPane();
    }
    m_libraryModified = false;
    m_lastWriteFailed = false;
    if (m_libraryUnreadable) AppMessageBox(IDS_NO_ICONS_IN_FILE, MB_ICONERROR);
    if (!m_newLibraryPath.IsEmpty()) {
        // a library just named in the tree comes into being now, without a question
        if (m_newLibraryPath == path && !m_libraryUnreadable) {
            m_libraryModified = true;
            WriteBackLibrary(TRUE, TRUE);
        }
        m_newLibraryPath.Empty();
    }
}

// ------------------------------------------------------------------------------ folder watch

void CLibraryBar::StartFolderWatch() { StartFolderWatch(m_currentFolder); }

void CLibraryBar::StartFolderWatch(const CString& path)
{
    StopFolderWatch();
    // libraries (and a bar that shows nothing yet) are not watched
    if (m_libraryMode != 0 || path.IsEmpty() || !m_hWnd) return;
    auto* params = new (std::nothrow) FolderWatchParams;
    if (!params) return;
    params->folder = path;
    params->shared = m_watchShared;
    params->owner = m_hWnd;
    m_watchStop.ResetEvent();
    {
        CSingleLock lock(&m_watchLock, TRUE);
        // lines of the folder watched before must not reach this one
        m_changeList.RemoveAll();
        FolderSnapshotTake(m_snapshot, path);
    }
    m_folderChanged = false;
    DWORD id = 0;
    HANDLE thread = ::CreateThread(nullptr, 0, FolderWatchThreadProc, params, CREATE_SUSPENDED, &id);
    if (!thread) {
        delete params;
        return;
    }
    ::SetThreadPriority(thread, THREAD_PRIORITY_IDLE);
    ::ResumeThread(thread);
    m_watchThread = thread;
}

void CLibraryBar::StopFolderWatch()
{
    if (!m_watchThread) return;
    m_watchStop.SetEvent();
    ::WaitForSingleObject(m_watchThread, INFINITE);
    ::CloseHandle(m_watchThread);
    m_watchThread = nullptr;
}

LRESULT CLibraryBar::OnFolderChanged(WPARAM, LPARAM)
{
    m_folderChanged = true;
    return 0;
}

// ------------------------------------------------------------------------------ refresh

void CLibraryBar::OnRefresh()
{
    if (!m_tree.m_hWnd) return;
    HTREEITEM selected = m_tree.GetSelectedItem();
    const BOOL expanded = selected && (m_tree.GetItemState(selected, TVIS_EXPANDED) & TVIS_EXPANDED);
    CSlotWaitCursor wait;
    m_tree.SetRedraw(FALSE);
    AppSettings.librarianLastPath = m_tree.GetSelectedPath();
    m_tree.DeleteAllItems();
    m_tree.m_topItem = m_tree.m_rootItem = m_tree.m_trashItem = nullptr;
    BuildDefaultLibrarianTree(m_tree);
    if (m_tree.m_trashItem && AppSettings.librarianLastPath.CompareNoCase(m_tree.GetItemPath(m_tree.m_trashItem)) == 0)
        m_tree.SelectItem(m_tree.m_trashItem);
    else
        m_tree.SelectPath(AppSettings.librarianLastPath, expanded);
    // the shown location is read again
    if (m_currentFolder != u"@") LoadLocation(m_currentFolder);
    m_tree.SetRedraw(TRUE);
    m_tree.Invalidate();
}

// ------------------------------------------------------------------------------ write-back

BOOL CLibraryBar::IsLibraryOpenInWindow() { return IsLibraryOpenInWindow(CString()); }

BOOL CLibraryBar::IsLibraryOpenInWindow(const CString& path)
{
    CString target = path;
    if (target.IsEmpty()) {
        CWnd* main = AfxGetMainWnd();
        if (!main || !main->m_hWnd) return FALSE;
        target = m_libraryPath;
    }
    if (target.IsEmpty()) return FALSE;
    for (CMDIChildWnd* frame : DocumentFrames()) {
        auto* view = dynamic_cast<CFileIclView*>(frame->GetActiveView());
        CDocument* doc = view ? view->GetDocument() : nullptr;
        // one file, whatever the letter case the two paths were written in
        if (doc && !doc->GetPathName().IsEmpty() && doc->GetPathName().CompareNoCase(target) == 0) return TRUE;
    }
    return FALSE;
}

BOOL CLibraryBar::CommitLinkedEditors()
{
    BOOL yes = FALSE;
    return SettleLinkedEditors(yes);
}

BOOL CLibraryBar::SettleLinkedEditors(BOOL& answeredYes)
{
    answeredYes = FALSE;
    if (!m_hWnd) return TRUE;
    int modified = 0;
    for (CMDIChildWnd* frame : DocumentFrames()) {
        CIconDoc* doc = LinkedEditorDocument(frame, m_hWnd);
        if (doc && doc->IsModified()) ++modified;
    }
    BOOL commit = FALSE;
    if (modified > 0) {
        CDialAskSaveAllIcons dialog(AfxGetMainWnd());
        dialog.SetFile(m_libraryPath);
        dialog.m_path = m_locationName;
        const INT_PTR answer = dialog.DoModal();
        SetFocus();
        if (answer == IDCANCEL) return FALSE;
        commit = answer == IDYES;
        answeredYes = commit;
    }
    // one editor at a time: each one closes, and the windows are walked again
    for (int guard = 0; guard < 10000; ++guard) {
        CMDIChildWnd* found = nullptr;
        CIconDoc* doc = nullptr;
        for (CMDIChildWnd* frame : DocumentFrames())
            if ((doc = LinkedEditorDocument(frame, m_hWnd)) != nullptr) {
                found = frame;
                break;
            }
        if (!found) break;
        CView* view = found->GetActiveView();
        if (auto* editor = dynamic_cast<CIconView*>(view))
            editor->CommitToSourceAndClose(commit);
        else if (g_iconLibActions.commitEditor)
            g_iconLibActions.commitEditor(view, commit);
        if (::IsWindow(found->m_hWnd) && LinkedEditorDocument(found, m_hWnd)) {
            // an editor that did not close goes without its changes
            doc->SetModifiedFlag(FALSE);
            found->SendMessage(WM_CLOSE);
            if (::IsWindow(found->m_hWnd) && LinkedEditorDocument(found, m_hWnd)) break;
        }
    }
    return TRUE;
}

BOOL CLibraryBar::SaveLibraryChanges(BOOL clearFlag) { return WriteBackLibrary(clearFlag, FALSE); }

BOOL CLibraryBar::WriteBackLibrary(BOOL clearFlag, BOOL neverAsk)
{
    if (m_libraryMode != 1) return TRUE;
    BOOL editorsYes = FALSE;
    if (!SettleLinkedEditors(editorsYes)) return FALSE;
    if (m_libraryModified && !m_libraryUnreadable) {
        BOOL write = TRUE;
        const int count = m_iconList.m_hWnd ? m_iconList.GetCount() : 0;
        // a library whose icons were all deleted is written without a question; after a failed
        // write the question comes even when it is switched off
        if (count > 0 && !neverAsk && (AppSettings.librarianConfirmSave || m_lastWriteFailed)) {
            const INT_PTR answer = AskSaveChanges();
            if (answer == IDCANCEL) return FALSE;
            write = answer == IDYES;
        }
        if (write) {
            if (!WriteLibraryFile(m_libraryPath, nullptr, 0)) {
                // the changes stay in the list and the mark stays: nothing is lost
                m_lastWriteFailed = true;
                return FALSE;
            }
            m_lastWriteFailed = false;
            m_libraryModified = false;
        }
    }
    if (clearFlag || editorsYes) m_libraryModified = false;
    return TRUE;
}

INT_PTR CLibraryBar::AskSaveChanges()
{
    ::MessageBeep(MB_ICONEXCLAMATION);
    CDialAskSaveChanges dialog(AfxGetMainWnd());
    dialog.m_documentName = m_locationName;
    return dialog.DoModal();
}

BOOL CLibraryBar::WriteLibraryFile(const CString& path, const int* indexes, int count)
{
    CObArray icons;
    if (m_iconList.m_hWnd) {
        if (!indexes) {
            const int n = m_iconList.GetCount();
            for (int i = 0; i < n; ++i)
                if (CIconGroup* icon = m_iconList.GetGroup(i)) icons.Add(icon);
        } else {
            for (int i = 0; i < count; ++i)
                if (CIconGroup* icon = m_iconList.GetGroup(indexes[i])) icons.Add(icon);
        }
    }
    CWaitCursor wait;
    return WriteIconLibraryDll(path, &icons, TRUE);
}

void CLibraryBar::OnSaveNow()
{
    if (m_libraryMode == 1 && m_iconList.m_hWnd && m_iconList.IsWindowEnabled()) WriteBackLibrary(TRUE, TRUE);
}

void CLibraryBar::OnUpdateSaveNow(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_libraryMode == 1 && m_iconList.m_hWnd && m_iconList.IsWindowEnabled() && m_libraryModified);
}

