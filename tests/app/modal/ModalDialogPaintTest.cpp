// A modal dialog over the main window leaves the main window as it was: while the dialog is up,
// what the screen shows of the frame's bars (the menu bar, the toolbars, the Recently Used bar,
// the docked Librarian, the status bar) is what each of their windows paints on its own, and the
// status bar keeps the panes of the window the user works in; once the dialog is closed, that
// window has the keyboard focus again. The program is built as its start builds it, so that
// every bar is the program's own.
#include "tests/app/AppTestSupport.h"
#include "tests/app/ScreenComparison.h"
#include "tests/shell/DialogScript.h"
#include "tests/support/PumpUntil.h"
#include "fx/MDIFrameWnd.h"
#include "resources/mainwin_ids.h"
#include "ui/MessageBox.h"

namespace {

// The program's main window as its start builds it (hooks, templates, bars, the Librarian),
// once a test program: the hooks stay installed for the cases that follow.
struct Program {
    CProfileQvApp app;
    CMainFrame* frame = nullptr;

    static Program& Get()
    {
        static Program* program = [] {
            auto* p = new Program;
            // as large as the screen the program was tried on
            p->frame = BuildProgramAsAtStart(p->app, {0, 0, 1024, 768});
            PumpMessages(300);
            return p;
        }();
        return *program;
    }

    // The bars a modal dialog must leave drawn, and every visible window inside them: the cool
    // bar (menu bar, toolbars, Recently Used bar), the docked Librarian and the status bar.
    std::vector<HWND> Bars() const
    {
        std::vector<HWND> bars;
        for (HWND bar : {frame->m_wndCoolBar.m_hWnd, frame->m_pLibrarianBar ? frame->m_pLibrarianBar->m_hWnd : nullptr,
                         frame->m_wndStatusBar.m_hWnd}) {
            if (!bar || !::IsWindowVisible(bar)) continue;
            bars.push_back(bar);
            CollectVisible(bar, bars);
        }
        return bars;
    }
    // The Librarian's file list.
    HWND LibrarianList() const
    {
        std::vector<HWND> inside;
        if (frame->m_pLibrarianBar) CollectVisible(frame->m_pLibrarianBar->m_hWnd, inside);
        for (HWND w : inside) {
            WCHAR name[32] = {};
            ::GetClassNameW(w, name, 32);
            if (lstrcmpiW(name, WC_LISTVIEWW) == 0) return w;
        }
        return nullptr;
    }
    std::vector<u16> StatusTexts() const
    {
        std::vector<u16> texts;
        for (int i = 0; i < frame->m_wndStatusBar.GetCount(); ++i)
            texts.push_back(frame->m_wndStatusBar.GetPaneText(i).GetString());
        return texts;
    }
};

}  // namespace

// Open (Ctrl+O), About, Preferences and a message box, each shown over the main window while
// the Librarian's file list has the focus. While the dialog is up, the bars show what they paint
// and the status bar keeps the Librarian's panes; once it is closed the list has the focus again.
TEST(ModalDialogs, LeaveTheMainWindowDrawnAndTheFocusWhereItWas)
{
    Program& p = Program::Get();
    ASSERT_NE(p.frame, nullptr);
    // the bar shows its file list once its idle update has loaded the selected folder
    HWND list = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (list = p.LibrarianList()) != nullptr; }, 5000));
    const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SetCursorPos(screen.right - 1, screen.bottom - 1);
    struct Case {
        const char* name;
        std::function<void()> show;
    } const cases[] = {
        {"open", [&p] { p.frame->SendMessage(WM_COMMAND, ID_FILE_OPEN); }},
        {"about", [&p] { p.frame->SendMessage(WM_COMMAND, ID_APP_ABOUT); }},
        {"preferences", [&p] { p.frame->SendMessage(WM_COMMAND, ID_TOOLS_PREFERENCES); }},
        {"message", [] { AppMessageBoxText(u"Go on?", MB_OKCANCEL | MB_ICONQUESTION); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::SetActiveWindow(p.frame->m_hWnd);
        ::SetFocus(list);
        ASSERT_TRUE(PumpFor("the Librarian's list to have the focus", [&] { return ::GetFocus() == list; }));
        PumpMessages(300);   // the bars settle before their panes are read
        const int layout = p.frame->m_nStatusLayout;
        const std::vector<u16> texts = p.StatusTexts();
        ASSERT_GT(texts.size(), 1u);   // the Librarian's panes

        std::vector<Difference> during;
        int layoutDuring = -1;
        std::vector<u16> textsDuring;
        char name[64] = "modal";
        DialogScript script({[&](HWND) {
                                 PumpMessages(500);
                                 snprintf(name, sizeof name, "modal_%s", c.name);
                                 SaveScreenScreenshot(screen, name);
                                 during = CompareWithScreen(p.Bars());
                                 layoutDuring = p.frame->m_nStatusLayout;
                                 textsDuring = p.StatusTexts();
                             },
                             PressButton(IDCANCEL)},
                            true);
        c.show();
        EXPECT_EQ(script.StepsDone(), 2u);
        ExpectPaintedWhole(during, "while the dialog is up", name);
        EXPECT_EQ(layoutDuring, layout);
        EXPECT_EQ(textsDuring, texts);
        EXPECT_TRUE(PumpFor("the focus to come back to the list once the dialog is closed",
                            [&] { return ::GetFocus() == list; }));
        EXPECT_EQ(p.frame->m_nStatusLayout, layout);
    }
}
