/*
 * Shows the file-association warning and carries its five check boxes to and from the members.
 */
#include "shell/dialogs/WarnTypesDialog.h"
#include "resources/settings_ids.h"

BEGIN_MESSAGE_MAP(CDialWarnTypes, CQvDialog)
    ON_BN_CLICKED(IDC_WARNTYPES_CLOSE, OnCloseButton)
END_MESSAGE_MAP()

CDialWarnTypes::CDialWarnTypes(CWnd* parent) : CQvDialog(IDD_WARN_TYPES, parent) {}

void CDialWarnTypes::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_WARNTYPES_NOPROMPT, m_doNotPrompt);
    DDX_Check(pDX, IDC_WARNTYPES_AUTOCORRECT, m_autoCorrect);
    DDX_Check(pDX, IDC_WARNTYPES_ICO, m_typesIco);
    DDX_Check(pDX, IDC_WARNTYPES_ICL, m_typesIcl);
    DDX_Check(pDX, IDC_WARNTYPES_ICN, m_typesIcn);
}

void CDialWarnTypes::OnCloseButton()
{
    // The boxes are read while their windows still exist, so the caller finds the choices in the
    // members after DoModal. If the exchange fails, the dialog stays open.
    if (UpdateData(TRUE)) EndDialog(IDC_WARNTYPES_CLOSE);
}
