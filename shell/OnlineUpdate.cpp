/*
 * Asks the update server over HTTPS for the current version and runs the update up to the start of
 * the downloaded installer. QueryServerVersion fetches a short reply, ParseVersionReply reduces it
 * to a version token or a code, and IsNewerVersion compares tokens as numbers. CheckForNewVersion
 * uses this chain without reporting errors, while RunUpdate shows the dialogs and passes the
 * finished package to StartInstaller. There the trust seam has to accept the file before anything
 * starts it, and the main window is then asked to close. Both seams are file-wide function
 * pointers that can be exchanged.
 */
#include "shell/OnlineUpdate.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "resources/download_ids.h"
#include "resources/settings_ids.h"
#include "shell/DownloadChannel.h"
#include "shell/OnlineUpdateDialogs.h"
#include "ui/MessageBox.h"
#include <shellapi.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>
#include <stdlib.h>

namespace {

// Accepts ASCII digits alone, which is why VersionValue can narrow the characters of a checked
// token to char without loss.
BOOL IsDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }

// digits, optionally a point and more digits: the only form a version token may have
BOOL IsVersionToken(const CString& token)
{
    // The count covers just the digits before the point, so ".5" is refused while "6" and "06.50"
    // pass. In "6.1.2" the scan stops at the second point, short of the end, and the token is
    // refused.
    int i = 0, digits = 0;
    while (i < token.GetLength() && IsDigit(token[i])) ++i, ++digits;
    if (digits == 0) return FALSE;
    if (i < token.GetLength() && token[i] == u'.') {
        ++i;
        while (i < token.GetLength() && IsDigit(token[i])) ++i;
    }
    return i == token.GetLength() && token.GetLength() <= 16;
}

double VersionValue(const CString& token)
{
    // The zeroed buffer takes at most 31 characters, so strtod finds a terminator whatever the
    // length. "06.50" becomes 6.5, and a text without a leading number becomes 0.
    char text[32] = {};
    for (int i = 0; i < token.GetLength() && i < 31; ++i) text[i] = static_cast<char>(token[i]);
    return strtod(text, nullptr);
}

// The start of the installer: its signer's name, read from the file's embedded signature.
BOOL SignerNameOfFile(LPCWSTR path, CString& name)
{
    HCERTSTORE store = nullptr;
    HCRYPTMSG message = nullptr;
    DWORD encoding = 0, content = 0, format = 0;
    // Asks for an embedded PKCS #7 signature only; a file signed through a separate catalog fails
    // here and counts as having no signer name.
    if (!CryptQueryObject(CERT_QUERY_OBJECT_FILE, path, CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED, CERT_QUERY_FORMAT_FLAG_BINARY,
                          0, &encoding, &content, &format, &store, &message, nullptr))
        return FALSE;
    BOOL found = FALSE;
    DWORD size = 0;
    // The first call obtains the size, the second fills the buffer. The signer record has that
    // variable size because its issuer and serial number point to data inside the same block.
    if (CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, nullptr, &size) && size) {
        BYTE* buffer = static_cast<BYTE*>(malloc(size));
        if (buffer && CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, buffer, &size)) {
            const CMSG_SIGNER_INFO* signer = reinterpret_cast<const CMSG_SIGNER_INFO*>(buffer);
            // Issuer and serial number together identify the signer's certificate among those
            // stored with the signature. Both still point into buffer, so it must not be freed
            // before the search is done.
            CERT_INFO info = {};
            info.Issuer = signer->Issuer;
            info.SerialNumber = signer->SerialNumber;
            if (PCCERT_CONTEXT cert = CertFindCertificateInStore(store, encoding, 0, CERT_FIND_SUBJECT_CERT, &info, nullptr)) {
                WCHAR text[512] = {};
                // The returned length includes the terminator, so 1 means an empty name and is
                // treated as not found.
                if (CertGetNameStringW(cert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, text, 512) > 1) {
                    name = text;
                    found = TRUE;
                }
                CertFreeCertificateContext(cert);
            }
        }
        free(buffer);
    }
    CryptMsgClose(message);
    CertCloseStore(store, 0);
    return found;
}

// Lets Windows check the file's Authenticode signature and certificate chain without showing any
// window. Revocation is checked for the whole chain, so the call can need the network and take a
// while.
BOOL TrustsFile(LPCWSTR path)
{
    WINTRUST_FILE_INFO file = {};
    file.cbStruct = sizeof(file);
    file.pcwszFilePath = path;
    WINTRUST_DATA data = {};
    data.cbStruct = sizeof(data);
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    // The verify call leaves state data behind that has to be released by a second call with the
    // close action. The result was kept in status beforehand, so this call cannot change it.
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    return status == ERROR_SUCCESS;
}

// Expects flags with CREATE_SUSPENDED: the priorities are set while the installer has not run an
// instruction yet. It then starts at idle priority while this process runs at high priority, which
// favours this program's closing over the installer's start. The thread handle is needed until
// ResumeThread, so both handles are closed last.
BOOL LaunchInstaller(LPWSTR commandLine, DWORD flags, LPCWSTR folder, STARTUPINFOW* startup, PROCESS_INFORMATION* process)
{
    if (!CreateProcessW(nullptr, commandLine, nullptr, nullptr, FALSE, flags, nullptr, folder, startup, process)) return FALSE;
    SetThreadPriority(process->hThread, THREAD_PRIORITY_IDLE);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
    ResumeThread(process->hThread);
    CloseHandle(process->hThread);
    CloseHandle(process->hProcess);
    return TRUE;
}

// StartInstaller calls through these two pointers instead of calling the functions directly; the
// setters at the end of the file exchange them.
InstallerTrustSeam g_trustSeam = VerifyInstallerSignature;
InstallerStartSeam g_startSeam = LaunchInstaller;

void CloseMainWindow()
{
    // Posted rather than sent, so the caller returns first and the window closes when its message
    // loop gets to it.
    if (CWnd* main = AfxGetMainWnd()) ::PostMessageW(main->GetSafeHwnd(), WM_CLOSE, 0, 0);
}

void ShowUpdateFailure(const CString& text)
{
    CDialUpdateFailed dialog(AfxGetMainWnd());
    dialog.m_message = text;
    dialog.DoModal();
}

// Takes the package through three gates: it must exist as a file, pass the trust seam, and then
// start, either directly or through the shell. The main window is closed after a successful start
// only, so a failure leaves the program running with a message.
void StartInstaller(const CString& installer)
{
    const DWORD attributes = installer.IsEmpty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(installer);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        AppMessageBoxText(u"Internal Error #950 - Please contact Quelvar Software or download a full installation package "
                          u"from your online customer account.",
                          MB_OK | MB_ICONERROR);
        return;
    }
    // Stands before both ways of starting, so neither can run a refused package. The file is
    // deleted as well, which keeps it from being left on the disk.
    if (!g_trustSeam(installer)) {
        DeleteFileW(installer);
        CString text;
        text.LoadString(IDS_UPDATE_UNSIGNED);
        ShowUpdateFailure(text);
        return;
    }
    CString commandLine;
    commandLine.Format(u"\"%s\" %s", installer.GetString(), g_programFolder.GetString());
    // CreateProcessW may write into its command line, so it gets a writable copy; the + 1 takes
    // the terminator along.
    std::vector<WCHAR> buffer(commandLine.GetString(), commandLine.GetString() + commandLine.GetLength() + 1);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION process = {};
    if (g_startSeam(buffer.data(), CREATE_SUSPENDED | IDLE_PRIORITY_CLASS, u"\\", &startup, &process)) {
        CloseMainWindow();
        return;
    }
    // The second way, for a start that CreateProcessW refuses, for instance because the installer
    // asks for elevation, which the shell can prompt for. ShellExecuteW reports success with a
    // value above 32.
    const HINSTANCE shell = ShellExecuteW(nullptr, u"open", installer, g_programFolder, nullptr, SW_SHOWNORMAL);
    if (reinterpret_cast<INT_PTR>(shell) > 32) {
        CloseMainWindow();
        return;
    }
    AppMessageBoxText(u"Internal Error #951 - Please contact Quelvar Software or download a full installation package "
                      u"from your online customer account.",
                      MB_OK | MB_ICONERROR);
}

}  // namespace

// Reads a three-digit code and, for 800, the version after it. "800 06.50" gives the token "06.50"
// and kUpdateDownloaded; "404 none" returns 404 with an empty token. A reply that is null, shorter
// than three bytes or does not begin with three digits is invalid data.
int ParseVersionReply(const char* reply, DWORD length, CString& token)
{
    token.Empty();
    if (!reply || length < 3) return kUpdateInvalidData;
    for (int i = 0; i < 3; ++i)
        if (reply[i] < '0' || reply[i] > '9') return kUpdateInvalidData;
    const int code = (reply[0] - '0') * 100 + (reply[1] - '0') * 10 + (reply[2] - '0');
    if (code != 800) return code;
    // the field after the code's blank, up to the next blank (or line end)
    DWORD i = 3;
    // Skips one blank only; a second one ends the field at once, and the empty text is then
    // refused as a token.
    if (i < length && reply[i] == ' ') ++i;
    CString text;
    // The limit lets a 17th character in on purpose of the length check: an overlong version
    // reaches IsVersionToken at 17 and is refused instead of being cut to a valid-looking 16. The
    // cast through unsigned char keeps bytes from 0x80 up from turning into negative values.
    while (i < length && reply[i] != ' ' && reply[i] != '\r' && reply[i] != '\n' && reply[i] != 0 && text.GetLength() <= 16)
        text += static_cast<WCHAR>(static_cast<unsigned char>(reply[i++]));
    if (!IsVersionToken(text)) return kUpdateInvalidData;
    token = text;
    return kUpdateDownloaded;
}

// Compares as decimal numbers, so "10.00" is newer than "9.50" although it sorts lower as text.
// "6.10" equals "6.1" and is older than "6.5"; an equal version is not newer.
BOOL IsNewerVersion(const CString& token, const CString& running) { return VersionValue(token) > VersionValue(running); }

// Drops one zero at the end and one at the start: "06.50" is shown as "6.5" and "06.00" as "6.0".
CString VersionDisplayText(const CString& token)
{
    CString text = token;
    if (!text.IsEmpty() && text[text.GetLength() - 1] == u'0') text = text.Left(text.GetLength() - 1);
    if (!text.IsEmpty() && text[0] == u'0') text = text.Mid(1);
    return text;
}

// Built for tokens of the form "06.50", which gives "0650": position 2, the point, is skipped
// without being looked at. Fewer than five characters give an empty code.
CString VersionCode(const CString& token)
{
    if (token.GetLength() < 5) return CString();
    CString code;
    code += token[0];
    code += token[1];
    code += token[3];
    code += token[4];
    return code;
}

// Splits the setting into host and optional port, with the HTTPS default when there is no colon.
// Port 0, an empty port, a port above 65535 or one with a non-digit fails, as does an empty host.
BOOL GetUpdateServer(CString& host, INTERNET_PORT& port)
{
    CString server = AppSettings.updateServer;
    server.Trim();
    port = INTERNET_DEFAULT_HTTPS_PORT;
    const int colon = server.ReverseFind(u':');
    if (colon >= 0) {
        const CString number = server.Mid(colon + 1);
        int value = 0;
        // Stopping once the value passes 65535 keeps it from overflowing: a long row of nines
        // stops at 99999 and is refused below.
        for (int i = 0; i < number.GetLength() && value <= 65535; ++i) {
            if (!IsDigit(number[i])) return FALSE;
            value = value * 10 + (number[i] - u'0');
        }
        if (value <= 0 || value > 65535) return FALSE;
        port = static_cast<INTERNET_PORT>(value);
        server = server.Left(colon);
    }
    host = server;
    return !host.IsEmpty();
}

// Makes one version request and returns an update code, or -1 with replyCode set when the server
// answered with a code of its own. The handles are reference parameters because several early
// returns leave them open; the caller has to close what remains, and the session in every case. A
// null cancelled means the query cannot be cancelled.
int QueryServerVersion(HWND owner, const std::atomic<bool>* cancelled, HINTERNET& session, HINTERNET& connection,
                       HINTERNET& request, CString& token, DWORD& replyCode)
{
    CString host;
    INTERNET_PORT port = 0;
    replyCode = 0;
    if (!GetUpdateServer(host, port)) return kUpdateNoConnection;
    CString product;
    product.LoadString(IDS_PRODUCT_CODE);
    session = InternetOpenW(u"Orvanta", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!session) return kUpdateNoSession;
    if (cancelled && *cancelled) return kUpdateCancelled;
    connection = InternetConnectW(session, host, port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    if (!connection) return kUpdateNoConnection;
    CString path;
    path.Format(u"/product.php?action=get-version&product=%s", product.GetString());
    LPCWSTR accept[] = {u"*/*", nullptr};
    // The reload and no-cache-write flags make the answer come from the server rather than from an
    // earlier, cached reply.
    request = HttpOpenRequestW(connection, u"GET", path, nullptr, nullptr, accept,
                               INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_SECURE |
                                   INTERNET_FLAG_KEEP_CONNECTION,
                               0);
    if (!request) {
        CloseInternetHandle(connection);
        return kUpdateNoConnection;
    }
    if (cancelled && *cancelled) return kUpdateCancelled;
    ProxyLogin login;
    login.FromSettings();
    // Keeps the setting as it was before any question, since login may change from round to round
    // while each question is given the same starting value.
    const int useBefore = login.use;
    for (;;) {
        ApplyProxyLogin(request, login);
        if (!HttpSendRequestW(request, nullptr, 0, nullptr, 0)) return kUpdateNoCommunication;
        DWORD status = 0;
        if (!QueryStatusCode(request, status)) return kUpdateNoCommunication;
        if (status == HTTP_STATUS_PROXY_AUTH_REQ) {
            // The rest of the proxy's answer has to be read before the same request handle can be
            // sent again. The loop then applies the new login; a question that is not answered
            // ends the query as no communication.
            DrainResponse(request);
            if (AskProxyLoginFor(owner, login, useBefore, cancelled)) continue;
            return kUpdateNoCommunication;
        }
        if (status != HTTP_STATUS_OK) return kUpdateNoCommunication;
        break;
    }
    // the reply is short; one longer than the limit is no version reply
    std::vector<char> reply;
    char piece[1024];
    DWORD got = 0;
    while (InternetReadFile(request, piece, sizeof(piece), &got) && got) {
        // Tested before the piece is added, so the buffer never grows beyond the limit however
        // much the server sends.
        if (reply.size() + got > kMaxVersionReply) {
            CloseInternetHandle(request);
            CloseInternetHandle(connection);
            return kUpdateInvalidData;
        }
        reply.insert(reply.end(), piece, piece + got);
    }
    CloseInternetHandle(request);
    CloseInternetHandle(connection);
    const int parsed = ParseVersionReply(reply.data(), static_cast<DWORD>(reply.size()), token);
    // Separates the server's own codes from the update codes, so that a caller can report the
    // number through replyCode.
    if (parsed != kUpdateDownloaded && parsed != kUpdateInvalidData) {
        replyCode = static_cast<DWORD>(parsed);
        return -1;
    }
    return parsed;
}

// Returns the display text of a newer version, or an empty text. No connection, a bad reply and an
// up-to-date program all look the same to the caller.
CString CheckForNewVersion()
{
    HINTERNET session = nullptr, connection = nullptr, request = nullptr;
    CString token;
    DWORD replyCode = 0;
    CString result;
    // the proxy question belongs to the window in front
    const int query = QueryServerVersion(GetForegroundWindow(), nullptr, session, connection, request, token, replyCode);
    if (query == kUpdateDownloaded) {
        CString running;
        running.LoadString(IDS_PROGRAM_VERSION);
        if (IsNewerVersion(token, running)) result = VersionDisplayText(token);
    }
    // Runs after success and failure alike, because the query can return with some handles open.
    // The session goes last, as the other two were opened under it.
    CloseInternetHandle(request);
    CloseInternetHandle(connection);
    CloseInternetHandle(session);
    return result;
}

// Null puts the built-in check back. The previous function is returned so that a caller can
// restore it afterwards.
InstallerTrustSeam SetInstallerTrustSeam(InstallerTrustSeam seam)
{
    InstallerTrustSeam old = g_trustSeam;
    g_trustSeam = seam ? seam : VerifyInstallerSignature;
    return old;
}

InstallerStartSeam SetInstallerStartSeam(InstallerStartSeam seam)
{
    InstallerStartSeam old = g_startSeam;
    g_startSeam = seam ? seam : LaunchInstaller;
    return old;
}

// Accepts the installer if Windows trusts both it and the running program and both carry the same
// signer name. A valid signature from another publisher is therefore not enough, and a running
// program without a trusted signature refuses every installer.
BOOL VerifyInstallerSignature(LPCWSTR installerPath)
{
    if (!TrustsFile(installerPath)) return FALSE;
    WCHAR self[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    // A length of MAX_PATH means the path was cut off, so it is refused rather than checked as
    // some other file.
    if (n == 0 || n >= MAX_PATH || !TrustsFile(self)) return FALSE;
    CString installerSigner, ownSigner;
    if (!SignerNameOfFile(installerPath, installerSigner) || !SignerNameOfFile(self, ownSigner)) return FALSE;
    return installerSigner == ownSigner;
}

// Runs the whole update as a sequence of modal dialogs: an optional start page, the progress
// dialog, then either a failure message or the installer. The dialog's answer and its m_result are
// separate: the result says how the download ended, the answer whether to install.
void RunUpdate(BOOL showStartPage)
{
    PrepareWorkerQuestions();
    if (showStartPage) {
        CWizUpdateStart start(AfxGetMainWnd());
        if (start.DoModal() != IDC_UPDATE_START_OK) return;
    }
    CDialUpdateProgress progress(AfxGetMainWnd());
    const INT_PTR answer = progress.DoModal();
    const int result = progress.m_result;
    // These results end the update without a message.
    if (result >= 1 && result <= 10) return;
    if (result != kUpdateDownloaded) {
        CString text;
        switch (result) {
        case kUpdateNoSession:
        case kUpdateNoConnection:
        case kUpdateNoCommunication:
        case kUpdateInvalidData:
        case kUpdateNoPackage:
        case kUpdateWriteError:
            // The result code doubles as the string's resource ID, so the codes listed here must
            // keep matching their texts in the resources.
            text.LoadString(result);
            break;
        default: {
            CString format;
            format.LoadString(IDS_UPDATE_SERVER_ERROR);
            text.Format(format, static_cast<int>(progress.ErrorNumber()));
            break;
        }
        }
        ShowUpdateFailure(text);
        return;
    }
    if (answer == IDOK) {
        StartInstaller(progress.m_packagePath);
        return;
    }
    // The package was downloaded but the dialog was not closed with OK, so the file is removed
    // instead of being started.
    if (!progress.m_packagePath.IsEmpty()) DeleteFileW(progress.m_packagePath);
}
