// The command census. The program's hooks are installed and its windows built by the code the
// program's start runs (InstallProgramHooks, CQvApp::BuildProgramWindows, the open routine);
// then every hook that a lower layer declares must be set unless listed as left empty, and
// every command of a window's menus, context menus and toolbars must reach a handler through the
// window's routing unless its row says otherwise.
#include "tests/app/census/CommandCensus.h"
#include "shell/NewDocumentCommands.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/PumpUntil.h"
#include "app/DocTemplates.h"
#include "app/ProgramHooks.h"
#include "common/SystemInfo.h"
#include "fx/CmdUI.h"
#include "fx/DocTemplate.h"
#include "fx/Document.h"
#include "fx/MDIFrameWnd.h"
#include "fx/Resource.h"
#include "globals/AppGlobals.h"
#include "globals/SearchState.h"
#include "librarian/LibraryBar.h"
#include "browser/ExplorerElement.h"
#include "shell/App.h"
#include "shell/MainFrame.h"
#include "shell/MainFrameLinks.h"
#include "shell/MainRoutes.h"
#include "shell/frame/MainToolBar.h"
#include "resources/common_ids.h"
#include "resources/mainwin_ids.h"
#include "resources/mainwincmd_ids.h"
#include "resources/iconlib_ids.h"
#include <commctrl.h>
#include <cxxabi.h>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <typeinfo>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

std::vector<CensusWindow>& CensusWindows()
{
    static std::vector<CensusWindow> windows;
    return windows;
}

std::vector<CensusGreyedReason>& CensusGreyedReasons()
{
    static std::vector<CensusGreyedReason> reasons;
    return reasons;
}

std::vector<CensusHookException>& CensusHookExceptions()
{
    static std::vector<CensusHookException> exceptions;
    return exceptions;
}

namespace {

// ------------------------------------------------------------------------------ the program

// The program as its start builds it, once a test program: the hooks and the main window stay
// for the tests that follow.
struct CensusProgram {
    CProfileQvApp app;
    CMainFrame* frame = nullptr;
    HMENU menuWhenShown = nullptr;   // the main window's own menu when it was first shown

    static CensusProgram& Get()
    {
        static CensusProgram* program = [] {
            auto* p = new CensusProgram;
            // the Librarian's folder holds an icon file and an image, which its list shows
            const u16 librarian = TestTempDir() + u"\\Librarian";
            ::CreateDirectoryW(librarian.c_str(), nullptr);
            ::CopyFileW(CorpusPath(u"ico\\python-pillow_Pillow__hopper.ico").c_str(), (librarian + u"\\hopper.ico").c_str(), FALSE);
            ::CopyFileW(TestDataPath(u"pe\\icon48.png").c_str(), (librarian + u"\\icon48.png").c_str(), FALSE);
            p->frame = BuildProgramAsAtStart(p->app, {10, 10, 1010, 750});
            if (p->frame) p->menuWhenShown = ::GetMenu(p->frame->m_hWnd);
            PumpMessages(50);
            return p;
        }();
        return *program;
    }

    void CloseDocuments()
    {
        while (CMDIChildWnd* child = frame->MDIGetActive()) {
            if (CDocument* doc = child->GetActiveDocument()) doc->SetModifiedFlag(FALSE);
            child->SendMessage(WM_CLOSE);
            PumpMessages(20);
            if (frame->MDIGetActive() == child) break;
        }
    }
};

}  // namespace

CMainFrame* CensusMainFrame() { return CensusProgram::Get().frame; }

// The menu bar shows the main window's menu; the window itself is shown without one from the
// first, rather than shown, laid out and painted again when the bar takes the menu off it.
TEST(CommandCensusStart, TheMainWindowIsShownWithoutAMenuOfItsOwn)
{
    CensusProgram& program = CensusProgram::Get();
    ASSERT_NE(program.frame, nullptr) << "the main window was not built";
    EXPECT_EQ(program.menuWhenShown, nullptr);
    EXPECT_EQ(::GetMenu(program.frame->m_hWnd), nullptr);
    EXPECT_NE(program.frame->m_wndCoolBar.m_wndMenuBar.m_hMenu, nullptr);
}

namespace {

u16 CensusFilePath(const std::u16string& file)
{
    if (file.rfind(u"t:", 0) == 0) return TestDataPath(file.substr(2));
    if (file.rfind(u"c:", 0) == 0) return CorpusPath(file.substr(2));
    if (file.rfind(u"b:", 0) == 0) return BuildPath(file.substr(2));
    return file;
}

// ------------------------------------------------------------------------------ the cases

struct CensusCase {
    UINT id;
    CensusRoute route;
    std::string where;
};

std::string MenuText(HMENU menu, UINT position)
{
    WCHAR text[256] = {};
    GetMenuStringW(menu, position, text, 256, MF_BYPOSITION);
    std::u16string s(text);
    const size_t tab = s.find(u'\t');
    if (tab != std::u16string::npos) s.resize(tab);
    std::u16string plain;
    for (char16_t c : s)
        if (c != u'&') plain += c;
    return Narrow(plain);
}

void AddMenuCases(HMENU menu, const std::string& path, CensusRoute route, std::vector<CensusCase>& cases)
{
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const std::string where = path + " > " + MenuText(menu, i);
        if (HMENU sub = GetSubMenu(menu, i)) {
            AddMenuCases(sub, where, route, cases);
            continue;
        }
        const UINT id = GetMenuItemID(menu, i);
        if (id == 0 || id == static_cast<UINT>(-1)) continue;   // separators
        cases.push_back({id, route, where});
    }
}

// The button commands of a TOOLBAR resource (version, width, height, count, then the ids).
std::vector<UINT> ToolbarResourceCommands(UINT resourceId)
{
    std::vector<UINT> ids;
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEW(resourceId), MAKEINTRESOURCEW(241));
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(resourceId), MAKEINTRESOURCEW(241));
    if (!found) return ids;
    const DWORD size = SizeofResource(module, found);
    auto* words = static_cast<const WORD*>(LockResource(LoadResource(module, found)));
    if (!words || size < 8) return ids;
    const DWORD count = words[3];
    for (DWORD i = 0; i < count && 8 + 2 * (i + 1) <= size; ++i)
        if (words[4 + i] != 0) ids.push_back(words[4 + i]);
    return ids;
}

// The "&Librarian" pop-up of a menu, or null.
HMENU LibrarianPopup(HMENU menu)
{
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
        if (GetSubMenu(menu, i) && MenuText(menu, i) == "Librarian") return GetSubMenu(menu, i);
    return nullptr;
}

// A key of an accelerator table as the menus print it ("Ctrl+Shift+F4", "Num +").
std::string KeyText(const ACCEL& k)
{
    std::string text;
    if (k.fVirt & FCONTROL) text += "Ctrl+";
    if (k.fVirt & FSHIFT) text += "Shift+";
    if (k.fVirt & FALT) text += "Alt+";
    const WORD key = k.key;
    if (!(k.fVirt & FVIRTKEY)) return text + "'" + std::string(1, static_cast<char>(key)) + "'";
    if (key >= VK_F1 && key <= VK_F24) return text + "F" + std::to_string(key - VK_F1 + 1);
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return text + std::string(1, static_cast<char>(key));
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return text + "Num " + std::to_string(key - VK_NUMPAD0);
    switch (key) {
    case VK_ADD: return text + "Num +";
    case VK_SUBTRACT: return text + "Num -";
    case VK_MULTIPLY: return text + "Num *";
    case VK_DIVIDE: return text + "Num /";
    case VK_OEM_PLUS: return text + "+";
    case VK_OEM_MINUS: return text + "-";
    case VK_DELETE: return text + "Del";
    case VK_INSERT: return text + "Ins";
    case VK_BACK: return text + "Backspace";
    case VK_RETURN: return text + "Enter";
    case VK_ESCAPE: return text + "Esc";
    case VK_TAB: return text + "Tab";
    case VK_SPACE: return text + "Space";
    case VK_LEFT: return text + "Left";
    case VK_RIGHT: return text + "Right";
    case VK_UP: return text + "Up";
    case VK_DOWN: return text + "Down";
    case VK_HOME: return text + "Home";
    case VK_END: return text + "End";
    case VK_PRIOR: return text + "PgUp";
    case VK_NEXT: return text + "PgDn";
    default: break;
    }
    char hex[16];
    std::snprintf(hex, sizeof hex, "VK 0x%02X", key);
    return text + hex;
}

std::vector<CensusCase> CasesOf(const CensusWindow& window)
{
    std::vector<CensusCase> cases;
    const UINT menuId = window.templateId ? window.templateId : IDR_MAINFRAME_MENU;
    if (window.librarian) {
        // the bar's menus are its context menus and drop-down menus, and the main window's
        // Librarian menu
        if (HMENU menu = LoadMenuW(AfxFindResourceHandle(MAKEINTRESOURCEW(menuId), RT_MENU), MAKEINTRESOURCEW(menuId))) {
            if (HMENU popup = LibrarianPopup(menu)) AddMenuCases(popup, "menu " + std::to_string(menuId) + " > Librarian", CensusRoute::kMainFrame, cases);
            else ADD_FAILURE() << "menu " << menuId << " has no Librarian menu";
            DestroyMenu(menu);
        }
    } else if (HMENU menu = LoadMenuW(AfxFindResourceHandle(MAKEINTRESOURCEW(menuId), RT_MENU), MAKEINTRESOURCEW(menuId))) {
        AddMenuCases(menu, "menu " + std::to_string(menuId), CensusRoute::kMainFrame, cases);
        DestroyMenu(menu);
    } else {
        ADD_FAILURE() << "menu " << menuId << " of " << window.name << " is missing";
    }
    for (const CensusMenu& m : window.contextMenus) {
        HMENU holder = nullptr;
        HMENU popup = LoadContextMenu(holder, m.number);
        if (popup) AddMenuCases(popup, "context menu " + std::to_string(m.number), m.route, cases);
        else ADD_FAILURE() << "context menu " << m.number << " of " << window.name << " is missing";
        if (holder) DestroyMenu(holder);
    }
    if (window.templateId == 0 && !window.librarian) {
        for (const TBBUTTON& b : MainToolbarButtons)
            if (b.idCommand) cases.push_back({static_cast<UINT>(b.idCommand), CensusRoute::kMainFrame, "main toolbar"});
    }
    for (const CensusToolbar& t : window.toolbars) {
        const std::vector<UINT> ids = ToolbarResourceCommands(t.resourceId);
        if (ids.empty()) ADD_FAILURE() << "toolbar " << t.resourceId << " of " << window.name << " is missing";
        for (UINT id : ids) cases.push_back({id, t.route, "toolbar " + std::to_string(t.resourceId)});
    }
    // the keys: the window's ACCELERATORS resource (the main window's translates them) and the
    // keys its views turn into commands themselves
    const UINT tableId = window.templateId ? window.templateId : IDR_MAINFRAME_MENU;
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEW(tableId), RT_ACCELERATOR);
    if (HACCEL table = LoadAcceleratorsW(module, MAKEINTRESOURCEW(tableId))) {
        const int n = CopyAcceleratorTableW(table, nullptr, 0);
        std::vector<ACCEL> keys(n > 0 ? n : 0);
        if (n > 0) CopyAcceleratorTableW(table, keys.data(), n);
        for (const ACCEL& k : keys) cases.push_back({k.cmd, CensusRoute::kMainFrame, "key " + KeyText(k)});
        DestroyAcceleratorTable(table);
    }
    for (UINT id : window.keyCommands) cases.push_back({id, CensusRoute::kMainFrame, "a key the view handles"});
    return cases;
}

// What the window's routing makes of a command: whether a menu would show it enabled (update
// handlers, greyed without a handler), whether a command handler exists, and which objects carry
// the handler and the update handler.
struct CensusAnswer {
    BOOL enabled;
    BOOL handled;
    std::string handler;
    std::string updater;
};

std::string TypeName(const void* object, const std::type_info& type)
{
    if (!object) return "none";
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string result = status == 0 && name ? name : type.name();
    free(name);
    return result;
}

std::string TargetName(CCmdTarget* target)
{
    return target ? TypeName(target, typeid(*target)) : "none";
}

CensusAnswer Ask(CCmdTarget* target, UINT id)
{
    CTestCmdUI probe;
    probe.m_nID = id;
    probe.DoUpdate(target, TRUE);
    AFX_CMDHANDLERINFO info;
    const BOOL handled = target->OnCmdMsg(id, CN_COMMAND, nullptr, &info);
    AFX_CMDHANDLERINFO update;
    const BOOL updated = target->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, nullptr, &update);
    return {probe.m_bEnabled, handled, handled ? TargetName(info.pTarget) : "none",
            updated ? TargetName(update.pTarget) : "none (enabled while a handler exists)"};
}

// Opens the window's file with the program's open routine; the document window it opened, of
// the window's template, or null (with the failure reported).
CMDIChildWnd* OpenWindow(CensusProgram& program, const CensusWindow& window)
{
    const u16 path = window.makeFile ? window.makeFile() : CensusFilePath(window.file);
    CDocument* doc = nullptr;
    // templates are counted from 1 in the program's order
    int templateNumber = 0;
    for (int n = 1; n <= 10; ++n)
        if (kDocTemplateIds[n - 1] == window.templateId) templateNumber = n;
    if (window.openWith == CensusOpen::kTemplate) {
        doc = OpenDocumentWithTemplate(templateNumber, path.c_str());
    } else if (window.openWith == CensusOpen::kFoundInLibrarian || window.openWith == CensusOpen::kFoundOnComputer) {
        // the found-files window lists the search results it finds when it opens
        g_searchResults.RemoveAll();
        g_searchResults.Add(path.c_str());
        g_computerResults = window.openWith == CensusOpen::kFoundOnComputer;
        doc = OpenDocumentWithTemplate(templateNumber, nullptr);
        g_computerResults = 0;
        PumpMessages(300);
    } else {
        doc = program.app.OpenDocumentFile(path.c_str());
    }
    PumpMessages(100);
    if (!doc) {
        ADD_FAILURE() << window.name << ": the program did not open " << Narrow(path);
        return nullptr;
    }
    CMDIChildWnd* child = program.frame->MDIGetActive();
    CDocTemplate* docTemplate = doc->GetDocTemplate();
    if (!child || !docTemplate || docTemplate->GetResourceID() != window.templateId) {
        ADD_FAILURE() << window.name << ": " << Narrow(path) << " opened in template "
                      << (docTemplate ? docTemplate->GetResourceID() : 0) << ", not " << window.templateId;
        return nullptr;
    }
    return child;
}

// The Librarian bar shown for a window of the census: hidden again and its library removed
// afterwards.
struct ShownLibrarian {
    bool wasHidden = false;
    CString library;
};

// Shows the Librarian bar (with the library the window's makeFile writes into the Librarian's
// folder, when it has one).
ShownLibrarian ShowLibrarian(CensusProgram& program, const CensusWindow& window)
{
    ShownLibrarian shown;
    shown.wasHidden = !g_libraryBar || !g_libraryBar->IsWindowVisible();
    if (shown.wasHidden) program.frame->SendMessage(WM_COMMAND, ID_VIEW_LIBRARIAN);
    PumpMessages(200);
    if (!g_libraryBar || !g_libraryBar->IsWindowVisible()) {
        ADD_FAILURE() << window.name << ": the Librarian bar is not shown";
        return shown;
    }
    if (window.makeFile) {
        const CString path = window.makeFile().c_str();
        shown.library = path;
        CString root = g_librarianRoot;
        if (root.Right(1) != u"\\") root += u"\\";
        EXPECT_EQ(path.Left(root.GetLength()).CompareNoCase(root), 0) << window.name << ": the library is not in the Librarian";
        // the root's children are read anew: the library was written after the tree was built
        CLibTreeCtrl& tree = g_libraryBar->m_tree;
        if (tree.m_rootItem) {
            tree.SelectItem(tree.m_rootItem);
            tree.ExpandNode(tree.m_rootItem, TVE_COLLAPSE);
            tree.ExpandNode(tree.m_rootItem, TVE_EXPAND);
        }
        LibrarianGoToFolder(path.Mid(root.GetLength()));
        EXPECT_TRUE(PumpFor("the Librarian to show the library", [] {
            g_libraryBar->OnIdleUpdate();
            return g_libraryBar->m_libraryMode == 1;
        })) << window.name << ": the Librarian does not show the library";
    } else {
        // the Librarian's own folder, whatever the windows asked before left it showing
        LibrarianGoToFolder(CString());
        PumpMessages(50);
    }
    return shown;
}

// The Librarian bar's link as the main window sees it: it notes the commands the window hands
// to the bar (to run them, or for their state), so that the census can ask the bar for them.
class CensusLibrarianSpy : public ILibrarianLink {
public:
    explicit CensusLibrarianSpy(ILibrarianLink* link) : m_link(link) { g_librarianLink = this; }
    ~CensusLibrarianSpy() { g_librarianLink = m_link; }
    std::set<UINT> handed;

    BOOL IsBarVisible() const override { return m_link->IsBarVisible(); }
    void ShowBar(BOOL show) override { m_link->ShowBar(show); }
    BOOL IsIconListMode() const override { return m_link->IsIconListMode(); }
    BOOL IsIconListUsable() const override { return m_link->IsIconListUsable(); }
    HWND GetTreeWindow() const override { return m_link->GetTreeWindow(); }
    HWND GetFileListWindow() const override { return m_link->GetFileListWindow(); }
    HWND GetIconListWindow() const override { return m_link->GetIconListWindow(); }
    int GetFileListCount() const override { return m_link->GetFileListCount(); }
    int GetViewMode() const override { return m_link->GetViewMode(); }
    void ApplyViewMode(int mode) override { m_link->ApplyViewMode(mode); }
    int GetDisplayColors() const override { return m_link->GetDisplayColors(); }
    int GetDisplaySize() const override { return m_link->GetDisplaySize(); }
    void SetIconDisplay(int colors, int size) override { m_link->SetIconDisplay(colors, size); }
    int GetHistoryPosition() const override { return m_link->GetHistoryPosition(); }
    int GetHistoryLength() const override { return m_link->GetHistoryLength(); }
    void RunCommand(UINT id) override
    {
        handed.insert(id);
        m_link->RunCommand(id);
    }
    void UpdateCommand(UINT id, CCmdUI* pCmdUI) override
    {
        handed.insert(id);
        m_link->UpdateCommand(id, pCmdUI);
    }

private:
    ILibrarianLink* m_link;
};

// ------------------------------------------------------------------------------ names

std::string ReadText(const std::string& path);

// The commands' names, read from the ids headers (one ID_ name a number).
struct CommandNames {
    std::map<UINT, std::string> byId;
    std::map<std::string, UINT> byName;

    static const CommandNames& Get()
    {
        static const CommandNames names = [] {
            CommandNames n;
            const std::string root = ORV_SOURCE_DIR_U8;
            std::vector<std::string> files = {root + "/fx/CommandIds.h"};
            WIN32_FIND_DATAW data;
            const u16 pattern = WinPathFromUnix((root + "/resources").c_str()) + u"\\*_ids.h";
            HANDLE find = FindFirstFileW(reinterpret_cast<LPCWSTR>(pattern.c_str()), &data);
            if (find != INVALID_HANDLE_VALUE) {
                do files.push_back(root + "/resources/" + Narrow(reinterpret_cast<const char16_t*>(data.cFileName)));
                while (FindNextFileW(find, &data));
                FindClose(find);
            }
            const std::regex define(R"(#define\s+(ID_\w+)\s+(0x[0-9A-Fa-f]+|\d+)\b)");
            for (const std::string& file : files) {
                const std::string text = ReadText(file);
                for (std::sregex_iterator m(text.begin(), text.end(), define), end; m != end; ++m) {
                    const UINT id = static_cast<UINT>(std::stoul((*m)[2].str(), nullptr, 0));
                    n.byId.emplace(id, (*m)[1].str());
                    n.byName.emplace((*m)[1].str(), id);
                }
            }
            return n;
        }();
        return names;
    }
};

// "ID_NAME (number)", or the number alone.
std::string CommandText(UINT id)
{
    const auto& names = CommandNames::Get().byId;
    const auto found = names.find(id);
    return found == names.end() ? std::to_string(id) : found->second + " (" + std::to_string(id) + ")";
}

// The commands whose routes ORV_CENSUS_ROUTE asks for: names or numbers, separated by commas.
std::set<UINT> RouteRequests()
{
    std::set<UINT> ids;
    char value[1024] = {};
    if (!GetEnvironmentVariableA("ORV_CENSUS_ROUTE", value, sizeof value)) return ids;
    std::istringstream words(value);
    std::string word;
    while (std::getline(words, word, ',')) {
        if (word.empty()) continue;
        const auto& names = CommandNames::Get().byName;
        const auto found = names.find(word);
        if (found != names.end()) ids.insert(found->second);
        else if (isdigit(static_cast<unsigned char>(word[0]))) ids.insert(static_cast<UINT>(std::stoul(word)));
    }
    return ids;
}

// ------------------------------------------------------------------------------ the windows

// What the census saw of every command over the windows it asked: whether some window showed it
// enabled, and whether a row gives the reason for which it is greyed.
struct CommandSeen {
    bool enabled = false;
    bool greyedWithReason = false;
    std::string where;
    std::string enabledWhere;
};
std::map<UINT, CommandSeen>& CommandsSeen()
{
    static std::map<UINT, CommandSeen> seen;
    return seen;
}
std::set<std::string>& WindowsAsked()
{
    static std::set<std::string> asked;
    return asked;
}

// The main routing table's entry as words: where the main window sends the command.
std::string RouteText(const MainRoute* route)
{
    if (!route) return "not in the main window's table: the active document window, then the main window's map and the application";
    std::string text = MainRouteKindName(route->kind);
    if (route->kind == MainRouteKind::kFocus)
        text += ": the Librarian bar as " + (route->librarianCommand ? CommandText(route->librarianCommand) : std::string("nothing (greyed)")) +
                " when the focus is in its lists, else the active view as " + CommandText(route->viewCommand);
    return text;
}

// The question the census asks of a command: the command it becomes and the object asked.
struct CensusQuestion {
    UINT id;
    CCmdTarget* target;
    std::string route;
    bool toLibrarianBar;   // asked of the Librarian bar's own handler
    bool toNoView;         // routed to the active view while there is none: must be greyed
};

CensusQuestion QuestionOf(const CensusCase& c, CCmdTarget* target, CMDIChildWnd* child, unsigned librarianFocus)
{
    CensusQuestion q{c.id, target, c.route == CensusRoute::kChildFrame ? "the document window's own routing" : "", false, false};
    if (c.route != CensusRoute::kMainFrame) return q;
    const MainRoute* route = FindMainRoute(c.id);
    q.route = RouteText(route);
    if (!route) return q;
    if (route->kind == MainRouteKind::kLibrarian) q.toLibrarianBar = true;
    if (route->kind == MainRouteKind::kFocus) {
        if (librarianFocus & route->librarianWindows) {
            q.id = route->librarianCommand;
            q.toLibrarianBar = true;
        } else {
            q.id = route->viewCommand;
            q.toNoView = child == nullptr && !FindMainRoute(route->viewCommand);
        }
    }
    return q;
}

// Asks the Librarian bar's own handler of a command.
CensusAnswer AskLibrarianBar(UINT id)
{
    CTestCmdUI probe;
    probe.m_nID = id;
    const BOOL handled = id && g_libraryBar && g_libraryBar->RunOwnCommand(id, &probe);
    return {handled && probe.m_bEnabled, handled, handled ? "CLibraryBar::RunOwnCommand" : "none",
            handled ? "CLibraryBar::RunOwnCommand" : "none"};
}

// Where the keyboard focus lies among the Librarian bar's lists (kRoute* bits; 0 while the bar is
// hidden or the focus is elsewhere).
unsigned LibrarianFocus()
{
    if (!g_librarianLink || !g_librarianLink->IsBarVisible()) return 0;
    const HWND focus = ::GetFocus();
    auto in = [focus](HWND list) { return focus && list && (focus == list || ::IsChild(list, focus)); };
    unsigned where = 0;
    if (in(g_librarianLink->GetFileListWindow())) where |= kRouteFileList;
    if (in(g_librarianLink->GetIconListWindow())) where |= kRouteIconList;
    if (in(g_librarianLink->GetTreeWindow())) where |= kRouteTree;
    return where;
}

BOOL CALLBACK AddList(HWND window, LPARAM lists)
{
    WCHAR name[32] = {};
    GetClassNameW(window, name, 32);
    const std::u16string kind(name);
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    const bool listView = kind == u"SysListView32";
    const bool multipleListBox = kind == u"ListBox" && (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL));
    if ((listView || multipleListBox) && IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(lists)->push_back(window);
    return TRUE;
}

int ListItemCount(HWND list)
{
    WCHAR name[32] = {};
    GetClassNameW(list, name, 32);
    return static_cast<int>(std::u16string(name) == u"ListBox" ? SendMessageW(list, LB_GETCOUNT, 0, 0)
                                                               : SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
}

// The list element of a file list's item, or null.
const CExplorerElement* ListElement(HWND list, int index)
{
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    if (!SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
    return reinterpret_cast<const CExplorerElement*>(item.lParam);
}

bool IsFileItem(HWND list, int index)
{
    const CExplorerElement* element = ListElement(list, index);
    return element && (element->m_nFlags & ELEMENT_FILE);
}

bool IsListBox(HWND list)
{
    WCHAR kind[32] = {};
    GetClassNameW(list, kind, 32);
    return std::u16string(kind) == u"ListBox";
}

// The census's fixed state of a window's lists: each file list (the browser's, the found files',
// the Librarian's) and icon list of the view, or the Librarian's list that has the focus, shows
// its files or icons (a listing may still run when the window opens); the files of a file list
// (its folders left out) and every icon of an icon list are selected; and the focus is in the
// list, where a user who selected them has it. What the commands on a selection show then does
// not depend on how far a listing had got.
void SelectListFiles(const CensusWindow& window, HWND root)
{
    std::vector<HWND> lists;
    if (!root) return;
    AddList(root, reinterpret_cast<LPARAM>(&lists));
    EnumChildWindows(root, AddList, reinterpret_cast<LPARAM>(&lists));
    for (HWND list : lists) {
        if (IsListBox(list)) {
            EXPECT_TRUE(PumpFor("the icon list to show its icons", [list] { return ListItemCount(list) > 0; })) << window.name;
            SendMessageW(list, LB_SETSEL, TRUE, -1);
            // the list box tells its owner nothing of a selection made by a message
            SendMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(list));
        } else {
            EXPECT_TRUE(PumpFor("the file list to show its files", [list] {
                for (int i = 0; i < ListItemCount(list); ++i)
                    if (IsFileItem(list, i)) return true;
                return false;
            })) << window.name;
            for (int i = 0; i < ListItemCount(list); ++i) {
                LVITEMW state{};
                state.stateMask = LVIS_SELECTED;
                state.state = IsFileItem(list, i) ? LVIS_SELECTED : 0;
                SendMessageW(list, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&state));
            }
        }
        ::SetFocus(list);
    }
    PumpMessages(20);
}

// A command of a window as the census asked it: the command it becomes and the object asked, the
// main window's answer (what a menu shows) and the answer of the handler it finally reaches.
struct CaseOutcome {
    CensusQuestion question;
    CensusAnswer shown;
    CensusAnswer final;
};

CaseOutcome AskCase(CCmdTarget* target, const CensusCase& c, CMDIChildWnd* child, unsigned librarianFocus)
{
    CaseOutcome o{QuestionOf(c, target, child, librarianFocus), {}, {}};
    o.shown = Ask(target, c.id);
    o.final = o.question.toLibrarianBar ? AskLibrarianBar(o.question.id) : o.question.id == c.id ? o.shown : Ask(target, o.question.id);
    return o;
}

// What the census finds wrong with a command of a window: a text, or nothing.
std::string Verdict(const CensusWindow& window, const CensusCase& c, const CaseOutcome& o, const CensusRow* row)
{
    const std::string what = std::string(window.name) + ": " + c.where + " " + CommandText(c.id);
    if (row && row->expect == CensusExpect::kDisabled)
        return o.shown.enabled ? what + " is enabled, but its row says " + row->reason : std::string();
    if (o.question.toNoView)
        return o.shown.enabled ? what + " goes to the active view, and there is none, but it is shown enabled" : std::string();
    if (o.final.handled) return {};
    return what + (o.question.id != c.id ? " becomes " + CommandText(o.question.id) : std::string()) + " (" + o.question.route +
           "), which reaches no handler" + (o.shown.enabled ? ", and it is shown enabled" : "");
}

// The census of one window: every command of its menus, context menus, toolbars and keys is
// asked of the handler it finally reaches, with the window in the census's fixed state.
void AskWindow(const CensusWindow& window)
{
    WindowsAsked().insert(window.name);
    CensusProgram& program = CensusProgram::Get();
    ASSERT_NE(program.frame, nullptr) << "the main window was not built";
    program.CloseDocuments();
    // an empty clipboard: what the paste commands show does not depend on the tests run before
    if (::OpenClipboard(nullptr)) {
        ::EmptyClipboard();
        ::CloseClipboard();
    }
    CMDIChildWnd* child = nullptr;
    if (window.templateId) {
        child = OpenWindow(program, window);
        ASSERT_NE(child, nullptr);
        // the focus where a user has it: in the document's view, its items selected
        if (CView* view = child->GetActiveView()) {
            view->SetFocus();
            SelectListFiles(window, view->m_hWnd);
        }
    }
    const ShownLibrarian librarian = window.librarian ? ShowLibrarian(program, window) : ShownLibrarian{};
    if (window.librarian && g_librarianLink) {
        // the focus in the bar's list: the icon list of a shown library, else the file list
        const HWND list = g_librarianLink->IsIconListMode() ? g_librarianLink->GetIconListWindow()
                                                           : g_librarianLink->GetFileListWindow();
        if (list) ::SetFocus(list);
        EXPECT_TRUE(list && ::GetFocus() == list) << window.name << ": the Librarian's list does not take the focus";
        SelectListFiles(window, list);
    }
    PumpMessages(20);
    // where the focus really is: with the Librarian shown, the main window's start leaves it in
    // the bar's file list, and the focus-routed commands go to the bar
    const unsigned librarianFocus = LibrarianFocus();

    std::map<UINT, const CensusRow*> rows;
    for (const CensusRow& r : window.rows) {
        EXPECT_TRUE(rows.emplace(r.id, &r).second) << window.name << ": two rows for command " << CommandText(r.id);
        EXPECT_TRUE(r.reason && *r.reason) << window.name << ": the row of command " << CommandText(r.id) << " gives no reason";
    }

    // the commands the main window hands to the shown Librarian bar must be the bar's own
    std::unique_ptr<CensusLibrarianSpy> spy;
    if (window.librarian && g_librarianLink) spy = std::make_unique<CensusLibrarianSpy>(g_librarianLink);

    const std::set<UINT> routeRequests = RouteRequests();
    const std::vector<CensusCase> cases = CasesOf(window);
    std::set<UINT> offered;
    std::set<std::pair<UINT, int>> asked;
    for (const CensusCase& c : cases) {
        offered.insert(c.id);
        CCmdTarget* target = c.route == CensusRoute::kChildFrame && child ? static_cast<CCmdTarget*>(child)
                                                                           : static_cast<CCmdTarget*>(program.frame);
        const auto row = rows.find(c.id);
        const CensusRow* rowOf = row == rows.end() ? nullptr : row->second;
        const bool first = asked.insert({c.id, static_cast<int>(c.route)}).second;
        if (rowOf && rowOf->expect == CensusExpect::kException) {
            if (routeRequests.count(c.id))
                std::printf("[route] %s: %s %s: not asked: %s\n", window.name, c.where.c_str(), CommandText(c.id).c_str(),
                            rowOf->reason);
            continue;
        }
        if (spy) spy->handed.clear();
        const CaseOutcome o = AskCase(target, c, child, librarianFocus);
        if (routeRequests.count(c.id))
            std::printf("[route] %s: %s %s -> %s -> %s, handler %s, update handler %s, %s\n", window.name,
                        c.where.c_str(), CommandText(c.id).c_str(), o.question.route.c_str(), CommandText(o.question.id).c_str(),
                        o.final.handler.c_str(), o.question.toLibrarianBar ? o.final.updater.c_str() : o.shown.updater.c_str(),
                        o.shown.enabled ? "enabled" : "greyed");
        if (!first) continue;
        CommandSeen& seen = CommandsSeen()[c.id];
        if (seen.where.empty()) seen.where = std::string(window.name) + ": " + c.where;
        if (o.shown.enabled && !seen.enabled) seen.enabledWhere = std::string(window.name) + ": " + c.where;
        seen.enabled = seen.enabled || o.shown.enabled;
        if (rowOf) seen.greyedWithReason = true;

        for (UINT handed : spy ? spy->handed : std::set<UINT>{}) {
            CTestCmdUI probe;
            probe.m_nID = handed;
            EXPECT_TRUE(g_libraryBar && g_libraryBar->RunOwnCommand(handed, &probe))
                << window.name << ": " << c.where << " " << CommandText(c.id) << " is handed to the Librarian bar as "
                << CommandText(handed) << ", which has no handler for it";
        }
        const std::string fault = Verdict(window, c, o, rowOf);
        EXPECT_TRUE(fault.empty()) << fault;
    }
    for (const CensusRow& r : window.rows)
        EXPECT_TRUE(offered.count(r.id)) << window.name << ": the row of command " << CommandText(r.id)
                                         << " names no command of the window's menus, bars and keys";

    for (UINT id : window.userCommands)
        EXPECT_TRUE(offered.count(id)) << window.name << ": command " << CommandText(id)
                                       << " is on none of the window's menus, context menus, toolbars or keys";
    for (UINT id : routeRequests)
        if (!offered.count(id)) std::printf("[route] %s: %s is on none of its menus, bars or keys\n", window.name, CommandText(id).c_str());

    spy.reset();
    program.CloseDocuments();
    if (!librarian.library.IsEmpty()) {
        LibrarianGoToFolder(CString());
        PumpMessages(100);
        ::DeleteFileW(librarian.library.GetString());
    }
    if (librarian.wasHidden) program.frame->SendMessage(WM_COMMAND, ID_VIEW_LIBRARIAN);
}

class CommandCensus : public testing::TestWithParam<std::string> {};

const CensusWindow* FindWindowTable(const std::string& name)
{
    for (const CensusWindow& w : CensusWindows())
        if (name == w.name) return &w;
    return nullptr;
}

// Every command of the window's menus, context menus, toolbars and keys reaches its final
// handler (the view or the Librarian bar a routed command goes to, as the command it becomes),
// or is what its row says; every command the window's users are given sits on one of them.
// ORV_CENSUS_ROUTE=ID_NAME[,ID_NAME...] prints each such command's route in every window.
TEST_P(CommandCensus, EveryCommandReachesItsHandler)
{
    const CensusWindow* window = FindWindowTable(GetParam());
    ASSERT_NE(window, nullptr);
    AskWindow(*window);
}

std::vector<std::string> CensusWindowNames()
{
    std::vector<std::string> names;
    for (const CensusWindow& w : CensusWindows()) names.push_back(w.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Windows, CommandCensus, testing::ValuesIn(CensusWindowNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// The commands that no window showed enabled and for which no row gives a reason.
std::vector<std::string> GreyedWithoutReason(const std::map<UINT, CommandSeen>& seenCommands)
{
    std::set<UINT> reasons;
    for (const CensusGreyedReason& r : CensusGreyedReasons()) reasons.insert(r.id);
    std::vector<std::string> faults;
    for (const auto& [id, seen] : seenCommands) {
        if (!seen.enabled && !seen.greyedWithReason && !reasons.count(id))
            faults.push_back(CommandText(id) + " (" + seen.where + ") is greyed in every window of the census, and no row says why");
        // a reason for a command that some window shows enabled is out of date
        if (seen.enabled && reasons.count(id))
            faults.push_back(CommandText(id) + " is shown enabled (" + seen.enabledWhere + "), but a row says why it is greyed everywhere");
    }
    return faults;
}

// A command that no window of the census ever shows enabled is greyed for good: some window's
// row must give the reason (the windows not asked yet in this run are asked first).
TEST(CommandCensusGreyed, NoCommandIsGreyedEverywhereWithoutAReason)
{
    for (const CensusWindow& w : CensusWindows())
        if (!WindowsAsked().count(w.name)) {
            SCOPED_TRACE(w.name);
            AskWindow(w);
        }
    for (const CensusGreyedReason& r : CensusGreyedReasons())
        EXPECT_TRUE(r.reason && *r.reason) << CommandText(r.id) << " is listed without a reason";
    for (const std::string& fault : GreyedWithoutReason(CommandsSeen())) ADD_FAILURE() << fault;
}

BOOL CALLBACK AddResourceName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR list)
{
    if (IS_INTRESOURCE(name))
        reinterpret_cast<std::vector<UINT>*>(list)->push_back(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
    return TRUE;
}

// The menus, context menus and toolbars of the resources that none of the windows asks.
std::vector<std::string> ResourcesAskedByNoWindow(const std::vector<CensusWindow>& windows)
{
    std::set<UINT> menus = {IDR_MAINFRAME_MENU}, toolbars;
    std::set<int> contextMenus;
    for (const CensusWindow& w : windows) {
        if (w.templateId) menus.insert(w.templateId);
        for (const CensusMenu& m : w.contextMenus) contextMenus.insert(m.number);
        for (const CensusToolbar& t : w.toolbars) toolbars.insert(t.resourceId);
    }
    HMODULE module = AfxGetResourceHandle();
    auto names = [module](LPCWSTR type) {
        std::vector<UINT> ids;
        EnumResourceNamesW(module, type, AddResourceName, reinterpret_cast<LONG_PTR>(&ids));
        return ids;
    };
    std::vector<std::string> faults;
    const std::vector<UINT> menuIds = names(RT_MENU);
    if (menuIds.empty()) faults.push_back("the resources hold no menu");
    for (UINT id : menuIds) {
        if (id >= IDR_CONTEXT_MENU_FIRST && id <= IDR_CONTEXT_MENU_LAST) {
            HMENU holder = LoadMenuW(module, MAKEINTRESOURCEW(id));
            const int count = holder ? GetMenuItemCount(holder) : 0;
            for (int i = 0; i < count; ++i) {
                const int number = static_cast<int>(id - IDR_CONTEXT_MENU_FIRST) * 5 + i;
                // a pop-up of separators only keeps the numbers of those after it
                HMENU popup = GetSubMenu(holder, i);
                bool commands = false;
                for (int k = 0; popup && k < GetMenuItemCount(popup); ++k)
                    commands = commands || GetSubMenu(popup, k) || (GetMenuState(popup, k, MF_BYPOSITION) & MF_SEPARATOR) == 0;
                if (commands && !contextMenus.count(number))
                    faults.push_back("context menu " + std::to_string(number) + " is asked by no window of the census");
            }
            if (holder) DestroyMenu(holder);
        } else if (!menus.count(id)) {
            faults.push_back("menu " + std::to_string(id) + " is asked by no window of the census");
        }
    }
    for (UINT id : names(MAKEINTRESOURCEW(241)))
        if (!toolbars.count(id)) faults.push_back("toolbar " + std::to_string(id) + " is asked by no window of the census");
    return faults;
}

// Every menu, context menu and toolbar of the resources is asked by some window of the census.
TEST(CommandCensusResources, EveryMenuAndToolbarIsAskedBySomeWindow)
{
    for (const std::string& fault : ResourcesAskedByNoWindow(CensusWindows())) ADD_FAILURE() << fault;
}

// The census itself fails for what it is there to catch: a menu item whose routed command the
// view does not handle, a key whose command has no handler, a command greyed everywhere without
// a reason, and a context menu that no window asks. Each case is a small change to what the
// census sees (a window's case, the commands seen, the windows' table).
TEST(CommandCensusSelf, FailsForWhatItIsThereToCatch)
{
    CensusProgram& program = CensusProgram::Get();
    ASSERT_NE(program.frame, nullptr);
    program.CloseDocuments();
    const CensusWindow* bitmap = FindWindowTable("BitmapImage");
    ASSERT_NE(bitmap, nullptr);
    CMDIChildWnd* child = OpenWindow(program, *bitmap);
    ASSERT_NE(child, nullptr);
    child->GetActiveView()->SetFocus();
    PumpMessages(20);

    struct CommandCase {
        const char* what;
        CensusCase c;
        bool fault;
    };
    const CommandCase commandCases[] = {
        // Compile goes by the focus to the view as the library's Compile, which the bitmap view has not
        {"a new menu item whose routed command the view does not handle",
         {ID_ROUTED_COMPILE, CensusRoute::kMainFrame, "menu 109 > File > (a new item)"}, true},
        {"a key-only command without a handler", {ID_ICONLIST_COMPILE, CensusRoute::kMainFrame, "key Ctrl+F7"}, true},
        // the same window's own Copy, routed the same way, passes
        {"a routed command the view handles", {ID_ROUTED_COPY, CensusRoute::kMainFrame, "menu 109 > Edit > Copy"}, false},
    };
    for (const CommandCase& k : commandCases) {
        const CaseOutcome o = AskCase(program.frame, k.c, child, LibrarianFocus());
        EXPECT_EQ(!Verdict(*bitmap, k.c, o, nullptr).empty(), k.fault) << k.what;
    }
    program.CloseDocuments();

    std::map<UINT, CommandSeen> seen;
    seen[ID_ICONLIST_COMPILE] = {false, false, "a window: a menu"};
    seen[ID_ICONLIST_OPEN_ICON] = {true, false, "a window: a menu"};
    seen[ID_ICONLIST_REMOVE_ICONS] = {false, true, "a window: a menu"};
    const std::vector<std::string> greyed = GreyedWithoutReason(seen);
    ASSERT_EQ(greyed.size(), 1u) << "only the command greyed everywhere without a reason fails";
    EXPECT_NE(greyed[0].find("ID_ICONLIST_COMPILE"), std::string::npos) << greyed[0];

    // the main window's help menu (context menu 21) taken from the census's windows
    std::vector<CensusWindow> windows = CensusWindows();
    for (CensusWindow& w : windows)
        w.contextMenus.erase(std::remove_if(w.contextMenus.begin(), w.contextMenus.end(),
                                            [](const CensusMenu& m) { return m.number == 21; }),
                             w.contextMenus.end());
    const std::vector<std::string> unasked = ResourcesAskedByNoWindow(windows);
    ASSERT_EQ(unasked.size(), 1u) << "only the help menu is asked by no window";
    EXPECT_EQ(unasked[0], "context menu 21 is asked by no window of the census");
}


// ------------------------------------------------------------------------------ the hooks

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string WithoutComments(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, 2, "//") == 0) {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (text.compare(i, 2, "/*") == 0) {
            const size_t end = text.find("*/", i + 2);
            i = end == std::string::npos ? text.size() : end + 2;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// The headers of every layer below app/, by the layer table.
std::map<std::string, std::string> LowerLayerHeaders()
{
    std::map<std::string, std::string> headers;
    const std::string root = ORV_SOURCE_DIR_U8;
    std::istringstream layers(ReadText(root + "/cmake/layers.txt"));
    std::string line;
    while (std::getline(layers, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string layer, folder;
        if (!(words >> layer) || layer == "app") continue;
        while (words >> folder) {
            WIN32_FIND_DATAW data;
            const u16 pattern = WinPathFromUnix((root + "/" + folder).c_str()) + u"\\*.h";
            HANDLE find = FindFirstFileW(reinterpret_cast<LPCWSTR>(pattern.c_str()), &data);
            if (find == INVALID_HANDLE_VALUE) continue;
            do {
                const std::string name = Narrow(reinterpret_cast<const char16_t*>(data.cFileName));
                headers[folder + "/" + name] = WithoutComments(ReadText(root + "/" + folder + "/" + name));
            } while (FindNextFileW(find, &data));
            FindClose(find);
        }
    }
    return headers;
}

// The hooks the headers declare: function pointers ("extern R (*g_x)(...)"), pointers to
// interfaces ("extern IName* g_x"), variables of a function-pointer type, every function-pointer
// member of a table ("extern Table g_x" with Table a struct of the headers), and the setters of
// hooks kept inside a source file ("SetX()").
std::map<std::string, std::string> DeclaredHooks()
{
    const std::map<std::string, std::string> headers = LowerLayerHeaders();
    std::set<std::string> pointerTypes;
    std::map<std::string, std::string> structs;
    const std::regex usingPointer(R"(\busing\s+(\w+)\s*=\s*[^;]*\(\s*\*\s*\))");
    const std::regex typedefPointer(R"(\btypedef\s+[^;]*\(\s*\*\s*(\w+)\s*\))");
    const std::regex structStart(R"(\bstruct\s+(\w+)\s*\{)");
    for (const auto& [path, text] : headers) {
        for (std::sregex_iterator m(text.begin(), text.end(), usingPointer), end; m != end; ++m) pointerTypes.insert((*m)[1]);
        for (std::sregex_iterator m(text.begin(), text.end(), typedefPointer), end; m != end; ++m) pointerTypes.insert((*m)[1]);
        for (std::sregex_iterator m(text.begin(), text.end(), structStart), end; m != end; ++m) {
            size_t i = m->position() + m->length();
            int depth = 1;
            const size_t start = i;
            while (i < text.size() && depth) {
                if (text[i] == '{') ++depth;
                else if (text[i] == '}') --depth;
                ++i;
            }
            structs[(*m)[1]] = text.substr(start, i - start);
        }
    }
    std::map<std::string, std::string> hooks;
    const std::regex externPointer(R"(\bextern\s+[^;()]*\(\s*\*\s*(\w+)\s*\)\s*\()");
    const std::regex externVariable(R"(\bextern\s+(?:const\s+)?([\w:]+)\s*(\*?)\s*(\w+)\s*(\[[^\]]*\])?\s*;)");
    const std::regex memberPointer(R"(\(\s*\*\s*(\w+)\s*\)\s*\()");
    const std::regex memberOfPointerType(R"((\w+)\s+(\w+)\s*(?:=\s*nullptr\s*)?;)");
    // setters: "T SetX(T hook)" that returns the previous one, or one that takes a sink or a table
    // of hooks ("void SetXSink(ISink* sink)", "void SetXHooks(const Hooks* hooks)")
    const std::regex setter(R"(\b(\w+)\s*\*?\s+(Set\w+)\s*\(\s*(?:const\s+)?(\w+)\s*\*?\s*\w+\s*\)\s*;)");
    for (const auto& [path, text] : headers) {
        for (std::sregex_iterator m(text.begin(), text.end(), setter), end; m != end; ++m) {
            const std::string result = (*m)[1], name = (*m)[2], parameter = (*m)[3];
            const bool returnsPrevious = result == parameter && pointerTypes.count(parameter);
            const bool takesSink = std::regex_search(name, std::regex("(Sink|Hooks?)$"));
            if (returnsPrevious || takesSink) hooks[name + "()"] = path;
        }
    }
    for (const auto& [path, text] : headers) {
        for (std::sregex_iterator m(text.begin(), text.end(), externPointer), end; m != end; ++m) hooks[(*m)[1]] = path;
        for (std::sregex_iterator m(text.begin(), text.end(), externVariable), end; m != end; ++m) {
            const std::string type = (*m)[1], star = (*m)[2], name = (*m)[3];
            const std::string array = (*m)[4].matched ? "[]" : "";
            if (!star.empty()) {
                if (type.size() > 1 && type[0] == 'I' && isupper(static_cast<unsigned char>(type[1]))) hooks[name] = path;
                continue;
            }
            if (pointerTypes.count(type)) {
                hooks[name + array] = path;
                continue;
            }
            const auto table = structs.find(type);
            if (table == structs.end()) continue;
            const std::string& body = table->second;
            for (std::sregex_iterator f(body.begin(), body.end(), memberPointer), end; f != end; ++f)
                hooks[name + array + "." + std::string((*f)[1])] = path;
            for (std::sregex_iterator f(body.begin(), body.end(), memberOfPointerType), end; f != end; ++f)
                if (pointerTypes.count((*f)[1])) hooks[name + array + "." + std::string((*f)[2])] = path;
        }
    }
    return hooks;
}

// After the program has installed its hooks and built its main window, every hook that a lower
// layer declares is set, unless the exception list gives the reason it stays empty; the hook
// list names each declared hook, and nothing else.
TEST(CommandCensusHooks, EveryDeclaredHookIsInstalled)
{
    CensusProgram& program = CensusProgram::Get();
    ASSERT_NE(program.frame, nullptr) << "the main window was not built";
    const std::map<std::string, std::string> declared = DeclaredHooks();
    ASSERT_FALSE(declared.empty());

    std::map<std::string, const CensusHookException*> exceptions;
    for (const CensusHookException& e : CensusHookExceptions()) {
        EXPECT_TRUE(exceptions.emplace(e.name, &e).second) << "hook " << e.name << " is listed twice";
        EXPECT_TRUE(e.reason && *e.reason) << "hook " << e.name << " is listed without a reason";
        EXPECT_TRUE(declared.count(e.name)) << "the listed hook " << e.name << " is declared nowhere";
    }
    std::set<std::string> listed;
    for (const CensusHook& h : CensusHooks()) {
        listed.insert(h.name);
        const auto where = declared.find(h.name);
        EXPECT_NE(where, declared.end()) << "hook row " << h.name << " names no hook a lower layer declares";
        const bool set = h.isSet();
        const auto exception = exceptions.find(h.name);
        if (exception == exceptions.end()) {
            EXPECT_TRUE(set) << "hook " << h.name << " (" << (where != declared.end() ? where->second : "?")
                             << ") is not installed by the program";
        } else {
            EXPECT_FALSE(set) << "hook " << h.name << " is installed, but listed as left empty: " << exception->second->reason;
        }
    }
    for (const auto& [name, path] : declared)
        EXPECT_TRUE(listed.count(name)) << "hook " << name << " declared in " << path << " has no row in the census";
}

}  // namespace

namespace {

// The main window's routing table gives each command one line, and each line ends at a handler:
// the Librarian bar's own for the bar's commands, and a view command that is routed no further
// for the focus-routed ones.
TEST(CommandCensusRoutes, EachCommandHasOneLineThatEndsAtAHandler)
{
    ASSERT_NE(CensusMainFrame(), nullptr);
    size_t count = 0;
    const MainRoute* table = MainRouteTable(&count);
    ASSERT_GT(count, 0u);
    for (size_t i = 0; i < count; ++i) {
        const MainRoute& r = table[i];
        EXPECT_LE(r.first, r.last) << CommandText(r.first);
        for (size_t j = i + 1; j < count; ++j)
            EXPECT_TRUE(table[j].last < r.first || table[j].first > r.last)
                << CommandText(r.first) << " and " << CommandText(table[j].first) << " overlap in the routing table";
        switch (r.kind) {
        case MainRouteKind::kLibrarian:
            EXPECT_TRUE(AskLibrarianBar(r.first).handled) << CommandText(r.first) << " goes to the Librarian bar, which has no handler for it";
            break;
        case MainRouteKind::kFocus:
            EXPECT_TRUE(!r.librarianCommand || AskLibrarianBar(r.librarianCommand).handled)
                << CommandText(r.first) << " goes to the Librarian bar as " << CommandText(r.librarianCommand) << ", which it does not handle";
            EXPECT_TRUE(r.viewCommand && (!FindMainRoute(r.viewCommand) || FindMainRoute(r.viewCommand)->kind == MainRouteKind::kViewThenOwn))
                << CommandText(r.first) << " goes to the view as " << CommandText(r.viewCommand) << ", which the main window routes again";
            break;
        case MainRouteKind::kOwn:
            EXPECT_NE(r.run, nullptr) << CommandText(r.first) << " is the main window's own, without a run function";
            break;
        default: break;
        }
    }
}

}  // namespace
