// The Librarian tree's label edits (renaming folders and libraries, naming new ones) and folder
// drags.
#include "librarian/LibTreeCtrl.h"
#include "common/PathUtils.h"
#include "librarian/LibraryBar.h"
#include "resources/librarian_ids.h"

namespace {

// The name with ".icl" added when missing and its first character upper-cased.
CString LibraryFileName(const CString& name)
{
    // Callers may leave the extension off: "tools" becomes "Tools.icl". With the extension in
    // place the result has a first character for SetAt to replace.
    CString result = EndsWithIcl(name) ? name : name + u".icl";
    CString first = result.Left(1);
    first.MakeUpper();
    result.SetAt(0, first[0]);
    return result;
}

// The folder part of a path, up to and including its last backslash.
CString FolderPartOf(const CString& path)
{
    // The backslash is kept so that a new name can be appended directly: "C:\Icons\a.icl" gives
    // "C:\Icons\". A path without a backslash gives an empty string.
    const int slash = path.ReverseFind(u'\\');
    return slash >= 0 ? path.Left(slash + 1) : CString();
}

}  // namespace

BOOL MoveLibrarianEntry(const CString& from, const CString& to, BOOL replace)
{
    // Paths that differ only in case name the same entry, so a change such as "icons" to "Icons"
    // goes through a temporary name in two moves.
    if (from.CompareNoCase(to) == 0) {
        if (from == to) return TRUE;
        CString temp;
        // Tries ".~rn0" to ".~rn999" after the old path until one is unused. Emptying temp on each
        // miss makes an empty string mean that none was free.
        for (int n = 0; n < 1000; ++n) {
            temp.Format(u"%s.~rn%d", static_cast<LPCWSTR>(from), n);
            if (::GetFileAttributesW(temp) == INVALID_FILE_ATTRIBUTES) break;
            temp.Empty();
        }
        if (temp.IsEmpty() || !::MoveFileW(from, temp)) return FALSE;
        // If the second move fails, the entry goes back to its old path, so that it does not stay
        // under the temporary name.
        if (::MoveFileW(temp, to)) return TRUE;
        ::MoveFileW(temp, from);
        return FALSE;
    }
    // Without replace, an existing target makes the move fail. The folder rename relies on this
    // and passes FALSE.
    return ::MoveFileExW(from, to, replace ? MOVEFILE_REPLACE_EXISTING : 0);
}

// Posted rather than sent, so the removal runs after the label-edit handler that asked for it has
// returned.
void CLibTreeCtrl::PostRemoveSelected() { PostMessage(WM_QV_REMOVESELECTEDITEM); }

void CLibTreeCtrl::OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* info = reinterpret_cast<NMTVDISPINFOW*>(pNMHDR);
    HTREEITEM item = info->item.hItem;
    HTREEITEM parent = item ? GetParentItem(item) : nullptr;
    // An item needs a parent and a grandparent to be editable, which bars the root items and their
    // direct children.
    BOOL allowed = parent && GetParentItem(parent);
    if (allowed && !m_namingNewFolder && !m_namingNewLibrary) {
        // a library that is open in a library window is not renamed under it
        CLibraryBar* bar = GetBar();
        allowed = !bar || !bar->m_iconList.m_hWnd || bar->m_iconList.IsWindowEnabled();
    }
    if (!allowed) {
        *pResult = TRUE;
        return;
    }
    m_editOldLabel = GetItemText(item);
    // For the length of the edit the item data points at m_editOldLabel. EndLabelEdit takes a
    // non-zero value as the sign of a running edit.
    SetItemData(item, reinterpret_cast<DWORD_PTR>(&m_editOldLabel));
    *pResult = 0;
}

void CLibTreeCtrl::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* info = reinterpret_cast<NMTVDISPINFOW*>(pNMHDR);
    *pResult = EndLabelEdit(info->item.hItem, info->item.pszText);
}

BOOL CLibTreeCtrl::EndLabelEdit(HTREEITEM item, LPCWSTR typed)
{
    if (!item) return FALSE;
    // The old label is copied and the item data zeroed before any work is done, so a second call
    // for the same edit finds null and stops.
    auto* old = reinterpret_cast<const CString*>(GetItemData(item));
    if (!old) return FALSE;
    const CString oldLabel = *old;
    SetItemData(item, 0);
    const BOOL naming = m_namingNewFolder || m_namingNewLibrary;
    BOOL taken = FALSE;
    if (naming) taken = NameNewNode(item, oldLabel, typed);
    else if (typed) taken = RenameNode(item, oldLabel, CString(typed));   // no text: the edit was cancelled
    // Cleared only after NameNewNode has run, because it reads m_namingNewFolder to choose between
    // a folder and a library.
    if (naming) m_namingNewFolder = m_namingNewLibrary = false;
    return taken;
}

// Every path below sets the label itself and answers FALSE, so the control keeps what was set.
BOOL CLibTreeCtrl::RenameNode(HTREEITEM item, const CString& oldLabel, const CString& typed)
{
    if (typed == oldLabel) return FALSE;
    if (typed.IsEmpty() || !IsAcceptableFileName(typed)) {
        Beep();
        return FALSE;
    }
    const CString path = GetItemPath(item);
    // The current path, not the typed text, decides whether this is a library or a folder.
    if (EndsWithIcl(path)) {
        const CString newName = LibraryFileName(typed);
        const CString newPath = FolderPartOf(path) + newName;
        CLibraryBar* bar = GetBar();
        // This comes before the file is moved; a FALSE answer ends the rename with the old label
        // back and the file untouched.
        if (bar && !bar->SaveLibraryChanges(TRUE)) {
            SetItemText(item, oldLabel);
            return FALSE;
        }
        BOOL replace = FALSE;
        if (FileExists(newPath)) {
            Beep(MB_ICONEXCLAMATION);
            if (AskOverwriteLibrary(newPath) != IDYES) {
                SetItemText(item, oldLabel);
                SetFocus();
                return FALSE;
            }
            replace = TRUE;
        }
        if (!MoveLibrarianEntry(path, newPath, replace)) {
            Beep();
            SetItemText(item, oldLabel);
            return FALSE;
        }
        SetItemText(item, newName);
        // Read back from the tree's selected item once the move has succeeded and the new label is
        // set.
        if (bar) {
            bar->m_currentFolder = bar->m_libraryPath = GetSelectedPath();
            bar->m_locationName = GetItemText(GetSelectedItem());
        }
        return FALSE;
    }
    // A folder name ending in ".icl" would be taken for a library by the path test above, so the
    // ending is dropped: "Tools.icl" becomes "Tools". The result is checked again because nothing
    // may be left.
    const CString newName = EndsWithIcl(typed) ? RemoveExtension(typed) : typed;
    if (newName.IsEmpty()) {
        Beep();
        return FALSE;
    }
    if (!MoveLibrarianEntry(path, FolderPartOf(path) + newName, FALSE)) {
        SetItemText(item, oldLabel);
        Beep();
        return FALSE;
    }
    SetItemText(item, newName);
    return FALSE;
}

BOOL CLibTreeCtrl::NameNewNode(HTREEITEM item, const CString& oldLabel, LPCWSTR typed)
{
    // Null text means the edit was cancelled, so the node that was waiting for its name is removed
    // again.
    if (!typed) {
        PostRemoveSelected();
        Beep();
        return FALSE;
    }
    CString name = typed;
    name.Trim();
    if (name.IsEmpty() || !IsAcceptableFileName(name)) {
        Beep();
        return FALSE;
    }
    CLibraryBar* bar = GetBar();
    if (!bar) return FALSE;
    CString folder = GetItemPath(GetParentItem(item));
    // A drive root such as "C:\" already ends in a backslash; other folders get one here.
    if (folder.Right(1) != u"\\") folder += u"\\";
    if (m_namingNewFolder) {
        if (EndsWithIcl(name)) name = RemoveExtension(name);
        if (name.IsEmpty()) {
            Beep();
            return FALSE;
        }
        // Fails when the name already exists or the parent folder is missing; the node then gets
        // its old label back and its removal is posted.
        if (::CreateDirectoryW(folder + name, nullptr)) {
            SetItemText(item, name);
        } else {
            SetItemText(item, oldLabel);
            PostRemoveSelected();
            Beep();
        }
        return FALSE;
    }
    const CString library = folder + LibraryFileName(name);
    if (FileExists(library)) {
        CString format, text;
        format.LoadString(IDS_LIBRARIAN_LIBRARY_EXISTS);
        text.Format(format, static_cast<LPCWSTR>(library));
        ShowMessage(text, MB_ICONHAND);
        SetItemText(item, oldLabel);
        PostRemoveSelected();
        return FALSE;
    }
    // the library file comes into being when the bar first loads it
    bar->m_newLibraryPath = library;
    // Shows the final file name, not the typed one: "my icons" appears as "My icons.icl".
    SetItemText(item, GetFileNamePart(library));
    return FALSE;
}

// ------------------------------------------------------------------------------ folder drags

void CLibTreeCtrl::OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* tv = reinterpret_cast<NMTREEVIEWW*>(pNMHDR);
    *pResult = 0;
    HTREEITEM item = tv->itemNew.hItem;
    if (GetItemKind(item) != kLibNodeFolder) return;
    m_dragItem = item;
    m_dropTarget = nullptr;
    m_dragging = true;
    m_dragImage.DeleteImageList();
    // The control creates this image list and leaves it to the caller to destroy; attaching it
    // gives m_dragImage that duty. Without an image the drag still runs, which is why later calls
    // test the handle.
    m_dragImage.Attach(reinterpret_cast<HIMAGELIST>(SendMessage(TVM_CREATEDRAGIMAGE, 0, reinterpret_cast<LPARAM>(item))));
    CRect label;
    GetItemRect(item, &label, TRUE);
    const CPoint at = tv->ptDrag;
    if (m_dragImage.GetSafeHandle()) {
        // The hot spot is the pointer's offset from the label's corner, shifted by 17 and -1. A
        // label at (40, 100) grabbed at (50, 108) gives (27, 7).
        ImageList_BeginDrag(m_dragImage.GetSafeHandle(), 0, at.x - label.left + 17, at.y - label.top - 1);
        ImageList_DragEnter(m_hWnd, at.x, at.y);
    }
    // With the capture, mouse moves and the button release arrive here even when the pointer has
    // left the tree.
    SetCapture();
}

void CLibTreeCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_dragging) {
        Default();
        return;
    }
    (void)nFlags;
    if (m_dragImage.GetSafeHandle()) ImageList_DragMove(point.x, point.y);
    HTREEITEM target = HitTest(point);
    if (target != m_dropTarget) {
        // The drag image is hidden while the highlight changes, since repainting items beneath it
        // would leave traces on the screen.
        ImageList_DragShowNolock(FALSE);
        SelectDropTarget(target);
        ImageList_DragShowNolock(TRUE);
        m_dropTarget = target;
    }
}

void CLibTreeCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_dragging) {
        Default();
        return;
    }
    (void)nFlags;
    (void)point;
    HTREEITEM target = m_dropTarget;
    // Ends the drag first, so capture, image and highlight are gone before the drop moves a folder
    // or starts a delete.
    EndFolderDrag();
    DropDraggedFolder(target);
}

// Esc during a folder drag: it ends without a drop
LRESULT CLibTreeCtrl::OnCancelDrag(WPARAM, LPARAM)
{
    if (!m_dragging) return FALSE;
    EndFolderDrag();
    m_dragItem = nullptr;
    m_dropTarget = nullptr;
    return TRUE;
}

// Shared by drop and cancel. It leaves m_dragItem and m_dropTarget alone: DropDraggedFolder still
// needs the dragged item, and OnCancelDrag clears both itself.
void CLibTreeCtrl::EndFolderDrag()
{
    if (m_dragImage.GetSafeHandle()) {
        ImageList_DragLeave(m_hWnd);
        ImageList_EndDrag();
    }
    m_dragImage.DeleteImageList();
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    m_dragging = false;
    SelectDropTarget(nullptr);
}

void CLibTreeCtrl::DropDraggedFolder(HTREEITEM target)
{
    HTREEITEM dragged = m_dragItem;
    m_dragItem = nullptr;
    m_dropTarget = nullptr;
    BOOL inside = FALSE;
    // Climbs from the target to the root looking for the dragged item, as a folder cannot move
    // into itself. Dropping A on A\B\C visits C, B, then A and is refused.
    for (HTREEITEM t = target; t && !inside; t = GetParentItem(t)) inside = t == dragged;
    if (!target || !dragged || inside || target == GetParentItem(dragged)) {
        Beep();
        return;
    }
    const int kind = GetItemKind(target);
    if (kind == kLibNodeTrash) {
        SetFocus();
        // RunDeleteFolder passes no item along, so the dragged folder is made the selection first.
        SelectItem(dragged);
        RunDeleteFolder();
        return;
    }
    if (kind == kLibNodeTop) {
        Beep();
        return;
    }
    const CString from = GetItemPath(dragged);
    const CString to = GetItemPath(target) + u"\\" + GetFileNamePart(from);
    // The disk goes first: if the move fails, for example because the target already has that name
    // or lies on another volume, the tree stays as it was.
    if (!::MoveFileW(from, to)) {
        Beep();
        return;
    }
    // A tree view cannot give an item a new parent, so the branch is copied under the target and
    // the original then deleted.
    CopySubtree(dragged, target);
    DeleteItemWithChildren(*this, dragged);
}

void CLibTreeCtrl::RunDeleteFolder()
{
    if (CLibraryBar* bar = GetBar()) bar->OnDeleteFolder();
}

HTREEITEM CLibTreeCtrl::CopySubtree(HTREEITEM item, HTREEITEM newParent)
{
    int image = 0, selected = 0;
    GetItemImage(item, image, selected);
    // The copy's item data starts at zero, which EndLabelEdit reads as no edit running. TVI_SORT
    // places it alphabetically among its siblings.
    HTREEITEM copy = InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, GetItemText(item), image,
                                selected, 0, 0, 0, newParent, TVI_SORT);
    if (!copy) return nullptr;
    // The recursion ends because DropDraggedFolder has ruled out a new parent inside the branch
    // being copied.
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) CopySubtree(child, copy);
    return copy;
}
