// The small questions of the download: the address of a file to download and the proxy login.
#pragma once
#include "ui/QvDialog.h"

// "Download a File": the address, at most 256 characters.
class CDialDownloadFile : public CQvDialog {
public:
    explicit CDialDownloadFile(CWnd* parent = nullptr);
    CString m_address;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// "Proxy Authentication": OK only with a user name and a password that are not empty after
// trimming; each is cut to its first 127 characters.
class CDialProxyAuthentication : public CQvDialog {
public:
    explicit CDialProxyAuthentication(CWnd* parent = nullptr);
    CString m_userName;
    CString m_password;

    // The longest user name and password kept.
    static constexpr int kMaxLength = 127;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
