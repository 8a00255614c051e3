// The main window's Librarian menu, opened from the menu bar and driven with the keys a user
// presses: its items take their states from the Librarian bar (all greyed while the bar is
// hidden), its "Open Item With" sub-menu lists the external editors each time it opens, and its
// items do the bar's work.
#include "tests/support/PumpUntil.h"
#include "tests/librarian/addwindow/EditorAndLibrarian.h"
#include "tests/browser/SnapshotTestSupport.h"
#include <functional>
#include <map>
#include <string>
#include "browser/FileCommands.h"
#include "shell/HostPrograms.h"
#include "shell/frame/CoolBarMain.h"

namespace {

// Runs steps on a timer while the menu bar's pop-up loop runs; a step that answers false runs
// again on the next tick. What is left open when the steps are done is closed with Escape.
class MenuDriver {
public:
    explicit MenuDriver(std::vector<std::function<bool()>> steps) : m_steps(std::move(steps))
    {
        s_current = this;
        m_timer = ::SetTimer(nullptr, 0, 60, Tick);
    }
    ~MenuDriver()
    {
        ::KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }
    bool Done() const { return m_next == m_steps.size(); }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        MenuDriver* self = s_current;
        if (!self) return;
        if (++self->m_ticks > 200) self->m_next = self->m_steps.size();   // a step that never ends
        if (self->m_next < self->m_steps.size()) {
            if (self->m_steps[self->m_next]()) ++self->m_next;
        } else if (HWND menu = ::FindWindowW(u"#32768", nullptr)) {
            if (::IsWindowVisible(menu)) ::PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
        }
    }
    std::vector<std::function<bool()>> m_steps;
    size_t m_next = 0;
    int m_ticks = 0;
    UINT_PTR m_timer = 0;
    static inline MenuDriver* s_current = nullptr;
};

// A key pressed in the open menu.
void PressKey(WPARAM key)
{
    HWND menu = ::FindWindowW(u"#32768", nullptr);
    ::PostMessageW(menu ? menu : ::GetFocus(), WM_KEYDOWN, key, 1);
}

int PositionOfCommand(HMENU menu, UINT id)
{
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
        if (::GetMenuItemID(menu, i) == id) return i;
    return -1;
}

int PositionOfText(HMENU menu, const u16& text)
{
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        WCHAR item[128] = {};
        ::GetMenuStringW(menu, static_cast<UINT>(i), item, 128, MF_BYPOSITION);
        if (text == item) return i;
    }
    return -1;
}

// A step that moves the highlight down to the item at the position of the menu (shown open).
std::function<bool()> HighlightStep(const HMENU& menu, std::function<int()> position)
{
    return [&menu, position] {
        const int at = position();
        if (!menu || at < 0) return true;
        if (::GetMenuState(menu, static_cast<UINT>(at), MF_BYPOSITION) & MF_HILITE) return true;
        PressKey(VK_DOWN);
        return false;
    };
}

std::function<bool()> KeyStep(WPARAM key)
{
    return [key] {
        PressKey(key);
        return true;
    };
}

struct ItemState {
    u16 text;
    UINT id;
    bool enabled;
};

// The items of a menu as it shows them: text, command (-1 for a sub-menu) and whether enabled.
std::vector<ItemState> ShownItems(HMENU menu)
{
    std::vector<ItemState> items;
    for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i) {
        const UINT id = ::GetMenuItemID(menu, i);
        if (id == 0) continue;
        WCHAR text[128] = {};
        ::GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
        items.push_back({text, id, !(::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED))});
    }
    return items;
}

// The program's main window with its Librarian, a folder of the Librarian holding an image, and
// two external editors whose starts are recorded instead of run.
struct LibrarianMenuFixture : EditorAndLibrarian {
    CStringArray savedNames, savedPaths;
    ShellOpenFunc savedOpen;
    static inline std::vector<std::pair<u16, u16>> s_started;   // program, parameters

    explicit LibrarianMenuFixture(LPCWSTR name) : EditorAndLibrarian(name)
    {
        savedNames.Copy(g_externalEditorNames);
        savedPaths.Copy(g_externalEditorPaths);
        s_started.clear();
        savedOpen = SetShellOpenForTests([](LPCWSTR program, LPCWSTR parameters) -> INT_PTR {
            s_started.emplace_back(program, parameters);
            return 42;
        });
        root.Folder(u"art");
        snapshottest::WritePng(u16(root.Path(u"art\\star.png").GetString()), 32, 32, kRed);
    }
    ~LibrarianMenuFixture()
    {
        SetShellOpenForTests(savedOpen);
        g_externalEditorNames.Copy(savedNames);
        g_externalEditorPaths.Copy(savedPaths);
    }
    void SetEditors(std::initializer_list<std::pair<LPCWSTR, LPCWSTR>> editors)
    {
        g_externalEditorNames.RemoveAll();
        g_externalEditorPaths.RemoveAll();
        for (const auto& [name, path] : editors) {
            g_externalEditorNames.Add(name);
            g_externalEditorPaths.Add(path);
        }
    }
    CMenuBar& MenuBar() { return editor.frame->m_wndCoolBar.m_wndMenuBar; }
    // The Librarian menu of the menu the bar shows now.
    HMENU LibrarianMenu() { return ::GetSubMenu(MenuBar().m_hMenu, LibrarianTitle()); }
    int LibrarianTitle() { return PositionOfText(MenuBar().m_hMenu, u"&Librarian"); }
    // Opens the Librarian menu from the menu bar and runs the steps while it is open.
    bool RunMenu(std::vector<std::function<bool()>> steps)
    {
        editor.frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
        MenuDriver driver(std::move(steps));
        MenuBar().TrackPopup(LibrarianTitle());
        PumpMessages(30);
        return driver.Done();
    }
};

}  // namespace

TEST(LibrarianMenu, EveryMenuTheMainWindowShowsHasItBeforeTheWindowMenu)
{
    for (UINT id : {IDR_MAINFRAME_MENU, IDR_TEMPLATE_ICO, IDR_TEMPLATE_ICNS, IDR_TEMPLATE_ICL, IDR_TEMPLATE_BROWSER,
                    IDR_TEMPLATE_FOUND, IDR_TEMPLATE_EXE, IDR_TEMPLATE_DIB, IDR_TEMPLATE_IMAGE, IDR_TEMPLATE_STRIP,
                    IDR_TEMPLATE_VECTOR}) {
        HMENU menu = ::LoadMenuW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id));
        ASSERT_NE(menu, nullptr) << id;
        const int librarian = PositionOfText(menu, u"&Librarian");
        EXPECT_GE(librarian, 0) << id;
        EXPECT_EQ(PositionOfText(menu, u"&Window"), librarian + 1) << id;
        ::DestroyMenu(menu);
    }
}

TEST(LibrarianMenu, ItsItemsFollowTheBarAndAreGreyedWhileTheBarIsHidden)
{
    LibrarianMenuFixture f(u"menu_states");
    ASSERT_TRUE(f.Ready());
    f.SetEditors({});
    f.Show(f.root.Path(u"art"));
    ASSERT_EQ(f.bar->m_libraryMode, 0);
    f.SelectFile(u"star.png");
    f.bar->m_fileList.SetFocus();

    // shown, an image selected: its item commands are enabled, those of a library or an icon and
    // Forward (at the newest place) are not; with no external editor the sub-menu holds the
    // greyed "(empty)" although a file is selected
    std::vector<ItemState> shown, openWith;
    HMENU menu = f.LibrarianMenu();
    HMENU sub = ::GetSubMenu(menu, PositionOfText(menu, u"Open Item Wit&h"));
    ASSERT_TRUE(f.RunMenu({[&] {
                               shown = ShownItems(menu);
                               return true;
                           },
                           HighlightStep(menu, [&] { return PositionOfText(menu, u"Open Item Wit&h"); }), KeyStep(VK_RIGHT),
                           [&] {
                               openWith = ShownItems(sub);
                               return true;
                           }}));
    std::map<UINT, bool> enabled;
    for (const ItemState& item : shown) enabled[item.id] = item.enabled;
    for (UINT id : {33038u, 33037u, 32834u, 32837u, 33380u, 32842u, 33338u, 33341u}) EXPECT_TRUE(enabled[id]) << id;
    for (UINT id : {33292u, 33012u, 32926u}) {
        ASSERT_TRUE(enabled.count(id)) << id;
        EXPECT_FALSE(enabled[id]) << id;
    }
    ASSERT_EQ(openWith.size(), 1u);
    EXPECT_EQ(openWith[0].text, u"(empty)");
    EXPECT_EQ(openWith[0].id, 50550u);
    EXPECT_FALSE(openWith[0].enabled);

    // hidden: no item is enabled but Find, which shows the bar (the sub-menus open, to greyed
    // items)
    f.editor.frame->SendMessage(WM_COMMAND, ID_VIEW_LIBRARIAN);
    ASSERT_TRUE(PumpFor("the Librarian bar to hide", [&] { return !f.bar->IsWindowVisible(); }));
    std::vector<ItemState> hidden;
    ASSERT_TRUE(f.RunMenu({[&] {
        hidden = ShownItems(menu);
        RECT rc;
        f.editor.frame->GetWindowRect(&rc);
        SaveScreenScreenshot(rc, "librarian_menu_hidden_bar");
        return true;
    }}));
    ASSERT_FALSE(hidden.empty());
    for (const ItemState& item : hidden) {
        if (item.id != 32924u && item.id != static_cast<UINT>(-1)) {
            EXPECT_FALSE(item.enabled) << Narrow(item.text);
        }
    }
    f.editor.frame->SendMessage(WM_COMMAND, ID_VIEW_LIBRARIAN);
    PumpMessages(10);
}

TEST(LibrarianMenu, OpenItemWithListsTheEditorsAndStartsTheChosenOneWithTheSelectedImage)
{
    LibrarianMenuFixture f(u"menu_open_with");
    ASSERT_TRUE(f.Ready());
    f.SetEditors({{u"Raster Editor", u"C:\\tools\\raster.exe"}, {u"Vector Tool", u"C:\\tools\\vector.exe"}});
    f.Show(f.root.Path(u"art"));
    HMENU menu = f.LibrarianMenu();
    const int openWithAt = PositionOfText(menu, u"Open Item Wit&h");
    HMENU sub = ::GetSubMenu(menu, openWithAt);
    ASSERT_NE(sub, nullptr);

    // nothing selected: the editors are listed, greyed by the bar's state
    f.SelectFile(u"none");
    std::vector<ItemState> unselected;
    ASSERT_TRUE(f.RunMenu({HighlightStep(menu, [&] { return openWithAt; }), KeyStep(VK_RIGHT), [&] {
                               unselected = ShownItems(sub);
                               return !unselected.empty();
                           }}));
    ASSERT_EQ(unselected.size(), 2u);
    EXPECT_EQ(unselected[0].text, u"Raster Editor...\tCtrl+Enter");
    EXPECT_EQ(unselected[1].text, u"Vector Tool...");
    EXPECT_EQ(unselected[1].id, 50551u);
    EXPECT_FALSE(unselected[0].enabled);
    EXPECT_FALSE(unselected[1].enabled);
    EXPECT_TRUE(LibrarianMenuFixture::s_started.empty());

    // the image selected: the second editor, chosen with the keys, starts with the image's path
    f.SelectFile(u"star.png");
    f.bar->m_fileList.SetFocus();
    std::vector<ItemState> selected;
    ASSERT_TRUE(f.RunMenu({HighlightStep(menu, [&] { return openWithAt; }), KeyStep(VK_RIGHT),
                           [&] {
                               selected = ShownItems(sub);
                               RECT rc;
                               f.editor.frame->GetWindowRect(&rc);
                               SaveScreenScreenshot(rc, "librarian_menu_open_with");
                               return !selected.empty();
                           },
                           HighlightStep(sub, [] { return 1; }), KeyStep(VK_RETURN)}));
    ASSERT_TRUE(PumpFor("the chosen editor to be started", [&] { return !LibrarianMenuFixture::s_started.empty(); }));
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_TRUE(selected[0].enabled && selected[1].enabled);
    ASSERT_EQ(LibrarianMenuFixture::s_started.size(), 1u);
    EXPECT_EQ(LibrarianMenuFixture::s_started[0].first, u"\"C:\\tools\\vector.exe\"");
    EXPECT_EQ(LibrarianMenuFixture::s_started[0].second, u"\"" + u16(f.root.Path(u"art\\star.png").GetString()) + u"\"");

    // the editors gone: the next opening shows "(empty)" again
    f.SetEditors({});
    std::vector<ItemState> none;
    ASSERT_TRUE(f.RunMenu({HighlightStep(menu, [&] { return openWithAt; }), KeyStep(VK_RIGHT), [&] {
                               none = ShownItems(sub);
                               return !none.empty();
                           }}));
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].text, u"(empty)");
    EXPECT_FALSE(none[0].enabled);
}

TEST(LibrarianMenu, ItsItemsDoTheBarsWorkInTheActiveEditorsMenu)
{
    LibrarianMenuFixture f(u"menu_work");
    ASSERT_TRUE(f.Ready());
    f.Show(f.root.Path(u"art"));
    CIconView* view = f.editor.Open(kIcon, {MakeSolidFormat(32, 32, 0xFFFFFFFF)}, 300, 300);
    ASSERT_TRUE(view);
    // the icon editor's menu shows, with the Librarian menu of its own
    PumpMessages(20);
    HMENU menu = f.LibrarianMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_GE(PositionOfText(f.MenuBar().m_hMenu, u"&Draw"), 0);
    f.SelectFile(u"star.png");
    f.bar->m_fileList.SetFocus();

    // Add Image to Current Icon Project pastes the image into the editor as a floating selection
    ASSERT_TRUE(f.RunMenu({HighlightStep(menu, [&] { return PositionOfCommand(menu, 33340); }), KeyStep(VK_RETURN)}));
    CIconObject* format = nullptr;
    ASSERT_TRUE(PumpFor("the image to float in the icon editor", [&] {
        format = view->GetCurrentFormat();
        return format && format->m_pFloatColor;
    }));
    EXPECT_EQ(BitmapPixel(format->m_pFloatColor, 16, 16), 0xFF0000u);

    // View > Details puts the bar's list into the details view and checks the item
    HMENU viewMenu = ::GetSubMenu(menu, PositionOfText(menu, u"&View"));
    ASSERT_NE(viewMenu, nullptr);
    f.bar->m_fileList.SetFocus();
    ASSERT_TRUE(f.RunMenu({HighlightStep(menu, [&] { return PositionOfText(menu, u"&View"); }), KeyStep(VK_RIGHT),
                           HighlightStep(viewMenu, [&] { return PositionOfCommand(viewMenu, 33263); }), KeyStep(VK_RETURN)}));
    EXPECT_TRUE(PumpFor("the file list to take the chosen view", [&] { return f.bar->m_fileList.m_nViewMode == 3; }));
    bool checked = false;
    ASSERT_TRUE(f.RunMenu({HighlightStep(menu, [&] { return PositionOfText(menu, u"&View"); }), KeyStep(VK_RIGHT), [&] {
                               checked = ::GetMenuState(viewMenu, 33263, MF_BYCOMMAND) & MF_CHECKED;
                               return true;
                           }}));
    EXPECT_TRUE(checked);
}
