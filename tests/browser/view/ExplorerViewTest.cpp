// The browser view: the shell folder tree, the start folder, titles and the recent list.
#include "tests/browser/view/BrowserViewSupport.h"

using namespace browserviewtest;

namespace {

using ExplorerStart = BrowserFixture;

// The computer's item and the paths of its children.
std::vector<u16> ComputerChildren(CExplorerView* view)
{
    std::vector<u16> paths;
    for (HTREEITEM top = view->m_tree.GetRootItem(); top; top = view->m_tree.GetNextSiblingItem(top)) {
        if (view->m_tree.GetItemText(top) != u"My Computer") continue;
        for (HTREEITEM c = view->m_tree.GetChildItem(top); c; c = view->m_tree.GetNextSiblingItem(c))
            paths.push_back(view->m_tree.GetItemFolderPath(c).GetString());
    }
    return paths;
}

TEST_F(ExplorerStart, ANewBrowserWithoutEarlierOneListsDriveC)
{
    CExplorerView* view = Open();
    ASSERT_NE(view, nullptr);
    const std::vector<u16> drives = ComputerChildren(view);
    EXPECT_NE(std::find(drives.begin(), drives.end(), u"C:"), drives.end());
    EXPECT_NE(std::find(drives.begin(), drives.end(), u"Z:"), drives.end());
    ListNow(view);
    EXPECT_EQ(Narrow(view->m_strShownFolder.GetString()), "C:\\");
    const u16 name = TreeSelection(view);
    EXPECT_EQ(u16(view->m_strCurrentKey.GetString()), u"My Computer\\" + name);
    EXPECT_EQ(u16(view->GetDocument()->GetTitle().GetString()), u"File Browser - " + name);
    EXPECT_EQ(u16(g_lastBrowserKey.GetString()), u16(view->m_strCurrentKey.GetString()));
    EXPECT_FALSE(view->m_bListActive);
}

}  // namespace
