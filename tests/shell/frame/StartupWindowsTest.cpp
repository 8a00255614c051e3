// The windows of start-up in the program: the main window's timer shows the welcome window while
// no document window is open, and the first document opened closes the splash.
#include "tests/support/PumpUntil.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestProfile.h"
#include "tests/ui/MessageBoxTestSupport.h"
#include "common/ProductInfo.h"
#include "shell/FileDialogs.h"
#include "shell/NewDocumentRunners.h"
#include "globals/AppSettings.h"
#include "globals/StartupState.h"
#include "shell/AppHooks.h"
#include "shell/NewDocumentCommands.h"
#include "shell/OpenDocument.h"
#include "shell/Splash.h"
#include "shell/MainFrame.h"
#include "shell/Welcome.h"
// after the shell's headers: its command ids are macros
#include "resources/mainwin_ids.h"
#include "resources/splash_ids.h"


TEST(StartupWindows, LastDocumentClosedShowsTheWelcomeWindowWithinOneTickAndADocumentHidesIt)
{
    TestProfileApp profile(u"WelcomeTimer");
    PrepareDialogLook();
    BuildStartupIcons();
    const ShellHooks savedHooks = g_shellHooks;
    InstallWelcomeHooks();
    AppSettings.showStartupWindow = 1;
    // the main window's class, as start-up registers it
    WNDCLASSW mainClass = {};
    mainClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    mainClass.lpfnWndProc = DefWindowProcW;
    mainClass.hInstance = GetModuleHandleW(nullptr);
    mainClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    mainClass.lpszClassName = kMainWindowClass;
    RegisterClassW(&mainClass);
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME_MENU, WS_OVERLAPPEDWINDOW, nullptr, nullptr));
    HWND welcome = frame->m_hWndWelcome;
    ASSERT_TRUE(welcome);
    EXPECT_EQ(welcome, g_startupDialog.m_hWnd);
    EXPECT_FALSE(IsWindowVisible(welcome));   // created hidden: the timer shows it
    frame->ShowWindow(SW_SHOWNA);
    frame->RunTimerJobs();
    EXPECT_TRUE(IsWindowVisible(welcome));

    // a document window opens
    auto* child = new CMDIChildWnd;
    ASSERT_TRUE(child->Create(nullptr, u"doc", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, frame));
    frame->RunTimerJobs();
    EXPECT_FALSE(IsWindowVisible(welcome));
    child->MDIDestroy();
    frame->RunTimerJobs();
    EXPECT_TRUE(IsWindowVisible(welcome));

    // with the window turned off the timer leaves it hidden
    SendDlgItemMessageW(welcome, IDC_WELCOME_HIDE, BM_CLICK, 0, 0);
    EXPECT_TRUE(PumpFor("the welcome window to hide", [&] { return !IsWindowVisible(welcome); }));
    frame->RunTimerJobs();
    EXPECT_FALSE(IsWindowVisible(welcome));
    AppSettings.showStartupWindow = 1;

    frame->DestroyWindow();
    g_shellHooks = savedHooks;
}

TEST(StartupWindows, FirstDocumentOpenedClosesTheSplashAndLeavesTheFlagToTheFilter)
{
    const ShellHooks savedHooks = g_shellHooks;
    const ShellDocumentHooks savedDocumentHooks = g_shellDocumentHooks;
    InstallDocumentShell();
    InstallNewDocumentDialogs();
    InstallShellFilePrompts();
    InstallSplashHooks();
    MessageBoxAnswers answers(1);
    const u16 macro = TestTempDir() + u"\\empty.zvxml";
    ASSERT_TRUE(WriteFileBytes(macro, "", 0));
    auto open = [&] {
        ModalScript script({[] {}, [] { CancelModalDialog(); }}, CancelModalDialog);
        OpenDocumentRoutine(macro.c_str());
    };

    ASSERT_TRUE(ShowSplashWindow());
    g_splashVisible = TRUE;
    HWND splash = g_logoWnd.m_hWnd;
    open();
    EXPECT_FALSE(IsWindow(splash));
    EXPECT_TRUE(g_splashVisible);   // the message filter's next key or click clears it
    // later openings of the run leave a splash alone
    ASSERT_TRUE(ShowSplashWindow());
    splash = g_logoWnd.m_hWnd;
    open();
    EXPECT_TRUE(IsWindow(splash));
    DestroySplashWindow();
    g_splashVisible = FALSE;
    g_shellHooks = savedHooks;
    g_shellDocumentHooks = savedDocumentHooks;
}
