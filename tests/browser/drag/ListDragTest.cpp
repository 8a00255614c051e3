// Drags of file-list items between two lists and folder trees in host windows: the cursor over
// each kind of target, what a drop asks of the source's host, Esc, autoscroll of trees, shell
// drops and the right-button menu.
#include "tests/browser/FileListTestSupport.h"
#include "browser/DropTable.h"
#include "browser/ListDrag.h"
#include "common/PathUtils.h"
#include "common/ShellFiles.h"
#include "common/SystemInfo.h"
#include "common/UserMessages.h"
#include "globals/IconDragState.h"
#include "resources/dragdrop_ids.h"
#include "tests/support/KeyInput.h"
#include <shlobj.h>

using namespace filelisttest;

namespace {

// A folder tree that answers the drop-target question as the given kind of tree.
class CAnsweringTree : public CTreeCtrl {
public:
    // Reply given to WM_QV_QUERYTREEKIND. A test sets it to kTreeOfLibrarian to make the same
    // control stand for the Librarian's tree.
    LRESULT m_answer = kTreeOfBrowser;
    int m_vscrolls = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The kind question is answered here and never reaches the tree control. WM_VSCROLL is
        // counted and still passed on, so the tree really scrolls and a test can check both the
        // count and the first visible item.
        if (message == WM_QV_QUERYTREEKIND) return m_answer;
        if (message == WM_VSCROLL) ++m_vscrolls;
        return CTreeCtrl::WindowProc(message, wParam, lParam);
    }
};

// One request that reached CopySelectedItemsTo, kept with its exact arguments so that a test can
// compare them after the drop.
struct CopyCall {
    u16 folder;
    int copyMode;
    BOOL rename;
};

// The owner of a list (at the top) and of a folder tree (at the bottom), as a browser view, the
// Librarian bar or the found-files view would be for the drag.
class CDropHost : public CWnd, public IFileListOwner, public IListDropHost {
public:
    explicit CDropHost(int kind) : m_kind(kind) {}
    int GetFileListOwnerKind() const override { return m_kind; }
    CString GetFileListOwnerFolder() const override { return m_folder; }
    // The request is recorded before anything else, so a test sees it whether or not files are
    // touched. With m_perform set, the selected paths also go to the shell, and copyMode 0 turns
    // on its second argument.
    void CopySelectedItemsTo(const CString& folder, int copyMode, BOOL rename) override
    {
        m_calls.push_back({folder.GetString(), copyMode, rename});
        // With m_perform FALSE the files stay where they are. The tests that loop over cases
        // depend on this, because each case selects a.ico again from the same left folder.
        if (!m_perform) return;
        CStringArray paths;
        for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED))
            paths.Add(m_list.GetElement(i)->m_strPath);
        ShellCopyOrMoveFiles(paths, copyMode == 0, folder, 0, m_hWnd, rename);
    }
    BOOL HasSelectedFolders() override
    {
        // Starting from -1 makes the search begin at the first item, and it ends when GetNextItem
        // returns -1. An empty selection therefore gives FALSE.
        for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED))
            if (m_list.GetElement(i)->m_nFlags & ELEMENT_FOLDER) return TRUE;
        return FALSE;
    }
    // A node that AddNode did not register gets an empty path here and kind 0 below, since
    // operator[] of the map inserts a default value for an unknown key.
    CString GetTreeItemPath(HTREEITEM node) override { return m_nodePaths[node]; }
    int GetTreeItemKind(HTREEITEM node) override { return m_nodeKinds[node]; }
    int GetSelectedNodeKind() override { return m_selectedNodeKind; }
    // Nothing is deleted. The count tells a test that a drop on the trash node reached the
    // source's host.
    void DeleteSelectedItems() override { ++m_deleted; }
    void RecountSelection() override { ++m_recounts; }
    BOOL IsAutoFullScreen() override { return m_autoFull; }
    BOOL ShowsComputerResults() override { return m_computer; }

    int m_kind;
    CString m_folder;
    CExplorerListCtrl m_list;
    CAnsweringTree m_tree;
    std::map<HTREEITEM, CString> m_nodePaths;
    std::map<HTREEITEM, int> m_nodeKinds;
    std::vector<CopyCall> m_calls;
    BOOL m_perform = FALSE, m_autoFull = FALSE, m_computer = FALSE;
    // Node kind 4 is the default, the one the tests also give to a folder node. Kind 3 makes the
    // Librarian's list count as showing the trash.
    int m_selectedNodeKind = 4, m_deleted = 0, m_recounts = 0;
};

// A shown host at x: the list lists folder (parent entry left out), the tree holds the nodes.
struct DropHost {
    CDropHost host;
    DropHost(int kind, int x, const u16& folder) : host(kind)
    {
        // The window is 360 wide, and the tests place hosts at x 20 and 400. The first ends at
        // 380, so the two never overlap and a screen point belongs to one host.
        host.CreateEx(0, AfxRegisterWndClass(0), u"drop host", WS_POPUP | WS_VISIBLE | WS_BORDER, x, 30, 360, 460, nullptr, nullptr);
        // The view mode and the two list flags are set before Create, so the list already has them
        // when its window comes into being and when Refill fills it.
        host.m_list.m_nViewMode = 2;
        host.m_list.m_bLibrarianList = kind == IFileListOwner::kLibrarian;
        host.m_list.m_bSearchList = kind == IFileListOwner::kFoundFiles;
        RECT top = {0, 0, 360, 220}, bottom = {0, 230, 360, 460};
        host.m_list.Create(WS_CHILD | WS_VISIBLE | LVS_LIST, top, &host, 100);
        host.m_tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASLINES, bottom, &host, 101);
        // The folder is stored with a closing backslash. Drops on a list's empty space are
        // therefore expected as right plus a backslash, while drops on a sub-folder item come
        // without one.
        host.m_folder = (folder + u"\\").c_str();
        Refill();
        ::SetWindowPos(host.m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        PumpMessages();
    }
    ~DropHost()
    {
        // The window goes while the list and tree objects still exist, because this body runs
        // before the member host is destroyed. The pump afterwards handles what is still queued
        // before the next host opens.
        if (host.m_hWnd) host.DestroyWindow();
        PumpMessages();
    }
    void Refill()
    {
        host.m_list.ListFolder(host.m_folder, FALSE);
        host.m_list.SortByCurrentColumn();
        PumpMessages();
    }
    // Compares the whole name and returns -1 when no item has it. Callers use the result
    // unchecked, so the names they pass must be in the listed folder.
    int Find(const char16_t* name)
    {
        for (int i = 0; i < host.m_list.GetItemCount(); ++i)
            if (host.m_list.GetElement(i)->m_strName == name) return i;
        return -1;
    }
    // Adds the node at the top level and records its path and kind under its handle, from where
    // GetTreeItemPath and GetTreeItemKind answer during a drag.
    HTREEITEM AddNode(const char16_t* text, const char16_t* path, int kind)
    {
        HTREEITEM node = host.m_tree.InsertItem(text);
        host.m_nodePaths[node] = path;
        host.m_nodeKinds[node] = kind;
        return node;
    }
    void Select(std::initializer_list<const char16_t*> names) { Select(std::vector<const char16_t*>(names)); }
    void Select(const std::vector<const char16_t*>& names)
    {
        // The old selection is cleared first, so exactly the named items end up selected and an
        // empty list of names leaves nothing selected. Each name must exist: item -1 would address
        // all items of a list view.
        for (int i = 0; i < host.m_list.GetItemCount(); ++i) host.m_list.SetItemState(i, 0, LVIS_SELECTED);
        for (const char16_t* n : names) host.m_list.SetItemState(Find(n), LVIS_SELECTED, LVIS_SELECTED);
    }
    // The list view's begin-drag notice, as the control sends it to its owner.
    void BeginDrag()
    {
        // Just the header is filled in; item and point stay zero. The host has no handler of its
        // own for the notice, so MFC reflects it to the list named by hwndFrom. SendMessage
        // returns after the handling, so m_bDragging can be tested at once.
        NMLISTVIEW nm = {};
        nm.hdr.hwndFrom = host.m_list.m_hWnd;
        nm.hdr.idFrom = 100;
        nm.hdr.code = LVN_BEGINDRAG;
        host.SendMessage(WM_NOTIFY, 100, reinterpret_cast<LPARAM>(&nm));
    }
    POINT ItemCenter(int item)
    {
        RECT r = {};
        // LVM_GETITEMRECT reads from left which rectangle is wanted and then overwrites the whole
        // structure with the answer, so this must be set before the message is sent.
        r.left = LVIR_BOUNDS;
        host.m_list.SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
        POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        host.m_list.ClientToScreen(&p);
        return p;
    }
    POINT NodeCenter(HTREEITEM node)
    {
        RECT r = {};
        *reinterpret_cast<HTREEITEM*>(&r) = node;
        // The message takes the node's handle from the first bytes of the rectangle and replaces
        // them with the result. TRUE asks for the text part alone, so the centre lies on the label
        // and not in the blank rest of the row.
        host.m_tree.SendMessage(TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
        POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        host.m_tree.ClientToScreen(&p);
        return p;
    }
    POINT EmptySpace()
    {
        // Near the lower right corner of the 360 by 220 list, away from the three short entries
        // that start at its upper left.
        POINT p = {300, 200};
        host.m_list.ClientToScreen(&p);
        return p;
    }
};

// Moves the cursor to the screen point and sends the source the move the system would; the
// cursor shown then.
HCURSOR MoveTo(CExplorerListCtrl& source, POINT screen)
{
    // The real cursor has to move as well as the message being sent, since Release later reads the
    // position back from the system.
    SetCursorPos(screen.x, screen.y);
    POINT client = screen;
    source.ScreenToClient(&client);
    // The point is in the source's client coordinates even when it lies over another window, as
    // for a window that holds the capture. From a list at x 20 to empty space of a host at 400, x
    // is 300 + 380 = 680, well outside the source.
    source.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
    return GetCursor();
}

// Lets the button go wherever the cursor now is, so MoveTo must come first. It sends the message
// even when no drag is running, which the Esc test uses.
void Release(CExplorerListCtrl& source)
{
    POINT p;
    GetCursorPos(&p);
    source.ScreenToClient(&p);
    source.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
}

// Id 0 gives the system cursor expected over a target that refuses. LoadCursorW returns the same
// shared handle for the same cursor, so handles can be compared directly. In the cases below one
// item shows 5195 for a move and 5196 for a copy, two items 5198 and 5197.
HCURSOR Cursor(UINT id)
{
    return id ? LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id)) : LoadCursorW(nullptr, MAKEINTRESOURCEW(32648));
}

// Holds Ctrl down through the system's input for the scope.
struct CtrlHeld {
    // With false neither the constructor nor the destructor sends a key, so a case table can pass
    // its flag straight in.
    explicit CtrlHeld(bool on) : m_on(on)
    {
        if (on) Key(0);
    }
    ~CtrlHeld()
    {
        // The key must come up again, or Ctrl would stay down for the cases and tests that follow.
        if (m_on) Key(KEYEVENTF_KEYUP);
    }
    static void Key(DWORD flags)
    {
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = VK_CONTROL;
        in.ki.dwFlags = flags;
        // SendInput changes the system's key state, which a posted key message would not do. The
        // pump then lets this thread take the key message, so its own view of the key state
        // follows.
        SendInput(1, &in, sizeof(in));
        PumpMessages();
    }
    bool m_on;
};

struct DragTest : ::testing::Test {
    ListEnvironment env;
    // The drag record and the hooks are globals. They are copied when the fixture is built, before
    // a test can change them, and TearDown puts them back.
    IconDragRecord saved = IconDragState;
    ListDropHooks savedHooks = g_listDropHooks;
    u16 left, right;
    void SetUp() override
    {
        // Fixed values make the listing and its order independent of settings left by other tests.
        AppSettings.explorerAutoPreview = 0;
        AppSettings.explorerAddDir = 1;
        AppSettings.explorerSortBy = 0;
        AppSettings.explorerSortOrder = 0;
        left = FreshFolder(u"left");
        right = FreshFolder(u"right");
        // Both folders get the same three entries, Sub, a.ico and b.ico, so either can serve as
        // source or target and Find works in both.
        for (const u16& f : {left, right}) {
            CreateDirectoryW((f + u"\\Sub").c_str(), nullptr);
            WriteBytes(f + u"\\a.ico", IcoBytes({16}));
            WriteBytes(f + u"\\b.ico", IcoBytes({16}));
        }
    }
    void TearDown() override
    {
        IconDragState = saved;
        g_listDropHooks = savedHooks;
        // Drops a capture left behind by a test that stopped in the middle of a drag.
        if (GetCapture()) ReleaseCapture();
    }
};

TEST_F(DragTest, FileDraggedOntoASubFolderOfItsOwnListMovesThere)
{
    DropHost browser(IFileListOwner::kBrowser, 20, left);
    // The shell really moves the file here, so the test can check the disk as well as the recorded
    // request.
    browser.host.m_perform = TRUE;
    browser.Select({u"a.ico"});
    browser.BeginDrag();
    ASSERT_TRUE(browser.host.m_list.m_bDragging);
    EXPECT_EQ(GetCapture(), browser.host.m_list.m_hWnd);
    // another file and empty space of the same list refuse
    EXPECT_EQ(MoveTo(browser.host.m_list, browser.ItemCenter(browser.Find(u"b.ico"))), Cursor(0));
    EXPECT_EQ(MoveTo(browser.host.m_list, browser.EmptySpace()), Cursor(0));
    // the sub-folder takes one item as a move, drawn as drop target
    const int sub = browser.Find(u"Sub");
    EXPECT_EQ(MoveTo(browser.host.m_list, browser.ItemCenter(sub)), Cursor(5195));
    EXPECT_TRUE(browser.host.m_list.GetItemState(sub, LVIS_DROPHILITED) & LVIS_DROPHILITED);
    Release(browser.host.m_list);
    EXPECT_FALSE(browser.host.m_list.m_bDragging);
    EXPECT_NE(GetCapture(), browser.host.m_list.m_hWnd);
    // The highlight set while hovering has to be gone after the drop, or the folder would go on
    // looking like a target.
    EXPECT_FALSE(browser.host.m_list.GetItemState(sub, LVIS_DROPHILITED) & LVIS_DROPHILITED);
    ASSERT_EQ(browser.host.m_calls.size(), 1u);
    EXPECT_EQ(browser.host.m_calls[0].folder, left + u"\\Sub");
    EXPECT_EQ(browser.host.m_calls[0].copyMode, kFileDragMove);
    EXPECT_FALSE(browser.host.m_calls[0].rename);
    EXPECT_TRUE(FileExists((left + u"\\Sub\\a.ico").c_str()));
    EXPECT_FALSE(FileExists((left + u"\\a.ico").c_str()));
}

// Esc during a drag, as the program's message loop sees it wherever the keyboard focus is: the
// drag ends without a drop, and the button's release then moves nothing.
TEST_F(DragTest, EscEndsTheDragWithoutADrop)
{
    CWinApp app(u"OrvantaDragKeys");
    DropHost browser(IFileListOwner::kBrowser, 20, left);
    browser.host.m_perform = TRUE;
    browser.Select({u"a.ico"});
    browser.BeginDrag();
    ASSERT_TRUE(browser.host.m_list.m_bDragging);
    const int sub = browser.Find(u"Sub");
    EXPECT_EQ(MoveTo(browser.host.m_list, browser.ItemCenter(sub)), Cursor(5195));
    ::PostMessageW(browser.host.m_tree.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
    // The key was posted to the tree and not to the dragging list. It has to pass through the
    // application's message loop to end the drag, as it would with the focus elsewhere.
    keyinput::PumpThrough(app, 2);
    EXPECT_FALSE(browser.host.m_list.m_bDragging);
    EXPECT_NE(GetCapture(), browser.host.m_list.m_hWnd);
    EXPECT_FALSE(browser.host.m_list.GetItemState(sub, LVIS_DROPHILITED) & LVIS_DROPHILITED);
    // m_perform is on, so a drop wrongly made by this late release would show both in m_calls and
    // as a missing a.ico.
    Release(browser.host.m_list);
    EXPECT_TRUE(browser.host.m_calls.empty());
    EXPECT_TRUE(FileExists((left + u"\\a.ico").c_str()));
}

// Two files go from each kind of source to a browser list. A browser source moves, or copies while
// Ctrl is held; the Librarian and the found files copy without Ctrl and ask for renaming.
TEST_F(DragTest, CopyModeAndRenamingBySourceAndCtrl)
{
    struct Case {
        int sourceKind;
        bool ctrl;
        UINT cursor;      // over the other browser list's empty space, two items dragged
        int copyMode;
        BOOL rename;
    } cases[] = {
        {IFileListOwner::kBrowser, false, 5198, kFileDragMove, FALSE},
        {IFileListOwner::kBrowser, true, 5197, kFileDragCopyCtrl, FALSE},
        {IFileListOwner::kLibrarian, false, 5197, kFileDragCopyForced, TRUE},
        {IFileListOwner::kFoundFiles, false, 5197, kFileDragCopyForced, TRUE},
    };
    for (const Case& c : cases) {
        DropHost source(c.sourceKind, 20, left);
        DropHost target(IFileListOwner::kBrowser, 400, right);
        source.Select({u"a.ico", u"b.ico"});
        source.BeginDrag();
        {
            // Ctrl stays down over both the move and the release, so the cursor and the recorded
            // copy mode are checked under the same key state. It comes up at the end of this
            // block, before the next case.
            CtrlHeld ctrl(c.ctrl);
            EXPECT_EQ(MoveTo(source.host.m_list, target.EmptySpace()), Cursor(c.cursor)) << c.sourceKind << c.ctrl;
            Release(source.host.m_list);
        }
        ASSERT_EQ(source.host.m_calls.size(), 1u) << c.sourceKind;
        EXPECT_EQ(source.host.m_calls[0].folder, right + u"\\");
        EXPECT_EQ(source.host.m_calls[0].copyMode, c.copyMode) << c.sourceKind << c.ctrl;
        EXPECT_EQ(source.host.m_calls[0].rename, c.rename) << c.sourceKind;
    }
}

// Each case drags onto one target of a Librarian host and checks the cursor, the highlight and
// which one of three outcomes follows: a copy request, the add hook or a delete request. Refused
// targets must cause none of them.
TEST_F(DragTest, LibrarianListAndTreeTargets)
{
    // Used just as the path of the library node; the test creates no such file.
    const u16 lib = left + u"\\Lib.icl";
    struct Case {
        const char16_t* what;
        int sourceKind;
        std::vector<const char16_t*> selection;
        int over;             // 0 Librarian list, 1 folder node, 2 library node, 3 trash node, 4 top node
        int selectedNode;     // the Librarian's current node kind
        UINT cursor;
        int action;           // 0 none, 1 copy to a folder, 2 the Librarian's Add, 3 the trash
    } cases[] = {
        {u"browser file into the Librarian list", IFileListOwner::kBrowser, {u"a.ico"}, 0, 4, 5196, 1},
        {u"browser selection with a folder", IFileListOwner::kBrowser, {u"a.ico", u"Sub"}, 0, 4, 0, 0},
        {u"browser folder onto a folder node", IFileListOwner::kBrowser, {u"Sub"}, 1, 4, 0, 0},
        {u"Librarian list shows the trash", IFileListOwner::kBrowser, {u"a.ico"}, 0, 3, 0, 0},
        {u"found files into the Librarian list", IFileListOwner::kFoundFiles, {u"a.ico"}, 0, 4, 0, 0},
        {u"browser file onto a library node", IFileListOwner::kBrowser, {u"a.ico"}, 2, 4, 5196, 2},
        {u"browser file onto the trash node", IFileListOwner::kBrowser, {u"a.ico"}, 3, 4, 0, 0},
        {u"browser file onto the top node", IFileListOwner::kBrowser, {u"a.ico"}, 4, 4, 0, 0},
        {u"Librarian items onto the trash node", IFileListOwner::kLibrarian, {u"a.ico"}, 3, 4, 5195, 3},
    };
    // The hook below captures nothing, so it can reach these variables because they are static.
    // The count is reset for each case; kind and path are compared only when the hook is expected
    // to run.
    static int s_added;
    static int s_kind;
    static u16 s_path;
    g_listDropHooks.addToLibrarian = [] {
        ++s_added;
        s_kind = IconDragState.kind;
        s_path = IconDragState.libraryPath.GetString();
    };
    for (const Case& c : cases) {
        s_added = 0;
        // New hosts for each case start with empty records. For a Librarian source this window
        // takes no part, because the drag then starts from the Librarian host's own list.
        DropHost source(c.sourceKind, 20, left);
        DropHost librarian(IFileListOwner::kLibrarian, 400, right);
        librarian.host.m_selectedNodeKind = c.selectedNode;
        librarian.host.m_tree.m_answer = kTreeOfLibrarian;
        HTREEITEM nodes[4] = {librarian.AddNode(u"Folder", (right + u"\\Sub").c_str(), 4),
                              librarian.AddNode(u"Lib", lib.c_str(), 5),
                              librarian.AddNode(u"Deleted Items", (right + u"\\Deleted Items").c_str(), 3),
                              librarian.AddNode(u"Librarian", u"", 1)};
        // the Librarian's own list when it is the source
        CDropHost& from = c.sourceKind == IFileListOwner::kLibrarian ? librarian.host : source.host;
        DropHost& fromHost = c.sourceKind == IFileListOwner::kLibrarian ? librarian : source;
        fromHost.Select(c.selection);
        fromHost.BeginDrag();
        // Values of over from 1 to 4 are nodes, shifted by one in the array: 2 is nodes[1], the
        // library node. The value 0 is the list's empty space.
        const POINT at = c.over == 0 ? librarian.EmptySpace() : librarian.NodeCenter(nodes[c.over - 1]);
        EXPECT_EQ(MoveTo(from.m_list, at), Cursor(c.cursor)) << c.what;
        // A node is drawn as drop target when it accepts the drop, so refusing nodes are not
        // checked here. After the release no node may stay highlighted in either case.
        if (c.over > 0 && c.cursor) {
            EXPECT_TRUE(librarian.host.m_tree.GetItemState(nodes[c.over - 1], TVIS_DROPHILITED) & TVIS_DROPHILITED) << c.what;
        }
        Release(from.m_list);
        if (c.over > 0) {
            EXPECT_FALSE(librarian.host.m_tree.GetItemState(nodes[c.over - 1], TVIS_DROPHILITED) & TVIS_DROPHILITED);
        }
        // The request goes to the host the items come from, not to the one they are dropped on.
        // The target supplies just the folder, here the right folder.
        EXPECT_EQ(from.m_calls.size(), c.action == 1 ? 1u : 0u) << c.what;
        if (c.action == 1) {
            EXPECT_EQ(from.m_calls[0].folder, right + u"\\");
            EXPECT_EQ(from.m_calls[0].copyMode, kFileDragCopyForced);
            EXPECT_TRUE(from.m_calls[0].rename);
        }
        EXPECT_EQ(s_added, c.action == 2 ? 1 : 0) << c.what;
        if (c.action == 2) {
            EXPECT_EQ(s_kind, kDragFilesIntoLibraryNode);
            EXPECT_EQ(s_path, lib);
        }
        // Dropping Librarian items on the trash node is one delete request to their own host, with
        // no copy request.
        EXPECT_EQ(from.m_deleted, c.action == 3 ? 1 : 0) << c.what;
    }
}

// Dropping on a browser tree is checked at the release, not while hovering. The cursor here
// depends on the source alone, so the cases with a CD-ROM drive, the path Q or the source's own
// folder show the usual cursor and then produce no request.
TEST_F(DragTest, BrowserTreeDropsAndTheDriveChecks)
{
    static UINT s_type;
    // Answers the case's drive type for whatever path is asked about, so no such drive has to
    // exist.
    g_listDropHooks.driveType = [](LPCWSTR) { return s_type; };
    struct Case {
        const char16_t* destination;   // empty: the right folder
        UINT driveType;
        int sourceKind;
        bool copies;
        BOOL rename;
    } cases[] = {
        {u"", DRIVE_FIXED, IFileListOwner::kBrowser, true, FALSE},
        {u"", DRIVE_CDROM, IFileListOwner::kBrowser, false, FALSE},
        {u"Q", DRIVE_FIXED, IFileListOwner::kBrowser, false, FALSE},
        {u"", DRIVE_FIXED, IFileListOwner::kFoundFiles, true, TRUE},
        {u"", DRIVE_FIXED, IFileListOwner::kLibrarian, true, FALSE},
        {u"<own>", DRIVE_FIXED, IFileListOwner::kBrowser, false, FALSE},
    };
    for (const Case& c : cases) {
        s_type = c.driveType;
        DropHost source(c.sourceKind, 20, left);
        DropHost browser(IFileListOwner::kBrowser, 400, right);
        u16 path = c.destination;
        if (path.empty()) path = right;
        // Gives the node the same text as the source host's folder, closing backslash included, so
        // the drop would put the file where it already is.
        if (path == u"<own>") path = left + u"\\";
        HTREEITEM node = browser.AddNode(u"Right", path.c_str(), 0);
        source.Select({u"a.ico"});
        source.BeginDrag();
        const UINT expected = c.sourceKind == IFileListOwner::kBrowser ? 5195 : 5196;
        EXPECT_EQ(MoveTo(source.host.m_list, browser.NodeCenter(node)), Cursor(expected)) << c.sourceKind;
        Release(source.host.m_list);
        ASSERT_EQ(source.host.m_calls.size(), c.copies ? 1u : 0u) << c.sourceKind << " " << c.driveType;
        if (c.copies) {
            EXPECT_EQ(source.host.m_calls[0].folder, path);
            // The node's path arrives unchanged. The right folder has no closing backslash here,
            // unlike a drop on its list.
            EXPECT_EQ(source.host.m_calls[0].rename, c.rename);
            EXPECT_EQ(source.host.m_calls[0].copyMode, c.sourceKind == IFileListOwner::kBrowser ? kFileDragMove : kFileDragCopyForced);
        }
    }
}

TEST_F(DragTest, TreeScrollsOnlyAfterMoreThanTenTicksNearItsEdge)
{
    DropHost source(IFileListOwner::kBrowser, 20, left);
    DropHost browser(IFileListOwner::kBrowser, 400, right);
    // Sixty nodes are far more than fit into the 230 high tree, so there is something to scroll
    // to.
    for (int i = 0; i < 60; ++i) browser.AddNode(u"Node", right.c_str(), 0);
    source.Select({u"a.ico"});
    source.BeginDrag();
    RECT client;
    browser.host.m_tree.GetClientRect(&client);
    // Three pixels above the lower edge, inside the zone that scrolls.
    POINT nearBottom = {client.right / 2, client.bottom - 3};
    browser.host.m_tree.ClientToScreen(&nearBottom);
    MoveTo(source.host.m_list, nearBottom);
    const HTREEITEM firstVisible = browser.host.m_tree.GetFirstVisibleItem();
    // the first tick notes the window; ten more rest over it without scrolling
    for (int tick = 0; tick < 11; ++tick) source.host.m_list.SendMessage(WM_TIMER, kDragTimerId, 0);
    EXPECT_EQ(browser.host.m_tree.m_vscrolls, 0);
    // The twelfth tick is the first to scroll: one to note the window, ten resting, then this one.
    // The ticks are sent directly and the test pumps no messages between them, so the count does
    // not depend on time.
    source.host.m_list.SendMessage(WM_TIMER, kDragTimerId, 0);
    EXPECT_EQ(browser.host.m_tree.m_vscrolls, 1);
    EXPECT_NE(browser.host.m_tree.GetFirstVisibleItem(), firstVisible);
    // away from the edges nothing scrolls
    POINT middle = {client.right / 2, client.bottom / 2};
    browser.host.m_tree.ClientToScreen(&middle);
    // No mouse message is sent, so the ticks themselves must notice the new position. Fifteen are
    // more than the twelve that scrolled at the edge, so an unchanged count means the middle does
    // not scroll.
    SetCursorPos(middle.x, middle.y);
    for (int tick = 0; tick < 15; ++tick) source.host.m_list.SendMessage(WM_TIMER, kDragTimerId, 0);
    EXPECT_EQ(browser.host.m_tree.m_vscrolls, 1);
    Release(source.host.m_list);
}

TEST_F(DragTest, TrashListStartsNoDrag)
{
    DropHost trash(IFileListOwner::kLibrarian, 20, left);
    // Marks the list as the trash after it was filled. The item is still selected, so it is this
    // flag and not an empty selection that stops the drag.
    trash.host.m_list.m_bTrashList = 1;
    trash.Select({u"a.ico"});
    trash.BeginDrag();
    EXPECT_FALSE(trash.host.m_list.m_bDragging);
    EXPECT_NE(GetCapture(), trash.host.m_list.m_hWnd);
    // nor does a list with only nothing selected
    DropHost browser(IFileListOwner::kBrowser, 400, right);
    browser.Select({});
    browser.BeginDrag();
    EXPECT_FALSE(browser.host.m_list.m_bDragging);
}

// A drop handle of the paths as the shell hands it over.
HDROP MakeDrop(const std::vector<u16>& paths)
{
    // One character for the extra null that ends the list, then each path with its own null. Paths
    // of 4 and 6 characters need 1 + 5 + 7 = 13.
    size_t chars = 1;
    for (const u16& p : paths) chars += p.size() + 1;
    // The zeroed memory already holds the final null, so the loop below copies just the paths with
    // their own terminators.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars * sizeof(WCHAR));
    auto* df = static_cast<DROPFILES*>(GlobalLock(block));
    df->pFiles = sizeof(DROPFILES);
    df->fWide = TRUE;
    auto* text = reinterpret_cast<WCHAR*>(df + 1);
    for (const u16& p : paths) {
        memcpy(text, p.c_str(), (p.size() + 1) * sizeof(WCHAR));
        text += p.size() + 1;
    }
    GlobalUnlock(block);
    // The block is not freed here. By the rule for WM_DROPFILES it belongs to the receiver, which
    // ends with DragFinish.
    return static_cast<HDROP>(block);
}

std::vector<UINT> s_messages;
// Keeps the message's id for the test and answers with IDOK at once, so no one has to press a
// button.
int RecordMessage(const UserMessage& m)
{
    s_messages.push_back(m.stringId);
    return IDOK;
}

// The Librarian takes x.ico and leaves out notes.zzq and the folder, with a message when nothing
// usable remains. A browser takes both of the latter. The trash and the found files take nothing
// and stay silent.
TEST_F(DragTest, ShellDropsCopyUsableFilesIntoTheShownFolder)
{
    const u16 outside = FreshFolder(u"outside");
    WriteBytes(outside + u"\\x.ico", IcoBytes({16}));
    WriteText(outside + u"\\notes.zzq", "text");
    CreateDirectoryW((outside + u"\\Folder").c_str(), nullptr);
    UserMessageSink old = SetUserMessageSink(RecordMessage);
    struct Case {
        int kind;
        int selectedNode;
        std::vector<u16> dropped;
        std::vector<const char16_t*> copied;
        UINT message;
    } cases[] = {
        {IFileListOwner::kLibrarian, 4, {outside + u"\\notes.zzq", outside + u"\\Folder"}, {}, IDS_DROP_NOTHING_COMPATIBLE},
        {IFileListOwner::kLibrarian, 4, {outside + u"\\notes.zzq", outside + u"\\x.ico"}, {u"x.ico"}, 0},
        {IFileListOwner::kLibrarian, 3, {outside + u"\\x.ico"}, {}, 0},
        {IFileListOwner::kFoundFiles, 4, {outside + u"\\x.ico"}, {}, 0},
        {IFileListOwner::kBrowser, 4, {outside + u"\\notes.zzq", outside + u"\\Folder"}, {u"notes.zzq", u"Folder"}, 0},
    };
    for (const Case& c : cases) {
        s_messages.clear();
        // A fresh folder for each case, so what is found in it afterwards came from this drop.
        const u16 target = FreshFolder(u"target");
        DropHost host(c.kind, 20, target);
        host.host.m_selectedNodeKind = c.selectedNode;
        host.host.m_list.SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(c.dropped)), 0);
        PumpMessages();
        CStringArray names;
        ListFileNames(target.c_str(), u"*", names);
        // Adds to the same array, so files and sub-folders are compared together. Both sides are
        // sorted below, as neither the listing order nor the order in the table matters.
        ListSubfolderNames(target.c_str(), u"*", names);
        std::vector<u16> got;
        for (INT_PTR i = 0; i < names.GetSize(); ++i) got.push_back(names[i].GetString());
        std::sort(got.begin(), got.end());
        std::vector<u16> want(c.copied.begin(), c.copied.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << c.kind << " " << c.selectedNode;
        EXPECT_EQ(s_messages, c.message ? std::vector<UINT>{c.message} : std::vector<UINT>{}) << c.kind;
        // The flag for a running file operation must be cleared again, including in the cases
        // where nothing was copied.
        EXPECT_FALSE(g_fileOpInProgress);
    }
    SetUserMessageSink(old);
}

struct MenuSeen {
    bool seen = false;
    UINT firstId = 0;
    // Starts at -2 because GetMenuDefaultItem returns -1 for a menu without a default item, so the
    // two can be told apart.
    int defaultPos = -2;
};
MenuSeen s_menu;

BOOL CALLBACK FindMenuWindow(HWND window, LPARAM found)
{
    WCHAR name[16] = {};
    GetClassNameW(window, name, 16);
    // The class name of the system's popup menu windows. The first visible one is stored through
    // the pointer in found, and FALSE then ends the enumeration.
    if (CString(name) == u"#32768" && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// Runs from the menu's own message loop while the right-click is still being handled. If the menu
// is not up yet it returns, and the timer's next tick tries again.
void CALLBACK LookAtMenuAndClose(HWND, UINT, UINT_PTR, DWORD)
{
    HWND window = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindMenuWindow, reinterpret_cast<LPARAM>(&window));
    if (!window) return;
    HMENU menu = reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0));
    s_menu.seen = true;
    s_menu.firstId = GetMenuItemID(menu, 0);
    // TRUE asks for the position of the default item instead of its command id, to match
    // defaultPos in the cases.
    s_menu.defaultPos = static_cast<int>(GetMenuDefaultItem(menu, TRUE, 0));
    // Closes the menu, which lets the waiting WM_RBUTTONDOWN call in the test return.
    EndMenu();
}

TEST_F(DragTest, RightClickSelectsTheItemAloneAndOpensTheHostsMenu)
{
    struct Case {
        int kind;
        BOOL autoFull, trash, computer;
        const char16_t* clicked;
        int menu;
        // Position 1 is expected just for a.ico in the browser or the found files with auto full
        // screen on and no computer results. A folder, a Librarian list or computer results keep
        // position 0.
        int defaultPos;
        UINT firstCommand;   // the host's own Open (the Librarian's, the browser's) or Restore
    } cases[] = {
        {IFileListOwner::kBrowser, FALSE, FALSE, FALSE, u"a.ico", 0, 0, 33035},
        {IFileListOwner::kBrowser, TRUE, FALSE, FALSE, u"a.ico", 0, 1, 33035},
        {IFileListOwner::kBrowser, TRUE, FALSE, FALSE, u"Sub", 0, 0, 33035},
        {IFileListOwner::kLibrarian, TRUE, FALSE, FALSE, u"a.ico", 13, 0, 33038},
        {IFileListOwner::kLibrarian, FALSE, TRUE, FALSE, u"a.ico", 14, 0, 33114},
        {IFileListOwner::kFoundFiles, TRUE, FALSE, FALSE, u"a.ico", 12, 1, 33035},
        {IFileListOwner::kFoundFiles, TRUE, FALSE, TRUE, u"Sub", 22, 0, 33035},
        {IFileListOwner::kFoundFiles, FALSE, FALSE, TRUE, u"a.ico", 22, 0, 33035},
    };
    for (const Case& c : cases) {
        DropHost host(c.kind, 20, left);
        host.host.m_autoFull = c.autoFull;
        host.host.m_computer = c.computer;
        host.host.m_list.m_bTrashList = c.trash;
        // Another item is selected beforehand, so the checks below fail if the right-click merely
        // adds to the selection.
        host.Select({u"b.ico"});
        const int item = host.Find(c.clicked);
        POINT at = host.ItemCenter(item);
        SetCursorPos(at.x, at.y);
        host.host.m_list.ScreenToClient(&at);
        s_menu = MenuSeen();
        // The timer must be running before the click is sent, because SendMessage does not return
        // until the menu is closed.
        const UINT_PTR timer = SetTimer(nullptr, 0, 100, LookAtMenuAndClose);
        host.host.m_list.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
        KillTimer(nullptr, timer);
        EXPECT_EQ(host.host.m_list.GetSelectedCount(), 1u);
        EXPECT_TRUE(host.host.m_list.GetItemState(item, LVIS_SELECTED));
        ASSERT_TRUE(s_menu.seen) << c.kind;
        HMENU loaded = nullptr;
        HMENU popup = LoadContextMenu(loaded, c.menu);
        ASSERT_TRUE(popup);
        // The menu on screen is checked twice: against the first command of the expected resource
        // menu and against a fixed id, so a wrong menu number and a changed resource both show.
        // The popup is read before the loaded menu is destroyed.
        EXPECT_EQ(s_menu.firstId, GetMenuItemID(popup, 0)) << c.kind << " menu " << c.menu;
        EXPECT_EQ(s_menu.firstId, c.firstCommand) << c.kind << " menu " << c.menu;
        DestroyMenu(loaded);
        EXPECT_EQ(s_menu.defaultPos, c.defaultPos) << c.kind << " " << c.clicked;
        // A browser host is asked once to recount after the selection changed; the other two kinds
        // are not asked.
        EXPECT_EQ(host.host.m_recounts, c.kind == IFileListOwner::kBrowser ? 1 : 0);
    }
}

TEST_F(DragTest, QuestionsGoOnlyToWindowsOfThisProcess)
{
    DropHost browser(IFileListOwner::kBrowser, 20, left);
    EXPECT_EQ(AskDropKind(browser.host.m_list.m_hWnd, WM_QV_QUERYLISTKIND), kListOfBrowser);
    EXPECT_EQ(AskDropKind(browser.host.m_tree.m_hWnd, WM_QV_QUERYTREEKIND), kTreeOfBrowser);
    // the desktop window belongs to the system, not to the program
    EXPECT_FALSE(IsOwnProcessWindow(GetDesktopWindow()));
    // A window of another process and a null handle both give 0, which stands for no kind of
    // target.
    EXPECT_EQ(AskDropKind(GetDesktopWindow(), WM_QV_QUERYLISTKIND), 0);
    EXPECT_EQ(AskDropKind(nullptr, WM_QV_QUERYLISTKIND), 0);
    EXPECT_EQ(FindExplorerListCtrl(&browser.host.m_list), &browser.host.m_list);
    DropHost found(IFileListOwner::kFoundFiles, 400, right);
    // The list of a found-files host is not returned although it has the same class as the
    // browser's, so the class alone does not decide.
    EXPECT_EQ(FindExplorerListCtrl(&found.host.m_list), nullptr);
}

}  // namespace
