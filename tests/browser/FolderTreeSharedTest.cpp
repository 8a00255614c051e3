// The handlers both folder trees share: removing the selected item selects its neighbour and
// frees the whole branch, the swallowed key releases never reach the control, the background
// is the theme's.
#include "tests/support/TestSupport.h"
#include "browser/FolderTreeShared.h"
#include "fx/Wnd.h"
#include "fx/WinApp.h"
#include "globals/AppGlobals.h"
#include <set>
#include <string>
#include <vector>

namespace {

// A tree wired to the shared handlers as each program tree is; it records the key messages
// that reach the control's own processing and the data of every deleted item.
class CSharedHandlersTree : public CTreeCtrl {
public:
    // Holds the key codes of releases that got past OnKeyUp, in order of arrival; a swallowed key
    // leaves no entry.
    std::vector<UINT> keysReachingControl;
    std::vector<LPARAM> deletedData;

    // MFC's Default() ends here with the parameters of the message being handled, so this override
    // sees a key release when OnKeyUp lets it through.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KEYUP) keysReachingControl.push_back(static_cast<UINT>(wParam));
        return CTreeCtrl::DefWindowProc(message, wParam, lParam);
    }
    afx_msg LRESULT OnRemoveSelectedItem(WPARAM, LPARAM)
    {
        RemoveSelectedTreeItem(*this);
        return 0;
    }
    afx_msg void OnKeyUp(UINT nChar, UINT, UINT)
    {
        if (!IsFolderTreeSwallowedKey(nChar)) Default();
    }
    // pDC wraps the device context that came with WM_ERASEBKGND, so the fill lands wherever the
    // sender chose, such as the memory bitmap of the background test.
    afx_msg BOOL OnEraseBkgnd(CDC* pDC) { return EraseFolderTreeBackground(*this, pDC); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSharedHandlersTree, CTreeCtrl)
    ON_MESSAGE(WM_QV_REMOVESELECTEDITEM, OnRemoveSelectedItem)
    ON_WM_KEYUP()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

// The host records TVN_DELETEITEM, as the browser view does to free each item's record.
class CTreeHost : public CWnd {
public:
    CSharedHandlersTree tree;
    std::vector<LPARAM> deleted;
    // A tree control notifies its parent window, so the tree has to be created as a child of this
    // host for its deletions to be seen.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
        // The code is tested first because other notifications carry other structures. For a
        // deletion the item is described by itemOld, whose lParam is the value passed to Add.
        if (hdr->code == TVN_DELETEITEMW) deleted.push_back(reinterpret_cast<const NMTREEVIEWW*>(lParam)->itemOld.lParam);
        return CWnd::OnNotify(wParam, lParam, pResult);
    }
};

struct FolderTreeShared : ::testing::Test {
    CTreeHost host;
    HTREEITEM root = nullptr;
    void SetUp() override
    {
        host.CreateEx(0, AfxRegisterWndClass(0), u"tree host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 320, 360,
                      nullptr, nullptr);
        RECT r;
        host.GetClientRect(&r);
        host.tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS, r, &host, 102);
    }
    void TearDown() override
    {
        // Destroying the host destroys its child tree too. A window that was never created has no
        // handle and is skipped.
        if (host.m_hWnd) host.DestroyWindow();
        PumpMessages();
    }
    // A child with the data value given, last among its siblings.
    HTREEITEM Add(const char16_t* text, HTREEITEM parent, LPARAM data)
    {
        // The mask marks only text and data as valid, so the zeros for images and state are
        // ignored. TVI_LAST keeps siblings in call order, which the neighbour cases depend on.
        return host.tree.InsertItem(TVIF_TEXT | TVIF_PARAM, text, 0, 0, 0, 0, data, parent, TVI_LAST);
    }
    u16 Text(HTREEITEM item) { return item ? host.tree.GetItemText(item).GetString() : u"<none>"; }
};

TEST_F(FolderTreeShared, RemovingTheSelectedItemSelectsItsNeighbourAndDeletesItsBranch)
{
    // root
    //   a (a1, a2 (a2x))   b   c
    struct Case {
        const char* name;
        const char16_t* remove;
        const char16_t* selectedAfter;
        // The data values of all items that must go, without regard to the order in which they are
        // deleted.
        std::set<LPARAM> deletedData;
    };
    const Case cases[] = {
        {"middle child: next sibling", u"b", u"c", {3}},
        {"last child: previous sibling", u"c", u"b", {4}},
        {"with a branch: every level goes", u"a", u"b", {2, 20, 21, 210}},
        {"only child: its parent", u"a2x", u"a2", {210}},
        {"lone top-level item: nothing left to select", u"root", u"<none>", {1, 2, 20, 21, 210, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.tree.DeleteAllItems();
        // Clearing the tree also sends a deletion for each item left by the preceding case; those
        // must not count for this one.
        host.deleted.clear();
        HTREEITEM r = Add(u"root", TVI_ROOT, 1);
        HTREEITEM a = Add(u"a", r, 2);
        Add(u"a1", a, 20);
        HTREEITEM a2 = Add(u"a2", a, 21);
        HTREEITEM a2x = Add(u"a2x", a2, 210);
        HTREEITEM b = Add(u"b", r, 3);
        HTREEITEM cc = Add(u"c", r, 4);
        const std::pair<const char16_t*, HTREEITEM> named[] = {{u"root", r}, {u"a", a}, {u"a2x", a2x}, {u"b", b}, {u"c", cc}};
        // Handles are new in each pass, so the case names its item by label. a1 and a2 are not in
        // the table because no case removes them.
        for (const auto& n : named)
            if (std::u16string(n.first) == c.remove) host.tree.SelectItem(n.second);
        host.deleted.clear();

        EXPECT_EQ(host.tree.SendMessage(WM_QV_REMOVESELECTEDITEM), 0);
        EXPECT_EQ(Text(host.tree.GetSelectedItem()), c.selectedAfter);
        EXPECT_EQ(std::set<LPARAM>(host.deleted.begin(), host.deleted.end()), c.deletedData);
        // The set comparison hides repeats: deletions 3, 3 would still equal {3}, but the size 2
        // would not match 1.
        EXPECT_EQ(host.deleted.size(), c.deletedData.size()) << "each item deleted once";
    }
}

TEST_F(FolderTreeShared, DeleteItemWithChildrenCountsTheDirectChildren)
{
    HTREEITEM r = Add(u"root", TVI_ROOT, 1);
    HTREEITEM a = Add(u"a", r, 2);
    HTREEITEM a1 = Add(u"a1", a, 3);
    Add(u"a1x", a1, 4);
    Add(u"a2", a, 5);
    Add(u"b", r, 6);
    // a1 and a2 are counted, a1x is not, though it goes as well. Four of the six items disappear,
    // which leaves root and b.
    EXPECT_EQ(DeleteItemWithChildren(host.tree, a), 2);
    EXPECT_EQ(host.tree.GetCount(), 2u);
    // A null item is accepted: nothing is deleted and the count is 0.
    EXPECT_EQ(DeleteItemWithChildren(host.tree, nullptr), 0);
    EXPECT_EQ(host.tree.GetCount(), 2u);
    // nothing selected: the request changes nothing
    host.tree.SelectItem(nullptr);
    host.tree.SendMessage(WM_QV_REMOVESELECTEDITEM);
    EXPECT_EQ(host.tree.GetCount(), 2u);
}

TEST_F(FolderTreeShared, SwallowedKeyReleasesNeverReachTheControl)
{
    const UINT swallowed[] = {VK_TAB, VK_RETURN, VK_ESCAPE, VK_SPACE, VK_INSERT, VK_DELETE};
    const UINT passed[] = {VK_DOWN, VK_F2, 'A', VK_BACK, VK_ADD};
    // The lParam is that of a normal key release: repeat count 1, with bits 30 and 31 set.
    for (UINT key : swallowed) host.tree.SendMessage(WM_KEYUP, key, 0xC0000001);
    // This check has to come before the passed keys are sent, since both groups record into the
    // same list.
    EXPECT_TRUE(host.tree.keysReachingControl.empty());
    for (UINT key : passed) host.tree.SendMessage(WM_KEYUP, key, 0xC0000001);
    EXPECT_EQ(host.tree.keysReachingControl, std::vector<UINT>(std::begin(passed), std::end(passed)));
}

TEST_F(FolderTreeShared, TheBackgroundIsTheThemeWindowColour)
{
    // The colours are global, so the whole set is copied here and put back at the end. The check
    // in the loop is an EXPECT, so a mismatch still reaches the restore.
    const ThemeColorSet saved = ThemeColors;
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        if (dark)
            SetDarkThemeColors();
        else
            SetLightThemeColors();
        // the tree control paints its own window colour over the erased background; ask only
        // for the erase
        HDC dc = CreateCompatibleDC(nullptr);
        // A new memory DC holds a single monochrome pixel; without this bitmap it could neither
        // keep the colour nor contain the point read below.
        HBITMAP bmp = CreateBitmap(320, 360, 1, 32, nullptr);
        HGDIOBJ old = SelectObject(dc, bmp);
        host.tree.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc));
        const COLORREF c = GetPixel(dc, 5, 5);
        EXPECT_EQ(c, ThemeColors.clrWindowBack);
        // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
        // first.
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    ThemeColors = saved;
}

}  // namespace
