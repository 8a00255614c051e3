/*
 * Exchanges the merge options between the controls and the public fields, and keeps dependent
 * controls in step with the choices made. A click on a transparency or size choice reads the
 * fields back, then enables the colour or the size controls to match. While the square box is
 * ticked, m_squareLink mirrors the two size edits directly between the controls, without touching
 * the fields.
 */
#include "shell/dialogs/BatchMergeDialog.h"
#include "shell/FileDialogs.h"
#include "globals/AppGlobals.h"
#include "resources/shelldialogs_ids.h"

namespace {

// The typed sizes and the spin buttons share these limits, so neither way of entry allows what the
// other refuses.
constexpr int kMinSize = 8;
constexpr int kMaxSize = 1536;

}  // namespace

BEGIN_MESSAGE_MAP(CDialBatchMergeImages, CQvDialog)
    ON_BN_CLICKED(IDC_MERGE_PRESERVE, OnChoiceClicked)
    ON_BN_CLICKED(IDC_MERGE_REMOVE, OnChoiceClicked)
    ON_BN_CLICKED(IDC_MERGE_KEEPSIZE, OnChoiceClicked)
    ON_BN_CLICKED(IDC_MERGE_RESIZE, OnChoiceClicked)
    ON_BN_CLICKED(IDC_MERGE_SQUARE, OnSquareClicked)
    ON_EN_CHANGE(IDC_MERGE_WIDTH, OnWidthChanged)
    ON_EN_CHANGE(IDC_MERGE_HEIGHT, OnHeightChanged)
    ON_BN_CLICKED(IDC_MERGE_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CDialBatchMergeImages::CDialBatchMergeImages(CWnd* parent) : CQvDialog(IDD_BATCH_MERGE_IMAGES, parent) {}

void CDialBatchMergeImages::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    // The formats must be in the combo box before DDX_CBIndex below can select one. m_filled keeps
    // a later UpdateData(FALSE) from adding them a second time.
    if (!pDX->m_bSaveAndValidate && !m_filled) {
        FillComboFromStringIds(IDC_MERGE_FORMAT, IDS_MERGE_OUTPUT_FORMATS, 1);
        m_filled = TRUE;
    }
    DDX_Text(pDX, IDC_MERGE_FIXED_PATH, m_fixedImagePath);
    DDX_Radio(pDX, IDC_MERGE_BACKGROUND, m_position);
    DDX_Radio(pDX, IDC_MERGE_ADDNAME, m_target);
    DDX_CBIndex(pDX, IDC_MERGE_FORMAT, m_format);
    DDX_Radio(pDX, IDC_MERGE_PRESERVE, m_transparency);
    DDX_DialogColor(pDX, IDC_MERGE_COLOR, m_colorButton, m_backgroundColor);
    DDX_Radio(pDX, IDC_MERGE_KEEPSIZE, m_sizeMode);
    DDX_Text(pDX, IDC_MERGE_HEIGHT, m_height);
    // Each range check directly follows the exchange of its own edit, so a refused number sends
    // the user back to that edit.
    DDV_MinMaxInt(pDX, m_height, kMinSize, kMaxSize);
    DDX_Text(pDX, IDC_MERGE_WIDTH, m_width);
    DDV_MinMaxInt(pDX, m_width, kMinSize, kMaxSize);
    DDX_Check(pDX, IDC_MERGE_SQUARE, m_square);
}

BOOL CDialBatchMergeImages::OnInitDialog()
{
    const BOOL result = CQvDialog::OnInitDialog();
    for (int spin : {IDC_MERGE_HEIGHT_SPIN, IDC_MERGE_WIDTH_SPIN})
        ::SendDlgItemMessageW(m_hWnd, spin, UDM_SETRANGE32, kMinSize, kMaxSize);
    UpdateEnabling();
    return result;
}

void CDialBatchMergeImages::UpdateEnabling()
{
    EnableDialogControls(*this, {IDC_MERGE_COLOR_LABEL, IDC_MERGE_COLOR}, m_transparency == 1);
    EnableDialogControls(*this,
                         {IDC_MERGE_SQUARE, IDC_MERGE_WIDTH, IDC_MERGE_HEIGHT, IDC_MERGE_WIDTH_SPIN, IDC_MERGE_HEIGHT_SPIN,
                          IDC_MERGE_WIDTH_LABEL, IDC_MERGE_HEIGHT_LABEL},
                         m_sizeMode == 1);
}

void CDialBatchMergeImages::OnChoiceClicked()
{
    // The radio choices are exchanged before the sizes, so a size out of range does not keep the
    // new choice from reaching UpdateEnabling.
    UpdateData(TRUE);
    UpdateEnabling();
}

void CDialBatchMergeImages::OnSquareClicked()
{
    // Ticking the box takes the width as the common size: 48 x 32 becomes 48 x 48.
    if (::IsDlgButtonChecked(m_hWnd, IDC_MERGE_SQUARE) == BST_CHECKED) m_squareLink.Copy(m_hWnd, IDC_MERGE_WIDTH, IDC_MERGE_HEIGHT);
}

void CDialBatchMergeImages::OnWidthChanged()
{
    if (::IsDlgButtonChecked(m_hWnd, IDC_MERGE_SQUARE) == BST_CHECKED) m_squareLink.Copy(m_hWnd, IDC_MERGE_WIDTH, IDC_MERGE_HEIGHT);
}

void CDialBatchMergeImages::OnHeightChanged()
{
    if (::IsDlgButtonChecked(m_hWnd, IDC_MERGE_SQUARE) == BST_CHECKED) m_squareLink.Copy(m_hWnd, IDC_MERGE_HEIGHT, IDC_MERGE_WIDTH);
}

void CDialBatchMergeImages::OnBrowse()
{
    // The start path comes from the edit, not from m_fixedImagePath, which may be older than the
    // typed text.
    CString path;
    {
        WCHAR text[MAX_PATH * 2] = {};
        ::GetDlgItemTextW(m_hWnd, IDC_MERGE_FIXED_PATH, text, MAX_PATH * 2);
        path = text;
    }
    // the folder of the current picture, else the librarian's root
    CString folder = g_librarianRoot;
    if (!PromptOpenFileName(path, folder, IDS_CHOOSE_BACKGROUND_IMAGE, 1, u"png", this)) return;
    HWND edit = ::GetDlgItem(m_hWnd, IDC_MERGE_FIXED_PATH);
    ::SetWindowTextW(edit, path);
    ::SetFocus(edit);
    ::SendMessageW(edit, EM_SETSEL, 0, 0);
}
