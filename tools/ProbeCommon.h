// What the probe programs share: output through the Win32 handles, the reading of a path given
// on the command line and the hash of a picture's pixels.
#pragma once
#include <windows.h>
#include "fx/FxString.h"
#include "image/DibAccess.h"
#include <cstdint>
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

// FNV-1a over the pixels of a 32-bit packed bitmap as red, green, blue, alpha, top row first.
inline uint64_t HashPixels(HGLOBAL dib32)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    DibLock lock(dib32);
    if (!lock || !lock.IsValidInfo()) return 0;
    const LONG width = lock.Info()->biWidth, height = lock.Info()->biHeight;
    const DWORD stride = DibStride(width, 32);
    for (LONG y = height - 1; y >= 0; --y) {
        const BYTE* p = lock.Pixels() + static_cast<size_t>(y) * stride;
        for (LONG x = 0; x < width; ++x, p += 4) {
            const BYTE rgba[4] = {p[2], p[1], p[0], p[3]};
            for (BYTE b : rgba) {
                hash ^= b;
                hash *= 0x100000001b3ull;
            }
        }
    }
    return hash;
}

}  // namespace probe
