// The found-files window: its title and toolbar of each kind, the list filled at the tenth idle
// pass, the keys, the refused renames, the tips, the commands kept to the first selected file's
// folder, Add to the Librarian on the trash, the status panes and the look of both kinds.
#include "tests/support/PumpUntil.h"
#include "tests/app/AppTestSupport.h"
#include "tests/search/SearchTestSupport.h"
#include "fx/CmdUI.h"
#include "fx/DocTemplate.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "globals/SearchState.h"
#include "search/SearchLinks.h"
#include "search/SearchView.h"
#include "tests/search/FoundFilesTestSupport.h"
#include "tests/support/SentMessages.h"

using namespace foundtest;

namespace {

u16 WindowText(HWND window)
{
    WCHAR text[512] = {};
    ::GetWindowTextW(window, text, 512);
    return text;
}

// TB_COMMANDTOINDEX answers -1 for a command without a button. A window without a toolbar also
// gives false, so a check that a button is absent means something only beside one that finds a
// button in the same window.
bool ToolbarHas(CSearchView* view, UINT id)
{
    auto* frame = dynamic_cast<CQuelvarMDI*>(view->GetParentFrame());
    if (!frame || !frame->m_pToolBar) return false;
    return ::SendMessageW(frame->m_pToolBar->m_hWnd, TB_COMMANDTOINDEX, id, 0) >= 0;
}


// Holds a key down in this thread's keyboard state.
struct HeldKey {
    int key;
    // 0x80 is the high bit of a key's state byte, which marks the key as down. The destructor
    // writes 0, so the key ends up released whatever its state was before.
    explicit HeldKey(int k) : key(k) { Set(0x80); }
    ~HeldKey() { Set(0); }
    void Set(BYTE value)
    {
        // The whole table is read first because SetKeyboardState replaces all 256 keys; only the
        // byte of this key changes.
        BYTE state[256] = {};
        ::GetKeyboardState(state);
        state[key] = value;
        ::SetKeyboardState(state);
    }
};

// Hands the key straight to PreTranslateMessage without dispatching it. TRUE means the view
// consumed the key, FALSE that it would go on to the list.
BOOL PressKey(CSearchView* view, UINT key)
{
    MSG msg = {view->GetList().m_hWnd, WM_KEYDOWN, key, 0};
    return view->PreTranslateMessage(&msg);
}

struct DeleteCall {
    std::string folder;
    std::vector<std::string> names;
    int calls = 0;
};
// Globals, because the lambdas that stand in for the shell verbs capture nothing. A test resets
// them before use, as the call count otherwise adds up.
DeleteCall g_deleted, g_properties;
// Records the paths as their common folder (of the first) and the names.
void RecordInto(DeleteCall& call, const CStringArray& paths)
{
    // The count grows with each call while the names are those of the last call only, so a test
    // checks both to know that one call carried all the files.
    ++call.calls;
    call.names.clear();
    for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
        const int slash = paths[i].ReverseFind(u'\\');
        // Only the first path sets the folder. A later path from another folder would add just its
        // name, so the list of names is what shows a stray file.
        if (i == 0) call.folder = Narrow(paths[i].Left(slash + 1).GetString());
        call.names.push_back(Narrow(paths[i].Mid(slash + 1).GetString()));
    }
}

// Stands in for the librarian window. The test changes nodeKind to switch the Add command on and
// off, folder is the target of the copy, and adds counts the files handed to the library instead.
class FakeLibrarianLink : public ISearchLibrarianLink {
public:
    int nodeKind = 4;
    int adds = 0;
    CString folder;
    CString GetSelectedPath() override { return CString(); }
    int GetSelectedNodeKind() override { return nodeKind; }
    CString GetCurrentFolder() override { return folder; }
    BOOL IsLibraryShown() override { return FALSE; }
    void AddFilesToLibrary(const CStringArray&, HWND) override { ++adds; }
};

// Compares full paths without regard to case, which puts the files of one folder next to each
// other. The item data are the element pointers.
int CALLBACK ByPath(LPARAM a, LPARAM b, LPARAM)
{
    return reinterpret_cast<CExplorerElement*>(a)->m_strPath.CompareNoCase(reinterpret_cast<CExplorerElement*>(b)->m_strPath);
}

// Search results of count files that no disk holds: the search's own entries make the items.
void SetFoundFiles(int count)
{
    // Replaces earlier results instead of adding to them, so the list gets exactly count items at
    // its next fill.
    g_searchResults.RemoveAll();
    SearchFoundEntry entry;
    entry.attributes = FILE_ATTRIBUTE_NORMAL;
    entry.size = 10;
    for (int i = 0; i < count; ++i) {
        CString path;
        // Spreads the files over ten folders while the number keeps each name unique: item 12
        // becomes set02\icon0012.ico.
        path.Format(u"Z:\\nowhere-orvanta\\set%02d\\icon%04d.ico", i % 10, i);
        g_searchResults.Add(path, entry);
    }
}

}  // namespace

TEST(FoundFilesWindow, TitleToolbarAndCommandsFollowTheKind)
{
    FoundFilesFixture f;
    // Both windows are open at once and list nothing, so title and buttons can follow only from
    // the kind each was opened with.
    CSearchView* computer = f.Open(TRUE, {});
    CSearchView* librarian = f.Open(FALSE, {});
    ASSERT_TRUE(computer && librarian);
    const std::string computerTitle = Narrow(WindowText(computer->GetParentFrame()->m_hWnd));
    const std::string librarianTitle = Narrow(WindowText(librarian->GetParentFrame()->m_hWnd));
    EXPECT_NE(computerTitle.find("(Computer)"), std::string::npos) << computerTitle;
    EXPECT_NE(librarianTitle.find("(Librarian)"), std::string::npos) << librarianTitle;
    EXPECT_FALSE(ToolbarHas(computer, 33143));
    EXPECT_TRUE(ToolbarHas(computer, 32770));
    EXPECT_TRUE(ToolbarHas(computer, 33035));
    EXPECT_TRUE(ToolbarHas(librarian, 33143));
    EXPECT_FALSE(ToolbarHas(librarian, 32770));
    EXPECT_FALSE(ToolbarHas(librarian, 33035));
    EXPECT_TRUE(ToolbarHas(librarian, 33036));
}

TEST(FoundFilesWindow, TheListFillsAtTheTenthIdlePassAndEmptiesTheResults)
{
    FoundFilesFixture f;
    const u16 folder = FixtureFolder(u"fill");
    const std::vector<u16> paths = {folder + u"\\b.ico", folder + u"\\a.ico", folder + u"\\c.cur"};
    for (const u16& p : paths) MakeFile(p);
    // The last argument leaves the idle passes to the test, which needs to look at the list just
    // before the fill.
    CSearchView* view = f.Open(TRUE, paths, false);
    ASSERT_TRUE(view);
    // Makes kFoundFilesFillPass - 2 calls, eight if the constant is ten. The list must still be
    // empty then, and the single call after the checks must fill it.
    for (int i = 1; i < kFoundFilesFillPass - 1; ++i) view->OnMainIdle();
    EXPECT_EQ(view->GetList().GetItemCount(), 0);
    EXPECT_EQ(g_searchResults.GetCount(), 3);
    view->OnMainIdle();
    EXPECT_EQ(view->GetList().GetItemCount(), 3);
    EXPECT_TRUE(g_searchResults.IsEmpty());
    // The fill selects the first item itself, and the file count follows without a call of
    // RecountSelectedFiles.
    EXPECT_EQ(view->GetList().GetItemState(0, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
    EXPECT_EQ(view->GetSelectedFileCount(), 1);
    // later passes list nothing again
    g_searchResults.Add((folder + u"\\b.ico").c_str());
    // Twice the number of passes, so that a counter starting over would reach the fill again. The
    // result added above would then change the count of three.
    for (int i = 0; i < 2 * kFoundFilesFillPass; ++i) view->OnMainIdle();
    EXPECT_EQ(view->GetList().GetItemCount(), 3);
}

TEST(FoundFilesWindow, EditingCommandsOfEachKind)
{
    FoundFilesFixture f;
    const u16 folder = FixtureFolder(u"kinds");
    MakeFile(folder + u"\\x.ico");
    CSearchView* computer = f.Open(TRUE, {folder + u"\\x.ico"});
    CSearchView* librarian = f.Open(FALSE, {folder + u"\\x.ico"});
    ASSERT_TRUE(computer && librarian);
    // With the same file selected in both windows, a command that differs between them differs by
    // the kind and not by an empty selection.
    SelectAll(computer);
    SelectAll(librarian);
    const struct {
        UINT id;
        bool computer, librarian;
    } cases[] = {{32841, true, false}, {33143, false, true}, {33035, true, true}, {32979, true, true}};
    // Command state and toolbar are separate matters: 33035 is enabled in both kinds here,
    // although the librarian window has no button for it.
    for (const auto& c : cases) {
        EXPECT_EQ(Enabled(computer, c.id), c.computer) << c.id;
        EXPECT_EQ(Enabled(librarian, c.id), c.librarian) << c.id;
    }
}

TEST(FoundFilesWindow, KeysAndRenames)
{
    FoundFilesFixture f;
    const u16 folder = FixtureFolder(u"keys");
    std::vector<u16> paths;
    for (const char16_t* n : {u"\\a1.ico", u"\\a2.ico", u"\\b.ico"}) {
        paths.push_back(folder + n);
        MakeFile(paths.back());
    }
    CSearchView* view = f.Open(TRUE, paths);
    ASSERT_TRUE(view);
    EXPECT_FALSE(PressKey(view, 'A'));   // type-ahead: the list gets it
    {
        // Ctrl is down only inside this block, so the keys of later steps are plain again.
        HeldKey ctrl(VK_CONTROL);
        EXPECT_TRUE(PressKey(view, 'A'));
    }
    // The key is only consumed above; the selection may come through the message queue, so it is
    // waited for.
    EXPECT_TRUE(PumpFor("Ctrl+A to select every found file", [&] { return view->GetList().GetSelectedCount() == 3u; }));
    EXPECT_EQ(view->GetSelectedFileCount(), 3);
    // no label can be edited
    EXPECT_EQ(::SendMessageW(view->GetList().m_hWnd, LVM_EDITLABELW, 0, 0), 0);
}

TEST(FoundFilesWindow, TipsShowTheFolderInParenthesesRelativeToTheLibrarian)
{
    FoundFilesFixture f;
    const u16 root = FixtureFolder(u"Librarian");
    const u16 sub = root + u"\\Arrows";
    ::CreateDirectoryW(sub.c_str(), nullptr);
    MakeFile(sub + u"\\left.ico", 1234);
    // Set before the window opens and with a closing backslash. What remains of the file's folder
    // below this root, "Arrows", is what the tip puts in parentheses.
    g_librarianFolder = (root + u"\\").c_str();
    CSearchView* view = f.Open(FALSE, {sub + u"\\left.ico"});
    ASSERT_TRUE(view);
    ASSERT_EQ(view->GetList().GetItemCount(), 1);
    CExplorerElement* e = view->GetList().GetElement(0);
    ASSERT_TRUE(e);
    // Width 0 stands for an item without image data; the second half of the test sets 32 to get
    // the line with the formats.
    e->m_nImageWidth = 0;
    e->m_strDescription = u"Pointing left";
    const std::string tip = Narrow(view->BuildTipText(0).GetString());
    // rfind with position 0 looks only at the start, so a result of 0 means that the tip begins
    // with this line.
    EXPECT_EQ(tip.rfind("left.ico (Arrows)\n", 0), 0u) << tip;
    EXPECT_NE(tip.find("1,234"), std::string::npos) << tip;
    // The line break and the 13 characters of the description make 14, so the description has to
    // be the very end of the tip.
    EXPECT_EQ(tip.substr(tip.size() - 14), "\nPointing left");
    // an icon with image data counts its formats
    e->m_nImageWidth = 32;
    e->m_nImageCount = 2;
    e->m_strDescription.Empty();
    const std::string iconTip = Narrow(view->BuildTipText(0).GetString());
    // The line breaks on both sides require a line of its own with another line after it.
    EXPECT_NE(iconTip.find("\n2 Formats\n"), std::string::npos) << iconTip;
}

TEST(FoundFilesWindow, DeleteAndPropertiesKeepToTheFirstFilesFolderAndLeaveTheList)
{
    FoundFilesFixture f;
    const u16 one = FixtureFolder(u"one"), two = FixtureFolder(u"two");
    // Both folders hold an a.ico, so a command that picked its files by name alone would also take
    // the one in the second folder.
    const std::vector<u16> paths = {one + u"\\a.ico", two + u"\\a.ico", one + u"\\b.ico", two + u"\\c.ico"};
    for (const u16& p : paths) MakeFile(p);
    AppSettings.explorerSortBy = 0;
    CSearchView* view = f.Open(TRUE, paths);
    ASSERT_TRUE(view);
    // in list order: the first selected file decides the folder
    view->GetList().SortItems(ByPath, 0);
    SelectAll(view);
    g_deleted = DeleteCall();
    g_properties = DeleteCall();
    // The verbs are global, so they are kept here and put back right after the two commands. No
    // ASSERT stands in between that could leave the test with the replacements in place.
    const FoundFilesShellVerbs saved = g_foundFilesShellVerbs;
    g_foundFilesShellVerbs.deletePaths = [](HWND, const CStringArray& paths) {
        RecordInto(g_deleted, paths);
        // Really deletes the files, so the checks below can tell the folders apart on disk and
        // show that the items stay listed without their files.
        for (INT_PTR i = 0; i < paths.GetSize(); ++i) ::DeleteFileW(paths[i].GetString());
        return TRUE;
    };
    g_foundFilesShellVerbs.properties = [](HWND, const CStringArray& paths) {
        RecordInto(g_properties, paths);
        return TRUE;
    };
    // SendMessage returns after the handler has run, so both commands meet the replaced verbs. The
    // selection has to outlast the first command for the second to find it.
    view->SendMessage(WM_COMMAND, 32979);
    view->SendMessage(WM_COMMAND, 32841);
    g_foundFilesShellVerbs = saved;
    const std::string first = Narrow(one + u"\\");
    EXPECT_EQ(g_properties.folder, first);
    EXPECT_EQ(g_properties.names, (std::vector<std::string>{"a.ico", "b.ico"}));
    EXPECT_EQ(g_deleted.calls, 1);
    EXPECT_EQ(g_deleted.folder, first);
    EXPECT_EQ(g_deleted.names, (std::vector<std::string>{"a.ico", "b.ico"}));
    EXPECT_FALSE(FileExists(one + u"\\a.ico"));
    EXPECT_TRUE(FileExists(two + u"\\a.ico"));   // the same name in another folder is left alone
    EXPECT_EQ(view->GetList().GetItemCount(), 4);   // deleted files stay listed
    // The flag must be down again once the commands have returned.
    EXPECT_FALSE(g_fileOpInProgress);
}

TEST(FoundFilesWindow, AddToTheLibrarianOnTheTrashOrTopNodeDoesNothing)
{
    FoundFilesFixture f;
    const u16 folder = FixtureFolder(u"addlib"), target = FixtureFolder(u"addlib_target");
    MakeFile(folder + u"\\add.ico");
    CSearchView* view = f.Open(TRUE, {folder + u"\\add.ico"});
    ASSERT_TRUE(view);
    SelectAll(view);
    FakeLibrarianLink link;
    link.folder = (target + u"\\").c_str();
    ISearchLibrarianLink* previous = g_searchLibrarianLink;
    g_searchLibrarianLink = &link;
    // For each refused kind the command is also sent directly, since a disabled state alone does
    // not show that the handler itself refuses.
    for (int kind : {3, 1}) {
        link.nodeKind = kind;
        EXPECT_FALSE(Enabled(view, 32770)) << kind;
        view->SendMessage(WM_COMMAND, 32770);
    }
    EXPECT_FALSE(FileExists(target + u"\\add.ico"));
    // The same link with an accepted kind now copies the file, which shows that the node kind
    // alone held it back before.
    link.nodeKind = 4;
    EXPECT_TRUE(Enabled(view, 32770));
    view->SendMessage(WM_COMMAND, 32770);
    // The link is a local object that goes before the fixture closes the windows, so the global
    // pointer must not keep its address.
    g_searchLibrarianLink = previous;
    EXPECT_TRUE(FileExists(target + u"\\add.ico"));
    // The file reaches the target folder without AddFilesToLibrary being called.
    EXPECT_EQ(link.adds, 0);
}

TEST(FoundFilesWindow, StatusPanesInLayoutsOneAndTwo)
{
    FoundFilesFixture f;
    const u16 folder = FixtureFolder(u"status");
    MakeFile(folder + u"\\s1.ico", 100);
    MakeFile(folder + u"\\s2.ico", 200);
    CSearchView* view = f.Open(TRUE, {folder + u"\\s1.ico", folder + u"\\s2.ico"});
    ASSERT_TRUE(view);
    CMainFrame& main = *f.main.frame;
    auto pane = [&](int i) { return Narrow(main.m_wndStatusBar.GetPaneText(i).GetString()); };
    main.SetStatusLayout2();
    view->UpdateStatusBar();
    // Only the start is compared; the size text that follows in the parentheses is left open.
    EXPECT_EQ(pane(2).rfind("Total: 2 Items (", 0), 0u) << pane(2);
    // One item is selected because the fill selects the first; the test selects nothing itself.
    EXPECT_EQ(pane(3).rfind("Selection: 1 Items (", 0), 0u) << pane(3);
    EXPECT_EQ(pane(1).substr(0, 1), " ");
    main.SetStatusLayout1();
    view->UpdateStatusBar();
    EXPECT_EQ(pane(4).substr(0, 1), "%") << pane(4);
    main.SetStatusLayout0();
    // A marker text shows whether the window writes to a pane: it must still be there after the
    // update.
    main.m_wndStatusBar.SetPaneText(0, u"untouched");
    view->UpdateStatusBar();
    EXPECT_EQ(pane(0), "untouched");
    // another layout with a fourth pane: the window writes none of its panes
    main.SetStatusLayout3();
    // All four panes are marked, as the layouts checked above have the window write to panes 1 to
    // 4.
    for (int i = 1; i <= 4; ++i) main.m_wndStatusBar.SetPaneText(i, u"untouched");
    view->UpdateStatusBar();
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(pane(i), "untouched") << i;
}

TEST(FoundFilesWindow, BothKindsInBothSchemes)
{
    const u16 folder = FixtureFolder(u"look");
    std::vector<u16> paths;
    for (const char16_t* n : {u"\\one.ico", u"\\two.cur", u"\\three.ico"}) {
        paths.push_back(folder + n);
        MakeFile(paths.back(), 300);
    }
    for (bool dark : {false, true}) {
        // The scheme is set before the fixture makes the main window, so every window of this
        // round is created with its colours. The fixture lives for one round and closes its
        // windows at the end of it.
        g_darkMode = dark;
        if (dark)
            SetDarkThemeColors();
        else
            SetLightThemeColors();
        FoundFilesFixture f;
        for (BOOL computer : {TRUE, FALSE}) {
            CSearchView* view = f.Open(computer, paths);
            ASSERT_TRUE(view);
            // Maximized, the window fills the main frame, so the earlier window of the other kind
            // does not show in the picture.
            if (auto* frame = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame())) frame->MDIMaximize();
            PumpMessages(50);
            RECT r;
            f.main.frame->GetWindowRect(&r);
            // Gives four pictures, for example found_files_computer_light and
            // found_files_librarian_dark, none overwriting another.
            const std::string name = std::string("found_files_") + (computer ? "computer" : "librarian") + (dark ? "_dark" : "_light");
            EXPECT_TRUE(SaveScreenScreenshot(r, name.c_str()));
        }
    }
    // The fixture does not restore the scheme, so the light one is set again for the tests that
    // follow.
    g_darkMode = FALSE;
    SetLightThemeColors();
}

namespace {

// Gives a file a last-write time of the given day of January 2020, at noon.
void SetFileDay(const u16& path, int day)
{
    // The third value is the weekday, which SystemTimeToFileTime ignores, so 0 will do for any
    // day.
    SYSTEMTIME st = {2020, 1, 0, static_cast<WORD>(day), 12, 0, 0, 0};
    FILETIME local = {}, utc = {};
    ::SystemTimeToFileTime(&st, &local);
    ::LocalFileTimeToFileTime(&local, &utc);
    // The right to write attributes is all that SetFileTime needs. OPEN_EXISTING makes a missing
    // file fail here instead of creating an empty one.
    HANDLE file = ::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ::SetFileTime(file, nullptr, nullptr, &utc);
    ::CloseHandle(file);
}

// Records the check mark an update handler gives an item.
struct CheckProbe : CCmdUI {
    // -1 means that no handler set a check mark. It differs from both 0 and 1, so an item without
    // a handler fails the checks of either state.
    int check = -1;
    void SetCheck(int nCheck) override { check = nCheck; }
};

int CheckOf(CSearchView* view, UINT id)
{
    // A new probe for each question, so that the mark of one item cannot pass for that of the
    // next.
    CheckProbe probe;
    probe.m_nID = id;
    probe.DoUpdate(view, TRUE);
    return probe.check;
}

// Reads the elements through the item data in list order and joins their names with blanks, so one
// string comparison checks order and content together.
std::string ListedNames(CSearchView* view)
{
    std::string names;
    CExplorerListCtrl& list = view->GetList();
    for (int i = 0; i < list.GetItemCount(); ++i) {
        auto* e = reinterpret_cast<CExplorerElement*>(list.GetItemData(i));
        names += (names.empty() ? "" : " ") + Narrow(e->m_strName.GetString());
    }
    return names;
}

}  // namespace

// Each sort item puts the list in the order of its own key, stores the key, and is the only
// key item checked; the order items reverse the list and are checked alone too.
TEST(FoundFilesWindow, EachSortItemSortsByItsOwnKeyAndIsTheOnlyOneChecked)
{
    FoundFilesFixture f;
    const u16 folder = FixtureFolder(u"sorting");
    // name a b c; type (extension) c.bmp b.ico a.png; size b c a; date c a b
    struct File { const char16_t* name; size_t size; int day; };
    // In one direction the four keys give four different orders, so sorting by a wrong key cannot
    // pass.
    const File files[] = {{u"a.png", 300, 10}, {u"b.ico", 100, 20}, {u"c.bmp", 200, 5}};
    std::vector<u16> paths;
    for (const File& file : files) {
        paths.push_back(folder + u"\\" + file.name);
        MakeFile(paths.back(), file.size);
        // The date is set after the file is written, because writing would give it the current
        // time.
        SetFileDay(paths.back(), file.day);
    }
    AppSettings.explorerSortBy = 0;
    AppSettings.explorerSortOrder = 0;
    AppSettings.explorerThumbnailSize = 3;
    CSearchView* view = f.Open(TRUE, paths);
    ASSERT_TRUE(view);

    constexpr UINT kDate = 33195, kType = 33197, kName = 33199, kSize = 33201, kDescending = 33203, kAscending = 33205;
    const UINT keyItems[] = {kDate, kType, kName, kSize};
    struct Case { UINT id; int key; const char* ascending; const char* descending; };
    // The list opens sorted by name, so the cases start with size and each one has to change the
    // key. The second value is the number stored in explorerSortBy.
    const Case cases[] = {
        {kSize, 2, "b.ico c.bmp a.png", "a.png c.bmp b.ico"},
        {kDate, 3, "c.bmp a.png b.ico", "b.ico a.png c.bmp"},
        {kType, 1, "c.bmp b.ico a.png", "a.png b.ico c.bmp"},
        {kName, 0, "a.png b.ico c.bmp", "c.bmp b.ico a.png"},
    };
    for (const Case& c : cases) {
        for (const UINT order : {kAscending, kDescending}) {
            // The order goes first and must survive the change of key: descending, then size,
            // gives a.png c.bmp b.ico. A click on a new column header starts ascending instead.
            view->SendMessage(WM_COMMAND, order);
            view->SendMessage(WM_COMMAND, c.id);
            const bool down = order == kDescending;
            EXPECT_EQ(ListedNames(view), down ? c.descending : c.ascending) << c.id << " " << order;
            EXPECT_EQ(AppSettings.explorerSortBy, c.key) << c.id;
            EXPECT_EQ(AppSettings.explorerSortOrder, down ? 1 : 0) << c.id;
            // Exactly the chosen key must report 1 and the others 0; the same holds for the two
            // order items below.
            for (const UINT item : keyItems)
                EXPECT_EQ(CheckOf(view, item), item == c.id ? 1 : 0) << "item " << item << " after " << c.id;
            for (const UINT item : {kAscending, kDescending})
                EXPECT_EQ(CheckOf(view, item), item == order ? 1 : 0) << "item " << item << " after " << order;
        }
    }
}

TEST(FoundFilesWindow, SelectingClearingRefillingAndClosingManyItemsTakesWorkInProportionToThem)
{
    // Each of these once counted the selection over the whole list for every item it touched
    // (closing a window of 20,000 found files took seconds): the messages sent grew with the
    // square of the items (with 300 items, 46,000 to 183,000 messages a step). A bound of a few
    // messages per item holds every step linear.
    const int kItems = 300;
    // 4,500 messages for 300 items, far below the 90,000 of one pass over the list per item.
    const LONG kBound = 15 * kItems;
    FoundFilesFixture f;
    AppSettings.explorerAutoPreview = 0;
    CSearchView* view = f.Open(TRUE, {}, false);
    ASSERT_TRUE(view);
    CExplorerListCtrl& list = view->GetList();
    SetFoundFiles(kItems);
    for (int i = 0; i < kFoundFilesFillPass; ++i) view->OnMainIdle();
    ASSERT_EQ(list.GetItemCount(), kItems);
    EXPECT_EQ(view->GetSelectedFileCount(), 1);

    {
        // Each step has a counter of its own in its own block, so the bound holds for that step
        // alone.
        SentMessages sent;
        list.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
        // Read without RecountSelectedFiles, so the count has to have followed the selection by
        // itself.
        EXPECT_EQ(view->GetSelectedFileCount(), kItems);
        EXPECT_LE(sent.Count(), kBound) << "select all";
    }
    {
        // a new search's results: the list is emptied and filled again
        SetFoundFiles(kItems / 2);
        // Starts after the new results are set, so only the emptying and refilling are counted.
        // All 300 old items are still selected at this point.
        SentMessages sent;
        ASSERT_TRUE(list.FillWithSearchResults());
        EXPECT_EQ(list.GetItemCount(), kItems / 2);
        // Called directly, the fill selects nothing, unlike the idle pass, which selects the first
        // item. The count of the old selection has to drop to 0.
        EXPECT_EQ(view->GetSelectedFileCount(), 0);
        EXPECT_LE(sent.Count(), kBound) << "refill";
    }
    // Selects everything again so that clearing has a full selection to take away, the case where
    // counting per item would cost most.
    list.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(view->GetSelectedFileCount(), kItems / 2);
    {
        SentMessages sent;
        list.DeleteAllItems();
        EXPECT_EQ(view->GetSelectedFileCount(), 0);
        EXPECT_LE(sent.Count(), kBound) << "clear";
    }
    // Fills and selects the full number again, so the window is closed with every item selected.
    SetFoundFiles(kItems);
    ASSERT_TRUE(list.FillWithSearchResults());
    list.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    {
        SentMessages sent;
        // The view and its list are gone after this, so nothing below may use them. The fixture's
        // own closing then finds no document left.
        f.main.app.CloseAllDocuments(FALSE);
        EXPECT_LE(sent.Count(), kBound) << "close";
    }
    g_searchResults.RemoveAll();
}
