// Printing from the browser view: the print options before a job, the files of the list that
// are printed (never folders), whole jobs printed into a PostScript file and counted by pages,
// the print preview and its print button, and the hidden browser of a Librarian print request.
// the icon model before the main window's colour-bar names
#include "tests/support/PumpUntil.h"
#include "tests/batch/BatchTestSupport.h"
#include "tests/browser/view/BrowserViewSupport.h"
#include "tests/support/FilePrinter.h"
#include "tests/support/DialogFields.h"
#include "browser/PrintItems.h"
#include "fx/CommandIds.h"
#include "fx/Preview.h"
#include "globals/IconDragState.h"
#include "resources/browserview_ids.h"
#include "resources/printing_ids.h"
#include "resources/shelldialogs_ids.h"

using namespace browserviewtest;
using namespace batchtest;

namespace {

struct ViewPrint : BrowserFixture {
    u16 folder;
    u16 out;

    void SetUp() override
    {
        BrowserFixture::SetUp();
        ASSERT_TRUE(printtest::EnsureFilePrinter());
        AppSettings.printHeaderFooter = 1;
        AppSettings.headerString = u"{filename}";
        AppSettings.footerString = u"{pathname}|{date}  -  Page {page}";
        out = TestTempDir() + u"\\contact.ps";
        ::DeleteFileW(out.c_str());
        g_printJobOutputFile = out.c_str();
    }
    void TearDown() override
    {
        g_printJobOutputFile.Empty();
        g_librarianPrintRequest = FALSE;
        g_librarianPrintNames.RemoveAll();
        g_explorerLibrarianHooks = ExplorerLibrarianHooks();
        BrowserFixture::TearDown();
    }
    // seven pictures and two folders
    void MakeFolder(const char16_t* name)
    {
        folder = FreshFolder(name);
        for (const char16_t* n : {u"a.png", u"b.png", u"c.png", u"d.png", u"e.png", u"f.png", u"g.png"})
            ASSERT_TRUE(SavePicture(folder + u"\\" + n, 40, 30, 32, GradientWithHole));
        CreateDirectoryW((folder + u"\\sub").c_str(), nullptr);
        CreateDirectoryW((folder + u"\\sub2").c_str(), nullptr);
    }
    CExplorerView* OpenListed()
    {
        CExplorerView* view = Open(&folder);
        if (view) ListNow(view);
        return view;
    }
    static void SelectOnly(CExplorerView* view, std::initializer_list<const char16_t*> names)
    {
        view->m_list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        for (const char16_t* n : names)
            for (int i = 0; i < view->m_list.GetItemCount(); ++i)
                if (view->m_list.GetElement(i)->m_strName == n) view->m_list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
        view->RecountSelection();
        view->m_bListActive = TRUE;
    }
};

// The pages a job of n items needs on the test printer with 8 cm cells and the header and footer.
int ExpectedPages(int items)
{
    HDC printer = printtest::CreateTestPrinterDC();
    if (!printer) return -1;
    const PrintGrid g = ComputePrintGrid(printer, 3, TRUE, items, 1);
    ::DeleteDC(printer);
    return g.pages;
}

// The options dialog's step: checks what it proposes, picks 8 cm cells, and confirms.
DialogSteps::Step ChooseLargeCells(bool selectionProposed, u16* caption = nullptr)
{
    return [=](HWND dialog) {
        if (caption) *caption = DialogCaption(dialog);
        EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_PRINT_SELECTED, BM_GETCHECK, 0, 0) == BST_CHECKED, selectionProposed);
        for (int id = IDC_PRINT_VERYSMALL; id <= IDC_PRINT_LARGE; ++id)
            SendDlgItemMessageW(dialog, id, BM_SETCHECK, id == IDC_PRINT_LARGE ? BST_CHECKED : BST_UNCHECKED, 0);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    };
}

void ConfirmPrintDialog(HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDOK, 0); }

TEST_F(ViewPrint, PrintAsksTheOptionsAndPrintsTheSelectedFilesOnly)
{
    MakeFolder(u"print_selected");
    CExplorerView* view = OpenListed();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(ExpectedPages(7), 2);
    ASSERT_EQ(ExpectedPages(3), 1);
    // seven files and a folder selected: the folder is not printed, the files need two pages
    SelectOnly(view, {u"a.png", u"b.png", u"c.png", u"d.png", u"e.png", u"f.png", u"g.png", u"sub"});
    Boxes boxes;
    {
        DialogSteps steps({ChooseLargeCells(true), ConfirmPrintDialog});
        view->SendMessage(WM_COMMAND, ID_VIEW_PRINT);
        EXPECT_EQ(steps.StepsDone(), 2u);
    }
    EXPECT_EQ(view->m_nPrintSelection, 1);
    EXPECT_EQ(view->m_nPrintSizes, 3);
    EXPECT_EQ(view->CountPrintableItems(), 7);
    EXPECT_EQ(printtest::CountPages(out), 2);
    EXPECT_EQ(view->m_printItems.GetSize(), 0);   // released with the job

    // three of them selected: one page
    ::DeleteFileW(out.c_str());
    SelectOnly(view, {u"b.png", u"d.png", u"f.png"});
    {
        DialogSteps steps({ChooseLargeCells(true), ConfirmPrintDialog});
        view->SendMessage(WM_COMMAND, ID_VIEW_PRINT);
    }
    EXPECT_EQ(printtest::CountPages(out), 1);
    for (const u16& text : boxes.Texts()) ADD_FAILURE() << Narrow(text);
}

TEST_F(ViewPrint, CancelOrNoFileToPrintStartsNoJob)
{
    MakeFolder(u"print_nothing");
    CExplorerView* view = OpenListed();
    ASSERT_NE(view, nullptr);
    // Cancel in the options: nothing else comes
    SelectOnly(view, {u"a.png", u"b.png"});
    {
        Boxes boxes;
        DialogSteps steps({[](HWND d) { PostMessageW(d, WM_COMMAND, IDCANCEL, 0); }});
        view->SendMessage(WM_COMMAND, ID_VIEW_PRINT);
        EXPECT_EQ(steps.StepsDone(), 1u);
        EXPECT_TRUE(boxes.Texts().empty());
    }
    // the selection holds only folders: "No item to print.", no print dialog
    SelectOnly(view, {u"sub", u"sub2"});
    for (UINT id : {UINT(ID_VIEW_PRINT), UINT(ID_FILE_PRINT_PREVIEW)}) {
        Boxes boxes;
        DialogSteps steps({ChooseLargeCells(true)});
        view->SendMessage(WM_COMMAND, id);
        EXPECT_EQ(steps.StepsDone(), 1u) << id;
        EXPECT_EQ(boxes.Texts(), std::vector<u16>{LoadString16(IDS_NO_ITEM_TO_PRINT)}) << id;
    }
    EXPECT_FALSE(FileExists(out));
    HWND pane = ::GetDlgItem(view->GetParentFrame()->m_hWnd, AFX_IDW_PANE_FIRST);
    EXPECT_EQ(pane, view->m_hWnd);   // no preview came up
}

TEST_F(ViewPrint, ThePreviewShowsTheSheetAndItsPrintButtonPrintsWithoutTheOptions)
{
    MakeFolder(u"print_preview");
    CExplorerView* view = OpenListed();
    ASSERT_NE(view, nullptr);
    SelectOnly(view, {u"a.png", u"c.png", u"e.png"});
    CFrameWnd* frame = view->GetParentFrame();
    u16 caption;
    {
        DialogSteps steps({ChooseLargeCells(true, &caption)});
        view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
        EXPECT_TRUE(PumpFor("the print options to be answered", [&] { return steps.StepsDone() >= 1u; }));
        EXPECT_EQ(steps.StepsDone(), 1u);
    }
    EXPECT_EQ(caption, LoadString16(IDS_PRINT_PREVIEW_CAPTION));
    HWND pane = ::GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST);
    ASSERT_TRUE(pane && pane != view->m_hWnd);
    EXPECT_EQ(view->m_printItems.GetSize(), 3);
    if (auto* child = dynamic_cast<CMDIChildWnd*>(frame)) child->MDIMaximize();
    PumpMessages(100);
    RECT rc;
    w.frame->GetWindowRect(&rc);
    SaveScreenScreenshot(rc, "browser_contact_sheet_preview");

    // the preview's print button: the system print dialog, not the options again
    {
        DialogSteps steps({ConfirmPrintDialog});
        ::SendMessageW(pane, WM_COMMAND, AFX_ID_PREVIEW_PRINT, 0);
        EXPECT_TRUE(PumpFor("the print dialog to be confirmed", [&] { return steps.StepsDone() >= 1u; }));
        EXPECT_EQ(steps.StepsDone(), 1u);
    }
    EXPECT_EQ(::GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST), view->m_hWnd);
    EXPECT_EQ(printtest::CountPages(out), 1);
    EXPECT_EQ(view->m_printItems.GetSize(), 0);
}

TEST_F(ViewPrint, AHiddenBrowserOfALibrarianRequestPrintsTheNamedFilesAndCloses)
{
    MakeFolder(u"print_librarian");
    static u16 s_folder;
    s_folder = folder;
    g_explorerLibrarianHooks.currentFolder = [] { return CString(s_folder.c_str()); };
    g_explorerLibrarianHooks.printOptions = [](int& sizes, int& selection) {
        sizes = 3;
        selection = 1;
    };
    g_librarianPrintNames.RemoveAll();
    g_librarianPrintNames.Add(u"b.png");
    g_librarianPrintNames.Add(u"f.png");
    g_librarianPrintRequest = TRUE;
    Boxes boxes;
    DialogSteps none({});
    CDocument* doc = pTemplate->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    POSITION pos = doc->GetFirstViewPosition();
    auto* view = dynamic_cast<CExplorerView*>(doc->GetNextView(pos));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->m_bPrintRequest);
    ListNow(view);   // lists the Librarian's folder; the listing posts the print command
    // the print, then the close: on a loaded machine the listing can take its time
    EXPECT_TRUE(PumpUntil([&] { return printtest::PrintedFileComplete(out) && !pTemplate->GetFirstDocPosition(); }, 10000));
    EXPECT_EQ(none.StepsDone(), 0u);
    EXPECT_FALSE(g_librarianPrintRequest);
    EXPECT_EQ(pTemplate->GetFirstDocPosition(), nullptr);
    EXPECT_EQ(printtest::CountPages(out), 1);   // two of seven files: one page
    for (const u16& text : boxes.Texts()) ADD_FAILURE() << Narrow(text);
}

TEST_F(ViewPrint, SeventyFilesAtFourCentimetresMakeAThreePageJob)
{
    folder = FreshFolder(u"print_seventy");
    for (int i = 0; i < 70; ++i) {
        char16_t name[16] = u"f00.png";
        name[1] = static_cast<char16_t>(u'0' + i / 10);
        name[2] = static_cast<char16_t>(u'0' + i % 10);
        ASSERT_TRUE(SavePicture(folder + u"\\" + name, 8, 8, 24));
    }
    CExplorerView* view = OpenListed();
    ASSERT_NE(view, nullptr);
    HDC printer = printtest::CreateTestPrinterDC();
    ASSERT_NE(printer, nullptr);
    const PrintGrid grid = ComputePrintGrid(printer, 1, TRUE, 70, 1);
    ::DeleteDC(printer);
    ASSERT_EQ(grid.pages, 3);
    SelectOnly(view, {u"f00.png"});
    DialogSteps steps({[](HWND dialog) {
                           // one item selected: all items are proposed; 4 cm cells
                           EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_PRINT_ALL, BM_GETCHECK, 0, 0), BST_CHECKED);
                           for (int id = IDC_PRINT_VERYSMALL; id <= IDC_PRINT_LARGE; ++id)
                               SendDlgItemMessageW(dialog, id, BM_SETCHECK, id == IDC_PRINT_SMALL ? BST_CHECKED : BST_UNCHECKED, 0);
                           PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                       },
                       ConfirmPrintDialog});
    view->SendMessage(WM_COMMAND, ID_VIEW_PRINT);
    EXPECT_EQ(steps.StepsDone(), 2u);
    EXPECT_EQ(view->m_nPrintSelection, 0);
    EXPECT_EQ(printtest::CountPages(out), 3);
}

// Every print option of the listing, changed and confirmed, is what the next print's options
// show: the cell size kept by the view, the header and footer through the stored settings. The
// selection choice is not among them: it is proposed from the list's selection each time.
TEST_F(ViewPrint, EveryOptionConfirmedIsShownByTheNextPrintsOptions)
{
    MakeFolder(u"print_options_kept");
    CExplorerView* view = OpenListed();
    ASSERT_NE(view, nullptr);
    CWinApp* app = AfxGetApp();
    ASSERT_NE(app, nullptr);
    const std::vector<DialogField> fields = {
        {"cell size", FieldKind::Radio, IDC_PRINT_VERYSMALL},
        {"header", FieldKind::Text, IDC_PRINT_HEADER, u"{filename} listed"},
        {"footer", FieldKind::Text, IDC_PRINT_FOOTER, u"Page {page}"},
        {"header and footer", FieldKind::Check, IDC_PRINT_HEADERFOOTER},
    };
    std::vector<std::string> before, confirmed, shown;
    Boxes boxes;
    {
        DialogSteps steps({[&](HWND dialog) {
                               ChangeEveryField(dialog, fields, before, confirmed);
                               PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                           },
                           ConfirmPrintDialog});
        view->SendMessage(WM_COMMAND, ID_VIEW_PRINT);
        EXPECT_EQ(steps.StepsDone(), 2u);
    }
    SaveSettingsTable(*app, AppSettings);
    ResetSettingsToDefaults(AppSettings);
    LoadSettingsTable(*app, AppSettings, FALSE);
    {
        DialogSteps steps({[&](HWND dialog) {
            shown = FieldValues(dialog, fields);
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }});
        view->SendMessage(WM_COMMAND, ID_VIEW_PRINT);
    }
    ExpectFieldsKept(fields, before, confirmed, shown);
    for (const u16& text : boxes.Texts()) ADD_FAILURE() << Narrow(text);
}

}  // namespace
