// The welcome window inside an MDI client: its columns, what its buttons reach, the tip of the
// day, "Clear List", hiding it, and the timer's showing and hiding.
#include "tests/support/PumpUntil.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestProfile.h"
#include "tests/ui/MessageBoxTestSupport.h"
#include "common/DisplayScale.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "iconmodel/templates/ZvTemplate.h"
#include "resources/splash_ids.h"
#include "shell/AppHooks.h"
#include "shell/NewDocumentRequest.h"
#include "shell/Welcome.h"
#include <string>

namespace welcometest {

// What reached the main window and the installed actions.
struct Record {
    std::vector<UINT> commands;
    std::vector<u16> opened;
    std::vector<int> fromImage;
    std::vector<u16> librarianFolders;
    int promptCount = 0;
    // Stays -1 while no pop-up has been opened, so a click that brings up no menu differs from one
    // that brings up an empty menu (0).
    int menuItems = -1;
    UINT firstMenuId = 0;
    u16 firstMenuText;
    UINT firstMenuState = 0;
};
// The window procedure and the installed actions are plain functions with no context argument, so
// they all report through this one global. SetUp replaces it before each test, and a test that
// clicks several times resets it in between.
Record g_record;

// Plays the program's main window: it notes each command instead of carrying it out, and reads a
// pop-up menu at the moment it is about to open.
LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_COMMAND:
        // The low word is the command id; the notification code in the high word is dropped, so a
        // button and a menu item with the same id look alike here.
        g_record.commands.push_back(LOWORD(wp));
        return 0;
    case WM_INITMENUPOPUP: {
        // This message arrives once the menu is filled but before it is displayed, so the items
        // can be read without any drawing or mouse input.
        HMENU menu = reinterpret_cast<HMENU>(wp);
        g_record.menuItems = GetMenuItemCount(menu);
        g_record.firstMenuId = GetMenuItemID(menu, 0);
        WCHAR text[64] = {};
        GetMenuStringW(menu, 0, text, 64, MF_BYPOSITION);
        g_record.firstMenuText = text;
        g_record.firstMenuState = GetMenuState(menu, 0, MF_BYPOSITION);
        // A pop-up menu runs its own message loop and the click that opened it does not return
        // until that loop ends. The posted cancel and EndMenu end it, otherwise the test would
        // hang on an open menu.
        PostMessageW(hwnd, WM_CANCELMODE, 0, 0);
        EndMenu();
        return 0;
    }
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT CALLBACK DocumentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return DefMDIChildProcW(hwnd, msg, wp, lp);
}

// Both are made once in SetUpTestSuite. The MDI client is a child of the main window, so
// destroying g_main takes it along.
HWND g_main = nullptr;
HWND g_client = nullptr;

// Any path containing "://" gives -1, everything else the same index 3, so the tests need no real
// files or file types.
int KindImage(LPCWSTR path)
{
    return u16(path).find(u"://") != u16::npos ? -1 : 3;
}

void Open(LPCWSTR path) { g_record.opened.push_back(path); }
void FromImage(int system) { g_record.fromImage.push_back(system); }
// Takes the place of the file dialog: checks what the caller asks for, adds two fixed paths and
// returns TRUE as if the user had confirmed. The list has to arrive empty, or the counts checked
// later would be off.
BOOL Prompt(CStringArray& files, CString&, UINT titleId, int filterKind, LPCWSTR extension, CWnd*)
{
    ++g_record.promptCount;
    EXPECT_EQ(titleId, 56175u);
    EXPECT_EQ(filterKind, 1);
    EXPECT_EQ(files.GetSize(), 0);
    EXPECT_EQ(u16(extension), u"bmp");
    files.Add(u"C:\\pictures\\a.png");
    files.Add(u"C:\\pictures\\b.png");
    return TRUE;
}
void GoToFolder(const CString& folder) { g_record.librarianFolders.push_back(folder.GetString()); }

// One welcome window serves the whole suite, since making it needs icons, a profile and an MDI
// client. Whatever a test changes in that window or in the globals therefore reaches the next test
// unless SetUp resets it or the test puts it back.
class Welcome : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        PrepareDialogLook();
        BuildStartupIcons();
        s_profile = new TestProfileApp(u"Welcome");
        // the icon-pack column, as if read from the settings: a Librarian folder, one that would
        // leave the Librarian, a web page and the default form without an address
        g_iconPacks.RemoveAll();
        // The packs must be listed before CreateWelcomeWindow below: SetUp rebuilds just the
        // recent files, so the pack buttons date from the window's creation. They take consecutive
        // ids from 1050 in list order, which makes "Business Icons;" 1053.
        g_iconPacks.Add(u"Flags NEW;pack;Flags");
        g_iconPacks.Add(u"Escape;pack;..\\..\\Windows");
        g_iconPacks.Add(u"Online;https://example.invalid/pack");
        g_iconPacks.Add(u"Business Icons;");

        WNDCLASSW wc = {};
        wc.lpfnWndProc = MainProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = u"WelcomeTestMain";
        RegisterClassW(&wc);
        wc.lpfnWndProc = DocumentProc;
        wc.lpszClassName = u"WelcomeTestDocument";
        RegisterClassW(&wc);
        g_main = CreateWindowExW(0, u"WelcomeTestMain", u"Main", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 1000, 700,
                                 nullptr, nullptr, wc.hInstance, nullptr);
        // An MDI client must be given this structure when it is created. There is no window menu,
        // and MDI children get ids from 60000 up, far from the button ids used here.
        CLIENTCREATESTRUCT ccs = {nullptr, 60000};
        g_client = CreateWindowExW(0, u"MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 980, 660, g_main,
                                   nullptr, wc.hInstance, &ccs);
        // Shown without taking the focus. It must be visible because IsWindowVisible is false for
        // a child whose parent is hidden, and several tests rely on that call for the welcome
        // window.
        ShowWindow(g_main, SW_SHOWNA);
        ASSERT_TRUE(CreateWelcomeWindow(g_client));
        EXPECT_FALSE(IsWindowVisible(g_startupDialog.m_hWnd));
    }
    static void TearDownTestSuite()
    {
        // The welcome window goes before its parent, while its C++ object can still detach in an
        // orderly way. The actions and the Librarian hook are then cleared, so later suites do not
        // call into this one.
        g_startupDialog.DestroyWindow();
        DestroyWindow(g_main);
        g_welcomeActions = WelcomeActions();
        g_shellHooks.librarianGoToFolder = nullptr;
        delete s_profile;
    }
    void SetUp() override
    {
        g_record = Record();
        // Starts from empty actions, so that nothing a previous test installed survives beside the
        // four set below.
        g_welcomeActions = WelcomeActions();
        g_welcomeActions.kindImageIndex = KindImage;
        g_welcomeActions.openDocument = Open;
        g_welcomeActions.newIconFromImageFile = FromImage;
        g_welcomeActions.promptOpenFileNames = Prompt;
        g_shellHooks.librarianGoToFolder = GoToFolder;
        g_recentAddresses.RemoveAll();
        // Emptying the array does not touch the existing buttons, so the column is rebuilt. This
        // comes after the actions are installed, so that the rebuild runs with this suite's
        // KindImage.
        g_startupDialog.RebuildRecentButtons();
        // CheckBoxTurnsTheWindowOff leaves this at 0.
        AppSettings.showStartupWindow = 1;
    }

    // Gives null when no child has the id, so the tests also use it to ask whether a button exists
    // at all.
    static HWND Item(int id) { return GetDlgItem(g_startupDialog.m_hWnd, id); }
    // A click as the user makes it, then the window's queued work.
    static void Click(int id)
    {
        HWND button = Item(id);
        ASSERT_TRUE(button) << id;
        // Just the press is sent, at a point inside the button, with no release. What the button
        // posts in answer is handled by the pumping that follows, so the results can be read as
        // soon as Click returns.
        SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        PumpMessages(50);
    }
    static void SetRecent(std::initializer_list<const char16_t*> paths)
    {
        g_recentAddresses.RemoveAll();
        for (const char16_t* p : paths) g_recentAddresses.Add(p);
        g_startupDialog.RebuildRecentButtons();
    }
    static TestProfileApp* s_profile;
};
TestProfileApp* Welcome::s_profile = nullptr;

// Shown by its own style (the hidden welcome window hides every child from IsWindowVisible).
bool Shown(HWND window) { return window && (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE); }

u16 TooltipOf(HWND button)
{
    // FromHandlePermanent finds just windows already attached to a C++ object and gives null
    // otherwise. The cast passes that null on, so a missing button or one of another class yields
    // an empty text instead of a crash.
    auto* flyover = dynamic_cast<CQvFlyoverButton*>(CWnd::FromHandlePermanent(button));
    return flyover ? u16(flyover->m_tooltip.GetString()) : u16();
}

TEST_F(Welcome, RecentColumnSkipsAddressesKeepsFourteenAndShowsClearListOnlyWithFiles)
{
    // an address, then a file: the file's button is the first one
    SetRecent({u"https://example.invalid/icons/star.ico", u"C:\\icons\\star.ico"});
    // Ids count the buttons shown, not the places in the list: the file is second in the list but
    // gets 1020, because the address before it takes no id.
    ASSERT_TRUE(Item(1020));
    EXPECT_EQ(TooltipOf(Item(1020)), u"C:\\icons\\star.ico");
    EXPECT_FALSE(Item(1021));
    EXPECT_TRUE(Shown(Item(IDC_WELCOME_CLEAR_LIST)));
    EXPECT_TRUE(Item(IDC_WELCOME_OPEN_FILES));

    // twenty files: the first fourteen
    g_recentAddresses.RemoveAll();
    for (int i = 0; i < 20; ++i) g_recentAddresses.Add(CString(u"C:\\icons\\") + CString(std::to_string(i).c_str()) + u".ico");
    g_startupDialog.RebuildRecentButtons();
    for (int id = 1020; id <= 1033; ++id) EXPECT_TRUE(Item(id)) << id;
    EXPECT_FALSE(Item(1034));
    // The fourteenth button is 1020 + 13 = 1033 and shows the file numbered 13, so the list is cut
    // at its end and keeps its order.
    EXPECT_EQ(TooltipOf(Item(1033)), u"C:\\icons\\13.ico");
    RECT last = {}, open = {};
    GetWindowRect(Item(1033), &last);
    GetWindowRect(Item(IDC_WELCOME_OPEN_FILES), &open);
    EXPECT_GT(open.top, last.top);   // "Open Files..." comes below them

    // nothing recent: only "Open Files...", and no "Clear List"
    SetRecent({});
    EXPECT_FALSE(Item(1020));
    EXPECT_TRUE(Item(IDC_WELCOME_OPEN_FILES));
    EXPECT_FALSE(Shown(Item(IDC_WELCOME_CLEAR_LIST)));
}

TEST_F(Welcome, ClickingARecentFileHidesTheWindowAndOpensIt)
{
    SetRecent({u"https://example.invalid/x.ico", u"C:\\icons\\star.ico"});
    ShowWindow(g_startupDialog.m_hWnd, SW_SHOWNA);
    Click(1020);
    ASSERT_EQ(g_record.opened.size(), 1u);
    EXPECT_EQ(g_record.opened[0], u"C:\\icons\\star.ico");
    EXPECT_FALSE(IsWindowVisible(g_startupDialog.m_hWnd));
}

TEST_F(Welcome, ButtonsReachTheirCommandsAndAssistants)
{
    // Each row pairs a button with the command the main window should receive. Buttons 1010 and
    // 1011 call an action directly and send no command; 1012 and 1013 first ask for files and then
    // send 57600.
    struct Case {
        int button;
        UINT command;   // 0: none
    } cases[] = {{1000, 33322}, {1001, 33323}, {1002, 33346}, {1003, 33400}, {1004, 32909},
                 {1014, 33418}, {1039, 57601}, {1010, 0},     {1011, 0},     {1012, 57600}, {1013, 57600}};
    for (const Case& c : cases) {
        g_record = Record();
        Click(c.button);
        if (c.command) {
            // Comparing whole vectors also catches a command that is sent twice.
            EXPECT_EQ(g_record.commands, std::vector<UINT>{c.command}) << c.button;
        } else {
            EXPECT_TRUE(g_record.commands.empty()) << c.button;
        }
        if (c.button == 1010 || c.button == 1011) {
            // The action receives the button's offset: 1010 passes 0 and 1011 passes 1.
            EXPECT_EQ(g_record.fromImage, std::vector<int>{c.button - 1010});
        }
        if (c.button == 1012 || c.button == 1013) {
            // the chosen images wait in the new-document request for File New
            EXPECT_EQ(g_record.promptCount, 1);
            // Button 1013 is clicked after 1012 and two files are expected again, not four, so
            // each request has to start its list afresh.
            ASSERT_EQ(NewDocumentRequest.imageFiles.GetSize(), 2);
            EXPECT_EQ(u16(NewDocumentRequest.imageFiles[1].GetString()), u"C:\\pictures\\b.png");
            EXPECT_EQ(NewDocumentRequest.kind, c.button - 1012);
        }
    }
}

TEST_F(Welcome, TemplateButtonPopsUpAtMostThirtyNames)
{
    g_templateNames.RemoveAll();
    // Click returns once MainProc has ended the menu, so the recorded item count and first item
    // are ready to check on the next line.
    Click(IDC_WELCOME_NEW_TEMPLATE);   // no templates: the pop-up says so with one greyed item
    EXPECT_EQ(g_record.menuItems, 1);
    EXPECT_EQ(g_record.firstMenuId, 50200u);
    EXPECT_EQ(g_record.firstMenuText, u"(empty)");
    EXPECT_TRUE(g_record.firstMenuState & MF_GRAYED);
    // Thirty-five names are five more than the menu takes; the first thirty are kept, with ids
    // from 50200 on.
    for (int i = 0; i < 35; ++i) g_templateNames.Add(CString(u"Template ") + CString(std::to_string(i).c_str()));
    Click(IDC_WELCOME_NEW_TEMPLATE);
    EXPECT_EQ(g_record.menuItems, 30);
    EXPECT_EQ(g_record.firstMenuId, 50200u);
    EXPECT_EQ(g_record.firstMenuText, u"Template 0");
    g_templateNames.RemoveAll();
}

TEST_F(Welcome, TipOfTheDayShowsTheStoredIndexAndStoresTheNext)
{
    // Index 62 is the last tip, so the one stored after it is 0. The indexes 500 and -3 lie
    // outside the list and count as 0: they show the same text as 0 and store 1.
    struct Case {
        int stored;
        UINT shownId;
        int next;
    } cases[] = {{62, 59253, 0}, {0, 59261, 1}, {10, 59201, 11}, {500, 59261, 1}, {-3, 59261, 1}};
    for (const Case& c : cases) {
        // Must be set before the window is made, because creation itself picks the tip and stores
        // the next index.
        AppSettings.indexOfTheTip = c.stored;
        CQvStartupDialog window;
        ASSERT_TRUE(window.CreateInClient(CWnd::FromHandle(g_client)));
        CString expected;
        AfxLoadString(c.shownId, expected);
        // Without this, a missing string resource would compare equal to an empty tip and the test
        // would pass for nothing.
        EXPECT_FALSE(expected.IsEmpty());
        EXPECT_EQ(g_tipText, expected) << c.stored;
        EXPECT_EQ(AppSettings.indexOfTheTip, c.next) << c.stored;
        window.DestroyWindow();
    }
    // "Next Tip" shows the current entry and moves on, wrapping after the last
    AppSettings.indexOfTheTip = 62;
    SendMessageW(g_startupDialog.m_hWnd, WM_COMMAND, IDC_WELCOME_NEXT_TIP, 0);
    CString last;
    AfxLoadString(59253, last);
    EXPECT_EQ(g_tipText, last);
    EXPECT_EQ(AppSettings.indexOfTheTip, 0);
}

// The help topics and the maker's pages open at addresses of the settings (the program ships
// neither): a link or web entry without its address is greyed, never enabled and silent.
TEST_F(Welcome, LinksAndWebEntriesWithoutTheirAddressAreGreyed)
{
    // The settings are global and the cases overwrite five addresses, so the whole set is copied
    // here and put back at the end.
    const AppSettingsValues saved = AppSettings;
    const int helpLinks[] = {6149, 6150, 6151, 6152, 6153, 6154, 6158, 6159, 6160};
    const struct {
        LPCWSTR help, site, companion;
        BOOL helpOn, siteOn, companionOn;
    } cases[] = {
        {u"", u"", u"", FALSE, FALSE, FALSE},
        {u"https://help.example/orvanta", u"https://www.example", u"https://companion.example/", TRUE, TRUE, TRUE},
        // a setting that is no web address never reaches the shell
        {u"C:\\help.chm", u"file:///C:/", u"notepad.exe", FALSE, FALSE, FALSE},
    };
    for (const auto& c : cases) {
        AppSettings.helpPageAddress = c.help;
        AppSettings.webSiteAddress = c.site;
        AppSettings.companionProductAddress = c.companion;
        // These two stay empty in all the cases, which shows that their links depend on their own
        // addresses and not on the help or web site address.
        AppSettings.tutorialsAddress = AppSettings.faqAddress = u"";
        // A new window for each case, made after the settings are changed, so the state tested is
        // the one given at creation.
        CQvStartupDialog window;
        ASSERT_TRUE(window.CreateInClient(CWnd::FromHandle(g_client)));
        auto enabled = [&](int id) { return ::IsWindowEnabled(::GetDlgItem(window.m_hWnd, id)); };
        for (int id : helpLinks) EXPECT_EQ(enabled(id), c.helpOn) << id << " " << Narrow(c.help);
        EXPECT_EQ(enabled(IDC_WELCOME_LINK_COMPANION), c.companionOn) << Narrow(c.companion);
        EXPECT_FALSE(enabled(IDC_WELCOME_LINK_TUTORIALS));
        EXPECT_FALSE(enabled(IDC_WELCOME_LINK_FAQ));
        EXPECT_EQ(enabled(IDC_WELCOME_MORE_PACKS), c.siteOn) << Narrow(c.site);
        // the packs: a Librarian folder, another, a web page with its address, one without
        EXPECT_TRUE(enabled(IDC_WELCOME_PACK_FIRST));
        // Offsets follow the order of g_iconPacks: +2 is "Online" with its https address, +3 is
        // "Business Icons;" whose address is empty.
        EXPECT_TRUE(enabled(IDC_WELCOME_PACK_FIRST + 2));
        EXPECT_FALSE(enabled(IDC_WELCOME_PACK_FIRST + 3));
        window.DestroyWindow();
    }
    AppSettings = saved;
}

TEST_F(Welcome, ClearListAsksFirstAndEmptiesTheListOnYes)
{
    SetRecent({u"C:\\icons\\a.ico", u"C:\\icons\\b.ico"});
    {
        // Answers the message boxes that come up while it is in scope and collects their texts.
        // Without it the box would wait for a user.
        MessageBoxAnswers answers(2);   // No
        SendMessageW(g_startupDialog.m_hWnd, WM_COMMAND, IDC_WELCOME_CLEAR_LIST, 0);
        ASSERT_EQ(answers.Texts().size(), 1u);
        EXPECT_EQ(answers.Texts()[0], u"Are you sure you want to delete the list of recently opened projects?");
        EXPECT_EQ(g_recentAddresses.GetSize(), 2);
        // The second file's button is still there, so answering No leaves both the list and the
        // column as they were.
        EXPECT_TRUE(Item(1021));
    }
    {
        MessageBoxAnswers answers(1);   // Yes
        SendMessageW(g_startupDialog.m_hWnd, WM_COMMAND, IDC_WELCOME_CLEAR_LIST, 0);
        EXPECT_EQ(g_recentAddresses.GetSize(), 0);
        EXPECT_FALSE(Item(1020));
        EXPECT_FALSE(Shown(Item(IDC_WELCOME_CLEAR_LIST)));
        // an empty list is not asked about
        SendMessageW(g_startupDialog.m_hWnd, WM_COMMAND, IDC_WELCOME_CLEAR_LIST, 0);
        // Still the one text from the first command, so the second command brought up no box.
        EXPECT_EQ(answers.Texts().size(), 1u);
    }
}

TEST_F(Welcome, CheckBoxTurnsTheWindowOff)
{
    HWND welcome = g_startupDialog.m_hWnd;
    ShowWindow(welcome, SW_SHOWNA);
    SendMessageW(Item(IDC_WELCOME_HIDE), BM_CLICK, 0, 0);
    // The setting may change from queued work after the click, so the test pumps messages until it
    // does instead of checking at once.
    EXPECT_TRUE(PumpFor("the box to turn the welcome window off", [] { return AppSettings.showStartupWindow == 0; }));
    EXPECT_FALSE(IsWindowVisible(welcome));
    // The suite's other tests share this window, so the box is cleared again.
    CheckDlgButton(welcome, IDC_WELCOME_HIDE, BST_UNCHECKED);
}

TEST_F(Welcome, IconPackEntriesOpenTheirLibrarianFolderOnlyInsideObjects)
{
    const CString savedRoot = g_librarianRoot;
    g_librarianRoot = CString(TestTempDir().c_str()) + u"\\librarian\\";
    // CreateDirectoryW makes one level at a time, so the folders are created from the outermost
    // inwards.
    CreateDirectoryW(g_librarianRoot, nullptr);
    CreateDirectoryW(g_librarianRoot + u"Objects", nullptr);
    CreateDirectoryW(g_librarianRoot + u"Objects\\Flags", nullptr);
    // The click on this pack is expected to do two things, go to the folder and open its
    // _Readme.html, so the file has to exist first.
    ASSERT_TRUE(WriteFileBytes(u16((g_librarianRoot + u"Objects\\Flags\\_Readme.html").GetString()), "<p>", 3));

    EXPECT_TRUE(Item(1050) && Item(1051) && Item(1052) && Item(1053) && Item(IDC_WELCOME_MORE_PACKS));
    auto* flags = dynamic_cast<CQvFlyoverButton*>(CWnd::FromHandlePermanent(Item(1050)));
    ASSERT_TRUE(flags);
    EXPECT_TRUE(flags->m_badge);
    EXPECT_EQ(flags->m_imageIndex, 13);

    Click(1050);
    // The entry names just "Flags"; the Librarian receives it with "Objects\" in front.
    EXPECT_EQ(g_record.librarianFolders, std::vector<u16>{u"Objects\\Flags"});
    ASSERT_EQ(g_record.opened.size(), 1u);
    EXPECT_EQ(g_record.opened[0], u16((g_librarianRoot + u"Objects\\Flags\\_Readme.html").GetString()));

    // Clears what the first click recorded, so that the empty lists below speak for the next three
    // clicks alone.
    g_record = Record();
    Click(1051);   // "..\..\Windows" would leave the Librarian: nothing happens
    Click(1053);   // no address: nothing happens
    Click(IDC_WELCOME_MORE_PACKS);   // no web-site address set: nothing happens
    EXPECT_TRUE(g_record.librarianFolders.empty());
    EXPECT_TRUE(g_record.opened.empty());
    g_librarianRoot = savedRoot;
}

TEST(WelcomeEntries, IconPackEntriesAndLibrarianFolders)
{
    struct Case {
        const char16_t* text;
        const char16_t* label;
        BOOL web;
        const char16_t* address;
        const char16_t* folder;
    } cases[] = {
        {u"Web;https://example.invalid/a", u"Web", TRUE, u"https://example.invalid/a", u""},
        {u"Three;https://example.invalid/b;x", u"Three", TRUE, u"https://example.invalid/b", u""},
        {u"Lib NEW;x;Animals\\Cats", u"Lib NEW", FALSE, u"", u"Animals\\Cats"},
        {u"Old;http://example.invalid", u"Old", TRUE, u"http://example.invalid", u""},
        {u"Upper;HTTPS://example.invalid;F", u"Upper", FALSE, u"", u"F"},   // compared case-sensitively
        {u"Bare", u"Bare", TRUE, u"", u""},
    };
    for (const Case& c : cases) {
        const IconPackEntry e = ParseIconPackEntry(c.text);
        EXPECT_EQ(u16(e.label.GetString()), c.label) << Narrow(c.text);
        EXPECT_EQ(e.web, c.web) << Narrow(c.text);
        EXPECT_EQ(u16(e.address.GetString()), c.address) << Narrow(c.text);
        EXPECT_EQ(u16(e.folder.GetString()), c.folder) << Narrow(c.text);
    }
    // an entry's folder stays below "Objects\"
    struct Folder {
        const char16_t* folder;
        BOOL safe;
    } folders[] = {{u"Flags", TRUE},      {u"Animals\\Cats", TRUE}, {u"", FALSE},           {u"..", FALSE},
                   {u"a\\..\\..\\b", FALSE}, {u"a/../b", FALSE},      {u"\\Windows", FALSE}, {u"C:\\Windows", FALSE}};
    // Refused are an empty folder, a ".." step written with either slash, a leading backslash and
    // a drive letter. "a\..\..\b" shows that ".." is caught in the middle of a path too.
    for (const Folder& f : folders) EXPECT_EQ(IsIconPackFolderSafe(f.folder), f.safe) << Narrow(f.folder);
    // only https addresses are handed to the shell
    for (const char16_t* address : {u"", u"https://", u"http://example.invalid", u"C:\\Windows\\notepad.exe", u"file:///C:/x"})
        EXPECT_FALSE(OpenHttpsAddress(address)) << Narrow(address);
}

TEST_F(Welcome, LooksInLightAndDarkTheme)
{
    SetRecent({u"C:\\icons\\star.ico", u"C:\\icons\\folder.icl"});
    HWND welcome = g_startupDialog.m_hWnd;
    RECT area = {}, own = {};
    GetClientRect(g_client, &area);
    GetWindowRect(welcome, &own);
    SetWindowPos(welcome, HWND_TOP, (area.right - (own.right - own.left)) / 2, (area.bottom - (own.bottom - own.top)) / 2, 0, 0,
                 SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    ClientPixels shot;
    ASSERT_TRUE(CaptureShownClient(welcome, shot));
    SaveDialogScreenshot(welcome, "welcome_light");
    // the panel colour above the footer, the footer colour below its line
    EXPECT_EQ(shot.At(shot.width - 3, shot.height / 3), 0xF8F8F8u);
    // Both samples lie 3 pixels from the right edge, clear of the columns: one a third of the way
    // down, the other 3 pixels above the bottom.
    EXPECT_EQ(shot.At(shot.width - 3, shot.height - 3), 0xF0F0F0u);

    // The dark colours are set before the second window is made, so that it is built with them
    // from the start.
    SetDarkThemeColors();
    g_darkMode = TRUE;
    CQvStartupDialog dark;
    ASSERT_TRUE(dark.CreateInClient(CWnd::FromHandle(g_client)));
    RECT place = {};
    GetWindowRect(welcome, &place);
    // SetWindowPos places a child in its parent's client coordinates, while GetWindowRect gives
    // screen coordinates. Mapping two points converts both corners of the rectangle.
    MapWindowPoints(nullptr, g_client, reinterpret_cast<POINT*>(&place), 2);
    ShowWindow(welcome, SW_HIDE);
    SetWindowPos(dark.m_hWnd, HWND_TOP, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    ASSERT_TRUE(CaptureShownClient(dark.m_hWnd, shot));
    SaveDialogScreenshot(dark.m_hWnd, "welcome_dark");
    EXPECT_EQ(shot.At(shot.width - 3, shot.height / 3), 0x2C2C2Cu);
    EXPECT_EQ(shot.At(shot.width - 3, shot.height - 3), 0x262626u);
    dark.DestroyWindow();
    // The colours are global; later tests sample the light ones again.
    PrepareDialogLook();
}

namespace {

// Where a child of the welcome window lies in its client area.
RECT RectInWelcome(HWND child)
{
    RECT r = {};
    GetWindowRect(child, &r);
    // The top becomes negative for a child scrolled out above the window, which is what the
    // scrolling test looks for.
    MapWindowPoints(nullptr, g_startupDialog.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The width of a text in the window's font, on one line.
int TextWidth(HWND window, const u16& text)
{
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
    RECT r = {0, 0, 0, 0};
    // DT_CALCRECT measures without drawing and widens the empty rectangle; as left stays 0, right
    // is the width. DT_NOPREFIX counts an "&" as an ordinary character.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    // The window's own font goes out of the device context before release, since it belongs to the
    // window and is not deleted here.
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return r.right;
}

}  // namespace

// Every label of the columns and every link shows its whole text, and the first column keeps
// clear of the recent files: in the window of the suite and in one made before its pictures,
// as start-up makes them.
TEST_F(Welcome, LabelsAndLinksShowTheirWholeText)
{
    // Takes the window as an argument so that both windows below go through the same checks. An
    // ASSERT in here leaves just the lambda, not the whole test.
    auto check = [](HWND welcome, size_t packs) {
        auto rectIn = [welcome](HWND child) {
            RECT r = {};
            GetWindowRect(child, &r);
            MapWindowPoints(nullptr, welcome, reinterpret_cast<POINT*>(&r), 2);
            return r;
        };
        const int recentLeft = rectIn(GetDlgItem(welcome, IDC_WELCOME_RECENT_ANCHOR)).left;
        std::vector<int> buttons;
        for (int id = IDC_WELCOME_NEW_FIRST; id < IDC_WELCOME_NEW_FIRST + 6; ++id) buttons.push_back(id);
        for (int id = IDC_WELCOME_ASSIST_FIRST; id < IDC_WELCOME_ASSIST_FIRST + 5; ++id) buttons.push_back(id);
        for (size_t i = 0; i < packs; ++i) buttons.push_back(IDC_WELCOME_PACK_FIRST + static_cast<int>(i));
        for (int id : buttons) {
            HWND button = GetDlgItem(welcome, id);
            ASSERT_TRUE(button) << id;
            auto* flyover = dynamic_cast<CQvFlyoverButton*>(CWnd::FromHandlePermanent(button));
            ASSERT_NE(flyover, nullptr) << id;
            const u16 label = flyover->m_label.GetString();
            const RECT r = rectIn(button);
            // the picture and its margins take the first pixels of the button
            EXPECT_GE(r.right - r.left, g_uiIconSize + ScaleByDpi(8) + 4 + TextWidth(button, label)) << Narrow(label);
            // The new-document and assistant buttons have ids below the recent files; the pack
            // buttons lie above them and skip this check.
            if (id < IDC_WELCOME_RECENT_FIRST) {
                EXPECT_LT(r.right, recentLeft) << Narrow(label);
            }
        }
        for (int id : {6149, 6150, 6151, 6152, 6153, 6154, 6158, 6159, 6160}) {
            HWND link = GetDlgItem(welcome, id);
            ASSERT_TRUE(link) << id;
            WCHAR text[128] = {};
            GetWindowTextW(link, text, 128);
            const RECT r = rectIn(link);
            EXPECT_GE(r.right - r.left, TextWidth(link, text)) << Narrow(text);
        }
    };
    {
        SCOPED_TRACE("the suite's window");
        check(g_startupDialog.m_hWnd, g_startupDialog.m_packButtons.size());
    }
    {
        SCOPED_TRACE("made before its pictures");
        // With no image list yet, the window has to work out its button widths without the
        // pictures. The list is built again right after creation, before the checks, and later
        // windows need it too.
        g_startupIcons.DeleteImageList();
        CQvStartupDialog early;
        ASSERT_TRUE(early.CreateInClient(CWnd::FromHandle(g_client)));
        BuildStartupIcons();
        check(early.m_hWnd, early.m_packButtons.size());
        early.DestroyWindow();
    }
}

// In an area smaller than itself the window keeps inside the area and scrolls the rest into
// sight; in a large area it takes its own size again, unscrolled.
TEST_F(Welcome, TheWindowKeepsInsideItsAreaAndScrollsWhatItCannotShow)
{
    HWND welcome = g_startupDialog.m_hWnd;
    const SIZE own = g_startupDialog.m_contentSize;
    ASSERT_GT(own.cx, 0);
    // Taken before any resizing, as the reference for where the check box belongs when nothing is
    // scrolled.
    const RECT hideAtStart = RectInWelcome(Item(IDC_WELCOME_HIDE));
    struct Case {
        const char* name;
        int cx, cy;
        bool vertical, horizontal;
    };
    // The sizes are tied to the window's own size plus 60 where everything must fit. The last case
    // repeats the first, to show that the scroll bars and any offset are gone after the small
    // ones.
    const Case cases[] = {
        {"large", own.cx + 60, own.cy + 60, false, false},
        {"short, as under a docked Librarian", own.cx + 60, 265, true, false},
        {"small", 500, 300, true, true},
        {"large again", own.cx + 60, own.cy + 60, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetWindowPos(g_client, nullptr, 0, 0, c.cx, c.cy, SWP_NOZORDER | SWP_NOMOVE);
        // Resizing the client alone is not relied on to move the welcome window; this call fits it
        // to the new area.
        PlaceWelcomeWindow(g_client, welcome);
        ShowWindow(welcome, SW_SHOWNA);
        PumpMessages(10);
        RECT area = {}, place = {};
        GetClientRect(g_client, &area);
        GetWindowRect(welcome, &place);
        MapWindowPoints(nullptr, g_client, reinterpret_cast<POINT*>(&place), 2);
        EXPECT_GE(place.left, 0);
        EXPECT_GE(place.top, 0);
        EXPECT_LE(place.right, area.right);
        EXPECT_LE(place.bottom, area.bottom);
        const LONG style = GetWindowLongW(welcome, GWL_STYLE);
        EXPECT_EQ((style & WS_VSCROLL) != 0, c.vertical);
        EXPECT_EQ((style & WS_HSCROLL) != 0, c.horizontal);
        RECT client = {};
        GetClientRect(welcome, &client);
        // In the table, a case without a vertical bar has no horizontal one either, so both sides
        // must equal the full content size.
        if (!c.vertical) {
            EXPECT_EQ(client.bottom, own.cy);
            EXPECT_EQ(client.right, own.cx);
            // the contents are where the template puts them
            EXPECT_EQ(RectInWelcome(Item(IDC_WELCOME_HIDE)).top, hideAtStart.top);
            continue;
        }
        // at the top the headings show; at the bottom the check box and the footer do
        SendMessageW(welcome, WM_VSCROLL, SB_TOP, 0);
        EXPECT_GE(RectInWelcome(Item(IDC_WELCOME_NEW_FIRST)).top, 0);
        ClientPixels shot;
        ASSERT_TRUE(CaptureShownClient(welcome, shot));
        EXPECT_EQ(shot.At(shot.width - 3, shot.height - 3), 0xF8F8F8u) << "panel above the footer";
        SendMessageW(welcome, WM_VSCROLL, SB_BOTTOM, 0);
        const RECT hide = RectInWelcome(Item(IDC_WELCOME_HIDE));
        EXPECT_GE(hide.top, 0);
        // The client height was read before scrolling and still holds, because scrolling moves the
        // children and not the window's edges.
        EXPECT_LE(hide.bottom, client.bottom);
        ASSERT_TRUE(CaptureShownClient(welcome, shot));
        EXPECT_EQ(shot.At(shot.width - 3, shot.height - 3), 0xF0F0F0u) << "footer at the bottom";
        if (c.horizontal) SaveDialogScreenshot(welcome, "welcome_scrolled");
    }
    ShowWindow(welcome, SW_HIDE);
    // Puts back the client size from SetUpTestSuite and fits the window to it, as the suite goes
    // on using both.
    SetWindowPos(g_client, nullptr, 0, 0, 980, 660, SWP_NOZORDER | SWP_NOMOVE);
    PlaceWelcomeWindow(g_client, welcome);
}

}  // namespace welcometest
