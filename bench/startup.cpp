// Start-up: from the launch of the program to its main window ready, beside Wine's notepad
// started the same way in the same prefix. Each round starts the program as a launcher does (Wine's
// 64-bit loader run from Linux, both being 64-bit programs, Wine's server already running) and
// watches its windows from here:
//   shown:  the main window is visible;
//   idle:   the main window and the welcome window are visible, every visible window of the
//           process is painted (no update region left) and a message sent to the main window is
//           answered with still nothing to paint: the message loop waits for input;
//   ready:  then the user's first click (on the free area of the main window, posted as a
//           click) has closed the splash, which waits for it, and the windows are painted and
//           idle again with no other window of the process shown; the click counts as made at
//           the idle moment (idle + the time from posting it to ready).
// Notepad is timed to the same three points (its edit box takes the click). The settings are
// those of a user who has started the program before: the file-type question answered.
// With "profile" as the second argument it also runs the program's start-up inside this process
// (the application object, InitInstance with its hooks timed one by one, then the message loop
// until the welcome window is painted and nothing is left to do) and prints where the time goes.
// Usage: bench_startup [rounds] [profile]   (default 5 rounds; one untimed start of each first)
//        bench_startup profile                (only the start-up inside this process)
#include "bench/BenchProcess.h"
#include "bench/BenchTiming.h"
#include "app/ProgramHooks.h"
#include "globals/AppGlobals.h"
#include "shell/App.h"
#include "shell/AppHooks.h"
#include "shell/MainFrame.h"
#include "ui/MessageBox.h"
#include <commctrl.h>
#include <signal.h>
#include <unistd.h>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

struct Watched {
    const char16_t* mainClass;      // the main window's class
    bool welcome;                   // a welcome window (a dialog in the MDI client) must show
    const char16_t* clickClass;     // the child that takes the first click
};

struct Times {
    double shown = -1, idle = -1, ready = -1;
    double observed = -1;   // ready as seen from here: the click posted after the bench's own checks
};

std::string ClassOf(HWND window)
{
    WCHAR name[64] = {};
    GetClassNameW(window, name, 64);
    return CString(name).ToUtf8();
}

struct ProcessWindows {
    DWORD pid = 0;
    HWND main = nullptr;
    int otherShown = 0;   // visible top-level windows of the process besides the main window
};

BOOL CALLBACK CountTopLevel(HWND window, LPARAM param)
{
    auto* p = reinterpret_cast<ProcessWindows*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == p->pid && window != p->main && IsWindowVisible(window)) ++p->otherShown;
    return TRUE;
}

struct Descendants {
    bool painted = true;
    HWND welcome = nullptr;
    HWND click = nullptr;
    std::string clickClass;
};

// Class names of the watched program's windows, asked once per window: every question about
// another process's window is a round trip to Wine's server on the two cores the program starts
// on, and asking each of the program's 150-odd windows several questions at every look took tens
// of milliseconds of those cores. Emptied before each start.
std::map<HWND, std::string> g_classes;

const std::string& CachedClassOf(HWND window)
{
    auto found = g_classes.find(window);
    if (found == g_classes.end()) found = g_classes.emplace(window, ClassOf(window)).first;
    return found->second;
}

BOOL CALLBACK LookAtChild(HWND window, LPARAM param)
{
    auto* d = reinterpret_cast<Descendants*>(param);
    // most windows cost one question: whether they have anything to paint; only such a window and
    // the two kinds looked for are asked whether they show
    RECT update;
    const bool unpainted = GetUpdateRect(window, &update, FALSE) != 0;
    const std::string& cls = CachedClassOf(window);
    const bool dialog = cls == "#32770", click = !d->click && cls == d->clickClass;
    if (!unpainted && !dialog && !click) return TRUE;
    if (!IsWindowVisible(window)) return TRUE;
    if (unpainted) d->painted = false;
    if (dialog && CachedClassOf(GetParent(window)) == "MDIClient") d->welcome = window;
    if (click) d->click = window;
    return TRUE;
}

// The state of the program's windows: 0 no main window yet, 1 shown, 2 shown and painted with
// the welcome window where one is expected; the child that takes the click.
int LookAt(const Watched& w, ProcessWindows& p, HWND& click)
{
    p.main = FindWindowW(w.mainClass, nullptr);
    if (!p.main || !IsWindowVisible(p.main)) return 0;
    GetWindowThreadProcessId(p.main, &p.pid);
    p.otherShown = 0;
    EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&p));
    Descendants d;
    d.clickClass = CString(w.clickClass).ToUtf8();
    RECT update;
    if (GetUpdateRect(p.main, &update, FALSE)) d.painted = false;
    EnumChildWindows(p.main, LookAtChild, reinterpret_cast<LPARAM>(&d));
    click = d.click;
    if (!d.painted || (w.welcome && !d.welcome)) return 1;
    return 2;
}

// What kept the windows from being idle: the state LookAt saw and the visible windows of the
// process with an update region or besides the main window, for the report of a start that
// did not get ready.
std::string g_notIdle;

BOOL CALLBACK DescribeTopLevel(HWND window, LPARAM param)
{
    auto* p = reinterpret_cast<ProcessWindows*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != p->pid || window == p->main || !IsWindowVisible(window)) return TRUE;
    RECT r = {};
    GetWindowRect(window, &r);
    g_notIdle += "  other window shown: " + ClassOf(window) + Format(" at %.0f,%.0f %.0fx%.0f\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
    return TRUE;
}

BOOL CALLBACK DescribeChild(HWND window, LPARAM)
{
    RECT update;
    if (IsWindowVisible(window) && GetUpdateRect(window, &update, FALSE))
        g_notIdle += "  unpainted: " + ClassOf(window) + " (parent " + ClassOf(GetParent(window)) + ")\n";
    return TRUE;
}

void DescribeNotIdle(const Watched& w, int state, bool answered)
{
    ProcessWindows p;
    p.main = FindWindowW(w.mainClass, nullptr);
    g_notIdle = Format("  state %.0f (0 no main window, 1 shown, 2 painted)", state) +
                (answered ? "" : ", the main window did not answer") + "\n";
    if (!p.main) return;
    GetWindowThreadProcessId(p.main, &p.pid);
    RECT update;
    if (GetUpdateRect(p.main, &update, FALSE)) g_notIdle += "  unpainted: the main window\n";
    EnumWindows(DescribeTopLevel, reinterpret_cast<LPARAM>(&p));
    EnumChildWindows(p.main, DescribeChild, 0);
}

// Waits until the windows are painted and the main window answers a sent message with nothing
// left to paint; with noOther, no other window of the process may be shown. The time it was
// seen, -1 after timeoutMs.
double WaitIdle(const Watched& w, double startMs, double timeoutMs, bool noOther, double* shownAt, HWND* click)
{
    int state = 0;
    bool answered = true;
    for (;;) {
        const double now = NowMs();
        if (now - startMs > timeoutMs) {
            DescribeNotIdle(w, state, answered);
            return -1;
        }
        ProcessWindows p;
        HWND c = nullptr;
        state = LookAt(w, p, c);
        if (state >= 1 && shownAt && *shownAt < 0) *shownAt = now;
        if (state == 2 && (!noOther || p.otherShown == 0)) {
            DWORD_PTR answer = 0;
            answered = SendMessageTimeoutW(p.main, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer) != 0;
            if (answered) {
                ProcessWindows again;
                if (LookAt(w, again, c) == 2 && (!noOther || again.otherShown == 0)) {
                    if (click) *click = c;
                    return now;
                }
            }
        }
        Sleep(1);
    }
}

pid_t Launch(const std::string& program)
{
    return SpawnQuietly({Wine64Loader(), program});
}

// Closes the program's main window and waits for the process; killed after 20 s.
void Close(const Watched& w, pid_t pid)
{
    if (HWND main = FindWindowW(w.mainClass, nullptr)) PostMessageW(main, WM_CLOSE, 0, 0);
    for (int i = 0; i < 2000; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return;
        Sleep(10);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

Times RunOnce(const Watched& w, const std::string& program)
{
    Times t;
    g_classes.clear();
    const double start = NowMs();
    const pid_t pid = Launch(program);
    if (pid < 0) return t;
    double shown = -1;
    HWND click = nullptr;
    const double idle = WaitIdle(w, start, 60000, false, &shown, &click);
    if (idle >= 0) {
        t.shown = shown - start;
        t.idle = idle - start;
        // the user's first click, where it does nothing but close what waits for input; it
        // counts as made at the idle moment: the bench's own checks between seeing the windows
        // idle and posting it are no time of the program's (the program waits for input)
        HWND target = click ? click : FindWindowW(w.mainClass, nullptr);
        const double posted = NowMs();
        PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        PostMessageW(target, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
        const double ready = WaitIdle(w, start, 60000, true, nullptr, nullptr);
        if (ready >= 0) {
            t.ready = t.idle + (ready - posted);
            t.observed = ready - start;
        }
    }
    Close(w, pid);
    return t;
}

double Median(std::vector<double> v)
{
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void SetDword(HKEY root, const char16_t* key, const char16_t* name, DWORD value)
{
    HKEY k = nullptr;
    if (RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr) != ERROR_SUCCESS) return;
    RegSetValueExW(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(k);
}


// ------------------------------------------------------------------ start-up inside this process

struct Phase {
    const char* what;
    double ms;
};
std::vector<Phase> g_phases;
double g_hooksMs = 0;   // time spent inside the timed hooks (nested hooks counted once)
int g_depth = 0;

template <typename F>
auto Timed(const char* what, F&& f) -> decltype(f())
{
    const double start = NowMs();
    ++g_depth;
    struct Done {
        const char* what;
        double start;
        ~Done()
        {
            const double ms = NowMs() - start;
            if (--g_depth == 0) g_hooksMs += ms;
            g_phases.push_back({what, ms});
        }
    } done{what, start};
    return f();
}

ShellHooks g_original;

void Row(const std::string& what, double ms)
{
    std::string line = "  " + what;
    if (line.size() < 52) line.append(52 - line.size(), ' ');
    Print(line + Format("%8.1f\n", ms));
}

void Profile()
{
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_LINK_CLASS};
    const double begin = NowMs();
    InitCommonControlsEx(&icc);
    RouteFrameworkMessageBoxes();
    RouteUserMessages();
    InstallProgramHooks();
    g_original = g_shellHooks;
    g_shellHooks.registerDocTemplates = [](CWinApp& app) { Timed("document templates", [&] { g_original.registerDocTemplates(app); }); };
    g_shellHooks.showSplash = [] { return Timed("splash picture and window", [] { return g_original.showSplash(); }); };
    g_shellHooks.buildStartupIcons = [] { Timed("welcome window's icons", [] { g_original.buildStartupIcons(); }); };
    g_shellHooks.buildDrawingTools = [] { Timed("drawing tools", [] { g_original.buildDrawingTools(); }); };
    g_shellHooks.listExternalEditors = [] { Timed("external image editors listed", [] { g_original.listExternalEditors(); }); };
    g_shellHooks.showWhatsNew = [] { Timed("what's new", [] { g_original.showWhatsNew(); }); };
    g_shellHooks.createWelcomeWindow = [](HWND client) {
        return Timed("welcome window made", [&] { return g_original.createWelcomeWindow(client); });
    };
    g_shellHooks.createColorBar = [](CFrameWnd* frame) { return Timed("colour bar made", [&] { return g_original.createColorBar(frame); }); };
    g_shellHooks.createLibrarianBar = [](CFrameWnd* frame) {
        return Timed("Librarian bar made", [&] { return g_original.createLibrarianBar(frame); });
    };
    double constructed = 0, initialised = 0;
    {
        const double start = NowMs();
        CQvApp app(TRUE);   // theme colours, display metrics, fonts, work folder
        constructed = NowMs() - start;
        app.m_hInstance = GetModuleHandleW(nullptr);
        app.m_lpCmdLine = const_cast<LPWSTR>(u"");
        app.m_nCmdShow = SW_SHOWNORMAL;
        const double initStart = NowMs();
        const double hooksBefore = g_hooksMs;
        const BOOL started = app.InitInstance();
        initialised = NowMs() - initStart;
        const double inHooks = g_hooksMs - hooksBefore;
        if (!started) {
            Print("start-up in process: InitInstance failed\n");
            return;
        }
        // the message loop until the welcome window is painted and nothing waits
        const double loopStart = NowMs();
        auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
        double welcomeAt = -1;
        for (int quiet = 0; quiet < 3 && NowMs() - loopStart < 30000;) {
            MSG msg;
            bool any = false;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                // the main window's 50 ms tick alone is no work left over from start-up
                any = any || msg.message != WM_TIMER;
                if (!app.PreTranslateMessage(&msg)) {
                    TranslateMessage(&msg);
                    DispatchMessageW(&msg);
                }
            }
            if (welcomeAt < 0 && frame && frame->m_hWndWelcome && IsWindowVisible(frame->m_hWndWelcome)) {
                UpdateWindow(frame->m_hWndWelcome);
                welcomeAt = NowMs() - loopStart;
            }
            quiet = any || welcomeAt < 0 ? 0 : quiet + 1;
            if (!any) MsgWaitForMultipleObjects(0, nullptr, FALSE, 60, QS_ALLINPUT);
        }
        const double loopMs = NowMs() - loopStart;
        Print("\nstart-up inside this process (ms):\n");
        Row("common controls, hooks", initStart - begin - constructed);
        Row("application object (colours, metrics, fonts)", constructed);
        Row("InitInstance", initialised);
        for (const Phase& p : g_phases) Row(std::string("  ") + p.what, p.ms);
        Row(std::string("  ") + "the rest of InitInstance", initialised - inHooks);
        Row("message loop until the welcome window showed", welcomeAt);
        Row("message loop until idle (3 waits with only ticks)", loopMs);
        if (app.m_pMainWnd) app.m_pMainWnd->DestroyWindow();
        Pump();
        app.ExitInstance();
    }
}

}  // namespace

extern "C" int wmain(int argc, WCHAR** argv)
{
    const int rounds = BenchRounds(argc, argv, 5);
    const bool profile = argc > 2 && CString(argv[2]) == u"profile";
    if (argc > 1 && CString(argv[1]) == u"profile") {
        // only the start-up inside this process
        Profile();
        return 0;
    }
    const std::string program = std::string(ORV_BINARY_DIR_U8) + "/Orvanta.exe.so";
    if (FileSize(program) == 0) {
        Print("no " + program + "\n");
        return 1;
    }
    // a user who has started the program before and answered the file-type question
    SetDword(HKEY_CURRENT_USER, u"Software\\Quelvar\\Orvanta\\prefs", u"ShowWarnTypes", 0);
    if (FindWindowW(u"QVOrvantaClass", nullptr)) {
        Print("the program runs already in this prefix: close it first\n");
        return 1;
    }
    const Watched ours = {u"QVOrvantaClass", true, u"MDIClient"};
    const Watched notepad = {u"Notepad", false, u"Edit"};
    // one untimed start of each: the files are read from disk once
    RunOnce(ours, program);
    RunOnce(notepad, "notepad");

    std::vector<double> shown[2], idle[2], ready[2], observed[2];
    for (int i = 0; i < rounds; ++i) {
        for (int which = 0; which < 2; ++which) {
            const Times t = which == 0 ? RunOnce(ours, program) : RunOnce(notepad, "notepad");
            if (t.ready < 0) {
                Print(which == 0 ? "the program did not get ready within a minute\n" : "notepad did not get ready\n");
                Print(Format("  round %.0f: shown %.1f ms, idle %.1f ms\n", i + 1, t.shown, t.idle) + g_notIdle);
                return 1;
            }
            shown[which].push_back(t.shown);
            idle[which].push_back(t.idle);
            ready[which].push_back(t.ready);
            observed[which].push_back(t.observed);
            Print(Format("round %.0f ", i + 1) + (which == 0 ? "Orvanta " : "notepad ") +
                  Format("shown %7.1f ms  idle %7.1f ms  ready %7.1f ms\n", t.shown, t.idle, t.ready));
        }
    }
    Print(Format("median of %.0f rounds (ms):        shown     idle    ready\n", rounds));
    Print(Format("  Orvanta                    %8.1f %8.1f %8.1f\n", Median(shown[0]), Median(idle[0]), Median(ready[0])));
    Print(Format("  notepad                    %8.1f %8.1f %8.1f\n", Median(shown[1]), Median(idle[1]), Median(ready[1])));
    PrintRatioRow("start-up: launch to the main window shown", Median(shown[0]), "notepad, the same", Median(shown[1]));
    PrintRatioRow("start-up: launch to the main window idle, welcome painted", Median(idle[0]), "notepad, the same",
                  Median(idle[1]));
    PrintRatioRow("start-up: launch to ready, first click closed the splash", Median(ready[0]), "notepad, the same",
                  Median(ready[1]), 1.5);
    PrintRatioRow("the same with the click posted after the bench's checks", Median(observed[0]), "notepad, the same",
                  Median(observed[1]));
    if (profile) Profile();
    return 0;
}
