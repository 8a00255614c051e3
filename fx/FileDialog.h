// CFileDialog: the system's open and save dialogs (Explorer style, resizable).
//
// The filter is given as "Name|*.ext;*.ext2|Name2|*.x||" (a "|" separates the parts). With
// OFN_ALLOWMULTISELECT the caller usually gives a large buffer of its own in m_ofn.lpstrFile and
// m_ofn.nMaxFile; the picked files are then read in order with GetStartPosition and
// GetNextPathName. The hooks: OnInitDone when the dialog is up, OnTypeChange when the user picks
// another filter (m_ofn.nFilterIndex is the new one, from 1), OnFileNameOK before the dialog
// accepts a name (TRUE keeps the dialog open).
#pragma once
#include <windows.h>
#include <commdlg.h>
#include "fx/Dialog.h"
#include "fx/Collections.h"
#include <vector>

class CFileDialog : public CDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    CFileDialog(BOOL bOpenFileDialog, LPCWSTR lpszDefExt = nullptr, LPCWSTR lpszFileName = nullptr,
                DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCWSTR lpszFilter = nullptr,
                CWnd* pParentWnd = nullptr, DWORD dwSize = 0, BOOL bVistaStyle = TRUE);
    ~CFileDialog() override = default;

    // IDOK or IDCANCEL (also when the dialog failed; CommDlgExtendedError tells why).
    INT_PTR DoModal() override;

    // The picked file (the first of several).
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& pos) const;
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }

    // While the dialog is up: the real dialog window (the parent of the hook's window).
    HWND GetDialogWindow() const { return m_hWndDialog; }
    // Sets the text of a control of the dialog (edt1 / cmb13 for the file name).
    void SetControlText(int nID, LPCWSTR lpszText);

    OPENFILENAMEW m_ofn = {};
    BOOL m_bOpenFileDialog;

protected:
    virtual void OnInitDone();
    virtual void OnTypeChange();
    virtual void OnFileNameChange();
    virtual void OnFolderChange();
    // TRUE refuses the name: the dialog stays open.
    virtual BOOL OnFileNameOK();

    // the hook procedure of the Explorer-style dialog
    static UINT_PTR CALLBACK HookProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
    // the entries of the file list the dialog wrote (folder and names, or one full path)
    std::vector<CString> ResultPaths() const;

    std::vector<WCHAR> m_szFileName;   // the buffer used when the caller gives none
    std::vector<WCHAR> m_szFileTitle;
    std::vector<WCHAR> m_filter;
    CString m_strDefExt;
    CString m_strTitle;
    HWND m_hWndDialog = nullptr;
};
