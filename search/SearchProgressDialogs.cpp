/*
 * Runs a search on a worker thread behind a dialog that reports its progress and lets the user
 * stop it. Dialog and worker share one SearchProgress record: the dialog writes stop and pause
 * requests into it and reads the done flag, counters and current names back. WM_CREATE starts the
 * worker or joins one already begun. The timer and the worker's finish message both lead to
 * OnTimerTick, which updates the controls and closes the dialog once the done flag is set.
 */
#include "search/SearchProgressDialogs.h"
#include "browser/threads/SearchWorkers.h"
#include "common/SystemInfo.h"
#include "fx/WinApp.h"
#include "resources/searches_ids.h"
#include "shell/SearchDone.h"
#include "ui/MessageBox.h"
#include "ui/QvStatic.h"

namespace {

constexpr UINT_PTR kProgressTimer = 1;
constexpr UINT kProgressPeriod = 5;   // ms

// The two question functions use different boxes; mapping answer 1 to IDYES here lets
// AskWithWorkerPaused take either.
int AskStop(UINT id) { return ShowMessageDialogId(id, kMessageKindQuestion) == 1 ? IDYES : IDNO; }
int AskGoOn(UINT id) { return AppMessageBox(id, MB_YESNO | MB_ICONQUESTION); }

}  // namespace

CDialInterludeSearchBase::CDialInterludeSearchBase(UINT templateId, SearchProgress& progress,
                                                   LPTHREAD_START_ROUTINE worker, UINT doneMessage, CWnd* parent)
    : CQvDialog(templateId, parent), m_progress(progress), m_worker(worker), m_doneMessage(doneMessage)
{
}

CDialInterludeSearchBase::~CDialInterludeSearchBase()
{
    // a worker started for a dialog that never showed is not left running unwatched
    StopAndForgetWorker();
}

void CDialInterludeSearchBase::StopAndForgetWorker()
{
    // Taken back first, so that the worker posts no finish message to a window that is going away.
    m_progress.NotifyWhenDone(nullptr, 0);
    if (m_thread) {
        if (!m_progress.Done()) {
            // The stop flag is set before the pause is released, so that a worker held by a
            // question finds it on waking.
            WriteSearchFlag(m_progress.stopFlag, 1);
            m_progress.ReleasePause();
            ::WaitForSingleObject(m_thread, 30000);
        }
        ::CloseHandle(m_thread);
        m_thread = nullptr;
    }
    m_workerStarted = FALSE;
}

BOOL CDialInterludeSearchBase::OnInitDialog()
{
    m_rangeSet = 0;
    const BOOL result = CQvDialog::OnInitDialog();
    ::PostMessageW(m_hWnd, WM_QV_STARTSEARCH, 0, 0);
    return result;
}

BOOL CDialInterludeSearchBase::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    try {
        switch (message) {
        case WM_CREATE: {
            const BOOL handled = CQvDialog::OnWndMsg(message, wParam, lParam, pResult);
            CenterWindowOnDesktop(m_hWnd);
            m_timerId = ::SetTimer(m_hWnd, kProgressTimer, kProgressPeriod, nullptr);
            m_armed = 1;
            m_inQuestion = 0;
            m_shown = FALSE;
            // the walk runs while the dialog is built and painted (it may have begun before)
            if (m_workerStarted)
                m_progress.NotifyWhenDone(m_hWnd, WM_QV_SEARCHFINISHED);
            else
                StartWorker();
            return handled;
        }
        case WM_QV_STARTSEARCH:
            if (pResult) *pResult = OnStartSearch();
            return TRUE;
        case WM_QV_SEARCHFINISHED:
            // a search done before the dialog was shown ends it once shown (OnStartSearch)
            if (m_shown) OnTimerTick();
            if (pResult) *pResult = 0;
            return TRUE;
        case WM_TIMER:
            if (wParam != kProgressTimer) break;
            OnTimerTick();
            if (pResult) *pResult = 0;
            return TRUE;
        case WM_DESTROY: {
            const BOOL handled = CQvDialog::OnWndMsg(message, wParam, lParam, pResult);
            // The dialog ends only once the worker is done; should its window go otherwise,
            // the worker is stopped and waited for, so that nothing runs on unwatched.
            StopAndForgetWorker();
            if (m_timerId) ::KillTimer(m_hWnd, m_timerId);
            m_timerId = 0;
            return handled;
        }
        default:
            break;
        }
        return CQvDialog::OnWndMsg(message, wParam, lParam, pResult);
    } catch (...) {
        if (pResult) *pResult = 0;
        return TRUE;
    }
}

LRESULT CDialInterludeSearchBase::OnStartSearch()
{
    if (m_shown) return 0;
    m_shown = TRUE;
    ::ShowWindow(m_hWnd, SW_SHOW);
    ::UpdateWindow(m_hWnd);
    StartWorker();   // in case the window's creation could not
    // A finish message that came before m_shown was set has been ignored, so a search already done
    // is ended here instead of at the next tick.
    if (m_progress.Done() == 1) OnTimerTick();
    return 0;
}

void CDialInterludeSearchBase::StartWorker()
{
    if (m_workerStarted) return;
    m_workerStarted = TRUE;
    // Registered before the thread can run, so that even a search that ends at once can report. An
    // owner that starts the worker early has no window yet; message 0 is registered then and
    // WM_CREATE supplies the real target.
    m_progress.NotifyWhenDone(m_hWnd, m_hWnd ? WM_QV_SEARCHFINISHED : 0);
    // Created suspended so that the idle priority is in force before the worker executes anything.
    m_thread = ::CreateThread(nullptr, 0, m_worker, &m_progress, CREATE_SUSPENDED, &m_threadId);
    if (!m_thread) {
        // no worker: the search has ended before it began
        m_progress.NotifyWhenDone(nullptr, 0);
        InterlockedExchange(&m_progress.done, 1);
        return;
    }
    ::SetThreadPriority(m_thread, THREAD_PRIORITY_IDLE);
    ::ResumeThread(m_thread);
}

// Returns with the worker still held and m_inQuestion still set. The caller must apply the answer
// first, then release the pause and clear m_inQuestion; released earlier, the worker could go on
// before the stop flag is set.
int CDialInterludeSearchBase::AskWithWorkerPaused(int (*ask)(UINT), UINT stringId)
{
    m_inQuestion = 1;
    m_progress.RequestPause();
    ::MessageBeep(MB_ICONHAND);
    int answer = IDNO;
    try {
        answer = ask(stringId);
    } catch (...) {
        // A question that fails counts as No: after Cancel the search goes on, after the question
        // about many results it stops.
        answer = IDNO;
    }
    return answer;
}

// Sets cancelled besides the stop flag, which StopAndForgetWorker raises alone. The dialog stays
// open until the worker is done.
void CDialInterludeSearchBase::StopSearch()
{
    WriteSearchFlag(m_progress.stopFlag, 1);
    InterlockedExchange(&m_progress.cancelled, 1);
    if (HWND cancel = ::GetDlgItem(m_hWnd, IDCANCEL)) EnableControl(cancel, FALSE);
}

void CDialInterludeSearchBase::OnTimerTick()
{
    // Ticks keep arriving while a question box is open and must not open a second one. m_ended
    // keeps the done message from being posted twice.
    if (m_inQuestion || m_ended) return;
    if (m_progress.Done() == 1) {
        m_ended = TRUE;
        if (m_timerId) ::KillTimer(m_hWnd, m_timerId);
        m_timerId = 0;
        HWND target = m_doneTarget;
        if (!target) {
            CWnd* main = AfxGetMainWnd();
            target = main ? main->m_hWnd : nullptr;
        }
        if (target && m_doneMessage) ::PostMessageW(target, m_doneMessage, 0, 0);
        EndDialog(IDOK);
        return;
    }
    // 1000 results pass silently, 1001 raise the question; m_armed is cleared first, so it comes
    // once per window.
    if (m_armed && g_searchResults.GetCount() > kSearchResultsQuestionLimit) {
        m_armed = 0;
        const int answer = AskWithWorkerPaused(AskGoOn, IDS_SEARCH_MANY_RESULTS);
        if (answer != IDYES) StopSearch();
        m_progress.ReleasePause();
        m_inQuestion = 0;
    }
    auto* bar = dynamic_cast<CQvProgress*>(GetSkinnedControl(IDC_SEARCH_PROGRESS_BAR));
    const LONG total = m_progress.Total();
    if (!m_rangeSet && total != 0) {
        if (bar) bar->SetRange(total);
        m_rangeSet = 1;
    }
    LONG position = m_progress.Position();
    // With position 120 and total 100, the shared counter becomes 100 only if it still holds 120,
    // so an advance made by the worker meanwhile is not overwritten.
    if (position > total) {
        // only the worker's own counter is lowered, with the value it had
        InterlockedCompareExchange(&m_progress.position, total, position);
        position = total;
    }
    const CString folder = m_progress.GetCurrentFolder();
    if (!folder.IsEmpty()) SetTextIfChanged(IDC_SEARCH_FOLDER_TEXT, folder);
    const CString file = m_progress.GetCurrentFile();
    if (!file.IsEmpty()) SetTextIfChanged(IDC_SEARCH_FILE_TEXT, file);
    CString count;
    count.Format(u"%d", static_cast<int>(g_searchResults.GetCount()));
    SetTextIfChanged(IDC_SEARCH_FOUND_TEXT, count);
    // The bar stays one behind: position 100 shows 99, and position 1 leaves it untouched.
    const LONG shown = position > 1 ? position - 1 : 0;
    if (shown != 0 && bar) bar->SetPos(shown);
}

void CDialInterludeSearchBase::SetTextIfChanged(int controlId, const CString& text)
{
    HWND control = ::GetDlgItem(m_hWnd, controlId);
    if (!control) return;
    WCHAR current[1024] = {};
    ::GetWindowTextW(control, current, 1024);
    if (text == current) return;
    if (GetSkinnedControl(controlId))
        SetControlText(controlId, text.GetString());
    else
        ::SetWindowTextW(control, text.GetString());
}

// Does not call the base class, so cancelling does not close the dialog by itself; OnTimerTick
// does once the worker is done.
void CDialInterludeSearchBase::OnCancel()
{
    if (ReadSearchFlag(m_progress.stopFlag)) return;
    if (m_inQuestion) return;
    const int answer = AskWithWorkerPaused(AskStop, IDS_SEARCH_STOP_QUESTION);
    if (answer == IDYES) StopSearch();
    m_progress.ReleasePause();
    m_inQuestion = 0;
}

CDialInterludeSearch::CDialInterludeSearch(SearchProgress& progress, LPTHREAD_START_ROUTINE worker, CWnd* parent)
    : CDialInterludeSearchBase(IDD_SEARCH_PROGRESS_LIBRARIAN, progress, worker ? worker : LibrarianSearchThreadProc,
                               WM_QV_LIBRARIANSEARCHDONE, parent)
{
}

CDialInterludeSearchComputer::CDialInterludeSearchComputer(SearchProgress& progress, LPTHREAD_START_ROUTINE worker,
                                                           CWnd* parent)
    : CDialInterludeSearchBase(IDD_SEARCH_PROGRESS_COMPUTER, progress, worker ? worker : ComputerSearchThreadProc,
                               WM_QV_COMPUTERSEARCHDONE, parent)
{
}
