// The preferences: the sheet as the user drives it (pages, validation, the page buttons), and
// what OK applies to the settings and to the main window's windows.
#include "tests/support/PumpUntil.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestProfile.h"
#include "tests/support/RadioGroup.h"
#include "tests/support/ScreenLight.h"
#include "tests/ui/MessageBoxTestSupport.h"
#include <commctrl.h>
#include <functional>
#include "common/DrawPrimitives.h"
#include "fx/Resource.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "resources/prefs_ids.h"
#include "resources/splash_ids.h"
#include "shell/CacheTrim.h"
#include "shell/MainFrame.h"
#include "shell/Welcome.h"
#include "shell/dialogs/PrefPages.h"
#include "shell/dialogs/Preferences.h"

namespace preferencestest {

// Page indexes run from 0 to 7: General, Editor, User Interface, File Associations, Librarian,
// Images, Temporary Files, Internet. The bare page numbers in the tests below rely on this order.
constexpr int kPageCount = 8;

u16 LoadText(UINT id)
{
    // Read from the resources, so that the tests compare with the text the program shows rather
    // than with a copy of its wording.
    CString text;
    AfxLoadString(id, text);
    return u16(text.GetString());
}

// ----------------------------------------------------------------------------- snapshots

// Every value of the settings table as text, in table order.
std::vector<u16> DumpSettings(AppSettingsValues& values)
{
    // Each entry has the form section\key=value. Two dumps are equal exactly when no listed value
    // differs, and a failing comparison names the setting.
    std::vector<u16> out;
    size_t count = 0;
    const SettingDef* table = GetSettingsTable(&count);
    for (size_t i = 0; i < count; ++i) {
        const SettingDef& d = table[i];
        // The accessor gives the address of the field inside the given struct without its type, so
        // the kind alone decides which cast below is valid.
        void* member = d.member(values);
        CString text;
        switch (d.kind) {
        case SettingKind::Int:
        case SettingKind::MakerInt:
            text.Format(u"%d", *static_cast<int*>(member));
            break;
        case SettingKind::Color:
            text.Format(u"%08x", *static_cast<COLORREF*>(member));
            break;
        case SettingKind::IntArray:
        case SettingKind::ColorArray:
            for (int k = 0; k < d.count; ++k) {
                CString one;
                // The comma ends each element, so that {1, 23} and {12, 3} stay different: "1,23,"
                // against "12,3,". Colours are read as int here, which has the same 32 bits.
                one.Format(u"%d,", static_cast<int*>(member)[k]);
                text += one;
            }
            break;
        case SettingKind::List:
        case SettingKind::FilterList: {
            const CSettingsList& list = *static_cast<CSettingsList*>(member);
            // The bar after each entry keeps the entry borders visible, so moving text from one
            // entry to the next also counts as a change.
            for (INT_PTR k = 0; k < list.GetSize(); ++k) text += list[k] + u"|";
            break;
        }
        // A kind not named above is read as a CString. A new kind with another type needs a case
        // of its own, or this cast would be wrong.
        default:
            text = *static_cast<CString*>(member);
            break;
        }
        out.push_back(u16(d.section) + u"\\" + d.key + u"=" + text.GetString());
    }
    return out;
}

// Every value below a registry key, with its type and bytes.
void DumpRegistry(HKEY root, const u16& path, std::vector<u16>& out)
{
    HKEY key = nullptr;
    // A missing key adds no lines, so a key absent both before and after compares as unchanged,
    // while one created in between shows up.
    if (RegOpenKeyExW(root, reinterpret_cast<LPCWSTR>(path.c_str()), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    for (DWORD i = 0;; ++i) {
        WCHAR name[256];
        // RegEnumValueW overwrites both lengths with what it found, so they must be set to the
        // full buffer sizes again for each value.
        DWORD nameLength = 256, type = 0, size = 4096;
        BYTE data[4096];
        if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
        // The type becomes one character, for instance 1 for REG_SZ and 4 for REG_DWORD, so a
        // value rewritten with the same bytes but another type is noticed.
        u16 line = path + u":" + name + u"=" + char16_t(u'0' + type) + u":";
        // Each byte is shifted up by one so that a zero byte does not put a null character into
        // the line: 0 becomes 1 and 255 becomes 256.
        for (DWORD b = 0; b < size; ++b) line += char16_t(data[b] + 1);
        out.push_back(line);
    }
    for (DWORD i = 0;; ++i) {
        WCHAR name[256];
        DWORD nameLength = 256;
        if (RegEnumKeyExW(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        // The sub-keys follow after the key's own values, each with its full path in front, so
        // equal names in different keys cannot be confused.
        DumpRegistry(root, path + u"\\" + name, out);
    }
    RegCloseKey(key);
}

// ----------------------------------------------------------------------------- the sheet

HWND ShowPage(HWND sheet, int index)
{
    // A property sheet creates a page when it is first shown, so the page must be selected before
    // its window can be asked for. The handle is good only while the sheet is open.
    SendMessageW(sheet, PSM_SETCURSEL, index, 0);
    return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

int ActivePage(HWND sheet)
{
    // The sheet has no message for the current index, so the page's window is fetched first and
    // then turned into its index.
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    return static_cast<int>(SendMessageW(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(page), 0));
}

// BM_CLICK acts as a real click: the button changes its state and notifies the page, so dependent
// controls follow without further messages.
void Click(HWND page, int id) { SendDlgItemMessageW(page, id, BM_CLICK, 0, 0); }

// The list does not report a selection made by CB_SETCURSEL, so the notification is sent by hand;
// the page's handler may then move the selection on, as it does for separators.
void SelectComboRow(HWND page, int id, int row)
{
    HWND combo = GetDlgItem(page, id);
    SendMessageW(combo, CB_SETCURSEL, row, 0);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

// Gives -1 when no row is selected, which the language test relies on.
int ComboRow(HWND page, int id) { return static_cast<int>(SendDlgItemMessageW(page, id, CB_GETCURSEL, 0, 0)); }

BOOL Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)); }

// Gives null if the control is not attached to a colour button object. The callers use the result
// directly, so the page must have been shown first.
CQvColorButton* ColorButton(HWND page, int id)
{
    return dynamic_cast<CQvColorButton*>(CWnd::FromHandlePermanent(GetDlgItem(page, id)));
}

// What the sheet's buttons send when the user clicks them.
void PressButton(HWND sheet, int id)
{
    // Posted rather than sent, so that the running step can return before the sheet handles the
    // button and closes.
    PostMessageW(sheet, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(sheet, id)));
}
void PressOk(HWND sheet) { PressButton(sheet, IDOK); }
void PressCancel(HWND sheet) { PressButton(sheet, IDCANCEL); }

// Runs the preferences with one step on the shown sheet; the step ends the sheet itself.
INT_PTR RunSheet(const std::function<void(HWND sheet)>& step, const PreferencesTargets& targets = {})
{
    // The sheet is looked up only when the second step runs, since it does not exist yet at this
    // point. The step is held by reference, which is enough because the script ends with this
    // function.
    ModalScript script({[] {}, [&] { step(FindModalDialog()); }}, CancelModalDialog);
    return RunPreferences(targets);
}

// ----------------------------------------------------------------------------- bitmaps

DWORD PixelOf(HBITMAP bitmap, int x, int y)
{
    BITMAP info = {};
    // A missing bitmap gives 0xFFFFFFFF. The mask at the end limits real pixels to 24 bits, so the
    // two cannot be confused.
    if (!bitmap || !GetObjectW(bitmap, sizeof info, &info)) return 0xFFFFFFFF;
    BITMAPINFO bi = {};
    // The negative height asks for the rows from top to bottom, so y = 0 is the top row whichever
    // way the bitmap is stored.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), info.bmWidth, -info.bmHeight, 1, 32, BI_RGB};
    std::vector<DWORD> pixels(static_cast<size_t>(info.bmWidth) * info.bmHeight);
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, bitmap, 0, info.bmHeight, pixels.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    // The result reads 0xRRGGBB, the reverse of a COLORREF: RGB(10, 20, 30) comes back as
    // 0x0A141E. There is no range check, so x and y must lie inside the bitmap.
    return pixels[static_cast<size_t>(y) * info.bmWidth + x] & 0xFFFFFF;
}

// Red and blue are equal, so the value is 0xFF00FF both as a COLORREF and in the order PixelOf
// returns.
constexpr COLORREF kSentinel = RGB(255, 0, 255);

// Paints the three transparency pictures and the dash bitmaps in the sentinel colour.
void MarkPatterns()
{
    // The dash bitmaps are written to below and so have to exist first.
    if (!g_dashBitmapH) CreateSelectionDashBitmaps();
    // Both cell colours are the sentinel, so the whole picture is one colour and any pixel will do
    // for the check. The background picture is 64 x 64, the two patterns are 8 x 8.
    for (HBITMAP* b : {&g_transparentBackground, &g_transparentPattern, &g_inversePattern})
        FillCheckerBitmap(b, 0, kSentinel, kSentinel, b == &g_transparentBackground ? 64 : 8, b == &g_transparentBackground ? 64 : 8);
    // Sixty-four 32-bit pixels, 256 bytes, fill a bitmap of 8 x 8.
    std::vector<DWORD> magenta(64, 0xFF00FF);
    SetBitmapBits(g_dashBitmapH, 64 * 4, magenta.data());
    SetBitmapBits(g_dashBitmapV, 64 * 4, magenta.data());
}

// How many of the four pictures no longer show the sentinel.
int RebuiltPatterns()
{
    // Looks at the top left pixel only, which is enough after MarkPatterns has filled each picture
    // with one colour. The result is 4 when all were rebuilt and 0 when none was.
    int rebuilt = 0;
    for (HBITMAP b : {g_transparentBackground, g_transparentPattern, g_inversePattern, g_dashBitmapH})
        if (PixelOf(b, 0, 0) != 0xFF00FF) ++rebuilt;
    return rebuilt;
}

// ----------------------------------------------------------------------------- main window

// A stand-in main window: a frame with two views, the colour bar, the preview bar and a rebar
// with the main toolbar's band 1001 and the recently-used band 1002, and a welcome window.
struct FakeMainWindow {
    // The handles are null until the constructor fills them. The views lie inside the frame and
    // the other bars directly in the main window, so a test can tell which level a repaint
    // reached.
    HWND main = nullptr, frame = nullptr, view1 = nullptr, view2 = nullptr, colorBar = nullptr, previewBar = nullptr;
    HWND rebar = nullptr, welcome = nullptr;

    FakeMainWindow()
    {
        // The rebar class must be registered before a window of it can be created.
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_COOL_CLASSES | ICC_BAR_CLASSES};
        InitCommonControlsEx(&icc);
        // Plain static windows are enough, because the tests look only at visibility, update
        // regions and band styles.
        main = Make(0, u"STATIC", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, 0);
        frame = Make(0, u"STATIC", WS_CHILD | WS_VISIBLE, 0, 60, 300, 200, main, 1);
        view1 = Make(0, u"STATIC", WS_CHILD | WS_VISIBLE, 0, 0, 150, 100, frame, 2);
        view2 = Make(0, u"STATIC", WS_CHILD | WS_VISIBLE, 150, 0, 150, 100, frame, 3);
        colorBar = Make(0, u"STATIC", WS_CHILD | WS_VISIBLE, 300, 60, 100, 100, main, 4);
        previewBar = Make(0, u"STATIC", WS_CHILD | WS_VISIBLE, 300, 160, 100, 100, main, 5);
        rebar = Make(0, REBARCLASSNAMEW, WS_CHILD | WS_VISIBLE | RBS_VARHEIGHT | CCS_NODIVIDER, 0, 0, 400, 60, main, 6);
        for (UINT id : {1001u, 1002u}) {
            REBARBANDINFOW band = {};
            band.cbSize = sizeof band;
            band.fMask = RBBIM_ID | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_STYLE;
            band.wID = id;
            // The break style starts a new row for each band.
            band.fStyle = RBBS_BREAK;
            band.hwndChild = Make(0, u"STATIC", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, rebar, static_cast<int>(id));
            band.cyMinChild = 20;
            band.cxMinChild = 50;
            // An index of -1 appends the band, so 1001 comes first and 1002 second.
            SendMessageW(rebar, RB_INSERTBANDW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&band));
        }
        // The class #32770 is the system's dialog class, which makes this window answer like a
        // dialog. It is a window of its own, not a child of the main one.
        welcome = Make(0, u"#32770", WS_POPUP | WS_VISIBLE, 420, 0, 200, 100, nullptr, 0);
        Make(0, u"BUTTON", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP, 5, 5, 150, 20, welcome, IDC_WELCOME_HIDE);
        Make(0, u"BUTTON", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 5, 40, 150, 20, welcome, IDC_WELCOME_NEXT_TIP);
        // The box starts ticked so that a test can see when applying the settings clears it.
        CheckDlgButton(welcome, IDC_WELCOME_HIDE, BST_CHECKED);
        // Showing the windows leaves messages and paint requests behind. They are worked off here,
        // so that a new object starts with nothing to repaint.
        PumpMessages(50);
        Validate();
    }
    ~FakeMainWindow()
    {
        // The welcome window has no parent and must be destroyed by itself; the rest goes with the
        // main window.
        DestroyWindow(welcome);
        DestroyWindow(main);
    }
    static HWND Make(DWORD ex, LPCWSTR cls, DWORD style, int x, int y, int w, int h, HWND parent, int id)
    {
        return CreateWindowExW(ex, cls, u"", style, x, y, w, h, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    }
    // Clears the update regions of the main window and everything in it. Called right before an
    // action, it makes any later dirty window the work of that action.
    void Validate()
    {
        UpdateWindow(main);
        RedrawWindow(main, nullptr, nullptr, RDW_VALIDATE | RDW_ALLCHILDREN);
    }
    // True while part of the window still waits for repainting. It must be asked before messages
    // are pumped, since painting would empty the region.
    static bool Dirty(HWND w) { return GetUpdateRect(w, nullptr, FALSE) != FALSE; }
    // The rebar gives band information by position, so the band is searched by its id, which stays
    // valid when bands move. An unknown id counts as not hidden.
    bool BandHidden(UINT id) const
    {
        const int n = static_cast<int>(SendMessageW(rebar, RB_GETBANDCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            REBARBANDINFOW band = {};
            band.cbSize = sizeof band;
            band.fMask = RBBIM_ID | RBBIM_STYLE;
            SendMessageW(rebar, RB_GETBANDINFOW, i, reinterpret_cast<LPARAM>(&band));
            if (band.wID == id) return (band.fStyle & RBBS_HIDDEN) != 0;
        }
        return false;
    }
    // The frame and the views are not passed on: the code under test has to reach them through the
    // main window. The callbacks keep their defaults, and a test sets those it needs.
    PreferencesTargets Targets() const
    {
        PreferencesTargets t;
        t.mainWindow = main;
        t.rebar = rebar;
        t.colorBar = colorBar;
        t.previewBar = previewBar;
        t.welcomeWindow = welcome;
        return t;
    }
};

// The recorders below take no argument that could carry a counter, so they count in globals, which
// SetUp sets back to 0 for each test.
int g_trimStarts = 0;
BOOL RecordTrimStart()
{
    ++g_trimStarts;
    // Reports success without starting anything, so the code under test goes on as if a trim were
    // running.
    return TRUE;
}
int g_labelModeCalls = 0;
void RecordLabelMode() { ++g_labelModeCalls; }
int g_recentRefreshes = 0;
void RecordRecentRefresh() { ++g_recentRefreshes; }

class PreferencesTest : public testing::Test {
protected:
    // The settings, theme, recent list and pictures are shared by the whole program, so each test
    // puts them into a known state before it begins.
    void SetUp() override
    {
        PrepareDialogLook();
        ResetSettingsToDefaults(AppSettings);
        AppSettings.previewTempDir = CString();
        g_recentAddresses.RemoveAll();
        g_arrangePending = FALSE;
        g_cacheTrimRunning.store(0);
        g_trimStarts = g_labelModeCalls = g_recentRefreshes = 0;
        // The start page is a static member that outlives a sheet. Without this line a test could
        // open on the page an earlier one confirmed.
        CPrefsPropertySheet::s_startPage = 0;
        // Comes after the settings are back at their defaults, so that pictures made from an
        // earlier test's colours are replaced.
        RebuildTransparentBackgrounds();
        CreateSelectionDashBitmaps();
    }
    // Undoes the dark look and the running flag also when a test stopped half-way, since it runs
    // after a failed assertion too.
    void TearDown() override
    {
        g_darkMode = FALSE;
        SetLightThemeColors();
        g_cacheTrimRunning.store(0);
        g_recentAddresses.RemoveAll();
    }
};

// ============================================================================= the sheet

TEST_F(PreferencesTest, CancelAfterChangingEveryPageChangesNothingAndOkRemembersThePage)
{
    TestProfileApp profile(u"PrefsCancel");
    const CString oldMakerKey = g_makerRegistryKey;
    // The process id in the key keeps two test runs at the same time from touching each other's
    // values.
    g_makerRegistryKey.Format(u"Software\\OrvantaPrefsMaker%lu", GetCurrentProcessId());
    AppSettings.proxyAuthenticationLogin = u"user";
    AppSettings.proxyAuthenticationPassword = u"secret";
    AppSettings.librarianLocation = u"C:\\Librarian";
    g_recentAddresses.Add(u"C:\\recent.ico");
    // The settings are saved first so that the registry holds something to compare; otherwise an
    // empty key would equal an empty key.
    SaveSettingsTable(profile.app, AppSettings);
    const std::vector<u16> settingsBefore = DumpSettings(AppSettings);
    std::vector<u16> registryBefore;
    // Two keys are read into one list, the program's own and the maker's, because settings may be
    // kept in either.
    DumpRegistry(HKEY_CURRENT_USER, u"Software\\" + u16(profile.company.GetString()), registryBefore);
    DumpRegistry(HKEY_CURRENT_USER, u16(g_makerRegistryKey.GetString()), registryBefore);
    FakeMainWindow window;
    // Any message box would be answered and recorded; the check below then fails, because
    // cancelling must not ask or announce anything.
    MessageBoxAnswers answers(2);

    int firstPage = -1;
    const INT_PTR result = RunSheet(
        [&](HWND sheet) {
            firstPage = ActivePage(sheet);
            // Every page is shown, and each but the file associations page gets at least one
            // change. Its controls are left alone.
            HWND p = ShowPage(sheet, 0);
            Click(p, IDC_PREF_NEW_ICO_DOC);
            Click(p, IDC_PREF_SHOW_STARTUP);
            SelectComboRow(p, IDC_PREF_OVERLAY, 0);
            p = ShowPage(sheet, 1);
            SelectComboRow(p, IDC_PREF_COLOR_SCHEME, 5);
            SelectComboRow(p, IDC_PREF_TRANSPARENCY_STYLE, 3);
            Click(p, IDC_PREF_PASTE_OPTIONS);
            p = ShowPage(sheet, 2);
            Click(p, IDC_PREF_SHOW_TOOLBAR);
            Click(p, IDC_PREF_DARK_DARK);
            p = ShowPage(sheet, 3);
            p = ShowPage(sheet, 4);
            // The changes cover text fields, lists, check boxes, radio buttons and the slider, so
            // each way of reading a control is at stake.
            SetDlgItemTextW(p, IDC_PREF_LIBRARIAN_PATH, u"D:\\Elsewhere");
            p = ShowPage(sheet, 5);
            SetDlgItemTextW(p, IDC_PREF_JPEG_QUALITY, u"12");
            p = ShowPage(sheet, 6);
            SendDlgItemMessageW(p, IDC_PREF_TEMP_SPACE, TBM_SETPOS, TRUE, 1);
            Click(p, IDC_PREF_USE_TEMP_FILES);
            p = ShowPage(sheet, 7);
            Click(p, IDC_PREF_USE_PROXY);
            SetDlgItemTextW(p, IDC_PREF_PROXY_PASSWORD, u"other");
            PressCancel(sheet);
        },
        window.Targets());
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(firstPage, 0);
    // Equal dumps show that the pages worked on their own copies: not one setting may have moved
    // when the sheet is cancelled.
    EXPECT_EQ(DumpSettings(AppSettings), settingsBefore);
    std::vector<u16> registryAfter;
    DumpRegistry(HKEY_CURRENT_USER, u"Software\\" + u16(profile.company.GetString()), registryAfter);
    DumpRegistry(HKEY_CURRENT_USER, u16(g_makerRegistryKey.GetString()), registryAfter);
    EXPECT_EQ(registryAfter, registryBefore);
    EXPECT_TRUE(answers.Texts().empty());
    // The welcome option was switched on page 0, but windows follow the settings only after OK, so
    // this one must still be visible.
    EXPECT_TRUE(IsWindowVisible(window.welcome));

    // OK on the Images page: the next openings start there, whatever Cancel did in between
    EXPECT_EQ(RunSheet([](HWND sheet) {
                  // Nothing is changed here; showing page 5 and pressing OK is what makes it the
                  // start page.
                  ShowPage(sheet, 5);
                  PressOk(sheet);
              }),
              IDOK);
    // Each round leaves the sheet with Cancel on page 2. The second round would open there if
    // Cancel also remembered its page.
    for (int round = 0; round < 2; ++round) {
        int opened = -1;
        RunSheet([&](HWND sheet) {
            opened = ActivePage(sheet);
            ShowPage(sheet, 2);
            PressCancel(sheet);
        });
        EXPECT_EQ(opened, 5) << round;
    }
    // The key carries the process id, so no later run would find and remove it.
    RegDeleteTreeW(HKEY_CURRENT_USER, g_makerRegistryKey);
    g_makerRegistryKey = oldMakerKey;
}

TEST_F(PreferencesTest, OkTakesBackWhatThePagesShowAndSheetHasNoHelpOrApply)
{
    // Starting values that differ from the ones chosen below, so that each check shows a real
    // change.
    AppSettings.jpegQuality = 80;
    AppSettings.coolBarText = 2;
    AppSettings.tempSpace = 11;
    BOOL helpShown = TRUE, applyShown = TRUE;
    RECT okRect = {}, cancelRect = {};
    HWND passwordField = nullptr;
    DWORD passwordStyle = 0;
    RunSheet([&](HWND sheet) {
        // These are the ids the sheet itself gives its Help button, 9, and its Apply button,
        // 0x3021.
        HWND help = GetDlgItem(sheet, 9), apply = GetDlgItem(sheet, 0x3021);
        // A button that does not exist is as good as a hidden one here.
        helpShown = help && IsWindowVisible(help);
        applyShown = apply && IsWindowVisible(apply);
        GetWindowRect(GetDlgItem(sheet, IDOK), &okRect);
        GetWindowRect(GetDlgItem(sheet, IDCANCEL), &cancelRect);
        HWND p = ShowPage(sheet, 2);
        Click(p, IDC_PREF_LABELS_NONE);
        p = ShowPage(sheet, 5);
        SetDlgItemTextW(p, IDC_PREF_JPEG_QUALITY, u"99");
        Click(p, IDC_PREF_PCD_MAXI);
        p = ShowPage(sheet, 7);
        Click(p, IDC_PREF_USE_PROXY);
        SetDlgItemTextW(p, IDC_PREF_PROXY_USER, u"someone");
        SetDlgItemTextW(p, IDC_PREF_PROXY_PASSWORD, u"hidden");
        // The style has to be read while the sheet is open, since the field is gone once the sheet
        // has closed.
        passwordField = GetDlgItem(p, IDC_PREF_PROXY_PASSWORD);
        passwordStyle = static_cast<DWORD>(GetWindowLongW(passwordField, GWL_STYLE));
        PressOk(sheet);
    });
    EXPECT_FALSE(helpShown);
    EXPECT_FALSE(applyShown);
    // OK must end where Cancel begins or before. The + 1 lets the two rectangles touch: a right
    // edge of 100 and a left edge of 100 pass.
    EXPECT_LT(okRect.right, cancelRect.left + 1);
    EXPECT_EQ(AppSettings.coolBarText, 0);
    EXPECT_EQ(AppSettings.jpegQuality, 99);
    // The largest Photo CD choice is stored as 3.
    EXPECT_EQ(AppSettings.photoCDSize, 3);
    EXPECT_EQ(AppSettings.useProxyAuthentication, 1);
    EXPECT_EQ(AppSettings.proxyAuthenticationLogin, CString(u"someone"));
    EXPECT_EQ(AppSettings.proxyAuthenticationPassword, CString(u"hidden"));
    EXPECT_TRUE(passwordStyle & ES_PASSWORD) << "the password shows only as hidden characters";
    // The page with the slider was never shown in this test, so OK must keep the value the page
    // was filled with.
    EXPECT_EQ(AppSettings.tempSpace, 11) << "an untouched slider keeps the limit";
}

TEST_F(PreferencesTest, NumberFieldsRefuseValuesOutsideTheirRange)
{
    // The ranges are 1 to 100 for the grid interval, 1 to 99 for the JPEG quality and 5 to 5000
    // for the WMF size. Both ends and the first values beyond them are tried, and one text that is
    // no number.
    struct Case {
        int page, id;
        const char16_t* text;
        bool accepted;
    } cases[] = {
        {1, IDC_PREF_GRID_INTERVAL, u"1", true},    {1, IDC_PREF_GRID_INTERVAL, u"100", true},
        {1, IDC_PREF_GRID_INTERVAL, u"0", false},   {1, IDC_PREF_GRID_INTERVAL, u"101", false},
        {1, IDC_PREF_GRID_INTERVAL, u"x", false},   {5, IDC_PREF_JPEG_QUALITY, u"1", true},
        {5, IDC_PREF_JPEG_QUALITY, u"99", true},    {5, IDC_PREF_JPEG_QUALITY, u"0", false},
        {5, IDC_PREF_JPEG_QUALITY, u"100", false},  {5, IDC_PREF_WMF_WIDTH, u"5", true},
        {5, IDC_PREF_WMF_WIDTH, u"5000", true},     {5, IDC_PREF_WMF_HEIGHT, u"4", false},
        {5, IDC_PREF_WMF_HEIGHT, u"5001", false},
    };
    for (const Case& c : cases) {
        // A fresh recorder for each case, so that the message of a refused value is not counted
        // for the next one.
        MessageBoxRecorder boxes;
        bool stillOpen = false;
        ModalScript script({[] {},
                            [&] {
                                HWND sheet = FindModalDialog();
                                SetDlgItemTextW(ShowPage(sheet, c.page), c.id, reinterpret_cast<LPCWSTR>(c.text));
                                // Sent rather than posted, so that the sheet has judged the value
                                // before the next step looks whether it is still open.
                                SendMessageW(sheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(sheet, IDOK)));
                            },
                            [&] {
                                HWND sheet = FindModalDialog();
                                stillOpen = sheet != nullptr;
                                // After a refused value the sheet stays open, and RunPreferences
                                // returns only once it is closed.
                                if (sheet) PressCancel(sheet);
                            }},
                           CancelModalDialog);
        const INT_PTR result = RunPreferences({});
        // The three checks belong together: an accepted value closes the sheet with OK and without
        // a message, a refused one gives a message and leaves the sheet open.
        EXPECT_EQ(result == IDOK, c.accepted) << Narrow(c.text);
        EXPECT_EQ(boxes.Texts().empty(), c.accepted) << Narrow(c.text);
        EXPECT_EQ(stillOpen, !c.accepted) << Narrow(c.text);
    }
    // The settings carry over from case to case, so these are the last accepted values. The
    // refused ones that followed, such as 101 for the grid, left no trace.
    EXPECT_EQ(AppSettings.defaultWmfCX, 5000);
    EXPECT_EQ(AppSettings.gridStrongerPixelCount, 100);
}

TEST_F(PreferencesTest, LanguageListOffersOnlyModulesThatExistAndKeepsAnUnlistedCode)
{
    const CString oldFolder = g_programFolder;
    const u16 folder = TestTempDir() + u"\\languages\\";
    CreateDirectoryW(reinterpret_cast<LPCWSTR>(folder.c_str()), nullptr);
    // One byte is enough: the list asks whether the module file is there, not what it contains.
    WriteFileBytes(folder + u"ResGer.dll", "x", 1);
    WriteFileBytes(folder + u"ResAra.dll", "x", 1);
    CreateDirectoryW(reinterpret_cast<LPCWSTR>((folder + u"ResFra.dll").c_str()), nullptr);   // a folder, not a module
    g_programFolder = reinterpret_cast<LPCWSTR>(folder.c_str());

    // Codes and rows are different numbers: code 5 is shown in row 2 and code 28 in row 3, because
    // languages without a module take up no row. Codes 3 and 2 have no row in this folder.
    struct Case {
        int stored;
        int selectedRow;   // -1: nothing selected
    } cases[] = {{0, 0}, {1, 1}, {5, 2}, {28, 3}, {3, -1}, {2, -1}};
    for (const Case& c : cases) {
        AppSettings.appLanguage = c.stored;
        std::vector<u16> names;
        // Starts at -2, since -1 is a valid result here and means that no row is selected.
        int row = -2;
        MessageBoxAnswers answers(1);
        RunSheet([&](HWND sheet) {
            HWND p = ShowPage(sheet, 0);
            HWND list = GetDlgItem(p, IDC_PREF_LANGUAGE);
            // The list is read in full, so that an extra row, such as one for the folder named
            // like a module, makes the comparison fail.
            for (int i = 0; i < SendMessageW(list, CB_GETCOUNT, 0, 0); ++i) {
                WCHAR text[128] = {};
                SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
                names.push_back(text);
            }
            row = ComboRow(p, IDC_PREF_LANGUAGE);
            PressOk(sheet);
        });
        const std::vector<u16> expected = {u"<Automatic>", u"English (default)", u"Deutsch (ResGer.dll)",
                                           u"العربية (ResAra.dll)"};
        EXPECT_EQ(names, expected);
        EXPECT_EQ(row, c.selectedRow) << c.stored;
        // With nothing selected the page has no code to offer. OK must then leave the stored one
        // alone instead of storing the -1 of the empty selection.
        EXPECT_EQ(AppSettings.appLanguage, c.stored) << "OK keeps the stored code";
        EXPECT_TRUE(answers.Texts().empty()) << c.stored;
    }
    // choosing a listed language stores its code
    AppSettings.appLanguage = 3;
    MessageBoxAnswers answers(1);
    RunSheet([&](HWND sheet) {
        // Starts from the unlisted code 3, so the list has no selection until row 3, the Arabic
        // module with code 28, is chosen.
        SelectComboRow(ShowPage(sheet, 0), IDC_PREF_LANGUAGE, 3);
        PressOk(sheet);
    });
    EXPECT_EQ(AppSettings.appLanguage, 28);
    // The program folder is global, and other tests look for their files there.
    g_programFolder = oldFolder;
}

TEST_F(PreferencesTest, ColorSchemeListSnapsBackFromSeparatorsAndCustomColorsSelectCustom)
{
    // The sheet opens on scheme 3, and this is the row the first separator must fall back to.
    AppSettings.transparencyColorSheme = 3;
    AppSettings.transparentColor1A = 0xBBBBBB;
    AppSettings.transparentColor2A = 0xE1E1E1;
    struct Seen {
        int afterSeparator = -2, afterSecondSeparator = -2, afterCustom = -2, afterColor = -2;
        COLORREF customFirst = 0, customSecond = 0, redFirst = 0, redSecond = 0;
    } seen;
    RunSheet([&](HWND sheet) {
        HWND p = ShowPage(sheet, 1);
        // Rows 1 and 6 are separators. A selection there is undone and goes back to the last real
        // choice.
        SelectComboRow(p, IDC_PREF_COLOR_SCHEME, 1);
        seen.afterSeparator = ComboRow(p, IDC_PREF_COLOR_SCHEME);
        SelectComboRow(p, IDC_PREF_COLOR_SCHEME, 7);   // Red
        // The buttons show the scheme's colours as soon as it is chosen. As a COLORREF 0xCCCCFF
        // has its red in the low byte, so it is a light red.
        seen.redFirst = ColorButton(p, IDC_PREF_CUSTOM_COLOR1)->m_color;
        seen.redSecond = ColorButton(p, IDC_PREF_CUSTOM_COLOR2)->m_color;
        // The fall-back must be row 7, chosen just before, and not row 3 from the opening.
        SelectComboRow(p, IDC_PREF_COLOR_SCHEME, 6);
        seen.afterSecondSeparator = ComboRow(p, IDC_PREF_COLOR_SCHEME);
        // Row 0 has no colours of its own, so the buttons keep those of the Red scheme.
        SelectComboRow(p, IDC_PREF_COLOR_SCHEME, 0);   // Custom keeps the colours
        seen.afterCustom = ComboRow(p, IDC_PREF_COLOR_SCHEME);
        seen.customFirst = ColorButton(p, IDC_PREF_CUSTOM_COLOR1)->m_color;
        seen.customSecond = ColorButton(p, IDC_PREF_CUSTOM_COLOR2)->m_color;
        // a scheme, then a colour of one's own
        SelectComboRow(p, IDC_PREF_COLOR_SCHEME, 10);
        // Stands in for the colour dialog: the button gets its new colour first and the page is
        // told afterwards, because the page may read the button when it handles the message.
        ColorButton(p, IDC_PREF_CUSTOM_COLOR2)->m_color = 0x123456;
        SendMessageW(p, WM_QV_COLORCHANGED, 0x123456, IDC_PREF_CUSTOM_COLOR2);
        seen.afterColor = ComboRow(p, IDC_PREF_COLOR_SCHEME);
        PressOk(sheet);
    });
    EXPECT_EQ(seen.afterSeparator, 3);
    EXPECT_EQ(seen.redFirst, 0xCCCCFFu);
    EXPECT_EQ(seen.redSecond, 0xFFFFFFu);
    EXPECT_EQ(seen.afterSecondSeparator, 7);
    EXPECT_EQ(seen.afterCustom, 0);
    EXPECT_EQ(seen.customFirst, 0xCCCCFFu);
    EXPECT_EQ(seen.customSecond, 0xFFFFFFu);
    EXPECT_EQ(seen.afterColor, 0);
    EXPECT_EQ(AppSettings.transparencyColorSheme, 0);
    // Changing one colour turns the scheme into a custom one but must not lose the other: 0xFFE3CB
    // came from row 10.
    EXPECT_EQ(AppSettings.transparentColor1A, 0xFFE3CBu) << "the Blue scheme's first colour stays";
    EXPECT_EQ(AppSettings.transparentColor2A, 0x123456u);
}

TEST_F(PreferencesTest, PreviewTilesTheCheckerboardOfTheChosenStyle)
{
    AppSettings.transparencyColorSheme = 0;
    // The two colours share no channel, so a mixed or swapped cell cannot be taken for the right
    // one.
    AppSettings.transparentColor1A = RGB(200, 0, 0);
    AppSettings.transparentColor2A = RGB(0, 0, 200);
    AppSettings.transparencyStyle = 1;   // cells of 8 pixels
    ClientPixels fine, coarse;
    RunSheet([&](HWND sheet) {
        HWND p = ShowPage(sheet, 1);
        HWND preview = GetDlgItem(p, IDC_PREF_PREVIEW);
        // Gives the preview time to paint before its pixels are read.
        PumpMessages(50);
        CaptureShownClient(preview, fine);
        SelectComboRow(p, IDC_PREF_TRANSPARENCY_STYLE, 2);   // cells of 16 pixels
        PumpMessages(50);
        CaptureShownClient(preview, coarse);
        SaveDialogScreenshot(sheet, "preferences_editor_preview");
        PressCancel(sheet);
    });
    // The checks below read as far as 72 pixels beyond the margin, so a smaller preview must stop
    // the test here.
    ASSERT_GT(fine.width, 6 + 64 + 20);
    ASSERT_GT(fine.height, 6 + 40);
    // The captured pixels read 0xRRGGBB, so RGB(200, 0, 0) is 0xC80000 here.
    const DWORD first = 0xC80000, second = 0x0000C8;
    const int o = 6;   // frame, inner frame and the 4-pixel margin
    EXPECT_EQ(fine.At(o, o), first);
    // With cells of 8 pixels, 8 to the right is the second colour, and 8 to the right and 8 down
    // is the first again.
    EXPECT_EQ(fine.At(o + 8, o), second);
    EXPECT_EQ(fine.At(o + 8, o + 8), first);
    EXPECT_EQ(fine.At(o + 64, o), fine.At(o, o)) << "the 64 x 64 picture repeats";
    // 72 is 64 + 8, so this point must match the one 8 pixels in, which shows that the repeated
    // picture joins without a shift.
    EXPECT_EQ(fine.At(o + 72, o + 8), fine.At(o + 8, o + 8));
    EXPECT_EQ(fine.At(0, 0), Rgb(ThemeColors.clrBorder));
    // In the coarse style 8 pixels to the right is still inside the first cell, and the colour
    // changes only at 16.
    EXPECT_EQ(coarse.At(o + 8, o), first);
    EXPECT_EQ(coarse.At(o + 16, o), second);
}

TEST_F(PreferencesTest, EmptyRecentsButtonFollowsTheBarAndTheListAndAsksFirst)
{
    // The button needs both the visible bar and a filled list. The first two cases each lack one
    // of them; the last two differ only in the answer.
    struct Case {
        int barShown;
        int entries;
        int answer;   // 1 Yes, 2 No
        BOOL enabledAtOpen;
        int entriesAfter;
    } cases[] = {
        {1, 0, 1, FALSE, 0},
        {0, 2, 1, FALSE, 2},
        {1, 2, 2, TRUE, 2},
        {1, 2, 1, TRUE, 0},
    };
    for (const Case& c : cases) {
        AppSettings.showCoolBarRecents = c.barShown;
        g_recentAddresses.RemoveAll();
        for (int i = 0; i < c.entries; ++i) g_recentAddresses.Add(u"C:\\r.ico");
        g_recentRefreshes = 0;
        MessageBoxAnswers answers(c.answer);
        // Neither TRUE nor FALSE, so a sheet that never opened fails the checks.
        BOOL enabledAtOpen = -1, enabledAfter = -1;
        PreferencesTargets targets;
        targets.refreshRecentLists = RecordRecentRefresh;
        RunSheet(
            [&](HWND sheet) {
                HWND p = ShowPage(sheet, 2);
                enabledAtOpen = Enabled(p, IDC_PREF_EMPTY_RECENTS);
                if (enabledAtOpen) Click(p, IDC_PREF_EMPTY_RECENTS);
                enabledAfter = Enabled(p, IDC_PREF_EMPTY_RECENTS);
                // The sheet is cancelled on purpose: the list is emptied at the moment of the
                // answer, and Cancel does not bring it back.
                PressCancel(sheet);
            },
            targets);
        EXPECT_EQ(enabledAtOpen, c.enabledAtOpen) << c.barShown << c.entries;
        EXPECT_EQ(g_recentAddresses.GetSize(), c.entriesAfter) << c.barShown << c.entries << c.answer;
        if (c.enabledAtOpen) {
            ASSERT_EQ(answers.Texts().size(), 1u);
            EXPECT_EQ(answers.Texts()[0], LoadText(IDS_PREF_ASK_EMPTY_RECENTS));
            // The toolbar's lists are refreshed only after a Yes, because a No changes nothing
            // they show.
            EXPECT_EQ(g_recentRefreshes, c.answer == 1 ? 1 : 0);
            // After a Yes the list is empty, so the button must turn itself off while the page is
            // still open.
            EXPECT_EQ(enabledAfter, c.answer == 1 ? FALSE : TRUE);
        }
    }
}

TEST_F(PreferencesTest, DependentControlsFollowTheirSwitches)
{
    struct Case {
        int page, sw;
        std::vector<int> dependents;
    } cases[] = {
        {1, IDC_PREF_GRID_STRONGER, {IDC_PREF_GRID_INTERVAL, IDC_PREF_GRID_EVERY, IDC_PREF_GRID_PIXELS}},
        {6, IDC_PREF_USE_TEMP_FILES,
         {IDC_PREF_TEMP_10MB, IDC_PREF_TEMP_100MB, IDC_PREF_TEMP_200MB, IDC_PREF_TEMP_SPACE, IDC_PREF_DELETE_FILES,
          IDC_PREF_EXCLUDE_REMOVABLE, IDC_PREF_EXCLUDE_NETWORK}},
        {7, IDC_PREF_USE_PROXY,
         {IDC_PREF_PROXY_USER_LABEL, IDC_PREF_PROXY_USER, IDC_PREF_PROXY_PASSWORD_LABEL, IDC_PREF_PROXY_PASSWORD}},
    };
    // The first two switches start on and the proxy starts off, so the click is tested in both
    // directions.
    AppSettings.gridStrongerLine = 1;
    AppSettings.useTempFiles = 1;
    AppSettings.useProxyAuthentication = 0;
    for (const Case& c : cases) {
        std::vector<BOOL> atOpen, afterClick;
        RunSheet([&](HWND sheet) {
            HWND p = ShowPage(sheet, c.page);
            // Read before the click, to show that the page sets up the dependent controls when it
            // opens and not only when the switch is used.
            for (int id : c.dependents) atOpen.push_back(Enabled(p, id));
            Click(p, c.sw);
            for (int id : c.dependents) afterClick.push_back(Enabled(p, id));
            PressCancel(sheet);
        });
        // True for the grid and the temporary files, false for the proxy; after one click each is
        // the opposite.
        const BOOL expectOpen = c.sw != IDC_PREF_USE_PROXY;
        for (size_t i = 0; i < c.dependents.size(); ++i) {
            EXPECT_EQ(atOpen[i], expectOpen) << c.dependents[i];
            EXPECT_EQ(afterClick[i], !expectOpen) << c.dependents[i];
        }
    }
}

TEST_F(PreferencesTest, DeleteFilesAsksThenRemovesOnlyCacheFilesOfTheSubFolders)
{
    const u16 root = TestTempDir() + u"\\cache";
    // Each of these misses the rule in one way: it lies in the root, has no hex prefix, lies too
    // deep, is in a folder with a two-letter name, is in a folder just past Z, or has seven hex
    // digits instead of eight.
    const u16 keep[] = {u"\\01234567_root.v03", u"\\A\\notes.txt", u"\\A\\deep\\89abcdef_x", u"\\a0\\01234567_x",
                        u"\\[\\01234567_x", u"\\0\\0123456_short"};
    // Folders with one character from 0 to 9 or from @ to Z count, at both ends of each range.
    // Small and capital hex digits are equal, and a read-only file is no exception.
    const u16 gone[] = {u"\\0\\0123abcd_a", u"\\Z\\DEADBEEF_b.v03", u"\\@\\00000000_c", u"\\9\\ffffffff_readonly"};
    auto make = [&] {
        // CreateDirectoryW makes one level at a time, so each folder is listed after the one that
        // holds it.
        for (const char16_t* d : {u"", u"\\0", u"\\9", u"\\@", u"\\A", u"\\A\\deep", u"\\Z", u"\\a0", u"\\["})
            CreateDirectoryW(reinterpret_cast<LPCWSTR>((root + d).c_str()), nullptr);
        for (const u16& f : keep) WriteFileBytes(root + f, "k", 1);
        for (const u16& f : gone) WriteFileBytes(root + f, "g", 1);
        // Windows refuses to delete a read-only file, so the deletion has to clear this attribute
        // first.
        SetFileAttributesW(reinterpret_cast<LPCWSTR>((root + u"\\9\\ffffffff_readonly").c_str()), FILE_ATTRIBUTE_READONLY);
    };
    make();
    AppSettings.previewTempDir = reinterpret_cast<LPCWSTR>(root.c_str());
    // No comes first: the files must survive it, and the same ones are then there for the Yes.
    for (int answer : {2, 1}) {
        MessageBoxAnswers answers(answer);
        RunSheet([&](HWND sheet) {
            Click(ShowPage(sheet, 6), IDC_PREF_DELETE_FILES);
            PressCancel(sheet);
        });
        ASSERT_EQ(answers.Texts().size(), 1u);
        EXPECT_EQ(answers.Texts()[0], LoadText(IDS_PREF_ASK_DELETE_PREVIEWS));
        for (const u16& f : keep) EXPECT_TRUE(FileExists(root + f)) << Narrow(f);
        // The files must still exist after answer 2 and be gone after answer 1; the kept ones
        // above must exist after both.
        for (const u16& f : gone) EXPECT_EQ(FileExists(root + f), answer == 2) << Narrow(f);
    }
    EXPECT_TRUE(FileExists(root + u"\\A\\deep")) << "folders stay";

    // an empty or relative folder setting deletes nothing, even beside the current folder
    make();
    WCHAR oldDirectory[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, oldDirectory);
    // With the cache as the current folder, a setting taken as a relative path would lead straight
    // to the files, so a mistake would show.
    SetCurrentDirectoryW(reinterpret_cast<LPCWSTR>(root.c_str()));
    for (const char16_t* setting : {u"", u".", u"cache", u"\\", u"Z:relative"}) {
        EXPECT_EQ(DeletePreviewCacheFiles(reinterpret_cast<LPCWSTR>(setting)), 0) << Narrow(setting);
        for (const u16& f : gone) EXPECT_TRUE(FileExists(root + f)) << Narrow(setting) << Narrow(f);
    }
    // The current folder belongs to the whole process and must be put back before the other tests
    // run.
    SetCurrentDirectoryW(oldDirectory);
    EXPECT_EQ(DeletePreviewCacheFiles(reinterpret_cast<LPCWSTR>((root + u"\\missing").c_str())), 0);
    // A closing backslash makes no difference to the path. The result counts the deleted files,
    // the four written above as deletable.
    EXPECT_EQ(DeletePreviewCacheFiles(reinterpret_cast<LPCWSTR>((root + u"\\").c_str())), 4);
}

TEST_F(PreferencesTest, ScreenshotsOfTheEightPages)
{
    g_recentAddresses.Add(u"C:\\recent.ico");
    for (const bool dark : {false, true}) {
        // Flag and theme colours are set before the sheet opens, since its pages are drawn from
        // them.
        g_darkMode = dark;
        dark ? SetDarkThemeColors() : SetLightThemeColors();
        std::vector<u16> tabs;
        RunSheet([&](HWND sheet) {
            for (int i = 0; i < kPageCount; ++i) {
                ShowPage(sheet, i);
                PumpMessages(50);
                char name[48];
                // Gives names such as preferences_page_1 and preferences_dark_page_2; pages count
                // from 1 in the names and from 0 in the loop.
                snprintf(name, sizeof name, "preferences_%spage_%d", dark ? "dark_" : "", i + 1);
                SaveDialogScreenshot(sheet, name);
                if (dark && i == 1) {
                    RECT r = {};
                    GetWindowRect(sheet, &r);
                    // This one picture is taken from the screen itself, so the sheet has to lie
                    // above all other windows.
                    SetWindowPos(sheet, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
                    PumpMessages(100);
                    SaveScreenScreenshot(r, "preferences_dark_screen_page_2");
                }
            }
            HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
            for (int i = 0; i < kPageCount; ++i) {
                WCHAR text[64] = {};
                TCITEMW item = {};
                // The tab control copies the caption into our buffer, so both the buffer and its
                // size have to be given for each item.
                item.mask = TCIF_TEXT;
                item.pszText = text;
                item.cchTextMax = 64;
                SendMessageW(tab, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
                tabs.push_back(text);
            }
            PressCancel(sheet);
        });
        // Three captions end with a space, which is part of the text and has to match as well.
        const std::vector<u16> expected = {u"General",   u"Editor", u"User Interface ", u"File Associations",
                                           u"Librarian", u"Images", u"Temporary Files ", u"Internet "};
        EXPECT_EQ(tabs, expected);
    }
    g_darkMode = FALSE;
    SetLightThemeColors();
}

// The program's own sheet in the dark look: on each of its pages, every label without an id
// (id -1) shows on the dark page rather than in a light box of its own.
TEST_F(PreferencesTest, DarkPagesShowTheirLabelsWithoutIdOnTheDarkBackground)
{
    g_darkMode = TRUE;
    SetDarkThemeColors();
    int checked = 0;
    RunSheet([&](HWND sheet) {
        // The brightness is read from the screen, so a window lying over the sheet would spoil the
        // result.
        SetWindowPos(sheet, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        for (int i = 0; i < kPageCount; ++i) {
            HWND page = ShowPage(sheet, i);
            ASSERT_NE(page, nullptr) << "page " << i + 1;
            // Forces the whole page to be painted at once; otherwise a label might be measured
            // before its background is drawn.
            RedrawWindow(sheet, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            PumpMessages(50);
            int labels = 0;
            for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                WCHAR name[32] = {};
                GetClassNameW(child, name, 32);
                const int id = GetDlgCtrlID(child);
                // An id of -1 may come back as 0xFFFF when only its low 16 bits were kept, so both
                // forms are accepted.
                if (lstrcmpiW(name, u"Static") != 0 || (id != -1 && id != 0xFFFF) || !IsWindowVisible(child)) continue;
                // Left, centred and right text are the static types 0, 1 and 2. The higher ones
                // are icons, frames and the like, which may be light.
                if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) > SS_RIGHT) continue;   // pictures and frames
                RECT r;
                GetWindowRect(child, &r);
                const double light = LightShareOfScreen(r);
                // A negative share is no measurement at all and would otherwise pass the check for
                // a small value.
                ASSERT_GE(light, 0.0);
                WCHAR text[128] = {};
                GetWindowTextW(child, text, 128);
                // The letters themselves are light, so the limit is a quarter of the area and not
                // zero.
                EXPECT_LT(light, 0.25) << "page " << i + 1 << ", label \"" << Narrow(text) << "\" paints a light box";
                ++labels;
            }
            checked += labels;
        }
        PressCancel(sheet);
    });
    // Guards against a test that passes because it found no labels: there must be more than eight
    // over all pages.
    EXPECT_GT(checked, kPageCount);
}

TEST_F(PreferencesTest, AssociationButtonDoesNothingWhereTheSystemWindowIsMissing)
{
    MessageBoxAnswers answers(1);
    bool open = false;
    RunSheet([&](HWND sheet) {
        Click(ShowPage(sheet, 3), IDC_PREF_SET_ASSOCIATIONS);
        PumpMessages(50);
        // The sheet must still be the visible modal dialog after the click, so nothing was opened
        // over it and nothing closed it.
        open = IsWindowVisible(sheet) && FindModalDialog() == sheet;
        PressCancel(sheet);
    });
    EXPECT_TRUE(open);
    EXPECT_TRUE(answers.Texts().empty());
}

TEST_F(PreferencesTest, MainWindowCommandOpensTheSheet)
{
    // Switched on first, so that one click on its box must turn it off. This shows that OK on the
    // sheet opened by the command reaches the settings.
    AppSettings.showSplashScreen = 1;
    CString caption;
    {
        CMainFrame frame;   // no window: the command still runs the sheet
        ModalScript script({[] {},
                            [&] {
                                HWND sheet = FindModalDialog();
                                WCHAR text[64] = {};
                                GetWindowTextW(sheet, text, 64);
                                caption = text;
                                Click(ShowPage(sheet, 0), IDC_PREF_SPLASH);
                                PressOk(sheet);
                            }},
                           CancelModalDialog);
        // The command goes through the frame's message map as a menu choice would; a true result
        // means that a handler took it.
        EXPECT_TRUE(frame.OnCmdMsg(ID_TOOLS_PREFERENCES, CN_COMMAND, nullptr, nullptr));
    }
    EXPECT_EQ(caption, CString(u"Preferences"));
    EXPECT_EQ(AppSettings.showSplashScreen, 0);
}

// ============================================================================= applying

// A sheet that was never shown, filled from the settings, as the command has it after OK.
struct AppliedSheet {
    // Applying works by comparing: the sheet carries the new values and the copy the old ones.
    // Both are taken when the object is made, so a test sets AppSettings before that and changes
    // the pages after it.
    CPrefsPropertySheet sheet;
    // A copy, not a reference, because applying writes to AppSettings while the old values are
    // still needed for the comparison.
    AppSettingsValues before = AppSettings;
    AppliedSheet() { FillPreferencePages(sheet, AppSettings); }
    void Apply(const PreferencesTargets& targets) { ApplyPreferences(sheet, before, targets); }
};

TEST_F(PreferencesTest, ApplyingRepaintsAndRebuildsOnlyWhatChanged)
{
    // The four flags tell which parts must react to the change: both views, the colour bar, the
    // preview bar and the pattern pictures. Everything not flagged must stay untouched.
    struct Case {
        const char* name;
        std::function<void(CPrefsPropertySheet&)> change;
        bool views, colorBar, previewBar, patterns;
    } cases[] = {
        {"nothing", [](CPrefsPropertySheet&) {}, false, false, false, false},
        {"overlay", [](CPrefsPropertySheet& s) { s.m_general.m_iconOverlayType = 0; }, true, false, false, false},
        {"background", [](CPrefsPropertySheet& s) { s.m_interface.m_backgroundColor = 0x102030; }, true, false, false, false},
        {"preview", [](CPrefsPropertySheet& s) { s.m_interface.m_previewColor = 0x102030; }, false, false, true, false},
        {"full screen", [](CPrefsPropertySheet& s) { s.m_interface.m_fullScreenColor = 0x102030; }, false, false, false, false},
        {"paste", [](CPrefsPropertySheet& s) { s.m_editor.m_showPasteOptions ^= 1; }, false, false, false, false},
        {"palette", [](CPrefsPropertySheet& s) { s.m_editor.m_showPaletteOptions ^= 1; }, false, false, false, false},
        {"order", [](CPrefsPropertySheet& s) { s.m_editor.m_winExplorerCompatibleOrder ^= 1; }, false, false, false, false},
        {"style", [](CPrefsPropertySheet& s) { s.m_editor.m_transparencyStyle = 3; }, true, true, false, true},
        {"scheme", [](CPrefsPropertySheet& s) { s.m_editor.m_transparencyColorSheme = 4; }, true, true, false, true},
        {"color 1", [](CPrefsPropertySheet& s) { s.m_editor.m_transparentColor1A = 0x336699; }, true, true, false, true},
        {"color 2", [](CPrefsPropertySheet& s) { s.m_editor.m_transparentColor2A = 0x336699; }, true, true, false, true},
        {"grid style", [](CPrefsPropertySheet& s) { s.m_editor.m_gridStyle = 2; }, true, true, false, true},
        {"grid color", [](CPrefsPropertySheet& s) { s.m_editor.m_gridColorA = 0x336699; }, true, true, false, true},
        {"stronger", [](CPrefsPropertySheet& s) { s.m_editor.m_gridStrongerLine ^= 1; }, true, true, false, true},
        {"interval", [](CPrefsPropertySheet& s) { s.m_editor.m_gridStrongerPixelCount = 3; }, true, true, false, true},
    };
    FakeMainWindow window;
    for (const Case& c : cases) {
        // Each case starts from the defaults, so that one row's change is not mixed with that of
        // the row before. The sheet has to be made after this.
        ResetSettingsToDefaults(AppSettings);
        AppliedSheet applied;
        c.change(applied.sheet);
        // Marks and update regions are set last before applying, so whatever differs afterwards
        // was caused by that call.
        MarkPatterns();
        window.Validate();
        MessageBoxAnswers answers(1);
        applied.Apply(window.Targets());
        EXPECT_EQ(FakeMainWindow::Dirty(window.view1), c.views) << c.name;
        EXPECT_EQ(FakeMainWindow::Dirty(window.view2), c.views) << c.name;
        EXPECT_EQ(FakeMainWindow::Dirty(window.colorBar), c.colorBar) << c.name;
        EXPECT_EQ(FakeMainWindow::Dirty(window.previewBar), c.previewBar) << c.name;
        // The frame holds both views and still must stay valid: only the views themselves are to
        // be repainted.
        EXPECT_FALSE(FakeMainWindow::Dirty(window.frame)) << c.name;
        // The pictures are rebuilt all together or not at all, so a count between 1 and 3 is wrong
        // in any case.
        EXPECT_EQ(RebuiltPatterns(), c.patterns ? 4 : 0) << c.name;
        EXPECT_TRUE(answers.Texts().empty()) << c.name;
    }
    // the rebuilt pictures show the new colours
    ResetSettingsToDefaults(AppSettings);
    AppliedSheet applied;
    applied.sheet.m_editor.m_transparencyStyle = 0;
    applied.sheet.m_editor.m_transparentColor1A = RGB(10, 20, 30);
    applied.sheet.m_editor.m_gridColorA = RGB(40, 50, 60);
    // Empty targets, so the pictures have to be rebuilt even without a main window.
    applied.Apply({});
    EXPECT_EQ(PixelOf(g_transparentBackground, 63, 63), 0x0A141Eu);
    // This pattern holds the inverted colour: 255 - 10, 255 - 20 and 255 - 30 are 245, 235 and
    // 225, or 0xF5EBE1.
    EXPECT_EQ(PixelOf(g_inversePattern, 0, 0), 0xF5EBE1u);
    // The dashes take the grid colour: 40, 50 and 60 are 0x28, 0x32 and 0x3C.
    EXPECT_EQ(PixelOf(g_dashBitmapH, 0, 0), 0x28323Cu);
}

TEST_F(PreferencesTest, RestartMessagesNameTheLanguageFirst)
{
    // dark chosen where Windows has no dark mode stays dark, and the message says what stays light
    struct Case {
        // The first case changes both language and dark mode and expects one message, the language
        // one. The last changes nothing and expects none.
        bool language;
        int dark;              // the option chosen: 0 unchanged, 1 light, 2 dark
        bool systemDark;       // Windows offers programs a dark mode
        UINT message;          // 0: none
    } cases[] = {{true, 2, true, IDS_PREF_LANGUAGE_CHANGED},  {false, 2, true, IDS_PREF_DARK_MODE_CHANGED},
                 {false, 2, false, IDS_PREF_DARK_MODE_LIGHT_FRAMES}, {false, 1, false, IDS_PREF_DARK_MODE_CHANGED},
                 {true, 0, false, IDS_PREF_LANGUAGE_CHANGED}, {false, 0, true, 0}};
    // Static, so that the lambda below can read it without a capture and still see the value of
    // the current case.
    static bool systemDark;
    for (const Case& c : cases) {
        ResetSettingsToDefaults(AppSettings);
        AppliedSheet applied;
        if (c.language) applied.sheet.m_general.m_appLanguage = 5;
        if (c.dark) applied.sheet.m_interface.m_darkModeOption = c.dark;
        systemDark = c.systemDark;
        MessageBoxAnswers answers(1);
        PreferencesTargets targets;
        // Replaces the question to Windows, so the result does not depend on the system the test
        // runs on.
        targets.systemOffersDarkMode = [] { return systemDark; };
        applied.Apply(targets);
        std::vector<u16> expected;
        if (c.message) expected.push_back(LoadText(c.message));
        // Comparing the whole list also catches a second message after the right one.
        EXPECT_EQ(answers.Texts(), expected) << c.language << c.dark << c.systemDark;
        if (c.message) {
            EXPECT_EQ(answers.Kinds()[0], static_cast<int>(kMessageKindInformation));
        }
        EXPECT_EQ(AppSettings.appLanguage, c.language ? 5 : 0);
        // An unchanged option expects 0, which is its default after the reset above.
        EXPECT_EQ(AppSettings.darkModeOption, c.dark);
    }
}

TEST_F(PreferencesTest, LoweringTheCacheLimitStartsTheTrimUnlessOneRuns)
{
    // Lowering the limit starts one trim; raising or keeping it starts none. In the last case 11
    // goes down to 5, but a trim is already running, so no second one starts.
    struct Case {
        int before, after;
        bool running;
        int starts;
    } cases[] = {{11, 10, false, 1}, {11, 1, false, 1}, {11, 12, false, 0}, {11, 11, false, 0}, {11, 5, true, 0}};
    for (const Case& c : cases) {
        ResetSettingsToDefaults(AppSettings);
        AppSettings.tempSpace = c.before;
        AppliedSheet applied;
        // The page holds the slider position, which counts from 0, while the setting counts from
        // 1: a limit of 10 is position 9.
        applied.sheet.m_temporary.m_tempSpaceIndex = c.after - 1;
        g_cacheTrimRunning.store(c.running ? 1 : 0);
        g_trimStarts = 0;
        PreferencesTargets targets;
        targets.startCacheTrim = RecordTrimStart;
        applied.Apply(targets);
        EXPECT_EQ(g_trimStarts, c.starts) << c.before << "->" << c.after << " running " << c.running;
        // The new limit is stored in each case, also when no trim is started.
        EXPECT_EQ(AppSettings.tempSpace, c.after);
    }
}

TEST_F(PreferencesTest, WelcomeWindowOptionHidesButNeverShowsTheWindow)
{
    // Switching off hides the window and switching on leaves a hidden one hidden. Both changes
    // clear its box, and without a change the window and the box stay as they are.
    struct Case {
        int before, after;
        bool visibleAfter, boxCleared;
    } cases[] = {{1, 0, false, true}, {0, 1, false, true}, {1, 1, true, false}};
    for (const Case& c : cases) {
        FakeMainWindow window;
        // The window starts visible, so for the switch from off to on it is hidden first; only
        // then can the test see that it is not shown.
        if (c.before == 0 && c.after == 1) ShowWindow(window.welcome, SW_HIDE);
        ResetSettingsToDefaults(AppSettings);
        AppSettings.showStartupWindow = c.before;
        AppliedSheet applied;
        applied.sheet.m_general.m_showStartupWindow = c.after;
        applied.Apply(window.Targets());
        // The window may change a little later than the call returns, so messages are pumped until
        // its visibility is the expected one.
        EXPECT_TRUE(PumpFor("the welcome window to be shown or hidden as applied",
                            [&] { return (IsWindowVisible(window.welcome) != FALSE) == c.visibleAfter; }))
            << c.before << c.after;
        EXPECT_EQ(IsDlgButtonChecked(window.welcome, IDC_WELCOME_HIDE) == BST_UNCHECKED, c.boxCleared);
        EXPECT_EQ(AppSettings.showStartupWindow, c.after);
    }
}

TEST_F(PreferencesTest, TurningTheWelcomeWindowOffHidesTheProgramsWelcomeWindow)
{
    TestProfileApp profile(u"PrefsWelcome");
    BuildStartupIcons();
    FakeMainWindow window;
    // An MDICLIENT window needs this structure at creation; 60000 is the id of its first child
    // window.
    CLIENTCREATESTRUCT ccs = {nullptr, 60000};
    HWND client = CreateWindowExW(0, u"MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 60, 400, 240,
                                  window.main, nullptr, GetModuleHandleW(nullptr), &ccs);
    HWND welcome = CreateWelcomeWindow(client);
    ASSERT_TRUE(welcome);
    ShowWindow(welcome, SW_SHOW);
    // Ticked by hand, so that the cleared box below can only come from applying the option.
    CheckDlgButton(welcome, IDC_WELCOME_HIDE, BST_CHECKED);
    AppSettings.showStartupWindow = 1;
    AppliedSheet applied;
    applied.sheet.m_general.m_showStartupWindow = 0;
    PreferencesTargets targets = window.Targets();
    targets.welcomeWindow = welcome;
    applied.Apply(targets);
    EXPECT_TRUE(PumpFor("the welcome window to hide", [&] { return !IsWindowVisible(welcome); }));
    EXPECT_EQ(IsDlgButtonChecked(welcome, IDC_WELCOME_HIDE), static_cast<UINT>(BST_UNCHECKED));
    // The welcome window is held by a global object, so it is destroyed here while its parent
    // still exists.
    g_startupDialog.DestroyWindow();
}

TEST_F(PreferencesTest, BandSwitchesShowAndHideTheBandsOrAreOnlyStoredWithoutARebar)
{
    FakeMainWindow window;
    PreferencesTargets withRebar = window.Targets();
    withRebar.applyToolbarLabelMode = RecordLabelMode;
    // Copied after the callback is set, so the rebar is the only difference between the two.
    PreferencesTargets withoutRebar = withRebar;
    withoutRebar.rebar = nullptr;

    AppliedSheet hide;
    hide.sheet.m_interface.m_showCoolBarToolbar = 0;
    hide.sheet.m_interface.m_coolBarText = 1;
    hide.Apply(withRebar);
    EXPECT_TRUE(window.BandHidden(1001));
    EXPECT_FALSE(window.BandHidden(1002));
    // Hiding a band changes the height of the bars, so a new arrangement of the windows has to be
    // requested.
    EXPECT_TRUE(g_arrangePending);
    EXPECT_EQ(g_labelModeCalls, 1);

    // Lowered by hand, so that the next check shows a new request and not the old one.
    g_arrangePending = FALSE;
    // Made after the first Apply, so its old values are those just stored: toolbar hidden, labels
    // 1. Each of the three sheets builds on the one before.
    AppliedSheet recents;
    recents.sheet.m_interface.m_showCoolBarRecents = 0;
    recents.sheet.m_interface.m_showCoolBarToolbar = 1;
    recents.Apply(withRebar);
    EXPECT_FALSE(window.BandHidden(1001));
    EXPECT_TRUE(window.BandHidden(1002));
    EXPECT_TRUE(g_arrangePending);
    EXPECT_EQ(g_labelModeCalls, 1) << "the labels did not change";

    g_arrangePending = FALSE;
    AppliedSheet stored;
    stored.sheet.m_interface.m_showCoolBarRecents = 1;
    stored.sheet.m_interface.m_showCoolBarToolbar = 0;
    stored.sheet.m_interface.m_coolBarText = 2;
    // Without a rebar all three values are stored, but the bands stay as the second sheet left
    // them, nothing is arranged, and the label callback is not called although the labels go from
    // 1 to 2.
    stored.Apply(withoutRebar);
    EXPECT_EQ(AppSettings.showCoolBarRecents, 1);
    EXPECT_EQ(AppSettings.showCoolBarToolbar, 0);
    EXPECT_EQ(AppSettings.coolBarText, 2);
    EXPECT_FALSE(window.BandHidden(1001));
    EXPECT_TRUE(window.BandHidden(1002));
    EXPECT_FALSE(g_arrangePending);
    EXPECT_EQ(g_labelModeCalls, 1);
}

// The paths are compared letter by letter: C:\Lib and C:\lib name the same folder in Windows, yet
// the change of case alone asks for a rebuild.
TEST_F(PreferencesTest, ChangedLibrarianPathAsksForItsFoldersToBeBuilt)
{
    struct Case {
        const char16_t* stored;
        const char16_t* typed;
        int rebuild;
    } cases[] = {{u"C:\\Lib", u"C:\\Lib", 0}, {u"C:\\Lib", u"C:\\lib", 1}, {u"C:\\Lib", u"D:\\Other", 1}, {u"", u"", 0}};
    for (const Case& c : cases) {
        ResetSettingsToDefaults(AppSettings);
        AppSettings.librarianLocation = reinterpret_cast<LPCWSTR>(c.stored);
        // Set to 0 for each case, so a 1 afterwards comes from this call and not from the case
        // before.
        AppSettings.rebuildNewLibrarianFolders = 0;
        AppliedSheet applied;
        applied.sheet.m_librarian.m_librarianLocation = reinterpret_cast<LPCWSTR>(c.typed);
        applied.Apply({});
        EXPECT_EQ(AppSettings.rebuildNewLibrarianFolders, c.rebuild) << Narrow(c.typed);
        EXPECT_EQ(AppSettings.librarianLocation, CString(reinterpret_cast<LPCWSTR>(c.typed)));
    }
}

namespace {

// The settings-table entry that keeps the member, or null.
const SettingDef* SettingOf(int AppSettingsValues::*member)
{
    // The entry is found by the address of the field inside AppSettings, so no name has to be
    // repeated here. The caller must allow for null.
    size_t count = 0;
    const SettingDef* table = GetSettingsTable(&count);
    for (size_t i = 0; i < count; ++i)
        if (table[i].member(AppSettings) == &(AppSettings.*member)) return &table[i];
    return nullptr;
}

// Tells the round-trip test how to move a control away from its default and how to read it back. A
// new kind needs a case in both of its switches.
enum class FieldKind { Check, OtherComboRow, OtherRadio, Number, Slider };

// One stored option of the sheet: where it is shown and the setting that keeps it.
struct PrefField {
    const char* name;
    int page, id;
    FieldKind kind;
    // A pointer to a member, so that one table row can read the same option from the saved
    // defaults and from the live settings.
    int AppSettingsValues::*member;
    const char16_t* number = nullptr;   // Number: the text typed
};

// Every option the pages store, but the language (offered only where its module exists, see
// its own test) and the colours (chosen through the colour dialog, see the colour tests).
const PrefField kPrefFields[] = {
    {"new icon at start-up", 0, IDC_PREF_NEW_ICO_DOC, FieldKind::Check, &AppSettingsValues::newIcoDocAtStartup},
    {"new browser at start-up", 0, IDC_PREF_NEW_BROWSER, FieldKind::Check, &AppSettingsValues::newFileBrowserAtStartup},
    {"welcome window", 0, IDC_PREF_SHOW_STARTUP, FieldKind::Check, &AppSettingsValues::showStartupWindow},
    {"warn types", 0, IDC_PREF_WARN_TYPES, FieldKind::Check, &AppSettingsValues::showWarnTypes},
    {"warn components", 0, IDC_PREF_WARN_COMPONENTS, FieldKind::Check, &AppSettingsValues::showWarnComponents},
    {"splash", 0, IDC_PREF_SPLASH, FieldKind::Check, &AppSettingsValues::showSplashScreen},
    {"update notice", 0, IDC_PREF_UPDATE_NOTICE, FieldKind::Check, &AppSettingsValues::displayOnlineUpdateNotification},
    {"choose icon system", 0, IDC_PREF_CHOOSE_SYSTEM, FieldKind::Check, &AppSettingsValues::chooseInitialIconSystem},
    {"choose Windows format", 0, IDC_PREF_CHOOSE_WIN_FORMAT, FieldKind::Check, &AppSettingsValues::chooseInitialWinIconFormat},
    {"choose Mac format", 0, IDC_PREF_CHOOSE_MAC_FORMAT, FieldKind::Check, &AppSettingsValues::chooseInitialMacIconFormat},
    {"maximise on open", 0, IDC_PREF_MAXIMIZE, FieldKind::Check, &AppSettingsValues::maximizeOnOpen},
    {"transfer options", 0, IDC_PREF_TRANSFER_OPTIONS, FieldKind::Check, &AppSettingsValues::showTransferOptions},
    {"overlay", 0, IDC_PREF_OVERLAY, FieldKind::OtherComboRow, &AppSettingsValues::iconOverlayType},
    {"transparency style", 1, IDC_PREF_TRANSPARENCY_STYLE, FieldKind::OtherComboRow, &AppSettingsValues::transparencyStyle},
    {"grid style", 1, IDC_PREF_GRID_STYLE, FieldKind::OtherComboRow, &AppSettingsValues::gridStyle},
    {"stronger grid line", 1, IDC_PREF_GRID_STRONGER, FieldKind::Check, &AppSettingsValues::gridStrongerLine},
    {"stronger line interval", 1, IDC_PREF_GRID_INTERVAL, FieldKind::Number, &AppSettingsValues::gridStrongerPixelCount, u"13"},
    {"paste options", 1, IDC_PREF_PASTE_OPTIONS, FieldKind::Check, &AppSettingsValues::showPasteOptions},
    {"palette options", 1, IDC_PREF_PALETTE_OPTIONS, FieldKind::Check, &AppSettingsValues::showPaletteOptions},
    {"explorer order", 1, IDC_PREF_EXPLORER_ORDER, FieldKind::Check, &AppSettingsValues::winExplorerCompatibleOrder},
    {"icon toolbar", 2, IDC_PREF_BAR_ICO, FieldKind::Check, &AppSettingsValues::showIcoToolBar},
    {"library toolbar", 2, IDC_PREF_BAR_ICL, FieldKind::Check, &AppSettingsValues::showIclToolBar},
    {"program toolbar", 2, IDC_PREF_BAR_EXE, FieldKind::Check, &AppSettingsValues::showExeToolBar},
    {"browser toolbar", 2, IDC_PREF_BAR_EXPLORER, FieldKind::Check, &AppSettingsValues::showExplorerToolBar},
    {"search toolbar", 2, IDC_PREF_BAR_SEARCH, FieldKind::Check, &AppSettingsValues::showSearchToolBar},
    {"image toolbar", 2, IDC_PREF_BAR_IMAGE, FieldKind::Check, &AppSettingsValues::showImageToolBar},
    {"main toolbar band", 2, IDC_PREF_SHOW_TOOLBAR, FieldKind::Check, &AppSettingsValues::showCoolBarToolbar},
    {"recents band", 2, IDC_PREF_SHOW_RECENTS, FieldKind::Check, &AppSettingsValues::showCoolBarRecents},
    {"toolbar labels", 2, IDC_PREF_LABELS_NONE, FieldKind::OtherRadio, &AppSettingsValues::coolBarText},
    {"dark mode", 2, IDC_PREF_DARK_AUTO, FieldKind::OtherRadio, &AppSettingsValues::darkModeOption},
    {"librarian asks deletion", 4, IDC_PREF_LIBRARIAN_ASK_DELETE, FieldKind::Check, &AppSettingsValues::librarianAskDeletion},
    {"librarian confirms save", 4, IDC_PREF_LIBRARIAN_CONFIRM_SAVE, FieldKind::Check, &AppSettingsValues::librarianConfirmSave},
    {"librarian item information", 4, IDC_PREF_LIBRARIAN_ITEM_INFO, FieldKind::Check, &AppSettingsValues::librarianItemInformation},
    {"image window", 5, IDC_PREF_LOADER_EDITOR, FieldKind::OtherRadio, &AppSettingsValues::defaultImageEditionWindowType},
    {"image size", 5, IDC_PREF_DISPLAY_SCALES, FieldKind::OtherRadio, &AppSettingsValues::defaultImageSize},
    {"JPEG quality", 5, IDC_PREF_JPEG_QUALITY, FieldKind::Number, &AppSettingsValues::jpegQuality, u"37"},
    {"WMF width", 5, IDC_PREF_WMF_WIDTH, FieldKind::Number, &AppSettingsValues::defaultWmfCX, u"321"},
    {"WMF height", 5, IDC_PREF_WMF_HEIGHT, FieldKind::Number, &AppSettingsValues::defaultWmfCY, u"123"},
    {"Photo CD size", 5, IDC_PREF_PCD_MINI, FieldKind::OtherRadio, &AppSettingsValues::photoCDSize},
    {"BMP V4 header", 5, IDC_PREF_BMP_V4, FieldKind::Check, &AppSettingsValues::saveBmp32V4Header},
    {"temporary files", 6, IDC_PREF_USE_TEMP_FILES, FieldKind::Check, &AppSettingsValues::useTempFiles},
    {"cache limit", 6, IDC_PREF_TEMP_SPACE, FieldKind::Slider, &AppSettingsValues::tempSpace},
    {"exclude removable", 6, IDC_PREF_EXCLUDE_REMOVABLE, FieldKind::Check, &AppSettingsValues::excludeTempFilesRemovable},
    {"exclude network", 6, IDC_PREF_EXCLUDE_NETWORK, FieldKind::Check, &AppSettingsValues::excludeTempFilesNetwork},
    {"proxy login", 7, IDC_PREF_USE_PROXY, FieldKind::Check, &AppSettingsValues::useProxyAuthentication},
};

}  // namespace

// Every option of every page, changed from its default and confirmed with OK, is what the
// settings hold afterwards, and is still there after the settings are stored and read again.
TEST_F(PreferencesTest, EveryOptionChangedAndConfirmedIsKeptAndStored)
{
    TestProfileApp profile(u"PrefsRoundTrip");
    const CString oldMakerKey = g_makerRegistryKey;
    g_makerRegistryKey.Format(u"Software\\OrvantaPrefsRoundTrip%lu", GetCurrentProcessId());
    // Copied before the sheet opens: the script needs it to choose a different value, and the
    // comparison to prove that the value did change.
    const AppSettingsValues defaults = AppSettings;
    FakeMainWindow window;
    MessageBoxAnswers answers(2);
    // Filled by the script from the controls, not from the table, because the number of rows and
    // the range of the slider are known only at run time.
    std::vector<int> expected(std::size(kPrefFields), -1);
    const INT_PTR result = RunSheet(
        [&](HWND sheet) {
            // The page is selected for each field, since a control exists only after its page was
            // shown once.
            for (size_t i = 0; i < std::size(kPrefFields); ++i) {
                const PrefField& f = kPrefFields[i];
                HWND page = ShowPage(sheet, f.page);
                switch (f.kind) {
                case FieldKind::Check: Click(page, f.id); break;
                case FieldKind::OtherComboRow: {
                    // the last row, or the first where the last is the default
                    const int last = static_cast<int>(SendDlgItemMessageW(page, f.id, CB_GETCOUNT, 0, 0)) - 1;
                    // With three rows and a default of 2 this picks row 0; with a default of 1 it
                    // picks row 2. Either way the row differs from the default.
                    SelectComboRow(page, f.id, last == defaults.*f.member ? 0 : last);
                    break;
                }
                case FieldKind::OtherRadio: ClickOtherRadio(page, f.id, defaults.*f.member); break;
                case FieldKind::Number: SetDlgItemTextW(page, f.id, reinterpret_cast<LPCWSTR>(f.number)); break;
                case FieldKind::Slider: {
                    // The upper end of the slider is asked for instead of written here, so the
                    // test follows a change of the range.
                    const LRESULT top = SendDlgItemMessageW(page, f.id, TBM_GETRANGEMAX, 0, 0);
                    SendDlgItemMessageW(page, f.id, TBM_SETPOS, TRUE, top);
                    break;
                }
                }
            }
            // what the pages show when OK is pressed is what the settings must hold
            for (size_t i = 0; i < std::size(kPrefFields); ++i) {
                // A second pass over all fields, after the last change was made, so that a control
                // altered by another one is read in its final state.
                const PrefField& f = kPrefFields[i];
                HWND page = ShowPage(sheet, f.page);
                switch (f.kind) {
                case FieldKind::Check: expected[i] = IsDlgButtonChecked(page, f.id) == BST_CHECKED; break;
                case FieldKind::OtherComboRow: expected[i] = ComboRow(page, f.id); break;
                case FieldKind::OtherRadio: expected[i] = CheckedRadioIndex(page, f.id); break;
                case FieldKind::Number: expected[i] = static_cast<int>(GetDlgItemInt(page, f.id, nullptr, TRUE)); break;
                case FieldKind::Slider:
                    // The slider counts from 0 and the setting from 1, hence the + 1.
                    expected[i] = static_cast<int>(SendDlgItemMessageW(page, f.id, TBM_GETPOS, 0, 0)) + 1;
                    break;
                }
            }
            // These two are text and do not fit the table of int options, so they are set and
            // compared separately.
            SetDlgItemTextW(ShowPage(sheet, 4), IDC_PREF_LIBRARIAN_PATH, u"D:\\Pictures\\Librarian");
            SetDlgItemTextW(ShowPage(sheet, 7), IDC_PREF_PROXY_USER, u"someone");
            PressOk(sheet);
        },
        window.Targets());
    // If the sheet did not end with OK, nothing was stored and each check below would fail without
    // telling more.
    ASSERT_EQ(result, IDOK);
    auto compare = [&](const char* when) {
        for (size_t i = 0; i < std::size(kPrefFields); ++i) {
            const PrefField& f = kPrefFields[i];
            // Keeps the test honest: an option left at its default would seem to be kept even if
            // OK ignored it.
            EXPECT_NE(expected[i], defaults.*f.member) << f.name << ": the test must change it";
            EXPECT_EQ(AppSettings.*f.member, expected[i]) << f.name << " " << when;
        }
        EXPECT_EQ(AppSettings.librarianLocation, CString(u"D:\\Pictures\\Librarian")) << when;
        EXPECT_EQ(AppSettings.proxyAuthenticationLogin, CString(u"someone")) << when;
    };
    compare("after OK");
    SaveSettingsTable(profile.app, AppSettings);
    // The reset between saving and loading makes sure that the values compared next come from the
    // store and not from memory.
    ResetSettingsToDefaults(AppSettings);
    LoadSettingsTable(profile.app, AppSettings, FALSE);
    // the values start-up reads before the settings (language, dark mode) are read as it does
    for (const PrefField& f : kPrefFields)
        if (const SettingDef* def = SettingOf(f.member); def && (def->flags & SETTING_STARTUP))
            AppSettings.*f.member = static_cast<int>(profile.app.GetProfileInt(def->section, def->key, -1));
    compare("read back");
    // Removes the key made for this run before the global name goes back to the old one.
    RegDeleteTreeW(HKEY_CURRENT_USER, g_makerRegistryKey);
    g_makerRegistryKey = oldMakerKey;
}

}  // namespace preferencestest
