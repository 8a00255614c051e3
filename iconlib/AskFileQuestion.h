// The base of the questions asked about one file before it is replaced or its linked editors
// are saved: the file's path, a "Size:" line and a "Date Modified:" line, all empty until the
// caller fills them; button 6 ends the dialog with IDYES, button 7 with IDNO, Escape or closing
// with IDCANCEL.
#pragma once
#include "ui/QvDialog.h"

class CDialAskFileQuestion : public CQvDialog {
public:
    explicit CDialAskFileQuestion(UINT templateId, CWnd* parent = nullptr);

    CString m_path;      // control 5513
    CString m_sizeText;  // control 5329
    CString m_dateText;  // control 5331

    // Fills the three texts for the file at path: the path, and "Size:" and "Date Modified:"
    // each followed by one blank and the file's size or date text; the two lines stay empty
    // when the file does not exist.
    void SetFile(LPCWSTR path);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnYes();
    afx_msg void OnNo();
    DECLARE_MESSAGE_MAP()
};
