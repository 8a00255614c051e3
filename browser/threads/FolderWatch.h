// The folder watcher of a window that shows a folder (a file-browser view, the librarian bar):
// a worker thread that waits for change notifications of one folder, takes a fresh snapshot on
// every notification, compares it with the previous one, appends the change lines
// (FolderSnapshot.h) to the owner's change list and posts WM_QV_FOLDERCHANGED to the owner
// window. The owner takes the lines out (TakeChanges) on its own idle step and applies them.
//
// Owner's side, on its user-interface thread:
//   CFolderWatcher m_watcher;                     // one per window
//   m_watcher.StartFolderWatch(folder, m_hWnd);   // each time the window has listed a folder
//   WM_QV_FOLDERCHANGED: set a flag; later, on the idle step: m_watcher.TakeChanges(lines)
//   WM_DESTROY: m_watcher.StopFolderWatch() before the base handling
//
// The change list and the snapshot are shared with the thread and guarded by the watcher's
// lock: the thread holds it only while it compares, swaps the snapshot and appends lines; the
// owner holds it (Lock/Unlock, or a CSingleLock on GetLock()) while it edits the snapshot
// (after renaming a file it replaces that file's entry).
#pragma once
#include <windows.h>
#include <memory>
#include "browser/threads/FolderSnapshot.h"
#include "fx/Sync.h"

// Posted to the owner after every comparison (also when it gave no line); no parameters. The
// owner's handler only notes that the folder changed and returns 0.
#define WM_QV_FOLDERCHANGED (WM_USER + 6)

// What one watch thread shares with its owner. The owner and the thread each hold a reference,
// so a thread that does not end within the stop's wait can be left to end on its own without
// touching freed memory.
struct FolderWatchShared {
    FolderWatchShared();
    ~FolderWatchShared();
    FolderWatchShared(const FolderWatchShared&) = delete;
    FolderWatchShared& operator=(const FolderWatchShared&) = delete;

    CCriticalSection lock;        // guards changeList and snapshot
    CStringArray changeList;
    FolderSnapshot snapshot;
    HANDLE stopEvent = nullptr;   // manual-reset, non-signalled until the owner stops the thread
};

// The start block the owner hands to the thread; the thread frees it once it has copied it.
struct FolderWatchParams {
    CString folder;                              // the folder to watch (any length)
    std::shared_ptr<FolderWatchShared> shared;   // change list, snapshot, lock, stop event
    HWND owner = nullptr;                        // receives WM_QV_FOLDERCHANGED
};

// The thread function; its parameter is a FolderWatchParams made with new. Exit code 1 when
// the folder cannot be watched, 0 after a stop.
DWORD WINAPI FolderWatchThreadProc(LPVOID params);

class CFolderWatcher {
public:
    // How long a stop waits for the thread before leaving it to end on its own.
    static const DWORD kStopWaitMs = 15000;
    DWORD m_stopWaitMs = kStopWaitMs;

    CFolderWatcher();
    ~CFolderWatcher();
    CFolderWatcher(const CFolderWatcher&) = delete;
    CFolderWatcher& operator=(const CFolderWatcher&) = delete;

    // Stops the running watcher, drops the lines still pending for the folder watched before,
    // takes the snapshot of folder and starts a watch thread for it at idle priority. FALSE
    // when the thread could not be started (the snapshot is still taken).
    BOOL StartFolderWatch(LPCWSTR folder, HWND owner);
    // When a thread runs: signals it to stop and waits for it (at most m_stopWaitMs; a thread
    // still busy then, with a huge folder or a slow drive, ends by itself later without
    // touching the owner's new change list and snapshot) and forgets it.
    void StopFolderWatch();
    BOOL IsWatching() const { return m_hThread != nullptr; }
    // The running thread's handle (valid until the stop), or null.
    HANDLE GetThreadHandle() const { return m_hThread; }

    // Moves the pending change lines into lines (emptied first) and empties the change list.
    void TakeChanges(CStringArray& lines);
    // The lock that guards the change list and the snapshot, and the snapshot itself (hold
    // the lock while reading or editing it).
    CCriticalSection& GetLock() { return m_shared->lock; }
    FolderSnapshot& GetSnapshot() { return m_shared->snapshot; }

private:
    std::shared_ptr<FolderWatchShared> m_shared;
    HANDLE m_hThread = nullptr;
};
