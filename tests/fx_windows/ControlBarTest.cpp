// Control bars: their default layout sizes, the update of their controls in the application's
// idle pass through the handlers of the frame that owns them, and the commands of their
// controls reaching that frame.
#include "tests/support/TestSupport.h"
#include "fx/ControlBar.h"
#include "fx/Controls.h"
#include "fx/FrameWnd.h"
#include "fx/WinApp.h"

namespace {

const UINT ID_BAR_DISABLED = 28501;   // its update handler disables it
const UINT ID_BAR_HANDLED = 28502;    // a command handler only
const UINT ID_BAR_ORPHAN = 28503;     // nobody handles it
const UINT ID_BAR_CHECKED = 28504;    // its update handler checks it

// A bar that updates its child controls.
class CButtonBar : public CControlBar {
public:
    int updates = 0;
    BOOL lastDisableFlag = FALSE;
    CFrameWnd* lastTarget = nullptr;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override
    {
        ++updates;
        lastTarget = pTarget;
        lastDisableFlag = bDisableIfNoHndler;
        UpdateDialogControls(pTarget, bDisableIfNoHndler);
    }
};

class CBarFrame : public CFrameWnd {
public:
    int handled = 0;
protected:
    afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    afx_msg void OnUpdateChecked(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    afx_msg void OnHandled() { ++handled; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBarFrame, CFrameWnd)
    ON_UPDATE_COMMAND_UI(ID_BAR_DISABLED, OnUpdateDisabled)
    ON_UPDATE_COMMAND_UI(ID_BAR_CHECKED, OnUpdateChecked)
    ON_COMMAND(ID_BAR_HANDLED, OnHandled)
END_MESSAGE_MAP()

// Ends the run loop after one whole idle pass.
class COneIdlePassApp : public CWinApp {
public:
    COneIdlePassApp() : CWinApp(u"FxBarTest") {}
    BOOL OnIdle(LONG lCount) override
    {
        BOOL more = CWinApp::OnIdle(lCount);
        if (lCount == 0) ::PostQuitMessage(0);
        return more;
    }
};

struct BarFixture {
    CBarFrame* pFrame = new CBarFrame;
    CButtonBar bar;
    CButton buttons[4];

    BOOL Make()
    {
        if (!pFrame->Create(nullptr, u"Bars", WS_OVERLAPPEDWINDOW, CRect(60, 60, 560, 260))) return FALSE;
        if (!bar.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 40), pFrame, AFX_IDW_TOOLBAR)) return FALSE;
        const UINT ids[4] = {ID_BAR_DISABLED, ID_BAR_HANDLED, ID_BAR_ORPHAN, ID_BAR_CHECKED};
        for (int i = 0; i < 4; ++i) {
            DWORD style = WS_CHILD | WS_VISIBLE | (i == 3 ? BS_CHECKBOX : BS_PUSHBUTTON);
            if (!buttons[i].Create(u"b", style, CRect(i * 110, 5, i * 110 + 100, 30), &bar, ids[i])) return FALSE;
        }
        pFrame->ShowWindow(SW_SHOWNOACTIVATE);
        return TRUE;
    }
    ~BarFixture()
    {
        if (pFrame->m_hWnd)
            pFrame->DestroyWindow();
        else
            delete pFrame;
    }
};

}  // namespace

TEST(FxControlBar, DefaultSizesStretchAlongTheEdgeOnly)
{
    CButtonBar bar;
    struct Case {
        DWORD mode;
        LONG cx, cy;
    } cases[] = {
        {0, 0, 0},
        {LM_HORZ, 0, 0},
        {LM_STRETCH | LM_HORZ | LM_HORZDOCK, 32767, 0},
        {LM_STRETCH | LM_VERTDOCK, 0, 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CSize dynamic = bar.CalcDynamicLayout(-1, c.mode);
        EXPECT_EQ(dynamic.cx, c.cx);
        EXPECT_EQ(dynamic.cy, c.cy);
        EXPECT_TRUE(bar.CalcFixedLayout((c.mode & LM_STRETCH) != 0, (c.mode & LM_HORZ) != 0) == dynamic);
    }
}

TEST(FxControlBar, TheIdlePassUpdatesTheBarsControlsThroughItsFrame)
{
    COneIdlePassApp app;
    BarFixture f;
    ASSERT_TRUE(f.Make());
    app.m_pMainWnd = f.pFrame;
    app.Run();
    app.m_pMainWnd = nullptr;
    EXPECT_GE(f.bar.updates, 1);
    EXPECT_EQ(f.bar.lastTarget, f.pFrame);
    EXPECT_TRUE(f.bar.lastDisableFlag);
    EXPECT_FALSE(f.buttons[0].IsWindowEnabled());
    EXPECT_TRUE(f.buttons[1].IsWindowEnabled());
    EXPECT_FALSE(f.buttons[2].IsWindowEnabled());
    EXPECT_EQ(f.buttons[3].GetCheck(), BST_CHECKED);

    // without the disable flag a button without handlers keeps its state
    f.buttons[2].EnableWindow(TRUE);
    f.bar.SendMessage(WM_IDLEUPDATECMDUI, FALSE);
    EXPECT_TRUE(f.buttons[2].IsWindowEnabled());
    EXPECT_FALSE(f.buttons[0].IsWindowEnabled());

    // a hidden bar is not updated
    f.bar.ShowWindow(SW_HIDE);
    int updates = f.bar.updates;
    f.bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_EQ(f.bar.updates, updates);
}

TEST(FxControlBar, CommandsOfTheBarsControlsReachTheOwningFrame)
{
    BarFixture f;
    ASSERT_TRUE(f.Make());
    auto click = [&f] {
        f.bar.SendMessage(WM_COMMAND, MAKEWPARAM(ID_BAR_HANDLED, BN_CLICKED), reinterpret_cast<LPARAM>(f.buttons[1].m_hWnd));
    };
    click();
    EXPECT_EQ(f.pFrame->handled, 1);
    // a bar owned by another window sends them there
    CFrameWnd* pOther = new CBarFrame;
    ASSERT_TRUE(pOther->Create(nullptr, u"Owner", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100)));
    f.bar.SetOwner(pOther);
    click();
    EXPECT_EQ(f.pFrame->handled, 1);
    EXPECT_EQ(static_cast<CBarFrame*>(pOther)->handled, 1);
    f.bar.SetOwner(nullptr);
    pOther->DestroyWindow();
}
