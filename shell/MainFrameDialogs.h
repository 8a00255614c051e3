// The main window's own dialogs: adding a favourite, the two notices on program files opened as
// icon containers, and the new-version notice.
#pragma once
#include "ui/QvDialog.h"

// "Add to Favorites": the name of the new favourite (the path is shown).
class CDialAddFavorites : public CQvDialog {
public:
    CDialAddFavorites(LPCWSTR name = u"", LPCWSTR path = u"", CWnd* parent = nullptr);
    CString m_name;
    CString m_path;

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// "Program File with Extra Data": IDOK opens in restricted mode, IDCANCEL in full mode.
class CDialProgramInfoAppendedData : public CQvDialog {
public:
    explicit CDialProgramInfoAppendedData(CWnd* parent = nullptr);
};

// "Information on Program Files", with its "Do not prompt in the future." box.
class CDialProgramInfo : public CQvDialog {
public:
    explicit CDialProgramInfo(CWnd* parent = nullptr);
    BOOL m_doNotPrompt = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// "New Version Available" (Yes/No), showing the newest version's text.
class CDialNewVersionUpdate : public CQvDialog {
public:
    explicit CDialNewVersionUpdate(LPCWSTR version = u"", CWnd* parent = nullptr);
    CString m_version;

    BOOL OnInitDialog() override;

protected:
    afx_msg void OnYes();
    afx_msg void OnNo();
    DECLARE_MESSAGE_MAP()
};
