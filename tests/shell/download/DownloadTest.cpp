// The document download: texts, addresses, whole files over HTTPS and HTTP, failures, Cancel
// and the proxy question, against a server of the test's own on 127.0.0.1.
#include "tests/shell/download/DownloadTestServer.h"
#include "tests/ui/MessageBoxTestSupport.h"
#include "globals/AppSettings.h"
#include "resources/download_ids.h"
#include "shell/DownloadChannel.h"
#include "shell/DownloadCommand.h"
#include "shell/DownloadTexts.h"
#include "shell/dialogs/DownloadDialog.h"
#include "shell/dialogs/DownloadPrompts.h"
#include <memory>

namespace {

std::vector<BYTE> Pattern(size_t size)
{
    std::vector<BYTE> out(size);
    for (size_t i = 0; i < size; ++i) out[i] = static_cast<BYTE>(((i % (251 * 64)) * 7) % 251);
    return out;
}

DownloadTestServer& Server(bool https) { return SharedTestServer(https); }

// Runs the download dialog; steps run while it is up (each once, in order).
INT_PTR RunDownload(const u16& address, const u16& target, std::vector<std::function<void()>> steps = {})
{
    PrepareDialogLook();
    CDialDownload dialog;
    dialog.m_address = address.c_str();
    dialog.m_targetPath = target.c_str();
    steps.insert(steps.begin(), [] {});
    ModalScript script(steps, CancelModalDialog);
    return dialog.DoModal();
}

// Pumps the dialog's messages until the condition holds or the time is up.
bool WaitFor(const std::function<bool()>& condition, DWORD ms = 8000)
{
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start > ms) return false;
        PumpMessages(20);
    }
    return true;
}

struct ProxyAnswers {
    static inline int calls = 0;
    static inline std::vector<int> answers;
    static int Answer(CString& login, CString& password)
    {
        const int answer = calls < static_cast<int>(answers.size()) ? answers[calls] : IDCANCEL;
        ++calls;
        login = u"tester";
        password = u"secret";
        return answer;
    }
};

}  // namespace

TEST(DownloadTexts, AmountsTimesAndRates)
{
    struct Amount { DWORD bytes; const char16_t* text; } amounts[] = {
        {0, u"0 Bytes"}, {1023, u"1023 Bytes"}, {1024, u"1.0 KB"}, {1048575, u"1024.0 KB"}, {1048576, u"1.00 MB"},
        {5 * 1048576 + 524288, u"5.50 MB"},
    };
    for (const Amount& a : amounts) EXPECT_EQ(u16(FormatDownloadAmount(a.bytes).GetString()), a.text) << a.bytes;
    struct Time { int seconds; const char16_t* text; } times[] = {
        {0, u"0 sec"}, {59, u"59 sec"}, {60, u"1 min"}, {90, u"1 min 30 sec"}, {120, u"2 min"}, {3725, u"62 min 5 sec"},
    };
    for (const Time& t : times) EXPECT_EQ(u16(FormatDownloadTime(t.seconds).GetString()), t.text) << t.seconds;
    EXPECT_EQ(u16(FormatDownloadTimeLeft(90, 1048576, 2097152).GetString()), u"1 min 30 sec (1.00 MB of 2.00 MB copied)");
    struct Rate { double kbps; const char16_t* text; } rates[] = {
        {0.5, u"512 Bytes/Sec"}, {1.0, u"1.00 KB/Sec"}, {9.5, u"9.50 KB/Sec"}, {10.0, u"10 KB/Sec"}, {250.4, u"250 KB/Sec"},
    };
    for (const Rate& r : rates) EXPECT_EQ(u16(FormatDownloadSpeed(r.kbps).GetString()), r.text) << r.kbps;
}

TEST(DownloadAddresses, SchemesPortsAndObjects)
{
    struct Case {
        const char16_t* address;
        BOOL ok;
        BOOL secure;
        const char16_t* server;
        const char16_t* object;
        int port;
    } cases[] = {
        {u"www.example.com/icons/a.ico", TRUE, TRUE, u"www.example.com", u"/icons/a.ico", 443},
        {u"http://example.com:8080/a.ico?x=1", TRUE, FALSE, u"example.com", u"/a.ico?x=1", 8080},
        {u"https://example.com", TRUE, TRUE, u"example.com", u"/", 443},
        {u"HTTP://Example.com/a", TRUE, FALSE, u"Example.com", u"/a", 80},
        {u"ftp://example.com/a.ico", FALSE},
        {u"", FALSE},
    };
    for (const Case& c : cases) {
        DownloadAddress a;
        ASSERT_EQ(ParseDownloadAddress(c.address, a), c.ok) << Narrow(c.address);
        if (!c.ok) continue;
        EXPECT_EQ(a.secure, c.secure) << Narrow(c.address);
        EXPECT_EQ(u16(a.server.GetString()), c.server);
        EXPECT_EQ(u16(a.object.GetString()), c.object);
        EXPECT_EQ(a.port, c.port);
    }
}

TEST(Download, AWholeFileArrivesOverHttpsAndHttp)
{
    for (bool https : {true, false}) {
        DownloadTestServer& server = Server(https);
        ASSERT_TRUE(server.Ready()) << https;
        server.SetRoutes(R"({"/files/icon.ico": {"size": 70000}})");
        const u16 target = TestTempDir() + (https ? u"\\whole_s.ico" : u"\\whole.ico");
        MessageBoxAnswers boxes(1);
        EXPECT_EQ(RunDownload(server.Url(u"/files/icon.ico"), target), IDOK) << https;
        std::vector<BYTE> bytes;
        ASSERT_TRUE(ReadFileBytes(target, bytes)) << https;
        EXPECT_TRUE(bytes == Pattern(70000)) << https;
        EXPECT_TRUE(boxes.Texts().empty()) << https;
    }
}

TEST(Download, AnAddressWithoutSchemeIsFetchedOverTls)
{
    DownloadTestServer& server = Server(true);
    ASSERT_TRUE(server.Ready());
    server.SetRoutes(R"({"/noscheme.ico": {"size": 3000}})");
    const u16 target = TestTempDir() + u"\\noscheme.ico";
    MessageBoxAnswers boxes(1);
    EXPECT_EQ(RunDownload(server.HostAndPort() + u"/noscheme.ico", target), IDOK);
    EXPECT_TRUE(FileExists(target));
    // the plain-HTTP server does not speak TLS: the same address form fails there
    DownloadTestServer& plain = Server(false);
    plain.SetRoutes(R"({"/noscheme.ico": {"size": 3000}})");
    const u16 failed = TestTempDir() + u"\\noscheme_plain.ico";
    EXPECT_EQ(RunDownload(plain.HostAndPort() + u"/noscheme.ico", failed), IDCANCEL);
    EXPECT_FALSE(FileExists(failed));
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_NE(boxes.Texts()[0].find(u"An error occurred connecting to the server"), u16::npos) << Narrow(boxes.Texts()[0]);
}

TEST(Download, NotFoundShowsTheHttpErrorAndLeavesNoFile)
{
    DownloadTestServer& server = Server(true);
    ASSERT_TRUE(server.Ready());
    server.SetRoutes(R"({})");
    const u16 target = TestTempDir() + u"\\missing.ico";
    MessageBoxAnswers boxes(1);
    EXPECT_EQ(RunDownload(server.Url(u"/missing.ico"), target), IDCANCEL);
    EXPECT_FALSE(FileExists(target));
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], u"Unable to receive a HTTP response from the server");
}

TEST(Download, WithoutLengthTheRateIsShownButNoPercentage)
{
    DownloadTestServer& server = Server(false);
    ASSERT_TRUE(server.Ready());
    server.SetRoutes(R"({"/stream.bin": {"size": 196608, "length": false, "pace": 0.25}})");
    const u16 target = TestTempDir() + u"\\stream.bin";
    u16 speed, caption, timeLeft;
    MessageBoxAnswers boxes(1);
    const INT_PTR result = RunDownload(server.Url(u"/stream.bin"), target, {[&] {
        HWND d = FindModalDialog();
        WaitFor([&] { return !WindowText(d, IDC_DOWNLOAD_SPEED).empty() || !IsWindow(d); });
        if (!IsWindow(d)) return;
        speed = WindowText(d, IDC_DOWNLOAD_SPEED);
        caption = WindowText(d);
        timeLeft = WindowText(d, IDC_DOWNLOAD_TIMELEFT);
        SaveDialogScreenshot(d, "download_progress_1543");
    }});
    EXPECT_EQ(result, IDOK);
    EXPECT_NE(speed.find(u"/Sec"), u16::npos) << Narrow(speed);
    EXPECT_EQ(caption.find(u"%"), u16::npos) << Narrow(caption);
    EXPECT_TRUE(timeLeft.empty()) << Narrow(timeLeft);
    std::vector<BYTE> bytes;
    ASSERT_TRUE(ReadFileBytes(target, bytes));
    EXPECT_EQ(bytes.size(), 196608u);
}

TEST(Download, CancelDuringALargeDownloadAbortsAndDeletesThePartialFile)
{
    DownloadTestServer& server = Server(true);
    ASSERT_TRUE(server.Ready());
    server.SetRoutes(R"({"/large.bin": {"size": 4194304, "pace": 0.1}})");
    const u16 target = TestTempDir() + u"\\large.bin";
    u16 status, caption;
    BOOL cancelEnabled = TRUE;
    MessageBoxAnswers boxes(1);
    const INT_PTR result = RunDownload(server.Url(u"/large.bin"), target, {[&] {
        HWND d = FindModalDialog();
        WaitFor([&] { return WindowText(d).find(u"%") != u16::npos || !IsWindow(d); });
        if (!IsWindow(d)) return;
        caption = WindowText(d);
        SendDlgItemMessageW(d, IDCANCEL, BM_CLICK, 0, 0);
        status = WindowText(d, IDC_DOWNLOAD_STATUS);
        cancelEnabled = IsWindowEnabled(GetDlgItem(d, IDCANCEL));
        // Escape changes nothing while the worker ends its piece
        PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
    }});
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_NE(caption.find(u"% of large.bin Completed"), u16::npos) << Narrow(caption);
    EXPECT_EQ(status, u"Aborting download");
    EXPECT_FALSE(cancelEnabled);
    EXPECT_FALSE(FileExists(target));
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST(Download, AProxyAskingTwiceIsAskedTwiceAndCancelRestoresTheUseFlag)
{
    DownloadTestServer& server = Server(false);
    ASSERT_TRUE(server.Ready());
    server.SetRoutes(R"({"/proxied.ico": {"status": 407, "body": "login please", "headers": {"Proxy-Authenticate": "Basic realm=\"test\""}}})");
    AppSettings.useProxyAuthentication = 0;
    AppSettings.proxyAuthenticationLogin = u"";
    AppSettings.proxyAuthenticationPassword = u"";
    ProxyAnswers::calls = 0;
    ProxyAnswers::answers = {IDOK, IDCANCEL};
    ProxyPromptTestHook old = SetProxyPromptTestHook(ProxyAnswers::Answer);
    server.ClearLog();
    const u16 target = TestTempDir() + u"\\proxied.ico";
    MessageBoxAnswers boxes(1);
    EXPECT_EQ(RunDownload(server.Url(u"/proxied.ico"), target), IDCANCEL);
    SetProxyPromptTestHook(old);
    EXPECT_EQ(ProxyAnswers::calls, 2);
    EXPECT_EQ(AppSettings.useProxyAuthentication, 0);
    EXPECT_EQ(u16(AppSettings.proxyAuthenticationLogin.GetString()), u"tester");
    EXPECT_FALSE(FileExists(target));
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], u"Unable to receive a HTTP response from the server");
    // after the first answer the request carried the login
    EXPECT_NE(server.RequestLog().find("Proxy-Authorization: Basic dGVzdGVyOnNlY3JldA=="), std::string::npos)
        << server.RequestLog();
}

TEST(ProxyAuthentication, RefusesEmptyValuesAndCutsLongOnes)
{
    PrepareDialogLook();
    const u16 longName(200, u'n');
    struct Case {
        u16 name, password;
        INT_PTR result;
        const char16_t* message;
        u16 keptName;
    } cases[] = {
        {u"   ", u"pw", IDCANCEL, u"Please specify a valid proxy Username (at least 1 character).", u""},
        {u"user", u"  ", IDCANCEL, u"Please specify a valid proxy Password (at least 1 character).", u""},
        {u"  user  ", u"pw", IDOK, nullptr, u"user"},
        {longName, u"pw", IDOK, nullptr, longName.substr(0, 127)},
    };
    for (const Case& c : cases) {
        MessageBoxAnswers boxes(1);
        CDialProxyAuthentication dialog;
        bool first = &c == &cases[0];
        ModalScript script(
            {
                [] {},
                [&] {
                    HWND d = FindModalDialog();
                    if (first) SaveDialogScreenshot(d, "proxy_authentication_1534");
                    SetDlgItemTextW(d, IDC_PROXY_USERNAME, c.name.c_str());
                    SetDlgItemTextW(d, IDC_PROXY_PASSWORD, c.password.c_str());
                    SendDlgItemMessageW(d, IDOK, BM_CLICK, 0, 0);
                },
                [] {},
                [] { CancelModalDialog(); },
            },
            CancelModalDialog);
        EXPECT_EQ(dialog.DoModal(), c.result) << Narrow(c.name);
        if (c.message) {
            ASSERT_EQ(boxes.Texts().size(), 1u);
            EXPECT_EQ(boxes.Texts()[0], c.message);
        } else {
            EXPECT_TRUE(boxes.Texts().empty());
            EXPECT_EQ(u16(dialog.m_userName.GetString()), c.keptName);
        }
    }
}

TEST(DownloadFile, TheAddressDialogHandsBackTheAddress)
{
    PrepareDialogLook();
    CDialDownloadFile dialog;
    ModalScript script(
        {
            [] {},
            [&] {
                HWND d = FindModalDialog();
                SetDlgItemTextW(d, IDC_DOWNLOAD_ADDRESS, u"www.example.com/a.ico");
                SaveDialogScreenshot(d, "download_file_1520");
                SendDlgItemMessageW(d, IDOK, BM_CLICK, 0, 0);
            },
        },
        CancelModalDialog);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(u16(dialog.m_address.GetString()), u"www.example.com/a.ico");
}

namespace {
std::vector<u16> g_opened;
void RecordOpen(const CString& address) { g_opened.push_back(address.GetString()); }
}  // namespace

TEST(DownloadCommand, OpensSupportedAddressesAndRefusesOthers)
{
    PrepareDialogLook();
    struct Case {
        const char16_t* typed;
        const char16_t* opened;   // null: refused with the message
    } cases[] = {
        {u"  www.example.com/icons/a.ico  ", u"www.example.com/icons/a.ico"},
        {u"https://example.com/notes.xyz", nullptr},
        {u"   ", nullptr},
    };
    for (const Case& c : cases) {
        g_opened.clear();
        MessageBoxAnswers boxes(1);
        ModalScript script(
            {
                [] {},
                [&] {
                    HWND d = FindModalDialog();
                    SetDlgItemTextW(d, IDC_DOWNLOAD_ADDRESS, c.typed);
                    SendDlgItemMessageW(d, IDOK, BM_CLICK, 0, 0);
                },
            },
            CancelModalDialog);
        RunDownloadCommand(RecordOpen);
        const bool blank = u16(c.typed).find_first_not_of(u' ') == u16::npos;
        if (c.opened) {
            ASSERT_EQ(g_opened.size(), 1u);
            EXPECT_EQ(g_opened[0], c.opened);
            EXPECT_TRUE(boxes.Texts().empty());
        } else {
            EXPECT_TRUE(g_opened.empty()) << Narrow(c.typed);
            if (blank) {
                EXPECT_TRUE(boxes.Texts().empty());
            } else {
                ASSERT_EQ(boxes.Texts().size(), 1u);
                EXPECT_EQ(boxes.Texts()[0], u"File \"https://example.com/notes.xyz\" cannot be opened.\nThis file type is not "
                                            u"supported by Quelvar Orvanta.");
            }
        }
    }
}
