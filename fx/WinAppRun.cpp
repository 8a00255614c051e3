// The application's message loop: the thread's loop (fx/Thread.h) with the idle update pass of
// the command user interface and the pre-translation of messages through the window tree.
#include "fx/WinApp.h"
#include "fx/CancelDrag.h"
#include "fx/Wnd.h"
#include "fx/WndThreadState.h"

int CWinApp::Run()
{
    return CWinThread::Run();
}

void CWinApp::UpdateCommandUI()
{
    CWnd* pMainWnd = m_pMainWnd;
    if (pMainWnd && pMainWnd->m_hWnd && ::IsWindowVisible(pMainWnd->m_hWnd) && !::IsIconic(pMainWnd->m_hWnd)) {
        FxCallWndProc(pMainWnd, pMainWnd->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
        pMainWnd->CallPermanentDescendants(WM_IDLEUPDATECMDUI, TRUE, 0);
    }
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    if (lCount <= 0) {
        // the update pass: bars enable, check and label their controls
        UpdateCommandUI();
    } else if (lCount == 1) {
        // nothing on the stack holds a temporary wrapper now
        AfxDeleteTempMaps();
    }
    CWinThread::OnIdle(lCount);
    return lCount < 1;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg)
{
    // Esc ends a drag of the window holding the mouse, whichever window has the keyboard focus
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE)
        if (HWND capture = ::GetCapture())
            if (CWnd::FromHandlePermanent(capture) && ::SendMessageW(capture, WM_CANCELDRAG, 0, 0)) return TRUE;
    CWnd* pMainWnd = AfxGetMainWnd();
    HWND hWndMain = pMainWnd ? pMainWnd->m_hWnd : nullptr;
    if (CWnd::WalkPreTranslateTree(hWndMain, pMsg)) return TRUE;
    // a window outside the main window (a popup without owner) still gets the main window's
    // translations, its accelerators in particular
    if (hWndMain && pMsg->hwnd && pMsg->hwnd != hWndMain && !::IsChild(hWndMain, pMsg->hwnd)) {
        HWND hWndTop = pMsg->hwnd;
        while (::GetParent(hWndTop)) hWndTop = ::GetParent(hWndTop);
        if (hWndTop != hWndMain) return pMainWnd->PreTranslateMessage(pMsg);
    }
    return FALSE;
}

int CWinApp::DoMessageBox(LPCWSTR lpszPrompt, UINT nType, UINT)
{
    CWnd* pMainWnd = AfxGetMainWnd();
    HWND hWndOwner = ::GetActiveWindow();
    if (!hWndOwner && pMainWnd && pMainWnd->m_hWnd) hWndOwner = ::GetLastActivePopup(pMainWnd->m_hWnd);
    return ::MessageBoxW(hWndOwner, lpszPrompt, m_pszAppName, nType);
}
