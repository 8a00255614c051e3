// CLibraryBar: the main window's docking pane of the Librarian. It shows the managed folder
// tree (CLibTreeCtrl) in one pane and, in the other, the items of the shown folder in the file
// list (folder mode) or the icons of the shown icon library in the icon list (library mode),
// each pane under a small toolbar whose buttons reach the main window. The bar paints its own
// caption, a close button, the splitter between the panes and a sizing edge on the side facing
// the documents; the panes sit side by side when the bar is at least as wide as high, else one
// above the other.
//
// The bar owns the Librarian's state that the Librarian's commands read and change: the shown
// location, the library mode, the modified mark, the selection counters, the focus side, the
// history and the folder watch. Loading a location, the folder watch and the writing back of a
// library live in LibraryLocation.cpp.
//
// User-interface thread only, except the folder-watch thread, which shares m_changeList and
// m_snapshot under m_watchLock.
#pragma once
#include "resources/commands_ids.h"
#include "resources/librarian_ids.h"
#include "resources/searches_ids.h"
#include <windows.h>
#include <commctrl.h>
#include <climits>
#include <memory>
#include <vector>
#include "browser/DropTable.h"
#include "browser/FileListCtrl.h"
#include "browser/threads/FolderSnapshot.h"
#include "browser/threads/FolderWatch.h"
#include "fx/Collections.h"
#include "fx/ControlBar.h"
#include "fx/Gdi.h"
#include "fx/Sync.h"
#include "iconlib/IconListBox.h"
#include "librarian/LibTreeCtrl.h"
#include "librarian/LibraryBarLayout.h"
#include "shell/MainFrame.h"
#include "shell/frame/DlgToolBar.h"

// Posted by the bar to itself: the file list's selection changed, write the status bar.
#define WM_QV_LIBRARIANSTATUS (WM_USER + 0x120)

// Child ids.
enum : UINT {
    kLibBarId = 59407,
    kLibFileListId = 101,
    kLibTreeId = 102,
    kLibToolbarHost1Id = 103,
    kLibToolbarHost2Id = 104,
    kLibIconListId = 105,
};
// Toolbar resources: the tree side, the list side in folder mode and in library mode.
enum : UINT { kLibToolbarTree = 1015, kLibToolbarFolder = 1016, kLibToolbarLibrary = 1017 };

// The hosts of the two toolbars: they paint the pane band colour, send their buttons' commands
// to the main window and give the buttons' tooltips.
class CWndLibbarTB1 : public CWnd {
    DECLARE_DYNAMIC(CWndLibbarTB1)
public:
    // The commands this host forwards (the first toolbar's).
    virtual BOOL IsForwarded(UINT id) const;
    // The command the main window receives for a button (Find in the Librarian goes as its dialog).
    virtual UINT ForwardedId(UINT id) const { return id == ID_FIND_IN_LIBRARIAN ? ID_FIND_IN_LIBRARIAN_DIALOG : id; }
    // The tooltip of a command: the string's part after its first line break, at most 79
    // characters.
    static CString ToolTipTextFor(UINT id);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg BOOL OnToolTipText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

class CWndLibbarTB2 : public CWndLibbarTB1 {
    DECLARE_DYNAMIC(CWndLibbarTB2)
public:
    BOOL IsForwarded(UINT id) const override;
    UINT ForwardedId(UINT id) const override { return id; }
};

class CLibraryBar : public CControlBar, public ILibrarianBarIdle, public IFileListOwner, public IIconListOwner,
                    public IListDropHost {
    DECLARE_DYNCREATE(CLibraryBar)
public:
    CLibraryBar();
    ~CLibraryBar() override;

    // Creates the bar window (id 59407) in the main window and takes the sizes from the
    // settings; FALSE when the window (or one of its children) cannot be made.
    BOOL Create(CWnd* pParent);

    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    // ---- ILibrarianBarIdle
    BOOL HasFocusInLists(HWND focus) const override;
    BOOL ArePreviewsPending() const override;
    void UpdateStatusBar() override;
    void OnIdleUpdate() override;

    // ---- IFileListOwner, IIconListOwner
    int GetFileListOwnerKind() const override { return IFileListOwner::kLibrarian; }
    CString GetFileListOwnerFolder() const override { return m_currentFolder; }
    void OnFileListFocus() override { m_focusSide = 1; }
    int GetIconListOwnerKind() const override { return IIconListOwner::kLibrarian; }

    // ---- the panes
    void RecalcLayout();
    // Shows the list of the current mode with its toolbar (1016 folder mode, 1017 library mode).
    void ShowListPane();
    // Re-creates the icon list (library mode) after a change of its display settings.
    void RebuildIconList();
    void ClearSelection();
    // Expands the tree's selected node and selects its child named as the file-list folder item.
    void SelectChildFolder(int item);
    // Opens the selected library node in a library window.
    void OpenSelectedLibrary();
    // Sets the file list's view mode (0 large icons, 1 small icons, 2 list, 3 details); the
    // view commands and the main window's Librarian menu both come here.
    void ApplyViewMode(int mode);
    int GetDock() const;
    BOOL IsSideBySide() const { return m_sideBySide; }

    // ---- location, folder watch and write-back (LibraryLocation.cpp)
    // Loads the shown location again (m_currentFolder).
    void LoadLocation();
    // Shows a location in the right pane: nothing (empty path), a folder in the file list or an
    // icon library in the icon list. Writes the shown library back first; FALSE, with nothing
    // changed, when that was cancelled or failed.
    BOOL LoadLocation(const CString& path);
    // Settles the icon editors opened from the shown library and writes it back when modified
    // (asking first when "LibrarianConfirmSave" is on). clearFlag: the modified mark goes
    // afterwards (the library is left). FALSE when the user cancelled or the write failed; the
    // mark then stays.
    BOOL SaveLibraryChanges(BOOL clearFlag);
    // Restarts the folder watch on the shown folder (m_currentFolder).
    void StartFolderWatch();
    // Stops a running watch and starts one on the folder; libraries are not watched.
    void StartFolderWatch(const CString& path);
    void StopFolderWatch();
    // Whether a library window shows the bar's shown library.
    BOOL IsLibraryOpenInWindow();
    // Whether a library window shows the library at path (letter case ignored); an empty path
    // is the bar's shown library.
    BOOL IsLibraryOpenInWindow(const CString& path);
    // Asks once whether the changes of the icon editors opened from the shown library are kept,
    // then commits or drops them and closes those editors; FALSE on Cancel.
    BOOL CommitLinkedEditors();
    // Writes the icon list's icons (all in list order when indexes is null, else the items at
    // the indexes in that order) as a library at path; FALSE after the writer's own message.
    BOOL WriteLibraryFile(const CString& path, const int* indexes, int count);
    // Whether a change line names an existing sub-folder of the shown folder.
    BOOL ChangesTouchSubfolder(const CStringArray& changes) const;
    afx_msg LRESULT OnFolderChanged(WPARAM wParam, LPARAM lParam);
    // The millisecond clock of the idle update (tests put in their own).
    static DWORD (*s_clock)();

    // ---- notifications, keys and status bar (LibrarianKeys*.cpp, LibrarianStatus*.cpp)
    // The tree's and the file list's notifications; everything else goes to the base class.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The bar's keys, before the focused child sees them; TRUE when the key was handled.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The texts of the file list's information tips for an item (root: the Librarian root
    // without its final backslash, for the trash's source folders).
    static CString BuildInfoTip(const CExplorerElement& e, BOOL trash, const CString& root);
    // The texts of the status-bar panes 1, 2, 3 (and 4 in layout 3) of the Librarian layouts.
    std::vector<CString> StatusPaneTexts(int layout) const;
    // Recounts m_selFileCount, m_selFolderCount and m_selParentCount over the list's selection.
    void RecountSelection();
    // An item of the file list changed: the selection counts follow its selected bit, and the
    // status bar is written once the changes of the current message are done.
    void NoteListItemChanged(const NMLISTVIEW& change);
    // Posts one status-bar update for all the list changes until it runs.
    void ScheduleStatusUpdate();
    afx_msg LRESULT OnDeferredStatusUpdate(WPARAM wParam, LPARAM lParam);
    // What the beeps of a refused rename sound like (tests put in their own).
    static void (*s_beep)(UINT type);

    // ---- commands
    afx_msg void OnRefresh();
    afx_msg void OnSaveNow();
    afx_msg void OnUpdateSaveNow(CCmdUI* pCmdUI);
    afx_msg void OnShowFolders();
    afx_msg void OnUpdateShowFolders(CCmdUI* pCmdUI);
    afx_msg void OnShowGrid();
    afx_msg void OnUpdateShowGrid(CCmdUI* pCmdUI);
    afx_msg void OnDeleteFolder();
    // The bar's own handler (or update handler) of a command id; FALSE when it has none.
    BOOL RunOwnCommand(UINT id, CCmdUI* pCmdUI);
    // Commands sent to the bar itself run its own handlers.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The command groups RunOwnCommand passes on, each in a file of its own; each answers FALSE
    // for an id it does not handle. Sorting, selection, history and printing of the shown items
    // (LibrarianViewCommands.cpp):
    BOOL RunViewCommand(UINT id, CCmdUI* pCmdUI);
    // Folder commands, item commands and the trash (LibrarianItemCommands.cpp):
    BOOL RunItemCommand(UINT id, CCmdUI* pCmdUI);
    // Add to the Librarian and the commands of a shown library (LibrarianLibraryCommands.cpp):
    BOOL RunLibraryCommand(UINT id, CCmdUI* pCmdUI);

    // ---- folder commands, item commands and the trash (LibrarianFolder*.cpp, LibrarianItem*.cpp,
    // LibrarianTrash*.cpp)
    void OnNewFolder();
    void OnNewIconLibrary();
    void OnOpenFolderInBrowser();
    void OnOpenIconLibrary();
    void OnChangeFolderIcon();
    void OnRenameFolder();
    void OnParentFolder();
    void OnFolderProperties();
    void OnSelectionMenu();
    void OnDisplayOptionsMenu();
    // A folder's own icon from its desktop.ini (the system's folder icon when it has none).
    static void ReadFolderIcon(const CString& folder, CString& iconFile, int& index);
    // Sets a folder's own icon, or removes it with an empty icon file.
    static void WriteFolderIcon(const CString& folder, const CString& iconFile, int index);
    // Gives the trash folder the full icon while it holds items, else the empty one.
    static void UpdateTrashIcon();
    void OnOpenItem();
    void OnOpenItemFullScreen();
    void OnAutoFullScreen();
    void OnItemProperties();
    void OnCopyPathname();
    void OnCopy();
    void OnCut();
    void OnPaste();
    void OnDeleteItems();
    void OnRenameItems();
    void OnImport();
    void OnExport();
    void OnIconListDblClk();
    // Appends the icons of a file to the shown library at insertIndex (-1: at the end; advanced
    // past the icons added); firstCall unselects the list first and is cleared. baseName names
    // the file's unnamed icons (empty: the file's title). The number of icons read.
    int AddIconsFromFile(const CString& path, int& insertIndex, BOOL& firstCall, const CString& baseName);
    // Copies (copyMode not 0) or moves the selected file-list items into folder through the
    // shell; item information goes along inside the Librarian. Also the drop host's copy.
    void CopySelectedItemsTo(const CString& folder, int copyMode, BOOL renameOnCollision) override;
    void OnEmptyTrash();
    void OnDeletePermanently();
    void OnRestoreFromTrash();
    // Whether an item command is enabled now, and checked (the update handlers' answers).
    BOOL IsItemCommandEnabled(UINT id);
    BOOL IsItemCommandChecked(UINT id);
    // The kind of the tree's selected node (kLibNode*).
    int SelectedNodeKind() const;
    // The shown library is not open in a library window.
    BOOL IsIconListEnabled() const;
    // The selected file-list items counted by kind.
    void CountSelectedItems(int& files, int& folders, int& parents) const;
    // ---- Add to the Librarian, the commands of a shown library and the list drops
    // (LibrarianAdd*.cpp, LibrarianLibraryCommands.cpp)
    // Appends to formats a new CIconObject (owned by the caller) per image of the icon whose
    // serial number is given, and sets name to its name; nothing when no icon has that serial.
    void LoadGroupIntoDoc(int serial, CObArray& formats, CString& name);
    // Writes the icons (CIconGroup*, only read) as the library at path, in array order, with
    // the bar's wait cursor; FALSE after the writer's message.
    BOOL AddGroupsToLibraryFile(const CString& path, const CObArray* groups);
    afx_msg void OnLibrarianDisplay(UINT id);
    afx_msg void OnUpdateLibrarianDisplay(CCmdUI* pCmdUI);
    afx_msg void OnSaveAsIclOrDll();
    afx_msg void OnUpdateSaveAsIclOrDll(CCmdUI* pCmdUI);
    afx_msg void OnSaveAsIco();
    afx_msg void OnSaveAsMacIcon();
    afx_msg void OnUpdateSaveAsIconFile(CCmdUI* pCmdUI);
    afx_msg void OnOpenAsNewIcon();
    afx_msg void OnUpdateIconSelectionCommand(CCmdUI* pCmdUI);
    afx_msg void OnNewWindowsIconFromImage();
    afx_msg void OnNewMacIconFromImage();
    afx_msg void OnAddImageToIconProject();
    afx_msg void OnUpdateAddImageToIconProject(CCmdUI* pCmdUI);
    afx_msg void OnNewLibraryFromSelection();
    afx_msg void OnOpenItemWith(UINT id);
    afx_msg void OnEditWithPhotoshop();
    // ---- IListDropHost: the Librarian as the source or the target of file-list drags
    BOOL HasSelectedFolders() override { return m_selFolderCount > 0; }
    CString GetTreeItemPath(HTREEITEM node) override;
    int GetTreeItemKind(HTREEITEM node) override;
    int GetSelectedNodeKind() override;
    void DeleteSelectedItems() override;

    // Draws the close button at (x, y): states 0/3 normal, 1/4 pressed, 2/5 hot.
    static void DrawCloseButton(HDC dc, int x, int y, int state);
    void DrawCloseButtonState();

    // ---- state (read and set by the Librarian's commands)
    int32_t m_selFileCount = 0, m_selFolderCount = 0, m_selParentCount = 0;
    int32_t m_idleTicks = 0;
    CExplorerListCtrl m_fileList;
    CLibTreeCtrl m_tree;
    CIconListBox m_iconList;
    CWndLibbarTB1 m_toolbarWnd1;
    CDlgToolBar m_toolbar1;
    CWndLibbarTB2 m_toolbarWnd2;
    CDlgToolBar m_toolbar2;
    CFont m_captionFont;
    CFont m_captionFontVertical;
    CString m_currentFolder;
    CString m_libraryPath;
    CString m_locationName;
    CString m_newLibraryPath;
    CString m_selectAfterLoad;
    int32_t m_dragMode = 0;
    int32_t m_dragStartX = 0, m_dragStartY = 0;
    int32_t m_dragPos = 0;
    int32_t m_focusSide = 1;
    CPalette m_palette;
    bool m_libraryModified = false;
    uint32_t m_changeTime = 0;
    int32_t m_floatWidth = 500, m_floatHeight = 300;
    int32_t m_dockWidth = 260, m_dockHeight = 288;
    bool m_sideBySide = false;
    int32_t m_libraryMode = -1;
    CString m_snapshotText;
    CStringArray m_history;
    int32_t m_historyPos = -1;
    bool m_historyNavigating = false;
    CEvent m_watchStop;
    HANDLE m_watchThread = nullptr;
    // What the folder-watch thread shares with the bar (the change list, the snapshot and the
    // lock below live in it; its stop event is m_watchStop).
    std::shared_ptr<FolderWatchShared> m_watchShared = std::make_shared<FolderWatchShared>();
    CStringArray& m_changeList = m_watchShared->changeList;
    FolderSnapshot& m_snapshot = m_watchShared->snapshot;
    bool m_folderChanged = false;
    bool m_refreshRequested = false;
    CCriticalSection& m_watchLock = m_watchShared->lock;
    // The shown library could not be read: its icon list stays disabled and it is never
    // written back.
    bool m_libraryUnreadable = false;
    // The last write-back failed: the next one asks even with "LibrarianConfirmSave" off.
    bool m_lastWriteFailed = false;

protected:
    // The main window's client size and document area, for the size questions and edge drags.
    LibBarFrameInfo FrameInfo() const;
    int MainClientSize(BOOL horizontal) const;
    CRect InnerRect() const;
    CRect TreeRect() const;
    int CurrentSeparator() const;
    // The width the tree side's toolbar takes with all its buttons (0 before it has any).
    int TreeToolbarWidth() const;
    // The children's rectangles for the current size, arrangement and separator.
    LibBarPanes CurrentPanes() const;
    // The tracking band of a splitter or edge drag (drawn and erased by inversion).
    void DrawTrackingBand(int pos);
    void StoreDockedSize(int size);
    void RealizeBarPalette(HWND target);
    BOOL CreateToolbar(CWnd& host, CDlgToolBar& bar, UINT resource);
    void SizeToolbar(CDlgToolBar& bar);
    void PaintBar(HDC hdc);

    afx_msg int OnCreate(LPCREATESTRUCTW lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg LRESULT OnRealizePalette(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    // The close button's look now: 0/3 normal, 1/4 pressed, 2/5 hot (stacked / side by side).
    int CloseButtonState() const;
    DECLARE_MESSAGE_MAP()

    // ---- location steps (LibraryLocation.cpp)
    // Loads the selected tree node once its selection has rested (path and kind of the node).
    void LoadSelectedNode(const CString& path, int kind);
    // The detail columns 2 and 3 of the trash ("Deleted", "From Folder") or of other folders.
    void SetDetailColumns(BOOL trash);
    // Sorts the file list with its key and order and stores both.
    void SortFileList();
    // Selects m_selectAfterLoad (once) or the first item after a folder was listed.
    void SelectAfterFolderLoad();
    void AddToHistory(const CString& location);
    // Selects the node of a history entry without expanding it (the trash and the top node too).
    void SelectTreePath(const CString& path);
    // Applies the watched folder's pending changes to the file list.
    void ApplyFolderChanges();
    void LoadLibraryLocation(const CString& path);
    // The editors step of the write-back; answeredYes tells whether their changes were kept.
    BOOL SettleLinkedEditors(BOOL& answeredYes);
    // The write-back; neverAsk: Save Now and destroy write without the question.
    BOOL WriteBackLibrary(BOOL clearFlag, BOOL neverAsk);
    // The question before a modified library is written back: IDYES, IDNO or IDCANCEL.
    INT_PTR AskSaveChanges();
    bool m_inIdleUpdate = false;
    bool m_statusUpdatePosted = false;   // a WM_QV_LIBRARIANSTATUS is on its way
public:
    // Escape was pressed in the file list's label edit.
    bool m_labelEditCancelled = false;
protected:

    // ---- list notifications (LibrarianKeysNotify.cpp)
    LRESULT OnTreeCustomDraw(NMTVCUSTOMDRAW* cd);
    LRESULT OnListCustomDraw(NMLVCUSTOMDRAW* cd);
    BOOL OnListBeginLabelEdit(NMLVDISPINFOW* info);
    void OnListEndLabelEdit(NMLVDISPINFOW* info);
    void OnListInfoTip(NMLVGETINFOTIPW* tip);
    void OnListDoubleClick();
    // Posts a command to the bar (it handles its own and passes the others to the main window),
    // or to the main window.
    void PostBarCommand(UINT id);
    void PostMainCommand(UINT id);

    // ---- view commands (LibrarianViewCommands.cpp)
    // Back (-1) or Forward (1) in the history.
    void OnHistoryStep(int step);
    // Sorts the file list by a key and order (nothing when both are in force already).
    void SetFileListSort(int key, int order);
    // Sort by Name: the file list's key 0, or the selected icons of a library sorted by name.
    void OnSortByName();
    // Select... (select set) and Unselect... by a file-name pattern.
    void SelectByPattern(BOOL select);
    void OnSelectAll();
    // Unselect All, or Invert Selection (invert set).
    void ChangeAllSelections(BOOL invert);
    // The last step of every selection change: the parent entry deselected, the focus to the list.
    void FinishSelectionChange();
    void OnPrintLibrarian();

    HDC m_trackDC = nullptr;      // the screen context of an edge drag
    int m_trackDrawn = INT_MIN;   // the band position drawn, INT_MIN when none
    HBRUSH m_listBrush = nullptr;
};

// The Librarian's print options: print the selected items only (off at start) and the item
// size of folder prints (1 at start).
extern BOOL g_librarianPrintSelectedOnly;
extern int g_librarianPrintItemSize;

// The one Librarian bar of the program (null while there is none).
extern CLibraryBar* g_libraryBar;

// Shows a folder given relative to the Librarian root: refreshes the bar, makes the path the
// last path, selects it in the tree (expanded) and gives the tree the focus.
void LibrarianGoToFolder(const CString& relativePath);
// The tree's start path: the last path, never inside the trash, the default folder when empty,
// the command line's folder when one was given. root: the Librarian root without its backslash.
CString LibrarianStartPath(const CString& root, const CString& lastPath, const CString& commandLineFolder);
