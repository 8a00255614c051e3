// Pictures of file kinds and of registered file types.
#include "tests/support/TestSupport.h"
#include "common/FileKinds.h"
#include "globals/AppGlobals.h"
#include "shell/FileTypePictures.h"

TEST(FileTypePictures, KindsFoldersAndDriveA)
{
    const CString folder = TestTempDir().c_str();
    struct Case { CString path; int index; } cases[] = {
        {folder, 16},
        {u"a:\\x.ico", 1},          // drive A is not looked at: an icon by its name
        {u"A:\\Pictures", 0},
        {folder + u"\\none.cur", 2}, {folder + u"\\x.ani", 3},   {folder + u"\\x.icl", 4},
        {folder + u"\\x.exe", 5},    {folder + u"\\x.dll", 6},   {folder + u"\\x.cpl", 7},
        {folder + u"\\x.scr", 8},    {folder + u"\\x.png", 9},   {folder + u"\\x.jp2", 9},
        {folder + u"\\x.htm", 12},   {folder + u"\\x.icns", 13}, {folder + u"\\x.svg", 15},
        {folder + u"\\x.txt", 0},
    };
    for (const Case& c : cases) {
        CString text = u"unchanged";
        EXPECT_EQ(GetFileKindIcon(c.path, &text), c.index) << Narrow(c.path.GetString());
        if (c.index == 16) {
            EXPECT_EQ(text.ToUtf8(), "unchanged");
        }
    }
    CString text;
    GetFileKindIcon(u"a:\\x.ico", &text);
    EXPECT_EQ(text.ToUtf8(), GetFileKindName(u"a:\\x.ico").ToUtf8());
}

TEST(FileTypePictures, ProgramOfAnOpenCommand)
{
    struct Case { const char16_t* command; const char* program; } cases[] = {
        {u"\"C:\\Program Files\\Viewer\\view.exe\" \"%1\"", "C:\\Program Files\\Viewer\\view.exe"},
        {u"C:\\Tools\\view.exe %1", "C:\\Tools\\view.exe"},
        {u"view.exe", "view.exe"},
        {u"\"unclosed", "unclosed"},
        {u"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ProgramOfOpenCommand(c.command).ToUtf8(), c.program) << Narrow(c.command);
}

TEST(FileTypePictures, RegisteredTypes)
{
    CString dll;
    dll.Format(u"%s\\pe-x86_64\\langtest695.dll", BuildPath(u"").c_str());
    ASSERT_NE(GetFileAttributesW(dll), INVALID_FILE_ATTRIBUTES);
    const DWORD pid = GetCurrentProcessId();
    CString ext[3], type[3];
    auto setDefault = [](const CString& key, const CString& value) {
        HKEY h = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, key, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr), ERROR_SUCCESS);
        RegSetValueExW(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()),
                       (value.GetLength() + 1) * sizeof(WCHAR));
        RegCloseKey(h);
    };
    for (int i = 0; i < 3; ++i) {
        ext[i].Format(u"orvt%lu%c", pid, u'a' + i);
        type[i].Format(u"OrvantaTest%lu.Type%d", pid, i);
        setDefault(u"." + ext[i], type[i]);
        CString description;
        description.Format(u"Test type %d", i);
        setDefault(type[i], description);
    }
    setDefault(type[0] + u"\\DefaultIcon", dll + u",-7");                           // a resource id
    setDefault(type[1] + u"\\shell\\Open\\command", u"\"" + dll + u"\" \"%1\"");  // the program's first icon

    HIMAGELIST saved = g_imageList16;
    g_imageList16 = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 4);
    HICON placeholder = LoadIconW(nullptr, IDI_APPLICATION);
    ImageList_ReplaceIcon(g_imageList16, -1, placeholder);   // picture 0 is the program's own

    struct Case { CString extension; bool picture; const char* text; } cases[] = {
        {ext[0], true, "Test type 0"},
        {ext[1], true, "Test type 1"},
        {ext[2], false, "Test type 2"},
        {CString(u"orvtnotregistered"), false, "unchanged"},
    };
    for (const Case& c : cases) {
        CString text = u"unchanged";
        const int index = AddRegisteredTypeIcon(c.extension, &text);
        if (c.picture) {
            EXPECT_GT(index, 0) << Narrow(c.extension.GetString());
            EXPECT_EQ(index + 1, ImageList_GetImageCount(g_imageList16));
        } else {
            EXPECT_EQ(index, 0) << Narrow(c.extension.GetString());
        }
        EXPECT_EQ(text.ToUtf8(), c.text);
    }
    ImageList_Destroy(g_imageList16);
    g_imageList16 = saved;
    for (int i = 0; i < 3; ++i) {
        RegDeleteTreeW(HKEY_CLASSES_ROOT, u"." + ext[i]);
        RegDeleteTreeW(HKEY_CLASSES_ROOT, type[i]);
    }
}
