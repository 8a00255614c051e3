/*
 * Decides whether the running Windows build offers dark mode, fills one table of uxtheme
 * functions, and gives windows dark themes by class. InitDarkModeSupportWith sets the shared
 * globals and has to succeed before the scroll bar hook can be installed, because the hook
 * forwards to the openNcThemeData pointer in that table. Theming runs through ApplyClassTheme,
 * which asks DarkThemeNameForClass for the theme name. ApplyDarkThemeToHwnd does so only while
 * g_darkMode is set, whereas DarkThemeChildProc does it unconditionally.
 */
#include "common/DarkMode.h"
#include "globals/AppGlobals.h"
#include "fx/Wnd.h"
#include <cstring>
#include <string>

bool g_darkModeSupported = false;
bool g_systemPrefersDark = false;
DWORD g_windowsBuildNumber = 0;
DarkModeEntryPoints g_darkModeApi = {};

namespace {

// Not every SDK names the immersive dark-mode attribute of the desktop window manager.
const DWORD kDwmUseImmersiveDarkMode = 20;

// Builds of Windows 10 and 11 whose uxtheme is known to carry the dark-mode entry points at the
// ordinals used here. 19043 is left out on purpose.
const DWORD kDarkModeBuilds[] = {17763, 18362, 18363, 19041, 19042, 19044, 19045, 22000, 22621, 22631};

HMODULE LoadSystemUxTheme() { return LoadLibraryExW(u"uxtheme.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32); }

FARPROC GetProcByOrdinal(HMODULE module, WORD ordinal)
{
    // GetProcAddress reads its second argument as an ordinal when only the low 16 bits are set,
    // which the WORD parameter guarantees.
    return GetProcAddress(module, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(ordinal)));
}

bool SystemHighContrastOn()
{
    HIGHCONTRASTW hc = {};
    // SystemParametersInfoW needs the structure size filled in beforehand; without it the query
    // fails and high contrast would count as off.
    hc.cbSize = sizeof(hc);
    if (!SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(hc), &hc, 0)) return false;
    return (hc.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

// An ordinal comparison does not depend on the user's language, so class names match the same way
// under every locale. The -1 lengths mean both strings are null-terminated.
bool EqualsNoCase(LPCWSTR a, LPCWSTR b) { return CompareStringOrdinal(a, -1, b, -1, TRUE) == CSTR_EQUAL; }

// Sets the immersive dark-mode attribute through dwmapi when the system has it; the result is
// of no interest (older systems and Wine simply ignore it).
void SetImmersiveDarkFrame(HWND window)
{
    using DwmSetWindowAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
    // The lookup runs on the first call only, and a failed one is remembered as null. The library
    // is not released, which keeps the stored pointer valid.
    static DwmSetWindowAttributeFn setAttribute = [] {
        HMODULE dwm = LoadLibraryExW(u"dwmapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        return dwm ? reinterpret_cast<DwmSetWindowAttributeFn>(GetProcAddress(dwm, "DwmSetWindowAttribute"))
                   : nullptr;
    }();
    if (!setAttribute) return;
    // The attribute is a four-byte BOOL; a C++ bool would pass the wrong size.
    BOOL on = TRUE;
    setAttribute(window, kDwmUseImmersiveDarkMode, &on, sizeof(on));
}

void ApplyClassTheme(HWND window, bool dialogChild)
{
    WCHAR cls[256];
    // If the class name cannot be read, the empty name falls through to the default theme,
    // "DarkMode_Explorer".
    if (!GetClassNameW(window, cls, 256)) cls[0] = 0;
    LPCWSTR theme = DarkThemeNameForClass(cls, dialogChild);
    if (!theme) return;   // progress bars keep their light look
    if (!dialogChild) SetImmersiveDarkFrame(window);
    SetWindowTheme(window, theme, nullptr);
    SendMessageW(window, WM_THEMECHANGED, 0, 0);
}

}  // namespace

DarkModeSystemCalls RealDarkModeSystemCalls()
{
    DarkModeSystemCalls calls = {};
    // ntdll is mapped into every process, so its handle can be looked up without loading it, and
    // there is no reference to release.
    if (HMODULE ntdll = GetModuleHandleW(u"ntdll.dll"))
        calls.getNtVersionNumbers =
            reinterpret_cast<RtlGetNtVersionNumbersFn>(GetProcAddress(ntdll, "RtlGetNtVersionNumbers"));
    calls.loadUxTheme = LoadSystemUxTheme;
    calls.getOrdinal = GetProcByOrdinal;
    calls.highContrastOn = SystemHighContrastOn;
    return calls;
}

bool IsDarkModeBuild(DWORD major, DWORD minor, DWORD build)
{
    if (major != 10 || minor != 0) return false;
    for (DWORD b : kDarkModeBuilds)
        if (build == b) return true;
    // Builds from 24000 to 26100 are accepted without a list entry: 26100 passes, 26101 does not,
    // and 23000 fails because it is neither listed nor in the range.
    return build >= 24000 && build <= 26100;
}

void InitDarkModeSupport() { InitDarkModeSupportWith(RealDarkModeSystemCalls()); }

bool SystemOffersDarkMode()
{
    // A build number of 0 doubles as the "not initialised" mark. If the version function is
    // missing it stays 0, and the next call tries again.
    if (!g_windowsBuildNumber) InitDarkModeSupport();
    return g_darkModeSupported;
}

void InitDarkModeSupportWith(const DarkModeSystemCalls& calls)
{
    // Everything is switched off first, so each early return below leaves dark mode unsupported
    // and the table empty, even after an earlier successful run.
    g_darkModeSupported = false;
    g_systemPrefersDark = false;
    g_darkModeApi = {};
    if (!calls.getNtVersionNumbers) return;
    DWORD major = 0, minor = 0, build = 0;
    calls.getNtVersionNumbers(&major, &minor, &build);
    // The top four bits are not part of the number: 0xF0004A65 becomes 0x4A65, which is 19045.
    // Unmasked, it would match no known build.
    g_windowsBuildNumber = build & 0x0FFFFFFF;
    if (!IsDarkModeBuild(major, minor, g_windowsBuildNumber)) return;

    // The module is not freed, since the function pointers kept in g_darkModeApi point into it.
    HMODULE ux = calls.loadUxTheme ? calls.loadUxTheme() : nullptr;
    if (!ux || !calls.getOrdinal) return;
    // The pointers are collected in a local table, so that the global one is never seen half
    // filled.
    DarkModeEntryPoints api = {};
    api.openNcThemeData = reinterpret_cast<OpenNcThemeDataFn>(calls.getOrdinal(ux, 49));
    api.refreshImmersiveColorPolicyState =
        reinterpret_cast<RefreshImmersiveColorPolicyStateFn>(calls.getOrdinal(ux, 104));
    api.shouldAppsUseDarkMode = reinterpret_cast<ShouldAppsUseDarkModeFn>(calls.getOrdinal(ux, 132));
    api.allowDarkModeForWindow = reinterpret_cast<AllowDarkModeForWindowFn>(calls.getOrdinal(ux, 133));
    api.setPreferredAppMode = reinterpret_cast<SetPreferredAppModeFn>(calls.getOrdinal(ux, 135));
    api.isDarkModeAllowedForWindow = reinterpret_cast<IsDarkModeAllowedForWindowFn>(calls.getOrdinal(ux, 137));
    // A uxtheme that lacks any of them is not the one these ordinals were taken from: whatever it
    // exports at the ordinals that did resolve is some other function, so none of them is kept.
    if (!api.openNcThemeData || !api.refreshImmersiveColorPolicyState || !api.shouldAppsUseDarkMode ||
        !api.allowDarkModeForWindow || !api.setPreferredAppMode || !api.isDarkModeAllowedForWindow)
        return;
    g_darkModeApi = api;
    g_darkModeSupported = true;
    // below 18362 the argument is TRUE (allow dark for the application), from 18362 on it is the
    // preferred mode 1 (allow dark): the same value either way
    g_darkModeApi.setPreferredAppMode(1);
    g_darkModeApi.refreshImmersiveColorPolicyState();
    const bool appsDark = g_darkModeApi.shouldAppsUseDarkMode();
    const bool highContrast = calls.highContrastOn ? calls.highContrastOn() : false;
    // High contrast overrides the dark preference but leaves g_darkModeSupported set, so dark mode
    // can still be available when Windows does not ask for it.
    g_systemPrefersDark = appsDark && !highContrast;
}

LPCWSTR DarkThemeNameForClass(LPCWSTR className, bool dialogChild)
{
    if (!className) className = u"";
    if (EqualsNoCase(className, u"msctls_progress32")) return nullptr;
    if (EqualsNoCase(className, u"button")) return u"DarkMode_Explorer";
    if (EqualsNoCase(className, u"edit") || EqualsNoCase(className, u"combobox")) return u"CFD";
    // A date-time picker in a dialog fails this test and reaches the default at the end.
    if (!dialogChild && EqualsNoCase(className, u"SysDateTimePick32")) return u"CFD";
    if (EqualsNoCase(className, u"SysListView32") || EqualsNoCase(className, u"SysHeader32"))
        return u"DarkMode_ItemsView";
    return u"DarkMode_Explorer";
}

void ApplyDarkThemeToHwnd(HWND window)
{
    if (!window || !g_darkMode) return;
    ApplyClassTheme(window, false);
}

void ApplyDarkThemeToWindow(CWnd* window)
{
    if (window) ApplyDarkThemeToHwnd(window->GetSafeHwnd());
}

BOOL CALLBACK DarkThemeChildProc(HWND child, LPARAM)
{
    // g_darkMode is not tested here, so the code that starts the enumeration has to decide whether
    // theming is wanted.
    ApplyClassTheme(child, true);
    return TRUE;
}

BOOL CALLBACK AllowDarkChildProc(HWND child, LPARAM owner)
{
    if (!owner) return TRUE;
    // Permission is given before the theme, so that it is already in place when the child handles
    // WM_THEMECHANGED.
    if (g_darkModeSupported && g_darkModeApi.allowDarkModeForWindow) g_darkModeApi.allowDarkModeForWindow(child, true);
    ApplyDarkThemeToHwnd(child);
    return TRUE;
}

// comctl32 calls this through the patched import slot, so the signature and calling convention
// must stay those of OpenNcThemeDataFn. The forwarding calls use the pointer bound from uxtheme,
// not the slot, and therefore do not come back here.
HTHEME WINAPI DarkScrollBarThemeHook(HWND window, LPCWSTR classList)
{
    if (!g_darkModeApi.openNcThemeData) return nullptr;
    // exactly "ScrollBar", letter case included; anything else goes through unchanged
    static const char16_t kScrollBar[] = u"ScrollBar";
    if (classList && std::char_traits<char16_t>::length(classList) == 9 &&
        std::char_traits<char16_t>::compare(classList, kScrollBar, 9) == 0)
        return g_darkModeApi.openNcThemeData(nullptr, u"DarkMode_Explorer::ScrollBar");
    return g_darkModeApi.openNcThemeData(window, classList);
}

// Walks the delay-import descriptors to the named DLL, then its name table and address table side
// by side. The result points into the image itself, so it is valid only while the module stays
// loaded.
void** FindDelayImportSlotByOrdinal(HMODULE image, const char* dllName, WORD ordinal)
{
    if (!image || !dllName) return nullptr;
    auto* base = reinterpret_cast<const BYTE*>(image);
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew <= 0 || dos->e_lfanew > 0x10000) return nullptr;
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE || nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR_MAGIC ||
        nt->OptionalHeader.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT)
        return nullptr;
    const DWORD imageSize = nt->OptionalHeader.SizeOfImage;
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT];
    // Comparing with imageSize - rva avoids the overflow that rva + size could have. With an image
    // of 0x1000 bytes, 0x20 bytes at 0xFF0 are refused because only 0x10 remain.
    auto inImage = [imageSize](DWORD rva, DWORD size) { return rva < imageSize && size <= imageSize - rva; };
    if (!dir.VirtualAddress || !inImage(dir.VirtualAddress, dir.Size)) return nullptr;

    const size_t nameLen = strlen(dllName);
    const DWORD count = dir.Size / sizeof(IMAGE_DELAYLOAD_DESCRIPTOR);
    auto* desc = reinterpret_cast<const IMAGE_DELAYLOAD_DESCRIPTOR*>(base + dir.VirtualAddress);
    for (DWORD i = 0; i < count && desc[i].DllNameRVA; ++i) {
        const IMAGE_DELAYLOAD_DESCRIPTOR& d = desc[i];
        if (!inImage(d.DllNameRVA, static_cast<DWORD>(nameLen + 1))) continue;
        const char* name = reinterpret_cast<const char*>(base + d.DllNameRVA);
        // The length includes the terminating null, so a longer name that merely begins with
        // dllName does not match.
        if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, name, static_cast<int>(nameLen) + 1, dllName,
                           static_cast<int>(nameLen) + 1) != CSTR_EQUAL)
            continue;
        // Entry k of the name table says which function is imported, and entry k of the address
        // table holds its address. Searching by the name table works even after the address has
        // been resolved or replaced.
        DWORD intRva = d.ImportNameTableRVA, iatRva = d.ImportAddressTableRVA;
        for (DWORD k = 0;; ++k) {
            const DWORD off = k * sizeof(IMAGE_THUNK_DATA);
            if (!inImage(intRva + off, sizeof(IMAGE_THUNK_DATA)) || !inImage(iatRva + off, sizeof(void*))) break;
            auto* thunk = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + intRva + off);
            if (!thunk->u1.AddressOfData) break;
            // Imports by name lack the ordinal flag and are passed over.
            if (IMAGE_SNAP_BY_ORDINAL(thunk->u1.Ordinal) && IMAGE_ORDINAL(thunk->u1.Ordinal) == ordinal)
                return reinterpret_cast<void**>(const_cast<BYTE*>(base) + iatRva + off);
        }
        return nullptr;
    }
    return nullptr;
}

bool InstallDarkScrollBarThemeHook()
{
    // Without the bound function the hook would have nothing to forward to and would return null
    // for every theme request.
    if (!g_darkModeApi.openNcThemeData) return false;
    HMODULE comctl = LoadLibraryExW(u"comctl32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    void** slot = FindDelayImportSlotByOrdinal(comctl, "uxtheme.dll", 49);
    if (!slot) return false;
    DWORD oldProtect = 0;
    // The slot may lie in a read-only page, so it is made writable just for the one pointer write.
    if (!VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &oldProtect)) return false;
    *slot = reinterpret_cast<void*>(&DarkScrollBarThemeHook);
    // VirtualProtect fails without a place for the previous protection, hence the variable is
    // passed again.
    VirtualProtect(slot, sizeof(void*), oldProtect, &oldProtect);
    return true;
}

COLORREF ShadeColor(COLORREF color, int step)
{
    auto shade = [step](int channel) {
        // A channel of 190 at step 3 gives 190 * 16 / 19 = 160. Step 19 gives black and larger
        // steps are held at 0; a negative step brightens, held at 255.
        int v = channel * (19 - step) / 19;
        return static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v);
    };
    return RGB(shade(GetRValue(color)), shade(GetGValue(color)), shade(GetBValue(color)));
}
