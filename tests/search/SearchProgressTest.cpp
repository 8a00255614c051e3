// The progress dialogs with scripted workers: the stop question (No goes on, Yes stops and the
// dialog waits for the worker), the one question past 1000 found files with the worker held
// while it is open, the bar and texts that follow the record, and the done message.
#include "tests/search/SearchTestSupport.h"
#include "tests/support/PumpUntil.h"
#include "globals/AppGlobals.h"
#include "globals/SearchState.h"
#include "resources/searches_ids.h"
#include "search/SearchProgressDialogs.h"
#include "shell/SearchDone.h"
#include "ui/QvStatic.h"

namespace {

const char* const kStopQuestion = "Stop search process?";
const char* const kManyQuestion = "More than 1000 media files has been found. Continue?";

// What the scripted workers do, set by each test before the dialog starts.
struct WorkerPlan {
    volatile LONG release = 0;   // the test lets the worker go on (1) and end (2)
    int firstBatch = 0;          // results added at once
    int secondBatch = 0;         // added once release is 1
    bool trickle = false;        // add one result every few milliseconds until released or stopped
    bool linger = false;         // after the second batch or a stop, wait for release 2
};
WorkerPlan g_plan;

void AddResult(int n)
{
    CString path;
    path.Format(u"C:\\found\\%d.ico", n);
    g_searchResults.Add(path);
}

// What the worker's checks of the stop flag saw of the dialog's questions: a check made while a
// pause is requested must hold the worker until the question is answered.
struct Gate {
    SearchProgress* progress = nullptr;
    volatile LONG answered = 0;           // the test's answer hook sets it as it returns
    volatile LONG passedWhileAsked = 0;   // checks begun under a pause that returned before the answer
};
Gate g_gate;

BOOL CheckAtGate(SearchProgress* p)
{
    const bool paused = ReadSearchFlag(&p->pauseRequested) != 0;
    const BOOL stop = p->CheckStop();
    if (paused && !ReadSearchFlag(&g_gate.answered)) InterlockedIncrement(&g_gate.passedWhileAsked);
    return stop;
}

DWORD WINAPI ScriptedWorker(LPVOID parameter)
{
    auto* p = static_cast<SearchProgress*>(parameter);
    int n = 0;
    for (int i = 0; i < g_plan.firstBatch && !CheckAtGate(p); ++i) AddResult(n++);
    for (int waited = 0; waited < 20000 && !ReadSearchFlag(&g_plan.release); waited += 2) {
        if (CheckAtGate(p)) break;
        if (g_plan.trickle) AddResult(n++);
        ::Sleep(2);
    }
    for (int i = 0; i < g_plan.secondBatch && !CheckAtGate(p); ++i) AddResult(n++);
    // a slow worker: it takes a while to end, also after a stop
    for (int waited = 0; g_plan.linger && waited < 20000 && ReadSearchFlag(&g_plan.release) < 2; waited += 2) ::Sleep(2);
    InterlockedExchange(&p->done, 1);
    return 0;
}

// A worker that publishes a range, a position and the two texts, then waits.
DWORD WINAPI ReportingWorker(LPVOID parameter)
{
    auto* p = static_cast<SearchProgress*>(parameter);
    InterlockedExchange(&p->total, 10);
    InterlockedExchange(&p->position, 4);
    p->SetCurrentFolder(u"C:\\Pictures\\Holiday");
    p->SetCurrentFile(u"beach.ico");
    AddResult(0);
    AddResult(1);
    while (!ReadSearchFlag(&g_plan.release) && !p->CheckStop()) ::Sleep(2);
    InterlockedExchange(&p->position, 25);   // beyond the range: the dialog lowers it
    while (!p->CheckStop() && ReadSearchFlag(&g_plan.release) < 2) ::Sleep(2);
    InterlockedExchange(&p->done, 1);
    return 0;
}

void StartPlan(SearchProgress& progress, WorkerPlan plan)
{
    g_plan.release = 0;
    g_plan.firstBatch = plan.firstBatch;
    g_plan.secondBatch = plan.secondBatch;
    g_plan.trickle = plan.trickle;
    g_plan.linger = plan.linger;
    g_searchResults.RemoveAll();
    WriteSearchFlag(&g_searchStop, 0);
    progress.Reset(&g_searchStop);
    g_gate.progress = &progress;
    g_gate.answered = 0;
    g_gate.passedWhileAsked = 0;
}

// A step that lets the dialog run a few timer ticks.
DialogScript::Step Wait()
{
    return [](HWND) {};
}

DialogScript::Step Release(LONG value = 1)
{
    return [value](HWND) { InterlockedExchange(&g_plan.release, value); };
}

bool CancelEnabled(HWND dialog) { return ::IsWindowEnabled(::GetDlgItem(dialog, IDCANCEL)) != FALSE; }

// A window that receives the done message.
struct DoneTarget {
    HWND window = ::CreateWindowExW(0, u"STATIC", u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ~DoneTarget() { ::DestroyWindow(window); }
    bool Received(UINT message) const
    {
        MSG msg;
        return ::PeekMessageW(&msg, window, message, message, PM_REMOVE) != FALSE;
    }
};

}  // namespace

TEST(SearchProgressDialog, CancelThenNoGoesOnWithCancelEnabled)
{
    BoxAnswers boxes(2);
    SearchProgress progress;
    StartPlan(progress, {});
    CDialInterludeSearchComputer dialog(progress, ScriptedWorker);
    DoneTarget target;
    dialog.m_doneTarget = target.window;
    bool enabledAfterNo = false;
    DialogScript script({PressButton(IDCANCEL), [&](HWND d) { enabledAfterNo = CancelEnabled(d); }, Release()});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(BoxAnswers::Count(kStopQuestion), 1);
    EXPECT_TRUE(enabledAfterNo);
    EXPECT_EQ(progress.Cancelled(), 0);
    EXPECT_EQ(ReadSearchFlag(&g_searchStop), 0);
    EXPECT_TRUE(target.Received(WM_QV_COMPUTERSEARCHDONE));
}

TEST(SearchProgressDialog, CancelThenYesStopsAndClosesOnceTheWorkerIsDone)
{
    BoxAnswers boxes(1);
    SearchProgress progress;
    WorkerPlan plan;
    plan.linger = true;
    StartPlan(progress, plan);
    CDialInterludeSearch dialog(progress, ScriptedWorker);
    DoneTarget target;
    dialog.m_doneTarget = target.window;
    bool disabledAfterYes = false, openWhileWorkerRuns = false;
    int pressesAfterStop = 0;
    DialogScript script({PressButton(IDCANCEL), Wait(), [&](HWND d) {
                             disabledAfterYes = !CancelEnabled(d);
                             openWhileWorkerRuns = ::IsWindowVisible(d) && progress.Done() == 0;
                             // a second Escape while stopping asks nothing
                             ::SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
                             pressesAfterStop = BoxAnswers::Count(kStopQuestion);
                         },
                         Release(2)});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(disabledAfterYes);
    EXPECT_TRUE(openWhileWorkerRuns);
    EXPECT_EQ(pressesAfterStop, 1);
    EXPECT_EQ(progress.Cancelled(), 1);
    EXPECT_EQ(progress.Done(), 1);
    EXPECT_EQ(ReadSearchFlag(&g_searchStop), 1);
    EXPECT_TRUE(target.Received(WM_QV_LIBRARIANSEARCHDONE));
}

TEST(SearchProgressDialog, ExactlyAThousandAskNothingTheNextAsksOnce)
{
    BoxAnswers boxes(1);
    SearchProgress progress;
    WorkerPlan plan;
    plan.firstBatch = 1000;
    plan.secondBatch = 300;
    plan.linger = true;
    StartPlan(progress, plan);
    CDialInterludeSearchComputer dialog(progress, ScriptedWorker);
    int questionsAtThousand = -1;
    INT_PTR countAtThousand = 0;
    DialogScript script({Wait(), Wait(),
                         [&](HWND) {
                             // many ticks have seen 1000 results on record
                             countAtThousand = g_searchResults.GetCount();
                             questionsAtThousand = BoxAnswers::Count(kManyQuestion);
                         },
                         Release(1), Wait(), Wait(), Release(2)});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(countAtThousand, 1000);
    EXPECT_EQ(questionsAtThousand, 0);
    EXPECT_EQ(BoxAnswers::Count(kManyQuestion), 1);
    EXPECT_EQ(g_searchResults.GetCount(), 1300);   // Yes: the search ran to its end
    EXPECT_EQ(progress.Cancelled(), 0);
}

namespace {
INT_PTR g_countAtAsk = 0;
// While the question is open: the worker comes to its check and is held there. The question
// stays open a while longer, so that a hold that lets go by itself shows as a check passed
// before the answer; a loaded machine can only hide such a fault here, never fail a sound hold.
void MeasureWhileAsking()
{
    EXPECT_TRUE(WaitWithoutPumping("the worker to be held at its check of the stop flag",
                                   [] { return g_gate.progress->WorkerPaused() == 1; }));
    ::Sleep(400);
    g_countAtAsk = g_searchResults.GetCount();
    InterlockedExchange(&g_gate.answered, 1);
}
}  // namespace

TEST(SearchProgressDialog, TheWorkerWaitsWhileTheQuestionIsOpenAndNoStopsIt)
{
    BoxAnswers boxes(2);
    BoxAnswers::OnAsk(MeasureWhileAsking);
    SearchProgress progress;
    WorkerPlan plan;
    plan.firstBatch = 990;
    plan.trickle = true;
    StartPlan(progress, plan);
    CDialInterludeSearchComputer dialog(progress, ScriptedWorker);
    EXPECT_EQ(dialog.DoModal(), IDOK);   // No stops the worker, which ends the dialog
    EXPECT_EQ(BoxAnswers::Count(kManyQuestion), 1);
    EXPECT_GT(g_countAtAsk, 1000);
    EXPECT_EQ(g_gate.passedWhileAsked, 0);   // no check let the worker go before the answer
    EXPECT_EQ(progress.Cancelled(), 1);
    EXPECT_EQ(ReadSearchFlag(&g_searchStop), 1);
    EXPECT_EQ(g_searchResults.GetCount(), g_countAtAsk);   // held, then stopped: nothing added
}

TEST(SearchProgressDialog, TheBarAndTextsFollowTheRecord)
{
    SearchProgress progress;
    StartPlan(progress, {});
    CDialInterludeSearchComputer dialog(progress, ReportingWorker);
    u16 folder, file, found;
    int rangeMax = 0, pos = 0, lowered = 0;
    DialogScript script({Wait(), [&](HWND d) {
                             folder = DialogItemText(d, IDC_SEARCH_FOLDER_TEXT);
                             file = DialogItemText(d, IDC_SEARCH_FILE_TEXT);
                             found = DialogItemText(d, IDC_SEARCH_FOUND_TEXT);
                             if (auto* bar = dynamic_cast<CQvProgress*>(dialog.GetSkinnedControl(IDC_SEARCH_PROGRESS_BAR))) {
                                 rangeMax = bar->m_max;
                                 pos = bar->m_pos;
                             }
                         },
                         Release(1), Wait(), [&](HWND) { lowered = progress.Position(); },
                         Release(2)});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(Narrow(folder), "C:\\Pictures\\Holiday");
    EXPECT_EQ(Narrow(file), "beach.ico");
    EXPECT_EQ(Narrow(found), "2");
    EXPECT_EQ(rangeMax, 10);
    EXPECT_EQ(pos, 3);   // position - 1
    EXPECT_EQ(lowered, 10);
}

TEST(SearchProgressDialog, BothDialogsInBothSchemes)
{
    PrepareDialogFonts();
    for (bool dark : {false, true}) {
        g_darkMode = dark;
        if (dark)
            SetDarkThemeColors();
        else
            SetLightThemeColors();
        for (int librarian = 0; librarian < 2; ++librarian) {
            SearchProgress progress;
            StartPlan(progress, {});
            const std::string name = std::string("dialog_search_progress_") + (librarian ? "librarian" : "computer") +
                                     (dark ? "_dark" : "_light");
            DialogScript script({Wait(), Shot(name.c_str()), Release(2)});
            if (librarian) {
                CDialInterludeSearch dialog(progress, ReportingWorker);
                EXPECT_EQ(dialog.DoModal(), IDOK);
            } else {
                CDialInterludeSearchComputer dialog(progress, ReportingWorker);
                EXPECT_EQ(dialog.DoModal(), IDOK);
            }
        }
    }
    g_darkMode = FALSE;
    SetLightThemeColors();
}

namespace {
int g_shownWindows = 0;   // windows painted
LRESULT CALLBACK CountShown(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->message == WM_PAINT) ++g_shownWindows;
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}
}  // namespace

// The find command starts the worker before the dialog's window exists: the dialog then watches
// it from its first moment (also when it is done before the dialog shows), and a dialog object
// that goes without ever showing stops its worker and waits for it.
TEST(SearchProgressDialog, AWorkerStartedBeforeTheWindowIsWatchedOrStopped)
{
    {
        SearchProgress progress;
        StartPlan(progress, {});
        InterlockedExchange(&g_plan.release, 2);   // the worker ends at once
        CDialInterludeSearchComputer dialog(progress, ScriptedWorker);
        DoneTarget target;
        dialog.m_doneTarget = target.window;
        dialog.StartWorker();
        g_shownWindows = 0;
        HHOOK hook = ::SetWindowsHookExW(WH_CALLWNDPROC, CountShown, nullptr, ::GetCurrentThreadId());
        EXPECT_EQ(dialog.DoModal(), IDOK);
        ::UnhookWindowsHookEx(hook);
        EXPECT_GE(g_shownWindows, 1);   // shown and painted all the same, not closed unseen
        EXPECT_TRUE(target.Received(WM_QV_COMPUTERSEARCHDONE));
        EXPECT_EQ(progress.Done(), 1);
    }
    {
        SearchProgress progress;
        StartPlan(progress, {});   // the worker waits for a release that never comes
        {
            CDialInterludeSearch dialog(progress, ScriptedWorker);
            dialog.StartWorker();
        }
        EXPECT_EQ(progress.Done(), 1);
        EXPECT_EQ(ReadSearchFlag(&g_searchStop), 1);
    }
}
