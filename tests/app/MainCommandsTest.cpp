// The main window's commands of no document: arrangement settings, favourites, the commands
// routed by the keyboard focus, the librarian's forwarders, pasting an image as a new document,
// document-window cycling, one-time notes, the full-screen preview of list items and the
// program-file notices.
#include "tests/support/PumpUntil.h"
#include "tests/app/AppTestSupport.h"
#include "tests/ui/MessageBoxTestSupport.h"
#include "tests/app/PlaceholderDocs.h"
#include "fx/CmdUI.h"
#include "fx/DocTemplate.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "globals/StartupState.h"
#include "resources/mainwincmd_ids.h"
#include "common/HelpTopic.h"
#include "fx/CommandIds.h"
#include "shell/MainFrameLinks.h"
#include "shell/NewDocumentRequest.h"
#include "shell/frame/CoolBarMain.h"
#include "shell/frame/DocumentFrames.h"
#include "imageeditor/FullScreen.h"
#include <commctrl.h>

namespace {

// A librarian bar: three focus windows and the state the main window reads; it records the
// commands it runs.
class FakeLibrarianLink : public ILibrarianLink {
public:
    BOOL visible = TRUE, iconMode = FALSE;
    HWND tree = nullptr, fileList = nullptr, iconList = nullptr;
    int viewMode = 0, colors = 3, size = 1, position = 0, length = 1;
    std::vector<UINT> ran;
    std::vector<int> appliedModes;
    BOOL IsBarVisible() const override { return visible; }
    void ShowBar(BOOL show) override { visible = show; }
    BOOL IsIconListMode() const override { return iconMode; }
    BOOL IsIconListUsable() const override { return iconMode; }
    HWND GetTreeWindow() const override { return tree; }
    HWND GetFileListWindow() const override { return fileList; }
    HWND GetIconListWindow() const override { return iconList; }
    int GetFileListCount() const override { return 3; }
    int GetViewMode() const override { return viewMode; }
    void ApplyViewMode(int mode) override
    {
        viewMode = mode;
        appliedModes.push_back(mode);
    }
    int GetDisplayColors() const override { return colors; }
    int GetDisplaySize() const override { return size; }
    void SetIconDisplay(int c, int s) override { colors = c, size = s; }
    int GetHistoryPosition() const override { return position; }
    int GetHistoryLength() const override { return length; }
    void RunCommand(UINT id) override { ran.push_back(id); }
    void UpdateCommand(UINT, CCmdUI* pCmdUI) override { pCmdUI->Enable(TRUE); }
};

BOOL UpdateEnabled(CWnd* target, UINT id, int* check = nullptr)
{
    struct Probe : CTestCmdUI {
        int checked = -1;
        void SetCheck(int n) override { checked = n; }
    } probe;
    probe.m_nID = id;
    probe.DoUpdate(target, TRUE);
    if (check) *check = probe.checked;
    return probe.m_bEnabled;
}

HWND MakeChild(HWND parent, LPCWSTR cls)
{
    return CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 60, 60, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// A view whose kind and document path the favourite commands read.
class CFavView : public CView, public IMainFrameView {
    DECLARE_DYNCREATE(CFavView)
public:
    void OnDraw(CDC*) override {}
    int GetMainViewKind() const override { return kIconEditor; }
};
IMPLEMENT_DYNCREATE(CFavView, CView)

struct SettingsGuard {
    AppSettingsValues saved = AppSettings;
    ~SettingsGuard() { AppSettings = saved; }
};

}  // namespace

TEST(MainCommands, ArrangementSettingsSetTheArrangeFlagOnlyOnChange)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    SettingsGuard guard;
    AppSettings.windowOrganizationType = 0;
    const struct {
        UINT id;
        int type;
        BOOL flag;
    } steps[] = {{ID_WINDOW_TILE_REORGANIZATION, 1, TRUE}, {ID_WINDOW_TILE_REORGANIZATION, 1, FALSE},
                 {ID_WINDOW_FULL_REORGANIZATION, 0, TRUE}, {ID_WINDOW_FULL_REORGANIZATION, 0, FALSE}};
    for (const auto& s : steps) {
        g_arrangePending = FALSE;
        w.frame->SendMessage(WM_COMMAND, s.id);
        EXPECT_EQ(AppSettings.windowOrganizationType, s.type) << s.id;
        EXPECT_EQ(static_cast<BOOL>(g_arrangePending), s.flag) << s.id;
        int checked = -1;
        UpdateEnabled(w.frame, s.id, &checked);
        EXPECT_EQ(checked, 1);
    }
    AppSettings.reorganiseAuto = 0;
    w.frame->SendMessage(WM_COMMAND, ID_WINDOW_REORGANIZE_AUTO);
    EXPECT_EQ(AppSettings.reorganiseAuto, 1);
    EXPECT_TRUE(g_arrangePending);
    // the status bar's toggle changes the room of the document windows: they are laid out again
    CWnd* statusBar = w.frame->GetDlgItem(AFX_IDW_STATUS_BAR);
    ASSERT_NE(statusBar, nullptr);
    for (BOOL shownAfter : {FALSE, TRUE}) {
        g_arrangePending = FALSE;
        w.frame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR);
        EXPECT_TRUE(PumpFor(shownAfter ? "the status bar to show" : "the status bar to hide",
                            [&] { return (statusBar->IsWindowVisible() != FALSE) == (shownAfter != FALSE); }));
        EXPECT_TRUE(g_arrangePending);
    }
    g_arrangePending = FALSE;
}

// "Hide" of a docked bar's right-click menu hides the bar the menu was opened on.
TEST(MainCommands, HideOfADockedBarsMenuHidesThatBar)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    CDrawTools& bar = w.frame->m_wndDrawTools;
    ASSERT_TRUE(bar.IsWindowVisible());
    // a window that is no bar of the main window is left alone
    CToolBarEx::s_hideMenuBar = w.frame->m_hWnd;
    w.frame->SendMessage(WM_COMMAND, ID_DOCKED_BAR_HIDE);
    EXPECT_TRUE(bar.IsWindowVisible());
    CToolBarEx::s_hideMenuBar = bar.m_hWnd;
    w.frame->SendMessage(WM_COMMAND, ID_DOCKED_BAR_HIDE);
    EXPECT_TRUE(PumpFor("the bar to hide", [&] { return !bar.IsWindowVisible(); }));
    g_arrangePending = FALSE;
}

// File > Exit takes the close button's path: the main window closes (asking about unsaved
// documents there) and its placement is saved.
TEST(MainCommands, ExitClosesTheMainWindowLikeItsCloseButton)
{
    auto* w = new MainWindowFixture;
    ASSERT_TRUE(w->Make());
    const HWND main = w->frame->m_hWnd;
    EXPECT_TRUE(UpdateEnabled(w->frame, ID_APP_EXIT));
    w->frame->SendMessage(WM_COMMAND, ID_APP_EXIT);
    EXPECT_TRUE(PumpFor("the main window to go", [&] { return !::IsWindow(main); }));
    MSG msg;
    PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    EXPECT_FALSE(w->app.GetProfileString(u"mainwin", u"Pos").IsEmpty());
    if (!::IsWindow(main)) w->frame = nullptr;
    delete w;
}

// Help topics open on the help page of the settings and web links on the site of the settings:
// the program ships neither, so without an address the items are greyed rather than silent.
TEST(MainCommands, HelpAndWebItemsAreGreyedWithoutTheirAddress)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    SettingsGuard guard;
    const UINT helpItems[] = {ID_HELP_CONTENTS, ID_HELP, ID_HELP_GETTING_STARTED, ID_HELP_HOW_TO};
    const UINT webItems[] = {ID_WEB_HOME, 33270, 33281, 33283, 33284, 33271, 33272, 33285, 33286, 33360,
                             ID_WEB_CUSTOMER_SUPPORT, ID_WEB_CONTACT};
    const struct {
        LPCWSTR help, site;
        BOOL helpOn, webOn;
    } cases[] = {
        {u"", u"", FALSE, FALSE},
        {u"https://help.example/orvanta", u"", TRUE, FALSE},
        {u"", u"https://www.example/", FALSE, TRUE},
        // only web addresses count: a setting never starts a program
        {u"C:\\Windows\\notepad.exe", u"file:///C:/", FALSE, FALSE},
    };
    for (const auto& c : cases) {
        AppSettings.helpPageAddress = c.help;
        AppSettings.webSiteAddress = c.site;
        for (UINT id : helpItems) EXPECT_EQ(UpdateEnabled(w.frame, id), c.helpOn) << id << " with " << Narrow(c.help);
        for (UINT id : webItems) EXPECT_EQ(UpdateEnabled(w.frame, id), c.webOn) << id << " with " << Narrow(c.site);
    }
}

TEST(MainCommands, FavoritesAskForANewNameAndStaySorted)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    SettingsGuard guard;
    AppSettings.favoriteList.RemoveAll();
    AppSettings.favoriteList.Add(u"Taken|C:\\other.ico");
    MessageBoxAnswers boxes(2);   // No

    // a name another favourite has: 55263, No ends without a change
    w.frame->m_favoriteAnswers = {{IDOK, u"Taken"}};
    w.frame->AddFavorite(IMainFrameView::kIconEditor, u"C:\\icons\\Blue.ico");
    EXPECT_EQ(w.frame->m_favoriteDialogNames, std::vector<CString>{u"Icon \"Blue\""});
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_NE(boxes.Texts()[0].find(u"'Taken' already exists"), u16::npos);
    EXPECT_EQ(AppSettings.favoriteList.GetSize(), 1);

    // Yes asks again; an empty name beeps and asks again; a new name is stored, sorted
    MessageBoxAnswers::SetAnswer(1);
    w.frame->m_favoriteDialogNames.clear();
    w.frame->m_favoriteAnswers = {{IDOK, u"Taken"}, {IDOK, u""}, {IDOK, u"Blue"}};
    w.frame->AddFavorite(IMainFrameView::kIconEditor, u"C:\\icons\\Blue.ico");
    EXPECT_EQ(w.frame->m_favoriteDialogNames.size(), 3u);
    ASSERT_EQ(AppSettings.favoriteList.GetSize(), 2);
    EXPECT_EQ(u16(AppSettings.favoriteList[0].GetString()), u"Blue|C:\\icons\\Blue.ico");
    EXPECT_EQ(u16(AppSettings.favoriteList[1].GetString()), u"Taken|C:\\other.ico");

    // the same path again: Yes renames the entry; its own name is refused like any taken one
    MessageBoxAnswers again(1);
    w.frame->m_favoriteDialogNames.clear();
    w.frame->m_favoriteAnswers = {{IDOK, u"Blue"}, {IDCANCEL, u""}};
    w.frame->AddFavorite(IMainFrameView::kIconEditor, u"C:\\icons\\Blue.ico");
    EXPECT_EQ(w.frame->m_favoriteDialogNames, (std::vector<CString>{u"Blue", u"Blue"}));
    ASSERT_EQ(again.Texts().size(), 2u);
    EXPECT_NE(again.Texts()[0].find(u"already exists in the 'Favorites' list"), u16::npos);
    EXPECT_NE(again.Texts()[1].find(u"'Blue' already exists"), u16::npos);
    EXPECT_EQ(u16(AppSettings.favoriteList[0].GetString()), u"Blue|C:\\icons\\Blue.ico");

    // a document kind that cannot be a favourite, or no path: nothing is asked
    w.frame->m_favoriteDialogNames.clear();
    w.frame->AddFavorite(IMainFrameView::kFoundFiles, u"C:\\x");
    w.frame->AddFavorite(IMainFrameView::kIconEditor, u"");
    EXPECT_TRUE(w.frame->m_favoriteDialogNames.empty());

    // the default names of the other kinds
    const struct {
        int kind;
        LPCWSTR path, name;
    } names[] = {{IMainFrameView::kBrowser, u"C:\\Art.v2", u"Folder \"Art.v2\""},
                 {IMainFrameView::kLibrary, u"C:\\a\\set.icl", u"Icon Library \"set\""},
                 {IMainFrameView::kProgram, u"C:\\a\\tool.exe", u"Program \"tool\""},
                 {IMainFrameView::kBitmap, u"C:\\a\\photo.png", u"Image \"photo\""}};
    for (const auto& n : names) {
        w.frame->m_favoriteDialogNames.clear();
        w.frame->AddFavorite(n.kind, n.path);
        ASSERT_EQ(w.frame->m_favoriteDialogNames.size(), 1u);
        EXPECT_EQ(u16(w.frame->m_favoriteDialogNames[0].GetString()), u16(n.name));
    }
    // favourite 50000 + k opens its path
    w.app.m_opened.clear();
    w.frame->SendMessage(WM_COMMAND, ID_FAVORITE_FIRST + 1);
    EXPECT_EQ(w.app.m_opened, std::vector<u16>{u"C:\\other.ico"});
    w.frame->SendMessage(WM_COMMAND, ID_FAVORITE_FIRST + 7);
    EXPECT_EQ(w.app.m_opened.size(), 1u);
}

TEST(MainCommands, CopyGoesToTheLibrarianTheAddressBoxOrTheView)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    FakeLibrarianLink librarian;
    librarian.tree = MakeChild(w.frame->m_hWnd, u"LISTBOX");
    librarian.fileList = MakeChild(w.frame->m_hWnd, u"LISTBOX");
    g_librarianLink = &librarian;
    ASSERT_NE(g_recentComboEdit, nullptr);

    ::SetFocus(librarian.tree);
    w.frame->SendMessage(WM_COMMAND, ID_ROUTED_COPY);
    EXPECT_EQ(librarian.ran, std::vector<UINT>{32834});

    // the address box copies its selected text
    ::SetWindowTextW(g_recentComboEdit, u"C:\\typed\\path");
    ::SetFocus(g_recentComboEdit);
    ::SendMessageW(g_recentComboEdit, EM_SETSEL, 0, -1);
    ::OpenClipboard(nullptr);
    ::EmptyClipboard();
    ::CloseClipboard();
    w.frame->SendMessage(WM_COMMAND, ID_ROUTED_COPY);
    EXPECT_EQ(librarian.ran.size(), 1u);
    ASSERT_TRUE(::OpenClipboard(nullptr));
    HANDLE text = ::GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(u16(static_cast<LPCWSTR>(::GlobalLock(text))), u"C:\\typed\\path");
    ::GlobalUnlock(text);
    ::CloseClipboard();
    EXPECT_TRUE(UpdateEnabled(w.frame, ID_ROUTED_COPY));

    // elsewhere the active view gets 32833 (no view here: disabled)
    ::SetFocus(w.frame->m_hWndMDIClient);
    EXPECT_FALSE(UpdateEnabled(w.frame, ID_ROUTED_COPY));
    // a hidden librarian takes nothing, even with the focus in its tree
    librarian.visible = FALSE;
    ::SetFocus(librarian.tree);
    w.frame->SendMessage(WM_COMMAND, ID_ROUTED_COPY);
    EXPECT_EQ(librarian.ran.size(), 1u);
    g_librarianLink = nullptr;
}

TEST(MainCommands, LibrarianForwardersNeedTheVisibleBar)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    SettingsGuard guard;
    FakeLibrarianLink librarian;
    librarian.fileList = MakeChild(w.frame->m_hWnd, u"LISTBOX");
    // without any librarian, and with a hidden one, every forwarder does nothing and is disabled
    for (ILibrarianLink* link : {static_cast<ILibrarianLink*>(nullptr), static_cast<ILibrarianLink*>(&librarian)}) {
        g_librarianLink = link;
        librarian.visible = FALSE;
        for (UINT id : {33248u, 33022u, 33148u, 33265u, 32812u, 33166u, 50560u}) {
            w.frame->SendMessage(WM_COMMAND, id);
            EXPECT_FALSE(UpdateEnabled(w.frame, id)) << id;
        }
        EXPECT_TRUE(librarian.ran.empty());
        EXPECT_TRUE(librarian.appliedModes.empty());
    }
    librarian.visible = TRUE;
    w.frame->SendMessage(WM_COMMAND, 33248);
    EXPECT_EQ(librarian.ran, std::vector<UINT>{33248});
    // "Large Icons" while large icons show stores nothing; "Details" switches and stores
    AppSettings.librarianThumbnailSize = 7;
    w.frame->SendMessage(WM_COMMAND, ID_LIBRARIAN_LARGE_ICONS);
    EXPECT_TRUE(librarian.appliedModes.empty());
    EXPECT_EQ(AppSettings.librarianThumbnailSize, 7);
    int checked = -1;
    EXPECT_TRUE(UpdateEnabled(w.frame, ID_LIBRARIAN_LARGE_ICONS, &checked));
    EXPECT_EQ(checked, 1);
    w.frame->SendMessage(WM_COMMAND, ID_LIBRARIAN_DETAILS);
    EXPECT_EQ(librarian.appliedModes, std::vector<int>{3});
    EXPECT_EQ(AppSettings.librarianThumbnailSize, 3);
    // the bar toggle hides it and remembers it
    w.frame->SendMessage(WM_COMMAND, ID_VIEW_LIBRARIAN);
    EXPECT_FALSE(librarian.visible);
    EXPECT_EQ(AppSettings.librarianVisible, 0);
    g_librarianLink = nullptr;
}

TEST(MainCommands, PastingA32BitImageOpensA24BitImageProject)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    HGLOBAL opened = nullptr;
    static HGLOBAL* s_opened;
    s_opened = &opened;
    auto saved = g_newImageDocumentHook;
    g_newImageDocumentHook = [](HGLOBAL image) { *s_opened = image; };
    auto makeDib = [](int bits) {
        const int stride = ((2 * bits + 31) / 32) * 4;
        HGLOBAL dib = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + stride * 2);
        auto* h = static_cast<BITMAPINFOHEADER*>(::GlobalLock(dib));
        h->biSize = sizeof(BITMAPINFOHEADER);
        h->biWidth = 2;
        h->biHeight = 2;
        h->biPlanes = 1;
        h->biBitCount = static_cast<WORD>(bits);
        ::GlobalUnlock(dib);
        return dib;
    };
    const struct {
        LPCWSTR format;
        int bits, expected;
    } cases[] = {{u"Quelvar DIB32 Data", 32, 32}, {nullptr, 32, 24}, {nullptr, 24, 24}};
    for (const auto& c : cases) {
        ASSERT_TRUE(::OpenClipboard(w.frame->m_hWnd));
        ::EmptyClipboard();
        ::SetClipboardData(c.format ? ::RegisterClipboardFormatW(c.format) : CF_DIB, makeDib(c.bits));
        ::CloseClipboard();
        opened = nullptr;
        w.frame->SendMessage(WM_COMMAND, ID_PASTE_AS_NEW_IMAGE);
        ASSERT_NE(opened, nullptr) << c.bits;
        auto* h = static_cast<BITMAPINFOHEADER*>(::GlobalLock(opened));
        EXPECT_EQ(h->biBitCount, c.expected);
        ::GlobalUnlock(opened);
        ::GlobalFree(opened);
    }
    // an empty clipboard opens nothing
    ::OpenClipboard(w.frame->m_hWnd);
    ::EmptyClipboard();
    ::CloseClipboard();
    opened = nullptr;
    w.frame->SendMessage(WM_COMMAND, ID_PASTE_AS_NEW_IMAGE);
    EXPECT_EQ(opened, nullptr);
    g_newImageDocumentHook = saved;
}

TEST(MainCommands, NextWindowCyclesAndCtrlTabTogglesTheTwoLatest)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    auto* pTemplate = new CMultiDocTemplate(IDR_TEMPLATE_ICO, RUNTIME_CLASS(CPlaceholderDoc), RUNTIME_CLASS(CMDIChildWnd),
                                            RUNTIME_CLASS(CFavView));
    w.app.AddDocTemplate(pTemplate);
    auto open = [&] {
        pTemplate->OpenDocumentFile(nullptr);
        PumpMessages(5);
        return w.frame->MDIGetActive();
    };
    CMDIChildWnd* first = open();
    ASSERT_NE(first, nullptr);
    for (UINT id : {ID_WINDOW_NEXT, ID_WINDOW_PREVIOUS}) {
        w.frame->SendMessage(WM_COMMAND, id);
        w.frame->OnCtrlReleased();
        EXPECT_EQ(w.frame->MDIGetActive(), first) << id;
    }
    CMDIChildWnd* second = open();
    CMDIChildWnd* third = open();
    ASSERT_TRUE(second && third);
    // a single Ctrl+Tab goes to the one before, the next single one back again
    w.frame->SendMessage(WM_COMMAND, ID_WINDOW_NEXT);
    w.frame->OnCtrlReleased();
    EXPECT_EQ(w.frame->MDIGetActive(), second);
    w.frame->SendMessage(WM_COMMAND, ID_WINDOW_NEXT);
    w.frame->OnCtrlReleased();
    EXPECT_EQ(w.frame->MDIGetActive(), third);
    // held Ctrl: steps visit every window
    std::vector<CMDIChildWnd*> seen;
    g_windowCycleReturn = nullptr;
    for (int i = 0; i < 3; ++i) {
        w.frame->SendMessage(WM_COMMAND, ID_WINDOW_NEXT);
        seen.push_back(w.frame->MDIGetActive());
    }
    w.frame->OnCtrlReleased();
    std::sort(seen.begin(), seen.end());
    std::vector<CMDIChildWnd*> all = {first, second, third};
    std::sort(all.begin(), all.end());
    EXPECT_EQ(seen, all);
    w.app.CloseAllDocuments(FALSE);
    g_windowCycleReturn = g_windowCycleStart = nullptr;
}

TEST(MainCommands, AClickOnADocumentWindowEndsTheCycleMemory)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    auto* pTemplate = new CMultiDocTemplate(IDR_TEMPLATE_ICO, RUNTIME_CLASS(CPlaceholderDoc), RUNTIME_CLASS(CQuelvarMDI),
                                            RUNTIME_CLASS(CFavView));
    w.app.AddDocTemplate(pTemplate);
    std::vector<CMDIChildWnd*> frames;
    for (int i = 0; i < 3; ++i) {
        pTemplate->OpenDocumentFile(nullptr);
        PumpMessages(5);
        frames.push_back(w.frame->MDIGetActive());
        ASSERT_NE(frames.back(), nullptr);
    }
    // Ctrl+Tab from the third: the second, and the third is remembered to come back to
    w.frame->SendMessage(WM_COMMAND, ID_WINDOW_NEXT);
    w.frame->OnCtrlReleased();
    ASSERT_EQ(w.frame->MDIGetActive(), frames[1]);
    EXPECT_EQ(g_windowCycleReturn, frames[2]->m_hWnd);
    // the user clicks the first window: the memory ends, so the next Ctrl+Tab steps on from
    // the clicked window instead of jumping back to the third
    ::SendMessageW(frames[0]->m_hWnd, WM_CHILDACTIVATE, 0, 0);
    ASSERT_TRUE(PumpFor("the clicked window to be active", [&] { return w.frame->MDIGetActive() == frames[0]; }));
    EXPECT_EQ(g_windowCycleReturn, nullptr);
    w.frame->SendMessage(WM_COMMAND, ID_WINDOW_NEXT);
    w.frame->OnCtrlReleased();
    EXPECT_EQ(w.frame->MDIGetActive(), frames[1]);
    EXPECT_EQ(g_windowCycleReturn, frames[0]->m_hWnd);
    // closing a document window ends it too
    frames[2]->SendMessage(WM_CLOSE);
    EXPECT_TRUE(PumpFor("the closed window to end the cycle", [&] { return g_windowCycleReturn == nullptr; }));
    w.app.CloseAllDocuments(FALSE);
    g_windowCycleReturn = g_windowCycleStart = nullptr;
}

TEST(MainCommands, ANoteTickedOnceNeverReturns)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    SettingsGuard guard;
    AppSettings.showImportImageInfo = 1;
    w.frame->m_noteTick = FALSE;
    w.frame->SendMessage(WM_COMMAND, ID_NOTE_IMPORT_IMAGE);
    w.frame->m_noteTick = TRUE;
    w.frame->SendMessage(WM_COMMAND, ID_NOTE_IMPORT_IMAGE);
    w.frame->SendMessage(WM_COMMAND, ID_NOTE_IMPORT_IMAGE);
    EXPECT_EQ(w.frame->m_notesShown.size(), 2u);
    EXPECT_EQ(AppSettings.showImportImageInfo, 0);
}

namespace {

// A list of items: image items are those whose text ends in ".png".
struct FakeList {
    HWND list = nullptr;
    static inline std::vector<CString> s_created;
    static inline std::vector<int> s_zoom;
    static inline BOOL s_fail = FALSE;

    FakeList(HWND parent, std::initializer_list<LPCWSTR> items)
    {
        list = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_ICON, 0, 0, 300, 200, parent, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
        int i = 0;
        for (LPCWSTR text : items) {
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = i++;
            item.pszText = const_cast<LPWSTR>(text);
            ::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        }
        s_created.clear();
        s_zoom.clear();
        g_fullScreenLinks.isImageItem = [](HWND l, int index, CString& path) -> BOOL {
            WCHAR text[64] = {};
            LVITEMW item{};
            item.iSubItem = 0;
            item.pszText = text;
            item.cchTextMax = 64;
            ::SendMessageW(l, LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
            path = CString(u"C:\\pics\\") + text;
            return path.Right(4) == u".png";
        };
        g_fullScreenLinks.create = [](const CString& path, const RECT&) -> CWnd* {
            s_zoom.push_back(AppSettings.defaultImageSize);
            if (s_fail) return nullptr;
            s_created.push_back(path);
            return new CWnd;
        };
        g_fullScreenLinks.getZoomMode = [](CWnd*) { return 5; };
        g_fullScreenLinks.destroy = [](CWnd*) { g_mainFrame->SendMessage(WM_QV_FULLSCREEN_CLOSED); };
    }
    ~FakeList() { g_fullScreenLinks = FullScreenLinks(); }
};

}  // namespace

TEST(MainCommands, FullScreenStepsThroughTheImageItemsOfItsList)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    SettingsGuard guard;
    AppSettings.fullScreenAnimation = 1;
    AppSettings.defaultImageSize = 2;
    {
        // one image among folders never steps
        FakeList one(w.frame->m_hWnd, {u"folder", u"a.png", u"other"});
        w.frame->ShowFullScreenItem(one.list, 1);
        ASSERT_NE(w.frame->m_pFullScreen, nullptr);
        CWnd* shown = w.frame->m_pFullScreen;
        w.frame->SendMessage(WM_QV_FULLSCREEN_STEP, 2);
        w.frame->SendMessage(WM_QV_FULLSCREEN_STEP, 1);
        EXPECT_EQ(w.frame->m_pFullScreen, shown);
        EXPECT_EQ(FakeList::s_created.size(), 1u);
        w.frame->SendMessage(WM_QV_FULLSCREEN_CLOSED);
        EXPECT_EQ(w.frame->m_pFullScreen, nullptr);
    }
    {
        FakeList list(w.frame->m_hWnd, {u"a.png", u"dir", u"b.png", u"c.png"});
        // a folder item opens nothing
        w.frame->ShowFullScreenItem(list.list, 1);
        EXPECT_EQ(w.frame->m_pFullScreen, nullptr);
        EXPECT_EQ(w.frame->m_hWndFullScreenList, nullptr);
        w.frame->ShowFullScreenItem(list.list, 3);
        ASSERT_NE(w.frame->m_pFullScreen, nullptr);
        // forward from the last image wraps to the first, at the zoom of the window replaced
        w.frame->SendMessage(WM_QV_FULLSCREEN_STEP, 2);
        EXPECT_EQ(w.frame->m_nFullScreenIndex, 0);
        EXPECT_EQ(FakeList::s_created.back(), CString(u"C:\\pics\\a.png"));
        EXPECT_EQ(FakeList::s_zoom.back(), 5);
        EXPECT_EQ(AppSettings.fullScreenAnimation, 1);
        EXPECT_EQ(AppSettings.defaultImageSize, 2);
        EXPECT_EQ(w.frame->m_pFullScreenPrevious, nullptr);
        // backward skips the folder
        w.frame->SendMessage(WM_QV_FULLSCREEN_STEP, 1);
        EXPECT_EQ(w.frame->m_nFullScreenIndex, 3);
        w.frame->SendMessage(WM_QV_FULLSCREEN_STEP, 1);
        EXPECT_EQ(w.frame->m_nFullScreenIndex, 2);
        // images that cannot be shown end the step without a window
        FakeList::s_fail = TRUE;
        w.frame->SendMessage(WM_QV_FULLSCREEN_STEP, 2);
        EXPECT_EQ(w.frame->m_pFullScreen, nullptr);
        FakeList::s_fail = FALSE;
    }
}

TEST(MainCommands, AListItemsFullScreenPictureShowsOnTheMainWindowsTicks)
{
    // A picture opened full screen from a list (file browser, Librarian) opens with an animation
    // from the item's rectangle, which runs on the main window's timer ticks: without them the
    // window stayed black.
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    SettingsGuard guard;
    AppSettings.fullScreenAnimation = 1;
    AppSettings.defaultImageSize = 1;   // fitted to the screen
    AppSettings.fullScreenColor = RGB(0, 0, 0);
    // a 4 x 4 red 24-bit picture
    std::vector<BYTE> bmp(14 + 40 + 48, 0);
    auto put32 = [&](size_t at, DWORD v) { memcpy(&bmp[at], &v, 4); };
    bmp[0] = 'B', bmp[1] = 'M';
    put32(2, static_cast<DWORD>(bmp.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, 4);
    put32(22, 4);
    bmp[26] = 1, bmp[28] = 24;
    for (size_t i = 54; i + 2 < bmp.size(); i += 3) bmp[i + 2] = 0xFF;
    static u16 picture;
    picture = WriteTemp(u"red.bmp", bmp);
    FakeList list(w.frame->m_hWnd, {u"red.png"});
    g_fullScreenLinks.isImageItem = [](HWND, int, CString& path) -> BOOL {
        path = picture.c_str();
        return TRUE;
    };
    g_fullScreenLinks.create = [](const CString& path, const RECT& start) -> CWnd* {
        auto* window = new CDibFullScrWnd(start.left, start.top, start.right, start.bottom);
        if (window->CreateFullScreen(path)) return window;
        delete window;
        return nullptr;
    };
    g_fullScreenLinks.destroy = [](CWnd* window) {
        if (window && window->m_hWnd) window->DestroyWindow();
    };
    w.frame->ShowFullScreenItem(list.list, 0);
    ASSERT_NE(w.frame->m_pFullScreen, nullptr);
    const HWND full = w.frame->m_pFullScreen->m_hWnd;
    ASSERT_NE(full, nullptr);
    for (int tick = 0; tick < 12; ++tick) {
        w.frame->SendMessage(WM_TIMER, 1);
        PumpMessages(5);
    }
    ::UpdateWindow(full);
    // what the screen shows: the picture, fitted, in the middle
    RECT shown{};
    ::GetWindowRect(full, &shown);
    std::vector<DWORD> pixels;
    ASSERT_TRUE(CaptureScreenPixels(shown, pixels));
    SaveScreenScreenshot(shown, "fullscreen_from_list");
    const int width = shown.right - shown.left, height = shown.bottom - shown.top;
    ASSERT_GT(width, 0);
    EXPECT_EQ(pixels[static_cast<size_t>(height / 2) * width + width / 2], 0xFF0000u);
    ::ReleaseCapture();
    ::ShowCursor(TRUE);
    w.frame->CloseFullScreen();
    EXPECT_TRUE(PumpFor("the full-screen window to close", [&] { return w.frame->m_pFullScreen == nullptr; }));
}

TEST(MainCommands, ProgramFileNotices)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    SettingsGuard guard;
    MSG msg;
    while (PeekMessageW(&msg, w.frame->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {}
    // kind 0 only while "ShowWarnExeType" is 1; ticked once, it stays away
    AppSettings.showWarnExeType = 0;
    w.frame->SendMessage(WM_QV_PROGRAM_INFO, 0);
    EXPECT_TRUE(w.frame->m_programInfoShown.empty());
    AppSettings.showWarnExeType = 1;
    w.frame->m_noteTick = TRUE;
    w.frame->SendMessage(WM_QV_PROGRAM_INFO, 0);
    EXPECT_EQ(AppSettings.showWarnExeType, 0);
    // kind 1 always shows; "Ignore, open in Full Mode" asks the view for full mode
    w.frame->m_programInfoAnswer = IDCANCEL;
    w.frame->SendMessage(WM_QV_PROGRAM_INFO, 1);
    EXPECT_EQ(w.frame->m_programInfoShown, (std::vector<int>{0, 1}));
    ASSERT_TRUE(PeekMessageW(&msg, w.frame->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(msg.wParam), ID_PROGRAM_FULL_MODE);
    w.frame->m_programInfoAnswer = IDOK;
    w.frame->SendMessage(WM_QV_PROGRAM_INFO, 1);
    EXPECT_FALSE(PeekMessageW(&msg, w.frame->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
}
