// The download and update tests' web server: test_server.py started on 127.0.0.1 (plain HTTP,
// or HTTPS with a test certificate authority that the test adds to the prefix's root store for
// as long as the server runs) and the routes it answers.
#pragma once
#include "tests/support/TestSupport.h"
#include <wininet.h>
#include <wincrypt.h>
#include <memory>
#include <string>

class DownloadTestServer {
public:
    explicit DownloadTestServer(bool https) : m_https(https)
    {
        m_folder = TestTempDir() + (https ? u"\\server_https" : u"\\server_http");
        CreateDirectoryW(m_folder.c_str(), nullptr);
        DeleteFileW((m_folder + u"\\port").c_str());
        SetRoutes("{}");
        // a Linux program is started by its Linux path
        std::string unixFolder = Narrow(m_folder.substr(2));
        for (char& c : unixFolder)
            if (c == '\\') c = '/';
        std::string command = std::string("/usr/bin/python3 ") + ORV_SOURCE_DIR_U8 + "/tests/shell/download/test_server.py " +
                              unixFolder + (https ? " https " : " http ") + std::to_string(UnixProcessId());
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process = {};
        std::vector<char> line(command.begin(), command.end());
        line.push_back(0);
        if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) return;
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        for (int i = 0; i < 300 && m_port == 0; ++i) {
            std::vector<BYTE> text;
            if (ReadFileBytes(m_folder + u"\\port", text) && !text.empty()) m_port = atoi(std::string(text.begin(), text.end()).c_str());
            else Sleep(50);
        }
        if (m_port && https) AddAuthority();
    }
    ~DownloadTestServer()
    {
        if (m_port) Get(u"/quit");
        if (m_authority) {
            HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, u"Root");
            if (store) {
                if (PCCERT_CONTEXT found = CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING,
                                                                      m_authority, nullptr))
                    CertDeleteCertificateFromStore(found);
                CertCloseStore(store, 0);
            }
            CertFreeCertificateContext(m_authority);
        }
    }
    bool Ready() const { return m_port != 0 && (!m_https || m_authority); }
    int Port() const { return m_port; }
    // "127.0.0.1:port"
    u16 HostAndPort() const
    {
        WCHAR text[32];
        wsprintfW(text, u"127.0.0.1:%d", m_port);
        return text;
    }
    u16 Url(const u16& path) const { return (m_https ? u"https://" : u"http://") + HostAndPort() + path; }
    // The routes as JSON text (see test_server.py).
    void SetRoutes(const std::string& json) { WriteFileBytes(m_folder + u"\\routes.json", json.data(), json.size()); }
    std::string RequestLog() const
    {
        std::vector<BYTE> text;
        ReadFileBytes(m_folder + u"\\requests.log", text);
        return std::string(text.begin(), text.end());
    }
    void ClearLog() const { DeleteFileW((m_folder + u"\\requests.log").c_str()); }

private:
    // The Linux process id of this program, which the server watches to end with it.
    static int UnixProcessId()
    {
        HANDLE f = CreateFileW(u"Z:\\proc\\self\\stat", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (f == INVALID_HANDLE_VALUE) return 0;
        char text[32] = {};
        DWORD got = 0;
        ReadFile(f, text, sizeof(text) - 1, &got, nullptr);
        CloseHandle(f);
        return atoi(text);
    }
    void AddAuthority()
    {
        std::vector<BYTE> der;
        if (!ReadFileBytes(m_folder + u"\\ca.der", der) || der.empty()) return;
        PCCERT_CONTEXT cert = CertCreateCertificateContext(X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()));
        if (!cert) return;
        HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, u"Root");
        if (store && CertAddCertificateContextToStore(store, cert, CERT_STORE_ADD_REPLACE_EXISTING, nullptr)) m_authority = cert;
        else CertFreeCertificateContext(cert);
        if (store) CertCloseStore(store, 0);
    }
    // A plain request of the test itself (to stop the server), certificate checks as always.
    void Get(const u16& path)
    {
        HINTERNET session = InternetOpenW(u"OrvantaTest", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
        if (!session) return;
        HINTERNET url = InternetOpenUrlW(session, Url(path).c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0);
        if (url) InternetCloseHandle(url);
        InternetCloseHandle(session);
    }
    bool m_https;
    u16 m_folder;
    int m_port = 0;
    PCCERT_CONTEXT m_authority = nullptr;
};

// The one server of each kind of the test program (making the certificates takes seconds, and
// two authorities of one name would confuse the chain building).
inline DownloadTestServer& SharedTestServer(bool https)
{
    static std::unique_ptr<DownloadTestServer> servers[2];
    auto& s = servers[https ? 1 : 0];
    if (!s) s = std::make_unique<DownloadTestServer>(https);
    return *s;
}

// The window's text, or that of its item id.
inline u16 WindowText(HWND window, int id = 0)
{
    WCHAR text[512] = {};
    if (id) GetDlgItemTextW(window, id, text, 512);
    else GetWindowTextW(window, text, 512);
    return text;
}
