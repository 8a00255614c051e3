// The icon-library view: a thin owner of one CIconListBox (control 101) filling its client area.
// It reads the library into the list when first updated, writes the list on save, and carries
// the library's commands: open, add, delete, rename, sort, select, display modes, export, and
// the drops of icons and files onto its list.
#pragma once
#include <windows.h>
#include "fx/Collections.h"
#include "fx/View.h"
#include "iconeditor/IconDoc.h"
#include "iconlib/IconListBox.h"
// the icon model's colour constants come before the shell's fallbacks of them
#include "iconmodel/IconObject.h"
#include "shell/MainFrame.h"

class CFileIclDoc;

class CFileIclView : public CView, public IIconListOwner, public IIconSourceView, public IMainFrameView {
    DECLARE_DYNCREATE(CFileIclView)
public:
    CFileIclView();
    ~CFileIclView() override;

    CFileIclDoc* GetDocument() const;
    CIconListBox& GetList() { return m_list; }

    // IIconListOwner
    int GetIconListOwnerKind() const override { return kLibraryView; }
    void ActivateOwnerFrame() override;
    // IIconSourceView: the linked icon editors' side (index is the icon's serial number)
    void LoadGroupIntoDoc(int serial, CObArray& formats, CString& name) override;
    BOOL UpdateGroupFromDoc(int serial, const CString& sourceName, const CObArray& formats) override;
    void ShowModifiedState() override;
    CString GetSourceName() override;
    // IMainFrameView
    int GetMainViewKind() const override { return kLibrary; }
    void UpdateStatusBar() override;

    // Writes the icons of the list (all in list order without indexes, else those at the
    // indexes in their order) as a library at path; FALSE after the writer's message.
    BOOL WriteLibraryFile(const CString& path, const int* indexes, int count);
    // Reads every icon of the file into the list (see the definition); the number read.
    int LoadLibraryFile(const CString& path, int* firstIndex = nullptr, BOOL* deselectOnce = nullptr);
    // Imports the files in order with status progress, then reports files without icons once.
    void ImportFiles(const CStringArray& files, int* firstIndex = nullptr, BOOL* deselectOnce = nullptr);
    // The drop of the drag record's icons (kind 4) or files (kind 11) onto this list.
    void DropDraggedIcons();
    // Linked icon editors: how many there are (only modified ones when asked), and committing
    // (save set) or dropping their changes while closing them.
    int CountLinkedEditors(BOOL modifiedOnly) const;
    void CloseLinkedEditors(BOOL save);
    // Destroys and re-creates the list for the display mode in force, keeping icons and selection.
    void RebuildList();

    // commands
    afx_msg void OnOpenIcon();
    afx_msg void OnOpenIconAsNew();
    afx_msg void OnAddIcons();
    afx_msg void OnDeleteIcons();
    afx_msg void OnRenameIcons();
    afx_msg void OnSortByName();
    afx_msg void OnSelectAll();
    afx_msg void OnDisplaySize(UINT id);
    afx_msg void OnColorFilter(UINT id);
    afx_msg void OnToggleInfo();
    afx_msg void OnToggleLocalToolbar();
    afx_msg void OnAddToLibrarian();
    afx_msg void OnSaveAsIcl();
    afx_msg void OnExportIco();
    afx_msg void OnExportMacIcon();
    afx_msg void OnPrintCommand();
    afx_msg void OnPrintPreviewCommand();
    afx_msg void OnCompileInstallPackage();
    afx_msg void OnCreateIconSnapshot();
    afx_msg void OnRevert();
    afx_msg void OnUpdateNeedsSelection(CCmdUI* pCmdUI);
    afx_msg void OnUpdateNeedsIcons(CCmdUI* pCmdUI);
    afx_msg void OnUpdateExports(CCmdUI* pCmdUI);
    afx_msg void OnUpdateDisplaySize(CCmdUI* pCmdUI);
    afx_msg void OnUpdateColorFilter(CCmdUI* pCmdUI);
    afx_msg void OnUpdateInfo(CCmdUI* pCmdUI);
    afx_msg void OnUpdateAddToLibrarian(CCmdUI* pCmdUI);
    afx_msg void OnUpdateAlways(CCmdUI* pCmdUI);

    BOOL m_arranging = FALSE;
    BOOL m_printSelected = FALSE;
    std::vector<int> m_printIndexes;

    // The name given to the k-th of several renamed icons (k from 1) of count.
    static CString NumberedName(const CString& base, int k, int count, BOOL zeros);

protected:
    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    BOOL CreateList();
    void MarkModified();
    void OpenSelected(BOOL asNew);

    afx_msg int OnCreate(LPCREATESTRUCTW lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnListDblClk();
    afx_msg LRESULT OnRealizePalette(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CIconListBox m_list;
};

// Commits the icon editors linked to the view after one question (1228) when some are modified;
// FALSE on Cancel (nothing changed then).
BOOL CommitLinkedEditors(CFileIclView* view);
