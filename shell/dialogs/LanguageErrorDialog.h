// "Error - Language DLL version": tells the user once that the chosen language's module is
// missing or of another version and that the program runs in English.
#pragma once
#include "ui/QvDialog.h"

class CDialLngDllVersionError : public CQvDialog {
public:
    // languageName: the language's display name; version: the program's version text.
    CDialLngDllVersionError(const CString& languageName, const CString& version, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;

    CString m_languageName;
    CString m_version;

protected:
    // The "Language packs" link: the help page's topic about the language packs (nothing when
    // no help page address is set).
    afx_msg void OnLanguagePacks();
    DECLARE_MESSAGE_MAP()
};
