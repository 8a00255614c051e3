// Printing: the print loop through the system print dialog into a PostScript file (a printer on
// the FILE: port of this test prefix, with Wine's PostScript driver), jobs whose page count the
// view decides while printing, and the print preview stepping through the pages.
#include "tests/fx_documents/FxDocTestSupport.h"
#include "tests/fx_windows/FxWinTestSupport.h"
#include "tests/support/FilePrinter.h"
#include <winspool.h>

namespace {

using printtest::CountPages;
using printtest::EnsureFilePrinter;
using printtest::kPrinterName;

// The view of a new document of the fixture's first template.
CTestView* NewView(DocFixture& f)
{
    // A null path makes a new untitled document, and the cast below holds because this template
    // creates CTestView views.
    CDocument* pDoc = f.pIcons->OpenDocumentFile(nullptr);
    if (!pDoc) return nullptr;
    POSITION pos = pDoc->GetFirstViewPosition();
    return static_cast<CTestView*>(pDoc->GetNextView(pos));
}

void ResetPrinting(const u16& output)
{
    // Call this before setting a test's own switches, since it overwrites them. Deleting the old
    // output keeps CountPages from counting the pages of an earlier job.
    CTestView::s_printed.clear();
    CTestView::s_outputFile = output.c_str();
    CTestView::s_direct = false;
    CTestView::s_maxPage = 2;
    CTestView::s_stopAfter = 0;
    ::DeleteFileW(output.c_str());
}

}  // namespace

TEST(FxPrinting, ATwoPageViewPrintsTwoPagesThroughThePrintDialog)
{
    ASSERT_TRUE(EnsureFilePrinter());
    DocFixture f;
    ASSERT_NE(f.pMain, nullptr);
    CTestView* pView = NewView(f);
    ASSERT_NE(pView, nullptr);
    const u16 out = TestTempDir() + u"\\two.ps";
    ResetPrinting(out);
    // the system's print dialog comes up and is confirmed
    bool dialogSeen = false;
    // The script has to exist before the command is sent, because the dialog runs its own message
    // loop inside that call. The second argument cancels a dialog that is still open.
    ModalScript script(
        {[&] {
            // GetLastActivePopup returns the frame itself when it has no popup, hence the
            // comparison before a message is posted.
            HWND hWndDialog = ::GetLastActivePopup(f.pMain->m_hWnd);
            if (hWndDialog && hWndDialog != f.pMain->m_hWnd) {
                dialogSeen = true;
                ::PostMessageW(hWndDialog, WM_COMMAND, IDOK, 0);
            }
        }},
        [&] {
            HWND hWndDialog = ::GetLastActivePopup(f.pMain->m_hWnd);
            if (hWndDialog && hWndDialog != f.pMain->m_hWnd) ::PostMessageW(hWndDialog, WM_COMMAND, IDCANCEL, 0);
        });
    // Returns only after the dialog and the print loop are done, so the results can be checked at
    // once.
    pView->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(CTestView::s_printed, (std::vector<UINT>{1, 2}));
    EXPECT_EQ(CountPages(out), 2);
}

TEST(FxPrinting, AViewThatEndsTheJobItselfPrintsThePagesItAllows)
{
    ASSERT_TRUE(EnsureFilePrinter());
    DocFixture f;
    ASSERT_NE(f.pMain, nullptr);
    CTestView* pView = NewView(f);
    ASSERT_NE(pView, nullptr);
    const u16 out = TestTempDir() + u"\\three.ps";
    // With stopAfter 3, pages 1 to 3 are drawn and page 4 ends the job; with 0, page 1 is refused
    // before OnPrint, so no page is recorded and none is expected in the file.
    struct Case {
        UINT stopAfter;
        int pages;
    } cases[] = {{3, 3}, {1, 1}, {0, 0}};
    for (const Case& c : cases) {
        // Has to come first in each round, as it turns s_direct off and sets s_maxPage back to 2.
        ResetPrinting(out);
        CTestView::s_direct = true;   // straight to the program's printer
        CTestView::s_maxPage = 0;     // the count is not known ahead
        CTestView::s_stopAfter = c.stopAfter;
        pView->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
        EXPECT_EQ(CTestView::s_printed.size(), static_cast<size_t>(c.pages)) << c.stopAfter;
        EXPECT_EQ(CountPages(out), c.pages) << c.stopAfter;
    }
}

TEST(FxPrinting, ThePreviewShowsPageOneThenPageTwoAndGivesTheViewBack)
{
    ASSERT_TRUE(EnsureFilePrinter());
    DocFixture f;
    ASSERT_NE(f.pMain, nullptr);
    CTestView* pView = NewView(f);
    ASSERT_NE(pView, nullptr);
    ResetPrinting(TestTempDir() + u"\\preview.ps");
    CFrameWnd* pChild = pView->GetParentFrame();
    pChild->ShowWindow(SW_SHOWMAXIMIZED);
    pView->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
    // While the preview is up it holds the first pane's id in the child frame, so this lookup
    // finds it instead of the view.
    CWnd* pWnd = pChild->GetDlgItem(AFX_IDW_PANE_FIRST);
    ASSERT_NE(pWnd, nullptr);
    ASSERT_TRUE(pWnd->IsKindOf(RUNTIME_CLASS(CPreviewView)));
    auto* pPreview = static_cast<CPreviewView*>(pWnd);
    EXPECT_FALSE(pView->IsWindowVisible());
    EXPECT_EQ(pPreview->GetCurrentPage(), 1u);

    // the middle of the page shown has the colour the view prints on that page
    auto pageColor = [&] {
        // Repaints at once, so that the capture shows the current page.
        pPreview->RedrawWindow();
        int w = 0, h = 0;
        std::vector<DWORD> px;
        // A failed capture returns a value no page colour can equal, since rgb() leaves the top
        // byte zero.
        if (!CaptureWindowPixels(pPreview->m_hWnd, w, h, px)) return DWORD(0xFFFFFFFF);
        CRect rc = pPreview->GetPageRect(0);
        // The pixels lie row by row: for a page from (10, 20) to (110, 220) in a capture 400 wide,
        // the middle is (60, 120), at index 120 * 400 + 60 = 48060.
        DWORD c = px[static_cast<size_t>((rc.top + rc.bottom) / 2) * w + (rc.left + rc.right) / 2];
        return c;
    };
    // COLORREF keeps red in the lowest byte, the captured pixels keep blue there: red turns from
    // 0x0000FF into 0xFF0000.
    auto rgb = [](COLORREF c) { return static_cast<DWORD>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c)); };
    EXPECT_EQ(pageColor(), rgb(CTestView::PageColor(1)));
    SaveWindowScreenshot(pChild->m_hWnd, "fx_print_preview");
    pPreview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NEXT, 0);
    EXPECT_EQ(pPreview->GetCurrentPage(), 2u);
    EXPECT_EQ(pageColor(), rgb(CTestView::PageColor(2)));
    // there is no third page
    pPreview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NEXT, 0);
    EXPECT_EQ(pPreview->GetCurrentPage(), 2u);
    pPreview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_PREV, 0);
    EXPECT_EQ(pPreview->GetCurrentPage(), 1u);

    // closing gives the view its place back
    pPreview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE, 0);
    EXPECT_EQ(pChild->GetDlgItem(AFX_IDW_PANE_FIRST), pView);
    EXPECT_TRUE(pView->IsWindowVisible());
}

TEST(FxPrinting, PrinterSetupKeepsThePrinterChosenForLaterJobs)
{
    ASSERT_TRUE(EnsureFilePrinter());
    DocFixture f;
    ASSERT_NE(f.pMain, nullptr);
    // No printer is chosen yet, so a handle found after the setup must come from it.
    EXPECT_EQ(f.app.m_hDevNames, nullptr);
    bool dialogSeen = false;
    ModalScript script(
        {[&] {
            HWND hDlg = ::GetLastActivePopup(f.pMain->m_hWnd);
            if (hDlg && hDlg != f.pMain->m_hWnd) {
                dialogSeen = true;
                ::PostMessageW(hDlg, WM_COMMAND, IDOK, 0);
            }
        }},
        [&] {
            HWND hDlg = ::GetLastActivePopup(f.pMain->m_hWnd);
            if (hDlg && hDlg != f.pMain->m_hWnd) ::PostMessageW(hDlg, WM_COMMAND, IDCANCEL, 0);
        });
    f.app.OnFilePrintSetup();
    EXPECT_TRUE(dialogSeen);
    ASSERT_NE(f.app.m_hDevNames, nullptr);
    // This dialog is never shown; it only reads the device name out of the handle the application
    // kept.
    CPrintDialog dlg(FALSE);
    dlg.m_pd.hDevNames = f.app.m_hDevNames;
    EXPECT_EQ(dlg.GetDeviceName().Str(), kPrinterName);
    HDC hDC = f.app.CreatePrinterDC();
    EXPECT_NE(hDC, nullptr);
    if (hDC) ::DeleteDC(hDC);
}
