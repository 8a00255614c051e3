// The browser view: the shell folder tree, the start folder, titles and the recent list.
#include "tests/browser/view/BrowserViewSupport.h"
#include "common/PathUtils.h"
#include "shell/OpenDocument.h"
#include <algorithm>

using namespace browserviewtest;

namespace {

using ExplorerStart = BrowserFixture;

// The computer's item and the paths of its children.
std::vector<u16> ComputerChildren(CExplorerView* view)
{
    // The computer is found by its displayed English name among the top-level items. Nothing is
    // expanded here, so only children already in the tree are returned, and the result is empty
    // when there is no such item.
    std::vector<u16> paths;
    for (HTREEITEM top = view->m_tree.GetRootItem(); top; top = view->m_tree.GetNextSiblingItem(top)) {
        if (view->m_tree.GetItemText(top) != u"My Computer") continue;
        for (HTREEITEM c = view->m_tree.GetChildItem(top); c; c = view->m_tree.GetNextSiblingItem(c))
            paths.push_back(view->m_tree.GetItemFolderPath(c).GetString());
    }
    return paths;
}

std::vector<u16> RecentAddresses()
{
    std::vector<u16> list;
    for (INT_PTR i = 0; i < g_recentAddresses.GetSize(); ++i) list.push_back(g_recentAddresses[i].GetString());
    return list;
}

TEST_F(ExplorerStart, ANewBrowserWithoutEarlierOneListsDriveC)
{
    CExplorerView* view = Open();
    ASSERT_NE(view, nullptr);
    const std::vector<u16> drives = ComputerChildren(view);
    EXPECT_NE(std::find(drives.begin(), drives.end(), u"C:"), drives.end());
    EXPECT_NE(std::find(drives.begin(), drives.end(), u"Z:"), drives.end());
    EXPECT_TRUE(view->GetDocument()->GetPathName().IsEmpty());
    ListNow(view);
    EXPECT_EQ(Narrow(view->m_strShownFolder.GetString()), "C:\\");
    const u16 name = TreeSelection(view);
    // The key is the chain of item names from the computer down, joined by backslashes, and not a
    // file system path.
    EXPECT_EQ(u16(view->m_strCurrentKey.GetString()), u"My Computer\\" + name);
    // a drive without a label is named " (C:)": the title keeps one space after the dash
    u16 shownName = name;
    // With the name " (C:)" this leaves "(C:)", so the expected title is "File Browser - (C:)". A
    // name that starts with its label is unchanged.
    shownName.erase(0, shownName.find_first_not_of(u' '));
    EXPECT_EQ(u16(view->GetDocument()->GetTitle().GetString()), u"File Browser - " + shownName);
    EXPECT_EQ(u16(view->GetDocument()->GetTitle().GetString()).find(u"  "), u16::npos);
    // The place is remembered while the browser is still open. The next test relies on this key to
    // start a second browser there.
    EXPECT_EQ(u16(g_lastBrowserKey.GetString()), u16(view->m_strCurrentKey.GetString()));
    EXPECT_FALSE(view->m_bListActive);
}

// Takes the place of the drive test and answers yes for every path on Z, in either case, and no
// for a null path.
BOOL ZIsCdRom(LPCWSTR path)
{
    return path && (path[0] == u'Z' || path[0] == u'z');
}
BOOL NothingRemovable(LPCWSTR)
{
    return FALSE;
}

TEST_F(ExplorerStart, TheNextBrowserStartsWhereTheLastOneWasUnlessThatWasRemovableOrOnTheNetwork)
{
    const u16 folder = MakeFolderTree(u"start", {u"inner\\"});
    CExplorerView* first = Open(&folder);
    ASSERT_NE(first, nullptr);
    ListNow(first);
    // Copies are kept because the view goes away when the documents are closed, and the rows below
    // still need both values.
    const CString key = first->m_strCurrentKey, shown = first->m_strShownFolder;
    ASSERT_EQ(u16(g_lastBrowserKey.GetString()), u16(key.GetString()));
    w.app.CloseAllDocuments(FALSE);
    PumpMessages(5);

    struct Case {
        const char* name;
        CString lastFolder;
        BOOL (*removable)(LPCWSTR);
        bool startsAtLast;
    };
    // The first two rows use the same folder and differ only in the drive test, so that test alone
    // decides between them.
    const Case cases[] = {
        {"a folder on a fixed drive", shown, NothingRemovable, true},
        {"a CD-ROM drive", shown, ZIsCdRom, false},
        {"a network folder", CString(u"\\\\server\\share"), NothingRemovable, false},
        {"no last folder", CString(), NothingRemovable, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_lastBrowserKey = key;
        g_lastBrowserFolder = c.lastFolder;
        CExplorerView::s_isRemovableDrive = c.removable;
        CExplorerView* view = Open();
        ASSERT_NE(view, nullptr);
        ListNow(view);
        EXPECT_EQ(Narrow(view->m_strShownFolder.GetString()), c.startsAtLast ? Narrow(shown.GetString()) : "C:\\");
        EXPECT_FALSE(view->m_bListActive);
        w.app.CloseAllDocuments(FALSE);
        PumpMessages(5);
    }
    // The pointer is static and outlives this test, so the real drive test is put back for the
    // browsers opened later.
    CExplorerView::s_isRemovableDrive = IsRemovableDrive;
}

TEST_F(ExplorerStart, ABrowserOpenedOnAFolderShowsItWithTheListActiveAndLeavesTheRecentListAlone)
{
    const u16 folder = MakeFolderTree(u"opened", {u"sub\\", u"one.png"});
    CExplorerView* view = Open(&folder);
    ASSERT_NE(view, nullptr);
    // Cleared once the browser is open, so the checks below see what the listing and then the path
    // setter add.
    g_recentAddresses.RemoveAll();
    // A browser opened on a given folder starts with the list active, unlike one opened without a
    // folder, which starts in the tree.
    EXPECT_TRUE(view->m_bListActive);
    EXPECT_EQ(::GetFocus(), view->m_list.m_hWnd);
    ListNow(view);
    EXPECT_EQ(Narrow(view->m_strShownFolder.GetString()), Narrow(folder));
    EXPECT_EQ(Narrow(view->GetDocument()->GetPathName().GetString()), Narrow(folder));
    const u16 leaf = folder.substr(folder.rfind(u'\\') + 1);
    EXPECT_EQ(u16(view->GetDocument()->GetTitle().GetString()), u"File Browser - " + leaf);
    // The entry for the parent comes first, then folders, then files.
    EXPECT_EQ(ListNames(view), (std::vector<u16>{u"Parent Folder", u"sub", u"one.png"}));
    EXPECT_TRUE(RecentAddresses().empty());

    // the document's own path setter puts the path into the recent list only when asked
    view->GetDocument()->SetPathName(folder.c_str(), FALSE);
    EXPECT_TRUE(RecentAddresses().empty());
    // The setter also replaces the title with the bare folder name, so the "File Browser - "
    // prefix checked above is gone after this call.
    EXPECT_EQ(u16(view->GetDocument()->GetTitle().GetString()), leaf);
    view->GetDocument()->SetPathName(folder.c_str(), TRUE);
    EXPECT_EQ(RecentAddresses(), std::vector<u16>{folder});
}

}  // namespace
