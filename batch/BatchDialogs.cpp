/*
 * Moves the options of the batch dialogs between member variables and controls through DDX. The
 * two conversion dialogs share a base that exchanges the radio choice and the row checks and keeps
 * the rows enabled in step with the choice; each derived class calls the base exchange first and
 * then adds its own control. The members are the interface to the caller, who sets them before
 * DoModal and reads them afterwards.
 */
#include "batch/BatchDialogs.h"
#include "resources/batch_ids.h"
#include "resources/shelldialogs_ids.h"
#include "ui/WholeCaption.h"

CBatchConvertDialog::CBatchConvertDialog(UINT templateId, CWnd* parent) : CQvDialog(templateId, parent) {}

void CBatchConvertDialog::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_BATCHCONV_ALL, m_choice);
    // The row controls need consecutive ids starting at IDC_BATCHCONV_ROW1. The loop ends at index
    // 16, so m_rows[17] keeps whatever the caller put there.
    for (int i = 0; i < kConversionCheckRows; ++i) DDX_Check(pDX, IDC_BATCHCONV_ROW1 + i, m_rows[i]);
}

BOOL CBatchConvertDialog::OnInitDialog()
{
    CQvDialog::OnInitDialog();
    UpdateControls();
    // the focus starts on the radio button of the current choice
    if (HWND radio = ::GetDlgItem(m_hWnd, m_choice == 1 ? IDC_BATCHCONV_ONLY : IDC_BATCHCONV_ALL)) {
        ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(radio), TRUE);
        // FALSE tells the dialog manager that the focus is already set; TRUE would let it move the
        // focus to the first control.
        return FALSE;
    }
    return TRUE;
}

void CBatchConvertDialog::UpdateControls()
{
    for (int i = 0; i < kConversionCheckRows; ++i)
        if (HWND box = ::GetDlgItem(m_hWnd, IDC_BATCHCONV_ROW1 + i)) EnableControl(box, m_choice == 1);
}

BOOL CBatchConvertDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if ((id == IDC_BATCHCONV_ALL || id == IDC_BATCHCONV_ONLY) && HIWORD(wParam) == BN_CLICKED) {
        // The click has changed only the button, so m_choice is refreshed first; UpdateControls
        // would otherwise act on the previous choice.
        UpdateData(TRUE);
        UpdateControls();
        return TRUE;
    }
    return CQvDialog::OnCommand(wParam, lParam);
}

CDialConvertMacIconsToWin::CDialConvertMacIconsToWin(CWnd* parent) : CBatchConvertDialog(IDD_BATCH_MAC_TO_WIN, parent) {}

void CDialConvertMacIconsToWin::DoDataExchange(CDataExchange* pDX)
{
    CBatchConvertDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_BATCHCONV_PNG, m_pngCompression);
}

CDialConvertWinIconsToMac::CDialConvertWinIconsToMac(CWnd* parent) : CBatchConvertDialog(IDD_BATCH_WIN_TO_MAC, parent) {}

void CDialConvertWinIconsToMac::DoDataExchange(CDataExchange* pDX)
{
    // the list is filled once its skinned combo exists, which the base exchange makes first
    CBatchConvertDialog::DoDataExchange(pDX);
    // Filled only once, since the exchange runs again on each UpdateData call. It has to happen
    // before DDX_CBIndex, which cannot select an entry in an empty list.
    if (!pDX->m_bSaveAndValidate && !m_filled) {
        FillComboFromStringIds(IDC_BATCHCONV_FORMAT, IDS_MAC_FILE_FORMATS, 1);
        m_filled = TRUE;
    }
    DDX_CBIndex(pDX, IDC_BATCHCONV_FORMAT, m_macFormat);
}

CDialBatchNormalizeIcons::CDialBatchNormalizeIcons(CWnd* parent) : CQvDialog(IDD_BATCH_NORMALIZE, parent) {}

void CDialBatchNormalizeIcons::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_BATCHNORM_OVERWRITE, m_writeOption);
    DDX_Check(pDX, IDC_BATCHNORM_CREATE, m_createMissing);
    DDX_Check(pDX, IDC_BATCHNORM_PNG, m_pngCompression);
    // As with the conversion rows, the ids must be consecutive, here from IDC_BATCHNORM_ROW1 up to
    // that value plus 47.
    for (int i = 0; i < kNormalizeRows; ++i) DDX_Check(pDX, IDC_BATCHNORM_ROW1 + i, m_rows[i]);
}

CDialBatchHotDisable::CDialBatchHotDisable(CWnd* parent) : CQvDialog(IDD_BATCH_HOT_DISABLED, parent) {}

BOOL CDialBatchHotDisable::OnInitDialog()
{
    // "Batch Make Hot/Disabled Images...": the "/" belongs to the title
    const CWholeCaption caption(m_hWnd);
    // The caption object exists before the base initialisation and restores the title after it, so
    // this order must be kept.
    const BOOL result = CQvDialog::OnInitDialog();
    caption.Restore();
    return result;
}

void CDialBatchHotDisable::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_HOTDIS_SAMEFOLDER, m_option);
}
