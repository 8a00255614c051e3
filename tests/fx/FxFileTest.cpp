// CFile, CMemFile, CStdioFile, CFileException and CFileFind against real files.
#include "tests/support/TestSupport.h"
#include "fx/fx.h"
#include <algorithm>

namespace {

// Only builds the name; neither the file nor any folder in it is created. The tests use that for
// paths that must not exist.
CString TempPath(LPCWSTR name)
{
    return CString(TestTempDir().c_str()) + u"\\" + name;
}

}  // namespace

TEST(FxFile, OpenReadWriteSeekAndErrors)
{
    CString path = TempPath(u"Blue.ico");
    CFileException err;
    CFile missing;
    // With an exception object passed in, Open reports failure through its result and fills err
    // instead of throwing.
    EXPECT_FALSE(missing.Open(TempPath(u"none.bin"), CFile::modeRead, &err));
    EXPECT_EQ(err.m_cause, CFileException::fileNotFound);
    EXPECT_TRUE(err.m_strFileName == TempPath(u"none.bin"));
    try {
        // The constructor has no result to return, so it throws. Here the folder is missing as
        // well, which gives badPath where a missing file alone gives fileNotFound.
        CFile thrown(TempPath(u"none\\x.bin"), CFile::modeRead);
        ADD_FAILURE() << "opened a missing file";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::badPath);
        e->Delete();
    }

    {
        CFile f(path, CFile::modeCreate | CFile::modeReadWrite);
        f.Write("0123456789", 10);
        EXPECT_EQ(f.GetLength(), 10u);
        // Four bytes back from the end of ten is position 6, so the read below gets "6789". The
        // zeroed buffer supplies the terminator for the string comparison.
        EXPECT_EQ(f.Seek(-4, CFile::end), 6u);
        char buf[8] = {};
        EXPECT_EQ(f.Read(buf, 8), 4u);   // short at the end of the file
        EXPECT_STREQ(buf, "6789");
        f.SetLength(3);
        EXPECT_EQ(f.GetLength(), 3u);
        // The read left the position at 10, beyond the new end of the file.
        f.SeekToBegin();
        EXPECT_EQ(f.GetPosition(), 0u);
        EXPECT_TRUE(f.GetFileName() == u"Blue.ico");
        EXPECT_TRUE(f.GetFileTitle() == u"Blue");
        EXPECT_TRUE(f.GetFilePath() == path);
    }
    // modeNoTruncate keeps the content; a writer that denies writing shuts out a second one
    CFile keep(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareDenyWrite);
    EXPECT_EQ(keep.GetLength(), 3u);
    CFile second;
    // The second open denies nothing itself; it fails because keep, still open, denies writing to
    // others.
    EXPECT_FALSE(second.Open(path, CFile::modeWrite | CFile::shareDenyNone, &err));
    EXPECT_EQ(err.m_cause, CFileException::sharingViolation);
    // Windows does not rename a file that is open without delete sharing, so keep has to go first.
    keep.Close();
    CFile::Rename(path, TempPath(u"Red.ico"));
    EXPECT_TRUE(FileExists(TempPath(u"Red.ico").GetString()));
    CFile::Remove(TempPath(u"Red.ico"));
    EXPECT_FALSE(FileExists(TempPath(u"Red.ico").GetString()));
}

TEST(FxFile, MemFileGrowsDetachesAndStaysInBounds)
{
    // A growth step of 16 bytes makes the 4000 bytes written below force the block to grow many
    // times.
    CMemFile grow(16);
    for (int i = 0; i < 1000; ++i) grow.Write(&i, sizeof i);
    EXPECT_EQ(grow.GetLength(), 4000u);
    grow.Seek(4004, CFile::begin);   // writing past the end fills the gap with zeros
    BYTE one = 1;
    grow.Write(&one, 1);
    EXPECT_EQ(grow.GetLength(), 4005u);
    // Taken before Detach, which leaves the file empty with length 0.
    ULONGLONG len = grow.GetLength();
    // The block now belongs to the caller and is released with free, as it comes from the C heap.
    BYTE* block = grow.Detach();
    ASSERT_TRUE(block != nullptr);
    int v;
    // The last integer lies at offset 3996. Offset 4002 is inside the zeroed gap of 4000 to 4003,
    // and the single 1 is the last byte, at 4004.
    memcpy(&v, block + 4 * 999, 4);
    EXPECT_EQ(v, 999);
    EXPECT_EQ(block[4002], 0);
    EXPECT_EQ(block[len - 1], 1);
    free(block);
    EXPECT_EQ(grow.GetLength(), 0u);

    BYTE fixed[4] = {1, 2, 3, 4};
    // The file works on the caller's array, which has to outlive it.
    CMemFile over(fixed, sizeof fixed);
    EXPECT_EQ(over.GetLength(), 4u);
    BYTE got[8];
    EXPECT_EQ(over.Read(got, 8), 4u);
    EXPECT_EQ(over.Read(got, 8), 0u);
    try {
        // Reading left the position at 4, the end of the block, so even one byte would need it to
        // grow.
        over.Write(got, 1);   // a fixed block does not grow
        ADD_FAILURE();
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::diskFull);
        e->Delete();
    }
    try {
        over.Seek(-1, CFile::begin);
        ADD_FAILURE();
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::badSeek);
        e->Delete();
    }
}

TEST(FxFile, StdioFileLinesInEachEncoding)
{
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
    };
    // All three hold the same four lines in different encodings. The third line is empty and must
    // not be taken for the end of the file; the last has no line end and must still be returned.
    // The UTF-16 data mixes \r\n and \n.
    const Case cases[] = {
        {"ansi crlf", {'o', 'n', 'e', '\r', '\n', 't', 'w', 'o', '\r', '\n', '\r', '\n', 'l', 'a', 's', 't'}},
        {"utf-8 bom", {0xEF, 0xBB, 0xBF, 'o', 'n', 'e', '\n', 't', 'w', 'o', '\n', '\n', 'l', 'a', 's', 't'}},
        {"utf-16 bom", {0xFF, 0xFE, 'o', 0, 'n', 0, 'e', 0, '\r', 0, '\n', 0, 't', 0, 'w', 0, 'o', 0, '\n', 0,
                        '\n', 0, 'l', 0, 'a', 0, 's', 0, 't', 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CString path = TempPath(u"lines.txt");
        ASSERT_TRUE(WriteFileBytes(path.GetString(), c.bytes.data(), c.bytes.size()));
        // Local to the loop, so the file is closed before the next pass overwrites it.
        CStdioFile f;
        ASSERT_TRUE(f.Open(path, CFile::modeRead | CFile::shareDenyWrite));
        std::vector<u16> lines;
        CString line;
        while (f.ReadString(line)) lines.push_back(u16(line.GetString()));
        EXPECT_EQ(lines, (std::vector<u16>{u"one", u"two", u"", u"last"}));
    }

    CString path = TempPath(u"out.txt");
    {
        // Leaving the block closes the file, so all the text is on disk before it is read back as
        // raw bytes.
        CStdioFile out(path, CFile::modeCreate | CFile::modeWrite);
        out.WriteString(u"alpha\nbeta\n");
    }
    std::vector<BYTE> written;
    ASSERT_TRUE(ReadFileBytes(path.GetString(), written));
    // Text mode writes each \n as \r\n; the characters go out as single bytes, with no byte order
    // mark.
    EXPECT_EQ(std::string(written.begin(), written.end()), "alpha\r\nbeta\r\n");

    // a buffer shorter than the line gets the line in pieces
    CStdioFile in(path, CFile::modeRead);
    // Room for three characters and the terminator. "alpha" and its line end therefore come as
    // "alp" and "ha\n", with the \r\n read as one \n, and the third call starts on "beta".
    WCHAR piece[4];
    ASSERT_TRUE(in.ReadString(piece, 4) != nullptr);
    EXPECT_EQ(u16(piece), u"alp");
    ASSERT_TRUE(in.ReadString(piece, 4) != nullptr);
    EXPECT_EQ(u16(piece), u"ha\n");
    ASSERT_TRUE(in.ReadString(piece, 4) != nullptr);
    EXPECT_EQ(u16(piece), u"bet");
}

TEST(FxFile, FindListsAFolder)
{
    CString dir = TempPath(u"find");
    // CreateDirectoryW fails if the folder exists, so this test needs a temporary folder without a
    // "find" in it.
    ASSERT_TRUE(CreateDirectoryW(dir, nullptr));
    ASSERT_TRUE(CreateDirectoryW(dir + u"\\sub", nullptr));
    ASSERT_TRUE(WriteFileBytes((dir + u"\\a.ico").GetString(), "12345", 5));
    ASSERT_TRUE(WriteFileBytes((dir + u"\\b.ico").GetString(), "1", 1));
    ASSERT_TRUE(WriteFileBytes((dir + u"\\c.bmp").GetString(), "1", 1));

    CFileFind find;
    std::vector<u16> names;
    BOOL more = find.FindFile(dir + u"\\*.ico");
    ASSERT_TRUE(more);
    while (more) {
        // FindFile only starts the search; the file's properties can be read after the first
        // FindNextFile. Its result says whether another match follows, so the current one has to
        // be handled even when it is FALSE.
        more = find.FindNextFile();
        names.push_back(u16(find.GetFileName().GetString()));
        if (find.GetFileName() == u"a.ico") {
            EXPECT_EQ(find.GetLength(), 5u);
            EXPECT_TRUE(find.GetFilePath() == dir + u"\\a.ico");
            EXPECT_TRUE(find.GetFileTitle() == u"a");
            EXPECT_FALSE(find.IsDirectory());
        }
    }
    // The order of the matches is up to the file system.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<u16>{u"a.ico", u"b.ico"}));

    int dirs = 0, dots = 0, files = 0;
    // *.* also matches names without a dot, so the folder "sub" is found too.
    more = find.FindFile(dir + u"\\*.*");
    while (more) {
        more = find.FindNextFile();
        // "." and ".." are directories as well, so they have to be sorted out before IsDirectory
        // is asked.
        if (find.IsDots()) ++dots;
        else if (find.IsDirectory()) ++dirs;
        else ++files;
    }
    EXPECT_EQ(dots, 2);
    EXPECT_EQ(dirs, 1);
    EXPECT_EQ(files, 3);
    // With no match at all, FindFile itself returns FALSE, and a loop like the one above would not
    // be entered.
    EXPECT_FALSE(find.FindFile(dir + u"\\*.none"));
}
