/*
 * Shows the name of the chosen language and the program version in the template's controls when
 * the dialog opens, and sends a click on the link to the help topic about language packs.
 */
#include "shell/dialogs/LanguageErrorDialog.h"
#include "common/HelpTopic.h"
#include "resources/settings_ids.h"

BEGIN_MESSAGE_MAP(CDialLngDllVersionError, CQvDialog)
    ON_COMMAND(IDC_LANGERROR_LINK, OnLanguagePacks)
END_MESSAGE_MAP()

CDialLngDllVersionError::CDialLngDllVersionError(const CString& languageName, const CString& version, CWnd* parent)
    : CQvDialog(IDD_LANGUAGE_DLL_ERROR, parent), m_languageName(languageName), m_version(version)
{
}

BOOL CDialLngDllVersionError::OnInitDialog()
{
    const BOOL result = CQvDialog::OnInitDialog();
    SetControlText(IDC_LANGERROR_NAME, m_languageName);
    // the template's text holds one %s for the version; it is filled in once, as plain text
    if (HWND text = ::GetDlgItem(m_hWnd, IDC_LANGERROR_TEXT)) {
        const int length = ::GetWindowTextLengthW(text);
        CString format;
        if (length > 0) {
            ::GetWindowTextW(text, format.GetBuffer(length + 1), length + 1);
            format.ReleaseBuffer();
        }
        // The version is spliced in by position instead of through a format call, so any other
        // percent sign in the text stays literal. Without a %s the template's text is left alone.
        const int at = format.Find(u"%s");
        if (at >= 0) SetControlText(IDC_LANGERROR_TEXT, format.Left(at) + m_version + format.Mid(at + 2));
    }
    return result;
}

void CDialLngDllVersionError::OnLanguagePacks() { OpenHelpTopic(u"LanguagePacks.htm"); }
