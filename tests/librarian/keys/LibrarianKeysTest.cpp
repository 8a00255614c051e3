// The Librarian bar's keys and double clicks, pressed as real input into the bar under Xvfb:
// which command each key posts to the bar or sends to the main window, the keys that move the
// focus, the keys that go to the tree, and the double click on a folder.
#include "tests/librarian/LibrarianLocationSupport.h"
#include "tests/support/KeyInput.h"
#include <commctrl.h>

using libtest::LibrarianRoot;
using namespace libloc;

namespace {

// Records the commands that reach a window and keeps them from running.
LRESULT CALLBACK RecordCommands(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    // Menu, accelerator and posted commands carry lParam 0. Control notifications carry the
    // control's window handle there, so they pass on and the bar keeps working while it is
    // recorded.
    if (message == WM_COMMAND && lParam == 0) {
        // data is the address of the vector handed over in Record. LOWORD drops the notification
        // code, so a command from an accelerator and one from a menu give the same entry.
        reinterpret_cast<std::vector<UINT>*>(data)->push_back(LOWORD(wParam));
        return 0;
    }
    return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

using keyinput::KeyStroke;

// After Record the two windows hold raw addresses of toBar and toMain, so the object must stay
// where it is until its destructor has run.
struct KeyBar {
    LocationBar w;
    std::vector<UINT> toBar, toMain;

    // The recorders come off here, before any member is destroyed, so that messages sent while the
    // windows go down cannot write to vectors that are already gone.
    ~KeyBar()
    {
        // A subclass is found by procedure and id together, so 1 and 2 must match the ids used in
        // Record. A window that was not created has no handle and is skipped.
        if (w.bar->m_hWnd) ::RemoveWindowSubclass(w.bar->m_hWnd, RecordCommands, 1);
        if (w.frame && w.frame->m_hWnd) ::RemoveWindowSubclass(w.frame->m_hWnd, RecordCommands, 2);
    }
    // Call after Make, since both windows must exist. The tests also call it after Show, so that
    // commands from loading a folder run normally and are not counted.
    void Record()
    {
        ::SetWindowSubclass(w.bar->m_hWnd, RecordCommands, 1, reinterpret_cast<DWORD_PTR>(&toBar));
        ::SetWindowSubclass(w.frame->m_hWnd, RecordCommands, 2, reinterpret_cast<DWORD_PTR>(&toMain));
    }
    void Pump(int rounds) { keyinput::PumpThrough(w.app.app, rounds); }
    void TakeForeground() { keyinput::TakeForeground(w.frame->m_hWnd); }
    void Press(const KeyStroke& k) { keyinput::Press(w.app.app, k); }
    // Injected keys go to the focus of the foreground window, so the frame comes to the front
    // first. The pumping lets the focus messages be handled before a key is pressed.
    void Focus(CWnd& window)
    {
        TakeForeground();
        window.SetFocus();
        Pump(3);
    }
};

enum Side { kList, kTree };
enum Target { kBar, kMain, kNone };

}  // namespace

TEST(LibrarianKeys, KeysPostTheBarsCommands)
{
    LibrarianRoot lib(u"keys_table");
    lib.Folder(u"A");
    lib.File(u"A\\a.png");
    lib.File(u"A\\b.png");
    lib.Folder(u"A\\Sub");
    KeyBar k;
    AppSettings.librarianAutoFullScreen = 0;
    ASSERT_TRUE(k.w.Make());
    CLibraryBar& b = *k.w.bar;
    k.w.Show(lib.Path(u"A"));
    // Mode 0 shows a folder in m_fileList, which the cases below use; in mode 1 the icons are in
    // m_iconList.
    ASSERT_EQ(b.m_libraryMode, 0);
    k.Record();
    const WORD ctrl = VK_CONTROL, shift = VK_SHIFT;
    // The side matters as much as the key: Alt+Enter gives 32980 from the list but 33110 from the
    // tree. For kNone the id is just a filler.
    const struct {
        const char* name;
        Side side;
        KeyStroke key;
        Target target;
        UINT id;
    } cases[] = {
        {"Backspace", kList, {{}, VK_BACK}, kBar, 33244},
        {"Backspace in the tree", kTree, {{}, VK_BACK}, kBar, 33244},
        {"Enter on a file", kList, {{}, VK_RETURN}, kBar, 33038},
        {"Ctrl+Enter", kList, {{ctrl}, VK_RETURN}, kBar, 50550},
        {"Alt+Enter on the list", kList, {{VK_MENU}, VK_RETURN}, kBar, 32980},
        {"Alt+Enter on the tree", kTree, {{VK_MENU}, VK_RETURN}, kBar, 33110},
        {"Escape", kList, {{}, VK_ESCAPE}, kNone, 0},
        {"Insert", kList, {{}, VK_INSERT}, kBar, 33023},
        {"Shift+Insert", kList, {{shift}, VK_INSERT}, kBar, 33066},
        {"Ctrl+Insert", kList, {{ctrl}, VK_INSERT}, kBar, 32834},
        {"Ctrl+Shift+Insert", kList, {{ctrl, shift}, VK_INSERT}, kBar, 33022},
        {"Shift+Delete", kList, {{shift}, VK_DELETE}, kBar, 32837},
        {"Delete on the list", kList, {{}, VK_DELETE}, kMain, 32842},
        {"Delete on the tree", kTree, {{}, VK_DELETE}, kMain, 32839},
        {"Ctrl+A", kTree, {{ctrl}, 'A'}, kBar, 33153},
        {"A", kList, {{}, 'A'}, kNone, 0},
        // Ctrl+W goes on to the main window's keys, of which this window has none
        {"Ctrl+W", kTree, {{ctrl}, 'W'}, kNone, 0},
        {"Ctrl+E", kList, {{ctrl}, 'E'}, kBar, 32908},
        {"Ctrl+X", kList, {{ctrl}, 'X'}, kMain, 32837},
        {"Ctrl+C", kList, {{ctrl}, 'C'}, kMain, 32834},
        {"Ctrl+V", kTree, {{ctrl}, 'V'}, kMain, 33066},
        {"pad *", kList, {{}, VK_MULTIPLY}, kBar, 33156},
        {"pad +", kList, {{}, VK_ADD}, kBar, 33148},
        {"Ctrl pad +", kList, {{ctrl}, VK_ADD}, kBar, 33151},
        {"pad -", kList, {{}, VK_SUBTRACT}, kBar, 33239},
        {"Ctrl pad -", kList, {{ctrl}, VK_SUBTRACT}, kBar, 33242},
        {"F6", kList, {{}, VK_F6}, kBar, 33125},
        {"Ctrl+F6", kList, {{ctrl}, VK_F6}, kNone, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // keys that another test process's window took on the shared desktop are pressed again
        for (int attempt = 0; attempt < 3; ++attempt) {
            // The casts give both branches the common base type that the conditional operator
            // needs.
            CWnd& focus = c.side == kList ? static_cast<CWnd&>(b.m_fileList) : static_cast<CWnd&>(b.m_tree);
            k.Focus(focus);
            // Index -1 means every item, so whatever an earlier case selected is cleared before
            // b.png is selected again.
            b.m_fileList.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
            for (int i = 0; i < b.m_fileList.GetItemCount(); ++i)
                if (b.m_fileList.GetElement(i) && b.m_fileList.GetElement(i)->m_strName == u"b.png")
                    b.m_fileList.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            // Cleared after the focus change and just before the key, so that only this press is
            // counted.
            k.toBar.clear();
            k.toMain.clear();
            k.Press(c.key);
            // A kNone case expects silence, which cannot be told from a lost key, so it is pressed
            // once.
            if (!k.toBar.empty() || !k.toMain.empty() || c.target == kNone) break;
        }
        // 1 is the list and 0 the tree. Ctrl+A (33153) starts in the tree but must end with 1,
        // because it moves the focus to the list.
        EXPECT_EQ(b.m_focusSide, c.side == kList || c.id == 33153 ? 1 : 0);
        if (c.target == kBar) {
            // Comparing whole vectors also catches a command that arrives twice or together with
            // another one.
            EXPECT_EQ(k.toBar, std::vector<UINT>{c.id});
            EXPECT_TRUE(k.toMain.empty());
        } else if (c.target == kMain) {
            EXPECT_EQ(k.toMain, std::vector<UINT>{c.id});
            EXPECT_TRUE(k.toBar.empty());
        } else {
            EXPECT_TRUE(k.toBar.empty());
            EXPECT_TRUE(k.toMain.empty());
        }
    }
    // A without Ctrl does not reach the list either: its type-ahead would select a.png
    k.Focus(b.m_fileList);
    k.Press({{}, 'A'});
    // b.png is still selected from the last case of the loop, so a selection moved by the key
    // would show.
    const int selected = b.m_fileList.GetNextItem(-1, LVNI_SELECTED);
    ASSERT_GE(selected, 0);
    EXPECT_EQ(b.m_fileList.GetElement(selected)->m_strName, CString(u"b.png"));
}

TEST(LibrarianKeys, KeysThatMoveTheFocusOrGoToTheTree)
{
    LibrarianRoot lib(u"keys_focus");
    lib.Folder(u"A");
    lib.Folder(u"A\\Sub");
    lib.Folder(u"A\\Sub\\Deeper");
    lib.File(u"A\\a.png");
    WriteLibrary(lib.Path(u"Stars.icl"), {u"x", u"y"});
    KeyBar k;
    ASSERT_TRUE(k.w.Make());
    CLibraryBar& b = *k.w.bar;
    k.w.Show(lib.Path(u"A"));
    k.Record();
    // Tab goes from the list to the tree and back
    k.Focus(b.m_fileList);
    k.Press({{}, VK_TAB});
    EXPECT_EQ(::GetFocus(), b.m_tree.m_hWnd);
    EXPECT_EQ(b.m_focusSide, 0);
    k.Press({{}, VK_TAB});
    EXPECT_EQ(::GetFocus(), b.m_fileList.m_hWnd);
    EXPECT_EQ(b.m_focusSide, 1);
    // Ctrl+A from the tree focuses the list
    k.Focus(b.m_tree);
    // The recorder swallows the posted 33153, so the focus has to move while the key itself is
    // handled, not when the command runs.
    k.Press({{VK_CONTROL}, 'A'});
    EXPECT_EQ(::GetFocus(), b.m_fileList.m_hWnd);

    // numeric + on the tree reaches the tree: the node expands, nothing is posted
    k.w.Select(lib.Path(u"A\\Sub"));
    HTREEITEM sub = b.m_tree.GetSelectedItem();
    // Deeper gives Sub a child, so it can expand. Collapsing it first makes an expanded state
    // proof that the key arrived.
    b.m_tree.ExpandNode(sub, TVE_COLLAPSE);
    k.Focus(b.m_tree);
    k.toBar.clear();
    for (int attempt = 0; attempt < 3 && !(b.m_tree.GetItemState(sub, TVIS_EXPANDED) & TVIS_EXPANDED); ++attempt) {
        k.Focus(b.m_tree);
        k.Press({{}, VK_ADD});
    }
    EXPECT_TRUE(b.m_tree.GetItemState(sub, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_TRUE(k.toBar.empty());
    // Enter on the tree in folder mode collapses the expanded node
    k.Focus(b.m_tree);
    // Relies on the step before having left the node expanded.
    k.Press({{}, VK_RETURN});
    EXPECT_FALSE(b.m_tree.GetItemState(sub, TVIS_EXPANDED) & TVIS_EXPANDED);

    // library mode: Enter and Shift+Enter on the icon list, Ctrl+A focuses the icon list
    k.w.Show(lib.Path(u"Stars.icl"));
    ASSERT_EQ(b.m_libraryMode, 1);
    const struct {
        KeyStroke key;
        UINT id;
    } library[] = {{{{}, VK_RETURN}, 33038}, {{{VK_SHIFT}, VK_RETURN}, 33012}};
    for (const auto& c : library) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            k.Focus(b.m_iconList);
            k.toBar.clear();
            k.Press(c.key);
            if (!k.toBar.empty()) break;
        }
        EXPECT_EQ(k.toBar, std::vector<UINT>{c.id});
    }
    k.Focus(b.m_tree);
    k.Press({{VK_CONTROL}, 'A'});
    // The same key as in folder mode, but its target follows m_libraryMode.
    EXPECT_EQ(::GetFocus(), b.m_iconList.m_hWnd);
}

TEST(LibrarianKeys, DoubleClicksOpenFoldersEvenWithAutomaticFullScreen)
{
    LibrarianRoot lib(u"keys_dblclk");
    lib.Folder(u"A");
    lib.Folder(u"A\\Sub");
    lib.File(u"A\\a.png");
    lib.Folder(u"Deleted Items");
    KeyBar k;
    AppSettings.librarianAutoFullScreen = 1;
    AppSettings.librarianThumbnailSize = 3;
    ASSERT_TRUE(k.w.Make());
    CLibraryBar& b = *k.w.bar;
    k.w.Show(lib.Path(u"A"));
    k.Record();
    auto doubleClick = [&](LPCWSTR name) {
        int item = -1;
        for (int i = 0; i < b.m_fileList.GetItemCount(); ++i)
            if (b.m_fileList.GetElement(i) && b.m_fileList.GetElement(i)->m_strName == name) item = i;
        if (item < 0) return;
        CRect rc;
        b.m_fileList.GetItemRect(item, &rc, LVIR_LABEL);
        // A point inside the label, 6 pixels from its left edge and halfway down: top 40 and
        // bottom 60 give y = 50.
        POINT p = {rc.left + 6, (rc.top + rc.bottom) / 2};
        // GetItemRect gives client coordinates, while SetCursorPos takes screen ones.
        b.m_fileList.ClientToScreen(&p);
        for (int attempt = 0; attempt < 3; ++attempt) {
            k.TakeForeground();
            ::SetCursorPos(p.x, p.y);
            k.toBar.clear();
            // Down, up, down, up go out in one SendInput call, so no other input falls between
            // them and the two clicks stay close enough in time to count as a double click.
            INPUT in[4] = {};
            for (INPUT& i : in) i.type = INPUT_MOUSE;
            in[0].mi.dwFlags = in[2].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
            in[1].mi.dwFlags = in[3].mi.dwFlags = MOUSEEVENTF_LEFTUP;
            ::SendInput(4, in, sizeof(INPUT));
            k.Pump(20);
            if (!k.toBar.empty()) break;
        }
    };
    doubleClick(u"Sub");
    // With the setting at 1 a folder still gets 33038, while the file below gets 33037.
    EXPECT_EQ(k.toBar, std::vector<UINT>{33038});
    doubleClick(u"a.png");
    EXPECT_EQ(k.toBar, std::vector<UINT>{33037});
    // Changed while the bar is open: the next double click must already follow the new value and
    // give 33038.
    AppSettings.librarianAutoFullScreen = 0;
    doubleClick(u"a.png");
    EXPECT_EQ(k.toBar, std::vector<UINT>{33038});
}
