// Every key that a menu of the program prints after an item's tab does that item's command in
// the window that shows the menu: the keys with Ctrl or Alt and the function keys through the
// window's accelerator tables (a document window's own, then the main window's), the single
// keys through the views' own key tables, which no accelerator may take from them.
#include "tests/support/TestSupport.h"
#include "resources/mainwin_ids.h"
#include "shell/MainRoutes.h"
#include <cstring>
#include <map>
#include <string>
#include "resources/librarian_ids.h"
#include "resources/colorbar_ids.h"
#include "resources/iconview_ids.h"
#include "resources/mainwincmd_ids.h"
#include "resources/browserview_ids.h"
#include "resources/iconexport_ids.h"
#include "resources/iconlib_ids.h"

namespace {

// The windows that show menus: the main window, the Librarian and colour bars inside it (their
// keys go through the main window's table), and the document windows by template.
constexpr UINT kMain = IDR_MAINFRAME_MENU;
constexpr UINT kLibrarian = 2;   // the Librarian bar of the main window
constexpr UINT kColorBar = 3;    // the colour bar of the main window

UINT TableOf(UINT window)
{
    return window == kLibrarian || window == kColorBar ? kMain : window;
}

// The window that opens each context menu (pop-up n of menu resource 1026 + n / 5).
const std::map<int, UINT> kContextMenuWindows = {
    {0, IDR_TEMPLATE_BROWSER}, {1, IDR_TEMPLATE_DIB},      {2, IDR_TEMPLATE_DIB},     {3, IDR_TEMPLATE_EXE},
    {4, IDR_TEMPLATE_DIB},     {5, kMain},                 {6, kMain},                {7, kMain},
    {8, kMain},                {9, kMain},                 {10, kMain},               {11, kLibrarian},
    {12, IDR_TEMPLATE_FOUND},  {13, kLibrarian},           {14, kLibrarian},          {15, IDR_TEMPLATE_FOUND},
    {16, IDR_TEMPLATE_FOUND},  {17, IDR_TEMPLATE_BROWSER}, {18, IDR_TEMPLATE_BROWSER}, {19, IDR_TEMPLATE_BROWSER},
    {20, kMain},               {21, kMain},                {22, IDR_TEMPLATE_FOUND},  {23, kLibrarian},
    {24, kMain},               {25, IDR_TEMPLATE_ICL},     {26, kLibrarian},          {27, IDR_TEMPLATE_ICL},
    {28, kColorBar},           {29, kColorBar},            {30, IDR_TEMPLATE_ICO},    {31, IDR_TEMPLATE_ICO},
    {32, IDR_TEMPLATE_DIB},    {33, IDR_TEMPLATE_ICO},     {34, IDR_TEMPLATE_ICO},    {35, IDR_TEMPLATE_DIB},
    {36, kMain},               {37, IDR_TEMPLATE_STRIP},   {38, IDR_TEMPLATE_STRIP},  {40, IDR_TEMPLATE_IMAGE},
    {41, IDR_TEMPLATE_IMAGE},  {42, IDR_TEMPLATE_IMAGE},   {43, IDR_TEMPLATE_IMAGE},
};

const UINT kIconWindows[] = {IDR_TEMPLATE_ICO, IDR_TEMPLATE_ICNS, IDR_TEMPLATE_IMAGE, IDR_TEMPLATE_STRIP};

// Where a window's own key table takes a key before the accelerators, the command the window's
// accelerators give the key (0: none, the window's own key table alone), and why. (No window
// prints one key for two commands: NoWindowPrintsOneKeyOnTwoCommands.)
struct Settled {
    UINT window;
    const char* key;
    UINT item;
    UINT does;
    const char* why;
};
const Settled kSettled[] = {
    {IDR_TEMPLATE_FOUND, "Alt+Enter", ID_EXPLORER_PROPERTIES, ID_ROUTED_PROPERTIES,
     "the found-files view posts Properties itself, then the key goes on"},
    {IDR_TEMPLATE_FOUND, "Ctrl+A", ID_EXPLORER_SELECT_ALL, 0, "the found-files view selects all itself"},
    {IDR_TEMPLATE_ICL, "Ctrl+A", ID_VIEW_SELECT_ALL, 0, "the icon list selects all itself"},
    {IDR_TEMPLATE_EXE, "Ctrl+A", ID_VIEW_SELECT_ALL, 0, "the icon list selects all itself"},
    {kLibrarian, "F6", ID_LIBRARIAN_RENAME_ITEMS, 0, "the Librarian bar's own key"},
    {kLibrarian, "Alt+Enter", ID_LIBRARIAN_ITEM_PROPERTIES, ID_ROUTED_PROPERTIES,
     "the Librarian bar's own key, taken before the accelerators"},
    {kLibrarian, "Ctrl+A", ID_LIBRARIAN_SELECT_ALL, 0, "the Librarian bar's own key"},
    {kLibrarian, "Ctrl Num +", ID_LIBRARIAN_SELECT_ALL, 0, "the Librarian bar's own key"},
    {kLibrarian, "Ctrl Num -", ID_LIBRARIAN_UNSELECT_ALL, 0, "the Librarian bar's own key"},
};

const Settled* FindSettled(UINT window, const std::string& key, UINT item)
{
    for (const Settled& s : kSettled) {
        bool sameWindow = s.window == window;
        for (UINT icon : kIconWindows) sameWindow = sameWindow || (s.window == IDR_TEMPLATE_ICO && window == icon);
        if (sameWindow && key == s.key && s.item == item) return &s;
    }
    return nullptr;
}

// A key as a menu prints it ("Ctrl+Shift+F12", "Alt+Enter", "Num -", "Del", "G", "+").
struct Key {
    BYTE mods = 0;   // FCONTROL, FSHIFT, FALT
    WORD vk = 0;
    bool Single() const { return !(mods & (FCONTROL | FALT)) && !(vk >= VK_F1 && vk <= VK_F24); }
};

bool ParseKey(std::string text, Key& key)
{
    // ("Ctrl Num +" is Ctrl with the keypad's +)
    const std::pair<const char*, BYTE> kMods[] = {{"Ctrl+", FCONTROL}, {"Ctrl ", FCONTROL}, {"Shift+", FSHIFT}, {"Alt+", FALT}};
    for (bool found = true; found;) {
        found = false;
        for (const auto& m : kMods)
            if (text.rfind(m.first, 0) == 0 && text.size() > std::strlen(m.first)) {
                key.mods |= m.second;
                text.erase(0, std::strlen(m.first));
                found = true;
            }
    }
    const std::pair<const char*, WORD> kNames[] = {
        {"Enter", VK_RETURN}, {"Del", VK_DELETE}, {"Ins", VK_INSERT}, {"Insert", VK_INSERT}, {"Backspace", VK_BACK},
        {"Esc", VK_ESCAPE}, {"+", VK_ADD},     {"Left Arrow", VK_LEFT}, {"Right Arrow", VK_RIGHT},
        {"-", VK_SUBTRACT},   {"*", VK_MULTIPLY}, {"Num +", VK_ADD},  {"Num -", VK_SUBTRACT}, {"Num *", VK_MULTIPLY},
    };
    for (const auto& n : kNames)
        if (text == n.first) return (key.vk = n.second), true;
    if (text.size() == 1 && ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= '0' && text[0] <= '9')))
        return (key.vk = static_cast<WORD>(text[0])), true;
    if (text.size() >= 2 && text[0] == 'F') {
        const int n = std::atoi(text.c_str() + 1);
        if (n >= 1 && n <= 24 && text == "F" + std::to_string(n)) return (key.vk = static_cast<WORD>(VK_F1 + n - 1)), true;
    }
    return false;
}

std::vector<ACCEL> LoadTable(UINT id)
{
    std::vector<ACCEL> entries;
    HACCEL table = ::LoadAcceleratorsW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id));
    if (!table) return entries;
    entries.resize(static_cast<size_t>(::CopyAcceleratorTableW(table, nullptr, 0)));
    ::CopyAcceleratorTableW(table, entries.data(), static_cast<int>(entries.size()));
    ::DestroyAcceleratorTable(table);
    return entries;
}

// The command the window's accelerators give the key: the document window's table, then the
// main window's (as the main window translates them); 0 when none holds it.
UINT BoundCommand(UINT window, const Key& key)
{
    std::vector<UINT> tables = {TableOf(window)};
    if (tables[0] != kMain) tables.push_back(kMain);
    for (UINT id : tables)
        for (const ACCEL& a : LoadTable(id))
            if ((a.fVirt & FVIRTKEY) && a.key == key.vk && (a.fVirt & (FCONTROL | FSHIFT | FALT)) == key.mods) return a.cmd;
    return 0;
}

struct MenuKey {
    UINT window;
    std::string menu, text, key;
    UINT command;
};

void CollectKeys(HMENU menu, UINT window, const std::string& where, std::vector<MenuKey>& out)
{
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        WCHAR text[256] = {};
        MENUITEMINFOW info = {sizeof(info)};
        info.fMask = MIIM_ID | MIIM_STRING | MIIM_SUBMENU;
        info.dwTypeData = text;
        info.cch = 255;
        if (!::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) continue;
        const std::string item = Narrow(text);
        if (info.hSubMenu) {
            // the Librarian menu's keys are those of the Librarian bar, wherever the menu shows
            CollectKeys(info.hSubMenu, item == "&Librarian" ? kLibrarian : window, where + " > " + item, out);
            continue;
        }
        const size_t tab = item.rfind('\t');
        if (tab == std::string::npos) continue;
        std::string key = item.substr(tab + 1);
        key.erase(0, key.find_first_not_of(' '));
        key.erase(key.find_last_not_of(' ') + 1);
        if (!key.empty()) out.push_back({window, where, item.substr(0, tab), key, info.wID});
    }
}

std::vector<MenuKey> EveryMenuKey()
{
    std::vector<MenuKey> keys;
    const UINT windows[] = {kMain,
                            IDR_TEMPLATE_ICO,
                            IDR_TEMPLATE_ICNS,
                            IDR_TEMPLATE_ICL,
                            IDR_TEMPLATE_BROWSER,
                            IDR_TEMPLATE_FOUND,
                            IDR_TEMPLATE_EXE,
                            IDR_TEMPLATE_DIB,
                            IDR_TEMPLATE_IMAGE,
                            IDR_TEMPLATE_STRIP,
                            IDR_TEMPLATE_VECTOR};
    for (UINT window : windows) {
        HMENU menu = ::LoadMenuW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(window));
        EXPECT_NE(menu, nullptr) << "menu " << window;
        if (!menu) continue;
        CollectKeys(menu, window, "menu " + std::to_string(window), keys);
        ::DestroyMenu(menu);
    }
    for (UINT resource = 1026; resource <= 1034; ++resource) {
        HMENU menu = ::LoadMenuW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource));
        EXPECT_NE(menu, nullptr) << "menu " << resource;
        if (!menu) continue;
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
            const int number = static_cast<int>(resource - 1026) * 5 + i;
            const auto window = kContextMenuWindows.find(number);
            EXPECT_NE(window, kContextMenuWindows.end()) << "no window opens context menu " << number;
            if (window != kContextMenuWindows.end())
                CollectKeys(::GetSubMenu(menu, i), window->second, "context menu " + std::to_string(number), keys);
        }
        ::DestroyMenu(menu);
    }
    return keys;
}

}  // namespace

TEST(MenuKeys, EveryKeyAMenuPrintsDoesThatItemsCommandInTheWindowShowingIt)
{
    const std::vector<MenuKey> keys = EveryMenuKey();
    ASSERT_FALSE(keys.empty());
    for (const MenuKey& k : keys) {
        SCOPED_TRACE(k.menu + ": \"" + k.text + "\" " + k.key + " (" + std::to_string(k.command) + ")");
        Key key;
        ASSERT_TRUE(ParseKey(k.key, key)) << "a key text the program cannot read";
        const UINT bound = BoundCommand(k.window, key);
        if (key.Single()) {
            // letters, digits, Enter, Delete and the keypad keys are the views' own
            EXPECT_EQ(bound, 0u) << "an accelerator takes a view's single key";
            continue;
        }
        if (const Settled* settled = FindSettled(k.window, k.key, k.command)) {
            EXPECT_EQ(bound, settled->does) << settled->why;
            continue;
        }
        EXPECT_TRUE(bound == k.command || FocusRouteCarries(bound, k.command))
            << "the key does command " << bound << " instead";
    }
}

TEST(MenuKeys, EveryWindowHasATableAndNoTableTakesASingleKey)
{
    const UINT tables[] = {kMain, IDR_TEMPLATE_ICO, IDR_TEMPLATE_ICNS, IDR_TEMPLATE_ICL, IDR_TEMPLATE_BROWSER, IDR_TEMPLATE_FOUND,
                           IDR_TEMPLATE_EXE, IDR_TEMPLATE_DIB, IDR_TEMPLATE_IMAGE, IDR_TEMPLATE_STRIP, IDR_TEMPLATE_VECTOR};
    for (UINT id : tables) {
        const std::vector<ACCEL> entries = LoadTable(id);
        EXPECT_FALSE(entries.empty()) << "no accelerator table " << id;
        for (const ACCEL& a : entries) {
            Key key;
            key.mods = a.fVirt & (FCONTROL | FSHIFT | FALT);
            key.vk = a.key;
            EXPECT_TRUE(a.fVirt & FVIRTKEY) << "table " << id << " command " << a.cmd;
            EXPECT_FALSE(key.Single()) << "table " << id << " takes a single key for command " << a.cmd;
        }
    }
}

// A key that a window's menus print on two items reaches only one of them: in each window every
// key its menus and context menus print names one command (printed on several items, or handed
// on by the main window by the keyboard focus as that command).
// Two commands of one window that one key may name, and why that is one thing the key does.
struct OneKeyTwoIds {
    UINT window;
    UINT first, second;
    const char* why;
};
const OneKeyTwoIds kOneKeyTwoIds[] = {
    {kLibrarian, ID_LIBRARIAN_ITEM_PROPERTIES, ID_LIBRARIAN_FOLDER_PROPERTIES,
     "Alt+Enter shows the properties of the side that has the focus, the list's items or the tree's folder"},
    {IDR_TEMPLATE_ICL, ID_ROUTED_DELETE, ID_ICONLIST_REMOVE_ICONS,
     "the library view's Delete is its Remove Icons (one handler)"},
};

TEST(MenuKeys, NoWindowPrintsOneKeyOnTwoCommands)
{
    std::map<std::pair<UINT, std::pair<int, int>>, std::vector<MenuKey>> byKey;
    for (const MenuKey& k : EveryMenuKey()) {
        Key key;
        if (ParseKey(k.key, key)) byKey[{k.window, {key.mods, key.vk}}].push_back(k);
    }
    auto same = [](UINT window, UINT a, UINT b) {
        for (const OneKeyTwoIds& pair : kOneKeyTwoIds)
            if (pair.window == window && ((pair.first == a && pair.second == b) || (pair.first == b && pair.second == a)))
                return true;
        return a == b || FocusRouteCarries(a, b) || FocusRouteCarries(b, a);
    };
    for (const auto& entry : byKey) {
        const std::vector<MenuKey>& items = entry.second;
        for (const MenuKey& other : items)
            EXPECT_TRUE(same(entry.first.first, items[0].command, other.command))
                << items[0].key << " in the window of " << items[0].menu << ": \"" << items[0].text << "\" ("
                << items[0].command << ") and, in " << other.menu << ", \"" << other.text << "\" (" << other.command << ")";
    }
}
