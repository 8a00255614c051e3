// Loading and saving the settings: the table's defaults and rules, the derived folders, the
// dark pairs of colours, the numbered lists, the maker-wide values and the protected password.
#include "tests/support/TestSupport.h"
#include "tests/support/TestProfile.h"
#include "common/PathUtils.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "shell/SettingsStore.h"
#include <vector>

namespace settingsstoretest {

// A profile and a maker-wide key of this process alone, and the program-wide values the
// loader reads and writes put back afterwards.
class SettingsStore : public ::testing::Test {
protected:
    // The profile must be declared before app, because members are built in this order and app
    // refers into it.
    TestProfileApp profile{u"SettingsTest"};
    CWinApp& app = profile.app;
    // These copies are taken when the fixture is built, before SetUp changes the globals.
    CString savedMakerKey = g_makerRegistryKey;
    int savedWidth = g_screenWidth, savedHeight = g_screenHeight;
    BOOL savedDark = g_darkMode;

    void SetUp() override
    {
        g_makerRegistryKey.Format(u"Software\\OrvantaMakerTest%lu", GetCurrentProcessId());
        // A process id can be used again, so values left by an earlier run that did not finish are
        // removed first.
        RegDeleteTreeW(HKEY_CURRENT_USER, g_makerRegistryKey);
        // The settings are globals shared by all tests of the program, so each test starts from
        // fresh ones.
        AppSettings = AppSettingsValues{};
        g_recentAddresses.RemoveAll();
        // SaveSettings writes nothing while this is FALSE, so a test has to call Load before Save
        // has an effect.
        g_settingsLoaded = FALSE;
        g_darkMode = FALSE;
        // A size at which the startup window is on by default, which the test of the defaults
        // relies on.
        g_screenWidth = 1024, g_screenHeight = 768;
    }
    void TearDown() override
    {
        // This has to come before the name is put back; in the other order it would delete the key
        // the program itself uses.
        RegDeleteTreeW(HKEY_CURRENT_USER, g_makerRegistryKey);
        g_makerRegistryKey = savedMakerKey;
        g_screenWidth = savedWidth, g_screenHeight = savedHeight;
        g_darkMode = savedDark;
        AppSettings = AppSettingsValues{};
        g_recentAddresses.RemoveAll();
        g_settingsLoaded = FALSE;
    }

    void Load() { LoadSettings(app); }
    void Save() { SaveSettings(app); }
    // The raw value of the profile or of the maker-wide key: its type and bytes.
    bool RawValue(const CString& keyPath, LPCWSTR name, DWORD& type, std::vector<BYTE>& data)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        // The first query asks for the type and the size alone, and the second fills a buffer of
        // that size. A value of no bytes counts as found and needs no second query.
        DWORD size = 0;
        bool ok = RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
        data.assign(size, 0);
        if (ok && size) ok = RegQueryValueExW(key, name, nullptr, &type, data.data(), &size) == ERROR_SUCCESS;
        RegCloseKey(key);
        return ok;
    }
    // The full path under the current user, so a value can be read raw, past the conversions of
    // the profile functions.
    CString ProfileKey(LPCWSTR section) { return CString(u"Software\\") + profile.company + u"\\SettingsTest\\" + section; }
    CString MakerKey(LPCWSTR section) { return g_makerRegistryKey + u"\\" + section; }
    // Writes a value of any type, including forms that SaveSettings would not produce itself. The
    // size is in bytes. A failed ASSERT leaves only this helper, and the calling test goes on.
    void WriteMakerBinary(LPCWSTR section, LPCWSTR name, DWORD type, const void* data, DWORD size)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, MakerKey(section), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(key);
    }
};

// Every value of two settings sets is the same (for the failure message: the first key that
// differs).
std::string FirstDifference(AppSettingsValues& a, AppSettingsValues& b)
{
    size_t n = 0;
    // Walking the loader's own table means that a setting added there is compared here without a
    // change to this test.
    const SettingDef* table = GetSettingsTable(&n);
    for (size_t i = 0; i < n; ++i) {
        const SettingDef& d = table[i];
        // The table gives an untyped pointer to the field, and the kind says which type stands
        // behind it.
        const void* x = d.member(a);
        const void* y = d.member(b);
        bool same = true;
        // A new kind needs its own case here, since one that is not listed would count as the
        // same.
        switch (d.kind) {
        case SettingKind::Int:
        case SettingKind::MakerInt: same = *static_cast<const int*>(x) == *static_cast<const int*>(y); break;
        case SettingKind::Color: same = *static_cast<const COLORREF*>(x) == *static_cast<const COLORREF*>(y); break;
        case SettingKind::Text:
        case SettingKind::MakerText:
        case SettingKind::MakerSecret: same = *static_cast<const CString*>(x) == *static_cast<const CString*>(y); break;
        case SettingKind::IntArray:
        // Both an int and a COLORREF take four bytes, so one comparison of count times
        // sizeof(DWORD) bytes serves both kinds of array.
        case SettingKind::ColorArray: same = memcmp(x, y, d.count * sizeof(DWORD)) == 0; break;
        case SettingKind::List:
        case SettingKind::FilterList: {
            auto* l = static_cast<const CStringArray*>(x);
            auto* m = static_cast<const CStringArray*>(y);
            // The sizes are compared first, so the loop cannot index past the end of the second
            // list. It also stops at the first entry that differs.
            same = l->GetSize() == m->GetSize();
            for (INT_PTR k = 0; same && k < l->GetSize(); ++k) same = l->GetAt(k) == m->GetAt(k);
            break;
        }
        }
        // The result reads as section, slash, key, for example "prefs/CoolBarText". An empty
        // result means that no setting differs.
        if (!same) return Narrow(u16(d.section) + u"/" + d.key);
    }
    return "";
}

TEST_F(SettingsStore, EmptyProfileGivesTheDefaultsAndTheExitWritesThemBack)
{
    Load();
    const CString documents = GetDocumentsFolder();
    const AppSettingsValues& s = AppSettings;
    // The numbers in the keys start at 1 and the arrays at 0, so CreateFormatFromImage03 is
    // element 2.
    struct IntCase { const char* name; int value, expected; } ints[] = {
        {"CoolBarText", s.coolBarText, 2},          {"TempSpace", s.tempSpace, 11},
        {"IconOverlayType", s.iconOverlayType, 2},  {"ShowStartupWindow", s.showStartupWindow, 1},
        {"DefaultAnimationSpeed", s.defaultAnimationSpeed, 9},
        {"ExplorerSeparatorPos", s.explorerSeparatorPos, 250},
        {"NewPicPreset", s.newPicPreset, 4},        {"LibBarFloatSizeH", s.libBarFloatSizeH, 550},
        {"ApplyFilterToCreateIconFromImageValue", s.applyFilterToCreateIconFromImageValue, 10},
        {"CreateFormatFromImage03", s.createFormatFromImage[2], 0},
        {"CreateFormatFromImage04", s.createFormatFromImage[3], 1},
        {"CreateFormatFromImage12", s.createFormatFromImage[11], 1},
        {"CreateFormatFromImage13", s.createFormatFromImage[12], 0},
        {"CreateFormatFromImageMac13", s.createFormatFromImageMac[12], 1},
        {"CreateFormatFromImageMac14", s.createFormatFromImageMac[13], 0},
        {"WinToMacSelectedFormat18", s.winToMacSelectedFormat[17], 1},
        {"EmptyTrashDirIconIndex", s.emptyTrashDirIconIndex, 1},
        {"FullTrashDirIconIndex", s.fullTrashDirIconIndex, 2},
        {"UseProxyAuthentication", s.useProxyAuthentication, 0},
    };
    for (const IntCase& c : ints) EXPECT_EQ(c.value, c.expected) << c.name;
    // A COLORREF holds blue, green and red from the high byte down. PalColor01 is 0xC0C0FF, which
    // is red 255, green 192 and blue 192: a light red and not a light blue.
    struct ColorCase { const char* name; COLORREF value, expected; } colors[] = {
        {"TransparentColor1A", s.transparentColor1A, 0xEBEBEB}, {"GridColorA", s.gridColorA, 0xA0A0A0},
        {"PreviewColor", g_previewBackColor, 0xE1E1E1},         {"BackgroundColor", s.backgroundColor, 0xE1E1E1},
        {"NewPicBackgroundColor4bpp", s.newPicBackgroundColor4bpp, 0xC0C0C0},
        {"PalColor01", s.palColor[0], 0xC0C0FF},                {"PalColor08", s.palColor[7], 0xFFFFFF},
        {"PalColor48", s.palColor[47], 0x000000},               {"CustColor16", s.custColor[15], 0},
    };
    for (const ColorCase& c : colors) EXPECT_EQ(c.value, c.expected) << c.name;
    // The documents folder ends in a backslash, so the names are appended directly. The location
    // is kept without a last backslash while the root derived from it has one, and code that
    // appends file names to the root depends on that.
    struct TextCase { const char* name; CString value; CString expected; } texts[] = {
        {"HeaderString", s.headerString, u"{filename}"},
        {"FooterString", s.footerString, u"{pathname}|{date}  {time}  -  Page {page}"},
        {"AddTextFont", s.addTextFont, u"MS Sans Serif"},
        {"ComputerLookIn", s.computerLookIn, u"C:\\"},
        {"CurrentImportDirectory", s.currentImportDirectory, u"C:\\"},
        {"CurrentExportDirectory", s.currentExportDirectory, u"C:\\"},
        {"LibrarianLocation", s.librarianLocation, documents + u"Quelvar Librarian"},
        {"librarian root", g_librarianRoot, documents + u"Quelvar Librarian\\"},
        {"CurrentOpenDirectory", s.currentOpenDirectory, documents + u"Quelvar Librarian\\Icons"},
        {"LastFolderIconFile", s.lastFolderIconFile, documents + u"Quelvar Librarian\\Icons\\folders.icl"},
        {"EmptyTrashDirIconFileName", s.emptyTrashDirIconFileName, g_programFolder + u"qvlibico.dll"},
        {"HelpPageAddress", s.helpPageAddress, u""},
    };
    for (const TextCase& c : texts) EXPECT_EQ(c.value.ToUtf8(), c.expected.ToUtf8()) << c.name;
    // ASSERT and not EXPECT, because the next line indexes the list.
    ASSERT_EQ(s.selectFilterList.GetSize(), 1);
    EXPECT_EQ(s.selectFilterList[0].ToUtf8(), "*.*");
    // Unlike the filter list, which gets "*.*" when nothing is stored, the favourites start empty.
    EXPECT_EQ(s.favoriteList.GetSize(), 0);
    // After loading, the folders themselves must be on the disk and not just their names in the
    // settings.
    EXPECT_TRUE(FolderExists(g_librarianRoot));
    EXPECT_TRUE(FolderExists(s.previewTempDir)) << Narrow(s.previewTempDir.GetString());
    EXPECT_TRUE(g_settingsLoaded);
    // the upgrade mark is written at once, not at exit
    EXPECT_EQ(app.GetProfileInt(u"specs", u"LibrarianUpgradeDone", 7), 1u);

    // Copied before Save, so that the later comparison is with what was loaded and would also show
    // a value that Save changed.
    AppSettingsValues loaded = AppSettings;
    Save();
    // Whole numbers are stored as REG_DWORD, and colours as text. The lists had at most one entry
    // here, yet key 50 exists, because the save writes the unused numbers too.
    struct Stored { LPCWSTR section, key; DWORD type; } stored[] = {
        {u"prefs", u"AppLanguage", REG_DWORD},          {u"prefs", u"TransparentColor1A", REG_SZ},
        {u"specs", u"CreateFormatFromImageMac19", REG_DWORD}, {u"colors", u"PalColor48", REG_SZ},
        {u"folders", u"CurrentExportDirectory", REG_SZ}, {u"FavoriteList", u"50", REG_SZ},
        {u"SelectFilterList", u"1", REG_SZ},            {u"CoolBarList", u"50", REG_SZ},
    };
    for (const Stored& v : stored) {
        DWORD type = 0;
        std::vector<BYTE> data;
        EXPECT_TRUE(RawValue(ProfileKey(v.section), v.key, type, data)) << Narrow(v.key);
        EXPECT_EQ(type, v.type) << Narrow(v.key);
    }
    // The colour is written in decimal: 0xEBEBEB is 235 * 65536 + 235 * 256 + 235 = 15461355.
    EXPECT_EQ(app.GetProfileString(u"prefs", u"TransparentColor1A").ToUtf8(), "15461355");
    // The maker-wide values are compared as text here, the number 0 included.
    EXPECT_EQ(ReadMakerSetting(u"folders", u"LibrarianLocation").ToUtf8(), s.librarianLocation.ToUtf8());
    EXPECT_EQ(ReadMakerSetting(u"Internet Access", u"UseProxyAuthentication").ToUtf8(), "0");

    // a second start reads exactly what the exit wrote (and the upgrade mark written at once)
    loaded.librarianUpgradeDone = 1;
    AppSettings = AppSettingsValues{};
    // Differs from the loaded value 2, so the second Load has to set the field and cannot pass by
    // leaving it alone.
    AppSettings.coolBarText = 0;
    Load();
    EXPECT_EQ(FirstDifference(AppSettings, loaded), "");
}

TEST_F(SettingsStore, ColoursWithADarkPairFollowTheMode)
{
    // This is 0xEBEBEB, the light default. In dark mode it has to come out as its partner
    // 0x232323.
    app.WriteProfileString(u"prefs", u"TransparentColor1A", u"15461355");
    app.WriteProfileString(u"colors", u"PreviewColor", u"2763306");   // the dark preview colour
    app.WriteProfileString(u"prefs", u"GridColorA", u"12345");        // no default: kept in both modes
    g_darkMode = TRUE;
    Load();
    EXPECT_EQ(AppSettings.transparentColor1A, 0x232323u);
    EXPECT_EQ(AppSettings.transparentColor2A, 0x414141u);   // missing: the default's dark pair
    // 2763306 is 0x2A2A2A, already the dark colour of its pair, so dark mode leaves it as it is.
    EXPECT_EQ(AppSettings.previewColor, 0x2A2A2Au);
    EXPECT_EQ(AppSettings.gridColorA, 12345u);
    Save();
    // Save writes the colour in use and not the light one: 0x232323 is 35 * 65536 + 35 * 256 + 35
    // = 2302755.
    EXPECT_EQ(app.GetProfileString(u"prefs", u"TransparentColor1A").ToUtf8(), "2302755");

    // The profile now holds dark colours, so this load checks the way back: 0x232323 becomes
    // 0xEBEBEB and 0x414141 becomes 0xFFFFFF. A user can therefore change the mode between runs
    // without losing the defaults. GridColorA has no partner for 12345 and passes both loads
    // unchanged.
    g_darkMode = FALSE;
    Load();
    EXPECT_EQ(AppSettings.transparentColor1A, 0xEBEBEBu);
    EXPECT_EQ(AppSettings.transparentColor2A, 0xFFFFFFu);
    EXPECT_EQ(AppSettings.previewColor, 0xE1E1E1u);
    EXPECT_EQ(AppSettings.gridColorA, 12345u);
}

TEST_F(SettingsStore, StoredValuesAreKeptInTheirRanges)
{
    // The member pointer lets one loop check different fields. A value out of range goes to the
    // nearest limit and not back to the default: 40 becomes 12 for the animation speed, whose
    // default is 9. The values 12 and 51 are in range and have to stay. The -3 also shows that the
    // number is read back with its sign; as an unsigned number it would be huge and end at 21
    // instead of 1.
    struct Case { LPCWSTR section, key; int stored; int AppSettingsValues::*member; int expected; } cases[] = {
        {u"specs", u"DefaultAnimationSpeed", 40, &AppSettingsValues::defaultAnimationSpeed, 12},
        {u"specs", u"DefaultAnimationSpeed", 12, &AppSettingsValues::defaultAnimationSpeed, 12},
        {u"specs", u"LibrarianSeparatorH", 10, &AppSettingsValues::librarianSeparatorH, 50},
        {u"specs", u"LibrarianSeparatorV", 51, &AppSettingsValues::librarianSeparatorV, 51},
        {u"prefs", u"TempSpace", 0, &AppSettingsValues::tempSpace, 1},
        {u"prefs", u"TempSpace", 500, &AppSettingsValues::tempSpace, 21},
        {u"prefs", u"TempSpace", -3, &AppSettingsValues::tempSpace, 1},
    };
    for (const Case& c : cases) {
        // Several rows use the same key, and each write replaces the one before, so the rows do
        // not affect each other.
        app.WriteProfileInt(c.section, c.key, c.stored);
        Load();
        EXPECT_EQ(AppSettings.*c.member, c.expected) << Narrow(c.key) << " " << c.stored;
    }
}

TEST_F(SettingsStore, TextRules)
{
    // A header stored as "@" is read as the default header, while any other text, like the footer
    // below, is kept as it stands.
    app.WriteProfileString(u"specs", u"HeaderString", u"@");
    app.WriteProfileString(u"specs", u"FooterString", u"Page {page}");
    app.WriteProfileString(u"colors", u"FullScreenColor", u"dark grey");
    app.WriteProfileString(u"folders", u"ActualDir", u"C:\\Last");
    app.WriteProfileString(u"folders", u"CurrentOpenDirectory", u"D:\\Open");
    Load();
    EXPECT_EQ(AppSettings.headerString.ToUtf8(), "{filename}");
    EXPECT_EQ(AppSettings.footerString.ToUtf8(), "Page {page}");
    EXPECT_EQ(AppSettings.fullScreenColor, 0u);   // no number: black
    EXPECT_EQ(AppSettings.currentOpenDirectory.ToUtf8(), "D:\\Open");
    // read, then emptied in the profile at once: it survives only a clean exit
    EXPECT_EQ(AppSettings.actualDir.ToUtf8(), "C:\\Last");
    // The fallback "missing" tells an emptied value from a deleted one: the key is still there and
    // holds an empty text.
    EXPECT_EQ(app.GetProfileString(u"folders", u"ActualDir", u"missing").ToUtf8(), "");
    Save();
    // The folder stayed in AppSettings after the profile was emptied, and Save puts it back from
    // there.
    EXPECT_EQ(app.GetProfileString(u"folders", u"ActualDir").ToUtf8(), "C:\\Last");
}

TEST_F(SettingsStore, NumberedListsStopAtTheFirstGapAndAreSavedToFifty)
{
    // Key 3 is left out on purpose. Reading stops there, so "C:\\Four" under key 4 is not loaded
    // and the list has two entries.
    app.WriteProfileString(u"FavoriteList", u"1", u"C:\\One");
    app.WriteProfileString(u"FavoriteList", u"2", u"C:\\Two");
    app.WriteProfileString(u"FavoriteList", u"4", u"C:\\Four");
    // The filter list drops repeats: "*.*" under key 3 is already entry 0, so four stored values
    // give three entries and "*.ico" moves up to index 2. A repeat is not a gap, and reading goes
    // on after it.
    app.WriteProfileString(u"SelectFilterList", u"1", u"*.*");
    app.WriteProfileString(u"SelectFilterList", u"2", u"*.png");
    app.WriteProfileString(u"SelectFilterList", u"3", u"*.*");
    app.WriteProfileString(u"SelectFilterList", u"4", u"*.ico");
    // This section fills g_recentAddresses, a global of its own beside AppSettings.
    app.WriteProfileString(u"CoolBarList", u"1", u"C:\\Recent");
    Load();
    ASSERT_EQ(AppSettings.favoriteList.GetSize(), 2);
    EXPECT_EQ(AppSettings.favoriteList[1].ToUtf8(), "C:\\Two");
    ASSERT_EQ(AppSettings.selectFilterList.GetSize(), 3);
    EXPECT_EQ(AppSettings.selectFilterList[0].ToUtf8(), "*.*");
    EXPECT_EQ(AppSettings.selectFilterList[1].ToUtf8(), "*.png");
    EXPECT_EQ(AppSettings.selectFilterList[2].ToUtf8(), "*.ico");
    ASSERT_EQ(g_recentAddresses.GetSize(), 1);
    EXPECT_EQ(g_recentAddresses[0].ToUtf8(), "C:\\Recent");

    // One loaded address and 60 new ones make 61, more than the 50 that are saved.
    for (int i = 0; i < 60; ++i) g_recentAddresses.Add(u"C:\\More");
    Save();
    EXPECT_EQ(app.GetProfileString(u"FavoriteList", u"2").ToUtf8(), "C:\\Two");
    // The unused numbers are overwritten with empty text. If key 4 were left alone, the old
    // "C:\\Four" would return as soon as the list grew to three entries. RawValue shows that the
    // keys exist, which the profile text alone could not.
    for (LPCWSTR key : {u"3", u"4", u"50"}) {
        DWORD type = 0;
        std::vector<BYTE> data;
        ASSERT_TRUE(RawValue(ProfileKey(u"FavoriteList"), key, type, data)) << Narrow(key);
        EXPECT_EQ(app.GetProfileString(u"FavoriteList", key, u"missing").ToUtf8(), "") << Narrow(key);
    }
    EXPECT_EQ(app.GetProfileString(u"CoolBarList", u"50").ToUtf8(), "C:\\More");
    // The fallback comes back, so entry 51 was not written at all.
    EXPECT_EQ(app.GetProfileString(u"CoolBarList", u"51", u"none").ToUtf8(), "none");
}

TEST_F(SettingsStore, WelcomeWindowDefaultFollowsTheScreen)
{
    // Both sides of the screen count. A width of 999 turns the window off at a height of 800,
    // while 1000 is enough at 700; a height of 600 turns it off however wide the screen is.
    struct Case { int width, height, expected; } cases[] = {{1280, 600, 0}, {1024, 768, 1}, {999, 800, 0}, {1000, 700, 1}};
    for (const Case& c : cases) {
        g_screenWidth = c.width, g_screenHeight = c.height;
        // There is no Save in the loop, so no value gets stored and each Load works out the
        // default again.
        Load();
        EXPECT_EQ(AppSettings.showStartupWindow, c.expected) << c.width << "x" << c.height;
    }
    // A stored choice goes before the default: 800 x 600 alone would give 0.
    app.WriteProfileInt(u"prefs", u"ShowStartupWindow", 1);
    g_screenWidth = 800, g_screenHeight = 600;
    Load();
    EXPECT_EQ(AppSettings.showStartupWindow, 1);
}

TEST_F(SettingsStore, LibrarianLocations)
{
    // Ends in a backslash, as the expected root below needs.
    const CString documents = GetDocumentsFolder();
    // relative: kept as typed, the root is the default one
    WriteMakerSetting(u"folders", u"LibrarianLocation", u"Icons");
    Load();
    EXPECT_EQ(AppSettings.librarianLocation.ToUtf8(), "Icons");
    EXPECT_EQ(g_librarianRoot.ToUtf8(), (documents + u"Quelvar Librarian\\").ToUtf8());

    // an absolute location longer than any fixed buffer is read whole and written back whole
    CString longFolder = CString(TestTempDir().c_str()) + u"\\";
    while (longFolder.GetLength() < 300) longFolder += u"abcdefghij\\";
    // The folder name is 11 characters a round, so the cut at 299 can fall anywhere in it, even
    // just after a backslash. The length is well over MAX_PATH, which is 260.
    longFolder = longFolder.Left(299);
    // a location typed without its last backslash, wherever the cut fell
    if (longFolder[longFolder.GetLength() - 1] == u'\\') longFolder += u"x";
    WriteMakerSetting(u"folders", u"LibrarianLocation", longFolder);
    Load();
    EXPECT_EQ(AppSettings.librarianLocation.ToUtf8(), longFolder.ToUtf8());
    // Only the root gets the last backslash. The setting stays as typed, so saving it does not
    // change what the user entered.
    EXPECT_EQ(g_librarianRoot.ToUtf8(), (longFolder + u"\\").ToUtf8());
    Save();
    EXPECT_EQ(ReadMakerSetting(u"folders", u"LibrarianLocation").ToUtf8(), longFolder.ToUtf8());

    // A network path counts as absolute, so the documents folder passed beside it plays no part in
    // the result.
    CString location = u"\\\\server\\share";
    EXPECT_EQ(ResolveLibrarianRoot(location, u"D:\\Docs\\").ToUtf8(), "\\\\server\\share\\");
    // A bare drive needs the backslash as well: to Windows "E:" means the current folder of that
    // drive, and "E:\\" its root.
    location = u"E:";
    EXPECT_EQ(ResolveLibrarianRoot(location, u"D:\\Docs\\").ToUtf8(), "E:\\");
}

TEST_F(SettingsStore, ProxyPasswordIsStoredProtected)
{
    Load();
    // Set after Load, which would otherwise overwrite the three fields, and because Save needs a
    // finished Load.
    AppSettings.useProxyAuthentication = 1;
    AppSettings.proxyAuthenticationLogin = u"someone";
    AppSettings.proxyAuthenticationPassword = u"s3cret-word";
    Save();
    DWORD type = 0;
    std::vector<BYTE> data;
    ASSERT_TRUE(RawValue(MakerKey(u"Internet Access"), u"ProxyAuthenticationPassword", type, data));
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    const std::u16string clear = u"s3cret-word";
    const std::string bytes(data.begin(), data.end());
    // The text is searched for as UTF-16, two bytes a character, so the 11 characters are 22
    // bytes. Finding them would mean that the password was stored readable.
    EXPECT_EQ(bytes.find(std::string(reinterpret_cast<const char*>(clear.data()), clear.size() * 2)), std::string::npos);
    EXPECT_EQ(ReadMakerSetting(u"Internet Access", u"UseProxyAuthentication").ToUtf8(), "1");

    // The fields are emptied first, so the password found after Load must come from the registry.
    AppSettings = AppSettingsValues{};
    Load();
    EXPECT_EQ(AppSettings.proxyAuthenticationPassword.ToUtf8(), "s3cret-word");
    EXPECT_EQ(AppSettings.proxyAuthenticationLogin.ToUtf8(), "someone");
    EXPECT_EQ(AppSettings.useProxyAuthentication, 1);

    // a password an earlier version kept in clear is read, then replaced by the protected form
    const char16_t plain[] = u"old-plain";
    // sizeof counts the closing zero, which a REG_SZ value should include: 9 characters and the
    // zero make 20 bytes.
    WriteMakerBinary(u"Internet Access", u"ProxyAuthenticationPassword", REG_SZ, plain, sizeof plain);
    Load();
    EXPECT_EQ(AppSettings.proxyAuthenticationPassword.ToUtf8(), "old-plain");
    // Loading alone reads the clear text; it is this Save that has to store the password again as
    // REG_BINARY.
    Save();
    ASSERT_TRUE(RawValue(MakerKey(u"Internet Access"), u"ProxyAuthenticationPassword", type, data));
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    // Reads the new form back, to show that the change of format kept the password itself.
    Load();
    EXPECT_EQ(AppSettings.proxyAuthenticationPassword.ToUtf8(), "old-plain");

    // bytes that do not unprotect read as no password
    const BYTE junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The type is REG_BINARY, so the bytes are taken for the protected form and not for an old
    // clear text.
    WriteMakerBinary(u"Internet Access", u"ProxyAuthenticationPassword", REG_BINARY, junk, sizeof junk);
    // AppSettings still holds "old-plain" from the load before, so a failed unprotect has to clear
    // the field and not just leave it.
    Load();
    EXPECT_TRUE(AppSettings.proxyAuthenticationPassword.IsEmpty());
}

TEST_F(SettingsStore, NothingIsSavedBeforeTheSettingsWereLoaded)
{
    // SetUp left g_settingsLoaded FALSE and there is no Load here. A save at this point would
    // replace the user's stored settings with values that were never read from them.
    AppSettings.coolBarText = 0;
    Save();
    // 77 is neither the 0 set above nor the default 2, so getting it back proves that the key is
    // absent.
    EXPECT_EQ(app.GetProfileInt(u"prefs", u"CoolBarText", 77), 77u);
    EXPECT_TRUE(ReadMakerSetting(u"folders", u"LibrarianLocation").IsEmpty());
}

TEST_F(SettingsStore, TransparencyPicturesFollowTheCheckerboardSettings)
{
    // Red is the low byte of a COLORREF, so 255 is pure red, and 16711680 is 0xFF0000, pure blue.
    app.WriteProfileString(u"prefs", u"TransparentColor1A", u"255");        // red
    app.WriteProfileString(u"prefs", u"TransparentColor2A", u"16711680");   // blue
    app.WriteProfileInt(u"prefs", u"TransparencyStyle", 1);
    Load();
    // Load makes the pictures as well. The checks below need all three handles, so the test stops
    // here if one is null.
    ASSERT_TRUE(g_transparentBackground && g_transparentPattern && g_inversePattern);
    // A bitmap can be read with GetPixel only while it is selected into a device context. The old
    // one is selected back before the context is deleted, which leaves the picture free for the
    // next call.
    auto pixel = [](HBITMAP bmp, int x, int y) {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bmp);
        COLORREF c = GetPixel(dc, x, y);
        SelectObject(dc, old);
        DeleteDC(dc);
        return c;
    };
    BITMAP bm = {};
    GetObjectW(g_transparentBackground, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 64);
    GetObjectW(g_transparentPattern, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 8);
    // The first colour is at the corner in both pictures. The second is found 8 pixels to the
    // right in the 64-pixel background, but 4 to the right in the 8-pixel pattern.
    EXPECT_EQ(pixel(g_transparentBackground, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(pixel(g_transparentBackground, 8, 0), RGB(0, 0, 255));
    EXPECT_EQ(pixel(g_transparentPattern, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(pixel(g_transparentPattern, 4, 0), RGB(0, 0, 255));
    // Each channel is 255 minus the original: red (255, 0, 0) becomes (0, 255, 255) and blue (0,
    // 0, 255) becomes (255, 255, 0), in the same places as in the pattern.
    EXPECT_EQ(pixel(g_inversePattern, 0, 0), RGB(0, 255, 255));
    EXPECT_EQ(pixel(g_inversePattern, 4, 0), RGB(255, 255, 0));
}

}  // namespace settingsstoretest
