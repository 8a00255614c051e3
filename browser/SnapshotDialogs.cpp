// Dialogs 1416, 1417 and 1418: the options of icon snapshot sheets.
#include "browser/SnapshotDialogs.h"
#include "globals/AppSettings.h"
#include "iconeditor/IconSnapshotDialog.h"
#include "imagedialogs/ExportDialogs.h"
#include "resources/optimizers_ids.h"
#include "resources/shelldialogs_ids.h"
#include "resources/snapshots_ids.h"
#include "shell/FileDialogs.h"

namespace {

// The order must match the icon-size list that CDialIconsQuickSnapshot puts into its combo box,
// because m_nIconSize is the combo's index and QuickSnapshotIconSize looks it up here.
// GetQuickSheetGuides has a table of 16 rows read with the same index, so a size added or moved
// here has to be changed in all three places.
constexpr int kQuickSizes[16] = {512, 256, 240, 128, 120, 96, 80, 72, 64, 60, 48, 40, 32, 24, 20, 16};
// Index 5 is 96 pixels. GetQuickSheetGuides falls back to the same index, so a sheet with a bad
// index gets an icon size and guide lines that belong together.
constexpr int kDefaultSizeIndex = 5;

// Enables the title edit, the colour button and the picture-file controls by their switches.
void EnableSnapshotControls(CQvDialog& dialog, BOOL title, BOOL customColor, BOOL customImage)
{
    HWND h = dialog.m_hWnd;
    // Without a window there are no controls to switch, so a call before the dialog is created
    // does nothing.
    if (!h) return;
    dialog.EnableControl(::GetDlgItem(h, IDC_SNAP_TITLE_EDIT), title);
    dialog.EnableControl(::GetDlgItem(h, IDC_SNAP_TEXT_COLOR), customColor);
    // The path, the browse button, its label and the fit mode matter only for a picture
    // background, so they are switched together.
    for (int id : {IDC_SNAP_FILE_EDIT, IDC_SNAP_BROWSE, IDC_SNAP_FILE_LABEL, IDC_SNAP_MODE})
        dialog.EnableControl(::GetDlgItem(h, id), customImage);
}

// The browse button: the picture chooser starts in the remembered folder, which is stored again
// whether or not a file was chosen; a chosen path is kept with A-Z in lower case. TRUE when a
// file was chosen (the caller puts the members back into the controls).
BOOL BrowseBackgroundFile(CQvDialog& dialog, CString& file)
{
    CString folder = AppSettings.iconSnapshotBackgroundImageDefDir;
    if (folder.IsEmpty()) folder = u"C:\\";
    // The chooser works on a copy, so a cancelled choice leaves the caller's path as it was.
    CString path = file;
    // A chooser set in the one-icon dialog replaces the standard file dialog here too; both take
    // the path and the folder and may change them.
    const BOOL chosen = CDialIconSnapshot::s_pfnPromptBackgroundFile
                            ? CDialIconSnapshot::s_pfnPromptBackgroundFile(path, folder, &dialog)
                            : PromptOpenFileName(path, folder, IDS_CHOOSE_BACKGROUND_IMAGE, 1, u"bmp", &dialog);
    AppSettings.iconSnapshotBackgroundImageDefDir = folder;
    if (!chosen) return FALSE;
    file = LowerCaseAsciiLetters(path);
    return TRUE;
}

// Moves the focus to the custom-picture radio button after a file was chosen. The background
// member is not written here, so the choice changes only through what the button itself does when
// it gets the focus.
void FocusCustomChoice(CQvDialog& dialog)
{
    if (HWND custom = ::GetDlgItem(dialog.m_hWnd, IDC_SNAP_CUSTOM)) ::SetFocus(custom);
}

}  // namespace

int QuickSnapshotIconSize(int index)
{
    // Index 0 gives 512 and 15 gives 16; -1 (nothing selected in the combo) or 16 gives 96.
    return kQuickSizes[index >= 0 && index < 16 ? index : kDefaultSizeIndex];
}

// ------------------------------------------------------------------------------------ 1416

IMPLEMENT_DYNAMIC(CDialIconsSnapshotOptions, CQvDialog)

CDialIconsSnapshotOptions::CDialIconsSnapshotOptions() : CQvDialog(IDD_ICONS_SNAPSHOT_OPTIONS) {}

void CDialIconsSnapshotOptions::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    // The value is the position within the radio group that starts at IDC_SHEET_QUICK, so the
    // order of the buttons in the dialog resource decides what 0 and 1 mean; -1 checks none.
    DDX_Radio(pDX, IDC_SHEET_QUICK, m_nSheetKind);
}

// ------------------------------------------------------------------------------------ 1417

IMPLEMENT_DYNAMIC(CDialIconsDetailedSnapshot, CQvDialog)

BEGIN_MESSAGE_MAP(CDialIconsDetailedSnapshot, CQvDialog)
    ON_BN_CLICKED(IDC_SNAP_TITLE, CDialIconsDetailedSnapshot::OnOptionClicked)
    ON_BN_CLICKED(IDC_SNAP_CHECKER, CDialIconsDetailedSnapshot::OnOptionClicked)
    ON_BN_CLICKED(IDC_SNAP_MACINTOSH, CDialIconsDetailedSnapshot::OnOptionClicked)
    ON_BN_CLICKED(IDC_SNAP_WHITE, CDialIconsDetailedSnapshot::OnOptionClicked)
    ON_BN_CLICKED(IDC_SNAP_BLACK, CDialIconsDetailedSnapshot::OnOptionClicked)
    ON_BN_CLICKED(IDC_SNAP_TRANSPARENT, CDialIconsDetailedSnapshot::OnOptionClicked)
    ON_BN_CLICKED(IDC_SNAP_CUSTOM, CDialIconsDetailedSnapshot::OnOptionClicked)
    ON_BN_CLICKED(IDC_SNAP_CUSTOM_COLOR, CDialIconsDetailedSnapshot::OnOptionClicked)
    ON_BN_CLICKED(IDC_SNAP_BROWSE, CDialIconsDetailedSnapshot::OnBrowseBackground)
END_MESSAGE_MAP()

CDialIconsDetailedSnapshot::CDialIconsDetailedSnapshot() : CQvDialog(IDD_ICONS_DETAILED_SNAPSHOT) {}

void CDialIconsDetailedSnapshot::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    // The list is filled before DDX_CBIndex selects in it, since an index can be selected only
    // when its item exists. This runs on each UpdateData(FALSE), so also after a file was browsed.
    if (!pDX->m_bSaveAndValidate) FillComboFromStringIds(IDC_SNAP_MODE, IDS_SNAPSHOT_FIT_MODES, 1);
    DDX_Radio(pDX, IDC_SNAP_DECREASING, m_nOrder);
    DDX_Check(pDX, IDC_SNAP_32, m_bShow32);
    DDX_Check(pDX, IDC_SNAP_24, m_bShow24);
    DDX_Check(pDX, IDC_SNAP_8, m_bShow8);
    DDX_Check(pDX, IDC_SNAP_4, m_bShow4);
    DDX_Check(pDX, IDC_SHEET_ICON_TITLE, m_bIconTitle);
    DDX_Check(pDX, IDC_SNAP_TITLE, m_bMainTitle);
    DDX_Check(pDX, IDC_SNAP_CAPTIONS, m_bFormatCaptions);
    // Counted from IDC_SNAP_CHECKER in the group's order. UpdateControls compares the number with
    // 5, so a button added to the group or moved changes which choice enables the file controls.
    DDX_Radio(pDX, IDC_SNAP_CHECKER, m_nBackground);
    DDX_Text(pDX, IDC_SNAP_TITLE_EDIT, m_strTitle);
    DDX_CBIndex(pDX, IDC_SNAP_MODE, m_nBackgroundMode);
    DDX_Text(pDX, IDC_SNAP_FILE_EDIT, m_strBackgroundFile);
    DDX_ExportColor(pDX, IDC_SNAP_TEXT_COLOR, m_textColorButton, m_crTextColor);
    DDX_Check(pDX, IDC_SNAP_CUSTOM_COLOR, m_bCustomTextColor);
    // Comes last because UpdateControls reads the members and needs the controls to be filled
    // already. When saving, OnOptionClicked calls it itself.
    if (!pDX->m_bSaveAndValidate) UpdateControls();
}

void CDialIconsDetailedSnapshot::UpdateControls()
{
    // Works from the members, not from the controls, so they must be up to date. The custom
    // picture is 5 here but 4 in the quick dialog, which has no transparent choice.
    EnableSnapshotControls(*this, m_bMainTitle != 0, m_bCustomTextColor != 0, m_nBackground == 5);
}

void CDialIconsDetailedSnapshot::OnOptionClicked()
{
    // A click changes only the control; the members have to be read back before the enabling is
    // worked out from them.
    UpdateData(TRUE);
    UpdateControls();
}

void CDialIconsDetailedSnapshot::OnBrowseBackground()
{
    // Reads the whole dialog first, because the UpdateData(FALSE) after a choice writes the
    // members back and would otherwise undo what the user had just typed or checked.
    UpdateData(TRUE);
    if (!BrowseBackgroundFile(*this, m_strBackgroundFile)) return;
    UpdateData(FALSE);
    FocusCustomChoice(*this);
}

// ------------------------------------------------------------------------------------ 1418

IMPLEMENT_DYNAMIC(CDialIconsQuickSnapshot, CQvDialog)

BEGIN_MESSAGE_MAP(CDialIconsQuickSnapshot, CQvDialog)
    ON_BN_CLICKED(IDC_SNAP_TITLE, CDialIconsQuickSnapshot::OnOptionClicked)
    ON_BN_CLICKED(IDC_SNAP_CHECKER, CDialIconsQuickSnapshot::OnOptionClicked)
    ON_BN_CLICKED(IDC_SNAP_MACINTOSH, CDialIconsQuickSnapshot::OnOptionClicked)
    ON_BN_CLICKED(IDC_SNAP_WHITE, CDialIconsQuickSnapshot::OnOptionClicked)
    ON_BN_CLICKED(IDC_SNAP_BLACK, CDialIconsQuickSnapshot::OnOptionClicked)
    ON_BN_CLICKED(IDC_SNAP_CUSTOM, CDialIconsQuickSnapshot::OnOptionClicked)
    ON_BN_CLICKED(IDC_SNAP_CUSTOM_COLOR, CDialIconsQuickSnapshot::OnOptionClicked)
    ON_BN_CLICKED(IDC_SNAP_BROWSE, CDialIconsQuickSnapshot::OnBrowseBackground)
END_MESSAGE_MAP()

CDialIconsQuickSnapshot::CDialIconsQuickSnapshot() : CQvDialog(IDD_ICONS_QUICK_SNAPSHOT) {}

void CDialIconsQuickSnapshot::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate) {
        FillComboFromStringIds(IDC_SNAP_MODE, IDS_SNAPSHOT_FIT_MODES, 1);
        FillComboFromText(IDC_SHEET_WIDTH, u"400;500;640;800;960;1024;1100;1280;1400;1600;2048");
        // Same order as kQuickSizes: the selected position, not the text, is what the dialog hands
        // on.
        FillComboFromText(IDC_SHEET_ICON_SIZE, u"512x512;256x256;240x240;128x128;120x120;96x96;80x80;72x72;64x64;"
                                               u"60x60;48x48;40x40;32x32;24x24;20x20;16x16");
    }
    // A text that is not a number makes UpdateData(TRUE) fail, which both click handlers check
    // before they go on.
    DDX_Text(pDX, IDC_SHEET_WIDTH, m_nSheetWidth);
    DDX_CBIndex(pDX, IDC_SHEET_ICON_SIZE, m_nIconSize);
    DDX_Check(pDX, IDC_SHEET_ICON_TITLE, m_bIconNames);
    DDX_Check(pDX, IDC_SNAP_TITLE, m_bMainTitle);
    DDX_Radio(pDX, IDC_SNAP_CHECKER, m_nBackground);
    DDX_Text(pDX, IDC_SNAP_TITLE_EDIT, m_strTitle);
    DDX_CBIndex(pDX, IDC_SNAP_MODE, m_nBackgroundMode);
    DDX_Text(pDX, IDC_SNAP_FILE_EDIT, m_strBackgroundFile);
    DDX_ExportColor(pDX, IDC_SNAP_TEXT_COLOR, m_textColorButton, m_crTextColor);
    DDX_Check(pDX, IDC_SNAP_CUSTOM_COLOR, m_bCustomTextColor);
    if (!pDX->m_bSaveAndValidate) UpdateControls();
}

void CDialIconsQuickSnapshot::UpdateControls()
{
    // Four tiles come first (0 to 3), so the custom picture is 4.
    EnableSnapshotControls(*this, m_bMainTitle != 0, m_bCustomTextColor != 0, m_nBackground == 4);
}

void CDialIconsQuickSnapshot::OnOptionClicked()
{
    // a width that does not read as a number is refused here as at OK, and the switches stay
    if (!UpdateData(TRUE)) return;
    UpdateControls();
}

void CDialIconsQuickSnapshot::OnBrowseBackground()
{
    // With an unreadable width the chooser does not open; going on would end in UpdateData(FALSE),
    // which would replace the typed text with the old number.
    if (!UpdateData(TRUE)) return;
    if (!BrowseBackgroundFile(*this, m_strBackgroundFile)) return;
    UpdateData(FALSE);
    FocusCustomChoice(*this);
}
