// "Revert to the last saved version of this file?": asked before a document goes back to its
// saved file. The caller fills the path, size and date texts; Yes ends with IDYES (6), No with
// IDNO (7).
#pragma once
#include "ui/QvDialog.h"

class CDialAskRevert : public CQvDialog {
public:
    explicit CDialAskRevert(CWnd* parent = nullptr);

    CString m_path;
    CString m_fileSize;
    CString m_dateTime;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnYes();
    afx_msg void OnNo();
    DECLARE_MESSAGE_MAP()
};
