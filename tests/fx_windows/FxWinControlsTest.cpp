// Control wrappers where they do more than send one message: long item texts, walking the
// selection, sorting through a guarded callback, tree items, image lists and menus.
#include "tests/fx_windows/FxWinTestSupport.h"
#include "fx/Controls.h"
#include <stdexcept>

namespace {

// Gives the controls a real parent window that is never shown. Declare it before the controls:
// locals are destroyed in reverse order, so the parent window then outlasts the control objects.
struct Host {
    CWnd parent;
    Host() { parent.CreateEx(0, nullptr, u"host", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr); }
    ~Host() { parent.DestroyWindow(); }
};

// Compares the items' data values, not their texts or positions. For 40 and 0 it returns -1, which
// puts 40 first.
int CALLBACK CompareDescending(LPARAM a, LPARAM b, LPARAM)
{
    return a < b ? 1 : a > b ? -1 : 0;
}

// Throws at the first comparison, so the list needs at least two items for it to be called.
int CALLBACK CompareThrowing(LPARAM, LPARAM, LPARAM)
{
    throw std::runtime_error("no order");
}

}  // namespace

TEST(FxWinControls, ListItemsTextsSelectionAndSorting)
{
    Host host;
    CListCtrl list;
    ASSERT_TRUE(list.Create(LVS_REPORT | WS_VISIBLE, CRect(0, 0, 280, 180), &host.parent, 1));
    list.InsertColumn(0, u"Name", LVCFMT_LEFT, 100);
    // The last argument ties the column to subitem 1, the one SetItemText fills below.
    list.InsertColumn(1, u"Size", LVCFMT_RIGHT, 60, 1);
    const u16 longText(700, u'x');   // longer than a first read buffer
    for (int i = 0; i < 5; ++i) {
        CString name;
        name.Format(u"item %d", i);
        int n = list.InsertItem(i, i == 3 ? longText.c_str() : name.GetString());
        list.SetItemText(n, 1, u"sub");
        // The data are 0, 10, 20, 30 and 40. They move with their items, so they tell after a sort
        // which item went where.
        list.SetItemData(n, static_cast<DWORD_PTR>(i * 10));
    }
    EXPECT_EQ(list.GetItemCount(), 5);
    EXPECT_EQ(list.GetItemText(3, 0).Str(), longText);
    EXPECT_EQ(list.GetItemText(1, 1).Str(), u16(u"sub"));
    EXPECT_EQ(list.GetItemData(4), 40u);

    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    std::vector<int> selected;
    // GetNextSelectedItem also moves pos on and makes it null after the last selected item, so the
    // loop header has no step of its own.
    for (POSITION pos = list.GetFirstSelectedItemPosition(); pos;) selected.push_back(list.GetNextSelectedItem(pos));
    EXPECT_EQ(selected, (std::vector<int>{1, 3}));
    EXPECT_EQ(list.GetSelectedCount(), 2u);

    // Turns the data order 0, 10, 20, 30, 40 into 40, 30, 20, 10, 0.
    EXPECT_TRUE(list.SortItems(CompareDescending, 0));
    EXPECT_EQ(list.GetItemData(0), 40u);
    EXPECT_EQ(list.GetItemData(4), 0u);
    // a comparison that throws ends the sort with a failure instead of crossing the control
    EXPECT_FALSE(list.SortItems(CompareThrowing, 0));
    // Only the count is checked, as a sort that broke off promises no order.
    EXPECT_EQ(list.GetItemCount(), 5);
}

TEST(FxWinControls, TreeItemsAndComboTexts)
{
    Host host;
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(TVS_HASBUTTONS | WS_VISIBLE, CRect(0, 0, 200, 150), &host.parent, 2));
    HTREEITEM root = tree.InsertItem(u"root");
    HTREEITEM child = tree.InsertItem(u"child", root);
    tree.SetItemData(child, 77);
    EXPECT_EQ(tree.GetRootItem(), root);
    EXPECT_EQ(tree.GetChildItem(root), child);
    EXPECT_EQ(tree.GetParentItem(child), root);
    EXPECT_EQ(tree.GetItemText(child).Str(), u16(u"child"));
    EXPECT_EQ(tree.GetItemData(child), 77u);
    EXPECT_TRUE(tree.ItemHasChildren(root));
    EXPECT_TRUE(tree.GetItemText(nullptr).IsEmpty());   // no item: empty text, no crash

    CComboBox combo;
    // Without CBS_SORT the strings keep the order they were added in, so index 1 is "second".
    ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST | WS_VISIBLE, CRect(0, 0, 150, 100), &host.parent, 3));
    combo.AddString(u"first");
    combo.AddString(u"second");
    CString text;
    combo.GetLBText(1, text);
    EXPECT_EQ(text.Str(), u16(u"second"));
    // text still holds "second" here, so an empty result shows that the failed call clears it.
    combo.GetLBText(5, text);   // past the end: empty
    EXPECT_TRUE(text.IsEmpty());
}

TEST(FxWinControls, ImageListsAndMenusOwnTheirHandles)
{
    // Kept outside the block so that the handle can be checked once its object is gone.
    HIMAGELIST hList = nullptr;
    {
        CImageList images;
        ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 2));
        HICON hIcon = ::LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
        EXPECT_EQ(images.Add(hIcon), 0);
        // The same icon added again gets an entry of its own.
        EXPECT_EQ(images.Add(hIcon), 1);
        EXPECT_EQ(images.GetImageCount(), 2);
        int cx = 0, cy = 0;
        images.GetIconSize(&cx, &cy);
        EXPECT_EQ(cx, 16);
        hList = images.Detach();   // given up: it survives the object
    }
    EXPECT_EQ(ImageList_GetImageCount(hList), 2);
    // After Detach the caller owns the list and has to destroy it.
    ImageList_Destroy(hList);

    HMENU hMenu = nullptr;
    {
        CMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        menu.AppendMenu(MF_STRING, 900, u"Nine hundred");
        hMenu = menu.m_hMenu;
        EXPECT_EQ(CMenu::FromHandlePermanent(hMenu), &menu);
        EXPECT_EQ(CMenu::FindPermanentMenuOfItem(900), &menu);   // owner-drawn items find it
        EXPECT_FALSE(menu.CreateMenu());   // an object holds one menu
    }
    EXPECT_FALSE(::IsMenu(hMenu));   // destroyed with its object
    EXPECT_EQ(CMenu::FromHandlePermanent(hMenu), nullptr);
}
