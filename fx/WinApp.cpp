// CWinApp: the application's identity and its profile in the registry.
#include "fx/WinApp.h"
#include "fx/LargeBlocks.h"
#include "fx/Resource.h"
#include "fx/DocTemplate.h"
#include "fx/RecentFileList.h"
#include <cstring>
#include <mutex>

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

// The size limit of one profile value read: far above any setting, and it keeps a damaged
// registry value from making us allocate without bound.
const DWORD kMaxProfileValue = 16 * 1024 * 1024;

// Opens a key below HKEY_CURRENT_USER for reading and writing, creating it when missing.
HKEY CreateUserKey(LPCWSTR path)
{
    HKEY key = nullptr;
    DWORD disp = 0;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr,
                        &key, &disp) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

// The key of the section read last, kept open: the settings are read section after section, and
// opening and closing the key around each value made three of the four calls to Wine's server
// that reading one value took (some thousand at start-up). Writes go through keys of their own,
// and the open key sees them. A section deleted since it was opened answers ERROR_KEY_DELETED
// and is opened anew (it may have been made again meanwhile).
struct ReadKeyCache {
    std::mutex lock;
    CString path;
    HKEY key = nullptr;
    void Forget()
    {
        if (key) RegCloseKey(key);
        key = nullptr;
        path.Empty();
    }
};

ReadKeyCache& ReadKeys()
{
    static ReadKeyCache* cache = new ReadKeyCache;   // never freed: profile reads may come late at exit
    return *cache;
}

// One value of an open key: most fit a small buffer and take one call; a larger one is asked
// for again with its size (bounded by kMaxProfileValue).
LONG QueryValue(HKEY key, LPCWSTR entry, DWORD& type, std::vector<BYTE>& data)
{
    BYTE inPlace[512];
    DWORD size = sizeof inPlace;
    LONG r = RegQueryValueExW(key, entry, nullptr, &type, inPlace, &size);
    if (r == ERROR_SUCCESS) {
        data.assign(inPlace, inPlace + size);
        return r;
    }
    if (r != ERROR_MORE_DATA) return r;
    if (size > kMaxProfileValue) return ERROR_MORE_DATA;
    data.resize(size);
    r = RegQueryValueExW(key, entry, nullptr, &type, data.data(), &size);
    if (r == ERROR_SUCCESS) data.resize(size);
    return r;
}

}  // namespace

CWinApp::CWinApp(LPCWSTR lpszAppName)
{
    KeepLargeBlocksForReuse();
    fxinternal::theApp = this;
    m_hInstance = AfxGetInstanceHandle();
    m_hThread = nullptr;   // the main thread's object does not own a thread handle
    m_nThreadID = GetCurrentThreadId();
    m_bAutoDelete = FALSE;

    WCHAR path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    CString exe(path);
    exe = exe.Mid(exe.ReverseFind(u'\\') + 1);
    int dot = exe.Find(u'.');
    if (dot > 0) exe = exe.Left(dot);
    m_strExeName = exe;
    m_strAppName = lpszAppName ? CString(lpszAppName) : exe;
    m_strProfileName = m_strExeName + u".INI";
    m_pszExeName = m_strExeName;
    m_pszAppName = m_strAppName;
    m_pszProfileName = m_strProfileName;
}

CWinApp::~CWinApp()
{
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    for (CDocTemplate* pTemplate : m_templateList) delete pTemplate;
    m_templateList.clear();
    if (m_hDevMode) ::GlobalFree(m_hDevMode);
    if (m_hDevNames) ::GlobalFree(m_hDevNames);
    if (fxinternal::theApp == this) fxinternal::theApp = nullptr;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    SaveStdProfileSettings();
    return static_cast<int>(m_msgCur.wParam);
}

void CWinApp::SetRegistryKey(LPCWSTR lpszRegistryKey)
{
    m_strRegistryKey = lpszRegistryKey;
    m_strProfileName = m_strAppName;
    m_pszRegistryKey = m_strRegistryKey;
    m_pszProfileName = m_strProfileName;
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey)
{
    CString key;
    AfxLoadString(nIDRegistryKey, key);
    SetRegistryKey(key);
}

CString CWinApp::SectionPath(LPCWSTR lpszSection) const
{
    CString path(u"Software\\");
    path += m_strRegistryKey;
    path += u'\\';
    path += m_strProfileName;
    if (lpszSection) {
        path += u'\\';
        path += lpszSection;
    }
    return path;
}

HKEY CWinApp::GetAppRegistryKey()
{
    if (m_strRegistryKey.IsEmpty()) return nullptr;
    return CreateUserKey(SectionPath(nullptr));
}

HKEY CWinApp::GetSectionKey(LPCWSTR lpszSection)
{
    if (m_strRegistryKey.IsEmpty() || !lpszSection) return nullptr;
    return CreateUserKey(SectionPath(lpszSection));
}

BOOL CWinApp::ReadValue(LPCWSTR lpszSection, LPCWSTR lpszEntry, DWORD& type, std::vector<BYTE>& data)
{
    // opened for reading only: reading a setting never creates keys
    if (!lpszSection || !lpszEntry) return FALSE;
    const CString path = SectionPath(lpszSection);
    ReadKeyCache& cache = ReadKeys();
    std::lock_guard<std::mutex> hold(cache.lock);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!cache.key || cache.path != path) {
            cache.Forget();
            HKEY key = nullptr;
            if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
            cache.key = key;
            cache.path = path;
        }
        const LONG r = QueryValue(cache.key, lpszEntry, type, data);
        if (r != ERROR_KEY_DELETED) return r == ERROR_SUCCESS;
        cache.Forget();
    }
    return FALSE;
}

UINT CWinApp::GetProfileInt(LPCWSTR lpszSection, LPCWSTR lpszEntry, int nDefault)
{
    if (m_strRegistryKey.IsEmpty())
        return ::GetPrivateProfileIntW(lpszSection, lpszEntry, nDefault, m_pszProfileName);
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!ReadValue(lpszSection, lpszEntry, type, data) || type != REG_DWORD || data.size() != sizeof(DWORD))
        return static_cast<UINT>(nDefault);
    DWORD v;
    memcpy(&v, data.data(), sizeof v);
    return v;
}

BOOL CWinApp::WriteProfileInt(LPCWSTR lpszSection, LPCWSTR lpszEntry, int nValue)
{
    if (m_strRegistryKey.IsEmpty()) {
        CString text;
        text.Format(u"%d", nValue);
        return ::WritePrivateProfileStringW(lpszSection, lpszEntry, text, m_pszProfileName);
    }
    HKEY key = GetSectionKey(lpszSection);
    if (!key) return FALSE;
    DWORD v = static_cast<DWORD>(nValue);
    LONG r = RegSetValueExW(key, lpszEntry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCWSTR lpszSection, LPCWSTR lpszEntry, LPCWSTR lpszDefault)
{
    if (m_strRegistryKey.IsEmpty()) {
        // the INI reader needs a buffer: grow it until the value fits
        for (DWORD size = 256; size <= kMaxProfileValue / 2; size *= 4) {
            CString value;
            DWORD n = ::GetPrivateProfileStringW(lpszSection, lpszEntry, lpszDefault ? lpszDefault : u"",
                                                 value.GetBuffer(size), size, m_pszProfileName);
            value.ReleaseBuffer(n);
            if (n < size - 1) return value;
        }
        return CString(lpszDefault);
    }
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!ReadValue(lpszSection, lpszEntry, type, data) || (type != REG_SZ && type != REG_EXPAND_SZ))
        return CString(lpszDefault);
    CString value(reinterpret_cast<LPCWSTR>(data.data()), static_cast<int>(data.size() / sizeof(WCHAR)));
    value.ReleaseBuffer();   // stop at the terminator stored with the text
    return value;
}

BOOL CWinApp::WriteProfileString(LPCWSTR lpszSection, LPCWSTR lpszEntry, LPCWSTR lpszValue)
{
    if (m_strRegistryKey.IsEmpty())
        return ::WritePrivateProfileStringW(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
    if (!lpszSection) return FALSE;
    if (!lpszEntry) {
        HKEY app = GetAppRegistryKey();
        if (!app) return FALSE;
        LONG r = RegDeleteTreeW(app, lpszSection);
        RegCloseKey(app);
        return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND;
    }
    HKEY key = GetSectionKey(lpszSection);
    if (!key) return FALSE;
    LONG r;
    if (!lpszValue) {
        r = RegDeleteValueW(key, lpszEntry);
        if (r == ERROR_FILE_NOT_FOUND) r = ERROR_SUCCESS;
    } else {
        size_t units = std::char_traits<char16_t>::length(lpszValue) + 1;
        r = RegSetValueExW(key, lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue),
                           static_cast<DWORD>(units * sizeof(WCHAR)));
    }
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

BOOL CWinApp::GetProfileBinary(LPCWSTR lpszSection, LPCWSTR lpszEntry, BYTE** ppData, UINT* pBytes)
{
    if (!ppData || !pBytes) return FALSE;
    *ppData = nullptr;
    *pBytes = 0;
    DWORD type = 0;
    std::vector<BYTE> data;
    if (m_strRegistryKey.IsEmpty() || !ReadValue(lpszSection, lpszEntry, type, data) || type != REG_BINARY)
        return FALSE;
    BYTE* block = new (std::nothrow) BYTE[data.empty() ? 1 : data.size()];
    if (!block) return FALSE;
    if (!data.empty()) memcpy(block, data.data(), data.size());
    *ppData = block;
    *pBytes = static_cast<UINT>(data.size());
    return TRUE;
}

BOOL CWinApp::WriteProfileBinary(LPCWSTR lpszSection, LPCWSTR lpszEntry, LPBYTE pData, UINT nBytes)
{
    if (m_strRegistryKey.IsEmpty()) return FALSE;
    HKEY key = GetSectionKey(lpszSection);
    if (!key) return FALSE;
    LONG r = RegSetValueExW(key, lpszEntry, 0, REG_BINARY, pData, nBytes);
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}
