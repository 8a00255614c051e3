// Printing the icons of a library or program view: the page geometry from the printer's
// resolution, the count line, one page drawn into a metafile of the test printer (header, count
// line, footer, captions and where each picture goes), whole jobs printed into a PostScript file
// and counted by pages, and the hidden library of a Librarian print request.
#include "tests/support/PumpUntil.h"
#include "tests/iconlib/LibraryViewSupport.h"
#include "tests/support/EmfCapture.h"
#include "tests/support/FilePrinter.h"
#include "tests/imageeditor/ImageEditorTestSupport.h"
#include "fx/Preview.h"
#include "resources/shelldialogs_ids.h"
#include "browser/PrintItems.h"
#include "globals/AppSettings.h"
#include "globals/IconDragState.h"
#include "iconlib/ExeView.h"
#include "iconlib/FileExeDoc.h"
#include "iconlib/IconLibHooks.h"
#include "iconlib/IconPrint.h"
#include "shell/frame/DocumentFrames.h"

using namespace emfcapture;

namespace {

// Print settings as a test sets them, put back afterwards.
struct PrintSettingsScope {
    int onOff = AppSettings.printHeaderFooter;
    CString header = AppSettings.headerString, footer = AppSettings.footerString;
    PrintSettingsScope(int on, const char16_t* h, const char16_t* f)
    {
        AppSettings.printHeaderFooter = on;
        AppSettings.headerString = h;
        AppSettings.footerString = f;
    }
    ~PrintSettingsScope()
    {
        AppSettings.printHeaderFooter = onOff;
        AppSettings.headerString = header;
        AppSettings.footerString = footer;
        g_printJobOutputFile.Empty();
    }
};

// icons named n0, n1 ... with one image of the size each
void FillList(CIconListBox& list, int count, int size = 32)
{
    OwnedIcons icons;
    for (int i = 0; i < count; ++i) {
        const u16 name = u"n" + u16(1, static_cast<char16_t>(u'0' + i % 10)) + (i >= 10 ? u16(1, static_cast<char16_t>(u'a' + i / 10)) : u16());
        icons.icons.Add(MakeIcon(name.c_str(), 0, {{MakePatternRecord(size, size, size == 16 ? 4 : 32), false}}));
    }
    for (int i = 0; i < icons.Size(); ++i) list.AddGroup(icons[i]);
}

// Page (from 1) of the view drawn into a metafile of the test printer.
EmfContent DrawPage(CIconListView* view, int page)
{
    HDC printer = printtest::CreateTestPrinterDC();
    if (!printer) return EmfContent();
    HDC emf = BeginEmf(printer);
    view->DrawIconPage(emf, page, FALSE);
    EmfContent content = CloseEmf(emf);
    ::DeleteDC(printer);
    return content;
}

IconPrintLayout TestPrinterLayout()
{
    HDC printer = printtest::CreateTestPrinterDC();
    const IconPrintLayout l = printer ? IconPrintLayoutOf(printer) : IconPrintLayout();
    if (printer) ::DeleteDC(printer);
    return l;
}

// Prints the whole job of the view into a file; its pages, -1 when the job failed.
int PrintToFile(CIconListView* view, const char16_t* name)
{
    const u16 out = TestTempDir() + u"\\" + name;
    ::DeleteFileW(out.c_str());
    g_printJobOutputFile = out.c_str();
    if (!RunViewPrintJob(view, TRUE)) return -1;
    return printtest::CountPages(out);
}

}  // namespace

TEST(IconPrint, TheGridFollowsThePrintersResolution)
{
    struct Case {
        const char* paper;
        int horz, vert, dpiX, dpiY;
        int columns, rows, left, top;
    } cases[] = {
        {"Letter at 600 dpi", 5100, 6600, 600, 600, 8, 9, 150, 600},
        {"A4 at 300 dpi", 2480, 3508, 300, 300, 8, 10, 40, 254},
        {"a page narrower than an inch", 200, 300, 300, 300, 1, 1, -50, 0},
    };
    for (const Case& c : cases) {
        const IconPrintLayout l = ComputeIconPrintLayout(c.horz, c.vert, c.dpiX, c.dpiY);
        EXPECT_EQ(l.columns, c.columns) << c.paper;
        EXPECT_EQ(l.rows, c.rows) << c.paper;
        EXPECT_EQ(l.perPage, c.columns * c.rows) << c.paper;
        EXPECT_EQ(l.left, c.left) << c.paper;
        EXPECT_EQ(l.top, c.top) << c.paper;
    }
    const IconPrintLayout letter = ComputeIconPrintLayout(5100, 6600, 600, 600);
    EXPECT_EQ(IconPrintPageCount(0, letter), 0);
    EXPECT_EQ(IconPrintPageCount(72, letter), 1);
    EXPECT_EQ(IconPrintPageCount(73, letter), 2);
    // the last cell of the page, its picture area and the half-size rectangle of small icons
    const RECT last = IconPrintCell(letter, 71);
    EXPECT_EQ(last.left, 150 + 7 * 600);
    EXPECT_EQ(last.top, 600 + 8 * 600);
    const RECT area = IconPrintImageArea(letter, IconPrintCell(letter, 0));
    EXPECT_EQ(area.left, 250);
    EXPECT_EQ(area.right, 650);
    EXPECT_EQ(area.bottom, 1000);
    const RECT half = IconPrintHalfSize(area);
    EXPECT_EQ(half.right - half.left, 200);
    EXPECT_EQ(half.bottom - half.top, 200);
    EXPECT_EQ(half.left, 350);
}

TEST(IconPrint, TheCountLineNamesTheIconsOfTheJob)
{
    struct Case {
        int n;
        BOOL selection;
        const char* line;
    } cases[] = {
        {0, FALSE, ""},
        {1, FALSE, "1 icon"},
        {12, FALSE, "(12 icons)"},
        {1, TRUE, "Selection - 1 icon"},
        {3, TRUE, "(Selection - 3 icons)"},
    };
    for (const Case& c : cases) EXPECT_EQ(IconPrintCountLine(c.n, c.selection).ToUtf8(), c.line) << c.n;
}

TEST(IconPrint, ALibraryPagePrintsHeaderCountLineFooterAndTheSelectedIconsOnly)
{
    ASSERT_TRUE(printtest::EnsureFilePrinter());
    PrintSettingsScope settings(1, u"{filename}|{page}", u"Page {page}");
    LibraryFixture f;
    const u16 path = TestTempDir() + u"\\printed.icl";
    WriteLibrary(path, {u"alpha", u"beta", u"gamma", u"delta", u"epsilon", u""});
    CFileIclDoc* doc = f.Open(&path);
    ASSERT_NE(doc, nullptr);
    CFileIclView* view = f.ViewOf(doc);
    CIconListBox& list = view->GetList();
    ASSERT_EQ(list.GetCount(), 6);
    list.GetGroup(5)->m_strName.Empty();   // the reader names unnamed icons
    const IconPrintLayout l = TestPrinterLayout();

    // every icon: the count line in parentheses, names numbered from 1 in the format line
    view->m_printSelected = FALSE;
    EmfContent all = DrawPage(view, 1);
    EXPECT_EQ(all.Count("(6 icons)"), 1);
    EXPECT_EQ(all.Count("Untitled"), 1);
    EXPECT_EQ(all.Count("alpha"), 1);
    EXPECT_EQ(all.Count("(#1, 2 formats)"), 1);
    EXPECT_EQ(all.Count("(#6, 2 formats)"), 1);
    // the header split at "|": the file name at the left, the page at the right
    const EmfText* name = all.Find("printed.icl");
    ASSERT_NE(name, nullptr);
    EXPECT_LT(name->x, l.horz / 4);
    const EmfText* pageNumber = all.Find("1");
    ASSERT_NE(pageNumber, nullptr);
    EXPECT_GT(pageNumber->x, l.horz * 3 / 4);
    EXPECT_EQ(all.Count("Page 1"), 1);

    // a selection of three: exactly those, in list order
    SelectOnly(list, {1, 3, 4});
    view->m_printSelected = TRUE;
    view->m_printIndexes = list.GetSelectedIndexes();
    EmfContent selected = DrawPage(view, 1);
    EXPECT_EQ(selected.Count("(Selection - 3 icons)"), 1);
    for (const char* shown : {"beta", "delta", "epsilon"}) EXPECT_EQ(selected.Count(shown), 1) << shown;
    for (const char* hidden : {"alpha", "gamma", "Untitled"}) EXPECT_EQ(selected.Count(hidden), 0) << hidden;
    EXPECT_EQ(selected.bitmaps.size(), 3u);
    // the pictures sit in the first three cells: a 16 x 16 image goes into the half-size rectangle
    // of the cell's picture area, larger ones fill the whole area
    const int chosen = list.GetGroup(1)->m_nListImage >= 0 ? list.GetGroup(1)->m_nListImage
                                                            : list.GetGroup(1)->FindBestImage(list.m_displaySize, list.m_colorFilter);
    const bool smallImage = list.GetGroup(1)->GetImage(chosen)->m_nWidth == 16;
    const RECT area = IconPrintImageArea(l, IconPrintCell(l, 0));
    const RECT expected = smallImage ? IconPrintHalfSize(area) : area;
    ASSERT_FALSE(selected.bitmaps.empty());
    EXPECT_EQ(selected.bitmaps[0].left, expected.left);
    EXPECT_EQ(selected.bitmaps[0].top, expected.top);
    EXPECT_EQ(selected.bitmaps[0].right, expected.right);
    EXPECT_EQ(selected.bitmaps[0].bottom, expected.bottom);

    // header and footer off: none of the three lines, the captions stay
    AppSettings.printHeaderFooter = 0;
    EmfContent bare = DrawPage(view, 1);
    EXPECT_EQ(bare.Count("(Selection - 3 icons)"), 0);
    EXPECT_EQ(bare.Count("printed.icl"), 0);
    EXPECT_EQ(bare.Count("Page 1"), 0);
    EXPECT_EQ(bare.Count("beta"), 1);
    view->m_printIndexes.clear();
}

TEST(IconPrint, SmallIconsFillTheHalfSizeRectangle)
{
    ASSERT_TRUE(printtest::EnsureFilePrinter());
    PrintSettingsScope settings(0, u"", u"");
    LibraryFixture f;
    CFileIclDoc* doc = f.Open(nullptr);
    ASSERT_NE(doc, nullptr);
    CFileIclView* view = f.ViewOf(doc);
    FillList(view->GetList(), 2, 16);
    view->m_printSelected = FALSE;
    const EmfContent page = DrawPage(view, 1);
    const IconPrintLayout l = TestPrinterLayout();
    ASSERT_EQ(page.bitmaps.size(), 2u);
    const RECT half = IconPrintHalfSize(IconPrintImageArea(l, IconPrintCell(l, 1)));
    EXPECT_EQ(page.bitmaps[1].left, half.left);
    EXPECT_EQ(page.bitmaps[1].top, half.top);
    EXPECT_EQ(page.bitmaps[1].right, half.right);
    EXPECT_EQ(page.bitmaps[1].bottom, half.bottom);
}

TEST(IconPrint, AJobPrintsThePagesItsIconsNeedAndAnEmptyListNone)
{
    ASSERT_TRUE(printtest::EnsureFilePrinter());
    PrintSettingsScope settings(1, u"{filename}", u"Page {page}");
    LibraryFixture f;
    CFileIclDoc* doc = f.Open(nullptr);
    ASSERT_NE(doc, nullptr);
    CFileIclView* view = f.ViewOf(doc);
    view->m_printSelected = FALSE;
    EXPECT_EQ(PrintToFile(view, u"empty.ps"), 0);
    const IconPrintLayout l = TestPrinterLayout();
    FillList(view->GetList(), l.perPage + 1);
    EXPECT_EQ(PrintToFile(view, u"two.ps"), 2);
    // the second page's footer says so
    const EmfContent second = DrawPage(view, 2);
    EXPECT_EQ(second.Count("Page 2"), 1);
    // printing the selection: one page for the two selected icons
    SelectOnly(view->GetList(), {0, l.perPage});
    view->m_printSelected = TRUE;
    EXPECT_EQ(PrintToFile(view, u"selected.ps"), 1);
    EXPECT_TRUE(view->m_printIndexes.empty());   // freed when the job ended
}

TEST(IconPrint, AProgramPageNumbersItsIconsByPosition)
{
    ASSERT_TRUE(printtest::EnsureFilePrinter());
    PrintSettingsScope settings(1, u"{filename}", u"");
    CWinApp app(u"OrvantaIconPrintTest");
    auto* main = new CMDIFrameWnd;
    auto* programs = new CMultiDocTemplate(105, RUNTIME_CLASS(CFileExeDoc), RUNTIME_CLASS(CFileExeMDI), RUNTIME_CLASS(CFileExeView));
    app.AddDocTemplate(programs);
    ASSERT_TRUE(main->LoadFrame(105, WS_OVERLAPPEDWINDOW));
    app.m_pMainWnd = main;
    main->ShowWindow(SW_SHOW);
    std::vector<BYTE> bytes;
    ASSERT_TRUE(ReadFileBytes(BuildPath(u"pe-i686\\orviconprogram.exe"), bytes));
    const u16 path = TestTempDir() + u"\\printed.exe";
    ASSERT_TRUE(WriteFileBytes(path, bytes.data(), bytes.size()));
    auto* doc = dynamic_cast<CFileExeDoc*>(programs->OpenDocumentFile(path.c_str()));
    PumpMessages();
    ASSERT_NE(doc, nullptr);
    CFileExeView* view = doc->GetView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetList().GetCount(), 3);
    view->m_printSelected = FALSE;
    EmfContent page = DrawPage(view, 1);
    for (const char* caption : {"Icon 1", "Icon 2", "Icon 3", "(3 icons)", "printed.exe"})
        EXPECT_EQ(page.Count(caption), 1) << caption;
    // the program's format lines carry no number
    for (const EmfText& t : page.texts) EXPECT_EQ(t.text.find("#"), std::string::npos) << t.text;
    // a selection of the last icon is numbered by its place in the selection
    SelectOnly(view->GetList(), {2});
    view->m_printSelected = TRUE;
    view->m_printIndexes = {2};
    page = DrawPage(view, 1);
    EXPECT_EQ(page.Count("Icon 1"), 1);
    EXPECT_EQ(page.Count("Selection - 1 icon"), 1);
    view->m_printIndexes.clear();
    doc->SetModifiedFlag(FALSE);
    app.CloseAllDocuments(FALSE);
    main->DestroyWindow();
    PumpMessages();
}

TEST(IconPrint, AHiddenLibraryOfALibrarianRequestPrintsWithoutAskingAndCloses)
{
    ASSERT_TRUE(printtest::EnsureFilePrinter());
    PrintSettingsScope settings(1, u"{filename}", u"");
    const u16 out = TestTempDir() + u"\\librarian.ps";
    ::DeleteFileW(out.c_str());
    g_printJobOutputFile = out.c_str();
    LibraryFixture f;
    PromptAnswers answers;
    MessageBoxAnswers boxes(IDOK);
    RouteFrameworkMessageBoxes();
    InstallIconListPrintAndExport();
    g_iconLibActions.printSelectedOnly = []() -> BOOL { return FALSE; };
    g_librarianPrintRequest = TRUE;
    auto* doc = dynamic_cast<CFileIclDoc*>(f.pTemplate->OpenDocumentFile(nullptr));
    ASSERT_NE(doc, nullptr);
    // the hidden copy's icons, before its posted print command runs
    FillList(doc->GetView()->GetList(), 3);
    // the posted print command, then the close
    EXPECT_TRUE(PumpFor("the hidden copy to print and close", [&] {
        return !g_librarianPrintRequest && f.pTemplate->GetFirstDocPosition() == nullptr;
    }));
    EXPECT_FALSE(g_librarianPrintRequest);
    EXPECT_EQ(f.pTemplate->GetFirstDocPosition(), nullptr);
    EXPECT_EQ(printtest::CountPages(out), 1);
    for (const u16& t : boxes.Texts()) ADD_FAILURE() << Narrow(t);
    g_librarianPrintRequest = FALSE;
    g_iconLibActions = IconLibActions();
}

TEST(IconPrint, ThePreviewFollowsTheOptionsDialog)
{
    ASSERT_TRUE(printtest::EnsureFilePrinter());
    PrintSettingsScope settings(1, u"{filename}", u"{pathname}|{date}  {time}  -  Page {page}");
    LibraryFixture f;
    const u16 path = TestTempDir() + u"\\preview.icl";
    WriteLibrary(path, {u"alpha", u"beta", u"gamma", u"delta", u"epsilon", u"zeta", u"eta"});
    CFileIclDoc* doc = f.Open(&path);
    ASSERT_NE(doc, nullptr);
    CFileIclView* view = f.ViewOf(doc);
    InstallIconListPrintAndExport();
    SelectOnly(view->GetList(), {0, 2, 4});
    CFrameWnd* frame = view->GetParentFrame();
    {
        DialogAnswers answers({[&](HWND dialog) {
            // two or more selected: printing the selection is proposed
            EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_PRINT_SELECTED, BM_GETCHECK, 0, 0), BST_CHECKED);
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        }});
        view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
        ASSERT_TRUE(PumpFor("the print options to be answered", [&] { return answers.Count() >= 1u; }));
        ASSERT_EQ(answers.Count(), 1u);
        EXPECT_EQ(Narrow(answers.Captions()[0]), "Print Options (Print Preview)");
    }
    EXPECT_TRUE(view->m_printSelected);
    EXPECT_EQ(view->m_printIndexes, (std::vector<int>{0, 2, 4}));
    HWND pane = ::GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST);
    const bool previewShown = pane && pane != view->m_hWnd;
    EXPECT_TRUE(previewShown);
    if (auto* child = dynamic_cast<CMDIChildWnd*>(frame)) child->MDIMaximize();
    PumpMessages(100);
    RECT rc;
    f.pMain->GetWindowRect(&rc);
    SaveScreenScreenshot(rc, "iconlib_print_preview");
    if (previewShown) ::SendMessageW(pane, WM_COMMAND, AFX_ID_PREVIEW_CLOSE, 0);
    EXPECT_TRUE(PumpFor("the print list to be freed with the preview", [&] { return view->m_printIndexes.empty(); }));
    g_iconLibActions = IconLibActions();
}
