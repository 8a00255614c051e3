// The main window on a small screen, built as the program's start builds it: the bars on the
// right (drawing tools, colour panel) keep their height with the Librarian docked at the top.
#include "tests/app/AppTestSupport.h"
#include "globals/AppSettings.h"

namespace {

struct ScreenProgram {
    CProfileQvApp app;
    CMainFrame* frame = nullptr;
    static ScreenProgram& Get()
    {
        static ScreenProgram* program = [] {
            auto* p = new ScreenProgram;
            AppSettings.librarianVisible = TRUE;
            p->frame = BuildProgramAsAtStart(p->app, {0, 0, 1024, 768});
            PumpMessages(300);
            return p;
        }();
        return *program;
    }
};

}  // namespace

TEST(ScreenLayout, ColourPanelWholeAt1024x768WithTheLibrarianDocked)
{
    ScreenProgram& p = ScreenProgram::Get();
    ASSERT_NE(p.frame, nullptr);
    ASSERT_NE(p.frame->m_pColorBar, nullptr);
    ASSERT_NE(p.frame->m_pLibrarianBar, nullptr);
    p.frame->SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE);
    p.frame->RecalcLayout();
    PumpMessages(100);
    ASSERT_TRUE(::IsWindowVisible(p.frame->m_pLibrarianBar->m_hWnd));
    // the Librarian is docked along the top of the document area
    CRect librarian, colors, tools, status;
    p.frame->m_pLibrarianBar->GetWindowRect(&librarian);
    p.frame->m_pColorBar->GetWindowRect(&colors);
    p.frame->m_wndDrawTools.GetWindowRect(&tools);
    p.frame->m_wndStatusBar.GetWindowRect(&status);
    EXPECT_GT(librarian.Width(), librarian.Height());
    // the colour panel, under the drawing tools, ends above the status bar: nothing of its
    // sliders, colour boxes or read-out is cut off
    EXPECT_GE(colors.top, tools.bottom - 2);
    EXPECT_LE(colors.bottom, status.top);
    // and the dock it sits in holds it whole
    CRect dock;
    ::GetWindowRect(::GetParent(p.frame->m_pColorBar->m_hWnd), &dock);
    EXPECT_LE(colors.bottom, dock.bottom);
    // the Librarian leaves the right-hand bars their column: its dock ends where they begin,
    // and the bar spans its dock (and the few pixels past it that hide its border)
    CRect topDock;
    ::GetWindowRect(::GetParent(p.frame->m_pLibrarianBar->m_hWnd), &topDock);
    EXPECT_LE(topDock.right, colors.left);
    EXPECT_LE(librarian.right, topDock.right + 4);
    EXPECT_GE(librarian.right, topDock.right);
    p.frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpMessages(50);
    CRect whole;
    p.frame->GetWindowRect(&whole);
    SaveScreenScreenshot(whole, "screen_1024x768_librarian_docked");
}
