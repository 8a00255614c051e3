// Printing of the bitmap view through Wine's PostScript driver into a file: a poster prints the
// pages the layout counts, one page prints one page with the header and footer split at "|",
// and the print preview comes up after the options dialog.
#include "tests/support/PumpUntil.h"
#include "tests/imageeditor/dibview/DibViewTestSupport.h"
#include "tests/support/FilePrinter.h"
#include "imageeditor/PrintPages.h"

using namespace dibviewtest;
using namespace printtest;

namespace {

// Prints the view on the test printer into a file; returns the pages the file holds.
int PrintToFile(CDibView* view, LPCWSTR name)
{
    HDC hdc = CreateTestPrinterDC();
    if (!hdc) return -1;
    const CString out = TempPath(name);
    ::DeleteFileW(out);
    CPrintInfo info;
    info.m_strOutputFile = out;
    CDC dc;
    dc.Attach(hdc);
    const BOOL ok = view->PrintPages(&dc, &info);
    dc.Detach();
    ::DeleteDC(hdc);
    return ok ? CountPages(u16(out.GetString())) : -1;
}

}  // namespace

TEST(DibViewPrint, APosterPrintsThePagesOfItsLayout)
{
    ASSERT_TRUE(EnsureFilePrinter());
    ViewFixture f;
    CDibView* view = f.Open(WriteImage(u"poster.bmp", 300, 200, 24));
    ASSERT_NE(view, nullptr);
    view->m_nPrintType = 1;
    view->m_nPosterWidth = 30;
    view->m_nPosterHeight = 20;
    HDC hdc = CreateTestPrinterDC();
    ASSERT_NE(hdc, nullptr);
    PosterLayout layout;
    ASSERT_TRUE(ComputePosterLayout(300, 200, 30, 20, GetDeviceCaps(hdc, LOGPIXELSX), GetDeviceCaps(hdc, LOGPIXELSY),
                                    GetDeviceCaps(hdc, HORZRES), GetDeviceCaps(hdc, VERTRES), layout));
    ::DeleteDC(hdc);
    ASSERT_GT(layout.pageCount, 1);
    EXPECT_EQ(PrintToFile(view, u"poster.ps"), layout.pageCount);
    // a 32-bit image prints through its display copy, as many pages
    CDibView* alpha = f.Open(WriteImage(u"poster32.png", 300, 200, 32));
    ASSERT_NE(alpha, nullptr);
    alpha->m_nPrintType = 1;
    alpha->m_nPosterWidth = 30;
    alpha->m_nPosterHeight = 20;
    EXPECT_EQ(PrintToFile(alpha, u"poster32.ps"), layout.pageCount);
}

TEST(DibViewPrint, OnePagePrintsOnePageWithHeaderAndFooter)
{
    ASSERT_TRUE(EnsureFilePrinter());
    ViewFixture f;
    CDibView* view = f.Open(WriteImage(u"onepage.bmp", 120, 80, 24));
    ASSERT_NE(view, nullptr);
    AppSettings.printHeaderFooter = 1;
    AppSettings.headerString = u"{filename}";
    AppSettings.footerString = u"{pathname}|{date}  {time}  -  Page {page}";
    view->m_nPrintType = 0;
    EXPECT_EQ(PrintToFile(view, u"onepage.ps"), 1);
}

TEST(DibViewPrint, FooterTextsSplitAtTheBarIntoLeftAndRight)
{
    // drawn into a bitmap: the left part starts at the left edge, the right part ends at the right
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 400, 40);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    auto inkColumns = [&](const CString& text, int& first, int& last) {
        const RECT all = {0, 0, 400, 40};
        ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ::SetBkMode(dc, TRANSPARENT);
        DrawPrintBandText(dc, text, all);
        first = 400;
        last = -1;
        for (int x = 0; x < 400; ++x)
            for (int y = 0; y < 40; ++y)
                if (::GetPixel(dc, x, y) != RGB(255, 255, 255)) {
                    if (x < first) first = x;
                    if (x > last) last = x;
                }
    };
    int first = 0, last = 0;
    inkColumns(u"LEFT|RIGHT", first, last);
    EXPECT_LT(first, 5);
    EXPECT_GT(last, 390);
    inkColumns(u"CENTRE", first, last);
    EXPECT_GT(first, 100);
    EXPECT_LT(last, 300);
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
}

TEST(DibViewPrint, PrintPreviewFollowsTheOptionsDialog)
{
    ASSERT_TRUE(EnsureFilePrinter());
    ViewFixture f;
    CDibView* view = f.Open(WriteImage(u"preview.bmp", 160, 100, 24), 500, 400);
    ASSERT_NE(view, nullptr);
    CFrameWnd* frame = view->GetParentFrame();
    BOOL previewShown = FALSE;
    {
        DialogAnswers answers({[&](HWND dialog) {
            ShotDialog(dialog, "dibview_print_options");
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        }});
        Command(view, ID_FILE_PRINT_PREVIEW);
        EXPECT_TRUE(PumpFor("the print options to be answered", [&] { return answers.Count() >= 1u; }));
        EXPECT_EQ(answers.Count(), 1u);
    }
    // the preview window replaced the view in the frame
    HWND pane = ::GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST);
    previewShown = pane && pane != view->m_hWnd;
    EXPECT_TRUE(previewShown);
    RECT rc;
    f.main->GetWindowRect(&rc);
    SaveScreenScreenshot(rc, "dibview_print_preview");
    if (pane && previewShown) ::SendMessageW(pane, WM_COMMAND, AFX_ID_PREVIEW_CLOSE, 0);
    PumpMessages(20);
}
