// The application profile in the real registry: typed values, defaults, deletion, and values
// that survive a restart of the program (the test runs itself again as a child process).
#include "tests/support/TestSupport.h"
#include "fx/fx.h"

// Until the message loop of the application object is linked in, these stand in for it; the
// real definitions replace them (weak symbols) once they exist. The profile needs no loop.
__attribute__((weak)) int CWinApp::Run()
{
    return CWinThread::Run();
}
__attribute__((weak)) BOOL CWinApp::OnIdle(LONG lCount)
{
    return CWinThread::OnIdle(lCount);
}
__attribute__((weak)) BOOL CWinApp::PreTranslateMessage(MSG* pMsg)
{
    return CWinThread::PreTranslateMessage(pMsg);
}

namespace {

// Each test has a company key of its own: CTest runs the tests in parallel processes.
const char16_t kTypedCompany[] = u"QuelvarFxTestTyped";
const char16_t kRestartCompany[] = u"QuelvarFxTestRestart";
const char16_t kChangesCompany[] = u"QuelvarFxTestChanges";
const char16_t kChildFlag[] = u"ORV_FX_PROFILE_CHILD";

// Removes a test's whole company key.
void DeleteTestKey(LPCWSTR company)
{
    RegDeleteTreeW(HKEY_CURRENT_USER, (CString(u"Software\\") + company).GetString());
}

DWORD RegType(LPCWSTR path, LPCWSTR value)
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return REG_NONE;
    DWORD type = REG_NONE;
    if (RegQueryValueExW(key, value, nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS) type = REG_NONE;
    RegCloseKey(key);
    return type;
}

// Runs this test program again with a filter; returns its exit code (or -1).
int RunChild(const char16_t* filter)
{
    WCHAR exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    // the module name is the launcher script; the program itself is the .so beside it, and
    // only a process started from that gives a handle to wait on
    CString program(exe);
    if (GetFileAttributesW(program + u".so") != INVALID_FILE_ATTRIBUTES) program += u".so";
    CString cmd;
    cmd.Format(u"\"%s\" --gtest_filter=%s", program, filter);
    SetEnvironmentVariableW(kChildFlag, u"1");
    STARTUPINFOW si = {sizeof si};
    PROCESS_INFORMATION pi = {};
    BOOL ok = CreateProcessW(nullptr, cmd.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    cmd.ReleaseBuffer();
    SetEnvironmentVariableW(kChildFlag, nullptr);
    if (!ok) return -1;
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return static_cast<int>(code);
}

bool IsChild()
{
    WCHAR v[4];
    return GetEnvironmentVariableW(kChildFlag, v, 4) > 0;
}

}  // namespace

TEST(FxProfile, TypedValuesDefaultsAndDeletion)
{
    DeleteTestKey(kTypedCompany);
    CWinApp app(u"FxProfileApp");
    EXPECT_EQ(AfxGetApp(), &app);
    app.SetRegistryKey(kTypedCompany);
    EXPECT_EQ(u16(app.m_pszProfileName), u"FxProfileApp");

    // nothing stored yet: the defaults, and reading created no key
    EXPECT_EQ(app.GetProfileInt(u"prefs", u"JpegQuality", 80), 80u);
    EXPECT_TRUE(app.GetProfileString(u"specs", u"ComputerLookIn", u"C:\\") == u"C:\\");
    EXPECT_TRUE(app.GetProfileString(u"specs", u"Missing").IsEmpty());
    HKEY probe;
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\QuelvarFxTestTyped", 0, KEY_READ, &probe), ERROR_SUCCESS);

    EXPECT_TRUE(app.WriteProfileInt(u"prefs", u"JpegQuality", 65));
    EXPECT_TRUE(app.WriteProfileInt(u"prefs", u"Negative", -2));
    EXPECT_TRUE(app.WriteProfileString(u"colors", u"GridColorA", u"10526880"));
    BYTE blob[] = {1, 2, 0, 255};
    EXPECT_TRUE(app.WriteProfileBinary(u"mainwin", u"Placement", blob, sizeof blob));

    EXPECT_EQ(app.GetProfileInt(u"prefs", u"JpegQuality", 80), 65u);
    EXPECT_EQ(static_cast<int>(app.GetProfileInt(u"prefs", u"Negative", 0)), -2);
    EXPECT_TRUE(app.GetProfileString(u"colors", u"GridColorA", u"0") == u"10526880");
    BYTE* data = nullptr;
    UINT size = 0;
    ASSERT_TRUE(app.GetProfileBinary(u"mainwin", u"Placement", &data, &size));
    EXPECT_EQ(std::vector<BYTE>(data, data + size), std::vector<BYTE>(blob, blob + sizeof blob));
    delete[] data;

    // stored where the program's settings live, with the registry types of their kind
    const char16_t* prefs = u"Software\\QuelvarFxTestTyped\\FxProfileApp\\prefs";
    EXPECT_EQ(RegType(prefs, u"JpegQuality"), static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(RegType(u"Software\\QuelvarFxTestTyped\\FxProfileApp\\colors", u"GridColorA"), static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(RegType(u"Software\\QuelvarFxTestTyped\\FxProfileApp\\mainwin", u"Placement"), static_cast<DWORD>(REG_BINARY));

    // a value of another type reads as the default
    EXPECT_EQ(app.GetProfileInt(u"colors", u"GridColorA", 7), 7u);
    EXPECT_TRUE(app.GetProfileString(u"prefs", u"JpegQuality", u"d") == u"d");
    EXPECT_FALSE(app.GetProfileBinary(u"prefs", u"JpegQuality", &data, &size));
    EXPECT_EQ(data, nullptr);

    // deleting an entry, then a whole section
    EXPECT_TRUE(app.WriteProfileString(u"prefs", u"Negative", nullptr));
    EXPECT_EQ(app.GetProfileInt(u"prefs", u"Negative", 5), 5u);
    EXPECT_TRUE(app.WriteProfileString(u"prefs", nullptr, nullptr));
    EXPECT_EQ(app.GetProfileInt(u"prefs", u"JpegQuality", 80), 80u);
    EXPECT_TRUE(app.GetProfileString(u"colors", u"GridColorA") == u"10526880");
    DeleteTestKey(kTypedCompany);
}

TEST(FxProfile, ReadsFollowTheRegistryAsOthersChangeIt)
{
    DeleteTestKey(kChangesCompany);
    CWinApp app(u"FxProfileApp");
    app.SetRegistryKey(kChangesCompany);
    const char16_t* prefs = u"Software\\QuelvarFxTestChanges\\FxProfileApp\\prefs";
    auto setDword = [&](LPCWSTR name, DWORD value) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, prefs, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr), ERROR_SUCCESS);
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
    };
    setDword(u"Size", 1);
    EXPECT_EQ(app.GetProfileInt(u"prefs", u"Size", 0), 1u);
    // written by someone else while the program reads the same section
    setDword(u"Size", 2);
    EXPECT_EQ(app.GetProfileInt(u"prefs", u"Size", 0), 2u);
    // the section deleted behind the program's back, then made again with another value
    DeleteTestKey(kChangesCompany);
    EXPECT_EQ(app.GetProfileInt(u"prefs", u"Size", 7), 7u);
    setDword(u"Size", 3);
    EXPECT_EQ(app.GetProfileInt(u"prefs", u"Size", 0), 3u);
    DeleteTestKey(kChangesCompany);
    setDword(u"Other", 4);
    EXPECT_EQ(app.GetProfileInt(u"prefs", u"Size", 9), 9u) << "a value of the deleted section";
    EXPECT_EQ(app.GetProfileInt(u"prefs", u"Other", 0), 4u);

    // a text longer than a small buffer comes whole, between reads of other sections
    CString longText;
    for (int i = 0; i < 700; ++i) longText += static_cast<WCHAR>(u'a' + i % 26);
    ASSERT_TRUE(app.WriteProfileString(u"folders", u"Long", longText));
    EXPECT_EQ(app.GetProfileInt(u"prefs", u"Other", 0), 4u);
    EXPECT_TRUE(app.GetProfileString(u"folders", u"Long") == longText);
    DeleteTestKey(kChangesCompany);
}

TEST(FxProfile, ValuesSurviveARestart)
{
    if (IsChild()) GTEST_SKIP() << "the parent side";
    DeleteTestKey(kRestartCompany);
    {
        CWinApp app(u"FxProfileRestart");
        app.SetRegistryKey(kRestartCompany);
        ASSERT_TRUE(app.WriteProfileInt(u"prefs", u"DefaultSaveBitmapPPI", 300));
        ASSERT_TRUE(app.WriteProfileString(u"folders", u"CurrentOpenDirectory", u"Z:\\tmp\\ic\u00F4nes"));
        BYTE blob[3] = {9, 8, 7};
        ASSERT_TRUE(app.WriteProfileBinary(u"General695", u"Bars", blob, 3));
    }
    ASSERT_EQ(RunChild(u"FxProfileChild.ReadsWhatTheParentWrote"), 0);
    // and what the child wrote is here after it ended
    CWinApp app(u"FxProfileRestart");
    app.SetRegistryKey(kRestartCompany);
    EXPECT_EQ(app.GetProfileInt(u"prefs", u"WrittenByChild", 0), 1u);
    DeleteTestKey(kRestartCompany);
}

// Runs only as the child of FxProfile.ValuesSurviveARestart.
TEST(FxProfileChild, ReadsWhatTheParentWrote)
{
    if (!IsChild()) GTEST_SKIP() << "runs as the child process of FxProfile.ValuesSurviveARestart";
    CWinApp app(u"FxProfileRestart");
    app.SetRegistryKey(kRestartCompany);
    EXPECT_EQ(app.GetProfileInt(u"prefs", u"DefaultSaveBitmapPPI", 96), 300u);
    EXPECT_TRUE(app.GetProfileString(u"folders", u"CurrentOpenDirectory") == u"Z:\\tmp\\ic\u00F4nes");
    BYTE* data = nullptr;
    UINT size = 0;
    ASSERT_TRUE(app.GetProfileBinary(u"General695", u"Bars", &data, &size));
    EXPECT_EQ(std::vector<BYTE>(data, data + size), (std::vector<BYTE>{9, 8, 7}));
    delete[] data;
    EXPECT_TRUE(app.WriteProfileInt(u"prefs", u"WrittenByChild", 1));
}
