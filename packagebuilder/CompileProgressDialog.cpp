/*
 * Runs a package build on a worker thread and shows its progress from the window's own thread. The
 * first data exchange draws stage 0, starts the poll timer and posts a start message, whose
 * handler creates the thread. While the build runs, the two sides share the record, a few LONG
 * values accessed through interlocked calls, and the resume event. Timer ticks redraw what has
 * changed until the finished flag is up, then either close the dialog after a stop or show the
 * outcome.
 */
#include "packagebuilder/CompileProgressDialog.h"

#include "globals/AppGlobals.h"
#include "packagebuilder/InstallPayload.h"
#include "packagebuilder/PackageWizard.h"
#include "resources/packagebuilder_ids.h"
#include "ui/CompileMessages.h"
#include "ui/MessageBox.h"
#include "ui/QvPicture.h"
#include "ui/QvStatic.h"

namespace {

constexpr UINT_PTR kPollTimer = 1;
constexpr UINT kPollInterval = 200;

// Marks and labels share one index: entry i belongs to stage i, so both arrays must keep the same
// order.
const int kMarkIds[4] = {IDC_COMPILE_MARK1, IDC_COMPILE_MARK2, IDC_COMPILE_MARK3, IDC_COMPILE_MARK4};
const int kLabelIds[4] = {IDC_COMPILE_STAGE1, IDC_COMPILE_STAGE2, IDC_COMPILE_STAGE3, IDC_COMPILE_STAGE4};

// Exchanging 0 for 0 leaves the value as it is and returns it, which makes this an atomic read
// with a full barrier.
LONG Read(volatile LONG* value) { return InterlockedCompareExchange(value, 0, 0); }

} // namespace

CDialInterludeCompileInstall::CDialInterludeCompileInstall(CObArray* icons, CWnd* parent, LPTHREAD_START_ROUTINE routine)
    : CQvDialog(IDD_COMPILE_INSTALL_PROGRESS, parent), m_routine(routine)
{
    m_params.icons = icons;
    // Manual-reset and set from the start: the build passes its waits freely until the stop
    // question resets the event. If creation fails the handle is null and the build is simply
    // never held.
    m_resume = ::CreateEventW(nullptr, TRUE, TRUE, nullptr);
}

CDialInterludeCompileInstall::~CDialInterludeCompileInstall()
{
    // The thread writes into this object: should the dialog have been ended from outside while
    // the build still ran, ask it to stop and wait for it before the fields go away.
    if (m_thread) {
        InterlockedExchange(&m_stopRequest, 1);
        // A held build would never reach its stop check, and the wait below would not end.
        if (m_resume) ::SetEvent(m_resume);
        ::WaitForSingleObject(m_thread, INFINITE);
        ::CloseHandle(m_thread);
    }
    if (m_resume) ::CloseHandle(m_resume);
}

BOOL CDialInterludeCompileInstall::OnInitDialog()
{
    CQvDialog::OnInitDialog();
    if (HWND stop = ::GetDlgItem(m_hWnd, IDCANCEL)) ::SetFocus(stop);
    return FALSE;   // the focus is set
}

void CDialInterludeCompileInstall::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    // Preparation happens once, on the first pass that loads the controls; a repeat would post
    // another start message and hide marks already shown.
    if (pDX->m_bSaveAndValidate || m_prepared) return;
    m_prepared = true;
    for (int i = 0; i < 4; ++i) {
        m_marks[i] = ::GetDlgItem(m_hWnd, kMarkIds[i]);
        if (m_marks[i]) ::ShowWindow(m_marks[i], SW_HIDE);
    }
    UpdateStageDisplay();
    m_timer = ::SetTimer(m_hWnd, kPollTimer, kPollInterval, nullptr);
    ::PostMessageW(m_hWnd, WM_QV_STARTSEARCH, 0, 0);
    if (HWND stop = ::GetDlgItem(m_hWnd, IDCANCEL)) ::SetFocus(stop);
    SetDefID(IDCANCEL);
    if (HWND test = ::GetDlgItem(m_hWnd, IDC_COMPILE_TEST)) ::ShowWindow(test, SW_HIDE);
}

BOOL CDialInterludeCompileInstall::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_QV_STARTSEARCH:
        OnStartBuild();
        if (pResult) *pResult = 0;
        return TRUE;
    case WM_TIMER:
        if (wParam == kPollTimer) {
            OnTimer();
            if (pResult) *pResult = 0;
            return TRUE;
        }
        break;
    case WM_DESTROY:
        OnDestroyDialog();
        break;   // then the base behaviour
    default:
        break;
    }
    return CQvDialog::OnWndMsg(message, wParam, lParam, pResult);
}

BOOL CDialInterludeCompileInstall::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_COMPILE_TEST && HIWORD(wParam) == BN_CLICKED) {
        OnTestPackage();
        return TRUE;
    }
    return CQvDialog::OnCommand(wParam, lParam);
}

void CDialInterludeCompileInstall::OnStartBuild()
{
    if (m_thread) return;
    ::ShowWindow(m_hWnd, SW_SHOW);
    ::UpdateWindow(m_hWnd);
    // The record is filled in before the thread exists, since the thread reads these pointers
    // without any lock. Creating it suspended puts the idle priority in force before its first
    // instruction runs.
    m_params.result = kInstallBuildOk;
    m_params.finished = 0;
    m_params.stopRequest = &m_stopRequest;
    m_params.percentage = &m_percentage;
    m_params.stage = &m_stage;
    m_params.resume = m_resume;
    m_thread = ::CreateThread(nullptr, 0, m_routine, &m_params, CREATE_SUSPENDED, &m_threadId);
    if (!m_thread) {
        // no thread: the build has ended before it began
        m_params.result = kInstallBuildFailed;
        // Raising the flag here lets the next timer tick report the failure through the same path
        // as a build that ran.
        m_params.finished = 1;
        return;
    }
    ::SetThreadPriority(m_thread, THREAD_PRIORITY_IDLE);
    ::ResumeThread(m_thread);
}

void CDialInterludeCompileInstall::OnTimer()
{
    if (m_finishedHandled) return;
    // The finished flag is tested before the result is looked at: the thread raises it last, so
    // once it is up the thread no longer changes the result.
    if (!Read(&m_params.finished)) {
        UpdateStageDisplay();
        return;
    }
    if (Read(&m_stopRequest)) {
        m_finishedHandled = TRUE;
        EndDialog(IDCANCEL);
        return;
    }
    ShowFinished();
}

void CDialInterludeCompileInstall::ShowFinished()
{
    m_finishedHandled = TRUE;
    if (m_timer) ::KillTimer(m_hWnd, m_timer);
    m_timer = 0;
    if (HWND bar = ::GetDlgItem(m_hWnd, IDC_COMPILE_PROGRESS)) ::ShowWindow(bar, SW_HIDE);
    CString text;
    text.LoadString(IDS_CLOSE_BUTTON);
    SetControlText(IDCANCEL, text);
    HWND status = ::GetDlgItem(m_hWnd, IDC_COMPILE_STATUS);
    if (Read(&m_params.result) == kInstallBuildOk) {
        // The thread is done with this value, so a plain write is enough; it makes the display
        // mark all four stages as done whatever the last poll saw.
        m_stage = 4;
        UpdateStageDisplay();
        text.LoadString(IDS_COMPILE_SUCCESS);
        SetControlText(IDC_COMPILE_STATUS, text);
        if (status) ::SendMessageW(status, WM_SETFONT, reinterpret_cast<WPARAM>(g_uiFont10), TRUE);
        if (HWND test = ::GetDlgItem(m_hWnd, IDC_COMPILE_TEST)) {
            ::ShowWindow(test, SW_SHOW);
            SetDefID(IDC_COMPILE_TEST);
            ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(test), TRUE);
        }
        return;
    }
    text.LoadString(IDS_COMPILE_ERRORS);
    SetControlText(IDC_COMPILE_STATUS, text);
    if (status) ::SendMessageW(status, WM_SETFONT, reinterpret_cast<WPARAM>(g_uiFont10), TRUE);
    PackageBeep(MB_ICONERROR);
    OfferCompileMessages(IDS_OFFER_COMPILE_MESSAGES);
}

void CDialInterludeCompileInstall::SetLabelBold(int index, bool bold)
{
    HWND label = ::GetDlgItem(m_hWnd, kLabelIds[index]);
    if (!label) return;
    ::SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(bold ? g_uiFont10 : g_uiFont09), TRUE);
    ::InvalidateRect(label, nullptr, TRUE);
}

void CDialInterludeCompileInstall::ShowMark(int index, int frame)
{
    HWND mark = m_marks[index];
    if (!mark) return;
    if (auto* picture = dynamic_cast<CQvPicture*>(GetSkinnedControl(kMarkIds[index]))) {
        if (frame < picture->m_frames) picture->m_currentFrame = frame;
    }
    ::ShowWindow(mark, SW_SHOW);
    ::InvalidateRect(mark, nullptr, TRUE);
}

void CDialInterludeCompileInstall::UpdateStageDisplay()
{
    const int stage = int(Read(&m_stage));
    if (stage != m_stageShown) {
        if (m_stageShown < 0) {
            ShowMark(0, 0);
            SetLabelBold(0, true);
        } else {
            // A poll can miss stages, so those passed since the last display are completed in
            // turn. From shown 0 to stage 2, k = 1 marks entry 0 done and entry 1 current, k = 2
            // marks entry 1 done and entry 2 current, and k = 3 is skipped.
            for (int k = 1; k <= 4; ++k) {
                if (stage < k || m_stageShown >= k) continue;
                ShowMark(k - 1, 1);   // done
                SetLabelBold(k - 1, false);
                if (k < 4) {
                    ShowMark(k, 0);   // current
                    SetLabelBold(k, true);
                }
            }
        }
        m_stageShown = stage;
    }
    const int percentage = int(Read(&m_percentage));
    if (m_percentageShown != 100 && percentage != m_percentageShown) {
        if (auto* bar = dynamic_cast<CQvProgress*>(GetSkinnedControl(IDC_COMPILE_PROGRESS))) bar->SetPos(percentage);
        m_percentageShown = percentage;
    }
}

void CDialInterludeCompileInstall::OnTestPackage()
{
    // The build derives its target from the job's location and fileName, so outputPath must name
    // the same file for this to open the new package.
    OpenBuiltPackage(g_installBuildJob.outputPath);
    EndDialog(IDOK);
}

void CDialInterludeCompileInstall::OnCancel()
{
    if (Read(&m_params.finished)) {
        EndDialog(IDCANCEL);
        return;
    }
    if (Read(&m_stopRequest)) return;
    // The build waits at its next report or stop check while the question is open.
    if (m_resume) ::ResetEvent(m_resume);
    PackageBeep(MB_ICONERROR);
    if (ShowMessageDialogId(IDS_ASK_STOP_COMPILE, kMessageKindQuestion) == 1) {
        // The request is set before the event below releases the build, so the stop check it was
        // waiting in already sees it. A thread that then stops replaces the result with its own
        // code.
        InterlockedExchange(&m_stopRequest, 1);
        InterlockedExchange(&m_params.result, kInstallBuildStopConfirmed);
        if (HWND stop = ::GetDlgItem(m_hWnd, IDCANCEL)) EnableControl(stop, FALSE);
    }
    if (m_resume) ::SetEvent(m_resume);
}

void CDialInterludeCompileInstall::OnDestroyDialog()
{
    if (m_timer) ::KillTimer(m_hWnd, m_timer);
    m_timer = 0;
    if (m_thread) {
        // the dialog closes only after the thread's last act; should it go earlier all the
        // same, the build is told to stop and released before the wait for its exit
        if (!Read(&m_params.finished)) {
            InterlockedExchange(&m_stopRequest, 1);
            if (m_resume) ::SetEvent(m_resume);
        }
        ::WaitForSingleObject(m_thread, INFINITE);
        ::CloseHandle(m_thread);
        // Cleared so that the destructor does not wait on the handle or close it again.
        m_thread = nullptr;
    }
}
