// The handlers the browser's and the Librarian's folder trees share.
#include "browser/FolderTreeShared.h"
#include "globals/AppGlobals.h"

int DeleteItemWithChildren(CTreeCtrl& tree, HTREEITEM item)
{
    if (!item) return 0;
    int deleted = 0;
    // take the first child each time: deleting one changes the chain of siblings
    for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetChildItem(item)) {
        // A child that can't be deleted would be returned by GetChildItem again and again, so the
        // loop stops here instead of running forever.
        if (!tree.DeleteItem(child)) break;
        ++deleted;
    }
    tree.DeleteItem(item);
    return deleted;
}

HTREEITEM FolderTreeNeighbour(const CTreeCtrl& tree, HTREEITEM item)
{
    if (!item) return nullptr;
    // With siblings A, B, C, removing B gives C and removing C gives B; the parent is taken only
    // when the item has no siblings.
    if (HTREEITEM next = tree.GetNextSiblingItem(item)) return next;
    if (HTREEITEM previous = tree.GetPrevSiblingItem(item)) return previous;
    return tree.GetParentItem(item);
}

HTREEITEM RemoveSelectedTreeItem(CTreeCtrl& tree)
{
    HTREEITEM selected = tree.GetSelectedItem();
    if (!selected) return nullptr;
    // Must be found before the deletion, since the selected item's handle is invalid afterwards. A
    // sibling or parent lies outside the deleted branch, so its handle stays usable.
    HTREEITEM neighbour = FolderTreeNeighbour(tree, selected);
    DeleteItemWithChildren(tree, selected);
    if (neighbour) tree.SelectItem(neighbour);
    return neighbour;
}

BOOL IsFolderTreeSwallowedKey(UINT nChar)
{
    switch (nChar) {
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_SPACE:
    case VK_INSERT:
    case VK_DELETE:
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL EraseFolderTreeBackground(CWnd& tree, CDC* pDC)
{
    if (!pDC || !tree.m_hWnd) return TRUE;
    RECT client;
    tree.GetClientRect(&client);
    HBRUSH brush = CreateSolidBrush(ThemeColors.clrWindowBack);
    FillRect(pDC->GetSafeHdc(), &client, brush);
    // A brush is made for each erase and must be deleted, or GDI handles pile up.
    DeleteObject(brush);
    return TRUE;
}
