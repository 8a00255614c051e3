/*
 * Holds what a search worker and the user interface exchange: the criteria, the found paths and a
 * progress record. The worker appends paths, counters and texts, and readers get copies made under
 * g_searchLock, so no reference into the shared containers leaves a method. The flags bypass that
 * lock and use interlocked access, which lets a dialog poll them cheaply. A progress record needs
 * Reset with a stop flag before a worker uses it, because CheckStop reads a null stop flag as 0
 * and so would never report a stop.
 */
#include "globals/SearchState.h"
#include "globals/AppSettings.h"
#include <utility>

ComputerSearchCriteria g_computerSearch;
LibrarianSearchCriteria g_librarianSearch;
CString g_treeMenuFolder;
int32_t g_computerResults = 0;
CSearchResults g_searchResults;
CCriticalSection g_searchLock;
volatile LONG g_searchStop = 0;

BOOL SearchTypePassesClass(int32_t fileType, int kindClass)
{
    // Tested ahead of the switch, since kSearchAllSupported would otherwise let class 0 through.
    if (kindClass == 0) return FALSE;
    switch (fileType) {
    case kSearchAllSupported: return TRUE;
    case kSearchIcons: return kindClass == 2 || kindClass == 6;
    case kSearchPrograms: return kindClass == 5 || kindClass == 7 || kindClass == 8 || kindClass == 10;
    case kSearchCursors: return kindClass == 3;
    case kSearchImages: return kindClass == 4;
    default: return FALSE;
    }
}

void InitComputerSearchCriteria(int64_t now)
{
    ComputerSearchCriteria& c = g_computerSearch;
    // Assigning a fresh object puts back the fields not set below, such as includeSubfolders = 1
    // and useDate = 0.
    c = ComputerSearchCriteria();
    c.pattern = AppSettings.computerSearchString;
    c.pattern.Trim();
    c.lookIn = AppSettings.computerLookIn;
    c.lookIn.Trim();
    c.fileType = AppSettings.computerSearchTypes;
    c.dateTo = now;
    // 30 * 24 * 60 * 60 seconds.
    c.dateFrom = now - 2592000;
}

void StoreComputerSearchSettings()
{
    AppSettings.computerSearchString = g_computerSearch.pattern;
    AppSettings.computerLookIn = g_computerSearch.lookIn;
    AppSettings.computerSearchTypes = g_computerSearch.fileType;
}

// ---- found paths

WIN32_FIND_DATAW SearchFoundEntry::ToFindData(const CString& path) const
{
    WIN32_FIND_DATAW data = {};
    data.dwFileAttributes = attributes;
    data.ftLastWriteTime = lastWrite;
    // A size of 5 GB, 0x140000000, is split into high 1 and low 0x40000000.
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size);
    // Without a backslash the result is -1, so slash + 1 is 0 and the whole path is the name.
    const int slash = path.ReverseFind(u'\\');
    lstrcpynW(data.cFileName, path.GetString() + slash + 1, MAX_PATH);
    return data;
}

void CSearchResults::Add(const CString& path)
{
    CSingleLock lock(&g_searchLock, TRUE);
    m_paths.Add(path);
    // A blank entry keeps the three arrays the same length; the false in m_known marks it as not
    // read from disk.
    m_entries.emplace_back();
    m_known.push_back(false);
    ++m_changes;
}

void CSearchResults::Add(const CString& path, const SearchFoundEntry& entry)
{
    CSingleLock lock(&g_searchLock, TRUE);
    m_paths.Add(path);
    m_entries.push_back(entry);
    m_known.push_back(true);
    ++m_changes;
}

void CSearchResults::CopyAll(CStringArray& paths, std::vector<SearchFoundEntry>& entries, std::vector<bool>& known,
                             ULONG* changes) const
{
    // One lock spans all the copies, so the arrays match in length and the count belongs to
    // exactly these paths.
    CSingleLock lock(&g_searchLock, TRUE);
    paths.RemoveAll();
    paths.Append(m_paths);
    entries = m_entries;
    known = m_known;
    if (changes) *changes = m_changes;
}

ULONG CSearchResults::GetChangeCount() const
{
    CSingleLock lock(&g_searchLock, TRUE);
    return m_changes;
}

INT_PTR CSearchResults::GetCount() const
{
    CSingleLock lock(&g_searchLock, TRUE);
    return m_paths.GetSize();
}

CString CSearchResults::GetAt(INT_PTR index) const
{
    CSingleLock lock(&g_searchLock, TRUE);
    // The list may have been emptied since the caller asked for the count, so the index is checked
    // again under the lock.
    return index >= 0 && index < m_paths.GetSize() ? m_paths.GetAt(index) : CString();
}

void CSearchResults::TakeAll(CStringArray& list)
{
    list.RemoveAll();
    // Copying and emptying share one lock, so a path the worker adds meanwhile is either in list
    // or kept for later, not lost between the two.
    CSingleLock lock(&g_searchLock, TRUE);
    list.Append(m_paths);
    m_paths.RemoveAll();
    m_entries.clear();
    m_known.clear();
    ++m_changes;
}

void CSearchResults::RemoveAll()
{
    CSingleLock lock(&g_searchLock, TRUE);
    m_paths.RemoveAll();
    m_entries.clear();
    m_known.clear();
    ++m_changes;
}

// ---- progress record

SearchProgress::SearchProgress()
{
    m_resumeEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
}

SearchProgress::~SearchProgress()
{
    if (m_resumeEvent) CloseHandle(m_resumeEvent);
}

void SearchProgress::Reset(volatile LONG* stop)
{
    WriteSearchFlag(&cancelled, 0);
    WriteSearchFlag(&done, 0);
    WriteSearchFlag(&total, 0);
    WriteSearchFlag(&position, 1);
    WriteSearchFlag(&pauseRequested, 0);
    WriteSearchFlag(&workerPaused, 0);
    // Undoes a pause left from an earlier search. The window given to NotifyWhenDone is not
    // touched by Reset.
    if (m_resumeEvent) SetEvent(m_resumeEvent);
    stopFlag = stop;
    CSingleLock lock(&g_searchLock, TRUE);
    m_currentFolder.Empty();
    m_currentFile.Empty();
}

CString SearchProgress::GetCurrentFolder() const
{
    CSingleLock lock(&g_searchLock, TRUE);
    return m_currentFolder;
}

CString SearchProgress::GetCurrentFile() const
{
    CSingleLock lock(&g_searchLock, TRUE);
    return m_currentFile;
}

void SearchProgress::SetCurrentFolder(const CString& text)
{
    CString copy = text;   // made outside the lock; only the swap is guarded
    CSingleLock lock(&g_searchLock, TRUE);
    // copy now holds the old text. It was declared before the lock, so it is destroyed after the
    // unlock and the old text is freed outside it.
    std::swap(m_currentFolder, copy);
}

void SearchProgress::SetCurrentFile(const CString& text)
{
    CString copy = text;
    CSingleLock lock(&g_searchLock, TRUE);
    std::swap(m_currentFile, copy);
}

void SearchProgress::RequestPause()
{
    // If the worker sees the flag before the event is reset, its wait returns at once and the loop
    // in CheckStop simply waits again.
    WriteSearchFlag(&pauseRequested, 1);
    if (m_resumeEvent) ResetEvent(m_resumeEvent);
}

void SearchProgress::ReleasePause()
{
    WriteSearchFlag(&pauseRequested, 0);
    if (m_resumeEvent) SetEvent(m_resumeEvent);
}

BOOL SearchProgress::CheckStop()
{
    // Both flags are read again after each wait, so a stop ends the pause even if ReleasePause is
    // not called. Without an event the loop polls every 20 ms.
    while (ReadSearchFlag(&pauseRequested) && !ReadSearchFlag(stopFlag)) {
        WriteSearchFlag(&workerPaused, 1);
        if (m_resumeEvent) WaitForSingleObject(m_resumeEvent, 100);
        else Sleep(20);
    }
    WriteSearchFlag(&workerPaused, 0);
    return ReadSearchFlag(stopFlag) != 0;
}

void SearchProgress::NotifyWhenDone(HWND window, UINT message)
{
    CSingleLock lock(&g_searchLock, TRUE);
    m_doneWindow = window;
    m_doneMessage = message;
}

void SearchProgress::SignalDone()
{
    // Set before the message is posted, so the window that handles it already finds Done() at 1.
    WriteSearchFlag(&done, 1);
    // the window is read under the lock, so that one told to forget it is never posted to after
    CSingleLock lock(&g_searchLock, TRUE);
    // Posting does not wait for the window's thread, which may itself be waiting for g_searchLock
    // held here.
    if (m_doneWindow && m_doneMessage) ::PostMessageW(m_doneWindow, m_doneMessage, 0, 0);
}
