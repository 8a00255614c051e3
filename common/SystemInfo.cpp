/*
 * Wraps Windows calls and adds the searching, range checks and arithmetic around them. Registry
 * reads go through RegKey, which closes its handle when the scope ends. Both key searches recurse
 * through AnySubKey, extending the parent's path and opening it anew from HKEY_LOCAL_MACHINE, and
 * a match is read by ReadRegistryString, which relies on the caller's buffer being
 * REGISTRY_STRING_UNITS long. The window, menu and image functions share no state with these.
 */
#include "common/SystemInfo.h"
#include "fx/FxString.h"
#include "fx/Resource.h"
#include "resources/common_ids.h"
#include <shlobj.h>

namespace {

// Keys and values of one level that are searched.
const DWORD kMaxEnumerated = 256;
const DWORD kRegistryStringBytes = 259;  // 128 characters and the terminator fit

// Closes a registry key on every way out.
class RegKey {
public:
    RegKey(HKEY root, LPCWSTR subKey, REGSAM access)
    {
        if (RegOpenKeyExW(root, subKey, 0, access, &m_key) != ERROR_SUCCESS) m_key = nullptr;
    }
    ~RegKey()
    {
        if (m_key) RegCloseKey(m_key);
    }
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

// Name of sub-key index of key (names are at most 255 units); the registry call's result.
LONG EnumSubKey(HKEY key, DWORD index, WCHAR (&name)[256])
{
    // The call overwrites length with the name's own length, so it has to start at 256 each time.
    DWORD length = 256;
    return RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
}

CString Child(LPCWSTR subKey, LPCWSTR name) { return CString(subKey) + u"\\" + name; }

}  // namespace

BOOL WriteUserRegistryString(LPCWSTR subKey, LPCWSTR valueName, LPCWSTR text)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return FALSE;
    const CString value(text ? text : u"");
    // The stored size is in bytes and takes in the terminator: "ab" is written as 6 bytes.
    const LONG rc = RegSetValueExW(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()),
                                   (value.GetLength() + 1) * sizeof(WCHAR));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

BOOL ReadRegistryString(HKEY root, LPCWSTR subKey, LPCWSTR valueName, LPWSTR buffer)
{
    if (!buffer) return FALSE;
    RegKey key(root, subKey, KEY_QUERY_VALUE);
    if (!key.get()) return FALSE;
    DWORD type = 0, bytes = kRegistryStringBytes;
    if (RegQueryValueExW(key.get(), (valueName && *valueName) ? valueName : nullptr, nullptr, &type,
                         reinterpret_cast<BYTE*>(buffer), &bytes) != ERROR_SUCCESS)
        return FALSE;
    // A value may be stored without its terminator: 6 bytes of "abc" put the zero at index 3. The
    // largest size, 259, gives index 129, the last unit of the caller's buffer.
    buffer[bytes / sizeof(WCHAR)] = 0;
    return TRUE;
}

namespace {

// Calls visit(name) for the first 256 sub-keys of key until it returns true.
template <typename Visit>
bool AnySubKey(HKEY key, Visit visit)
{
    for (DWORD i = 0; i < kMaxEnumerated; ++i) {
        WCHAR name[256];
        const LONG rc = EnumSubKey(key, i, name);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        // A sub-key that fails to enumerate for another reason is passed over and the next index
        // is tried.
        if (rc == ERROR_SUCCESS && visit(name)) return true;
    }
    return false;
}

}  // namespace

BOOL FindApplicationPathValue(LPCWSTR subKey, LPWSTR buffer)
{
    RegKey key(HKEY_LOCAL_MACHINE, subKey, KEY_READ);
    if (!key.get()) return FALSE;
    // The values of this key come before its sub-keys, and lstrcmpW makes the match
    // case-sensitive. A match that cannot be read returns FALSE here without looking deeper, while
    // the level above goes on with its next sub-key.
    for (DWORD i = 0; i < kMaxEnumerated; ++i) {
        WCHAR name[256];
        DWORD length = 256;
        const LONG rc = RegEnumValueW(key.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        if (rc == ERROR_SUCCESS && lstrcmpW(name, u"ApplicationPath") == 0)
            return ReadRegistryString(HKEY_LOCAL_MACHINE, subKey, name, buffer);
    }
    return AnySubKey(key.get(), [&](LPCWSTR name) { return FindApplicationPathValue(Child(subKey, name), buffer) != FALSE; });
}

BOOL FindPluginPathKey(LPCWSTR subKey, LPWSTR buffer)
{
    RegKey key(HKEY_LOCAL_MACHINE, subKey, KEY_READ);
    if (!key.get()) return FALSE;
    // The search stops at the first key named "PluginPath", whether or not its value reads.
    BOOL found = FALSE;
    AnySubKey(key.get(), [&](LPCWSTR name) {
        const CString child = Child(subKey, name);
        if (lstrcmpW(name, u"PluginPath") == 0) {
            found = ReadRegistryString(HKEY_LOCAL_MACHINE, child, nullptr, buffer);
            return true;
        }
        // A FALSE from below, even one from a "PluginPath" key whose value did not read, lets this
        // level try its next sub-key.
        found = FindPluginPathKey(child, buffer);
        return found != FALSE;
    });
    return found;
}

BOOL Is64BitWindows()
{
#ifdef _WIN64
    return TRUE;  // a 64-bit program runs on 64-bit Windows only
#else
    HMODULE kernel = GetModuleHandleW(u"kernel32.dll");
    if (!kernel) return FALSE;
    typedef UINT(WINAPI * GetWow64DirFn)(LPWSTR, UINT);
    auto getDir = reinterpret_cast<GetWow64DirFn>(GetProcAddress(kernel, "GetSystemWow64DirectoryW"));
    if (!getDir) return FALSE;
    WCHAR dir[512];
    if (getDir(dir, 512)) return TRUE;
    // On 32-bit Windows the function exists but fails with this code, so a failure for another
    // reason still means 64-bit.
    return GetLastError() != ERROR_CALL_NOT_IMPLEMENTED;
#endif
}

BOOL IsWindowsVersionAtLeast(int minor)
{
    OSVERSIONINFOEXW info = {};
    info.dwOSVersionInfoSize = sizeof info;
    info.dwMajorVersion = 6;
    info.dwMinorVersion = minor;
    info.wServicePackMajor = 0;
    DWORDLONG mask = 0;
    // The fields are compared in order of weight, so a greater major version passes whatever its
    // minor version is.
    mask = VerSetConditionMask(mask, VER_MAJORVERSION, VER_GREATER_EQUAL);
    mask = VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
    mask = VerSetConditionMask(mask, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
    return VerifyVersionInfoW(&info, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR, mask);
}

void CenterWindowOnDesktop(HWND window)
{
    RECT w, d;
    if (!GetWindowRect(window, &w) || !GetWindowRect(GetDesktopWindow(), &d)) return;
    const int width = w.right - w.left, height = w.bottom - w.top;
    // An 800 x 600 window on a 1920 x 1080 desktop goes to 960 - 400 = 560 and 540 - 300 = 240.
    int x = d.left + (d.right - d.left) / 2 - width / 2;
    int y = d.top + (d.bottom - d.top) / 2 - height / 2;
    if (x <= 0) x = 5;
    if (y <= 0) y = 5;
    if (d.right - x - width <= 0) x = d.right - width - 5;
    if (d.bottom - y - height <= 0) y = d.bottom - height - 5;
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HMENU LoadContextMenu(HMENU& menu, int n)
{
    menu = nullptr;
    // Negative numbers need their own test, because -3 / 5 is 0 and would pass the range check on
    // id.
    if (n < 0) return nullptr;
    const int id = IDR_CONTEXT_MENU_FIRST + n / 5;
    if (id > IDR_CONTEXT_MENU_LAST) return nullptr;
    menu = LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id));
    if (!menu) return nullptr;
    HMENU popup = GetSubMenu(menu, n % 5);
    if (!popup) {
        DestroyMenu(menu);
        menu = nullptr;
    }
    return popup;
}

int CALLBACK BrowseFolderInitCallback(HWND window, UINT message, LPARAM, LPARAM data)
{
    // TRUE tells the dialog that data is a path string and not an item list.
    if (message == BFFM_INITIALIZED) SendMessageW(window, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
}

BOOL DetectImageStripLayout(HGLOBAL packedBitmap, int* columns, int* rows)
{
    if (!packedBitmap || !columns || !rows) return FALSE;
    // The 12 bytes of the smallest header also cover the furthest read below, the height at offset
    // 8.
    if (GlobalSize(packedBitmap) < sizeof(BITMAPCOREHEADER)) return FALSE;
    const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(packedBitmap));
    if (!bytes) return FALSE;
    static_assert(sizeof(LONG) == 4, "header fields are 32-bit");
    LONG w = 0, h = 0;
    DWORD headerSize;
    memcpy(&headerSize, bytes, 4);
    if (headerSize == sizeof(BITMAPCOREHEADER)) {
        WORD cw, ch;
        memcpy(&cw, bytes + 4, 2);
        memcpy(&ch, bytes + 6, 2);
        w = cw;
        h = ch;
    } else {
        memcpy(&w, bytes + 4, 4);
        memcpy(&h, bytes + 8, 4);
    }
    GlobalUnlock(packedBitmap);

    if (h == 15) h = 16;  // 16-pixel images stored 15 rows high
    if (w <= 0 || h <= 0 || w == h || h > 128) return FALSE;
    // c is the whole-number ratio of the sides: 64 x 16 gives 4, and 64 == 16 * 4 means 4 columns
    // in 1 row.
    const LONG c = (w > h ? w : h) / (w > h ? h : w);
    if (c <= 1) return FALSE;
    if (w == h * c) {
        *columns = c;
        *rows = 1;
        return TRUE;
    }
    if (h == w * c) {
        *columns = 1;
        *rows = c;
        return TRUE;
    }
    // Grids are tried with the fewest rows first, then the fewest columns, for cells of 16 pixels
    // or more. For 80 x 32 with i = 2, j = 2 to 4 give cells of 40, 26 and 20, which miss the
    // height; j = 5 gives 16, and 2 * 16 == 32.
    for (int i = 2; i <= 20; ++i) {
        for (int j = 2; j <= 20; ++j) {
            const LONG cell = w / j;
            if (cell > 15 && i * cell == h) {
                *columns = j;
                *rows = i;
                return TRUE;
            }
        }
    }
    return FALSE;
}
