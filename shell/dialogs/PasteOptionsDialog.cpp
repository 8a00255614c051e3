/*
 * Moves the paste choices between the members and the controls through the MFC data exchange,
 * greys out those that do not apply, and puts the focus on the radio button of the preselected
 * mode.
 */
#include "shell/dialogs/PasteOptionsDialog.h"
#include "resources/splash_ids.h"

CDialPaste::CDialPaste(CWnd* parent) : CQvDialog(IDD_PASTE_OPTIONS, parent) {}

void CDialPaste::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    // The member is the position in the radio group, counted from this button, so the template
    // must keep the order of the modes 0 to 3.
    DDX_Radio(pDX, IDC_PASTE_MODE_EDITOR, m_mode);
    DDX_Check(pDX, IDC_PASTE_DITHER, m_applyDithering);
    DDX_Check(pDX, IDC_PASTE_NO_PROMPT, m_doNotPrompt);
}

BOOL CDialPaste::OnInitDialog()
{
    CQvDialog::OnInitDialog();
    const int selectionModes[] = {IDC_PASTE_MODE_SELECTION, IDC_PASTE_MODE_FIT_SELECTION};
    for (int id : selectionModes)
        if (HWND radio = ::GetDlgItem(m_hWnd, id)) EnableControl(radio, m_selectionExists);
    if (HWND dither = ::GetDlgItem(m_hWnd, IDC_PASTE_DITHER)) EnableControl(dither, !m_formatWithoutPalette);
    const int focus = m_mode == 0   ? IDC_PASTE_MODE_EDITOR
                      : m_mode == 1 ? IDC_PASTE_MODE_FIT_EDITOR
                      : m_mode == 2 ? IDC_PASTE_MODE_SELECTION
                                    : IDC_PASTE_MODE_FIT_SELECTION;
    if (HWND button = ::GetDlgItem(m_hWnd, focus)) ::SetFocus(button);
    return FALSE;   // the focus is set
}
