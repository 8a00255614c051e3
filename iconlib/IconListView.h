// The part shared by the icon-library view and the program-file view: a view that owns one
// CIconListBox (control 101), creates it in the style of its display size, keeps it over its
// client area, and carries the handlers both views have: focus, keys, palette, linked icon
// editors, the status bar, the display commands, Select All, Add to the Librarian, the export
// to a library and the update handlers. Each view gives its settings, its status layout and the
// way it writes an export.
#pragma once
#include <windows.h>
#include <vector>
#include "fx/Collections.h"
#include "fx/View.h"
#include "iconeditor/IconDoc.h"
#include "iconlib/IconListBox.h"
// the icon model's colour constants come before the shell's fallbacks of them
#include "iconmodel/IconObject.h"
#include "shell/MainFrame.h"

class CPalette;

class CIconListView : public CView, public IIconListOwner, public IIconSourceView, public IMainFrameView {
public:
    CIconListView() = default;
    ~CIconListView() override = default;

    CIconListBox& GetList() { return m_list; }

    // IIconListOwner
    void ActivateOwnerFrame() override;
    // IIconSourceView: the linked icon editors' side (index is the icon's serial number)
    void LoadGroupIntoDoc(int serial, CObArray& formats, CString& name) override;
    BOOL UpdateGroupFromDoc(int serial, const CString& sourceName, const CObArray& formats) override;
    void ShowModifiedState() override;
    CString GetSourceName() override;
    // IMainFrameView
    void UpdateStatusBar() override;

    // Linked icon editors: how many there are (only modified ones when asked), and committing
    // (save set) or dropping their changes while closing them.
    int CountLinkedEditors(BOOL modifiedOnly) const;
    void CloseLinkedEditors(BOOL save);
    // Destroys and re-creates the list for the display mode in force, keeping icons and selection.
    void RebuildList();

    // shared commands (the view's message map holds them; each view's map adds its own)
    afx_msg void OnOpenIcon();
    afx_msg void OnOpenIconAsNew();
    afx_msg virtual void OnPrintCommand() = 0;
    afx_msg virtual void OnPrintPreviewCommand() = 0;
    afx_msg void OnSelectAll();
    afx_msg void OnDisplaySize(UINT id);
    afx_msg void OnColorFilter(UINT id);
    afx_msg void OnToggleInfo();
    afx_msg void OnToggleLocalToolbar();
    afx_msg void OnAddToLibrarian();
    afx_msg void OnSaveAsIcl();
    afx_msg void OnExportIco();
    afx_msg void OnExportMacIcon();
    afx_msg void OnRevert();
    afx_msg void OnUpdateRevert(CCmdUI* pCmdUI);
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

    // printing (iconlib/IconPrint.cpp): the selection captured when a job starts (print
    // selected), the pages decided by CFileExeView::CountPrintPages, and one page of the grid
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CView* pView) override;
    // The number of icons the job prints, and the list index of the j-th of them (-1 beyond).
    int CountIconsToPrint() const;
    int PrintedIndex(int j) const;
    // Draws page (from 1) of the grid on dc; preview leaves the palette unrealised.
    void DrawIconPage(HDC dc, int page, BOOL preview);
    // The print preview, or a print job (direct: on the program's printer without the dialog).
    void StartIconPrint(BOOL preview, BOOL direct);

protected:
    // What each view gives: the settings that mirror its display state and its toolbar, the
    // status layout it writes, the space left around its list, whether a rebuilt list takes the
    // focus, the palette it realises, the caption of one selected icon in the status bar, and
    // the write of exported icons (FALSE after the writer's message).
    struct ListSettings {
        int* displaySize;
        int* colorFilter;
        int* showInfo;
        int* showToolBar;
    };
    virtual ListSettings GetListSettings() const = 0;
    virtual int GetStatusLayout() const = 0;
    virtual int GetListInset() const { return 0; }
    virtual BOOL FocusAfterRebuild() const { return FALSE; }
    virtual CPalette* GetPalette() const = 0;
    virtual CString SelectionCaption(int index, const CIconGroup* icon) const;
    virtual BOOL WriteExport(const CString& path, const int* indexes, int count) = 0;
    // Opens the first selected icon in a linked editor, or as a new icon.
    virtual void OpenSelected(BOOL asNew) = 0;

    // Copies the display settings into the list and creates it; -1 when it cannot be made.
    int CreateListFromSettings();
    BOOL CreateList();
    // The list's rectangle: the client area less the inset on every side.
    RECT ListRect();
    void MarkModified();

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnListDblClk();
    afx_msg LRESULT OnRealizePalette(WPARAM wParam, LPARAM lParam);
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;

    CIconListBox m_list;

    DECLARE_MESSAGE_MAP()
};

// Commits the icon editors linked to the view after one question (1228) when some are modified;
// FALSE on Cancel (nothing changed then).
BOOL CommitLinkedEditors(CIconListView* view);
