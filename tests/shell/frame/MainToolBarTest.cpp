// The main window's cool bar: the main toolbar's layout text and its customisation, the label
// modes, the bands, and what the recently-used bar opens from a typed text or a picked entry.
#include "tests/support/TestProfile.h"
#include "tests/support/TestSupport.h"
#include "shell/frame/CoolBarMain.h"
#include "shell/frame/MainToolBar.h"
#include "common/PathUtils.h"
#include "fx/FrameWnd.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "ui/MessageBox.h"
#include "common/SystemInfo.h"
#include <algorithm>
#include <string>
#include <vector>

namespace {

// Tests the toolbar's layout parser on plain text, then builds a real cool bar in a frame and
// reads its buttons, bands, widths and pixels back with control messages. CoolBarWindow creates
// the bar from the profile and AppSettings, so a test sets those before it calls Make, and the
// resulting windows are reached through globals such as g_mainToolbar and g_recentCombo.
// AppSettings, ThemeColors and the recent list outlive a single test, which is why tests put
// values back at their end. The recently-used tests replace file opening and message boxes with
// recorders and check what was recorded.
std::vector<int> Commands(const std::vector<TBBUTTON>& buttons)
{
    std::vector<int> ids;
    for (const TBBUTTON& b : buttons) ids.push_back(b.idCommand);
    return ids;
}

// Asks the live control instead of the layout text, so the result also reflects a reset or a
// deleted button. Separators come back as command 0.
std::vector<int> ToolbarCommands(HWND toolbar)
{
    std::vector<int> ids;
    const int count = static_cast<int>(SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        TBBUTTON b{};
        SendMessageW(toolbar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&b));
        ids.push_back(b.idCommand);
    }
    return ids;
}

// New, New Library, Open, Save, Browse, -, Undo, Redo, -, Librarian, -, Cut, Copy, Paste, -,
// Compile, -, Find, Favorites, Display, -, Internet, Help, Update, Quelvar Icons, -, Properties
const std::vector<int> kDefaultCommands = {57600, 32909, 57601, 32921, 32908, 0, 57643, 57644, 0,
                                           33254, 0, 32838, 32835, 33067, 0, 32826, 0, 33145,
                                           32891, 32771, 0, 32982, 32937, 33033, 33270, 0, 33111};

// Every two characters are one upper-case hexadecimal index into the button table. "0102" gives
// entries 1 and 2, and the odd last digit of "010" is dropped. In "1D01zz020a" the pairs 1D, zz
// and 0a are skipped one by one, and the pairs after them are still read in step. 1C, or 28, is
// the last valid index, and 00 is the separator.
TEST(MainToolbarLayout, TextGivesTheButtonsAndSkipsWhatIsNotATableIndex)
{
    struct Case {
        LPCWSTR text;
        std::vector<int> commands;
    } cases[] = {
        {u"0102", {32908, 57601}},
        {u"010", {32908}},
        {u"1D01zz020a", {32908, 57601}},  // past the table, not hexadecimal, lower case
        {u"1C00", {33270, 0}},
        {u"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Commands(ParseMainToolbarLayout(c.text)), c.commands) << Narrow(u16(c.text));
    EXPECT_EQ(Commands(ParseMainToolbarLayout(kDefaultMainToolbarLayout)), kDefaultCommands);
}

TEST(MainToolbarLayout, DropDownButtonsOpenTheirMenus)
{
    const std::pair<int, int> cases[] = {{33145, 20}, {32891, 8}, {32771, 9}, {32937, 21}, {57600, 24}, {32982, 10}};
    for (auto [command, menu] : cases) EXPECT_EQ(MainToolbarDropDownMenu(command), menu) << command;
    // every drop-down button of the table has its menu
    for (const TBBUTTON& b : MainToolbarButtons)
        if (b.fsStyle & BTNS_WHOLEDROPDOWN) {
            // Stays null when the load fails, so DestroyMenu is called only for a menu that was
            // really loaded.
            HMENU menu = nullptr;
            EXPECT_NE(LoadContextMenu(menu, MainToolbarDropDownMenu(b.idCommand)), nullptr) << b.idCommand;
            if (menu) DestroyMenu(menu);
        }
}

// A frame with the cool bar on top, built from the settings in force.
struct CoolBarWindow {
    TestProfileApp profile{u"MainToolBarTest"};
    CFrameWnd* frame = new CFrameWnd;
    CMyCoolBar bar;
    explicit CoolBarWindow(LPCWSTR storedLayout = nullptr)
    {
        // The layout must be in the profile before Make, because the toolbar takes its buttons
        // from there when it is created. The profile member is declared first, so it is already
        // set up when this line runs.
        if (storedLayout) AfxGetApp()->WriteProfileString(u"specs", u"MainToolbarZV2016", storedLayout);
    }
    BOOL Make()
    {
        if (!frame->Create(nullptr, u"Cool bar", WS_OVERLAPPEDWINDOW, CRect(20, 20, 900, 300))) return FALSE;
        AfxGetApp()->m_pMainWnd = frame;
        if (!bar.Create(frame,
                        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER | RBS_BANDBORDERS |
                            RBS_VARHEIGHT | RBS_TOOLTIPS | CCS_NODIVIDER | CCS_NOPARENTALIGN,
                        CBRS_ALIGN_TOP, 0xE80E))
            return FALSE;
        frame->RecalcLayout();
        frame->ShowWindow(SW_SHOWNOACTIVATE);
        frame->UpdateWindow();
        PumpMessages(50);
        return TRUE;
    }
    // Takes down whatever Make managed to create; the handle checks cover a Make that stopped half
    // way. The main window pointer is cleared first so that it does not outlive the frame.
    ~CoolBarWindow()
    {
        if (AfxGetApp()) AfxGetApp()->m_pMainWnd = nullptr;
        if (bar.m_hWnd) bar.DestroyWindow();
        if (frame->m_hWnd) frame->DestroyWindow();
    }
    // Sends the parent of the toolbar the same WM_NOTIFY that the control would send, so the
    // customise handling can be driven without opening the dialog. The caller's structure is
    // passed by address: the handler can fill it in, and the return value is the handler's answer.
    LRESULT Notify(UINT code, NMTOOLBARW& tb)
    {
        tb.hdr.hwndFrom = g_mainToolbar;
        tb.hdr.idFrom = 2000;
        tb.hdr.code = code;
        return SendMessageW(GetParent(g_mainToolbar), WM_NOTIFY, 2000, reinterpret_cast<LPARAM>(&tb));
    }
    // Lists the band ids in their order on the bar. Hidden bands are left out, so a band that is
    // switched off gives the same result whether it is hidden or was never inserted.
    std::vector<UINT> VisibleBandIds() const
    {
        std::vector<UINT> ids;
        const int count = static_cast<int>(SendMessageW(bar.m_hWnd, RB_GETBANDCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            REBARBANDINFOW info{};
            info.cbSize = sizeof(info);
            info.fMask = RBBIM_ID | RBBIM_STYLE;
            SendMessageW(bar.m_hWnd, RB_GETBANDINFOW, i, reinterpret_cast<LPARAM>(&info));
            if (!(info.fStyle & RBBS_HIDDEN)) ids.push_back(info.wID);
        }
        return ids;
    }
};

TEST(MainToolbar, StoredLayoutIsShownAndResetRestoresAndStoresTheDefault)
{
    AppSettings.coolBarText = 1;
    {
        // This window lives in its own block so that it is gone before the second one is made;
        // both are reached through the same g_mainToolbar.
        CoolBarWindow w;
        ASSERT_TRUE(w.Make());
        EXPECT_EQ(ToolbarCommands(g_mainToolbar), kDefaultCommands);
    }
    CoolBarWindow w(u"0102");
    ASSERT_TRUE(w.Make());
    EXPECT_EQ(ToolbarCommands(g_mainToolbar), (std::vector<int>{32908, 57601}));

    NMTOOLBARW tb{};
    // A reset has to change both the buttons on screen and the stored text, so both are compared
    // with the default.
    w.Notify(TBN_RESET, tb);
    EXPECT_EQ(ToolbarCommands(g_mainToolbar), kDefaultCommands);
    EXPECT_EQ(AfxGetApp()->GetProfileString(u"specs", u"MainToolbarZV2016", u""), CString(kDefaultMainToolbarLayout));

    // a change made in the customise dialog is stored at once
    SendMessageW(g_mainToolbar, TB_DELETEBUTTON, 0, 0);
    w.Notify(TBN_TOOLBARCHANGE, tb);
    // Each button takes two characters in the text. With button 0 deleted, the stored text must be
    // the default from its third character on.
    EXPECT_EQ(AfxGetApp()->GetProfileString(u"specs", u"MainToolbarZV2016", u""),
              CString(kDefaultMainToolbarLayout + 2));
}

TEST(MainToolbar, CustomiseDialogOffersEveryTableButtonButTheSeparator)
{
    AppSettings.coolBarText = 1;
    CoolBarWindow w;
    ASSERT_TRUE(w.Make());
    // Dialog item i stands for table entry i + 1, because entry 0 is the separator. With 29
    // entries, items 0 to 27 are offered. The loop goes on through 28 and 29 to check that the
    // handler refuses an item past the end instead of reading beyond the table.
    for (int i = 0; i <= kMainToolbarButtonCount; ++i) {
        NMTOOLBARW tb{};
        tb.iItem = i;
        const LRESULT offered = w.Notify(TBN_GETBUTTONINFOW, tb);
        if (i < kMainToolbarButtonCount - 1) {
            EXPECT_EQ(offered, 1) << i;
            EXPECT_EQ(tb.tbButton.idCommand, MainToolbarButtons[i + 1].idCommand) << i;
        } else {
            EXPECT_EQ(offered, 0) << i;
        }
    }
    NMTOOLBARW tb{};
    // An answer of 1 permits the change, so buttons may be both added and removed at this
    // position.
    EXPECT_EQ(w.Notify(TBN_QUERYINSERT, tb), 1);
    EXPECT_EQ(w.Notify(TBN_QUERYDELETE, tb), 1);
}

TEST(MainToolbar, LabelModes)
{
    // The commands that show their text in mode 2; all others must stay as narrow as a plain
    // button.
    const std::vector<int> labelled = {32908, 33145, 33254, 32891, 32771, 32982, 33033, 32937, 32813, 57600, 33270};
    AppSettings.coolBarText = 2;
    // Indexes 01 to 1C put every table entry except the separator on the toolbar, so the width
    // check covers the whole table.
    CoolBarWindow w(u"0102030405060708090A0B0C0D0E0F101112131415161718191A1B1C");
    ASSERT_TRUE(w.Make());
    EXPECT_TRUE(SendMessageW(g_mainToolbar, TB_GETSTYLE, 0, 0) & TBSTYLE_LIST);
    EXPECT_TRUE(SendMessageW(g_mainToolbar, TB_GETEXTENDEDSTYLE, 0, 0) & TBSTYLE_EX_MIXEDBUTTONS);
    // in the mixed mode only the buttons that show their text are wider than the plain ones
    std::vector<int> wide;
    // Starts far above any real button width, so the first button measured replaces it.
    int narrowest = 100000;
    const int count = static_cast<int>(SendMessageW(g_mainToolbar, TB_BUTTONCOUNT, 0, 0));
    std::vector<int> widths(count);
    for (int i = 0; i < count; ++i) {
        RECT rc{};
        SendMessageW(g_mainToolbar, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&rc));
        widths[i] = rc.right - rc.left;
        narrowest = (std::min)(narrowest, widths[i]);
    }
    const std::vector<int> ids = ToolbarCommands(g_mainToolbar);
    // The narrowest button stands for one without text, and the margin of 8 pixels absorbs small
    // differences. With a narrowest width of 24, a button of 32 still counts as plain and one of
    // 33 as labelled.
    for (int i = 0; i < count; ++i)
        if (widths[i] > narrowest + 8) wide.push_back(ids[i]);
    // Both lists are sorted before the comparison, since this one is in toolbar order and the
    // expected one is not.
    std::sort(wide.begin(), wide.end());
    std::vector<int> expected = labelled;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(wide, expected);

    // no labels: the list style goes and no button is wider than another
    AppSettings.coolBarText = 0;
    // Applies the changed setting to the toolbar that already exists, so the list style must go
    // without the window being created again.
    ApplyToolbarLabelMode();
    EXPECT_FALSE(SendMessageW(g_mainToolbar, TB_GETSTYLE, 0, 0) & TBSTYLE_LIST);
    EXPECT_EQ(SendMessageW(g_mainToolbar, TB_GETEXTENDEDSTYLE, 0, 0) & TBSTYLE_EX_MIXEDBUTTONS, 0);
    AppSettings.coolBarText = 1;
}

TEST(MainToolbar, SeparatorsAreThinLinesOnTheBarBackgroundInEveryLabelMode)
{
    static const char* const kShots[] = {"main_coolbar_labels_0", "main_coolbar_labels_1", "main_coolbar_labels_2"};
    // marked colours, so that the separator's line and its background tell apart
    SetLightThemeColors();
    ThemeColors.clrControlBack = RGB(200, 30, 30);
    ThemeColors.clrCoolBarBack = RGB(30, 30, 200);
    for (int mode = 0; mode < 3; ++mode) {
        AppSettings.coolBarText = mode;
        // Entry 2, separator, entry 6, separator: item 1 is therefore a separator with a button on
        // either side.
        CoolBarWindow w(u"02000600");
        ASSERT_TRUE(w.Make());
        RedrawWindow(g_mainToolbar, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        PumpMessages(30);
        RECT rc{};
        SendMessageW(g_mainToolbar, TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&rc));
        HDC dc = GetDC(g_mainToolbar);
        // The middle of the separator's rectangle must lie on the line, and the pixels two to the
        // left and right must already be background, so the line can be at most three pixels wide.
        // For a rectangle from 24 to 32, x is 28 and the neighbours read are 26 and 30.
        const int x = (rc.left + rc.right) / 2, y = (rc.top + rc.bottom) / 2;
        EXPECT_EQ(GetPixel(dc, x, y), ThemeColors.clrControlBack) << mode;
        EXPECT_EQ(GetPixel(dc, x - 2, y), ThemeColors.clrCoolBarBack) << mode;
        EXPECT_EQ(GetPixel(dc, x + 2, y), ThemeColors.clrCoolBarBack) << mode;
        ReleaseDC(g_mainToolbar, dc);
    }
    // Drops the marked colours, so that the screenshots and later tests get the normal ones.
    SetLightThemeColors();
    // the main window's top in the three label modes, in the program's colours
    for (int mode = 0; mode < 3; ++mode) {
        AppSettings.coolBarText = mode;
        CoolBarWindow w;
        ASSERT_TRUE(w.Make());
        CRect frameRect;
        w.frame->GetWindowRect(&frameRect);
        SaveScreenScreenshot(frameRect, kShots[mode]);
    }
    AppSettings.coolBarText = 1;
}

TEST(MainCoolBar, BandsFollowTheirSettings)
{
    AppSettings.coolBarText = 1;
    // Kept so that the user-visible band settings can be put back at the end, as the blocks below
    // overwrite them.
    const int toolbar = AppSettings.showCoolBarToolbar, recents = AppSettings.showCoolBarRecents;
    {
        AppSettings.showCoolBarToolbar = 1;
        AppSettings.showCoolBarRecents = 1;
        CoolBarWindow w;
        ASSERT_TRUE(w.Make());
        // Band 1001 follows showCoolBarToolbar and band 1002 follows showCoolBarRecents. Band 1003
        // comes first here and is also expected when the toolbar is off.
        EXPECT_EQ(w.VisibleBandIds(), (std::vector<UINT>{1003, 1001, 1002}));
        EXPECT_EQ(g_mainRebar, w.bar.m_hWnd);
    }
    {
        // Only the toolbar setting changes; the recents setting is still 1 from the block above,
        // so 1002 must stay.
        AppSettings.showCoolBarToolbar = 0;
        CoolBarWindow w;
        ASSERT_TRUE(w.Make());
        EXPECT_EQ(w.VisibleBandIds(), (std::vector<UINT>{1003, 1002}));
    }
    AppSettings.showCoolBarToolbar = toolbar;
    AppSettings.showCoolBarRecents = recents;
}

TEST(MainCoolBar, BarCommandsShowBandsAndSetLabels)
{
    AppSettings.coolBarText = 1;
    AppSettings.showCoolBarToolbar = 1;
    AppSettings.showCoolBarRecents = 1;
    CoolBarWindow w;
    ASSERT_TRUE(w.Make());
    // Cleared first, so that a TRUE further down can only come from the toggle.
    g_arrangePending = FALSE;
    ToggleCoolBarBand(1002);
    EXPECT_EQ(AppSettings.showCoolBarRecents, 0);
    EXPECT_EQ(w.VisibleBandIds(), (std::vector<UINT>{1003, 1001}));
    EXPECT_TRUE(g_arrangePending);
    // The second toggle must bring the band back in its old place, not just make it visible
    // somewhere.
    ToggleCoolBarBand(1002);
    EXPECT_EQ(AppSettings.showCoolBarRecents, 1);
    EXPECT_EQ(w.VisibleBandIds(), (std::vector<UINT>{1003, 1001, 1002}));

    SetToolbarLabelModeCommand(2);
    EXPECT_EQ(AppSettings.coolBarText, 2);
    EXPECT_TRUE(SendMessageW(g_mainToolbar, TB_GETSTYLE, 0, 0) & TBSTYLE_LIST);

    // with the main toolbar hidden the label commands change nothing
    ToggleCoolBarBand(1001);
    EXPECT_EQ(w.VisibleBandIds(), (std::vector<UINT>{1003, 1002}));
    // Asks for mode 0 while mode 2 is set, so a command that wrongly took effect would show in the
    // setting.
    SetToolbarLabelModeCommand(0);
    EXPECT_EQ(AppSettings.coolBarText, 2);
    // Shows the toolbar again, so that the hidden state is not left behind for the tests that
    // follow.
    ToggleCoolBarBand(1001);
    AppSettings.coolBarText = 1;
}

TEST(RecentlyUsedBar, ListRowsOnTheSelectionOrFieldColour)
{
    SetLightThemeColors();
    ThemeColors.clrSelection = RGB(10, 200, 10);
    ThemeColors.clrWindowBack = RGB(250, 250, 240);
    CoolBarWindow w;
    ASSERT_TRUE(w.Make());
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT;
    // An index of -1 appends. In a combo that starts empty, the path becomes row 0 and the empty
    // text row 1, which are the rows drawn below.
    item.iItem = -1;
    item.pszText = const_cast<LPWSTR>(u"C:\\x\\a.ico");
    SendMessageW(g_recentCombo, CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    item.pszText = const_cast<LPWSTR>(u"");
    SendMessageW(g_recentCombo, CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made compatible with the screen, not with the new memory DC. A new memory DC holds a
    // one-pixel monochrome bitmap, so a bitmap compatible with it would lose the colours under
    // test.
    HBITMAP bmp = CreateCompatibleBitmap(screen, 200, 30);
    HGDIOBJ old = SelectObject(dc, bmp);
    struct Case {
        UINT row, state;
        COLORREF corner;
    } cases[] = {
        {0, ODS_SELECTED, RGB(10, 200, 10)},
        {0, 0, RGB(250, 250, 240)},
        {1, ODS_SELECTED, RGB(250, 250, 240)},   // an empty row is only the field colour
    };
    for (const Case& c : cases) {
        // Sent straight to the combo, so a row is painted into the memory bitmap in a chosen state
        // without dropping the list down.
        DRAWITEMSTRUCT draw{};
        draw.CtlType = ODT_COMBOBOX;
        draw.itemID = c.row;
        draw.itemState = c.state;
        draw.hDC = dc;
        draw.rcItem = {0, 0, 200, 30};
        EXPECT_TRUE(SendMessageW(g_recentCombo, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw)));
        // Reads the top right pixel of the row, away from where a short path begins on the left,
        // so it shows the row's background.
        EXPECT_EQ(GetPixel(dc, 199, 0), c.corner) << c.row << " " << c.state;
    }
    // The bitmap must be out of the DC before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    SetLightThemeColors();
}

std::vector<CString> g_opened;
// Takes the place of opening a file: it keeps the path and returns null, as no document is made.
CDocument* RecordOpen(LPCWSTR path)
{
    g_opened.push_back(path);
    return nullptr;
}
std::vector<CString> g_boxes;
int g_boxAnswer = 2;
// Takes the place of a message box: it keeps the text and answers at once with g_boxAnswer, where
// 1 is Yes and 2 is No.
int RecordBox(LPCWSTR text, int)
{
    g_boxes.push_back(text);
    return g_boxAnswer;
}

// Installs both recorders for its lifetime. The lists are cleared because they are globals that an
// earlier test may have filled. The box hook goes back to the one found before and the open hook
// to null. g_boxAnswer is left alone, so a test that depends on the answer sets it itself.
struct OpenRecorder {
    OpenRecorder()
    {
        g_opened.clear();
        g_boxes.clear();
        g_recentlyUsedOpenHook = RecordOpen;
        oldBox = SetMessageBoxTestHook(RecordBox);
    }
    ~OpenRecorder()
    {
        g_recentlyUsedOpenHook = nullptr;
        SetMessageBoxTestHook(oldBox);
    }
    MessageBoxTestHook oldBox;
};

TEST(RecentlyUsedBar, TypedTextOpensInTheCurrentFolderOrAsItStands)
{
    TestProfileApp profile{u"MainToolBarTest"};
    OpenRecorder rec;
    const CString folder = CString(TestTempDir().c_str());
    AppSettings.currentOpenDirectory = folder;

    OpenTypedEntry(u"  a.ico ");
    ASSERT_EQ(g_opened.size(), 1u);
    CString expected = folder;
    // A folder may already end in a backslash, as a drive's root does, and must not get a second
    // one.
    if (expected.Right(1) != u"\\") expected += u"\\";
    expected += u"a.ico";
    EXPECT_EQ(g_opened[0].CompareNoCase(expected), 0) << Narrow(u16(g_opened[0]));

    // a folder's full path opens unchanged
    g_opened.clear();
    OpenTypedEntry(folder);
    ASSERT_EQ(g_opened.size(), 1u);
    EXPECT_EQ(g_opened[0], folder);

    // a path without a drive is refused with a message
    for (LPCWSTR bad : {u"x\\y.ico", u"x/y.ico"}) {
        // Emptied for each text, so the single box counted below belongs to this text and not to
        // the one before.
        g_opened.clear();
        g_boxes.clear();
        OpenTypedEntry(bad);
        EXPECT_TRUE(g_opened.empty()) << Narrow(u16(bad));
        ASSERT_EQ(g_boxes.size(), 1u);
        EXPECT_NE(g_boxes[0].Find(u"Filename is incorrect or not a full pathname."), -1);
    }

    // nothing for an empty text
    g_opened.clear();
    OpenTypedEntry(u"   ");
    EXPECT_TRUE(g_opened.empty());
}

TEST(RecentlyUsedBar, LongTypedPathIsTakenWhole)
{
    OpenRecorder rec;
    // The loop adds five characters at a time to the first three and stops at 303; with the file
    // name the path has 311. That is well beyond the classic MAX_PATH of 260, so a fixed buffer of
    // that size would cut it short.
    CString path = u"C:\\";
    while (path.GetLength() < 300) path += u"deep\\";
    path += u"File.ico";
    OpenTypedEntry(path);
    ASSERT_EQ(g_opened.size(), 1u);
    EXPECT_EQ(g_opened[0].CompareNoCase(path), 0);
}

TEST(RecentlyUsedBar, PickedEntryWhoseFileIsGoneAsksToRemoveIt)
{
    OpenRecorder rec;
    const CString gone = CString(TestTempDir().c_str()) + u"\\gone.ico";
    // Makes sure the file is missing even if something left it there; if it does not exist, the
    // failed call does no harm.
    DeleteFileW(gone);
    // The list is global, so it is emptied to make the missing file entry 0 and the address entry
    // 1.
    g_recentAddresses.RemoveAll();
    g_recentAddresses.Add(gone);
    g_recentAddresses.Add(u"https://example.invalid/x.ico");

    g_boxAnswer = 2;   // No
    // After No, the box has named the path, both entries are still listed and nothing was opened.
    OpenRecentEntry(0);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].Find(gone), -1);
    EXPECT_EQ(g_recentAddresses.GetSize(), 2);
    EXPECT_TRUE(g_opened.empty());

    g_boxAnswer = 1;   // Yes
    // After Yes, entry 0 is removed and the address moves up into its place, which is why the next
    // call uses index 0 again.
    OpenRecentEntry(0);
    ASSERT_EQ(g_recentAddresses.GetSize(), 1);
    EXPECT_TRUE(g_opened.empty());

    // an address is opened without a look on the disk
    OpenRecentEntry(0);
    ASSERT_EQ(g_opened.size(), 1u);
    EXPECT_EQ(g_opened[0], CString(u"https://example.invalid/x.ico"));
    g_recentAddresses.RemoveAll();
}

}  // namespace
