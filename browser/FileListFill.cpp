// Filling the file list: a folder's entries, the paths of the last search, the folder watcher's
// change lines, the saved selection, and the previews built one per idle step.
#include "browser/FileListCtrl.h"
#include "browser/PathEntryLookup.h"
#include "common/FileKinds.h"
#include "fx/WaitCursor.h"
#include "globals/AppGlobals.h"
#include "globals/SearchState.h"
#include "iconmodel/formats/MacBinary.h"
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

CString WithBackslash(const CString& folder)
{
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] == u'\\') return folder;
    return folder + u"\\";
}

bool NeedsPreview(const CExplorerElement* e)
{
    return (e->m_nFlags & ELEMENT_FILE) && !e->m_bPreviewLoaded;
}

bool IsEmptyOrDotName(const WCHAR* name)
{
    return name[0] == 0 || (name[0] == u'.' && (name[1] == 0 || (name[1] == u'.' && name[2] == 0)));
}

// A new element for a directory entry of folder; null when the display filters (image files,
// program files shown) refuse it. Touches nothing of a list: the thread that prepares search
// results makes its elements with it as well.
CExplorerElement* MakeListedElement(const WIN32_FIND_DATAW& entry, const CString& folder, bool showImages,
                                    bool showPrograms)
{
    const CString base = WithBackslash(folder);
    if (!showImages || !showPrograms) {
        // The test looks at the name only; it applies to folders as well.
        const int cls = GetFileKindClass(base + entry.cFileName);
        if (!showImages && (cls == FILECLASS_IMAGE || cls == FILECLASS_WEB)) return nullptr;
        if (!showPrograms && (cls == FILECLASS_PROGRAM_OTHER || cls == FILECLASS_DLL || cls == FILECLASS_PROGRAM ||
                              cls == FILECLASS_SCREENSAVER))
            return nullptr;
    }
    CExplorerElement* e = new CExplorerElement;
    e->SetDirectoryEntry(base, entry);
    e->m_nFlags = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? ELEMENT_FOLDER : ELEMENT_FILE;
    return e;
}

// The elements of search results, in the results' order (paths without an entry of their own,
// or refused by the filters, leave none), with their item information read (written where a
// file has none) when itemInfo is set. Ends early, with what it made, once stop says so.
void MakeSearchResultElements(const CStringArray& paths, const std::vector<SearchFoundEntry>& entries,
                              const std::vector<bool>& known, bool showImages, bool showPrograms, bool itemInfo,
                              std::vector<std::unique_ptr<CExplorerElement>>& elements,
                              const std::function<bool()>& stop)
{
    // A path the search found comes with the entry the search read; the folders of the others
    // are read once for all of them.
    std::vector<CString> lookupPaths;
    for (INT_PTR i = 0; i < paths.GetSize(); ++i)
        if (!known[i]) lookupPaths.push_back(paths[i]);
    CPathEntryLookup lookup(lookupPaths);
    elements.reserve(static_cast<size_t>(paths.GetSize()));
    for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
        if (stop()) return;
        WIN32_FIND_DATAW entry = {};
        if (known[i]) entry = entries[i].ToFindData(paths[i]);
        CExplorerElement* element =
            known[i] || lookup.Find(paths[i], entry)
                ? MakeListedElement(entry, paths[i].Left(paths[i].ReverseFind(u'\\') + 1), showImages, showPrograms)
                : nullptr;
        if (!element) continue;
        if (itemInfo && !element->LoadItemInfo() && !(element->m_nFlags & ELEMENT_FOLDER)) element->SaveItemInfo();
        elements.emplace_back(element);
    }
}

}  // namespace

// ------------------------------------------------------------------------------------ elements

CExplorerElement* CExplorerListCtrl::CreateElementFromFindData(const WIN32_FIND_DATAW& entry, const CString& folder)
{
    return MakeListedElement(entry, folder, m_bShowImageFiles != 0, m_bShowProgramFiles != 0);
}

CExplorerElement* CExplorerListCtrl::CreateElementFromPath(const CString& path)
{
    // A path with wildcards names no entry of its own: the directory search would return
    // another file.
    if (path.IsEmpty() || path.FindOneOf(u"*?") >= 0) return nullptr;
    const int slash = path.ReverseFind(u'\\');
    if (slash < 0 || slash == path.GetLength() - 1) return nullptr;
    WIN32_FIND_DATAW entry = {};
    HANDLE find = FindFirstFileW(path.GetString(), &entry);
    if (find == INVALID_HANDLE_VALUE) return nullptr;
    FindClose(find);
    return CreateElementFromFindData(entry, path.Left(slash + 1));
}

BOOL CExplorerListCtrl::FallsUnderNoIconRule(const CExplorerElement* e) const
{
    if (!m_bRemoveNoIconFiles || !e->m_bPreviewLoaded || e->m_nImageCount != 0) return FALSE;
    const int cls = GetFileKindClass(KindName(e));
    return cls == FILECLASS_PROGRAM_OTHER || cls == FILECLASS_DLL || cls == FILECLASS_PROGRAM ||
           cls == FILECLASS_SCREENSAVER;
}

BOOL CExplorerListCtrl::InsertElement(CExplorerElement* element, BOOL copy, UINT state)
{
    if (!element) return FALSE;
    CExplorerElement* e = copy ? new CExplorerElement(*element) : element;
    if (m_bAutoPreview && !m_bQuickFill && e->LoadPreviewFromCache()) {
        e->m_bPreviewLoaded = 1;
        if (FallsUnderNoIconRule(e)) {
            if (copy) delete e;
            return FALSE;
        }
    }
    LVITEMW lvi = {};
    lvi.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    lvi.iItem = GetSafeHwnd() ? GetItemCount() : 0;
    lvi.pszText = LPSTR_TEXTCALLBACKW;
    lvi.iImage = I_IMAGECALLBACK;
    lvi.lParam = reinterpret_cast<LPARAM>(e);
    const int item = GetSafeHwnd() ? InsertItem(&lvi) : -1;
    if (item < 0) {
        if (copy) delete e;
        return FALSE;
    }
    const UINT bits = state & (LVIS_SELECTED | LVIS_FOCUSED);
    if (bits) SetItemState(item, bits, LVIS_SELECTED | LVIS_FOCUSED);
    return TRUE;
}

BOOL CExplorerListCtrl::LoadListedPreview(CExplorerElement* element)
{
    if (m_previewPack.Fill(*element)) {
        ++m_nPackServed;
        return TRUE;
    }
    return element->LoadPreviewFromCache();
}

BOOL CExplorerListCtrl::KeepsListedElement(CExplorerElement* element)
{
    if (m_bAutoPreview && !m_bQuickFill && LoadListedPreview(element)) {
        element->m_bPreviewLoaded = 1;
        if (FallsUnderNoIconRule(element)) return FALSE;
    }
    return TRUE;
}

void CExplorerListCtrl::AddListedElement(CExplorerElement* element)
{
    if (!KeepsListedElement(element)) {
        delete element;
        return;
    }
    LVITEMW lvi = {};
    lvi.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    lvi.iItem = GetItemCount();
    lvi.pszText = LPSTR_TEXTCALLBACKW;
    lvi.iImage = I_IMAGECALLBACK;
    lvi.lParam = reinterpret_cast<LPARAM>(element);
    if (InsertItem(&lvi) < 0) delete element;
}

CString CExplorerListCtrl::GetOwnerFolder() const
{
    const IFileListOwner* owner = GetOwnerInterface();
    return owner ? owner->GetFileListOwnerFolder() : CString();
}

// ------------------------------------------------------------------------------------ fills

BOOL CExplorerListCtrl::ListFolder(const CString& folder, BOOL addParent)
{
    return RunFill(1, folder, addParent);
}

BOOL CExplorerListCtrl::FillWithSearchResults(BOOL sorted)
{
    return RunFill(sorted ? 3 : 2, CString(), FALSE);
}

BOOL CExplorerListCtrl::RunFill(int kind, const CString& folder, BOOL addParent)
{
    if (m_bFilling) {
        // The running fill pumps messages: this request runs when it ends.
        m_pending.kind = kind;
        m_pending.folder = folder;
        m_pending.addParent = addParent;
        return FALSE;
    }
    if (!GetSafeHwnd() || m_bWindowGone) return FALSE;
    // The object may die while a fill pumps messages: the fill keeps the token, not the object.
    const std::shared_ptr<bool> alive = m_alive;
    m_bFilling = TRUE;
    const BOOL waited = ShowSlotWaitCursor();
    FillPump pump;
    PendingFill request;
    request.kind = kind;
    request.folder = folder;
    request.addParent = addParent;
    BOOL completed = TRUE;
    SetRedraw(FALSE);
    pump.lastShown = GetTickCount();
    for (;;) {
        pump.pageShown = false;
        if (request.kind == 1) FillFolder(request.folder, request.addParent, alive, pump);
        else FillSearchResults(request.kind == 3, alive, pump);
        if (!*alive || m_bWindowGone || !GetSafeHwnd()) {
            completed = FALSE;
            break;
        }
        HideBusyAnimation();
        if (m_pending.kind == 0) break;
        request = m_pending;
        m_pending = PendingFill();
    }
    if (*alive && !m_bWindowGone && GetSafeHwnd()) {
        if (m_bVirtualItems && (GetStyle() & WS_VISIBLE)) {
            // Drawing switched on lays the scroll bars out for the new item count: the control
            // draws each bar at once whenever it changes (three times when the vertical bar
            // appears), and the painting that follows draws them again. Hidden meanwhile (the
            // default handler's redraw switch), the list draws them once, in that painting.
            ::DefWindowProcW(m_hWnd, WM_SETREDRAW, FALSE, 0);
            SetRedraw(TRUE);
            ::DefWindowProcW(m_hWnd, WM_SETREDRAW, TRUE, 0);
            ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        } else {
            SetRedraw(TRUE);
        }
        Invalidate();
    }
    if (*alive) {
        m_previewPack.Clear();
        m_bFilling = FALSE;
        m_pending = PendingFill();
        if (!completed) m_bBusyShown = 0;
    }
    if (waited) RestoreSlotCursor();
    if (pump.quit) PostQuitMessage(static_cast<int>(pump.code));
    return completed;
}

int CExplorerListCtrl::ItemsPerPage() const
{
    const DWORD view = static_cast<DWORD>(GetStyle()) & LVS_TYPEMASK;
    if (view != LVS_ICON && view != LVS_SMALLICON) return std::max(1, GetCountPerPage());
    // Icon views answer the whole item count: count the cells of the client area.
    CRect client;
    GetClientRect(&client);
    const DWORD spacing = static_cast<DWORD>(SendMessage(LVM_GETITEMSPACING, view == LVS_SMALLICON, 0));
    const int cx = std::max(1, static_cast<int>(LOWORD(spacing)));
    const int cy = std::max(1, static_cast<int>(HIWORD(spacing)));
    return std::max(1, client.Width() / cx) * std::max(1, (client.Height() + cy - 1) / cy);
}

void CExplorerListCtrl::ShowFillProgress(FillPump& pump, bool now)
{
    if (!GetSafeHwnd() || m_bWindowGone) return;
    const DWORD tick = GetTickCount();
    const bool pageFull = !pump.pageShown && GetItemCount() >= ItemsPerPage();
    const DWORD interval = std::max(pump.pageShown ? kFillShowLaterIntervalMs : kFillShowIntervalMs, 3 * pump.showCost);
    if (now || pageFull || tick - pump.lastShown >= interval) {
        SetRedraw(TRUE);
        UpdateWindow();
        pump.pageShown = pump.pageShown || pageFull;
        pump.lastShown = GetTickCount();
        pump.showCost = pump.lastShown - tick;
    }
    // Also after handlers of the pump that switched drawing on.
    SetRedraw(FALSE);
}

BOOL CExplorerListCtrl::PumpMessages(const std::shared_ptr<bool>& alive, FillPump& pump)
{
    // Looking for messages costs more than adding an item: it is done every few milliseconds
    // or items, which keeps the list as responsive.
    const DWORD tick = GetTickCount();
    const bool itemsDue = !pump.byTimeOnly && ++pump.itemsSincePump >= kFillPumpItems;
    if (pump.pumped && !itemsDue && tick - pump.lastPump < kFillPumpIntervalMs)
        return *alive && !m_bWindowGone && GetSafeHwnd();
    pump.pumped = true;
    pump.itemsSincePump = 0;
    pump.lastPump = tick;
    MSG msg;
    while (!pump.quit && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            pump.quit = true;
            pump.code = msg.wParam;
            break;
        }
        // offered to the program's message filter first, as its own loop does: a click or key
        // given while a folder lists still closes the splash, and accelerators still work
        if (!AfxPreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (!*alive) return FALSE;
    }
    if (!*alive || m_bWindowGone || !GetSafeHwnd()) return FALSE;
    ShowFillProgress(pump, false);
    return TRUE;
}

void CExplorerListCtrl::CountBusyEntry(int& counter, FillPump& pump)
{
    if (++counter != kBusyAnimationThreshold) return;
    // The animation plays over the items listed so far (shown already when they fill a page).
    ShowFillProgress(pump, !pump.pageShown);
    ShowBusyAnimation();
}

void CExplorerListCtrl::FillFolder(const CString& folder, BOOL addParent, const std::shared_ptr<bool>& alive,
                                   FillPump& pump)
{
    DeleteAllItems();
    m_bPreviewsComplete = 0;
    m_nPreviewCursor = 0;
    m_strListedFolder = folder;
    m_strPackFolder.Empty();
    m_nPackServed = m_nPackEntries = 0;
    if (folder.IsEmpty()) return;
    // A folder's previews are taken from its pack, read here in one go, before its cache files.
    if (m_bAutoPreview && !m_bQuickFill && !m_bTrashList) {
        m_strPackFolder = folder;
        m_previewPack.Load(folder);
        m_nPackEntries = m_previewPack.GetCount();
    }

    const CString base = WithBackslash(folder);
    const CString pattern = base + (m_bTrashList ? u"*.del" : u"*.*");
    WIN32_FIND_DATAW entry = {};
    HANDLE find = FindFirstFileW(pattern.GetString(), &entry);

    if (addParent && m_bShowFolders) {
        CString parent = folder;
        if (!parent.IsEmpty() && parent[parent.GetLength() - 1] == u'\\') parent = parent.Left(parent.GetLength() - 1);
        const int slash = parent.ReverseFind(u'\\');
        if (slash >= 0) {
            m_parentEntry.m_strPath = parent.Left(slash + 1);
            if (!InsertElement(&m_parentEntry, TRUE, 0)) {
                if (find != INVALID_HANDLE_VALUE) FindClose(find);
                return;
            }
        }
    }
    if (find == INVALID_HANDLE_VALUE) return;

    int counter = 0;
    do {
        if (!PumpMessages(alive, pump)) {
            FindClose(find);
            return;
        }
        CountBusyEntry(counter, pump);
        const bool isFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (!m_bTrashList) {
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) continue;
            if (isFolder && !m_bShowFolders) continue;
        }
        const CString full = base + entry.cFileName;
        int kind = GetFileKind(full);
        if (m_bTrashList) {
            if (kind != FILEKIND_TRASHED) continue;
        } else if (!isFolder) {
            if (kind == 35 && !IsMacBinaryFile(full)) kind = 0;
            if (CString(entry.cFileName).Left(5).CompareNoCase(u"_HID_") == 0) continue;
            if (kind == 0 || kind == FILEKIND_TRASHED) continue;
        }
        if (m_bLibrarianList && isFolder && CString(entry.cFileName) == u"Deleted Items") continue;
        if (IsEmptyOrDotName(entry.cFileName)) continue;

        CExplorerElement* element = CreateElementFromFindData(entry, folder);
        if (!element) continue;
        if (m_bLibrarianList && !m_bQuickFill) {
            if (!element->LoadItemInfo() && !isFolder) element->SaveItemInfo();
        }
        if (m_bTrashList) {
            const int dot = element->m_strOrigName.ReverseFind(u'.');
            element->m_strExt = dot >= 0 ? element->m_strOrigName.Mid(dot + 1) : CString();
            element->m_strExt.MakeLower();
            element->m_strType = GetFileKindName(element->m_strOrigName);
        }
        AddListedElement(element);
    } while (FindNextFileW(find, &entry));
    FindClose(find);
}

void CExplorerListCtrl::FillSearchResults(BOOL sorted, const std::shared_ptr<bool>& alive, FillPump& pump)
{
    DeleteAllItems();
    m_bPreviewsComplete = 0;
    m_nPreviewCursor = 0;
    m_previewPack.Clear();
    m_strPackFolder.Empty();

    // The elements are made first, sorted when asked, and appended afterwards: a sort of the
    // list's items would cost more than the sort of the elements (a callback per comparison).
    // A virtual list is not touched until the elements are made, which takes a few microseconds
    // each: it looks for messages every few milliseconds only (looking every few items cost more
    // than making the elements), and shows the busy animation once the fill has run for as long
    // as a list of real items waits before it shows its first items.
    const DWORD started = GetTickCount();
    if (m_bVirtualItems) {
        pump.byTimeOnly = true;
        pump.pumped = true;
        pump.lastPump = started;
    }
    std::vector<std::unique_ptr<CExplorerElement>> elements;
    bool inSortOrder = false;
    const Prepared prepared = TakePreparedResults(elements, alive, pump, inSortOrder);
    if (prepared == Prepared::Stopped) return;
    if (prepared == Prepared::None) {
        // A private copy: the search results may be emptied by a handler that runs in the pump.
        CStringArray paths;
        std::vector<SearchFoundEntry> entries;
        std::vector<bool> known;
        g_searchResults.CopyAll(paths, entries, known);
        bool stopped = false;
        MakeSearchResultElements(paths, entries, known, m_bShowImageFiles != 0, m_bShowProgramFiles != 0,
                                 m_bQuickFill == 0, elements,
                                 [&]() {
                                     if (!PumpMessages(alive, pump)) {
                                         stopped = true;
                                         return true;
                                     }
                                     if (m_bVirtualItems && !m_bBusyShown &&
                                         GetTickCount() - started >= kFillShowIntervalMs) {
                                         ShowFillProgress(pump, true);
                                         ShowBusyAnimation();
                                     }
                                     return false;
                                 });
        if (stopped) return;
    }
    const int sortBy = m_nSortBy, order = m_nSortOrder;
    if (sorted && !inSortOrder) {
        // the order a stable sort of the list leaves (SortByCurrentColumn), reached before the
        // items exist
        std::stable_sort(elements.begin(), elements.end(),
                         [this, sortBy, order](const std::unique_ptr<CExplorerElement>& a,
                                               const std::unique_ptr<CExplorerElement>& b) {
                             return CompareItems(a.get(), b.get(), sortBy, order) < 0;
                         });
    }
    int counter = 0;
    if (m_bVirtualItems) {
        // The cache look-ups first (they may take elements off); then the list takes the
        // elements in one step.
        if (!m_bQuickFill && m_bAutoPreview) {
            for (std::unique_ptr<CExplorerElement>& element : elements) {
                if (!PumpMessages(alive, pump)) return;
                CountBusyEntry(counter, pump);
                if (!KeepsListedElement(element.get())) element.reset();
            }
        }
        std::vector<CExplorerElement*> listed;
        listed.reserve(elements.size());
        for (std::unique_ptr<CExplorerElement>& element : elements)
            if (element) listed.push_back(element.release());
        SetVirtualItems(std::move(listed));
    } else {
        for (std::unique_ptr<CExplorerElement>& element : elements) {
            if (!PumpMessages(alive, pump)) return;
            CountBusyEntry(counter, pump);
            AddListedElement(element.release());
        }
    }
    // a column click in the middle of the fill sorted only the items listed then
    if (sorted && (sortBy != m_nSortBy || order != m_nSortOrder)) SortByCurrentColumn();
}

// ------------------------------------------------------------------------------------ prepared results

// What the preparing thread works on and leaves. The list and the thread share it: whichever
// lets go last frees it (with the elements nobody took). The list reads the elements only once
// the thread has ended.
struct CExplorerListCtrl::PreparedResults {
    bool showImages = true;
    bool showPrograms = true;
    // the list's sort when the thread started, by which it orders the elements
    int sortBy = 0;
    int order = 0;
    SortKind sortKind;
    CString librarianRoot;   // sortKind's copy: the thread reads no global setting
    volatile LONG stop = 0;
    HANDLE thread = nullptr;
    // written by the thread
    ULONG changes = 0;           // the change count of the results it copied
    bool complete = false;       // every result was looked at
    std::vector<std::unique_ptr<CExplorerElement>> elements;   // in the results' order
    std::vector<size_t> sorted;   // the indexes of elements in the sort's order, when complete

    ~PreparedResults()
    {
        if (thread) CloseHandle(thread);
    }
};

DWORD WINAPI CExplorerListCtrl::PreparedResultsThread(LPVOID param)
{
    // the thread's own share of the record
    std::unique_ptr<std::shared_ptr<CExplorerListCtrl::PreparedResults>> held(
        static_cast<std::shared_ptr<CExplorerListCtrl::PreparedResults>*>(param));
    CExplorerListCtrl::PreparedResults& job = **held;
    try {
        CStringArray paths;
        std::vector<SearchFoundEntry> entries;
        std::vector<bool> known;
        g_searchResults.CopyAll(paths, entries, known, &job.changes);
        bool stopped = false;
        MakeSearchResultElements(paths, entries, known, job.showImages, job.showPrograms, false, job.elements, [&]() {
            stopped = stopped || ReadSearchFlag(&job.stop) != 0;
            return stopped;
        });
        if (!stopped) {
            // the order a stable sort of the list leaves (SortByCurrentColumn: equal keys keep
            // the results' order); the elements stay in the results' order for a fill whose
            // list was sorted otherwise meanwhile
            SortElementOrder(job.elements, job.sorted, job.sortBy, job.order, job.sortKind);
        }
        job.complete = !stopped;
    } catch (...) {
        // (memory) the fill makes the elements itself
        job.complete = false;
    }
    return 0;
}

void CExplorerListCtrl::PrepareSearchResults()
{
    ReleasePreparedResults();
    if (!m_bQuickFill) return;
    auto job = std::make_shared<PreparedResults>();
    job->showImages = m_bShowImageFiles != 0;
    job->showPrograms = m_bShowProgramFiles != 0;
    job->sortBy = m_nSortBy;
    job->order = m_nSortOrder;
    job->librarianRoot = g_librarianRoot;
    job->sortKind.librarian = m_bLibrarianList != 0;
    job->sortKind.search = m_bSearchList != 0;
    job->sortKind.trash = m_bTrashList != 0;
    job->sortKind.librarianRoot = &job->librarianRoot;
    auto* share = new std::shared_ptr<PreparedResults>(job);
    job->thread = CreateThread(nullptr, 0, PreparedResultsThread, share, 0, nullptr);
    if (!job->thread) {
        delete share;
        return;
    }
    m_prepared = std::move(job);
}

BOOL CExplorerListCtrl::HasPreparedSearchResults() const
{
    return m_prepared && WaitForSingleObject(m_prepared->thread, 0) == WAIT_OBJECT_0;
}

void CExplorerListCtrl::ReleasePreparedResults()
{
    if (m_prepared) WriteSearchFlag(&m_prepared->stop, 1);
    m_prepared.reset();
}

CExplorerListCtrl::Prepared CExplorerListCtrl::TakePreparedResults(std::vector<std::unique_ptr<CExplorerElement>>& elements,
                                                                   const std::shared_ptr<bool>& alive, FillPump& pump,
                                                                   bool& inSortOrder)
{
    inSortOrder = false;
    if (!m_prepared) return Prepared::None;
    const std::shared_ptr<PreparedResults> job = m_prepared;
    const DWORD started = GetTickCount();
    for (;;) {
        const DWORD waited = MsgWaitForMultipleObjects(1, &job->thread, FALSE, kFillPumpIntervalMs, QS_ALLINPUT);
        if (waited == WAIT_OBJECT_0) break;
        if (waited == WAIT_FAILED) {
            ReleasePreparedResults();
            return Prepared::None;
        }
        // input waits: looked for now, not at the pump's next turn
        if (waited == WAIT_OBJECT_0 + 1) pump.pumped = false;
        if (!PumpMessages(alive, pump)) return Prepared::Stopped;
        if (m_bVirtualItems && !m_bBusyShown && GetTickCount() - started >= kFillShowIntervalMs) {
            ShowFillProgress(pump, true);
            ShowBusyAnimation();
        }
        // a handler of the pump may have let go of them (the list made to prepare again)
        if (m_prepared != job) return Prepared::None;
    }
    const bool current = job->complete && job->changes == g_searchResults.GetChangeCount();
    if (current) {
        inSortOrder = job->sortBy == m_nSortBy && job->order == m_nSortOrder && job->sorted.size() == job->elements.size();
        if (inSortOrder) {
            elements.clear();
            elements.reserve(job->sorted.size());
            for (size_t index : job->sorted) elements.push_back(std::move(job->elements[index]));
        } else {
            elements = std::move(job->elements);
        }
    }
    ReleasePreparedResults();
    return current ? Prepared::Taken : Prepared::None;
}

// ------------------------------------------------------------------------------------ changes

int CExplorerListCtrl::FindItemByPath(const CString& path) const
{
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i) {
        const CExplorerElement* e = GetElement(i);
        if (e && e->m_strPath.CompareNoCase(path) == 0) return i;
    }
    return -1;
}

BOOL CExplorerListCtrl::ApplyFolderChanges(const CStringArray& lines)
{
    if (lines.GetSize() == 0 || !GetSafeHwnd()) return FALSE;
    SetRedraw(FALSE);
    const CString base = WithBackslash(GetOwnerFolder());
    for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
        const CString& line = lines[i];
        if (line.IsEmpty()) continue;
        const WCHAR letter = line[0];
        const CString full = base + line.Mid(1);
        if (letter == u'D') {
            const int item = FindItemByPath(full);
            if (item >= 0) DeleteItem(item);
        } else if (letter == u'M') {
            const int item = FindItemByPath(full);
            if (item < 0) continue;
            const UINT state = GetItemState(item, LVIS_SELECTED | LVIS_FOCUSED);
            DeleteItem(item);
            CExplorerElement* element = CreateElementFromPath(full);
            if (!element) continue;
            if (m_bLibrarianList && !m_bQuickFill) element->LoadItemInfo();
            if (!InsertElement(element, FALSE, state)) delete element;
        } else if (letter == u'N') {
            CExplorerElement* element = CreateElementFromPath(full);
            if (!element) continue;
            if (m_bLibrarianList && !m_bQuickFill) element->LoadItemInfo();
            AddListedElement(element);
        }
    }
    m_nLastSortColumn = m_nSortBy;
    StoreSortSettings(m_nSortBy, m_nSortOrder);
    SortByCurrentColumn();
    SetRedraw(TRUE);
    Invalidate();
    m_bPreviewsComplete = 0;
    return TRUE;
}

// ------------------------------------------------------------------------------------ selection

void CExplorerListCtrl::SaveSelection()
{
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i) {
        CExplorerElement* e = GetElement(i);
        if (!e) continue;
        const UINT state = GetItemState(i, LVIS_SELECTED | LVIS_FOCUSED);
        e->m_nSavedState = ((state & LVIS_SELECTED) ? 2 : 0) | ((state & LVIS_FOCUSED) ? 1 : 0);
    }
}

void CExplorerListCtrl::RestoreSelection()
{
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i) {
        const CExplorerElement* e = GetElement(i);
        if (!e) continue;
        const UINT state = ((e->m_nSavedState & 2) ? LVIS_SELECTED : 0) | ((e->m_nSavedState & 1) ? LVIS_FOCUSED : 0);
        SetItemState(i, state, LVIS_SELECTED | LVIS_FOCUSED);
    }
}

// ------------------------------------------------------------------------------------ previews

void CExplorerListCtrl::UpdatePreviewPack()
{
    if (m_strPackFolder.IsEmpty() || m_strPackFolder.CompareNoCase(m_strListedFolder) != 0) return;
    std::vector<CExplorerElement*> cached;
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i) {
        CExplorerElement* e = GetElement(i);
        if (e && (e->m_nFlags & ELEMENT_FILE) && e->m_bPreviewLoaded && !e->m_bPreviewFailed && !e->m_strCachePath.IsEmpty())
            cached.push_back(e);
    }
    const int n = static_cast<int>(cached.size());
    if (n < kMinPackItems) return;
    // A pack that served nearly every item and holds few others is kept as it is.
    if (m_nPackServed >= n - n / 8 && m_nPackEntries <= n + n / 8) return;
    if (CPreviewPack::Write(m_strPackFolder, cached)) m_nPackServed = m_nPackEntries = n;
}

void CExplorerListCtrl::RedrawPreviewItem(int item)
{
    if (m_nViewMode == 3) {
        RedrawItems(item, item);
    } else {
        RECT icon = {};
        if (GetItemRect(item, &icon, LVIR_ICON)) InvalidateRect(&icon, FALSE);
    }
    UpdateWindow();
}

BOOL CExplorerListCtrl::LoadNextPreview()
{
    if (m_bPreviewsComplete) return FALSE;
    const int count = GetSafeHwnd() ? GetItemCount() : 0;
    if (count == 0) {
        m_bPreviewsComplete = 1;
        return FALSE;
    }
    if (!m_bPreviewSelection && !m_bAutoPreview) return TRUE;

    // Selected items first, in item order.
    int candidate = -1;
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED)) {
        const CExplorerElement* e = GetElement(i);
        if (!e) return FALSE;
        if (NeedsPreview(e)) {
            candidate = i;
            break;
        }
    }
    if (candidate < 0) {
        if (m_bPreviewSelection) {
            m_bPreviewSelection = 0;
            return FALSE;
        }
        // Then list order, from the first item that may still need one: items before the
        // cursor have their previews (or are no files).
        if (m_nPreviewCursor < 0 || m_nPreviewCursor > count) m_nPreviewCursor = 0;
        for (int i = m_nPreviewCursor; i < count; ++i) {
            const CExplorerElement* e = GetElement(i);
            if (!e) return FALSE;
            if (NeedsPreview(e)) {
                candidate = i;
                break;
            }
            m_nPreviewCursor = i + 1;
        }
        if (candidate < 0) {
            m_bPreviewsComplete = 1;
            // The next run (after the owner clears the flag) looks at every item again.
            m_nPreviewCursor = 0;
            UpdatePreviewPack();
            return FALSE;
        }
    }

    while (candidate >= 0) {
        CExplorerElement* e = GetElement(candidate);
        if (!e) return FALSE;
        if (e->LoadPreview(m_bTrashList)) {
            RedrawPreviewItem(candidate);
            return TRUE;
        }
        if (e->m_bPreviewFailed) {
            if (FallsUnderNoIconRule(e)) DeleteItem(candidate);
            else RedrawPreviewItem(candidate);
            return TRUE;
        }
        // No preview for the kind, or the file is busy (tried again on a later step).
        int next = -1;
        for (int j = candidate + 1; j < count; ++j) {
            const CExplorerElement* ej = GetElement(j);
            if (ej && NeedsPreview(ej)) {
                next = j;
                break;
            }
        }
        candidate = next;
    }
    return FALSE;
}
