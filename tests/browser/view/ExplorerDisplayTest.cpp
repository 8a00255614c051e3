// The browser's display, sort and filter commands, the files-only rule, its keys, tips,
// colours and status panes.
#include "tests/browser/view/BrowserViewSupport.h"
#include "tests/support/KeyInput.h"
#include "common/TextFormats.h"
#include "fx/CmdUI.h"
#include "globals/SearchState.h"
#include "resources/browserview_ids.h"
#include "shell/HostPrograms.h"
#include <algorithm>

using namespace browserviewtest;

namespace {

using ExplorerDisplay = BrowserFixture;

// Index -1 addresses every item, so the old selection goes first. A name that is not listed is
// skipped. The active side is left alone, which lets TheFilesOnlyRule set m_bListActive itself,
// and the recount brings the view's totals in line with the new selection.
void SelectNamed(CExplorerView* view, std::initializer_list<const char16_t*> names)
{
    view->m_list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    for (const char16_t* n : names)
        for (int i = 0; i < view->m_list.GetItemCount(); ++i)
            if (view->m_list.GetElement(i)->m_strName == n) view->m_list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    view->RecountSelection();
}

// The steps build on each other: every command starts from the mode, order and column the one
// before it left, so they can't be reordered freely.
TEST_F(ExplorerDisplay, DisplayModesAndSortingChangeOnlyWhatIsNewAndStoreTheirSettings)
{
    AppSettings.explorerThumbnailSize = 3;
    const u16 root = MakeFolderTree(u"modes", {u"b.png", u"a.png", u"c.png", u"sub\\"});
    CExplorerView* view = Open(&root);
    ASSERT_NE(view, nullptr);
    ListNow(view);
    const std::vector<u16> sorted = ListNames(view);

    // the mode in force: nothing happens
    view->m_list.m_nLastSortColumn = -7;
    // The marker -7 is no real column. A sort would overwrite it, as the sort by size does further
    // down, so its survival shows that the command did not sort.
    view->SendMessage(WM_COMMAND, ID_EXPLORER_VIEW_DETAILS);
    EXPECT_EQ(view->m_list.m_nLastSortColumn, -7);
    // details -> small icons: the items are rebuilt with their selection, not sorted again
    SelectNamed(view, {u"a.png", u"c.png"});
    // The order is changed behind the list's back, without sorting. The names still stand in
    // ascending order, so a sort during the switch to small icons would reverse them and fail the
    // comparison with sorted.
    view->m_list.m_nSortOrder = 1;
    view->SendMessage(WM_COMMAND, ID_EXPLORER_VIEW_SMALL);
    EXPECT_EQ(view->m_list.m_nViewMode, 1);
    EXPECT_EQ(AppSettings.explorerThumbnailSize, 1);
    EXPECT_EQ(ListNames(view), sorted);
    EXPECT_EQ(SelectedNames(view), (std::vector<u16>{u"a.png", u"c.png"}));
    // Small icons are shown with the LVS_ICON style too, so the window style alone does not tell
    // this mode from the thumbnails.
    EXPECT_EQ(::GetWindowLongW(view->m_list.m_hWnd, GWL_STYLE) & LVS_TYPEMASK, LVS_ICON);
    // back at the system's icon spacing, every item is laid out where it can be seen
    CRect client;
    view->m_list.GetClientRect(&client);
    for (int i = 0; i < view->m_list.GetItemCount(); ++i) {
        CRect r;
        ASSERT_TRUE(view->m_list.GetItemRect(i, &r, LVIR_BOUNDS));
        // PtInRect leaves out the right and bottom edges, and only the top left corner is tested,
        // so an item may still be cut off at the far side.
        EXPECT_TRUE(client.PtInRect(r.TopLeft())) << i << ": " << r.left << "," << r.top;
    }
    // large icons: thumbnails, 88 x 122, sorted with the current order
    view->SendMessage(WM_COMMAND, ID_EXPLORER_VIEW_LARGE);
    // The message packs both distances into one value, the horizontal one in the low word and the
    // vertical one in the high word. FALSE asks for the icon view's spacing.
    const DWORD spacing = static_cast<DWORD>(view->m_list.SendMessage(LVM_GETITEMSPACING, FALSE));
    EXPECT_EQ(LOWORD(spacing), 88);
    EXPECT_EQ(HIWORD(spacing), 122);
    EXPECT_EQ(view->m_list.m_bThumbImageList, 1);
    EXPECT_EQ(AppSettings.explorerSortOrder, 1);
    // Here the order 1 set earlier takes effect at last, so the names must differ from the
    // ascending list.
    EXPECT_NE(ListNames(view), sorted);

    // sort commands: the same value does nothing; a new one sorts and is stored at once
    view->SendMessage(WM_COMMAND, ID_EXPLORER_SORT_ASCENDING);
    // The order in force is 1, so Ascending is a real change to 0 and brings back the names of the
    // first listing.
    EXPECT_EQ(ListNames(view), sorted);
    EXPECT_EQ(AppSettings.explorerSortOrder, 0);
    view->SendMessage(WM_COMMAND, ID_EXPLORER_SORT_SIZE);
    EXPECT_EQ(AppSettings.explorerSortBy, 2);
    EXPECT_EQ(view->m_list.m_nLastSortColumn, 2);
    // a librarian-marked list stores the Librarian's sort
    view->m_list.m_bLibrarianList = 1;
    // With the mark set, the order goes to the Librarian's settings. Its sort column is stored as
    // well, and is 2 because the sort by size is still in force.
    view->SendMessage(WM_COMMAND, ID_EXPLORER_SORT_DESCENDING);
    EXPECT_EQ(AppSettings.librarianSortOrder, 1);
    EXPECT_EQ(AppSettings.librarianSortBy, 2);
    view->m_list.m_bLibrarianList = 0;
}

// Details is mode 3. The view starts in mode 0 to check the refusal first, then switches to
// details for the light and dark rounds.
TEST_F(ExplorerDisplay, TheGridOnlyInDetailsAndNeverDrawnInDarkMode)
{
    const BOOL savedDark = g_darkMode;
    AppSettings.explorerThumbnailSize = 0;
    CExplorerView* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(Enabled(view, ID_EXPLORER_SHOW_GRID));
    const int grid = view->m_list.m_bShowGrid;
    // SendMessage reaches the handler even though the command is disabled, so this checks that the
    // handler itself refuses outside details.
    view->SendMessage(WM_COMMAND, ID_EXPLORER_SHOW_GRID);
    EXPECT_EQ(view->m_list.m_bShowGrid, grid);
    view->SetDisplayMode(3);
    EXPECT_TRUE(Enabled(view, ID_EXPLORER_SHOW_GRID));
    for (BOOL dark : {FALSE, TRUE}) {
        g_darkMode = dark;
        // Each round starts with the style and the flag both off, so the command always switches
        // the grid on. In the dark round the setting still becomes 1 while the style stays off,
        // which keeps the user's choice apart from what is drawn.
        view->m_list.SetExtendedStyle(view->m_list.GetExtendedStyle() & ~LVS_EX_GRIDLINES);
        view->m_list.m_bShowGrid = 0;
        view->SendMessage(WM_COMMAND, ID_EXPLORER_SHOW_GRID);
        EXPECT_EQ(AppSettings.explorerShowGrid, 1);
        EXPECT_EQ((view->m_list.GetExtendedStyle() & LVS_EX_GRIDLINES) != 0, !dark);
    }
    // The fixture saves AppSettings but not g_darkMode, so the test puts it back itself.
    g_darkMode = savedDark;
}

TEST_F(ExplorerDisplay, FilterCommandsStoreTheirSettingAndListAgain)
{
    const u16 root = MakeFolderTree(u"filter", {u"pic.png", u"prog.exe", u"sub\\"});
    CExplorerView* view = Open(&root);
    ASSERT_NE(view, nullptr);
    ListNow(view);
    // Four items are the three entries of the tree plus the parent folder entry.
    EXPECT_EQ(ListNames(view).size(), 4u);
    struct Case {
        UINT id;
        // A pointer to member lets one loop read and check a different setting for each command.
        int AppSettingsValues::*setting;
        const char16_t* gone;
    };
    const Case cases[] = {
        {ID_EXPLORER_SHOW_FOLDERS, &AppSettingsValues::explorerAddDir, u"sub"},
        {ID_EXPLORER_SHOW_IMAGES, &AppSettingsValues::explorerShowImageFiles, u"pic.png"},
        {ID_EXPLORER_SHOW_PROGRAMS, &AppSettingsValues::explorerShowProgramFiles, u"prog.exe"},
    };
    for (const Case& c : cases) {
        const int before = AppSettings.*(c.setting);
        view->SendMessage(WM_COMMAND, c.id);
        EXPECT_EQ(AppSettings.*(c.setting), !before);
        // The command only schedules the new listing. The names change once ListNow has run its
        // idle passes, so they are read after it.
        EXPECT_EQ(view->m_dwListAt, 1u);
        ListNow(view);
        const std::vector<u16> names = ListNames(view);
        EXPECT_EQ(std::find(names.begin(), names.end(), c.gone), names.end()) << Narrow(c.gone);
        // The second send turns the setting back, so each case starts from the full list and a
        // missing name can only come from its own filter.
        view->SendMessage(WM_COMMAND, c.id);
        ListNow(view);
        EXPECT_EQ(ListNames(view).size(), 4u);
    }
    const BOOL autoFull = view->m_bAutoFullScreen;
    view->SendMessage(WM_COMMAND, ID_EXPLORER_AUTO_FULL_SCREEN);
    EXPECT_EQ(view->m_bAutoFullScreen, !autoFull);
    EXPECT_EQ(AppSettings.explorerAutoFullScreen, !autoFull ? 1 : 0);
}

// The commands are enabled only while the list is the active side and its selection holds at least
// one item and nothing but files. Each refused case breaks exactly one of these conditions.
TEST_F(ExplorerDisplay, TheFilesOnlyRule)
{
    const u16 root = MakeFolderTree(u"rule", {u"a.png", u"b.png", u"sub\\"});
    CExplorerView* view = Open(&root);
    ASSERT_NE(view, nullptr);
    ListNow(view);
    struct Case {
        const char* name;
        BOOL listActive;
        std::initializer_list<const char16_t*> selected;
        bool enabled;
    };
    const Case cases[] = {
        {"files", TRUE, {u"a.png", u"b.png"}, true},
        {"tree pane active", FALSE, {u"a.png"}, false},
        {"nothing", TRUE, {}, false},
        {"a folder too", TRUE, {u"a.png", u"sub"}, false},
        {"the parent entry too", TRUE, {u"a.png", u"Parent Folder"}, false},
    };
    const UINT ids[] = {33036, 32833, 32836, 33377, 33303, 33337, 33342, 33308, 33310, 33335, 33311,
                        33331, 33330, 33427, 33312, 33336, 33383, 33425, 50600, 50649};
    // the editor commands follow the rule once their editors are listed (the first and the fiftieth)
    g_externalEditorPaths.RemoveAll();
    // The ids 50600 and 50649 lie 49 apart, so the list needs fifty entries before the last one
    // has an editor behind it. The same path serves for all of them, as nothing is started.
    for (int i = 0; i < 50; ++i) g_externalEditorPaths.Add(u"C:\\Tools\\paint.exe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectNamed(view, c.selected);
        // Set after SelectNamed so that nothing triggered by the selection change can overwrite
        // the side under test.
        view->m_bListActive = c.listActive;
        for (UINT id : ids) EXPECT_EQ(Enabled(view, id), c.enabled) << id;
    }
    // This list is a global the fixture does not save, so it is emptied again for the tests that
    // follow.
    g_externalEditorPaths.RemoveAll();
}

// Records the commands that reach a window and keeps them from it: the keys are tested here,
// the commands' own work (dialogs, the shell) elsewhere.
LRESULT CALLBACK RecordCommands(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    // commands only, not the notifications of controls
    if (message == WM_COMMAND && lParam == 0) {
        // The subclass data is the address of the test's own vector, which must outlive the
        // subclass. LOWORD keeps the command id and drops the high word, where accelerators and
        // menus differ.
        reinterpret_cast<std::vector<UINT>*>(data)->push_back(LOWORD(wParam));
        return 0;
    }
    return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

using keyinput::KeyStroke;

// Real key strokes go through the application's message handling, and the recorders on the view
// and the main frame show which commands come out. Those commands are not carried out, so even
// Shift+Delete leaves the files alone.
TEST_F(ExplorerDisplay, KeysBecomeTheViewsCommands)
{
    const u16 root = MakeFolderTree(u"keys", {u"a.png", u"sub\\", u"sub\\deeper\\"});
    CExplorerView* view = Open(&root);
    ASSERT_NE(view, nullptr);
    ListNow(view);
    ::SetForegroundWindow(w.frame->m_hWnd);
    std::vector<UINT> posted, toMain;
    ::SetWindowSubclass(view->m_hWnd, RecordCommands, 1, reinterpret_cast<DWORD_PTR>(&posted));
    ::SetWindowSubclass(w.frame->m_hWnd, RecordCommands, 2, reinterpret_cast<DWORD_PTR>(&toMain));
    auto press = [&](const KeyStroke& k) { keyinput::Press(w.app, k); };
    // a window of another test process may have taken the activation: the frame takes it back
    // before each key goes in, so that the keys reach this process
    auto takeForeground = [&] { keyinput::TakeForeground(w.frame->m_hWnd); };
    // The frame must be in front before the list can receive keys. The selection is made anew for
    // each press, so every key finds a.png selected whatever the last one did.
    auto focusList = [&] {
        takeForeground();
        view->m_list.SetFocus();
        SelectNamed(view, {u"a.png"});
        PumpMessages(10);
    };

    struct Case {
        const char* name;
        KeyStroke key;
        std::vector<UINT> expected;
    };
    // An empty expected list means that the key must post nothing, as for Ctrl+Insert beside plain
    // Insert.
    const Case listCases[] = {
        {"Ctrl+Enter on an image", {{VK_CONTROL}, VK_RETURN}, {50600}},
        {"Shift+Delete", {{VK_SHIFT}, VK_DELETE}, {32836}},
        {"Delete", {{}, VK_DELETE}, {32841}},
        {"Ctrl+W", {{VK_CONTROL}, 'W'}, {33096}},
        {"Ctrl+A", {{VK_CONTROL}, 'A'}, {33152}},
        {"Insert", {{}, VK_INSERT}, {33021}},
        {"Ctrl+Insert", {{VK_CONTROL}, VK_INSERT}, {}},
        {"F6", {{}, VK_F6}, {33124}},
        {"Alt+Enter", {{VK_MENU}, VK_RETURN}, {32979}},
        {"pad *", {{}, VK_MULTIPLY}, {33154}},
        {"pad +", {{}, VK_ADD}, {33146}},
        {"Ctrl pad +", {{VK_CONTROL}, VK_ADD}, {33149}},
        {"pad -", {{}, VK_SUBTRACT}, {33237}},
        {"Ctrl pad -", {{VK_CONTROL}, VK_SUBTRACT}, {33240}},
    };
    for (const Case& c : listCases) {
        SCOPED_TRACE(c.name);
        // keys that another test process's window took on the shared desktop are pressed again
        for (int attempt = 0; attempt < 3; ++attempt) {
            focusList();
            posted.clear();
            press(c.key);
            // Only silence leads to another attempt. A wrong command ends the loop at once and
            // fails the comparison, and a key that should post nothing is pressed just once.
            if (!posted.empty() || c.expected.empty()) break;
        }
        EXPECT_EQ(posted, c.expected);
    }
    // Esc: nothing goes to the main window
    focusList();
    toMain.clear();
    press({{}, VK_ESCAPE});
    EXPECT_TRUE(toMain.empty());
    // Space with the Librarian shown gives it the focus; hidden, the key is the list's
    {
        // The hook is a lambda without captures, so the values it shares with the test have to be
        // statics. They keep their values between runs, which is why each is set again before use.
        static HWND s_librarianPane = nullptr;
        static int s_asked = 0;
        static BOOL s_visible = TRUE;
        // the tree stands in for the Librarian's pane: any window but the list
        s_librarianPane = view->m_tree.m_hWnd;
        s_asked = 0;
        const ExplorerLibrarianHooks savedHooks = g_explorerLibrarianHooks;
        g_explorerLibrarianHooks.focusLibrarian = [] {
            ++s_asked;
            if (s_visible) ::SetFocus(s_librarianPane);
            // The result tells the view whether the Librarian took the focus. On FALSE the key
            // stays with the list.
            return s_visible;
        };
        for (BOOL visible : {TRUE, FALSE}) {
            SCOPED_TRACE(visible ? "Librarian shown" : "Librarian hidden");
            s_visible = visible;
            const int before = s_asked;
            // The loop ends as soon as the hook has been asked. The exact count checked afterwards
            // also catches a view that asks twice for one key.
            for (int attempt = 0; attempt < 3 && s_asked == before; ++attempt) {
                focusList();
                press({{}, VK_SPACE});
            }
            EXPECT_EQ(s_asked, before + 1);
            // One comparison covers both rounds: the list must have lost the focus when the
            // Librarian is shown and kept it when it is hidden.
            EXPECT_EQ(::GetFocus() == view->m_list.m_hWnd, !visible);
        }
        g_explorerLibrarianHooks = savedHooks;
    }
    // Ctrl+A from the tree focuses the list
    takeForeground();
    view->m_tree.SetFocus();
    PumpMessages(10);
    press({{VK_CONTROL}, 'A'});
    // The recorder holds the command back from the view, so the focus change must come from the
    // key handling and not from the command's own work.
    EXPECT_EQ(::GetFocus(), view->m_list.m_hWnd);

    // Delete inside a label edit edits the text and posts nothing
    focusList();
    int item = view->m_list.GetNextItem(-1, LVNI_SELECTED);
    ASSERT_GE(item, 0);
    view->m_list.SendMessage(LVM_EDITLABELW, item);
    HWND edit = ListView_GetEditControl(view->m_list.m_hWnd);
    ASSERT_NE(edit, nullptr);
    ::SendMessageW(edit, EM_SETSEL, 0, 0);
    posted.clear();
    press({{}, VK_DELETE});
    WCHAR text[64] = {};
    ::GetWindowTextW(edit, text, 64);
    // The label is "a.png" and the caret was put at position 0 with nothing selected, so Delete
    // removes the "a". The edit is then cancelled so that the file keeps its name.
    EXPECT_EQ(u16(text), u".png");
    EXPECT_TRUE(posted.empty());
    ::SendMessageW(view->m_list.m_hWnd, LVM_CANCELEDITLABEL, 0, 0);
    PumpMessages(10);

    // Enter in the tree toggles expansion; Backspace goes to the parent folder
    takeForeground();
    view->m_tree.SetFocus();
    PumpMessages(10);
    HTREEITEM selected = view->m_tree.GetSelectedItem();
    // Masked to the one bit, since the returned state can carry other bits that would upset the
    // comparison.
    const UINT before = view->m_tree.GetItemState(selected, TVIS_EXPANDED) & TVIS_EXPANDED;
    press({{}, VK_RETURN});
    EXPECT_NE(view->m_tree.GetItemState(selected, TVIS_EXPANDED) & TVIS_EXPANDED, before);
    // Read before the key goes in, because Backspace moves the selection.
    HTREEITEM parent = view->m_tree.GetParentItem(selected);
    press({{}, VK_BACK});
    EXPECT_EQ(view->m_tree.GetSelectedItem(), parent);

    ::RemoveWindowSubclass(view->m_hWnd, RecordCommands, 1);
    ::RemoveWindowSubclass(w.frame->m_hWnd, RecordCommands, 2);
}

// BuildInfoTip is static and works from the element alone, so the items are filled in by hand and
// need neither files nor an open view. Details of a picture, icon or program take the third line.
TEST_F(ExplorerDisplay, TipsHaveTheLinesOfTheirItemKind)
{
    CExplorerElement folder, bitmap, icon, program, plain;
    folder.m_nFlags = ELEMENT_FOLDER;
    folder.m_strName = u"Pictures";
    bitmap.m_nFlags = icon.m_nFlags = program.m_nFlags = plain.m_nFlags = ELEMENT_FILE;
    bitmap.m_strName = u"photo.bmp";
    bitmap.m_nImageWidth = 640;
    bitmap.m_nImageHeight = 480;
    bitmap.m_nImageBpp = 32;
    icon.m_strName = u"app.ico";
    icon.m_nImageWidth = 48;
    icon.m_nImageCount = 3;
    program.m_strName = u"tool.dll";
    program.m_nImageWidth = 32;
    program.m_nIconCount = 7;
    plain.m_strName = u"notes.png";
    auto lines = [](const CString& tip) {
        std::vector<u16> out;
        u16 text = tip.GetString();
        size_t start = 0;
        // Cuts at each line feed and keeps the rest as the last line, so a text with n line feeds
        // gives n + 1 lines, empty ones included: "a\nb" gives "a" and "b".
        for (size_t nl; (nl = text.find(u'\n', start)) != u16::npos; start = nl + 1) out.push_back(text.substr(start, nl - start));
        out.push_back(text.substr(start));
        return out;
    };
    EXPECT_EQ(lines(CExplorerView::BuildInfoTip(folder)).size(), 2u);
    const std::vector<u16> bmp = lines(CExplorerView::BuildInfoTip(bitmap));
    ASSERT_EQ(bmp.size(), 5u);
    // Only the first 12 characters are compared, which covers the size and the dash but not the
    // wording of the colour depth.
    EXPECT_EQ(bmp[2].substr(0, 12), u"640 x 480 - ");
    EXPECT_EQ(lines(CExplorerView::BuildInfoTip(icon))[2], u16(FormatFormatCount(3).GetString()));
    EXPECT_EQ(lines(CExplorerView::BuildInfoTip(program))[2], u16(FormatIconCount(7).GetString()));
    // Without dimensions the file's tip has four lines, one fewer than the bitmap's five.
    EXPECT_EQ(lines(CExplorerView::BuildInfoTip(plain)).size(), 4u);
}

TEST_F(ExplorerDisplay, StatusPanesCountItemsAndShowThePreviewProgress)
{
    const u16 root = MakeFolderTree(u"status", {u"a.png", u"b.png", u"c.png", u"d.png", u"sub\\"});
    CExplorerView* view = Open(&root);
    ASSERT_NE(view, nullptr);
    ListNow(view);
    auto pane = [&](int i) { return u16(w.frame->m_wndStatusBar.GetPaneText(i).GetString()); };
    // Marks the first count files as loaded and the others as not. With count 3 the four files see
    // n as 0, 1, 2 and 3, so the last one stays unloaded. Folders are passed over and don't use up
    // a number.
    auto setLoaded = [&](int count) {
        int n = 0;
        for (int i = 0; i < view->m_list.GetItemCount(); ++i) {
            CExplorerElement* e = view->m_list.GetElement(i);
            if (e->m_nFlags & ELEMENT_FILE) e->m_bPreviewLoaded = n++ < count;
        }
    };
    // outside the two list layouts nothing is written
    w.frame->SetStatusLayout0();
    view->UpdateStatusBar();
    // This layout has a single pane, and the update must not add any.
    EXPECT_EQ(w.frame->m_wndStatusBar.GetCount(), 1);
    w.frame->SetStatusLayout1();
    SelectNamed(view, {u"a.png", u"sub"});
    struct Case {
        int loaded;
        u16 text;
    };
    // The share is taken over the four files only: 3 of 4 gives 75. If the folder counted, 3 of 5
    // would give 60.
    const Case cases[] = {{3, u"%75"}, {0, u"%0"}, {4, u"%100"}};
    for (const Case& c : cases) {
        setLoaded(c.loaded);
        view->UpdateStatusBar();
        EXPECT_EQ(pane(4), c.text);
    }
    EXPECT_EQ(pane(1), u" File Browser");
    // The total is the four files and the sub folder, without the parent entry. The comparison
    // stops at the bracket, so the size that follows is not checked.
    EXPECT_EQ(pane(2).substr(0, 16), u"Total: 5 Items (");
    EXPECT_EQ(pane(3).substr(0, 20), u"Selection: 2 Items (");
    SaveWindowScreenshot(w.frame->m_hWnd, "browser_status");
}

}  // namespace

namespace {

// Both vectors get one entry per menu shown, so the same index in each refers to the same menu.
struct TrackedMenu {
    static inline std::vector<std::vector<UINT>> items;
    static inline std::vector<UINT> flags;
};
// Takes the place of the real popup, which would hold the test until someone closed it. Separators
// have the id 0 and are left out, so the recorded ids are the commands in menu order.
void RecordMenu(HMENU popup, UINT flags, POINT, HWND)
{
    std::vector<UINT> ids;
    for (int i = 0; i < ::GetMenuItemCount(popup); ++i)
        if (::GetMenuItemID(popup, i) != 0) ids.push_back(::GetMenuItemID(popup, i));
    TrackedMenu::items.push_back(ids);
    TrackedMenu::flags.push_back(flags);
}

TEST_F(ExplorerDisplay, ARightClickOnATreeLabelSelectsItAndShowsTheFolderMenu)
{
    const u16 root = MakeFolderTree(u"menu", {u"sub\\"});
    CExplorerView* view = Open(&root);
    ASSERT_NE(view, nullptr);
    ListNow(view);
    // Fixed window sizes and a wide tree pane keep both click points inside the tree and on the
    // screen.
    w.frame->SetWindowPos(nullptr, 0, 0, 1200, 900, SWP_NOZORDER);
    view->GetParentFrame()->SetWindowPos(nullptr, 0, 0, 1000, 600, SWP_NOZORDER);
    // a wide tree: the deep test folder's labels fit
    view->m_nSeparatorPos = 800;
    view->LayoutPanes();
    view->m_tree.SendMessage(WM_HSCROLL, SB_LEFT);
    ::SetForegroundWindow(w.frame->m_hWnd);
    PumpMessages(20);
    TrackedMenu::items.clear();
    TrackedMenu::flags.clear();
    CExplorerView::s_trackPopupMenu = RecordMenu;
    // Emptied first, so that a folder found here later must have come from the click.
    g_treeMenuFolder.Empty();
    // The parent is not the selected item, so finding it selected afterwards proves that the right
    // click moved the selection.
    HTREEITEM parent = view->m_tree.GetParentItem(view->m_tree.GetSelectedItem());
    CRect label;
    ASSERT_TRUE(view->m_tree.GetItemRect(parent, &label, TRUE));
    // Uses real mouse input. The button events carry no position and act where the cursor is, so
    // the cursor is moved to the screen point first.
    auto rightClick = [&](int x, int y) {
        POINT p = {x, y};
        view->m_tree.ClientToScreen(&p);
        ::SetCursorPos(p.x, p.y);
        INPUT in[2] = {};
        in[0].type = in[1].type = INPUT_MOUSE;
        in[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
        in[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
        ::SendInput(2, in, sizeof(INPUT));
        PumpMessages(50);
    };
    // right of a short label: no menu
    CRect client, firstRow;
    view->m_tree.GetClientRect(&client);
    ASSERT_TRUE(view->m_tree.GetItemRect(view->m_tree.GetFirstVisibleItem(), &firstRow, TRUE));
    // The click lands 3 pixels from the right edge. A label ending more than 10 pixels short of
    // that edge leaves the point on empty space in the row.
    ASSERT_LT(firstRow.right, client.right - 10);
    rightClick(client.right - 3, firstRow.CenterPoint().y);
    EXPECT_TRUE(TrackedMenu::items.empty());
    // The label's place is read again because the first click may have scrolled the tree.
    ASSERT_TRUE(view->m_tree.GetItemRect(parent, &label, TRUE));
    rightClick(label.left + 3, label.CenterPoint().y);
    EXPECT_EQ(view->m_tree.GetSelectedItem(), parent);
    EXPECT_EQ(::GetFocus(), view->m_tree.m_hWnd);
    // Exactly one menu must be recorded, and the test stops here otherwise, since the next lines
    // read entry 0.
    ASSERT_EQ(TrackedMenu::items.size(), 1u);
    EXPECT_EQ(TrackedMenu::items[0], (std::vector<UINT>{33161, 33160, 33115}));
    EXPECT_EQ(TrackedMenu::flags[0] & TPM_RIGHTALIGN, 0u);   // the left half of the screen
    EXPECT_EQ(Narrow(g_treeMenuFolder.GetString()), Narrow(root));
}

}  // namespace
