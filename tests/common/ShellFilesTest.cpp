// Copying and moving files through the shell, and the icons of file types.
#include "tests/support/TestSupport.h"
#include "common/PathUtils.h"
#include "common/ShellFiles.h"
#include "fx/Collections.h"
#include "resources/resource.h"

namespace {

CString TempFolder(const char16_t* name)
{
    const CString path = CString(TestTempDir().c_str()) + u"\\" + name;
    CreateDirectoryW(path, nullptr);
    return path;
}

void SetClassesRootDefault(const CString& key, LPCWSTR value)
{
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), (lstrlenW(value) + 1) * sizeof(WCHAR));
    RegCloseKey(h);
}

HICON ProgramIcon() { return LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_ORVANTA)); }

}  // namespace

TEST(ShellFileOperations, CopyMoveAndNothingToDo)
{
    const CString from = TempFolder(u"shell-from");
    const CString to = TempFolder(u"shell-to");
    ASSERT_TRUE(WriteFileBytes((from + u"\\a.txt").GetString(), "aaa", 3));
    ASSERT_TRUE(WriteFileBytes((from + u"\\b.txt").GetString(), "bb", 2));

    CStringArray sources;
    sources.Add(from + u"\\a.txt");
    sources.Add(to);  // the destination itself is left out
    EXPECT_EQ(ShellCopyOrMoveFiles(sources, FALSE, to, 0, nullptr, FALSE), 0);
    EXPECT_TRUE(FileExists(to + u"\\a.txt"));
    EXPECT_TRUE(FileExists(from + u"\\a.txt"));

    CStringArray moving;
    moving.Add(from + u"\\b.txt");
    EXPECT_EQ(ShellCopyOrMoveFiles(moving, TRUE, to, 0, nullptr, FALSE), 0);
    EXPECT_EQ(GetFileSizeIfExists(to + u"\\b.txt"), 2u);
    EXPECT_FALSE(FileExists(from + u"\\b.txt"));

    // (Renaming on collision is left to the shell; Wine's asks about overwriting instead, so a
    // collision is not exercised here.)
    CStringArray names;
    ListFileNames(to, u"*.txt", names);
    EXPECT_EQ(names.GetSize(), 2);

    CStringArray onlyDestination;
    onlyDestination.Add(to);
    EXPECT_EQ(ShellCopyOrMoveFiles(onlyDestination, FALSE, to, 0, nullptr, FALSE), 2);
    CStringArray none;
    EXPECT_EQ(ShellCopyOrMoveFiles(none, TRUE, to, 0, nullptr, FALSE), 2);
}

TEST(ShellFileOperations, FileTypeIcons)
{
    // Without an extension, or with one nobody registered: the shared program icon.
    EXPECT_EQ(GetFileTypeIcon(u"C:\\x\\README"), ProgramIcon());
    EXPECT_EQ(GetFileTypeIcon(u"C:\\x\\file.orvnotregistered"), ProgramIcon());
    EXPECT_TRUE(ProgramIcon() != nullptr);

    // A registered DefaultIcon "file,index" gives an icon of the caller's own.
    SetClassesRootDefault(u".orvtesta", u"OrvTest.FileA");
    SetClassesRootDefault(u"OrvTest.FileA\\DefaultIcon", u"shell32.dll,3");
    HICON icon = GetFileTypeIcon(u"C:\\x\\picture.orvtesta");
    ASSERT_TRUE(icon != nullptr);
    EXPECT_NE(icon, ProgramIcon());
    DestroyIcon(icon);

    // A DefaultIcon without a comma is not used; the opening program's icon 0 is taken.
    SetClassesRootDefault(u".orvtestb", u"OrvTest.FileB");
    SetClassesRootDefault(u"OrvTest.FileB\\DefaultIcon", u"nothing-here");
    SetClassesRootDefault(u"OrvTest.FileB\\shell\\Open\\command", u"\"C:\\windows\\notepad.exe\" \"%1\"");
    icon = GetFileTypeIcon(u"picture.orvtestb");
    ASSERT_TRUE(icon != nullptr);
    EXPECT_NE(icon, ProgramIcon());
    DestroyIcon(icon);

    // A class whose program has no icon falls back to the program icon.
    SetClassesRootDefault(u".orvtestc", u"OrvTest.FileC");
    SetClassesRootDefault(u"OrvTest.FileC\\shell\\Open\\command", u"C:\\missing\\tool.exe %1");
    EXPECT_EQ(GetFileTypeIcon(u"picture.orvtestc"), ProgramIcon());
}
