// Navigation in the browser: when the idle step lists, the history with Back and Forward,
// Parent Folder, Open Item and the double click, the folder watch's changes.
#include "tests/support/PumpUntil.h"
#include "tests/browser/view/BrowserViewSupport.h"
#include "common/FileKinds.h"
#include "fx/CmdUI.h"
#include "resources/browserview_ids.h"

using namespace browserviewtest;

namespace {

using ExplorerNavigation = BrowserFixture;

// Runs a command of Wine's command processor in another process (the folder watch reports what
// other programs change) until the path it makes exists, pumping messages while it runs.
testing::AssertionResult RunOtherProcess(const u16& command, const u16& makes)
{
    return RunCommandInOtherProcess(
        command, [&] { return GetFileAttributesW(makes.c_str()) != INVALID_FILE_ATTRIBUTES; },
        [](HANDLE process) {
            for (int i = 0; i < 3000 && WaitForSingleObject(process, 0) == WAIT_TIMEOUT; ++i) PumpMessages(20);
        });
}

// The tree item of a folder below the selected one, by name.
HTREEITEM ChildNamed(CExplorerView* view, HTREEITEM parent, const char16_t* name)
{
    view->m_tree.Expand(parent, TVE_EXPAND);
    for (HTREEITEM c = view->m_tree.GetChildItem(parent); c; c = view->m_tree.GetNextSiblingItem(c))
        if (view->m_tree.GetItemText(c) == name) return c;
    return nullptr;
}

u16 Leaf(const CString& path)
{
    const u16 p = path.GetString();
    return p.substr(p.rfind(u'\\') + 1);
}

// The enabled state an update handler gives a command.
bool Enabled(CExplorerView* view, UINT id)
{
    CTestCmdUI state;
    state.m_nID = id;
    state.DoUpdate(view, FALSE);
    return state.m_bEnabled;
}

TEST_F(ExplorerNavigation, TheFirstListingFollows100msAfterTheFirstPassAndATreeSelectionRests300ms)
{
    const u16 root = MakeFolderTree(u"timing", {u"a\\", u"b\\", u"c\\"});
    CExplorerView* view = Open(&root);
    ASSERT_NE(view, nullptr);
    // the first pass notices the folder; the listing comes 100 ms later
    Idle(view, 1, 99);
    Idle(view, 1, 1);
    EXPECT_EQ(view->m_list.GetItemCount(), 0);
    EXPECT_TRUE(g_lastBrowserKey.IsEmpty());
    Idle(view, 1);
    EXPECT_EQ(Narrow(Leaf(g_lastBrowserKey)), Narrow(Leaf(CString(root.c_str()))));
    EXPECT_EQ(view->m_dwListAt, 0u);

    // arrow keys through the children: nothing is listed until the selection rests
    HTREEITEM rootItem = view->m_tree.GetSelectedItem();
    view->m_tree.Expand(rootItem, TVE_EXPAND);
    ::SetForegroundWindow(w.frame->m_hWnd);
    view->m_tree.SetFocus();
    ASSERT_TRUE(PumpFor("the tree to have the focus", [&] { return ::GetFocus() == view->m_tree.m_hWnd; }));
    const INT_PTR historyBefore = view->m_history.GetSize();
    for (int press = 0; press < 3; ++press) {
        INPUT keys[2] = {};
        keys[0].type = keys[1].type = INPUT_KEYBOARD;
        keys[0].ki.wVk = keys[1].ki.wVk = VK_DOWN;
        keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
        ::SendInput(2, keys, sizeof(INPUT));
        PumpMessages(20);
        Idle(view, 3, 90);   // 270 ms: less than the rest
    }
    EXPECT_EQ(TreeSelection(view), u"c");
    EXPECT_EQ(view->m_history.GetSize(), historyBefore);
    Recorded::now += 30;
    Idle(view, 1);
    EXPECT_EQ(Narrow(Leaf(g_lastBrowserKey)), "c");
    EXPECT_EQ(view->m_history.GetSize(), historyBefore + 1);
}

TEST_F(ExplorerNavigation, BackAndForwardWalkTheHistoryAndANewFolderCutsItsTail)
{
    const u16 root = MakeFolderTree(u"history", {u"A\\", u"B\\", u"C\\", u"D\\"});
    CExplorerView* view = Open(&root);
    ASSERT_NE(view, nullptr);
    ListNow(view);
    // the root's item (Refresh rebuilds the tree: found again each time)
    auto rootItem = [&] {
        HTREEITEM selected = view->m_tree.GetSelectedItem();
        return view->m_tree.GetItemFolderPath(selected) == root.c_str() ? selected : view->m_tree.GetParentItem(selected);
    };
    auto go = [&](const char16_t* name) {
        view->m_tree.SelectItem(ChildNamed(view, rootItem(), name));
        ListNow(view);
    };
    auto leaf = [&] { return Narrow(Leaf(view->m_strCurrentKey)); };
    EXPECT_FALSE(Enabled(view, ID_VIEW_BACK));
    go(u"A");
    go(u"B");
    go(u"C");
    ASSERT_EQ(view->m_history.GetSize(), 4);   // the root, A, B, C
    EXPECT_FALSE(Enabled(view, ID_VIEW_FORWARD));
    view->SendMessage(WM_COMMAND, ID_VIEW_BACK);
    ListNow(view);
    EXPECT_EQ(leaf(), "B");
    EXPECT_EQ(TreeSelection(view), u"B");
    EXPECT_TRUE(Enabled(view, ID_VIEW_FORWARD));
    view->SendMessage(WM_COMMAND, ID_VIEW_FORWARD);
    ListNow(view);
    EXPECT_EQ(leaf(), "C");
    EXPECT_FALSE(Enabled(view, ID_VIEW_FORWARD));

    // Refresh lists the same folder again: no entry
    view->SendMessage(WM_COMMAND, ID_EXPLORER_REFRESH);
    ListNow(view);
    EXPECT_EQ(leaf(), "C");
    EXPECT_EQ(view->m_history.GetSize(), 4);

    // Back from C, then D: C is gone
    view->SendMessage(WM_COMMAND, ID_VIEW_BACK);
    ListNow(view);
    go(u"D");
    std::vector<std::string> history;
    for (INT_PTR i = 1; i < view->m_history.GetSize(); ++i) history.push_back(Narrow(Leaf(view->m_history[i])));
    EXPECT_EQ(history, (std::vector<std::string>{"A", "B", "D"}));
    EXPECT_EQ(view->m_nHistoryIndex, 3);
    // back to the start: Back is disabled there
    for (int i = 0; i < 5; ++i) {
        view->SendMessage(WM_COMMAND, ID_VIEW_BACK);
        ListNow(view);
    }
    EXPECT_EQ(view->m_nHistoryIndex, 0);
    EXPECT_EQ(Narrow(view->m_strShownFolder.GetString()), Narrow(root));
    EXPECT_FALSE(Enabled(view, ID_VIEW_BACK));
}

TEST_F(ExplorerNavigation, ParentFolderSelectsTheParentThenTheFolderJustLeft)
{
    const u16 root = MakeFolderTree(u"parent", {u"aa\\", u"bb\\", u"cc\\", u"file.txt"});
    CExplorerView* view = Open(&root);
    ASSERT_NE(view, nullptr);
    ListNow(view);
    HTREEITEM rootItem = view->m_tree.GetSelectedItem();
    view->m_tree.SelectItem(ChildNamed(view, rootItem, u"bb"));
    ListNow(view);
    EXPECT_TRUE(Enabled(view, ID_EXPLORER_PARENT_FOLDER));
    view->SendMessage(WM_COMMAND, ID_EXPLORER_PARENT_FOLDER);
    EXPECT_EQ(view->m_tree.GetSelectedItem(), rootItem);
    ListNow(view);
    EXPECT_EQ(Narrow(view->m_strShownFolder.GetString()), Narrow(root));
    const int focused = view->m_list.GetNextItem(-1, LVNI_FOCUSED);
    ASSERT_GE(focused, 0);
    EXPECT_EQ(Narrow(view->m_list.GetElement(focused)->m_strName.GetString()), "bb");
    EXPECT_EQ(view->m_list.GetItemState(focused, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
}

// Selects exactly the named list items and focuses the first.
void SelectNames(CExplorerView* view, std::initializer_list<const char16_t*> names)
{
    view->m_list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    bool first = true;
    for (const char16_t* n : names)
        for (int i = 0; i < view->m_list.GetItemCount(); ++i)
            if (view->m_list.GetElement(i)->m_strName == n) {
                view->m_list.SetItemState(i, LVIS_SELECTED | (first ? LVIS_FOCUSED : 0u), LVIS_SELECTED | LVIS_FOCUSED);
                first = false;
            }
    view->m_bListActive = TRUE;
    view->RecountSelection();
}

TEST_F(ExplorerNavigation, OpenItemGoesUpIntoAFolderOrOpensTheFilesInListOrder)
{
    const u16 root = MakeFolderTree(u"openitem", {u"sub\\", u"sub\\deep\\", u"b.ico", u"a.ico", u"c.png"});
    CExplorerView* view = Open(&root);
    ASSERT_NE(view, nullptr);
    ListNow(view);
    ASSERT_EQ(ListNames(view), (std::vector<u16>{u"Parent Folder", u"sub", u"a.ico", u"b.ico", u"c.png"}));

    // files: to the open routine, in list order
    SelectNames(view, {u"c.png", u"a.ico"});
    EXPECT_TRUE(Enabled(view, ID_EXPLORER_OPEN_ITEM));
    view->SendMessage(WM_COMMAND, ID_EXPLORER_OPEN_ITEM);
    EXPECT_EQ(Recorded::opened, (std::vector<u16>{root + u"\\a.ico", root + u"\\c.png"}));
    // the tree pane active: nothing
    Recorded::opened.clear();
    view->m_bListActive = FALSE;
    EXPECT_FALSE(Enabled(view, ID_EXPLORER_OPEN_ITEM));
    view->SendMessage(WM_COMMAND, ID_EXPLORER_OPEN_ITEM);
    EXPECT_TRUE(Recorded::opened.empty());

    // a folder: its tree child
    SelectNames(view, {u"sub"});
    view->SendMessage(WM_COMMAND, ID_EXPLORER_OPEN_ITEM);
    EXPECT_EQ(TreeSelection(view), u"sub");
    ListNow(view);
    EXPECT_EQ(ListNames(view), (std::vector<u16>{u"Parent Folder", u"deep"}));

    // the parent entry: up again, the folder just left selected
    SelectNames(view, {u"Parent Folder"});
    view->SendMessage(WM_COMMAND, ID_EXPLORER_OPEN_ITEM);
    ListNow(view);
    EXPECT_EQ(Narrow(view->m_strShownFolder.GetString()), Narrow(root));
    EXPECT_EQ(view->m_list.GetElement(view->m_list.GetNextItem(-1, LVNI_FOCUSED))->m_strName, CString(u"sub"));
}

TEST_F(ExplorerNavigation, ADoubleClickWithAutoFullScreenShowsPicturesAndOpensIconFiles)
{
    const u16 root = MakeFolderTree(u"dblclk", {u"control.ocx", u"icon.ico", u"pic.png"});
    CExplorerView* view = Open(&root);
    ASSERT_NE(view, nullptr);
    ListNow(view);
    struct Case {
        const char16_t* name;
        BOOL autoFullScreen;
        bool fullScreen;
    };
    const Case cases[] = {
        {u"control.ocx", TRUE, true},
        {u"icon.ico", TRUE, false},
        {u"pic.png", TRUE, true},
        {u"pic.png", FALSE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.name) + (c.autoFullScreen ? " auto" : " off"));
        Recorded::opened.clear();
        Recorded::fullScreen.clear();
        view->m_bAutoFullScreen = c.autoFullScreen;
        SelectNames(view, {c.name});
        NMITEMACTIVATE click = {};
        click.hdr.hwndFrom = view->m_list.m_hWnd;
        click.hdr.idFrom = 101;
        click.hdr.code = NM_DBLCLK;
        view->SendMessage(WM_NOTIFY, 101, reinterpret_cast<LPARAM>(&click));
        const int index = view->m_list.GetNextItem(-1, LVNI_SELECTED);
        if (c.fullScreen) {
            ASSERT_EQ(Recorded::fullScreen.size(), 1u);
            EXPECT_EQ(Recorded::fullScreen[0], std::make_pair(view->m_list.m_hWnd, index));
            EXPECT_TRUE(Recorded::opened.empty());
        } else {
            EXPECT_TRUE(Recorded::fullScreen.empty());
            EXPECT_EQ(Recorded::opened, std::vector<u16>{root + u"\\" + c.name});
        }
    }
}

TEST_F(ExplorerNavigation, FolderChangesApplyOnEveryTenthPassOutsideFileOperations)
{
    const u16 root = MakeFolderTree(u"watch", {u"one.png"});
    CExplorerView* view = Open(&root);
    ASSERT_NE(view, nullptr);
    ListNow(view);
    ASSERT_TRUE(view->m_watcher.IsWatching());
    auto waitForChange = [&] {
        return PumpFor("the watch to mark the folder changed", [&] { return view->m_bFolderChanged != FALSE; });
    };
    auto listed = [&](const char16_t* name) {
        const std::vector<u16> names = ListNames(view);
        return std::find(names.begin(), names.end(), name) != names.end();
    };

    ASSERT_TRUE(RunOtherProcess(u"echo x> \"" + root + u"\\two.png\"", root + u"\\two.png"));
    ASSERT_TRUE(waitForChange());
    // while a file operation runs, nothing is applied
    g_fileOpInProgress = TRUE;
    view->m_nIdlePasses = 0;
    Idle(view, 25);
    g_fileOpInProgress = FALSE;
    EXPECT_FALSE(listed(u"two.png"));
    view->m_nIdlePasses = 0;
    Idle(view, 9);
    EXPECT_FALSE(listed(u"two.png"));
    Idle(view, 1);
    EXPECT_TRUE(listed(u"two.png"));
    EXPECT_FALSE(view->m_bRefreshRequested);

    // a new sub-folder appears in the list and rebuilds the tree on the next pass
    HTREEITEM rootItem = view->m_tree.GetSelectedItem();
    view->m_tree.Expand(rootItem, TVE_EXPAND);
    view->m_bFolderChanged = FALSE;
    ASSERT_TRUE(RunOtherProcess(u"mkdir \"" + root + u"\\made elsewhere\"", root + u"\\made elsewhere"));
    // a late notice of the earlier write can come first and be applied before the new folder's:
    // every tenth pass applies what has come so far, until the folder is listed
    for (int round = 0; round < 20 && !listed(u"made elsewhere"); ++round) {
        ASSERT_TRUE(view->m_bFolderChanged || waitForChange());
        view->m_nIdlePasses = 0;
        Idle(view, 10);
    }
    EXPECT_TRUE(listed(u"made elsewhere"));
    EXPECT_TRUE(view->m_bRefreshRequested);
    Idle(view, 1);
    EXPECT_FALSE(view->m_bRefreshRequested);
    HTREEITEM selected = view->m_tree.GetSelectedItem();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(Narrow(view->m_tree.GetItemFolderPath(selected).GetString()), Narrow(root));
    EXPECT_NE(ChildNamed(view, selected, u"made elsewhere"), nullptr);
}

}  // namespace
