// CLibTreeCtrl: the folder tree of the Librarian bar. One bold top node carries the program's
// name; under it the Librarian root with its sub-folders and icon libraries (.icl files), and
// beside the root the trash "Deleted Items". Folders are read lazily: a node gets its children
// when it is expanded and loses them when it is collapsed (a node whose folder has contents
// keeps one placeholder child so that its expand button shows). The tree turns nodes into paths
// and paths into nodes, builds the default folder set when asked, renames folders and libraries
// by label editing, names new folders and libraries, moves folders by dragging and hands files
// dropped on it to the Librarian's file list.
//
// Without a Librarian bar as parent (tests, other owners) the tree works on its own: label
// edits are allowed, the naming of a new node stops after the checks, drops are ignored.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include "browser/FolderTreeShared.h"
#include "fx/Controls.h"
#include "fx/FxString.h"
#include "fx/Gdi.h"
#include <map>

// The Librarian tree's answer to WM_QV_QUERYTREEKIND.
const LRESULT kLibrarianTreeKind = kFolderTreeOfLibrarian;

// Node kinds.
enum : int { kLibNodeNone = 0, kLibNodeTop = 1, kLibNodeRoot = 2, kLibNodeTrash = 3, kLibNodeFolder = 4, kLibNodeLibrary = 5 };

class CLibraryBar;

class CLibTreeCtrl : public CTreeCtrl {
    DECLARE_DYNCREATE(CLibTreeCtrl)
public:
    CLibTreeCtrl();
    ~CLibTreeCtrl() override;

    int GetItemKind(HTREEITEM item) const;
    CString GetItemPath(HTREEITEM item) const;
    CString GetSelectedPath() const;
    // Selects the node of a path below the Librarian folder (the root when the path leads
    // nowhere below it); expand: expand the node found.
    void SelectPath(const CString& path, BOOL expand);
    // Adds the sub-folders and icon libraries of the folder under the node; the count added.
    int FillFolder(HTREEITEM item, const CString& folder);
    // The folder holds a sub-folder or an icon library (stops at the first one found).
    static BOOL FolderHasItems(const CString& folder);
    // Deletes the node's direct children (with their subtrees); the count deleted.
    int DeleteChildren(HTREEITEM item);
    // The Librarian bar that owns the tree, or null.
    CLibraryBar* GetBar() const;

    CImageList m_dragImage;
    bool m_dragging = false;
    HTREEITEM m_dragItem = nullptr;
    HTREEITEM m_dropTarget = nullptr;
    CString m_rootPath;
    HTREEITEM m_topItem = nullptr;
    HTREEITEM m_rootItem = nullptr;
    HTREEITEM m_trashItem = nullptr;
    bool m_namingNewFolder = false;
    bool m_namingNewLibrary = false;
    bool m_suppressExpand = false;
    CString m_iclIconFile;
    // what PrepareLibrarianFolders found, by full path, while the tree is first built
    struct PreparedFolder {
        int icon = 0;
        BOOL hasItems = FALSE;
    };
    std::map<CString, PreparedFolder> m_prepared;
    // SmallIconOf and FolderHasItems, answered from what PrepareLibrarianFolders found while the
    // tree is first built, else asked of the system
    int FolderIconOf(const CString& path);
    BOOL FolderHoldsItems(const CString& path);

    // The label a running edit started from (the node's item data points at it).
    CString m_editOldLabel;

    // What a failed operation sounds like and where the program asks its questions; tests put
    // in their own.
    virtual void Beep(UINT type = MB_OK);
    // The overwrite question for an existing library: IDYES to replace.
    virtual int AskOverwriteLibrary(const CString& path);
    // The program's message box with a text.
    virtual int ShowMessage(const CString& text, UINT flags);

    // The end of a label edit with the typed text (null: the edit was cancelled); TRUE when the
    // text is taken as the new label.
    BOOL EndLabelEdit(HTREEITEM item, LPCWSTR typed);
    // The end of a folder drag of m_dragItem onto target (null: none).
    void DropDraggedFolder(HTREEITEM target);
    // Ends the folder drag: the drag image, the mouse capture and the drop highlight go.
    void EndFolderDrag();
    // Moves a node's subtree (labels, images) under a new parent, sorted; the copy.
    HTREEITEM CopySubtree(HTREEITEM item, HTREEITEM newParent);
    // Expands or collapses a node as the user does: the folder is read anew (an expansion that
    // adds nothing is refused), a collapse keeps at most a placeholder.
    BOOL ExpandNode(HTREEITEM item, UINT code);
    // Toggles the node as a double click does.
    void ToggleNode(HTREEITEM item);
    // Runs the Librarian's Delete Folder on the selected node (a folder dropped on the trash).
    virtual void RunDeleteFolder();

protected:
    int SmallIconOf(const CString& path) const;
    HTREEITEM InsertNode(const CString& label, int image, HTREEITEM parent, HTREEITEM after);
    void AddPlaceholder(HTREEITEM item);
    BOOL RenameNode(HTREEITEM item, const CString& oldLabel, const CString& typed);
    BOOL NameNewNode(HTREEITEM item, const CString& oldLabel, LPCWSTR typed);
    void PostRemoveSelected();

    afx_msg int OnCreate(LPCREATESTRUCTW lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg LRESULT OnCancelDrag(WPARAM, LPARAM);
    afx_msg void OnDropFiles(HDROP hDropInfo);
    afx_msg LRESULT OnQueryTreeKind(WPARAM wParam, LPARAM lParam);
    // shared with the browser's folder tree
    afx_msg LRESULT OnRemoveSelectedItem(WPARAM wParam, LPARAM lParam);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

// Builds the whole tree into an empty tree: the default folders when "RebuildNewLibrarianFolders"
// is set (and clears it), the library icon, the top node, the root with its contents, the trash.
void BuildDefaultLibrarianTree(CLibTreeCtrl& tree);
// A name or path ending in ".icl" (any case): an icon library rather than a folder.
BOOL EndsWithIcl(const CString& text);

// Writes (or, with an empty file, removes) a folder's own icon through its desktop.ini.
void WriteLibrarianFolderIcon(const CString& folder, const CString& iconFile, int index);
// Gives the trash folder the full or the empty trash icon after its content.
void UpdateLibrarianTrashIcon(const CString& rootPath);

// Moves a file or folder to a new name. A name that differs only in letter case names the same
// entry: it goes through a free sibling name so that nothing is ever replaced or deleted.
BOOL MoveLibrarianEntry(const CString& from, const CString& to, BOOL replace);

// Asks the system, on the calling thread, what the Librarian tree's first building asks of the
// Librarian folder, its trash, the program and each folder directly in the Librarian folder (the
// small icons, which the shell finds by reading each folder's desktop.ini, and whether a folder
// holds items), for the tree to take when it is built. Run on the start-up preparation thread,
// after the settings are read; nothing is prepared while the default folders are to be made anew.
void PrepareLibrarianFolders();
// Answers prepared are taken by the first building of a tree only: a later preparation does
// nothing, so that no building takes answers older than itself. This lets a preparation be taken
// once more (for a program that starts anew in the same process, its tests).
void RearmLibrarianFolderPreparation();
