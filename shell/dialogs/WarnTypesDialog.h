// "Warning: File Associations": offers to make the program the default one for icon, Mac icon
// and icon-library files, with the choice not to be asked again and to repair without asking.
#pragma once
#include "ui/QvDialog.h"

class CDialWarnTypes : public CQvDialog {
public:
    explicit CDialWarnTypes(CWnd* parent = nullptr);

    BOOL m_doNotPrompt = FALSE;
    BOOL m_autoCorrect = FALSE;
    BOOL m_typesIco = FALSE;
    BOOL m_typesIcl = FALSE;
    BOOL m_typesIcn = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // " Close ": keeps the boxes' state and ends the dialog with the button's id.
    afx_msg void OnCloseButton();
    DECLARE_MESSAGE_MAP()
};
