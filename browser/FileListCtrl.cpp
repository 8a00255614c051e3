// The file list's window: creation of its pictures, deletion of owned items, column clicks, the
// text and image callbacks, the busy animation, the drag cursor and the owner's questions.
#include "browser/FileListCtrl.h"
#include "fx/CancelDrag.h"
#include "browser/FileListPictures.h"
#include "common/FileKinds.h"
#include "fx/Resource.h"
#include "fx/WinApp.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "globals/IconDragState.h"
#include "resources/filelist_ids.h"
#include <algorithm>
#include <functional>
#include <vector>

// Keeps a list-view window and its CExplorerElement pointers in step. In an ordinary list the
// pointer is the row's item data; in one with LVS_OWNERDATA the control merely counts rows and
// m_virtualItems holds the pointers, so the handlers for getting, setting, inserting, deleting and
// sorting items do what the control cannot. Code that sends plain list-view messages therefore
// works with both. Texts and pictures are fetched on demand through OnGetDispInfo, and
// m_bOwnsItems decides whether removing a row also frees its element.
IMPLEMENT_DYNAMIC(CExplorerSortListCtrl, CListCtrl)
IMPLEMENT_DYNAMIC(CExplorerListCtrl, CExplorerSortListCtrl)

BEGIN_MESSAGE_MAP(CExplorerSortListCtrl, CListCtrl)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_MESSAGE(LVM_DELETEITEM, CExplorerSortListCtrl::OnDeleteItemMsg)
    ON_MESSAGE(LVM_DELETEALLITEMS, CExplorerSortListCtrl::OnDeleteAllItemsMsg)
    ON_MESSAGE(LVM_GETITEMW, CExplorerSortListCtrl::OnGetItemMsg)
    ON_MESSAGE(LVM_SETITEMW, CExplorerSortListCtrl::OnSetItemMsg)
    ON_MESSAGE(LVM_INSERTITEMW, CExplorerSortListCtrl::OnInsertItemMsg)
    ON_MESSAGE(LVM_SORTITEMS, CExplorerSortListCtrl::OnSortItemsMsg)
    ON_NOTIFY_REFLECT(LVN_ODFINDITEMW, CExplorerSortListCtrl::OnOwnerDataFindItem)
    ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, CExplorerSortListCtrl::OnColumnClick)
    ON_NOTIFY_REFLECT(LVN_GETDISPINFOW, CExplorerSortListCtrl::OnGetDispInfo)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CExplorerListCtrl, CExplorerSortListCtrl)
    ON_MESSAGE(WM_QV_QUERYLISTKIND, CExplorerListCtrl::OnQueryListKind)
    ON_MESSAGE(WM_QV_GETBROWSERFOLDER, CExplorerListCtrl::OnGetBrowserFolder)
    ON_WM_ERASEBKGND()
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, CExplorerListCtrl::OnCustomDraw)
    // drag and drop, the context menu
    ON_NOTIFY_REFLECT(LVN_BEGINDRAG, CExplorerListCtrl::OnBeginDrag)
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_WM_LBUTTONUP()
    ON_WM_CAPTURECHANGED()
    ON_MESSAGE(WM_CANCELDRAG, OnCancelDrag)
    ON_WM_DROPFILES()
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

// The custom-draw item type of a group header; the platform's headers may lack it.
#ifndef LVCDI_GROUP
#define LVCDI_GROUP 0x00000001
#endif

// ------------------------------------------------------------------------------------ life

CExplorerSortListCtrl::CExplorerSortListCtrl() : m_alive(std::make_shared<bool>(true))
{
    const AppSettingsValues& s = AppSettings;
    // A stored column above 3 falls back to the name column.
    m_nSortBy = s.explorerSortBy > 3 ? 0 : s.explorerSortBy;
    m_nSortOrder = s.explorerSortOrder;
    // a stored mode that names none of the four shows large icons, as the list is made
    m_nViewMode = s.explorerThumbnailSize < 0 || s.explorerThumbnailSize > 3 ? 0 : s.explorerThumbnailSize;
    m_bShowFolders = s.explorerAddDir;
    m_bShowGrid = s.explorerShowGrid;
    m_bAutoPreview = s.explorerAutoPreview;
    m_bShowToolTips = s.explorerShowToolTips;
    m_bShowImageFiles = s.explorerShowImageFiles;
    m_bShowProgramFiles = s.explorerShowProgramFiles;
    m_bRemoveNoIconFiles = s.explorerRemoveNoIconFiles;
    m_parentEntry.m_strName = AfxLoadText(IDS_FILELIST_PARENT_NAME);
    // The parent row's element is a member of the list object, not a separate allocation.
    m_parentEntry.m_nFlags = ELEMENT_PARENT;
    m_parentEntry.m_dwSize = 0;
}

CExplorerSortListCtrl::~CExplorerSortListCtrl()
{
    // A fill that pumps messages on this object's behalf sees the token cleared and stops.
    *m_alive = false;
}

// Frees nothing at this level; a list that owns its elements overrides it, as CExplorerListCtrl
// does.
void CExplorerSortListCtrl::DeleteItemData(CExplorerElement*)
{
}

BOOL CExplorerSortListCtrl::PreCreateWindow(CREATESTRUCTW& cs)
{
    // The control's own sorting would place rows against the order kept here, and without a
    // clickable header OnColumnClick would never be called.
    cs.style &= ~static_cast<LONG>(LVS_SORTASCENDING | LVS_SORTDESCENDING | LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER);
    // Keeps the selection visible while another window has the focus.
    cs.style |= LVS_SHOWSELALWAYS;
    // Set before the window exists, because the item handlers may already be called while it is
    // being created.
    m_bVirtualItems = (cs.style & LVS_OWNERDATA) != 0;
    return CListCtrl::PreCreateWindow(cs);
}

int CExplorerSortListCtrl::OnCreate(LPCREATESTRUCTW lpCreateStruct)
{
    // The control has to create itself first: image lists, colours and the child window below all
    // need a working list. A result of -1 makes the creation fail.
    const LRESULT result = Default();
    if (result == -1) return -1;
    (void)lpCreateStruct;
    m_bWindowGone = FALSE;
    // Read again from the finished window, which covers a control whose creation did not pass
    // through PreCreateWindow.
    m_bVirtualItems = (GetStyle() & LVS_OWNERDATA) != 0;

    LoadListPictures();

    RECT none = {0, 0, 64, 64};
    // The list works without the animation: when the child cannot be made, the later code finds no
    // window handle and leaves it out. OnSize centres it, so the position given here does not
    // matter.
    if (m_animBusy.Create(WS_CHILD | WS_VISIBLE | ACS_CENTER, none, this, kFileListBusyAnimationId)) {
        m_animBusy.Open(kFileListBusyAnimationResource);
        m_animBusy.ShowWindow(SW_HIDE);
    }
    DragAcceptFiles(TRUE);
    // the item texts stand on the list's own colours in the light and the dark look
    SetBkColor(ThemeColors.clrWindowBack);
    SendMessage(LVM_SETTEXTBKCOLOR, 0, ThemeColors.clrWindowBack);
    SendMessage(LVM_SETTEXTCOLOR, 0, ThemeColors.clrText);
    return static_cast<int>(result);
}

// The picture set has to be filled before the image lists are attached. Both lists are members, so
// they live as long as this object.
BOOL CExplorerSortListCtrl::LoadListPictures()
{
    LoadListPictureSet(*this);
    SetImageList(&m_imlSmall, LVSIL_SMALL);
    SetImageList(&m_imlLarge, LVSIL_NORMAL);
    return TRUE;
}

void CExplorerSortListCtrl::NoteWindowGone()
{
    m_bWindowGone = TRUE;
}

// The mark is set first, so that code running during the teardown can see it. The rows are deleted
// before Default, while the control can still say which elements they hold.
void CExplorerSortListCtrl::OnDestroy()
{
    NoteWindowGone();
    // The items go in one step, through the list's own clear (which frees owned elements).
    DeleteAllItems();
    // The identifier is cleared with the timer, so a later check does not stop it twice.
    if (m_nDragTimer) {
        KillTimer(m_nDragTimer);
        m_nDragTimer = 0;
    }
    m_nPreviewCursor = 0;
    Default();
}

void CExplorerSortListCtrl::OnSize(UINT, int, int)
{
    // The control lays itself out first; the client area measured afterwards is then the final
    // one, scroll bars included.
    Default();
    if (m_animBusy.GetSafeHwnd()) {
        CRect client;
        GetClientRect(&client);
        // Centres the 64 by 64 animation: a client area of 400 by 300 puts it at 168, 118.
        m_animBusy.MoveWindow((client.Width() - 64) / 2, (client.Height() - 64) / 2, 64, 64, TRUE);
    }
}

void CExplorerSortListCtrl::OnSetFocus(CWnd*)
{
    // The owner hears of the focus before the control reacts to it.
    if (IFileListOwner* owner = GetOwnerInterface()) owner->OnFileListFocus();
    Default();
}

void CExplorerSortListCtrl::OnKeyDown(UINT nChar, UINT, UINT)
{
    // Ctrl decides between copying and moving, so pressing it during a drag must change the cursor
    // without waiting for the mouse to move. OnKeyUp does the reverse.
    if (nChar == VK_CONTROL && m_bDragging) UpdateFileDragCursor(TRUE);
    Default();
}

void CExplorerSortListCtrl::OnKeyUp(UINT nChar, UINT, UINT)
{
    if (nChar == VK_CONTROL && m_bDragging) UpdateFileDragCursor(FALSE);
    Default();
}

// ------------------------------------------------------------------------------------ items

CExplorerElement* CExplorerSortListCtrl::GetElement(int item) const
{
    // Null stands for every row that cannot be resolved: a negative index, a list without a
    // window, or an index past the end. Callers can thus pass the result of a failed search
    // directly.
    if (item < 0 || !GetSafeHwnd()) return nullptr;
    if (m_bVirtualItems)
        return static_cast<size_t>(item) < m_virtualItems.size() ? m_virtualItems[static_cast<size_t>(item)] : nullptr;
    LVITEMW lvi = {};
    lvi.mask = LVIF_PARAM;
    lvi.iItem = item;
    if (!GetItem(&lvi)) return nullptr;
    return reinterpret_cast<CExplorerElement*>(lvi.lParam);
}

LRESULT CExplorerSortListCtrl::OnDeleteItemMsg(WPARAM wParam, LPARAM)
{
    const int item = static_cast<int>(wParam);
    // The element is looked up before the control deletes the row; afterwards the same index names
    // the next one. It is freed only when the deletion succeeded, so a refusal leaves the row with
    // a valid element.
    CExplorerElement* e = m_bOwnsItems ? GetElement(item) : nullptr;
    const LRESULT result = Default();
    if (result) {
        // the control has taken the item out of its count and moved the states after it
        if (m_bVirtualItems && item >= 0 && static_cast<size_t>(item) < m_virtualItems.size())
            m_virtualItems.erase(m_virtualItems.begin() + item);
        if (e) DeleteItemData(e);
        // Keeps the preview position on the same element: with the cursor at 5, deleting row 2
        // makes it 4, while deleting row 5 or a later one changes nothing.
        if (item < m_nPreviewCursor) --m_nPreviewCursor;
    }
    return result;
}

LRESULT CExplorerSortListCtrl::OnDeleteAllItemsMsg(WPARAM, LPARAM)
{
    // The elements are collected first and freed once the list has let go of its items. Their
    // data is not cleared item by item: every such change notifies the owner, whose handler may
    // walk the whole list (the selection count), which made a clear quadratic in the items.
    std::vector<CExplorerElement*> owned;
    // Without ownership nothing is collected and nothing freed, which RebuildItems uses to empty
    // the list and keep its elements.
    if (m_bOwnsItems) {
        const int count = GetItemCount();
        owned.reserve(count);
        for (int i = 0; i < count; ++i)
            if (CExplorerElement* e = GetElement(i)) owned.push_back(e);
    }
    m_nPreviewCursor = 0;
    const LRESULT result = Default();
    // (a refused clear leaves the elements with their items)
    if (result) {
        // The pointers are dropped only now, so requests that arrive while the control clears
        // itself still find their elements.
        m_virtualItems.clear();
        for (CExplorerElement* e : owned) DeleteItemData(e);
    }
    return result;
}

// ------------------------------------------------------------------------------------ virtual items

LRESULT CExplorerSortListCtrl::DefaultWithoutParam(LVITEMW* item)
{
    // Default passes on the message being handled with its original parameters, so the control
    // sees this very structure. Changing the mask in place is what hides the item data from it.
    // Call this only from the handler that received the item.
    const UINT mask = item->mask;
    // When nothing but the item data was asked for, there is nothing left for the control to do.
    if (!(mask & ~static_cast<UINT>(LVIF_PARAM))) return TRUE;
    item->mask = mask & ~static_cast<UINT>(LVIF_PARAM);
    const LRESULT result = Default();
    // The structure belongs to the sender, who must find the mask as it was.
    item->mask = mask;
    return result;
}

LRESULT CExplorerSortListCtrl::OnGetItemMsg(WPARAM, LPARAM lParam)
{
    auto* item = reinterpret_cast<LVITEMW*>(lParam);
    // Only requests for item data from a virtual list need help; all others go to the control
    // untouched.
    if (!m_bVirtualItems || !item || !(item->mask & LVIF_PARAM)) return Default();
    // The index is checked before anything else, since the vector is read with it below.
    if (item->iItem < 0 || static_cast<size_t>(item->iItem) >= m_virtualItems.size()) return FALSE;
    // The control knows no item data: the rest of the request is its own.
    const LRESULT result = DefaultWithoutParam(item);
    // Written after the control has answered, so that nothing it stores in the structure can
    // replace the pointer.
    if (result) item->lParam = reinterpret_cast<LPARAM>(m_virtualItems[static_cast<size_t>(item->iItem)]);
    return result;
}

LRESULT CExplorerSortListCtrl::OnSetItemMsg(WPARAM, LPARAM lParam)
{
    auto* item = reinterpret_cast<LVITEMW*>(lParam);
    if (!m_bVirtualItems || !item || !(item->mask & LVIF_PARAM)) return Default();
    // The item data belongs to the row as a whole, so a request for it on a subitem is refused.
    if (item->iItem < 0 || static_cast<size_t>(item->iItem) >= m_virtualItems.size() || item->iSubItem != 0)
        return FALSE;
    // Only the pointer is exchanged; the element that was there before is not freed.
    m_virtualItems[static_cast<size_t>(item->iItem)] = reinterpret_cast<CExplorerElement*>(item->lParam);
    const LRESULT result = DefaultWithoutParam(item);
    // The control does not know that the row now shows another element, so it is told to redraw
    // it.
    Update(item->iItem);
    return result;
}

// Does for a virtual list what the control does itself for an ordinary one: makes room in the
// vector, raises the count and shifts the row states. The result is the row used or -1. Text and
// image in the request are ignored, since OnGetDispInfo supplies them from the element.
LRESULT CExplorerSortListCtrl::OnInsertItemMsg(WPARAM, LPARAM lParam)
{
    const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
    if (!m_bVirtualItems) return Default();
    if (!item || item->iSubItem != 0) return -1;
    const int count = static_cast<int>(m_virtualItems.size());
    // A negative index or one past the end appends. With 5 rows, -1 and 9 both become 5.
    const int at = item->iItem < 0 || item->iItem > count ? count : item->iItem;
    // The control counts the items only: the states of the items after the new one move down
    // one place by hand.
    const UINT kept = LVIS_SELECTED | LVIS_FOCUSED;
    std::vector<std::pair<int, UINT>> moved;
    if (at < count) {
        // GetNextItem looks after the given row, so starting from at - 1 includes the row at the
        // insertion point.
        for (int i = GetNextItem(at - 1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED))
            moved.emplace_back(i, LVIS_SELECTED);
        const int focused = GetNextItem(-1, LVNI_FOCUSED);
        if (focused >= at) moved.emplace_back(focused, LVIS_FOCUSED);
    }
    // The vector grows before the count, so the control never asks for a row that has no entry.
    m_virtualItems.insert(m_virtualItems.begin() + at,
                          (item->mask & LVIF_PARAM) ? reinterpret_cast<CExplorerElement*>(item->lParam) : nullptr);
    // The flags suppress the full repaint and the scrolling that a new count brings; an append, as
    // in a running fill, then leaves the visible rows alone.
    SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(count + 1), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    if (!moved.empty()) {
        // All old states are cleared before a new one is set. With rows 3 and 4 selected and an
        // insertion at 2, a single pass would select 4 for the former row 3 and then clear it
        // again while moving row 4.
        for (const auto& m : moved) SetItemState(m.first, 0, m.second);
        for (const auto& m : moved) SetItemState(m.first + 1, m.second, m.second);
    }
    // The control has seen no insertion, so the states asked for with the new row are set by a
    // separate call, limited to selection and focus.
    if ((item->mask & LVIF_STATE) && (item->stateMask & kept))
        SetItemState(at, item->state & item->stateMask & kept, item->stateMask & kept);
    // Rows below the insertion have moved, and the count was changed without a repaint.
    if (at < count) Invalidate();
    return at;
}

// Takes over the whole vector. The old rows go through DeleteAllItems, so owned elements are
// freed, and the new pointers are in place before the control learns the count.
void CExplorerSortListCtrl::SetVirtualItems(std::vector<CExplorerElement*>&& elements)
{
    if (!m_virtualItems.empty()) DeleteAllItems();
    m_virtualItems = std::move(elements);
    SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(m_virtualItems.size()), 0);
}

// Returns the first row from start whose name column begins with the prefix, letter case aside, or
// -1. With 10 rows, a start of 8 and wrap set, the order is 8, 9, 0 and on to 7.
int CExplorerSortListCtrl::FindItemByNamePrefix(const CString& prefix, int start, BOOL wrap)
{
    const int count = GetItemCount();
    if (count <= 0 || prefix.IsEmpty()) return -1;
    // A start outside the list begins at the top instead of failing.
    if (start < 0 || start >= count) start = 0;
    const int length = prefix.GetLength();
    CString name;
    for (int n = 0; n < count; ++n) {
        const int i = start + n;
        if (i >= count && !wrap) break;
        const int item = i % count;
        const CExplorerElement* e = GetElement(item);
        if (!e) continue;
        GetColumnText(name, e, 0);
        if (name.GetLength() >= length && name.Left(length).CompareNoCase(prefix) == 0) return item;
    }
    return -1;
}

void CExplorerSortListCtrl::OnOwnerDataFindItem(NMHDR* pNMHDR, LRESULT* pResult)
{
    // The control's type-ahead: the items of a virtual list are found by their name column, as
    // the control finds the items of a list of real items by their text.
    const auto* find = reinterpret_cast<const NMLVFINDITEMW*>(pNMHDR);
    *pResult = -1;
    // Other kinds of search, such as one by position, keep the "not found" answer already stored.
    if (!(find->lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) || !find->lvfi.psz) return;
    const CString prefix(find->lvfi.psz);
    if (find->lvfi.flags & LVFI_PARTIAL) {
        *pResult = FindItemByNamePrefix(prefix, find->iStart, (find->lvfi.flags & LVFI_WRAP) != 0);
        return;
    }
    // a whole name: the first item whose name is the same, letter case aside
    const int count = GetItemCount();
    CString name;
    for (int n = 0; n < count; ++n) {
        const int i = find->iStart + n;
        if (i >= count && !(find->lvfi.flags & LVFI_WRAP)) break;
        // The remainder of a negative number is negative in C++, so the count is added and the
        // remainder taken again: with 10 rows, -3 gives 7. The index always lies within the list.
        const CExplorerElement* e = GetElement(((i % count) + count) % count);
        if (!e) continue;
        GetColumnText(name, e, 0);
        if (name.CompareNoCase(prefix) == 0) {
            *pResult = ((i % count) + count) % count;
            return;
        }
    }
}

// The control cannot reorder rows it does not hold. For this message wParam is the caller's own
// value and lParam the comparison function, which receives the two elements as it would from an
// ordinary list.
LRESULT CExplorerSortListCtrl::OnSortItemsMsg(WPARAM wParam, LPARAM lParam)
{
    if (!m_bVirtualItems) return Default();
    const auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
    if (!compare) return FALSE;
    SortVirtualItems([compare, wParam](const CExplorerElement* a, const CExplorerElement* b) {
        return compare(reinterpret_cast<LPARAM>(a), reinterpret_cast<LPARAM>(b), static_cast<LPARAM>(wParam)) < 0;
    });
    return TRUE;
}

// Sorts the pointers, then moves the control's selection, focus and selection mark to the new rows
// of the same elements. The control keeps these by index and would otherwise leave them on
// whatever landed there.
void CExplorerSortListCtrl::SortVirtualItems(const std::function<bool(const CExplorerElement*, const CExplorerElement*)>& less)
{
    const size_t count = m_virtualItems.size();
    if (count < 2) return;
    // the states by element: what the control keeps by index must follow the elements
    std::vector<CExplorerElement*> selected;
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED))
        selected.push_back(GetElement(i));
    const int focusedItem = GetNextItem(-1, LVNI_FOCUSED);
    // Without a focused row the index is -1 and GetElement gives null, which the loop below takes
    // as nothing to move.
    CExplorerElement* focused = GetElement(focusedItem);
    const int markItem = static_cast<int>(SendMessage(LVM_GETSELECTIONMARK));
    CExplorerElement* mark = GetElement(markItem);

    std::stable_sort(m_virtualItems.begin(), m_virtualItems.end(), less);

    // every item selected, or none: nothing to move
    if (!selected.empty() && selected.size() < count) {
        // Ordering the selected pointers by address allows a binary search for each row, instead
        // of a walk through the whole selection.
        std::sort(selected.begin(), selected.end());
        // Item -1 clears all rows in one call before the new ones are set.
        SetItemState(-1, 0, LVIS_SELECTED);
        for (size_t i = 0; i < count; ++i)
            if (std::binary_search(selected.begin(), selected.end(), m_virtualItems[i]))
                SetItemState(static_cast<int>(i), LVIS_SELECTED, LVIS_SELECTED);
    }
    // Stops as soon as both elements have been found. Setting the focus on one row takes it from
    // the former one, so no clearing is needed.
    for (size_t i = 0; i < count && (focused || mark); ++i) {
        if (focused && m_virtualItems[i] == focused) {
            if (static_cast<int>(i) != focusedItem) SetItemState(static_cast<int>(i), LVIS_FOCUSED, LVIS_FOCUSED);
            focused = nullptr;
        }
        if (mark && m_virtualItems[i] == mark) {
            SendMessage(LVM_SETSELECTIONMARK, 0, static_cast<LPARAM>(i));
            mark = nullptr;
        }
    }
    Invalidate();
}

// The owner is the parent window, provided it implements the interface. It is looked up at each
// call, and null is a normal answer that callers must test.
IFileListOwner* CExplorerSortListCtrl::GetOwnerInterface() const
{
    CWnd* parent = GetSafeHwnd() ? GetParent() : nullptr;
    return parent ? dynamic_cast<IFileListOwner*>(parent) : nullptr;
}

// In the trash the original name decides the kind and icon of a file.
const CString& CExplorerSortListCtrl::KindName(const CExplorerElement* e) const
{
    return m_bTrashList ? e->m_strOrigName : e->m_strName;
}

// ------------------------------------------------------------------------------------ sorting

int CALLBACK CompareExplorerItems(LPARAM item1, LPARAM item2, LPARAM sortParam)
{
    const FileListSortParam* p = reinterpret_cast<const FileListSortParam*>(sortParam);
    const CExplorerElement* e1 = reinterpret_cast<const CExplorerElement*>(item1);
    const CExplorerElement* e2 = reinterpret_cast<const CExplorerElement*>(item2);
    // The control passes the item data of two rows, not their indexes. A row without an element
    // counts as equal to any other.
    if (!p || !p->list || !e1 || !e2) return 0;
    return p->list->CompareItems(e1, e2, p->sortBy, p->order);
}

void CExplorerSortListCtrl::SortByCurrentColumn()
{
    if (m_bVirtualItems) {
        const int sortBy = m_nSortBy, order = m_nSortOrder;
        SortVirtualItems([this, sortBy, order](const CExplorerElement* a, const CExplorerElement* b) {
            // Rows without an element go to the end, and two of them are equal, which gives
            // stable_sort a consistent order.
            if (!a || !b) return a != nullptr && b == nullptr;
            return CompareItems(a, b, sortBy, order) < 0;
        });
    } else {
        // The parameter may live on the stack because SortItems returns only when the sorting is
        // done.
        FileListSortParam param = {this, m_nSortBy, m_nSortOrder};
        SortItems(CompareExplorerItems, reinterpret_cast<DWORD_PTR>(&param));
    }
    // The cursor is a row index, and after sorting the rows before it may hold elements not yet
    // handled, so it starts over.
    m_nPreviewCursor = 0;
}

void CExplorerSortListCtrl::StoreSortSettings(int column, int order)
{
    // The Librarian keeps its own column and order, since its column numbers mean other fields
    // than those of the remaining lists.
    if (m_bLibrarianList) {
        AppSettings.librarianSortBy = column;
        AppSettings.librarianSortOrder = order;
    } else {
        AppSettings.explorerSortBy = column;
        AppSettings.explorerSortOrder = order;
    }
}

// Order 1 is descending. Clicking column 2 three times gives 0, 1, 0; a click on column 3 then
// starts at 0 again.
void CExplorerSortListCtrl::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    const NMLISTVIEW* nm = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    const int column = nm->iSubItem;
    // A new column starts ascending; the same column toggles.
    m_nSortOrder = (column == m_nLastSortColumn && m_nSortOrder != 1) ? 1 : 0;
    StoreSortSettings(column, m_nSortOrder);
    // The last column changes only after the comparison with it above; set earlier, every click
    // would look like a repeated one.
    m_nSortBy = m_nLastSortColumn = column;
    SortByCurrentColumn();
    *pResult = 0;
}

// ------------------------------------------------------------------------------------ callbacks

void CExplorerSortListCtrl::OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMLVDISPINFOW* info = reinterpret_cast<NMLVDISPINFOW*>(pNMHDR);
    *pResult = 0;
    CExplorerElement* e = reinterpret_cast<CExplorerElement*>(info->item.lParam);
    // The control has no item data for a virtual list, so the element is then found by its row.
    if (!e) e = GetElement(info->item.iItem);
    if (!e) return;
    if ((info->item.mask & LVIF_TEXT) && info->item.pszText && info->item.cchTextMax > 0) {
        CString text;
        GetColumnText(text, e, info->item.iSubItem);
        // The buffer is the control's; lstrcpynW cuts the text to its size and counts the closing
        // NUL in it.
        lstrcpynW(info->item.pszText, text.GetString(), info->item.cchTextMax);
    }
    if (info->item.mask & LVIF_IMAGE) info->item.iImage = ItemImage(e);
}

// Returns the image index for a row, and on the way fills in m_strType, which the type column and
// the sort by type read. For files, one shared slot is redrawn for the item at hand, so the index
// is good only for the drawing that asked for it.
int CExplorerSortListCtrl::ItemImage(CExplorerElement* e)
{
    const bool thumbMode = m_nViewMode == 0;
    if (e->m_nFlags & ELEMENT_PARENT) {
        e->m_strType = AfxLoadText(IDS_FILELIST_PARENT_TYPE);
        return thumbMode ? int(kThumbParent) : int(kKindImageParent);
    }
    if (e->m_nFlags & ELEMENT_FOLDER) {
        e->m_strType = AfxLoadText(IDS_FILELIST_FOLDER);
        return thumbMode ? int(kThumbFolder) : int(kKindImageFolder);
    }
    if (thumbMode) {
        // Every file returns the same slot, so its picture has to be composed at each request.
        ComposeThumbnail(e);
        return kThumbItemSlot;
    }
    CString typeText;
    int image = KindIconOfName(KindName(e), &typeText);
    // A name without a known icon falls back to the first image.
    if (image < 0) image = 0;
    if (!typeText.IsEmpty()) e->m_strType = typeText;
    if (e->m_bHasPreview && e->m_bPreviewLoaded) {
        // Failure is tested before the icon group. The kinds named here show the picture for a
        // missing icon, the others the one for a failed load.
        if (e->m_bPreviewFailed) {
            const int kind = GetFileKind(KindName(e));
            const bool programKind = kind == 22 || (kind >= 26 && kind <= 31);
            image = programKind ? kKindImageNoIcon : kKindImageFailed;
        } else if (e->m_pIconGroup) {
            // When the slot cannot be replaced, the icon of the file kind stays in use.
            if (ReplaceIconSlotImage(*this, e)) image = kKindImageItemSlot;
        }
    }
    return image;
}

// ------------------------------------------------------------------------------------ busy animation

void CExplorerSortListCtrl::ShowBusyAnimation()
{
    if (m_bBusyShown) return;
    // Paints what is pending in the list first, so the animation does not appear over stale
    // contents during long work.
    UpdateWindow();
    if (m_animBusy.GetSafeHwnd()) {
        m_animBusy.ShowWindow(SW_SHOW);
        m_animBusy.UpdateWindow();
        m_animBusy.Seek(0);
        // The values of -1 mean up to the last frame and repeating without end; HideBusyAnimation
        // stops it.
        m_animBusy.Play(0, static_cast<UINT>(-1), static_cast<UINT>(-1));
        m_animBusy.UpdateWindow();
    }
    // Set even when there is no animation window, so that showing and hiding stay paired.
    m_bBusyShown = 1;
}

void CExplorerSortListCtrl::HideBusyAnimation()
{
    // Calls without a preceding show do nothing.
    if (!m_bBusyShown) return;
    if (m_animBusy.GetSafeHwnd()) {
        m_animBusy.Stop();
        m_animBusy.Seek(0);
        m_animBusy.ShowWindow(SW_HIDE);
    }
    m_bBusyShown = 0;
}

// ------------------------------------------------------------------------------------ drag cursor

HCURSOR UpdateFileDragCursor(BOOL ctrlDown)
{
    IconDragRecord& drag = IconDragState;
    // A forced copy leaves Ctrl no choice to make, so neither the state nor the cursor is touched
    // and null is returned.
    if (drag.copy == kFileDragCopyForced) return nullptr;
    HCURSOR cursor = nullptr;
    // Over a place that takes no drop, drag.copy keeps its last value and only the cursor changes.
    if (!drag.dropAllowed) {
        cursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32648));  // IDC_NO
    } else {
        drag.copy = ctrlDown ? kFileDragCopyCtrl : kFileDragMove;
        static HCURSOR cursors[4] = {};
        // 5195 one item moved, 5196 one copied, 5197 several copied, 5198 several moved.
        static const UINT ids[4] = {IDC_FILEDRAG_ONE_MOVE, IDC_FILEDRAG_ONE_COPY, IDC_FILEDRAG_MANY_COPY,
                                    IDC_FILEDRAG_MANY_MOVE};
        // Picks the cursor by count and key: three files with Ctrl give slot 2, several copied;
        // one file without it gives slot 0.
        const int slot = drag.count > 1 ? (ctrlDown ? 2 : 3) : (ctrlDown ? 1 : 0);
        // Each cursor is loaded at its first use. A failed load leaves the slot null, so the next
        // call tries again.
        if (!cursors[slot]) cursors[slot] = LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(ids[slot]));
        cursor = cursors[slot];
    }
    if (cursor) SetCursor(cursor);
    return cursor;
}

// ------------------------------------------------------------------------------------ CExplorerListCtrl

CExplorerListCtrl::CExplorerListCtrl() = default;

CExplorerListCtrl::~CExplorerListCtrl()
{
    ReleasePreparedResults();
}

void CExplorerListCtrl::DeleteItemData(CExplorerElement* e)
{
    // Elements handed to an owning list must therefore come from new.
    delete e;
}

// Tells other windows what kind of list this is; 0 means neither browser nor Librarian, or no
// owner.
LRESULT CExplorerListCtrl::OnQueryListKind(WPARAM, LPARAM)
{
    const IFileListOwner* owner = GetOwnerInterface();
    if (!owner) return 0;
    switch (owner->GetFileListOwnerKind()) {
    case IFileListOwner::kBrowser: return kFileListOfBrowser;
    case IFileListOwner::kLibrarian: return kFileListOfLibrarian;
    default: return 0;
    }
}

// Copies the folder shown in the browser into the sender's buffer, which must have room for
// kBrowserFolderChars characters. The answer is 0, with the buffer untouched, unless the owner is
// a browser.
LRESULT CExplorerListCtrl::OnGetBrowserFolder(WPARAM, LPARAM lParam)
{
    const IFileListOwner* owner = GetOwnerInterface();
    WCHAR* buffer = reinterpret_cast<WCHAR*>(lParam);
    if (!owner || owner->GetFileListOwnerKind() != IFileListOwner::kBrowser || !buffer) return 0;
    const CString folder = owner->GetFileListOwnerFolder();
    // A folder that does not fit is not cut: a cut path may name another existing folder, where
    // a drop would put the files.
    if (folder.GetLength() >= kBrowserFolderChars) return 0;
    lstrcpynW(buffer, folder.GetString(), kBrowserFolderChars);
    return 1;
}

BOOL CExplorerListCtrl::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    HBRUSH brush = CreateSolidBrush(ThemeColors.clrWindowBack);
    FillRect(pDC->GetSafeHdc(), &client, brush);
    DeleteObject(brush);
    // Reports the background as done, so that Windows does not erase it again in another colour.
    return TRUE;
}

void CExplorerListCtrl::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
{
    // Groups are skipped at the first drawing stage, before the control has painted any of them;
    // all other items are drawn as usual.
    const NMLVCUSTOMDRAW* cd = reinterpret_cast<const NMLVCUSTOMDRAW*>(pNMHDR);
    // Group headers are never painted.
    if (cd->nmcd.dwDrawStage == CDDS_PREPAINT && cd->dwItemType == LVCDI_GROUP) {
        *pResult = CDRF_SKIPDEFAULT;
        return;
    }
    *pResult = CDRF_DODEFAULT;
}

// Makes the control lay out its rows anew with the same elements in the same order. An ordinary
// list is emptied and filled again, a virtual one only gets its count once more.
void CExplorerListCtrl::RebuildItems()
{
    const int count = GetItemCount();
    if (count == 0) return;
    if (m_bVirtualItems) {
        // The control keeps the states through the change of mode; the count again lays the
        // items out anew.
        SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(count), LVSICF_NOSCROLL);
        Invalidate();
        return;
    }
    CPtrArray elements;
    elements.SetSize(count);
    // The pointers are gathered before the clear, after which the control no longer knows them.
    for (int i = 0; i < count; ++i) elements[i] = GetElement(i);

    SetRedraw(FALSE);
    // The selection is saved while the rows still exist; RestoreSelection can bring it back only
    // after all of them have been inserted.
    SaveSelection();
    const int32_t owns = m_bOwnsItems;
    // With ownership switched off, DeleteAllItems removes the rows but leaves the elements alive
    // for the loop below. The former value must be back before that loop, which tests it.
    m_bOwnsItems = 0;
    DeleteAllItems();
    m_bOwnsItems = owns;

    for (int i = 0; i < count; ++i) {
        LVITEMW lvi = {};
        lvi.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
        lvi.iItem = i;
        // Text and image are left to OnGetDispInfo, so they follow the current view mode instead
        // of being stored with the row.
        lvi.pszText = LPSTR_TEXTCALLBACKW;
        lvi.iImage = I_IMAGECALLBACK;
        lvi.lParam = reinterpret_cast<LPARAM>(elements[i]);
        // An element whose row could not be inserted is held by nobody any more, so an owning list
        // frees it here.
        if (InsertItem(&lvi) < 0 && m_bOwnsItems) DeleteItemData(static_cast<CExplorerElement*>(elements[i]));
    }
    RestoreSelection();
    SetRedraw(TRUE);
    Invalidate();
}
