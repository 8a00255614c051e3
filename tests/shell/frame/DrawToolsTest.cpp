// The drawing-tools bar: its buttons, where its right-click menu opens on either half of the
// screen, and its border lines.
#include "tests/support/TestProfile.h"
#include "tests/support/TestSupport.h"
#include "shell/frame/DrawTools.h"
#include "fx/FrameWnd.h"
#include "globals/AppGlobals.h"

namespace {

// Puts the drawing bar at the top of a real frame window and checks the live result: its button
// table, the place of its right-click menu and the pixels on its edges. Each test builds its own
// ToolsWindow and needs Make to succeed before it touches the bar, because Make creates the
// windows. The menu test sits inside SendMessage while the menu is tracked, so a timer callback
// measures the menu and hands the rectangle back through g_menuRect.
struct ToolsWindow {
    TestProfileApp profile{u"DrawToolsTest"};
    CFrameWnd* frame = new CFrameWnd;
    CDrawTools bar;
    BOOL Make(DWORD barStyle, CRect rcFrame = CRect(40, 40, 1000, 200))
    {
        if (!frame->Create(nullptr, u"Tools", WS_OVERLAPPEDWINDOW, rcFrame)) return FALSE;
        AfxGetApp()->m_pMainWnd = frame;
        frame->EnableDocking(CBRS_ALIGN_ANY);
        ReplaceFrameDockBars(frame);
        if (!bar.CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_TOOLTIPS | barStyle)) return FALSE;
        bar.EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
        frame->RecalcLayout();
        frame->ShowWindow(SW_SHOWNOACTIVATE);
        frame->UpdateWindow();
        PumpMessages(30);
        return TRUE;
    }
    ~ToolsWindow()
    {
        // The main window pointer is cleared before the frame goes, so the application is not left
        // pointing at a destroyed window. The handle checks cover a Make that returned early with
        // one window or none created.
        if (AfxGetApp()) AfxGetApp()->m_pMainWnd = nullptr;
        if (bar.m_hWnd) bar.DestroyWindow();
        if (frame->m_hWnd) frame->DestroyWindow();
    }
};

// The popup menu's rectangle, read while the menu is tracked, then the menu is closed.
RECT g_menuRect;
// Runs from the menu's own message loop; "#32768" is the system's window class for menus. While no
// menu is visible it returns with the timer still running, so the next tick tries again. Once the
// rectangle is read, the timer is stopped and EndMenu ends the tracking, which lets the blocked
// SendMessage return.
void CALLBACK ReadMenuAndClose(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND menu = FindWindowW(u"#32768", nullptr);
    if (!menu || !IsWindowVisible(menu)) return;
    GetWindowRect(menu, &g_menuRect);
    KillTimer(nullptr, id);
    EndMenu();
}

}  // namespace

TEST(DrawTools, ButtonsInOrder)
{
    ToolsWindow w;
    ASSERT_TRUE(w.Make(CBRS_ALIGN_TOP));
    EXPECT_EQ(::GetDlgCtrlID(w.bar.m_hWnd), IDW_DRAW_TOOLS);
    ASSERT_EQ(w.bar.GetCount(), 39);
    const UINT expected[39] = {33059, 33052, 33058, 33048, 33053, 33054, 33060, 33056, 33057, 33049,
                               33050, 33047, 0,     33077, 33069, 33068, 33070, 33072, 33071, 33080,
                               33079, 33078, 33081, 33073, 33074, 0,     33120, 33118, 33119, 33117,
                               33315, 33316, 0,     32852, 32851, 32853, 32855, 33314, 32823};
    int image = 0;
    for (int i = 0; i < 39; ++i) {
        UINT nID = 0, nStyle = 0;
        int iImage = 0;
        w.bar.GetButtonInfo(i, nID, nStyle, iImage);
        EXPECT_EQ(nID, expected[i]) << i;
        EXPECT_EQ((nStyle & TBBS_SEPARATOR) != 0, expected[i] == 0) << i;
        // Separators have the command 0 and use up no image. Button 12 is a separator, so button
        // 13 must carry image 12.
        if (expected[i]) {
            EXPECT_EQ(iImage, image++) << "own image of button " << i;
        }
    }
    EXPECT_TRUE(w.bar.m_bRowSeparators);
    // from the screen: Wine's window printing leaves the child windows out
    w.frame->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    w.bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
    PumpMessages(50);
    CRect rcShot;
    w.frame->GetWindowRect(&rcShot);
    SaveScreenScreenshot(rcShot, "drawtools");
}

TEST(DrawTools, RightClickMenuOpensAwayFromTheScreenEdge)
{
    ToolsWindow w;
    ASSERT_TRUE(w.Make(CBRS_ALIGN_TOP));
    const int half = GetSystemMetrics(SM_CXSCREEN) / 2;
    CRect rcBar;
    w.bar.GetWindowRect(&rcBar);
    struct Case {
        const char* what;
        int screenX;
        bool toTheRight;
    } cases[] = {
        {"left half", half - 200, true},
        {"right half", half + 100, false},
    };
    for (const auto& c : cases) {
        ASSERT_GT(c.screenX, rcBar.left);
        ASSERT_LT(c.screenX, rcBar.right);
        POINT client = {c.screenX, rcBar.top + 5};
        ScreenToClient(w.bar.m_hWnd, &client);
        // Cleared for each case, so a menu that never showed leaves right at 0 instead of the
        // previous case's rectangle.
        g_menuRect = {};
        // The timer has to be running before the click is sent, since SendMessage does not come
        // back while the menu is open.
        SetTimer(nullptr, 0, 50, ReadMenuAndClose);
        w.bar.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(client.x, client.y));
        ASSERT_NE(g_menuRect.right, 0) << c.what << ": the menu showed";
        if (c.toTheRight) {
            EXPECT_EQ(g_menuRect.left, c.screenX) << c.what;
        } else {
            EXPECT_EQ(g_menuRect.right, c.screenX) << c.what;
        }
    }
}

TEST(DrawTools, BorderLinesOnlyWithBorderBits)
{
    struct Case {
        DWORD style;
        bool top, bottom;
    } cases[] = {
        {CBRS_ALIGN_TOP, false, false},
        {CBRS_ALIGN_TOP | CBRS_BORDER_TOP, true, false},
        {CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM, false, true},
    };
    for (const auto& c : cases) {
        ToolsWindow w;
        ASSERT_TRUE(w.Make(c.style));
        w.bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
        PumpMessages(20);
        // the lines lie on the edges of the bar's window; the probe stays inside the frame (the
        // bar's 39 buttons reach past the frame's right edge, where nothing can be read)
        CRect rc;
        w.bar.GetWindowRect(&rc);
        // A window DC counts from the corner of the whole window, so row 0 and row Height() - 1
        // are its outermost lines.
        HDC dc = GetWindowDC(w.bar.m_hWnd);
        const int x = 10;
        const COLORREF top = GetPixel(dc, x, 0), bottom = GetPixel(dc, x, rc.Height() - 1);
        ReleaseDC(w.bar.m_hWnd, dc);
        EXPECT_EQ(top == ThemeColors.clrSeparator, c.top) << c.style;
        EXPECT_EQ(bottom == ThemeColors.clrSeparator, c.bottom) << c.style;
    }
}
