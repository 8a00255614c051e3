// What the probe programs share: output through the Win32 handles and the reading of a path
// given on the command line.
#pragma once
#include <windows.h>
#include "fx/FxString.h"
#include <string>

namespace probe {

// Through the Win32 handle: the C library's buffer is not flushed when Wine ends the process.
inline void Print(const std::string& text)
{
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// One line on the error output, after the tool's name.
inline void PrintError(const char* tool, const std::string& text)
{
    DWORD written = 0;
    const std::string line = std::string(tool) + ": " + text + "\n";
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

// A Linux path becomes the Windows path Wine shows for it; a Windows path stays as it is.
inline CString ToWindowsPath(const WCHAR* arg)
{
    CString path(arg);
    if (path.GetLength() && path[0] == u'/') path = CString(u"Z:") + path;
    path.Replace(u'/', u'\\');
    WCHAR full[MAX_PATH * 4];
    const DWORD n = GetFullPathNameW(path, MAX_PATH * 4, full, nullptr);
    return n && n < MAX_PATH * 4 ? CString(full) : path;
}

}  // namespace probe
