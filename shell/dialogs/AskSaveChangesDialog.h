// The question whether to save the changes of a document before it closes. The caller puts the
// document's path, its title or "Untitled" into the name (and beeps first); the dialog ends with
// IDYES, IDNO or IDCANCEL.
#pragma once
#include "ui/QvDialog.h"

class CDialAskSaveChanges : public CQvDialog {
public:
    explicit CDialAskSaveChanges(CWnd* parent = nullptr);

    CString m_documentName;  // shown with path ellipsis
    CString m_detail;        // a second text the dialog keeps for its callers; empty

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnYes();
    afx_msg void OnNo();
    DECLARE_MESSAGE_MAP()
};
