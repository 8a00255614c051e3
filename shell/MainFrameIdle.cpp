// CMainFrame: the 50 ms timer's jobs, the update-check thread and the idle update of the
// interface with the status-bar pane layouts of the active view kind.
#include "shell/MainFrame.h"
#include "shell/App.h"
#include "common/DisplayScale.h"
#include "fx/Sync.h"
#include "fx/View.h"
#include "fx/WinApp.h"
#include "globals/AppGlobals.h"
#include "globals/FullScreenHost.h"
#include "globals/AppSettings.h"
#include "resources/mainwin_ids.h"
#include "shell/AppHooks.h"
#include "shell/CacheTrim.h"
#include <mutex>

std::atomic<LONG> g_updateCheckRunning{0};
std::atomic<LONG> g_newVersionNoticePending{0};

namespace {

CString g_newVersionText;
CRITICAL_SECTION* VersionLock()
{
    static CRITICAL_SECTION s_lock;
    static std::once_flag once;
    std::call_once(once, [] { InitializeCriticalSection(&s_lock); });
    return &s_lock;
}

}  // namespace

CString GetNewVersionText()
{
    EnterCriticalSection(VersionLock());
    CString text = g_newVersionText;
    LeaveCriticalSection(VersionLock());
    return text;
}

void SetNewVersionText(const CString& text)
{
    EnterCriticalSection(VersionLock());
    g_newVersionText = text;
    LeaveCriticalSection(VersionLock());
}

DWORD WINAPI UpdateCheckThreadProc(LPVOID)
{
    CString text;
    try {
        if (g_shellHooks.checkForNewVersion) text = g_shellHooks.checkForNewVersion();
    } catch (...) {
        text.Empty();
    }
    SetNewVersionText(text);
    g_updateCheckRunning.store(0);
    g_newVersionNoticePending.store(text.IsEmpty() ? 0 : 1);
    return 0;
}

time_t CMainFrame::Now() const
{
    return time(nullptr);
}

BOOL CMainFrame::StartTrimThread()
{
    return StartCacheTrim();
}

BOOL CMainFrame::StartUpdateCheckThread()
{
    g_updateCheckRunning.store(1);
    HANDLE thread = CreateThread(nullptr, 0, UpdateCheckThreadProc, nullptr, CREATE_SUSPENDED, nullptr);
    // a thread that cannot be made leaves the running flag set: no second try in this run
    if (!thread) return FALSE;
    SetThreadPriority(thread, THREAD_PRIORITY_IDLE);
    ResumeThread(thread);
    CloseHandle(thread);
    return TRUE;
}

CString CMainFrame::TransferFilePath()
{
    WCHAR temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, temp);
    CString path(temp);
    if (path.IsEmpty() || path[path.GetLength() - 1] != u'\\') path += u'\\';
    return path + u"zvpstmp\\zvps00001.zvp";
}

void CMainFrame::OnTimer(UINT_PTR)
{
    RunTimerJobs();
    // while a full-screen window is shown, the tick is its own: the one an editor opened, or the
    // one opened for an item of a list (its opening animation and panning run on these ticks)
    if (auto* listWindow = dynamic_cast<IFullScreenWindow*>(m_pFullScreen)) {
        listWindow->OnIdleTick();
        Default();
        return;
    }
    if (FullScreenIdleTick()) {
        Default();
        return;
    }
    if (!m_bInIdleUpdate) {
        m_bInIdleUpdate = TRUE;
        UpdateIdleUI();
        m_bInIdleUpdate = FALSE;
    }
    Default();
}

void CMainFrame::RunTimerJobs()
{
    // the welcome window shows while no document window is active
    if (AppSettings.showStartupWindow && m_hWndWelcome && ::IsWindow(m_hWndWelcome)) {
        const BOOL show = MDIGetActive() == nullptr;
        if ((::IsWindowVisible(m_hWndWelcome) != 0) != (show != 0)) ::ShowWindow(m_hWndWelcome, show ? SW_SHOWNA : SW_HIDE);
    }
    ++m_nTick;
    // what start-up left for later: the 32-pixel file-kind pictures a second after start-up, once
    // the windows are painted and the user's first click (which closes the splash) is answered;
    // at the first tick they held the welcome window's first painting back by their building
    if (m_nTick == kLargeKindPicturesTick) BuildLargeFileKindPictures();
    const LONG seconds = static_cast<LONG>(Now() - g_startTime);

    if (m_nTick % 200 == 0 && seconds > 600) {
        if (m_nTrimStarts == 0 && !g_cacheTrimRunning.load()) StartTrimThread();
        ++m_nTrimStarts;
    }
    if (g_startupDone && AppSettings.displayOnlineUpdateNotification && m_nTick % 20 == 0 &&
        GetNewVersionText().IsEmpty() && seconds >= 10) {
        if (m_nUpdateStarts == 0 && !g_updateCheckRunning.load()) StartUpdateCheckThread();
        ++m_nUpdateStarts;
    }
    if (g_newVersionNoticePending.load() && !GetNewVersionText().IsEmpty()) {
        g_newVersionNoticePending.store(0);
        PostMessage(WM_COMMAND, ID_NEW_VERSION_NOTICE);
    }
    if (m_nTick > 30 && m_nTick % 10 == 0) {
        const CString path = TransferFilePath();
        const DWORD attributes = GetFileAttributesW(path);
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(path);
    }
    if (m_nTick % 40 == 0 && g_pendingDeletes.GetSize() > 0) {
        for (INT_PTR i = g_pendingDeletes.GetSize() - 1; i >= 0; --i) {
            const CString path = g_pendingDeletes[i];
            DeleteFileW(path);
            WIN32_FIND_DATAW data;
            HANDLE find = FindFirstFileW(path, &data);
            const BOOL gone = find == INVALID_HANDLE_VALUE || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
            if (find != INVALID_HANDLE_VALUE) FindClose(find);
            if (gone) g_pendingDeletes.RemoveAt(i);
        }
    }
}

IMainFrameView* CMainFrame::GetIdleView(CView* pView) const
{
    return dynamic_cast<IMainFrameView*>(pView);
}

ILibrarianBarIdle* CMainFrame::GetLibrarianIdle() const
{
    return dynamic_cast<ILibrarianBarIdle*>(m_pLibrarianBar);
}

void CMainFrame::UpdateIdleUI()
{
    if (!m_hWnd || ::IsIconic(m_hWnd)) return;
    ILibrarianBarIdle* pLibrarian = GetLibrarianIdle();
    if (pLibrarian) pLibrarian->OnIdleUpdate();
    if (g_arrangePending) {
        g_arrangePending = FALSE;
        // a document opened or closed, or a bar shown or hidden: the windows are placed anew
        if (AppSettings.reorganiseAuto) OnReorganizeDesktopNow();
        if (!MDIGetActive() && m_pLibrarianBar && m_pLibrarianBar->IsWindowVisible()) m_pLibrarianBar->SetFocus();
    }
    if (m_nTick % 5 == 0) UpdateAddressCombo(FALSE);
    UpdateStatusForFocus();

    // every document window's idle step
    CMDIChildWnd* pActive = MDIGetActive();
    if (!pActive) return;
    for (HWND child = pActive->m_hWnd; child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        auto* pFrame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(child));
        CView* pView = pFrame ? pFrame->GetActiveView() : nullptr;
        if (!pView || !pView->m_hWnd) continue;
        if (IMainFrameView* pIdle = GetIdleView(pView)) pIdle->OnMainIdle();
    }
}

void CMainFrame::UpdateStatusForFocus()
{
    ILibrarianBarIdle* pLibrarian = GetLibrarianIdle();
    HWND focus = ::GetFocus();
    if (pLibrarian && focus && pLibrarian->HasFocusInLists(focus)) {
        const BOOL changed = pLibrarian->ArePreviewsPending() ? SetStatusLayout3() : SetStatusLayout4();
        if (changed || m_nTick % 10 == 0) pLibrarian->UpdateStatusBar();
        return;
    }
    CMDIChildWnd* pActive = MDIGetActive();
    if (!pActive) {
        // while a modal window is up (the main window is disabled) or another program has the
        // focus, the status bar goes on showing the window the user works in
        if (!focus || !::IsWindowEnabled(m_hWnd)) return;
        SetStatusLayout0();
        return;
    }
    CView* pView = pActive->GetActiveView();
    IMainFrameView* pIdle = pView ? GetIdleView(pView) : nullptr;
    if (!pIdle) return;
    BOOL changed = FALSE;
    switch (pIdle->GetMainViewKind()) {
    case IMainFrameView::kIconEditor:
        SetStatusLayout20();
        pIdle->UpdateStatusBar();
        if (m_pColorBar && g_shellHooks.colorBarFollowView) g_shellHooks.colorBarFollowView(m_pColorBar, pView);
        return;
    case IMainFrameView::kProgram:
        SetStatusLayout22();
        pIdle->UpdateStatusBar();
        break;
    case IMainFrameView::kLibrary:
        SetStatusLayout23();
        pIdle->UpdateStatusBar();
        break;
    case IMainFrameView::kBrowser:
    case IMainFrameView::kFoundFiles:
        changed = pIdle->ArePreviewsPending() ? SetStatusLayout1() : SetStatusLayout2();
        if (changed || m_nTick % 10 == 0) pIdle->UpdateStatusBar();
        break;
    case IMainFrameView::kBitmap:
        changed = pIdle->IsMoveMode() ? SetStatusLayout10() : SetStatusLayout11();
        if (changed || m_nTick % 10 == 0) pIdle->UpdateStatusBar();
        break;
    default:
        return;
    }
    if (m_pColorBar && g_shellHooks.colorBarLeaveView) g_shellHooks.colorBarLeaveView(m_pColorBar);
}

// ------------------------------------------------------------------------------------------ layouts

BOOL CMainFrame::InstallStatusLayout(int layout, const int* widths, int count)
{
    if (m_nStatusLayout == layout || !m_wndStatusBar.m_hWnd) return FALSE;
    m_nStatusLayout = layout;
    // the control paints itself at once after every part and text it is given (some twenty
    // times for one layout); it paints once, when the layout is complete (a hidden bar stays
    // hidden: turning drawing back on would show it)
    const BOOL shown = (m_wndStatusBar.GetStyle() & WS_VISIBLE) != 0;
    if (shown) m_wndStatusBar.SetRedraw(FALSE);
    std::vector<UINT> ids(static_cast<size_t>(count) + 1, ID_STATUS_PANE);
    ids[0] = 0;
    m_wndStatusBar.SetIndicators(ids.data(), count + 1);
    UINT nID = 0, nStyle = 0;
    int cx = 0;
    m_wndStatusBar.GetPaneInfo(0, nID, nStyle, cx);
    m_wndStatusBar.SetPaneInfo(0, 0, nStyle | SBPS_OWNERDRAW, cx);
    for (int i = 0; i < count; ++i) {
        m_wndStatusBar.SetPaneInfo(i + 1, ID_STATUS_PANE, SBPS_NORMAL | SBPS_OWNERDRAW, ScaleByDpi(widths[i]));
        m_wndStatusBar.SetPaneText(i + 1, u"", FALSE);
    }
    if (shown) m_wndStatusBar.SetRedraw(TRUE);
    m_wndStatusBar.Invalidate();
    return TRUE;
}

BOOL CMainFrame::SetStatusLayout0()
{
    return InstallStatusLayout(0, nullptr, 0);
}

BOOL CMainFrame::SetStatusLayout1()
{
    static const int w[] = {120, 160, 180, 80};
    return InstallStatusLayout(1, w, 4);
}

BOOL CMainFrame::SetStatusLayout2()
{
    static const int w[] = {120, 160, 180};
    return InstallStatusLayout(2, w, 3);
}

BOOL CMainFrame::SetStatusLayout3()
{
    static const int w[] = {120, 160, 180, 80};
    return InstallStatusLayout(3, w, 4);
}

BOOL CMainFrame::SetStatusLayout4()
{
    static const int w[] = {60, 160, 180};
    return InstallStatusLayout(4, w, 3);
}

BOOL CMainFrame::SetStatusLayout10()
{
    static const int w[] = {180, 80, 200, 60, 12};
    return InstallStatusLayout(10, w, 5);
}

BOOL CMainFrame::SetStatusLayout11()
{
    static const int w[] = {180, 80, 200, 70, 70, 60, 12};
    return InstallStatusLayout(11, w, 7);
}

BOOL CMainFrame::SetStatusLayout20()
{
    static const int w[] = {250, 120, 150, 70, 70, 60, 12};
    return InstallStatusLayout(20, w, 7);
}

BOOL CMainFrame::SetStatusLayout22()
{
    static const int w[] = {250, 200, 12};
    return InstallStatusLayout(22, w, 3);
}

BOOL CMainFrame::SetStatusLayout23()
{
    static const int w[] = {150, 200, 12};
    return InstallStatusLayout(23, w, 3);
}
