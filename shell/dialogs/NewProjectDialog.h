// The new-project question: which kind of project to create (Windows icon, Mac icon, bitmap
// image, image strip), shown as four command links, with the choice not to be asked again and
// a button that changes the default kind the program starts with.
#pragma once
#include "ui/QvDialog.h"

// Project kinds: 0 Windows icon, 1 Mac icon, 2 bitmap image, 3 image strip.
class CDialNewIcon_Vista : public CQvDialog {
public:
    explicit CDialNewIcon_Vista(CWnd* parent = nullptr);
    ~CDialNewIcon_Vista() override;

    int m_kind = 0;              // in: preselected; out: chosen
    BOOL m_doNotPrompt = FALSE;  // the check box "Do not prompt in the future."

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg BOOL OnLink(UINT id);
    afx_msg void OnSetDefault();
    DECLARE_MESSAGE_MAP()

private:
    void MakeDefaultLink(int kind);
    HBITMAP m_pictures[4] = {};
};

// The default kind: chosen with four command links.
class CDialNewIcon_VistaSetDef : public CQvDialog {
public:
    explicit CDialNewIcon_VistaSetDef(CWnd* parent = nullptr);

    int m_kind = 0;   // in: current default; out: chosen default

    BOOL OnInitDialog() override;

protected:
    afx_msg BOOL OnLink(UINT id);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()
};

// The command-link id of a kind in the question (1503) and in the default dialog (1505).
int NewProjectLinkOfKind(int kind);
int DefaultProjectLinkOfKind(int kind);
