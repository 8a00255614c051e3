// The command census. The program's hooks are installed and its windows built by the code the
// program's start runs (InstallProgramHooks, CQvApp::BuildProgramWindows, the open routine);
// then every hook that a lower layer declares must be set unless listed as left empty, and
// every command of a window's menus, context menus and toolbars must reach a handler through the
// window's routing unless its row says otherwise.
#include "tests/app/census/CommandCensus.h"
#include "shell/NewDocumentCommands.h"
#include "tests/app/AppTestSupport.h"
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
#include "shell/App.h"
#include "shell/MainFrame.h"
#include "shell/MainFrameLinks.h"
#include "shell/frame/MainToolBar.h"
#include "resources/mainwin_ids.h"
#include <fstream>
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

    static CensusProgram& Get()
    {
        static CensusProgram* program = [] {
            auto* p = new CensusProgram;
            p->frame = BuildProgramAsAtStart(p->app, {10, 10, 1010, 750});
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
    return cases;
}

// The commands of the window's keys: its ACCELERATORS resource and the keys its views handle.
std::set<UINT> KeyCommandsOf(const CensusWindow& window)
{
    std::set<UINT> ids(window.keyCommands.begin(), window.keyCommands.end());
    const UINT tableId = window.templateId ? window.templateId : IDR_MAINFRAME_MENU;
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEW(tableId), RT_ACCELERATOR);
    if (HACCEL table = LoadAcceleratorsW(module, MAKEINTRESOURCEW(tableId))) {
        const int n = CopyAcceleratorTableW(table, nullptr, 0);
        std::vector<ACCEL> keys(n > 0 ? n : 0);
        if (n > 0) CopyAcceleratorTableW(table, keys.data(), n);
        for (const ACCEL& k : keys) ids.insert(k.cmd);
        DestroyAcceleratorTable(table);
    }
    return ids;
}

// What the window's routing makes of a command: whether a menu would show it enabled (update
// handlers, greyed without a handler), and whether a command handler exists.
struct CensusAnswer {
    BOOL enabled;
    BOOL handled;
};

CensusAnswer Ask(CCmdTarget* target, UINT id)
{
    CTestCmdUI probe;
    probe.m_nID = id;
    probe.DoUpdate(target, TRUE);
    AFX_CMDHANDLERINFO info;
    const BOOL handled = target->OnCmdMsg(id, CN_COMMAND, nullptr, &info);
    return {probe.m_bEnabled, handled};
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
        for (int i = 0; i < 40 && g_libraryBar->m_libraryMode != 1; ++i) {
            g_libraryBar->OnIdleUpdate();
            PumpMessages(50);
        }
        EXPECT_EQ(g_libraryBar->m_libraryMode, 1) << window.name << ": the Librarian does not show the library";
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

class CommandCensus : public testing::TestWithParam<std::string> {};

const CensusWindow* FindWindowTable(const std::string& name)
{
    for (const CensusWindow& w : CensusWindows())
        if (name == w.name) return &w;
    return nullptr;
}

// Every command of the window's menus, context menus and toolbars reaches a handler, or is what
// its row says; every command the window's users are given sits on one of them or on a key.
TEST_P(CommandCensus, EveryCommandReachesItsHandler)
{
    const CensusWindow* window = FindWindowTable(GetParam());
    ASSERT_NE(window, nullptr);
    CensusProgram& program = CensusProgram::Get();
    ASSERT_NE(program.frame, nullptr) << "the main window was not built";
    program.CloseDocuments();
    CMDIChildWnd* child = nullptr;
    if (window->templateId) {
        child = OpenWindow(program, *window);
        ASSERT_NE(child, nullptr);
    }
    const ShownLibrarian librarian = window->librarian ? ShowLibrarian(program, *window) : ShownLibrarian{};

    std::map<UINT, const CensusRow*> rows;
    for (const CensusRow& r : window->rows) {
        EXPECT_TRUE(rows.emplace(r.id, &r).second) << window->name << ": two rows for command " << r.id;
        EXPECT_TRUE(r.reason && *r.reason) << window->name << ": the row of command " << r.id << " gives no reason";
    }

    // the commands the main window hands to the shown Librarian bar must be the bar's own
    std::unique_ptr<CensusLibrarianSpy> spy;
    if (window->librarian && g_librarianLink) spy = std::make_unique<CensusLibrarianSpy>(g_librarianLink);

    const std::vector<CensusCase> cases = CasesOf(*window);
    std::set<UINT> offered;
    std::set<std::pair<UINT, int>> asked;
    std::set<UINT> rowsUsed;
    for (const CensusCase& c : cases) {
        offered.insert(c.id);
        if (!asked.insert({c.id, static_cast<int>(c.route)}).second) continue;
        CCmdTarget* target = c.route == CensusRoute::kChildFrame && child ? static_cast<CCmdTarget*>(child)
                                                                           : static_cast<CCmdTarget*>(program.frame);
        const auto row = rows.find(c.id);
        const CensusExpect expect = row == rows.end() ? CensusExpect::kHandled : row->second->expect;
        if (row != rows.end()) rowsUsed.insert(c.id);
        if (expect == CensusExpect::kException) continue;
        if (spy) spy->handed.clear();
        const CensusAnswer answer = Ask(target, c.id);
        for (UINT handed : spy ? spy->handed : std::set<UINT>{}) {
            CTestCmdUI probe;
            probe.m_nID = handed;
            EXPECT_TRUE(g_libraryBar && g_libraryBar->RunOwnCommand(handed, &probe))
                << window->name << ": " << c.where << " (" << c.id << ") is handed to the Librarian bar as " << handed
                << ", which has no handler for it";
        }
        if (expect == CensusExpect::kDisabled) {
            EXPECT_FALSE(answer.enabled) << window->name << ": " << c.where << " (" << c.id << ") is enabled, but its row says "
                                         << row->second->reason;
        } else {
            EXPECT_TRUE(answer.handled) << window->name << ": " << c.where << " (" << c.id << ") reaches no handler"
                                        << (answer.enabled ? " and is shown enabled" : "");
        }
    }
    for (const CensusRow& r : window->rows)
        EXPECT_TRUE(rowsUsed.count(r.id)) << window->name << ": the row of command " << r.id
                                          << " names no command of the window's menus and bars";

    const std::set<UINT> keys = KeyCommandsOf(*window);
    for (UINT id : window->userCommands)
        EXPECT_TRUE(offered.count(id) || keys.count(id))
            << window->name << ": command " << id << " is on none of the window's menus, context menus, toolbars or keys";

    spy.reset();
    program.CloseDocuments();
    if (!librarian.library.IsEmpty()) {
        LibrarianGoToFolder(CString());
        PumpMessages(100);
        ::DeleteFileW(librarian.library.GetString());
    }
    if (librarian.wasHidden) program.frame->SendMessage(WM_COMMAND, ID_VIEW_LIBRARIAN);
}

std::vector<std::string> CensusWindowNames()
{
    std::vector<std::string> names;
    for (const CensusWindow& w : CensusWindows()) names.push_back(w.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Windows, CommandCensus, testing::ValuesIn(CensusWindowNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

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
// interfaces ("extern IName* g_x"), variables of a function-pointer type, and every
// function-pointer member of a table ("extern Table g_x" with Table a struct of the headers).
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
