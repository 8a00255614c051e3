// The drag of file-list items (CExplorerListCtrl as a source) and what a drop does: the
// identification of the target under the cursor and the table of drop actions by target and by
// the source's host (file browser, Librarian bar, found files).
//
// The hosts of the lists and trees (the browser view, the Librarian bar, the found-files view)
// take part through IListDropHost, which the window owning a file list or a folder tree
// implements; the pieces of the icon-library side (icon lists, library views, the Librarian's
// Add) through the hooks of g_listDropHooks, installed from the icon-library layer. A hook left
// null, or a host that does not implement an answer, refuses or does nothing.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include "fx/FxString.h"

class CWnd;
class CExplorerListCtrl;
class CIconView;

// What the drag needs of the window that owns a file list or a folder tree.
class IListDropHost {
public:
    // As a source: adds (copies, or moves for copyMode 0) the selected items of its list to the
    // folder, renaming on a name collision when asked (the browser's AddSelectedItemsToFolder,
    // the found files' and the Librarian's CopySelectedItemsTo).
    virtual void CopySelectedItemsTo(const CString& /*folder*/, int /*copyMode*/, BOOL /*renameOnCollision*/) {}
    // Folders are among the selected items of its list.
    virtual BOOL HasSelectedFolders() { return FALSE; }
    // Its folder tree: the path of a node (the browser's GetTreeItemPath, the Librarian's
    // GetItemPath) and, for the Librarian, the kind of a node and of the selected node (1 top
    // node, 2 root, 3 trash, 4 folder, 5 icon library).
    virtual CString GetTreeItemPath(HTREEITEM /*node*/) { return CString(); }
    virtual int GetTreeItemKind(HTREEITEM /*node*/) { return 0; }
    virtual int GetSelectedNodeKind() { return 0; }
    // The Librarian: moves the selected items of its list to the trash (its delete of items).
    virtual void DeleteSelectedItems() {}
    // The context menu: the browser recounts its selection before the menu; "auto full screen"
    // picks the default item; the found files tell results of a computer search.
    virtual void RecountSelection() {}
    virtual BOOL IsAutoFullScreen() { return FALSE; }
    virtual BOOL ShowsComputerResults() { return FALSE; }

protected:
    ~IListDropHost() = default;
};

// The host of a window: the first of the window and its ancestors that implements IListDropHost.
IListDropHost* FindListDropHost(CWnd* window);

// The icon-library side of file drags, and the seams of the tests.
struct ListDropHooks {
    // The item of an icon list under a client point (-1 none), and its drop highlight.
    int (*iconListItemFromPoint)(CWnd* iconList, POINT client) = nullptr;
    void (*highlightIconListItem)(CWnd* iconList, int index, BOOL on) = nullptr;
    // The window is the Librarian's icon list / the icon list of an open library view.
    BOOL (*isLibrarianIconList)(HWND window) = nullptr;
    CWnd* (*findLibraryViewList)(HWND window) = nullptr;
    // Adds the dragged files as icons, as IconDragState's kind says (the Librarian's Add), and
    // into the library view whose list is the icon list.
    void (*addToLibrarian)() = nullptr;
    void (*dropIntoLibraryView)(CWnd* iconList) = nullptr;
    // Clears the icon-drop highlights of the Librarian.
    void (*clearLibrarianHighlights)() = nullptr;
    // The drive type of a root "X:\" (GetDriveTypeW when null).
    UINT (*driveType)(LPCWSTR root) = nullptr;
};
extern ListDropHooks g_listDropHooks;

// The browser list whose window is the given one: a CExplorerListCtrl of this process owned by
// a file browser; null otherwise.
CExplorerListCtrl* FindExplorerListCtrl(CWnd* window);

// The steps of a file-list drag, called by the list's handlers.
// LVN_BEGINDRAG: starts a drag of the selected items; FALSE when none starts.
BOOL BeginFileListDrag(CExplorerListCtrl* source);
// A mouse move while dragging: identifies the target at the screen point, sets the cursor and
// the highlights.
void TrackFileListDrag(CExplorerListCtrl* source, POINT screen);
// The button release while dragging: ends the drag and runs the drop action.
void DropFileListDrag(CExplorerListCtrl* source);
// Ends a running drag without dropping (the capture went away).
void CancelFileListDrag(CExplorerListCtrl* source);

// What one drop does, by target and by the source's host: the action, renaming on a collision,
// and a copy forced by the source or the target.
enum FileDropAction {
    kDropNothing = 0,
    kDropCopyToFolder,        // the source host's CopySelectedItemsTo
    kDropAddToLibrarian,      // the Librarian's Add (into its library or a library node)
    kDropIntoIconEditor,      // the first selected file as a floating selection
    kDropIntoLibraryView,     // the library view's DropDraggedIcons
    kDropToTrash,             // the Librarian's delete of items
};
struct FileDropRule {
    int action;
    BOOL rename;
    BOOL forceCopy;
};
// The rule of a target (kFileDrop*, with libraryNode for a Librarian tree node that is an icon
// library) for a source host kind (IFileListOwner::Kind).
FileDropRule FileDropRuleFor(int target, BOOL libraryNode, int sourceKind);

// A file dropped into an icon editor: its image as a floating selection at the width of the
// editor's current format (an icon file gives its image of that width), with its companion
// mask ("name.mask.ext", or the turned alpha of "name.clip.ext").
void DropFileIntoEditor(CIconView* view, const CString& path);

// Files dropped from the shell onto the list (also forwarded by a folder tree).
void DropShellFilesOnList(CExplorerListCtrl* list, HDROP drop);
// The right-button press: selects the item under the point alone when it was not selected and
// opens the host's context menu; returns the menu's default position, -1 when none opened.
int OpenFileListContextMenu(CExplorerListCtrl* list, POINT client);
