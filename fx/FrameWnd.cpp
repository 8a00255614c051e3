// CFrameWnd: creation, the docking layout of its bars and client window, command routing to
// the application.
#include "fx/FrameWnd.h"
#include "fx/Resource.h"
#include "fx/WinApp.h"
#include <algorithm>

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

CFrameWnd* CWnd::GetParentFrame() const
{
    for (HWND hWnd = m_hWnd ? ::GetParent(m_hWnd) : nullptr; hWnd; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(pWnd);
    }
    return nullptr;
}

CFrameWnd::CFrameWnd()
{
    m_bAutoMenuEnable = TRUE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTW& cs)
{
    if (!cs.lpszClass) {
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                                           ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
        if (!cs.lpszClass) return FALSE;
    }
    return TRUE;
}

BOOL CFrameWnd::Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCWSTR lpszMenuName, DWORD dwExStyle)
{
    HMENU hMenu = nullptr;
    if (lpszMenuName) {
        hMenu = ::LoadMenuW(AfxFindResourceHandle(lpszMenuName, reinterpret_cast<LPCWSTR>(RT_MENU)), lpszMenuName);
        if (!hMenu) {
            PostNcDestroy();   // a frame that failed is gone, whatever step failed
            return FALSE;
        }
    }
    int cx = rect.right - rect.left, cy = rect.bottom - rect.top;
    if (rect.left == CW_USEDEFAULT) cx = cy = CW_USEDEFAULT;
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, cx, cy,
                  pParentWnd ? pParentWnd->m_hWnd : nullptr, hMenu)) {
        // a menu that no window took is ours to free
        if (hMenu && ::IsMenu(hMenu)) ::DestroyMenu(hMenu);
        return FALSE;
    }
    return TRUE;
}

void CFrameWnd::RecalcLayout()
{
    if (!m_hWnd || m_bInRecalcLayout) return;
    m_bInRecalcLayout = TRUE;
    CRect rect;
    GetClientRect(&rect);
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        CWnd* pWnd = FromHandlePermanent(hWndChild);
        if (!pWnd || !pWnd->IsKindOf(RUNTIME_CLASS(CControlBar))) continue;
        if (!(::GetWindowLongW(hWndChild, GWL_STYLE) & WS_VISIBLE)) continue;
        auto* pBar = static_cast<CControlBar*>(pWnd);
        DWORD dwStyle = pBar->GetBarStyle();
        BOOL bTop = (dwStyle & CBRS_ALIGN_TOP) != 0;
        if (!bTop && !(dwStyle & CBRS_ALIGN_BOTTOM)) continue;
        // a fixed-size bar keeps its own size, as in a row of a dock bar
        CSize size = (dwStyle & CBRS_SIZE_DYNAMIC) ? pBar->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK | LM_STRETCH)
                                                   : pBar->CalcFixedLayout(!(dwStyle & CBRS_SIZE_FIXED), TRUE);
        int cx = std::clamp(static_cast<int>(size.cx), 0, std::max(0, rect.Width()));
        int cy = std::clamp(static_cast<int>(size.cy), 0, std::max(0, rect.Height()));
        int y = bTop ? rect.top : rect.bottom - cy;
        ::SetWindowPos(hWndChild, nullptr, rect.left, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
        if (bTop)
            rect.top += cy;
        else
            rect.bottom -= cy;
    }
    if (HWND hWndClient = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST)) {
        ::SetWindowPos(hWndClient, nullptr, rect.left, rect.top, std::max(0, rect.Width()), std::max(0, rect.Height()),
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
    m_bInRecalcLayout = FALSE;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    // commands and their update requests (not control notifications) go on to the application
    if (nCode != CN_COMMAND && static_cast<UINT>(nCode) != CN_UPDATE_COMMAND_UI) return FALSE;
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnDestroy()
{
    // the main window gone, the program has nothing left to show
    CWinThread* pThread = AfxGetThread();
    if (pThread && pThread->m_pMainWnd == this) {
        pThread->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
    CWnd::OnDestroy();
}

void CFrameWnd::PostNcDestroy()
{
    delete this;
}
