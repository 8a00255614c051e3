/*
 * Asks whether an existing icon file may be overwritten and returns the answer as the dialog's
 * result. FillOverwriteTexts makes the three texts; they belong in the members before the dialog
 * opens, because DoDataExchange carries them to the controls. The Mac class changes just the
 * template.
 */
#include "iconeditor/AskOverwriteIcon.h"
#include "common/TextFormats.h"
#include "fx/Resource.h"
#include "resources/iconeditor_ids.h"

CDialAskOverwriteIconProject::CDialAskOverwriteIconProject() : CQvDialog(IDD_ASK_OVERWRITE_ICON) {}

CDialAskOverwriteIconProject::CDialAskOverwriteIconProject(UINT templateId) : CQvDialog(templateId) {}

CDialAskOverwriteIconProjectMac::CDialAskOverwriteIconProjectMac()
    : CDialAskOverwriteIconProject(IDD_ASK_OVERWRITE_ICON_MAC)
{
}

// The Mac class declares no map of its own, so its buttons reach these handlers too.
BEGIN_MESSAGE_MAP(CDialAskOverwriteIconProject, CQvDialog)
    ON_BN_CLICKED(IDYES, CDialAskOverwriteIconProject::OnYes)
    ON_BN_CLICKED(IDNO, CDialAskOverwriteIconProject::OnNo)
END_MESSAGE_MAP()

void CDialAskOverwriteIconProject::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_OVERWRITE_PATH, m_path);
    DDX_Text(pDX, IDC_OVERWRITE_SIZE, m_sizeText);
    DDX_Text(pDX, IDC_OVERWRITE_DATE, m_dateText);
}

void CDialAskOverwriteIconProject::OnYes() { EndDialog(IDYES); }

void CDialAskOverwriteIconProject::OnNo() { EndDialog(IDNO); }

void FillOverwriteTexts(LPCWSTR path, CString& pathText, CString& sizeText, CString& dateText)
{
    CString size, date;
    GetFileSizeAndDateText(path, size, date);
    pathText = path;
    // A size text of "2 KB" gives "Size: 2 KB".
    sizeText = AfxLoadText(IDS_SIZE_LABEL, u"Size:") + u" " + size;
    dateText = AfxLoadText(IDS_DATE_MODIFIED_LABEL, u"Date Modified:") + u" " + date;
}
