// The main window's first paint at start-up: every bar's buttons are already in their
// commands' states. The program's windows are built once in this process, as start-up builds
// them, and kept to its end.
#include "tests/support/PumpUntil.h"
#include "tests/app/AppTestSupport.h"
#include <commctrl.h>
#include <string>
#include <vector>
#include "app/ProgramHooks.h"
#include "globals/AppGlobals.h"
#include "shell/App.h"
#include "shell/MainFrame.h"
#include "shell/frame/MainToolBar.h"

namespace {

BOOL CALLBACK CollectToolbars(HWND child, LPARAM lp)
{
    WCHAR name[32] = {};
    ::GetClassNameW(child, name, 32);
    if (lstrcmpiW(name, TOOLBARCLASSNAMEW) == 0 && ::IsWindowVisible(child))
        reinterpret_cast<std::vector<HWND>*>(lp)->push_back(child);
    return TRUE;
}

// Each visible toolbar's button states in order, one text a toolbar.
std::vector<std::string> ToolbarStates(const std::vector<HWND>& toolbars)
{
    std::vector<std::string> states;
    for (HWND toolbar : toolbars) {
        std::string line = std::to_string(::GetDlgCtrlID(toolbar)) + ":";
        const int count = static_cast<int>(::SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            TBBUTTON button{};
            if (::SendMessageW(toolbar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button)))
                line += " " + std::to_string(button.idCommand) + "=" + std::to_string(button.fsState);
        }
        states.push_back(line);
    }
    return states;
}

}  // namespace

// Start-up shows the main window with every bar's buttons already in their commands' states
// (no document open: the drawing tools greyed): the first idle pass after it changes no button
// and leaves no toolbar to paint again. The window is narrow enough that the main toolbar needs
// two rows: they are laid out before the first paint, so that what start-up left waiting moves
// no bar afterwards.
TEST(FirstPaint, BarsArePaintedInTheirCommandsStates)
{
    const CString savedRoot = g_librarianRoot;
    const u16 librarian = TestTempDir() + u"\\FirstPaintLibrarian";
    ::CreateDirectoryW(librarian.c_str(), nullptr);
    g_librarianRoot = (librarian + u"\\").c_str();
    InstallProgramHooks();
    RegisterMainWindowClass();
    {
        // the windows stay to the process's end, as the program's own do
        CProfileQvApp& app = *new CProfileQvApp;
        app.WriteProfileString(u"mainwin", u"Pos", u"0010 0010 0660 0600");
        app.WriteProfileInt(u"mainwin", u"Maximized", 0);
        CMainFrame* frame = app.BuildProgramWindows();
        ASSERT_TRUE(frame);
        app.ShowProgramWindows(frame);
        std::vector<HWND> toolbars;
        ::EnumChildWindows(frame->m_hWnd, CollectToolbars, reinterpret_cast<LPARAM>(&toolbars));
        ASSERT_GE(toolbars.size(), 3u);
        const std::vector<std::string> shown = ToolbarStates(toolbars);
        for (HWND toolbar : toolbars) {
            RECT update;
            EXPECT_FALSE(::GetUpdateRect(toolbar, &update, FALSE)) << "toolbar " << ::GetDlgCtrlID(toolbar) << " unpainted";
        }

        app.OnIdle(0);
        EXPECT_EQ(ToolbarStates(toolbars), shown);
        for (HWND toolbar : toolbars) {
            RECT update;
            EXPECT_FALSE(::GetUpdateRect(toolbar, &update, FALSE))
                << "toolbar " << ::GetDlgCtrlID(toolbar) << " to paint again after the idle pass";
        }

        // the main toolbar in two rows (a row's last button carries the wrap state) from the first
        RECT rebar{}, toolbar{};
        ::GetWindowRect(frame->m_wndCoolBar.m_hWnd, &rebar);
        ::GetWindowRect(g_mainToolbar, &toolbar);
        const std::vector<std::string> mainToolbar = ToolbarStates({g_mainToolbar});
        int rowEnds = 0;
        for (int i = 0; i < static_cast<int>(::SendMessageW(g_mainToolbar, TB_BUTTONCOUNT, 0, 0)); ++i) {
            TBBUTTON button{};
            if (::SendMessageW(g_mainToolbar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button)) &&
                (button.fsState & TBSTATE_WRAP))
                ++rowEnds;
        }
        EXPECT_EQ(rowEnds, 1) << mainToolbar[0];
        PumpMessages();
        RECT rebarAfter{}, toolbarAfter{};
        ::GetWindowRect(frame->m_wndCoolBar.m_hWnd, &rebarAfter);
        ::GetWindowRect(g_mainToolbar, &toolbarAfter);
        EXPECT_EQ(ToolbarStates({g_mainToolbar}), mainToolbar);
        EXPECT_TRUE(::EqualRect(&rebar, &rebarAfter)) << "the cool bar's height " << rebar.bottom - rebar.top << " became "
                                                       << rebarAfter.bottom - rebarAfter.top;
        EXPECT_TRUE(::EqualRect(&toolbar, &toolbarAfter));
    }
    g_librarianRoot = savedRoot;
}
