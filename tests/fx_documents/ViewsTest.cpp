// Views and frames around them: the scroll view's sizes, positions and wheel, the border left
// around a view, maximized children, the Window menu's list, the templates' strings and order,
// and saving an untitled document through the save dialog.
#include "tests/fx_documents/FxDocTestSupport.h"
#include "tests/fx_windows/FxWinTestSupport.h"
#include <algorithm>
#include <map>

namespace {

class CTestScrollView : public CScrollView {
public:
    void OnDraw(CDC*) override {}
    CPoint m_lastOrigin;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override
    {
        CScrollView::OnPrepareDC(pDC, pInfo);
        m_lastOrigin = pDC->GetViewportOrg();
    }
};

// A child frame that leaves a one-pixel border around its view.
class CBorderChild : public CMDIChildWnd {
    DECLARE_DYNCREATE(CBorderChild)
public:
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override
    {
        m_rectBorder.SetRect(1, 1, 1, 1);
        return CMDIChildWnd::PreCreateWindow(cs);
    }
};
IMPLEMENT_DYNCREATE(CBorderChild, CMDIChildWnd)

CView* FirstView(CDocument* pDoc)
{
    POSITION pos = pDoc->GetFirstViewPosition();
    return pDoc->GetNextView(pos);
}

}  // namespace

TEST(FxViews, AScrollViewScrollsWithinItsSizesByBarsAndWheel)
{
    auto* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(nullptr, u"Scroll", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(50, 50, 450, 350)));
    auto* pView = new CTestScrollView;
    ASSERT_TRUE(pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 150), pFrame, AFX_IDW_PANE_FIRST));
    pFrame->RecalcLayout();
    pView->SetScrollSizes(MM_TEXT, CSize(1000, 800), CSize(100, 90), CSize(10, 8));
    EXPECT_TRUE(pView->GetStyle() & WS_HSCROLL);
    EXPECT_TRUE(pView->GetStyle() & WS_VSCROLL);
    CRect rc;
    pView->GetClientRect(&rc);
    const int maxY = 800 - rc.Height(), maxX = 1000 - rc.Width();

    struct Step {
        UINT msg, code;
        int x, y;   // the position after it
    } steps[] = {
        {WM_VSCROLL, SB_LINEDOWN, 0, 8},   {WM_VSCROLL, SB_PAGEDOWN, 0, 98}, {WM_HSCROLL, SB_LINEDOWN, 10, 98},
        {WM_HSCROLL, SB_PAGEDOWN, 110, 98}, {WM_VSCROLL, SB_LINEUP, 110, 90}, {WM_VSCROLL, SB_BOTTOM, 110, maxY},
        {WM_VSCROLL, SB_PAGEDOWN, 110, maxY}, {WM_HSCROLL, SB_BOTTOM, maxX, maxY}, {WM_VSCROLL, SB_TOP, maxX, 0},
        {WM_HSCROLL, SB_TOP, 0, 0},         {WM_HSCROLL, SB_LINEUP, 0, 0},
    };
    for (const Step& s : steps) {
        pView->SendMessage(s.msg, MAKEWPARAM(s.code, 0), 0);
        EXPECT_EQ(pView->GetScrollPosition(), CPoint(s.x, s.y)) << s.msg << " " << s.code;
    }

    // painting moves the content with the position
    pView->ScrollToPosition(CPoint(50, 60));
    EXPECT_EQ(pView->GetScrollPosition(), CPoint(50, 60));
    pView->Invalidate();
    pView->UpdateWindow();
    EXPECT_EQ(pView->m_lastOrigin, CPoint(-50, -60));

    // a wheel notch down scrolls the lines the system asks for
    UINT nLines = 3;
    ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &nLines, 0);
    pView->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    EXPECT_EQ(pView->GetScrollPosition(), CPoint(50, (std::min)(maxY, 60 + static_cast<int>(nLines) * 8)));

    // larger than its content, the view needs no bars and shows it from the start
    pView->SetScrollSizes(MM_TEXT, CSize(50, 40));
    EXPECT_FALSE(pView->GetStyle() & WS_HSCROLL);
    EXPECT_FALSE(pView->GetStyle() & WS_VSCROLL);
    EXPECT_EQ(pView->GetScrollPosition(), CPoint(0, 0));

    // sizes in other units are kept as given and scrolled in pixels
    pView->SetScrollSizes(MM_LOENGLISH, CSize(1000, 1000));
    EXPECT_EQ(pView->GetTotalSize(), CSize(1000, 1000));
    int nMap = 0;
    SIZE total, page, line;
    pView->GetDeviceScrollSizes(nMap, total, page, line);
    HDC hDC = ::GetDC(nullptr);
    int dpiX = ::GetDeviceCaps(hDC, LOGPIXELSX);
    ::ReleaseDC(nullptr, hDC);
    EXPECT_EQ(nMap, MM_LOENGLISH);
    EXPECT_NEAR(total.cx, MulDiv(1000, dpiX, 100), 1);
    pFrame->DestroyWindow();
}

TEST(FxViews, ChildFramesKeepTheirBorderMaximizedStateAndWindowList)
{
    DocFixture f;
    ASSERT_NE(f.pMain, nullptr);
    auto* pBordered = new CMultiDocTemplate(IDR_FXDOC_ICONS, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CBorderChild),
                                            RUNTIME_CLASS(CTestView));
    f.app.AddDocTemplate(pBordered);

    // the templates in the order they were added, with the parts of their document strings
    POSITION pos = f.app.GetFirstDocTemplatePosition();
    std::vector<CDocTemplate*> order;
    while (pos) order.push_back(f.app.GetNextDocTemplate(pos));
    EXPECT_EQ(order, (std::vector<CDocTemplate*>{f.pIcons, f.pStrips, pBordered}));
    struct Part {
        CDocTemplate::DocStringIndex index;
        const char16_t* text;
    } parts[] = {{CDocTemplate::windowTitle, u""},       {CDocTemplate::docName, u"Strip"},
                 {CDocTemplate::fileNewName, u"Image strip"}, {CDocTemplate::filterName, u"Strips (*.tstr)"},
                 {CDocTemplate::filterExt, u".tstr"},      {CDocTemplate::regFileTypeId, u"Test.Strip"},
                 {CDocTemplate::regFileTypeName, u"Test Strip"}};
    for (const Part& p : parts) {
        CString s;
        EXPECT_EQ(f.pStrips->GetDocString(s, p.index), *p.text != 0) << p.index;
        EXPECT_EQ(s.Str(), p.text) << p.index;
    }

    // the view lies one pixel inside the child's client area
    CDocument* pDoc = pBordered->OpenDocumentFile(nullptr);
    ASSERT_NE(pDoc, nullptr);
    CView* pView = FirstView(pDoc);
    CFrameWnd* pChild = pView->GetParentFrame();
    CRect rcClient, rcView;
    pChild->GetClientRect(&rcClient);
    pView->GetWindowRect(&rcView);
    pChild->ScreenToClient(&rcView);
    EXPECT_EQ(rcView, CRect(1, 1, rcClient.right - 1, rcClient.bottom - 1));

    // a child made while the active one is maximized comes maximized
    static_cast<CMDIChildWnd*>(pChild)->MDIMaximize();
    BOOL bMax = FALSE;
    EXPECT_EQ(f.pMain->MDIGetActive(&bMax), pChild);
    EXPECT_TRUE(bMax);
    CDocument* pSecond = f.pIcons->OpenDocumentFile(nullptr);
    ASSERT_NE(pSecond, nullptr);
    CMDIChildWnd* pActive = f.pMain->MDIGetActive(&bMax);
    EXPECT_EQ(pActive, FirstView(pSecond)->GetParentFrame());
    EXPECT_TRUE(bMax);
    EXPECT_TRUE(pActive->IsZoomed());
    // restored, it is the active view that has the focus
    pActive->MDIRestore();
    f.pMain->MDIGetActive(&bMax);
    EXPECT_FALSE(bMax);
    EXPECT_EQ(pActive->GetActiveView(), FirstView(pSecond));

    // the Window popup of the menu shown lists both children
    HMENU hWindow = CMDIFrameWnd::GetWindowMenuPopup(::GetMenu(f.pMain->m_hWnd));
    ASSERT_NE(hWindow, nullptr);
    int nListed = 0;
    for (int i = 0; i < ::GetMenuItemCount(hWindow); i++)
        if (::GetMenuItemID(hWindow, i) >= AFX_IDM_FIRST_MDICHILD && ::GetMenuItemID(hWindow, i) != 0xFFFFFFFF) nListed++;
    EXPECT_EQ(nListed, 2);
}

TEST(FxViews, SavingAnUntitledDocumentAsksForItsNameWithTheSaveDialog)
{
    DocFixture f;
    ASSERT_NE(f.pMain, nullptr);
    auto* pDoc = static_cast<CTestDoc*>(f.pIcons->OpenDocumentFile(nullptr));
    ASSERT_NE(pDoc, nullptr);
    pDoc->m_text = u"named later";
    pDoc->SetModifiedFlag();
    const u16 path = TestTempDir() + u"\\named.tico";
    bool dialogSeen = false;
    ModalScript script(
        {[&] {},
         [&] {
             HWND hDlg = ::GetLastActivePopup(f.pMain->m_hWnd);
             if (!hDlg || hDlg == f.pMain->m_hWnd) return;
             dialogSeen = true;
             ::SendMessageW(hDlg, CDM_SETCONTROLTEXT, 0x47C, reinterpret_cast<LPARAM>(path.c_str()));
             ::SendMessageW(hDlg, CDM_SETCONTROLTEXT, 0x480, reinterpret_cast<LPARAM>(path.c_str()));
         },
         [&] {
             HWND hDlg = ::GetLastActivePopup(f.pMain->m_hWnd);
             if (hDlg && hDlg != f.pMain->m_hWnd) ::PostMessageW(hDlg, WM_COMMAND, IDOK, 0);
         }},
        [&] {
            HWND hDlg = ::GetLastActivePopup(f.pMain->m_hWnd);
            if (hDlg && hDlg != f.pMain->m_hWnd) ::PostMessageW(hDlg, WM_COMMAND, IDCANCEL, 0);
        });
    EXPECT_TRUE(pDoc->DoFileSave());
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(pDoc->GetPathName().CompareNoCase(path.c_str()), 0);
    EXPECT_EQ(pDoc->GetTitle().Str(), u"named.tico");
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_TRUE(FileExists(path));
}

namespace {

// A menu bar's hook on the MDI client: it keeps the menus it is handed instead of the frame.
class CMenuTakeover : public CWnd {
public:
    std::vector<HMENU> m_menus;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MDISETMENU) {
            m_menus.push_back(reinterpret_cast<HMENU>(wParam));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

}  // namespace

TEST(FxViews, AHookOnTheMdiClientMayTakeTheTemplatesMenusOver)
{
    DocFixture f;
    ASSERT_NE(f.pMain, nullptr);
    HMENU hMainMenu = ::GetMenu(f.pMain->m_hWnd);
    CMenuTakeover hook;
    ASSERT_TRUE(hook.SubclassWindow(f.pMain->m_hWndMDIClient));
    CDocument* pIcon = f.pIcons->OpenDocumentFile(nullptr);
    CDocument* pStrip = f.pStrips->OpenDocumentFile(nullptr);
    ASSERT_TRUE(pIcon && pStrip);
    ASSERT_FALSE(hook.m_menus.empty());
    EXPECT_EQ(hook.m_menus.back(), f.pStrips->m_hMenuShared);
    EXPECT_NE(std::find(hook.m_menus.begin(), hook.m_menus.end(), f.pIcons->m_hMenuShared), hook.m_menus.end());
    // the frame's own menu bar was left alone
    EXPECT_EQ(::GetMenu(f.pMain->m_hWnd), hMainMenu);
    f.app.CloseAllDocuments(FALSE);
    EXPECT_EQ(hook.m_menus.back(), hMainMenu);
    hook.UnsubclassWindow();
}

namespace {

// Records the windows that receive WM_DESTROY, in order, ahead of their own procedures.
std::vector<HWND> s_destroyed;
// (in a struct: a bare WNDPROC as a template argument loses its calling convention)
struct DestroyProc {
    WNDPROC proc = nullptr;
};
std::map<HWND, DestroyProc> s_destroyProcs;

LRESULT CALLBACK RecordDestroy(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WNDPROC proc = s_destroyProcs[hWnd].proc;
    if (message == WM_DESTROY) s_destroyed.push_back(hWnd);
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
        s_destroyProcs.erase(hWnd);
    }
    return ::CallWindowProcW(proc, hWnd, message, wParam, lParam);
}

void WatchDestroy(HWND hWnd)
{
    s_destroyProcs[hWnd].proc =
        reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordDestroy)));
}

}  // namespace

// The MDI client forgets its children on WM_DESTROY; a child still open after that refreshed
// the Window menu from freed memory (a crash once that memory was reused).
TEST(FxViews, AFrameDestroyedWithDocumentsOpenTakesItsChildrenDownBeforeTheMdiClient)
{
    DocFixture f;
    ASSERT_NE(f.pMain, nullptr);
    for (int i = 0; i < 3; ++i) ASSERT_NE(f.pIcons->OpenDocumentFile(nullptr), nullptr);
    std::vector<CMDIChildWnd*> children = f.Children();
    ASSERT_EQ(children.size(), 3u);
    children[0]->ShowWindow(SW_MINIMIZE);
    children[2]->MDIMaximize();
    s_destroyed.clear();
    const HWND hClient = f.pMain->m_hWndMDIClient;
    WatchDestroy(hClient);
    for (CMDIChildWnd* pChild : children) WatchDestroy(pChild->m_hWnd);
    const std::vector<HWND> childWindows = {children[0]->m_hWnd, children[1]->m_hWnd, children[2]->m_hWnd};

    f.pMain->DestroyWindow();
    f.pMain = nullptr;

    ASSERT_EQ(s_destroyed.size(), 4u);
    EXPECT_EQ(s_destroyed.back(), hClient);
    for (HWND hChild : childWindows)
        EXPECT_NE(std::find(s_destroyed.begin(), s_destroyed.end() - 1, hChild), s_destroyed.end() - 1);
    // the documents went with their last views
    EXPECT_EQ(f.pIcons->GetFirstDocPosition(), nullptr);
    EXPECT_TRUE(s_destroyProcs.empty());
}
