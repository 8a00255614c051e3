// List-view and tree-view wrappers.
#include "fx/Controls.h"
#include "fx/ControlsOwnerDraw.h"

// Wraps the list-view and tree-view common controls by turning calls into LVM_ and TVM_ window
// messages. The control holds the items, and no copy of them is kept here. Overloads with loose
// arguments fill a zeroed item structure, whose mask tells the control which fields count, and
// pass it to the overload that takes the structure. Text reads retry with larger buffers. Sorting
// passes a guard record on the stack through the control to the comparison callback, and the same
// guard serves both kinds of control.
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

namespace {

// Comparison callbacks run inside the control: an exception must not leave them. The first
// exception stops the comparisons (every later pair compares equal) and the sort reports failure.
struct GuardedCompare {
    // Tree-view comparison functions are stored here too, through a cast in SortChildrenCB; both
    // callback types take three LPARAMs and return int.
    PFNLVCOMPARE pfn;
    // The caller's own sort value. The control's sort parameter is taken up by the pointer to this
    // record, so the value travels here.
    LPARAM lParamSort;
    // Set by GuardedCompareProc and read after the message returns, to turn an interrupted sort
    // into FALSE.
    bool failed;
};

// Stands between the control and the caller's function: lParamSort is the GuardedCompare, and the
// caller's function receives the value stored in it instead. The first two arguments pass through
// unchanged, so their meaning depends on the message that started the sort.
int CALLBACK GuardedCompareProc(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort)
{
    auto* g = reinterpret_cast<GuardedCompare*>(lParamSort);
    // The control cannot be told to stop sorting, so the remaining pairs are answered without
    // calling a function that has already thrown.
    if (g->failed) return 0;
    try {
        return g->pfn(lParam1, lParam2, g->lParamSort);
    } catch (...) {
        g->failed = true;
        return 0;
    }
}

}  // namespace

// --------------------------------------------------------------------------------------------- CListCtrl

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // WS_CHILD is added whatever the caller passes, so dwStyle needs just the LVS_ and other
    // window styles.
    return CreateEx(0, WC_LISTVIEWW, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

int CListCtrl::InsertColumn(int nCol, const LVCOLUMNW* pColumn)
{
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMNW, nCol, reinterpret_cast<LPARAM>(pColumn)));
}

// Builds the column structure from loose arguments. For nWidth and nSubItem, -1 means "not given"
// and leaves the field out of the mask; 0 is a real value, so a width of 0 does create a column of
// no width.
int CListCtrl::InsertColumn(int nCol, LPCWSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem)
{
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.pszText = const_cast<LPWSTR>(lpszColumnHeading);
    column.fmt = nFormat;
    if (nWidth != -1) {
        column.mask |= LVCF_WIDTH;
        column.cx = nWidth;
    }
    if (nSubItem != -1) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &column);
}

CWnd* CListCtrl::GetHeaderCtrl() const
{
    return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER)));
}

// The mask names text alone, so the zeros passed for state, image and lParam are ignored by the
// control.
int CListCtrl::InsertItem(int nItem, LPCWSTR lpszItem)
{
    return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0);
}

int CListCtrl::InsertItem(int nItem, LPCWSTR lpszItem, int nImage)
{
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}

// The other loose-argument overloads end here. iSubItem stays 0, as insertion requires; subitem
// text is set afterwards with SetItemText. In a list with a sorting style the returned index can
// differ from nItem, so use the result for later calls.
int CListCtrl::InsertItem(UINT nMask, int nItem, LPCWSTR lpszItem, UINT nState, UINT nStateMask, int nImage, LPARAM lParam)
{
    LVITEMW item = {};
    item.mask = nMask;
    item.iItem = nItem;
    item.state = nState;
    item.stateMask = nStateMask;
    // The structure has one non-const text pointer for reading and writing; the cast is needed
    // because the control just reads it here.
    item.pszText = const_cast<LPWSTR>(lpszItem);
    item.iImage = nImage;
    item.lParam = lParam;
    return InsertItem(&item);
}

// Changes the fields named in nMask and leaves the others as they are, so arguments outside the
// mask can be dummies. SetItemData relies on this.
BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCWSTR lpszItem, int nImage, UINT nState,
                        UINT nStateMask, LPARAM lParam)
{
    LVITEMW item = {};
    item.mask = nMask;
    item.iItem = nItem;
    item.iSubItem = nSubItem;
    item.state = nState;
    item.stateMask = nStateMask;
    item.pszText = const_cast<LPWSTR>(lpszItem);
    item.iImage = nImage;
    item.lParam = lParam;
    return SetItem(&item);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    // the control truncates to the buffer: grow it until the text fits
    CString text;
    // Sizes run 256, 1024, 4096 and so on up to 1048576. A text of 300 characters fills the first
    // buffer with 255, which is not below 255, so the loop goes on; the second returns 300, below
    // 1023, and ends it. Beyond the last size the text stays cut off.
    for (int size = 256; size <= 1 << 20; size *= 4) {
        LVITEMW item = {};
        item.iSubItem = nSubItem;
        item.cchTextMax = size;
        item.pszText = text.GetBuffer(size);
        int n = static_cast<int>(SendMessage(LVM_GETITEMTEXTW, nItem, reinterpret_cast<LPARAM>(&item)));
        // The message returns the number of characters copied, which becomes the string length; a
        // negative result is taken as an empty text.
        text.ReleaseBuffer(n < 0 ? 0 : n);
        // A result of size - 1 may be an exact fit or a cut text. The two look the same, so a text
        // of exactly 255 characters costs one more round.
        if (n < size - 1) break;
    }
    return text;
}

// Single attempt into the caller's buffer. nLen counts the terminator, so 10 leaves room for 9
// characters and longer text is cut. With a null buffer or nLen below 1 it returns 0 and writes
// nothing.
int CListCtrl::GetItemText(int nItem, int nSubItem, LPWSTR lpszText, int nLen) const
{
    if (!lpszText || nLen < 1) return 0;
    LVITEMW item = {};
    item.iSubItem = nSubItem;
    item.cchTextMax = nLen;
    item.pszText = lpszText;
    return static_cast<int>(SendMessage(LVM_GETITEMTEXTW, nItem, reinterpret_cast<LPARAM>(&item)));
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCWSTR lpszText)
{
    LVITEMW item = {};
    item.iSubItem = nSubItem;
    item.pszText = const_cast<LPWSTR>(lpszText);
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTW, nItem, reinterpret_cast<LPARAM>(&item)));
}

// Returns 0 when the item cannot be read, which looks the same as a stored value of 0.
DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

// With LVIF_PARAM as the mask, the null text and zero state do not touch the item.
BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    return SetItem(nItem, 0, LVIF_PARAM, nullptr, 0, 0, 0, static_cast<LPARAM>(dwData));
}

// Bits outside nMask keep their value. For example, nState 0 with nMask LVIS_SELECTED deselects
// the item and leaves its focus alone.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    LVITEMW item = {};
    item.state = nState;
    item.stateMask = nMask;
    return SetItemState(nItem, &item);
}

// Starts a walk that GetNextSelectedItem continues. The position is the item index plus one, so
// that item 0 gives 1 and "none selected" (-1) gives null.
POSITION CListCtrl::GetFirstSelectedItemPosition() const
{
    int nItem = GetNextItem(-1, LVNI_SELECTED);
    return reinterpret_cast<POSITION>(static_cast<INT_PTR>(nItem + 1));
}

// Returns the item that pos stands for and moves pos to the next selected one. With items 0 and 3
// selected, pos goes 1, 4, null while the calls return 0 and 3. Test pos for null before calling,
// since null decodes to -1. The next item is looked up before returning, so deleting the returned
// item shifts the indexes behind pos.
int CListCtrl::GetNextSelectedItem(POSITION& pos) const
{
    int nItem = static_cast<int>(reinterpret_cast<INT_PTR>(pos)) - 1;
    int nNext = GetNextItem(nItem, LVNI_SELECTED);
    pos = reinterpret_cast<POSITION>(static_cast<INT_PTR>(nNext + 1));
    return nItem;
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const
{
    if (!lpRect) return FALSE;
    // The message reads which part of the item is wanted (an LVIR_ code) from left, then
    // overwrites the rectangle with the answer.
    lpRect->left = static_cast<LONG>(nCode);
    return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, nItem, reinterpret_cast<LPARAM>(lpRect)));
}

BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const
{
    // The rectangle carries input as well: the subitem goes in top and the LVIR_ area in left, so
    // whatever ref held before is lost.
    ref.top = iSubItem;
    ref.left = nArea;
    return static_cast<BOOL>(SendMessage(LVM_GETSUBITEMRECT, iItem, reinterpret_cast<LPARAM>(static_cast<LPRECT>(ref))));
}

// Returns the item index or -1, with pt in client coordinates. pFlags may be null; otherwise it
// tells which part was hit, or on which side of the control the point lies.
int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    LVHITTESTINFO info = {};
    info.pt = pt;
    int n = HitTest(&info);
    if (pFlags) *pFlags = info.flags;
    return n;
}

CSize CListCtrl::SetIconSpacing(int cx, int cy)
{
    // Width and height share one LPARAM, 16 bits each: 80 by 75 is sent as 0x004B0050. The
    // previous spacing comes back packed the same way.
    DWORD r = static_cast<DWORD>(SendMessage(LVM_SETICONSPACING, 0, MAKELPARAM(cx, cy)));
    return CSize(LOWORD(r), HIWORD(r));
}

// Asks for the size needed to show iCount items; sz is the proposed size. Both sizes travel as
// 16-bit halves, so larger values do not fit.
CSize CListCtrl::ApproximateViewRect(CSize sz, int iCount) const
{
    DWORD r = static_cast<DWORD>(SendMessage(LVM_APPROXIMATEVIEWRECT, iCount, MAKELPARAM(sz.cx, sz.cy)));
    return CSize(LOWORD(r), HIWORD(r));
}

CImageList* CListCtrl::GetImageList(int nImageList) const
{
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, nImageList)));
}

// Returns the list that was set before. Unless the control has LVS_SHAREIMAGELISTS, it destroys
// its image lists along with itself, while a CImageList destroys its handle too; use that style or
// Detach the object so that one owner remains.
CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
        SendMessage(LVM_SETIMAGELIST, nImageListType, reinterpret_cast<LPARAM>(pImageList->GetSafeHandle()))));
}

CToolTipCtrl* CListCtrl::GetToolTips() const
{
    HWND h = reinterpret_cast<HWND>(SendMessage(LVM_GETTOOLTIPS));
    return static_cast<CToolTipCtrl*>(CWnd::FromHandle(h));
}

// The edit control belongs to the list view, which destroys it when editing ends, so do not keep
// the pointer.
CEdit* CListCtrl::EditLabel(int nItem)
{
    return static_cast<CEdit*>(CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(LVM_EDITLABELW, nItem))));
}

CEdit* CListCtrl::GetEditControl() const
{
    return static_cast<CEdit*>(CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(LVM_GETEDITCONTROL))));
}

// The callback receives the lParam values of the two items, so items need distinct data set
// beforehand to be told apart. FALSE also covers a comparison that threw, in which case the items
// may be left in a partly sorted order.
BOOL CListCtrl::SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData)
{
    if (!pfnCompare) return FALSE;
    // A local is enough: SendMessage does not return until the sort is over.
    GuardedCompare g = {pfnCompare, static_cast<LPARAM>(dwData), false};
    BOOL ok = static_cast<BOOL>(SendMessage(LVM_SORTITEMS, reinterpret_cast<WPARAM>(&g),
                                            reinterpret_cast<LPARAM>(GuardedCompareProc)));
    return ok && !g.failed;
}

// Differs from SortItems in what the callback receives: the current indexes of the two items
// instead of their lParam values, so it can compare texts without stored data.
BOOL CListCtrl::SortItemsEx(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData)
{
    if (!pfnCompare) return FALSE;
    GuardedCompare g = {pfnCompare, static_cast<LPARAM>(dwData), false};
    BOOL ok = static_cast<BOOL>(SendMessage(LVM_SORTITEMSEX, reinterpret_cast<WPARAM>(&g),
                                            reinterpret_cast<LPARAM>(GuardedCompareProc)));
    return ok && !g.failed;
}

// The base class draws nothing.
void CListCtrl::DrawItem(LPDRAWITEMSTRUCT)
{
}

// Passes the notification on with this object, and the helper's answer is returned unchanged.
BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return FxDrawItemChildNotify(this, message, wParam, lParam, pResult);
}

// --------------------------------------------------------------------------------------------- CTreeCtrl

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateEx(0, WC_TREEVIEWW, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCTW lpInsertStruct)
{
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(lpInsertStruct)));
}

// Full form behind the two shorter overloads. nMask decides which of the item arguments count,
// while hParent and hInsertAfter lie outside the item and count regardless.
HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCWSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                                UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    TVINSERTSTRUCTW tvis = {};
    tvis.hParent = hParent;
    tvis.hInsertAfter = hInsertAfter;
    tvis.item.mask = nMask;
    tvis.item.pszText = const_cast<LPWSTR>(lpszItem);
    tvis.item.iImage = nImage;
    tvis.item.iSelectedImage = nSelectedImage;
    tvis.item.state = nState;
    tvis.item.stateMask = nStateMask;
    tvis.item.lParam = lParam;
    return InsertItem(&tvis);
}

HTREEITEM CTreeCtrl::InsertItem(LPCWSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}

// Both image bits are set, so the item can show a different image while selected; pass the same
// index twice for no change.
HTREEITEM CTreeCtrl::InsertItem(LPCWSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter)
{
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, lpszItem, nImage, nSelectedImage, 0, 0, 0, hParent,
                      hInsertAfter);
}

// nCode is a TVGN_ relation such as parent, child or next sibling, seen from hItem. Null means
// there is no such item and ends a walk.
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const
{
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, nCode, reinterpret_cast<LPARAM>(hItem)));
}

// Reads the item's children flag, which is not a count. It may be set for an item whose children
// have not been inserted yet. An item that cannot be read reports FALSE.
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const
{
    TVITEMW item = {};
    item.hItem = hItem;
    item.mask = TVIF_CHILDREN;
    return GetItem(&item) && item.cChildren != 0;
}

// Same growing buffer as in the list view, but TVM_GETITEM reports just success, so the length is
// measured from the terminator after the call.
CString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
    CString text;
    for (int size = 256; size <= 1 << 20; size *= 4) {
        TVITEMW item = {};
        item.hItem = hItem;
        item.mask = TVIF_TEXT;
        item.cchTextMax = size;
        item.pszText = text.GetBuffer(size);
        BOOL ok = GetItem(&item);
        text.ReleaseBuffer();
        // An unreadable item gives an empty string, with no further tries at larger sizes.
        if (!ok) {
            text.Empty();
            break;
        }
        if (text.GetLength() < size - 1) break;
    }
    return text;
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCWSTR lpszItem)
{
    TVITEMW item = {};
    item.hItem = hItem;
    item.mask = TVIF_TEXT;
    item.pszText = const_cast<LPWSTR>(lpszItem);
    return SetItem(&item);
}

// As in the list view, 0 can mean either a stored 0 or a failed read.
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const
{
    TVITEMW item = {};
    item.hItem = hItem;
    item.mask = TVIF_PARAM;
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData)
{
    TVITEMW item = {};
    item.hItem = hItem;
    item.mask = TVIF_PARAM;
    item.lParam = static_cast<LPARAM>(dwData);
    return SetItem(&item);
}

// On failure both references keep the values they had.
BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const
{
    TVITEMW item = {};
    item.hItem = hItem;
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    if (!GetItem(&item)) return FALSE;
    nImage = item.iImage;
    nSelectedImage = item.iSelectedImage;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage)
{
    TVITEMW item = {};
    item.hItem = hItem;
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.iImage = nImage;
    item.iSelectedImage = nSelectedImage;
    return SetItem(&item);
}

// The item goes in wParam and the mask in lParam, so this query needs no TVITEMW.
UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const
{
    return static_cast<UINT>(SendMessage(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(hItem), nStateMask));
}

// nStateMask selects the bits to change: nState 0 with TVIS_BOLD in the mask turns bold off and
// leaves the rest.
BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask)
{
    TVITEMW item = {};
    item.hItem = hItem;
    item.mask = TVIF_STATE;
    item.state = nState;
    item.stateMask = nStateMask;
    return SetItem(&item);
}

// bTextOnly picks the label's rectangle instead of the whole row. An item that is not visible,
// such as one under a collapsed parent, gives FALSE; lpRect then holds no usable rectangle, since
// the handle was written over it.
BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const
{
    if (!lpRect) return FALSE;
    *reinterpret_cast<HTREEITEM*>(lpRect) = hItem;   // the message takes the item in the rectangle
    return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, bTextOnly, reinterpret_cast<LPARAM>(lpRect)));
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    TVHITTESTINFO info = {};
    info.pt = pt;
    HTREEITEM h = HitTest(&info);
    if (pFlags) *pFlags = info.flags;
    return h;
}

HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO* pHitTestInfo) const
{
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo)));
}

CImageList* CTreeCtrl::GetImageList(int nImageList) const
{
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(TVM_GETIMAGELIST, nImageList)));
}

// Unlike a list view, a tree view does not destroy the image list it was given, so the caller's
// object stays the owner and must outlive its use here.
CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
        SendMessage(TVM_SETIMAGELIST, nImageListType, reinterpret_cast<LPARAM>(pImageList->GetSafeHandle()))));
}

CEdit* CTreeCtrl::EditLabel(HTREEITEM hItem)
{
    return static_cast<CEdit*>(CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(hItem)))));
}

CEdit* CTreeCtrl::GetEditControl() const
{
    return static_cast<CEdit*>(CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(TVM_GETEDITCONTROL))));
}

// Sorts the children of pSort->hParent, one level deep. The callback receives the lParam values of
// the items.
BOOL CTreeCtrl::SortChildrenCB(LPTVSORTCB pSort)
{
    if (!pSort || !pSort->lpfnCompare) return FALSE;
    GuardedCompare g = {reinterpret_cast<PFNLVCOMPARE>(pSort->lpfnCompare), pSort->lParam, false};
    // Works on a copy, so the caller's structure keeps its own callback and value and can be used
    // again; hParent is carried over.
    TVSORTCB guarded = *pSort;
    guarded.lpfnCompare = reinterpret_cast<PFNTVCOMPARE>(GuardedCompareProc);
    guarded.lParam = reinterpret_cast<LPARAM>(&g);
    BOOL ok = static_cast<BOOL>(SendMessage(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&guarded)));
    return ok && !g.failed;
}
