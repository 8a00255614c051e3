// Command routing: commands and command ranges reach their handlers, update handlers drive
// menu items when a popup opens and the controls of a bar in the application's idle pass.
#include "tests/fx_windows/FxWinTestSupport.h"
#include "tests/fx_windows/FxWinTestIds.h"
#include "fx/WinApp.h"
#include "fx/Wnd.h"
#include "fx/Dialog.h"
#include "fx/CommandIds.h"

namespace {

class CTestMainWnd : public CWnd {
public:
    std::vector<UINT> rangeCommands;
    int otherCommands = 0;
    BOOL disableThree = TRUE;

    BOOL CreateMain()
    {
        LPCWSTR cls = AfxRegisterWndClass(0, ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)),
                                          reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
        if (!CreateEx(0, cls, u"Main", WS_OVERLAPPEDWINDOW, 50, 50, 400, 300, nullptr, nullptr)) return FALSE;
        if (!m_menu.LoadMenu(IDR_FXWIN_MENU)) return FALSE;
        SetMenu(&m_menu);
        return TRUE;
    }
    CMenu m_menu;

protected:
    afx_msg void OnRange(UINT nID) { rangeCommands.push_back(nID); }
    afx_msg void OnOther() { ++otherCommands; }
    afx_msg void OnUpdateThree(CCmdUI* pCmdUI) { pCmdUI->Enable(!disableThree); }
    afx_msg void OnUpdateRange(CCmdUI* pCmdUI)
    {
        // 28304 checked, 28305 relabelled and marked as the chosen one of a group
        if (pCmdUI->m_nID == 28304) pCmdUI->SetCheck(1);
        if (pCmdUI->m_nID == 28305) {
            pCmdUI->SetText(u"Fi&ve (chosen)");
            pCmdUI->SetRadio(TRUE);
        }
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestMainWnd, CWnd)
    ON_COMMAND_RANGE(ID_FXWIN_CMD_FIRST, ID_FXWIN_CMD_LAST, OnRange)
    ON_COMMAND(ID_FXWIN_CMD_OTHER, OnOther)
    ON_UPDATE_COMMAND_UI(ID_FXWIN_CMD_FIRST + 2, OnUpdateThree)
    ON_UPDATE_COMMAND_UI_RANGE(ID_FXWIN_CMD_FIRST + 3, ID_FXWIN_CMD_LAST, OnUpdateRange)
END_MESSAGE_MAP()

// A bar: a child window whose buttons carry command ids; it updates them in the idle pass.
class CTestBar : public CWnd {
public:
    int updates = 0;
    CButton buttons[4];
protected:
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
    {
        ++updates;
        UpdateDialogControls(GetParent(), static_cast<BOOL>(wParam));
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestBar, CWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp(u"FxWinTest") {}
    int idlePasses = 0;
    BOOL OnIdle(LONG lCount) override
    {
        BOOL more = CWinApp::OnIdle(lCount);
        if (lCount == 0 && ++idlePasses == 1) ::PostQuitMessage(7);   // one whole pass, then end
        return more;
    }
};

// Runs the queue through the application's pump until it is empty.
void Pump(CWinApp& app)
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (!app.PumpMessage()) break;
    }
}

}  // namespace

TEST(FxWinCommands, PostedCommandReachesTheRangeHandlerAndItsUpdateHandlerDisablesTheMenuItem)
{
    CTestApp app;
    CTestMainWnd wnd;
    ASSERT_TRUE(wnd.CreateMain());
    app.m_pMainWnd = &wnd;
    ASSERT_EQ(AfxGetMainWnd(), &wnd);

    AfxGetMainWnd()->PostMessage(WM_COMMAND, MAKEWPARAM(28302, 0), 0);
    AfxGetMainWnd()->PostMessage(WM_COMMAND, MAKEWPARAM(ID_FXWIN_CMD_OTHER, 0), 0);
    Pump(app);
    ASSERT_EQ(wnd.rangeCommands.size(), 1u);
    EXPECT_EQ(wnd.rangeCommands[0], 28302u);
    EXPECT_EQ(wnd.otherCommands, 1);

    // the popup opens: update handlers set its items
    CMenu* pPopup = wnd.m_menu.GetSubMenu(0);
    ASSERT_TRUE(pPopup != nullptr);
    wnd.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pPopup->m_hMenu), 0);
    EXPECT_TRUE(pPopup->GetMenuState(28303, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(pPopup->GetMenuState(28302, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(pPopup->GetMenuState(28304, MF_BYCOMMAND) & MF_CHECKED);
    CString text;
    pPopup->GetMenuString(28305, text, MF_BYCOMMAND);
    EXPECT_EQ(text.Str(), u16(u"Fi&ve (chosen)"));
    MENUITEMINFOW mii = {sizeof mii, MIIM_FTYPE | MIIM_STATE};
    ASSERT_TRUE(::GetMenuItemInfoW(pPopup->m_hMenu, 28305, FALSE, &mii));
    EXPECT_TRUE(mii.fType & MFT_RADIOCHECK);
    EXPECT_TRUE(mii.fState & MFS_CHECKED);
    EXPECT_EQ(pPopup->GetMenuItemCount(), 7u);   // the separator stayed where it was

    // a disabled command sent from the menu or an accelerator is refused...
    wnd.PostMessage(WM_COMMAND, MAKEWPARAM(28303, 0), 0);
    Pump(app);
    EXPECT_EQ(wnd.rangeCommands.size(), 1u);
    // ...and carried out once its update handler enables it again
    wnd.disableThree = FALSE;
    wnd.PostMessage(WM_COMMAND, MAKEWPARAM(28303, 1), 0);
    Pump(app);
    ASSERT_EQ(wnd.rangeCommands.size(), 2u);
    EXPECT_EQ(wnd.rangeCommands[1], 28303u);
    wnd.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pPopup->m_hMenu), 0);
    EXPECT_FALSE(pPopup->GetMenuState(28303, MF_BYCOMMAND) & MF_GRAYED);

    // a frame-style window disables the items nobody handles
    pPopup->AppendMenu(MF_STRING, 28390, u"Nobody");
    wnd.m_bAutoMenuEnable = TRUE;
    wnd.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pPopup->m_hMenu), 0);
    EXPECT_TRUE(pPopup->GetMenuState(28390, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(pPopup->GetMenuState(28301, MF_BYCOMMAND) & MF_GRAYED);
    wnd.DestroyWindow();
}

TEST(FxWinCommands, TheIdlePassOfTheRunLoopUpdatesTheControlsOfABar)
{
    CTestApp app;
    CTestMainWnd wnd;
    ASSERT_TRUE(wnd.CreateMain());
    app.m_pMainWnd = &wnd;
    wnd.ShowWindow(SW_SHOW);
    CTestBar bar;
    ASSERT_TRUE(bar.Create(nullptr, u"bar", WS_VISIBLE, CRect(0, 0, 380, 40), &wnd, 100));
    // 28303: disabled by its update handler; 28304: checked; 28301: has a command handler
    // only; 28390: nobody handles it
    const UINT ids[4] = {28303, 28304, 28301, 28390};
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(bar.buttons[i].Create(u"b", WS_VISIBLE | BS_PUSHBUTTON, CRect(i * 90, 5, i * 90 + 80, 30), &bar, ids[i]));
    bar.buttons[1].ModifyStyle(0x0F, BS_CHECKBOX);

    int exitCode = app.Run();
    EXPECT_EQ(exitCode, 7);
    EXPECT_EQ(app.idlePasses, 1);
    EXPECT_GE(bar.updates, 1);
    EXPECT_FALSE(bar.buttons[0].IsWindowEnabled());
    EXPECT_EQ(bar.buttons[1].GetCheck(), BST_CHECKED);
    EXPECT_TRUE(bar.buttons[2].IsWindowEnabled());
    EXPECT_FALSE(bar.buttons[3].IsWindowEnabled());
    wnd.DestroyWindow();
}

namespace {

class CCommandApp : public CWinApp {
public:
    CCommandApp() : CWinApp(u"FxWinTest") {}
    int abouts = 0;
protected:
    afx_msg void OnAbout() { ++abouts; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCommandApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, OnAbout)
END_MESSAGE_MAP()

}  // namespace

TEST(FxWinCommands, CommandsADialogDoesNotHandleGoOnToTheApplication)
{
    CCommandApp app;
    CDialog dlg(IDD_FXWIN_EXCHANGE);
    ASSERT_TRUE(dlg.Create(IDD_FXWIN_EXCHANGE));
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(0xE140, 0), 0);
    EXPECT_EQ(app.abouts, 1);
    // a control notification with a small id is not a command: it stays with the dialog
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FXWIN_APPLY, BN_CLICKED), reinterpret_cast<LPARAM>(dlg.GetDlgItem(IDC_FXWIN_APPLY)->m_hWnd));
    EXPECT_EQ(app.abouts, 1);
    dlg.DestroyWindow();
}
