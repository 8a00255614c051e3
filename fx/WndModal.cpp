// Modal message loops and the message-pump helpers they share with the application's loop.
#include "fx/Wnd.h"
#include "fx/Thread.h"
#include "fx/WndThreadState.h"

BOOL AfxIsIdleMessage(MSG* pMsg)
{
    if (CWinThread* pThread = AfxGetThread()) return pThread->IsIdleMessage(pMsg);
    FxThreadState* pState = FxGetThreadState();
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        // a mouse move to the same place is no input
        if (pMsg->message == pState->nMsgLast && pMsg->pt.x == pState->ptCursorLast.x && pMsg->pt.y == pState->ptCursorLast.y)
            return FALSE;
        pState->ptCursorLast = pMsg->pt;
        pState->nMsgLast = pMsg->message;
        return TRUE;
    }
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118;   // 0x0118: the caret's blink timer
}

BOOL AfxPreTranslateMessage(MSG* pMsg)
{
    if (CWinThread* pThread = AfxGetThread()) return pThread->PreTranslateMessage(pMsg);
    CWnd* pMainWnd = AfxGetMainWnd();
    return CWnd::WalkPreTranslateTree(pMainWnd ? pMainWnd->m_hWnd : nullptr, pMsg);
}

BOOL AfxPumpMessage()
{
    if (CWinThread* pThread = AfxGetThread()) return pThread->PumpMessage();
    FxThreadState* pState = FxGetThreadState();
    if (::GetMessageW(&pState->msgCur, nullptr, 0, 0) <= 0) return FALSE;
    if (!AfxPreTranslateMessage(&pState->msgCur)) {
        ::TranslateMessage(&pState->msgCur);
        ::DispatchMessageW(&pState->msgCur);
    }
    return TRUE;
}

// The message AfxPumpMessage took last (for idle detection).
static MSG* CurrentPumpedMessage()
{
    if (CWinThread* pThread = AfxGetThread()) return &pThread->m_msgCur;
    return &FxGetThreadState()->msgCur;
}

BOOL CWnd::ContinueModal()
{
    return (m_nFlags & WF_CONTINUEMODAL) != 0;
}

void CWnd::EndModalLoop(int nResult)
{
    m_nModalResult = nResult;
    if (m_nFlags & WF_CONTINUEMODAL) {
        m_nFlags &= ~WF_CONTINUEMODAL;
        PostMessage(WM_NULL);   // wakes the loop up
    }
}

int CWnd::RunModalLoop(DWORD dwFlags)
{
    HWND hWndSelf = m_hWnd;
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    BOOL bShowIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
    HWND hWndParent = ::GetParent(m_hWnd);
    m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
    MSG msg;
    for (;;) {
        // idle: show the window the first time, let the owner and the window do idle work
        while (bIdle && !::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (bShowIdle) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                bShowIdle = FALSE;
            }
            if (!(dwFlags & MLF_NOIDLEMSG) && hWndParent && lIdleCount == 0)
                ::SendMessageW(hWndParent, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(m_hWnd));
            if ((dwFlags & MLF_NOKICKIDLE) || !SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, lIdleCount++)) bIdle = FALSE;
        }
        do {
            if (!ContinueModal() || !::IsWindow(hWndSelf)) goto done;
            if (!AfxPumpMessage()) {
                // the application is quitting: leave the quit message for the outer loop
                ::PostQuitMessage(static_cast<int>(CurrentPumpedMessage()->wParam));
                m_nModalResult = -1;
                goto done;
            }
            MSG* pMsg = CurrentPumpedMessage();
            // a window kept busy (timers due every time the loop looks) is shown all the same
            if (bShowIdle && (pMsg->message == 0x0118 || pMsg->message == WM_TIMER || pMsg->message == WM_SYSKEYDOWN)) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                bShowIdle = FALSE;
            }
            if (!ContinueModal() || !::IsWindow(hWndSelf)) goto done;
            if (AfxIsIdleMessage(pMsg)) {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    }
done:
    m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
    return m_nModalResult;
}

HWND PASCAL CWnd::FindModalOwner(CWnd* pParentWnd)
{
    // a dialog opened from another modal window belongs to that window
    HWND hWnd = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    if (!hWnd) {
        CWnd* pMainWnd = AfxGetMainWnd();
        hWnd = pMainWnd ? pMainWnd->m_hWnd : nullptr;
    }
    while (hWnd && (::GetWindowLongW(hWnd, GWL_STYLE) & WS_CHILD)) hWnd = ::GetParent(hWnd);
    if (hWnd) hWnd = ::GetLastActivePopup(hWnd);
    return hWnd;
}

int CWnd::RunModalWindow(CWnd* pParentWnd, int nInitialResult, const std::function<BOOL(HWND hWndOwner)>& create)
{
    HWND hWndOwner = FindModalOwner(pParentWnd);
    BOOL bEnableOwner = FALSE;
    if (hWndOwner && hWndOwner != ::GetDesktopWindow() && ::IsWindowEnabled(hWndOwner)) {
        ::EnableWindow(hWndOwner, FALSE);
        bEnableOwner = TRUE;
    }
    m_nModalResult = nInitialResult;
    m_nFlags |= WF_CONTINUEMODAL;
    try {
        if (create(hWndOwner)) {
            // an end asked for while the window was being made skips the loop
            if (m_nFlags & WF_CONTINUEMODAL) {
                DWORD dwFlags = MLF_SHOWONIDLE;
                if (GetStyle() & DS_NOIDLEMSG) dwFlags |= MLF_NOIDLEMSG;
                RunModalLoop(dwFlags);
            }
            if (m_hWnd)
                ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                               SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
        } else {
            m_nModalResult = -1;
        }
    } catch (CException* e) {
        e->Delete();
        m_nModalResult = -1;
    } catch (...) {
        m_nModalResult = -1;
    }
    m_nFlags &= ~WF_CONTINUEMODAL;
    if (bEnableOwner) ::EnableWindow(hWndOwner, TRUE);
    // the owner becomes active again before the window goes, so that the activation does not
    // jump to another program's window
    if (hWndOwner && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(hWndOwner);
    if (m_hWnd) DestroyWindow();
    return m_nModalResult;
}
