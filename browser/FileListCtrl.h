// The thumbnail list control of the program's file lists: the file browser's right pane, the
// Librarian's file list and the found-files window all embed one CExplorerListCtrl.
//
// Items. Every item's data (LVITEM lParam) is a CExplorerElement. The list asks for texts and
// images only when it draws an item (LPSTR_TEXTCALLBACK, I_IMAGECALLBACK) and composes the
// thumbnail, or the icon of small-icon and list modes, in one shared image-list slot at that
// moment, so memory does not grow with the number of items.
//
// Virtual items. A list created with LVS_OWNERDATA (the found-files list) keeps its elements in
// m_virtualItems and gives the control only their count, so a fill of many items is one step
// instead of one insertion per item. The control keeps the selected and focused states; the
// list answers LVM_GETITEMW and LVM_SETITEMW for the item data, LVM_INSERTITEMW, LVM_DELETEITEM
// and LVM_DELETEALLITEMS with its array, sorts the array itself, also for LVM_SORTITEMS (the
// selection and the focus move with their elements), and answers the control's type-ahead
// search (LVN_ODFINDITEMW), so callers see the same items and data as in a list of real items.
//
// Ownership. While m_bOwnsItems is set (the default) the list owns the elements of its items:
// LVM_DELETEITEM, LVM_DELETEALLITEMS and WM_DESTROY free each of them once. Elements handed to
// InsertElement without copy belong to the list when an item was added (TRUE), and stay with the
// caller when FALSE is returned.
//
// Display modes (m_nViewMode): 0 large thumbnails (77 x 88 frames of m_imlThumbs as the normal
// image list), 1 small icons (32 x 32), 2 list and 3 details (16 x 16). The owner picks the
// normal image list and the spacing for the mode; RebuildItems rebuilds the items after a change.
//
// Owner. The list knows the window that owns it (its parent) only through IFileListOwner: the
// list kind it answers to the drop-target question, the owner's current folder and the focus flag.
//
// Filling (FileListFill.cpp). ListFolder, FillWithSearchResults and ApplyFolderChanges run on the
// user-interface thread and dispatch pending messages before every entry, so the owner's timers,
// painting and commands run in the middle of a listing. A fill is never re-entered: a fill asked
// for while one runs is kept (the latest request wins) and runs when the running one ends. A fill
// whose list window or list object goes away during the pump stops at once. The previews missing
// from the preview cache are then built one per idle step by LoadNextPreview, selected items first.
//
// User-interface thread only.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include "fx/Collections.h"
#include "fx/Controls.h"
#include "fx/FxString.h"
#include "fx/Gdi.h"
#include "ui/SelectAngle.h"
#include "browser/ExplorerElement.h"
#include "browser/PreviewPack.h"

// Drop-target question answered by every file list: what kind of list is this?
#define WM_QV_QUERYLISTKIND 0x50B
// Asks a file-browser list for the browser's current folder: lParam is a buffer of
// kBrowserFolderChars characters; returns 1 when the folder was copied, 0 otherwise.
#define WM_QV_GETBROWSERFOLDER 0x40D
const int kBrowserFolderChars = 260;

// The answers of WM_QV_QUERYLISTKIND by owner (the found-files list answers 0: it is no drop
// target).
enum : LRESULT {
    kFileListOfBrowser = 0x0BFBFBFB,
    kFileListOfLibrarian = 0x0BFBFBFF,
};

// Child id of the folder-reading animation inside the list.
const UINT kFileListBusyAnimationId = 102;
// AVI resource of the folder-reading animation.
const UINT kFileListBusyAnimationResource = 1542;
// A listing shows the folder-reading animation from this entry on.
const int kBusyAnimationThreshold = 50;
// Shortest time between two showings of a list that is being filled (see FillPump), before and
// after its first page is full (later showings move only the scroll bar).
const DWORD kFillShowIntervalMs = 250;
const DWORD kFillShowLaterIntervalMs = 1000;

// Copy modes of a file-list drag (IconDragState.copy).
enum : int {
    kFileDragMove = 0,
    kFileDragCopyIntoIconList = 1,
    kFileDragCopyForced = 2,       // fixed by the source or the target: Ctrl changes nothing
    kFileDragCopyCtrl = 0x8000,    // copy because Ctrl is held
};

// Indexes of the kind-icon image lists (m_imlSmall, m_imlLarge).
enum : int {
    kKindImageUnknown = 0,
    kKindImageFolder = 16,
    kKindImageParent = 17,
    kKindImageFailed = 19,
    kKindImageNoIcon = 20,
    kKindImageItemSlot = 21,   // replaced for each drawn item
};
// Indexes of the thumbnail frames (m_imlThumbs).
enum : int {
    kThumbFolder = 0,
    kThumbParent = 1,
    kThumbItemSlot = 2,        // receives each composed thumbnail
    kThumbPreview = 3,
    kThumbError = 4,
    kThumbPreviewIcon = 5,
    kThumbPreviewLibrary = 6,
};

// What the list needs of the window that owns it.
class IFileListOwner {
public:
    enum Kind { kBrowser = 0, kLibrarian = 1, kFoundFiles = 2 };
    virtual int GetFileListOwnerKind() const = 0;
    // The owner's current folder: the browser's or the Librarian's; empty for other owners.
    virtual CString GetFileListOwnerFolder() const { return CString(); }
    // The list got the focus (the owner routes its commands to the list).
    virtual void OnFileListFocus() {}

protected:
    ~IFileListOwner() = default;
};

// The display and sorting machinery: image lists, the composed thumbnail, deletion of owned
// items, column clicks, the busy animation and the drag cursor. The comparison, the column texts
// and the freeing of an element are supplied by CExplorerListCtrl.
class CExplorerSortListCtrl : public CListCtrl {
    DECLARE_DYNAMIC(CExplorerSortListCtrl)
public:
    // Copies the list settings of AppSettings ("ExplorerSortBy" above 3 becomes 0) and builds the
    // parent-entry template.
    CExplorerSortListCtrl();
    ~CExplorerSortListCtrl() override;

    // Negative, 0 or positive; order 0 ascending, 1 descending.
    virtual int CompareItems(const CExplorerElement* e1, const CExplorerElement* e2, int sortBy, int order) = 0;
    // The text of a detail column of an element.
    virtual void GetColumnText(CString& text, const CExplorerElement* e, int column) = 0;
    // Frees an item's data.
    virtual void DeleteItemData(CExplorerElement* e);

    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;

    // Redraws the list and shows the folder-reading animation (once per fill).
    void ShowBusyAnimation();
    // Stops and hides the animation when it is showing.
    void HideBusyAnimation();
    // Sorts the items by m_nSortBy and m_nSortOrder.
    void SortByCurrentColumn();
    // The element of an item, null when none.
    CExplorerElement* GetElement(int item) const;
    // TRUE when the list was created with LVS_OWNERDATA (see Virtual items above).
    BOOL HasVirtualItems() const { return m_bVirtualItems; }
    // The first item from start on (wrapping to the top when wrap is set) whose name column
    // begins with prefix, letter case aside; -1 none.
    int FindItemByNamePrefix(const CString& prefix, int start, BOOL wrap);

    int32_t m_bOwnsItems = 1;
    int32_t m_nLastSortColumn = -1;
    CExplorerElement m_parentEntry;
    CImageList m_imlSmall;
    CImageList m_imlLarge;
    CImageList m_imlThumbs;
    CBitmap m_bmpTypes;
    CBitmap m_bmpFrame;
    CBitmap m_bmpInlay;
    CBitmap m_bmpError;
    CBitmap m_bmpNoIcon;
    CString m_strListedFolder;
    int32_t m_nSortBy = 0;
    int32_t m_nSortOrder = 0;
    int32_t m_nViewMode = 0;
    int32_t m_bShowFolders = 1;
    int32_t m_bShowGrid = 1;
    int32_t m_bTrashList = 0;
    int32_t m_bThumbImageList = 0;
    int32_t m_bBusyShown = 0;
    int32_t m_bPreviewSelection = 0;
    int32_t m_bAutoPreview = 1;
    int32_t m_bPreviewsComplete = 0;
    int32_t m_bLibrarianList = 0;
    int32_t m_bSearchList = 0;
    int32_t m_bQuickFill = 0;
    int32_t m_bShowToolTips = 1;
    int32_t m_bShowImageFiles = 1;
    int32_t m_bShowProgramFiles = 1;
    int32_t m_bRemoveNoIconFiles = 0;
    int32_t m_bDragging = 0;
    UINT_PTR m_nDragTimer = 0;
    CAnimLookInFolder m_animBusy;

    // The owner (the parent window), null when the parent is no IFileListOwner.
    IFileListOwner* GetOwnerInterface() const;
    // The name whose kind decides badges and icons: the former name in a trash list.
    const CString& KindName(const CExplorerElement* e) const;

protected:
    // The item of the list's thumbnail or icon for the element (composes slot images).
    int ItemImage(CExplorerElement* e);
    void ComposeThumbnail(CExplorerElement* e);
    BOOL LoadListPictures();
    void StoreSortSettings(int column, int order);
    // Tells a running fill that the window is gone.
    void NoteWindowGone();
    // A virtual list takes the elements as its items, in order, in one step (the list is empty
    // before); the owned elements then belong to the list.
    void SetVirtualItems(std::vector<CExplorerElement*>&& elements);
    // Sorts a virtual list's elements with a stable sort (the order LVM_SORTITEMS gives a list of
    // real items), the selected and focused states and the selection mark moving with them.
    void SortVirtualItems(const std::function<bool(const CExplorerElement*, const CExplorerElement*)>& less);

    // Set at creation from the LVS_OWNERDATA style.
    BOOL m_bVirtualItems = FALSE;
    // The elements of a virtual list's items, in item order.
    std::vector<CExplorerElement*> m_virtualItems;

    // The liveness token that a fill keeps while it pumps messages: cleared when the object dies.
    std::shared_ptr<bool> m_alive;
    // Set while the window is destroyed or gone; a running fill stops.
    BOOL m_bWindowGone = FALSE;
    // The first item in list order that may still need a preview (LoadNextPreview's cursor).
    int m_nPreviewCursor = 0;

    afx_msg int OnCreate(LPCREATESTRUCTW lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg LRESULT OnDeleteItemMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDeleteAllItemsMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetItemMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetItemMsg(WPARAM wParam, LPARAM lParam);
    // The item request of the message being handled passed on to the control without its item
    // data (the list keeps that itself): the control's answer, TRUE when nothing else was asked.
    LRESULT DefaultWithoutParam(LVITEMW* item);
    afx_msg LRESULT OnInsertItemMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSortItemsMsg(WPARAM wParam, LPARAM lParam);
    afx_msg void OnOwnerDataFindItem(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

// The file list the owners embed: the comparison and column texts of the three list kinds, the
// drop-target answer and the browser-folder query, and the fill operations.
class CExplorerListCtrl : public CExplorerSortListCtrl {
    DECLARE_DYNAMIC(CExplorerListCtrl)
public:
    CExplorerListCtrl();
    ~CExplorerListCtrl() override;

    // What the order of a list's elements depends on besides the sort key: the list's kind and
    // the librarian root (the found files' location column leaves it out).
    struct SortKind {
        bool librarian = false;
        bool search = false;
        bool trash = false;
        const CString* librarianRoot = nullptr;   // null: none
    };
    // CompareItems for a list of that kind, without the list (a thread may sort with it).
    static int CompareElements(const CExplorerElement* e1, const CExplorerElement* e2, int sortBy, int order,
                               const SortKind& kind);
    // The order in which a stable sort by CompareElements leaves elements: indexes receives the
    // index of each element in that order.
    static void SortElementOrder(const std::vector<std::unique_ptr<CExplorerElement>>& elements,
                                 std::vector<size_t>& indexes, int sortBy, int order, const SortKind& kind);
    int CompareItems(const CExplorerElement* e1, const CExplorerElement* e2, int sortBy, int order) override;
    void GetColumnText(CString& text, const CExplorerElement* e, int column) override;
    void DeleteItemData(CExplorerElement* e) override;

    // Rebuilds every item after a display-mode change: the same elements in the same order with
    // their selected and focused states; no element is freed.
    void RebuildItems();

    // --- filling (FileListFill.cpp) ---
    // Empties the list and fills it with the entries of folder; addParent asks for the parent
    // entry (when the folder has a parent). Not sorted: the owner sorts. FALSE when the request
    // was kept for later (a fill is running) or the list stopped because its window went away.
    BOOL ListFolder(const CString& folder, BOOL addParent);
    // Empties the list and fills it with the paths of g_searchResults, in order, or with sorted
    // set in the order SortByCurrentColumn gives them (found alike for equal keys); the list is
    // sorted then. g_searchResults is not changed. FALSE as for ListFolder.
    BOOL FillWithSearchResults(BOOL sorted = FALSE);
    // Starts making the elements of the paths now in g_searchResults on a thread of its own, and
    // sorting them by the list's sort, so that a FillWithSearchResults run later (the found-files
    // window's, once the window is up and painted) finds them made and in order, and only lists
    // them (it sorts them again when the list's sort changed meanwhile). Only for lists of files of the
    // computer (m_bQuickFill: no item information is read or written); the fill uses them only
    // when g_searchResults has not changed since they were copied, and makes its own otherwise.
    // The thread keeps what it works on: the list may go before it ends.
    void PrepareSearchResults();
    // TRUE while prepared elements wait for the fill and their thread has ended.
    BOOL HasPreparedSearchResults() const;
    // Applies change lines ("D", "M", "N" followed by a name in the owner's folder) and sorts
    // the list again; FALSE when there are no lines.
    BOOL ApplyFolderChanges(const CStringArray& lines);
    // Stores each item's selected (2) and focused (1) bits in its element's m_nSavedState;
    // RestoreSelection gives them back.
    void SaveSelection();
    void RestoreSelection();
    // One idle step of preview building: TRUE when it did something or when preview building
    // is off, FALSE when nothing is left for now.
    BOOL LoadNextPreview();
    // A new element for a directory entry of folder; null when the display filters refuse it.
    CExplorerElement* CreateElementFromFindData(const WIN32_FIND_DATAW& entry, const CString& folder);
    // The directory entry of a path made into an element; null when the path does not exist or
    // is refused.
    CExplorerElement* CreateElementFromPath(const CString& path);
    // Appends an item for the element (or a new copy of it when copy is set) with the selected
    // (LVIS_SELECTED) and focused (LVIS_FOCUSED) bits of state; TRUE when an item was added.
    BOOL InsertElement(CExplorerElement* element, BOOL copy, UINT state);
    // The current folder of the owner; empty for owners without one.
    CString GetOwnerFolder() const;
    // TRUE while a fill runs (its message pump may be on the stack).
    BOOL IsFilling() const { return m_bFilling; }

    // The no-icon rule: a program file whose preview is loaded and found no image.
    BOOL FallsUnderNoIconRule(const CExplorerElement* e) const;

protected:
    // A fill request kept while another fill runs.
    struct PendingFill {
        int kind = 0;              // 0 none, 1 ListFolder, 2 FillWithSearchResults, 3 the same sorted
        CString folder;
        BOOL addParent = FALSE;
    };
    // The message pump of a fill: a WM_QUIT met there is kept and posted again when the fill
    // ends.
    // The list's drawing is off while a fill appends: with drawing on, every appended item
    // redraws the list's scroll bars, which costs far more than the listing itself (tens of
    // milliseconds per item with the themed scroll bars of Wine). What the fill has added is
    // shown once the first page is full (or, when the busy animation starts before, then), and
    // then every kFillShowLaterIntervalMs (or three times the cost of the last showing, if
    // longer): what is appended after the first page only moves the scroll bar.
    struct FillPump {
        bool quit = false;
        WPARAM code = 0;
        bool pageShown = false;
        DWORD lastShown = 0;
        DWORD showCost = 0;
        bool pumped = false;        // messages were looked for once
        int itemsSincePump = 0;
        DWORD lastPump = 0;
        bool byTimeOnly = false;    // looks every kFillPumpIntervalMs, whatever the items
    };
    // Most items and milliseconds between two looks for messages during a fill.
    static const int kFillPumpItems = 32;
    static const DWORD kFillPumpIntervalMs = 16;
    BOOL RunFill(int kind, const CString& folder, BOOL addParent);
    // Dispatches every pending message; FALSE when the fill must stop (window or object gone).
    BOOL PumpMessages(const std::shared_ptr<bool>& alive, FillPump& pump);
    void FillFolder(const CString& folder, BOOL addParent, const std::shared_ptr<bool>& alive, FillPump& pump);
    void FillSearchResults(BOOL sorted, const std::shared_ptr<bool>& alive, FillPump& pump);
    // The elements of the search results made by the thread PrepareSearchResults started.
    struct PreparedResults;
    enum class Prepared { None, Taken, Stopped };
    // Waits for the prepared elements (dispatching messages, with the busy animation after as
    // long as a fill shows its first items) and takes them when they belong to the current
    // results; Stopped when the fill must stop, None when the fill makes its own.
    // inSortOrder tells whether they come sorted by the list's current sort already.
    Prepared TakePreparedResults(std::vector<std::unique_ptr<CExplorerElement>>& elements,
                                 const std::shared_ptr<bool>& alive, FillPump& pump, bool& inSortOrder);
    // The preparing thread (parameter: a new share of the record, which it deletes).
    static DWORD WINAPI PreparedResultsThread(LPVOID param);
    // Lets go of the prepared elements, telling their thread to stop when it still runs.
    void ReleasePreparedResults();
    std::shared_ptr<PreparedResults> m_prepared;
    // The cache look-up of a listed element and the no-icon rule: FALSE when the element is not
    // to be listed.
    BOOL KeepsListedElement(CExplorerElement* element);
    // Appends a listed element that KeepsListedElement keeps; frees it otherwise.
    void AddListedElement(CExplorerElement* element);
    // The cache look-up of a listed element: its entry in the folder's pack, else its cache file.
    BOOL LoadListedPreview(CExplorerElement* element);
    // Once the previews of a folder listing are complete: writes the folder's pack again when
    // the folder has enough cached items and the pack read at the listing no longer matches them.
    void UpdatePreviewPack();
    // Folders with fewer cached items get no pack: their cache files are read as quickly.
    static const int kMinPackItems = 64;
    void CountBusyEntry(int& counter, FillPump& pump);
    // Draws what the fill has added so far when the first page is full, when it is time, or
    // when now is set; drawing stays off afterwards.
    void ShowFillProgress(FillPump& pump, bool now);
    // Items of one page of the list in its current display mode.
    int ItemsPerPage() const;
    void RedrawPreviewItem(int item);
    int FindItemByPath(const CString& path) const;

    BOOL m_bFilling = FALSE;
    PendingFill m_pending;
    // The pack of the folder being listed (read when a folder listing starts, let go when the
    // fill ends), the folder it belongs to (empty for lists of other kinds), the items it served
    // and the entries it held.
    CPreviewPack m_previewPack;
    CString m_strPackFolder;
    int m_nPackServed = 0;
    int m_nPackEntries = 0;

public:
    // --- drag and drop, the context menu (DropTable.cpp, ListDragHandlers.cpp) ---
    // The first item whose rectangle holds the client point and that has item data; -1 none.
    int DropItemFromPoint(POINT client) const;

protected:
    afx_msg void OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg LRESULT OnCancelDrag(WPARAM, LPARAM);
    afx_msg void OnDropFiles(HDROP hDropInfo);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);

    afx_msg LRESULT OnQueryListKind(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetBrowserFolder(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

// The LVM_SORTITEMS callback: sortParam points to a FileListSortParam.
struct FileListSortParam {
    CExplorerSortListCtrl* list;
    int sortBy;
    int order;
};
int CALLBACK CompareExplorerItems(LPARAM item1, LPARAM item2, LPARAM sortParam);

// The drag cursor of a running file-list drag after a change of the Ctrl key: IDC_NO where no
// drop is possible; otherwise the drag's copy mode follows Ctrl (0 move, 0x8000 copy) and the
// cursor shows one or several items moved or copied. A copy mode of 2 (fixed by the source or
// the target) is left as it is. Returns the cursor set, null when nothing changed.
HCURSOR UpdateFileDragCursor(BOOL ctrlDown);

// Badge class of a file kind (frame choice and inlay cell of the thumbnails).
int ThumbnailBadgeClass(int kind);

// What the thumbnail of a file item shows (lengths at 96 DPI).
struct ThumbnailLook {
    int frame = kThumbPreview;   // frame of m_imlThumbs drawn at (0, 0)
    int badgeCell = -1;          // cell of the kind-badge strip at (49, 74); -1 none
    int inlayCell = -1;          // inlay cell at (2, 15) for items without picture; -1 none
    CString batchText;           // "Batch File" at (4, 2) for batch macro files
    CString statusText;          // the failure text at (4, 2) or the caption at (4, 0)
    int statusY = 0;
    int mark = 0;                // at (40, 40): 0 none, 1 the error mark, 2 the "no icon" mark
    int overlay = 0;             // 0 none, 1 small cell at (51, 1), 2 large cell at (49, 47)
    int overlayCell = -1;
};
// The look of the thumbnail of an element of the kind, with the "IconOverlayType" value.
ThumbnailLook DescribeThumbnail(const CExplorerElement* e, int kind, int overlayType);
