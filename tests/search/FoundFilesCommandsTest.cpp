// The found-files window's commands that run the file browser's routines: the item-information
// sheet of Librarian items (one and several) and the contact sheet of the results.
#include "tests/search/FoundFilesTestSupport.h"
#include "browser/ContactSheet.h"
#include "browser/ItemPropertySheet.h"
#include "browser/PrintItems.h"
#include "common/DrawPrimitives.h"
#include "image/codecs/PngFile.h"
#include "tests/support/FilePrinter.h"
#include "resources/browserview_ids.h"
#include "shell/HostPrograms.h"
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace foundtest;

namespace {

// What the sheet showed, and what the "user" types before OK.
struct SheetRun {
    // Stays -1 when the sheet did not run. The tests expect 0 for one item and 1 for several.
    int mode = -1;
    std::string fileName, location, itemCount, author, keywords, dimensions;
    int previewWidth = 0, previewHeight = 0;
    const void* previewBits = nullptr;   // the sheet's picture, to tell a copy from the item's own
    const char16_t* typedAuthor = nullptr;     // null: left as shown
    const char16_t* typedKeywords = nullptr;
    INT_PTR answer = IDOK;
};
// Global because the hook is a plain function pointer and can carry no context of its own.
SheetRun g_sheet;

// Takes the place of the user in front of the sheet: it records what the pages show, types over
// the fields the test has set, and returns the button. The recording has to come first, or the
// test would read back its own typing.
INT_PTR AnswerSheet(CItemPropertySheet& sheet)
{
    g_sheet.mode = sheet.m_nMode;
    g_sheet.fileName = Narrow(sheet.m_pageImage.m_strFileName.GetString());
    g_sheet.location = Narrow(sheet.m_pageImage.m_strLocation.GetString());
    g_sheet.itemCount = Narrow(sheet.m_pageSelection.m_strItemCount.GetString());
    g_sheet.author = Narrow(sheet.m_pageIdentite.m_strEditAuthor.GetString());
    g_sheet.keywords = Narrow(sheet.m_pageIdentite.m_strEditKeywords.GetString());
    g_sheet.dimensions = Narrow(sheet.m_pageImage.m_strDimensions.GetString());
    g_sheet.previewWidth = sheet.m_pageImage.m_dibPreview.GetWidth();
    g_sheet.previewHeight = sheet.m_pageImage.m_dibPreview.GetHeight();
    // Kept for comparing addresses and not for reading, since the sheet's picture may be gone by
    // the time a test looks.
    g_sheet.previewBits = sheet.m_pageImage.m_dibPreview.m_hDib;
    if (g_sheet.typedAuthor) sheet.m_pageIdentite.m_strEditAuthor = g_sheet.typedAuthor;
    if (g_sheet.typedKeywords) sheet.m_pageIdentite.m_strEditKeywords = g_sheet.typedKeywords;
    return g_sheet.answer;
}

// Routes the sheet to AnswerSheet for the length of a scope. Create it before setting typed texts
// or the answer, because its constructor resets g_sheet.
struct SheetSeam {
    // A member initialiser runs before the constructor's body, so this still sees the previous
    // hook.
    INT_PTR (*saved)(CItemPropertySheet&) = g_pfnRunFoundItemSheet;
    SheetSeam()
    {
        g_sheet = SheetRun();
        g_pfnRunFoundItemSheet = AnswerSheet;
    }
    // Also runs when an ASSERT leaves the test early, so a failing test does not leave its hook to
    // the next one.
    ~SheetSeam() { g_pfnRunFoundItemSheet = saved; }
};

// The author and keywords stored beside the file.
std::pair<std::string, std::string> StoredInfo(const u16& path)
{
    // A fresh element knows just the path, so the texts come from storage and not from what the
    // window holds in memory.
    CExplorerElement e;
    e.m_strPath = path.c_str();
    e.LoadItemInfo();
    return {Narrow(e.m_strAuthor.GetString()), Narrow(e.m_strKeywords.GetString())};
}

// The texts drawn on a page of the contact sheet, read back from a metafile.
int CALLBACK CollectText(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data)
{
    // Other records, such as lines and pictures, are passed over.
    if (record->iType == EMR_EXTTEXTOUTW) {
        const auto* text = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
        // The offset counts from the start of the record, not from the emrtext member; the length
        // comes from nChars.
        const auto* chars = reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(record) + text->emrtext.offString);
        reinterpret_cast<std::vector<std::string>*>(data)->push_back(Narrow(u16(chars, text->emrtext.nChars)));
    }
    // A nonzero value keeps the enumeration going; 0 would stop at the first record.
    return 1;
}

// Draws page 1 into a metafile in memory and returns its texts in drawing order, so the sheet can
// be checked without a printer.
std::vector<std::string> PageTexts(const ContactSheetJob& job)
{
    HDC dc = ::CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    DrawContactSheetPage(dc, job, 1);
    // Closing ends the device context and yields the metafile, which then has to be deleted
    // separately.
    HENHMETAFILE meta = ::CloseEnhMetaFile(dc);
    std::vector<std::string> texts;
    ::EnumEnhMetaFile(nullptr, meta, CollectText, &texts, nullptr);
    ::DeleteEnhMetaFile(meta);
    return texts;
}

// Compares whole strings, so a text drawn in two pieces or with an extra character is not found.
bool Has(const std::vector<std::string>& texts, const std::string& text)
{
    for (const std::string& t : texts)
        if (t == text) return true;
    return false;
}

}  // namespace

TEST(FoundFilesCommands, SeveralLibrarianItemsShowOnlySharedTextsAndKeepTheirOwn)
{
    FoundFilesFixture f;
    AppSettings.librarianItemInformation = 1;
    const u16 root = FixtureFolder(u"SheetLib");
    // The folder is stored with a trailing backslash, unlike root itself.
    g_librarianFolder = (root + u"\\").c_str();
    const std::vector<u16> paths = {root + u"\\one.ico", root + u"\\two.ico"};
    for (const u16& p : paths) MakeFile(p, 100);
    CSearchView* view = f.Open(FALSE, paths);
    ASSERT_TRUE(view);
    ASSERT_EQ(view->GetList().GetItemCount(), 2);
    const char16_t* authors[] = {u"Ann", u"Bob"};
    for (int i = 0; i < 2; ++i) {
        CExplorerElement* e = view->GetList().GetElement(i);
        // The authors are matched by file name because the list may order its items differently
        // from paths.
        e->m_strAuthor = e->m_strPath.Right(7) == u"one.ico" ? authors[0] : authors[1];
        // Set in memory on both items and not saved, which the first check of StoredInfo relies
        // on.
        e->m_strKeywords = u"arrow";
    }
    SelectAll(view);
    SheetSeam seam;
    // OK with nothing typed: every item keeps its author
    view->SendMessage(WM_COMMAND, 32979);
    EXPECT_EQ(g_sheet.mode, 1);
    EXPECT_EQ(g_sheet.itemCount, "2 Items");
    // Two different authors show as blank, while the keywords both share are shown.
    EXPECT_EQ(g_sheet.author, "");
    EXPECT_EQ(g_sheet.keywords, "arrow");
    EXPECT_EQ(StoredInfo(paths[0]).first, "");   // nothing written
    // new keywords go to every item, the authors stay each one's own
    g_sheet.typedKeywords = u"arrow, left";
    view->SendMessage(WM_COMMAND, 32979);
    EXPECT_EQ(StoredInfo(paths[0]), (std::pair<std::string, std::string>{"Ann", "arrow, left"}));
    EXPECT_EQ(StoredInfo(paths[1]), (std::pair<std::string, std::string>{"Bob", "arrow, left"}));
    // Cancel writes nothing
    g_sheet.typedAuthor = u"Nobody";
    // The keywords typed earlier are still set as well, so the cancelled sheet holds two edits.
    g_sheet.answer = IDCANCEL;
    view->SendMessage(WM_COMMAND, 32979);
    EXPECT_EQ(StoredInfo(paths[0]).first, "Ann");
    // After the sheet closes, the keyboard focus must be on the list.
    EXPECT_EQ(GetFocus(), view->GetList().m_hWnd);
}

TEST(FoundFilesCommands, OneLibrarianItemShowsItsPlaceRelativeToTheLibrarianAndSavesItsAuthor)
{
    FoundFilesFixture f;
    AppSettings.librarianItemInformation = 1;
    const u16 root = FixtureFolder(u"OneLib");
    ::CreateDirectoryW((root + u"\\Arrows").c_str(), nullptr);
    const u16 path = root + u"\\Arrows\\left.ico";
    MakeFile(path, 100);
    // The file lies one folder below, so the sheet is expected to show "Arrows" and not the full
    // path.
    g_librarianFolder = (root + u"\\").c_str();
    CSearchView* view = f.Open(FALSE, {path});
    ASSERT_TRUE(view);
    SelectAll(view);
    SheetSeam seam;
    g_sheet.typedAuthor = u"Jane";
    view->SendMessage(WM_COMMAND, 32979);
    EXPECT_EQ(g_sheet.mode, 0);
    EXPECT_EQ(g_sheet.fileName, "left.ico");
    EXPECT_EQ(g_sheet.location, "Arrows");
    // Checked in storage and then in the list's element, since saving one does not prove that the
    // other was updated.
    EXPECT_EQ(StoredInfo(path).first, "Jane");
    EXPECT_EQ(Narrow(view->GetList().GetElement(0)->m_strAuthor.GetString()), "Jane");
}

TEST(FoundFilesCommands, OneLibrarianPictureGivesTheSheetItsSizeAndACopyOfItsPreview)
{
    FoundFilesFixture f;
    const u16 root = FixtureFolder(u"PreviewLib");
    const u16 picture = root + u"\\wide.png", unreadable = root + u"\\broken.png";
    // Room for the header and 10 rows of 40 pixels at 4 bytes, 1600 bytes of pixels. The memory is
    // movable, so it must be locked before it is written.
    HGLOBAL dib = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + 40 * 4 * 10);
    auto* header = static_cast<BITMAPINFOHEADER*>(::GlobalLock(dib));
    *header = Dib32Header(40, 10);
    auto* bits = reinterpret_cast<DWORD*>(header + 1);
    for (int i = 0; i < 40 * 10; ++i) bits[i] = 0xFF2080C0;
    ::GlobalUnlock(dib);
    ASSERT_EQ(WritePngFile(dib, 96, picture.c_str()), 0);   // 0: written
    ::GlobalFree(dib);
    MakeFile(unreadable, 64);
    g_librarianFolder = (root + u"\\").c_str();
    // A picture that cannot be read must still open the sheet, with a size of 0x0 and an empty
    // preview.
    const struct {
        const u16* path;
        const char* dimensions;
        int width, height;
    } cases[] = {{&picture, "40x10 pixels", 40, 10}, {&unreadable, "0x0 pixels", 0, 0}};
    for (const auto& c : cases) {
        CSearchView* view = f.Open(FALSE, {*c.path});
        ASSERT_TRUE(view);
        SelectAll(view);
        // Created anew for each case, so the sizes recorded for the first picture cannot pass as
        // the second one's.
        SheetSeam seam;
        // Cancel, as this test looks at what is shown and has nothing to save.
        g_sheet.answer = IDCANCEL;
        view->SendMessage(WM_COMMAND, 32979);
        EXPECT_EQ(g_sheet.dimensions, c.dimensions);
        EXPECT_EQ(g_sheet.previewWidth, c.width) << c.dimensions;
        EXPECT_EQ(g_sheet.previewHeight, c.height) << c.dimensions;
        const CExplorerElement* e = view->GetList().GetElement(0);
        ASSERT_TRUE(e);
        // Just the readable picture has a preview whose address can be compared.
        if (c.width) {
            ASSERT_TRUE(e->m_pPreview);
            EXPECT_NE(g_sheet.previewBits, static_cast<const void*>(e->m_pPreview->m_hDib));   // a copy, not shared
        }
    }
}

TEST(FoundFilesCommands, TheContactSheetShowsEachFilesFolderAndTheWindowTitle)
{
    FoundFilesFixture f;
    // The last part of the test really prints, so it stops here if the printer cannot be set up.
    ASSERT_TRUE(printtest::EnsureFilePrinter());
    const u16 root = FixtureFolder(u"PrintLib");
    ::CreateDirectoryW((root + u"\\Arrows").c_str(), nullptr);
    const u16 outside = FixtureFolder(u"PrintOutside");
    // One file inside the librarian folder and one outside: the first is labelled with its
    // relative folder, the second with its full path.
    const std::vector<u16> paths = {root + u"\\Arrows\\a.png", outside + u"\\b.png"};
    for (const u16& p : paths) MakeFile(p, 100);
    g_librarianFolder = (root + u"\\").c_str();
    CSearchView* view = f.Open(FALSE, paths);
    ASSERT_TRUE(view);
    ASSERT_EQ(view->GetList().GetItemCount(), 2);
    AppSettings.printHeaderFooter = 1;
    // The results come from several folders, so {pathname} is expected to be empty. The full stop
    // after it makes that visible: the header must end in "P=.".
    AppSettings.headerString = u"T={filename} P={pathname}.";
    AppSettings.footerString = u"page {page}";
    // The items to print have to be set before the job is made from the view.
    view->SetPrintItems(CollectPrintableItems(view->GetList(), FALSE));
    const std::vector<std::string> texts = PageTexts(view->MakeContactSheetJob(TRUE));
    const std::string title = Narrow(view->GetDocument()->GetTitle().GetString());
    EXPECT_TRUE(Has(texts, "T=" + title + " P=.")) << title;
    EXPECT_TRUE(Has(texts, "page 1"));
    EXPECT_TRUE(Has(texts, "(Arrows)"));
    EXPECT_TRUE(Has(texts, "(" + Narrow(outside) + ")"));

    // printed straight away: one PostScript page for the two files
    const u16 output = TestTempDir() + u"\\found.ps";
    ::DeleteFileW(output.c_str());
    // Global state, put back right after the command so that later print jobs do not write to this
    // file. The old output was deleted above, so the page count cannot come from an earlier run.
    const CString savedOutput = g_printJobOutputFile;
    g_printJobOutputFile = output.c_str();
    view->SendMessage(WM_COMMAND, 57607);
    g_printJobOutputFile = savedOutput;
    EXPECT_EQ(printtest::CountPages(output), 1);
}

TEST(FoundFilesCommands, TheWindowsMenuCarriesEveryCommandOfTheView)
{
    HMENU menu = ::LoadMenuW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(111));
    ASSERT_NE(menu, nullptr);
    std::vector<UINT> ids;
    // A std::function and not auto, because the lambda calls itself for submenus.
    std::function<void(HMENU)> walk = [&](HMENU m) {
        for (int i = 0; i < ::GetMenuItemCount(m); ++i) {
            // GetSubMenu returns null for a plain command. An item that opens a submenu has no
            // command id of its own, so its contents are collected instead.
            if (HMENU sub = ::GetSubMenu(m, i))
                walk(sub);
            else
                ids.push_back(::GetMenuItemID(m, i));
        }
    };
    walk(menu);
    ::DestroyMenu(menu);
    const UINT viewCommands[] = {33195, 33197, 33199, 33201, 33203, 33205, 33264, 33268, 33266, 33262, 32807, 32805,
                                 33182, 33096, 33035, 33036, 32833, 32979, 33259, 33146, 33237, 33152, 33154, 33240,
                                 33143, 32900, 57609, 32770, 32841, 33337, 33342, 33303, 33308};
    // Each missing command is reported with its id, and the check goes on to the rest.
    for (UINT id : viewCommands) EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
}

// The toolbar's Hide Program Files Without Icons: a checked option shared with the file browser;
// turned on, it takes the listed program files whose preview found no icon off the list and
// keeps every other file.
TEST(FoundFilesCommands, HideProgramFilesWithoutIconsTakesThemOffTheList)
{
    FoundFilesFixture f;
    // Start with the option off, since the command toggles it and the first send must turn it on.
    AppSettings.explorerRemoveNoIconFiles = 0;
    const u16 folder = FixtureFolder(u"found_noicon");
    const u16 program = folder + u"\\tool.exe", other = folder + u"\\other.exe", picture = folder + u"\\pic.ico";
    for (const u16& p : {program, other, picture}) MakeFile(p);
    CSearchView* view = f.Open(TRUE, {program, other, picture});
    ASSERT_NE(view, nullptr);
    CExplorerListCtrl& list = view->GetList();
    ASSERT_EQ(list.GetItemCount(), 3);
    // tool.exe's preview is done and found no icon; other.exe's is not built yet
    for (int i = 0; i < list.GetItemCount(); ++i) {
        CExplorerElement* e = list.GetElement(i);
        ASSERT_NE(e, nullptr);
        const bool tool = e->m_strName == u"tool.exe";
        // Just tool.exe ends up with a finished preview and no images. Either mark alone must not
        // be enough: other.exe, whose preview is pending, has to stay.
        e->m_bPreviewLoaded = tool || e->m_strName == u"pic.ico";
        e->m_nImageCount = tool ? 0 : 1;
    }
    EXPECT_TRUE(Enabled(view, 33258));
    view->SendMessage(WM_COMMAND, 33258);
    EXPECT_EQ(AppSettings.explorerRemoveNoIconFiles, 1);
    // From three files to two.
    EXPECT_EQ(list.GetItemCount(), 2);
    for (int i = 0; i < list.GetItemCount(); ++i) EXPECT_NE(list.GetElement(i)->m_strName, CString(u"tool.exe"));

    struct CheckProbe : CTestCmdUI {
        // Stays -1 if the view does not set a check mark at all, which differs from an unchecked
        // 0.
        int check = -1;
        void SetCheck(int c) override { check = c; }
    } probe;
    probe.m_nID = 33258;
    probe.DoUpdate(view, TRUE);
    EXPECT_EQ(probe.check, 1);
    view->SendMessage(WM_COMMAND, 33258);
    EXPECT_EQ(AppSettings.explorerRemoveNoIconFiles, 0);
    // Turning the option off does not bring tool.exe back; the list keeps its two files.
    EXPECT_EQ(list.GetItemCount(), 2);
}

// The toolbar's Edit with the External Editor opens the first selected file with the first
// editor listed: greyed while none is listed, though files are selected.
TEST(FoundFilesCommands, EditWithTheExternalEditorIsGreyedWhileNoneIsListed)
{
    FoundFilesFixture f;
    const u16 folder = FixtureFolder(u"found_editor");
    MakeFile(folder + u"\\pic.png");
    CSearchView* view = f.Open(TRUE, {folder + u"\\pic.png"});
    ASSERT_NE(view, nullptr);
    SelectAll(view);
    // The selection is the same in both rounds, so a change in the enabled state can come just
    // from the list of editors.
    for (int listed : {0, 1}) {
        // Clears what the previous round or an earlier test left, so the number of editors is
        // exactly listed.
        g_externalEditorPaths.RemoveAll();
        for (int i = 0; i < listed; ++i) g_externalEditorPaths.Add(u"C:\\Tools\\paint.exe");
        EXPECT_EQ(Enabled(view, ID_EXPLORER_EDIT_EXTERNAL), listed > 0) << listed << " editors listed";
    }
    // The list is global, so it is emptied again for the tests that follow.
    g_externalEditorPaths.RemoveAll();
}
