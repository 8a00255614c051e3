/*
 * Picks the interface language at start-up and keeps the resource handle, g_resourceModule and
 * g_uiLanguage in step with it. InitProgramFolder has to run before LoadLanguageDll, because
 * module paths are built on g_programFolder. LoadLanguageDll turns a setting or a Windows language
 * into a code, checks the module's version and either switches to it or falls back to English. A
 * refusal is remembered in two globals, which ReportOutdatedLanguageModule later shows and clears.
 */
#include "shell/LanguageModules.h"
#include "fx/Resource.h"
#include "fx/WinApp.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "resources/settings_ids.h"
#include "shell/dialogs/LanguageErrorDialog.h"
#include <vector>

namespace {

// Indexed by language code, so the order is fixed. A new entry also needs the upper bound in
// LanguageModuleFileName raised.
const LPCWSTR kModuleFiles[29] = {
    nullptr,       nullptr,       u"ResFra.dll", u"ResIta.dll", u"ResEsp.dll", u"ResGer.dll", nullptr,
    u"ResDut.dll", u"ResNor.dll", u"ResFin.dll", u"ResDan.dll", u"ResPor.dll", u"ResRus.dll", u"ResSwe.dll",
    u"ResChs.dll", u"ResCro.dll", u"ResBul.dll", u"ResGre.dll", u"ResHeb.dll", u"ResHun.dll", u"ResJap.dll",
    u"ResKor.dll", u"ResPol.dll", u"ResSer.dll", u"ResSlo.dll", u"ResSln.dll", u"ResUkr.dll", u"ResCht.dll",
    u"ResAra.dll",
};

struct UserLanguage { int primary, code; };
// Pairs Windows primary language ids with codes: German, 0x07, gives 5 and so ResGer.dll. Czech,
// 0x05, gives 6, which has no module and ends in English.
const UserLanguage kUserLanguages[] = {
    {0x01, 28}, {0x02, 16}, {0x04, 14}, {0x05, 6},  {0x06, 10}, {0x07, 5},  {0x08, 17}, {0x0A, 4},
    {0x0B, 9},  {0x0C, 2},  {0x0D, 18}, {0x0E, 19}, {0x10, 3},  {0x11, 20}, {0x12, 21}, {0x13, 7},
    {0x14, 8},  {0x15, 22}, {0x16, 11}, {0x19, 12}, {0x1A, 23}, {0x1B, 24}, {0x1D, 13}, {0x22, 26},
    {0x24, 25},
};

LanguageErrorHook s_errorHook = nullptr;

void UseEnglish()
{
    g_resourceModule = nullptr;
    AfxSetResourceHandle(AfxGetInstanceHandle());
    g_uiLanguage = 1;
}

}  // namespace

CString ProgramFolderFromModulePath(LPCWSTR modulePath)
{
    CString path(modulePath ? modulePath : u"");
    const int slash = path.ReverseFind(u'\\');
    return slash < 0 ? path : path.Left(slash + 1);
}

void InitProgramFolder()
{
    std::vector<WCHAR> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return;
        // A result equal to the buffer size means the path was cut. The buffer doubles from 260 up
        // to 33280 units before the search gives up and leaves g_programFolder as it was.
        if (n < buffer.size()) break;
        if (buffer.size() >= 32768) return;
        buffer.resize(buffer.size() * 2);
    }
    g_programFolder = ProgramFolderFromModulePath(buffer.data());
}

int LanguageCodeForUserLanguage(LANGID userLanguage)
{
    // The low ten bits hold the primary language, so regional variants share a module: Austrian
    // German 0x0C07 becomes 0x07.
    const int primary = userLanguage & 0x3FF;
    for (const UserLanguage& l : kUserLanguages)
        if (l.primary == primary) return l.code;
    return 1;
}

LPCWSTR LanguageModuleFileName(int code) { return code >= 0 && code <= 28 ? kModuleFiles[code] : nullptr; }

CString GetLanguageDllName(int code)
{
    const LPCWSTR file = LanguageModuleFileName(code);
    return file ? g_programFolder + file : CString();
}

BOOL GetLanguageDllVersion(LPCWSTR path)
{
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &handle);
    if (size == 0) return FALSE;
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(path, 0, size, block.data())) return FALSE;
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), u"\\", reinterpret_cast<void**>(&info), &length) || !info ||
        length < sizeof(VS_FIXEDFILEINFO))
        return FALSE;
    const int major = HIWORD(info->dwFileVersionMS), minor = LOWORD(info->dwFileVersionMS);
    const int third = HIWORD(info->dwFileVersionLS);
    if (major == 0) return FALSE;
    CString text, expected;
    // File version 3.1.2 becomes "03.12".
    text.Format(u"%02d.%d%d", major, minor, third);
    AfxLoadString(IDS_PROGRAM_VERSION, expected);
    return !expected.IsEmpty() && text == expected;
}

void LoadLanguageDll(int settingCode, LANGID userLanguage)
{
    // The previous module goes first, so that the version text compared below comes from the
    // program's own resources.
    FreeLanguageDll();
    g_languageDllOutdated = FALSE;
    g_languageName.Empty();
    int code = settingCode == 0 ? LanguageCodeForUserLanguage(userLanguage) : settingCode;
    // Runs at most twice: a refused code 14 is retried as 27, and a refused 27 ends the loop as
    // outdated.
    while (code != 1) {
        const CString path = GetLanguageDllName(code);
        if (path.IsEmpty()) break;
        if (GetLanguageDllVersion(path)) {
            // by its full path only: a module of that name elsewhere on the search path is never taken
            HMODULE module = LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
            if (!module) break;
            g_resourceModule = module;
            AfxSetResourceHandle(module);
            g_uiLanguage = code;
            // The default layout applies to windows created afterwards, so this must run before
            // the main window is made.
            if (code == 18 || code == 28) SetProcessDefaultLayout(LAYOUT_RTL);
            return;
        }
        if (code == 14) {
            code = 27;
            continue;
        }
        g_languageDllOutdated = TRUE;
        CString name;
        AfxLoadString(IDS_LANGUAGE_NAME_FIRST + code, name);
        g_languageName = name;
        break;
    }
    UseEnglish();
}

void FreeLanguageDll()
{
    if (g_resourceModule) {
        // The handle is copied because UseEnglish clears the global. English goes back before the
        // module is freed, so that no resource lookup reaches an unloaded module.
        HMODULE module = g_resourceModule;
        UseEnglish();
        FreeLibrary(module);
    }
}

LanguageErrorHook SetLanguageErrorHook(LanguageErrorHook hook)
{
    LanguageErrorHook old = s_errorHook;
    s_errorHook = hook;
    return old;
}

void ReportOutdatedLanguageModule(CWinApp& app, CWnd* parent)
{
    if (!g_languageDllOutdated) return;
    CString version;
    AfxLoadString(IDS_PROGRAM_VERSION_SHOWN, version);
    if (s_errorHook) {
        s_errorHook(g_languageName, version);
    } else {
        CDialLngDllVersionError dialog(g_languageName, version, parent);
        dialog.DoModal();
    }
    // Clearing the flag makes a second call do nothing, and the stored 1 keeps the next start from
    // trying the refused module again.
    g_languageDllOutdated = FALSE;
    AppSettings.appLanguage = 1;
    app.WriteProfileInt(u"prefs", u"AppLanguage", 1);
}
