// Output, paths and child processes shared by the benchmark programs that run beside Linux tools.
#pragma once
#include <windows.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "fx/FxString.h"

extern char** environ;

// printf-style text of up to four numbers.
inline std::string Format(const char* format, double a, double b = 0, double c = 0, double d = 0)
{
    char text[256];
    snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

// Through the Win32 handle: the C library's buffer is not flushed when Wine ends the process.
inline void Print(const std::string& text)
{
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// The Windows form (Z:\...) of a Linux path.
inline CString WinPath(const std::string& unixPath)
{
    CString path = CString(u"Z:") + CString::FromUtf8(unixPath.c_str());
    path.Replace(u'/', u'\\');
    return path;
}

// The loader that starts a 64-bit Wine program directly: the one scripts/bench.sh names, else
// Wine's 64-bit loader where it is installed, else "wine" (which, where Wine for 32-bit programs
// is installed, starts a 64-bit program only through a 32-bit Wine process of its own).
inline std::string Wine64Loader()
{
    if (const char* named = getenv("ORV_WINE64"); named && *named && access(named, X_OK) == 0) return named;
    if (access("/usr/lib/wine/wine64", X_OK) == 0) return "/usr/lib/wine/wine64";
    return "/usr/bin/wine";
}

// Starts a Linux program (words[0], a full path) with its arguments, its output to /dev/null
// and a nested Wine as quiet as this one; its process id, -1 when it could not be started.
inline pid_t SpawnQuietly(std::vector<std::string> words)
{
    if (words.empty()) return -1;
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);
    std::string quiet = "WINEDEBUG=-all";
    std::vector<char*> env = {&quiet[0]};
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    return started == 0 ? pid : -1;
}

// Runs a Linux program with its arguments (split at spaces) and waits for it, from outside
// Wine's process model: a process Wine starts for a Linux program cannot be waited for, so the
// program is spawned and reaped directly. Its output goes to /dev/null. True when it ended with
// exit code 0 (some tools report success even when they fail: callers check their outputs).
inline bool RunProcess(const std::string& commandLine)
{
    std::vector<std::string> words;
    for (size_t at = 0; at < commandLine.size();) {
        const size_t space = commandLine.find(' ', at);
        const size_t end = space == std::string::npos ? commandLine.size() : space;
        if (end > at) words.push_back(commandLine.substr(at, end - at));
        at = end + 1;
    }
    if (words.empty()) return false;
    const pid_t pid = SpawnQuietly(words);
    if (pid < 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Size of a file, 0 when it is missing.
inline DWORD FileSize(const std::string& unixPath)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    return GetFileAttributesExW(WinPath(unixPath), GetFileExInfoStandard, &data) ? data.nFileSizeLow : 0;
}
