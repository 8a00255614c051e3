// Printing of the icon editor view through Wine's PostScript driver into a file: one page, a
// poster over the pages its layout counts, and thumbnails of every format on as many sheets as
// their grid needs; the print preview comes up after the options dialog.
#include "tests/support/PumpUntil.h"
#include "tests/iconeditor/view/IconViewTestSupport.h"
#include "tests/imageeditor/ImageEditorTestSupport.h"
#include "tests/support/FilePrinter.h"
#include "tests/support/DialogFields.h"
#include "imageeditor/PrintPages.h"
#include "resources/shelldialogs_ids.h"

using namespace iconviewtest;
using namespace printtest;

namespace {

// Prints the view on the test printer into a file; the pages the file holds, -1 on failure.
int PrintViewToFile(CIconView* view, const char16_t* name)
{
    HDC hdc = CreateTestPrinterDC();
    if (!hdc) return -1;
    const u16 out = TestTempDir() + u"\\" + name;
    ::DeleteFileW(out.c_str());
    CPrintInfo info;
    info.m_strOutputFile = out.c_str();
    CDC dc;
    dc.Attach(hdc);
    const BOOL ok = view->PrintPages(&dc, &info);
    dc.Detach();
    ::DeleteDC(hdc);
    return ok ? CountPages(out) : -1;
}

std::vector<CIconObject*> Formats(int count)
{
    std::vector<CIconObject*> formats;
    for (int i = 0; i < count; ++i) formats.push_back(MakeSolidFormat(32, 16 + 8 * (i % 4), 0xFF000000u | (i * 0x0F0F0Fu)));
    return formats;
}

}  // namespace

TEST(IconViewPrint, EachModePrintsThePagesItsLayoutCounts)
{
    ASSERT_TRUE(EnsureFilePrinter());
    HDC hdc = CreateTestPrinterDC();
    ASSERT_NE(hdc, nullptr);
    const int horz = GetDeviceCaps(hdc, HORZRES), vert = GetDeviceCaps(hdc, VERTRES);
    const int dpiX = GetDeviceCaps(hdc, LOGPIXELSX), dpiY = GetDeviceCaps(hdc, LOGPIXELSY);
    ::DeleteDC(hdc);
    PosterLayout poster;
    ASSERT_TRUE(ComputePosterLayout(32, 32, 20, 20, dpiX, dpiY, horz, vert, poster));
    int columns = 0, rows = 0;
    const int sheets = ThumbnailSheetPages(horz, vert, dpiX, dpiY, 17, columns, rows);
    ASSERT_GT(sheets, 1);   // 17 thumbnails do not fit one sheet
    struct Case {
        const char* name;
        int mode;
        int formats;
        int pages;
    };
    const Case cases[] = {
        {"one page", 0, 3, 1},
        {"poster 20 x 20 inches", 1, 1, poster.pageCount},
        {"thumbnails of 17 formats", 2, 17, sheets},
        {"thumbnails of one format", 2, 1, 1},
    };
    IconViewFixture f;
    ASSERT_NE(f.frame, nullptr);
    AppSettings.printHeaderFooter = 1;
    AppSettings.headerString = u"{filename}";
    AppSettings.footerString = u"{pathname}|{date}  {time}  -  Page {page}";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CIconObject*> formats = c.mode == 1 ? std::vector<CIconObject*>{MakeSolidFormat(32, 32, 0xFF2040C0u)}
                                                        : Formats(c.formats);
        CIconView* view = f.Open(kIcon, formats);
        ASSERT_NE(view, nullptr);
        view->m_nPrintMode = c.mode;
        view->m_nPrintWidth = view->m_nPrintHeight = 20;
        EXPECT_EQ(PrintViewToFile(view, u"iconprint.ps"), c.pages);
        view->GetDocument()->SetModifiedFlag(FALSE);
        view->GetParentFrame()->DestroyWindow();
        PumpMessages(10);
    }
}

TEST(IconViewPrint, PrintPreviewFollowsTheOptionsDialog)
{
    ASSERT_TRUE(EnsureFilePrinter());
    IconViewFixture f;
    ASSERT_NE(f.frame, nullptr);
    CIconView* view = f.Open(kIcon, Formats(5), 500, 400);
    ASSERT_NE(view, nullptr);
    CFrameWnd* frame = view->GetParentFrame();
    {
        ::DialogAnswers answers({[&](HWND dialog) {
            ShotDialog(dialog, "iconview_print_options");
            // thumbnails of every format
            SendDlgItemMessageW(dialog, IDC_PRINT_THUMBNAILS, BM_CLICK, 0, 0);
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        }});
        view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
        EXPECT_TRUE(PumpFor("the print options to be answered", [&] { return answers.Count() >= 1u; }));
        EXPECT_EQ(answers.Count(), 1u);
    }
    EXPECT_EQ(view->m_nPrintMode, 2);
    // the preview window took the view's place in the frame
    HWND pane = ::GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST);
    const bool previewShown = pane && pane != view->m_hWnd;
    EXPECT_TRUE(previewShown);
    RECT rc;
    f.frame->GetWindowRect(&rc);
    SaveScreenScreenshot(rc, "iconview_print_preview");
    if (previewShown) ::SendMessageW(pane, WM_COMMAND, AFX_ID_PREVIEW_CLOSE, 0);
    PumpMessages(20);
}

// Every print option, changed and confirmed, is what the options of the next icon window show:
// the header and footer from the stored settings, the mode, poster size and constraint from the
// values the run keeps for new windows.
TEST(IconViewPrint, EveryOptionConfirmedIsShownByTheNextWindowsOptions)
{
    ASSERT_TRUE(EnsureFilePrinter());
    IconViewFixture f;
    ASSERT_NE(f.frame, nullptr);
    const std::vector<DialogField> fields = {
        {"mode", FieldKind::Radio, IDC_PRINT_ONEPAGE},
        {"constrain", FieldKind::Check, IDC_PRINT_CONSTRAIN},
        {"poster width", FieldKind::Text, IDC_PRINT_WIDTH, u"7"},
        {"poster height", FieldKind::Text, IDC_PRINT_HEIGHT, u"5"},
        {"header and footer", FieldKind::Check, IDC_PRINT_HEADERFOOTER},
        {"header", FieldKind::Text, IDC_PRINT_HEADER, u"{filename} printed"},
        {"footer", FieldKind::Text, IDC_PRINT_FOOTER, u"Page {page}"},
    };
    std::vector<std::string> before, confirmed, shown;
    CIconView* first = f.Open(kIcon, Formats(2), 500, 400);
    ASSERT_NE(first, nullptr);
    {
        ::DialogAnswers answers({[&](HWND dialog) {
            ChangeEveryField(dialog, fields, before, confirmed);
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        }});
        first->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
        PumpMessages(50);
    }
    HWND pane = ::GetDlgItem(first->GetParentFrame()->m_hWnd, AFX_IDW_PANE_FIRST);
    if (pane && pane != first->m_hWnd) ::SendMessageW(pane, WM_COMMAND, AFX_ID_PREVIEW_CLOSE, 0);
    PumpMessages(20);
    SaveSettingsTable(f.app, AppSettings);
    ResetSettingsToDefaults(AppSettings);
    LoadSettingsTable(f.app, AppSettings, FALSE);
    AppSettings.reorganiseAuto = 0;
    CIconView* second = f.Open(kIcon, Formats(2), 500, 400);
    ASSERT_NE(second, nullptr);
    {
        ::DialogAnswers answers({[&](HWND dialog) {
            shown = FieldValues(dialog, fields);
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }});
        second->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
        PumpMessages(50);
    }
    ExpectFieldsKept(fields, before, confirmed, shown);
}
