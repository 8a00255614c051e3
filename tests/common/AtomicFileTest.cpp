// Replacing a file through a sibling temporary file: the old file survives every failure.
#include "tests/support/TestSupport.h"
#include "common/AtomicFile.h"
#include "common/ParallelWork.h"
#include "native/NativeFileSystem.h"

extern "C" int mkdir(const char* path, unsigned mode);

namespace {

u16 Content(const u16& path)
{
    std::vector<BYTE> b;
    if (!ReadFileBytes(path, b)) return u"<missing>";
    return u16(b.begin(), b.end());
}

int FilesIn(const u16& dir)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + u"\\*").c_str(), &fd);
    int n = 0;
    if (h == INVALID_HANDLE_VALUE) return 0;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++n;
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return n;
}

// The process's open file descriptors (Linux's own count, Wine's and ours alike).
int OpenDescriptors()
{
    std::vector<std::string> names;
    return native::ListFolderNames("/proc/self/fd", &names) ? static_cast<int>(names.size()) : -1;
}

u16 FreshDir(const char16_t* name)
{
    u16 d = TestTempDir() + u"\\" + name;
    CreateDirectoryW(d.c_str(), nullptr);
    return d;
}

}  // namespace

TEST(AtomicFile, CommitReplacesAndLeavesNoTemporary)
{
    u16 dir = FreshDir(u"commit");
    u16 target = dir + u"\\a.bin";
    ASSERT_TRUE(WriteFileBytes(target, "old", 3));
    ASSERT_TRUE(WriteFileAtomically(target.c_str(), "new content", 11));
    EXPECT_EQ(Content(target), u16(u"new content"));
    EXPECT_EQ(FilesIn(dir), 1);
    // a new file is created the same way
    ASSERT_TRUE(WriteFileAtomically((dir + u"\\b.bin").c_str(), "x", 1));
    EXPECT_EQ(FilesIn(dir), 2);
}

TEST(AtomicFile, AbandonedWriteKeepsTheOldFile)
{
    u16 dir = FreshDir(u"abort");
    u16 target = dir + u"\\a.bin";
    ASSERT_TRUE(WriteFileBytes(target, "old", 3));
    {
        CAtomicFileWriter w;
        ASSERT_TRUE(w.Begin(target.c_str()));
        ASSERT_TRUE(w.Write("half", 4));
        // destroyed without Commit, as when a writer fails part-way
    }
    EXPECT_EQ(Content(target), u16(u"old"));
    EXPECT_EQ(FilesIn(dir), 1);
}

TEST(AtomicFile, ReadOnlyTargetIsReplaced)
{
    u16 dir = FreshDir(u"readonly");
    u16 target = dir + u"\\a.bin";
    ASSERT_TRUE(WriteFileBytes(target, "old", 3));
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(WriteFileAtomically(target.c_str(), "new", 3));
    EXPECT_EQ(Content(target), u16(u"new"));
}

TEST(AtomicFile, MissingFolderFailsCleanly)
{
    u16 target = TestTempDir() + u"\\no\\such\\folder\\a.bin";
    EXPECT_FALSE(WriteFileAtomically(target.c_str(), "x", 1));
    EXPECT_FALSE(FileExists(target));
}

// A write that fails or is abandoned part-way leaves nothing under the final name when the
// file is new, and the old content when it replaces one; no temporary stays behind either way.
TEST(AtomicFile, FailedOrAbandonedWritesLeaveNoPartialFile)
{
    enum Ending { kAbandoned, kWriteFails };
    const struct {
        const char* what;
        bool existing;
        Ending ending;
    } cases[] = {
        {"new file, abandoned", false, kAbandoned},
        {"new file, a write fails", false, kWriteFails},
        {"existing file, abandoned", true, kAbandoned},
        {"existing file, a write fails", true, kWriteFails},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        u16 dir = FreshDir((u"partial" + u16(1, static_cast<char16_t>(u'a' + n++))).c_str());
        u16 target = dir + u"\\a.bin";
        if (c.existing) {
            ASSERT_TRUE(WriteFileBytes(target, "old", 3));
        }
        {
            CAtomicFileWriter w;
            ASSERT_TRUE(w.Begin(target.c_str()));
            ASSERT_TRUE(w.Write("half", 4));
            if (c.ending == kWriteFails) {
                // a buffer the process cannot read makes the write fail, as a full disk would
                EXPECT_FALSE(w.Write(reinterpret_cast<const void*>(16), 4096));
                EXPECT_FALSE(w.Write("rest", 4));   // a failed writer takes nothing more
                EXPECT_FALSE(w.Commit());
            }
        }
        if (c.existing) {
            EXPECT_EQ(Content(target), u16(u"old"));
        }
        else EXPECT_FALSE(FileExists(target));
        EXPECT_EQ(FilesIn(dir), c.existing ? 1 : 0);
    }
}

// Many files written at once through a batch, as the ICO export writes them: new files appear at
// once, replaced ones keep their old content until Finish and then all have the new one, with
// no temporary left (a read-only one is replaced too). More replacements wait at once than a small temporary-name space would hold.
TEST(AtomicFileBatch, ReplacementsWaitForFinishAndThenAllLand)
{
    u16 dir = FreshDir(u"batch");
    const int kExisting = 300, kNew = 20;
    auto name = [&](int i) {
        const std::string n = std::to_string(i);
        return dir + u"\\f" + u16(n.begin(), n.end()) + u".bin";
    };
    for (int i = 0; i < kExisting; ++i) ASSERT_TRUE(WriteFileBytes(name(i), "old", 3));
    SetFileAttributesW(name(1).c_str(), FILE_ATTRIBUTE_READONLY);   // replaced as the writer replaces it
    ForEachInParallel(64, [](size_t) {});   // the worker threads (and their descriptors) exist before the count
    const int descriptors = OpenDescriptors();
    {
        CAtomicFileBatch batch;
        std::vector<char> ok(kExisting + kNew, 0);
        ForEachInParallel(ok.size(), [&](size_t i) { ok[i] = batch.Write(i, name(static_cast<int>(i)).c_str(), "new", 3); });
        for (size_t i = 0; i < ok.size(); ++i) ASSERT_TRUE(ok[i]) << i;
        EXPECT_EQ(Content(name(0)), u16(u"old"));
        EXPECT_EQ(Content(name(kExisting - 1)), u16(u"old"));
        EXPECT_EQ(Content(name(kExisting)), u16(u"new"));   // a new file needs no waiting
        EXPECT_TRUE(batch.Finish().empty());
    }
    for (int i = 0; i < kExisting + kNew; ++i) ASSERT_EQ(Content(name(i)), u16(u"new")) << i;
    EXPECT_EQ(FilesIn(dir), kExisting + kNew);
    // the replaced files, held while their names were taken, are let go of soon after
    for (int waited = 0; OpenDescriptors() > descriptors + 5 && waited < 10000; waited += 20) Sleep(20);
    EXPECT_LE(OpenDescriptors(), descriptors + 5);
}

// A batch abandoned before Finish leaves every old file as it was; a replacement whose temporary
// is lost before Finish is answered as not written, and the others still land.
TEST(AtomicFileBatch, AbandonedOrLostReplacementsLeaveTheOldFiles)
{
    u16 dir = FreshDir(u"batchlost");
    const u16 a = dir + u"\\a.bin", b = dir + u"\\b.bin";
    ASSERT_TRUE(WriteFileBytes(a, "old", 3));
    ASSERT_TRUE(WriteFileBytes(b, "old", 3));
    {
        CAtomicFileBatch batch;
        ASSERT_TRUE(batch.Write(0, a.c_str(), "new", 3));
        ASSERT_TRUE(batch.Write(1, b.c_str(), "new", 3));
    }
    EXPECT_EQ(Content(a), u16(u"old"));
    EXPECT_EQ(Content(b), u16(u"old"));
    EXPECT_EQ(FilesIn(dir), 2);

    CAtomicFileBatch batch;
    ASSERT_TRUE(batch.Write(7, a.c_str(), "new", 3));
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + u"\\~qv*.tmp").c_str(), &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    FindClose(h);
    ASSERT_TRUE(DeleteFileW((dir + u"\\" + fd.cFileName).c_str()));
    ASSERT_TRUE(batch.Write(8, b.c_str(), "new", 3));
    EXPECT_EQ(batch.Finish(), std::vector<size_t>{7});
    EXPECT_EQ(Content(a), u16(u"old"));
    EXPECT_EQ(Content(b), u16(u"new"));
    EXPECT_EQ(FilesIn(dir), 2);
}

// A batch tells new files from replaced ones by the names in the folder, as the system matches
// them: a name met in another case is the file that is there, a name written twice ends with its
// last content, and names outside plain ASCII (in the batch or in the folder) are matched by the
// system. Each folder ends with exactly the expected names and contents, and no temporary.
TEST(AtomicFileBatch, NamesAreMatchedAsTheSystemMatchesThem)
{
    auto namesIn = [](const u16& dir) {
        std::vector<u16> names;
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((dir + u"\\*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) return names;
        do {
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(fd.cFileName);
        } while (FindNextFileW(h, &fd));
        FindClose(h);
        std::sort(names.begin(), names.end());
        return names;
    };
    struct Case {
        const char16_t* folder;
        std::vector<const char16_t*> existing;
        std::vector<std::pair<const char16_t*, const char*>> writes;   // in this order
        std::vector<std::pair<const char16_t*, const char16_t*>> after;   // every file, sorted
    };
    const Case cases[] = {
        {u"names_plain",
         {u"f1.bin", u"Mixed.bin"},
         {{u"f1.bin", "a"}, {u"MIXED.BIN", "b"}, {u"new.bin", "c"}, {u"twice.bin", "d"}, {u"TWICE.bin", "e"},
          {u"\u00fcber.bin", "f"}},
         {{u"Mixed.bin", u"b"}, {u"f1.bin", u"a"}, {u"new.bin", u"c"}, {u"twice.bin", u"e"}, {u"\u00fcber.bin", u"f"}}},
        // a folder holding a name beyond ASCII: its other spelling is the same file
        {u"names_wide",
         {u"\u00c4rger.bin", u"plain.bin"},
         {{u"\u00e4rger.bin", "g"}, {u"PLAIN.bin", "h"}, {u"fresh.bin", "i"}},
         {{u"fresh.bin", u"i"}, {u"plain.bin", u"h"}, {u"\u00c4rger.bin", u"g"}}},
    };
    for (const Case& c : cases) {
        const u16 folder = c.folder;
        SCOPED_TRACE(std::string(folder.begin(), folder.end()));
        const u16 dir = FreshDir(c.folder);
        for (const char16_t* name : c.existing) ASSERT_TRUE(WriteFileBytes(dir + u"\\" + name, "old", 3));
        {
            CAtomicFileBatch batch;
            size_t key = 0;
            for (const auto& w : c.writes)
                ASSERT_TRUE(batch.Write(key++, (dir + u"\\" + w.first).c_str(), w.second, 1));
            EXPECT_TRUE(batch.Finish().empty());
        }
        std::vector<u16> expected;
        for (const auto& a : c.after) expected.push_back(a.first);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(namesIn(dir), expected);
        for (const auto& a : c.after) EXPECT_EQ(Content(dir + u"\\" + a.first), u16(a.second));
    }
}

// Two folders whose names differ only in case (a Linux file system holds both): each file of a
// batch lands in the folder its path spells, as the system resolves that path, for new files
// and replacements alike, whichever folder the batch met first.
TEST(AtomicFileBatch, FoldersThatDifferOnlyInCaseKeepTheirOwnFiles)
{
    const u16 root = FreshDir(u"casetwins");
    const std::string unixRoot = native::LinuxPathOf(root.c_str());
    ASSERT_FALSE(unixRoot.empty());
    ASSERT_EQ(mkdir((unixRoot + "/icons").c_str(), 0777), 0);
    ASSERT_EQ(mkdir((unixRoot + "/Icons").c_str(), 0777), 0);
    auto readLinux = [](const std::string& path) {
        std::vector<BYTE> bytes;
        return ReadFileBytes(WinPathFromUnix(path.c_str()), bytes) ? std::string(bytes.begin(), bytes.end()) : "<missing>";
    };
    // an existing file of the same name in each, to be replaced
    ASSERT_TRUE(WriteFileBytes(WinPathFromUnix((unixRoot + "/icons/r.ico").c_str()), "old lower", 9));
    ASSERT_TRUE(WriteFileBytes(WinPathFromUnix((unixRoot + "/Icons/r.ico").c_str()), "old upper", 9));
    {
        CAtomicFileBatch batch;
        ASSERT_TRUE(batch.Write(0, (root + u"\\icons\\a.ico").c_str(), "a", 1));
        ASSERT_TRUE(batch.Write(1, (root + u"\\Icons\\b.ico").c_str(), "b", 1));
        ASSERT_TRUE(batch.Write(2, (root + u"\\Icons\\r.ico").c_str(), "new upper", 9));
        ASSERT_TRUE(batch.Write(3, (root + u"\\icons\\r.ico").c_str(), "new lower", 9));
        EXPECT_TRUE(batch.Finish().empty());
        EXPECT_EQ(batch.GetRoutes().kernelWrites, 4);
    }
    std::vector<std::string> lower, upper;
    ASSERT_TRUE(native::ListFolderNames((unixRoot + "/icons").c_str(), &lower));
    ASSERT_TRUE(native::ListFolderNames((unixRoot + "/Icons").c_str(), &upper));
    std::sort(lower.begin(), lower.end());
    std::sort(upper.begin(), upper.end());
    EXPECT_EQ(lower, (std::vector<std::string>{"a.ico", "r.ico"}));
    EXPECT_EQ(upper, (std::vector<std::string>{"b.ico", "r.ico"}));
    EXPECT_EQ(readLinux(unixRoot + "/icons/r.ico"), "new lower");
    EXPECT_EQ(readLinux(unixRoot + "/Icons/r.ico"), "new upper");
}

// Each route of the batch runs where it should, shown by the batch's own account of what it
// did (the outcome alone would not tell a route that stopped being used): plain names in a
// plain folder are written through the kernel, names the system must match through the
// system; few kernel-written replacements are flushed one by one, many by one flush of their
// file system. The files end with the new contents either way.
TEST(AtomicFileBatch, EachRouteRunsForWhatItWrites)
{
    const LONG many = static_cast<LONG>(CAtomicFileBatch::kFileSystemFlushFrom);
    struct Case {
        const char16_t* folder;
        std::vector<u16> existing;
        std::vector<u16> written;
        LONG kernelWrites, systemWrites, fileSystemFlushes, fileFlushes;
    };
    std::vector<u16> manyNames;
    for (LONG i = 0; i < many; ++i) {
        const std::string n = "m" + std::to_string(i) + ".bin";
        manyNames.push_back(u16(n.begin(), n.end()));
    }
    const Case cases[] = {
        // three replacements and a new file
        {u"routes_few", {u"a.bin", u"b.bin", u"c.bin"}, {u"a.bin", u"b.bin", u"c.bin", u"d.bin"}, 4, 0, 0, 3},
        // new files only: nothing waits, nothing is flushed
        {u"routes_new", {}, {u"x.bin", u"y.bin"}, 2, 0, 0, 0},
        {u"routes_many", manyNames, manyNames, many, 0, 1, 0},
        // another spelling of a name that is there, and a name beyond ASCII
        {u"routes_system", {u"Mixed.bin"}, {u"MIXED.bin", u"\u00fcber.bin"}, 0, 2, 0, 0},
        // a folder holding a name beyond ASCII is left to the system whole
        {u"routes_wide", {u"\u00e9t\u00e9.bin", u"p.bin"}, {u"p.bin", u"q.bin"}, 0, 2, 0, 0},
    };
    for (const Case& c : cases) {
        const u16 folder = c.folder;
        SCOPED_TRACE(std::string(folder.begin(), folder.end()));
        const u16 dir = FreshDir(c.folder);
        for (const u16& name : c.existing) ASSERT_TRUE(WriteFileBytes(dir + u"\\" + name, "old", 3));
        CAtomicFileBatch batch;
        std::vector<char> ok(c.written.size(), 0);
        ForEachInParallel(ok.size(), [&](size_t i) { ok[i] = batch.Write(i, (dir + u"\\" + c.written[i]).c_str(), "new", 3); });
        for (char o : ok) ASSERT_TRUE(o);
        EXPECT_TRUE(batch.Finish().empty());
        const CAtomicFileBatch::Routes routes = batch.GetRoutes();
        EXPECT_EQ(routes.kernelWrites, c.kernelWrites);
        EXPECT_EQ(routes.systemWrites, c.systemWrites);
        EXPECT_EQ(routes.fileSystemFlushes, c.fileSystemFlushes);
        EXPECT_EQ(routes.fileFlushes, c.fileFlushes);
        for (const u16& name : c.written) EXPECT_EQ(Content(dir + u"\\" + name), u16(u"new")) << Narrow(name);
        size_t distinct = c.existing.size();
        for (const u16& name : c.written) {
            bool there = false;
            for (const u16& e : c.existing) there = there || lstrcmpiW(e.c_str(), name.c_str()) == 0;
            distinct += !there;
        }
        EXPECT_EQ(FilesIn(dir), static_cast<int>(distinct));   // no temporary left
    }
}
