// Threads made over CreateThread: suspended creation, auto-delete, the user-interface thread's
// life, exceptions kept inside the thread; critical sections, events and CSingleLock.
#include "tests/support/TestSupport.h"
#include "fx/fx.h"
#include <atomic>

namespace {

// Written by the worker and read by the test thread while the worker may still exist, hence
// atomic.
std::atomic<int> g_ran{0};
// The user-interface thread test creates these events before it starts the thread and closes them
// after the thread has ended, because the thread's object signals them up to its destructor.
HANDLE g_uiReady = nullptr;
HANDLE g_uiDeleted = nullptr;
HANDLE g_uiIdle = nullptr;
std::atomic<int> g_uiIdleCalls{0};

// Hands its parameter back as the thread's exit code, so the test can see that both the argument
// and the result get through.
UINT SetRan(LPVOID param)
{
    g_ran = 1;
    return static_cast<UINT>(reinterpret_cast<UINT_PTR>(param));
}

// Writes through a pointer to the test's local variable, so the test has to wait for the thread
// before it reads that variable or returns.
UINT ReportCurrentThread(LPVOID param)
{
    *static_cast<CWinThread**>(param) = AfxGetThread();
    return 0;
}

// Never returns normally; the exit code the test sees, 0xFFFFFFFF, comes from the handling around
// the thread function.
UINT Throws(LPVOID)
{
    AfxThrowArchiveException(CArchiveException::endOfFile);
}

// Holds borrowed pointers to locals of the test, shared by its four threads; they must outlive all
// of them.
struct CounterJob {
    CCriticalSection* section;
    long* counter;
};

UINT Count(LPVOID param)
{
    CounterJob* job = static_cast<CounterJob*>(param);
    for (int i = 0; i < 20000; ++i) {
        // The lock is taken and released on every pass and covers both the read and the write.
        // Without it two threads could read the same v, and one of the increments would be lost.
        CSingleLock lock(job->section, TRUE);
        long v = *job->counter;
        *job->counter = v + 1;
    }
    return 0;
}

}  // namespace

// A user-interface thread: signals when its queue exists, counts idle calls, and reports its
// deletion.
class CFxTestUiThread : public CWinThread {
    // Lets AfxBeginThread create the object from its runtime class alone.
    DECLARE_DYNCREATE(CFxTestUiThread)
public:
    ~CFxTestUiThread() override { SetEvent(g_uiDeleted); }
    BOOL InitInstance() override
    {
        MSG msg;
        // A thread has no message queue until it first calls a function that needs one, and
        // PostThreadMessage fails before that. The queue must therefore exist before g_uiReady is
        // signalled. PM_NOREMOVE leaves any message in place.
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);   // makes the message queue
        SetEvent(g_uiReady);
        return TRUE;
    }
    BOOL OnIdle(LONG) override
    {
        ++g_uiIdleCalls;
        SetEvent(g_uiIdle);
        // FALSE says there is no more idle work, so the loop goes back to waiting for a message.
        return FALSE;
    }
    int ExitInstance() override { return 7; }
};
IMPLEMENT_DYNCREATE(CFxTestUiThread, CWinThread)

TEST(FxThread, WorkerIsCreatedSuspendedAndReturnsItsCode)
{
    g_ran = 0;
    // Starting suspended leaves time to clear m_bAutoDelete before the thread can finish;
    // otherwise the object could be gone, with its handle, before the waits below.
    CWinThread* t = AfxBeginThread(SetRan, reinterpret_cast<LPVOID>(42), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_TRUE(t != nullptr);
    t->m_bAutoDelete = FALSE;   // kept so that the handle can be waited on
    EXPECT_EQ(WaitForSingleObject(t->m_hThread, 50), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(g_ran.load(), 0);
    t->ResumeThread();
    ASSERT_EQ(WaitForSingleObject(t->m_hThread, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(g_ran.load(), 1);
    DWORD code = 0;
    GetExitCodeThread(t->m_hThread, &code);
    EXPECT_EQ(code, 42u);
    // With auto-delete off the test owns the object, and deletes it only after the last use of
    // m_hThread.
    delete t;
}

TEST(FxThread, AfxGetThreadIsTheThreadsObject)
{
    CWinThread* seen = nullptr;
    CWinThread* t = AfxBeginThread(ReportCurrentThread, &seen, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_TRUE(t != nullptr);
    t->m_bAutoDelete = FALSE;
    t->ResumeThread();
    ASSERT_EQ(WaitForSingleObject(t->m_hThread, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    // Read only after the wait, when the thread's write to seen is complete.
    EXPECT_EQ(seen, t);
    delete t;
}

TEST(FxThread, ExceptionsStayInsideTheThread)
{
    CWinThread* t = AfxBeginThread(Throws, nullptr, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_TRUE(t != nullptr);
    t->m_bAutoDelete = FALSE;
    t->ResumeThread();
    ASSERT_EQ(WaitForSingleObject(t->m_hThread, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD code = 0;
    GetExitCodeThread(t->m_hThread, &code);
    EXPECT_EQ(code, 0xFFFFFFFFu);
    delete t;
}

TEST(FxThread, UserInterfaceThreadRunsItsLoopAndDeletesItself)
{
    g_uiReady = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_uiDeleted = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_uiIdle = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_uiIdleCalls = 0;
    CWinThread* t = AfxBeginThread(RUNTIME_CLASS(CFxTestUiThread));
    ASSERT_TRUE(t != nullptr);
    EXPECT_TRUE(t->IsKindOf(RUNTIME_CLASS(CFxTestUiThread)));
    // The object is still alive here because its loop runs until the WM_QUIT posted below.
    DWORD id = t->m_nThreadID;   // the object deletes itself: only its id is used from here on
    ASSERT_EQ(WaitForSingleObject(g_uiReady, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    // A handle of the test's own outlives the thread object, so the exit code can still be read
    // after the object has deleted itself.
    HANDLE h = OpenThread(SYNCHRONIZE | THREAD_QUERY_INFORMATION, FALSE, id);
    ASSERT_TRUE(h != nullptr);
    // with an empty queue the loop runs its idle pass
    EXPECT_EQ(WaitForSingleObject(g_uiIdle, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(PostThreadMessageW(id, WM_NULL, 0, 0));
    EXPECT_TRUE(PostThreadMessageW(id, WM_QUIT, 0, 0));
    EXPECT_EQ(WaitForSingleObject(g_uiDeleted, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    // The destructor signals while the thread is still running, so the end of the thread needs a
    // wait of its own before the exit code is final.
    ASSERT_EQ(WaitForSingleObject(h, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD code = 0;
    GetExitCodeThread(h, &code);
    EXPECT_EQ(code, 7u);   // ExitInstance's result
    CloseHandle(h);
    CloseHandle(g_uiIdle);
    CloseHandle(g_uiReady);
    CloseHandle(g_uiDeleted);
}

TEST(FxSync, CriticalSectionSerialisesThreads)
{
    CCriticalSection section;
    long counter = 0;
    CounterJob job = {&section, &counter};
    CWinThread* threads[4];
    for (auto& t : threads) {
        t = AfxBeginThread(Count, &job, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
        ASSERT_TRUE(t != nullptr);
        t->m_bAutoDelete = FALSE;
        t->ResumeThread();
    }
    // Every thread must end before section, counter and job go out of scope. The total is 4
    // threads times 20000 passes, 80000.
    for (auto& t : threads) {
        EXPECT_EQ(WaitForSingleObject(t->m_hThread, 30000), static_cast<DWORD>(WAIT_OBJECT_0));
        delete t;
    }
    EXPECT_EQ(counter, 80000);
}

TEST(FxSync, EventsAndSingleLock)
{
    CEvent autoReset;
    // Without a second argument the lock starts out not held. Lock(0) only polls, so it fails at
    // once while the event is unsignalled.
    CSingleLock lock(&autoReset);
    EXPECT_FALSE(lock.Lock(0));
    autoReset.SetEvent();
    EXPECT_TRUE(lock.Lock(0));
    EXPECT_TRUE(lock.IsLocked());
    // Unlock ends the lock's hold but does not signal the event again, which is why the next
    // Lock(0) fails.
    EXPECT_TRUE(lock.Unlock());
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_FALSE(lock.Lock(0));   // taken by the first wait

    // The arguments mean not signalled at first and manual reset, so a successful wait does not
    // consume the signal.
    CEvent manual(FALSE, TRUE);
    manual.SetEvent();
    EXPECT_TRUE(manual.Lock(0));
    EXPECT_TRUE(manual.Lock(0));   // stays signalled until reset
    manual.ResetEvent();
    EXPECT_FALSE(manual.Lock(0));

    CMutex mutex;
    {
        // TRUE takes the mutex in the constructor; the destructor at the closing brace gives it
        // back.
        CSingleLock held(&mutex, TRUE);
        EXPECT_TRUE(held.IsLocked());
    }
    CSingleLock again(&mutex);
    EXPECT_TRUE(again.Lock(0));   // released by the first lock's end
}
