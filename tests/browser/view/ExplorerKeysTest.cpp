// The main window's keys typed in a browser window through the program's message loop: Ctrl+C,
// Ctrl+X and Ctrl+V reach the browser's file clipboard commands (Ctrl+C and Ctrl+X put the
// selected file on the clipboard), Ctrl+F the Librarian search, and Esc nothing; Ctrl+F, Ctrl+G
// and Ctrl+H open the Librarian, computer and Internet search dialogs.
#include "tests/browser/view/BrowserViewSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/KeyInput.h"
#include "browser/FileClipboard.h"
#include "search/SearchCommands.h"
#include "shell/AppHooks.h"

using namespace browserviewtest;

namespace {

using ExplorerKeys = BrowserFixture;

// The files on the clipboard, "/CUT" after them when they were cut.
u16 ClipboardFiles()
{
    CStringArray paths;
    BOOL cut = FALSE;
    if (!ReadFileListFromClipboard(nullptr, paths, cut)) return u"";
    u16 text;
    for (int i = 0; i < paths.GetSize(); ++i) text += u16(paths[i].GetString()) + u";";
    return cut ? text + u"/CUT" : text;
}

}  // namespace

TEST_F(ExplorerKeys, ClipboardKeysReachTheFileCommandsAndCtrlFTheSearch)
{
    const u16 root = MakeFolderTree(u"clipkeys", {u"a.png", u"sub\\"});
    CExplorerView* view = Open(&root);
    ASSERT_NE(view, nullptr);
    ListNow(view);
    // pasting and searching are tested with their commands; here only that the keys reach them
    keyinput::CommandRecorder toMain(w.frame->m_hWnd, {33065, 32924});

    struct Case {
        const char* name;
        keyinput::KeyStroke key;
        std::vector<UINT> reached;   // the key's command, then what the main window hands on
        bool emptyFirst;             // the clipboard is emptied before the key
        u16 clipboard;               // the files on the clipboard after the key
    };
    const u16 file = root + u"\\a.png;";
    const Case cases[] = {
        {"Ctrl+C", {{VK_CONTROL}, 'C'}, {32835, 32833}, true, file},
        {"Ctrl+X", {{VK_CONTROL}, 'X'}, {32838, 32836}, true, file + u"/CUT"},
        {"Ctrl+V", {{VK_CONTROL}, 'V'}, {33067, 33065}, false, file + u"/CUT"},
        {"Ctrl+F", {{VK_CONTROL}, 'F'}, {32924}, false, file + u"/CUT"},
        {"Esc", {{}, VK_ESCAPE}, {}, false, file + u"/CUT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogScript guard({});
        // a key that another test program's window took on the shared desktop is pressed again
        for (int attempt = 0; attempt < 3; ++attempt) {
            keyinput::TakeForeground(w.frame->m_hWnd);
            view->m_list.SetFocus();
            view->m_list.SetItemState(-1, 0, LVIS_SELECTED);
            for (int i = 0; i < view->m_list.GetItemCount(); ++i)
                if (view->m_list.GetElement(i)->m_strName == u"a.png") view->m_list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
            view->RecountSelection();
            PumpMessages(10);
            if (c.emptyFirst && ::OpenClipboard(nullptr)) {
                ::EmptyClipboard();
                ::CloseClipboard();
            }
            toMain.seen.clear();
            keyinput::Press(w.app, c.key);
            PumpMessages(10);
            if (!toMain.seen.empty() || c.reached.empty()) break;
        }
        EXPECT_EQ(toMain.seen, c.reached);
        EXPECT_EQ(ClipboardFiles(), c.clipboard);
    }
}

// The find keys of the main window, typed in a browser window, open their search dialogs: the
// program's own search commands are installed, and each dialog is cancelled.
TEST_F(ExplorerKeys, FindKeysOpenTheSearchDialogs)
{
    const u16 root = MakeFolderTree(u"findkeys", {u"a.png"});
    CExplorerView* view = Open(&root);
    ASSERT_NE(view, nullptr);
    ListNow(view);
    const auto savedHook = g_shellHooks.runSearchCommand;
    InstallSearchHooks();

    const struct {
        const char* name;
        keyinput::KeyStroke key;
        const char16_t* caption;   // a word of the dialog's caption
    } cases[] = {
        {"Ctrl+F", {{VK_CONTROL}, 'F'}, u"Librarian"},
        {"Ctrl+G", {{VK_CONTROL}, 'G'}, u"Computer"},
        {"Ctrl+H", {{VK_CONTROL}, 'H'}, u"Internet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const u16 caption = keyinput::PressForDialog(
            w.app, w.frame->m_hWnd, [&] { view->m_list.SetFocus(); }, c.key,
            [](HWND d) { ::PostMessageW(d, WM_COMMAND, IDCANCEL, 0); });
        EXPECT_NE(caption.find(c.caption), u16::npos) << "dialog: " << Narrow(caption);
    }
    g_shellHooks.runSearchCommand = savedHook;
}
