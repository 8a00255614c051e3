// Registry strings and host-key searches, the numbered context menus, window centring and the
// layout of image strips.
#include "tests/support/TestSupport.h"
#include "common/DrawPrimitives.h"
#include "common/SystemInfo.h"
#include "fx/FxString.h"
#include "resources/common_ids.h"

namespace {

// The host search test deletes this whole tree before filling it, so nothing worth keeping may be
// stored below this key.
const char16_t kHostKey[] = u"Software\\OrvantaTestHost";

// RegCreateKeyExW also makes the missing parent keys, so a deep path needs one call. An empty name
// sets the key's default value. A failed ASSERT leaves only this helper; the calling test goes on.
void SetString(HKEY root, const CString& key, LPCWSTR name, LPCWSTR value)
{
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr), ERROR_SUCCESS);
    // The size is given in bytes and includes the terminating null: "10" takes three units, so 6
    // bytes.
    RegSetValueExW(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), (lstrlenW(value) + 1) * sizeof(WCHAR));
    RegCloseKey(h);
}

// A packed bitmap holding only a header of the given size.
HGLOBAL HeaderOnly(LONG width, LONG height)
{
    // No pixels follow the header, which is enough for a check that goes by width and height.
    // Moveable memory yields a handle, so it must be locked to get a pointer. The caller frees the
    // block.
    HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER));
    *static_cast<BITMAPINFOHEADER*>(GlobalLock(dib)) = Dib32Header(width, height);
    GlobalUnlock(dib);
    return dib;
}

}  // namespace

TEST(RegistryQueries, StringsUpTo128Characters)
{
    const CString key = u"Software\\OrvantaTest\\Strings";
    EXPECT_TRUE(WriteUserRegistryString(key, u"Name", u"value"));
    WCHAR buffer[REGISTRY_STRING_UNITS];
    ASSERT_TRUE(ReadRegistryString(HKEY_CURRENT_USER, key, u"Name", buffer));
    EXPECT_EQ(u16(buffer), u"value");

    // 128 characters is the longest string that can be read back. Writing does not share this
    // limit: the 129 characters are stored, and only reading them fails.
    const CString longest(u'x', 128), tooLong(u'y', 129);
    EXPECT_TRUE(WriteUserRegistryString(key, u"Longest", longest));
    EXPECT_TRUE(WriteUserRegistryString(key, u"TooLong", tooLong));
    ASSERT_TRUE(ReadRegistryString(HKEY_CURRENT_USER, key, u"Longest", buffer));
    EXPECT_EQ(CString(buffer), longest);
    EXPECT_FALSE(ReadRegistryString(HKEY_CURRENT_USER, key, u"TooLong", buffer));
    EXPECT_FALSE(ReadRegistryString(HKEY_CURRENT_USER, key, u"Missing", buffer));
    EXPECT_FALSE(ReadRegistryString(HKEY_CURRENT_USER, u"Software\\OrvantaTest\\NoKey", u"Name", buffer));

    // An empty value name stands for the default value of the key, in writing as in reading.
    EXPECT_TRUE(WriteUserRegistryString(key, u"", u"default"));
    ASSERT_TRUE(ReadRegistryString(HKEY_CURRENT_USER, key, u"", buffer));
    EXPECT_EQ(u16(buffer), u"default");
}

TEST(RegistryQueries, HostSearchesGoDepthFirstAndStopAt256Keys)
{
    const CString host = kHostKey;
    const CString wide = u"Software\\OrvantaTestWide";
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, host);  // a prefix may hold an earlier run's keys
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, wide);
    // Editor\10.0 comes first in name order but has no ApplicationPath, so the search must go on
    // to its neighbour 11.0 and down into Install to find one.
    SetString(HKEY_LOCAL_MACHINE, host + u"\\Editor\\10.0", u"Version", u"10");
    SetString(HKEY_LOCAL_MACHINE, host + u"\\Editor\\11.0\\Install", u"ApplicationPath", u"C:\\Host\\11");
    // This default sits one level above PluginPath, so a search that read the wrong key would
    // return "parent default".
    SetString(HKEY_LOCAL_MACHINE, host + u"\\Editor\\11.0", u"", u"parent default");
    SetString(HKEY_LOCAL_MACHINE, host + u"\\Editor\\11.0\\PluginPath", u"", u"C:\\Host\\Plug-ins");

    WCHAR buffer[REGISTRY_STRING_UNITS];
    ASSERT_TRUE(FindApplicationPathValue(host, buffer));
    EXPECT_EQ(u16(buffer), u"C:\\Host\\11");
    ASSERT_TRUE(FindPluginPathKey(host, buffer));
    EXPECT_EQ(u16(buffer), u"C:\\Host\\Plug-ins");  // the key's own default, not its parent's
    EXPECT_FALSE(FindApplicationPathValue(u"Software\\OrvantaTestMissing", buffer));
    // The search covers only what lies below the given key; the PluginPath under 11.0 is not seen
    // from 10.0.
    EXPECT_FALSE(FindPluginPathKey(host + u"\\Editor\\10.0", buffer));

    // Sub-keys are enumerated in name order: k000..k299; only k000..k255 are searched.
    for (int i = 0; i < 300; ++i) {
        CString name;
        // Three digits keep name order equal to number order; without the padding k10 would come
        // before k2 and the limit would fall on another key.
        name.Format(u"%s\\k%03d", wide, i);
        HKEY h = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(h);
    }
    // k280 is the 281st sub-key and lies past the limit of 256, so its value goes unfound. k255,
    // filled next, is the 256th and the last one reached.
    SetString(HKEY_LOCAL_MACHINE, wide + u"\\k280", u"ApplicationPath", u"late");
    EXPECT_FALSE(FindApplicationPathValue(wide, buffer));
    SetString(HKEY_LOCAL_MACHINE, wide + u"\\k255", u"ApplicationPath", u"last searched");
    ASSERT_TRUE(FindApplicationPathValue(wide, buffer));
    EXPECT_EQ(u16(buffer), u"last searched");
}

TEST(SystemVersion, SixtyFourBitAndVersionSeven)
{
    EXPECT_TRUE(Is64BitWindows());
    // 1 and 99 lie well below and above real Windows versions, so the result does not hang on the
    // system the tests run on.
    EXPECT_TRUE(IsWindowsVersionAtLeast(1));
    EXPECT_FALSE(IsWindowsVersionAtLeast(99));
}

TEST(ContextMenus, NumbersMapToPopupsOfMenus1026To1034)
{
    HMENU menu = nullptr;
    // Each menu has room for five numbers: the quotient by 5 picks the menu counted from 1026, the
    // remainder its pop-up. Number 37 gives 7 and 2, the third pop-up of menu 1033. Number 39
    // would be the fifth pop-up there, but that menu has four, so the number has no menu.
    for (int n = 0; n <= 43; ++n) {
        HMENU popup = LoadContextMenu(menu, n);
        if (n == 39) {
            EXPECT_TRUE(popup == nullptr);
            // On failure the menu handle is null too, so nothing has to be destroyed before the
            // loop goes on.
            EXPECT_TRUE(menu == nullptr);
            continue;
        }
        ASSERT_TRUE(popup != nullptr) << n;
        EXPECT_GT(GetMenuItemCount(popup), 0) << n;
        EXPECT_EQ(GetSubMenu(menu, n % 5), popup) << n;
        // The pop-up belongs to the loaded menu and is destroyed with it, so it must not be used
        // after this call.
        DestroyMenu(menu);
    }
    // 45 / 5 is 9, which would be menu 1035, one past the last.
    EXPECT_TRUE(LoadContextMenu(menu, 45) == nullptr);
    EXPECT_TRUE(LoadContextMenu(menu, -1) == nullptr);

    // Context menu 37 is the third pop-up of menu 1033, which holds four.
    HMENU m1033 = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1033));
    ASSERT_TRUE(m1033 != nullptr);
    EXPECT_EQ(GetMenuItemCount(m1033), 4);
    HMENU popup = LoadContextMenu(menu, 37);
    ASSERT_TRUE(popup != nullptr);
    // The two menus are separate copies with different handles, so the pop-ups are compared by
    // their item counts.
    EXPECT_EQ(GetMenuItemCount(popup), GetMenuItemCount(GetSubMenu(m1033, 2)));
    DestroyMenu(menu);
    DestroyMenu(m1033);

    // Context menu 7: the bars' menu, its first item is the 1:1 preview.
    popup = LoadContextMenu(menu, 7);
    ASSERT_TRUE(popup != nullptr);
    EXPECT_EQ(GetMenuItemID(popup, 0), 33255u);
    DestroyMenu(menu);
}

TEST(WindowPlacement, CenterWindowOnDesktop)
{
    RECT d;
    GetWindowRect(GetDesktopWindow(), &d);
    HWND smallWindow = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(smallWindow != nullptr);
    CenterWindowOnDesktop(smallWindow);
    RECT r;
    GetWindowRect(smallWindow, &r);
    // Half the window's size is taken from the middle of the desktop. On a 1024 x 768 desktop at
    // 0,0 the 200 x 100 window lands at 412,334.
    EXPECT_EQ(r.left, d.left + (d.right - d.left) / 2 - 100);
    EXPECT_EQ(r.top, d.top + (d.bottom - d.top) / 2 - 50);
    EXPECT_EQ(r.right - r.left, 200);

    // A window larger than the desktop is not centred but set 5 pixels short of the right and
    // bottom edges. On a 1024 x 768 desktop this one is 1324 x 968 and goes to -305,-205, so its
    // top left part is off the screen.
    const int w = d.right - d.left + 300, h = d.bottom - d.top + 200;
    HWND big = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, w, h, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(big != nullptr);
    CenterWindowOnDesktop(big);
    GetWindowRect(big, &r);
    EXPECT_EQ(r.left, d.right - w - 5);
    EXPECT_EQ(r.top, d.bottom - h - 5);
    DestroyWindow(smallWindow);
    DestroyWindow(big);
}

TEST(StripLayout, SquareCellsInStripsAndGrids)
{
    // Cells need not be exactly square: 160 x 15 counts as ten cells of 16 x 15. 160 x 64 is a
    // grid of five by two cells of 32, yet 96 x 64 is refused although 32 divides both sides. A
    // single square such as 48 x 48 is no strip, and zero or negative sizes are refused.
    struct Case {
        LONG w, h;
        BOOL found;
        int columns, rows;
    } cases[] = {
        {160, 15, TRUE, 10, 1}, {16, 128, TRUE, 1, 8}, {160, 64, TRUE, 5, 2}, {96, 64, FALSE, 0, 0},
        {16, 160, FALSE, 0, 0}, {64, 256, FALSE, 0, 0}, {48, 48, FALSE, 0, 0}, {100, 30, FALSE, 0, 0},
        {0, 16, FALSE, 0, 0}, {160, -16, FALSE, 0, 0}, {96, 32, TRUE, 3, 1}, {32, 96, TRUE, 1, 3},
    };
    for (const Case& c : cases) {
        HGLOBAL dib = HeaderOnly(c.w, c.h);
        // Starting at -1 exposes a success that leaves the counts unset. After a failure they are
        // not checked, so callers should not rely on them.
        int columns = -1, rows = -1;
        EXPECT_EQ(DetectImageStripLayout(dib, &columns, &rows), c.found) << c.w << "x" << c.h;
        if (c.found) {
            EXPECT_EQ(columns, c.columns) << c.w << "x" << c.h;
            EXPECT_EQ(rows, c.rows) << c.w << "x" << c.h;
        }
        GlobalFree(dib);
    }
    int columns, rows;
    EXPECT_FALSE(DetectImageStripLayout(nullptr, &columns, &rows));
    // Four bytes cannot hold a BITMAPINFOHEADER, so the size of the block has to be checked before
    // its fields are read.
    HGLOBAL tiny = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 4);
    EXPECT_FALSE(DetectImageStripLayout(tiny, &columns, &rows));
    GlobalFree(tiny);
}
