/*
 * Two prompts whose DoDataExchange moves edit text into CString members. The proxy prompt checks
 * its login in its own OnOK, and a refused field leaves the dialog open with the focus on it.
 */
#include "shell/dialogs/DownloadPrompts.h"
#include "resources/download_ids.h"
#include "ui/MessageBox.h"

CDialDownloadFile::CDialDownloadFile(CWnd* parent) : CQvDialog(IDD_DOWNLOAD_FILE, parent) {}

void CDialDownloadFile::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DOWNLOAD_ADDRESS, m_address);
    DDV_MaxChars(pDX, m_address, 256);
}

CDialProxyAuthentication::CDialProxyAuthentication(CWnd* parent) : CQvDialog(IDD_PROXY_AUTHENTICATION, parent) {}

void CDialProxyAuthentication::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PROXY_USERNAME, m_userName);
    DDX_Text(pDX, IDC_PROXY_PASSWORD, m_password);
}

void CDialProxyAuthentication::OnOK()
{
    if (!UpdateData(TRUE)) return;
    m_userName.Trim();
    if (m_userName.IsEmpty()) {
        AppMessageBox(IDS_PROXY_NEED_USERNAME, MB_OK | MB_ICONERROR);
        if (HWND edit = ::GetDlgItem(m_hWnd, IDC_PROXY_USERNAME)) ::SetFocus(edit);
        return;
    }
    // The cut comes after the trim: 130 characters with 3 leading spaces keep the whole remaining
    // 127.
    if (m_userName.GetLength() > kMaxLength) m_userName = m_userName.Left(kMaxLength);
    m_password.Trim();
    if (m_password.IsEmpty()) {
        AppMessageBox(IDS_PROXY_NEED_PASSWORD, MB_OK | MB_ICONERROR);
        if (HWND edit = ::GetDlgItem(m_hWnd, IDC_PROXY_PASSWORD)) ::SetFocus(edit);
        return;
    }
    if (m_password.GetLength() > kMaxLength) m_password = m_password.Left(kMaxLength);
    // Ended directly, because another UpdateData(TRUE) would read the raw edit text back over the
    // trimmed members.
    EndDialog(IDOK);
}
