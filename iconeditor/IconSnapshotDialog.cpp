// Dialog 1415: the options of a one-icon snapshot.
#include "iconeditor/IconSnapshotDialog.h"
#include "globals/AppSettings.h"
#include "imagedialogs/ExportDialogs.h"
#include "resources/optimizers_ids.h"
#include "resources/shelldialogs_ids.h"
#include "shell/FileDialogs.h"

// Carries the options of a one-icon snapshot between the dialog's members and its controls, and
// disables the controls whose switch is off. DoDataExchange moves the values both ways; a click on
// an option reads the controls back and lets UpdateControls judge by the fresh members. The browse
// button asks for a picture through the function pointer below or, when that is null, through the
// program's open dialog, and keeps the folder in AppSettings.
BOOL (*CDialIconSnapshot::s_pfnPromptBackgroundFile)(CString& path, CString& folder, CWnd* owner) = nullptr;

CString LowerCaseAsciiLetters(const CString& text)
{
    CString result = text;
    for (int i = 0; i < result.GetLength(); ++i) {
        const WCHAR c = result[i];
        if (c >= u'A' && c <= u'Z') result.SetAt(i, static_cast<WCHAR>(c - u'A' + u'a'));
    }
    return result;
}

IMPLEMENT_DYNAMIC(CDialIconSnapshot, CQvDialog)

BEGIN_MESSAGE_MAP(CDialIconSnapshot, CQvDialog)
    ON_BN_CLICKED(IDC_SNAP_TITLE, CDialIconSnapshot::OnOptionClicked)
    ON_BN_CLICKED(IDC_SNAP_CHECKER, CDialIconSnapshot::OnOptionClicked)
    ON_BN_CLICKED(IDC_SNAP_MACINTOSH, CDialIconSnapshot::OnOptionClicked)
    ON_BN_CLICKED(IDC_SNAP_WHITE, CDialIconSnapshot::OnOptionClicked)
    ON_BN_CLICKED(IDC_SNAP_BLACK, CDialIconSnapshot::OnOptionClicked)
    ON_BN_CLICKED(IDC_SNAP_TRANSPARENT, CDialIconSnapshot::OnOptionClicked)
    ON_BN_CLICKED(IDC_SNAP_CUSTOM, CDialIconSnapshot::OnOptionClicked)
    ON_BN_CLICKED(IDC_SNAP_CUSTOM_COLOR, CDialIconSnapshot::OnOptionClicked)
    ON_BN_CLICKED(IDC_SNAP_BROWSE, CDialIconSnapshot::OnBrowseBackground)
END_MESSAGE_MAP()

CDialIconSnapshot::CDialIconSnapshot() : CQvDialog(IDD_ICON_SNAPSHOT) {}

void CDialIconSnapshot::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    // The combo needs its entries before DDX_CBIndex below can select one by index, so they are
    // loaded on the way to the controls and not when reading back.
    if (!pDX->m_bSaveAndValidate) FillComboFromStringIds(IDC_SNAP_MODE, IDS_SNAPSHOT_FIT_MODES, 1);
    DDX_Radio(pDX, IDC_SNAP_DECREASING, m_nOrder);
    DDX_Check(pDX, IDC_SNAP_32, m_bShow32);
    DDX_Check(pDX, IDC_SNAP_24, m_bShow24);
    DDX_Check(pDX, IDC_SNAP_8, m_bShow8);
    DDX_Check(pDX, IDC_SNAP_4, m_bShow4);
    DDX_Check(pDX, IDC_SNAP_TITLE, m_bIconTitle);
    DDX_Check(pDX, IDC_SNAP_CAPTIONS, m_bFormatCaptions);
    // DDX_Radio stores the position of the checked button in its group, counted from 0, so the
    // order of the buttons must match IconSnapshotBackground.
    DDX_Radio(pDX, IDC_SNAP_CHECKER, m_nBackground);
    DDX_Text(pDX, IDC_SNAP_TITLE_EDIT, m_strTitle);
    DDX_CBIndex(pDX, IDC_SNAP_MODE, m_nBackgroundMode);
    DDX_Text(pDX, IDC_SNAP_FILE_EDIT, m_strBackgroundFile);
    DDX_ExportColor(pDX, IDC_SNAP_TEXT_COLOR, m_textColorButton, m_crTextColor);
    DDX_Check(pDX, IDC_SNAP_CUSTOM_COLOR, m_bCustomTextColor);
    if (!pDX->m_bSaveAndValidate) UpdateControls();
}

void CDialIconSnapshot::UpdateControls()
{
    if (!m_hWnd) return;
    EnableControl(::GetDlgItem(m_hWnd, IDC_SNAP_TITLE_EDIT), m_bIconTitle != 0);
    EnableControl(::GetDlgItem(m_hWnd, IDC_SNAP_TEXT_COLOR), m_bCustomTextColor != 0);
    const BOOL custom = m_nBackground == 5;
    for (int id : {IDC_SNAP_FILE_EDIT, IDC_SNAP_BROWSE, IDC_SNAP_FILE_LABEL, IDC_SNAP_MODE})
        EnableControl(::GetDlgItem(m_hWnd, id), custom);
}

void CDialIconSnapshot::OnOptionClicked()
{
    // UpdateControls looks at the members, not at the controls, so the click has to be read into
    // them first.
    UpdateData(TRUE);
    UpdateControls();
}

void CDialIconSnapshot::OnBrowseBackground()
{
    CString folder = AppSettings.iconSnapshotBackgroundImageDefDir;
    if (folder.IsEmpty()) folder = u"C:\\";
    // Reads what was typed so far; without this the UpdateData(FALSE) at the end would put older
    // member values back over it.
    UpdateData(TRUE);
    CString path = m_strBackgroundFile;
    const BOOL chosen = s_pfnPromptBackgroundFile
                            ? s_pfnPromptBackgroundFile(path, folder, this)
                            : PromptOpenFileName(path, folder, IDS_CHOOSE_BACKGROUND_IMAGE, 1, u"bmp", this);
    // the folder is remembered whether or not a file was chosen
    AppSettings.iconSnapshotBackgroundImageDefDir = folder;
    if (!chosen) return;
    m_strBackgroundFile = LowerCaseAsciiLetters(path);
    UpdateData(FALSE);
    if (HWND custom = ::GetDlgItem(m_hWnd, IDC_SNAP_CUSTOM)) ::SetFocus(custom);
}
