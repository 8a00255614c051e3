// The questions asked before an icon file is overwritten: the path, the size and the date of
// the file that is there, with a picture of a Windows or a Mac icon document. Yes (IDYES)
// overwrites, No (IDNO) chooses another name, Escape (IDCANCEL) cancels.
#pragma once
#include "ui/QvDialog.h"

class CDialAskOverwriteIconProject : public CQvDialog {
public:
    CDialAskOverwriteIconProject();
    CString m_path;
    CString m_sizeText;
    CString m_dateText;

protected:
    explicit CDialAskOverwriteIconProject(UINT templateId);
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnYes();
    afx_msg void OnNo();
    DECLARE_MESSAGE_MAP()
};

class CDialAskOverwriteIconProjectMac : public CDialAskOverwriteIconProject {
public:
    CDialAskOverwriteIconProjectMac();
};

// Fills the question's three texts for the file at path: the path, "Size:" and "Date
// Modified:" with the file's size and modification date.
void FillOverwriteTexts(LPCWSTR path, CString& pathText, CString& sizeText, CString& dateText);
