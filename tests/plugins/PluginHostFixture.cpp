/*
 * Starts a fake host program in its own process with one plug-in and one scenario, and turns what
 * it leaves behind into values a test can check. NewCase gives the case its own folder with a temp
 * folder inside; RunHost writes the scenario there, starts the host with TMP and TEMP redirected,
 * pumps messages while it runs and parses its log into m_log. ReadTransfer and NothingWritten then
 * look at the transfer files, and WaitForStubStart at the record of the stub program that
 * InstallStubProgram copied. The App Paths registry key outlives a process, so NewCase and
 * TearDown both remove it.
 */
#include "tests/plugins/PluginHostFixture.h"
#include <cstdio>
#include "native/NativePng.h"
#include <algorithm>
#include <cstring>

// The doubled backslashes put a backslash and an n into the text, not a line break: a log value
// has to fit on one line, because ParseLines splits at each line feed.
const char kNotInstalledText[] =
    "Unable to locate Quelvar Orvanta installation folder.\\n"
    "Please launch Quelvar Orvanta and try again.\\n"
    "If the problem persists, try to reinstall the application.\\n\\n"
    "Transfer Aborted.";
const char16_t kPe64[] = u"pe-x86_64";
const char16_t kPe32[] = u"pe-i686";

// True means the case cannot run on this machine; its name is printed so that the gap shows in the
// output.
bool PluginHostFixture::LeftOutWithout32Bit(bool needs32, const std::string& name)
{
    if (!needs32 || Runs32BitPrograms()) return false;
    std::printf("left out (this machine's kernel does not run 32-bit programs): %s\n", name.c_str());
    return true;
}

namespace {

const char16_t kAppPathsKey[] = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Orvanta.exe";

// With length -1 the count includes the terminator: "abc" gives n = 4 and a string of 3. An empty
// input gives n = 1 and a failed conversion n = 0; both return an empty string.
u16 Widen(const std::string& s)
{
    int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, nullptr, 0);
    u16 out(n > 0 ? n - 1 : 0, u'\0');
    if (n > 1) MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, &out[0], n);
    return out;
}

// Clears the key in both registry views, since a test may have written to either. The results are
// ignored: a missing key is the normal case.
void RemoveAppPaths()
{
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kAppPathsKey, KEY_WOW64_32KEY, 0);
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kAppPathsKey, KEY_WOW64_64KEY, 0);
}

// Splits at the first equals sign only, so "a=b=c" becomes "a" and "b=c". Lines without one are
// dropped; order and repeated keys are kept.
std::vector<std::pair<std::string, std::string>> ParseLines(const std::vector<BYTE>& bytes)
{
    std::vector<std::pair<std::string, std::string>> out;
    std::string text(bytes.begin(), bytes.end());
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a line feed still counts; start then lands past the end and stops
        // the loop.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t eq = line.find('=');
        if (eq != std::string::npos) out.emplace_back(line.substr(0, eq), line.substr(eq + 1));
        start = end + 1;
    }
    return out;
}

// This process's environment with TMP and TEMP pointing at temp.
std::vector<char16_t> EnvironmentWithTemp(const u16& temp)
{
    std::vector<char16_t> block;
    LPWCH env = GetEnvironmentStringsW();
    // The block is a run of zero-terminated strings closed by an empty one, so a zero where an
    // entry would begin ends the loop.
    for (const WCHAR* p = env; *p;) {
        u16 entry(p);
        p += entry.size() + 1;
        u16 upper = entry;
        CharUpperBuffW(&upper[0], static_cast<DWORD>(upper.size()));
        // Old entries are dropped whatever their case, so the new values are the only ones. The
        // equals sign in the prefix keeps a variable such as TMPDIR.
        if (upper.rfind(u"TMP=", 0) == 0 || upper.rfind(u"TEMP=", 0) == 0) continue;
        block.insert(block.end(), entry.begin(), entry.end());
        block.push_back(0);
    }
    FreeEnvironmentStringsW(env);
    for (const char16_t* name : {u"TMP=", u"TEMP="}) {
        u16 entry = u16(name) + temp;
        block.insert(block.end(), entry.begin(), entry.end());
        block.push_back(0);
    }
    // This second zero in a row ends the whole block.
    block.push_back(0);
    return block;
}

// The host's pictures of the plug-ins' dialogs (32-bit top-down BMP files in folder) become
// PNG files under build/screenshots.
void SaveHostScreenshots(const u16& folder)
{
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((folder + u"\\*.bmp").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        u16 name(found.cFileName);
        std::vector<BYTE> b;
        // 54 bytes are the 14-byte file header and the 40-byte info header. In this loop continue
        // still goes on to FindNextFileW.
        if (!ReadFileBytes(folder + u"\\" + name, b) || b.size() < 54) continue;
        auto i32 = [&](size_t o) { return static_cast<int32_t>(b[o] | b[o + 1] << 8 | b[o + 2] << 16 | static_cast<uint32_t>(b[o + 3]) << 24); };
        // A top-down BMP stores its height as a negative number, so -200 becomes 200 here; a
        // bottom-up picture comes out negative and is skipped.
        const int32_t w = i32(18), hgt = -i32(22);
        if (w <= 0 || hgt <= 0 || b.size() < 54 + static_cast<size_t>(w) * hgt * 4) continue;
        native::RgbaImage image;
        image.width = w;
        image.height = hgt;
        image.rgba.resize(static_cast<size_t>(w) * hgt * 4);
        // BMP pixels are stored blue, green, red: bytes 10, 20, 30, 0 become 30, 20, 10, 255.
        // Alpha is set to opaque whatever the file holds.
        for (size_t p = 0; p < image.rgba.size(); p += 4) {
            image.rgba[p] = b[54 + p + 2];
            image.rgba[p + 1] = b[54 + p + 1];
            image.rgba[p + 2] = b[54 + p];
            image.rgba[p + 3] = 255;
        }
        std::vector<uint8_t> png;
        if (!native::PngEncodeRgbaToMemory(image, png)) continue;
        u16 dir = BuildPath(u"screenshots");
        CreateDirectoryW(dir.c_str(), nullptr);
        WriteFileBytes(dir + u"\\plugins_" + name.substr(0, name.size() - 4) + u".png", png.data(), png.size());
    } while (FindNextFileW(h, &found));
    FindClose(h);
}

LRESULT CALLBACK MainWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }

}  // namespace

bool HostLog::Has(const std::string& key) const
{
    return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.first == key; });
}

// Gives the first value of a repeated key. A missing key and an empty value both give "", so use
// Has to tell them apart.
std::string HostLog::Get(const std::string& key) const
{
    for (const auto& l : lines)
        if (l.first == key) return l.second;
    return "";
}

std::vector<std::string> HostLog::All(const std::string& key) const
{
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (l.first == key) out.push_back(l.second);
    return out;
}

std::string HostLog::Text() const
{
    std::string out;
    for (const auto& l : lines) out += l.first + "=" + l.second + "\n";
    return out;
}

void PluginHostFixture::SetUp() { NewCase(); }

// May be called again within one test to start afresh: the counter gives every call a new folder
// name.
void PluginHostFixture::NewCase()
{
    static int cases;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name() + "." + std::to_string(++cases);
    // Names of parameterized tests contain slashes, which would act as folder separators.
    std::replace(name.begin(), name.end(), '/', '_');
    m_dir = TestTempDir() + u"\\" + Widen(name);
    CreateDirectoryW(m_dir.c_str(), nullptr);
    m_temp = m_dir + u"\\user temp";
    CreateDirectoryW(m_temp.c_str(), nullptr);
    m_stubFolder.clear();
    RemoveAppPaths();
    if (m_mainWindow) DestroyWindow(m_mainWindow);
    m_mainWindow = nullptr;
}

void PluginHostFixture::TearDown()
{
    RemoveAppPaths();
    if (m_mainWindow) DestroyWindow(m_mainWindow);
}

// Returns the host's exit code, or -1 if the scenario could not be written, -2 if the host did not
// start, and -3 if it did not end in time.
int PluginHostFixture::RunHost(const char* build, const char* pluginFile, const std::string& scenario)
{
    m_log = HostLog();
    const u16 exe = BuildPath(u16(m_pe) + u"\\fakehost_" + Widen(build) + u".exe");
    const u16 ini = m_dir + u"\\scenario.ini", log = m_dir + u"\\host.log";
    std::string text = "[host]\r\nplugin=" + Narrow(BuildPath(u16(m_pe) + u"\\" + Widen(pluginFile))) + "\r\nshots=" +
                       Narrow(m_dir) + "\r\n" + scenario;
    if (!WriteFileBytes(ini, text.data(), text.size())) return -1;
    // A log left by an earlier run in the same folder must not be read as this run's.
    DeleteFileW(log.c_str());

    // The paths are quoted because they may contain spaces. The string is not const because
    // CreateProcessW may write to its command line buffer.
    u16 commandLine = u"\"" + exe + u"\" \"" + ini + u"\" \"" + log + u"\"";
    std::vector<char16_t> env = EnvironmentWithTemp(m_temp);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // Wine has been seen to refuse a process start now and then on a loaded machine (once in
    // many full runs); the host is the test's tool, not the code under test, so a refused start is tried
    // once more after a moment, and the error stays in the log
    bool started = false;
    for (int attempt = 0; attempt < 2 && !started; ++attempt) {
        if (attempt) Sleep(500);
        started = CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                                 env.data(), m_dir.c_str(), &startup, &process);
        if (!started) std::fprintf(stderr, "the host did not start: error %lu\n", static_cast<unsigned long>(GetLastError()));
    }
    if (!started) {
        ADD_FAILURE() << "the host did not start twice";
        return -2;
    }
    CloseHandle(process.hThread);
    // messages of this thread's windows keep flowing while the host runs (a plug-in restores
    // and activates the main window)
    const DWORD start = GetTickCount();
    DWORD rc = WAIT_TIMEOUT;
    // The host gets 60 seconds in all. Each wait ends when the process exits, when a message
    // arrives or after 200 ms; the unsigned subtraction stays right when the tick count wraps.
    while (GetTickCount() - start < 60000) {
        rc = MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 200, QS_ALLINPUT);
        if (rc == WAIT_OBJECT_0) break;
        PumpMessages();
    }
    DWORD exitCode = static_cast<DWORD>(-3);
    if (rc == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &exitCode);
    else
        TerminateProcess(process.hProcess, 99);
    CloseHandle(process.hProcess);
    PumpMessages();
    std::vector<BYTE> bytes;
    // The log is read after a timeout too, so a test can see how far the host got.
    if (ReadFileBytes(log, bytes)) m_log.lines = ParseLines(bytes);
    SaveHostScreenshots(m_dir);
    return static_cast<int>(exitCode);
}

::testing::AssertionResult PluginHostFixture::ReadTransfer(TransferImage& image) const
{
    std::vector<BYTE> b;
    if (!ReadFileBytes(FinishedPath(), b)) return ::testing::AssertionFailure() << "no transfer file";
    if (b.size() < 16 || std::memcmp(b.data(), "ZVPS", 4) != 0)
        return ::testing::AssertionFailure() << "no ZVPS header";
    // The header is 16 bytes: the tag, then width, height and bytes per pixel as little-endian
    // 32-bit numbers.
    auto u32 = [&](size_t o) { return b[o] | b[o + 1] << 8 | b[o + 2] << 16 | static_cast<uint32_t>(b[o + 3]) << 24; };
    image.width = u32(4);
    image.height = u32(8);
    image.bytesPerPixel = u32(12);
    if (image.bytesPerPixel != 4) return ::testing::AssertionFailure() << "bytes per pixel " << image.bytesPerPixel;
    // The size must match exactly: a 2 × 3 image needs 24 pixel bytes, a file of 40.
    const size_t expected = static_cast<size_t>(image.width) * image.height * 4;
    if (b.size() - 16 != expected)
        return ::testing::AssertionFailure() << "pixel bytes " << b.size() - 16 << ", expected " << expected;
    image.pixels.assign(b.begin() + 16, b.end());
    return ::testing::AssertionSuccess();
}

// A missing folder counts as nothing written. Subfolders are ignored, which also covers the "."
// and ".." entries.
bool PluginHostFixture::NothingWritten() const
{
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((TransferFolder() + u"\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return true;
    bool empty = true;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) empty = false;
    } while (FindNextFileW(h, &found));
    FindClose(h);
    return empty;
}

// Only copies the program and remembers its folder for StubStarted; the registry entry is written
// separately by SetAppPath or SetAppPathFrom32BitProgram.
u16 PluginHostFixture::InstallStubProgram()
{
    m_stubFolder = m_dir + u"\\Orvanta Install";
    CreateDirectoryW(m_stubFolder.c_str(), nullptr);
    CopyFileW(BuildPath(u16(m_pe) + u"\\orvanta_stub.exe").c_str(), (m_stubFolder + u"\\Orvanta.exe").c_str(), FALSE);
    return m_stubFolder;
}

// view picks the 32-bit or 64-bit registry view through a KEY_WOW64 flag. The size passed below is
// in bytes and includes the terminator.
void PluginHostFixture::SetAppPath(REGSAM view, const u16& folder)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kAppPathsKey, 0, nullptr, 0, KEY_WRITE | view, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, u"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                   static_cast<DWORD>((folder.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
}

// The reg.exe under syswow64 is a 32-bit program, so Windows itself decides where its write lands;
// the check reads the value back through the 32-bit view.
void PluginHostFixture::SetAppPathFrom32BitProgram(const u16& folder)
{
    auto written = [&] {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kAppPathsKey, 0, KEY_READ | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS)
            return false;
        WCHAR value[MAX_PATH] = {};
        // One character is held back so that the zeroed buffer stays terminated even if the stored
        // value is not.
        DWORD size = sizeof value - sizeof(WCHAR);
        const bool same = RegQueryValueExW(key, u"Path", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) ==
                              ERROR_SUCCESS && folder == value;
        RegCloseKey(key);
        return same;
    };
    EXPECT_TRUE(RunCommandInOtherProcess(u"C:\\windows\\syswow64\\reg.exe add \"HKLM\\" + u16(kAppPathsKey) +
                                             u"\" /v Path /t REG_SZ /d \"" + folder + u"\" /f",
                                         written));
}

bool PluginHostFixture::StubStarted() const
{
    return !m_stubFolder.empty() && FileExists(m_stubFolder + u"\\started.txt");
}

// Returns an empty map when the time runs out, but tries at least once even with ms = 0. For a
// repeated key the last value wins, unlike HostLog::Get.
std::map<std::string, std::string> PluginHostFixture::WaitForStubStart(DWORD ms)
{
    // until the record is there and reads whole: a file that has just been renamed into place
    // can still refuse a first read
    std::map<std::string, std::string> out;
    const DWORD start = GetTickCount();
    for (;;) {
        std::vector<BYTE> bytes;
        if (StubStarted() && ReadFileBytes(m_stubFolder + u"\\started.txt", bytes))
            for (auto& l : ParseLines(bytes)) out[l.first] = l.second;
        if (!out.empty() || GetTickCount() - start >= ms) return out;
        PumpMessages(50);
    }
}

// Registering the class again in a later case fails harmlessly, as the first registration still
// holds. The window starts hidden and stays so for SW_HIDE; the fixture owns it and destroys it in
// NewCase or TearDown.
HWND PluginHostFixture::CreateMainWindow(int show)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = MainWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = u"QVOrvantaClass";
    RegisterClassW(&wc);
    m_mainWindow = CreateWindowW(u"QVOrvantaClass", u"Orvanta", WS_OVERLAPPEDWINDOW, 40, 40, 300, 200, nullptr,
                                 nullptr, wc.hInstance, nullptr);
    if (m_mainWindow && show != SW_HIDE) ShowWindow(m_mainWindow, show);
    PumpMessages();
    return m_mainWindow;
}
