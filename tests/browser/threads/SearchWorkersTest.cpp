// The computer and librarian search workers over trees made by the tests: which files each
// finds, what they count and how far the progress goes, and how they behave when a progress
// dialog reads them, stops them or pauses them from another thread.
#include "browser/threads/SearchWorkers.h"
#include "browser/ExplorerElement.h"
#include "browser/ItemInfo.h"
#include "globals/AppGlobals.h"
#include "globals/SearchState.h"
#include "tests/browser/threads/ThreadsTestSupport.h"
#include <atomic>
#include <set>

using namespace threads_test;

// These C library calls take Linux paths, so every path goes through UnixPathOf first.
extern "C" int symlink(const char* target, const char* linkPath);
// The large tree is made through the C library: a hundred thousand files made through Wine
// would take most of a test's time.
extern "C" int creat(const char* path, unsigned int mode);
// Closes the descriptors that creat returns; they are not Windows handles and CloseHandle does not
// fit them.
extern "C" int close(int fd);
extern "C" int unlink(const char* path);
extern "C" int rmdir(const char* path);

namespace {

// The Linux path of a path on "Z:\\" (the Linux root under Wine).
std::string UnixPathOf(const u16& path)
{
    // Dropping two characters removes the "Z:" and keeps the backslash after it, so
    // "Z:\\tmp\\a.ico" becomes "/tmp/a.ico". The path must start with a drive letter and colon.
    std::string linuxPath = Narrow(path.substr(2));
    for (char& c : linuxPath)
        if (c == '\\') c = '/';
    return linuxPath;
}

const DWORD kSearchWaitMs = 120000;

// Keeps the program-wide search state of one test and puts it back.
struct SearchStateScope {
    // These initializers copy the old values before the constructor's body resets the state. The
    // librarian root is saved but not reset, so a test that depends on it sets its own. Declare
    // the scope before a RunningSearch: locals are destroyed in reverse order, so the worker is
    // ended before the state is put back.
    ComputerSearchCriteria computer = g_computerSearch;
    LibrarianSearchCriteria librarian = g_librarianSearch;
    CString root = g_librarianRoot;
    SearchStateScope()
    {
        g_computerSearch = ComputerSearchCriteria();
        g_librarianSearch = LibrarianSearchCriteria();
        g_searchResults.RemoveAll();
        g_searchStop = 0;
    }
    ~SearchStateScope()
    {
        g_computerSearch = computer;
        g_librarianSearch = librarian;
        g_librarianRoot = root;
        g_searchResults.RemoveAll();
        g_searchStop = 0;
    }
};

// The found paths relative to base (sorted), as one text.
std::string Found(const u16& base)
{
    // With base "Z:\\t" the path "Z:\\t\\sub\\b.ico" is listed as "sub\\b.ico". A path outside
    // base stays whole, so it shows up as a mismatch. Sorting hides the order of the walk; the
    // tests about order read g_searchResults directly.
    std::vector<u16> paths;
    for (INT_PTR i = 0; i < g_searchResults.GetCount(); ++i) {
        u16 p = g_searchResults.GetAt(i).Str();
        if (p.compare(0, base.size() + 1, base + u"\\") == 0) p = p.substr(base.size() + 1);
        paths.push_back(p);
    }
    return Join(Sorted(paths));
}

// Sorts and joins the expected names just as Found does, so a case may list them in whatever order
// reads best.
std::string List(std::vector<u16> names)
{
    return Join(Sorted(std::move(names)));
}

// Calls the thread procedure directly on the test's own thread, so the search is over when this
// returns. The criteria must be set before the call. One progress object may serve several runs,
// because it is reset before each.
void RunComputerSearch(SearchProgress& progress)
{
    g_searchResults.RemoveAll();
    g_searchStop = 0;
    progress.Reset(&g_searchStop);
    EXPECT_EQ(ComputerSearchThreadProc(&progress), 0u);
    EXPECT_EQ(progress.Done(), 1);
}

// The same synchronous run for the librarian worker. It reads g_librarianSearch and
// g_librarianRoot, so both must be in place first.
void RunLibrarianSearch(SearchProgress& progress)
{
    g_searchResults.RemoveAll();
    g_searchStop = 0;
    progress.Reset(&g_searchStop);
    EXPECT_EQ(LibrarianSearchThreadProc(&progress), 0u);
    EXPECT_EQ(progress.Done(), 1);
}

// A failed ASSERT_TRUE returns from this function only; the caller goes on, with the failure
// already recorded.
void Touch(const u16& path, size_t size = 1)
{
    ASSERT_TRUE(WriteSized(path, size)) << Narrow(path);
}

// The three texts saved with an item. An empty text leaves its field empty, and such a field does
// not meet a criterion.
struct ItemInfo {
    const char16_t* author;
    const char16_t* keywords;
    const char16_t* description;
};

// With a null info only the file itself is made. Such an item has no information file, which the
// librarian tests need for plain.ico.
void MakeItem(const u16& path, const ItemInfo* info)
{
    Touch(path);
    if (!info) return;
    CExplorerElement element;
    element.m_strPath = path.c_str();
    element.m_strAuthor = info->author;
    element.m_strKeywords = info->keywords;
    element.m_strDescription = info->description;
    ASSERT_TRUE(element.SaveItemInfoTo(MakeItemInfoPath(path.c_str())));
}

}  // namespace

// A pattern without wildcards matches anywhere in the name, so "ico" also finds iconic.png. With
// wildcards the whole name must fit: "*.png" leaves out b.png.ico, and "?.png" takes A.PNG but not
// iconic.png. The kind follows the last extension, which makes b.png.ico an icon and not an image.
// An empty pattern takes every name of a supported kind, so readme.txt and a.png.bak stay out, and
// the unknown type 9 finds nothing.
TEST(ComputerSearch, PatternAndTypeChooseTheFiles)
{
    SearchStateScope scope;
    const u16 dir = NewFolder(u"kinds");
    for (const char16_t* name : {u"Folder.ICO", u"iconic.png", u"A.PNG", u"b.png.ico", u"a.png.bak", u"readme.txt",
                                 u"shape.svg", u"page.htm", u"arrow.cur", u"tool.exe", u"\u00c4rger.Ico"})
        Touch(dir + u"\\" + name);
    const struct {
        const char16_t* pattern;
        int32_t type;
        std::vector<u16> found;
    } cases[] = {
        {u"ico", kSearchAllSupported, {u"Folder.ICO", u"iconic.png", u"b.png.ico", u"\u00c4rger.Ico"}},
        {u"*.png", kSearchAllSupported, {u"A.PNG", u"iconic.png"}},
        {u"?.png", kSearchAllSupported, {u"A.PNG"}},
        {u"", kSearchAllSupported,
         {u"Folder.ICO", u"iconic.png", u"A.PNG", u"b.png.ico", u"shape.svg", u"page.htm", u"arrow.cur", u"tool.exe",
          u"\u00c4rger.Ico"}},
        {u"", kSearchImages, {u"iconic.png", u"A.PNG"}},
        {u"", kSearchIcons, {u"Folder.ICO", u"b.png.ico", u"\u00c4rger.Ico"}},
        // letters beyond ASCII match without regard to case as well
        {u"\u00e4RG", kSearchAllSupported, {u"\u00c4rger.Ico"}},
        {u"\u00e4*.ico", kSearchIcons, {u"\u00c4rger.Ico"}},
        {u"", kSearchPrograms, {u"tool.exe"}},
        {u"", kSearchCursors, {u"arrow.cur"}},
        {u"", 9, {}},
        {u"PNG", kSearchImages, {u"iconic.png", u"A.PNG"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.pattern) + " type " + std::to_string(c.type));
        g_computerSearch.lookIn = dir.c_str();
        g_computerSearch.pattern = c.pattern;
        g_computerSearch.fileType = c.type;
        SearchProgress progress;
        RunComputerSearch(progress);
        EXPECT_EQ(Found(dir), List(c.found));
    }
}

TEST(ComputerSearch, LeavesOutWinSxSAndWhatLiesBelowTheLibrarianRoot)
{
    SearchStateScope scope;
    const u16 look = NewFolder(u"look");
    Touch(look + u"\\a.ico");
    MakeFolder(look + u"\\WinSxS");
    Touch(look + u"\\WinSxS\\w.ico");
    MakeFolder(look + u"\\deep");
    MakeFolder(look + u"\\deep\\x");
    MakeFolder(look + u"\\deep\\x\\wINsXs");
    Touch(look + u"\\deep\\x\\wINsXs\\w2.ico");
    Touch(look + u"\\deep\\x\\y.ico");
    MakeFolder(look + u"\\Lib");
    Touch(look + u"\\Lib\\r.ico");
    MakeFolder(look + u"\\Lib\\Icons");
    Touch(look + u"\\Lib\\Icons\\z.ico");
    // The root is given in other letter case and with a trailing backslash. Only the folders below
    // it are left out: Lib\\r.ico lies in the root itself and is found, Lib\\Icons\\z.ico is not.
    g_librarianRoot = (look + u"\\LIB\\").c_str();   // compared without regard to case

    g_computerSearch.lookIn = (look + u"\\").c_str();
    SearchProgress progress;
    RunComputerSearch(progress);
    EXPECT_EQ(Found(look), List({u"a.ico", u"deep\\x\\y.ico", u"Lib\\r.ico"}));
    // look, deep, deep\x and the root Lib: the first three levels without the left-out folders
    EXPECT_EQ(progress.Total(), 4);
    // The position starts at 1 and moves one step for each folder walked, so four folders end at
    // 5.
    EXPECT_EQ(progress.Position(), 1 + 4);

    // without sub-folders only the look-in folder's own files; the range still counts 3 levels
    g_computerSearch.includeSubfolders = 0;
    RunComputerSearch(progress);
    EXPECT_EQ(Found(look), List({u"a.ico"}));
    EXPECT_EQ(progress.Total(), 4);
    // Only the look-in folder is walked, one step from 1 to 2, while the total stays at 4.
    EXPECT_EQ(progress.Position(), 2);
    // The look-in path was given with a trailing backslash, but the folder text comes without it.
    EXPECT_EQ(Narrow(progress.GetCurrentFolder().Str()), Narrow(look));
    EXPECT_EQ(Narrow(progress.GetCurrentFile().Str()), "a.ico");
}

TEST(ComputerSearch, DriveRootIsSearchedAsDriveAndBackslash)
{
    SearchStateScope scope;
    // The process id keeps the name apart from other files in the real drive root. It is also the
    // pattern, so the search should find just this one file.
    const u16 stem = u"orvsearch" + CString(std::to_string(GetCurrentProcessId()).c_str()).Str();
    const u16 path = u"C:\\" + stem + u".ico";
    Touch(path);
    g_computerSearch.lookIn = u"C:\\";
    g_computerSearch.pattern = stem.c_str();
    g_computerSearch.includeSubfolders = 0;
    SearchProgress progress;
    RunComputerSearch(progress);
    // Deleted before the first ASSERT, which could leave the test and let the file stay in the
    // drive root.
    DeleteFileW(path.c_str());
    ASSERT_EQ(g_searchResults.GetCount(), 1);
    EXPECT_EQ(Narrow(g_searchResults.GetAt(0).Str()), Narrow(path));
    // The folder text has lost its backslash, yet the found path checked above must have exactly
    // one after the colon.
    EXPECT_EQ(Narrow(progress.GetCurrentFolder().Str()), "C:");
}

TEST(ComputerSearch, DateRangeHoldsToTheSecond)
{
    SearchStateScope scope;
    const int64_t t = 1600000000;
    const u16 dir = NewFolder(u"dates");
    const struct {
        const char16_t* name;
        // One file on each end of the range and one a single second outside each end. Both ends
        // belong to the range, so from.ico and to.ico are found.
        int64_t time;
    } files[] = {{u"early.ico", t - 101}, {u"from.ico", t - 100}, {u"to.ico", t}, {u"late.ico", t + 1}};
    for (const auto& f : files) {
        Touch(dir + u"\\" + f.name);
        // The time is set after the file is written, since writing would set it to the present.
        ASSERT_TRUE(SetLastWrite(dir + u"\\" + f.name, f.time));
    }
    g_computerSearch.lookIn = dir.c_str();
    g_computerSearch.useDate = 1;
    g_computerSearch.dateFrom = t - 100;
    g_computerSearch.dateTo = t;
    SearchProgress progress;
    RunComputerSearch(progress);
    EXPECT_EQ(Found(dir), List({u"from.ico", u"to.ico"}));
    // With the date switch off the same folder gives all four files, so it was the range that kept
    // two of them out.
    g_computerSearch.useDate = 0;
    RunComputerSearch(progress);
    EXPECT_EQ(g_searchResults.GetCount(), 4);
}

TEST(ComputerSearch, SizeLimitUsesWholeKilobytesOfTheFullSize)
{
    SearchStateScope scope;
    const u16 dir = NewFolder(u"sizes");
    // Sizes are cut down to whole kilobytes: 1023 bytes count as 0 KB, 1024 as 1, 10239 as 9,
    // 10240 and 11263 as 10, and 11264 as 11.
    for (size_t size : {1023, 1024, 10239, 10240, 11263, 11264}) Touch(dir + u"\\s" + CString(std::to_string(size).c_str()).Str() + u".ico", size);
    g_computerSearch.lookIn = dir.c_str();
    g_computerSearch.useSize = 1;
    // Mode 0 wants more than the limit and mode 1 less, both strictly. A limit of 0 in mode 0
    // therefore leaves out the 1023-byte file, and with a limit of 10 the files of 10240 and 11263
    // bytes are found in neither mode.
    const struct {
        int32_t mode, kb;
        std::vector<u16> found;
    } cases[] = {
        {0, 0, {u"s1024.ico", u"s10239.ico", u"s10240.ico", u"s11263.ico", u"s11264.ico"}},
        {1, 10, {u"s1023.ico", u"s1024.ico", u"s10239.ico"}},
        {0, 10, {u"s11264.ico"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.kb));
        g_computerSearch.sizeMode = c.mode;
        g_computerSearch.sizeKB = c.kb;
        SearchProgress progress;
        RunComputerSearch(progress);
        EXPECT_EQ(Found(dir), List(c.found));
    }

    // a file beyond 4 GiB is measured by its whole size, not the low 32 bits
    const u16 big = NewFolder(u"big");
    HANDLE h = CreateFileW((big + u"\\huge.ico").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    LARGE_INTEGER end;
    // 5000000000 bytes are 4882812 whole KB, above the limit of 4000000 set below. The low 32 bits
    // alone would be 705032704 bytes, or 688508 KB, and the file would be missed.
    end.QuadPart = 5000000000LL;
    // Moving the end of the file sets its size without writing the data. Where the file system
    // refuses this, the rest of the test is skipped.
    const bool sized = SetFilePointerEx(h, end, nullptr, FILE_BEGIN) && SetEndOfFile(h);
    CloseHandle(h);
    if (!sized) GTEST_SKIP() << "no 5 GB sparse file here";
    g_computerSearch.lookIn = big.c_str();
    g_computerSearch.sizeMode = 0;
    g_computerSearch.sizeKB = 4000000;
    SearchProgress progress;
    RunComputerSearch(progress);
    EXPECT_EQ(Found(big), "huge.ico");
    DeleteFileW((big + u"\\huge.ico").c_str());
}

TEST(ComputerSearch, ALinkBackToAParentIsNotFollowed)
{
    SearchStateScope scope;
    const u16 loop = NewFolder(u"loop");
    Touch(loop + u"\\a.ico");
    MakeFolder(loop + u"\\sub");
    Touch(loop + u"\\sub\\b.ico");
    // a link of the Linux file system, as Wine shows them under "Z:\\"
    if (loop.compare(0, 2, u"Z:") != 0 || symlink(UnixPathOf(loop).c_str(), UnixPathOf(loop + u"\\sub\\back").c_str()) != 0)
        GTEST_SKIP() << "no symbolic links here";
    // the link leads back: listing through it shows the parent's files again
    ASSERT_TRUE(FileExists(loop + u"\\sub\\back\\a.ico"));
    g_computerSearch.lookIn = loop.c_str();
    SearchProgress progress;
    RunComputerSearch(progress);
    EXPECT_EQ(Found(loop), List({u"a.ico", u"sub\\b.ico"}));
    // Only the look-in folder and sub are counted, so the link is left out of the range as well as
    // the walk. Following it would list a.ico again as sub\\back\\a.ico.
    EXPECT_EQ(progress.Total(), 2);
}

TEST(ComputerSearch, DepthIsLimited)
{
    SearchStateScope scope;
    u16 path = NewFolder(u"depth");
    const u16 base = path;
    // Makes a single chain of folders that reaches past the limit, each with one file. If the
    // limit were 5, levels 1 to 7 would be made and the files of levels 1 to 4 found.
    for (int level = 1; level < kMaxSearchDepth + 3; ++level) {
        path += u"\\d";
        ASSERT_TRUE(MakeFolder(path));
        Touch(path + u"\\f.ico");
    }
    g_computerSearch.lookIn = base.c_str();
    SearchProgress progress;
    RunComputerSearch(progress);
    // levels 0 .. kMaxSearchDepth - 1 are entered; files start at level 1
    EXPECT_EQ(g_searchResults.GetCount(), kMaxSearchDepth - 1);
}

TEST(ComputerSearch, AFoldersFilesComeAfterEverythingFoundBelowIt)
{
    SearchStateScope scope;
    const u16 base = NewFolder(u"order");
    for (const char16_t* folder : {u"\\one", u"\\one\\deep", u"\\two", u"\\two\\deep", u"\\two\\deep\\deeper"})
        ASSERT_TRUE(MakeFolder(base + folder));
    for (const char16_t* file : {u"\\a.ico", u"\\b.ico", u"\\one\\c.ico", u"\\one\\deep\\d.ico", u"\\two\\e.ico",
                                 u"\\two\\f.ico", u"\\two\\deep\\g.ico", u"\\two\\deep\\deeper\\h.ico"})
        Touch(base + file);
    g_computerSearch.lookIn = base.c_str();
    SearchProgress progress;
    RunComputerSearch(progress);
    ASSERT_EQ(g_searchResults.GetCount(), 8);
    // every file is found once, and a folder's files only after the files of its sub-folders
    std::vector<u16> found;
    for (INT_PTR i = 0; i < g_searchResults.GetCount(); ++i) found.push_back(g_searchResults.GetAt(i).Str());
    // Keeps the trailing backslash, so that a folder is not taken for the parent of another whose
    // name merely starts the same way.
    auto folderOf = [](const u16& path) { return path.substr(0, path.rfind(u'\\') + 1); };
    for (size_t i = 0; i < found.size(); ++i)
        for (size_t j = i + 1; j < found.size(); ++j) {
            EXPECT_NE(found[i], found[j]);
            const u16 earlier = folderOf(found[i]), later = folderOf(found[j]);
            // Fails when a later file lies below the folder of an earlier one, such as one\\c.ico
            // coming after a.ico. The order among sibling folders, and among the files of one
            // folder, is left open.
            EXPECT_FALSE(later.size() > earlier.size() && later.compare(0, earlier.size(), earlier) == 0)
                << Narrow(found[j]) << " lies below " << Narrow(earlier) << " but came after " << Narrow(found[i]);
        }
}

TEST(ComputerSearch, SubFoldersListedAtOnceKeepTheWalksOrderAndCount)
{
    // the sub-folders of the look-in folder are listed on several threads at once; the walk
    // must still take each listing for its own folder and in its own order
    SearchStateScope scope;
    const u16 base = NewFolder(u"ahead");
    // Filled in the order the walk must give: for each folder the file in its deep sub-folder,
    // then its own file, and the look-in folder's r.ico last.
    std::vector<u16> expected;
    for (int i = 0; i < 13; ++i) {
        u16 name = u"f";
        // Two digits, so that 12 gives "f12" and 5 gives "f05"; the order by name is then the
        // order by number.
        name += static_cast<char16_t>(u'0' + i / 10);
        name += static_cast<char16_t>(u'0' + i % 10);
        const u16 folder = base + u"\\" + name;
        ASSERT_TRUE(MakeFolder(folder));
        // f12 has no files and no sub-folder, so it adds nothing to the expected list but still
        // counts in the total.
        if (i == 12) continue;   // an empty one
        ASSERT_TRUE(MakeFolder(folder + u"\\deep"));
        // The file name repeats the folder's name, so a listing taken for the wrong folder would
        // show in the result.
        Touch(folder + u"\\deep\\y" + name + u".ico");
        expected.push_back(name + u"\\deep\\y" + name + u".ico");
        // a name beyond ASCII: this folder is listed through the system
        const u16 file = i == 5 ? u"\u00dcn\u00ef.ico" : u"x" + name + u".ico";
        Touch(folder + u"\\" + file);
        expected.push_back(name + u"\\" + file);
    }
    Touch(base + u"\\r.ico");
    expected.push_back(u"r.ico");
    g_computerSearch.lookIn = base.c_str();
    g_computerSearch.includeSubfolders = 1;
    // The timing of the listing threads can differ from run to run, and the result must be the
    // same each time.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        SearchProgress progress;
        RunComputerSearch(progress);
        std::vector<u16> found;
        for (INT_PTR i = 0; i < g_searchResults.GetCount(); ++i) {
            const u16 path = g_searchResults.GetAt(i).Str();
            found.push_back(path.compare(0, base.size() + 1, base + u"\\") == 0 ? path.substr(base.size() + 1) : path);
        }
        // Joined without sorting on either side, so this compares the order as well as the files.
        EXPECT_EQ(Join(found), Join(expected));
        // the look-in folder, its 13 folders and the 12 below them
        EXPECT_EQ(progress.Total(), 26);
        EXPECT_EQ(progress.Position(), 1 + 26);
    }
}

// ---- librarian

namespace {

// Seven items get an information file, two of them in trash folders, which leaves the five that
// the range counts. plain.ico has none. The constructor changes g_librarianRoot, so a
// SearchStateScope must already exist to put it back.
struct LibrarianTree {
    u16 root;   // without trailing backslash
    LibrarianTree()
    {
        root = NewFolder(u"librarian");
        g_librarianRoot = (root + u"\\").c_str();
        const ItemInfo ann = {u"Ann Smith", u"", u"Blue arrow"};
        const ItemInfo bob = {u"", u"arrow", u""};
        const ItemInfo pic = {u"", u"Red", u""};
        // Lower case and a longer name on purpose: the author criterion "ANN" must find it by part
        // of the text and without regard to case.
        const ItemInfo annette = {u"annette", u"", u""};
        MakeFolder(root + u"\\Icons");
        MakeItem(root + u"\\Icons\\ann.ico", &ann);
        MakeItem(root + u"\\Icons\\bob.ico", &bob);
        MakeItem(root + u"\\Icons\\plain.ico", nullptr);
        MakeItem(root + u"\\Icons\\pic.png", &pic);
        MakeItem(root + u"\\Icons\\note.txt", &ann);   // an unknown kind, even with information
        MakeFolder(root + u"\\Deleted Items");
        MakeItem(root + u"\\Deleted Items\\gone.ico", &ann);
        MakeFolder(root + u"\\Sub");
        MakeItem(root + u"\\Sub\\s.cur", &annette);
        // A trash folder below the root's first level and in other letter case, so the name has to
        // be recognized at depth too.
        MakeFolder(root + u"\\Sub\\deleted items");
        MakeItem(root + u"\\Sub\\deleted items\\gone2.ico", &ann);
    }
};

}  // namespace

TEST(LibrarianSearch, FindsItemsByTheirInformation)
{
    SearchStateScope scope;
    LibrarianTree tree;
    // The criteria are filled by position: name, author, keyword, description, type, then the
    // sub-folder switch. Several criteria must all be met, so "ann" with "blue" finds ann.ico but
    // not s.cur, which has no description. The last case finds nothing because the root itself
    // holds no items.
    const struct {
        const char* what;
        const char16_t* lookIn;
        LibrarianSearchCriteria criteria;
        std::vector<u16> found;
    } cases[] = {
        {"no criteria: every item with information", u"", {}, {u"Icons\\ann.ico", u"Icons\\bob.ico", u"Icons\\pic.png", u"Sub\\s.cur"}},
        {"a name: an item without information is never found", u"", {u"ico"}, {u"Icons\\ann.ico", u"Icons\\bob.ico"}},
        {"a wildcard name", u"", {u"*.png"}, {u"Icons\\pic.png"}},
        {"author: a non-empty field holding the text", u"", {u"", u"ANN"}, {u"Icons\\ann.ico", u"Sub\\s.cur"}},
        {"keyword", u"", {u"", u"", u"arrow"}, {u"Icons\\bob.ico"}},
        {"description", u"", {u"", u"", u"", u"arrow"}, {u"Icons\\ann.ico"}},
        {"two criteria", u"", {u"", u"ann", u"", u"blue"}, {u"Icons\\ann.ico"}},
        {"type images", u"", {u"", u"", u"", u"", kSearchImages}, {u"Icons\\pic.png"}},
        {"a trash look-in is searched", u"\\Deleted Items", {}, {u"Deleted Items\\gone.ico"}},
        {"trash folders below the look-in are not", u"\\Sub", {}, {u"Sub\\s.cur"}},
        {"without sub-folders", u"", {u"", u"", u"", u"", 0, 0}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_librarianSearch = c.criteria;
        // Set after the whole criteria have been assigned, since that assignment overwrites the
        // look-in folder as well.
        g_librarianSearch.lookIn = (tree.root + c.lookIn).c_str();
        SearchProgress progress;
        RunLibrarianSearch(progress);
        EXPECT_EQ(Found(tree.root), List(c.found));
        // the range counts the information files of the whole librarian outside the trash
        // (note.txt's too: the count looks at ".ii" files only)
        EXPECT_EQ(progress.Total(), 5);
    }
}

TEST(LibrarianSearch, EveryFileOfAKnownKindAdvancesThePosition)
{
    SearchStateScope scope;
    LibrarianTree tree;
    g_librarianSearch.lookIn = tree.root.c_str();
    // An author that no item has, so the position can be seen to move for files that are looked at
    // but not found.
    g_librarianSearch.author = u"nobody";
    SearchProgress progress;
    RunLibrarianSearch(progress);
    EXPECT_EQ(g_searchResults.GetCount(), 0);
    // ann, bob, plain, pic and s.cur (not note.txt, not the .ii files): past the range of 5
    EXPECT_EQ(progress.Position(), 1 + 5);
    EXPECT_EQ(progress.Total(), 5);

    // texts: the folder relative to the root, the found name without its last four characters
    g_librarianSearch = LibrarianSearchCriteria();
    g_librarianSearch.lookIn = (tree.root + u"\\Sub").c_str();
    RunLibrarianSearch(progress);
    EXPECT_EQ(Narrow(progress.GetCurrentFolder().Str()), "Sub");
    // "s.cur" without its last four characters leaves "s".
    EXPECT_EQ(Narrow(progress.GetCurrentFile().Str()), "s");
    const ItemInfo any = {u"x", u"", u""};
    MakeFolder(tree.root + u"\\Short");
    // The name is the extension alone, exactly four characters, the shortest case for cutting off
    // the last four.
    MakeItem(tree.root + u"\\Short\\.ico", &any);
    g_librarianSearch.lookIn = (tree.root + u"\\Short").c_str();
    RunLibrarianSearch(progress);
    EXPECT_EQ(g_searchResults.GetCount(), 1);
    EXPECT_EQ(Narrow(progress.GetCurrentFile().Str()), "") << "a name of four characters leaves nothing";
}

// ---- a large tree shared between a worker and a reader

namespace {

// Together 100000 files, enough for a reader to look in, stop or pause while the walk is still
// under way.
const int kBigFolders = 200, kBigFilesPerFolder = 500;

u16 g_bigRoot;

// Adding 100 keeps every number at three digits, f100 to f299. IsWholeFolder relies on this
// length.
u16 BigFolder(int f)
{
    return g_bigRoot + u"\\f" + CString(std::to_string(100 + f).c_str()).Str();
}

// The numbers run from 10000 to 10499, so each name has 13 characters, as IsWholeFileName expects.
u16 BigFile(int f, int i)
{
    return BigFolder(f) + u"\\file" + CString(std::to_string(10000 + i).c_str()).Str() + u".ico";
}

// Built by the first test that asks and then shared by the others, so no test may change it. The
// root is stored in g_bigRoot before the loops because BigFolder and BigFile read it from there.
const u16& BigTree()
{
    u16& root = g_bigRoot;
    if (!root.empty()) return root;
    root = NewFolder(u"big");
    const bool onLinuxRoot = root.compare(0, 2, u"Z:") == 0;
    for (int f = 0; f < kBigFolders; ++f) {
        MakeFolder(BigFolder(f));
        for (int i = 0; i < kBigFilesPerFolder; ++i) {
            const u16 path = BigFile(f, i);
            // Where the tree is not on "Z:", or creat fails, the file is made through CreateFileW
            // instead.
            int fd = onLinuxRoot ? creat(UnixPathOf(path).c_str(), 0644) : -1;
            if (fd >= 0) {
                close(fd);
                continue;
            }
            HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        }
    }
    return root;
}

}  // namespace

// Removes the large tree through the C library too (through Wine it would take longer than
// the tests).
class SearchSharing : public ::testing::Test {
public:
    static void TearDownTestSuite()
    {
        if (g_bigRoot.empty() || g_bigRoot.compare(0, 2, u"Z:") != 0) return;
        for (int f = 0; f < kBigFolders; ++f) {
            // Files go first, then their folder, and the root last, because rmdir removes only
            // empty folders.
            for (int i = 0; i < kBigFilesPerFolder; ++i) unlink(UnixPathOf(BigFile(f, i)).c_str());
            rmdir(UnixPathOf(BigFolder(f)).c_str());
        }
        rmdir(UnixPathOf(g_bigRoot).c_str());
        // An empty root makes BigTree build a new tree if the suite runs again in the same
        // process.
        g_bigRoot.clear();
    }
};

namespace {

// A computer search on its own thread. The worker uses the progress member through a pointer, so
// the object must not go away before the thread has ended; the destructor waits for that.
struct RunningSearch {
    SearchProgress progress;
    HANDLE thread = nullptr;
    explicit RunningSearch(const u16& lookIn)
    {
        // The criteria, the results, the stop flag and the progress are all set before the thread
        // starts, since the worker may read them from its first moment.
        g_computerSearch = ComputerSearchCriteria();
        g_computerSearch.lookIn = lookIn.c_str();
        g_searchResults.RemoveAll();
        g_searchStop = 0;
        progress.Reset(&g_searchStop);
        thread = CreateThread(nullptr, 0, ComputerSearchThreadProc, &progress, 0, nullptr);
    }
    ~RunningSearch()
    {
        if (!thread) return;
        // The stop flag is set before the pause is released; the other way round a paused worker
        // could go on searching for a while. This also runs when a failed ASSERT leaves the test
        // early.
        WriteSearchFlag(&g_searchStop, 1);
        progress.ReleasePause();
        WaitForSingleObject(thread, kSearchWaitMs);
        CloseHandle(thread);
    }
    bool WaitFor(std::function<bool()> pred) const
    {
        const DWORD start = GetTickCount();
        while (!pred()) {
            if (GetTickCount() - start > kSearchWaitMs) return false;
            // Waits up to 2 ms between two looks. If the thread has ended, the condition is tested
            // once more, because it may have become true after the first look. False means that it
            // was not met before the end or within the time limit.
            if (WaitForSingleObject(thread, 2) == WAIT_OBJECT_0 && !pred()) return false;
        }
        return true;
    }
    bool Ended() const { return WaitForSingleObject(thread, kSearchWaitMs) == WAIT_OBJECT_0; }
};

bool IsWholeFileName(const u16& text)
{
    // Empty is allowed because no file may have been reached yet. Otherwise the text must look
    // like "file10042.ico": 13 characters, with ".ico" starting at the tenth.
    if (text.empty()) return true;
    return text.size() == 13 && text.compare(0, 4, u"file") == 0 && text.compare(9, 4, u".ico") == 0;
}

bool IsWholeFolder(const u16& text, const u16& root)
{
    // Either nothing yet, the root, or the root followed by five characters such as "\\f100".
    if (text.empty() || text == root) return true;
    return text.size() == root.size() + 5 && text.compare(0, root.size() + 2, root + u"\\f") == 0;
}

}  // namespace

TEST_F(SearchSharing, AReaderNeverSeesATornTextOrACountBeyondTheResults)
{
    SearchStateScope scope;
    const u16& root = BigTree();
    struct Reader {
        u16 root;
        SearchProgress* progress = nullptr;
        // Atomic because the test's thread sets it while the reader polls it. The counters below
        // are plain: the test reads them only after the reader thread has ended.
        std::atomic<bool> stop{false};
        int reads = 0, bad = 0;
        std::string firstBad;
        static DWORD WINAPI Run(LPVOID p)
        {
            auto* self = static_cast<Reader*>(p);
            while (!self->stop) {
                // The count is taken first and the entry just below it fetched afterwards. The
                // worker may add more in between, but an entry that was already counted must be
                // complete.
                const INT_PTR count = g_searchResults.GetCount();
                const LONG position = self->progress->Position();
                const LONG total = self->progress->Total();
                const u16 folder = self->progress->GetCurrentFolder().Str();
                const u16 file = self->progress->GetCurrentFile().Str();
                // The dash stands in while there are no results, so an empty text here means an
                // entry that was counted before it was filled.
                const CString last = count > 0 ? g_searchResults.GetAt(count - 1) : CString(u"-");
                ++self->reads;
                std::string problem;
                if (last.IsEmpty()) problem = "count beyond the results: " + std::to_string(count);
                else if (!IsWholeFileName(file)) problem = "file text " + Narrow(file);
                else if (!IsWholeFolder(folder, self->root)) problem = "folder text " + Narrow(folder);
                else if (position < 1 || total < 0) problem = "numbers";
                // Counts every bad read but keeps the text of the first one only.
                if (!problem.empty() && self->bad++ == 0) self->firstBad = problem;
                Sleep(5);
            }
            return 0;
        }
    } reader;
    reader.root = root;
    RunningSearch search(root);
    ASSERT_NE(search.thread, nullptr);
    // Must be set before the reader thread starts, which uses it at once.
    reader.progress = &search.progress;
    HANDLE readerThread = CreateThread(nullptr, 0, Reader::Run, &reader, 0, nullptr);
    ASSERT_NE(readerThread, nullptr);
    ASSERT_TRUE(search.Ended());
    reader.stop = true;
    ASSERT_EQ(WaitForSingleObject(readerThread, kSearchWaitMs), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(readerThread);
    EXPECT_EQ(reader.bad, 0) << reader.firstBad;
    EXPECT_GT(reader.reads, 0);
    EXPECT_EQ(g_searchResults.GetCount(), kBigFolders * kBigFilesPerFolder);
    EXPECT_EQ(search.progress.Total(), 1 + kBigFolders);
    // The range is the root and its 200 folders, 201 in all, and the position starts at 1 and so
    // ends at 202.
    EXPECT_EQ(search.progress.Position(), 1 + 1 + kBigFolders);
    EXPECT_EQ(search.progress.Done(), 1);
}

TEST_F(SearchSharing, TheStopFlagEndsTheWalkWithinOneEntry)
{
    SearchStateScope scope;
    RunningSearch search(BigTree());
    ASSERT_NE(search.thread, nullptr);
    // A thousand of the 100000 files, so the stop comes in the middle of the walk.
    ASSERT_TRUE(search.WaitFor([] { return g_searchResults.GetCount() >= 1000; }));
    WriteSearchFlag(&g_searchStop, 1);
    // Read after the flag is written. Results added before the flag are already in this number,
    // and only the entry the worker was busy with may still follow, hence the one extra below.
    const INT_PTR atStop = g_searchResults.GetCount();
    ASSERT_TRUE(search.Ended());
    EXPECT_LE(g_searchResults.GetCount(), atStop + 1);
    EXPECT_EQ(search.progress.Done(), 1);
}

TEST_F(SearchSharing, APauseHoldsTheWorkerUntilReleasedOrStopped)
{
    SearchStateScope scope;
    {
        RunningSearch search(BigTree());
        ASSERT_NE(search.thread, nullptr);
        ASSERT_TRUE(search.WaitFor([] { return g_searchResults.GetCount() >= 100; }));
        search.progress.RequestPause();
        // A request alone does not mean that the worker has stopped. The numbers are still only
        // once it reports that it is waiting, so they are read after this.
        ASSERT_TRUE(search.WaitFor([&] { return search.progress.WorkerPaused() == 1; }));
        const INT_PTR count = g_searchResults.GetCount();
        const LONG position = search.progress.Position();
        const CString folder = search.progress.GetCurrentFolder();
        // Gives a worker that is not really held 400 ms to move on or end, which the comparisons
        // below would show.
        EXPECT_EQ(WaitForSingleObject(search.thread, 400), static_cast<DWORD>(WAIT_TIMEOUT));
        EXPECT_EQ(g_searchResults.GetCount(), count);
        EXPECT_EQ(search.progress.Position(), position);
        EXPECT_EQ(search.progress.GetCurrentFolder().Str(), folder.Str());
        EXPECT_EQ(search.progress.Done(), 0);
        search.progress.ReleasePause();
        ASSERT_TRUE(search.Ended());
        // The full number after the release shows that the pause neither lost nor repeated a file.
        EXPECT_EQ(g_searchResults.GetCount(), kBigFolders * kBigFilesPerFolder);
    }
    {
        RunningSearch search(BigTree());
        ASSERT_NE(search.thread, nullptr);
        search.progress.RequestPause();
        ASSERT_TRUE(search.WaitFor([&] { return search.progress.WorkerPaused() == 1; }));
        // the stop ends the pause's wait: a dialog that stops while paused is not left hanging
        WriteSearchFlag(&g_searchStop, 1);
        // ReleasePause has not been called at this point, so only the stop flag can have ended the
        // wait. The destructor's release comes after this check.
        ASSERT_TRUE(search.Ended());
        EXPECT_EQ(search.progress.Done(), 1);
    }
}
