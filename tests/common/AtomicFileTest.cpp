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
