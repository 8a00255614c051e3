/*
 * Asks whether an existing image file may be replaced, showing its path, size and date. The texts
 * are filled in before the dialog runs, since its first data exchange copies them into the
 * controls.
 */
#include "imageeditor/AskOverwriteImage.h"
#include "common/TextFormats.h"
#include "resources/imageeditor_ids.h"

IMPLEMENT_DYNAMIC(CDialAskOverwriteImage, CQvDialog)

BEGIN_MESSAGE_MAP(CDialAskOverwriteImage, CQvDialog)
    ON_BN_CLICKED(IDYES, OnYes)
    ON_BN_CLICKED(IDNO, OnNo)
END_MESSAGE_MAP()

CDialAskOverwriteImage::CDialAskOverwriteImage() : CQvDialog(IDD_ASK_OVERWRITE_IMAGE) {}

void CDialAskOverwriteImage::FillFromFile(LPCWSTR path)
{
    m_strPath = path;
    CString size, date;
    GetFileSizeAndDateText(path, size, date);
    CString label;
    label.LoadString(IDS_SIZE_LABEL);
    m_strSize = label + u" " + size;
    label.LoadString(IDS_DATE_MODIFIED_LABEL);
    m_strDate = label + u" " + date;
}

void CDialAskOverwriteImage::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_OVERWRITE_PATH, m_strPath);
    DDX_Text(pDX, IDC_OVERWRITE_SIZE, m_strSize);
    DDX_Text(pDX, IDC_OVERWRITE_DATE, m_strDate);
}

// Ends with the button's own ID, so the caller can tell No, which means another name, from a
// closed dialog, which gives up the save.
void CDialAskOverwriteImage::OnYes() { EndDialog(IDYES); }
void CDialAskOverwriteImage::OnNo() { EndDialog(IDNO); }

int AskOverwriteImageFile(LPCWSTR path)
{
    CDialAskOverwriteImage dialog;
    dialog.FillFromFile(path);
    MessageBeep(MB_ICONEXCLAMATION);
    return static_cast<int>(dialog.DoModal());
}
