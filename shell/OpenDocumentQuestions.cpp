/*
 * Puts the open routine's questions to the user as small modal dialogs. Each data exchange copies
 * the public members to the controls when the dialog starts and back when it is confirmed, so a
 * caller sets the members, runs the dialog and then reads them. Radio answers are indexes within a
 * group whose first button is named in the exchange. The dialogs that place the focus themselves
 * do so after the base initialization, on the button of the current answer.
 */
#include "shell/OpenDocumentQuestions.h"
#include "resources/docframes_ids.h"

namespace {

// Gives the focus to the radio button of the value (the first for 0, the second otherwise).
void FocusRadio(HWND dialog, int first, int second, int value)
{
    if (HWND button = ::GetDlgItem(dialog, value == 0 ? first : second)) ::SetFocus(button);
}

}  // namespace

CDialAskTransferFromPhotoshopOptions::CDialAskTransferFromPhotoshopOptions(CWnd* parent)
    : CQvDialog(IDD_ASK_TRANSFER_OPTIONS, parent)
{
}

void CDialAskTransferFromPhotoshopOptions::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_TRANSFER_NEW_ICON, m_choice);
    DDX_Check(pDX, IDC_ASK_NOPROMPT, m_doNotPrompt);
}

BOOL CDialAskTransferFromPhotoshopOptions::OnInitDialog()
{
    // This must precede the base initialization, which loads the controls: otherwise a remembered
    // 2 would check the paste button that is disabled just below.
    if (!m_pastePossible && m_choice == 2) m_choice = 0;
    CQvDialog::OnInitDialog();
    if (HWND paste = ::GetDlgItem(m_hWnd, IDC_TRANSFER_PASTE)) ::EnableWindow(paste, m_pastePossible);
    const int ids[3] = {IDC_TRANSFER_NEW_ICON, IDC_TRANSFER_NEW_IMAGE, IDC_TRANSFER_PASTE};
    // An index outside 0 to 2, such as the -1 that DDX_Radio stores when no button is checked,
    // falls back to the first button instead of reading past the array.
    if (HWND chosen = ::GetDlgItem(m_hWnd, ids[m_choice >= 0 && m_choice < 3 ? m_choice : 0])) ::SetFocus(chosen);
    // FALSE tells the dialog manager that the focus is already set; TRUE would move it to the
    // default control.
    return FALSE;
}

CDialAskTransferFromPhotoshopIconType::CDialAskTransferFromPhotoshopIconType(CWnd* parent)
    : CQvDialog(IDD_ASK_TRANSFER_ICON_TYPE, parent)
{
}

void CDialAskTransferFromPhotoshopIconType::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_TRANSFER_TYPE_WINDOWS, m_type);
}

BOOL CDialAskTransferFromPhotoshopIconType::OnInitDialog()
{
    CQvDialog::OnInitDialog();
    FocusRadio(m_hWnd, IDC_TRANSFER_TYPE_WINDOWS, IDC_TRANSFER_TYPE_MAC, m_type);
    return FALSE;
}

DialAskOpenImageStrip::DialAskOpenImageStrip(CWnd* parent) : CQvDialog(IDD_ASK_OPEN_STRIP, parent) {}

void DialAskOpenImageStrip::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_ASK_PATH, m_path);
    DDX_Check(pDX, IDC_ASK_NOPROMPT, m_doNotPrompt);
}

void DialAskOpenImageStrip::OnCancel()
{
    // "No" keeps the check box too
    UpdateData(TRUE);
    CQvDialog::OnCancel();
}

CDialAskOpenBitmapWindowType::CDialAskOpenBitmapWindowType(CWnd* parent) : CQvDialog(IDD_ASK_WINDOW_TYPE, parent) {}

void CDialAskOpenBitmapWindowType::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_WINDOW_TYPE_EDITOR, m_type);
}

BOOL CDialAskOpenBitmapWindowType::OnInitDialog()
{
    CQvDialog::OnInitDialog();
    FocusRadio(m_hWnd, IDC_WINDOW_TYPE_EDITOR, IDC_WINDOW_TYPE_VIEWER, m_type);
    return FALSE;
}

// "No" has an id of its own, so the caller can tell it from IDCANCEL, which Esc and the close box
// produce.
BEGIN_MESSAGE_MAP(CDialAskToCreateDoc, CQvDialog)
    ON_BN_CLICKED(IDC_ASK_NO, OnNo)
END_MESSAGE_MAP()

CDialAskToCreateDoc::CDialAskToCreateDoc(CWnd* parent) : CQvDialog(IDD_ASK_CREATE_DOC, parent) {}

void CDialAskToCreateDoc::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_ASK_PATH, m_path);
}

void CDialAskToCreateDoc::OnNo()
{
    // The id becomes DoModal's result. No data is read back, as m_path is only shown to the user.
    EndDialog(IDC_ASK_NO);
}

CDialAskForCulEdition::CDialAskForCulEdition(CWnd* parent) : CQvDialog(IDD_ASK_CUL_EDITION, parent) {}

void CDialAskForCulEdition::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_ASK_NOPROMPT, m_doNotPrompt);
}

void CDialAskForCulEdition::OnCancel()
{
    // The framework's cancel does not read the controls, so the check box has to be fetched while
    // the window still exists.
    UpdateData(TRUE);
    CQvDialog::OnCancel();
}
