/*
 * Moves names, patterns and check-box choices between dialog controls and the public members a
 * caller sets before the dialog and reads after it. Each derived dialog hands its own template id
 * up the constructor chain and calls the base exchange before adding its own controls. The
 * selection dialogs share one exchange and differ in the list that a virtual call returns.
 */
#include "shell/dialogs/RenameSelectDialogs.h"
#include "globals/AppSettings.h"
#include "resources/shelldialogs_ids.h"

// ----- rename

CDialRenameIcon::CDialRenameIcon(CWnd* parent) : CDialRenameIcon(IDD_RENAME_ICON, parent) {}

CDialRenameIcon::CDialRenameIcon(UINT templateId, CWnd* parent) : CQvDialog(templateId, parent) {}

void CDialRenameIcon::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_RENAME_NAME, m_name);
    // Must follow the DDX_Text of the same field, since it checks the length of the value just
    // read into m_name.
    DDV_MaxChars(pDX, m_name, kRenameMaxChars);
}

BOOL CDialRenameIcon::OnInitDialog()
{
    CQvDialog::OnInitDialog();
    // Done after the base call has loaded m_name into the edit, so the selection covers the whole
    // name and typing replaces it.
    HWND edit = ::GetDlgItem(m_hWnd, IDC_RENAME_NAME);
    ::SetFocus(edit);
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    return FALSE;  // the focus stays on the name
}

CDialRenameIcons::CDialRenameIcons(CWnd* parent) : CDialRenameIcons(IDD_RENAME_ICONS, parent) {}

CDialRenameIcons::CDialRenameIcons(UINT templateId, CWnd* parent) : CDialRenameIcon(templateId, parent) {}

void CDialRenameIcons::DoDataExchange(CDataExchange* pDX)
{
    CDialRenameIcon::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_RENAME_ZEROS, m_addZeros);
}

CDialRenameItems::CDialRenameItems(CWnd* parent) : CDialRenameIcons(IDD_RENAME_ITEMS, parent) {}

// ----- selection

CDialSelect::CDialSelect(CWnd* parent) : CDialSelect(IDD_SELECT, parent) {}

CDialSelect::CDialSelect(UINT templateId, CWnd* parent) : CQvDialog(templateId, parent) {}

const CStringArray& CDialSelect::StoredPatterns() const { return AppSettings.selectFilterList; }

void CDialSelect::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    HWND combo = ::GetDlgItem(m_hWnd, IDC_SELECT_PATTERN);
    // The exchange may load the controls more than once; m_filled keeps the patterns from being
    // added to the list again.
    if (!pDX->m_bSaveAndValidate && !m_filled) {
        const CStringArray& patterns = StoredPatterns();
        for (INT_PTR i = 0; i < patterns.GetSize(); ++i)
            ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(patterns[i])));
        m_filled = TRUE;
    }
    DDX_CBString(pDX, IDC_SELECT_PATTERN, m_pattern);
    // A template without this box skips the exchange, and m_replaceSelection keeps its value.
    if (GetDlgItem(IDC_SELECT_REPLACE)) DDX_Check(pDX, IDC_SELECT_REPLACE, m_replaceSelection);
}

CDialUnselect::CDialUnselect(CWnd* parent) : CDialSelect(IDD_UNSELECT, parent) {}

const CStringArray& CDialUnselect::StoredPatterns() const { return AppSettings.unselectFilterList; }

void CDialUnselect::DoDataExchange(CDataExchange* pDX) { CDialSelect::DoDataExchange(pDX); }

// ----- cursor files

CDialAskForCursorEdition::CDialAskForCursorEdition(CWnd* parent) : CQvDialog(IDD_ASK_CURSOR_EDITION, parent) {}

void CDialAskForCursorEdition::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    // The value is the button's position in its radio group: 0 for the external editor, 1 for the
    // image.
    DDX_Radio(pDX, IDC_CURSOR_EXTERNAL, m_choice);
    DDX_Check(pDX, IDC_CURSOR_NOPROMPT, m_doNotPrompt);
}

BOOL CDialAskForCursorEdition::OnInitDialog()
{
    CQvDialog::OnInitDialog();
    ::SetFocus(::GetDlgItem(m_hWnd, m_choice == 1 ? IDC_CURSOR_IMAGE : IDC_CURSOR_EXTERNAL));
    return FALSE;
}
