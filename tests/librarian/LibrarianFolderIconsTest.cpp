// The folder icons of the Librarian: the default folders' desktop.ini entries name the icons'
// DLL beside the program, and every index they name is an icon that DLL really holds.
#include "tests/librarian/LibrarianTestSupport.h"
#include <memory>
#include <shellapi.h>
#include "fx/FrameWnd.h"
#include "globals/AppGlobals.h"
#include "iconlib/ProgramFileIcons.h"
#include "librarian/LibTreeCtrl.h"

using libtest::LibrarianRoot;

namespace {

CString IniValue(const CString& folder, LPCWSTR key)
{
    WCHAR buffer[400] = {};
    GetPrivateProfileStringW(u".ShellClassInfo", key, u"", buffer, 400, folder + u"\\desktop.ini");
    return buffer;
}

// The program folder pointed at the build folder, where the DLL is placed beside the program.
struct ProgramFolderAtBuild {
    CString saved = g_programFolder;
    ProgramFolderAtBuild() { g_programFolder = BuildPath(u"").c_str(); }
    ~ProgramFolderAtBuild() { g_programFolder = saved; }
};

}  // namespace

TEST(LibrarianFolderIcons, DefaultFoldersNameTheDllBesideTheProgramAndItsIconsExist)
{
    ProgramFolderAtBuild programFolder;
    const CString dll = g_programFolder + u"qvlibico.dll";
    ASSERT_NE(GetFileAttributesW(dll), INVALID_FILE_ATTRIBUTES) << Narrow(dll.GetString());

    // the program's own reader finds the sixteen icon groups
    std::vector<ModuleResource> resources;
    ASSERT_TRUE(ReadModuleResources(dll, resources));
    int groups = 0;
    for (const ModuleResource& r : resources)
        if (r.typeText.IsEmpty() && r.typeId == 14) ++groups;
    EXPECT_EQ(groups, 16);

    LibrarianRoot lib(u"icons");
    AppSettings.rebuildNewLibrarianFolders = 1;
    TestProfileApp app{u"LibIcons"};
    CFrameWnd* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, u"Tree", WS_OVERLAPPEDWINDOW, CRect(10, 10, 330, 470)));
    auto tree = std::make_unique<CLibTreeCtrl>();
    ASSERT_TRUE(tree->Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 300, 420), frame, 102));
    const struct {
        LPCWSTR folder;
        int index;
    } cases[] = {{u"", 0}, {u"Icons", 6}, {u"Media Files\\Images", 8}, {u"Media Files", 12}, {u"Objects", 14},
                 {u"Quelvar Icons", 15}};
    for (const auto& c : cases) {
        const CString folder = *c.folder ? lib.Path(c.folder) : lib.root;
        const CString file = IniValue(folder, u"IconFile");
        EXPECT_EQ(file.CompareNoCase(dll), 0) << Narrow(file.GetString());
        CString number;
        number.Format(u"%d", c.index);
        EXPECT_EQ(IniValue(folder, u"IconIndex"), number) << Narrow(c.folder);
        // the index names an icon of the file, in large and small size
        HICON big = nullptr, little = nullptr;
        EXPECT_EQ(ExtractIconExW(file, c.index, &big, &little, 1), 2u) << c.index;
        EXPECT_TRUE(big && little) << c.index;
        if (big) DestroyIcon(big);
        if (little) DestroyIcon(little);
    }
    // the trash's two pictures and no seventeenth icon
    for (int index : {1, 2}) {
        HICON large = nullptr;
        EXPECT_EQ(ExtractIconExW(dll, index, &large, nullptr, 1), 1u) << index;
        if (large) DestroyIcon(large);
    }
    EXPECT_EQ(ExtractIconExW(dll, -1, nullptr, nullptr, 0), 16u);
    tree->DestroyWindow();
    tree.reset();
    frame->DestroyWindow();
}
