#include "shell/dialogs/AboutDialog.h"
#include "common/SystemInfo.h"
#include "globals/AppSettings.h"
#include "resources/splash_ids.h"
#include "shell/Welcome.h"

BEGIN_MESSAGE_MAP(CAboutDlg, CQvDialog)
    ON_WM_CREATE()
    ON_BN_CLICKED(IDC_ABOUT_CHECK_UPDATE, OnCheckForUpdate)
    ON_COMMAND_RANGE(IDC_ABOUT_LINK_TWITTER, IDC_ABOUT_LINK_INSTAGRAM, OnLink)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg(CWnd* parent) : CQvDialog(IDD_ABOUT, parent) {}

CString AboutVersionLine(const CString& templateText)
{
    CString line = templateText;
    line.Replace(u" - ", u" (64-Bit) - ");
    return line;
}

int CAboutDlg::OnCreate(LPCREATESTRUCTW lpCreateStruct)
{
    if (CQvDialog::OnCreate(lpCreateStruct) == -1) return -1;
    CenterWindowOnDesktop(m_hWnd);
    return 0;
}

BOOL CAboutDlg::OnInitDialog()
{
    CQvDialog::OnInitDialog();
    CenterWindowOnDesktop(m_hWnd);
    // a 64-bit build has nothing better to offer on 64-bit Windows: the link stays hidden
    const int hidden[] = {IDC_ABOUT_LINK_64BIT, IDC_ABOUT_MARKER_64BIT};
    for (int id : hidden)
        if (HWND control = ::GetDlgItem(m_hWnd, id)) ::ShowWindow(control, SW_HIDE);
    if (HWND version = ::GetDlgItem(m_hWnd, IDC_ABOUT_VERSION)) {
        WCHAR text[256] = {};
        ::GetWindowTextW(version, text, 256);
        ::SetWindowTextW(version, AboutVersionLine(text));
    }
    // the keyboard starts on the default button, not on the first button of the tab order
    if (HWND ok = ::GetDlgItem(m_hWnd, IDOK)) {
        GotoDlgCtrl(CWnd::FromHandle(ok));
        return FALSE;
    }
    return TRUE;
}

void CAboutDlg::OnCheckForUpdate()
{
    EndDialog(IDC_ABOUT_CHECK_UPDATE);
}

void CAboutDlg::OnLink(UINT id)
{
    switch (id) {
    case IDC_ABOUT_LINK_SITE: OpenHttpsAddress(AppSettings.webSiteAddress); break;
    case IDC_ABOUT_LINK_TWITTER: OpenHttpsAddress(AppSettings.twitterAddress); break;
    case IDC_ABOUT_LINK_FACEBOOK: OpenHttpsAddress(AppSettings.facebookAddress); break;
    case IDC_ABOUT_LINK_INSTAGRAM: OpenHttpsAddress(AppSettings.instagramAddress); break;
    default: break;   // the 64-bit link is never shown
    }
}

INT_PTR RunAboutBox(CWnd* mainWindow)
{
    CAboutDlg dialog(mainWindow);
    const INT_PTR result = dialog.DoModal();
    if (result == IDC_ABOUT_CHECK_UPDATE && mainWindow && mainWindow->GetSafeHwnd())
        mainWindow->PostMessage(WM_COMMAND, ID_HELP_CHECK_UPDATES, 0);
    return result;
}
