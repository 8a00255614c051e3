// The found-files window: document template 111 shows the result of one search as a document
// window whose view is one thumbnail list (CExplorerListCtrl). A window holds either files of
// the computer or items of the Librarian, fixed when the view is made (g_computerResults); the
// kind decides the title's suffix, the toolbar and which file commands apply. The list is
// filled once, at the tenth idle pass after creation, from g_searchResults, which is emptied
// then; the window does not watch the folders and is not refreshed.
#pragma once
#include <windows.h>
#include <cstdint>
#include "browser/FileListCtrl.h"
#include "fx/Collections.h"
#include "fx/Document.h"
#include "fx/Gdi.h"
#include "fx/View.h"
#include "shell/MainFrame.h"
#include "shell/frame/DocumentFrames.h"

#ifndef WM_QV_REALIZEPALETTE
#define WM_QV_REALIZEPALETTE 0x400
#endif

// Child id of the list.
const UINT kFoundFilesListId = 101;
// Idle passes from creation until the list is filled.
const int32_t kFoundFilesFillPass = 10;

class CSearchDoc : public CDocument, public IFrameTitleSource {
    DECLARE_DYNCREATE(CSearchDoc)
public:
    BOOL OnNewDocument() override;
    // Records the path as the document's path name; reads nothing.
    BOOL OnOpenDocument(LPCWSTR lpszPathName) override;
    // The frame's title suffix follows the view's kind.
    void GetFrameTitleParts(FrameTitleParts& parts) const override;
};

// What the view hands to pieces of the program that live elsewhere (the file browser's shell
// verbs, the item-information sheet, the clipboard, selection by pattern, printing, snapshots,
// new projects). A null entry is a command that does nothing.
struct SearchViewActions {
    // The shell's delete and properties verbs on files of one folder (names without folder).
    void (*deleteFiles)(HWND owner, const CString& folder, const CStringArray& names) = nullptr;
    void (*shellProperties)(HWND owner, const CString& folder, const CStringArray& names) = nullptr;
    // The item-information sheet of the selected items of the list (Librarian results).
    void (*itemProperties)(CExplorerListCtrl& list) = nullptr;
    // The file-list commands shared with the file browser, run on this list: copy to the
    // clipboard (32833), select/unselect by pattern (33146, 33237), the selection menu (33157),
    // print and print preview (32900, 57609, 57607), icon snapshot (33303), new projects and
    // library (33337, 33342, 33308).
    void (*listCommand)(CView* view, CExplorerListCtrl& list, UINT id) = nullptr;
};
extern SearchViewActions g_searchViewActions;

// The names of the selected files of the list that lie in the folder of the first selected file
// (parent and folder entries never count; files of other folders are left out); folder receives
// that folder with its backslash, folderSelected whether a folder entry was selected. FALSE when
// no file is selected.
BOOL SelectedFilesOfFirstFolder(CExplorerListCtrl& list, CString& folder, CStringArray& names,
                                BOOL* folderSelected = nullptr);

class CSearchView : public CView, public IMainFrameView, public IFileListOwner {
    DECLARE_DYNCREATE(CSearchView)
public:
    CSearchView();
    ~CSearchView() override;

    CExplorerListCtrl& GetList() { return m_list; }
    BOOL IsComputerResults() const { return m_computerResults != 0; }

    // The file commands of 7.142 that other pieces call (the drag code for drops on folders).
    // Copies or moves the selected items (parent entries excluded) into folder; TRUE when the
    // shell operation succeeded.
    BOOL CopySelectedItemsTo(const CString& folder, BOOL copy, BOOL renameOnCollision);

    // IMainFrameView
    int GetMainViewKind() const override { return IMainFrameView::kFoundFiles; }
    void UpdateStatusBar() override;
    BOOL ArePreviewsPending() const override;
    void OnMainIdle() override;
    void PlaceOwnFrame() override;
    // IFileListOwner
    int GetFileListOwnerKind() const override { return IFileListOwner::kFoundFiles; }
    void OnFileListFocus() override {}

    // The tip text of an item (the info tip), before cutting to the notification's buffer.
    CString BuildTipText(int item) const;
    // The number of selected files (data flag bit 4), recounted on every item change.
    int GetSelectedFileCount() const { return m_selectedFiles; }
    void RecountSelectedFiles();

    void OnInitialUpdate() override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void OnDraw(CDC* pDC) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // fields, in order
    CExplorerListCtrl m_list;
    CPalette m_palette;
    int32_t m_autoFullScreen = 0;
    int32_t m_firstUpdate = 1;
    int32_t m_computerResults = 0;
    int32_t m_fillCountdown = 1;
    int32_t m_printCellSize = 1;
    int32_t m_printSelectionOnly = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnListNotify(NMHDR* header, LRESULT* result);
    // Enter and double click: full screen or open, by autoFullScreen and the first selected item.
    void OpenByEnter();
    void SetDisplayMode(int mode);
    void ApplyDisplayModeLook();
    void SetSort(int key, int order);
    void SelectAllItems(BOOL select);
    void InvertSelection();

    afx_msg int OnCreate(LPCREATESTRUCTW lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnRealizePalette(WPARAM wParam, LPARAM lParam);

    afx_msg void OnSortCommand(UINT id);
    afx_msg void OnUpdateSortCommand(CCmdUI* pCmdUI);
    afx_msg void OnDisplayMode(UINT id);
    afx_msg void OnUpdateDisplayMode(CCmdUI* pCmdUI);
    afx_msg void OnAutoPreview();
    afx_msg void OnUpdateAutoPreview(CCmdUI* pCmdUI);
    afx_msg void OnAutoFullScreen();
    afx_msg void OnUpdateAutoFullScreen(CCmdUI* pCmdUI);
    afx_msg void OnShowGrid();
    afx_msg void OnUpdateShowGrid(CCmdUI* pCmdUI);
    afx_msg void OnPreview();
    afx_msg void OnOpenItem();
    afx_msg void OnOpenItemFullScreen();
    afx_msg void OnItemProperties();
    afx_msg void OnToggleLocalToolbar();
    afx_msg void OnUpdateToggleLocalToolbar(CCmdUI* pCmdUI);
    afx_msg void OnSelectAll();
    afx_msg void OnInvertSelection();
    afx_msg void OnUnselectAll();
    afx_msg void OnUpdateListNotEmpty(CCmdUI* pCmdUI);
    afx_msg void OnExport();
    afx_msg void OnUpdateExport(CCmdUI* pCmdUI);
    afx_msg void OnAddToLibrarian();
    afx_msg void OnUpdateAddToLibrarian(CCmdUI* pCmdUI);
    afx_msg void OnDelete();
    afx_msg void OnUpdateDelete(CCmdUI* pCmdUI);
    afx_msg void OnUpdateNeedsFiles(CCmdUI* pCmdUI);
    afx_msg void OnUpdateAlways(CCmdUI* pCmdUI);
    afx_msg void OnSharedListCommand(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    int m_selectedFiles = 0;
};
