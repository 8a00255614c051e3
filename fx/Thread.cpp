// CWinThread: creation over CreateThread, the thread's entry point and message loop.
#include "fx/Thread.h"
#include "fx/WinApp.h"
#include "fx/WndThreadState.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

namespace {

// Thread-local slot holding the calling thread's CWinThread.
DWORD ThreadSlot()
{
    static DWORD slot = TlsAlloc();
    return slot;
}

// Starts a new thread object suspended, sets its priority, then lets it run unless the caller
// asked for it suspended; the object is deleted when the thread cannot be made.
CWinThread* StartThread(CWinThread* t, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
                        LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    if (!t) return nullptr;
    if (!t->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
        t->Delete();
        return nullptr;
    }
    t->SetThreadPriority(nPriority);
    if (!(dwCreateFlags & CREATE_SUSPENDED)) t->ResumeThread();
    return t;
}

}  // namespace

// Kept here rather than with CWinApp so that threads do not pull in the application class.
CWinApp* fxinternal::theApp = nullptr;

CWinApp* AfxGetApp()
{
    return fxinternal::theApp;
}

CWnd* AfxGetMainWnd()
{
    CWinThread* t = AfxGetThread();
    if (t && t->m_pMainWnd) return t->m_pMainWnd;
    return fxinternal::theApp ? fxinternal::theApp->m_pMainWnd : nullptr;
}

CWinThread::CWinThread()
{
}

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : m_pfnThreadProc(pfnThreadProc), m_pThreadParams(pParam)
{
}

CWinThread::~CWinThread()
{
    if (m_hThread) CloseHandle(m_hThread);
    if (TlsGetValue(ThreadSlot()) == this) TlsSetValue(ThreadSlot(), nullptr);
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    // always created suspended: the handle and id are stored before the thread can run (and,
    // with auto-delete, before it can delete this object)
    DWORD id = 0;
    HANDLE h = ::CreateThread(lpSecurityAttrs, nStackSize, ThreadEntry, this, CREATE_SUSPENDED, &id);
    if (!h) return FALSE;
    m_hThread = h;
    m_nThreadID = id;
    if (!(dwCreateFlags & CREATE_SUSPENDED)) ::ResumeThread(h);
    return TRUE;
}

DWORD WINAPI CWinThread::ThreadEntry(LPVOID pThis)
{
    CWinThread* self = static_cast<CWinThread*>(pThis);
    TlsSetValue(ThreadSlot(), self);
    DWORD code = static_cast<DWORD>(-1);
    try {
        if (self->m_pfnThreadProc) {
            code = self->m_pfnThreadProc(self->m_pThreadParams);
        } else if (self->InitInstance()) {
            code = static_cast<DWORD>(self->Run());
        } else {
            code = static_cast<DWORD>(self->ExitInstance());
        }
    } catch (CException* e) {
        e->Delete();
        code = static_cast<DWORD>(-1);
    } catch (...) {
        code = static_cast<DWORD>(-1);
    }
    TlsSetValue(ThreadSlot(), nullptr);
    AfxTermThreadState();   // the window framework's per-thread state and temporary wrappers
    self->Delete();
    return code;
}

BOOL CWinThread::InitInstance()
{
    return FALSE;
}

int CWinThread::ExitInstance()
{
    return static_cast<int>(m_msgCur.wParam);
}

BOOL CWinThread::OnIdle(LONG)
{
    return FALSE;
}

BOOL CWinThread::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg)
{
    // mouse moves that do not move and the caret's blink do not restart idle processing
    static POINT lastPos = {-1, -1};
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        if (pMsg->pt.x == lastPos.x && pMsg->pt.y == lastPos.y) return FALSE;
        lastPos = pMsg->pt;
        return TRUE;
    }
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118;   // 0x0118: the system timer of the caret
}

BOOL CWinThread::PumpMessage()
{
    if (GetMessageW(&m_msgCur, nullptr, 0, 0) <= 0) return FALSE;
    if (!PreTranslateMessage(&m_msgCur)) {
        TranslateMessage(&m_msgCur);
        DispatchMessageW(&m_msgCur);
    }
    return TRUE;
}

int CWinThread::Run()
{
    BOOL idle = TRUE;
    LONG idleCount = 0;
    for (;;) {
        MSG peek;
        while (idle && !PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++)) idle = FALSE;
        }
        do {
            if (!PumpMessage()) return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                idle = TRUE;
                idleCount = 0;
            }
        } while (PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE));
    }
}

void CWinThread::Delete()
{
    if (m_bAutoDelete) delete this;
}

CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
                           DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    return StartThread(new (std::nothrow) CWinThread(pfnThreadProc, pParam), nPriority, nStackSize, dwCreateFlags,
                       lpSecurityAttrs);
}

CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
                           LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    if (!pThreadClass || !pThreadClass->IsDerivedFrom(RUNTIME_CLASS(CWinThread))) return nullptr;
    return StartThread(static_cast<CWinThread*>(pThreadClass->CreateObject()), nPriority, nStackSize, dwCreateFlags,
                       lpSecurityAttrs);
}

void AfxEndThread(UINT nExitCode, BOOL bDelete)
{
    CWinThread* t = static_cast<CWinThread*>(TlsGetValue(ThreadSlot()));
    TlsSetValue(ThreadSlot(), nullptr);
    if (t && bDelete) t->Delete();
    AfxTermThreadState();
    ExitThread(nExitCode);
}

CWinThread* AfxGetThread()
{
    CWinThread* t = static_cast<CWinThread*>(TlsGetValue(ThreadSlot()));
    if (t) return t;
    CWinApp* app = AfxGetApp();
    return app && app->m_nThreadID == GetCurrentThreadId() ? app : nullptr;
}
