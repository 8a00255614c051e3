// Drags of the browser's list items onto its own list and folder tree: the view as the source's
// host moves (or with Ctrl copies) the items into the folder under the cursor.
#include "tests/browser/view/BrowserViewSupport.h"
#include "browser/DropTable.h"
#include "common/PathUtils.h"
#include "globals/IconDragState.h"

using namespace browserviewtest;

namespace {

using ExplorerDrop = BrowserFixture;

POINT ItemCenter(CExplorerView* view, int item)
{
    RECT r = {};
    r.left = LVIR_LABEL;
    view->m_list.SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
    POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    view->m_list.ClientToScreen(&p);
    return p;
}

POINT NodeCenter(CExplorerView* view, HTREEITEM node)
{
    RECT r = {};
    TreeView_GetItemRect(view->m_tree.m_hWnd, node, &r, TRUE);
    POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    view->m_tree.ClientToScreen(&p);
    return p;
}

// Starts a drag of the list's selection as the control's begin-drag notice does, moves the
// cursor to the point as the system would and releases the button there.
void DragTo(CExplorerView* view, POINT screen)
{
    NMLISTVIEW nm = {};
    nm.hdr.hwndFrom = view->m_list.m_hWnd;
    nm.hdr.idFrom = 101;
    nm.hdr.code = LVN_BEGINDRAG;
    view->SendMessage(WM_NOTIFY, 101, reinterpret_cast<LPARAM>(&nm));
    ::SetCursorPos(screen.x, screen.y);
    POINT client = screen;
    view->m_list.ScreenToClient(&client);
    view->m_list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
    view->m_list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
    PumpMessages(5);
}

HTREEITEM ChildNamed(CExplorerView* view, HTREEITEM parent, const char16_t* name)
{
    for (HTREEITEM c = view->m_tree.GetChildItem(parent); c; c = view->m_tree.GetNextSiblingItem(c))
        if (view->m_tree.GetItemText(c) == name) return c;
    return nullptr;
}

}  // namespace

TEST_F(ExplorerDrop, ItemsDroppedOnAFolderOfTheListOrTheTreeMoveThere)
{
    const IconDragRecord saved = IconDragState;
    const u16 root = MakeFolderTree(u"drop", {u"a.png", u"b.png", u"c.png", u"sub\\", u"other\\"});
    CExplorerView* view = Open(&root);
    ASSERT_NE(view, nullptr);
    ListNow(view);
    ::SetWindowPos(w.frame->m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    view->SendMessage(WM_COMMAND, 33262);   // details: every item at a known place
    PumpMessages(10);

    // the view answers the drag's questions about its selection and its tree
    SelectOnly(view, {u"a.png", u"sub"});
    IListDropHost* host = FindListDropHost(&view->m_list);
    ASSERT_EQ(host, static_cast<IListDropHost*>(view));
    EXPECT_TRUE(host->HasSelectedFolders());
    SelectOnly(view, {u"a.png"});
    EXPECT_FALSE(host->HasSelectedFolders());

    // onto a folder item of its own list: moved there
    DragTo(view, ItemCenter(view, FindItem(view, u"sub")));
    EXPECT_TRUE(FileExists((root + u"\\sub\\a.png").c_str()));
    EXPECT_FALSE(FileExists((root + u"\\a.png").c_str()));

    // onto a folder node of the tree: moved into that folder
    HTREEITEM shown = view->m_tree.GetSelectedItem();
    ASSERT_NE(shown, nullptr);
    view->m_tree.Expand(shown, TVE_EXPAND);
    PumpMessages(5);
    HTREEITEM other = ChildNamed(view, shown, u"other");
    ASSERT_NE(other, nullptr);
    view->m_tree.EnsureVisible(other);
    PumpMessages(5);
    SelectOnly(view, {u"b.png"});
    DragTo(view, NodeCenter(view, other));
    EXPECT_TRUE(FileExists((root + u"\\other\\b.png").c_str()));
    EXPECT_FALSE(FileExists((root + u"\\b.png").c_str()));

    // onto the node of the shown folder itself: nothing moves
    SelectOnly(view, {u"c.png"});
    DragTo(view, NodeCenter(view, shown));
    EXPECT_TRUE(FileExists((root + u"\\c.png").c_str()));
    EXPECT_FALSE(g_fileOpInProgress);
    ::SetWindowPos(w.frame->m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    IconDragState = saved;
}
