#include "shell/dialogs/AboutDialog.h"
#include "common/HelpTopic.h"
#include "common/SystemInfo.h"
#include "globals/AppSettings.h"
#include "resources/splash_ids.h"
#include "shell/Welcome.h"
#include "ui/QvStatic.h"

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
    EnableLinks();
    // the keyboard starts on the default button, not on the first button of the tab order
    if (HWND ok = ::GetDlgItem(m_hWnd, IDOK)) {
        GotoDlgCtrl(CWnd::FromHandle(ok));
        return FALSE;
    }
    return TRUE;
}

CString CAboutDlg::LinkAddress(int id) const
{
    switch (id) {
    case IDC_ABOUT_LINK_SITE: return AppSettings.webSiteAddress;
    case IDC_ABOUT_LINK_TWITTER: return AppSettings.twitterAddress;
    case IDC_ABOUT_LINK_FACEBOOK: return AppSettings.facebookAddress;
    case IDC_ABOUT_LINK_INSTAGRAM: return AppSettings.instagramAddress;
    default: break;
    }
    return CString();
}

void CAboutDlg::EnableLinks()
{
    // the addresses are settings that the program ships empty: a link without its address, or
    // the licence without a help page, would do nothing when clicked, so it is shown disabled
    for (int id : {IDC_ABOUT_LINK_SITE, IDC_ABOUT_LINK_TWITTER, IDC_ABOUT_LINK_FACEBOOK, IDC_ABOUT_LINK_INSTAGRAM})
        if (HWND link = ::GetDlgItem(m_hWnd, id)) ::EnableWindow(link, IsHttpsAddress(LinkAddress(id)));
    if (HWND licence = ::GetDlgItem(m_hWnd, IDC_ABOUT_LINK_LICENSE)) {
        auto* url = dynamic_cast<CQvUrl*>(CWnd::FromHandlePermanent(licence));
        ::EnableWindow(licence, url && !HelpTopicAddress(url->m_address).IsEmpty());
    }
}

void CAboutDlg::OnCheckForUpdate()
{
    EndDialog(IDC_ABOUT_CHECK_UPDATE);
}

void CAboutDlg::OnLink(UINT id)
{
    switch (id) {
    case IDC_ABOUT_LINK_SITE:
    case IDC_ABOUT_LINK_TWITTER:
    case IDC_ABOUT_LINK_FACEBOOK:
    case IDC_ABOUT_LINK_INSTAGRAM: OpenHttpsAddress(LinkAddress(static_cast<int>(id))); break;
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
