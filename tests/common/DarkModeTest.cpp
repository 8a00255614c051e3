// Dark-mode support: the decision which entry points to bind (driven through an injected table of
// system calls), what Wine really reports, the class-to-theme table and the scroll-bar hook.
#include "tests/support/TestSupport.h"
#include "common/DarkMode.h"
#include "globals/AppGlobals.h"
#include "fx/Wnd.h"
#include <commctrl.h>
#include <cstring>
#include <set>

namespace {

// The fake system behind the injected table.
struct FakeSystem {
    // The defaults describe a complete system: version 10.0, build 19045, a uxtheme that loads and
    // all six ordinals that FakeGetOrdinal knows. A test changes just the fields it is about, and
    // assigning `FakeSystem{}` brings these values back between table rows.
    DWORD major = 10, minor = 0, build = 19045;
    bool uxthemeLoads = true;
    std::set<WORD> exported = {49, 104, 132, 133, 135, 137};
    bool appsDark = true;
    bool highContrast = false;
    // what the bound entry points saw
    int refreshCalls = 0;
    int appModeCalls = 0;
    // Starts at -1 so that a test can tell "never called" from a call with 0 or 1.
    int appModeArg = -1;
    int otherCalls = 0;
    // Starts as a non-null dummy, so a null found here later was really passed by a caller.
    HWND ncWindow = reinterpret_cast<HWND>(1);
    u16 ncClassList;
};
// The table holds plain function pointers, which carry no context, so the fakes reach the current
// test's system through this pointer. They dereference it unchecked and may run only between SetUp
// and TearDown.
FakeSystem* g_fake = nullptr;

// Build 19045 is 0x4A65 and is reported as 0xF0004A65, so the code under test has to mask the
// value before comparing it.
void WINAPI FakeVersion(DWORD* major, DWORD* minor, DWORD* build)
{
    *major = g_fake->major;
    *minor = g_fake->minor;
    *build = 0xF0000000 | g_fake->build;   // the system sets the top bits
}
// The handle need only be non-null, because FakeGetOrdinal ignores its module argument.
HMODULE FakeLoadUxTheme() { return g_fake->uxthemeLoads ? reinterpret_cast<HMODULE>(0x10000) : nullptr; }
HTHEME WINAPI Fake49(HWND w, LPCWSTR classList)
{
    g_fake->ncWindow = w;
    // A null class list is stored as an empty string, since a string must not be built from a null
    // pointer.
    g_fake->ncClassList = classList ? classList : u"";
    // A recognisable value: the hook test compares against it to show that the hook hands back
    // what the bound function returned.
    return reinterpret_cast<HTHEME>(0x49);
}
void WINAPI Fake104() { ++g_fake->refreshCalls; }
bool WINAPI Fake132() { return g_fake->appsDark; }
bool WINAPI Fake133(HWND, bool)
{
    ++g_fake->otherCalls;
    return true;
}
// Serves both meanings of ordinal 135. The older build passes TRUE and the newer ones pass mode 1,
// and both arrive here as 1.
int WINAPI Fake135(int mode)
{
    ++g_fake->appModeCalls;
    g_fake->appModeArg = mode;
    return 0;
}
bool WINAPI Fake137(HWND)
{
    ++g_fake->otherCalls;
    return true;
}
FARPROC FakeGetOrdinal(HMODULE, WORD ordinal)
{
    // The set decides first, so erasing an ordinal from `exported` makes it look missing even
    // though a fake for it exists below.
    if (!g_fake->exported.count(ordinal)) return nullptr;
    switch (ordinal) {
    case 49: return reinterpret_cast<FARPROC>(&Fake49);
    case 104: return reinterpret_cast<FARPROC>(&Fake104);
    case 132: return reinterpret_cast<FARPROC>(&Fake132);
    case 133: return reinterpret_cast<FARPROC>(&Fake133);
    case 135: return reinterpret_cast<FARPROC>(&Fake135);
    case 137: return reinterpret_cast<FARPROC>(&Fake137);
    }
    return nullptr;
}
bool FakeHighContrast() { return g_fake->highContrast; }

// With `withVersion` false the query pointer stays null, which stands for a system where the
// version function cannot be found.
DarkModeSystemCalls FakeCalls(bool withVersion = true)
{
    DarkModeSystemCalls calls = {};
    calls.getNtVersionNumbers = withVersion ? &FakeVersion : nullptr;
    calls.loadUxTheme = &FakeLoadUxTheme;
    calls.getOrdinal = &FakeGetOrdinal;
    calls.highContrastOn = &FakeHighContrast;
    return calls;
}

// True only when all six pointers are null, so a table that was cleared halfway still counts as
// bound.
bool NothingBound()
{
    const DarkModeEntryPoints& a = g_darkModeApi;
    return !a.openNcThemeData && !a.refreshImmersiveColorPolicyState && !a.shouldAppsUseDarkMode &&
           !a.allowDarkModeForWindow && !a.setPreferredAppMode && !a.isDarkModeAllowedForWindow;
}

// Leaves the program-wide state as a fresh start finds it.
class DarkModeState : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so `fake` starts with its defaults
    // every time.
    void SetUp() override { g_fake = &fake; }
    void TearDown() override
    {
        // These globals outlive the test. Pointers left bound to the fakes would dereference
        // `g_fake`, which is null once this method is done.
        g_darkModeApi = {};
        g_darkModeSupported = false;
        g_systemPrefersDark = false;
        g_windowsBuildNumber = 0;
        g_darkMode = FALSE;
        g_fake = nullptr;
    }
    FakeSystem fake;
};

TEST_F(DarkModeState, BuildDecidesWhetherAnythingIsBound)
{
    // The rows sit on the edges of the accepted builds: 17134 is refused and 17763 taken, 19043 is
    // refused between two accepted neighbours, and 26100 is taken but 26101 is not. The last two
    // rows show that a listed build does not help when the major or minor version differs from
    // 10.0.
    struct Case {
        DWORD major, minor, build;
        bool supported;
    } cases[] = {
        {6, 1, 7601, false},   {6, 3, 9600, false},   {10, 0, 17134, false}, {10, 0, 17763, true},
        {10, 0, 18362, true},  {10, 0, 18363, true},  {10, 0, 19041, true},  {10, 0, 19042, true},
        {10, 0, 19043, false}, {10, 0, 19044, true},  {10, 0, 19045, true},  {10, 0, 22000, true},
        {10, 0, 22621, true},  {10, 0, 22631, true},  {10, 0, 23999, false}, {10, 0, 24000, true},
        {10, 0, 26100, true},  {10, 0, 26101, false}, {10, 1, 19045, false}, {11, 0, 22000, false},
    };
    for (const Case& c : cases) {
        // Only the fake is reset here, not the program's globals. A refused row after an accepted
        // one, such as 19043 after 19042, therefore also checks that initialisation clears the
        // earlier binding.
        fake = FakeSystem{};
        fake.major = c.major, fake.minor = c.minor, fake.build = c.build;
        InitDarkModeSupportWith(FakeCalls());
        const std::string what = std::to_string(c.major) + "." + std::to_string(c.minor) + "." + std::to_string(c.build);
        EXPECT_EQ(g_windowsBuildNumber, c.build) << what;   // the top four bits are dropped
        EXPECT_EQ(g_darkModeSupported, c.supported) << what;
        EXPECT_EQ(NothingBound(), !c.supported) << what;
        EXPECT_EQ(fake.appModeCalls, c.supported ? 1 : 0) << what;
        EXPECT_EQ(fake.refreshCalls, c.supported ? 1 : 0) << what;
        // The fake's applications prefer dark and high contrast is off, so the preference must
        // equal the support flag in each row.
        EXPECT_EQ(g_systemPrefersDark, c.supported) << what;
    }
}

TEST_F(DarkModeState, SupportedBuildAllowsDarkAndAsksWindows)
{
    // Every row uses a supported build, so the result depends on the two user settings alone: dark
    // is preferred only when applications use it and high contrast is off.
    struct Case {
        DWORD build;
        bool appsDark, highContrast, prefersDark;
    } cases[] = {
        {17763, true, false, true},   // ordinal 135 as allow-dark-for-app (argument TRUE)
        {19045, true, false, true},   // ordinal 135 as set-preferred-mode (argument 1)
        {19045, false, false, false},
        {19045, true, true, false},   // high contrast keeps the light look
    };
    for (const Case& c : cases) {
        fake = FakeSystem{};
        fake.build = c.build, fake.appsDark = c.appsDark, fake.highContrast = c.highContrast;
        InitDarkModeSupportWith(FakeCalls());
        EXPECT_TRUE(g_darkModeSupported) << c.build;
        // The field starts at -1, so a 1 also proves that ordinal 135 was called, even when the
        // user prefers light.
        EXPECT_EQ(fake.appModeArg, 1) << c.build;
        EXPECT_EQ(g_systemPrefersDark, c.prefersDark) << c.build << " " << c.appsDark << c.highContrast;
        EXPECT_EQ(fake.otherCalls, 0);   // 133 and 137 are only bound here
    }
}

TEST_F(DarkModeState, IncompleteBindingClearsEveryPointer)
{
    // Wine's uxtheme on a prefix set to Windows 10: something at 49 and 104, nothing at 132 to 137
    fake.build = 18362;
    // The build is an accepted one, so the refusal can come only from the missing ordinals.
    fake.exported = {49, 104};
    InitDarkModeSupportWith(FakeCalls());
    EXPECT_FALSE(g_darkModeSupported);
    EXPECT_FALSE(g_systemPrefersDark);
    EXPECT_TRUE(NothingBound());
    // Ordinal 104 was found, yet it must not be called before the whole set is known to be there:
    // the function at that number may be a different one.
    EXPECT_EQ(fake.refreshCalls, 0);
    // the hook has nothing to forward to and the child callback allows nothing
    g_darkMode = FALSE;
    EXPECT_EQ(DarkScrollBarThemeHook(nullptr, u"ScrollBar"), nullptr);
    // Still empty from the start, which shows that Fake49 was not reached.
    EXPECT_TRUE(fake.ncClassList.empty());
    // EnumChildWindows stops at the first FALSE, so the callback has to return TRUE even for a
    // window it leaves alone.
    EXPECT_TRUE(AllowDarkChildProc(reinterpret_cast<HWND>(2), 1));
    EXPECT_EQ(fake.otherCalls, 0);
    EXPECT_FALSE(InstallDarkScrollBarThemeHook());

    // Each round takes one ordinal out of a full set. A single gap must drop the other five as
    // well, whichever one it is.
    for (WORD missing : {49, 104, 132, 133, 135, 137}) {
        fake = FakeSystem{};
        fake.exported.erase(missing);
        InitDarkModeSupportWith(FakeCalls());
        EXPECT_FALSE(g_darkModeSupported) << missing;
        EXPECT_TRUE(NothingBound()) << missing;
        // Neither counter can go below zero, so a sum of 0 means that both are 0.
        EXPECT_EQ(fake.appModeCalls + fake.refreshCalls, 0) << missing;
    }
}

TEST_F(DarkModeState, MissingVersionQueryOrUxThemeBindsNothing)
{
    // Without a version query the build number stays 0 and no build rule can match.
    InitDarkModeSupportWith(FakeCalls(false));
    EXPECT_FALSE(g_darkModeSupported);
    EXPECT_TRUE(NothingBound());
    EXPECT_EQ(g_windowsBuildNumber, 0u);

    // FakeGetOrdinal would still resolve every ordinal, so this refusal comes from the failed load
    // alone.
    fake.uxthemeLoads = false;
    InitDarkModeSupportWith(FakeCalls());
    EXPECT_FALSE(g_darkModeSupported);
    EXPECT_TRUE(NothingBound());
}

TEST_F(DarkModeState, FreshWinePrefixReportsWindows7AndStaysLight)
{
    InitDarkModeSupport();
    DWORD major = 0, minor = 0, build = 0;
    // Asks the same real entry point a second time to see the raw numbers. The build is compared
    // through g_windowsBuildNumber instead, because the raw value may carry the top bits that
    // initialisation strips.
    auto rtl = RealDarkModeSystemCalls().getNtVersionNumbers;
    ASSERT_NE(rtl, nullptr);
    rtl(&major, &minor, &build);
    EXPECT_EQ(major, 6u);
    EXPECT_EQ(minor, 1u);
    EXPECT_EQ(g_windowsBuildNumber, 7601u);
    EXPECT_FALSE(g_darkModeSupported);
    EXPECT_FALSE(g_systemPrefersDark);
    EXPECT_TRUE(NothingBound());
}

TEST_F(DarkModeState, WineUxThemeOnAWindows10BuildBindsNothing)
{
    // The real uxtheme of this system, with the build of a prefix set to Windows 10 (18362).
    DarkModeSystemCalls calls = RealDarkModeSystemCalls();
    HMODULE ux = calls.loadUxTheme();
    ASSERT_NE(ux, nullptr);
    EXPECT_NE(calls.getOrdinal(ux, 49), nullptr);   // some other function lives here
    EXPECT_NE(calls.getOrdinal(ux, 104), nullptr);
    // These four gaps are what makes the binding below incomplete.
    for (WORD ordinal : {132, 133, 135, 137}) EXPECT_EQ(calls.getOrdinal(ux, ordinal), nullptr) << ordinal;

    fake.build = 18362;
    // Only the version query is replaced. Loading, ordinal lookup and the high-contrast check stay
    // real, so the outcome rests on what this system's uxtheme exports.
    calls.getNtVersionNumbers = &FakeVersion;
    InitDarkModeSupportWith(calls);
    EXPECT_EQ(g_windowsBuildNumber, 18362u);
    EXPECT_FALSE(g_darkModeSupported);
    EXPECT_TRUE(NothingBound());
}

TEST(DarkModeThemes, ClassTable)
{
    // A null column means that the class gets no theme name. SysDateTimePick32 is the one row
    // whose two columns differ, and the upper-case progress bar row shows that letter case does
    // not matter for that class.
    struct Case {
        const char16_t* cls;
        const char16_t* window;   // ApplyDarkThemeToHwnd
        const char16_t* child;    // DarkThemeChildProc
    } cases[] = {
        {u"msctls_progress32", nullptr, nullptr},
        {u"MSCTLS_PROGRESS32", nullptr, nullptr},
        {u"Button", u"DarkMode_Explorer", u"DarkMode_Explorer"},
        {u"Edit", u"CFD", u"CFD"},
        {u"ComboBox", u"CFD", u"CFD"},
        {u"SysDateTimePick32", u"CFD", u"DarkMode_Explorer"},
        {u"SysListView32", u"DarkMode_ItemsView", u"DarkMode_ItemsView"},
        {u"SysHeader32", u"DarkMode_ItemsView", u"DarkMode_ItemsView"},
        {u"#32770", u"DarkMode_Explorer", u"DarkMode_Explorer"},
        {u"Static", u"DarkMode_Explorer", u"DarkMode_Explorer"},
        {u"SysTreeView32", u"DarkMode_Explorer", u"DarkMode_Explorer"},
        {u"ScrollBar", u"DarkMode_Explorer", u"DarkMode_Explorer"},
    };
    for (const Case& c : cases) {
        LPCWSTR w = DarkThemeNameForClass(c.cls, false), d = DarkThemeNameForClass(c.cls, true);
        // Null is turned into "(none)" on both sides, so the comparison never builds a string from
        // a null pointer and a failure prints something readable.
        EXPECT_EQ(w ? u16(w) : u16(u"(none)"), c.window ? u16(c.window) : u16(u"(none)")) << Narrow(c.cls);
        EXPECT_EQ(d ? u16(d) : u16(u"(none)"), c.child ? u16(c.child) : u16(u"(none)")) << Narrow(c.cls);
    }
}

// Index 0 belongs to the progress bar and index 1 to the button. A window procedure gets no
// context argument, hence one procedure per slot.
int g_themeChanged[2];
WNDPROC g_oldProc[2];
LRESULT CALLBACK CountThemeChanged0(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_THEMECHANGED) ++g_themeChanged[0];
    // The message is passed on so that the control keeps working. CallWindowProcW is needed
    // because the value SetWindowLongPtrW returned need not be a directly callable address.
    return CallWindowProcW(g_oldProc[0], h, m, w, l);
}
LRESULT CALLBACK CountThemeChanged1(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_THEMECHANGED) ++g_themeChanged[1];
    return CallWindowProcW(g_oldProc[1], h, m, w, l);
}

TEST(DarkModeThemes, ProgressBarKeepsItsLightLook)
{
    HWND parent = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    HWND progress = CreateWindowExW(0, PROGRESS_CLASSW, u"", WS_CHILD, 0, 0, 100, 10, parent, nullptr, nullptr, nullptr);
    HWND button = CreateWindowExW(0, u"BUTTON", u"b", WS_CHILD, 0, 20, 100, 20, parent, nullptr, nullptr, nullptr);
    ASSERT_TRUE(progress && button);
    g_themeChanged[0] = g_themeChanged[1] = 0;
    // The old procedure has to be stored before the window gets its next message, since the
    // counting procedure forwards to it unconditionally.
    g_oldProc[0] = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(progress, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountThemeChanged0)));
    g_oldProc[1] = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountThemeChanged1)));

    g_darkMode = FALSE;   // light: nothing is touched
    ApplyDarkThemeToHwnd(button);
    EXPECT_EQ(g_themeChanged[1], 0);

    g_darkMode = TRUE;
    ApplyDarkThemeToHwnd(progress);
    ApplyDarkThemeToHwnd(button);
    EXPECT_EQ(g_themeChanged[0], 0);
    EXPECT_GE(g_themeChanged[1], 1);   // SetWindowTheme sends one of its own
    // Cleared before each further step, so that a count of at least 1 can come only from that
    // step.
    g_themeChanged[1] = 0;
    EnumChildWindows(parent, DarkThemeChildProc, reinterpret_cast<LPARAM>(parent));
    EXPECT_EQ(g_themeChanged[0], 0);
    EXPECT_GE(g_themeChanged[1], 1);   // SetWindowTheme sends one of its own
    g_themeChanged[1] = 0;
    CWnd buttonObject;   // the window-object form does the same
    buttonObject.Attach(button);
    ApplyDarkThemeToWindow(&buttonObject);
    // The button is used again below and is destroyed with its parent, so the wrapper must give up
    // the handle before it goes out of scope.
    buttonObject.Detach();
    EXPECT_GE(g_themeChanged[1], 1);
    ApplyDarkThemeToWindow(nullptr);
    g_themeChanged[1] = 0;
    EnumChildWindows(parent, AllowDarkChildProc, 0);   // no owner: nothing
    EXPECT_EQ(g_themeChanged[1], 0);
    EnumChildWindows(parent, AllowDarkChildProc, reinterpret_cast<LPARAM>(parent));
    EXPECT_EQ(g_themeChanged[0], 0);
    EXPECT_GE(g_themeChanged[1], 1);   // SetWindowTheme sends one of its own
    // This suite has no fixture to restore the flag, so it is reset by hand for the tests that
    // follow.
    g_darkMode = FALSE;
    // Destroys both child controls too; until then the counting procedures stay installed.
    DestroyWindow(parent);
}

TEST_F(DarkModeState, ScrollBarHookRemapsOnlyTheExactClassList)
{
    fake.build = 19045;
    InitDarkModeSupportWith(FakeCalls());
    ASSERT_TRUE(g_darkModeSupported);
    // A made-up handle is enough, because Fake49 stores it without using it as a window.
    HWND w = reinterpret_cast<HWND>(0x1234);
    struct Case {
        const char16_t* in;
        bool remapped;
    } cases[] = {
        {u"ScrollBar", true}, {u"scrollbar", false}, {u"SCROLLBAR", false}, {u"ScrollBar;Button", false},
        {u"ScrollBarX", false}, {u"Scroll", false}, {u"Button", false},
    };
    // For "ScrollBar" the hook must forward "DarkMode_Explorer::ScrollBar" with a null window. Any
    // other spelling, a longer list or a prefix goes through with both arguments untouched.
    for (const Case& c : cases) {
        EXPECT_EQ(DarkScrollBarThemeHook(w, c.in), reinterpret_cast<HTHEME>(0x49));
        EXPECT_EQ(fake.ncClassList, c.remapped ? u16(u"DarkMode_Explorer::ScrollBar") : u16(c.in)) << Narrow(c.in);
        EXPECT_EQ(fake.ncWindow, c.remapped ? nullptr : w) << Narrow(c.in);
    }
}

// A minimal 64-bit image in memory with a delay-load import directory.
struct FakeImage {
    // The zero fill matters: it ends the descriptor list and each thunk table without explicit
    // terminators.
    alignas(16) BYTE bytes[0x1000] = {};
    // A module handle is the base address of the loaded image, so the start of the buffer can
    // serve as one.
    HMODULE module() { return reinterpret_cast<HMODULE>(bytes); }
    // There is no bounds check, so callers must keep `rva` plus the size of T within 0x1000.
    template <class T> T* at(DWORD rva) { return reinterpret_cast<T*>(bytes + rva); }
};

// Layout: NT headers at 0x80, two descriptors at 0x400, DLL names from 0x600, the tables of the
// first DLL at 0x700 and 0x780, and those of `dll` at 0x800 and 0x900. Up to 31 thunks fit with
// their zero terminator below 0x900.
void BuildFakeImage(FakeImage& img, const char* dll, const ULONGLONG* thunks, int n)
{
    auto* dos = img.at<IMAGE_DOS_HEADER>(0);
    dos->e_magic = IMAGE_DOS_SIGNATURE;
    dos->e_lfanew = 0x80;
    auto* nt = img.at<IMAGE_NT_HEADERS64>(0x80);
    nt->Signature = IMAGE_NT_SIGNATURE;
    nt->OptionalHeader.Magic = IMAGE_NT_OPTIONAL_HDR64_MAGIC;
    // Gives the search a limit of 0x1000 against which a directory address can be checked.
    nt->OptionalHeader.SizeOfImage = sizeof(img.bytes);
    nt->OptionalHeader.NumberOfRvaAndSizes = IMAGE_NUMBEROF_DIRECTORY_ENTRIES;
    auto& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT];
    dir.VirtualAddress = 0x400;
    dir.Size = 2 * sizeof(IMAGE_DELAYLOAD_DESCRIPTOR);
    // a first descriptor for another DLL, whose table also imports ordinal 49
    auto* d = img.at<IMAGE_DELAYLOAD_DESCRIPTOR>(0x400);
    strcpy(img.at<char>(0x600), "user32.dll");
    d[0].DllNameRVA = 0x600;
    d[0].ImportNameTableRVA = 0x700;
    d[0].ImportAddressTableRVA = 0x780;
    *img.at<ULONGLONG>(0x700) = IMAGE_ORDINAL_FLAG64 | 49;
    strcpy(img.at<char>(0x620), dll);
    d[1].DllNameRVA = 0x620;
    d[1].ImportNameTableRVA = 0x800;
    d[1].ImportAddressTableRVA = 0x900;
    // Thunks of a 64-bit image are 8 bytes wide, and entry i of this table belongs to slot i of
    // the address table.
    for (int i = 0; i < n; ++i) *img.at<ULONGLONG>(0x800 + 8 * i) = thunks[i];
}

TEST(DarkModeHook, FindsTheDelayImportSlotByOrdinal)
{
    // The ordinal flag is the top bit. It is clear here, so the entry must not be read as an
    // ordinal.
    const ULONGLONG byName = 0xA00;   // an import by name (hint/name entry rva)
    const ULONGLONG table[] = {byName, IMAGE_ORDINAL_FLAG64 | 48, IMAGE_ORDINAL_FLAG64 | 49};
    FakeImage img;
    BuildFakeImage(img, "UxTheme.DLL", table, 3);
    // Ordinal 49 is entry 2, so its slot lies at 0x900 + 2 * 8 = 0x910. A result of 0x780 would
    // mean that the user32 table was searched, and the mixed-case name shows that DLL names are
    // compared without regard to case.
    EXPECT_EQ(FindDelayImportSlotByOrdinal(img.module(), "uxtheme.dll", 49), img.at<void*>(0x900 + 16));
    EXPECT_EQ(FindDelayImportSlotByOrdinal(img.module(), "uxtheme.dll", 47), nullptr);
    EXPECT_EQ(FindDelayImportSlotByOrdinal(img.module(), "comctl32.dll", 49), nullptr);

    // The only entry is an import by name; the search has to pass over it and stop at the zero
    // behind it.
    FakeImage noOrdinal;
    const ULONGLONG names[] = {byName};
    BuildFakeImage(noOrdinal, "uxtheme.dll", names, 1);
    EXPECT_EQ(FindDelayImportSlotByOrdinal(noOrdinal.module(), "uxtheme.dll", 49), nullptr);

    // a directory that points outside the image is not followed
    FakeImage broken;
    BuildFakeImage(broken, "uxtheme.dll", table, 3);
    broken.at<IMAGE_NT_HEADERS64>(0x80)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT].VirtualAddress =
        0xFFFFFF00;
    EXPECT_EQ(FindDelayImportSlotByOrdinal(broken.module(), "uxtheme.dll", 49), nullptr);
    EXPECT_EQ(FindDelayImportSlotByOrdinal(nullptr, "uxtheme.dll", 49), nullptr);
}

TEST(DarkModeColors, ShadeColor)
{
    // Level 2 keeps 17/19 of each channel and level 3 keeps 16/19, rounded down: 248 * 17 / 19 =
    // 221 = 0xDD and 248 * 16 / 19 = 208 = 0xD0.
    EXPECT_EQ(ShadeColor(0xF8F8F8, 2), 0xDDDDDDu);
    EXPECT_EQ(ShadeColor(0xF8F8F8, 3), 0xD0D0D0u);
    // Level 0 leaves the channels alone, but the top byte is still dropped.
    EXPECT_EQ(ShadeColor(0xFF123456, 0), 0x123456u);
    // A COLORREF keeps red in its low byte, so the channels are red 0x01, green 0x80 and blue
    // 0xFF, giving 0, 114 and 228.
    EXPECT_EQ(ShadeColor(0x00FF8001, 2), RGB(1 * 17 / 19, 0x80 * 17 / 19, 0xFF * 17 / 19));
}

// Runs the dark-mode probe program and returns its one line of output.
std::string RunDarkModeProbe()
{
    // The TRUE makes both pipe ends inheritable, which the child needs for its output handle.
    SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) return "(no pipe)";
    // The child has no use for the read end, so inheritance is taken back for it.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writeEnd;
    si.hStdError = writeEnd;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    u16 exe = BuildPath(u"tools\\darkmodeprobe.exe.so");
    // The path is quoted because it may contain spaces. The string must be writable, since
    // CreateProcessW may modify the command line it is given.
    u16 cmd = u"\"" + exe + u"\"";
    PROCESS_INFORMATION pi = {};
    const BOOL started = CreateProcessW(exe.c_str(), &cmd[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    // The parent's copy of the write end has to go before reading starts. While it is open the
    // pipe never reports its end, and the read loop would not finish.
    CloseHandle(writeEnd);
    std::string out;
    if (started) {
        char buf[256];
        DWORD got = 0;
        while (ReadFile(readEnd, buf, sizeof buf, &got, nullptr) && got) out.append(buf, got);
        // The wait comes after the output is drained; the other way round, a child blocked on a
        // full pipe would never exit.
        WaitForSingleObject(pi.hProcess, 30000);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    } else {
        out = "(not started: " + std::to_string(GetLastError()) + ")";
    }
    CloseHandle(readEnd);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

TEST(DarkModeWine, PrefixSetToWindows10ReportsAListedBuildButBindsNothing)
{
    // Wine picks the Windows version per program from AppDefaults when the program starts (started
    // this way, the program's name is its file name, "darkmodeprobe.exe.so"); only the probe is
    // affected, not the other test programs sharing this prefix.
    const WCHAR* key = u"Software\\Wine\\AppDefaults\\darkmodeprobe.exe.so";
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr), ERROR_SUCCESS);
    const WCHAR value[] = u"win10";
    // `sizeof` counts the terminating null, which a REG_SZ value has to include: 6 characters, 12
    // bytes.
    RegSetValueExW(k, u"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof(value));
    RegCloseKey(k);
    const std::string win10 = RunDarkModeProbe();
    // Removed before the second probe starts, because that run must see the prefix's own version
    // again.
    RegDeleteKeyW(HKEY_CURRENT_USER, key);
    // the build is on the list, but Wine's uxtheme has other functions at 49 and 104 and nothing at
    // 132 to 137: nothing stays bound and the program runs light
    EXPECT_EQ(win10, "version=10.0 build=18362 supported=0 prefersDark=0 bound=none");
    // The same program without the key reports 6.1, so the earlier result came from the override.
    EXPECT_EQ(RunDarkModeProbe(), "version=6.1 build=7601 supported=0 prefersDark=0 bound=none");
}

}  // namespace
