// Keys pressed as real input where a user has the keyboard focus, in the program as its start
// builds it (the hooks, the main window, the Librarian bar, the documents opened by the open
// routine), and pumped through the program's message loop: the Librarian's list, an editor's
// canvas, a browser's list, an edit box; and the Edit commands as the main window hands them to
// the active view.
#include "tests/app/AppTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/KeyInput.h"
#include "tests/support/PumpUntil.h"
#include "app/DocTemplates.h"
#include "browser/ExplorerView.h"
#include "fx/CmdUI.h"
#include "fx/Document.h"
#include "fx/MDIFrameWnd.h"
#include "globals/AppSettings.h"
#include "iconeditor/IconView.h"
#include "iconlib/IconLibDoc.h"
#include "iconlib/IconLibView.h"
#include "iconlib/IconLibraryFile.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/formats/IcoFile.h"
#include "image/Surface32.h"
#include "imageeditor/DibView.h"
#include "librarian/LibraryBar.h"
#include "shell/NewDocumentCommands.h"
#include "shell/dialogs/AboutDialog.h"
#include "shell/frame/CoolBarMain.h"
#include "shell/frame/DrawTools.h"
#include "shell/frame/MenuBar.h"
#include "ui/MessageBox.h"
#include "resources/browserview_ids.h"
#include "resources/commands_ids.h"
#include "resources/dibview_ids.h"
#include "resources/download_ids.h"
#include "resources/iconexport_ids.h"
#include "resources/iconview_ids.h"
#include "resources/librarian_ids.h"
#include "resources/mainwin_ids.h"
#include "resources/mainwincmd_ids.h"
#include "resources/splash_ids.h"
#include <commctrl.h>
#include <cstring>
#include <functional>
#include <memory>

using keyinput::CommandRecorder;
using keyinput::KeyStroke;

namespace {

// The program as its start builds it, once a test program; each test closes the documents it
// opened.
struct KeysProgram {
    CProfileQvApp app;
    CMainFrame* frame = nullptr;

    static KeysProgram& Get()
    {
        static KeysProgram* program = [] {
            auto* p = new KeysProgram;
            p->frame = BuildProgramAsAtStart(p->app, {10, 10, 1010, 750});
            PumpMessages(50);
            return p;
        }();
        return *program;
    }

    void Pump(int rounds) { keyinput::PumpThrough(app, rounds); }

    // Presses the key with the focus put where `focus` puts it; a key that another test
    // program's window took on the shared desktop is pressed again (three times at most) until
    // `done` says it arrived.
    void Press(const std::function<void()>& focus, const KeyStroke& key, const std::function<bool()>& done)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            keyinput::TakeForeground(frame->m_hWnd);
            focus();
            Pump(3);
            keyinput::Press(app, key);
            if (keyinput::PumpThroughUntil(app, done, keyinput::kKeyArrivalMs)) return;
        }
    }

    // Opens the file in the window the open routine picks, or in document template templateId.
    CMDIChildWnd* Open(const u16& path, UINT templateId = 0)
    {
        CDocument* doc = nullptr;
        if (templateId) {
            for (int n = 1; n <= 10; ++n)
                if (kDocTemplateIds[n - 1] == templateId) doc = OpenDocumentWithTemplate(n, path.empty() ? nullptr : path.c_str());
        } else {
            doc = app.OpenDocumentFile(path.c_str());
        }
        PumpMessages(100);
        return doc ? frame->MDIGetActive() : nullptr;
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

    CLibraryBar* ShownLibrarian()
    {
        if (!g_libraryBar || !g_libraryBar->IsWindowVisible()) frame->SendMessage(WM_COMMAND, ID_VIEW_LIBRARIAN);
        PumpMessages(100);
        return g_libraryBar && g_libraryBar->IsWindowVisible() ? g_libraryBar : nullptr;
    }
};

// Closes what a test opened, even when it stops early.
struct DocumentsClosed {
    ~DocumentsClosed() { KeysProgram::Get().CloseDocuments(); }
};

template <class View>
View* ActiveView(CMDIChildWnd* child)
{
    return child ? dynamic_cast<View*>(child->GetActiveView()) : nullptr;
}

// The update state of a command as the main window's routing gives it.
bool Enabled(CWnd* target, UINT id)
{
    CTestCmdUI probe;
    probe.m_nID = id;
    probe.DoUpdate(target, TRUE);
    return probe.m_bEnabled;
}

// The clipboard's text (CF_UNICODETEXT): put there, and read.
void SetClipboardText(const u16& text)
{
    if (!::OpenClipboard(nullptr)) return;
    ::EmptyClipboard();
    if (HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t))) {
        std::memcpy(::GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(char16_t));
        ::GlobalUnlock(block);
        if (!::SetClipboardData(CF_UNICODETEXT, block)) ::GlobalFree(block);
    }
    ::CloseClipboard();
}

u16 ClipboardText()
{
    u16 text;
    if (!::OpenClipboard(nullptr)) return text;
    if (HANDLE block = ::GetClipboardData(CF_UNICODETEXT)) {
        if (auto* chars = static_cast<const char16_t*>(::GlobalLock(block))) text = chars;
        ::GlobalUnlock(block);
    }
    ::CloseClipboard();
    return text;
}

// The names in a folder, in the order listed.
std::vector<u16> NamesIn(const u16& folder)
{
    std::vector<u16> names;
    WIN32_FIND_DATAW found;
    const u16 pattern = folder + (folder.empty() || folder.back() != u'\\' ? u"\\*" : u"*");
    HANDLE find = ::FindFirstFileW(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const u16 name = found.cFileName;
        if (name != u"." && name != u"..") names.push_back(name);
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return names;
}

const u16 kIconFile = u"ico\\python-pillow_Pillow__hopper.ico";
const u16 kBitmapFile = u"bmp\\python-pillow_Pillow__bmp__g__pal8.bmp";

}  // namespace

// Right after start-up the Librarian's list has the focus: Ctrl+W makes a new Windows icon
// project, as every File menu prints, and Ins the icon library that the Folder menu prints it
// on; Ctrl+Shift+Ins keeps a key for a new folder.
TEST(ProgramKeys, TheLibrariansListPassesOnTheMainWindowsKeys)
{
    KeysProgram& p = KeysProgram::Get();
    ASSERT_NE(p.frame, nullptr);
    CLibraryBar* bar = p.ShownLibrarian();
    ASSERT_NE(bar, nullptr);
    const WORD ctrl = VK_CONTROL, shift = VK_SHIFT;
    const struct {
        const char* name;
        KeyStroke key;
        bool toBar;   // else to the main window
        UINT command;
    } cases[] = {
        {"Ctrl+W", {{ctrl}, 'W'}, false, ID_NEW_WINDOWS_ICON_PROJECT},
        {"Ins", {{}, VK_INSERT}, true, ID_LIBRARIAN_NEW_LIBRARY},
        {"Ctrl+Shift+Ins", {{ctrl, shift}, VK_INSERT}, true, ID_LIBRARIAN_NEW_FOLDER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<UINT> kept = {ID_NEW_WINDOWS_ICON_PROJECT, ID_LIBRARIAN_NEW_LIBRARY, ID_LIBRARIAN_NEW_FOLDER,
                                        ID_LIBRARIAN_PREVIEW};
        CommandRecorder toMain(p.frame->m_hWnd, kept), toBar(bar->m_hWnd, kept);
        p.Press([&] { bar->m_fileList.SetFocus(); }, c.key, [&] { return !toMain.seen.empty() || !toBar.seen.empty(); });
        EXPECT_EQ(c.toBar ? toBar.seen : toMain.seen, std::vector<UINT>{c.command});
        EXPECT_EQ(c.toBar ? toMain.seen : toBar.seen, std::vector<UINT>{});
    }
}

// Ctrl+Shift+F4, "Close All" in the File menu, closes every document window, as the menu item
// does; Ctrl+F4 still closes the active one.
TEST(ProgramKeys, CtrlShiftF4ClosesEveryDocumentWindow)
{
    KeysProgram& p = KeysProgram::Get();
    ASSERT_NE(p.frame, nullptr);
    DocumentsClosed closed;
    const struct {
        const char* name;
        KeyStroke key;
        int left;
    } cases[] = {
        {"Ctrl+F4", {{VK_CONTROL}, VK_F4}, 1},
        {"Ctrl+Shift+F4", {{VK_CONTROL, VK_SHIFT}, VK_F4}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        p.CloseDocuments();
        ASSERT_NE(p.Open(CorpusPath(kIconFile)), nullptr);
        CMDIChildWnd* last = p.Open(CorpusPath(kBitmapFile), IDR_TEMPLATE_DIB);
        ASSERT_NE(last, nullptr);
        auto count = [&] {
            int n = 0;
            for (HWND w = ::GetWindow(p.frame->m_hWndMDIClient, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT))
                if (::GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_MDICHILD) ++n;
            return n;
        };
        ASSERT_EQ(count(), 2);
        p.Press([&] { last->GetActiveView()->SetFocus(); }, c.key, [&] { return count() < 2; });
        EXPECT_TRUE(PumpFor("the document windows the key closes to go", [&] { return count() <= c.left; }));
        EXPECT_EQ(count(), c.left);
    }
}

// The main keyboard's + - * zoom as the keypad's do (a keyboard without a keypad has them only
// there), and a keypad key zooms once, not again by the character it types: in the icon
// editor's canvas (which posts its zoom commands) and in the bitmap editor's (which zooms at once).
TEST(ProgramKeys, TheMainKeyboardsPlusMinusAndStarZoomTheEditors)
{
    KeysProgram& p = KeysProgram::Get();
    ASSERT_NE(p.frame, nullptr);
    DocumentsClosed closed;
    const WORD shift = VK_SHIFT;
    // the keys as a US keyboard types + - * (the test display's layout)
    const struct {
        const char* name;
        KeyStroke key;
        UINT iconCommand;
        int bitmapZoomFrom100;   // the bitmap view's zoom after the key, from 100: +1 larger, -1 smaller, 0 100
    } cases[] = {
        {"main +", {{shift}, VK_OEM_PLUS}, ID_ZOOM_IN, 1},
        {"main -", {{}, VK_OEM_MINUS}, ID_ZOOM_OUT, -1},
        {"main *", {{shift}, '8'}, ID_ZOOM_FIT, 0},
        {"keypad +", {{}, VK_ADD}, ID_ZOOM_IN, 1},
        {"keypad -", {{}, VK_SUBTRACT}, ID_ZOOM_OUT, -1},
        {"keypad *", {{}, VK_MULTIPLY}, ID_ZOOM_FIT, 0},
    };
    CMDIChildWnd* iconWindow = p.Open(CorpusPath(kIconFile));
    auto* icon = ActiveView<CIconView>(iconWindow);
    ASSERT_NE(icon, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("icon editor, ") + c.name);
        CommandRecorder toView(icon->m_hWnd, {ID_ZOOM_IN, ID_ZOOM_OUT, ID_ZOOM_FIT});
        p.Press([&] { icon->SetFocus(); }, c.key, [&] { return !toView.seen.empty(); });
        PumpMessages(10);
        EXPECT_EQ(toView.seen, std::vector<UINT>{c.iconCommand});
    }
    CMDIChildWnd* bitmapWindow = p.Open(CorpusPath(kBitmapFile), IDR_TEMPLATE_DIB);
    auto* bitmap = ActiveView<CDibView>(bitmapWindow);
    ASSERT_NE(bitmap, nullptr);
    int oneStepIn = 0, oneStepOut = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("bitmap editor, ") + c.name);
        bitmap->m_nZoom = c.bitmapZoomFrom100 == 0 ? 50 : 100;
        const int before = bitmap->m_nZoom;
        p.Press([&] { bitmap->SetFocus(); }, c.key, [&] { return bitmap->m_nZoom != before; });
        if (c.bitmapZoomFrom100 == 0) {
            EXPECT_EQ(bitmap->m_nZoom, 100);
        } else {
            EXPECT_EQ(c.bitmapZoomFrom100 > 0, bitmap->m_nZoom > 100) << bitmap->m_nZoom;
            EXPECT_NE(bitmap->m_nZoom, 100);
            // the keypad's key takes one step, as the main keyboard's does
            int& step = c.bitmapZoomFrom100 > 0 ? oneStepIn : oneStepOut;
            if (!step) step = bitmap->m_nZoom;
            EXPECT_EQ(bitmap->m_nZoom, step);
        }
    }
}

// Where two menus print one key, the window's own keys decide and its menus print the key on
// that item alone: the icon editor's Ctrl+F3, Ctrl+T and Ctrl+D, the bitmap editor's I. (That
// every key a menu prints runs that item is the menu key test's.)
TEST(ProgramKeys, TheEditorsKeysRunTheItemsTheirMenusPrintThemOn)
{
    KeysProgram& p = KeysProgram::Get();
    ASSERT_NE(p.frame, nullptr);
    DocumentsClosed closed;
    const WORD ctrl = VK_CONTROL;
    const struct {
        const char* name;
        bool bitmap;
        KeyStroke key;
        UINT command;
        UINT notCommand;
    } cases[] = {
        {"icon editor Ctrl+F3", false, {{ctrl}, VK_F3}, ID_ICONVIEW_ADD_IMAGE_OBJECT, ID_VIEW_PREVIEW},
        {"icon editor Ctrl+T", false, {{ctrl}, 'T'}, ID_ADD_TEXT, ID_NEW_IMAGE_STRIP},
        {"icon editor Ctrl+D", false, {{ctrl}, 'D'}, ID_REMOVE_IMAGE_FORMAT, ID_FILE_DOWNLOAD},
        {"bitmap editor I", true, {{}, 'I'}, ID_DIBVIEW_WINDOWS_ICON, ID_INVERT_COLORS},
    };
    CMDIChildWnd* iconWindow = p.Open(CorpusPath(kIconFile));
    ASSERT_NE(ActiveView<CIconView>(iconWindow), nullptr);
    CMDIChildWnd* bitmapWindow = p.Open(CorpusPath(kBitmapFile), IDR_TEMPLATE_DIB);
    ASSERT_NE(ActiveView<CDibView>(bitmapWindow), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMDIChildWnd* window = c.bitmap ? bitmapWindow : iconWindow;
        p.frame->MDIActivate(window);
        PumpMessages(10);
        CView* view = window->GetActiveView();
        const std::vector<UINT> kept = {c.command, c.notCommand};
        CommandRecorder toMain(p.frame->m_hWnd, kept), toView(view->m_hWnd, kept);
        p.Press([&] { view->SetFocus(); }, c.key, [&] { return !toMain.seen.empty() || !toView.seen.empty(); });
        std::vector<UINT> seen = toMain.seen;
        seen.insert(seen.end(), toView.seen.begin(), toView.seen.end());
        EXPECT_EQ(seen, std::vector<UINT>{c.command});
    }
}

// With ten document windows the Window menu lists ten; choosing the tenth switches to it (the
// system would take its id for a "Select Window" box).
TEST(ProgramKeys, TheWindowMenusTenthItemSwitchesToTheTenthWindow)
{
    KeysProgram& p = KeysProgram::Get();
    ASSERT_NE(p.frame, nullptr);
    DocumentsClosed closed;
    for (int i = 0; i < 10; ++i) ASSERT_NE(p.Open(CorpusPath(kIconFile), IDR_TEMPLATE_ICO), nullptr) << i;
    CMenuBar& bar = p.frame->m_wndCoolBar.m_wndMenuBar;
    ASSERT_NE(bar.m_hWindowMenu, nullptr);
    bar.m_mdiMenuMgr.UpdateWindowMenu();
    std::vector<UINT> ids;
    for (int i = 0; i < ::GetMenuItemCount(bar.m_hWindowMenu); ++i) {
        const UINT id = ::GetMenuItemID(bar.m_hWindowMenu, i);
        if (id >= AFX_IDM_FIRST_MDICHILD && id != static_cast<UINT>(-1)) ids.push_back(id);
    }
    ASSERT_EQ(ids.size(), 10u);
    HWND tenth = ::GetDlgItem(p.frame->m_hWndMDIClient, static_cast<int>(ids[9]));
    ASSERT_NE(tenth, nullptr);
    ASSERT_NE(p.frame->MDIGetActive()->m_hWnd, tenth);
    std::vector<u16> boxes;
    DialogScript script({[&](HWND d) {
        boxes.push_back(DialogScript::Caption(d));
        ::PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
    }});
    // the menu sends the item's id to the main window
    p.frame->PostMessage(WM_COMMAND, ids[9]);
    p.Pump(20);
    EXPECT_EQ(boxes, std::vector<u16>{});
    ASSERT_NE(p.frame->MDIGetActive(), nullptr);
    EXPECT_EQ(p.frame->MDIGetActive()->m_hWnd, tenth);
}

// A file browser has nothing to save: File > Save and Save As are disabled and Ctrl+S in its list
// shows no failure; Ctrl+W in its list previews the selected files.
TEST(ProgramKeys, TheBrowsersListSavesNothingAndPreviewsWithCtrlW)
{
    KeysProgram& p = KeysProgram::Get();
    ASSERT_NE(p.frame, nullptr);
    DocumentsClosed closed;
    // automatic previews off: the list shows no previews until it is asked for them
    const int autoPreview = AppSettings.explorerAutoPreview;
    AppSettings.explorerAutoPreview = 0;
    CMDIChildWnd* window = p.Open(CorpusPath(u"ico"));
    AppSettings.explorerAutoPreview = autoPreview;
    auto* view = ActiveView<CExplorerView>(window);
    ASSERT_NE(view, nullptr);
    // the whole fill: a list still filling shows its first page, and its elements and previews
    // are not settled until the fill ends
    ASSERT_TRUE(keyinput::PumpThroughFor(p.app, "the browser's list to fill",
                                         [&] { return view->m_list.GetItemCount() > 0 && !view->m_list.IsFilling(); }));
    EXPECT_FALSE(Enabled(p.frame, ID_FILE_SAVE));
    EXPECT_FALSE(Enabled(p.frame, ID_FILE_SAVE_AS));

    static std::vector<u16> boxes;
    boxes.clear();
    const MessageBoxTestHook kept = SetMessageBoxTestHook([](LPCWSTR text, int) {
        boxes.push_back(text);
        return 1;
    });
    CommandRecorder toMain(p.frame->m_hWnd);
    p.Press([&] { view->m_list.SetFocus(); }, {{VK_CONTROL}, 'S'}, [&] { return !toMain.seen.empty(); });
    PumpMessages(20);
    SetMessageBoxTestHook(kept);
    EXPECT_EQ(boxes, std::vector<u16>{});
    EXPECT_EQ(toMain.seen, std::vector<UINT>{ID_FILE_SAVE});

    // a file selected: Ctrl+W builds its preview
    int file = -1;
    for (int i = 0; i < view->m_list.GetItemCount() && file < 0; ++i)
        if (const CExplorerElement* e = view->m_list.GetElement(i))
            if (e->m_nFlags & ELEMENT_FILE) file = i;
    ASSERT_GE(file, 0);
    view->m_list.SetItemState(-1, 0, LVIS_SELECTED);
    view->m_list.SetItemState(file, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // the view counts its selection on the main window's next tick, and refuses Ctrl+W's command
    // until it has counted a selected file
    ASSERT_TRUE(keyinput::PumpThroughFor(p.app, "the view to count the selected file",
                                         [&] { return Enabled(view, ID_EXPLORER_PREVIEW); }));
    ASSERT_NE(view->m_list.GetElement(file), nullptr);
    EXPECT_FALSE(view->m_list.GetElement(file)->m_bPreviewLoaded);
    CommandRecorder toView(view->m_hWnd);
    p.Press([&] { view->m_list.SetFocus(); }, {{VK_CONTROL}, 'W'}, [&] { return !toView.seen.empty(); });
    EXPECT_EQ(toView.seen, std::vector<UINT>{ID_EXPLORER_PREVIEW});
    const CExplorerElement* selected = view->m_list.GetElement(file);
    ASSERT_NE(selected, nullptr);
    EXPECT_TRUE(keyinput::PumpThroughFor(p.app, "the selected file's preview", [&] { return selected->m_bPreviewLoaded; }));
}

// The links of the about box and File > New > Internet Browser open the maker's pages, whose
// addresses are settings the program ships empty: each is enabled only while its address is set.
TEST(ProgramKeys, TheWebLinksAreEnabledOnlyWithTheirAddresses)
{
    KeysProgram& p = KeysProgram::Get();
    ASSERT_NE(p.frame, nullptr);
    const AppSettingsValues saved = AppSettings;
    const int kLinks[] = {IDC_ABOUT_LINK_SITE, IDC_ABOUT_LINK_TWITTER, IDC_ABOUT_LINK_FACEBOOK, IDC_ABOUT_LINK_INSTAGRAM,
                          IDC_ABOUT_LINK_LICENSE};
    for (bool set : {false, true}) {
        SCOPED_TRACE(set ? "addresses set" : "no addresses");
        const CString address = set ? u"https://orvanta.invalid/" : u"";
        AppSettings.webSiteAddress = AppSettings.twitterAddress = AppSettings.facebookAddress =
            AppSettings.instagramAddress = AppSettings.helpPageAddress = address;
        EXPECT_EQ(Enabled(p.frame, ID_INTERNET_BROWSER), set);
        std::vector<bool> enabled;
        DialogScript script({[&](HWND d) {
            for (int id : kLinks) enabled.push_back(::IsWindowEnabled(::GetDlgItem(d, id)) != FALSE);
            ::PostMessageW(d, WM_COMMAND, IDOK, 0);
        }});
        RunAboutBox(p.frame);
        EXPECT_EQ(enabled, std::vector<bool>(std::size(kLinks), set));
    }
    AppSettings = saved;
}

// The drawing-tools palette's flips, rotation, filter and colour drop-downs are enabled in an
// icon editor, as their menu items and keys are.
TEST(ProgramKeys, TheToolPaletteEnablesWhatTheMenusEnable)
{
    KeysProgram& p = KeysProgram::Get();
    ASSERT_NE(p.frame, nullptr);
    DocumentsClosed closed;
    CMDIChildWnd* window = p.Open(CorpusPath(kIconFile));
    auto* view = ActiveView<CIconView>(window);
    ASSERT_NE(view, nullptr);
    view->SetFocus();
    CDrawTools& palette = p.frame->m_wndDrawTools;
    palette.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    for (UINT id : {ID_FLIP_VERTICAL, ID_FLIP_HORIZONTAL, ID_ROTATE, ID_ADD_TEXT, ID_FILTERS_MENU, ID_COLORS_MENU}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(Enabled(p.frame, id));
        EXPECT_TRUE(palette.SendMessage(TB_ISBUTTONENABLED, id));
    }
}

// Ctrl+V and the other edit keys typed in an edit box of a window that has accelerators edit the
// box: no Paste, Copy, Cut, Undo or Delete command of the main window, the browser or the
// Librarian runs instead. The boxes: the Recently Used field, a file's name edited in a browser's
// list, a folder's name edited in the Librarian's tree, a dialog's field. The name edits are
// cancelled: the file and the folder keep their names (they are copies the test makes).
TEST(ProgramKeys, EditBoxesKeepCtrlVAndTheOtherEditKeys)
{
    KeysProgram& p = KeysProgram::Get();
    ASSERT_NE(p.frame, nullptr);
    DocumentsClosed closed;
    const WORD ctrl = VK_CONTROL;
    const std::vector<UINT> kept = {ID_ROUTED_PASTE, ID_ROUTED_COPY,    ID_ROUTED_CUT,     ID_ROUTED_DELETE,
                                    ID_VIEW_PASTE,   ID_VIEW_COPY,      ID_VIEW_CUT,       ID_VIEW_DELETE,
                                    ID_EDIT_UNDO,    ID_LIBRARIAN_PASTE, ID_LIBRARIAN_COPY, ID_LIBRARIAN_CUT,
                                    ID_LIBRARIAN_DELETE_ITEMS, ID_LIBRARIAN_DELETE_FOLDER};
    auto text = [](HWND edit) {
        WCHAR buffer[256] = {};
        ::GetWindowTextW(edit, buffer, 256);
        return u16(buffer);
    };
    // The edit keys in the box: what it holds after Ctrl+V, Ctrl+X of all of it, Ctrl+Z and Del
    // at its start, what Ctrl+C of all of it put on the clipboard, and the commands that reached
    // the main window, the browser's view and the Librarian bar meanwhile.
    struct Result {
        std::vector<u16> texts;
        u16 copied;
        std::vector<UINT> commands;
    };
    CLibraryBar* librarian = p.ShownLibrarian();
    ASSERT_NE(librarian, nullptr);
    HWND browserView = nullptr;
    auto tryKeys = [&](HWND edit) {
        Result r;
        CommandRecorder toMain(p.frame->m_hWnd, kept), toBar(librarian->m_hWnd, kept),
            toView(browserView ? browserView : p.frame->m_hWnd, kept);
        SetClipboardText(u"pasted");
        ::SetWindowTextW(edit, u"typed ");
        auto press = [&](const KeyStroke& key) {
            ::SetFocus(edit);
            keyinput::Press(p.app, key);
        };
        ::SetFocus(edit);
        ::SendMessageW(edit, EM_SETSEL, 6, 6);
        press({{ctrl}, 'V'});
        r.texts.push_back(text(edit));
        ::SendMessageW(edit, EM_SETSEL, 0, -1);
        press({{ctrl}, 'C'});
        r.copied = ClipboardText();
        press({{ctrl}, 'X'});
        r.texts.push_back(text(edit));
        press({{ctrl}, 'Z'});
        r.texts.push_back(text(edit));
        ::SendMessageW(edit, EM_SETSEL, 0, 0);
        press({{}, VK_DELETE});
        r.texts.push_back(text(edit));
        r.commands = toMain.seen;
        r.commands.insert(r.commands.end(), toBar.seen.begin(), toBar.seen.end());
        if (browserView) r.commands.insert(r.commands.end(), toView.seen.begin(), toView.seen.end());
        return r;
    };
    auto check = [&](const Result& r) {
        EXPECT_EQ(r.texts, (std::vector<u16>{u"typed pasted", u"", u"typed pasted", u"yped pasted"}));
        EXPECT_EQ(r.copied, u"typed pasted");
        EXPECT_EQ(r.commands, std::vector<UINT>{});
    };
    // A dialog that a key brought up (a rename's or a deletion's question) is noted and closed,
    // so that the test goes on and fails.
    std::vector<u16> dialogs;
    auto dialogGuard = std::make_unique<DialogScript>(std::vector<DialogScript::Step>{[&](HWND d) {
        dialogs.push_back(DialogScript::Caption(d));
        ::PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
    }});

    // a browser on a folder of its own, holding one icon file
    const u16 folder = TestTempDir() + u"\\edit-keys";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    ASSERT_TRUE(::CopyFileW(CorpusPath(kIconFile).c_str(), (folder + u"\\named.ico").c_str(), FALSE));
    auto* view = ActiveView<CExplorerView>(p.Open(folder));
    ASSERT_NE(view, nullptr);
    browserView = view->m_hWnd;
    ASSERT_TRUE(PumpFor("the browser to list the file", [&] {
        p.Pump(1);
        for (int i = 0; i < view->m_list.GetItemCount(); ++i)
            if (const CExplorerElement* e = view->m_list.GetElement(i))
                if (e->m_nFlags & ELEMENT_FILE) return true;
        return false;
    }));
    // a folder of the Librarian (its top nodes are not renamed)
    const u16 librarianRoot = g_librarianRoot.GetString();
    ::CreateDirectoryW((librarianRoot + u"Renamed").c_str(), nullptr);
    const std::vector<u16> filesBefore = NamesIn(folder), librarianBefore = NamesIn(librarianRoot);

    // a name edit ends without a change when Esc is pressed in it, as a user cancels it
    HWND edit = nullptr;
    auto escape = [&] {
        ::SetFocus(edit);
        keyinput::Press(p.app, {{}, VK_ESCAPE});
    };
    const struct {
        const char* name;
        std::function<HWND()> open;   // opens the edit box, gives it
        std::function<void()> cancel;
    } places[] = {
        {"the recently used field", [] { return g_recentComboEdit; }, [] {}},
        {"a file's name edited in the browser's list",
         [&] {
             view->m_list.SetFocus();
             int file = 0;
             while (file < view->m_list.GetItemCount() &&
                    !(view->m_list.GetElement(file) && (view->m_list.GetElement(file)->m_nFlags & ELEMENT_FILE)))
                 ++file;
             return reinterpret_cast<HWND>(view->m_list.SendMessage(LVM_EDITLABELW, file));
         },
         escape},
        {"a folder's name edited in the Librarian's tree",
         [&] {
             CLibTreeCtrl& tree = librarian->m_tree;
             tree.SetFocus();
             tree.ExpandNode(tree.m_rootItem, TVE_COLLAPSE);
             tree.ExpandNode(tree.m_rootItem, TVE_EXPAND);
             HTREEITEM item = tree.GetChildItem(tree.m_rootItem);
             return reinterpret_cast<HWND>(tree.SendMessage(TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(item)));
         },
         escape},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        keyinput::TakeForeground(p.frame->m_hWnd);
        edit = place.open();
        ASSERT_NE(edit, nullptr);
        p.Pump(1);
        check(tryKeys(edit));
        place.cancel();
        p.Pump(1);
    }
    browserView = nullptr;
    dialogGuard.reset();
    EXPECT_EQ(NamesIn(folder), filesBefore);
    EXPECT_EQ(NamesIn(librarianRoot), librarianBefore);
    EXPECT_EQ(dialogs, std::vector<u16>{});
    ::RemoveDirectoryW((librarianRoot + u"Renamed").c_str());

    {
        SCOPED_TRACE("the address field of the download dialog");
        Result r;
        bool ran = false;
        DialogScript script(
            {[&](HWND d) {
                ran = true;
                r = tryKeys(::GetDlgItem(d, IDC_DOWNLOAD_ADDRESS));
                ::PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
            }},
            true);
        keyinput::TakeForeground(p.frame->m_hWnd);
        p.frame->SendMessage(WM_COMMAND, ID_FILE_DOWNLOAD);
        EXPECT_TRUE(ran);
        check(r);
    }
}

// Edit > Delete, as the main window hands it to the active view: in each of the four icon
// editors it erases the selected rectangle (the Del key's Erase), Edit > Undo brings it back, and
// without a selection it is greyed; in an icon library it deletes the selected icons once the
// question is answered Yes.
TEST(ProgramEditCommands, EditDeleteErasesInTheIconEditorsAndDeletesLibraryIcons)
{
    KeysProgram& p = KeysProgram::Get();
    ASSERT_NE(p.frame, nullptr);
    DocumentsClosed closed;
    const struct {
        const char* name;
        u16 path;
        UINT templateId;
    } editors[] = {
        {"Windows icon", CorpusPath(kIconFile), IDR_TEMPLATE_ICO},
        {"Mac icon", CorpusPath(u"icns\\python-pillow_Pillow__pillow2.icns"), IDR_TEMPLATE_ICNS},
        // the open routine opens a picture as an image project, and one beside a strip's
        // description as a strip
        {"image project", TestDataPath(u"pe\\icon48.png"), IDR_TEMPLATE_IMAGE},
        {"image strip", TestDataPath(u"pe\\icon48.tbf"), IDR_TEMPLATE_STRIP},
    };
    auto picture = [](CIconObject& format) {
        Surface32 s;
        format.ExportWholeToSurface(s);
        return s.pixels;
    };
    // no dialog is expected: one that comes up is noted and closed
    std::vector<u16> dialogs;
    DialogScript script({[&](HWND d) {
        dialogs.push_back(DialogScript::Caption(d));
        ::PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
    }});
    for (const auto& e : editors) {
        SCOPED_TRACE(e.name);
        p.CloseDocuments();
        CMDIChildWnd* window = p.Open(e.path);
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->GetActiveDocument(), nullptr);
        EXPECT_EQ(window->GetActiveDocument()->GetDocTemplate()->GetResourceID(), e.templateId);
        auto* view = ActiveView<CIconView>(window);
        ASSERT_NE(view, nullptr);
        view->SetFocus();
        CIconObject* format = view->GetCurrentFormat();
        ASSERT_NE(format, nullptr);
        format->m_bSelection = 0;
        format->m_rcSelection = {-1, -1, -1, -1};
        EXPECT_FALSE(Enabled(p.frame, ID_ROUTED_DELETE));

        // four pixels round the middle, a place that each of these pictures covers
        const int cx = format->m_nWidth / 2, cy = format->m_nHeight / 2;
        const std::vector<BYTE> before = picture(*format);
        const size_t middle = (static_cast<size_t>(cy) * format->m_nWidth + cx) * 4 + 3;
        ASSERT_GT(before.size(), middle);
        ASSERT_NE(before[middle], 0) << "the fixture's middle is opaque";
        format->m_rcSelection = {cx - 1, cy - 1, cx, cy};
        format->m_bSelection = 1;
        EXPECT_TRUE(Enabled(p.frame, ID_ROUTED_DELETE));
        p.frame->SendMessage(WM_COMMAND, ID_ROUTED_DELETE);
        const std::vector<BYTE> after = picture(*format);
        ASSERT_EQ(after.size(), before.size());
        EXPECT_EQ(after[middle], 0);
        size_t changed = 0;
        for (size_t i = 3; i < after.size(); i += 4) changed += after[i] != before[i];
        EXPECT_LE(changed, 4u);
        EXPECT_FALSE(format->m_bSelection);
        EXPECT_TRUE(view->GetDocument()->IsModified());
        p.frame->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
        EXPECT_EQ(picture(*format), before);
    }

    // a library of three icons, the second selected
    const u16 path = WriteHopperLibrary(TestTempDir() + u"\\edit-delete.icl", 3);
    p.CloseDocuments();
    auto* library = ActiveView<CFileIclView>(p.Open(path));
    ASSERT_NE(library, nullptr);
    CIconListBox& list = library->GetList();
    ASSERT_EQ(list.GetCount(), 3);
    static INT_PTR answer;
    static int asked;
    const auto keptPrompt = g_iconLibPrompts.askDeleteIcons;
    g_iconLibPrompts.askDeleteIcons = []() -> INT_PTR {
        ++asked;
        return answer;
    };
    auto names = [&] {
        std::vector<u16> out;
        for (int i = 0; i < list.GetCount(); ++i)
            out.push_back(list.GetGroup(i) ? u16(list.GetGroup(i)->GetName()) : u16());
        return out;
    };
    list.SetSel(-1, FALSE);
    list.SetSel(1, TRUE);
    list.SetFocus();
    EXPECT_TRUE(Enabled(p.frame, ID_ROUTED_DELETE));
    const struct {
        INT_PTR answer;
        std::vector<u16> left;
        bool modified;
    } answers[] = {
        {IDCANCEL, {u"icon0", u"icon1", u"icon2"}, false},
        {IDOK, {u"icon0", u"icon2"}, true},
    };
    for (const auto& a : answers) {
        answer = a.answer;
        asked = 0;
        p.frame->SendMessage(WM_COMMAND, ID_ROUTED_DELETE);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(names(), a.left);
        EXPECT_EQ(library->GetDocument()->IsModified() != FALSE, a.modified);
    }
    g_iconLibPrompts.askDeleteIcons = keptPrompt;
    EXPECT_EQ(dialogs, std::vector<u16>{});
}
