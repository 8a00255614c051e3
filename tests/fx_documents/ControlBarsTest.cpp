// Control bars of a frame: docking on the sides, floating, the bar state kept in the profile, a
// dock bar the frame replaces, toolbars from their resource, the status bar's owner-drawn pane
// and the dialog bar.
#include "tests/support/PumpUntil.h"
#include "tests/fx_documents/FxDocTestSupport.h"
#include "tests/support/TestProfile.h"

namespace {

// A frame with dock bars on every side, shown.
CFrameWnd* MakeDockingFrame(const CRect& rc = CRect(60, 60, 660, 460))
{
    auto* pFrame = new CFrameWnd;
    if (!pFrame->Create(nullptr, u"Docking", WS_OVERLAPPEDWINDOW | WS_VISIBLE, rc)) return nullptr;
    pFrame->EnableDocking(CBRS_ALIGN_ANY);
    return pFrame;
}

// A toolbar of the test resource, dockable anywhere.
bool MakeToolBar(CToolBar& bar, CFrameWnd* pFrame, UINT nID = AFX_IDW_TOOLBAR)
{
    if (!bar.CreateEx(pFrame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS, CRect(2, 2, 2, 2), nID))
        return false;
    if (!bar.LoadToolBar(IDR_FXDOC_TOOLBAR)) return false;
    bar.SetWindowText(u"Colours");
    bar.EnableDocking(CBRS_ALIGN_ANY);
    return true;
}

// The rectangle of a window in its frame's client coordinates.
CRect RectIn(HWND hWnd, HWND hWndFrame)
{
    CRect rc;
    ::GetWindowRect(hWnd, &rc);
    ::MapWindowPoints(nullptr, hWndFrame, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

UINT ParentId(const CWnd& wnd)
{
    return static_cast<UINT>(::GetDlgCtrlID(::GetParent(wnd.m_hWnd)));
}

void DrainQuit()
{
    PumpMessages();
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

}  // namespace

TEST(FxControlBars, AToolbarDocksOnEachSideLyingAlongIt)
{
    CFrameWnd* pFrame = MakeDockingFrame();
    ASSERT_NE(pFrame, nullptr);
    CToolBar bar;
    ASSERT_TRUE(MakeToolBar(bar, pFrame));
    EXPECT_EQ(bar.GetCount(), 4);
    EXPECT_EQ(bar.GetItemID(0), static_cast<UINT>(ID_FXDOC_RED));
    EXPECT_EQ(bar.GetItemID(1), 0u);   // the separator
    struct Side {
        UINT nDockID;
        bool bHorz;
    } sides[] = {
        {AFX_IDW_DOCKBAR_LEFT, false},
        {AFX_IDW_DOCKBAR_TOP, true},
        {AFX_IDW_DOCKBAR_RIGHT, false},
        {AFX_IDW_DOCKBAR_BOTTOM, true},
    };
    CRect rcClient;
    for (const Side& side : sides) {
        pFrame->DockControlBar(&bar, side.nDockID);
        pFrame->GetClientRect(&rcClient);
        EXPECT_EQ(ParentId(bar), side.nDockID);
        CRect rcBar = RectIn(bar.m_hWnd, pFrame->m_hWnd);
        CRect rcButton0, rcButton3;
        bar.GetItemRect(0, &rcButton0);
        bar.GetItemRect(3, &rcButton3);
        if (side.bHorz) {
            // along the top or bottom edge: buttons side by side
            EXPECT_EQ(rcButton0.top, rcButton3.top) << side.nDockID;
            EXPECT_LT(rcBar.Height(), rcBar.Width()) << side.nDockID;
            EXPECT_TRUE(side.nDockID == AFX_IDW_DOCKBAR_TOP ? rcBar.top == 0 : rcBar.bottom == rcClient.bottom);
        } else {
            // along the left or right edge: buttons one below the other
            EXPECT_EQ(rcButton0.left, rcButton3.left) << side.nDockID;
            EXPECT_GT(rcBar.Height(), rcBar.Width()) << side.nDockID;
            EXPECT_TRUE(side.nDockID == AFX_IDW_DOCKBAR_LEFT ? rcBar.left == 0 : rcBar.right == rcClient.right);
        }
        EXPECT_EQ(bar.GetBarStyle() & CBRS_ALIGN_ANY,
                  static_cast<DWORD>(side.nDockID == AFX_IDW_DOCKBAR_LEFT     ? CBRS_ALIGN_LEFT
                                     : side.nDockID == AFX_IDW_DOCKBAR_TOP    ? CBRS_ALIGN_TOP
                                     : side.nDockID == AFX_IDW_DOCKBAR_RIGHT  ? CBRS_ALIGN_RIGHT
                                                                               : CBRS_ALIGN_BOTTOM));
    }
    pFrame->DestroyWindow();
}

TEST(FxControlBars, BarsComeBackWhereTheyWereInANewFrame)
{
    TestProfileApp profile(u"FxBarState");
    // docked left in a second row beside another bar; floating at a place; hidden
    CPoint floatAt(300, 240);
    CRect rcFloatSaved;
    {
        CFrameWnd* pFrame = MakeDockingFrame();
        ASSERT_NE(pFrame, nullptr);
        CToolBar left1, left2, floating;
        ASSERT_TRUE(MakeToolBar(left1, pFrame, AFX_IDW_TOOLBAR));
        ASSERT_TRUE(MakeToolBar(left2, pFrame, AFX_IDW_TOOLBAR + 1));
        ASSERT_TRUE(MakeToolBar(floating, pFrame, AFX_IDW_TOOLBAR + 2));
        pFrame->DockControlBar(&left1, AFX_IDW_DOCKBAR_LEFT);
        pFrame->DockControlBar(&left2, AFX_IDW_DOCKBAR_LEFT);
        pFrame->DockControlBar(&floating, AFX_IDW_DOCKBAR_TOP);
        pFrame->FloatControlBar(&floating, floatAt);
        ASSERT_TRUE(floating.IsFloating());
        EXPECT_NE(::GetParent(floating.m_hWnd), pFrame->m_hWnd);
        ::GetWindowRect(::GetParent(floating.m_hWnd), &rcFloatSaved);
        EXPECT_EQ(rcFloatSaved.TopLeft(), floatAt);
        // the floating frame carries the bar's title
        EXPECT_EQ(TextOf(::GetParent(floating.m_hWnd)), u"Colours");
        auto* pLeft = static_cast<CDockBar*>(pFrame->GetControlBar(AFX_IDW_DOCKBAR_LEFT));
        ASSERT_NE(pLeft, nullptr);
        EXPECT_EQ(pLeft->GetRowCount(), 2);
        pFrame->ShowControlBar(&left1, FALSE);
        pFrame->SaveBarState(u"General695");
        pFrame->DestroyWindow();
        EXPECT_FALSE(::IsWindow(floating.m_hWnd));   // the floating frame goes with its frame
    }
    CFrameWnd* pFrame = MakeDockingFrame(CRect(80, 80, 700, 520));
    ASSERT_NE(pFrame, nullptr);
    CToolBar left1, left2, floating;
    ASSERT_TRUE(MakeToolBar(left1, pFrame, AFX_IDW_TOOLBAR));
    ASSERT_TRUE(MakeToolBar(left2, pFrame, AFX_IDW_TOOLBAR + 1));
    ASSERT_TRUE(MakeToolBar(floating, pFrame, AFX_IDW_TOOLBAR + 2));
    // all start at the top
    pFrame->DockControlBar(&left1, AFX_IDW_DOCKBAR_TOP);
    pFrame->DockControlBar(&left2, AFX_IDW_DOCKBAR_TOP);
    pFrame->DockControlBar(&floating, AFX_IDW_DOCKBAR_TOP);
    pFrame->LoadBarState(u"General695");

    EXPECT_EQ(ParentId(left2), static_cast<UINT>(AFX_IDW_DOCKBAR_LEFT));
    EXPECT_EQ(ParentId(left1), static_cast<UINT>(AFX_IDW_DOCKBAR_LEFT));
    EXPECT_FALSE(left1.IsVisible());
    EXPECT_TRUE(left2.IsVisible());
    int nRow1 = -1, nRow2 = -1, nPos = 0;
    auto* pLeft = static_cast<CDockBar*>(pFrame->GetControlBar(AFX_IDW_DOCKBAR_LEFT));
    ASSERT_NE(pLeft, nullptr);
    EXPECT_TRUE(pLeft->FindBar(&left1, nRow1, nPos));
    EXPECT_TRUE(pLeft->FindBar(&left2, nRow2, nPos));
    EXPECT_EQ(nRow1, 0);
    EXPECT_EQ(nRow2, 1);
    // the hidden bar takes no room: the visible one is at the frame's left edge
    EXPECT_EQ(RectIn(left2.m_hWnd, pFrame->m_hWnd).left, 0);
    ASSERT_TRUE(floating.IsFloating());
    CRect rcFloat;
    ::GetWindowRect(::GetParent(floating.m_hWnd), &rcFloat);
    EXPECT_EQ(rcFloat.TopLeft(), rcFloatSaved.TopLeft());
    EXPECT_TRUE(floating.IsVisible());
    // the top dock bar is empty again and takes no room
    auto* pTop = pFrame->GetControlBar(AFX_IDW_DOCKBAR_TOP);
    ASSERT_NE(pTop, nullptr);
    EXPECT_EQ(RectIn(pTop->m_hWnd, pFrame->m_hWnd).Height(), 0);

    // a double-click on the floating frame's caption docks the bar back
    ::SendMessageW(::GetParent(floating.m_hWnd), WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    EXPECT_FALSE(floating.IsFloating());
    EXPECT_EQ(::GetParent(::GetParent(floating.m_hWnd)), pFrame->m_hWnd);
    pFrame->DestroyWindow();
}

namespace {

// A dock bar of the program's own, painting itself.
class CThemedDockBar : public CDockBar {
public:
    int m_nPaints = 0;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC)
    {
        m_nPaints++;
        return CDockBar::OnEraseBkgnd(pDC);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CThemedDockBar, CDockBar)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

}  // namespace

TEST(FxControlBars, AReplacedDockBarReceivesTheBarsDockedOnItsSide)
{
    CFrameWnd* pFrame = MakeDockingFrame();
    ASSERT_NE(pFrame, nullptr);
    // the frame's own left dock bar goes; one of the program's takes its id
    CControlBar* pOld = pFrame->GetControlBar(AFX_IDW_DOCKBAR_LEFT);
    ASSERT_NE(pOld, nullptr);
    ASSERT_TRUE(pOld->IsDockBar());
    pFrame->RemoveControlBar(pOld);
    pOld->DestroyWindow();   // it deletes itself
    auto* pNew = new CThemedDockBar;
    pNew->m_bAutoDelete = TRUE;
    ASSERT_TRUE(pNew->Create(pFrame, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_LEFT, AFX_IDW_DOCKBAR_LEFT));
    EXPECT_EQ(pFrame->GetControlBar(AFX_IDW_DOCKBAR_LEFT), pNew);
    // the window class a frame hooks its dock bars by
    WCHAR cls[64] = {};
    ::GetClassNameW(pNew->m_hWnd, cls, 64);
    EXPECT_EQ(u16(cls), u"AfxControlBar140su");

    CToolBar bar;
    ASSERT_TRUE(MakeToolBar(bar, pFrame));
    pFrame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
    EXPECT_EQ(::GetParent(bar.m_hWnd), pNew->m_hWnd);
    EXPECT_EQ(bar.m_pDockBar, pNew);
    CRect rcDock = RectIn(pNew->m_hWnd, pFrame->m_hWnd), rcBar;
    bar.GetWindowRect(&rcBar);
    EXPECT_EQ(rcDock.left, 0);
    EXPECT_EQ(rcDock.Width(), rcBar.Width());
    pFrame->UpdateWindow();
    pNew->RedrawWindow();
    EXPECT_GT(pNew->m_nPaints, 0);
    pFrame->DestroyWindow();
}

namespace {

// A status bar whose owner-drawn pane is filled with one colour; a toolbar counting the custom
// draw notifications that come back to it.
class CPaintedStatusBar : public CStatusBar {
public:
    int m_nDrawn = 0;
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
    {
        m_nDrawn++;
        HBRUSH hBrush = ::CreateSolidBrush(RGB(200, 30, 160));
        ::FillRect(lpDIS->hDC, &lpDIS->rcItem, hBrush);
        ::DeleteObject(hBrush);
    }
};

class CDrawnToolBar : public CToolBar {
public:
    int m_nCustomDraw = 0;

protected:
    afx_msg void OnCustomDraw(NMHDR*, LRESULT* pResult)
    {
        m_nCustomDraw++;
        *pResult = CDRF_DODEFAULT;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDrawnToolBar, CToolBar)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
END_MESSAGE_MAP()

// Handles one toolbar command, enables another and checks a third.
class CCommandFrame : public CFrameWnd {
public:
    int m_nRed = 0;
    int m_nGo = 0;

protected:
    afx_msg void OnRed() { m_nRed++; }
    afx_msg void OnGo() { m_nGo++; }
    afx_msg void OnUpdateGreen(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    afx_msg void OnUpdateRed(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
    afx_msg void OnUpdatePaneText(CCmdUI* pCmdUI) { pCmdUI->SetText(u"Updated"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCommandFrame, CFrameWnd)
    ON_COMMAND(ID_FXDOC_RED, OnRed)
    ON_COMMAND(IDC_FXDOC_BAR_BUTTON, OnGo)
    ON_UPDATE_COMMAND_UI(ID_FXDOC_GREEN, OnUpdateGreen)
    ON_UPDATE_COMMAND_UI(ID_FXDOC_RED, OnUpdateRed)
    ON_UPDATE_COMMAND_UI(ID_FXDOC_PANE_TEXT, OnUpdatePaneText)
END_MESSAGE_MAP()

}  // namespace

TEST(FxControlBars, TheStatusBarsOwnerDrawnPaneIsPaintedByDrawItem)
{
    auto* pFrame = new CCommandFrame;
    ASSERT_TRUE(pFrame->Create(nullptr, u"Status", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 600, 400)));
    CPaintedStatusBar status;
    ASSERT_TRUE(status.Create(pFrame));
    const UINT indicators[] = {ID_SEPARATOR, ID_FXDOC_PANE_DRAWN, ID_FXDOC_PANE_TEXT};
    EXPECT_TRUE(status.SetIndicators(indicators, 3));
    status.SetPaneStyle(1, SBPS_OWNERDRAW);
    EXPECT_EQ(status.GetPaneText(2).Str(), u"Ready now");
    pFrame->RecalcLayout();
    pFrame->UpdateWindow();
    status.RedrawWindow();
    EXPECT_TRUE(PumpFor("the status bar to draw its panes", [&] { return status.m_nDrawn > 0; }));

    // the panes: the stretching one takes the room the others leave; the bar lies at the bottom
    CRect rc0, rc1, rc2, rcClient;
    status.GetItemRect(0, &rc0);
    status.GetItemRect(1, &rc1);
    status.GetItemRect(2, &rc2);
    status.GetClientRect(&rcClient);
    EXPECT_GT(rc0.Width(), rc1.Width());
    EXPECT_LE(rc2.right, rcClient.right);
    pFrame->GetClientRect(&rcClient);
    EXPECT_EQ(RectIn(status.m_hWnd, pFrame->m_hWnd).bottom, rcClient.bottom);

    // the pixels of the drawn pane are DrawItem's colour; those of the text pane are not
    int w = 0, h = 0;
    std::vector<DWORD> px;
    ASSERT_TRUE(CaptureWindowPixels(status.m_hWnd, w, h, px));
    auto at = [&](const CRect& r) { return px[static_cast<size_t>((r.top + r.bottom) / 2) * w + (r.left + r.right) / 2]; };
    EXPECT_EQ(at(rc1), 0xC81EA0u);
    EXPECT_NE(at(rc2), 0xC81EA0u);

    // the idle update sets a pane's text through the frame's handler
    status.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_EQ(status.GetPaneText(2).Str(), u"Updated");
    pFrame->DestroyWindow();
}

TEST(FxControlBars, ToolbarButtonsFollowTheFrameAndTheirDrawingComesBackToTheBar)
{
    auto* pFrame = new CCommandFrame;
    ASSERT_TRUE(pFrame->Create(nullptr, u"Buttons", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 600, 400)));
    pFrame->EnableDocking(CBRS_ALIGN_ANY);
    CDrawnToolBar bar;
    ASSERT_TRUE(bar.CreateEx(pFrame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP));
    ASSERT_TRUE(bar.LoadToolBar(IDR_FXDOC_TOOLBAR));
    bar.EnableDocking(CBRS_ALIGN_ANY);
    pFrame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);

    // sizes: the buttons take the size asked for; a separator takes its width
    bar.SetSizes(CSize(30, 28), CSize(16, 15));
    bar.SetButtonInfo(1, 0, TBBS_SEPARATOR, 40);
    pFrame->RecalcLayout();
    CRect rcButton, rcSep;
    bar.GetItemRect(0, &rcButton);
    bar.GetItemRect(1, &rcSep);
    EXPECT_EQ(rcButton.Size(), CSize(30, 28));
    EXPECT_EQ(rcSep.Width(), 40);
    UINT nID = 0, nStyle = 0;
    int iImage = 0;
    bar.GetButtonInfo(1, nID, nStyle, iImage);
    EXPECT_EQ(nStyle & 0xFFFF, static_cast<UINT>(TBBS_SEPARATOR));
    EXPECT_EQ(iImage, 40);

    // the idle update: handled ones enabled and checked, others disabled
    bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_FALSE(bar.GetButtonStyle(0) & TBBS_DISABLED);
    EXPECT_TRUE(bar.GetButtonStyle(2) & TBBS_CHECKED);
    EXPECT_TRUE(bar.GetButtonStyle(3) & TBBS_DISABLED);

    // a click on a button reaches the frame
    CRect rcRed;
    bar.GetItemRect(0, &rcRed);
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rcRed.left + 5, rcRed.top + 5));
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(rcRed.left + 5, rcRed.top + 5));
    EXPECT_EQ(pFrame->m_nRed, 1);

    // the control's custom drawing notifications are the bar's own
    bar.RedrawWindow();
    EXPECT_TRUE(PumpFor("the bar's custom drawing notifications", [&] { return bar.m_nCustomDraw > 0; }));

    // floating, outside the frame's windows, the bar is still updated with the frame and its
    // clicks still reach the frame
    pFrame->FloatControlBar(&bar, CPoint(200, 200));
    bar.SetButtonStyle(2, bar.GetButtonStyle(2) & ~TBBS_CHECKED);
    pFrame->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_TRUE(bar.GetButtonStyle(2) & TBBS_CHECKED);
    bar.GetItemRect(0, &rcRed);
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rcRed.left + 5, rcRed.top + 5));
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(rcRed.left + 5, rcRed.top + 5));
    EXPECT_EQ(pFrame->m_nRed, 2);
    pFrame->DestroyWindow();
}

TEST(FxControlBars, AToolbarsBordersAddToItsSize)
{
    auto* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(nullptr, u"Borders", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 600, 400)));
    CToolBar bar;
    bar.m_cyTopBorder = 5;
    bar.m_cyBottomBorder = 3;
    ASSERT_TRUE(bar.Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP));
    ASSERT_TRUE(bar.LoadToolBar(IDR_FXDOC_TOOLBAR));
    bar.SetSizes(CSize(24, 22), CSize(16, 15));
    pFrame->RecalcLayout();
    CRect rcBar, rcButton;
    bar.GetWindowRect(&rcBar);
    bar.GetItemRect(0, &rcButton);
    EXPECT_EQ(rcBar.Height(), 22 + 5 + 3);
    // the buttons start below the top border
    CPoint pt(rcButton.left, rcButton.top);
    bar.ClientToScreen(&pt);
    EXPECT_EQ(pt.y - rcBar.top, 5);
    pFrame->DestroyWindow();
}

TEST(FxControlBars, ADialogBarHasItsTemplatesSizeAndItsButtonsReachTheFrame)
{
    auto* pFrame = new CCommandFrame;
    ASSERT_TRUE(pFrame->Create(nullptr, u"Dialog bar", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 600, 400)));
    CDialogBar bar;
    ASSERT_TRUE(bar.Create(pFrame, IDD_FXDOC_BAR, WS_VISIBLE | CBRS_TOP, AFX_IDW_DIALOGBAR));
    EXPECT_GT(bar.m_sizeDefault.cx, 0);
    EXPECT_GT(bar.m_sizeDefault.cy, 0);
    pFrame->RecalcLayout();
    CRect rcClient;
    pFrame->GetClientRect(&rcClient);
    CRect rcBar = RectIn(bar.m_hWnd, pFrame->m_hWnd);
    EXPECT_EQ(rcBar.top, 0);
    EXPECT_EQ(rcBar.Height(), bar.m_sizeDefault.cy);
    EXPECT_EQ(rcBar.Width(), rcClient.Width());
    // docked along a side: the template's width
    EXPECT_EQ(bar.CalcFixedLayout(TRUE, FALSE).cx, bar.m_sizeDefault.cx);
    // the button's command goes to the frame
    HWND hWndButton = ::GetDlgItem(bar.m_hWnd, IDC_FXDOC_BAR_BUTTON);
    ASSERT_NE(hWndButton, nullptr);
    ::SendMessageW(hWndButton, BM_CLICK, 0, 0);
    EXPECT_EQ(pFrame->m_nGo, 1);
    // the bar takes no room once hidden
    pFrame->ShowControlBar(&bar, FALSE);
    EXPECT_FALSE(bar.IsVisible());
    pFrame->DestroyWindow();
    DrainQuit();
}
