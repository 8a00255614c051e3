// The plug-in enabler: started elevated by the main program with the target plug-in path as its
// parameter and the program's work folder as its working folder, it unpacks "plugin.qvzb" of
// that folder ("QVZB", the unpacked size as u32 little-endian, one zlib stream) into the target
// path, creating the folders on the way, and deletes "plugin.qvzb". The plug-in is written to a
// sibling temporary file first and moved over the target only when complete. A failure is shown
// in a message box and gives exit code 1.
#include <windows.h>
#include <zlib.h>
#include <stdlib.h>
#include <string.h>

namespace {

const DWORD kMaxPluginSize = 64u * 1024u * 1024u;  // far above any plug-in build

int Fail(const wchar_t* what, const wchar_t* path)
{
    wchar_t text[1200];
    wsprintfW(text, L"%s\n\n%s", what, path ? path : L"");
    MessageBoxW(nullptr, text, L"Quelvar Lumbrel", MB_OK | MB_ICONERROR);
    return 1;
}

// The parameter text after the program's own name, without surrounding blanks and quotes.
void TargetFromCommandLine(const wchar_t* line, wchar_t* out, size_t units)
{
    out[0] = 0;
    const wchar_t* p = line;
    if (*p == L'"') {
        ++p;
        while (*p && *p != L'"') ++p;
        if (*p) ++p;
    } else {
        while (*p && *p != L' ' && *p != L'\t') ++p;
    }
    while (*p == L' ' || *p == L'\t') ++p;
    size_t n = wcslen(p);
    while (n > 0 && (p[n - 1] == L' ' || p[n - 1] == L'\t')) --n;
    if (n >= 2 && p[0] == L'"' && p[n - 1] == L'"') {
        ++p;
        n -= 2;
    }
    if (n >= units) return;
    memcpy(out, p, n * sizeof(wchar_t));
    out[n] = 0;
}

BYTE* ReadAll(const wchar_t* path, DWORD* size)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    LARGE_INTEGER length = {};
    BYTE* data = nullptr;
    if (GetFileSizeEx(file, &length) && length.QuadPart >= 8 && length.QuadPart <= kMaxPluginSize) {
        data = static_cast<BYTE*>(malloc(static_cast<size_t>(length.QuadPart)));
        DWORD got = 0;
        if (data && (!ReadFile(file, data, static_cast<DWORD>(length.QuadPart), &got, nullptr) || got != length.QuadPart)) {
            free(data);
            data = nullptr;
        }
        *size = static_cast<DWORD>(length.QuadPart);
    }
    CloseHandle(file);
    return data;
}

// The unpacked data of a container, or null when it is damaged.
BYTE* Unpack(const BYTE* container, DWORD size, DWORD* outSize)
{
    if (size < 8 || _strnicmp(reinterpret_cast<const char*>(container), "QVZB", 4) != 0) return nullptr;
    const DWORD stored = container[4] | (container[5] << 8) | (container[6] << 16) | (static_cast<DWORD>(container[7]) << 24);
    if (stored == 0 || stored > kMaxPluginSize) return nullptr;
    BYTE* data = static_cast<BYTE*>(malloc(stored));
    if (!data) return nullptr;
    uLongf length = stored;
    if (uncompress(data, &length, container + 8, size - 8) != Z_OK || length != stored) {
        free(data);
        return nullptr;
    }
    *outSize = stored;
    return data;
}

// Creates every folder above the file path that is missing.
bool CreateParentFolders(const wchar_t* path)
{
    wchar_t folder[MAX_PATH * 2];
    if (wcslen(path) >= MAX_PATH * 2) return false;
    wcscpy(folder, path);
    wchar_t* last = wcsrchr(folder, L'\\');
    if (!last) return true;
    *last = 0;
    // skip the drive or the server and share of a network path
    wchar_t* p = folder;
    if (p[0] == L'\\' && p[1] == L'\\') {
        p = wcschr(p + 2, L'\\');
        if (p) p = wcschr(p + 1, L'\\');
        if (!p) return true;
    } else if (p[0] && p[1] == L':') {
        p += 2;
    }
    for (;;) {
        if (*p == L'\\') ++p;
        wchar_t* next = wcschr(p, L'\\');
        if (next) *next = 0;
        if (*p && !CreateDirectoryW(folder, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
        if (!next) return true;
        *next = L'\\';
        p = next;
    }
}

bool WriteWhole(const wchar_t* path, const BYTE* data, DWORD size)
{
    wchar_t temporary[MAX_PATH * 2 + 8];
    if (wcslen(path) >= MAX_PATH * 2) return false;
    wsprintfW(temporary, L"%s.tmp", path);
    HANDLE file = CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, data, size, &written, nullptr) && written == size && FlushFileBuffers(file);
    CloseHandle(file);
    if (!ok || !MoveFileExW(temporary, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporary);
        return false;
    }
    return true;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    wchar_t target[MAX_PATH * 2];
    TargetFromCommandLine(GetCommandLineW(), target, MAX_PATH * 2);
    if (!target[0]) return Fail(L"No target path was given to install the plug-in.", nullptr);

    wchar_t source[MAX_PATH + 16];
    DWORD n = GetCurrentDirectoryW(MAX_PATH, source);
    if (n == 0 || n >= MAX_PATH) return Fail(L"The working folder cannot be determined.", nullptr);
    if (source[n - 1] != L'\\') wcscat(source, L"\\");
    wcscat(source, L"plugin.qvzb");

    DWORD containerSize = 0;
    BYTE* container = ReadAll(source, &containerSize);
    DeleteFileW(source);
    if (!container) return Fail(L"The plug-in file cannot be read.", source);
    DWORD size = 0;
    BYTE* plugin = Unpack(container, containerSize, &size);
    free(container);
    if (!plugin) return Fail(L"The plug-in file is damaged.", source);
    const bool ok = CreateParentFolders(target) && WriteWhole(target, plugin, size);
    free(plugin);
    if (!ok) return Fail(L"The plug-in cannot be written to its folder:", target);
    return 0;
}
