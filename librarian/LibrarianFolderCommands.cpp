// The Librarian's commands on the tree's selected node: new folders and libraries, opening,
// folder icons, deleting to the trash, renaming, going up, the shell's folder properties and the
// two drop-down menus of the bar's toolbars.
#include "librarian/LibraryBar.h"
#include <shellapi.h>
#include "browser/ExplorerElement.h"
#include "browser/FolderTreeShared.h"
#include "common/PathUtils.h"
#include "common/SystemInfo.h"
#include "fx/WinApp.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "librarian/LibrarianItemHooks.h"
#include "librarian/LibrarianItemShared.h"
#include "resources/librarian_ids.h"
#include "resources/shelldialogs_ids.h"
#include "shell/dialogs/ChangeIconDialog.h"
#include "shell/dialogs/IconDialogs.h"

namespace {

// Gives the index of a path's small icon in the system image list. The path is looked up on disk,
// so it must exist; an empty path or a failed lookup gives 0, which is itself a usable image
// index.
int SmallSystemIcon(const CString& path)
{
    SHFILEINFOW info = {};
    if (path.IsEmpty() || !::SHGetFileInfoW(path, 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON)) return 0;
    return info.iIcon;
}

CString SystemShell32()
{
    WCHAR system[MAX_PATH] = {};
    ::GetSystemDirectoryW(system, MAX_PATH);
    return CString(system) + u"\\shell32.dll";
}

}  // namespace

// ------------------------------------------------------------------------------ new nodes

namespace {

// Puts a provisional node for a new folder or library into the tree and starts its naming.
void InsertNewNode(CLibraryBar& bar, BOOL library)
{
    CLibTreeCtrl& tree = bar.m_tree;
    HTREEITEM node = tree.m_hWnd ? tree.GetSelectedItem() : nullptr;
    const int kind = tree.GetItemKind(node);
    // The top node and the trash take no new node, so the command ends there without a message.
    if (!node || kind == kLibNodeTop || kind == kLibNodeTrash) return;

    CString label;
    label.LoadString(library ? IDS_LIBRARIAN_NEW_LIBRARY : IDS_LIBRARIAN_NEW_FOLDER);
    WCHAR windows[MAX_PATH] = {};
    ::GetWindowsDirectoryW(windows, MAX_PATH);
    // The new item has no icon of its own yet, so one is borrowed: the library icon file for a
    // library, the Windows directory, a folder sure to exist, for a folder.
    const int image = SmallSystemIcon(library ? tree.m_iclIconFile : CString(windows));
    const UINT mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;

    HTREEITEM inserted = nullptr;
    if (bar.m_libraryMode != 0) {
        // beside the shown library, right above it
        HTREEITEM parent = tree.GetParentItem(node);
        // InsertItem places a node after the sibling it is given, so the previous sibling puts the
        // new node right above the selected one. With A, B and B selected, the order becomes A,
        // new, B; with A selected there is no previous sibling and TVI_FIRST is used.
        HTREEITEM before = tree.GetPrevSiblingItem(node);
        if (!parent) return;
        inserted = tree.InsertItem(mask, label, image, image, 0, 0, 0, parent, before ? before : TVI_FIRST);
    } else if (CLibTreeCtrl::FolderHasItems(tree.GetItemPath(node))) {
        // the children are read first, so that the new node comes first among them
        if (!(tree.GetItemState(node, TVIS_EXPANDED) & TVIS_EXPANDED)) tree.ToggleNode(node);
        inserted = tree.InsertItem(mask, label, image, image, 0, 0, 0, node, TVI_FIRST);
    } else {
        inserted = tree.InsertItem(mask, label, image, image, 0, 0, 0, node, TVI_FIRST);
        // an expansion that reads the folder would drop the node that is not on disk yet
        tree.m_suppressExpand = true;
        tree.Expand(node, TVE_EXPAND);
        // The flag covers this one expansion only; left set, it would also affect later ones.
        tree.m_suppressExpand = false;
    }
    if (!inserted) return;
    tree.SelectItem(inserted);
    // Just one of the two flags is set, and before EditLabel starts, so that the end of the naming
    // can tell a new folder or library from a plain rename.
    tree.m_namingNewFolder = !library;
    tree.m_namingNewLibrary = library != FALSE;
    // A tree view edits a label only while it has the focus, so this comes before EditLabel.
    tree.SetFocus();
    if (CEdit* edit = tree.EditLabel(inserted)) edit->SetSel(0, -1);
}

}  // namespace

void CLibraryBar::OnNewFolder() { InsertNewNode(*this, FALSE); }

void CLibraryBar::OnNewIconLibrary() { InsertNewNode(*this, TRUE); }

// ------------------------------------------------------------------------------ opening

void CLibraryBar::OnOpenFolderInBrowser()
{
    const CString path = m_tree.m_hWnd ? m_tree.GetSelectedPath() : CString();
    if (!path.IsEmpty()) g_librarianItemHooks.openDocument(path);
}

void CLibraryBar::OnOpenIconLibrary()
{
    if (SelectedNodeKind() == kLibNodeLibrary) OpenSelectedLibrary();
}

// ------------------------------------------------------------------------------ folder icons

void CLibraryBar::ReadFolderIcon(const CString& folder, CString& iconFile, int& index)
{
    // Without a desktop.ini the folder shows icon 3 of shell32.dll. With one, IconFile and
    // IconIndex of its .ShellClassInfo section count, and a missing IconIndex reads as 0.
    const CString ini = WithBackslash(folder) + u"desktop.ini";
    if (!FileExists(ini)) {
        iconFile = SystemShell32();
        index = 3;
        return;
    }
    // Room for 260 characters and the terminator; a longer entry is cut off.
    WCHAR file[261] = {};
    ::GetPrivateProfileStringW(u".ShellClassInfo", u"IconFile", u"", file, 261, ini);
    iconFile = file;
    if (iconFile.IsEmpty()) iconFile = SystemShell32();
    index = static_cast<int>(::GetPrivateProfileIntW(u".ShellClassInfo", u"IconIndex", 0, ini));
}

void CLibraryBar::WriteFolderIcon(const CString& folder, const CString& iconFile, int index)
{
    WriteLibrarianFolderIcon(folder, iconFile, index);
}

void CLibraryBar::UpdateTrashIcon() { UpdateLibrarianTrashIcon(LibrarianRootWithoutBackslash()); }

// The trash has two pictures, empty and full, kept in the program's settings; an ordinary folder
// has one, kept with the folder through WriteFolderIcon. Either way nothing is stored unless the
// icon dialog ends with OK.
void CLibraryBar::OnChangeFolderIcon()
{
    const int kind = SelectedNodeKind();
    // a library node has no folder of its own to carry an icon
    if (m_libraryMode != 0 || (kind != kLibNodeTrash && kind != kLibNodeFolder)) return;
    if (kind == kLibNodeTrash) {
        CDialChangeTrashIcon choice(this);
        const INT_PTR which = g_librarianItemHooks.runDialog(choice);
        // The first dialog answers with the identifier of the chosen picture; anything else,
        // Cancel included, ends the command.
        if (which != IDC_TRASH_EMPTY && which != IDC_TRASH_FULL) return;
        const BOOL full = which == IDC_TRASH_FULL;
        // References into the settings: the dialog works on copies, and the assignments after OK
        // write straight into the pair of the chosen picture.
        CString& file = full ? AppSettings.fullTrashDirIconFileName : AppSettings.emptyTrashDirIconFileName;
        int& index = full ? AppSettings.fullTrashDirIconIndex : AppSettings.emptyTrashDirIconIndex;
        CDialChangeIcon dialog(this);
        dialog.m_path = file;
        dialog.m_iconIndex = index;
        const INT_PTR answer = g_librarianItemHooks.runDialog(dialog);
        m_tree.SetFocus();
        if (answer != IDOK) return;
        file = dialog.m_path;
        index = dialog.m_iconIndex;
        UpdateTrashIcon();
        // Posted rather than called, so the refresh runs only after this handler has returned.
        PostMessage(WM_COMMAND, ID_LIBRARIAN_REFRESH);
        return;
    }
    const CString folder = m_tree.GetSelectedPath();
    CDialChangeIcon dialog(this);
    ReadFolderIcon(folder, dialog.m_path, dialog.m_iconIndex);
    const INT_PTR answer = g_librarianItemHooks.runDialog(dialog);
    m_tree.SetFocus();
    if (answer != IDOK) return;
    WriteFolderIcon(folder, dialog.m_path, dialog.m_iconIndex);
    PostMessage(WM_COMMAND, ID_LIBRARIAN_REFRESH);
}

// ------------------------------------------------------------------------------ delete, rename, up

void CLibraryBar::OnDeleteFolder()
{
    // In library mode only a library node is deleted, in folder mode only a folder; on the trash
    // node the command empties the trash instead. The tree changes only if the move succeeded, but
    // the trash icon and the view are refreshed either way.
    HTREEITEM node = m_tree.m_hWnd ? m_tree.GetSelectedItem() : nullptr;
    const int kind = m_tree.GetItemKind(node);
    if (!node) return;
    if (m_libraryMode != 0) {
        if (!IsIconListEnabled() || kind != kLibNodeLibrary) return;
        // the shown library is settled first: a later write-back would bring the deleted file
        // back, and the trash keeps its latest icons
        if (!SaveLibraryChanges(TRUE)) return;
    } else if (kind == kLibNodeTrash) {
        OnEmptyTrash();
        return;
    } else if (kind != kLibNodeFolder) {
        return;
    }
    m_tree.SetFocus();
    const CString path = m_tree.GetItemPath(node);
    CExplorerElement element;
    element.m_strPath = path;
    element.m_nFlags = kind == kLibNodeFolder ? ELEMENT_FOLDER : ELEMENT_FILE;
    BOOL moved = FALSE;
    {
        FileOperationScope busy;
        moved = element.MoveToTrash();
    }
    if (moved) {
        // The file is gone from its place, so nothing may be written back to it any more.
        if (m_libraryMode != 0) m_libraryModified = false;
        // The node to select next is found while the deleted one still exists, since its handle is
        // invalid afterwards: the next sibling, else the previous, else the parent. Deleting B
        // from A, B, C selects C; deleting C selects B.
        HTREEITEM next = m_tree.GetNextSiblingItem(node);
        if (!next) next = m_tree.GetPrevSiblingItem(node);
        if (!next) next = m_tree.GetParentItem(node);
        DeleteItemWithChildren(m_tree, node);
        if (next) m_tree.SelectItem(next);
    }
    UpdateTrashIcon();
    OnRefresh();
    if (moved) g_librarianItemHooks.showDeletedNotice();
    else {
        CStringArray failed;
        failed.Add(path);
        ReportItemsNotTrashed(failed);
    }
    m_tree.SetFocus();
}

void CLibraryBar::OnRenameFolder()
{
    if (m_libraryMode != 0 && !IsIconListEnabled()) return;
    HTREEITEM node = m_tree.m_hWnd ? m_tree.GetSelectedItem() : nullptr;
    // A node without a parent is a root of the tree and keeps its name.
    if (!node || !m_tree.GetParentItem(node)) return;
    m_tree.SetFocus();
    if (CEdit* edit = m_tree.EditLabel(node)) edit->SetSel(0, -1);
}

void CLibraryBar::OnParentFolder()
{
    HTREEITEM node = m_tree.m_hWnd ? m_tree.GetSelectedItem() : nullptr;
    HTREEITEM parent = node ? m_tree.GetParentItem(node) : nullptr;
    // Going up stops below the root: the parent must have a parent itself, so this command does
    // not select a root node.
    if (!parent || !m_tree.GetParentItem(parent)) return;
    const int slash = m_currentFolder.ReverseFind(u'\\');
    // The last part of the folder being left is noted, "Cars" for "C:\Icons\Cars", so that it can
    // be selected in the parent's list. It must be set before SelectItem, which changes the
    // selected folder.
    m_selectAfterLoad = slash >= 0 ? m_currentFolder.Mid(slash + 1) : m_currentFolder;
    m_tree.SelectItem(parent);
    // The parent is folded up only when the tree is the active side; with the focus in the list
    // its branch stays open.
    if (m_focusSide == 0 && (m_tree.GetItemState(parent, TVIS_EXPANDED) & TVIS_EXPANDED))
        m_tree.ExpandNode(parent, TVE_COLLAPSE);
    m_changeTime = 1;
}

void CLibraryBar::OnFolderProperties()
{
    // The tree becomes the active side even when no folder is current and no properties are shown.
    m_tree.SetFocus();
    m_focusSide = 0;
    if (m_currentFolder.IsEmpty()) return;
    g_librarianItemHooks.folderProperties(m_hWnd, m_currentFolder);
}

// ------------------------------------------------------------------------------ drop-down menus

namespace {

void TrackDropDown(CLibraryBar& bar, int number)
{
    bar.SetFocus();
    HMENU menu = nullptr;
    // LoadContextMenu returns the popup to show and hands back in menu the loaded menu that has to
    // be destroyed.
    HMENU popup = LoadContextMenu(menu, number);
    if (popup) {
        POINT cursor = {};
        ::GetCursorPos(&cursor);
        const UINT align = DropDownMenuAlignment(cursor.x, ::GetSystemMetrics(SM_CXSCREEN));
        // The menu starts one pixel beyond the cursor, which so lies just inside its edge: at
        // cursor x 200 a left-aligned menu starts at 199, a right-aligned one ends at 201.
        const int x = align == TPM_LEFTALIGN ? cursor.x - 1 : cursor.x + 1;
        CWnd* main = AfxGetMainWnd();
        // The main window owns the popup and so receives the chosen command; the bar does so only
        // when there is no main window.
        g_librarianItemHooks.trackPopup(popup, align | TPM_RIGHTBUTTON, x, cursor.y - 1, main ? main->m_hWnd : bar.m_hWnd);
    }
    // Destroying a menu destroys its submenus too, so the popup needs no call of its own, and it
    // must not be used after this.
    if (menu) ::DestroyMenu(menu);
}

}  // namespace

void CLibraryBar::OnSelectionMenu() { TrackDropDown(*this, 16); }

void CLibraryBar::OnDisplayOptionsMenu() { TrackDropDown(*this, m_libraryMode == 0 ? 15 : 27); }
