// The colour bar's small dialogs.
#include "colors/ColorBarDialogs.h"
#include "resources/colorinput_ids.h"
#include "shell/dialogs/DialogHelpers.h"
#include <cstdlib>

namespace {

// Reads through a zeroed buffer of 256 characters, so an empty control or a failed read gives an
// empty string. That is room enough for the callers, which cut the text to 80 or 20 characters.
CString ItemText(HWND dialog, int id)
{
    WCHAR text[256] = {};
    GetDlgItemTextW(dialog, id, text, 256);
    return text;
}

}  // namespace

CDialAddSwatch::CDialAddSwatch() : CQvDialog(IDD_COLOR_ADD_SWATCH) {}

void CDialAddSwatch::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_DialogColor(pDX, IDC_COLOR_SWATCH_COLOR, m_colorButton, m_color);
    // The limit holds for typing only and does not shorten a text set by the program, so the name
    // is cut to 80 again when it is read back.
    if (!pDX->m_bSaveAndValidate) ::SendDlgItemMessageW(m_hWnd, IDC_COLOR_SWATCH_NAME, EM_LIMITTEXT, 80, 0);
    DDX_Text(pDX, IDC_COLOR_SWATCH_NAME, m_strName);
    if (pDX->m_bSaveAndValidate) m_strName = m_strName.Left(80);
    // The radio index is the SwatchPlace value: 0 for the first button of the group, 1 for the
    // next. The button order in the resource has to follow the enum.
    DDX_Radio(pDX, IDC_COLOR_INSERT_HERE, m_nPlace);
}

CDialAddGradient::CDialAddGradient() : CQvDialog(IDD_COLOR_ADD_GRADIENT) {}

void CDialAddGradient::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_COLOR_GRADIENT_COUNT, m_nCount);
    // The range check applies to the control exchanged last, so it stays directly behind the
    // DDX_Text of the count.
    DDV_MinMaxInt(pDX, m_nCount, 2, 256);
    DDX_Radio(pDX, IDC_COLOR_INSERT_HERE, m_nPlace);
    DDX_DialogColor(pDX, IDC_COLOR_FROM, m_fromButton, m_from);
    DDX_DialogColor(pDX, IDC_COLOR_TO, m_toButton, m_to);
}

CDialPaletteGradient::CDialPaletteGradient() : CQvDialog(IDD_COLOR_PALETTE_GRADIENT) {}

BOOL CDialPaletteGradient::OnInitDialog()
{
    CQvDialog::OnInitDialog();
    CString format, text;
    format.LoadString(IDS_PALETTE_GRADIENT_INDEX);
    // Indices count from 0 inside the program and from 1 on screen: entry 0 is shown as 1, entry
    // 255 as 256.
    text.Format(format, m_nFromIndex + 1);
    ::SetDlgItemTextW(m_hWnd, IDC_COLOR_FROM_INDEX, text);
    text.Format(format, m_nToIndex + 1);
    ::SetDlgItemTextW(m_hWnd, IDC_COLOR_TO_INDEX, text);
    return TRUE;
}

void CDialPaletteGradient::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_DialogColor(pDX, IDC_COLOR_FROM, m_fromButton, m_from);
    DDX_DialogColor(pDX, IDC_COLOR_TO, m_toButton, m_to);
}

CDialSwatchName::CDialSwatchName() : CQvDialog(IDD_COLOR_SWATCH_NAME) {}

BOOL CDialSwatchName::OnInitDialog()
{
    CQvDialog::OnInitDialog();
    ::SendDlgItemMessageW(m_hWnd, IDC_COLOR_SWATCH_NAME, EM_LIMITTEXT, 80, 0);
    ::SetDlgItemTextW(m_hWnd, IDC_COLOR_SWATCH_NAME, m_strName);
    return TRUE;
}

void CDialSwatchName::OnOK()
{
    // Taken over on OK only; after Cancel m_strName still holds what the caller put in.
    m_strName = ItemText(m_hWnd, IDC_COLOR_SWATCH_NAME).Left(80);
    CQvDialog::OnOK();
}

CDialSliderValue::CDialSliderValue() : CQvDialog(IDD_COLOR_SLIDER_VALUE) {}

BOOL CDialSliderValue::OnInitDialog()
{
    CQvDialog::OnInitDialog();
    ::SetDlgItemTextW(m_hWnd, IDC_COLOR_SLIDER_LABEL, m_strLabel);
    ::SetDlgItemInt(m_hWnd, IDC_COLOR_SLIDER_VALUE, m_nValue, TRUE);
    return TRUE;
}

void CDialSliderValue::OnOK()
{
    BOOL ok = FALSE;
    // Read as a signed number, so "-5" gives -5. ok stays FALSE for an empty field, for other text
    // and for a number too large for an int.
    const int value = static_cast<int>(::GetDlgItemInt(m_hWnd, IDC_COLOR_SLIDER_VALUE, &ok, TRUE));
    if (!ok) {
        // not a number: the dialog stays for another try
        MessageBeep(0xFFFFFFFF);
        ::SetFocus(::GetDlgItem(m_hWnd, IDC_COLOR_SLIDER_VALUE));
        return;
    }
    m_nValue = value;
    CQvDialog::OnOK();
}

CDialHtmlValue::CDialHtmlValue() : CQvDialog(IDD_COLOR_HTML_VALUE) {}

BOOL CDialHtmlValue::OnInitDialog()
{
    CQvDialog::OnInitDialog();
    ::SendDlgItemMessageW(m_hWnd, IDC_COLOR_HTML_VALUE, EM_LIMITTEXT, 20, 0);
    ::SetDlgItemTextW(m_hWnd, IDC_COLOR_HTML_VALUE, m_strValue);
    return TRUE;
}

void CDialHtmlValue::OnOK()
{
    m_strValue = ItemText(m_hWnd, IDC_COLOR_HTML_VALUE).Left(20);
    CQvDialog::OnOK();
}

CDialAskReplaceSwatches::CDialAskReplaceSwatches() : CQvDialog(IDD_COLOR_ASK_REPLACE) {}

BOOL CDialAskReplaceSwatches::OnInitDialog()
{
    CQvDialog::OnInitDialog();
    ::SetDlgItemTextW(m_hWnd, IDC_COLOR_REPLACE_TEXT, m_strText);
    return TRUE;
}

// Both answer buttons close the dialog with their own id as the result, which the caller compares
// with IDYES and 7. Everything else, Cancel included, goes to the base class.
BOOL CDialAskReplaceSwatches::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && (id == IDYES || id == IDC_COLOR_REPLACE_APPEND)) {
        EndDialog(static_cast<int>(id));
        return TRUE;
    }
    return CQvDialog::OnCommand(wParam, lParam);
}
