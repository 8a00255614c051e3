// The icon list's left button: selection by clicks, the icon drag and its drop, and the export
// of the selected icons into a folder; the icon-library side of file-list drags.
#include "iconlib/IconListDrag.h"
#include "browser/DropTable.h"
#include "browser/FileListCtrl.h"
#include "browser/ListDrag.h"
#include "common/FileKinds.h"
#include "common/PathUtils.h"
#include "common/UserMessages.h"
#include "fx/Dialog.h"
#include "fx/FrameWnd.h"
#include "fx/MDIFrameWnd.h"
#include "globals/IconDragState.h"
#include "iconeditor/IconView.h"
#include "iconlib/ExeView.h"
#include "iconlib/FileExeDoc.h"
#include "iconlib/IconLibDoc.h"
#include "iconlib/IconLibHooks.h"
#include "iconlib/IconLibView.h"
#include "iconlib/IconListBox.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/IconObject.h"
#include "image/Dib.h"
#include "resources/dragdrop_ids.h"
#include "resources/iconexport_ids.h"
#include "resources/shelldialogs_ids.h"
#include "shell/dialogs/IconDialogs.h"
#include <algorithm>

// Turns the left mouse button in an icon list into selection, drag and drop, and lets file-list
// drags reach icon lists through installed hooks. The shared IconDragState carries a drag from
// press to release: phase 0 is idle, 1 is pressed, 2 is dragging, and a list handles the drag only
// while sourceList points to it. A press takes a snapshot of the selection, each move finds the
// target again and repaints highlights, and the release ends the drag before it acts on the last
// target found. File targets lead to DropFiles, which asks for a name and writes icons or one
// library.
IconListDragHooks g_iconListDragHooks;

namespace {

// The library name last typed into the export dialogs during this run.
CString s_lastLibraryName;

// Reads the key as it is at this moment, not as of the last message handled; the high bit means
// down, which makes the returned short negative.
BOOL CtrlDown()
{
    return ::GetAsyncKeyState(VK_CONTROL) < 0;
}

// Can be called repeatedly: the pointer is nulled, and delete[] on null does nothing. OnLButtonUp
// relies on this, because it calls it after each release, drag or not.
void FreeIndexes(IconDragRecord& d)
{
    delete[] d.indexes;
    d.indexes = nullptr;
    d.count = 0;
}

// The selection into IconDragState's indexes (ascending, count + 2 entries).
void FillIndexes(IconDragRecord& d, const CIconListBox& list)
{
    FreeIndexes(d);
    const std::vector<int> selected = list.GetSelectedIndexes();
    const int count = static_cast<int>(static_cast<INT_PTR>(selected.size()));
    // The two extra entries are left unset, so readers must stop at count. With nothing selected
    // the array still exists, with a count of 0.
    d.indexes = new int[static_cast<size_t>(count) + 2];
    for (int i = 0; i < count; ++i) d.indexes[i] = selected[static_cast<size_t>(i)];
    d.count = count;
}

// Yields null for windows of other processes, for windows without a permanent CWnd object and for
// windows of another class, so callers can pass whatever handle lies under the cursor.
CIconListBox* IconListOf(HWND window)
{
    return IsOwnProcessWindow(window) ? dynamic_cast<CIconListBox*>(CWnd::FromHandlePermanent(window)) : nullptr;
}

// The icon list of an open library view whose window it is.
CIconListBox* LibraryViewListOf(HWND window)
{
    CIconListBox* list = IconListOf(window);
    return list && list->OwnerKind() == IIconListOwner::kLibraryView ? list : nullptr;
}

// Treats a list whose window does not exist as missing, so that callers need only a null check
// before they send messages to it or compare its handle.
CIconListBox* LibrarianIconList()
{
    CIconListBox* list = g_librarianIconLink ? g_librarianIconLink->GetIconList() : nullptr;
    return list && list->GetSafeHwnd() ? list : nullptr;
}

// librarianHighlight records which item carries the outline now. An unchanged index returns early,
// which spares a repaint on each mouse move; otherwise the old outline is removed before the new
// one is drawn. An index of -1 only removes.
void HighlightLibrarianItem(IconDragRecord& d, int index)
{
    CIconListBox* list = LibrarianIconList();
    if (d.librarianHighlight == index) return;
    if (list && d.librarianHighlight >= 0) list->HighlightDropItem(d.librarianHighlight, FALSE);
    d.librarianHighlight = index;
    if (list && index >= 0) list->HighlightDropItem(index, TRUE);
}

// Does the same for library views, where the list can change as well as the item, so both are
// compared. The old outline is erased in its own list before the record moves on; a null list
// always stores index -1.
void HighlightViewItem(IconDragRecord& d, CWnd* list, int index)
{
    if (d.highlightedViewList == list && d.highlightedViewIndex == index) return;
    if (auto* old = dynamic_cast<CIconListBox*>(d.highlightedViewList))
        if (old->GetSafeHwnd() && d.highlightedViewIndex >= 0) old->HighlightDropItem(d.highlightedViewIndex, FALSE);
    d.highlightedViewList = list;
    d.highlightedViewIndex = list ? index : -1;
    if (auto* now = dynamic_cast<CIconListBox*>(list))
        if (index >= 0) now->HighlightDropItem(index, TRUE);
}

// TrackIconDrag calls this on every move over an editor, so a frame that is already active is left
// alone instead of being activated again. A view outside an MDI child frame is ignored.
void BringFrameForward(CView* view)
{
    auto* child = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame());
    if (!child) return;
    auto* main = dynamic_cast<CMDIFrameWnd*>(child->GetParentFrame());
    if (main && main->MDIGetActive() == child) return;
    child->ActivateFrame(-1);
}

// Accepts a hit anywhere along the row, including its indent, its button and the space to its
// right, so the user need not aim at the label. Below the last node the result is null.
HTREEITEM TreeNodeAt(HWND tree, POINT screen)
{
    TVHITTESTINFO hit = {};
    hit.pt = screen;
    ::ScreenToClient(tree, &hit.pt);
    ::SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    return (hit.flags & (TVHT_ONITEM | TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT | TVHT_ONITEMBUTTON)) ? hit.hItem : nullptr;
}

// The first selected icon as a floating selection of the editor (its largest, deepest image).
void DropIconIntoEditor(CIconListBox& list, CIconView* view)
{
    const std::vector<int> selected = list.GetSelectedIndexes();
    const CIconGroup* icon = selected.empty() ? nullptr : list.GetGroup(selected.front());
    if (!icon || icon->GetImageCount() == 0) return;
    // Sorting works on a copy, so the images of the icon in the list keep their order. After the
    // sort the wanted image is the last one.
    CIconGroup sorted(icon);
    sorted.SortImages(TRUE);
    if (sorted.GetImageCount() == 0) return;
    CIconObject format(*sorted.GetImage(sorted.GetImageCount() - 1), FALSE);
    CDIB image;
    format.ExportToDib(image, 1);
    if (image.IsEmpty() || !::IsWindow(view->m_hWnd)) return;
    view->InsertDibAsSelection(image.m_hDib, nullptr);
    view->SetFocus();
}

// --- hooks of the file-list drags ---

int ItemFromPointHook(CWnd* iconList, POINT client)
{
    auto* list = dynamic_cast<CIconListBox*>(iconList);
    return list ? list->ItemFromPoint(client) : -1;
}

// The window check matters because the list object may exist while its window does not, and
// highlighting paints at once.
void HighlightHook(CWnd* iconList, int index, BOOL on)
{
    if (auto* list = dynamic_cast<CIconListBox*>(iconList))
        if (list->GetSafeHwnd()) list->HighlightDropItem(index, on);
}

// Compares handles only, so the window passed in may be of any kind; without a Librarian list the
// answer is FALSE.
BOOL IsLibrarianIconListHook(HWND window)
{
    CIconListBox* list = LibrarianIconList();
    return list && list->m_hWnd == window;
}

CWnd* FindLibraryViewListHook(HWND window)
{
    return LibraryViewListOf(window);
}

void AddToLibrarianHook()
{
    if (g_iconLibActions.addToLibrarian) g_iconLibActions.addToLibrarian();
}

// Works only for a list whose direct parent is a library view; for lists of other owners nothing
// happens.
void DropIntoLibraryViewHook(CWnd* iconList)
{
    auto* list = dynamic_cast<CIconListBox*>(iconList);
    auto* view = list ? dynamic_cast<CFileIclView*>(list->GetParent()) : nullptr;
    if (view) view->DropDraggedIcons();
}

// Removes the outline through the shared record, so a file-list drag and an icon drag use the same
// bookkeeping of the outlined item.
void ClearLibrarianHighlightsHook()
{
    HighlightLibrarianItem(IconDragState, -1);
}

void DropFilesHook(CIconListBox* list, BOOL toLibrarian)
{
    if (list) list->DropFiles(toLibrarian);
}

// The selected files of a file list, in list order.
void TakeDraggedFilesHook(CWnd* fileList, CStringArray& files)
{
    auto* list = dynamic_cast<CExplorerListCtrl*>(fileList);
    if (!list || !list->GetSafeHwnd()) return;
    // Starting at -1 finds the first selected item, and the walk ends when the list returns -1.
    // Entries without ELEMENT_FILE are skipped, and paths are appended to whatever the array
    // already holds.
    for (int i = list->GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list->GetNextItem(i, LVNI_SELECTED)) {
        const CExplorerElement* e = list->GetElement(i);
        if (e && (e->m_nFlags & ELEMENT_FILE)) files.Add(e->m_strPath);
    }
}

}  // namespace

// ------------------------------------------------------------------------------------ names

CString CleanIconFileName(const CString& name)
{
    CString clean;
    for (int i = 0; i < name.GetLength(); ++i) {
        const WCHAR c = name[i];
        const bool bad = c < 32 || c == u'\\' || c == u'/' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' ||
                         c == u'>' || c == u'|';
        clean += bad ? u'_' : c;
    }
    clean.Trim();
    clean.TrimRight(u". ");
    clean.TrimLeft(u" ");
    if (clean.IsEmpty() || !IsPlainFileName(clean)) clean = CString(u"_") + clean;
    if (clean == u"_") clean = u"Untitled";
    return clean;
}

// Accepts a bare name of 1 to 200 characters without path or wildcard characters, so a name that
// passes cannot lead out of the folder it is joined to. A trailing dot or space is refused because
// Windows drops it when it creates the file.
BOOL IsPlainFileName(const CString& name)
{
    if (name.IsEmpty() || name.GetLength() > 200) return FALSE;
    for (int i = 0; i < name.GetLength(); ++i) {
        const WCHAR c = name[i];
        if (c < 32 || c == u'\\' || c == u'/' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' ||
            c == u'|')
            return FALSE;
    }
    const WCHAR last = name[name.GetLength() - 1];
    if (last == u'.' || last == u' ') return FALSE;
    if (name == u"." || name == u"..") return FALSE;
    // reserved device names, with or without an extension
    CString stem = name;
    // Cuts at the first dot, not the last, so "nul.tar.gz" is compared as "NUL" and refused.
    const int dot = stem.Find(u'.');
    if (dot >= 0) stem = stem.Left(dot);
    stem.Trim();
    stem.MakeUpper();
    static const char16_t* const reserved[] = {u"CON", u"PRN", u"AUX", u"NUL", u"CLOCK$"};
    for (const char16_t* r : reserved)
        if (stem == r) return FALSE;
    // Only the digits 1 to 9 make a device name here: "com1.ico" is refused, while "COM10" has
    // five characters and passes.
    if (stem.GetLength() == 4 && (stem.Left(3) == u"COM" || stem.Left(3) == u"LPT") && stem[3] >= u'1' && stem[3] <= u'9')
        return FALSE;
    return TRUE;
}

CString DragBaseName(const CString& title)
{
    CString name = title;
    const int dot = name.Find(u'.');
    // The title is cut at its first dot only when at least two characters precede it:
    // "my.icons.icl" gives "My", while "a.icl" keeps its ending and gives "A.icl".
    if (dot >= 2) name = name.Left(dot);
    if (!name.IsEmpty()) {
        CString first = name.Left(1);
        first.MakeUpper();
        name = first + name.Mid(1);
    }
    return name;
}

// Must run before a file-list drag needs to reach an icon list. It does not set addToLibrarian in
// g_iconLibActions, which is why the callers here test that entry before they use it.
void InstallIconListDropHooks()
{
    g_listDropHooks.iconListItemFromPoint = ItemFromPointHook;
    g_listDropHooks.highlightIconListItem = HighlightHook;
    g_listDropHooks.isLibrarianIconList = IsLibrarianIconListHook;
    g_listDropHooks.findLibraryViewList = FindLibraryViewListHook;
    g_listDropHooks.addToLibrarian = AddToLibrarianHook;
    g_listDropHooks.dropIntoLibraryView = DropIntoLibraryViewHook;
    g_listDropHooks.clearLibrarianHighlights = ClearLibrarianHighlightsHook;
    g_iconLibActions.dropFiles = DropFilesHook;
    g_iconLibActions.takeDraggedFiles = TakeDraggedFilesHook;
}

// ------------------------------------------------------------------------------------ dialog 1205

CDialAddIconsToLib::CDialAddIconsToLib(CWnd* parent) : CDialExtractIconsDragDrop(IDD_ADD_ICONS_TO_LIBRARIAN, parent) {}

// ------------------------------------------------------------------------------------ press, click, drag

void CIconListBox::OnLButtonDown(UINT nFlags, CPoint point)
{
    IconDragRecord& d = IconDragState;
    d.viewList = nullptr;
    d.highlightedViewList = nullptr;
    // Claims the shared record for this list; the move, timer, key and release handlers compare
    // sourceList with themselves before they act.
    d.sourceList = this;
    SetFocus();
    d.newlySelected = FALSE;
    if (GetSelCount() == 1) {
        const std::vector<int> one = GetSelectedIndexes();
        // A single selected item becomes the start of a Shift range, however it came to be
        // selected. This has to be read before the code below changes the selection.
        if (!one.empty()) m_anchor = one.front();
    }
    const int item = ItemFromPoint(point);
    if (nFlags & MK_CONTROL) {
        if (item >= 0) {
            if (GetSel(item) <= 0) {
                SetSel(item, TRUE);
                // Tells OnLButtonUp that this press made the selection. Without it the same
                // Ctrl+click would select the item on press and could deselect it again on
                // release.
                d.newlySelected = TRUE;
            }
            m_anchor = item;
        }
    } else if (nFlags & MK_SHIFT) {
        if (item >= 0 && GetSel(item) <= 0) {
            if (m_anchor >= 0)
                SendMessage(LB_SELITEMRANGEEX, static_cast<WPARAM>(std::min(m_anchor, item)), std::max(m_anchor, item));
            else
                SetSel(item, TRUE);
            m_anchor = item;
        }
    }
    FillIndexes(d, *this);
    if (item >= 0 && GetSel(item) > 0) {
        // the list box does not see this press, so a multiple selection survives it
        d.pressX = point.x;
        d.pressY = point.y;
        d.phase = 1;
        return;
    }
    // The press reaches the list box only here: on empty space, or as a plain press on an
    // unselected item. Default may change the selection, so the snapshot and the item under the
    // point are both taken again afterwards.
    FreeIndexes(d);
    Default();
    FillIndexes(d, *this);
    const int after = ItemFromPoint(point);
    if (after >= 0 && GetSel(after) > 0) {
        d.pressX = point.x;
        d.pressY = point.y;
        d.phase = 1;
    } else {
        FreeIndexes(d);
    }
}

void CIconListBox::OnMouseMove(UINT, CPoint point)
{
    IconDragRecord& d = IconDragState;
    if (d.sourceList != this || d.phase == 0) {
        Default();
        return;
    }
    if (d.phase == 1) {
        // The press becomes a drag only outside this small box, so a slightly shaky click stays a
        // click. Pressed at x = 100, the positions 95 to 104 are inside and 105 starts the drag.
        const BOOL inside = point.x >= d.pressX - 5 && point.x < d.pressX + 5 && point.y >= d.pressY - 5 && point.y < d.pressY + 5;
        if (inside) return;
        // The phase is still 1 during this call, so OnCaptureChanged does not take a change of
        // capture caused by it for the end of a drag.
        SetCapture();
        d.phase = 2;
        // Clears what an earlier drag left behind. The highlight helpers compare with these
        // values, so a stale index would make them erase or skip an outline wrongly.
        d.librarianIndex = -1;
        d.librarianHighlight = -1;
        d.viewIndex = -1;
        d.highlightedViewIndex = -1;
        d.viewList = nullptr;
        d.highlightedViewList = nullptr;
        d.treeNode = nullptr;
        d.highlightedTreeNode = nullptr;
        d.dropTree = nullptr;
        d.dropTreeItem = nullptr;
        d.fileList = nullptr;
        d.iconView = nullptr;
        d.kind = kDragNone;
        ResetDragAutoScroll();
        // Mouse moves stop while the pointer rests, so scrolling near an edge needs the timer to
        // go on.
        m_dragTimer = SetTimer(kDragTimerId, kDragTimerPeriod, nullptr);
    }
    POINT screen = point;
    ::ClientToScreen(m_hWnd, &screen);
    TrackIconDrag(screen);
}

// Finds the target afresh for each position: the result fields are reset, the first matching
// branch fills them in, and then the cursor and outlines follow. Without a match kind stays
// kDragNone and dropAllowed FALSE. The highlighted fields are not reset, since they record what is
// painted now. DropIconDrag acts on the fields left by the last call.
void CIconListBox::TrackIconDrag(POINT screen)
{
    IconDragRecord& d = IconDragState;
    const int sourceKind = OwnerKind();
    HWND w = DropWindowAt(screen);
    d.viewList = nullptr;
    d.viewIndex = -1;
    d.dropAllowed = FALSE;
    d.kind = kDragNone;
    d.treeNode = nullptr;
    d.librarianIndex = -1;
    d.fileList = nullptr;
    d.iconView = nullptr;
    // Copy starts as FALSE for icons from the Librarian or a library view and as TRUE otherwise.
    // File and editor targets below force it to TRUE.
    d.copy = sourceKind == IIconListOwner::kLibrarian ? FALSE : TRUE;
    if (sourceKind != IIconListOwner::kLibrarian) d.copy = sourceKind == IIconListOwner::kLibraryView ? FALSE : TRUE;
    BOOL refusedAtOnce = FALSE;
    CWnd* wnd = IsOwnProcessWindow(w) ? CWnd::FromHandlePermanent(w) : nullptr;
    CWnd* tree = nullptr;
    // While this holds, a drag out of the Librarian finds no target at all, because every branch
    // below is skipped.
    const BOOL librarianOpenInWindow = sourceKind == IIconListOwner::kLibrarian && g_librarianIconLink &&
                                       g_librarianIconLink->IsLibraryOpenInWindow();
    if (wnd && !librarianOpenInWindow) {
        CIconListBox* librarianIcons = LibrarianIconList();
        const LRESULT listKind = AskDropKind(w, WM_QV_QUERYLISTKIND);
        const LRESULT treeKind = AskDropKind(w, WM_QV_QUERYTREEKIND);
        POINT client = screen;
        ::ScreenToClient(w, &client);
        if (sourceKind == IIconListOwner::kLibrarian && w == m_hWnd) {
            d.kind = kDragLibrarianList;
            d.librarianIndex = ItemFromPoint(client);
            // The item with the caret is no target in the Librarian's own list. Empty space gives
            // -1, which differs from a real caret index, so a drop there is allowed without a
            // target item.
            if (d.librarianIndex == GetCaretIndex()) {
                d.librarianIndex = -1;
                refusedAtOnce = TRUE;
            } else {
                d.dropAllowed = TRUE;
            }
        } else if (sourceKind != IIconListOwner::kLibrarian && librarianIcons && w == librarianIcons->m_hWnd) {
            d.kind = kDragLibrarianList;
            d.librarianIndex = librarianIcons->ItemFromPoint(client);
            d.dropAllowed = TRUE;
        } else if (sourceKind != IIconListOwner::kLibrarian && listKind == kListOfLibrarian) {
            d.kind = kDragLibrarianFiles;
            d.copy = TRUE;
            d.dropAllowed = TRUE;
        } else if (listKind == kListOfBrowser && FindExplorerListCtrl(wnd)) {
            d.kind = kDragBrowserFiles;
            d.fileList = wnd;
            d.copy = TRUE;
            d.dropAllowed = TRUE;
        } else if (AskDropKind(w, WM_QV_QUERYVIEWKIND) == kViewIconEditor && dynamic_cast<CIconView*>(wnd)) {
            auto* view = dynamic_cast<CIconView*>(wnd);
            BringFrameForward(view);
            d.iconView = view;
            d.kind = kDragIconEditor;
            d.copy = TRUE;
            d.dropAllowed = TRUE;
        } else if (treeKind == kTreeOfLibrarian) {
            tree = wnd;
            HTREEITEM node = TreeNodeAt(w, screen);
            IListDropHost* host = FindListDropHost(wnd);
            // Only a node that its host reports as kind 5 takes the drop; over other nodes the
            // tree refuses it and nothing is outlined.
            if (node && host && host->GetTreeItemKind(node) == 5) {
                d.treeNode = node;
                d.kind = kDragLibrarianTree;
                d.dropAllowed = TRUE;
            }
        } else if (CIconListBox* viewList = LibraryViewListOf(w)) {
            // The view may be the source list itself, so icons can be dropped within one library.
            // An index of -1 means the pointer is not on an item.
            d.kind = kDragLibraryView;
            d.viewList = viewList;
            d.viewIndex = viewList->ItemFromPoint(client);
            d.dropAllowed = TRUE;
        }
    }
    if (!d.dropAllowed)
        ::SetCursor(NoDropCursor());
    else
        ::SetCursor(DragCursor(d.copy || CtrlDown(), d.count));
    (void)refusedAtOnce;
    // The tree is passed on only together with an accepted node, so moving to a refused place also
    // takes the mark away.
    MoveTreeDropHighlight(d.treeNode ? tree : nullptr, d.treeNode);
    d.highlightedTreeNode = d.treeNode;
    HighlightLibrarianItem(d, d.kind == kDragLibrarianList ? d.librarianIndex : -1);
    HighlightViewItem(d, d.viewList, d.viewIndex);
}

void CIconListBox::OnTimer(UINT_PTR nIDEvent)
{
    if (IconDragState.sourceList != this || IconDragState.phase != 2 || nIDEvent != kDragTimerId) {
        Default();
        return;
    }
    POINT screen;
    ::GetCursorPos(&screen);
    DragAutoScrollTick(screen);
}

// Updates the cursor when Ctrl changes while the mouse is still. d.copy stays untouched, so
// letting go of Ctrl restores the former cursor; DropIconDrag reads the key again for the drop
// itself.
BOOL CIconListBox::OnDragCtrlKey(UINT nChar, BOOL down)
{
    const IconDragRecord& d = IconDragState;
    if (nChar != VK_CONTROL || d.sourceList != this || d.phase != 2) return FALSE;
    if (!d.dropAllowed)
        ::SetCursor(NoDropCursor());
    else
        ::SetCursor(DragCursor(down || d.copy, d.count));
    return TRUE;
}

void CIconListBox::OnKeyUp(UINT nChar, UINT, UINT)
{
    if (OnDragCtrlKey(nChar, FALSE)) return;
    Default();
}

void CIconListBox::EndIconDrag()
{
    IconDragRecord& d = IconDragState;
    ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));  // IDC_ARROW
    if (m_dragTimer) KillTimer(m_dragTimer);
    m_dragTimer = 0;
    // Must come before ReleaseCapture, which sends WM_CAPTURECHANGED at once. With the phase still
    // 2, OnCaptureChanged would treat this as a cancelled drag and free the indexes and clear the
    // target view before the drop uses them.
    d.phase = 0;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
}

void CIconListBox::OnCaptureChanged(CWnd* pWnd)
{
    IconDragRecord& d = IconDragState;
    // another window took the mouse: the drag ends without a drop
    if (d.sourceList == this && d.phase == 2 && (!pWnd || pWnd->GetSafeHwnd() != m_hWnd)) {
        // With the phase at 0, the button release that may still follow finds no drag and drops
        // nothing.
        d.phase = 0;
        if (m_dragTimer) KillTimer(m_dragTimer);
        m_dragTimer = 0;
        MoveTreeDropHighlight(nullptr, nullptr);
        HighlightLibrarianItem(d, -1);
        HighlightViewItem(d, nullptr, -1);
        FreeIndexes(d);
    }
    Default();
}

// Esc during an icon drag: the mouse is let go, which ends the drag without a drop
LRESULT CIconListBox::OnCancelDrag(WPARAM, LPARAM)
{
    const IconDragRecord& d = IconDragState;
    // Unlike EndIconDrag, this leaves the phase at 2 on purpose of the release below:
    // OnCaptureChanged then stops the timer, removes the outlines and frees the indexes.
    if (d.sourceList != this || d.phase != 2) return FALSE;
    ::ReleaseCapture();
    ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));  // IDC_ARROW
    return TRUE;
}

void CIconListBox::OnLButtonUp(UINT nFlags, CPoint point)
{
    IconDragRecord& d = IconDragState;
    if (d.sourceList == this && d.phase == 1) {
        d.phase = 0;
        const int item = ItemFromPoint(point);
        // A release with Shift changes nothing, because the press has already selected the range.
        if (item >= 0 && !(nFlags & MK_SHIFT)) {
            if (nFlags & MK_CONTROL) {
                // Ctrl+click toggles an item off only if it was selected before the press and is
                // not the last one. With three items selected, a click on one leaves two; with one
                // selected it stays.
                if (!d.newlySelected && GetSel(item) > 0 && GetSelCount() > 1) SetSel(item, FALSE);
            } else {
                // A press on one of several selected items keeps them all in case a drag follows.
                // If none did, the click now reduces the selection to that item; when it is
                // already the only one, nothing is touched.
                const BOOL onlyOne = d.count == 1 && d.indexes && d.indexes[0] == item;
                if (!onlyOne) {
                    SetSel(-1, FALSE);
                    SetSel(item, TRUE);
                }
            }
        }
    } else if (d.sourceList == this && d.phase == 2) {
        // Ending first gives back the mouse and stops the timer, so the dialogs a drop can open do
        // not run under capture.
        EndIconDrag();
        DropIconDrag();
    }
    // Comes after the drop, so the record keeps the dragged selection for as long as the drop
    // runs.
    FreeIndexes(d);
    Default();
}

void CIconListBox::DropIconDrag()
{
    IconDragRecord& d = IconDragState;
    // Has to be saved first, because HighlightViewItem below resets highlightedViewList to null.
    CWnd* targetView = d.highlightedViewList;
    MoveTreeDropHighlight(nullptr, nullptr);
    d.highlightedTreeNode = nullptr;
    HighlightLibrarianItem(d, -1);
    HighlightViewItem(d, nullptr, -1);
    if (!d.dropAllowed) return;
    // Ctrl counts as it is at release, not as it was when the drag began or last moved.
    if (CtrlDown()) d.copy = TRUE;
    switch (d.kind) {
    case kDragLibrarianFiles:
    case kDragBrowserFiles:
        DropFiles(d.kind == kDragLibrarianFiles);
        break;
    case kDragIconEditor:
        if (auto* view = dynamic_cast<CIconView*>(d.iconView)) DropIconIntoEditor(*this, view);
        d.iconView = nullptr;
        break;
    case kDragLibrarianList:
    case kDragLibrarianTree:
    case kDragLibraryView: {
        // A target view exists only for kDragLibraryView, since TrackIconDrag leaves it null for
        // the two Librarian kinds. Those take the other branch, where a program view first
        // supplies the base name.
        auto* viewList = dynamic_cast<CIconListBox*>(targetView);
        auto* view = viewList ? dynamic_cast<CFileIclView*>(viewList->GetParent()) : nullptr;
        if (view && view->GetDocument()) {
            d.baseName = DragBaseName(view->GetDocument()->GetTitle());
            view->DropDraggedIcons();
        } else {
            if (auto* program = dynamic_cast<CFileExeView*>(GetParent()))
                if (program->GetDocument()) d.baseName = DragBaseName(program->GetDocument()->GetTitle());
            if (g_iconLibActions.addToLibrarian) g_iconLibActions.addToLibrarian();
        }
        break;
    }
    default:
        break;
    }
}

// ------------------------------------------------------------------------------------ DropFiles

void CIconListBox::DropFiles(BOOL toLibrarian)
{
    const int ownerKind = OwnerKind();
    CWnd* parent = GetParent();
    // the initial name: the parent's file without folder and extension
    CString name;
    if (ownerKind == IIconListOwner::kLibrarian) {
        if (g_librarianIconLink) {
            CString folder, file;
            SplitPath(g_librarianIconLink->GetLibraryPath(), folder, file);
            name = StripExtension(file);
        }
    } else if (auto* view = dynamic_cast<CView*>(parent)) {
        const CDocument* doc = view->GetDocument();
        if (doc && !doc->GetPathName().IsEmpty()) {
            CString folder, file;
            SplitPath(doc->GetPathName(), folder, file);
            name = StripExtension(file);
        } else {
            // A document that has no file yet offers the library name last entered in this run,
            // which may be empty.
            name = s_lastLibraryName;
        }
    }
    // the folder
    CString folder;
    if (toLibrarian) {
        CWnd* bar = g_librarianIconLink ? g_librarianIconLink->GetBarWindow() : nullptr;
        if (auto* owner = dynamic_cast<IFileListOwner*>(bar)) folder = owner->GetFileListOwnerFolder();
    } else {
        // The target comes from the drag record, so this path needs fileList set by TrackIconDrag
        // or another drag; a list not owned by a browser ends the export quietly.
        auto* list = dynamic_cast<CExplorerListCtrl*>(IconDragState.fileList);
        const IFileListOwner* owner = list ? list->GetOwnerInterface() : nullptr;
        if (!owner || owner->GetFileListOwnerKind() != IFileListOwner::kBrowser) return;
        folder = list->GetOwnerFolder();
    }
    if (folder.IsEmpty()) return;
    const std::vector<int> selected = GetSelectedIndexes();
    if (selected.empty()) return;
    // Choice 1 writes all selected icons into one library and is preset for several icons; a
    // single icon starts with 0, separate icon files. The dialog can change it.
    int choice = selected.size() > 1 ? 1 : 0;
    // Only a refusal to replace an existing file repeats the loop, and the dialog then opens with
    // the name and choice entered before.
    for (;;) {
        INT_PTR answer;
        if (toLibrarian) {
            CDialAddIconsToLib dialog(this);
            dialog.m_fileName = name;
            dialog.m_mode = choice;
            answer = dialog.DoModal();
            name = dialog.m_fileName;
            choice = dialog.m_mode;
        } else {
            CDialExtractIconsDragDrop dialog(this);
            dialog.m_fileName = name;
            dialog.m_mode = choice;
            answer = dialog.DoModal();
            name = dialog.m_fileName;
            choice = dialog.m_mode;
        }
        if (answer != IDOK) return;
        if (choice == 1) {
            if (name != s_lastLibraryName) s_lastLibraryName = name;
            CString typed = name;
            typed.Trim();
            if (typed.IsEmpty() || !IsPlainFileName(typed)) {
                ::MessageBeep(MB_OK);
                return;
            }
            // The extension is always .icl: "tools" and "tools.icl" both give "tools.icl". A name
            // with nothing left after this is refused with a beep.
            typed = StripExtension(typed);
            typed.Trim();
            if (typed.IsEmpty()) {
                ::MessageBeep(MB_OK);
                return;
            }
            CString path = folder;
            // Reading the last character is valid because an empty folder has returned above. A
            // root such as "D:\" already ends in a backslash and gets no second one.
            if (path[path.GetLength() - 1] != u'\\') path += u'\\';
            path += typed + u".icl";
            if (FileExists(path) &&
                ReportUserMessage(IDS_REPLACE_LIBRARIAN_FILE, MB_YESNO | MB_ICONEXCLAMATION, {path.GetString()}) != IDYES)
                continue;
            std::vector<int> indexes(selected.begin(), selected.end());
            indexes.push_back(0);
            // Counts the selection without the 0 just appended, so the writers receive one entry
            // more in the array than count says.
            const int count = static_cast<int>(static_cast<INT_PTR>(selected.size()));
            if (auto* library = dynamic_cast<CFileIclView*>(parent))
                library->WriteLibraryFile(path, indexes.data(), count);
            else if (auto* program = dynamic_cast<CFileExeView*>(parent))
                program->WriteIconsAsLibrary(path, indexes.data(), count);
            else if (ownerKind == IIconListOwner::kLibrarian && g_iconListDragHooks.writeLibrarianLibrary)
                g_iconListDragHooks.writeLibrarianLibrary(path, indexes.data(), count);
            return;
        }
        // Each icon gets a file named after itself. A missing icon or an empty path skips that
        // one, and the others are still written.
        for (int index : selected) {
            CIconGroup* icon = GetGroup(index);
            if (!icon) continue;
            const CString path = MakeUniqueFileName(folder, CleanIconFileName(icon->m_strName), u"ico");
            if (!path.IsEmpty()) icon->SaveAsIco(path);
        }
        return;
    }
}
