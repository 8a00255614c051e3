// The icon-library document and view in a real MDI window: opening libraries and other files,
// the list commands, imports, drops, saving and exporting, the linked-editor question, the
// Librarian's hand-overs and the hidden print copy.
#include "tests/iconlib/LibraryViewSupport.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "globals/IconDragState.h"
#include "iconlib/IconLibHooks.h"
#include "iconlib/IconLibraryFile.h"
#include "iconmodel/formats/PeIcons.h"
#include "resources/iconlib_ids.h"
#include "shell/OpenOptions.h"
#include "shell/frame/DocumentFrames.h"

namespace {

// The serial numbers in list order, used to tell whether the icons are still the same ones after a
// command, which names alone can't show. Each item must have a group, as there is no null check
// here.
std::vector<int> Serials(CIconListBox& list)
{
    std::vector<int> serials;
    for (int i = 0; i < list.GetCount(); ++i) serials.push_back(list.GetGroup(i)->m_nSerial);
    return serials;
}

// Sends the command through the same update routing a menu item uses. The TRUE disables a command
// that has no handler, so false means either switched off or not handled.
bool Enabled(CFileIclView* view, UINT id)
{
    CTestCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(view, TRUE);
    return ui.m_bEnabled != FALSE;
}

}  // namespace

TEST(LibraryView, OpensALibraryWithItsNamesAndSelectsTheFirstIcon)
{
    LibraryFixture f;
    ASSERT_TRUE(f.pMain);
    const u16 path = Temp(u"named.icl");
    WriteLibrary(path, {u"First", u"", u"Third"});
    CFileIclDoc* doc = f.Open(&path);
    ASSERT_TRUE(doc);
    CIconListBox& list = f.ViewOf(doc)->GetList();
    // an unnamed icon of a library of several takes the file's title and its number
    EXPECT_EQ(ListNames(list), (std::vector<u16>{u"First", u"Named 2", u"Third"}));
    EXPECT_EQ(list.GetSelectedIndexes(), std::vector<int>{0});
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->m_bMacOrigin);
}

TEST(LibraryView, AMacFileOfTwoIconsOpensAsAMacLibrary)
{
    LibraryFixture f;
    std::vector<BYTE> a, b;
    ASSERT_TRUE(ReadFileBytes(CorpusPath(u"icns/python-pillow_Pillow__pillow2.icns"), a));
    ASSERT_TRUE(ReadFileBytes(CorpusPath(u"icns/python-pillow_Pillow__pillow.icns"), b));
    std::vector<BYTE> both = a;
    both.insert(both.end(), b.begin(), b.end());
    const u16 path = Temp(u"two.icns");
    ASSERT_TRUE(WriteFileBytes(path, both.data(), both.size()));
    // The list holds the byte offset at which each icon starts in the joined file: if the first
    // file had 1000 bytes, the entries would be 0 and 1000.
    CDWordArray blocks;
    blocks.Add(0);
    blocks.Add(static_cast<DWORD>(a.size()));
    g_macBlockList = &blocks;
    CFileIclDoc* doc = f.Open(&path);
    // The global points at a local array, so it is cleared straight after the open and before the
    // assertion, which could leave the test early.
    g_macBlockList = nullptr;
    ASSERT_TRUE(doc);
    CIconListBox& list = f.ViewOf(doc)->GetList();
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_TRUE(doc->m_bMacOrigin);
    for (int i = 0; i < list.GetCount(); ++i) EXPECT_EQ(list.GetGroup(i)->m_nKind, 1);
}

// Neither a library cut to a third of its bytes nor a plain text with the right extension makes
// the open fail: the test expects a document with an empty, unmodified list for both.
TEST(LibraryView, DamagedAndForeignFilesOpenAsAnEmptyList)
{
    LibraryFixture f;
    const u16 good = Temp(u"whole.icl");
    WriteLibrary(good, {u"a", u"b"});
    std::vector<BYTE> bytes;
    ASSERT_TRUE(ReadFileBytes(good, bytes));
    const u16 truncated = Temp(u"truncated.icl");
    ASSERT_TRUE(WriteFileBytes(truncated, bytes.data(), bytes.size() / 3));
    const u16 text = Temp(u"notes.icl");
    ASSERT_TRUE(WriteFileBytes(text, "no library here", 15));
    for (const u16& path : {truncated, text}) {
        CFileIclDoc* doc = f.Open(&path);
        ASSERT_TRUE(doc) << Narrow(path);
        EXPECT_EQ(f.ViewOf(doc)->GetList().GetCount(), 0) << Narrow(path);
        EXPECT_FALSE(doc->IsModified());
    }
}

TEST(LibraryView, AddIconsImportsTheFilesAndReportsThoseWithoutIconsOnce)
{
    PromptAnswers answers;
    const u16 lib = Temp(u"add.icl");
    WriteLibrary(lib, {u"x"});
    const u16 none = Temp(u"none.txt");
    ASSERT_TRUE(WriteFileBytes(none, "plain text", 10));
    // A file without icons gives one text when nothing at all was added and another when some
    // files did work. The library holds one icon, so each row that names it adds exactly one.
    const struct {
        std::vector<u16> files;
        int added;
        const char16_t* message;  // null: none
    } cases[] = {
        {{none}, 0, u"The specified file does not contains icons or is invalid"},
        {{lib, none}, 1, u"One or more selected files had no icon."},
        {{lib}, 1, nullptr},
    };
    for (const auto& c : cases) {
        // A new fixture for each row starts from an empty library, so the count and the modified
        // flag come from this import alone. The answers object lives outside the loop, and only
        // openFiles changes.
        LibraryFixture f;
        CFileIclDoc* doc = f.Open(nullptr);
        ASSERT_TRUE(doc);
        PromptAnswers::openFiles = c.files;
        MessageBoxAnswers boxes(IDOK);
        f.ViewOf(doc)->SendMessage(WM_COMMAND, 32973);
        EXPECT_EQ(f.ViewOf(doc)->GetList().GetCount(), c.added);
        if (c.message) {
            EXPECT_EQ(boxes.Texts(), std::vector<u16>{c.message});
        } else {
            EXPECT_TRUE(boxes.Texts().empty());
        }
        // The document counts as modified only if an icon was added; an import that found nothing
        // leaves it unmodified.
        EXPECT_EQ(doc->IsModified() != FALSE, c.added > 0);
    }
}

TEST(LibraryView, ImportingTheCorpusAddsTheGoodIconsAndReportsOnce)
{
    PromptAnswers answers;
    LibraryFixture f;
    CFileIclDoc* doc = f.Open(nullptr);
    ASSERT_TRUE(doc);
    WIN32_FIND_DATAW found;
    for (const char16_t* folder : {u"ico", u"icns"}) {
        const u16 pattern = CorpusPath(folder) + u"\\*";
        HANDLE h = FindFirstFileW(pattern.c_str(), &found);
        // A folder that isn't there is passed over; the size check after the loop fails the test
        // if too few files were found in both together.
        if (h == INVALID_HANDLE_VALUE) continue;
        do {
            // The search also returns the "." and ".." entries, which this test drops along with
            // real subfolders.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                PromptAnswers::openFiles.push_back(CorpusPath(folder) + u"\\" + found.cFileName);
        } while (FindNextFileW(h, &found));
        FindClose(h);
    }
    ASSERT_GT(PromptAnswers::openFiles.size(), 5u);
    MessageBoxAnswers boxes(IDOK);
    f.ViewOf(doc)->SendMessage(WM_COMMAND, 32973);
    EXPECT_GT(f.ViewOf(doc)->GetList().GetCount(), 5);
    // However many files have no icon, one box at most may appear. None is also accepted, since
    // the files in the folders decide whether there is anything to report.
    EXPECT_LE(boxes.Texts().size(), 1u);
    for (const u16& t : boxes.Texts()) EXPECT_EQ(t, u"One or more selected files had no icon.");
}

TEST(LibraryView, DeletingTheLastIconsSelectsTheNewLast)
{
    PromptAnswers answers;
    LibraryFixture f;
    const u16 path = Temp(u"delete.icl");
    WriteLibrary(path, {u"a", u"b", u"c", u"d"});
    CFileIclDoc* doc = f.Open(&path);
    CIconListBox& list = f.ViewOf(doc)->GetList();
    SelectOnly(list, {2, 3});
    // Both delete commands, 32841 and 33373, ask first. The refusal must leave all four icons, and
    // the selection of 2 and 3 is still needed for the second attempt.
    PromptAnswers::deleteAnswer = IDCANCEL;
    f.ViewOf(doc)->SendMessage(WM_COMMAND, 32841);
    EXPECT_EQ(list.GetCount(), 4);
    PromptAnswers::deleteAnswer = IDOK;
    f.ViewOf(doc)->SendMessage(WM_COMMAND, 33373);
    EXPECT_EQ(ListNames(list), (std::vector<u16>{u"a", u"b"}));
    // Indexes 2 and 3 are gone, so the selection moves to index 1, the last one left. When the
    // list becomes empty further down, nothing is selected.
    EXPECT_EQ(list.GetSelectedIndexes(), std::vector<int>{1});
    EXPECT_TRUE(doc->IsModified());
    SelectOnly(list, {0, 1});
    f.ViewOf(doc)->SendMessage(WM_COMMAND, 32841);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_TRUE(list.GetSelectedIndexes().empty());
}

TEST(LibraryView, RenameNamesOneIconOrNumbersSeveral)
{
    // With zeros the number is as wide as the count, but at least two digits: 100 icons give 001,
    // 99 give 01 and 2 also give 01. A single icon takes the typed text unchanged, while a base
    // for several loses its leading spaces. An empty base leaves the names empty, without numbers.
    const struct {
        int count;
        const char16_t* typed;
        BOOL zeros;
        const char16_t* first;
        const char16_t* last;
    } cases[] = {
        {100, u"Icon", TRUE, u"Icon001", u"Icon100"},
        {99, u"Icon", TRUE, u"Icon01", u"Icon99"},
        {3, u"Icon", FALSE, u"Icon1", u"Icon3"},
        {1, u"  Typed %d name", TRUE, u"  Typed %d name", u"  Typed %d name"},
        {2, u"%d%s", TRUE, u"%d%s01", u"%d%s02"},   // the base is text, never a format
        {2, u"  Spaced", FALSE, u"Spaced1", u"Spaced2"},
        {2, u"", TRUE, u"", u""},
    };
    for (const auto& c : cases) {
        PromptAnswers answers;
        LibraryFixture f;
        CFileIclDoc* doc = f.Open(nullptr);
        CFileIclView* view = f.ViewOf(doc);
        OwnedIcons icons;
        icons.icons.Add(MakeIcon(u"old", 0, {{MakePatternRecord(16, 16, 4), false}}));
        // One icon is added again and again, which is enough here because the command replaces
        // every name. The rename works on the selection, so all are selected next.
        for (int i = 0; i < c.count; ++i) view->GetList().AddGroup(icons[0]);
        view->GetList().SelectAllItems(TRUE);
        PromptAnswers::renameText = c.typed;
        PromptAnswers::renameZeros = c.zeros;
        view->SendMessage(WM_COMMAND, 33124);
        const std::vector<u16> names = ListNames(view->GetList());
        EXPECT_EQ(names.front(), c.first) << c.count << " " << Narrow(c.typed);
        EXPECT_EQ(names.back(), c.last) << c.count << " " << Narrow(c.typed);
        EXPECT_TRUE(doc->IsModified());
    }
}

TEST(LibraryView, SortByNameOrdersTheSameIconsAndAsksWithOneSelected)
{
    PromptAnswers answers;
    LibraryFixture f;
    const u16 path = Temp(u"sort.icl");
    OwnedIcons icons;
    for (const char16_t* n : {u"b", u"", u"B", u"a"}) icons.icons.Add(MakeIcon(n, 0, {{MakePatternRecord(16, 16, 4), false}}));
    ASSERT_EQ(WriteIconLibraryFile(path.c_str(), icons.icons, TRUE), kLibraryWritten);
    CFileIclDoc* doc = f.Open(&path);
    CFileIclView* view = f.ViewOf(doc);
    CIconListBox& list = view->GetList();
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetGroup(i)->m_strName == CString(u"Sort 2")) list.GetGroup(i)->m_strName.Empty();
    const std::vector<int> before = Serials(list);
    SelectOnly(list, {1});
    {
        MessageBoxAnswers boxes(2);   // No
        view->SendMessage(WM_COMMAND, 33199);
        EXPECT_EQ(boxes.Texts(), std::vector<u16>{u"There is only one icon selected.\nDo you want to apply the sort on all icons?"});
        EXPECT_EQ(Serials(list), before);
        EXPECT_FALSE(doc->IsModified());
    }
    MessageBoxAnswers boxes(1);   // Yes
    view->SendMessage(WM_COMMAND, 33199);
    // Capitals sort before small letters, by character code: B is 66, a is 97 and b is 98. The
    // nameless icon goes last, although an empty string would compare lowest.
    EXPECT_EQ(ListNames(list), (std::vector<u16>{u"B", u"a", u"b", u""}));
    // the same icons, moved: an editor linked by serial number still finds its icon
    std::vector<int> after = Serials(list), sortedBefore = before;
    // Both copies are put in order so that the comparison ignores positions and fails only if an
    // icon was lost, doubled or replaced.
    std::sort(after.begin(), after.end());
    std::sort(sortedBefore.begin(), sortedBefore.end());
    EXPECT_EQ(after, sortedBefore);
    EXPECT_EQ(list.GetSelCount(), 4);
    EXPECT_TRUE(doc->IsModified());
}

TEST(LibraryView, SelectAllSelectsEveryIconWhateverIsSelected)
{
    LibraryFixture f;
    const u16 path = Temp(u"all.icl");
    WriteLibrary(path, {u"a", u"b", u"c", u"d"});
    CFileIclDoc* doc = f.Open(&path);
    CIconListBox& list = f.ViewOf(doc)->GetList();
    // Starts from none, one and two selected icons. Unlike the sort command, this one must not
    // treat a single selected icon as a special case.
    for (const std::vector<int>& selected : {std::vector<int>{}, std::vector<int>{2}, std::vector<int>{0, 3}}) {
        SelectOnly(list, selected);
        f.ViewOf(doc)->SendMessage(WM_COMMAND, 33149);
        EXPECT_EQ(list.GetSelCount(), 4) << selected.size();
    }
}

TEST(LibraryView, DisplayCommandsRebuildTheListKeepingTheSelection)
{
    LibraryFixture f;
    const u16 path = Temp(u"display.icl");
    WriteLibrary(path, {u"a", u"b", u"c"});
    CFileIclDoc* doc = f.Open(&path);
    CFileIclView* view = f.ViewOf(doc);
    SelectOnly(view->GetList(), {0, 2});
    const std::vector<int> serials = Serials(view->GetList());
    // A -1 marks the property that the row doesn't check. Size 3 is the one that needs items of
    // varying height; the row after it goes back to size 0, so the style is tested in both
    // directions.
    const struct {
        UINT id;
        int size, filter;
    } commands[] = {{33372, 3, -1}, {33163, 0, -1}, {33175, -1, 2}, {33169, 1, -1}, {33167, -1, 3}, {33171, 2, -1}};
    for (const auto& c : commands) {
        view->SendMessage(WM_COMMAND, c.id);
        // Fetched again after each command, because the command rebuilds the list and the check
        // must look at the current one.
        CIconListBox& list = view->GetList();
        if (c.size >= 0) {
            EXPECT_EQ(list.m_displaySize, c.size);
            EXPECT_EQ(AppSettings.iclDisplaySize, c.size);
            EXPECT_EQ((list.GetStyle() & LBS_OWNERDRAWVARIABLE) != 0, c.size == 3);
        } else {
            EXPECT_EQ(list.m_colorFilter, c.filter);
            EXPECT_EQ(AppSettings.iclDisplayColor, c.filter);
        }
        EXPECT_EQ(Serials(list), serials) << c.id;
        EXPECT_EQ(list.GetSelectedIndexes(), (std::vector<int>{0, 2})) << c.id;
    }
    const BOOL info = view->GetList().m_showInfo;
    view->SendMessage(WM_COMMAND, 33178);
    EXPECT_EQ(view->GetList().m_showInfo, !info);
    EXPECT_EQ(AppSettings.iclShowInfo != 0, !info);
    // The second command flips the setting back, since AppSettings is shared with the tests that
    // run later.
    view->SendMessage(WM_COMMAND, 33178);
}

TEST(LibraryView, AnEmptyLibraryDisablesTheCommandsThatNeedIcons)
{
    LibraryFixture f;
    CFileIclDoc* doc = f.Open(nullptr);
    CFileIclView* view = f.ViewOf(doc);
    for (UINT id : {33199u, 33149u, 32824u, 33303u, 32770u, 32841u, 33373u, 33124u, 32886u, 33136u, 33333u, 33010u, 33011u})
        EXPECT_FALSE(Enabled(view, id)) << id;
    // These stay available without icons; 32973, for example, is the import that fills an empty
    // library.
    for (UINT id : {32973u, 32900u, 57609u, 33163u, 33178u}) EXPECT_TRUE(Enabled(view, id)) << id;
    OwnedIcons icons;
    icons.icons.Add(MakeIcon(u"one", 0, {{MakePatternRecord(16, 16, 4), false}}));
    view->GetList().AddGroup(icons[0]);
    for (UINT id : {33199u, 33149u, 32824u, 33303u, 32841u, 33124u, 32886u, 33136u}) EXPECT_TRUE(Enabled(view, id)) << id;
    // the colour filters mean nothing for strips of all images
    view->SendMessage(WM_COMMAND, 33372);
    EXPECT_FALSE(Enabled(view, 33165));
    view->SendMessage(WM_COMMAND, 33171);
    EXPECT_TRUE(Enabled(view, 33165));
}

TEST(LibraryView, ANewLibraryImportsThePendingFilesInOrder)
{
    LibraryFixture f;
    const u16 first = Temp(u"first.icl"), second = Temp(u"second.icl");
    WriteLibrary(first, {u"one", u"two"});
    WriteLibrary(second, {u"three"});
    // The pending list is global, so leftovers are removed before this test adds its own files.
    g_newLibrarySources.RemoveAll();
    g_newLibrarySources.Add(CString(second.c_str()));
    g_newLibrarySources.Add(CString(first.c_str()));
    CFileIclDoc* doc = f.Open(nullptr);
    ASSERT_TRUE(doc);
    // The order follows the pending list and not the order in which the files were written:
    // second.icl gives "three", then first.icl gives "one" and "two". The list must be empty
    // afterwards, or the next new library would import the same files again.
    EXPECT_EQ(ListNames(f.ViewOf(doc)->GetList()), (std::vector<u16>{u"three", u"one", u"two"}));
    EXPECT_EQ(g_newLibrarySources.GetSize(), 0);
    EXPECT_TRUE(doc->IsModified());
}

TEST(LibraryView, TheLocalToolbarCommandFlipsTheBarAndItsSetting)
{
    LibraryFixture f;
    CFileIclDoc* doc = f.Open(nullptr);
    CFileIclView* view = f.ViewOf(doc);
    auto* frame = dynamic_cast<CQuelvarMDI*>(view->GetParentFrame());
    ASSERT_TRUE(frame && frame->m_pToolBar && frame->m_pToolBar->m_hWnd);
    const int saved = AppSettings.showIclToolBar;
    // Both commands flip the same bar, so a visible bar is hidden by the first and shown again by
    // the second. IsWindowVisible also depends on the parent windows, which is why the fixture's
    // main window has to be shown.
    for (UINT id : {33259u, 33008u}) {
        const BOOL before = frame->m_pToolBar->IsWindowVisible();
        view->SendMessage(WM_COMMAND, id);
        EXPECT_EQ(frame->m_pToolBar->IsWindowVisible() != FALSE, !before) << id;
        EXPECT_EQ(AppSettings.showIclToolBar != 0, !before) << id;
    }
    // Puts the shared setting back to its exact earlier value for the tests that follow.
    AppSettings.showIclToolBar = saved;
}
