// Path strings, file and folder tests, unique names, folder creation, listing and deletion,
// raw file access and whole-file reads.
#include "tests/support/TestSupport.h"
#include "common/PathUtils.h"
#include "fx/Collections.h"

namespace {

// A fresh sub-folder of the test's temporary folder.
CString NewFolder(const char16_t* name)
{
    // Every test passes a folder name of its own, so the files of one do not turn up in the
    // listings and counts of another.
    const CString path = CString(TestTempDir().c_str()) + u"\\" + name;
    CreateDirectoryW(path, nullptr);
    return path;
}

void Touch(const CString& path, const char* text = "x")
{
    // ASSERT_TRUE returns from the function it stands in, so a failed write is reported here but
    // the calling test still goes on. The length comes from strlen, so "" makes an empty file.
    ASSERT_TRUE(WriteFileBytes(path.GetString(), text, strlen(text))) << path.ToUtf8();
}

std::string Joined(const CStringArray& list)
{
    std::string all;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) all += (i ? "|" : "") + list[i].ToUtf8();
    return all;
}

}  // namespace

TEST(PathStrings, CuttingPaths)
{
    // GetExtensionLower and StripExtension cut at the last dot of the whole path, RemoveExtension
    // only at a dot after the last backslash. For C:\my.dir\README the first two therefore give
    // dir\readme and C:\my, while RemoveExtension leaves the path whole. GetFolderPart drops the
    // backslash of a drive root (C:), GetParentFolder keeps it (C:\).
    struct Case {
        const char16_t* path;
        const char *name, *folder, *extLower, *stripped, *removed, *parent;
    } cases[] = {
        {u"C:\\a\\b.txt", "b.txt", "C:\\a", "txt", "C:\\a\\b", "C:\\a\\b", "C:\\a"},
        {u"readme.txt", "readme.txt", "", "txt", "readme", "readme", ""},
        {u"Photo.PNG", "Photo.PNG", "", "png", "Photo", "Photo", ""},
        {u"C:\\my.dir\\README", "README", "C:\\my.dir", "dir\\readme", "C:\\my", "C:\\my.dir\\README", "C:\\my.dir"},
        {u"README", "README", "", "", "README", "README", ""},
        {u".hidden", ".hidden", "", "hidden", "", "", ""},
        {u"C:\\folder", "folder", "C:", "", "C:\\folder", "C:\\folder", "C:\\"},
        {u"C:\\", "", "C:", "", "C:\\", "C:\\", "C:\\"},
        {u"\\a", "a", "", "", "\\a", "\\a", ""},
        {u"a\\b", "b", "a", "", "a\\b", "a\\b", ""},
        {u"", "", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        // None of the six checks prints its input, so the trace tells which row failed.
        SCOPED_TRACE(Narrow(c.path));
        EXPECT_EQ(GetFileNamePart(c.path).ToUtf8(), c.name);
        EXPECT_EQ(GetFolderPart(c.path).ToUtf8(), c.folder);
        EXPECT_EQ(GetExtensionLower(c.path).ToUtf8(), c.extLower);
        EXPECT_EQ(StripExtension(c.path).ToUtf8(), c.stripped);
        EXPECT_EQ(RemoveExtension(c.path).ToUtf8(), c.removed);
        EXPECT_EQ(GetParentFolder(c.path).ToUtf8(), c.parent);
    }
}

TEST(PathStrings, SplitPathLeavesTheFolderWithoutBackslash)
{
    // The folder starts non-empty because SplitPath leaves it untouched when the path has no
    // backslash. Starting from an empty string, the test could not tell that from a folder being
    // cleared.
    CString folder(u"kept"), name;
    SplitPath(u"readme.txt", folder, name);
    EXPECT_EQ(folder.ToUtf8(), "kept");
    EXPECT_EQ(name.ToUtf8(), "readme.txt");
    SplitPath(u"C:\\x\\y\\z.ico", folder, name);
    EXPECT_EQ(folder.ToUtf8(), "C:\\x\\y");
    EXPECT_EQ(name.ToUtf8(), "z.ico");
}

TEST(PathStrings, TidyPathCase)
{
    // A part wholly in one case gets a capital first letter and small letters after it: DATA
    // becomes Data, photos becomes Photos. A part of mixed case, such as myApp or x.PNG, stays as
    // it is. The last row shows that letters outside ASCII are folded too. In the FALSE rows the
    // path must come back unchanged.
    struct Case {
        const char16_t* path;
        BOOL result;
        const char* after;
    } cases[] = {
        {u"c:\\PROGRAM FILES\\myApp\\DATA", TRUE, "C:\\Program files\\myApp\\Data"},
        {u"d:\\photos\\2024\\x.PNG", TRUE, "D:\\Photos\\2024\\x.PNG"},
        {u"C:\\Temp\\", FALSE, "C:\\Temp\\"},
        {u"\\\\server\\share", FALSE, "\\\\server\\share"},
        {u"C:\\a\\\\b", FALSE, "C:\\a\\\\b"},
        {u"C:\\", FALSE, "C:\\"},
        {u"C:", FALSE, "C:"},
        {u"", FALSE, ""},
        {u"1:\\x", FALSE, "1:\\x"},
        {u"c:\\\u00c9T\u00c9", TRUE, "C:\\\xc3\x89t\xc3\xa9"},
    };
    for (const Case& c : cases) {
        CString path(c.path);
        // The path is changed in place, so the result is checked first and the text on the next
        // line.
        EXPECT_EQ(TidyPathCase(path), c.result) << Narrow(c.path);
        EXPECT_EQ(path.ToUtf8(), c.after) << Narrow(c.path);
    }
}

TEST(PathStrings, NamesThatWouldBecomeSeveralPathPartsAreRefused)
{
    // 0x1F is the last control character before the blank. The array needs its own closing zero,
    // since it is passed on as a string.
    const char16_t control[] = {u'a', 0x1F, u'b', 0};
    for (LPCWSTR bad : {u"", u".", u"..", u"...", u"x\\y.png", u"a/b", u"a:b", u"a*b", u"a?b", u"a\"b", u"a<b", u"a>b",
                        u"a|b", static_cast<LPCWSTR>(control)})
        EXPECT_FALSE(IsAcceptableFileName(bad)) << CString(bad).ToUtf8();
    EXPECT_FALSE(IsAcceptableFileName(nullptr));
    // Dots are harmless beside other characters: .hidden and a..b pass, while the names above made
    // of nothing but dots are refused.
    for (LPCWSTR good : {u"a.png", u"README", u".hidden", u"a..b", u"Icon 01 (2)", u"\u00e9t\u00e9"})
        EXPECT_TRUE(IsAcceptableFileName(good)) << CString(good).ToUtf8();
}

TEST(PathFiles, ExistenceAndSize)
{
    const CString dir = NewFolder(u"exist");
    Touch(dir + u"\\five.bin", "12345");
    EXPECT_TRUE(FileExists(dir + u"\\five.bin"));
    // The name may be a pattern; one matching file is enough for TRUE.
    EXPECT_TRUE(FileExists(dir + u"\\*.bin"));
    EXPECT_FALSE(FileExists(dir));
    EXPECT_FALSE(FileExists(dir + u"\\none.bin"));
    EXPECT_TRUE(FolderExists(dir));
    EXPECT_TRUE(FolderExists(dir + u"\\"));
    EXPECT_FALSE(FolderExists(dir + u"\\five.bin"));
    EXPECT_TRUE(FolderExists(u"C:\\Windows\\"));
    EXPECT_TRUE(FolderExists(u"C:\\"));
    // Without the backslash, C: means the current directory of that drive and not its root, and it
    // does not count as a folder.
    EXPECT_FALSE(FolderExists(u"C:"));
    EXPECT_FALSE(FolderExists(u"Q:\\"));  // no such drive
    EXPECT_EQ(GetFileSizeIfExists(dir + u"\\five.bin"), 5u);
    // A folder gives 0 here, and a missing file gives 0 from GetFileSizeByName, so a size of 0
    // does not prove that an empty file is there.
    EXPECT_EQ(GetFileSizeIfExists(dir), 0u);
    EXPECT_EQ(GetFileSizeByName(dir + u"\\five.bin"), 5u);
    EXPECT_EQ(GetFileSizeByName(dir + u"\\none"), 0u);
    EXPECT_TRUE(IsDotOrDotDot(u"."));
    EXPECT_TRUE(IsDotOrDotDot(u".."));
    EXPECT_FALSE(IsDotOrDotDot(u"..."));
    EXPECT_FALSE(IsDotOrDotDot(u".a"));
    EXPECT_FALSE(IsRemovableDrive(u"C:\\x"));
}

TEST(UniqueNames, FilesInATemporaryFolder)
{
    const CString dir = NewFolder(u"unique");
    // A free name is used without a number; numbering starts at 2 once it is taken.
    EXPECT_EQ(MakeUniqueFileName(dir, u"a", u"png"), dir + u"\\a.png");
    Touch(dir + u"\\a.png");
    Touch(dir + u"\\a (2).png");
    // a.png and a (2).png exist, so 3 is the first free number.
    EXPECT_EQ(MakeUniqueFileName(dir, u"a", u"png"), dir + u"\\a (3).png");
    EXPECT_EQ(MakeUniqueFileName(dir + u"\\", u"a", u"png"), dir + u"\\a (3).png");
    EXPECT_EQ(MakeUniqueFileName(dir, u"", u"png"), dir + u"\\Untitled.png");
    // With an empty extension the dot is left out as well.
    EXPECT_EQ(MakeUniqueFileName(dir, u"a", u""), dir + u"\\a");
    // A folder of the candidate's name does not count as taken.
    CreateDirectoryW(dir + u"\\sub.png", nullptr);
    EXPECT_EQ(MakeUniqueFileName(dir, u"sub", u"png"), dir + u"\\sub.png");
    // names promised to files not yet written count as taken, beside the files there are
    const NameTaken promised = [&](const CString& path) {
        // The predicate is asked about full paths, so it has to compare with the folder included.
        return path == dir + u"\\a (3).png" || path == dir + u"\\b.png";
    };
    // Disk and promises are checked for the same candidate: a.png and a (2).png are on disk, a
    // (3).png is promised, so 4 is free. For b only b.png is promised, and the next call gets 2.
    EXPECT_EQ(MakeUniqueFileName(dir, u"a", u"png", promised), dir + u"\\a (4).png");
    EXPECT_EQ(MakeUniqueFileName(dir, u"b", u"png", promised), dir + u"\\b (2).png");
    // The old number is cut before the search, so a (9).png starts again from a.png and ends at 4,
    // not at 10.
    CString copy = dir + u"\\a (9).png";
    MakeUniqueCopyName(copy, u"", promised);
    EXPECT_EQ(copy, dir + u"\\a (4).png");
}

TEST(UniqueNames, CopyNames)
{
    const CString dir = NewFolder(u"copies");
    // A copy name is made by cutting one blank and bracketed number from the end, then looking for
    // a free name. An empty newExt keeps the file's own extension in lower case. So photo (2).PNG
    // turns into photo.png, which is taken, and comes out as photo (2).png; photo (12).png with
    // bmp gives photo.bmp, which is free. Of two bracketed groups only the last is cut.
    struct Case {
        const char16_t* name;
        const char16_t* newExt;
        const char16_t* expected;
    } cases[] = {
        {u"photo (2).PNG", u"", u"photo (2).png"},  // photo.png is taken
        {u"photo.png", u"", u"photo (2).png"},
        {u"photo (12).png", u"bmp", u"photo.bmp"},
        {u"photo(3).png", u"", u"photo(3).png"},      // no blank: part of the name
        {u"Trip (Paris).jpg", u"", u"Trip (Paris).jpg"},  // not a number
        {u"Trip (Paris) (4).jpg", u"", u"Trip (Paris).jpg"},
        {u" (2).png", u"", u" (2).png"},  // the cut would leave nothing
        {u"x ().png", u"", u"x ().png"},
        {u"noext (5)", u"", u"noext"},
    };
    // This has to run before photo.png is created, to show that the cut name is used without a
    // number when it is free.
    CString free = dir + u"\\photo (2).PNG";
    MakeUniqueCopyName(free, u"");
    EXPECT_EQ(free, dir + u"\\photo.png");
    // From here on photo.png is taken. The calls in the loop only work out names and create no
    // file, which is why the first two rows can both expect photo (2).png.
    Touch(dir + u"\\photo.png");
    for (const Case& c : cases) {
        CString path = dir + u"\\" + c.name;
        MakeUniqueCopyName(path, c.newExt);
        EXPECT_EQ(path, dir + u"\\" + c.expected) << Narrow(c.name);
    }
}

TEST(UniqueNames, Folders)
{
    const CString dir = NewFolder(u"folders");
    EXPECT_EQ(MakeUniqueFolderName(dir), dir + u"\\New Folder");
    CreateDirectoryW(dir + u"\\New Folder", nullptr);
    Touch(dir + u"\\New Folder (2)");  // a file of that name does not count
    EXPECT_EQ(MakeUniqueFolderName(dir + u"\\"), dir + u"\\New Folder (2)");
    // This name merely begins like a numbered one and must not disturb the numbering.
    CreateDirectoryW(dir + u"\\New Folder (2)x", nullptr);
    CreateDirectoryW(dir + u"\\New Folder (3)", nullptr);
    // The file has to go first, because a folder cannot be created under the name of an existing
    // file.
    DeleteFileW(dir + u"\\New Folder (2)");
    CreateDirectoryW(dir + u"\\New Folder (2)", nullptr);
    // Now New Folder, (2) and (3) are all folders, which leaves 4.
    EXPECT_EQ(MakeUniqueFolderName(dir), dir + u"\\New Folder (4)");
}

TEST(PathFolders, CreateFolderPathAndRecursive)
{
    const CString dir = NewFolder(u"create");
    EXPECT_TRUE(CreateFolderPath(dir + u"\\a\\b\\c"));
    EXPECT_TRUE(FolderExists(dir + u"\\a\\b\\c"));
    // A path that exists already counts as success, with or without a closing backslash.
    EXPECT_TRUE(CreateFolderPath(dir + u"\\a\\b\\c\\"));
    Touch(dir + u"\\file");
    // A file standing where a folder is needed stops the creation, and nothing is made below it.
    EXPECT_FALSE(CreateFolderPath(dir + u"\\file\\d\\e"));
    EXPECT_FALSE(FolderExists(dir + u"\\file\\d"));
    EXPECT_FALSE(CreateFolderPath(u"C:"));

    EXPECT_TRUE(CreateFolderRecursive(dir + u"\\r1\\r2\\r3\\"));
    EXPECT_TRUE(FolderExists(dir + u"\\r1\\r2\\r3"));
    // Unlike CreateFolderPath above, this function needs the closing backslash: without it the
    // call fails and r4 is not created.
    EXPECT_FALSE(CreateFolderRecursive(dir + u"\\r4"));  // no trailing backslash
    EXPECT_FALSE(FolderExists(dir + u"\\r4"));
    EXPECT_FALSE(CreateFolderRecursive(u""));
    EXPECT_FALSE(CreateFolderRecursive(dir + u"\\file\\x\\"));
}

TEST(PathFolders, Listing)
{
    const CString dir = NewFolder(u"list");
    Touch(dir + u"\\b.png");
    Touch(dir + u"\\A.ico");
    Touch(dir + u"\\c.ico");
    CreateDirectoryW(dir + u"\\sub1", nullptr);
    CreateDirectoryW(dir + u"\\sub2.ico", nullptr);

    CStringArray files;
    // The list is added to, not cleared, and names already in it are skipped whatever their case.
    // A.ico therefore matches this entry, the folder sub2.ico is no file, and c.ico is the one
    // name added, at index 1.
    files.Add(u"a.ICO");  // already listed, in another case
    ListFileNames(dir, u"*.ico", files);
    ASSERT_EQ(files.GetSize(), 2);
    EXPECT_EQ(files[1].ToUtf8(), "c.ico");

    CStringArray all;
    // An empty pattern takes every file; the two subfolders stay out of the count.
    ListFileNames(dir, u"", all);
    EXPECT_EQ(all.GetSize(), 3);

    CStringArray folders;
    // A null pattern takes every subfolder. The count of 2 also shows that the entries "." and
    // ".." are left out.
    ListSubfolderNames(dir, nullptr, folders);
    ASSERT_EQ(folders.GetSize(), 2) << Joined(folders);
}

TEST(PathFolders, DeleteFilesMatching)
{
    const CString dir = NewFolder(u"tmpfiles");
    Touch(dir + u"\\one.tmp");
    Touch(dir + u"\\two.tmp");
    Touch(dir + u"\\.hidden.tmp");
    Touch(dir + u"\\keep.txt");
    CreateDirectoryW(dir + u"\\folder.tmp", nullptr);
    // Two matches must survive: .hidden.tmp, whose name begins with a dot, and folder.tmp, which
    // is a folder. TRUE is returned although they remain.
    EXPECT_TRUE(DeleteFilesMatching(dir + u"\\*.tmp"));
    EXPECT_FALSE(FileExists(dir + u"\\one.tmp"));
    EXPECT_FALSE(FileExists(dir + u"\\two.tmp"));
    EXPECT_TRUE(FileExists(dir + u"\\.hidden.tmp"));
    EXPECT_TRUE(FileExists(dir + u"\\keep.txt"));
    EXPECT_TRUE(FolderExists(dir + u"\\folder.tmp"));
    // Nothing to delete is a success.
    EXPECT_TRUE(DeleteFilesMatching(dir + u"\\*.none"));

    // A file held open without delete sharing stops the walk.
    Touch(dir + u"\\held.tmp");
    // Share mode 0 denies any other opening of the file, deletion included, until the handle is
    // closed.
    HANDLE held = CreateFileW(dir + u"\\held.tmp", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(DeleteFilesMatching(dir + u"\\held.*"));
    CloseHandle(held);
}

TEST(PathFolders, DeleteFilesMatchingWithoutFolderUsesTheCurrentDirectory)
{
    const CString dir = NewFolder(u"relative");
    Touch(dir + u"\\r.tmp");
    WCHAR previous[MAX_PATH];
    // The current directory belongs to the whole process, so it is saved here and put back before
    // the remaining check.
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(dir));
    EXPECT_TRUE(DeleteFilesMatching(u"*.tmp"));
    SetCurrentDirectoryW(previous);
    EXPECT_FALSE(FileExists(dir + u"\\r.tmp"));
}

TEST(PathFolders, DeleteFolderTreeAndContents)
{
    const CString dir = NewFolder(u"tree");
    ASSERT_TRUE(CreateFolderPath(dir + u"\\t\\x\\y"));
    Touch(dir + u"\\t\\f1");
    Touch(dir + u"\\t\\x\\f2");
    Touch(dir + u"\\t\\x\\y\\f3");
    // Windows refuses to delete a file marked read-only, so the tree can go only if that mark is
    // dealt with on the way.
    SetFileAttributesW(dir + u"\\t\\x\\f2", FILE_ATTRIBUTE_READONLY);

    WCHAR previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    // The current directory elsewhere stays where it is.
    ASSERT_TRUE(SetCurrentDirectoryW(dir));
    EXPECT_TRUE(DeleteFolderTree(dir + u"\\t"));
    EXPECT_FALSE(FolderExists(dir + u"\\t"));
    WCHAR now[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, now);
    // The comparison ignores case, because the system may report the path in another case than it
    // was set with.
    EXPECT_EQ(CString(now).CompareNoCase(dir), 0) << CString(now).ToUtf8();

    // The current directory inside the tree moves to the tree's parent.
    ASSERT_TRUE(CreateFolderPath(dir + u"\\u\\inner"));
    // Windows keeps the current directory of a process open, and a folder held like that cannot be
    // removed. DeleteFolderTree therefore has to step out of the tree first.
    ASSERT_TRUE(SetCurrentDirectoryW(dir + u"\\u\\inner"));
    EXPECT_TRUE(DeleteFolderTree(dir + u"\\u"));
    EXPECT_FALSE(FolderExists(dir + u"\\u"));
    GetCurrentDirectoryW(MAX_PATH, now);
    EXPECT_EQ(CString(now).CompareNoCase(dir), 0) << CString(now).ToUtf8();

    // Contents go, the folder stays, the current directory is put back.
    ASSERT_TRUE(CreateFolderPath(dir + u"\\v\\w"));
    Touch(dir + u"\\v\\w\\f");
    Touch(dir + u"\\v\\g");
    ASSERT_TRUE(SetCurrentDirectoryW(dir + u"\\v"));
    // Here the current directory is the very folder being emptied, and it must still be the
    // current one afterwards.
    EXPECT_TRUE(DeleteFolderContents(dir + u"\\v"));
    EXPECT_TRUE(FolderExists(dir + u"\\v"));
    EXPECT_FALSE(FolderExists(dir + u"\\v\\w"));
    EXPECT_FALSE(FileExists(dir + u"\\v\\g"));
    GetCurrentDirectoryW(MAX_PATH, now);
    EXPECT_EQ(CString(now).CompareNoCase(dir + u"\\v"), 0) << CString(now).ToUtf8();
    SetCurrentDirectoryW(previous);

    EXPECT_FALSE(DeleteFolderTree(dir + u"\\missing"));
}

TEST(PathFiles, RawAccessAndWholeFile)
{
    const CString dir = NewFolder(u"raw");
    const CString path = dir + u"\\raw.bin";
    // The old text is longer than the six bytes written next. If CreateFileForWriting did not cut
    // the file to nothing, the size checked further down would be too large.
    Touch(path, "old contents that are longer");
    HANDLE file = CreateFileForWriting(path);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(WriteFileExact(file, "abcdef", 6));
    EXPECT_EQ(GetFilePosition(file), 6u);
    EXPECT_EQ(SeekFileTo(file, 2), 2u);
    char bytes[4] = {};
    // The same handle is read from, so CreateFileForWriting must open the file for reading as
    // well.
    EXPECT_TRUE(ReadFileExact(file, bytes, 2));
    EXPECT_EQ(std::string(bytes, 2), "cd");
    // The position is 4 after reading two bytes from 2, and the file ends at 6. A short read
    // counts as failure.
    EXPECT_FALSE(ReadFileExact(file, bytes, 3));  // only two bytes are left
    EXPECT_EQ(SeekFileEnd(file), 6u);
    // The handle must be closed before ReadWholeFile, which fails while another handle holds the
    // file, as shown below.
    CloseHandle(file);

    DWORD size = 0;
    BYTE* block = ReadWholeFile(path, &size);
    ASSERT_TRUE(block != nullptr);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 6), "abcdef");
    // The block belongs to the caller and is released with free.
    free(block);

    Touch(dir + u"\\empty.bin", "");
    // An empty file gives null just like a missing one, so null alone does not mean an error. The
    // size argument may be left out.
    EXPECT_TRUE(ReadWholeFile(dir + u"\\empty.bin") == nullptr);
    EXPECT_TRUE(ReadWholeFile(dir + u"\\missing.bin") == nullptr);
    // The holder allows others to read, yet ReadWholeFile still fails: it does not put up with
    // another open handle on the file.
    HANDLE held = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_TRUE(ReadWholeFile(path) == nullptr);
    CloseHandle(held);
    // Missing folders on the way are not created.
    EXPECT_EQ(CreateFileForWriting(dir + u"\\no\\such\\folder.bin"), INVALID_HANDLE_VALUE);
}
