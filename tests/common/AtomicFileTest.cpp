// Replacing a file through a sibling temporary file: the old file survives every failure.
#include "tests/support/TestSupport.h"
#include "common/AtomicFile.h"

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
