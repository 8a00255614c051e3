// The icon snapshot command of the browser's selection, the library view and the Librarian: the
// one-icon picture and its settings (also after Cancel), the sheet-kind choice, files left out
// or reported, the quick and detailed dialogs' settings, Ctrl's guide lines, the sheet titles
// each view remembers, and the new bitmap document.
#include "tests/support/PumpUntil.h"
#include "tests/iconlib/LibraryViewSupport.h"
#include "tests/browser/SnapshotTestSupport.h"
#include "browser/SnapshotCommand.h"
#include "browser/SnapshotDialogs.h"
#include "globals/AppSettings.h"
#include "iconeditor/IconSnapshot.h"
#include "iconeditor/IconSnapshotDialog.h"
#include "iconlib/SnapshotLibrary.h"
#include "imageeditor/DibDoc.h"
#include "imageeditor/DibView.h"
#include "resources/mainwin_ids.h"
#include "shell/NewDocumentRequest.h"
#include "shell/frame/DocumentFrames.h"
#include <functional>

using namespace snapshottest;

namespace {

// What the replaced dialogs were shown with, and the test's answer to each.
struct DialogCalls {
    // The names stand in the order the dialogs ran, so comparing the whole vector checks the
    // sequence as well as the set. Tests that run several commands clear it in between.
    std::vector<std::string> shown;   // "single", "choice", "quick", "detailed"
    // Copied before the answer runs, so it holds the title the command proposed and not what the
    // test then types. The choice dialog leaves it untouched.
    CString offeredTitle;
    // An empty function counts as OK to whatever dialog comes up, with the dialog's values
    // unchanged.
    std::function<INT_PTR(CDialog&)> answer;
};
// AnswerDialog is a plain function and captures nothing, so it finds the running test's record
// through this pointer. It is null outside a fixture's life, and a dialog is then cancelled.
DialogCalls* g_calls = nullptr;
BOOL g_ctrl = FALSE;

// Takes the place of running a dialog: the dynamic type tells which of the four it is, its name
// and title are recorded, and then the test's answer may change members and pick the return value.
INT_PTR AnswerDialog(CDialog& d)
{
    if (!g_calls) return IDCANCEL;
    if (auto* single = dynamic_cast<CDialIconSnapshot*>(&d)) {
        g_calls->shown.push_back("single");
        g_calls->offeredTitle = single->m_strTitle;
    } else if (dynamic_cast<CDialIconsSnapshotOptions*>(&d)) {
        g_calls->shown.push_back("choice");
    } else if (auto* quick = dynamic_cast<CDialIconsQuickSnapshot*>(&d)) {
        g_calls->shown.push_back("quick");
        g_calls->offeredTitle = quick->m_strTitle;
    } else if (auto* detailed = dynamic_cast<CDialIconsDetailedSnapshot*>(&d)) {
        g_calls->shown.push_back("detailed");
        g_calls->offeredTitle = detailed->m_strTitle;
    }
    return g_calls->answer ? g_calls->answer(d) : IDOK;
}

// The library template first, then the others up to the bitmap template (the seventh).
class SnapshotCommandTest : public ::testing::Test {
protected:
    SnapshotCommandTest()
    {
        // With the library template already first, five fillers make six, so the bitmap template
        // added next lands in seventh place. Another count here would move it.
        for (int i = 0; i < 5; ++i)
            fx.app.AddDocTemplate(new CMultiDocTemplate(104, RUNTIME_CLASS(CFileIclDoc), RUNTIME_CLASS(CFileIclMDI),
                                                        RUNTIME_CLASS(CFileIclView)));
        bitmaps = new CMultiDocTemplate(IDR_TEMPLATE_DIB, RUNTIME_CLASS(CDibDoc), RUNTIME_CLASS(CDibDocMDI),
                                        RUNTIME_CLASS(CDibView));
        fx.app.AddDocTemplate(bitmaps);
        g_calls = &calls;
        g_pfnRunSnapshotDialog = AnswerDialog;
        g_ctrl = FALSE;
        // The function reads g_ctrl when it is called, so a test can press Ctrl between two
        // commands by setting the variable.
        g_pfnSnapshotCtrlDown = [] { return g_ctrl; };
        InstallLibraryViewSnapshot();
        // The expected sizes and dialog sequences rest on the defaults, such as a quick sheet 640
        // wide, so settings left by earlier tests must not reach these.
        ResetSettingsToDefaults(AppSettings);
        // Gives successive tests folders ending in a, b, c and so on, which keeps equal file names
        // such as a.ico apart. After 26 fixtures the letters start again at a, and a folder that
        // already exists is used as it is.
        folder = TestTempDir() + u"\\snap" + std::u16string(1, u'a' + s_counter++ % 26);
        CreateDirectoryW(folder.c_str(), nullptr);
    }
    // This body runs before the members are destroyed, so the hooks and g_calls are dropped while
    // calls still exists. The documents are marked unchanged first, because MFC asks about saving
    // modified ones when they are closed.
    ~SnapshotCommandTest() override
    {
        for (CDibDoc* doc : Documents()) doc->SetModifiedFlag(FALSE);
        g_pfnRunSnapshotDialog = nullptr;
        g_pfnSnapshotCtrlDown = nullptr;
        g_calls = nullptr;
        AppSettings = saved;
    }
    // MFC appends a new document to its template's list, so the result runs from oldest to newest.
    // The tests rely on that when they take back() or index 1 as the latest sheet.
    std::vector<CDibDoc*> Documents() const
    {
        std::vector<CDibDoc*> docs;
        for (POSITION pos = bitmaps->GetFirstDocPosition(); pos;)
            if (auto* d = dynamic_cast<CDibDoc*>(bitmaps->GetNextDoc(pos))) docs.push_back(d);
        return docs;
    }
    SnapshotFileItem File(const char16_t* name) const { return {(folder + u"\\" + name).c_str(), name, 4}; }
    u16 Path(const char16_t* name) const { return folder + u"\\" + name; }
    // Plays the browser's part: viewTitle stands for the title text a view keeps, and the caller
    // passes the same string to successive runs to let it be remembered.
    void RunBrowser(const std::vector<SnapshotFileItem>& items, CString& viewTitle, const CString& folderName)
    {
        SnapshotCommandContext context;
        context.form = kBrowserSheetForm;
        context.guidesWithCtrl = TRUE;
        context.offerTitle = [&](int kind) { return OfferBrowserSheetTitle(viewTitle, folderName, kind); };
        // The sheet kind is ignored, so quick and detailed sheets share one stored text. Telling
        // the kinds apart is left to OfferBrowserSheetTitle.
        context.storeTitle = [&](int, const CString& t) { viewTitle = t; };
        RunIconSnapshotCommand(CollectSnapshotFiles(items, TRUE), context);
        // Lets waiting messages run before the caller looks at the documents. The context and the
        // strings its lambdas refer to are still alive here.
        PumpMessages(20);
    }

    static inline int s_counter = 0;
    AppSettingsValues saved = AppSettings;
    LibraryFixture fx;
    CMultiDocTemplate* bitmaps = nullptr;
    DialogCalls calls;
    u16 folder;
};

TEST_F(SnapshotCommandTest, OneIconFileGivesThePictureTheRendererMakes)
{
    ASSERT_TRUE(fx.pMain);
    MessageBoxAnswers boxes(1);
    WriteIcoFile(Path(u"Arrows.ico"), {{48, 0xFFFF0000}, {16, 0xFF00FF00}});
    WriteFileBytes(Path(u"notes.txt"), "x", 1);
    calls.answer = [](CDialog& d) {
        auto& dialog = dynamic_cast<CDialIconSnapshot&>(d);
        dialog.m_strTitle = u"Arrow set";
        dialog.m_nBackground = 3;
        return IDOK;
    };
    CString title;
    // The text file comes first on purpose: it must be dropped, which leaves one icon file and so
    // the single dialog instead of the choice of sheet.
    RunBrowser({File(u"notes.txt"), File(u"Arrows.ico")}, title, u"Folder");
    ASSERT_EQ(calls.shown, std::vector<std::string>{"single"});
    EXPECT_EQ(Text(calls.offeredTitle), "Arrows");
    EXPECT_EQ(AppSettings.iconSnapshotBackground, 3);
    const std::vector<CDibDoc*> docs = Documents();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(Text(docs[0]->GetTitle()), "Arrow set Snapshot");
    EXPECT_TRUE(docs[0]->IsModified());
    // A modified document without a path is a new, unsaved one, so the picture has not been tied
    // to the icon file it came from.
    EXPECT_TRUE(docs[0]->GetPathName().IsEmpty());
    // The request is shared state, so its title mark must be off again once the document has been
    // made.
    EXPECT_FALSE(NewDocumentRequest.titleGiven);

    CObArray formats;
    ASSERT_TRUE(ReadSnapshotFormats(Path(u"Arrows.ico").c_str(), FALSE, formats));
    // Title and background repeat what the answer above put into the dialog; the other arguments
    // have to agree with the default settings, or the pixels differ.
    HGLOBAL expected = RenderIconSnapshot(formats, FALSE, u"Arrow set", TRUE, FALSE, TRUE, FALSE, TRUE, TRUE, 3, nullptr,
                                          nullptr, 0, kSnapshotDefaultText, u"", 0);
    // Released before the assertion on the result, so a failed rendering does not leave the
    // formats behind. The rendered handle belongs to the test and is freed after the comparison.
    FreeSnapshotFormats(formats);
    ASSERT_TRUE(expected);
    EXPECT_TRUE(SamePixels(docs[0]->m_dib.m_hDib, expected));
    GlobalFree(expected);
    EXPECT_TRUE(boxes.Texts().empty());

    // Cancel still writes the dialog's values back, and opens nothing
    calls.shown.clear();
    // The background was stored as 3 by the first run, so reading 1 afterwards shows that the
    // cancelled dialog wrote it.
    calls.answer = [](CDialog& d) {
        dynamic_cast<CDialIconSnapshot&>(d).m_nBackground = 1;
        return IDCANCEL;
    };
    RunBrowser({File(u"Arrows.ico")}, title, u"Folder");
    EXPECT_EQ(AppSettings.iconSnapshotBackground, 1);
    EXPECT_EQ(Documents().size(), 1u);
}

TEST_F(SnapshotCommandTest, SelectionsWithoutUsableIconsAreReported)
{
    ASSERT_TRUE(fx.pMain);
    MessageBoxAnswers boxes(1);
    WriteIcoFile(Path(u"good.ico"), {{32, 0xFF0000FF}});
    // Eight bytes: the six of an ICO header announcing one image, then two of the sixteen its
    // directory entry should have.
    const Bytes truncated = {0, 0, 1, 0, 1, 0, 32, 32};   // a header whose directory is cut off
    WriteFileBytes(Path(u"broken.ico"), truncated.data(), truncated.size());
    WriteFileBytes(Path(u"readme.txt"), "x", 1);
    WritePng(Path(u"photo.png"), 20, 10, 0xFF808080);
    CString title;
    struct Case {
        std::vector<const char16_t*> files;
        std::vector<std::string> shown;
        const char* message;   // null: none
        // A running total, not a count per case, since the documents stay open: 0, 0, 0, then 1
        // for the photo and 2 for the last case.
        size_t documents;
    } const cases[] = {
        {{u"broken.ico"}, {}, "No icon image format found in file. The file may be corrupted or erroneous.", 0},
        {{u"readme.txt"}, {}, "No Macintosh or Windows Icon found in selection.", 0},
        {{u"broken.ico", u"broken.ico"}, {"choice"}, "No Macintosh or Windows Icon found in selection.", 0},
        // one picture asks for the kind of sheet; an unreadable file is left out silently
        {{u"photo.png"}, {"choice", "quick"}, nullptr, 1},
        {{u"broken.ico", u"good.ico", u"photo.png"}, {"choice", "quick"}, nullptr, 2},
    };
    // A broken file on its own is reported at once as corrupted. Two of them first bring up the
    // choice, and then the message that no icon was found. In the last case the broken file drops
    // out and the other two make the sheet.
    for (const Case& c : cases) {
        calls.shown.clear();
        // The recorded texts pile up over the cases, so each case is measured against the count
        // before it: one more when a message is due, otherwise the same.
        const size_t before = boxes.Texts().size();
        std::vector<SnapshotFileItem> items;
        for (const char16_t* f : c.files) items.push_back(File(f));
        RunBrowser(items, title, u"Folder");
        SCOPED_TRACE(Narrow(c.files[0]));
        EXPECT_EQ(calls.shown, c.shown);
        if (c.message) {
            ASSERT_EQ(boxes.Texts().size(), before + 1);
            EXPECT_EQ(Narrow(boxes.Texts().back()), c.message);
        } else {
            EXPECT_EQ(boxes.Texts().size(), before);
        }
        EXPECT_EQ(Documents().size(), c.documents);
    }
    // the last sheet holds the two readable entries: two cells of the browser form at size 96
    const std::vector<CDibDoc*> docs = Documents();
    const QuickSheetLayout l = ComputeQuickSheetLayout(kBrowserSheetForm, 640, 96, 2, TRUE, TRUE);
    EXPECT_EQ(docs.back()->m_dib.GetWidth(), l.width);
    EXPECT_EQ(docs.back()->m_dib.GetHeight(), l.height);
    EXPECT_EQ(docs.back()->m_dib.GetBitCount(), 24);
    EXPECT_EQ(Text(docs.back()->GetTitle()), "Folder Snapshot");
}

TEST_F(SnapshotCommandTest, SheetSettingsAreWrittenAfterOkOnlyAndCtrlAddsGuides)
{
    ASSERT_TRUE(fx.pMain);
    MessageBoxAnswers boxes(1);
    WriteIcoFile(Path(u"a.ico"), {{32, 0xFF0000FF}});
    WriteIcoFile(Path(u"b.ico"), {{32, 0xFF00FF00}});
    CString title;
    // Cancel in the quick dialog: the kind chosen is kept, the sheet's settings are not
    calls.answer = [](CDialog& d) {
        // The choice dialog is accepted and the quick dialog cancelled, so the two writes can be
        // told apart: the kind goes from 1 to 0, while the width stays 640 in spite of the 800
        // entered.
        if (auto* quick = dynamic_cast<CDialIconsQuickSnapshot*>(&d)) {
            quick->m_nSheetWidth = 800;
            return IDCANCEL;
        }
        if (auto* choice = dynamic_cast<CDialIconsSnapshotOptions*>(&d)) choice->m_nSheetKind = 0;
        return IDOK;
    };
    AppSettings.iconsSnapshotOptions = 1;
    RunBrowser({File(u"a.ico"), File(u"b.ico")}, title, u"Sheet icons");
    EXPECT_EQ(AppSettings.iconsSnapshotOptions, 0);
    EXPECT_EQ(AppSettings.iconsQuickSnapshotWidth, 640);
    EXPECT_TRUE(Documents().empty());

    // OK with Ctrl down: the settings are stored and the browser's sheet has its guide lines
    calls.answer = [](CDialog& d) {
        if (auto* quick = dynamic_cast<CDialIconsQuickSnapshot*>(&d)) {
            quick->m_nSheetWidth = 700;
            quick->m_nBackground = 2;
            quick->m_bMainTitle = 0;
        }
        return IDOK;
    };
    g_ctrl = TRUE;
    RunBrowser({File(u"a.ico"), File(u"b.ico")}, title, u"Sheet icons");
    EXPECT_EQ(AppSettings.iconsQuickSnapshotWidth, 700);
    EXPECT_EQ(AppSettings.iconsQuickSnapshotBackground, 2);
    ASSERT_EQ(Documents().size(), 1u);
    HGLOBAL sheet = Documents()[0]->m_dib.m_hDib;
    // The sum is 62, so the point looked at is 35, 62. It is tinted here and white at the same
    // place in the library view's sheet below, where Ctrl is still down and the dialog gets the
    // same answers.
    EXPECT_EQ(Rgb(sheet, 35, 5 + 24 + 48 - 15), 0xFFBFBFu);

    // the same in a library view: no guide lines
    const u16 library = Path(u"lib.icl");
    WriteLibrary(library, {u"one", u"two"});
    CFileIclView* view = fx.ViewOf(fx.Open(&library));
    ASSERT_TRUE(view);
    SelectOnly(view->GetList(), {0, 1});
    view->SendMessage(WM_COMMAND, 33303);
    // Nothing has pumped messages since the command was sent, so the wait does it. The count is
    // two because the browser's sheet is still open.
    ASSERT_TRUE(PumpFor("the snapshot's document", [&] { return Documents().size() == 2u; }));
    EXPECT_EQ(Rgb(Documents()[1]->m_dib.m_hDib, 35, 5 + 24 + 48 - 15), 0xFFFFFFu);
}

// Both files hold only 32-bit images, so switching that format off leaves nothing to draw. This
// shows up after the dialog was accepted, which is why the setting is stored although no sheet
// opens.
TEST_F(SnapshotCommandTest, DetailedSheetWithNothingIncludedOpensNothing)
{
    ASSERT_TRUE(fx.pMain);
    MessageBoxAnswers boxes(1);
    WriteIcoFile(Path(u"a.ico"), {{32, 0xFF0000FF}});
    WriteIcoFile(Path(u"b.ico"), {{16, 0xFF00FF00}});
    AppSettings.iconsSnapshotOptions = 1;
    calls.answer = [](CDialog& d) {
        if (auto* detailed = dynamic_cast<CDialIconsDetailedSnapshot*>(&d)) detailed->m_bShow32 = 0;
        return IDOK;
    };
    CString title;
    RunBrowser({File(u"a.ico"), File(u"b.ico")}, title, u"Detailed icons");
    EXPECT_EQ(calls.shown, (std::vector<std::string>{"choice", "detailed"}));
    EXPECT_TRUE(Documents().empty());
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(Narrow(boxes.Texts()[0]), "No Macintosh or Windows Icon found in selection.");
    EXPECT_EQ(AppSettings.iconSnapshotFormat32bpp, 0);

    calls.answer = nullptr;
    // The first run stored 0, which the next dialog would start from, so the format is switched on
    // again. With no answer set, every dialog is accepted and kind 1 leads to the detailed sheet
    // once more.
    AppSettings.iconSnapshotFormat32bpp = 1;
    RunBrowser({File(u"a.ico"), File(u"b.ico")}, title, u"Detailed icons");
    ASSERT_EQ(Documents().size(), 1u);
    EXPECT_EQ(Documents()[0]->m_dib.GetBitCount(), 24);
    EXPECT_EQ(Text(Documents()[0]->GetTitle()), "Detailed icons Snapshot");
}

TEST_F(SnapshotCommandTest, EachViewRemembersItsSheetTitle)
{
    ASSERT_TRUE(fx.pMain);
    // browser: a changed folder resets the title, per sheet kind
    CString browser;
    EXPECT_EQ(Text(OfferBrowserSheetTitle(browser, u"Folder A", kQuickSheet)), "Folder A");
    browser = u"Typed";
    EXPECT_EQ(Text(OfferBrowserSheetTitle(browser, u"Folder A", kQuickSheet)), "Typed");
    // Text and folder are the same as in the call before and just the kind differs, so the folder
    // last seen is remembered per kind and not derived from the text.
    EXPECT_EQ(Text(OfferBrowserSheetTitle(browser, u"Folder A", kDetailedSheet)), "Folder A");
    browser = u"Typed";
    EXPECT_EQ(Text(OfferBrowserSheetTitle(browser, u"Folder B", kQuickSheet)), "Folder B");

    // Librarian: quick and detailed, folders and libraries, each remember their source apart
    CString text;
    EXPECT_EQ(Text(OfferLibrarianSheetTitle(text, u"Arrows", FALSE, kQuickSheet)), "Arrows");
    text = u"My arrows";
    EXPECT_EQ(Text(OfferLibrarianSheetTitle(text, u"Arrows", FALSE, kQuickSheet)), "My arrows");
    EXPECT_EQ(Text(OfferLibrarianSheetTitle(text, u"Arrows", FALSE, kDetailedSheet)), "Arrows");
    text = u"Detailed arrows";
    // The text typed for the detailed sheet is offered for the quick one too: the text is shared,
    // and the quick kind has already seen this source. The next call changes just the library flag
    // and gets the source name again.
    EXPECT_EQ(Text(OfferLibrarianSheetTitle(text, u"Arrows", FALSE, kQuickSheet)), "Detailed arrows");
    EXPECT_EQ(Text(OfferLibrarianSheetTitle(text, u"Arrows", TRUE, kQuickSheet)), "Arrows");
    EXPECT_EQ(Text(OfferLibrarianSheetTitle(text, u"Other", FALSE, kQuickSheet)), "Other");

    // library view: the document's title without extension, then what was typed
    const u16 library = Path(u"Toolbar Set.icl");
    WriteLibrary(library, {u"one", u"two"});
    CFileIclView* view = fx.ViewOf(fx.Open(&library));
    ASSERT_TRUE(view);
    SelectOnly(view->GetList(), {0, 1});
    calls.answer = [](CDialog& d) {
        if (auto* quick = dynamic_cast<CDialIconsQuickSnapshot*>(&d)) quick->m_strTitle = u"Tools";
        return IDOK;
    };
    view->SendMessage(WM_COMMAND, 33303);
    EXPECT_EQ(Text(calls.offeredTitle), "Toolbar Set");
    // The second command is offered what the first one's dialog returned, which shows that the
    // title went into the view and came back from it.
    view->SendMessage(WM_COMMAND, 33303);
    EXPECT_EQ(Text(calls.offeredTitle), "Tools");
    EXPECT_EQ(Text(view->m_strSnapshotTitle), "Tools");
}

TEST_F(SnapshotCommandTest, LibraryAndLibrarianSheetsUseTheLibraryForm)
{
    ASSERT_TRUE(fx.pMain);
    MessageBoxAnswers boxes(1);
    const u16 library = Path(u"Set.icl");
    // The empty name in the middle checks that an unnamed icon still takes its cell in the sheets
    // below.
    WriteLibrary(library, {u"first_one", u"", u"third"});
    CFileIclView* view = fx.ViewOf(fx.Open(&library));
    ASSERT_TRUE(view);

    // nothing selected: nothing at all; one icon: its picture, named by the icon
    SelectOnly(view->GetList(), {});
    view->SendMessage(WM_COMMAND, 33303);
    EXPECT_TRUE(calls.shown.empty());
    EXPECT_TRUE(boxes.Texts().empty());
    SelectOnly(view->GetList(), {2});
    view->SendMessage(WM_COMMAND, 33303);
    EXPECT_EQ(calls.shown, std::vector<std::string>{"single"});
    EXPECT_EQ(Text(calls.offeredTitle), "third");
    ASSERT_EQ(Documents().size(), 1u);

    // the sheet of all three in the library form: 640 wide, 5 columns of 112, one row
    SelectOnly(view->GetList(), {0, 1, 2});
    view->SendMessage(WM_COMMAND, 33303);
    ASSERT_TRUE(PumpFor("the snapshot's document", [&] { return Documents().size() == 2u; }));
    const CDibDoc* sheet = Documents()[1];
    // Three icons fit into the first row of five columns, so the height is that of a single row.
    const QuickSheetLayout l = ComputeQuickSheetLayout(kLibrarySheetForm, 640, 96, 3, TRUE, TRUE);
    EXPECT_EQ(sheet->m_dib.GetWidth(), 640);
    EXPECT_EQ(sheet->m_dib.GetHeight(), l.height);
    SaveSheetScreenshot(sheet->m_dib.m_hDib, "quick_sheet_library_view");

    // the Librarian's library mode takes the same icons and their names, the empty one too
    calls.shown.clear();
    CString snapshotText;
    LibrarianSnapshotRequest request;
    request.libraryMode = TRUE;
    request.iconList = &view->GetList();
    // The library view titled its sheet from Set.icl without the extension, so the same name is
    // needed here for the two sheets to match pixel for pixel.
    request.sourceName = u"Set";
    request.snapshotText = &snapshotText;
    calls.answer = [](CDialog&) { return IDOK; };
    CreateLibrarianSnapshot(request);
    EXPECT_EQ(calls.shown, (std::vector<std::string>{"choice", "quick"}));
    EXPECT_EQ(Text(calls.offeredTitle), "Set");
    ASSERT_EQ(Documents().size(), 3u);
    EXPECT_TRUE(SamePixels(Documents()[2]->m_dib.m_hDib, sheet->m_dib.m_hDib));

    // folder mode: one icon file among other files gives its picture; no icon file the message
    WriteIcoFile(Path(u"Lone.ico"), {{32, 0xFF0000FF}});
    WritePng(Path(u"photo.png"), 8, 8, 0xFF000000);
    calls.shown.clear();
    LibrarianSnapshotRequest folderRequest;
    // Without libraryMode the request works from files. The picture and the subfolder entry do not
    // count as icon files, so Lone.ico is the one left and gets the single dialog.
    folderRequest.files = {File(u"photo.png"), File(u"Lone.ico"), {Path(u"sub").c_str(), u"sub", 1}};
    folderRequest.sourceName = u"snap";
    folderRequest.snapshotText = &snapshotText;
    CreateLibrarianSnapshot(folderRequest);
    EXPECT_EQ(calls.shown, std::vector<std::string>{"single"});
    EXPECT_EQ(Text(calls.offeredTitle), "Lone");
    // Unlike the browser, which offers a sheet for a lone picture, the Librarian's folder mode
    // answers it with the message. It is the first box in this test, so the steps before it raised
    // none.
    folderRequest.files = {File(u"photo.png")};
    CreateLibrarianSnapshot(folderRequest);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(Narrow(boxes.Texts()[0]), "No Macintosh or Windows Icon found in selection.");
}

}  // namespace
