// The User Interface page: the local toolbars, the main toolbar's bands and labels, the dark
// mode choice and the background colours.
#include "shell/dialogs/PrefPages.h"
#include "globals/AppGlobals.h"
#include "resources/prefs_ids.h"
#include "ui/MessageBox.h"

IMPLEMENT_DYNCREATE(CPropPageInterface, CQvPropertyPage)

BEGIN_MESSAGE_MAP(CPropPageInterface, CQvPropertyPage)
    ON_BN_CLICKED(IDC_PREF_EMPTY_RECENTS, OnEmptyRecents)
END_MESSAGE_MAP()

CPropPageInterface::CPropPageInterface() : CQvPropertyPage(IDD_PREF_INTERFACE) {}

void CPropPageInterface::DoDataExchange(CDataExchange* pDX)
{
    CQvPropertyPage::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate) {
        // The three buttons are attached together on the first load, so one handle tells whether
        // it has been done; attaching a control a second time would fail.
        if (!m_fullScreenButton.m_hWnd) {
            DDX_Control(pDX, IDC_PREF_FULLSCREEN_COLOR, m_fullScreenButton);
            DDX_Control(pDX, IDC_PREF_BACKGROUND_COLOR, m_backgroundButton);
            DDX_Control(pDX, IDC_PREF_PREVIEW_COLOR, m_previewButton);
        }
        m_fullScreenButton.m_color = m_fullScreenColor;
        m_backgroundButton.m_color = m_backgroundColor;
        m_previewButton.m_color = m_previewColor;
        for (CQvColorButton* button : {&m_fullScreenButton, &m_backgroundButton, &m_previewButton})
            if (button->m_hWnd) button->Invalidate();
    }
    DDX_Check(pDX, IDC_PREF_BAR_ICO, m_showIcoToolBar);
    DDX_Check(pDX, IDC_PREF_BAR_ICL, m_showIclToolBar);
    DDX_Check(pDX, IDC_PREF_BAR_EXE, m_showExeToolBar);
    DDX_Check(pDX, IDC_PREF_BAR_EXPLORER, m_showExplorerToolBar);
    DDX_Check(pDX, IDC_PREF_BAR_SEARCH, m_showSearchToolBar);
    DDX_Check(pDX, IDC_PREF_BAR_IMAGE, m_showImageToolBar);
    DDX_Check(pDX, IDC_PREF_SHOW_TOOLBAR, m_showCoolBarToolbar);
    DDX_Check(pDX, IDC_PREF_SHOW_RECENTS, m_showCoolBarRecents);
    // the label buttons stand in the template in the order of the setting's values 0, 1, 2
    DDX_Radio(pDX, IDC_PREF_LABELS_NONE, m_coolBarText);
    // The value is the button's position in its group, counted from this one, so moving buttons in
    // the template changes what a stored setting means.
    DDX_Radio(pDX, IDC_PREF_DARK_AUTO, m_darkModeOption);
    // The colours live in the buttons while the page is open and return to the members only here.
    if (pDX->m_bSaveAndValidate) {
        m_fullScreenColor = m_fullScreenButton.m_color;
        m_backgroundColor = m_backgroundButton.m_color;
        m_previewColor = m_previewButton.m_color;
    } else {
        // Must follow the exchange of the "show recents" box, whose state it reads from the
        // control.
        UpdateEmptyRecentsButton();
    }
}

void CPropPageInterface::UpdateEmptyRecentsButton()
{
    const BOOL enable = ::IsDlgButtonChecked(m_hWnd, IDC_PREF_SHOW_RECENTS) == BST_CHECKED && g_recentlyUsedList.GetSize() > 0;
    if (HWND button = ::GetDlgItem(m_hWnd, IDC_PREF_EMPTY_RECENTS)) EnableControl(button, enable);
}

void CPropPageInterface::OnEmptyRecents()
{
    if (g_recentlyUsedList.GetSize() == 0) return;
    // Only the answer 1 goes on. The shared list is emptied at once, not on OK, so cancelling the
    // sheet does not bring the entries back.
    if (ShowMessageDialogId(IDS_PREF_ASK_EMPTY_RECENTS, kMessageKindQuestion) != 1) return;
    g_recentlyUsedList.RemoveAll();
    // The callback is optional. It runs after the list is emptied so that the lists it refills see
    // the new state; the button is then disabled because no entries are left.
    if (m_refreshRecentLists) m_refreshRecentLists();
    UpdateEmptyRecentsButton();
}
