// CWinThread: a thread made with CreateThread (threads that call Win32 must be made this way,
// never with std::thread). It is created suspended, so that its object is complete before it
// runs, and by default deletes itself when it ends (m_bAutoDelete). A worker thread runs a
// function; a user-interface thread runs InitInstance, then its message loop (Run), then
// ExitInstance. No exception leaves the thread: the entry point catches and ends with -1.
// It is a command target: commands that no window handles are routed on to the application.
#pragma once
#include <windows.h>
#include "fx/Object.h"
#include "fx/MsgMap.h"

class CWnd;
typedef UINT (*AFX_THREADPROC)(LPVOID);

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread();
    CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
    ~CWinThread() override;
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

    // Starts the thread; CREATE_SUSPENDED in the flags leaves it suspended for ResumeThread.
    BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
    DWORD ResumeThread() { return ::ResumeThread(m_hThread); }
    DWORD SuspendThread() { return ::SuspendThread(m_hThread); }
    int GetThreadPriority() { return ::GetThreadPriority(m_hThread); }
    BOOL SetThreadPriority(int nPriority) { return ::SetThreadPriority(m_hThread, nPriority); }
    BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam)
    {
        return ::PostThreadMessageW(m_nThreadID, message, wParam, lParam);
    }
    operator HANDLE() const { return m_hThread; }

    // The user-interface thread's life: InitInstance (FALSE ends the thread), Run (the message
    // loop: PreTranslateMessage, translation and dispatch, OnIdle while the queue is empty,
    // until WM_QUIT), ExitInstance (its result is the exit code).
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    virtual int Run();
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL PumpMessage();
    virtual BOOL IsIdleMessage(MSG* pMsg);
    // Deletes the object when m_bAutoDelete is set (called as the thread ends).
    virtual void Delete();

    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    BOOL m_bAutoDelete = TRUE;
    CWnd* m_pMainWnd = nullptr;
    MSG m_msgCur = {};

protected:
    static DWORD WINAPI ThreadEntry(LPVOID pThis);

    AFX_THREADPROC m_pfnThreadProc = nullptr;
    LPVOID m_pThreadParams = nullptr;
};

// A worker thread running pfnThreadProc(pParam); null when it could not be started.
CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority = THREAD_PRIORITY_NORMAL,
                           UINT nStackSize = 0, DWORD dwCreateFlags = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
// A user-interface thread of a class derived from CWinThread (creatable by class).
CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                           DWORD dwCreateFlags = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
// Ends the calling thread (deleting its object when bDelete and m_bAutoDelete are set).
void AfxEndThread(UINT nExitCode, BOOL bDelete = TRUE);
// The calling thread's object: its CWinThread, or the application on the main thread.
CWinThread* AfxGetThread();
