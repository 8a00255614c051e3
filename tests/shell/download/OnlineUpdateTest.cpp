// The online update against a test update server on 127.0.0.1 over HTTPS: the version reply,
// the background check, and the flow with its progress, failure and start dialogs.
#include "tests/shell/download/DownloadTestServer.h"
#include "tests/ui/MessageBoxTestSupport.h"
#include "common/Qvzb.h"
#include "common/TempFiles.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "resources/download_ids.h"
#include "shell/DownloadChannel.h"
#include "shell/AppHooks.h"
#include "shell/DownloadHooks.h"
#include "shell/MainFrame.h"
#include "shell/OnlineUpdate.h"
#include "shell/OnlineUpdateDialogs.h"
#include <cstdlib>
#include <memory>

namespace {

const char kVersionPath[] = "/product.php?action=get-version&product=ORVANTA";
const char kPackagePath[] = "/updates/ORVANTA/0696.qvzb";

DownloadTestServer& Server() { return SharedTestServer(true); }

// A JSON string of bytes (each byte one character, as the server sends it).
std::string JsonBytes(const BYTE* data, size_t size)
{
    std::string out = "\"";
    char escape[8];
    for (size_t i = 0; i < size; ++i) {
        snprintf(escape, sizeof(escape), "\\u%04x", data[i]);
        out += escape;
    }
    return out + "\"";
}

const std::vector<BYTE>& InstallerBytes()
{
    static std::vector<BYTE> bytes;
    if (bytes.empty())
        for (int i = 0; i < 40000; ++i) bytes.push_back(static_cast<BYTE>((i * 13) % 256));
    return bytes;
}

// Routes: the version reply, and the package of 06.96 unless withPackage is false.
void ServeUpdate(const std::string& versionReply, bool withPackage = true)
{
    std::string json = std::string("{\"") + kVersionPath + "\": {\"body\": " +
                       JsonBytes(reinterpret_cast<const BYTE*>(versionReply.data()), versionReply.size()) + "}";
    if (withPackage) {
        DWORD size = 0;
        BYTE* container = CompressToQvzb(InstallerBytes().data(), static_cast<DWORD>(InstallerBytes().size()), &size);
        json += std::string(", \"") + kPackagePath + "\": {\"body\": " + JsonBytes(container, size) + "}";
        free(container);
    }
    Server().SetRoutes(json + "}");
}

void UseUpdateServer()
{
    AppSettings.updateServer = Server().HostAndPort().c_str();
    AppSettings.useProxyAuthentication = 0;
    const u16 work = TestTempDir() + u"\\update_work";
    CreateDirectoryW(work.c_str(), nullptr);
    g_workFolder = (work + u"\\").c_str();
}

u16 WorkFile(const char16_t* name) { return u16(g_workFolder.GetString()) + name; }

// The enabled dialog of this thread that has the control, or null. A dialog that its modal loop
// has not shown yet (the loop is busy running a test step) is shown.
HWND FindDialogWith(int controlId)
{
    struct Search {
        int id;
        HWND found = nullptr;
        static BOOL CALLBACK Visit(HWND window, LPARAM lp)
        {
            Search* s = reinterpret_cast<Search*>(lp);
            WCHAR name[16] = {};
            GetClassNameW(window, name, 16);
            if (u16(name) == u"#32770" && IsWindowEnabled(window) && GetDlgItem(window, s->id)) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        }
    };
    Search search{controlId};
    EnumThreadWindows(GetCurrentThreadId(), Search::Visit, reinterpret_cast<LPARAM>(&search));
    if (search.found && !IsWindowVisible(search.found)) ShowWindow(search.found, SW_SHOWNORMAL);
    return search.found;
}

// That dialog once it is up and the condition holds (pumping meanwhile), or null.
HWND WaitForDialogWith(int controlId, const std::function<bool(HWND)>& ready = nullptr, DWORD ms = 15000)
{
    const DWORD start = GetTickCount();
    for (;;) {
        HWND d = FindDialogWith(controlId);
        if (d && (!ready || ready(d))) return d;
        if (GetTickCount() - start > ms) return nullptr;
        PumpMessages(20);
    }
}

// Acts once on the first dialog that has the control, from a timer, without holding up any
// dialog's loop (the dialog it waits for comes up after the one before has ended).
class DialogResponder {
public:
    DialogResponder(int controlId, std::function<void(HWND)> action) : m_id(controlId), m_action(std::move(action))
    {
        s_current = this;
        m_timer = SetTimer(nullptr, 0, 30, Tick);
    }
    ~DialogResponder()
    {
        KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        DialogResponder* self = s_current;
        if (!self || self->m_done) return;
        if (HWND d = FindDialogWith(self->m_id)) {
            self->m_done = true;
            self->m_action(d);
        }
    }
    int m_id;
    std::function<void(HWND)> m_action;
    bool m_done = false;
    UINT_PTR m_timer = 0;
    static inline DialogResponder* s_current = nullptr;
};

bool Visible(HWND d, int id) { return IsWindowVisible(GetDlgItem(d, id)) != FALSE; }

struct StartRecord {
    static inline int trustCalls = 0, startCalls = 0;
    static inline u16 commandLine, folder;
    static inline DWORD flags = 0;
    static BOOL Trust(LPCWSTR) { return ++trustCalls, TRUE; }
    static BOOL Start(LPWSTR line, DWORD f, LPCWSTR dir, STARTUPINFOW*, PROCESS_INFORMATION*)
    {
        ++startCalls;
        commandLine = line;
        flags = f;
        folder = dir ? dir : u"";
        return TRUE;
    }
    static void Reset()
    {
        trustCalls = startCalls = 0;
        commandLine = folder = u"";
        flags = 0;
    }
};

}  // namespace

TEST(UpdateReply, CodesVersionsAndTexts)
{
    struct Case {
        const char* reply;
        int result;
        const char16_t* token;
    } cases[] = {
        {"800 06.96", 0, u"06.96"},   {"800 6.95", 0, u"6.95"},      {"800 06.95 extra", 0, u"06.95"},
        {"800", kUpdateInvalidData},  {"800 ", kUpdateInvalidData},  {"80", kUpdateInvalidData},
        {"800 abc", kUpdateInvalidData}, {"<html><body>Error</body></html>", kUpdateInvalidData},
        {"500 06.96", 500},           {"404", 404},
    };
    for (const Case& c : cases) {
        CString token;
        EXPECT_EQ(ParseVersionReply(c.reply, static_cast<DWORD>(strlen(c.reply)), token), c.result) << c.reply;
        if (c.token) {
            EXPECT_EQ(u16(token.GetString()), c.token) << c.reply;
        }
    }
    struct Newer { const char16_t* token; BOOL newer; } newer[] = {
        {u"06.96", TRUE}, {u"06.95", FALSE}, {u"6.95", FALSE}, {u"06.9", FALSE}, {u"7.0", TRUE}, {u"06.951", TRUE},
    };
    for (const Newer& n : newer) EXPECT_EQ(IsNewerVersion(n.token, u"06.95"), n.newer) << Narrow(n.token);
    EXPECT_EQ(u16(VersionDisplayText(u"06.96").GetString()), u"6.96");
    EXPECT_EQ(u16(VersionDisplayText(u"06.90").GetString()), u"6.9");
    EXPECT_EQ(u16(VersionCode(u"06.96").GetString()), u"0696");
    EXPECT_TRUE(VersionCode(u"6.96").IsEmpty());
}

TEST(UpdateCheck, TheBackgroundCheckFindsOnlyANewerVersion)
{
    ASSERT_TRUE(Server().Ready());
    UseUpdateServer();
    struct Case { const char* reply; const char16_t* found; } cases[] = {
        {"800 06.96", u"6.96"}, {"800 06.95", u""}, {"800 6.95", u""}, {"800", u""}, {"<html>oops</html>", u""}, {"503 07.00", u""},
    };
    for (const Case& c : cases) {
        ServeUpdate(c.reply, false);
        EXPECT_EQ(u16(CheckForNewVersion().GetString()), c.found) << c.reply;
    }
    // no server set: nothing is sent
    Server().ClearLog();
    AppSettings.updateServer = u"";
    EXPECT_TRUE(CheckForNewVersion().IsEmpty());
    EXPECT_TRUE(Server().RequestLog().empty());
}

TEST(UpdateFlow, ACurrentVersionIsToldInTheProgressDialog)
{
    ASSERT_TRUE(Server().Ready());
    PrepareDialogLook();
    UseUpdateServer();
    for (const char* reply : {"800 06.95", "800 6.95"}) {
        ServeUpdate(reply, false);
        u16 status, button;
        bool okPicture = false, waiting = true;
        MessageBoxAnswers boxes(1);
        ModalScript script(
            {
                [] {},
                [&] {
                    HWND d = WaitForDialogWith(IDC_UPDATE_WAITING, [](HWND d) { return WindowText(d, IDCANCEL) == u"OK"; });
                    if (!d) return;
                    status = WindowText(d, IDC_DOWNLOAD_STATUS);
                    button = WindowText(d, IDCANCEL);
                    okPicture = Visible(d, IDC_UPDATE_OK_PICTURE);
                    waiting = Visible(d, IDC_UPDATE_WAITING);
                    if (reply[4] == '0') SaveDialogScreenshot(d, "update_progress_1576_current");
                    SendDlgItemMessageW(d, IDCANCEL, BM_CLICK, 0, 0);
                },
            },
            CancelModalDialog);
        RunUpdate(FALSE);
        EXPECT_EQ(status, u"This version (6.95) is the current version.") << reply;
        EXPECT_EQ(button, u"OK");
        EXPECT_TRUE(okPicture);
        EXPECT_FALSE(waiting);
        EXPECT_TRUE(boxes.Texts().empty());
    }
}

TEST(UpdateFlow, FailuresAreShownWithTheirReason)
{
    ASSERT_TRUE(Server().Ready());
    PrepareDialogLook();
    UseUpdateServer();
    const std::string tooLong = "800 06.96" + std::string(70000, ' ');
    struct Case {
        std::string reply;
        bool withPackage;
        const char16_t* text;
    } cases[] = {
        {"800", true, u"Invalid data returned by the registration server"},
        {"800 6.96", true, u"Invalid data returned by the registration server"},
        {"<html><body>Server Error</body></html>", true, u"Invalid data returned by the registration server"},
        {"501 06.96", true, u"Internal server error (code 501)"},
        {tooLong, true, u"Invalid data returned by the registration server"},
        {"800 06.96", false, u"Can't find update file on the server. Contact Quelvar team."},
        {"", true, u"Unable to connect to the registration server"},   // no server set
    };
    for (const Case& c : cases) {
        if (c.reply.empty()) AppSettings.updateServer = u"";
        else ServeUpdate(c.reply, c.withPackage);
        u16 message;
        DialogResponder responder(IDC_UPDATE_FAILED_MESSAGE, [&](HWND d) {
            message = WindowText(d, IDC_UPDATE_FAILED_MESSAGE);
            if (!c.withPackage) SaveDialogScreenshot(d, "update_failed_1575");
            PostMessageW(d, WM_COMMAND, IDOK, 0);
        });
        RunUpdate(FALSE);
        EXPECT_EQ(message, c.text) << c.reply.substr(0, 40);
        UseUpdateServer();
    }
    EXPECT_FALSE(FileExists(WorkFile(u"ORVANTA-0695-0696.qvzb")));
}

TEST(UpdateFlow, TheInstallerIsUnpackedAndDeletedWhenTheUserCancels)
{
    ASSERT_TRUE(Server().Ready());
    PrepareDialogLook();
    UseUpdateServer();
    ServeUpdate("800 06.96");
    const u16 installer = WorkFile(u"ORVANTA-0695-0696.exe");
    bool applyVisible = false, installerThere = false, packageThere = true;
    std::vector<BYTE> unpacked;
    u16 title, status;
    ModalScript script(
        {
            [&] {
                if (HWND d = WaitForDialogWith(IDC_UPDATE_WAITING)) SaveDialogScreenshot(d, "update_progress_1576_contacting");
            },
            [&] {
                HWND d = WaitForDialogWith(IDC_UPDATE_WAITING, [](HWND d) { return Visible(d, IDOK); });
                if (!d) return;
                applyVisible = true;
                title = WindowText(d);
                status = WindowText(d, IDC_DOWNLOAD_STATUS);
                installerThere = ReadFileBytes(installer, unpacked);
                packageThere = FileExists(WorkFile(u"ORVANTA-0695-0696.qvzb"));
                SaveDialogScreenshot(d, "update_progress_1576_downloaded");
                SendDlgItemMessageW(d, IDCANCEL, BM_CLICK, 0, 0);
            },
        },
        CancelModalDialog);
    RunUpdate(FALSE);
    EXPECT_TRUE(applyVisible);
    EXPECT_EQ(title, u"Download Complete");
    EXPECT_EQ(status, u"Files downloaded succefully.\nClick Apply Update to proceed or Cancel to abort.");
    EXPECT_TRUE(installerThere);
    EXPECT_TRUE(unpacked == InstallerBytes());
    EXPECT_FALSE(packageThere);
    EXPECT_FALSE(FileExists(installer));
}

TEST(UpdateFlow, AnUnsignedInstallerIsDeletedAndNeverStarted)
{
    ASSERT_TRUE(Server().Ready());
    PrepareDialogLook();
    UseUpdateServer();
    ServeUpdate("800 06.96");
    StartRecord::Reset();
    InstallerStartSeam oldStart = SetInstallerStartSeam(StartRecord::Start);
    const u16 installer = WorkFile(u"ORVANTA-0695-0696.exe");
    u16 message;
    ModalScript script(
        {
            [] {},
            [&] {
                HWND d = WaitForDialogWith(IDC_UPDATE_WAITING, [](HWND d) { return Visible(d, IDOK); });
                if (d) SendDlgItemMessageW(d, IDOK, BM_CLICK, 0, 0);
            },
            [&] {
                HWND d = WaitForDialogWith(IDC_UPDATE_FAILED_MESSAGE);
                if (!d) return;
                message = WindowText(d, IDC_UPDATE_FAILED_MESSAGE);
                SendDlgItemMessageW(d, IDOK, BM_CLICK, 0, 0);
            },
        },
        CancelModalDialog);
    RunUpdate(FALSE);
    SetInstallerStartSeam(oldStart);
    EXPECT_EQ(StartRecord::startCalls, 0);
    EXPECT_FALSE(FileExists(installer));
    EXPECT_NE(message.find(u"digital signature"), u16::npos) << Narrow(message);
}

TEST(UpdateFlow, ATrustedInstallerIsStartedWithTheProgramFolder)
{
    ASSERT_TRUE(Server().Ready());
    PrepareDialogLook();
    UseUpdateServer();
    ServeUpdate("800 06.96");
    StartRecord::Reset();
    InstallerTrustSeam oldTrust = SetInstallerTrustSeam(StartRecord::Trust);
    InstallerStartSeam oldStart = SetInstallerStartSeam(StartRecord::Start);
    const CString oldFolder = g_programFolder;
    g_programFolder = u"C:\\Program Files\\Quelvar\\";
    ModalScript script(
        {
            [] {},
            [&] {
                HWND d = WaitForDialogWith(IDC_UPDATE_WAITING, [](HWND d) { return Visible(d, IDOK); });
                if (d) SendDlgItemMessageW(d, IDOK, BM_CLICK, 0, 0);
            },
        },
        CancelModalDialog);
    RunUpdate(FALSE);
    SetInstallerTrustSeam(oldTrust);
    SetInstallerStartSeam(oldStart);
    g_programFolder = oldFolder;
    EXPECT_EQ(StartRecord::trustCalls, 1);
    ASSERT_EQ(StartRecord::startCalls, 1);
    EXPECT_EQ(StartRecord::commandLine, u"\"" + WorkFile(u"ORVANTA-0695-0696.exe") + u"\" C:\\Program Files\\Quelvar\\");
    EXPECT_EQ(StartRecord::flags, static_cast<DWORD>(CREATE_SUSPENDED | IDLE_PRIORITY_CLASS));
    EXPECT_EQ(StartRecord::folder, u"\\");
    DeleteFileW(WorkFile(u"ORVANTA-0695-0696.exe").c_str());
}

TEST(UpdateFlow, TheStartPageCanEndTheFlow)
{
    ASSERT_TRUE(Server().Ready());
    PrepareDialogLook();
    UseUpdateServer();
    ServeUpdate("800 06.96");
    Server().ClearLog();
    int dialogs = 0;
    ModalScript script(
        {
            [] {},
            [&] {
                HWND d = FindModalDialog();
                if (!d || !GetDlgItem(d, IDC_UPDATE_START_OK)) return;
                ++dialogs;
                SaveDialogScreenshot(d, "update_start_1577");
                SendDlgItemMessageW(d, IDCANCEL, BM_CLICK, 0, 0);
            },
        },
        CancelModalDialog);
    RunUpdate(TRUE);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(Server().RequestLog().empty());
}

namespace {

struct CheckThread {
    CString found;
    static DWORD WINAPI Run(LPVOID p)
    {
        static_cast<CheckThread*>(p)->found = CheckForNewVersion();
        return 0;
    }
};

struct ProxyCalls {
    static inline int calls = 0;
    static inline DWORD thread = 0;
    static int Answer(CString& login, CString& password)
    {
        thread = GetCurrentThreadId();
        login = u"tester";
        password = u"secret";
        return ++calls == 1 ? IDOK : IDCANCEL;
    }
};

}  // namespace

TEST(UpdateCheck, TheBackgroundThreadHasTheProxyQuestionAskedByTheUserInterfaceThread)
{
    ASSERT_TRUE(Server().Ready());
    UseUpdateServer();
    Server().SetRoutes(std::string("{\"") + kVersionPath +
                       R"(": {"status": 407, "body": "x", "headers": {"Proxy-Authenticate": "Basic realm=\"t\""}}})");
    PrepareWorkerQuestions();
    AppSettings.useProxyAuthentication = 0;
    ProxyCalls::calls = 0;
    ProxyPromptTestHook old = SetProxyPromptTestHook(ProxyCalls::Answer);
    CheckThread check;
    HANDLE thread = CreateThread(nullptr, 0, CheckThread::Run, &check, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // the user-interface thread keeps answering sent messages while it waits
    while (MsgWaitForMultipleObjects(1, &thread, FALSE, 30000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) PumpMessages();
    CloseHandle(thread);
    SetProxyPromptTestHook(old);
    EXPECT_EQ(ProxyCalls::calls, 2);
    EXPECT_EQ(ProxyCalls::thread, GetCurrentThreadId());
    EXPECT_TRUE(check.found.IsEmpty());
    EXPECT_EQ(AppSettings.useProxyAuthentication, 0);
}

TEST(UpdateCheck, TheMainWindowsCheckThreadFindsTheNewerVersionOfTheServer)
{
    ASSERT_TRUE(Server().Ready());
    UseUpdateServer();
    InstallDownloadHooks();
    ASSERT_EQ(g_shellHooks.checkForNewVersion, &CheckForNewVersion);
    struct Case { const char* reply; const char16_t* text; LONG notice; } cases[] = {
        {"800 06.96", u"6.96", 1}, {"800 06.95", u"", 0}, {"800", u"", 0},
    };
    for (const Case& c : cases) {
        ServeUpdate(c.reply, false);
        g_newVersionNoticePending.store(0);
        HANDLE thread = CreateThread(nullptr, 0, UpdateCheckThreadProc, nullptr, 0, nullptr);
        ASSERT_NE(thread, nullptr);
        EXPECT_EQ(WaitForSingleObject(thread, 30000), WAIT_OBJECT_0);
        CloseHandle(thread);
        EXPECT_EQ(u16(GetNewVersionText().GetString()), c.text) << c.reply;
        EXPECT_EQ(g_newVersionNoticePending.load(), c.notice) << c.reply;
    }
    SetNewVersionText(u"");
    g_newVersionNoticePending.store(0);
}
