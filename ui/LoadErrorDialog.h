// "Load Error": asks for a new place of a file that could not be loaded. The path is edited in
// the dialog's field; "Browse.." picks a file. On " Retry " (IDOK) m_path holds the path to try.
#pragma once
#include "ui/QvDialog.h"

class CDialLoadError : public CQvDialog {
public:
    explicit CDialLoadError(const CString& path);
    CString m_path;

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnBrowse();
    DECLARE_MESSAGE_MAP()
};

// The file prompt of "Browse..": starts at path (the field's text) and puts the picked file
// into it; FALSE when the user cancelled. Tests put their own prompt in place; null restores the
// open-file dialog. Returns the previous prompt.
typedef BOOL (*LoadErrorBrowsePrompt)(HWND owner, CString& path);
LoadErrorBrowsePrompt SetLoadErrorBrowsePrompt(LoadErrorBrowsePrompt prompt);
