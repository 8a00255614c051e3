// The native side's one Win32-side file: the Linux path of a Windows path, asked of Wine. It is
// compiled with the Win32 headers (it calls Wine's kernel32), apart from the other files of
// native/, which never see them.
#include <windows.h>
#include "native/NativeFileSystem.h"

namespace native {

std::string LinuxPathOf(const char16_t* windowsPath)
{
    std::string path;
    if (!windowsPath || !*windowsPath) return path;
    if (char* name = wine_get_unix_file_name(windowsPath)) {
        try {
            path = name;
        } catch (...) {
            path.clear();
        }
        HeapFree(GetProcessHeap(), 0, name);
    }
    return path;
}

}  // namespace native
