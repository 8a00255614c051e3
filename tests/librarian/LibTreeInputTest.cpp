// The Librarian tree's keys, double clicks and context menus, on a tree of its own (no bar):
// Enter and double clicks open or close folders, Escape leaves the Librarian as it is, and a
// right click opens the folder menu or, on the trash, the trash menu.
#include "tests/support/PumpUntil.h"
#include "tests/librarian/LibrarianTestSupport.h"
#include <memory>
#include <vector>
#include "common/SystemInfo.h"
#include "fx/FrameWnd.h"
#include "librarian/LibTreeCtrl.h"
#include "librarian/LibraryBar.h"

using libtest::LibrarianRoot;

namespace {

// The main window: records the commands it receives.
class CRecordingFrame : public CFrameWnd {
public:
    // Holds the low word of each WM_COMMAND in order of arrival, so an empty list means that no
    // command reached the frame.
    std::vector<UINT> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The id is recorded before the base class handles it, so a command that nobody handles is
        // still listed.
        commands.push_back(LOWORD(wParam));
        return CFrameWnd::OnCommand(wParam, lParam);
    }
};

// The frame is a raw pointer because it deletes itself when its window is destroyed, while the
// tree belongs to the unique_ptr. The folders a test needs are made before Make().
struct InputTree {
    TestProfileApp app{u"LibTreeInput"};
    CRecordingFrame* frame = new CRecordingFrame;
    std::unique_ptr<CLibTreeCtrl> tree = std::make_unique<CLibTreeCtrl>();
    BOOL Make()
    {
        if (!frame->Create(nullptr, u"Tree", WS_OVERLAPPEDWINDOW, CRect(10, 10, 330, 470))) return FALSE;
        app.app.m_pMainWnd = frame;
        const DWORD style = WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_SHOWSELALWAYS;
        if (!tree->Create(style, CRect(0, 0, 300, 420), frame, 102)) return FALSE;
        frame->ShowWindow(SW_SHOWNOACTIVATE);
        PumpMessages(20);
        return TRUE;
    }
    // The tree goes while its parent window still exists; the frame goes last and must not be
    // touched afterwards.
    ~InputTree()
    {
        app.app.m_pMainWnd = nullptr;
        if (tree->m_hWnd) tree->DestroyWindow();
        tree.reset();
        if (frame->m_hWnd) frame->DestroyWindow();
    }
    // Looks at direct children only and compares labels with letter case. Folders are read on
    // expansion, so a nested folder is found only once its parent has been opened.
    HTREEITEM Child(HTREEITEM parent, LPCWSTR label) const
    {
        for (HTREEITEM c = tree->GetChildItem(parent); c; c = tree->GetNextSiblingItem(c))
            if (tree->GetItemText(c) == label) return c;
        return nullptr;
    }
    bool Expanded(HTREEITEM item) const { return (tree->GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; }
    POINT Center(HTREEITEM item) const
    {
        // TVM_GETITEMRECT takes the item handle in the first bytes of the RECT it then fills, and
        // TRUE limits the result to the label. The item must be visible, or no rectangle is
        // returned. The centre is in client coordinates, as the mouse messages expect.
        RECT r = {};
        *reinterpret_cast<HTREEITEM*>(&r) = item;
        tree->SendMessage(TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
};

// The command ids of a popup menu and its sub-menus.
void MenuIds(HMENU menu, std::vector<UINT>& ids)
{
    // Ids come out depth first: an item 5, a separator, a sub-menu with 7 and 8, then 9 give 5, 7,
    // 8, 9. Sub-menus are tested first because GetMenuItemID returns -1 for them; separators have
    // id 0 and are skipped.
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        if (HMENU sub = ::GetSubMenu(menu, i))
            MenuIds(sub, ids);
        else if (::GetMenuItemID(menu, i) != 0)
            ids.push_back(::GetMenuItemID(menu, i));
    }
}

// The ids of the menu shown while a popup menu tracks, read by a timer of this thread; the menu
// is closed at once.
std::vector<UINT> g_shownIds;
void CALLBACK ReadShownMenu(HWND, UINT, UINT_PTR id, DWORD)
{
    // While no menu window is up the timer stays alive and tries again at its next tick.
    HWND popup = ::FindWindowW(u"#32768", nullptr);
    if (!popup) return;
    auto menu = reinterpret_cast<HMENU>(::SendMessageW(popup, MN_GETHMENU, 0, 0));
    if (menu) MenuIds(menu, g_shownIds);
    ::KillTimer(nullptr, id);
    ::EndMenu();
}

std::vector<UINT> ContextMenuIds(int number)
{
    std::vector<UINT> ids;
    HMENU menu = nullptr;
    // The ids are copied out before DestroyMenu, which frees sub-menus as well.
    if (HMENU popup = LoadContextMenu(menu, number)) MenuIds(popup, ids);
    if (menu) ::DestroyMenu(menu);
    return ids;
}

}  // namespace

TEST(LibTreeInput, EnterAndDoubleClicksOpenAndCloseFoldersButNeverTheTopNode)
{
    LibrarianRoot lib(u"input");
    lib.Folder(u"Icons");
    lib.Folder(u"Icons\\Arrows");
    InputTree w;
    ASSERT_TRUE(w.Make());
    CLibTreeCtrl& t = *w.tree;
    HTREEITEM icons = w.Child(t.m_rootItem, u"Icons");
    ASSERT_TRUE(icons);
    t.SelectItem(icons);
    ASSERT_FALSE(w.Expanded(icons));
    t.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(w.Expanded(icons));
    // The node for Arrows proves that the folder was really read, not just marked as expanded.
    EXPECT_TRUE(w.Child(icons, u"Arrows"));
    t.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_FALSE(w.Expanded(icons));
    const POINT at = w.Center(icons);
    t.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(at.x, at.y));
    EXPECT_TRUE(w.Expanded(icons));
    t.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(at.x, at.y));
    EXPECT_FALSE(w.Expanded(icons));
    // the top node stays as it is
    t.SelectItem(t.m_topItem);
    // The state is noted instead of assumed, since the test only demands that Enter and the double
    // click leave it alone.
    const bool topOpen = w.Expanded(t.m_topItem);
    t.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(w.Expanded(t.m_topItem), topOpen);
    const POINT top = w.Center(t.m_topItem);
    t.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(top.x, top.y));
    EXPECT_EQ(w.Expanded(t.m_topItem), topOpen);
}

TEST(LibTreeInput, EscapeLeavesTheLibrarianShown)
{
    LibrarianRoot lib(u"escape");
    InputTree w;
    ASSERT_TRUE(w.Make());
    w.tree->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    // Lets a command that was posted rather than sent reach the frame before the list is checked.
    PumpMessages(10);
    EXPECT_TRUE(w.frame->commands.empty());
}

TEST(LibTreeInput, ARightClickSelectsTheNodeAndOpensTheFolderOrTheTrashMenu)
{
    LibrarianRoot lib(u"menus");
    lib.Folder(u"Icons");
    InputTree w;
    ASSERT_TRUE(w.Make());
    CLibTreeCtrl& t = *w.tree;
    HTREEITEM icons = w.Child(t.m_rootItem, u"Icons");
    ASSERT_TRUE(icons);
    const struct {
        HTREEITEM node;
        int menu;
    } cases[] = {{icons, 11}, {t.m_trashItem, 23}};
    for (const auto& c : cases) {
        // Starting from the root node, which is neither case, shows that the click itself moved
        // the selection.
        t.SelectItem(t.m_rootItem);
        // ReadShownMenu appends, so the ids of the previous case must go. Its timer is set before
        // the click because an open menu holds the thread in its own message loop, where only
        // something like a timer can read and close it.
        g_shownIds.clear();
        ::SetTimer(nullptr, 0, 50, ReadShownMenu);
        const POINT at = w.Center(c.node);
        t.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
        EXPECT_TRUE(PumpFor("the right-clicked node to be selected", [&] { return t.GetSelectedItem() == c.node; }))
            << c.menu;
        const std::vector<UINT> expected = ContextMenuIds(c.menu);
        // Without this, two empty lists would compare equal and a menu that failed to load would
        // pass.
        ASSERT_FALSE(expected.empty()) << c.menu;
        EXPECT_EQ(g_shownIds, expected) << c.menu;
    }
}
