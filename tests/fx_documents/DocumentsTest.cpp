// Documents in MDI frames: two templates over one document class, their menus, saving, the
// save-changes question when a document or the program closes, numbered windows on one
// document, and files dropped on the main frame.
#include "tests/fx_documents/FxDocTestSupport.h"
#include "tests/fx_windows/FxWinTestSupport.h"
#include <shlobj.h>

namespace {

u16 TempFile(const char16_t* name)
{
    return TestTempDir() + u"\\" + name;
}

// A document file as CTestDoc writes it.
void WriteDocFile(const u16& path, const char16_t* text)
{
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    CArchive ar(&file, CArchive::store);
    ar << CString(text);
    ar.Close();
    file.Close();
}

CTestDoc* ActiveDoc(DocFixture& f)
{
    CMDIChildWnd* pChild = f.pMain->MDIGetActive();
    return pChild ? static_cast<CTestDoc*>(pChild->GetActiveDocument()) : nullptr;
}

}  // namespace

TEST(FxDocuments, TwoTemplatesOverOneDocumentClassEachOpenSaveAndCloseInTheirOwnFrames)
{
    DocFixture f;
    ASSERT_NE(f.pMain, nullptr);
    HMENU hMainMenu = ::GetMenu(f.pMain->m_hWnd);
    ASSERT_NE(f.pIcons->m_hMenuShared, nullptr);
    ASSERT_NE(f.pStrips->m_hMenuShared, nullptr);

    // a new document of the first template: its own child, its template's menu, its title
    auto* pIcon = static_cast<CTestDoc*>(f.pIcons->OpenDocumentFile(nullptr));
    ASSERT_NE(pIcon, nullptr);
    EXPECT_EQ(pIcon->GetDocTemplate(), f.pIcons);
    EXPECT_EQ(pIcon->GetTitle().Str(), u"Icon1");
    ASSERT_EQ(f.Children().size(), 1u);
    EXPECT_EQ(ActiveDoc(f), pIcon);
    EXPECT_EQ(::GetMenu(f.pMain->m_hWnd), f.pIcons->m_hMenuShared);
    EXPECT_EQ(TextOf(f.Children()[0]->m_hWnd), u"Icon1");
    EXPECT_EQ(TextOf(f.pMain->m_hWnd), u"Doc Test - Icon1");

    // a file opened by the second template over the same class: read, titled by the file,
    // shown in a second child with the second menu, and listed as a recent file
    f.app.LoadStdProfileSettings(4);
    const u16 stripPath = TempFile(u"strip.tstr");
    WriteDocFile(stripPath, u"strip content");
    auto* pStrip = static_cast<CTestDoc*>(f.pStrips->OpenDocumentFile(stripPath.c_str()));
    ASSERT_NE(pStrip, nullptr);
    EXPECT_TRUE(pStrip->IsKindOf(RUNTIME_CLASS(CTestDoc)));
    EXPECT_EQ(pStrip->GetDocTemplate(), f.pStrips);
    EXPECT_EQ(pStrip->m_text.Str(), u"strip content");
    EXPECT_EQ(pStrip->GetTitle().Str(), u"strip.tstr");
    EXPECT_FALSE(pStrip->IsModified());
    EXPECT_EQ(f.Children().size(), 2u);
    EXPECT_EQ(ActiveDoc(f), pStrip);
    EXPECT_EQ(::GetMenu(f.pMain->m_hWnd), f.pStrips->m_hMenuShared);
    EXPECT_EQ((*f.app.m_pRecentFileList)[0].CompareNoCase(stripPath.c_str()), 0);

    // activating the first child brings its menu back
    POSITION pos = pIcon->GetFirstViewPosition();
    auto* pIconFrame = static_cast<CMDIChildWnd*>(pIcon->GetNextView(pos)->GetParentFrame());
    f.pMain->MDIActivate(pIconFrame);
    EXPECT_EQ(::GetMenu(f.pMain->m_hWnd), f.pIcons->m_hMenuShared);

    // Save As writes the document where asked, which becomes its path and title
    pIcon->m_text = u"icon content";
    pIcon->SetModifiedFlag();
    const u16 iconPath = TempFile(u"saved.tico");
    ASSERT_TRUE(pIcon->DoSave(iconPath.c_str()));
    EXPECT_FALSE(pIcon->IsModified());
    EXPECT_EQ(pIcon->GetPathName().CompareNoCase(iconPath.c_str()), 0);
    EXPECT_EQ(TextOf(pIconFrame->m_hWnd), u"saved.tico");
    {
        CFile file;
        ASSERT_TRUE(file.Open(iconPath.c_str(), CFile::modeRead));
        CArchive ar(&file, CArchive::load);
        CString text;
        ar >> text;
        EXPECT_EQ(text.Str(), u"icon content");
    }

    // the unmodified document closes without a question; the menu goes back to the main one
    // once no child is left
    pIconFrame->SendMessage(WM_CLOSE);
    EXPECT_TRUE(CTestDoc::s_asked.empty());
    EXPECT_EQ(f.DocumentCount(), 1);
    POSITION pos2 = pStrip->GetFirstViewPosition();
    pStrip->GetNextView(pos2)->GetParentFrame()->SendMessage(WM_CLOSE);
    EXPECT_EQ(f.DocumentCount(), 0);
    EXPECT_TRUE(f.Children().empty());
    EXPECT_EQ(::GetMenu(f.pMain->m_hWnd), hMainMenu);
    EXPECT_EQ(TextOf(f.pMain->m_hWnd), u"Doc Test");
}

TEST(FxDocuments, AModifiedDocumentAsksBeforeItClosesAndCancelKeepsItOpen)
{
    DocFixture f;
    ASSERT_NE(f.pMain, nullptr);
    const u16 path = TempFile(u"asked.tico");
    WriteDocFile(path, u"on disk");
    auto* pDoc = static_cast<CTestDoc*>(f.pIcons->OpenDocumentFile(path.c_str()));
    ASSERT_NE(pDoc, nullptr);
    POSITION pos = pDoc->GetFirstViewPosition();
    CFrameWnd* pFrame = pDoc->GetNextView(pos)->GetParentFrame();
    pDoc->m_text = u"changed";
    pDoc->SetModifiedFlag();

    // Cancel: asked once about the file, and everything stays
    CTestDoc::s_answer = IDCANCEL;
    pFrame->SendMessage(WM_CLOSE);
    ASSERT_EQ(CTestDoc::s_asked.size(), 1u);
    EXPECT_EQ(CString(CTestDoc::s_asked[0].c_str()).CompareNoCase(path.c_str()), 0);
    EXPECT_EQ(f.DocumentCount(), 1);
    EXPECT_TRUE(::IsWindow(pFrame->m_hWnd));
    EXPECT_TRUE(pDoc->IsModified());

    // Yes saves, then closes
    CTestDoc::s_answer = IDYES;
    pFrame->SendMessage(WM_CLOSE);
    EXPECT_EQ(CTestDoc::s_asked.size(), 2u);
    EXPECT_EQ(f.DocumentCount(), 0);
    {
        CFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
        CArchive ar(&file, CArchive::load);
        CString text;
        ar >> text;
        EXPECT_EQ(text.Str(), u"changed");
    }

    // No discards: the file keeps what it had
    pDoc = static_cast<CTestDoc*>(f.pStrips->OpenDocumentFile(path.c_str()));
    ASSERT_NE(pDoc, nullptr);
    pDoc->m_text = u"discarded";
    pDoc->SetModifiedFlag();
    CTestDoc::s_answer = IDNO;
    pos = pDoc->GetFirstViewPosition();
    pDoc->GetNextView(pos)->GetParentFrame()->SendMessage(WM_CLOSE);
    EXPECT_EQ(f.DocumentCount(), 0);
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
    CArchive ar(&file, CArchive::load);
    CString text;
    ar >> text;
    EXPECT_EQ(text.Str(), u"changed");
}

TEST(FxDocuments, ClosingTheMainFrameAsksEveryModifiedDocumentAndCancelKeepsAll)
{
    DocFixture f;
    ASSERT_NE(f.pMain, nullptr);
    auto* pA = static_cast<CTestDoc*>(f.pIcons->OpenDocumentFile(nullptr));
    auto* pB = static_cast<CTestDoc*>(f.pStrips->OpenDocumentFile(nullptr));
    auto* pC = static_cast<CTestDoc*>(f.pStrips->OpenDocumentFile(nullptr));
    ASSERT_TRUE(pA && pB && pC);
    pA->SetModifiedFlag();
    pC->SetModifiedFlag();

    // the first modified document cancels: nothing closes, the second is not even asked
    CTestDoc::s_answer = IDCANCEL;
    f.pMain->SendMessage(WM_CLOSE);
    EXPECT_EQ(CTestDoc::s_asked, (std::vector<u16>{u"Icon1"}));
    EXPECT_TRUE(::IsWindow(f.pMain->m_hWnd));
    EXPECT_EQ(f.DocumentCount(), 3);

    // No to each: every modified document is asked, then all close with the program
    CTestDoc::s_asked.clear();
    CTestDoc::s_answer = IDNO;
    HWND hWndMain = f.pMain->m_hWnd;
    f.pMain->SendMessage(WM_CLOSE);
    EXPECT_EQ(CTestDoc::s_asked, (std::vector<u16>{u"Icon1", u"Strip2"}));
    EXPECT_FALSE(::IsWindow(hWndMain));
    EXPECT_EQ(f.DocumentCount(), 0);
    EXPECT_EQ(f.app.m_pMainWnd, nullptr);
}

TEST(FxDocuments, ASecondWindowOnOneDocumentIsNumberedAndTheNumberGoesWithIt)
{
    DocFixture f;
    ASSERT_NE(f.pMain, nullptr);
    auto* pDoc = static_cast<CTestDoc*>(f.pIcons->OpenDocumentFile(nullptr));
    ASSERT_NE(pDoc, nullptr);
    f.pMain->SendMessage(WM_COMMAND, ID_WINDOW_NEW, 0);
    std::vector<CMDIChildWnd*> children = f.Children();
    ASSERT_EQ(children.size(), 2u);
    std::vector<u16> titles;
    for (CMDIChildWnd* p : children) titles.push_back(TextOf(p->m_hWnd));
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<u16>{u"Icon1:1", u"Icon1:2"}));
    // the new window is the active one, and the main title names it
    CMDIChildWnd* pActive = f.pMain->MDIGetActive();
    ASSERT_NE(pActive, nullptr);
    EXPECT_EQ(TextOf(pActive->m_hWnd), u"Icon1:2");
    EXPECT_EQ(TextOf(f.pMain->m_hWnd), u"Doc Test - Icon1:2");
    EXPECT_EQ(pActive->GetActiveDocument(), pDoc);

    // closing one window of a modified document does not ask: the other still shows it
    pDoc->SetModifiedFlag();
    pActive->SendMessage(WM_CLOSE);
    EXPECT_TRUE(CTestDoc::s_asked.empty());
    children = f.Children();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(TextOf(children[0]->m_hWnd), u"Icon1");
    EXPECT_EQ(f.DocumentCount(), 1);
}

TEST(FxDocuments, AFailedSaveLeavesTheFileAsItWasAndNoTemporaryBehind)
{
    DocFixture f;
    ASSERT_NE(f.pMain, nullptr);
    MessageBoxRecorder boxes(IDOK);
    const u16 path = TempFile(u"kept.tico");
    WriteDocFile(path, u"the original");
    std::vector<BYTE> before;
    ASSERT_TRUE(ReadFileBytes(path, before));
    auto* pDoc = static_cast<CTestDoc*>(f.pIcons->OpenDocumentFile(path.c_str()));
    ASSERT_NE(pDoc, nullptr);
    pDoc->m_text = u"a much longer text that would replace the original";
    pDoc->SetModifiedFlag();
    CTestDoc::s_failHalfway = true;
    EXPECT_FALSE(pDoc->DoFileSave());
    CTestDoc::s_failHalfway = false;
    EXPECT_EQ(boxes.Texts().size(), 1u);   // the failure is told
    EXPECT_TRUE(pDoc->IsModified());
    std::vector<BYTE> after;
    ASSERT_TRUE(ReadFileBytes(path, after));
    EXPECT_EQ(after, before);
    // nothing but the file in its folder
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((TestTempDir() + u"\\kept.tico*").c_str(), &fd);
    int n = 0;
    if (h != INVALID_HANDLE_VALUE) {
        do n++;
        while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    EXPECT_EQ(n, 1);

    // a file that cannot be read opens nothing and says so
    const u16 bad = TempFile(u"bad.tico");
    const BYTE junk[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    ASSERT_TRUE(WriteFileBytes(bad, junk, sizeof junk));
    EXPECT_EQ(f.pStrips->OpenDocumentFile(bad.c_str()), nullptr);
    EXPECT_EQ(boxes.Texts().size(), 2u);
    EXPECT_EQ(f.DocumentCount(), 1);
    EXPECT_EQ(f.Children().size(), 1u);
}

TEST(FxDocuments, FilesDroppedOnTheFrameReachOpenDocumentFileInOrder)
{
    DocFixture f;
    ASSERT_NE(f.pMain, nullptr);
    f.app.m_recordOnly = true;
    f.pMain->DragAcceptFiles(TRUE);
    const std::vector<u16> paths = {u"C:\\drop\\first.ico", u"C:\\drop\\second file.icns"};
    // a drop as the shell hands it over: the header, then the names, each ended by a zero
    size_t chars = 1;
    for (const u16& p : paths) chars += p.size() + 1;
    HGLOBAL hDrop = ::GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(WCHAR));
    ASSERT_NE(hDrop, nullptr);
    auto* pDrop = static_cast<DROPFILES*>(::GlobalLock(hDrop));
    pDrop->pFiles = sizeof(DROPFILES);
    pDrop->fWide = TRUE;
    auto* pNames = reinterpret_cast<WCHAR*>(reinterpret_cast<BYTE*>(pDrop) + sizeof(DROPFILES));
    for (const u16& p : paths) {
        memcpy(pNames, p.c_str(), (p.size() + 1) * sizeof(WCHAR));
        pNames += p.size() + 1;
    }
    *pNames = 0;
    ::GlobalUnlock(hDrop);
    f.pMain->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(hDrop), 0);
    EXPECT_EQ(f.app.m_opened, paths);
}

TEST(FxDocuments, AnMdiFrameHoldsItsChildrenBesideADockedAndAFloatingBar)
{
    DocFixture f;
    ASSERT_NE(f.pMain, nullptr);
    ASSERT_NE(f.pIcons->OpenDocumentFile(nullptr), nullptr);
    ASSERT_NE(f.pStrips->OpenDocumentFile(nullptr), nullptr);
    f.pMain->EnableDocking(CBRS_ALIGN_ANY);
    CToolBar docked, floating;
    CStatusBar status;
    ASSERT_TRUE(docked.CreateEx(f.pMain, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS));
    ASSERT_TRUE(docked.LoadToolBar(IDR_FXDOC_TOOLBAR));
    docked.EnableDocking(CBRS_ALIGN_ANY);
    ASSERT_TRUE(floating.CreateEx(f.pMain, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(2, 2, 2, 2),
                                  AFX_IDW_TOOLBAR + 1));
    ASSERT_TRUE(floating.LoadToolBar(IDR_FXDOC_TOOLBAR));
    floating.SetWindowText(u"Floating");
    floating.EnableDocking(CBRS_ALIGN_ANY);
    ASSERT_TRUE(status.Create(f.pMain));
    const UINT indicators[] = {ID_SEPARATOR, ID_FXDOC_PANE_TEXT};
    status.SetIndicators(indicators, 2);
    f.pMain->DockControlBar(&docked, AFX_IDW_DOCKBAR_TOP);
    f.pMain->DockControlBar(&floating, AFX_IDW_DOCKBAR_LEFT);
    CRect rcMain;
    f.pMain->GetWindowRect(&rcMain);
    f.pMain->FloatControlBar(&floating, CPoint(rcMain.right - 200, rcMain.bottom - 150));
    f.pMain->MDITile(MDITILE_VERTICAL);
    f.pMain->RecalcLayout();
    f.pMain->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    PumpMessages(100);

    // the MDI client lies between the docked toolbar and the status bar
    CRect rcClient, rcDocked, rcStatus;
    ::GetWindowRect(f.pMain->m_hWndMDIClient, &rcClient);
    docked.GetWindowRect(&rcDocked);
    status.GetWindowRect(&rcStatus);
    EXPECT_EQ(rcClient.top, rcDocked.bottom);
    EXPECT_EQ(rcClient.bottom, rcStatus.top);
    EXPECT_EQ(f.Children().size(), 2u);
    // the floating bar is a window of its own, owned by the frame
    HWND hWndMini = ::GetParent(floating.m_hWnd);
    EXPECT_FALSE(::GetWindowLongW(hWndMini, GWL_STYLE) & WS_CHILD);
    EXPECT_TRUE(::IsWindowVisible(hWndMini));
    EXPECT_EQ(::GetWindow(hWndMini, GW_OWNER), f.pMain->m_hWnd);
    CRect rcMini;
    ::GetWindowRect(hWndMini, &rcMini);
    ::SetWindowPos(hWndMini, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::RedrawWindow(hWndMini, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    PumpMessages(50);
    CRect rcShot;
    ::UnionRect(&rcShot, &rcMain, &rcMini);
    EXPECT_TRUE(SaveScreenScreenshot(rcShot, "fx_mdi_frame"));
}
