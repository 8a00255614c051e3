// The folder watcher under Wine: a hidden window receives WM_QV_FOLDERCHANGED while another
// process changes the watched folder. Notifications may come late or cover several changes, so
// the tests wait (with a generous bound) for what they expect rather than for a count.
#include "browser/threads/FolderWatch.h"
#include "tests/browser/threads/ThreadsTestSupport.h"

using namespace threads_test;

namespace {

const DWORD kWaitMs = 60000;

// A hidden window that counts the folder-changed messages it receives.
class ChangeReceiver {
public:
    ChangeReceiver()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = u"OrvFolderChangeReceiver";
        RegisterClassW(&wc);
        m_hWnd = CreateWindowW(u"OrvFolderChangeReceiver", u"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~ChangeReceiver() { DestroyWindow(m_hWnd); }
    HWND m_hWnd = nullptr;
    int m_messages = 0;

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_QV_FOLDERCHANGED) {
            auto* self = reinterpret_cast<ChangeReceiver*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
            if (self) ++self->m_messages;
            return 0;
        }
        return DefWindowProcW(hWnd, message, wParam, lParam);
    }
};

// Runs the command in a second process until the file's presence is as wanted, pumping
// messages while it runs.
testing::AssertionResult ChangeFromOtherProcess(const u16& command, const u16& path, bool present)
{
    return RunCommandInOtherProcess(
        command, [&] { return (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) == present; },
        [](HANDLE process) { WaitPumping(process, kWaitMs); });
}

// Writes a small file from the second process.
testing::AssertionResult WriteFromOtherProcess(const u16& path)
{
    return ChangeFromOtherProcess(u"echo x> \"" + path + u"\"", path, true);
}

// Deletes a file from the second process.
testing::AssertionResult DeleteFromOtherProcess(const u16& path)
{
    return ChangeFromOtherProcess(u"del \"" + path + u"\"", path, false);
}

// Pumps until the pending lines (taken and gathered into seen) hold the line.
bool WaitForLine(CFolderWatcher& watcher, std::vector<u16>& seen, const u16& line)
{
    return PumpUntil(
        [&] {
            CStringArray lines;
            watcher.TakeChanges(lines);
            for (const u16& l : ToVector(lines)) seen.push_back(l);
            return std::find(seen.begin(), seen.end(), line) != seen.end();
        },
        kWaitMs);
}

// Pumps until no message has come for a second (the notifications of one change may arrive
// late or split in two), for at most kWaitMs.
void WaitUntilQuiet(ChangeReceiver& receiver)
{
    const DWORD start = GetTickCount();
    int last = -1;
    while (last != receiver.m_messages && GetTickCount() - start < kWaitMs) {
        last = receiver.m_messages;
        const DWORD windowStart = GetTickCount();
        PumpUntil([&] { return receiver.m_messages != last || GetTickCount() - windowStart >= 1000; }, 2000);
    }
}

bool SnapshotHolds(CFolderWatcher& watcher, const char16_t* name)
{
    CSingleLock lock(&watcher.GetLock(), TRUE);
    for (const FolderSnapshotEntry* e = watcher.GetSnapshot().First(); e; e = e->next)
        if (lstrcmpiW(e->name, name) == 0) return true;
    return false;
}

}  // namespace

TEST(FolderWatch, ChangesByAnotherProcessGiveLinesAndOneMessagePerNotification)
{
    const u16 dir = NewFolder(u"watch");
    ASSERT_TRUE(WriteText(dir + u"\\old.ico", "x"));
    ChangeReceiver receiver;
    CFolderWatcher watcher;
    ASSERT_TRUE(watcher.StartFolderWatch(dir.c_str(), receiver.m_hWnd));
    EXPECT_TRUE(SnapshotHolds(watcher, u"old.ico")) << "the first snapshot is taken at the start";

    std::vector<u16> seen;
    ASSERT_TRUE(WriteFromOtherProcess(dir + u"\\new.ico"));
    ASSERT_TRUE(WaitForLine(watcher, seen, u"Nnew.ico")) << Join(seen);
    // the lines are there before the message that follows them
    ASSERT_TRUE(PumpUntil([&] { return receiver.m_messages >= 1; }, kWaitMs));
    WaitUntilQuiet(receiver);
    CStringArray lines;
    watcher.TakeChanges(lines);
    for (const u16& l : ToVector(lines)) seen.push_back(l);
    // creating and writing may come as one notification or two (then the write is an "M")
    for (const u16& l : seen) EXPECT_TRUE(l == u"Nnew.ico" || l == u"Mnew.ico") << Narrow(l);

    // a change that gives no line still wakes the owner
    const int before = receiver.m_messages;
    ASSERT_TRUE(WriteFromOtherProcess(dir + u"\\notes.txt"));
    ASSERT_TRUE(PumpUntil([&] { return receiver.m_messages > before; }, kWaitMs));
    WaitUntilQuiet(receiver);
    watcher.TakeChanges(lines);
    EXPECT_EQ(lines.GetSize(), 0) << Join(ToVector(lines));

    ASSERT_TRUE(DeleteFromOtherProcess(dir + u"\\old.ico"));
    seen.clear();
    ASSERT_TRUE(WaitForLine(watcher, seen, u"Dold.ico")) << Join(seen);
    watcher.StopFolderWatch();
    EXPECT_FALSE(watcher.IsWatching());
}

TEST(FolderWatch, ABareDriveIsWatchedAsItsRoot)
{
    ChangeReceiver receiver;
    CFolderWatcher watcher;
    ASSERT_TRUE(watcher.StartFolderWatch(u"C:", receiver.m_hWnd));
    // the thread waits for changes instead of ending with "cannot watch"
    EXPECT_EQ(WaitForSingleObject(watcher.GetThreadHandle(), 500), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(SnapshotHolds(watcher, u"windows"));

    const u16 name = u"orvwatch" + CString(std::to_string(GetCurrentProcessId()).c_str()).Str() + u".ico";
    std::vector<u16> seen;
    ASSERT_TRUE(WriteFromOtherProcess(u"C:\\" + name));
    EXPECT_TRUE(WaitForLine(watcher, seen, u"N" + name)) << Join(seen);
    DeleteFileW((u"C:\\" + name).c_str());
}

TEST(FolderWatch, AMissingFolderGivesAnEmptySnapshotAndExitCodeOne)
{
    ChangeReceiver receiver;
    CFolderWatcher watcher;
    const u16 missing = NewFolder(u"gone") + u"\\not here";
    ASSERT_TRUE(watcher.StartFolderWatch(missing.c_str(), receiver.m_hWnd));
    {
        CSingleLock lock(&watcher.GetLock(), TRUE);
        EXPECT_TRUE(watcher.GetSnapshot().IsEmpty());
    }
    HANDLE thread = watcher.GetThreadHandle();
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(thread, kWaitMs), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 1u);
    PumpMessages();
    EXPECT_EQ(receiver.m_messages, 0) << "the owner is never woken for a folder that cannot be watched";
}

TEST(FolderWatch, StopReturnsAtOnceAndEndsTheThreadWithCodeZero)
{
    const u16 dir = NewFolder(u"stop");
    ChangeReceiver receiver;
    CFolderWatcher watcher;
    ASSERT_TRUE(watcher.StartFolderWatch(dir.c_str(), receiver.m_hWnd));
    HANDLE copy = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), watcher.GetThreadHandle(), GetCurrentProcess(), &copy, 0, FALSE,
                                DUPLICATE_SAME_ACCESS));
    const DWORD start = GetTickCount();
    watcher.StopFolderWatch();
    EXPECT_LT(GetTickCount() - start, 30000u);   // ends; a busy machine stretches the clock
    EXPECT_FALSE(watcher.IsWatching());
    EXPECT_EQ(WaitForSingleObject(copy, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD code = 99;
    GetExitCodeThread(copy, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(copy);
    watcher.StopFolderWatch();   // a second stop does nothing
}

TEST(FolderWatch, WatchingAnotherFolderDropsTheLinesStillPending)
{
    const u16 first = NewFolder(u"first"), second = NewFolder(u"second");
    ChangeReceiver receiver;
    CFolderWatcher watcher;
    ASSERT_TRUE(watcher.StartFolderWatch(first.c_str(), receiver.m_hWnd));
    ASSERT_TRUE(WriteFromOtherProcess(first + u"\\same.ico"));
    // once the thread has taken the file into the snapshot, its "N" line is pending
    ASSERT_TRUE(PumpUntil([&] { return SnapshotHolds(watcher, u"same.ico"); }, kWaitMs));
    ASSERT_TRUE(watcher.StartFolderWatch(second.c_str(), receiver.m_hWnd));
    CStringArray lines;
    watcher.TakeChanges(lines);
    EXPECT_EQ(lines.GetSize(), 0) << Join(ToVector(lines));
    EXPECT_FALSE(SnapshotHolds(watcher, u"same.ico"));
}

TEST(FolderWatch, AStopDoesNotWaitWithoutEndForABusyThread)
{
    const u16 dir = NewFolder(u"busy");
    ChangeReceiver receiver;
    CFolderWatcher watcher;
    watcher.m_stopWaitMs = 300;
    ASSERT_TRUE(watcher.StartFolderWatch(dir.c_str(), receiver.m_hWnd));
    HANDLE thread = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), watcher.GetThreadHandle(), GetCurrentProcess(), &thread, 0, FALSE,
                                DUPLICATE_SAME_ACCESS));
    {
        // the owner holds the lock (as while it edits the snapshot) when a change comes: the
        // thread waits for the lock, and the stop cannot end it in time
        CCriticalSection& lock = watcher.GetLock();
        CSingleLock hold(&lock, TRUE);
        ASSERT_TRUE(WriteFromOtherProcess(dir + u"\\late.ico"));
        ASSERT_TRUE(PumpUntil([&] { return lock.m_sect.LockCount > 0; }, kWaitMs)) << "the thread never waited";
        const DWORD start = GetTickCount();
        watcher.StopFolderWatch();
        EXPECT_LT(GetTickCount() - start, 30000u);   // ends; a busy machine stretches the clock
        EXPECT_FALSE(watcher.IsWatching());
    }
    // released, the old thread finishes with what it still holds and ends without waking the owner
    ASSERT_EQ(WaitForSingleObject(thread, kWaitMs), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(thread);
    PumpMessages();
    EXPECT_EQ(receiver.m_messages, 0);
    CStringArray lines;
    watcher.TakeChanges(lines);
    EXPECT_EQ(lines.GetSize(), 0) << Join(ToVector(lines));
    // the watcher starts again as usual
    ASSERT_TRUE(watcher.StartFolderWatch(dir.c_str(), receiver.m_hWnd));
    EXPECT_TRUE(SnapshotHolds(watcher, u"late.ico"));
}
