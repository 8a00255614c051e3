// The found-files window: document template 111 shows the result of one search as a document
// window whose view is one thumbnail list (CExplorerListCtrl). A window holds either files of
// the computer or items of the Librarian, fixed when the view is made (g_computerResults); the
// kind decides the title's suffix, the toolbar and which file commands apply. The list is
// filled once, at the tenth idle pass after creation, from g_searchResults, which is emptied
// then; the window does not watch the folders and is not refreshed.
#pragma once
#include <windows.h>
#include <cstdint>
#include <vector>
#include "browser/ContactSheet.h"
#include "browser/DropTable.h"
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
    // Save and Save As are disabled: a list of found files has nothing to write (they would end
    // in the framework's failure message).
    afx_msg void OnUpdateNothingToSave(CCmdUI* pCmdUI);

protected:
    DECLARE_MESSAGE_MAP()
};

// The shell's delete and properties verbs on full paths of one folder (the file browser's
// routines; tests put recorders in their place).
struct FoundFilesShellVerbs {
    BOOL (*deletePaths)(HWND owner, const CStringArray& paths);
    BOOL (*properties)(HWND owner, const CStringArray& paths);
};
extern FoundFilesShellVerbs g_foundFilesShellVerbs;

class CItemPropertySheet;
// Shows the item-information sheet modally (null: DoModal); tests answer it.
extern INT_PTR (*g_pfnRunFoundItemSheet)(CItemPropertySheet& sheet);
class CDialPrintDirectory;
// Shows the print options modally (null: DoModal); tests answer it.
extern INT_PTR (*g_pfnRunFoundPrintOptions)(CDialPrintDirectory& dialog);

// The names of the selected files of the list that lie in the folder of the first selected file
// (parent and folder entries never count; files of other folders are left out); folder receives
// that folder with its backslash, folderSelected whether a folder entry was selected. FALSE when
// no file is selected.
BOOL SelectedFilesOfFirstFolder(CExplorerListCtrl& list, CString& folder, CStringArray& names,
                                BOOL* folderSelected = nullptr);

class CSearchView : public CView, public IMainFrameView, public IFileListOwner, public IListDropHost {
    DECLARE_DYNCREATE(CSearchView)
public:
    CSearchView();
    ~CSearchView() override;

    CExplorerListCtrl& GetList() { return m_list; }
    BOOL IsComputerResults() const { return m_computerResults != 0; }

    // Copies or moves the selected items (parent entries excluded) into folder; TRUE when the
    // shell operation succeeded.
    BOOL CopySelectedFiles(const CString& folder, BOOL copy, BOOL renameOnCollision);
    // IListDropHost: what a drag of the found files asks of their window (copyMode 0 moves).
    void CopySelectedItemsTo(const CString& folder, int copyMode, BOOL renameOnCollision) override;
    BOOL HasSelectedFolders() override;
    BOOL IsAutoFullScreen() override { return m_autoFullScreen != 0; }
    BOOL ShowsComputerResults() override { return m_computerResults != 0; }

    // The item-information sheet of the selected Librarian items; FALSE when it was not shown or
    // was cancelled.
    BOOL EditSelectedItemInformation();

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
    // The number of selected files (data flag bit 4). Every item change marks the count stale
    // and the first read after it counts again: a change of many items (a clear, Select All)
    // costs one count, not one per item.
    int GetSelectedFileCount()
    {
        if (m_selectionStale) RecountSelectedFiles();
        return m_selectedFiles;
    }
    void RecountSelectedFiles();

    void OnInitialUpdate() override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void OnDraw(CDC* pDC) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // printing: the contact sheet of the printable items captured when a job starts
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    // The contact sheet of the items captured for the running job (SetPrintItems for tests).
    ContactSheetJob MakeContactSheetJob(BOOL preview);
    void SetPrintItems(const std::vector<int>& items) { m_printItems = items; }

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
    afx_msg void OnCopyFiles();
    afx_msg void OnSelectByPattern();
    afx_msg void OnUnselectByPattern();
    afx_msg void OnSelectionMenu();
    afx_msg void OnEditWithExternalEditor();
    afx_msg void OnUpdateEditWithExternalEditor(CCmdUI* pCmdUI);
    afx_msg void OnHideNoIconFiles();
    afx_msg void OnUpdateHideNoIconFiles(CCmdUI* pCmdUI);
    afx_msg void OnPrintCommand(UINT id);
    afx_msg void OnCreateIconSnapshot();
    afx_msg void OnNewLibraryFromSelection();
    afx_msg void OnNewWindowsIconFromImage();
    afx_msg void OnNewMacIconFromImage();
    DECLARE_MESSAGE_MAP()

private:
    int m_selectedFiles = 0;
    BOOL m_selectionStale = FALSE;
    std::vector<int> m_printItems;
    CString m_snapshotTitle;   // the last sheet title; the document's title while empty
};
