/*
 * Writes the document name into its control through the data exchange and turns the Yes and No
 * buttons into the dialog's result, each by its own id.
 */
#include "shell/dialogs/AskSaveChangesDialog.h"
#include "resources/shelldialogs_ids.h"

BEGIN_MESSAGE_MAP(CDialAskSaveChanges, CQvDialog)
    ON_BN_CLICKED(IDYES, OnYes)
    ON_BN_CLICKED(IDNO, OnNo)
END_MESSAGE_MAP()

CDialAskSaveChanges::CDialAskSaveChanges(CWnd* parent) : CQvDialog(IDD_ASK_SAVE_CHANGES, parent) {}

void CDialAskSaveChanges::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_ASKSAVE_NAME, m_documentName);
}

void CDialAskSaveChanges::OnYes() { EndDialog(IDYES); }

void CDialAskSaveChanges::OnNo() { EndDialog(IDNO); }
