// The frame's docking layout: bars along the top and the bottom in the order they were made,
// the client window in what is left, again whenever the frame is sized or a bar is hidden;
// a main frame that goes away ends the message loop.
#include "tests/support/TestSupport.h"
#include "fx/ControlBar.h"
#include "fx/FrameWnd.h"
#include "fx/WinApp.h"
#include "fx/Controls.h"
#include "tests/fx_windows/FxWinTestIds.h"

namespace {

// A bar of a fixed height; stretched along a horizontal edge it asks for all the width.
class CFixedBar : public CControlBar {
public:
    explicit CFixedBar(int height) : m_height(height) {}
    BOOL CreateBar(CWnd* pParent, DWORD dwBarStyle, UINT nID)
    {
        SetBarStyle(dwBarStyle);
        return Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), pParent, nID);
    }
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override
    {
        return CSize(bStretch && bHorz ? 32767 : 120, m_height);
    }
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}

private:
    int m_height;
};

}  // namespace

static void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

namespace {

// The rectangle of a child in its parent's client coordinates.
CRect ChildRect(HWND hWndChild)
{
    CRect rc;
    ::GetWindowRect(hWndChild, &rc);
    ::MapWindowPoints(nullptr, ::GetParent(hWndChild), reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

}  // namespace

TEST(FxFrameLayout, BarsDockAtTheEdgesInCreationOrderAndTheClientWindowTakesTheRest)
{
    auto* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(nullptr, u"Layout", WS_OVERLAPPEDWINDOW, CRect(40, 40, 540, 440)));
    CFixedBar top1(30), bottom(25), top2(20);
    ASSERT_TRUE(top1.CreateBar(pFrame, CBRS_TOP, AFX_IDW_TOOLBAR));
    ASSERT_TRUE(bottom.CreateBar(pFrame, CBRS_BOTTOM, AFX_IDW_STATUS_BAR));
    ASSERT_TRUE(top2.CreateBar(pFrame, CBRS_TOP | CBRS_SIZE_DYNAMIC, AFX_IDW_TOOLBAR + 2));
    CWnd client;
    ASSERT_TRUE(client.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), pFrame, AFX_IDW_PANE_FIRST));

    pFrame->RecalcLayout();
    CRect rc;
    pFrame->GetClientRect(&rc);
    const int w = rc.Width(), h = rc.Height();
    EXPECT_EQ(ChildRect(top1.m_hWnd), CRect(0, 0, w, 30));
    EXPECT_EQ(ChildRect(top2.m_hWnd), CRect(0, 30, w, 50));
    EXPECT_EQ(ChildRect(bottom.m_hWnd), CRect(0, h - 25, w, h));
    EXPECT_EQ(ChildRect(client.m_hWnd), CRect(0, 50, w, h - 25));

    // a hidden bar takes no room
    top2.ShowWindow(SW_HIDE);
    pFrame->RecalcLayout();
    EXPECT_EQ(ChildRect(client.m_hWnd), CRect(0, 30, w, h - 25));

    // sizing the frame lays it out again by itself
    pFrame->SetWindowPos(nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    pFrame->GetClientRect(&rc);
    EXPECT_EQ(ChildRect(top1.m_hWnd), CRect(0, 0, rc.Width(), 30));
    EXPECT_EQ(ChildRect(bottom.m_hWnd), CRect(0, rc.Height() - 25, rc.Width(), rc.Height()));
    EXPECT_EQ(ChildRect(client.m_hWnd), CRect(0, 30, rc.Width(), rc.Height() - 25));

    // bars higher than the frame get what there is; the client window gets nothing
    pFrame->SetWindowPos(nullptr, 0, 0, 200, 60, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    pFrame->GetClientRect(&rc);
    CRect rcClient = ChildRect(client.m_hWnd);
    EXPECT_EQ(rcClient.Height(), 0);
    EXPECT_LE(ChildRect(bottom.m_hWnd).bottom, rc.Height());
    pFrame->DestroyWindow();   // the frame deletes itself
}

TEST(FxFrameLayout, AFixedSizeBarKeepsItsOwnSizeAtTheLeftEdge)
{
    auto* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(nullptr, u"Layout", WS_OVERLAPPEDWINDOW, CRect(40, 40, 540, 440)));
    CFixedBar top(30), fixed(50);
    ASSERT_TRUE(top.CreateBar(pFrame, CBRS_TOP, AFX_IDW_TOOLBAR));
    // the border, tooltip and fly-by bits do not make the bar dynamic
    ASSERT_TRUE(fixed.CreateBar(pFrame, CBRS_TOP | CBRS_BORDER_ANY | CBRS_BORDER_3D | CBRS_TOOLTIPS | CBRS_FLYBY |
                                            CBRS_SIZE_FIXED,
                                AFX_IDW_TOOLBAR + 1));
    CWnd client;
    ASSERT_TRUE(client.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), pFrame, AFX_IDW_PANE_FIRST));
    pFrame->RecalcLayout();
    CRect rc;
    pFrame->GetClientRect(&rc);
    EXPECT_EQ(ChildRect(top.m_hWnd), CRect(0, 0, rc.Width(), 30));
    EXPECT_EQ(ChildRect(fixed.m_hWnd), CRect(0, 30, 120, 80));
    EXPECT_EQ(ChildRect(client.m_hWnd), CRect(0, 80, rc.Width(), rc.Height()));
    pFrame->DestroyWindow();
}

TEST(FxFrameLayout, TheMainFrameGoingAwayEndsTheMessageLoop)
{
    CWinApp app(u"FxFrameTest");
    auto* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(nullptr, u"Main", WS_OVERLAPPEDWINDOW, CRect(40, 40, 340, 240)));
    app.m_pMainWnd = pFrame;
    pFrame->SendMessage(WM_CLOSE);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    MSG msg;
    EXPECT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

namespace {

class CCountedFrame : public CFrameWnd {
public:
    ~CCountedFrame() override { ++s_deleted; }
    static inline int s_deleted = 0;
};

}  // namespace

TEST(FxFrameLayout, AFrameThatCannotBeMadeIsDeletedLikeADestroyedOne)
{
    CCountedFrame::s_deleted = 0;
    // a menu resource that does not exist
    EXPECT_FALSE((new CCountedFrame)->Create(nullptr, u"No menu", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), nullptr,
                                             MAKEINTRESOURCEW(28999)));
    EXPECT_EQ(CCountedFrame::s_deleted, 1);
    // a window class that does not exist
    EXPECT_FALSE((new CCountedFrame)->Create(u"NoSuchFrameClass", u"No class", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100)));
    EXPECT_EQ(CCountedFrame::s_deleted, 2);
}

namespace {

// Handles one command of the menu; the frame handles another.
class CMenuApp : public CWinApp {
public:
    CMenuApp() : CWinApp(u"FxFrameTest") {}
    int others = 0;
protected:
    afx_msg void OnOther() { ++others; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMenuApp, CWinApp)
    ON_COMMAND(ID_FXWIN_CMD_OTHER, OnOther)
END_MESSAGE_MAP()

class CMenuFrame : public CFrameWnd {
public:
    int ones = 0;
protected:
    afx_msg void OnOne() { ++ones; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMenuFrame, CFrameWnd)
    ON_COMMAND(ID_FXWIN_CMD_FIRST, OnOne)
END_MESSAGE_MAP()

}  // namespace

TEST(FxFrameLayout, MenuCommandsGoToTheFrameThenTheApplicationAndItemsNobodyHandlesAreDisabled)
{
    CMenuApp app;
    auto* pFrame = new CMenuFrame;
    ASSERT_TRUE(pFrame->Create(nullptr, u"Menu", WS_OVERLAPPEDWINDOW, CRect(40, 40, 340, 240), nullptr,
                               MAKEINTRESOURCEW(IDR_FXWIN_MENU)));
    CMenu* pPopup = pFrame->GetMenu() ? pFrame->GetMenu()->GetSubMenu(0) : nullptr;
    ASSERT_NE(pPopup, nullptr);
    pFrame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pPopup->m_hMenu), 0);
    EXPECT_FALSE(pPopup->GetMenuState(ID_FXWIN_CMD_FIRST, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(pPopup->GetMenuState(ID_FXWIN_CMD_OTHER, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(pPopup->GetMenuState(ID_FXWIN_CMD_FIRST + 1, MF_BYCOMMAND) & MF_GRAYED);
    pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FXWIN_CMD_FIRST, 0), 0);
    pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FXWIN_CMD_OTHER, 0), 0);
    EXPECT_EQ(pFrame->ones, 1);
    EXPECT_EQ(app.others, 1);
    pFrame->DestroyWindow();
}
