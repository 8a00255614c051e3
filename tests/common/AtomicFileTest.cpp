// Replacing a file through a sibling temporary file: the old file survives every failure.
#include "tests/support/TestSupport.h"
#include "common/AtomicFile.h"
#include "common/ParallelWork.h"
#include "native/NativeFileSystem.h"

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
        if (c.existing) ASSERT_TRUE(WriteFileBytes(target, "old", 3));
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
        if (c.existing) EXPECT_EQ(Content(target), u16(u"old"));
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
