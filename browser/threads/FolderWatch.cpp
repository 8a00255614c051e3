#include "browser/threads/FolderWatch.h"
#include <new>

namespace {

// Longest single wait of the thread: it then simply waits again, so no wait is without end.
const DWORD kWatchWaitMs = 5000;

}  // namespace

FolderWatchShared::FolderWatchShared()
{
    stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

FolderWatchShared::~FolderWatchShared()
{
    if (stopEvent) CloseHandle(stopEvent);
}

DWORD WINAPI FolderWatchThreadProc(LPVOID param)
{
    CString folder;
    std::shared_ptr<FolderWatchShared> shared;
    HWND owner = nullptr;
    {
        auto* block = static_cast<FolderWatchParams*>(param);
        if (!block) return 1;
        folder = block->folder;
        shared = std::move(block->shared);
        owner = block->owner;
        delete block;
    }
    if (!shared || !shared->stopEvent) return 1;
    try {
        // a bare drive ("C:") is watched as its root
        if (folder.GetLength() == 2 && folder[1] == u':') folder += u'\\';
        HANDLE notification = FindFirstChangeNotificationW(
            folder, FALSE,
            FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_SIZE |
                FILE_NOTIFY_CHANGE_LAST_WRITE);
        if (notification == INVALID_HANDLE_VALUE || !notification) return 1;

        const HANDLE waits[2] = {notification, shared->stopEvent};
        for (;;) {
            const DWORD r = WaitForMultipleObjects(2, waits, FALSE, kWatchWaitMs);
            if (r == WAIT_TIMEOUT) continue;
            if (r != WAIT_OBJECT_0) break;
            // the new snapshot is taken outside the lock; a stop during it ends the thread
            FolderSnapshot fresh;
            if (!FolderSnapshotTake(fresh, folder, shared->stopEvent)) break;
            {
                CSingleLock lock(&shared->lock, TRUE);
                FolderSnapshotCompare(shared->snapshot, fresh, shared->changeList);
                shared->snapshot.Swap(fresh);
            }
            if (WaitForSingleObject(shared->stopEvent, 0) == WAIT_OBJECT_0) break;
            PostMessageW(owner, WM_QV_FOLDERCHANGED, 0, 0);
            if (!FindNextChangeNotification(notification)) break;
        }
        FindCloseChangeNotification(notification);
        return 0;
    } catch (...) {
        return 1;
    }
}

CFolderWatcher::CFolderWatcher() : m_shared(std::make_shared<FolderWatchShared>())
{
}

CFolderWatcher::~CFolderWatcher()
{
    StopFolderWatch();
}

void CFolderWatcher::StopFolderWatch()
{
    if (!m_hThread) return;
    SetEvent(m_shared->stopEvent);
    if (WaitForSingleObject(m_hThread, m_stopWaitMs) != WAIT_OBJECT_0) {
        // The thread is still inside one folder listing; it ends by itself when that is done
        // (it sees the stop event) and keeps its own reference to what it shares. The owner
        // goes on with a fresh change list and snapshot.
        auto fresh = std::make_shared<FolderWatchShared>();
        {
            CSingleLock lock(&m_shared->lock, TRUE);
            fresh->snapshot.Swap(m_shared->snapshot);
        }
        m_shared = std::move(fresh);
    }
    CloseHandle(m_hThread);
    m_hThread = nullptr;
}

BOOL CFolderWatcher::StartFolderWatch(LPCWSTR folder, HWND owner)
{
    StopFolderWatch();
    // lines of the folder watched before must not be applied to this one (a stale "D" would
    // remove an item of the same name)
    m_shared->changeList.RemoveAll();
    ResetEvent(m_shared->stopEvent);
    // no thread runs now: the first snapshot needs no lock
    FolderSnapshotTake(m_shared->snapshot, folder);

    auto* params = new (std::nothrow) FolderWatchParams;
    if (!params) return FALSE;
    params->folder = folder ? folder : u"";
    params->shared = m_shared;
    params->owner = owner;
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, FolderWatchThreadProc, params, CREATE_SUSPENDED, &id);
    if (!thread) {
        delete params;
        return FALSE;
    }
    SetThreadPriority(thread, THREAD_PRIORITY_IDLE);
    ResumeThread(thread);
    m_hThread = thread;
    return TRUE;
}

void CFolderWatcher::TakeChanges(CStringArray& lines)
{
    lines.RemoveAll();
    CSingleLock lock(&m_shared->lock, TRUE);
    lines.Append(m_shared->changeList);
    m_shared->changeList.RemoveAll();
}
