/*
 * Loads the program's settings at the start, fills gaps with defaults and writes them back later.
 * Most values pass through a settings table, while the proxy password takes its own route because
 * it is encrypted for the registry. Loading also resolves the librarian and preview folders,
 * creates them if needed, and prepares the drawing patterns and search criteria that depend on the
 * settings. Saving does nothing until a load has completed.
 */
#include "shell/SettingsStore.h"
#include "common/DrawPrimitives.h"
#include "common/PathUtils.h"
#include "common/TempFiles.h"
#include "fx/WinApp.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "globals/SearchState.h"
#include <ctime>
#include <shlobj.h>
#include <wincrypt.h>
#include <vector>

namespace {

const LPCWSTR kInternet = u"Internet Access";
const LPCWSTR kPasswordValue = u"ProxyAuthenticationPassword";

CString WithBackslash(CString path)
{
    if (!path.IsEmpty() && path[path.GetLength() - 1] != u'\\') path += u"\\";
    return path;
}

// Returns an empty string when the folder is unknown or has no file-system path, so callers supply
// their own fallback.
CString SpecialFolder(int csidl)
{
    LPITEMIDLIST list = nullptr;
    CString path;
    if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, csidl, &list)) && list) {
        WCHAR buffer[MAX_PATH] = {};
        if (SHGetPathFromIDListW(list, buffer)) path = buffer;
        CoTaskMemFree(list);
    }
    return path;
}

// Returns null on failure; otherwise the caller must close the key. Reading opens without
// creating, so a missing section is not left behind as an empty key.
HKEY OpenMakerKey(LPCWSTR section, REGSAM access, bool create)
{
    HKEY key = nullptr;
    const CString path = g_makerRegistryKey + u"\\" + section;
    LONG r = create ? RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, access, nullptr, &key, nullptr)
                    : RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, access, &key);
    return r == ERROR_SUCCESS ? key : nullptr;
}

void EnsureFolder(const CString& folder)
{
    if (!folder.IsEmpty() && !FolderExists(folder)) CreateFolderPath(folder);
}

}  // namespace

CString GetDocumentsFolder()
{
    CString documents = SpecialFolder(CSIDL_PERSONAL);
    if (documents.IsEmpty()) documents = u"C:\\My Documents";
    return WithBackslash(documents);
}

// The documents folder must end with a backslash. An empty location is replaced by the default in
// the caller's variable as well. "D:\Icons" and "\\server\share" count as full paths by their
// second character and are returned with a closing backslash; "Icons" leads to the default folder,
// but the stored text is left alone.
CString ResolveLibrarianRoot(CString& location, const CString& documents)
{
    if (location.IsEmpty()) {
        location = documents + u"Quelvar Librarian";
        return location + u"\\";
    }
    const CString withSlash = WithBackslash(location);
    if (withSlash.GetLength() >= 2 && (withSlash[1] == u':' || withSlash[1] == u'\\')) return withSlash;
    return documents + u"Quelvar Librarian\\";
}

int GetUseProxyAuthentication()
{
    const CString text = ReadMakerSetting(kInternet, u"UseProxyAuthentication");
    return static_cast<int>(ParseSettingNumber(text));
}

void SetUseProxyAuthentication()
{
    CString text;
    text.Format(u"%d", AppSettings.useProxyAuthentication);
    WriteMakerSetting(kInternet, u"UseProxyAuthentication", text);
}

// Returns an empty string when the value is missing, too large or cannot be decrypted, so the
// caller cannot tell these cases from an empty password.
CString ReadProxyPassword()
{
    HKEY key = OpenMakerKey(kInternet, KEY_READ, false);
    if (!key) return CString();
    CString password;
    DWORD type = 0, size = 0;
    // The first query fetches only the size, which is capped before memory is reserved for it.
    if (RegQueryValueExW(key, kPasswordValue, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && size <= 65536) {
        std::vector<BYTE> data(size + sizeof(WCHAR), 0);
        DWORD got = size;
        if (RegQueryValueExW(key, kPasswordValue, nullptr, &type, data.data(), &got) == ERROR_SUCCESS) {
            if (type == REG_SZ) {
                // left by an earlier version in clear: taken as it stands, protected at the next save
                const LPCWSTR text = reinterpret_cast<LPCWSTR>(data.data());
                int n = 0;
                while (n < static_cast<int>(got / sizeof(WCHAR)) && text[n]) ++n;
                password = CString(text, n);
            } else if (type == REG_BINARY && got > 0) {
                DATA_BLOB in = {got, data.data()};
                DATA_BLOB out = {};
                // With prompts forbidden the call fails instead of showing a window. The data is
                // bound to the Windows user who protected it, so a value copied from another
                // account yields an empty password.
                if (CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
                    // The length comes from the byte count, as the password is stored without a
                    // terminator: 12 bytes give 6 characters.
                    password = CString(reinterpret_cast<LPCWSTR>(out.pbData), static_cast<int>(out.cbData / sizeof(WCHAR)));
                    SecureZeroMemory(out.pbData, out.cbData);
                    LocalFree(out.pbData);
                }
            }
        }
        // The buffer may hold a clear-text password from the REG_SZ case, so it is wiped before it
        // is released.
        SecureZeroMemory(data.data(), data.size());
    }
    RegCloseKey(key);
    return password;
}

// Encrypts before the key is opened, so a failed encryption leaves the stored value untouched. A
// null or empty password is written as a value of zero bytes, which the reader turns back into an
// empty string.
BOOL WriteProxyPassword(LPCWSTR password)
{
    const int length = password ? lstrlenW(password) : 0;
    std::vector<BYTE> stored;
    if (length > 0) {
        DATA_BLOB in = {static_cast<DWORD>(length * sizeof(WCHAR)),
                        reinterpret_cast<BYTE*>(const_cast<LPWSTR>(password))};
        DATA_BLOB out = {};
        if (!CryptProtectData(&in, u"", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return FALSE;
        stored.assign(out.pbData, out.pbData + out.cbData);
        LocalFree(out.pbData);
    }
    HKEY key = OpenMakerKey(kInternet, KEY_WRITE, true);
    if (!key) return FALSE;
    // Setting the value also sets its type, so a clear-text REG_SZ is replaced by the encrypted
    // binary form.
    const LONG r = RegSetValueExW(key, kPasswordValue, 0, REG_BINARY, stored.empty() ? nullptr : stored.data(),
                                  static_cast<DWORD>(stored.size()));
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

void LoadSettings(CWinApp& app)
{
    AppSettingsValues& s = AppSettings;
    LoadSettingsTable(app, s, g_darkMode);
    s.proxyAuthenticationPassword = ReadProxyPassword();

    // the librarian's one-time upgrade runs once: the mark is set as soon as it was seen clear
    if (s.librarianUpgradeDone == 0) app.WriteProfileInt(u"specs", u"LibrarianUpgradeDone", 1);

    // The index is meaningful only together with its file, so both get defaults at once; a stored
    // file name keeps its stored index.
    if (s.emptyTrashDirIconFileName.IsEmpty()) {
        s.emptyTrashDirIconFileName = g_programFolder + u"qvlibico.dll";
        s.emptyTrashDirIconIndex = 1;
    }
    if (s.fullTrashDirIconFileName.IsEmpty()) {
        s.fullTrashDirIconFileName = g_programFolder + u"qvlibico.dll";
        s.fullTrashDirIconIndex = 2;
    }

    // Must run before the default directories below, which append to g_librarianRoot and rely on
    // its closing backslash.
    g_librarianRoot = ResolveLibrarianRoot(s.librarianLocation, GetDocumentsFolder());
    EnsureFolder(g_librarianRoot);

    if (s.previewTempDir.IsEmpty()) {
        // Falls back to the work folder when Windows reports no local application data folder.
        CString base = SpecialFolder(CSIDL_LOCAL_APPDATA);
        if (base.IsEmpty()) base = g_workFolder;
        s.previewTempDir = WithBackslash(base) + u"Quelvar\\Temporary Preview Files";
    }
    EnsureFolder(s.previewTempDir);

    if (s.currentOpenDirectory.IsEmpty()) s.currentOpenDirectory = g_librarianRoot + u"Icons";
    if (s.currentImportDirectory.IsEmpty()) s.currentImportDirectory = u"C:\\";
    if (s.currentExportDirectory.IsEmpty()) s.currentExportDirectory = u"C:\\";
    if (s.lastFolderIconFile.IsEmpty()) s.lastFolderIconFile = g_librarianRoot + u"Icons\\folders.icl";
    if (s.lastDriveIconFile.IsEmpty()) s.lastDriveIconFile = g_librarianRoot + u"Icons\\drives.icl";

    RebuildTransparentBackgrounds();
    UpdateTransparencyPatterns();
    // the computer search starts from the stored pattern, folder and type, dates of the run
    InitComputerSearchCriteria(static_cast<int64_t>(time(nullptr)));
    // Set last, so that a save requested before loading has finished cannot overwrite the stored
    // settings with incomplete values.
    g_settingsLoaded = TRUE;
}

void SaveSettings(CWinApp& app)
{
    if (!g_settingsLoaded) return;
    // Comes before the table is written, so that changes it makes to AppSettings go out in the
    // same save.
    StoreComputerSearchSettings();
    SaveSettingsTable(app, AppSettings);
    WriteProxyPassword(AppSettings.proxyAuthenticationPassword);
}
