// The main window's own dialogs.
#include "shell/MainFrameDialogs.h"
#include "resources/mainwincmd_ids.h"
#include "resources/shelldialogs_ids.h"
#include "shell/dialogs/FavoritesDialogs.h"

// Runs the small modal dialogs around the main window, which take their texts in the constructor
// and give their answer through DoModal or a public member. Editable fields travel through
// DoDataExchange, while texts only shown are set once in OnInitDialog.
CDialAddFavorites::CDialAddFavorites(LPCWSTR name, LPCWSTR path, CWnd* parent)
    : CQvDialog(IDD_ADD_FAVORITE, parent), m_name(name), m_path(path)
{
}

void CDialAddFavorites::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_ADDFAV_NAME, m_name);
    DDV_MaxChars(pDX, m_name, kFavoriteNameMaxChars);
}

BOOL CDialAddFavorites::OnInitDialog()
{
    const BOOL result = CQvDialog::OnInitDialog();
    // The path is left out of DoDataExchange, so nothing typed or shown in the dialog comes back
    // into m_path.
    SetDlgItemText(IDC_ADDFAV_PATH, m_path);
    return result;
}

CDialProgramInfoAppendedData::CDialProgramInfoAppendedData(CWnd* parent) : CQvDialog(IDD_PROGRAM_APPENDED_DATA, parent) {}

CDialProgramInfo::CDialProgramInfo(CWnd* parent) : CQvDialog(IDD_PROGRAM_INFO, parent) {}

void CDialProgramInfo::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_INFO_NOPROMPT, m_doNotPrompt);
}

BEGIN_MESSAGE_MAP(CDialNewVersionUpdate, CQvDialog)
    ON_BN_CLICKED(IDYES, OnYes)
    ON_BN_CLICKED(IDNO, OnNo)
END_MESSAGE_MAP()

CDialNewVersionUpdate::CDialNewVersionUpdate(LPCWSTR version, CWnd* parent)
    : CQvDialog(IDD_NEW_VERSION, parent), m_version(version)
{
}

BOOL CDialNewVersionUpdate::OnInitDialog()
{
    const BOOL result = CQvDialog::OnInitDialog();
    SetDlgItemText(IDC_NEW_VERSION_TEXT, m_version);
    return result;
}

void CDialNewVersionUpdate::OnYes()
{
    // Ending with the button's own id makes DoModal return IDYES, which the caller can tell from
    // IDNO.
    EndDialog(IDYES);
}

void CDialNewVersionUpdate::OnNo()
{
    EndDialog(IDNO);
}
