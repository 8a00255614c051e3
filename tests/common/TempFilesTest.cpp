// The work folder and the temporary files: numbering, creators, clean-up and the choice of the
// work folder. Every test works in a folder of its own (test programs run side by side in one
// Wine prefix), set as the work folder for the test.
#include "tests/support/TestSupport.h"
#include "common/TempFiles.h"
#include "fx/File.h"
#include <shlobj.h>
#include <algorithm>

namespace {

bool IsFile(const CString& path)
{
    const DWORD a = GetFileAttributesW(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

void TouchFile(const CString& path) { WriteFileBytes(u16(path.GetString()), "x", 1); }

CString NameOf(const CString& path) { return path.Mid(path.ReverseFind(u'\\') + 1); }

std::vector<u16> FilesIn(const CString& folder)
{
    std::vector<u16> names;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(folder + u"*", &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(fd.cFileName);
    while (FindNextFileW(h, &fd));
    FindClose(h);
    return names;
}

// A fresh folder of its own as the work folder; the globals are put back afterwards.
class TempFilesInFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int counter = 0;
        WCHAR name[32];
        wsprintfW(name, u"\\work%d\\", ++counter);
        folder = CString(TestTempDir().c_str()) + name;
        CreateDirectoryW(folder, nullptr);
        savedWork = g_workFolder;
        savedSub = g_tempSubFolder;
        g_workFolder = folder;
        g_tempSubFolder.Empty();
    }
    void TearDown() override
    {
        g_workFolder = savedWork;
        g_tempSubFolder = savedSub;
    }
    CString folder, savedWork, savedSub;
};

TEST_F(TempFilesInFolder, NamesFillTheFirstGap)
{
    EXPECT_EQ(NameOf(MakeTempFileName(u"tmp")), u"qvzv0001.tmp");
    TouchFile(folder + u"qvzv0001.tmp");
    TouchFile(folder + u"qvzv0002.tmp");
    EXPECT_EQ(NameOf(MakeTempFileName(u"tmp")), u"qvzv0003.tmp");
    DeleteFileW(folder + u"qvzv0001.tmp");
    EXPECT_EQ(NameOf(MakeTempFileName(u"tmp")), u"qvzv0001.tmp");   // the gap is used again
    // another extension counts on its own; it is kept in lower case
    EXPECT_EQ(MakeTempFileName(u"PNG"), folder + u"qvzv0001.png");
    // a folder of that name does not take the number
    CreateDirectoryW(folder + u"qvzv0001.bmp", nullptr);
    EXPECT_EQ(NameOf(MakeTempFileName(u"bmp")), u"qvzv0001.bmp");
    // a folder and a prefix of the caller's; the backslash is added
    CString other = folder + u"other";
    CreateDirectoryW(other, nullptr);
    EXPECT_EQ(MakeTempFileName(u"dat", other, u"pkg"), other + u"\\pkg0001.dat");
    EXPECT_EQ(MakeTempFileName(u"dat", other + u"\\", u""), other + u"\\qvzv0001.dat");
    // nothing was created but the sub-folder for fixed names
    EXPECT_EQ(g_tempSubFolder, folder + u"qvzv\\");
    const DWORD a = GetFileAttributesW(g_tempSubFolder);
    EXPECT_TRUE(a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(FilesIn(folder), std::vector<u16>{u"qvzv0002.tmp"});
}

TEST_F(TempFilesInFolder, CreateEmptyTempFileReportsWhatHappened)
{
    CString path;
    ASSERT_TRUE(CreateEmptyTempFile(folder, path));
    EXPECT_EQ(path, folder + u"qvzv0001.tmp");
    std::vector<BYTE> bytes{1};
    ASSERT_TRUE(ReadFileBytes(u16(path.GetString()), bytes));
    EXPECT_TRUE(bytes.empty());
    ASSERT_TRUE(CreateEmptyTempFile(folder, path));
    EXPECT_EQ(path, folder + u"qvzv0002.tmp");
    // a folder that does not exist: no file, and the caller is told
    EXPECT_FALSE(CreateEmptyTempFile(folder + u"missing\\", path));
    EXPECT_FALSE(IsFile(path));
}

TEST_F(TempFilesInFolder, WriteBufferToTempFile)
{
    const char data[] = "temporary bytes";
    const CString path = WriteBufferToTempFile(data, sizeof data, u"Bin");
    EXPECT_EQ(path, folder + u"qvzv0001.bin");
    std::vector<BYTE> bytes;
    ASSERT_TRUE(ReadFileBytes(u16(path.GetString()), bytes));
    EXPECT_EQ(bytes, std::vector<BYTE>(data, data + sizeof data));

    const CString empty = WriteBufferToTempFile(data, 0, u"bin");
    EXPECT_EQ(empty, folder + u"qvzv0002.bin");
    EXPECT_TRUE(IsFile(empty));
    EXPECT_TRUE(WriteBufferToTempFile(nullptr, 4, u"bin").IsEmpty());
}

TEST_F(TempFilesInFolder, CopyStreamToTempFile)
{
    std::vector<BYTE> source(100000);
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<BYTE>(i * 7 + (i >> 9));
    CMemFile stream(source.data(), static_cast<UINT>(source.size()));
    stream.Seek(1000, CFile::begin);
    const CString path = CopyStreamToTempFile(&stream, 70000);   // more than two transfer blocks
    ASSERT_FALSE(path.IsEmpty());
    EXPECT_EQ(NameOf(path), u"qvzv0001.tmp");
    std::vector<BYTE> bytes;
    ASSERT_TRUE(ReadFileBytes(u16(path.GetString()), bytes));
    EXPECT_EQ(bytes, std::vector<BYTE>(source.begin() + 1000, source.begin() + 71000));
    EXPECT_EQ(stream.GetPosition(), 71000u);

    // a stream that ends early: nothing is left behind
    EXPECT_TRUE(CopyStreamToTempFile(&stream, 40000).IsEmpty());
    EXPECT_EQ(FilesIn(folder).size(), 1u);

    const CString empty = CopyStreamToTempFile(&stream, 0);
    EXPECT_TRUE(IsFile(empty));
    EXPECT_TRUE(CopyStreamToTempFile(nullptr, 10).IsEmpty());
}

TEST_F(TempFilesInFolder, WriteResourceToTempFile)
{
    CString path;
    ASSERT_TRUE(WriteResourceToTempFile(path, u"QVZB", u"TESTQVZB_PADDED"));
    EXPECT_EQ(NameOf(path), u"qvzv0001.tmp");
    std::vector<BYTE> written, fixture;
    ASSERT_TRUE(ReadFileBytes(u16(path.GetString()), written));
    ASSERT_TRUE(ReadFileBytes(TestDataPath(u"qvzb\\padded.qvzb"), fixture));
    EXPECT_EQ(written, fixture);

    EXPECT_FALSE(WriteResourceToTempFile(path, u"QVZB", u"TESTQVZB_MISSING"));
    EXPECT_TRUE(path.IsEmpty());
}

TEST_F(TempFilesInFolder, CleanTempFilesStopsAtAFileInUse)
{
    MakeTempFileName(u"tmp");   // makes the sub-folder
    for (const char16_t* name : {u"qvzv0001.tmp", u"qvzv0002.png", u"qvzvcache.dat", u"qvzv0003.tmp", u"qvzv0004.tmp",
                                 u"other.txt", u"keep_qvzv0001.tmp"})
        TouchFile(folder + name);
    TouchFile(g_tempSubFolder + u"plugin.qvzb");
    TouchFile(g_tempSubFolder + u"enabler.exe");

    // the file in use is the third of the listing; the pass stops there
    std::vector<u16> listing;
    for (const u16& n : FilesIn(folder))
        if (n.compare(0, 4, u"qvzv") == 0) listing.push_back(n);
    ASSERT_EQ(listing.size(), 5u);
    const u16 locked = listing[2];
    HANDLE inUse = CreateFileW(folder + locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(inUse, INVALID_HANDLE_VALUE);
    CleanTempFiles();
    for (size_t i = 0; i < listing.size(); ++i)
        EXPECT_EQ(IsFile(folder + listing[i].c_str()), i >= 2) << Narrow(listing[i]);
    EXPECT_TRUE(IsFile(folder + u"other.txt"));
    EXPECT_TRUE(IsFile(folder + u"keep_qvzv0001.tmp"));
    EXPECT_TRUE(FilesIn(g_tempSubFolder).empty());   // the sub-folder is a pass of its own

    // once the file is free, the next clean-up takes the rest; the sub-folder itself stays
    CloseHandle(inUse);
    CleanTempFiles();
    std::vector<u16> left = FilesIn(folder);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<u16>{u"keep_qvzv0001.tmp", u"other.txt"}));
    EXPECT_NE(GetFileAttributesW(g_tempSubFolder), INVALID_FILE_ATTRIBUTES);
}

TEST_F(TempFilesInFolder, WorkFolderFallsBackToTheNextCandidate)
{
    // the first candidate lies below a file, so it cannot be created
    TouchFile(folder + u"blocker");
    const CString candidates[] = {folder + u"blocker\\Quelvar\\", folder + u"temp", folder + u"roaming\\Quelvar\\"};
    ASSERT_TRUE(ChooseWorkFolder(candidates, 3));
    EXPECT_EQ(g_workFolder, folder + u"temp\\");   // as given, with the backslash added
    EXPECT_TRUE(FilesIn(g_workFolder).empty());   // the test file is gone again

    // missing parents are created
    const CString deep[] = {folder + u"a\\b\\c\\"};
    ASSERT_TRUE(ChooseWorkFolder(deep, 1));
    EXPECT_EQ(g_workFolder, deep[0]);

    // nothing works: false, and the last candidate tried stays
    const CString none[] = {folder + u"blocker\\x\\", folder + u"blocker\\y\\"};
    EXPECT_FALSE(ChooseWorkFolder(none, 2));
    EXPECT_EQ(g_workFolder, none[1]);
    // an empty candidate ends the search
    const CString empty[] = {folder + u"blocker\\x\\", CString(), folder + u"temp\\"};
    EXPECT_FALSE(ChooseWorkFolder(empty, 3));
}

TEST_F(TempFilesInFolder, WorkFolderOfThisSystem)
{
    g_workFolder.Empty();
    ASSERT_TRUE(InitWorkFolder());
    WCHAR local[MAX_PATH];
    ASSERT_TRUE(SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local)));
    EXPECT_EQ(g_workFolder, CString(local) + u"\\Quelvar\\");
}

}  // namespace
