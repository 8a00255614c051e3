// The file browser's view: the shell folder tree (CExplorerTreeCtrl, control 102) at the left
// and the contents of the folder selected there in a CExplorerListCtrl (control 101) at the
// right, with a draggable splitter between them.
//
// Navigation. A tree selection becomes the pending folder; the main window's idle step
// (OnIdleUpdate) notices it, waits until the selection has rested 300 ms and lists it, keeps a
// back/forward history of folder keys, starts the folder watch of the listed folder and applies
// its changes on every tenth pass. A folder key is the display names of the tree items from a
// top-level item down to the folder, joined by backslashes: it names a folder in the tree
// independently of its file-system path.
//
// Files: ExplorerView.cpp (creation, layout, splitter, activation, the message map),
// ExplorerViewTree.cpp (the shell folder tree), ExplorerViewNavigate.cpp (the idle step and the
// navigation commands). Other command groups of the view live in ExplorerView<Group>.cpp files
// and declare their handlers in their own block below.
//
// User-interface thread only (the folder watcher's thread only appends to its change list).
#pragma once
#include <windows.h>
#include <shlobj.h>
#include "browser/DropTable.h"
#include "browser/ExplorerDoc.h"
#include "browser/ExplorerTree.h"
#include "browser/FileCommands.h"
#include "browser/FileListCtrl.h"
#include "browser/threads/FolderWatch.h"
#include "fx/View.h"
#include "shell/MainFrame.h"

// The palette message the main window sends its views (wParam: the window that changed it).
#ifndef WM_QV_REALIZEPALETTE
#define WM_QV_REALIZEPALETTE 0x400
#endif

// Key and path of the folder the last browser listed (not stored in the settings).
extern CString g_lastBrowserKey;
extern CString g_lastBrowserFolder;

// What a browser needs of the Librarian when it prints for it (the Librarian installs these;
// null entries: the Librarian's sort settings, no folder, the default print options).
struct ExplorerLibrarianHooks {
    // The Librarian's current folder.
    CString (*currentFolder)() = nullptr;
    // The sort key and order of the Librarian's file list.
    void (*listSort)(int& sortBy, int& sortOrder) = nullptr;
    // The Librarian's contact-sheet options: print sizes and print-selection.
    void (*printOptions)(int& printSizes, int& printSelection) = nullptr;
    // Gives the focus to the Librarian's active pane; FALSE when the Librarian is not visible.
    BOOL (*focusLibrarian)() = nullptr;
};
extern ExplorerLibrarianHooks g_explorerLibrarianHooks;

class CExplorerView : public CView, public IFileListOwner, public IMainFrameView, public IListDropHost {
    DECLARE_DYNCREATE(CExplorerView)
public:
    CExplorerView();
    ~CExplorerView() override;

    CExplorerDoc* GetDocument() const;

    // ---- seams: the clock of the idle step, the application's open routine and the full-screen
    // window (the tests replace them)
    static DWORD (*s_clock)();
    static CDocument* (*s_openItem)(LPCWSTR path);
    static void (*s_showFullScreen)(HWND list, int index);
    static BOOL (*s_isRemovableDrive)(LPCWSTR path);
    static void (*s_trackPopupMenu)(HMENU popup, UINT flags, POINT screen, HWND owner);

    // ---- the panes
    CExplorerTreeCtrl m_tree;
    CExplorerListCtrl m_list;

    // ---- layout
    int m_nSeparatorPos;            // left edge of the splitter ("ExplorerSeparatorPos")
    BOOL m_bSplitterDragging = FALSE;
    CPoint m_ptDragStart;
    int m_nDragPos = 0;             // position shown while dragging
    // ---- focus: the list pane is the active one (commands on list items need it)
    BOOL m_bListActive = FALSE;
    // ---- selection counts (RecountSelection)
    int m_nSelectedFiles = 0;
    int m_nSelectedFolders = 0;
    int m_nSelectedParents = 0;
    BOOL m_bRecountNeeded = TRUE;
    // ---- folders: "@" as shown folder means nothing listed yet
    CString m_strShownFolder;
    CString m_strPendingFolder;
    CString m_strCurrentKey;
    CString m_strPendingKey;
    CString m_strCurrentName;
    CString m_strPendingName;
    CString m_strNameToSelect;      // item to select after the next listing
    // ---- timing: 0 no listing due; 1 or 2 a listing asked for the next pass; else the moment of
    // the last folder change (the listing follows 300 ms later)
    DWORD m_dwListAt = 2;
    BOOL m_bRefreshRequested = FALSE;
    int m_nIdlePasses = 0;
    // ---- history of folder keys, oldest first
    CStringArray m_history;
    int m_nHistoryIndex = -1;
    BOOL m_bNavigating = FALSE;
    // ---- options and tree flags
    BOOL m_bAutoFullScreen;
    BOOL m_bSuppressExpansion = FALSE;
    BOOL m_bSuppressSelection = FALSE;
    BOOL m_bNewFolderEdit = FALSE;
    // ---- printing (contact sheets)
    int m_nPrintSizes = 1;
    int m_nPrintSelection = 0;
    // ---- the folder watch
    CFolderWatcher m_watcher;
    BOOL m_bFolderChanged = FALSE;
    // made while the Librarian's print request was raised: hidden, prints and closes
    BOOL m_bPrintRequest = FALSE;
    BOOL m_bArranged = FALSE;       // the initial update placed the frame once already
    // display names of the special folders the tree leaves out ("none" when Wine gives none)
    CString m_specialNames[4];

    // ---- IFileListOwner
    int GetFileListOwnerKind() const override { return IFileListOwner::kBrowser; }
    CString GetFileListOwnerFolder() const override;
    void OnFileListFocus() override { m_bListActive = TRUE; }
    // ---- IMainFrameView
    int GetMainViewKind() const override { return IMainFrameView::kBrowser; }
    BOOL ArePreviewsPending() const override;
    void OnMainIdle() override;
    void PlaceOwnFrame() override;

    // ---- the folder tree (ExplorerViewTree.cpp)
    void FillFolderTree();
    void AddSubFolders(IShellFolder* folder, LPCITEMIDLIST parentIdList, HTREEITEM parentItem);
    // Selects the tree item of a file-system path, expanding the computer's items on the way;
    // leaves the selection alone when a part is not found.
    void SelectFolder(const CString& path);
    // Selects the item of a folder key (expanding it when asked); FALSE at the first part not
    // found. TRUE without doing anything when the tree is empty.
    BOOL GoToFolder(const CString& key, BOOL expand);
    // The file-system path of a tree item that binds as a folder ("X:" for a drive); empty else.
    CString GetTreeItemPath(HTREEITEM item) override;
    // The folder key of a tree item.
    CString GetTreeItemKey(HTREEITEM item) const;

    // ---- navigation (ExplorerViewNavigate.cpp)
    // One idle pass; TRUE when more idle work is wanted.
    BOOL OnIdleUpdate();
    void RecountSelection() override;
    // TRUE when one of the changed names is now a folder (the tree must be rebuilt).
    BOOL FolderChangesNeedRefresh(const CStringArray& lines) const;
    // Lists the pending folder now (step 4 of the idle pass).
    void ListPendingFolder();
    void OpenSubFolder(const CString& name);
    // Titles the document "File Browser - <name>" and the frame after it. A drive without a
    // label shows as " (C:)": the name's outer blanks are left out, so the title has one space.
    void SetFolderTitle(const CString& name);

    afx_msg void OnRefresh();
    afx_msg void OnParentFolder();
    afx_msg void OnBack();
    afx_msg void OnForward();
    afx_msg void OnOpenItem();
    afx_msg void OnOpenItemFullScreen();
    afx_msg void OnUpdateParentFolder(CCmdUI* pCmdUI);
    afx_msg void OnUpdateBack(CCmdUI* pCmdUI);
    afx_msg void OnUpdateForward(CCmdUI* pCmdUI);
    afx_msg void OnUpdateOpenItem(CCmdUI* pCmdUI);

    // ---- display, sort and filter commands, colours, tips, status bar (ExplorerViewDisplay.cpp)
    // Switches the list's display mode (0 large icons, 1 small icons, 2 list, 3 details).
    void SetDisplayMode(int mode);
    // Stores the sort key and order in the settings of the list's kind and sorts the list.
    void SortListAndStore();
    void UpdateStatusBar() override;
    // The information tip of a list item.
    static CString BuildInfoTip(const CExplorerElement& e);
    afx_msg void OnDisplayMode(UINT id);
    afx_msg void OnUpdateDisplayMode(CCmdUI* pCmdUI);
    afx_msg void OnSortCommand(UINT id);
    afx_msg void OnUpdateSortCommand(CCmdUI* pCmdUI);
    afx_msg void OnToggleOption(UINT id);
    afx_msg void OnUpdateToggleOption(CCmdUI* pCmdUI);
    afx_msg void OnPreviewSelection();
    afx_msg void OnUpdatePreviewSelection(CCmdUI* pCmdUI);
    // Enabled with the list pane active, at least one file and no folder or parent entry
    // selected: the update handler of every command that acts on selected files only.
    afx_msg void OnUpdateFilesOnlyCommand(CCmdUI* pCmdUI);
    afx_msg void OnTreeCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListGetInfoTip(NMHDR* pNMHDR, LRESULT* pResult);
    // The tree's context menu (Open, Explore, Refresh) over an item's label.
    afx_msg void OnTreeRightClick(NMHDR* pNMHDR, LRESULT* pResult);
    // ---- keys (ExplorerViewDisplayKeys.cpp)
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // A key-down outside label edits; TRUE when it was the view's.
    BOOL HandleKey(UINT key);

    // ---- file commands, the file-list clipboard and new projects (ExplorerViewFileCmds.cpp)
    // seams: the shell's delete of list items and of the tree's folder (the tests replace them)
    static BOOL (*s_shellDeletePaths)(HWND owner, const CStringArray& paths);
    static BOOL (*s_shellDeleteFolder)(HWND owner, LPCWSTR folder);
    // The selected list items in list order.
    FileItemList GetSelectedListItems() const;
    // The list pane is active and the selection holds files only.
    BOOL IsFilesOnlyState() const;
    // The shown folder, empty while nothing is listed.
    CString GetShownFolder() const;
    // Copies (or moves) the selected items into the folder through the shell; program files
    // are refused. TRUE when the shell operation completed.
    BOOL AddSelectedItemsToFolder(LPCWSTR folder, BOOL copy, BOOL renameOnCollision);
    void RenameSelectedNumbered();
    void FinishSelection();
    afx_msg void OnToggleLocalToolbar();
    afx_msg void OnUpdateLocalToolbar(CCmdUI* pCmdUI);
    afx_msg void OnSelectByFilter();
    afx_msg void OnUnselectByFilter();
    afx_msg void OnSelectAllFiles();
    afx_msg void OnSelectAllNonFolders();
    afx_msg void OnInvertSelection();
    afx_msg void OnUnselectAll();
    afx_msg void OnUpdateSelectionCommand(CCmdUI* pCmdUI);
    afx_msg void OnFileSelectionMenu();
    afx_msg void OnDelete();
    afx_msg void OnProperties();
    afx_msg void OnUpdateDeleteOrProperties(CCmdUI* pCmdUI);
    afx_msg void OnShellOpenFolder();
    afx_msg void OnShellExploreFolder();
    afx_msg void OnUpdateShellFolderCommand(CCmdUI* pCmdUI);
    afx_msg void OnNewFolder();
    afx_msg void OnUpdateNewFolder(CCmdUI* pCmdUI);
    afx_msg void OnRenameItems();
    afx_msg void OnUpdateRenameItems(CCmdUI* pCmdUI);
    afx_msg void OnOpenWith(UINT id);
    afx_msg void OnUpdateOpenWith(CCmdUI* pCmdUI);
    afx_msg void OnEditWithExternalEditor(UINT id);
    afx_msg void OnAddToLibrarian();
    afx_msg void OnUpdateAddToLibrarian(CCmdUI* pCmdUI);
    afx_msg void OnCopyPathname();
    afx_msg void OnCutFiles();
    afx_msg void OnCopyFiles();
    afx_msg void OnPasteFiles();
    afx_msg void OnUpdatePasteFiles(CCmdUI* pCmdUI);
    afx_msg void OnNewLibraryFromSelection();
    afx_msg void OnNewWindowsIconFromImage();
    afx_msg void OnNewMacIconFromImage();

    // ---- in-place label edits of both panes and the palette (ExplorerViewDisplayLabels.cpp)
    afx_msg void OnListBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTreeBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTreeEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    // Renames a list item to the typed text; FALSE when refused or failed (message shown).
    BOOL RenameListItem(int index, const CString& text);
    // Creates the new folder of the tree's new-folder edit, or renames the folder of a tree
    // item; FALSE (after a beep) when refused or failed.
    BOOL CreateFolderFromEdit(HTREEITEM item, const CString& text);
    BOOL RenameTreeFolder(HTREEITEM item, const CString& text);
    afx_msg LRESULT OnRealizePalette(WPARAM wParam, LPARAM lParam);

    // ---- drops of file-list items onto this view's list and tree (ExplorerViewDrop.cpp)
    void CopySelectedItemsTo(const CString& folder, int copyMode, BOOL renameOnCollision) override;
    BOOL HasSelectedFolders() override;
    BOOL IsAutoFullScreen() override { return m_bAutoFullScreen; }

    // ---- layout (ExplorerView.cpp)
    void LayoutPanes();
    void DrawSeparator(CDC* pDC);
    // The splitter position limited to the client width: below 50 becomes 50, else at most
    // width - 50.
    static int LimitSeparator(int position, int clientWidth);

    // ---- batch commands on the selected files and printing of contact sheets
    // (ExplorerViewBatch.cpp, ExplorerViewPrint.cpp)
    // The full paths of the selected files in list order; FALSE (nothing gathered) unless the
    // list pane is active and the selection holds files and nothing else.
    BOOL GetBatchSelection(CStringArray& files);
    afx_msg void OnBatchCreateWindowsIcons();
    afx_msg void OnBatchCreateMacIcons();
    afx_msg void OnBatchCreateIconsQuick();
    afx_msg void OnUpdateBatchCreateIconsQuick(CCmdUI* pCmdUI);
    afx_msg void OnBatchConvertMacToWindows();
    afx_msg void OnBatchConvertWindowsToMac();
    afx_msg void OnBatchNormalizeIcons();
    afx_msg void OnRewriteIconsInOrder();
    afx_msg void OnBatchCreateImagesFromIcons();
    afx_msg void OnBatchMakeHotDisabled();
    afx_msg void OnBatchWriteSizeFolderBitmaps();
    afx_msg void OnBatchMergeImages();
    // The number of files the next job prints (the selected ones or all, never folders).
    int CountPrintableItems() const;
    // The grid of the job on the printer for page (from 1): FALSE when the page is past the last.
    BOOL ComputePrintGrid(CDC* pDC, int page, int& columns, int& rows, int& pages);
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    // The print options (1335) into the view and the settings; FALSE on Cancel.
    BOOL RunPrintOptions(BOOL preview);
    // TRUE when something is to be printed, else "No item to print." and FALSE.
    BOOL CheckPrintableItems();
    afx_msg void OnFilePrint();
    afx_msg void OnFilePrintPreview();
    afx_msg void OnFilePrintDirect();
    CUIntArray m_printItems;        // the items of the running job or preview, in list order

protected:
    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    // Gives the focus to the active pane.
    void FocusActivePane();
    BOOL IsActiveBrowser() const;

    afx_msg int OnCreate(LPCREATESTRUCTW lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg LRESULT OnFolderChanged(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTreeItemExpanding(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTreeDeleteItem(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    // ---- icon snapshots (ExplorerViewSnapshot.cpp): the title the sheet dialogs offer
    CString m_strSnapshotTitle;
    afx_msg void OnCreateIconSnapshot();
    DECLARE_MESSAGE_MAP()
};

// The comparison of two tree items by their shell folder (TVM_SORTCHILDRENCB).
int CALLBACK CompareShellItems(LPARAM item1, LPARAM item2, LPARAM sortParam);
// The id list of parent followed by child (shell allocator); null when either fails.
LPITEMIDLIST ConcatItemIdLists(LPCITEMIDLIST parent, LPCITEMIDLIST child);
// The text of a STRRET (frees its buffer); empty on failure.
CString StrRetToText(STRRET& str, LPCITEMIDLIST idList);
// A folder key or path without its trailing backslash (a lone backslash stays).
CString WithoutTrailingBackslash(const CString& folder);
