// Filling the file list: a folder's entries with their filters, the Librarian's and the trash's
// listings, search results, change lines, the previews built step by step, damaged files, and
// fills asked for or windows destroyed while a fill pumps messages.
#include "tests/browser/FileListTestSupport.h"
#include "browser/ItemInfo.h"
#include "browser/threads/SearchWorkers.h"
#include "globals/SearchState.h"

using namespace filelisttest;

namespace {

// Every setting the listing reads at its default, auto preview off unless a test wants it.
struct FillTest : ::testing::Test {
    ListEnvironment env;
    void SetUp() override
    {
        AppSettings.explorerAddDir = 1;
        AppSettings.explorerShowImageFiles = 1;
        AppSettings.explorerShowProgramFiles = 1;
        AppSettings.explorerRemoveNoIconFiles = 0;
        AppSettings.explorerAutoPreview = 0;
        AppSettings.explorerSortBy = 0;
        AppSettings.explorerSortOrder = 0;
        AppSettings.explorerThumbnailSize = 3;
    }
    u16 Sub(const u16& base, const char16_t* name)
    {
        const u16 path = base + u"\\" + name;
        CreateDirectoryW(path.c_str(), nullptr);
        return path;
    }
    void File(const u16& base, const char16_t* name, const char* text = "x") { WriteText(base + u"\\" + name, text); }
    // Runs a computer search for "*.ico" under the items' folder, on this thread, into the
    // program's search results; the search settings are left as they were.
    void SearchComputerForIcons()
    {
        const ComputerSearchCriteria kept = g_computerSearch;
        g_computerSearch = ComputerSearchCriteria();
        g_computerSearch.lookIn = env.items.c_str();
        g_computerSearch.pattern = u"*.ico";
        g_searchResults.RemoveAll();
        g_searchStop = 0;
        SearchProgress progress;
        progress.Reset(&g_searchStop);
        ComputerSearchThreadProc(&progress);
        g_computerSearch = kept;
    }
};

// Gives a file a write time far from now, in another season than today, so that a wrong time
// conversion in a listing shows.
bool SetOldWriteTime(const u16& path)
{
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    SYSTEMTIME st = {2009, 7, 0, 14, 13, 37, 42, 0};
    FILETIME ft = {};
    SystemTimeToFileTime(&st, &ft);
    const bool set = SetFileTime(h, nullptr, nullptr, &ft) != FALSE;
    CloseHandle(h);
    return set;
}

std::vector<u16> Sorted(std::vector<u16> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

TEST_F(FillTest, ParentEntryAndFolderFilters)
{
    const u16 icons = Sub(env.items, u"Icons");
    const u16 old = Sub(icons, u"Old");
    Sub(old, u"Sub");
    Sub(old, u"_HID_shown");
    const u16 hiddenFolder = Sub(old, u"Secret");
    SetFileAttributesW(hiddenFolder.c_str(), FILE_ATTRIBUTE_HIDDEN);
    File(old, u"a.ico");
    File(old, u"b.png");
    File(old, u"_hid_c.ico");
    File(old, u"notes.txt");
    File(old, u"x.del");
    File(old, u"hidden.ico");
    SetFileAttributesW((old + u"\\hidden.ico").c_str(), FILE_ATTRIBUTE_HIDDEN);

    Host host(IFileListOwner::kBrowser);
    ASSERT_TRUE(host.list.ListFolder(old.c_str(), TRUE));
    const CExplorerElement* parent = host.list.GetElement(0);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->m_nFlags, ELEMENT_PARENT);
    EXPECT_EQ(u16(parent->m_strPath.GetString()), icons + u"\\");
    EXPECT_EQ(u16(parent->m_strName.GetString()), u"Parent Folder");
    std::vector<u16> names = host.Names();
    names.erase(names.begin());
    EXPECT_EQ(Sorted(names), (std::vector<u16>{u"Sub", u"_HID_shown", u"a.ico", u"b.png"}));
    EXPECT_EQ(u16(host.list.m_strListedFolder.GetString()), old);

    // A folder with a trailing backslash gives the same parent; a drive root has none.
    ASSERT_TRUE(host.list.ListFolder((old + u"\\").c_str(), TRUE));
    EXPECT_EQ(u16(host.list.GetElement(0)->m_strPath.GetString()), icons + u"\\");
    ASSERT_TRUE(host.list.ListFolder(u"C:\\", TRUE));
    for (int i = 0; i < host.list.GetItemCount(); ++i) EXPECT_NE(host.list.GetElement(i)->m_nFlags, ELEMENT_PARENT);

    // "ExplorerAddDir" 0: no folders, no parent entry.
    host.list.m_bShowFolders = 0;
    ASSERT_TRUE(host.list.ListFolder(old.c_str(), TRUE));
    EXPECT_EQ(Sorted(host.Names()), (std::vector<u16>{u"a.ico", u"b.png"}));
}

TEST_F(FillTest, ParentEntryOfAFolderLongerThanMaxPath)
{
    // Growable texts: a folder of any length gets its parent entry.
    u16 deep = env.items;
    while (deep.size() < 300) deep = Sub(deep, u"abcdefghijklmnopqrstuvwxyz0123456789");
    Host host(IFileListOwner::kBrowser);
    host.list.ListFolder(deep.c_str(), TRUE);
    ASSERT_GE(host.list.GetItemCount(), 1);
    const u16 expected = deep.substr(0, deep.rfind(u'\\') + 1);
    EXPECT_EQ(u16(host.list.GetElement(0)->m_strPath.GetString()), expected);
}

TEST_F(FillTest, ProgramFilesSetting)
{
    for (const char16_t* n : {u"app.exe", u"lib.dll", u"icons.icl", u"pic.png"}) File(env.items, n);
    struct Case {
        int showPrograms, showImages;
        std::vector<u16> names;
    } cases[] = {
        {1, 1, {u"app.exe", u"icons.icl", u"lib.dll", u"pic.png"}},
        {0, 1, {u"icons.icl", u"pic.png"}},
        {1, 0, {u"app.exe", u"icons.icl", u"lib.dll"}},
    };
    for (const Case& c : cases) {
        AppSettings.explorerShowProgramFiles = c.showPrograms;
        AppSettings.explorerShowImageFiles = c.showImages;
        Host host(IFileListOwner::kBrowser);
        host.list.ListFolder(env.items.c_str(), FALSE);
        EXPECT_EQ(Sorted(host.Names()), c.names) << c.showPrograms << c.showImages;
    }
}

TEST_F(FillTest, LibrarianAndTrashListings)
{
    const u16 root = env.root;
    File(root, u"Blue.ico");
    Sub(root, u"Arrows");
    // Listed in the trash folder: a trashed file and a trashed folder.
    File(env.Trash(), u"file00000001.del");
    Sub(env.Trash(), u"file00000002.del");
    File(env.Trash(), u"stray.ico");

    Host host(IFileListOwner::kLibrarian);
    host.list.m_bLibrarianList = 1;
    host.list.ListFolder(root.c_str(), FALSE);
    EXPECT_EQ(Sorted(host.Names()), (std::vector<u16>{u"Arrows", u"Blue.ico"}));
    // A file gets its side file when listed, a folder does not.
    EXPECT_TRUE(FileExists(root + u"\\Blue_ico.ii"));
    EXPECT_FALSE(FileExists(root + u"\\Arrows.ii"));

    host.list.m_bTrashList = 1;
    host.list.ListFolder(env.Trash().c_str(), FALSE);
    EXPECT_EQ(Sorted(host.Names()), (std::vector<u16>{u"file00000001.del", u"file00000002.del"}));
}

// Counts the play requests the folder-reading animation receives.
int g_animationPlays = 0;
WNDPROC g_animationProc = nullptr;
LRESULT CALLBACK CountingAnimationProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == ACM_PLAY) ++g_animationPlays;
    return CallWindowProcW(g_animationProc, hwnd, message, wParam, lParam);
}

TEST_F(FillTest, BusyAnimationFromTheFiftiethEntry)
{
    Host host(IFileListOwner::kBrowser);
    HWND animation = host.list.m_animBusy.GetSafeHwnd();
    ASSERT_NE(animation, nullptr);
    g_animationProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(animation, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingAnimationProc)));
    // "." and ".." count as entries of the directory search: 47 files give 49 entries, 48 give 50.
    for (int i = 0; i < 47; ++i)
        File(env.items, (u"f" + std::u16string(1, u'a' + i / 26) + std::u16string(1, u'a' + i % 26) + u".ico").c_str());
    g_animationPlays = 0;
    host.list.ListFolder(env.items.c_str(), FALSE);
    EXPECT_EQ(g_animationPlays, 0);
    EXPECT_EQ(host.list.GetItemCount(), 47);

    File(env.items, u"zz.ico");
    host.list.ListFolder(env.items.c_str(), FALSE);
    EXPECT_GE(g_animationPlays, 1);
    // The end of the listing stops and hides it.
    EXPECT_FALSE(host.list.m_bBusyShown);
    EXPECT_FALSE(host.list.m_animBusy.IsWindowVisible());
    EXPECT_EQ(host.list.GetItemCount(), 48);
    SetWindowLongPtrW(animation, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_animationProc));
}

TEST_F(FillTest, SearchResultsInOrderWithoutChangingThem)
{
    File(env.items, u"b.ico");
    File(env.items, u"a.ico");
    Sub(env.items, u"Folder");
    g_searchResults.RemoveAll();
    const std::vector<u16> paths = {env.Item(u"b.ico"), env.Item(u"gone.ico"), env.Item(u"Folder"), env.Item(u"a.ico"),
                                    env.Item(u"*.ico")};
    for (const u16& p : paths) g_searchResults.Add(p.c_str());

    Host host(IFileListOwner::kFoundFiles);
    host.list.m_bSearchList = 1;
    host.list.m_bQuickFill = 1;
    EXPECT_TRUE(host.list.FillWithSearchResults());
    EXPECT_EQ(host.Names(), (std::vector<u16>{u"b.ico", u"Folder", u"a.ico"}));
    ASSERT_EQ(g_searchResults.GetCount(), 5);
    for (size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(u16(g_searchResults.GetAt(i).GetString()), paths[i]);
    g_searchResults.RemoveAll();
}

// A fill asked for sorted lists the results in the order that sorting the plain fill gives, for
// every column and direction, equal keys (the same name in several folders, equal sizes and
// dates) keeping the results' order.
TEST_F(FillTest, SortedSearchResultsInTheOrderSortingGives)
{
    g_searchResults.RemoveAll();
    for (const char16_t* folder : {u"zeta", u"alpha", u"mid", u"beta", u"omega"}) {
        const u16 sub = Sub(env.items, folder);
        Sub(sub, u"Inner");
        WriteText(sub + u"\\b.ICO", "four");
        WriteText(sub + u"\\a.ico", "twelve bytes");
        WriteText(sub + u"\\c.cur", "four");
        WriteText(sub + u"\\a.bmp", std::string(folder == std::u16string(u"mid") ? 40 : 12, 'x').c_str());
        for (const char16_t* name : {u"b.ICO", u"Inner", u"a.ico", u"gone.ico", u"c.cur", u"a.bmp"})
            g_searchResults.Add((sub + u"\\" + name).c_str());
    }
    for (int sortBy = 0; sortBy < 4; ++sortBy)
        for (int order = 0; order < 2; ++order) {
            SCOPED_TRACE(::testing::Message() << "column " << sortBy << " order " << order);
            std::vector<std::vector<u16>> paths;
            for (BOOL sorted : {FALSE, TRUE}) {
                Host host(IFileListOwner::kFoundFiles);
                host.list.m_bSearchList = 1;
                host.list.m_bQuickFill = 1;
                host.list.m_nSortBy = sortBy;
                host.list.m_nSortOrder = order;
                EXPECT_TRUE(host.list.FillWithSearchResults(sorted));
                if (!sorted) host.list.SortByCurrentColumn();
                std::vector<u16> listed;
                for (int i = 0; i < host.list.GetItemCount(); ++i) listed.push_back(host.list.GetElement(i)->m_strPath.GetString());
                paths.push_back(listed);
            }
            EXPECT_EQ(paths[0].size(), 25u);
            EXPECT_EQ(paths[1], paths[0]);
        }
    EXPECT_EQ(g_searchResults.GetCount(), 30);
    g_searchResults.RemoveAll();
}

// Search results prepared on a thread of their own list as the fill makes them itself (entries
// the search read and paths looked up, gone and wildcard paths left out, sorted alike); results
// changed after the preparation are listed as they are then; a list that goes before its fill
// lets go of the preparation.
TEST_F(FillTest, PreparedSearchResultsListAsTheFillMakesThem)
{
    const u16 sub = Sub(env.items, u"Deeper");
    WriteText(env.Item(u"b.ico"), "twelve bytes");
    WriteText(sub + u"\\a.ico", "four");
    WriteText(sub + u"\\c.ICO", std::string(3000, 'x').c_str());
    WriteText(env.Item(u"later.ico"), "x");
    SearchComputerForIcons();
    // paths without an entry of the search's
    for (const char16_t* name : {u"Deeper", u"gone.ico", u"*.ico"}) g_searchResults.Add(env.Item(name).c_str());

    auto listed = [](Host& host) {
        std::vector<u16> rows;
        for (int i = 0; i < host.list.GetItemCount(); ++i) {
            const CExplorerElement* e = host.list.GetElement(i);
            CString row;
            row.Format(u"%s|%s|%d|%u|%u", e->m_strPath.GetString(), e->m_strType.GetString(), e->m_nFlags, e->m_dwSize,
                       e->m_dwDateKey);
            rows.push_back(row.GetString());
        }
        return rows;
    };
    // The thread sorts what it prepares by the list's sort; a sort changed before the fill
    // (a column clicked while the window was built) is the one the list shows.
    const struct {
        int sortBy, order;
    } sorts[] = {{0, 0}, {2, 0}, {2, 1}, {3, 1}, {6, 0}};
    enum Preparation { kNone, kSameSort, kSortChangedAfter };
    for (const auto& sort : sorts) {
        SCOPED_TRACE(::testing::Message() << "column " << sort.sortBy << " order " << sort.order);
        std::vector<std::vector<u16>> rows;
        for (Preparation preparation : {kNone, kSameSort, kSortChangedAfter}) {
            Host host(IFileListOwner::kFoundFiles);
            host.list.m_bSearchList = 1;
            host.list.m_bQuickFill = 1;
            host.list.m_nSortBy = preparation == kSortChangedAfter ? (sort.sortBy == 0 ? 2 : 0) : sort.sortBy;
            host.list.m_nSortOrder = preparation == kSortChangedAfter ? 1 - sort.order : sort.order;
            if (preparation != kNone) {
                host.list.PrepareSearchResults();
                ASSERT_TRUE(WaitWithoutPumping("the prepared results", [&] { return host.list.HasPreparedSearchResults() != FALSE; }));
            }
            host.list.m_nSortBy = sort.sortBy;
            host.list.m_nSortOrder = sort.order;
            EXPECT_TRUE(host.list.FillWithSearchResults(TRUE));
            rows.push_back(listed(host));
        }
        EXPECT_EQ(rows[0].size(), 5u);
        EXPECT_EQ(rows[1], rows[0]) << "prepared with the list's sort";
        EXPECT_EQ(rows[2], rows[0]) << "prepared before the sort changed";
    }

    // results that change after the preparation (a new search's) are listed as they are then
    {
        Host host(IFileListOwner::kFoundFiles);
        host.list.m_bSearchList = 1;
        host.list.m_bQuickFill = 1;
        host.list.PrepareSearchResults();
        ASSERT_TRUE(WaitWithoutPumping("the prepared results", [&] { return host.list.HasPreparedSearchResults() != FALSE; }));
        g_searchResults.Add(env.Item(u"later.ico").c_str());
        EXPECT_TRUE(host.list.FillWithSearchResults(TRUE));
        const std::vector<u16> names = host.Names();
        EXPECT_EQ(names.size(), 6u);
        EXPECT_NE(std::find(names.begin(), names.end(), u"later.ico"), names.end());
    }
    // a list that goes with its preparation running, and one prepared twice
    for (int i = 0; i < 3; ++i) {
        Host host(IFileListOwner::kFoundFiles);
        host.list.m_bQuickFill = 1;
        host.list.PrepareSearchResults();
        if (i == 1) host.list.PrepareSearchResults();
        if (i == 2) {
            EXPECT_TRUE(host.list.FillWithSearchResults(TRUE));
        }
    }
    g_searchResults.RemoveAll();
}

// An item built from a path carries what the folder listing gives the same entry: size, date,
// kind, the on-disk name (also when the path spells it in other case), folder or file.
TEST_F(FillTest, SearchResultItemsMatchTheFolderListing)
{
    WriteText(env.Item(u"MixedCase.ICO"), "twelve bytes");
    Sub(env.items, u"Sub Folder");
    WriteText(env.Item(u"readonly.bmp"), "abc");
    SetFileAttributesW(env.Item(u"readonly.bmp").c_str(), FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(SetOldWriteTime(env.Item(u"MixedCase.ICO")));

    Host listing(IFileListOwner::kBrowser);
    listing.list.ListFolder(env.items.c_str(), FALSE);
    ASSERT_EQ(listing.list.GetItemCount(), 3);

    g_searchResults.RemoveAll();
    const struct {
        const char16_t* spelled;
        const char16_t* onDisk;
    } cases[] = {{u"MixedCase.ICO", u"MixedCase.ICO"}, {u"mixedcase.ico", u"MixedCase.ICO"},
                 {u"Sub Folder", u"Sub Folder"}, {u"SUB FOLDER", u"Sub Folder"}, {u"readonly.bmp", u"readonly.bmp"}};
    for (const auto& c : cases) g_searchResults.Add(env.Item(c.spelled).c_str());
    Host found(IFileListOwner::kFoundFiles);
    found.list.m_bSearchList = 1;
    found.list.m_bQuickFill = 1;
    EXPECT_TRUE(found.list.FillWithSearchResults());
    ASSERT_EQ(found.list.GetItemCount(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(::testing::Message() << "path " << i);
        const CExplorerElement* got = found.list.GetElement(i);
        const CExplorerElement* want = nullptr;
        for (int j = 0; j < 3; ++j)
            if (listing.list.GetElement(j)->m_strName == CString(cases[i].onDisk)) want = listing.list.GetElement(j);
        ASSERT_NE(want, nullptr);
        EXPECT_EQ(u16(got->m_strName.GetString()), u16(want->m_strName.GetString()));
        EXPECT_EQ(u16(got->m_strPath.GetString()), u16(want->m_strPath.GetString()));
        EXPECT_EQ(u16(got->m_strFolder.GetString()), u16(want->m_strFolder.GetString()));
        EXPECT_EQ(u16(got->m_strExt.GetString()), u16(want->m_strExt.GetString()));
        // A folder's kind text is set when its item is drawn.
        if (!(want->m_nFlags & ELEMENT_FOLDER)) {
            EXPECT_EQ(u16(got->m_strType.GetString()), u16(want->m_strType.GetString()));
        }
        EXPECT_EQ(got->m_dwSize, want->m_dwSize);
        EXPECT_EQ(got->m_dwDosDate, want->m_dwDosDate);
        EXPECT_EQ(got->m_dwDosTime, want->m_dwDosTime);
        EXPECT_EQ(got->m_dwDateKey, want->m_dwDateKey);
        EXPECT_EQ(got->m_nFlags, want->m_nFlags);
    }
    EXPECT_EQ(found.list.GetElement(0)->m_dwSize, 12u);
    EXPECT_EQ(found.list.GetElement(0)->m_dwDosDate >> 9, 2009u - 1980u);
    SetFileAttributesW(env.Item(u"readonly.bmp").c_str(), FILE_ATTRIBUTE_NORMAL);
    g_searchResults.RemoveAll();
}

// The items of a computer search are built from the entries the search read, with no second
// reading of the folders: each carries what the listing of its folder gives the same file.
TEST_F(FillTest, ComputerSearchItemsMatchTheirFoldersListings)
{
    const u16 sub = Sub(env.items, u"Deeper");
    WriteText(env.Item(u"Old.ICO"), "twelve bytes");
    WriteText(sub + u"\\inner.ico", std::string(70000, 'x').c_str());
    WriteText(sub + u"\\readonly.ico", "abc");
    SetFileAttributesW((sub + u"\\readonly.ico").c_str(), FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(SetOldWriteTime(env.Item(u"Old.ICO")));

    SearchComputerForIcons();
    ASSERT_EQ(g_searchResults.GetCount(), 3);

    Host found(IFileListOwner::kFoundFiles);
    found.list.m_bSearchList = 1;
    found.list.m_bQuickFill = 1;
    EXPECT_TRUE(found.list.FillWithSearchResults());
    ASSERT_EQ(found.list.GetItemCount(), 3);
    for (const u16& folder : {env.items, sub}) {
        Host listing(IFileListOwner::kBrowser);
        listing.list.m_bShowFolders = 0;
        listing.list.ListFolder(folder.c_str(), FALSE);
        for (int j = 0; j < listing.list.GetItemCount(); ++j) {
            const CExplorerElement* want = listing.list.GetElement(j);
            const CExplorerElement* got = nullptr;
            for (int i = 0; i < 3; ++i)
                if (found.list.GetElement(i)->m_strPath == want->m_strPath) got = found.list.GetElement(i);
            ASSERT_NE(got, nullptr) << Narrow(want->m_strPath.GetString());
            SCOPED_TRACE(Narrow(want->m_strPath.GetString()));
            EXPECT_EQ(u16(got->m_strName.GetString()), u16(want->m_strName.GetString()));
            EXPECT_EQ(u16(got->m_strFolder.GetString()), u16(want->m_strFolder.GetString()));
            EXPECT_EQ(u16(got->m_strExt.GetString()), u16(want->m_strExt.GetString()));
            EXPECT_EQ(u16(got->m_strType.GetString()), u16(want->m_strType.GetString()));
            EXPECT_EQ(got->m_dwSize, want->m_dwSize);
            EXPECT_EQ(got->m_dwDosDate, want->m_dwDosDate);
            EXPECT_EQ(got->m_dwDosTime, want->m_dwDosTime);
            EXPECT_EQ(got->m_dwDateKey, want->m_dwDateKey);
            EXPECT_EQ(got->m_nFlags, want->m_nFlags);
        }
    }
    EXPECT_EQ(found.list.GetElement(0)->m_dwSize + found.list.GetElement(1)->m_dwSize +
                  found.list.GetElement(2)->m_dwSize, 12u + 70000u + 3u);
    SetFileAttributesW((sub + u"\\readonly.ico").c_str(), FILE_ATTRIBUTE_NORMAL);
    g_searchResults.RemoveAll();
}

TEST_F(FillTest, ChangeLines)
{
    File(env.items, u"a.ico");
    File(env.items, u"c.ico");
    Host host(IFileListOwner::kBrowser);
    host.owner.m_folder = env.items.c_str();
    host.list.m_bShowFolders = 0;
    host.list.ListFolder(env.items.c_str(), FALSE);
    host.list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    const CString selectedName = host.list.GetElement(1)->m_strName;

    EXPECT_FALSE(host.list.ApplyFolderChanges(CStringArray()));

    // Another program renames a.ico to b.ico and adds a sub-folder and a hidden file.
    MoveFileW(env.Item(u"a.ico").c_str(), env.Item(u"b.ico").c_str());
    Sub(env.items, u"New");
    File(env.items, u"h.ico");
    SetFileAttributesW(env.Item(u"h.ico").c_str(), FILE_ATTRIBUTE_HIDDEN);
    WriteText(env.Item(u"c.ico"), "longer content");
    CStringArray lines;
    for (const char16_t* l : {u"Da.ico", u"Nb.ico", u"NNew", u"Nh.ico", u"Mc.ico", u"Dmissing.ico", u"Xc.ico", u"Nnothere.ico"})
        lines.Add(l);
    EXPECT_TRUE(host.list.ApplyFolderChanges(lines));
    // Sorted again: the folder first, then the files by name.
    EXPECT_EQ(host.Names(), (std::vector<u16>{u"New", u"b.ico", u"c.ico", u"h.ico"}));
    // The changed file keeps its selection and focus, and has its new size.
    const int c = 2;
    EXPECT_EQ(host.list.GetItemState(c, LVIS_SELECTED | LVIS_FOCUSED), (UINT)(LVIS_SELECTED | LVIS_FOCUSED));
    EXPECT_EQ(host.list.GetElement(c)->m_strName, selectedName);
    EXPECT_EQ(host.list.GetElement(c)->m_dwSize, 14u);
    EXPECT_EQ(host.list.m_nLastSortColumn, host.list.m_nSortBy);
    EXPECT_EQ(host.list.m_bPreviewsComplete, 0);
}

TEST_F(FillTest, PreviewCommandWithAutoPreviewOffBuildsOnlyTheSelection)
{
    for (const char16_t* n : {u"a.png", u"b.png", u"c.png"}) ASSERT_TRUE(WriteTestImage(env.Item(n), 20, 10));
    Host host(IFileListOwner::kBrowser);
    host.list.m_bAutoPreview = 0;
    host.list.ListFolder(env.items.c_str(), FALSE);
    host.list.SortByCurrentColumn();
    ASSERT_EQ(host.list.GetItemCount(), 3);
    // Without the command, steps do nothing.
    EXPECT_TRUE(host.list.LoadNextPreview());
    EXPECT_EQ(host.list.GetElement(0)->m_bPreviewLoaded, 0);

    host.list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    host.list.m_bPreviewSelection = 1;
    EXPECT_TRUE(host.list.LoadNextPreview());
    EXPECT_EQ(host.list.GetElement(2)->m_bPreviewLoaded, 1);
    EXPECT_EQ(host.list.GetElement(2)->m_nImageWidth, 20);
    EXPECT_FALSE(host.list.LoadNextPreview());
    EXPECT_EQ(host.list.m_bPreviewSelection, 0);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(host.list.LoadNextPreview());
    EXPECT_EQ(host.list.GetElement(0)->m_bPreviewLoaded, 0);
    EXPECT_EQ(host.list.GetElement(1)->m_bPreviewLoaded, 0);
}

TEST_F(FillTest, AutoPreviewSelectedFirstBusyFileLaterAndNoIconRule)
{
    for (const char16_t* n : {u"a.png", u"b.png", u"c.png"}) ASSERT_TRUE(WriteTestImage(env.Item(n), 20, 10));
    WriteText(env.Item(u"d.dll"), "not a program");
    Host host(IFileListOwner::kBrowser);
    host.list.m_bAutoPreview = 1;
    host.list.m_bRemoveNoIconFiles = 1;
    host.list.ListFolder(env.items.c_str(), FALSE);
    host.list.SortByCurrentColumn();
    ASSERT_EQ(host.Names(), (std::vector<u16>{u"a.png", u"b.png", u"c.png", u"d.dll"}));
    host.list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);

    // Another program keeps a.png open for writing.
    HANDLE busy = CreateFileW(env.Item(u"a.png").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(busy, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(host.list.LoadNextPreview());   // the selected c.png first
    EXPECT_EQ(host.list.GetElement(2)->m_bPreviewLoaded, 1);
    EXPECT_EQ(host.list.GetElement(0)->m_bPreviewLoaded, 0);
    EXPECT_TRUE(host.list.LoadNextPreview());   // a.png is busy: b.png in the same step
    EXPECT_EQ(host.list.GetElement(0)->m_bPreviewLoaded, 0);
    EXPECT_EQ(host.list.GetElement(1)->m_bPreviewLoaded, 1);
    EXPECT_TRUE(host.list.LoadNextPreview());   // d.dll fails and has no icon: removed
    EXPECT_EQ(host.Names(), (std::vector<u16>{u"a.png", u"b.png", u"c.png"}));
    EXPECT_FALSE(host.list.LoadNextPreview());  // only the busy file is left
    EXPECT_FALSE(host.list.LoadNextPreview());
    EXPECT_EQ(host.list.m_bPreviewsComplete, 0);
    CloseHandle(busy);
    EXPECT_TRUE(host.list.LoadNextPreview());
    EXPECT_EQ(host.list.GetElement(0)->m_bPreviewLoaded, 1);
    EXPECT_FALSE(host.list.LoadNextPreview());
    EXPECT_EQ(host.list.m_bPreviewsComplete, 1);
    EXPECT_FALSE(host.list.LoadNextPreview());

    // Listed again, the previews come from the cache at once.
    host.list.ListFolder(env.items.c_str(), FALSE);
    int cached = 0;
    for (int i = 0; i < host.list.GetItemCount(); ++i) cached += host.list.GetElement(i)->m_bPreviewLoaded;
    EXPECT_EQ(cached, 3);
}

TEST_F(FillTest, DamagedFilesNeverStopAListing)
{
    // Every file of the corpus, copied flat into one folder.
    int copied = 0;
    for (const char16_t* sub : {u"ani", u"bmp", u"cur", u"emf", u"gif", u"icns", u"ico", u"pcd", u"psd", u"wmf"}) {
        WIN32_FIND_DATAW fd;
        HANDLE find = FindFirstFileW((CorpusPath(sub) + u"\\*").c_str(), &fd);
        if (find == INVALID_HANDLE_VALUE) continue;
        do {
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            const u16 name = u16(sub) + u"_" + fd.cFileName;
            if (CopyFileW((CorpusPath(sub) + u"\\" + fd.cFileName).c_str(), env.Item(name.c_str()).c_str(), FALSE)) ++copied;
        } while (FindNextFileW(find, &fd));
        FindClose(find);
    }
    ASSERT_GT(copied, 20);
    Host host(IFileListOwner::kBrowser);
    host.list.m_bAutoPreview = 1;
    host.list.ListFolder(env.items.c_str(), FALSE);
    const int listed = host.list.GetItemCount();
    EXPECT_GT(listed, 20);
    BuildAllPreviews(host.list, 20000);
    EXPECT_EQ(host.list.m_bPreviewsComplete, 1);
    for (int i = 0; i < host.list.GetItemCount(); ++i) {
        const CExplorerElement* e = host.list.GetElement(i);
        ASSERT_NE(e, nullptr);
        // A picture, an icon, the error frame, or a kind without preview.
        const bool shown = e->m_pPreview || e->m_pIconGroup || e->m_bPreviewFailed || !e->m_bHasPreview;
        EXPECT_TRUE(e->m_bPreviewLoaded && shown) << Narrow(e->m_strName.GetString());
    }
    // Every item can be drawn in each mode.
    for (int mode : {0, 1, 2, 3}) {
        ApplyViewMode(host.list, mode);
        host.list.RedrawWindow();
        host.list.UpdateWindow();
    }
}

TEST_F(FillTest, AFillAskedForDuringAFillRunsAfterIt)
{
    const u16 first = Sub(env.items, u"first");
    const u16 second = Sub(env.items, u"second");
    for (int i = 0; i < 30; ++i) File(first, (u"a" + std::u16string(1, u'a' + i % 26) + std::u16string(1, u'a' + i / 26) + u".ico").c_str());
    File(second, u"only.ico");
    Host host(IFileListOwner::kBrowser);
    host.list.m_bShowFolders = 0;
    int requests = 0;
    BOOL innerResult = TRUE;
    std::vector<int> countsAtRequest;
    host.owner.m_onTimer = [&] {
        host.owner.KillTimer(1);
        ++requests;
        countsAtRequest.push_back(host.list.GetItemCount());
        innerResult = host.list.ListFolder(second.c_str(), FALSE);
    };
    host.owner.SetTimer(1, 1, nullptr);
    Sleep(20);
    EXPECT_TRUE(host.list.ListFolder(first.c_str(), FALSE));
    ASSERT_EQ(requests, 1);
    EXPECT_FALSE(innerResult);          // kept for later, not run inside the first
    EXPECT_LT(countsAtRequest[0], 30);  // the first was still running
    EXPECT_EQ(host.Names(), (std::vector<u16>{u"only.ico"}));
    EXPECT_EQ(u16(host.list.m_strListedFolder.GetString()), second);
    EXPECT_FALSE(host.list.IsFilling());
}

// Input given while a folder lists goes through the program's message filter, as in its own
// loop: a click taken there (the one that closes the splash) is not dispatched past it.
TEST_F(FillTest, InputDuringAListingReachesTheMessageFilter)
{
    for (int i = 0; i < 400; ++i)
        File(env.items, (u"g" + std::u16string(1, u'a' + i % 26) + std::u16string(1, u'a' + (i / 26) % 26) + u".ico").c_str());
    Host host(IFileListOwner::kBrowser);
    int filtered = -1;
    host.owner.m_onTimer = [&] {
        if (host.list.GetItemCount() < 10) return;
        host.owner.KillTimer(1);
        host.owner.PostMessageW(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    };
    host.owner.m_onPreTranslate = [&](const MSG& msg) -> BOOL {
        if (msg.message != WM_LBUTTONDOWN) return FALSE;
        filtered = host.list.IsFilling() ? host.list.GetItemCount() : -2;
        return TRUE;
    };
    host.owner.SetTimer(1, 1, nullptr);
    Sleep(20);
    EXPECT_TRUE(host.list.ListFolder(env.items.c_str(), FALSE));
    EXPECT_GE(filtered, 10);    // seen by the filter while the listing ran
    EXPECT_LT(filtered, 400);
}

// A host window that holds its list and deletes itself when its window is destroyed, as the
// program's views do.
class CSelfDeletingHost : public CHostWnd {
public:
    CSelfDeletingHost() : CHostWnd(IFileListOwner::kBrowser) { m_deleteSelf = true; }
    CCountingList list;
};

TEST_F(FillTest, DestroyingTheHostDuringAListingEndsIt)
{
    for (int i = 0; i < 400; ++i)
        File(env.items, (u"f" + std::u16string(1, u'a' + i % 26) + std::u16string(1, u'a' + (i / 26) % 26) + u".ico").c_str());

    // The window and the list object go away in the middle of the listing.
    {
        CSelfDeletingHost* host = new CSelfDeletingHost;
        host->CreateEx(0, AfxRegisterWndClass(0), u"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
        RECT r = {0, 0, 400, 300};
        host->list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, r, host, 100);
        host->list.InsertColumn(0, u"Name", LVCFMT_LEFT, 100);
        int listedAtDestroy = -1;
        host->list.m_bAutoPreview = 1;
        host->m_onTimer = [host, &listedAtDestroy] {
            if (host->list.GetItemCount() < 10) return;
            listedAtDestroy = host->list.GetItemCount();
            host->KillTimer(1);
            host->DestroyWindow();   // deletes host
        };
        host->SetTimer(1, 1, nullptr);
        Sleep(20);
        CExplorerListCtrl* list = &host->list;
        EXPECT_FALSE(list->ListFolder(env.items.c_str(), FALSE));
        EXPECT_GE(listedAtDestroy, 10);
        EXPECT_LT(listedAtDestroy, 400);
        PumpMessages();
    }
    // The window goes away, the object stays: every element listed so far is freed once.
    {
        Host host(IFileListOwner::kBrowser);
        int listedAtDestroy = -1;
        host.list.m_bAutoPreview = 1;
        host.owner.m_onTimer = [&] {
            if (host.list.GetItemCount() < 10) return;
            listedAtDestroy = host.list.GetItemCount();
            host.owner.KillTimer(1);
            host.owner.DestroyWindow();
        };
        host.owner.SetTimer(1, 1, nullptr);
        Sleep(20);
        EXPECT_FALSE(host.list.ListFolder(env.items.c_str(), FALSE));
        EXPECT_GE(listedAtDestroy, 10);
        EXPECT_LT(listedAtDestroy, 400);
        EXPECT_EQ(static_cast<int>(host.list.m_freed.size()), listedAtDestroy);
        for (const auto& f : host.list.m_freed) EXPECT_EQ(f.second, 1);
        EXPECT_FALSE(host.list.IsFilling());
    }
}

}  // namespace
