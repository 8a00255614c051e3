// The drag of file-list items: identification of the target, the drop table and the drop, shell
// drops and the list's context menu.
#include "browser/DropTable.h"
#include "browser/ExplorerElement.h"
#include "browser/FileListCtrl.h"
#include "browser/ListDrag.h"
#include "common/FileKinds.h"
#include "common/PathUtils.h"
#include "common/ShellFiles.h"
#include "common/SystemInfo.h"
#include "common/UserMessages.h"
#include "fx/FrameWnd.h"
#include "fx/MDIFrameWnd.h"
#include "fx/WaitCursor.h"
#include "fx/WinApp.h"
#include "globals/AppGlobals.h"
#include "globals/IconDragState.h"
#include "iconeditor/IconView.h"
#include "iconmodel/IconFromImage.h"
#include "iconmodel/IconObject.h"
#include "image/Dib.h"
#include "resources/dragdrop_ids.h"
#include <shellapi.h>

// Carries a drag of file-list items from start to drop through one shared record, IconDragState.
// BeginFileListDrag clears and fills it, TrackFileListDrag works out the target anew at each call,
// and DropFileListDrag turns the last tracked target into an action through kDropTable;
// CancelFileListDrag stops without an action. Windows under the cursor are told apart by their
// answers to query messages, and icon lists by the hooks, which are tested for null before use.
// Shell drops and the context menu stand apart from that record and share the owner, host and
// hit-test helpers.
ListDropHooks g_listDropHooks;

namespace {

// Gives -1 for a null list or one without an owner; FileDropRuleFor turns that into kDropNothing.
int OwnerKindOf(const CExplorerListCtrl* list)
{
    const IFileListOwner* owner = list ? list->GetOwnerInterface() : nullptr;
    return owner ? owner->GetFileListOwnerKind() : -1;
}

// The selected items that are not the parent entry.
int CountDraggedItems(CExplorerListCtrl* list)
{
    // A selection of the parent entry alone counts 0, and BeginFileListDrag then starts no drag.
    int count = 0;
    for (int i = list->GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list->GetNextItem(i, LVNI_SELECTED)) {
        const CExplorerElement* e = list->GetElement(i);
        if (e && !(e->m_nFlags & ELEMENT_PARENT)) ++count;
    }
    return count;
}

// The point is passed by value, so the caller's screen point stays usable for further conversions.
POINT ToClient(HWND window, POINT screen)
{
    ::ScreenToClient(window, &screen);
    return screen;
}

HTREEITEM TreeItemAt(HWND tree, POINT screen)
{
    TVHITTESTINFO hit = {};
    hit.pt = ToClient(tree, screen);
    ::SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    // The indent, the button and the space right of the label count as the node too, so the whole
    // row takes a drop. Empty space below the last node gives null.
    return (hit.flags & (TVHT_ONITEM | TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT | TVHT_ONITEMBUTTON)) ? hit.hItem : nullptr;
}

UINT DriveTypeOf(const CString& root)
{
    // An installed hook replaces the system call entirely, so drive checks can be answered without
    // the real drive.
    return g_listDropHooks.driveType ? g_listDropHooks.driveType(root) : ::GetDriveTypeW(root);
}

// A folder-tree destination that takes no files: too short, a drive root that is missing or a
// CD-ROM, and (checkDrive) any path on a CD-ROM drive.
BOOL TreeDestinationRefused(const CString& destination, BOOL checkDrive)
{
    // Also guards the reads of destination[1] below, and refuses the empty path that a missing
    // host or node gives.
    if (destination.GetLength() < 2) return TRUE;
    // "D:" is tested as "D:\" because Windows takes a bare drive as the current folder on that
    // drive.
    if (destination.GetLength() == 2 && destination[1] == u':') {
        const CString root = destination + u"\\";
        if (!FolderExists(root) || DriveTypeOf(root) == DRIVE_CDROM) return TRUE;
    }
    // "D:\Music" is judged by its root "D:\". A network path has a backslash at index 1 and skips
    // this test.
    if (checkDrive && destination[1] == u':' && DriveTypeOf(destination.Left(2) + u"\\") == DRIVE_CDROM) return TRUE;
    return FALSE;
}

// The destination as a folder text: a bare drive gets its backslash.
CString AsFolder(const CString& destination)
{
    if (destination.GetLength() == 2 && destination[1] == u':') return destination + u"\\";
    return destination;
}

// Clears the target fields that a move fills again.
void ResetTargetFields(IconDragRecord& d)
{
    // The highlighted icon-list pair is left alone here, since RemoveIconListHighlight needs it
    // later to switch off the old highlight.
    d.target = kDragNone;
    d.listUnderCursor = nullptr;
    d.listItemUnderCursor = -1;
    d.treeUnderCursor = nullptr;
    d.treeItemUnderCursor = nullptr;
}

void RemoveIconListHighlight(IconDragRecord& d)
{
    // Works from the pair that was really highlighted, which may differ by now from viewList and
    // viewIndex. Both fields are reset even when the hook is null, so a second call does nothing.
    if (d.highlightedViewList && d.highlightedViewIndex >= 0 && g_listDropHooks.highlightIconListItem)
        g_listDropHooks.highlightIconListItem(d.highlightedViewList, d.highlightedViewIndex, FALSE);
    d.highlightedViewList = nullptr;
    d.highlightedViewIndex = -1;
}

// A file list under the cursor (browser or Librarian): the item there and its highlight; FALSE
// when the drop is refused (a file or no item of the source list itself).
BOOL TrackListItem(IconDragRecord& d, CExplorerListCtrl* source, CExplorerListCtrl* target, POINT screen)
{
    const int item = target->DropItemFromPoint(ToClient(target->m_hWnd, screen));
    d.listUnderCursor = target;
    d.listItemUnderCursor = item;
    // A folder item takes the drop in any list, the source included.
    if (IsFolderItem(target->GetElement(item))) {
        MoveListDropHighlight(target, item);
        return TRUE;
    }
    MoveListDropHighlight(nullptr, -1);
    // In another list, a file or empty space stands for the folder that list shows. In the source
    // list that would be the folder the items already come from.
    return target != source;
}

// The first selected file of the list; empty when the first selected item is no file.
CString FirstSelectedFile(CExplorerListCtrl* list)
{
    // Looks at the first selected item alone: a folder selected ahead of a file gives an empty
    // path, and the icon editor then refuses the drop.
    const int first = list->GetNextItem(-1, LVNI_SELECTED);
    const CExplorerElement* e = list->GetElement(first);
    return e && (e->m_nFlags & ELEMENT_FILE) ? e->m_strPath : CString();
}

// The frame holding the view comes forward when it is not the active one.
void BringViewForward(CView* view)
{
    CFrameWnd* frame = view->GetParentFrame();
    auto* child = dynamic_cast<CMDIChildWnd*>(frame);
    if (!child) return;
    auto* main = dynamic_cast<CMDIFrameWnd*>(child->GetParentFrame());
    // TrackFileListDrag comes here on every move over an editor, so an already active frame must
    // not be activated again.
    if (main && main->MDIGetActive() == child) return;
    child->ActivateFrame(-1);
}

// The target and libraryNode together are the key of a row; the owner kind of the source list is
// the index into rule.
struct DropRow {
    int target;
    BOOL libraryNode;
    FileDropRule rule[3];  // browser, Librarian, found files
};

// What a drop does. Found files over a browser tree are copied as onto a browser list; Librarian
// items over the trash node go to the trash.
const DropRow kDropTable[] = {
    {kFileDropBrowserList, FALSE, {{kDropCopyToFolder, FALSE, FALSE}, {kDropCopyToFolder, TRUE, TRUE}, {kDropCopyToFolder, TRUE, TRUE}}},
    {kFileDropBrowserTree, FALSE, {{kDropCopyToFolder, FALSE, FALSE}, {kDropCopyToFolder, FALSE, TRUE}, {kDropCopyToFolder, TRUE, TRUE}}},
    {kFileDropLibrarianList, FALSE, {{kDropCopyToFolder, TRUE, TRUE}, {kDropCopyToFolder, TRUE, FALSE}, {kDropNothing, FALSE, FALSE}}},
    {kFileDropLibrarianTree, FALSE, {{kDropCopyToFolder, TRUE, TRUE}, {kDropCopyToFolder, TRUE, FALSE}, {kDropNothing, FALSE, FALSE}}},
    {kFileDropLibrarianTree, TRUE, {{kDropAddToLibrarian, FALSE, FALSE}, {kDropAddToLibrarian, FALSE, FALSE}, {kDropNothing, FALSE, FALSE}}},
    {kFileDropIconEditor, FALSE, {{kDropIntoIconEditor, FALSE, FALSE}, {kDropIntoIconEditor, FALSE, FALSE}, {kDropIntoIconEditor, FALSE, FALSE}}},
    {kFileDropLibrarianIcons, FALSE, {{kDropAddToLibrarian, FALSE, FALSE}, {kDropAddToLibrarian, FALSE, FALSE}, {kDropAddToLibrarian, FALSE, FALSE}}},
    {kFileDropLibraryView, FALSE, {{kDropIntoLibraryView, FALSE, FALSE}, {kDropIntoLibraryView, FALSE, FALSE}, {kDropIntoLibraryView, FALSE, FALSE}}},
    {kFileDropTrash, FALSE, {{kDropNothing, FALSE, FALSE}, {kDropToTrash, FALSE, FALSE}, {kDropNothing, FALSE, FALSE}}},
};

// Ends the mouse side of the drag only. The target, path and view fields of IconDragState survive,
// because DropFileListDrag calls this first and reads them afterwards.
void EndDragState(CExplorerListCtrl* source)
{
    if (source->m_nDragTimer && source->m_hWnd) source->KillTimer(source->m_nDragTimer);
    source->m_nDragTimer = 0;
    // Must be cleared before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED
    // before it returns, and a CancelFileListDrag called from there then stops at its flag test
    // instead of wiping the record the drop still needs.
    source->m_bDragging = 0;
    // Capture that another window has taken meanwhile is left with it.
    if (::GetCapture() == source->m_hWnd) ::ReleaseCapture();
    ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));  // IDC_ARROW
    MoveTreeDropHighlight(nullptr, nullptr);
    MoveListDropHighlight(nullptr, -1);
}

// Also used by BeginFileListDrag to start from an empty record. The highlight goes first, while
// the fields that name it are still filled.
void ResetAfterDrop(IconDragRecord& d)
{
    RemoveIconListHighlight(d);
    ResetTargetFields(d);
    d.kind = kDragNone;
    d.iconView = nullptr;
    d.draggedFile.Empty();
    d.libraryPath.Empty();
    d.viewList = nullptr;
    d.viewIndex = -1;
    d.librarianIndex = -1;
    d.fileList = nullptr;
    d.count = 0;
    d.dropAllowed = FALSE;
    d.copy = FALSE;
    ResetDragAutoScroll();
}

}  // namespace

// The editor's format width picks the image to load, with 0 passed when there is no current
// format. A failed load or an empty image leaves the editor and the focus as they were; an empty
// mask is passed on as null.
void DropFileIntoEditor(CIconView* view, const CString& path)
{
    const CIconObject* format = view->GetCurrentFormat();
    CDIB image, mask;
    if (!LoadImageWithCompanion(path, format ? format->m_nWidth : 0, image, mask) || image.IsEmpty()) return;
    view->InsertDibAsSelection(image.m_hDib, mask.IsEmpty() ? nullptr : mask.m_hDib);
    view->SetFocus();
}

IListDropHost* FindListDropHost(CWnd* window)
{
    // FromHandlePermanent returns only wrappers that already exist, so the cast sees the real
    // class. A window without one is passed over and the walk goes on upwards.
    for (HWND h = window ? window->GetSafeHwnd() : nullptr; h; h = ::GetParent(h)) {
        if (auto* host = dynamic_cast<IListDropHost*>(CWnd::FromHandlePermanent(h))) return host;
    }
    return nullptr;
}

CExplorerListCtrl* FindExplorerListCtrl(CWnd* window)
{
    HWND h = window ? window->GetSafeHwnd() : nullptr;
    // The handle may come from a hit test on the whole screen, so windows of other processes are
    // turned away before the handle map is asked.
    if (!IsOwnProcessWindow(h)) return nullptr;
    auto* list = dynamic_cast<CExplorerListCtrl*>(CWnd::FromHandlePermanent(h));
    return list && OwnerKindOf(list) == IFileListOwner::kBrowser ? list : nullptr;
}

// Example: kFileDropBrowserList with source kind 1 gives a copy with rename and forceCopy both
// TRUE, while kind 0 leaves both FALSE, so the mode found during the drag stands. A pair without a
// row, such as a browser list with libraryNode TRUE, gives kDropNothing.
FileDropRule FileDropRuleFor(int target, BOOL libraryNode, int sourceKind)
{
    if (sourceKind < 0 || sourceKind > 2) return FileDropRule{kDropNothing, FALSE, FALSE};
    for (const DropRow& row : kDropTable)
        if (row.target == target && row.libraryNode == libraryNode) return row.rule[sourceKind];
    return FileDropRule{kDropNothing, FALSE, FALSE};
}

// Tests the full bounds of each item, not just its icon and label. Without a window, or when no
// item matches, the result is -1; if bounds overlap, the lowest index wins.
int CExplorerListCtrl::DropItemFromPoint(POINT client) const
{
    if (!GetSafeHwnd()) return -1;
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i) {
        RECT r = {};
        // LVM_GETITEMRECT reads the wanted part of the item from left before it writes the
        // rectangle, so this must be set again for each item.
        r.left = LVIR_BOUNDS;
        if (!::SendMessageW(m_hWnd, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r))) continue;
        // An item without an element is passed over, so a result other than -1 had an element at
        // the time of the test.
        if (::PtInRect(&r, client) && GetElement(i)) return i;
    }
    return -1;
}

BOOL BeginFileListDrag(CExplorerListCtrl* source)
{
    // A trash list is never a source, and a second start during a running drag is refused so that
    // the record and the timer are not overwritten.
    if (!source || !source->m_hWnd || source->m_bTrashList || source->m_bDragging) return FALSE;
    const int count = CountDraggedItems(source);
    if (count == 0) return FALSE;
    IconDragRecord& d = IconDragState;
    // Must come before the fields are filled, since it clears fileList and count.
    ResetAfterDrop(d);
    d.fileList = source;
    d.count = count;
    // ResetAfterDrop does not touch these four fields, so a new drag sets them itself.
    d.dropTree = nullptr;
    d.dropTreeItem = nullptr;
    d.dropList = nullptr;
    d.dropListItem = -1;
    source->m_bDragging = 1;
    source->SetCapture();
    // The returned id is kept for EndDragState; 0, for a timer that could not be made, means there
    // is nothing to kill.
    source->m_nDragTimer = source->SetTimer(kDragTimerId, kDragTimerPeriod, nullptr);
    return TRUE;
}

void TrackFileListDrag(CExplorerListCtrl* source, POINT screen)
{
    IconDragRecord& d = IconDragState;
    // Each call starts from no target, so a window left behind cannot receive the drop.
    ResetTargetFields(d);
    // The high bit of the key state makes the value negative while Ctrl is down. This is only a
    // first choice: several targets below replace it.
    d.copy = ::GetAsyncKeyState(VK_CONTROL) < 0 ? kFileDragCopyCtrl : kFileDragMove;
    d.viewList = nullptr;
    d.viewIndex = -1;
    // Librarian and found items dropped on a browser list or tree are copied whether or not Ctrl
    // is down.
    const BOOL forcedBySource = source->m_bLibrarianList || source->m_bSearchList;
    const int sourceKind = OwnerKindOf(source);
    IListDropHost* sourceHost = FindListDropHost(source->GetParent());
    HWND w = DropWindowAt(screen);
    // Stays null for a window of another process, so the casts and host lookups below find nothing
    // there.
    CWnd* wnd = IsOwnProcessWindow(w) ? CWnd::FromHandlePermanent(w) : nullptr;
    int target = kDragNone;
    if (w && ::IsWindow(w)) {
        const LRESULT listKind = AskDropKind(w, WM_QV_QUERYLISTKIND);
        // A window that has answered as a list is not asked whether it is a tree.
        const LRESULT treeKind = listKind ? 0 : AskDropKind(w, WM_QV_QUERYTREEKIND);
        if (listKind == kListOfBrowser) {
            MoveTreeDropHighlight(nullptr, nullptr);
            if (CExplorerListCtrl* list = FindExplorerListCtrl(wnd)) {
                target = kFileDropBrowserList;
                if (forcedBySource) d.copy = kFileDragCopyForced;
                // TrackListItem may refuse after the target is set, so the target is taken back
                // here.
                if (!TrackListItem(d, source, list, screen)) target = kDragNone;
            }
        } else if (treeKind == kTreeOfBrowser) {
            MoveListDropHighlight(nullptr, -1);
            // Without a host the path of a node could not be read at the drop, so the tree then
            // takes nothing.
            HTREEITEM node = FindListDropHost(wnd) ? TreeItemAt(w, screen) : nullptr;
            if (node) {
                target = kFileDropBrowserTree;
                if (forcedBySource) d.copy = kFileDragCopyForced;
                d.treeUnderCursor = wnd;
                d.treeItemUnderCursor = node;
                MoveTreeDropHighlight(wnd, node);
            }
        } else if (listKind == kListOfLibrarian) {
            MoveTreeDropHighlight(nullptr, nullptr);
            auto* list = dynamic_cast<CExplorerListCtrl*>(wnd);
            IListDropHost* host = FindListDropHost(wnd);
            const int node = host ? host->GetSelectedNodeKind() : 0;
            // Found files cannot be dropped here, and the list takes nothing while the top node
            // (1) or the trash (3) is selected in the Librarian.
            if (!list || source->m_bSearchList || node == 1 || node == 3) {
                d.copy = kFileDragMove;
            } else {
                target = kFileDropLibrarianList;
                // Items from another list are copied in; within the same Librarian list, Ctrl
                // decides between copy and move.
                if (source != list) d.copy = kFileDragCopyForced;
                if (!TrackListItem(d, source, list, screen)) target = kDragNone;
                // Folders from another list are refused for the Librarian. TrackListItem may have
                // lit an item by now; the common end of this method clears it.
                if (source != list && sourceHost && sourceHost->HasSelectedFolders()) target = kDragNone;
            }
        } else if (treeKind == kTreeOfLibrarian) {
            MoveListDropHighlight(nullptr, -1);
            IListDropHost* host = FindListDropHost(wnd);
            HTREEITEM node = host ? TreeItemAt(w, screen) : nullptr;
            if (node) {
                const int kind = host->GetTreeItemKind(node);
                const BOOL fromLibrarian = sourceKind == IFileListOwner::kLibrarian;
                // Only the Librarian's own items can go to the trash node. For other sources the
                // next branch refuses the trash along with the top node.
                if (fromLibrarian && kind == 3) {
                    target = kFileDropTrash;
                    d.copy = kFileDragMove;
                } else if (source->m_bSearchList || kind == 1 || kind == 3) {
                    d.copy = kFileDragMove;
                } else {
                    target = kFileDropLibrarianTree;
                    if (!fromLibrarian) d.copy = kFileDragCopyForced;
                }
                d.treeUnderCursor = wnd;
                d.treeItemUnderCursor = node;
                // The node is lit only if it takes the drop; a null node clears the highlight.
                MoveTreeDropHighlight(wnd, target ? node : nullptr);
                if (!fromLibrarian && sourceHost && sourceHost->HasSelectedFolders()) target = kDragNone;
            }
        } else if (AskDropKind(w, WM_QV_QUERYVIEWKIND) == kViewIconEditor) {
            MoveTreeDropHighlight(nullptr, nullptr);
            MoveListDropHighlight(nullptr, -1);
            if (auto* view = dynamic_cast<CIconView*>(wnd)) {
                BringViewForward(view);
                // The path is taken while tracking and kept in the record, and DropFileListDrag
                // loads that file. With no file first in the selection, the target stays
                // kDragNone.
                d.draggedFile = FirstSelectedFile(source);
                if (!d.draggedFile.IsEmpty()) {
                    d.iconView = view;
                    d.kind = kDragFileIntoEditor;
                    target = kFileDropIconEditor;
                }
            }
        } else if (AskDropKind(w, WM_QV_QUERYICONLISTKIND) == kIconListLibrarian && g_listDropHooks.isLibrarianIconList &&
                   g_listDropHooks.isLibrarianIconList(w)) {
            MoveTreeDropHighlight(nullptr, nullptr);
            MoveListDropHighlight(nullptr, -1);
            d.viewList = wnd;
            // -1 means no item under the point, or no hook to ask; the list itself is still a
            // target.
            d.viewIndex = g_listDropHooks.iconListItemFromPoint ? g_listDropHooks.iconListItemFromPoint(wnd, ToClient(w, screen)) : -1;
            d.kind = kDragFilesIntoLibrarian;
            target = kFileDropLibrarianIcons;
            d.copy = kFileDragCopyIntoIconList;
        } else if (CWnd* iconList = g_listDropHooks.findLibraryViewList ? g_listDropHooks.findLibraryViewList(w) : nullptr) {
            MoveTreeDropHighlight(nullptr, nullptr);
            MoveListDropHighlight(nullptr, -1);
            d.viewList = iconList;
            d.viewIndex = g_listDropHooks.iconListItemFromPoint ? g_listDropHooks.iconListItemFromPoint(iconList, ToClient(w, screen)) : -1;
            d.kind = kDragFilesIntoLibraryView;
            target = kFileDropLibraryView;
            d.copy = kFileDragCopyIntoIconList;
        }
    }
    d.target = target;
    d.dropAllowed = target != kDragNone;
    // Every refusal ends here, including those decided after a branch had already lit an item or
    // node.
    if (target == kDragNone) {
        MoveTreeDropHighlight(nullptr, nullptr);
        MoveListDropHighlight(nullptr, -1);
        ::SetCursor(NoDropCursor());
    } else {
        ::SetCursor(DragCursor(d.copy != kFileDragMove, d.count));
    }
    // Touches the highlight only when the list or item changes. Going from item 4 to item 5
    // switches 4 off and 5 on; going to empty space (-1) only switches 4 off.
    if (d.viewList != d.highlightedViewList || d.viewIndex != d.highlightedViewIndex) {
        RemoveIconListHighlight(d);
        if (d.viewList && d.viewIndex >= 0 && g_listDropHooks.highlightIconListItem) {
            g_listDropHooks.highlightIconListItem(d.viewList, d.viewIndex, TRUE);
            d.highlightedViewList = d.viewList;
            d.highlightedViewIndex = d.viewIndex;
        }
    }
}

void CancelFileListDrag(CExplorerListCtrl* source)
{
    if (!source || !source->m_bDragging) return;
    EndDragState(source);
    ResetAfterDrop(IconDragState);
}

void DropFileListDrag(CExplorerListCtrl* source)
{
    IconDragRecord& d = IconDragState;
    // Must run before the action: a copy or an Add may take long or open windows, and the mouse
    // capture and timer should be gone by then.
    EndDragState(source);
    const int sourceKind = OwnerKindOf(source);
    IListDropHost* sourceHost = FindListDropHost(source->GetParent());
    const int target = d.target;
    HTREEITEM node = d.treeItemUnderCursor;
    IListDropHost* treeHost = FindListDropHost(d.treeUnderCursor);
    CString treePath = treeHost && node ? treeHost->GetTreeItemPath(node) : CString();
    // The folder test comes first, so a path that is a folder is treated as one whatever kind its
    // name suggests.
    const BOOL libraryNode = target == kFileDropLibrarianTree && !FolderExists(treePath) && GetFileKind(treePath) == FILEKIND_ICL;
    const FileDropRule rule = FileDropRuleFor(target, libraryNode, sourceKind);
    // A forced rule wins over the tracked mode, so a move remains possible only where the table
    // leaves forceCopy FALSE.
    const int copy = rule.forceCopy ? kFileDragCopyForced : d.copy;
    const CString shownFolder = source->GetOwnerFolder();
    switch (rule.action) {
    case kDropCopyToFolder: {
        if (!sourceHost) break;
        CString destination;
        if (target == kFileDropBrowserList || target == kFileDropLibrarianList) {
            auto* list = dynamic_cast<CExplorerListCtrl*>(d.listUnderCursor);
            if (!list) break;
            const CExplorerElement* e = list->GetElement(d.listItemUnderCursor);
            // Dropped on a folder item, the files go into that folder; on a file or empty space,
            // into the folder the list shows.
            destination = IsFolderItem(e) ? e->m_strPath : list->GetOwnerFolder();
        } else {
            destination = treePath;
            // Only the browser tree asks for the check of any path on a CD-ROM drive; for the
            // Librarian tree just a bare drive is tested.
            if (TreeDestinationRefused(destination, target == kFileDropBrowserTree)) {
                ::MessageBeep(MB_OK);
                break;
            }
            // Browser items dropped on the node of the folder they are shown in are refused. A
            // node path "C:" is compared as "C:\", so a list showing "C:\" matches it.
            if (sourceKind == IFileListOwner::kBrowser && AsFolder(destination) == shownFolder) {
                ::MessageBeep(MB_OK);
                break;
            }
        }
        sourceHost->CopySelectedItemsTo(destination, copy, rule.rename);
        break;
    }
    case kDropAddToLibrarian:
        // A tree node names the library by its path, whereas the icon list gives a position, with
        // -1 for no item.
        if (target == kFileDropLibrarianTree) {
            d.kind = kDragFilesIntoLibraryNode;
            d.libraryPath = treePath;
        } else {
            d.kind = kDragFilesIntoLibrarian;
            d.librarianIndex = d.viewIndex;
        }
        d.fileList = source;
        RemoveIconListHighlight(d);
        if (g_listDropHooks.clearLibrarianHighlights) g_listDropHooks.clearLibrarianHighlights();
        // The hook takes no arguments, so kind, fileList and the path or index must be in
        // IconDragState before this call.
        if (g_listDropHooks.addToLibrarian) g_listDropHooks.addToLibrarian();
        break;
    case kDropIntoIconEditor:
        if (auto* view = dynamic_cast<CIconView*>(d.iconView)) {
            if (::IsWindow(view->m_hWnd) && !d.draggedFile.IsEmpty()) DropFileIntoEditor(view, d.draggedFile);
        }
        break;
    case kDropIntoLibraryView: {
        CWnd* list = d.viewList;
        RemoveIconListHighlight(d);
        if (g_listDropHooks.clearLibrarianHighlights) g_listDropHooks.clearLibrarianHighlights();
        d.kind = kDragFilesIntoLibraryView;
        d.fileList = source;
        // Filled before the hook runs, which itself receives only the icon list.
        d.librarianIndex = d.viewIndex;
        if (list && g_listDropHooks.dropIntoLibraryView) g_listDropHooks.dropIntoLibraryView(list);
        break;
    }
    case kDropToTrash:
        // Only the Librarian column of the table leads here, so the host is that of a Librarian
        // list.
        if (sourceHost) sourceHost->DeleteSelectedItems();
        break;
    default:
        break;
    }
    // Left to the end because the actions above still read the record.
    ResetAfterDrop(d);
}

// ------------------------------------------------------------------------------------ shell drops

void DropShellFilesOnList(CExplorerListCtrl* list, HDROP drop)
{
    // This method takes over the drop handle: each way out has called DragFinish, so the caller
    // must not use or release it again.
    const int kind = OwnerKindOf(list);
    if (kind != IFileListOwner::kBrowser && kind != IFileListOwner::kLibrarian) {
        ::DragFinish(drop);
        ::MessageBeep(MB_OK);
        return;
    }
    list->SetFocus();
    CStringArray paths;
    const CString destination = list->GetOwnerFolder();
    if (kind == IFileListOwner::kLibrarian) {
        IListDropHost* host = FindListDropHost(list->GetParent());
        const int node = host ? host->GetSelectedNodeKind() : 0;
        if (node == 1 || node == 3) {
            ::DragFinish(drop);
            ::MessageBeep(MB_OK);
            return;
        }
    }
    const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // With a null buffer the call returns the length without the closing zero, hence the extra
        // character below.
        const UINT length = ::DragQueryFileW(drop, i, nullptr, 0);
        // Skips a name that could not be read, and one beyond the longest path Windows allows.
        if (length == 0 || length > 32767) continue;
        CString path;
        ::DragQueryFileW(drop, i, path.GetBuffer(static_cast<int>(length) + 1), length + 1);
        path.ReleaseBuffer();
        // The Librarian takes no folders and no files of kind class 0; a browser list takes every
        // path.
        if (kind == IFileListOwner::kLibrarian && (FolderExists(path) || GetFileKindClass(path) == 0)) continue;
        paths.Add(path);
    }
    ::DragFinish(drop);
    // Reached when every dropped item was filtered out, for example when only folders were dropped
    // on the Librarian.
    if (paths.GetSize() == 0) {
        ReportUserMessage(IDS_DROP_NOTHING_COMPATIBLE, MB_OK | MB_ICONERROR);
        return;
    }
    g_fileOpInProgress = TRUE;
    {
        CSlotWaitCursor wait;
        ShellCopyOrMoveFiles(paths, FALSE, destination, IDS_DROP_COPYING, list->m_hWnd, TRUE);
    }
    g_fileOpInProgress = FALSE;
    // The list window may be gone once the copy returns.
    if (::IsWindow(list->m_hWnd)) list->SetFocus();
}

// ------------------------------------------------------------------------------------ context menu

int OpenFileListContextMenu(CExplorerListCtrl* list, POINT client)
{
    list->SetFocus();
    if (list->GetItemCount() > 0) {
        const int item = list->DropItemFromPoint(client);
        // An item already in the selection keeps the whole selection, so the menu can act on
        // several items. A click on empty space (-1) leaves the selection alone too.
        if (item >= 0 && !(list->GetItemState(item, LVIS_SELECTED) & LVIS_SELECTED)) {
            for (int i = list->GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list->GetNextItem(i, LVNI_SELECTED))
                list->SetItemState(i, 0, LVIS_SELECTED);
            list->SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            list->EnsureVisible(item, FALSE);
        }
    }
    // the list repaints before the menu opens
    MSG msg;
    // The limit of 1000 messages keeps a steady stream of them from holding back the menu forever.
    for (int i = 0; i < 1000 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        // PM_REMOVE has taken WM_QUIT off the queue, so it is posted again for the main message
        // loop to end on.
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    // One of the messages dispatched above may have destroyed the list. The selection is read only
    // after this for the same reason: those messages may have changed it.
    if (!::IsWindow(list->m_hWnd)) return -1;
    IListDropHost* host = FindListDropHost(list->GetParent());
    const int first = list->GetNextItem(-1, LVNI_SELECTED);
    const CExplorerElement* e = list->GetElement(first);
    const BOOL firstIsFile = e && (e->m_nFlags & ELEMENT_FILE);
    const BOOL autoFull = host && host->IsAutoFullScreen();
    int number = -1, position = 0;
    switch (OwnerKindOf(list)) {
    case IFileListOwner::kBrowser:
        number = 0;
        if (host) host->RecountSelection();
        // With auto full screen, a file first in the selection or no selection at all gives 1; a
        // folder first gives 0. Found files, below, give 0 for an empty selection.
        position = autoFull && (firstIsFile || first < 0) ? 1 : 0;
        break;
    case IFileListOwner::kLibrarian:
        number = list->m_bTrashList ? 14 : 13;
        break;
    case IFileListOwner::kFoundFiles:
        number = host && host->ShowsComputerResults() ? 22 : 12;
        position = firstIsFile && autoFull ? 1 : 0;
        break;
    default:
        return -1;
    }
    HMENU menu = nullptr;
    HMENU popup = LoadContextMenu(menu, number);
    if (!popup) {
        // LoadContextMenu may have filled menu without finding the popup, so it is released here
        // as well.
        if (menu) ::DestroyMenu(menu);
        return -1;
    }
    ::SetMenuDefaultItem(popup, static_cast<UINT>(position), TRUE);
    // A copy is converted, as TrackPopupMenu wants screen coordinates.
    POINT screen = client;
    ::ClientToScreen(list->m_hWnd, &screen);
    // The main window receives the chosen command; the list stands in when there is none.
    CWnd* main = AfxGetMainWnd();
    ::TrackPopupMenu(popup, TPM_RIGHTBUTTON, screen.x, screen.y, 0, main ? main->m_hWnd : list->m_hWnd, nullptr);
    ::DestroyMenu(menu);
    // The menu has closed by now and is destroyed together with its popup. The position returned
    // is the default item, not the user's choice.
    return position;
}
