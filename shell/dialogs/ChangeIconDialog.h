// "Change Icon...": picks one icon of any icon-bearing file (program, library, icon file) for a
// folder or the librarian's trash. The list shows every icon of the path at 32 x 32; an empty
// path chosen through "Restore Default..." asks for the standard folder icon.
#pragma once
#include "ui/QvDialog.h"

// Empties the list box and, when the trimmed path names an existing file, adds one item per icon
// of it, the item's data being the CIconGroup (the list owns it from then on: the dialog that
// shows the list deletes it with the item). TRUE when at least one icon was added.
BOOL FillIconListFromFile(CString path, HWND list);

class CDialChangeIcon : public CQvDialog {
public:
    explicit CDialChangeIcon(CWnd* parent = nullptr);

    CString m_path;
    int m_iconIndex = 0;
    int m_hideRestore = 0;  // non-zero hides "Restore Default..."

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void Refill();
    afx_msg void OnPathChanged();
    afx_msg void OnBrowse();
    afx_msg void OnListDoubleClick();
    afx_msg void OnRestoreDefault();
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg void OnDeleteItem(int nIDCtl, LPDELETEITEMSTRUCT lpDeleteItemStruct);
    DECLARE_MESSAGE_MAP()

    BOOL m_refreshing = FALSE;  // the path is being written by the dialog itself
};
