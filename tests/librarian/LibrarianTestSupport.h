// Shared pieces of the Librarian tests: a Librarian root folder of the test's own with files and
// folders made on request, the application object with a profile of its own, and what icoutils'
// wrestool lists of a written library.
#pragma once
#include "tests/support/gtest_winelib.h"
#include <windows.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>
#include "fx/FxString.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "tests/support/TestProfile.h"
#include "tests/support/TestSupport.h"

extern char** environ;

namespace libtest {

// A Librarian root under the test's temporary folder; g_librarianRoot points at it while the
// object lives.
struct LibrarianRoot {
    CString root;   // without the final backslash
    CString savedRoot = g_librarianRoot;
    int savedRebuild = AppSettings.rebuildNewLibrarianFolders;
    CString savedLastPath = AppSettings.librarianLastPath;

    explicit LibrarianRoot(LPCWSTR name)
    {
        root = CString(TestTempDir().c_str()) + u"\\lib_" + name;
        RemoveTree(root);
        CreateDirectoryW(root, nullptr);
        g_librarianRoot = root + u"\\";
        AppSettings.rebuildNewLibrarianFolders = 0;
        AppSettings.librarianLastPath.Empty();
    }
    ~LibrarianRoot()
    {
        g_librarianRoot = savedRoot;
        AppSettings.rebuildNewLibrarianFolders = savedRebuild;
        AppSettings.librarianLastPath = savedLastPath;
        RemoveTree(root);
    }
    CString Path(LPCWSTR rel) const { return root + u"\\" + rel; }
    void Folder(LPCWSTR rel) const { CreateDirectoryW(Path(rel), nullptr); }
    void File(LPCWSTR rel, const char* text = "x") const
    {
        const u16 path(Path(rel).GetString());
        WriteFileBytes(path, text, strlen(text));
    }
    static void RemoveTree(const CString& folder)
    {
        WIN32_FIND_DATAW e;
        HANDLE h = FindFirstFileW(folder + u"\\*", &e);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                const CString name = e.cFileName;
                if (name == u"." || name == u"..") continue;
                const CString p = folder + u"\\" + name;
                SetFileAttributesW(p, FILE_ATTRIBUTE_NORMAL);
                if (e.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(p);
                else DeleteFileW(p);
            } while (FindNextFileW(h, &e));
            FindClose(h);
        }
        SetFileAttributesW(folder, FILE_ATTRIBUTE_NORMAL);
        RemoveDirectoryW(folder);
    }
};

// The exact name on disk of a path (the file system's letter case).
inline CString NameOnDisk(const CString& path)
{
    WIN32_FIND_DATAW e;
    HANDLE h = FindFirstFileW(path, &e);
    if (h == INVALID_HANDLE_VALUE) return CString();
    FindClose(h);
    return CString(e.cFileName);
}

// The bytes of a file (none when it cannot be read).
inline std::vector<BYTE> Bytes_(const CString& path)
{
    std::vector<BYTE> bytes;
    ReadFileBytes(path.GetString(), bytes);
    return bytes;
}

// What icoutils' wrestool lists for the file: one line per resource.
inline std::string ListResources(const CString& path)
{
    auto posix = [](const CString& windowsPath) {
        std::string p = CString(windowsPath.Mid(2)).ToUtf8();
        for (char& c : p)
            if (c == '\\') c = '/';
        return p;
    };
    const CString out = CString(TestTempDir().c_str()) + u"\\wrestool_listing.txt";
    ::DeleteFileW(out);
    std::string command = "/usr/bin/wrestool -l '" + posix(path) + "' > '" + posix(out) + "' 2>&1";
    char* argv[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"), &command[0], nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ) != 0) return "";
    int status = 0;
    waitpid(pid, &status, 0);
    const std::vector<BYTE> bytes = Bytes_(out);
    return std::string(bytes.begin(), bytes.end());
}

// How often part stands in text.
inline size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace libtest
