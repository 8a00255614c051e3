// Pictures of file kinds and of registered file types.
#include "tests/support/TestSupport.h"
#include "browser/FileListPictures.h"
#include "common/FileKinds.h"
#include "globals/AppGlobals.h"
#include "shell/FileTypePictures.h"
#include "resources/mainwin_ids.h"
#include "shell/App.h"
#include <commctrl.h>
#include <vector>

// Checks how a path or a registered extension is turned into a picture index and a type text, and
// that the picture lists themselves are right. Kinds are tested by path alone, registered types
// through temporary registry keys and a temporary g_imageList16, and the built-in lists pixel by
// pixel against pictures from the system's icon loader. BitsOf and PictureOf serve that last
// comparison: they turn one picture of an image list into vectors that can be compared.
TEST(FileTypePictures, KindsFoldersAndDriveA)
{
    const CString folder = TestTempDir().c_str();
    // The test creates none of the named files, so the extension decides; only the temp folder
    // exists and gives 16. "A:\Pictures" gives 0 and not the folder's 16, because nothing is
    // looked up on that drive. Several extensions can share a picture, as PNG and JP2 do with 9.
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
        // A marker text: for a folder the function has to leave the caller's string alone, which
        // an empty string could not show.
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
    // A quoted program ends at its closing quote, so the space in "Program Files" stays in.
    // Unquoted, the argument after the space is cut off. Without a closing quote the rest of the
    // text is taken, and an empty command gives an empty program.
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
    // Checked before the first registry write, so a module that was not built ends the test with
    // no keys left behind.
    ASSERT_NE(GetFileAttributesW(dll), INVALID_FILE_ATTRIBUTES);
    // The process id goes into the extension and type names, which keeps test processes running at
    // the same time off each other's keys. With id 1234 the first pair is ".orvt1234a" and
    // "OrvantaTest1234.Type0".
    const DWORD pid = GetCurrentProcessId();
    CString ext[3], type[3];
    // Writes a key's default value. RegCreateKeyExW also makes the missing keys on the way, so
    // "shell\Open\command" needs no separate calls. The size is in bytes and includes the closing
    // null, as REG_SZ asks.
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
    // The three types differ in where a picture can come from: type 0 names an icon, type 1 has
    // only an open command, and type 2 has neither and so gives a description without a picture.
    setDefault(type[0] + u"\\DefaultIcon", dll + u",-7");                           // a resource id
    setDefault(type[1] + u"\\shell\\Open\\command", u"\"" + dll + u"\" \"%1\"");  // the program's first icon

    // The global list is swapped for a private one, so the test can count pictures from a known
    // start. The old handle is put back at the end.
    HIMAGELIST saved = g_imageList16;
    g_imageList16 = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 4);
    HICON placeholder = LoadIconW(nullptr, IDI_APPLICATION);
    // Takes up index 0, which AddRegisteredTypeIcon returns when there is no picture. A picture
    // that was really added therefore has an index above 0.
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
            // The new picture must be the last one. The first case gives index 1 with two pictures
            // in the list, the second index 2 with three.
            EXPECT_EQ(index + 1, ImageList_GetImageCount(g_imageList16));
        } else {
            EXPECT_EQ(index, 0) << Narrow(c.extension.GetString());
        }
        EXPECT_EQ(text.ToUtf8(), c.text);
    }
    ImageList_Destroy(g_imageList16);
    g_imageList16 = saved;
    for (int i = 0; i < 3; ++i) {
        // The whole tree has to go, because the type keys have subkeys such as DefaultIcon and a
        // plain key deletion fails on those.
        RegDeleteTreeW(HKEY_CLASSES_ROOT, u"." + ext[i]);
        RegDeleteTreeW(HKEY_CLASSES_ROOT, type[i]);
    }
}

namespace {

// The pixels of an image list's picture drawn over a background colour, and its stored colour
// and mask bits.
struct ListPicture {
    std::vector<DWORD> drawn, stored, mask;
};

// Reads the whole bitmap as 32-bit pixels, whatever its own depth, and then cuts out the
// rectangle. An image list keeps many pictures in one bitmap, so comparing it whole would mix
// them.
std::vector<DWORD> BitsOf(HBITMAP bitmap, const RECT& r)
{
    BITMAP bm = {};
    GetObjectW(bitmap, sizeof bm, &bm);
    BITMAPINFO info = {};
    // The negative height asks for rows from the top down. That lets y * width + x find a pixel:
    // in a bitmap 64 wide, x 2 and y 1 is entry 66.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), bm.bmWidth, -bm.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<DWORD> all(static_cast<size_t>(bm.bmWidth) * bm.bmHeight);
    HDC dc = CreateCompatibleDC(nullptr);
    GetDIBits(dc, bitmap, 0, bm.bmHeight, all.data(), &info, DIB_RGB_COLORS);
    DeleteDC(dc);
    std::vector<DWORD> part;
    for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x) part.push_back(all[static_cast<size_t>(y) * bm.bmWidth + x]);
    return part;
}

// Gives one picture in two ways: drawn over the background, as a user sees it, and as the raw bits
// in the list, which can differ even where the drawing looks the same.
ListPicture PictureOf(HIMAGELIST list, int index, int size, COLORREF background)
{
    ListPicture p;
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    // A DIB section is used because its pixels can be read directly through bits after drawing.
    HBITMAP target = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    RECT all = {0, 0, size, size};
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    ImageList_Draw(list, index, dc, 0, 0, ILD_TRANSPARENT);
    // GDI may hold drawing calls back in a batch, so they are flushed before the memory is read.
    GdiFlush();
    // Copied out now, as the memory behind bits goes away with the bitmap. The bitmap itself must
    // first be taken out of the DC before it can be deleted.
    p.drawn.assign(static_cast<DWORD*>(bits), static_cast<DWORD*>(bits) + size * size);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(target);
    IMAGEINFO image = {};
    // The bitmaps returned here belong to the image list and are not deleted. The rectangle tells
    // where this picture lies in them.
    ImageList_GetImageInfo(list, index, &image);
    p.stored = BitsOf(image.hbmImage, image.rcImage);
    if (image.hbmMask) p.mask = BitsOf(image.hbmMask, image.rcImage);
    return p;
}

}  // namespace

// The file-kind lists, the program's and the file lists' own, are read from the icons' bytes:
// each picture, stored and drawn, is the one the system's icon loader gives for the same resource.
TEST(FileTypePictures, KindListsAreTheIconLoadersPictures)
{
    // The order is the order of the pictures, so 122 stands between 114 and 115 as picture 15, and
    // 100 comes both first and last.
    const UINT ids[] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110,
                        111, 112, 113, 114, 122, 115, 116, 117, 118, 119, 100};
    for (const auto& [size, fileList] : {std::pair{16, false}, {32, false}, {16, true}, {32, true}}) {
        HIMAGELIST ours = nullptr;
        if (fileList) {
            CImageList kinds;
            kinds.Create(size, size, ILC_MASK | ILC_COLOR32, 10, 5);
            AddKindIcons(kinds, size);
            // Detach takes the handle from the CImageList, whose destructor would otherwise
            // destroy the list at the end of this block. Both branches thus leave a list that is
            // destroyed once, below.
            ours = kinds.Detach();
        } else {
            ours = BuildFileKindList(size);
        }
        ASSERT_NE(ours, nullptr);
        HIMAGELIST loader = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 10, 5);
        for (UINT id : ids) {
            auto icon = static_cast<HICON>(LoadImageW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0));
            // When an icon cannot be loaded, the application's icon takes its place, so later
            // pictures keep their positions.
            if (!icon) icon = static_cast<HICON>(LoadImageW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDI_ORVANTA_APP), IMAGE_ICON, size, size, 0));
            ASSERT_NE(icon, nullptr) << id;
            // The list makes its own copy of the picture, so the icon can be destroyed at once.
            ImageList_AddIcon(loader, icon);
            DestroyIcon(icon);
        }
        ASSERT_EQ(ImageList_GetImageCount(ours), ImageList_GetImageCount(loader));
        for (int i = 0; i < ImageList_GetImageCount(loader); ++i) {
            // Two backgrounds are needed to catch wrong transparency: a white pixel over white
            // looks the same whatever its alpha, but over the green it does not.
            for (COLORREF background : {RGB(255, 255, 255), RGB(12, 200, 40)}) {
                const ListPicture a = PictureOf(ours, i, size, background), b = PictureOf(loader, i, size, background);
                EXPECT_EQ(a.drawn, b.drawn) << "size " << size << " file list " << fileList << " picture " << i;
                EXPECT_EQ(a.stored, b.stored) << "size " << size << " file list " << fileList << " picture " << i;
                EXPECT_EQ(a.mask, b.mask) << "size " << size << " file list " << fileList << " picture " << i;
            }
        }
        ImageList_Destroy(ours);
        ImageList_Destroy(loader);
    }
}

// Only a plain 32-bit picture with alpha of the asked size is taken from the bytes; a missing
// resource or another size leaves the list as it was.
TEST(FileTypePictures, IconBytesOnlyForTheirOwnSize)
{
    HIMAGELIST list = ImageList_Create(24, 24, ILC_COLOR32 | ILC_MASK, 1, 1);
    EXPECT_FALSE(AddIconResourceBits(list, AfxGetInstanceHandle(), 101, 24));   // only 16 and 32 are there
    EXPECT_FALSE(AddIconResourceBits(list, AfxGetInstanceHandle(), 60000, 24));   // no such icon
    EXPECT_FALSE(AddIconResourceBits(list, nullptr, 120, 24));
    // One count covers all three refusals: none of them may have left a partly added picture.
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    ImageList_Destroy(list);
}
