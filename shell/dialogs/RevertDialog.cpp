#include "shell/dialogs/RevertDialog.h"
#include "resources/splash_ids.h"

BEGIN_MESSAGE_MAP(CDialAskRevert, CQvDialog)
    ON_BN_CLICKED(IDYES, OnYes)
    ON_BN_CLICKED(IDNO, OnNo)
END_MESSAGE_MAP()

CDialAskRevert::CDialAskRevert(CWnd* parent) : CQvDialog(IDD_ASK_REVERT, parent) {}

void CDialAskRevert::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_REVERT_PATH, m_path);
    DDX_Text(pDX, IDC_REVERT_SIZE, m_fileSize);
    DDX_Text(pDX, IDC_REVERT_DATE, m_dateTime);
}

void CDialAskRevert::OnYes()
{
    EndDialog(IDYES);
}

void CDialAskRevert::OnNo()
{
    EndDialog(IDNO);
}
