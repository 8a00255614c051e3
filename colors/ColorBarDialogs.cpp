// The colour bar's small dialogs.
#include "colors/ColorBarDialogs.h"
#include "resources/colorinput_ids.h"
#include <cstdlib>

namespace {

CString ItemText(HWND dialog, int id)
{
    WCHAR text[256] = {};
    GetDlgItemTextW(dialog, id, text, 256);
    return text;
}

}  // namespace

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

BOOL CDialAskReplaceSwatches::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && (id == IDYES || id == IDC_COLOR_REPLACE_APPEND)) {
        EndDialog(static_cast<int>(id));
        return TRUE;
    }
    return CQvDialog::OnCommand(wParam, lParam);
}
