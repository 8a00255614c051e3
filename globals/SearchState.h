// The program-wide state of the two searches (computer and librarian): their criteria, the list
// of found paths, the stop flag and the record through which a progress dialog and its worker
// thread talk. The workers live in browser/threads/SearchWorkers.h; the progress dialogs and
// the found-files window read what is declared here.
//
// Sharing between the worker and the user-interface thread:
// - the integers of SearchProgress and g_searchStop are read and written with interlocked
//   operations (SearchProgress's accessors, ReadSearchFlag/WriteSearchFlag);
// - the found paths and the two progress texts are guarded by one lock (g_searchLock) that the
//   worker holds only while it appends a path or replaces a text; a reader gets whole texts
//   and a count that never exceeds the paths present.
#pragma once
#include <windows.h>
#include <cstdint>
#include <ctime>
#include <vector>
#include "fx/Collections.h"
#include "fx/FxString.h"
#include "fx/Sync.h"

// The "Type" choice of both option dialogs: which file-kind classes pass.
enum SearchFileType : int32_t {
    kSearchAllSupported = 0,   // every known class
    kSearchIcons = 1,          // icon files, icon libraries
    kSearchPrograms = 2,       // other binaries, DLL, EXE, screen savers
    kSearchCursors = 3,        // cursor files
    kSearchImages = 4,         // raster images
};
// TRUE when a file of that kind class passes the type choice (class 0 never passes).
BOOL SearchTypePassesClass(int32_t fileType, int kindClass);

struct ComputerSearchCriteria {
    CString pattern;               // name pattern or text (at most 100 characters, trimmed)
    CString lookIn = u"C:\\";      // folder where the search starts
    int32_t fileType = 0;          // SearchFileType
    int32_t includeSubfolders = 1;
    int32_t useDate = 0;
    int64_t dateFrom = 0;          // seconds since 1970-01-01 00:00 UTC
    int64_t dateTo = 0;
    int32_t useSize = 0;
    int32_t sizeMode = 0;          // 0 at least, 1 at most
    int32_t sizeKB = 0;
};

struct LibrarianSearchCriteria {
    CString name;
    CString author;
    CString keyword;
    CString description;
    int32_t fileType = 0;
    int32_t includeSubfolders = 1;
    CString lookIn;                // a folder of the librarian
};

extern ComputerSearchCriteria g_computerSearch;
extern LibrarianSearchCriteria g_librarianSearch;
// 1 only while a computer search's done handler has the found-files template make its document
// and view; the view copies it (files of the computer, not librarian items).
extern int32_t g_computerResults;
// Presets the look-in folder of the next computer search (set by the browser's folder tree).
extern CString g_treeMenuFolder;

// Start values of the computer search: pattern, look-in folder and type from the settings
// "ComputerSearchString", "ComputerLookIn", "ComputerSearchTypes"; the date range the 30 days
// before now; the other fields their defaults. Run when the settings have been loaded.
void InitComputerSearchCriteria(int64_t now);
// Copies pattern, look-in folder and type back into the settings (before they are saved).
void StoreComputerSearchSettings();

// What the search read of a found path's directory entry: the found-files list builds its
// item from it instead of reading the path's folder again.
struct SearchFoundEntry {
    DWORD attributes = 0;
    FILETIME lastWrite = {};
    ULONGLONG size = 0;
    // The entry as a directory search gives it, named by the last part of path.
    WIN32_FIND_DATAW ToFindData(const CString& path) const;
};

// The found paths, in the order found.
class CSearchResults {
public:
    // Appends a path (the running worker), with the entry the search read for it where it has one.
    void Add(const CString& path);
    void Add(const CString& path, const SearchFoundEntry& entry);
    INT_PTR GetCount() const;
    BOOL IsEmpty() const { return GetCount() == 0; }
    // The path at index, empty when there is none.
    CString GetAt(INT_PTR index) const;
    // Copies every path into paths and, for each, whether it came with an entry and which; with
    // changes, also the change count the copy belongs to.
    void CopyAll(CStringArray& paths, std::vector<SearchFoundEntry>& entries, std::vector<bool>& known,
                 ULONG* changes = nullptr) const;
    // Counts every change of the paths (an addition, an emptying): a copy whose count is still
    // the current one holds the paths as they are.
    ULONG GetChangeCount() const;
    // Moves every path out into list (which is emptied first) and empties the results.
    void TakeAll(CStringArray& list);
    void RemoveAll();

private:
    CStringArray m_paths;
    // parallel to m_paths
    std::vector<SearchFoundEntry> m_entries;
    std::vector<bool> m_known;
    ULONG m_changes = 0;
};
extern CSearchResults g_searchResults;

// Guards g_searchResults and the texts of every SearchProgress.
extern CCriticalSection g_searchLock;

// 0 while a search may run, 1 when the running search is to stop.
extern volatile LONG g_searchStop;
inline LONG ReadSearchFlag(const volatile LONG* flag)
{
    return flag ? InterlockedCompareExchange(const_cast<volatile LONG*>(flag), 0, 0) : 0;
}
inline void WriteSearchFlag(volatile LONG* flag, LONG value)
{
    if (flag) InterlockedExchange(flag, value);
}

// What a progress dialog and its worker share. The main window holds the two records
// (CMainFrame::m_librarianSearchProgress, m_computerSearchProgress), which its search-done
// handlers read; each progress dialog works on its own one, and the worker gets its address as
// the thread parameter. The start command resets it (Reset(&g_searchStop)) and empties
// g_searchResults before every search.
struct SearchProgress {
    SearchProgress();
    ~SearchProgress();
    SearchProgress(const SearchProgress&) = delete;
    SearchProgress& operator=(const SearchProgress&) = delete;

    // cancelled 0, done 0, total 0, position 1, both texts empty, no pause, stopFlag as given.
    void Reset(volatile LONG* stop);

    LONG Cancelled() const { return ReadSearchFlag(&cancelled); }
    LONG Done() const { return ReadSearchFlag(&done); }
    LONG Total() const { return ReadSearchFlag(&total); }
    LONG Position() const { return ReadSearchFlag(&position); }
    // The texts, whole (taken under g_searchLock).
    CString GetCurrentFolder() const;
    CString GetCurrentFile() const;
    void SetCurrentFolder(const CString& text);
    void SetCurrentFile(const CString& text);

    // The dialog's pause around a question: while a pause is requested and the stop flag is 0,
    // the worker waits at its next check of the stop flag. workerPaused is 1 while it waits.
    void RequestPause();
    void ReleasePause();
    LONG WorkerPaused() const { return ReadSearchFlag(&workerPaused); }
    // The worker's check before each entry: waits out a pause (in steps of at most 100 ms,
    // so that a stop ends the wait), then TRUE when the walk is to stop.
    BOOL CheckStop();

    // The window told at once when the worker is done (its progress dialog; null: nobody),
    // with the message it is posted.
    void NotifyWhenDone(HWND window, UINT message);
    // The worker's last act: done := 1, then the message to the window to be told.
    void SignalDone();

    volatile LONG cancelled = 0;     // dialog: the user stopped the search
    volatile LONG done = 0;          // worker: its last act sets 1
    volatile LONG total = 0;         // worker: progress range
    volatile LONG position = 1;      // worker: progress position
    volatile LONG* stopFlag = nullptr;   // the start command: &g_searchStop
    volatile LONG pauseRequested = 0;
    volatile LONG workerPaused = 0;

private:
    CString m_currentFolder;
    CString m_currentFile;
    HANDLE m_resumeEvent = nullptr;  // manual-reset, signalled while no pause is requested
    HWND volatile m_doneWindow = nullptr;
    volatile UINT m_doneMessage = 0;
};
