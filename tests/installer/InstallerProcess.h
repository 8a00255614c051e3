// The installer (the 32-bit IclSetup at the front of every package) running in a process of its
// own, driven as a user drives it: its pages are the visible dialogs of that process, read and
// worked through their controls with messages. Also what the tests check around a run: the
// registry, which an installation must leave as it was.
#pragma once
#include "tests/support/TestSupport.h"
#include <spawn.h>
#include <sys/wait.h>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace installerprocess {

// The installer's controls the tests use (installer/IclSetupIds.h; its names clash with the
// program's own resource ids, so the numbers stand here).
constexpr int kIconList = 10002;    // the welcome page's icons
constexpr int kIconCount = 10004;   // the welcome page's "Icons:" count
constexpr int kTotalSize = 10005;   // the welcome page's "Total Size:"
constexpr int kPageText = 10010;    // the readme or licence text
constexpr int kAgree = 10012;       // "Yes, I agree all the terms"
constexpr int kTarget = 10014;      // the target folder
constexpr int kProgress = 10016;    // the copy's progress bar
constexpr int kDoneText = 10024;    // the done page's congratulations
constexpr int kBack = 3;            // "< Back", "< Try Again"

// The kind of an installer page, told by the controls it has.
enum class Page { kWelcome, kInformation, kAgreement, kFolder, kCopy, kDone, kError, kOther };

inline Page KindOf(HWND page)
{
    auto has = [page](int id) { return ::GetDlgItem(page, id) != nullptr; };
    if (has(kIconList)) return Page::kWelcome;
    if (has(kAgree)) return Page::kAgreement;
    if (has(kTarget)) return Page::kFolder;
    if (has(kProgress)) return Page::kCopy;
    if (has(kDoneText)) return Page::kDone;
    if (has(kPageText)) return Page::kInformation;
    if (has(kBack) && !has(IDOK)) return Page::kError;   // "< Try Again" and "Cancel" alone
    return Page::kOther;
}

inline u16 WindowText(HWND window)
{
    WCHAR text[2048] = {};
    // another process's window: its text comes through the message, with a bound on the wait
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(window, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000, &ignored);
    return text;
}

inline u16 ItemText(HWND page, int id)
{
    HWND item = ::GetDlgItem(page, id);
    return item ? WindowText(item) : u16();
}

// The texts of the page's controls in their order (statics, buttons, edits).
inline std::vector<u16> ControlTexts(HWND page)
{
    std::vector<u16> texts;
    for (HWND child = ::GetWindow(page, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        texts.push_back(WindowText(child));
    return texts;
}

// A click on a button of the page, as the button takes a mouse click.
inline void Press(HWND page, int id)
{
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(::GetDlgItem(page, id), BM_CLICK, 0, 0, SMTO_NORMAL, 10000, &ignored);
}

// Text typed into an edit of the page.
inline void Type(HWND page, int id, const u16& text)
{
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(::GetDlgItem(page, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_NORMAL,
                          10000, &ignored);
}

inline bool ButtonEnabled(HWND page, int id)
{
    HWND button = ::GetDlgItem(page, id);
    return button && ::IsWindowEnabled(button);
}

// The visible top-level windows of other processes, with their class.
struct OtherWindow {
    HWND window;
    DWORD process;
    u16 className;
};
inline std::vector<OtherWindow> OtherProcessesWindows()
{
    struct Visit {
        static BOOL CALLBACK Each(HWND window, LPARAM lp)
        {
            DWORD process = 0;
            ::GetWindowThreadProcessId(window, &process);
            if (process == ::GetCurrentProcessId() || !::IsWindowVisible(window)) return TRUE;
            WCHAR name[64] = {};
            ::GetClassNameW(window, name, 64);
            reinterpret_cast<std::vector<OtherWindow>*>(lp)->push_back({window, process, name});
            return TRUE;
        }
    };
    std::vector<OtherWindow> out;
    ::EnumWindows(Visit::Each, reinterpret_cast<LPARAM>(&out));
    return out;
}

// The Linux path of a path on Wine's drive Z:.
inline std::string LinuxPath(const u16& path)
{
    std::string out = Narrow(path.size() > 2 && (path[0] == u'Z' || path[0] == u'z') && path[1] == u':' ? path.substr(2) : path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

// Runs a Linux command line through /bin/sh and waits for it; its exit status.
inline int RunLinuxCommand(const std::string& command)
{
    std::string line = command;
    char* argv[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"), &line[0], nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One run of an installer program.
class InstallerRun {
public:
    InstallerRun() = default;
    InstallerRun(const InstallerRun&) = delete;
    InstallerRun& operator=(const InstallerRun&) = delete;
    // A run still going at the end of a test is ended, so that no page outlives it.
    ~InstallerRun()
    {
        if (m_process && ::WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT) ::TerminateProcess(m_process, 99);
        if (m_process) ::CloseHandle(m_process);
        if (m_linuxProcess > 0) {
            int status = 0;
            waitpid(m_linuxProcess, &status, 0);
        }
    }

    // Starts the package as a user of the language starts it: Wine takes the user's language
    // from the Linux locale of the process (LC_ALL), so the program is started from Linux with
    // its own locale, in this Wine session; then the run is taken on as below.
    bool StartInLocale(const u16& program, const std::string& locale, DWORD ms = 60000)
    {
        std::string script = "LC_ALL=\"$1\" exec wine \"$0\"", path = LinuxPath(program), lc = locale;
        char* argv[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"), &script[0], &path[0], &lc[0], nullptr};
        if (posix_spawn(&m_linuxProcess, "/bin/sh", nullptr, nullptr, argv, environ) != 0) return false;
        return TakeOn(ms);
    }

    // Takes on a run that another program started (the shell, for the build's test button): the
    // process of the installer's main window, once it is there. This thread's messages are
    // handled meanwhile.
    bool TakeOn(DWORD ms)
    {
        const DWORD start = ::GetTickCount();
        while (::GetTickCount() - start < ms) {
            for (HWND main = ::FindWindowExW(nullptr, nullptr, u"IcoSetup", nullptr); main;
                 main = ::FindWindowExW(nullptr, main, u"IcoSetup", nullptr)) {
                DWORD process = 0;
                ::GetWindowThreadProcessId(main, &process);
                if (process == ::GetCurrentProcessId()) continue;
                m_process = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE,
                                          process);
                m_id = process;
                return m_process != nullptr;
            }
            PumpMessages(50);
        }
        return false;
    }

    // The next page the program shows (a visible dialog of its process not returned before),
    // or null when none came within ms or the program ended. This thread's messages are handled
    // meanwhile.
    HWND NextPage(DWORD ms = 30000)
    {
        const DWORD start = ::GetTickCount();
        while (::GetTickCount() - start < ms) {
            for (const OtherWindow& w : OtherProcessesWindows())
                if (w.process == m_id && w.className == u"#32770" &&
                    std::find(m_seen.begin(), m_seen.end(), w.window) == m_seen.end()) {
                    m_seen.push_back(w.window);
                    PumpMessages(100);   // the page has finished showing itself
                    return w.window;
                }
            if (m_process && ::WaitForSingleObject(m_process, 0) != WAIT_TIMEOUT) return nullptr;
            PumpMessages(50);
        }
        return nullptr;
    }

    // Waits for the program's end; its exit code, or -1 when it did not end within ms.
    long Exit(DWORD ms = 30000)
    {
        const DWORD start = ::GetTickCount();
        while (m_process && ::WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT) {
            if (::GetTickCount() - start > ms) return -1;
            PumpMessages(50);
        }
        DWORD code = 0;
        return m_process && ::GetExitCodeProcess(m_process, &code) ? long(code) : -1;
    }

    DWORD Id() const { return m_id; }

private:
    HANDLE m_process = nullptr;
    DWORD m_id = 0;
    pid_t m_linuxProcess = 0;   // the Linux process that started the program, when this run did
    std::vector<HWND> m_seen;
};

// The images of an ICO file as its directory gives them: size, depth and the image's bytes.
struct IcoImage {
    int width = 0, height = 0, bits = 0;
    std::vector<BYTE> data;
    bool operator==(const IcoImage& o) const
    {
        return width == o.width && height == o.height && bits == o.bits && data == o.data;
    }
};
inline void PrintTo(const IcoImage& image, std::ostream* out)
{
    *out << image.width << "x" << image.height << "x" << image.bits << " (" << image.data.size() << " bytes)";
}
using IcoImages = std::vector<IcoImage>;

// An ICO file's images; empty when the file is none or its directory points past its end.
inline IcoImages ReadIcoImages(const u16& path)
{
    std::vector<BYTE> b;
    if (!ReadFileBytes(path, b) || b.size() < 6 || b[0] || b[1] || b[2] != 1 || b[3]) return {};
    auto u16at = [&](size_t o) { return int(b[o] | b[o + 1] << 8); };
    auto u32at = [&](size_t o) { return size_t(b[o]) | size_t(b[o + 1]) << 8 | size_t(b[o + 2]) << 16 | size_t(b[o + 3]) << 24; };
    const size_t count = size_t(u16at(4));
    if (b.size() < 6 + 16 * count) return {};
    IcoImages images;
    for (size_t i = 0; i < count; ++i) {
        const size_t e = 6 + 16 * i, size = u32at(e + 8), at = u32at(e + 12);
        if (at > b.size() || size > b.size() - at) return {};
        images.push_back({b[e] ? b[e] : 256, b[e + 1] ? b[e + 1] : 256, u16at(e + 6),
                          std::vector<BYTE>(b.begin() + long(at), b.begin() + long(at + size))});
    }
    return images;
}

// Each icon group of a library (or any program file) as icoutils' wrestool extracts it, in the
// order of the groups' numbers (the icons' order in a library).
inline std::vector<IcoImages> LibraryIconsByWrestool(const u16& library)
{
    static int runs = 0;
    const std::string number = std::to_string(++runs);
    const u16 folder = TestTempDir() + u"\\wrestool" + u16(number.begin(), number.end());
    ::CreateDirectoryW(folder.c_str(), nullptr);
    if (RunLinuxCommand("/usr/bin/wrestool -x --type=14 -o '" + LinuxPath(folder) + "' '" + LinuxPath(library) + "'") != 0)
        return {};
    std::map<long, u16> files;   // by group number
    WIN32_FIND_DATAW found;
    HANDLE h = ::FindFirstFileW((folder + u"\\*.ico").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return {};
    do {
        // "<file>_14_<number>_<language>.ico"
        const std::string name = Narrow(found.cFileName);
        const size_t at = name.rfind("_14_");
        if (at != std::string::npos) files[std::strtol(name.c_str() + at + 4, nullptr, 10)] = found.cFileName;
    } while (::FindNextFileW(h, &found));
    ::FindClose(h);
    std::vector<IcoImages> icons;
    for (const auto& file : files) icons.push_back(ReadIcoImages(folder + u"\\" + file.second));
    return icons;
}

// Every key and value below a registry key ("path" -> type and data; keys as "path\"), both
// registry views apart. Keys named in skip (below the start) are left out.
inline void ReadRegistryTree(HKEY root, const u16& path, REGSAM view, const std::vector<u16>& skip,
                             std::map<u16, std::vector<BYTE>>& out)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS) return;
    out[path + u"\\"];
    for (DWORD i = 0;; ++i) {
        WCHAR name[16384];
        DWORD nameLength = 16384, type = 0, size = 0;
        if (::RegEnumValueW(key, i, name, &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
        std::vector<BYTE> data(size + 4);
        nameLength = 16384;
        if (::RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) continue;
        data.resize(size);
        data.insert(data.begin(), BYTE(type));
        out[path + u"\\" + name] = data;
    }
    std::vector<u16> subkeys;
    for (DWORD i = 0;; ++i) {
        WCHAR name[256];
        DWORD nameLength = 256;
        if (::RegEnumKeyExW(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        subkeys.push_back(name);
    }
    ::RegCloseKey(key);
    for (const u16& sub : subkeys) {
        const u16 child = path + u"\\" + sub;
        if (std::find(skip.begin(), skip.end(), child) == skip.end()) ReadRegistryTree(root, child, view, skip, out);
    }
}

// The software settings of the machine (both views) and of the user, as an installer could
// change them. Left out: Wine's own settings, which Wine writes as it starts programs and
// windows, and the shell's window settings of the user, which the shell's folder window writes
// when it opens.
inline std::map<u16, std::vector<BYTE>> SoftwareRegistry()
{
    std::map<u16, std::vector<BYTE>> out, view32;
    const std::vector<u16> skip = {u"Software\\Wine", u"Software\\Wow6432Node"};
    ReadRegistryTree(HKEY_LOCAL_MACHINE, u"Software", KEY_WOW64_64KEY, skip, out);
    ReadRegistryTree(HKEY_LOCAL_MACHINE, u"Software", KEY_WOW64_32KEY, skip, view32);
    for (auto& entry : view32) out[u"32:" + entry.first] = std::move(entry.second);
    std::map<u16, std::vector<BYTE>> user;
    std::vector<u16> userSkip = skip;
    userSkip.push_back(u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer");
    ReadRegistryTree(HKEY_CURRENT_USER, u"Software", 0, userSkip, user);
    for (auto& entry : user) out[u"user:" + entry.first] = std::move(entry.second);
    return out;
}

// The entries in which two readings differ, for a failure message.
inline std::string RegistryChanges(const std::map<u16, std::vector<BYTE>>& before,
                                   const std::map<u16, std::vector<BYTE>>& after)
{
    std::string out;
    for (const auto& entry : after) {
        auto old = before.find(entry.first);
        if (old == before.end()) out += "added " + Narrow(entry.first) + "\n";
        else if (old->second != entry.second) out += "changed " + Narrow(entry.first) + "\n";
    }
    for (const auto& entry : before)
        if (!after.count(entry.first)) out += "removed " + Narrow(entry.first) + "\n";
    return out;
}

}  // namespace installerprocess
