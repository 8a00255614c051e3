// The browser's folder tree control: sub-folder detection, the folders left out, the records of
// the items, the drop-target answer, removal on request and the swallowed key releases.
#include "tests/support/PumpUntil.h"
#include "tests/browser/view/BrowserViewSupport.h"

using namespace browserviewtest;

namespace {

using ExplorerTree = BrowserFixture;

// Each row builds its own folder and asks twice, without and with a trailing backslash, so the
// answer must not depend on how the path ends.
TEST(ExplorerTreeFolders, FolderHasSubFoldersIgnoresZipFoldersAndCountsLibraryFiles)
{
    struct Case {
        const char* name;
        std::initializer_list<const char16_t*> entries;
        bool expected;
    };
    // The row with packed.ZIP shows that the zip ending is matched whatever its case, and two.ACL
    // has its ending in capitals too. The file called plain acl has no dot, so it does not count
    // as a library. In the last row the zip folder adds nothing and y.acl alone makes the answer
    // true.
    const Case cases[] = {
        {"empty", {}, false},
        {"only a zip folder", {u"packed.ZIP\\"}, false},
        {"only library files", {u"one.acl", u"two.ACL"}, true},
        {"only other files", {u"a.png", u"acl"}, false},
        {"a plain folder", {u"sub\\"}, true},
        {"a folder with a dot", {u"v1.2\\"}, true},
        {"a zip folder and a library", {u"x.zip\\", u"y.acl"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const u16 folder = MakeFolderTree(u"subs", c.entries);
        EXPECT_EQ(FolderHasSubFolders(folder.c_str()) != FALSE, c.expected);
        EXPECT_EQ(FolderHasSubFolders((folder + u"\\").c_str()) != FALSE, c.expected);
    }
    // A path that cannot be found gives FALSE, the same answer as an empty folder.
    EXPECT_FALSE(FolderHasSubFolders(u"Z:\\no such folder here\\at all"));
}

TEST_F(ExplorerTree, RecycledAndZipFoldersAreLeftOutAndEveryRecordIsFreed)
{
    // Taken before the browser opens, so the last check compares with whatever was alive already
    // and does not need the count to reach zero.
    const LONG before = ShellFolderItemDataLiveCount();
    const u16 root = MakeFolderTree(u"tree", {u"Recycled\\", u"archive.zip\\", u"keep\\", u"keep\\inner\\", u"zz\\"});
    CExplorerView* view = Open(&root);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_tree.SendMessage(WM_QV_QUERYTREEKIND), static_cast<LRESULT>(0x0AFAFAFA));
    ListNow(view);
    HTREEITEM rootItem = view->m_tree.GetSelectedItem();
    ASSERT_NE(rootItem, nullptr);
    // The walk below only sees items that exist in the control, so the root is expanded first.
    // Siblings come back in display order, so the comparison checks the order as well as the two
    // folders left out.
    view->m_tree.Expand(rootItem, TVE_EXPAND);
    std::vector<u16> children;
    for (HTREEITEM c = view->m_tree.GetChildItem(rootItem); c; c = view->m_tree.GetNextSiblingItem(c))
        children.push_back(view->m_tree.GetItemText(c).GetString());
    EXPECT_EQ(children, (std::vector<u16>{u"keep", u"zz"}));
    // Without this check the final return to the starting count would also pass if no record had
    // ever been counted.
    EXPECT_GT(ShellFolderItemDataLiveCount(), before);

    // removing the last child selects its previous sibling and frees its record
    HTREEITEM keep = view->m_tree.GetChildItem(rootItem);
    // This brings inner into the tree, which the second removal needs as the only child of keep.
    view->m_tree.Expand(keep, TVE_EXPAND);
    HTREEITEM zz = view->m_tree.GetNextSiblingItem(keep);
    view->m_tree.SelectItem(zz);
    // Counted after keep was expanded and zz selected, so records made by those steps are already
    // included and the drop by one belongs to zz alone.
    const LONG withZz = ShellFolderItemDataLiveCount();
    view->m_tree.SendMessage(WM_QV_REMOVESELECTEDITEM);
    EXPECT_EQ(TreeSelection(view), u"keep");
    EXPECT_EQ(ShellFolderItemDataLiveCount(), withZz - 1);
    // an only child: its parent
    view->m_tree.SelectItem(view->m_tree.GetChildItem(keep));
    EXPECT_EQ(TreeSelection(view), u"inner");
    view->m_tree.SendMessage(WM_QV_REMOVESELECTEDITEM);
    EXPECT_EQ(TreeSelection(view), u"keep");

    // The records go away with the window, which may need messages to be handled first, so the
    // count is polled while pumping instead of being read once.
    w.app.CloseAllDocuments(FALSE);
    EXPECT_TRUE(PumpFor("the tree's folder data to be freed with the window",
                        [&] { return ShellFolderItemDataLiveCount() == before; }));
}

// The browser's tree, recording the key releases that reach the control's own processing.
class CProbeTree : public CExplorerTreeCtrl {
public:
    std::vector<UINT> releases;
    // Only what the tree's own handlers pass on to default processing arrives here. A release that
    // a handler keeps to itself is therefore missing from the list, and that is how the test sees
    // it as swallowed.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KEYUP) releases.push_back(static_cast<UINT>(wParam));
        return CExplorerTreeCtrl::DefWindowProc(message, wParam, lParam);
    }
};

TEST_F(ExplorerTree, TheReleasesOfTheCommandKeysAreSwallowed)
{
    CWnd host;
    host.CreateEx(0, AfxRegisterWndClass(0), u"tree keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 300, nullptr, nullptr);
    CProbeTree tree;
    RECT r = {0, 0, 280, 260};
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, r, &host, 102));
    tree.InsertItem(u"one");
    tree.SelectItem(tree.GetRootItem());
    ::SetForegroundWindow(host.m_hWnd);
    tree.SetFocus();
    // SendInput delivers to whichever window has the focus, so no key may be sent before the tree
    // has it.
    ASSERT_TRUE(PumpFor("the tree to have the focus", [&] { return ::GetFocus() == tree.m_hWnd; }));
    // The first six keys must be swallowed and the last two let through. VK_RIGHT has to stay
    // last, because its recorded release is the sign that all earlier input has been handled.
    const WORD keys[] = {VK_TAB, VK_RETURN, VK_ESCAPE, VK_SPACE, VK_INSERT, VK_DELETE, VK_F5, VK_RIGHT};
    for (WORD key : keys) {
        INPUT in[2] = {};
        in[0].type = in[1].type = INPUT_KEYBOARD;
        in[0].ki.wVk = in[1].ki.wVk = key;
        // Press and release go out in one call, and only the second entry is marked as a release.
        in[1].ki.dwFlags = KEYEVENTF_KEYUP;
        ::SendInput(2, in, sizeof(INPUT));
        PumpMessages(20);
    }
    // the last key's release ends the list
    EXPECT_TRUE(PumpFor("the release of the last key to reach the tree",
                        [&] { return !tree.releases.empty() && tree.releases.back() == VK_RIGHT; }));
    // The whole list is compared, so a swallowed key that slips through fails the test just as a
    // missing VK_F5 does.
    EXPECT_EQ(tree.releases, (std::vector<UINT>{VK_F5, VK_RIGHT}));
    host.DestroyWindow();
    PumpMessages(5);
}

}  // namespace

namespace {

// Records the drops the list receives and ends them.
LRESULT CALLBACK RecordListDrops(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    // Returning without DefSubclassProc keeps the drop from the list's own handling, so no file is
    // acted on. DragFinish frees the handle here, and from then on the stored value may only be
    // compared as a number.
    if (message == WM_DROPFILES) {
        auto* drops = reinterpret_cast<std::vector<WPARAM>*>(data);
        drops->push_back(wParam);
        ::DragFinish(reinterpret_cast<HDROP>(wParam));
        return 0;
    }
    return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

// A drop handle naming one file.
HDROP MakeDrop(const u16& file)
{
    // Two extra characters: the terminator of the name and the empty name that ends the list. For
    // C:\a, four characters long, six are allocated and five copied below; the sixth is already
    // zero because GHND clears the memory.
    const size_t chars = file.size() + 2;
    HGLOBAL memory = ::GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(WCHAR));
    auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
    // The names start right behind the structure, and this offset is counted in bytes from its
    // beginning. fWide then marks them as UTF-16.
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    memcpy(reinterpret_cast<BYTE*>(drop) + sizeof(DROPFILES), file.c_str(), (file.size() + 1) * sizeof(WCHAR));
    ::GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

TEST_F(ExplorerTree, FilesDroppedOnTheTreeGoToTheListOfTheListedFolder)
{
    const u16 root = MakeFolderTree(u"drop", {u"in\\"});
    CExplorerView* view = Open(&root);
    ASSERT_NE(view, nullptr);
    ListNow(view);
    // The focus starts on the tree so that finding it on the list afterwards shows that the drop
    // moved it.
    view->m_tree.SetFocus();
    std::vector<WPARAM> drops;
    ASSERT_TRUE(::SetWindowSubclass(view->m_list.m_hWnd, RecordListDrops, 1, reinterpret_cast<DWORD_PTR>(&drops)));
    HDROP drop = MakeDrop(root + u"\\x.png");
    // No messages are pumped before the checks, so the tree has to hand the drop on before its
    // handler returns.
    view->m_tree.SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(drop));
    ::RemoveWindowSubclass(view->m_list.m_hWnd, RecordListDrops, 1);
    EXPECT_EQ(drops, std::vector<WPARAM>{reinterpret_cast<WPARAM>(drop)});
    EXPECT_EQ(::GetFocus(), view->m_list.m_hWnd);
    EXPECT_TRUE(view->m_bListActive);
}

}  // namespace
