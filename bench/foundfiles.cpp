// A computer search through the real windows: from OK in the find dialog over a tree of 20,000
// files (200 folders of 100 icons, every file matching) to the found-files window's filled list.
// Reports the time until the search is done, the time until the list is filled, the time of the
// fill itself and the share of one CPU the user-interface thread (the progress dialog) took while
// the worker searched, and the times of Select All in the filled list and of closing the window
// then; compares them with the find program walking the same tree.
//
// Every modal wait is answered here, so the program never waits for a person: the find dialog
// is accepted as soon as it shows, and the question asked past the 1,000th result is
// answered Yes (go on). The list is filled as in the program: the main window's 50 ms timer runs
// its idle update, which fills the list on the tenth tick after the window was made; the time to
// the filled list includes that wait, the fill step is the one tick that filled it.
// Usage: bench_foundfiles [rounds]   (default 1: one round takes about half a minute under Wine)
#include "bench/BenchProcess.h"
#include "bench/BenchTiming.h"
#include "app/DocTemplates.h"
#include "app/ProgramHooks.h"
#include "common/PathUtils.h"
#include "fx/DocTemplate.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "globals/SearchState.h"
#include "resources/browserview_ids.h"
#include "resources/mainwin_ids.h"
#include "resources/searches_ids.h"
#include "search/SearchView.h"
#include "shell/App.h"
#include "shell/MainFrame.h"
#include "ui/MessageBox.h"
#include <unistd.h>

namespace {

const int kFolders = 200, kFilesPerFolder = 100, kFiles = kFolders * kFilesPerFolder;

double g_okAt = 0;
UINT_PTR g_timer = 0;
int g_questions = 0;

// Accepts the find dialog (the one with a look-in field) as soon as it shows: a timer of this
// thread, whose ticks the dialog's modal loop dispatches, looks for it.
BOOL CALLBACK AcceptIfFindDialog(HWND window, LPARAM)
{
    if (g_okAt == 0 && ::IsWindowVisible(window) && ::GetDlgItem(window, IDC_SEARCH_LOOK_IN) &&
        ::GetDlgItem(window, IDC_SEARCH_PATTERN)) {
        g_okAt = NowMs();
        ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return FALSE;
    }
    return TRUE;
}

void CALLBACK LookForFindDialog(HWND, UINT, UINT_PTR, DWORD)
{
    ::EnumThreadWindows(::GetCurrentThreadId(), AcceptIfFindDialog, 0);
}

// The "more than 1,000 files" question: go on.
int AnswerYes(LPCWSTR, int)
{
    ++g_questions;
    return 1;   // Yes
}

double ThreadCpuMs(HANDLE thread)
{
    FILETIME created, exited, kernel, user;
    if (!::GetThreadTimes(thread, &created, &exited, &kernel, &user)) return 0;
    auto ms = [](const FILETIME& t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 10000.0; };
    return ms(kernel) + ms(user);
}

CSearchView* ActiveFoundFiles(CMainFrame* frame)
{
    CFrameWnd* child = frame->GetActiveFrame();
    return child ? dynamic_cast<CSearchView*>(child->GetActiveView()) : nullptr;
}

struct Round {
    double doneMs = -1, filledMs = -1, fillStepMs = -1, uiCpuShare = 0, selectAllMs = -1;
    CFrameWnd* window = nullptr;   // the found-files window
    int listed = 0;
};

Round RunOnce(CMainFrame* frame, const CString& tree)
{
    Round r;
    g_computerSearch = ComputerSearchCriteria();
    g_computerSearch.lookIn = tree;
    g_computerSearch.pattern = u"*.ico";
    g_computerSearch.includeSubfolders = 1;
    g_okAt = 0;
    HANDLE self = nullptr;
    ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &self, 0, FALSE,
                      DUPLICATE_SAME_ACCESS);
    const double cpuBefore = ThreadCpuMs(self);
    // the command returns when the progress dialog has closed: the worker is done
    frame->SendMessage(WM_COMMAND, ID_FIND_IN_COMPUTER);
    const double doneAt = NowMs();
    const double cpuDuring = ThreadCpuMs(self) - cpuBefore;
    if (g_okAt > 0) {
        r.doneMs = doneAt - g_okAt;
        r.uiCpuShare = r.doneMs > 0 ? cpuDuring * 100.0 / r.doneMs : 0;
    }
    // the done message makes the window; the main window's ticks count down and fill its list
    const double deadline = NowMs() + 60000;
    while (NowMs() < deadline) {
        MSG msg;
        if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            continue;
        }
        const double stepStart = NowMs();
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
        CSearchView* view = ActiveFoundFiles(frame);
        if (view && view->m_fillCountdown == 0) {
            r.fillStepMs = NowMs() - stepStart;
            r.listed = view->GetList().GetItemCount();
            r.filledMs = NowMs() - g_okAt;
            r.window = view->GetParentFrame();
            // Select All over the whole list, until the window has shown it and its counts (the
            // idle update that writes them is run at once: the work is measured, not the tick)
            const double selectStart = NowMs();
            view->SendMessage(WM_COMMAND, ID_EXPLORER_SELECT_ALL);
            Pump();
            frame->UpdateIdleUI();
            r.selectAllMs = NowMs() - selectStart;
            break;
        }
    }
    ::CloseHandle(self);
    return r;
}

}  // namespace

extern "C" int wmain(int argc, WCHAR** argv)
{
    const int rounds = BenchRounds(argc, argv, 1);
    char unixTree[128];
    snprintf(unixTree, sizeof unixTree, "/tmp/orvbench-foundfiles-%d", static_cast<int>(getpid()));
    const CString tree = WinPath(unixTree);
    CreateDirectoryW(tree, nullptr);
    for (int f = 0; f < kFolders; ++f) {
        CString folder;
        folder.Format(u"%s\\set%03d", tree.GetString(), f);
        CreateDirectoryW(folder, nullptr);
        for (int i = 0; i < kFilesPerFolder; ++i) {
            CString path;
            path.Format(u"%s\\icon%03d.ico", folder.GetString(), i);
            HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            if (h == INVALID_HANDLE_VALUE) {
                Print("could not make the tree\n");
                return 1;
            }
            CloseHandle(h);
        }
    }

    CQvApp app(FALSE);
    CString company;
    company.Format(u"OrvantaFoundFilesBench%lu", GetCurrentProcessId());
    app.SetRegistryKey(company);
    InstallProgramHooks();
    RegisterDocTemplates(app);
    RegisterMainWindowClass();
    AppSettings.reorganiseAuto = 0;
    AppSettings.explorerAutoPreview = 0;   // the fill alone is measured, not the previews
    AppSettings.explorerThumbnailSize = 3;   // details: the list's own arrangement stays out of the figure
    auto* frame = new CMainFrame;
    if (!frame->LoadFrame(IDR_MAINFRAME_MENU, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        Print("no main window\n");
        return 1;
    }
    app.m_pMainWnd = frame;
    frame->SetWindowPos(nullptr, 0, 0, 1000, 740, SWP_NOZORDER);
    frame->ShowWindow(SW_SHOW);
    // the main window's tick, started as the program starts it
    frame->m_nTimerId = frame->SetTimer(1, 50, nullptr);
    Pump();
    g_timer = ::SetTimer(nullptr, 0, 5, LookForFindDialog);
    MessageBoxTestHook previous = SetMessageBoxTestHook(AnswerYes);

    std::vector<double> done, filled, fillStep, share, selected, closed;
    int listed = 0;
    for (int i = 0; i < rounds; ++i) {
        const Round r = RunOnce(frame, tree);
        if (r.doneMs < 0 || r.filledMs < 0) {
            Print("a round did not finish\n");
            break;
        }
        done.push_back(r.doneMs);
        filled.push_back(r.filledMs);
        fillStep.push_back(r.fillStepMs);
        share.push_back(r.uiCpuShare);
        selected.push_back(r.selectAllMs);
        listed = r.listed;
        // closing the window (every item selected) as its close box does, which lets go of
        // every item of its list
        const double closeStart = NowMs();
        if (r.window) r.window->SendMessage(WM_CLOSE);
        Pump();
        closed.push_back(NowMs() - closeStart);
        app.CloseAllDocuments(FALSE);
        Pump();
    }
    SetMessageBoxTestHook(previous);
    ::KillTimer(nullptr, g_timer);

    // the peer: find walking the same tree for the same pattern
    const double peerMs = MedianMs(rounds, [&] {
        return RunProcess(std::string("/usr/bin/find ") + unixTree + " -name *.ico");
    });

    auto median = [](std::vector<double> v) {
        if (v.empty()) return -1.0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double doneMs = median(done), filledMs = median(filled), fillStepMs = median(fillStep), uiShare = median(share),
                 selectMs = median(selected), closeMs = median(closed);
    Print(Format("computer search of %.0f files, OK to done:        %8.1f ms\n", kFiles, doneMs));
    Print(Format("OK to the filled found-files list (%.0f listed): %8.1f ms\n", listed, filledMs));
    Print(Format("of which done to filled (ten 50 ms ticks):   %8.1f ms\n", filledMs - doneMs));
    Print(Format("the tick that listed the results:            %8.1f ms\n", fillStepMs));
    Print(Format("user-interface thread while searching:       %8.1f %% of one CPU\n", uiShare));
    Print(Format("questions answered (more than 1,000 found):  %8.0f per round\n",
                 done.empty() ? 0.0 : static_cast<double>(g_questions) / done.size()));
    Print(Format("Select All in the filled list:               %8.1f ms\n", selectMs));
    Print(Format("closing the window, every item selected:     %8.1f ms\n", closeMs));
    Print(Format("find over the same tree:                     %8.1f ms\n", peerMs));
    // the search and the filled found-files list, each within ten times find's time
    PrintRatioRow("computer search of 20,000 files, OK to done", doneMs, "find", peerMs, 10.0);
    PrintRatioRow("computer search of 20,000 files, OK to the filled list", filledMs, "find", peerMs, 10.0);
    PrintRatioRow("listing 20,000 found files (the tick that fills the list)", fillStepMs, "find", peerMs);
    PrintRatioRow("Select All in the found-files list of 20,000 items", selectMs, "find", peerMs);
    PrintRatioRow("closing the found-files window of 20,000 selected items", closeMs, "find", peerMs);

    app.m_pMainWnd = nullptr;
    frame->DestroyWindow();
    Pump();
    RegDeleteTreeW(HKEY_CURRENT_USER, (CString(u"Software\\") + company).GetString());
    DeleteFolderTree(tree);
    return done.empty() ? 1 : 0;
}
