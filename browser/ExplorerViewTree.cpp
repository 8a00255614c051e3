// The browser's shell folder tree: filling it from the desktop folder, reading children on the
// first expansion, following its selection, and finding folders by path and by key.
#include "browser/ExplorerView.h"
#include <commctrl.h>
#include <shellapi.h>
#include <shlwapi.h>
#include "fx/WaitCursor.h"
#include <vector>

namespace {

// Display names of the special folders the tree leaves out when they have no path.
const int kSpecialFolders[4] = {CSIDL_BITBUCKET, CSIDL_INTERNET, CSIDL_PRINTERS, CSIDL_CONTROLS};
// Compared without regard to case, and only with items that have no path.
const char16_t* const kHiddenNames[4] = {u"creative cloud files", u"dial-up networking", u"scheduled tasks", u"web folders"};

// Gives "none" on failure, never an empty text, because an empty one would match an item whose own
// display name came back empty.
CString SpecialFolderName(int csidl)
{
    CString name;
    LPITEMIDLIST idList = nullptr;
    if (FAILED(::SHGetSpecialFolderLocation(nullptr, csidl, &idList)) || !idList) return u"none";
    IShellFolder* desktop = nullptr;
    if (SUCCEEDED(::SHGetDesktopFolder(&desktop)) && desktop) {
        STRRET str;
        if (SUCCEEDED(desktop->GetDisplayNameOf(idList, SHGDN_NORMAL, &str))) name = StrRetToText(str, idList);
        desktop->Release();
    }
    ILFree(idList);
    return name.IsEmpty() ? CString(u"none") : name;
}

CString LastPathPart(const CString& path)
{
    const int slash = path.ReverseFind(u'\\');
    return slash >= 0 ? path.Mid(slash + 1) : path;
}

// The backslash-separated parts of a text (any length).
std::vector<CString> SplitParts(const CString& text)
{
    std::vector<CString> parts;
    int start = 0;
    while (start <= text.GetLength()) {
        int end = text.Find(u'\\', start);
        if (end < 0) end = text.GetLength();
        parts.push_back(text.Mid(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Binds the item's shell folder; null when it cannot be bound.
IShellFolder* BindItemFolder(const ShellFolderItemData* data)
{
    if (!data || !data->parentFolder || !data->relativeIdList) return nullptr;
    IShellFolder* folder = nullptr;
    if (FAILED(data->parentFolder->BindToObject(data->relativeIdList, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&folder))))
        return nullptr;
    // The caller owns this reference and must release it.
    return folder;
}

}  // namespace

// Joins a parent's absolute list and a child's relative one. A null parent stands for the desktop,
// whose children are already absolute, so the child is just cloned. The result is a new list that
// the caller frees with ILFree.
LPITEMIDLIST ConcatItemIdLists(LPCITEMIDLIST parent, LPCITEMIDLIST child)
{
    if (!child) return nullptr;
    if (!parent) return ILClone(child);
    return ILCombine(parent, child);
}

CString StrRetToText(STRRET& str, LPCITEMIDLIST idList)
{
    LPWSTR text = nullptr;
    // The id list is needed because the shell may return the name as an offset into it. The
    // converted text is allocated for the caller, hence the CoTaskMemFree after the copy.
    if (FAILED(::StrRetToStrW(&str, idList, &text)) || !text) return CString();
    CString result(text);
    ::CoTaskMemFree(text);
    return result;
}

// Sort callback for siblings: both items lie in the same shell folder, so the first one's parent
// can compare the two relative lists.
int CALLBACK CompareShellItems(LPARAM item1, LPARAM item2, LPARAM)
{
    const auto* a = reinterpret_cast<const ShellFolderItemData*>(item1);
    const auto* b = reinterpret_cast<const ShellFolderItemData*>(item2);
    if (!a || !b || !a->parentFolder) return 0;
    const HRESULT hr = a->parentFolder->CompareIDs(0, a->relativeIdList, b->relativeIdList);
    // The order sits in the low 16 bits of the result as a signed number: 0xFFFF must become -1,
    // not 65535, or "less" would sort as "greater".
    return static_cast<short>(HRESULT_CODE(hr));
}

void CExplorerView::FillFolderTree()
{
    if (!m_tree.m_hWnd) return;
    // Filled before AddSubFolders runs, which uses these names to filter the items.
    for (int i = 0; i < 4; ++i) m_specialNames[i] = SpecialFolderName(kSpecialFolders[i]);
    // Each deleted item's data is released through OnTreeDeleteItem.
    m_tree.DeleteAllItems();
    IShellFolder* desktop = nullptr;
    if (FAILED(::SHGetDesktopFolder(&desktop)) || !desktop) return;
    // Only the top level is read here; deeper levels are read when an item is first expanded.
    AddSubFolders(desktop, nullptr, TVI_ROOT);
    desktop->Release();
    TVSORTCB sort = {TVI_ROOT, CompareShellItems, 0};
    m_tree.SortChildrenCB(&sort);
}

// Adds the folder's usable children under parentItem, unsorted; both callers sort the level
// afterwards. It does not check for items already there, so a level must be empty when it is read.
void CExplorerView::AddSubFolders(IShellFolder* folder, LPCITEMIDLIST parentIdList, HTREEITEM parentItem)
{
    if (!folder) return;
    IEnumIDList* items = nullptr;
    // Compared with S_OK because S_FALSE also counts as success but comes without an enumerator.
    if (folder->EnumObjects(m_hWnd, SHCONTF_FOLDERS, &items) != S_OK || !items) return;
    LPITEMIDLIST child = nullptr;
    ULONG fetched = 0;
    while (items->Next(1, &child, &fetched) == S_OK && child) {
        // Goes in as the set of attributes asked about and comes back holding those that apply. An
        // item is kept when it is a folder and is also part of the file system, an ancestor of it,
        // or storage.
        SFGAOF attributes = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR | SFGAO_STORAGE;
        LPCITEMIDLIST one = child;
        BOOL keep = SUCCEEDED(folder->GetAttributesOf(1, &one, &attributes)) && (attributes & SFGAO_FOLDER) &&
                    (attributes & (SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR | SFGAO_STORAGE));
        STRRET str;
        CString name;
        if (keep) {
            if (FAILED(folder->GetDisplayNameOf(child, SHGDN_NORMAL, &str))) {
                // a child without a display name ends the enumeration of this folder
                ILFree(child);
                break;
            }
            name = StrRetToText(str, child);
        }
        LPITEMIDLIST absolute = keep ? ConcatItemIdLists(parentIdList, child) : nullptr;
        if (keep && absolute) {
            const CString path = IdListFolderPath(absolute);
            BOOL skip = name.CompareNoCase(u"recycled") == 0;
            const int dot = path.ReverseFind(u'.');
            // The shell presents zip archives as folders. The dot must follow the last backslash:
            // C:\a.zip is skipped, while C:\a.zip\b is not, since its last dot belongs to an
            // earlier part.
            if (dot > path.ReverseFind(u'\\') && path.Mid(dot + 1).CompareNoCase(u"zip") == 0) skip = TRUE;
            // Only items without a path are checked by name, so a real directory that happens to
            // be called Web Folders stays in the tree.
            if (path.IsEmpty()) {
                for (const CString& special : m_specialNames)
                    if (name.CompareNoCase(special) == 0) skip = TRUE;
                for (const char16_t* hidden : kHiddenNames)
                    if (name.CompareNoCase(hidden) == 0) skip = TRUE;
            }
            if (!skip) {
                if (ShellFolderItemData* data = NewShellFolderItemData(folder, child, absolute)) {
                    SHFILEINFOW info = {};
                    ::SHGetFileInfoW(reinterpret_cast<LPCWSTR>(absolute), 0, &info, sizeof(info),
                                     SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
                    const int image = info.iIcon;
                    // Cleared so that a failed second query cannot leave the closed icon's index
                    // behind as the open one.
                    info = {};
                    ::SHGetFileInfoW(reinterpret_cast<LPCWSTR>(absolute), 0, &info, sizeof(info),
                                     SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_OPENICON);
                    TVINSERTSTRUCTW insert = {};
                    insert.hParent = parentItem;
                    // Inserting at the front needs no walk along the siblings; the resulting
                    // reverse order is undone by the callers' sort.
                    insert.hInsertAfter = TVI_FIRST;
                    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_PARAM;
                    insert.item.pszText = const_cast<LPWSTR>(name.GetString());
                    insert.item.iImage = image;
                    insert.item.iSelectedImage = info.iIcon;
                    // Shows an expand button without looking for children, which
                    // OnTreeItemExpanding reads only when they are wanted.
                    insert.item.cChildren = 1;
                    insert.item.lParam = reinterpret_cast<LPARAM>(data);
                    // Once inserted, the item owns the data through lParam; if the insertion
                    // fails, no delete notification will come, so it is freed here.
                    if (!m_tree.InsertItem(&insert)) FreeShellFolderItemData(data);
                }
            }
        }
        if (absolute) ILFree(absolute);
        ILFree(child);
        child = nullptr;
    }
    items->Release();
}

void CExplorerView::OnTreeItemExpanding(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const auto* nm = reinterpret_cast<const NMTREEVIEWW*>(pNMHDR);
    if (m_bSuppressExpansion || nm->action != TVE_EXPAND) return;
    HTREEITEM item = nm->itemNew.hItem;
    // Children already read are not added twice. Collapsing with TVE_COLLAPSERESET clears this
    // state, which is how OpenSubFolder and OnParentFolder get a fresh reading.
    if (m_tree.GetItemState(item, TVIS_EXPANDEDONCE) & TVIS_EXPANDEDONCE) return;
    ShellFolderItemData* data = m_tree.GetFolderData(item);
    IShellFolder* folder = BindItemFolder(data);
    if (!folder) return;
    {
        CSlotWaitCursor wait;
        AddSubFolders(folder, data->absoluteIdList, item);
        TVSORTCB sort = {item, CompareShellItems, 0};
        m_tree.SortChildrenCB(&sort);
    }
    folder->Release();
}

// Records the selection as pending and lists nothing itself; OnIdleUpdate compares these values
// with the shown ones.
void CExplorerView::OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    if (m_bSuppressSelection) return;
    const auto* nm = reinterpret_cast<const NMTREEVIEWW*>(pNMHDR);
    HTREEITEM item = nm->itemNew.hItem;
    ShellFolderItemData* data = m_tree.GetFolderData(item);
    IShellFolder* folder = BindItemFolder(data);
    // An item that cannot be bound leaves the previous pending folder in place. The binding is
    // only a test, so the folder is released at once.
    if (!folder) return;
    folder->Release();
    const CString path = IdListFolderPath(data->absoluteIdList);
    if (path.IsEmpty()) {
        // a virtual folder: nothing to list
        m_strPendingFolder.Empty();
        m_strPendingKey.Empty();
        m_strPendingName.Empty();
        return;
    }
    m_strPendingFolder = path;
    m_strPendingName = m_tree.GetItemText(item);
    m_strPendingKey = GetTreeItemKey(item);
}

void CExplorerView::OnTreeDeleteItem(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const auto* nm = reinterpret_cast<const NMTREEVIEWW*>(pNMHDR);
    FreeShellFolderItemData(reinterpret_cast<ShellFolderItemData*>(nm->itemOld.lParam));
}

// Builds the key from the item up to its root: for Pics under Data under Home it goes from Pics to
// Data\Pics to Home\Data\Pics. GoToFolder splits the same form again.
CString CExplorerView::GetTreeItemKey(HTREEITEM item) const
{
    CString key;
    for (HTREEITEM it = item; it; it = m_tree.GetParentItem(it)) {
        CString name = m_tree.GetItemText(it);
        // Names above the item get a backslash unless they already end in one; the item's own name
        // gets none.
        if (!key.IsEmpty() && (name.IsEmpty() || name[name.GetLength() - 1] != u'\\')) name += u'\\';
        key = name + key;
    }
    return key;
}

CString CExplorerView::GetTreeItemPath(HTREEITEM item)
{
    ShellFolderItemData* data = m_tree.GetFolderData(item);
    IShellFolder* folder = BindItemFolder(data);
    if (!folder) return CString();
    folder->Release();
    return IdListFolderPath(data->absoluteIdList);
}

// Selects a folder by its file system path, unlike GoToFolder, which follows the displayed names.
// If a part has no match, the selection stays as it was, though levels opened on the way remain
// open.
void CExplorerView::SelectFolder(const CString& pathIn)
{
    if (!m_tree.m_hWnd) return;
    // the computer's item among the top-level items
    CString computer;
    LPITEMIDLIST drives = nullptr;
    if (SUCCEEDED(::SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &drives)) && drives) {
        IShellFolder* desktop = nullptr;
        if (SUCCEEDED(::SHGetDesktopFolder(&desktop)) && desktop) {
            STRRET str;
            if (SUCCEEDED(desktop->GetDisplayNameOf(drives, SHGDN_NORMAL, &str))) computer = StrRetToText(str, drives);
            desktop->Release();
        }
        ILFree(drives);
    }
    if (computer.IsEmpty()) return;
    HTREEITEM top = m_tree.GetRootItem();
    while (top && m_tree.GetItemText(top) != computer) top = m_tree.GetNextSiblingItem(top);
    if (!top) return;
    // The expansion reads the children during this call, so GetChildItem can follow directly.
    m_tree.Expand(top, TVE_EXPAND);
    HTREEITEM child = m_tree.GetChildItem(top);
    CString path = pathIn;
    // A trailing backslash would add an empty last part that matches no ordinary folder name.
    if (!path.IsEmpty() && path[path.GetLength() - 1] == u'\\') path = path.Left(path.GetLength() - 1);
    if (path.IsEmpty()) return;
    const std::vector<CString> parts = SplitParts(path);
    for (size_t p = 0; p < parts.size(); ++p) {
        HTREEITEM match = nullptr;
        for (HTREEITEM it = child; it; it = m_tree.GetNextSiblingItem(it)) {
            // Compares with the item's path, not its text, because a drive's displayed name can
            // hold more than its letter.
            if (LastPathPart(GetTreeItemPath(it)).CompareNoCase(parts[p]) == 0) {
                match = it;
                break;
            }
        }
        if (!match) return;
        if (p + 1 == parts.size()) {
            m_tree.SelectItem(match);
            return;
        }
        m_tree.Expand(match, TVE_EXPAND);
        HTREEITEM first = m_tree.GetChildItem(match);
        // Without children to search, the deepest folder reached is selected although parts of the
        // path remain.
        if (!first) {
            m_tree.SelectItem(match);
            return;
        }
        child = first;
    }
}

BOOL CExplorerView::GoToFolder(const CString& key, BOOL expand)
{
    HTREEITEM item = m_tree.m_hWnd ? m_tree.GetRootItem() : nullptr;
    // An empty tree counts as success, so OnRefresh does not go on to SelectFolder.
    if (!item) return TRUE;
    const std::vector<CString> parts = SplitParts(key);
    for (size_t p = 0; p < parts.size(); ++p) {
        HTREEITEM match = nullptr;
        for (HTREEITEM it = item; it; it = m_tree.GetNextSiblingItem(it)) {
            // Unlike SelectFolder, this match is exact, including case, since the key was built
            // from these same texts.
            if (m_tree.GetItemText(it) == parts[p]) {
                match = it;
                break;
            }
        }
        // The selection is not touched here; OnRefresh answers this result by selecting drive C:.
        if (!match) return FALSE;
        HTREEITEM first = nullptr;
        if (p + 1 < parts.size()) {
            m_tree.Expand(match, TVE_EXPAND);
            first = m_tree.GetChildItem(match);
        }
        // Reached at the last part, or early when an item has no children: with key A\B\C and an
        // empty B, B is selected and the result is still TRUE.
        if (!first) {
            m_tree.SelectItem(match);
            if (expand) m_tree.Expand(match, TVE_EXPAND);
            return TRUE;
        }
        item = first;
    }
    return FALSE;
}
