// Dark mode on Windows 10 and 11: the unpublished dark-mode entry points of the visual-styles
// library (taken by ordinal at run time), the window theme that matches each control class, the
// replacement that gives common controls dark scroll bars, and the darkening step of theme colours.
#pragma once
#include <windows.h>

class CWnd;
// Wine's uxtheme.h declares its functions without C linkage for C++.
extern "C" {
#include <uxtheme.h>
}

// Set by InitDarkModeSupport: every entry point it needs was bound and the application was
// allowed dark mode.
extern bool g_darkModeSupported;
// Set by InitDarkModeSupport: Windows says applications should use dark mode and high contrast
// is off.
extern bool g_systemPrefersDark;
// The Windows build number as the system reports it (low 28 bits); 0 before InitDarkModeSupport.
extern DWORD g_windowsBuildNumber;

// The dark-mode entry points of uxtheme.dll, by ordinal. All null unless every one was found.
using OpenNcThemeDataFn = HTHEME(WINAPI*)(HWND window, LPCWSTR classList);       // 49
using RefreshImmersiveColorPolicyStateFn = void(WINAPI*)();                      // 104
using ShouldAppsUseDarkModeFn = bool(WINAPI*)();                                 // 132
using AllowDarkModeForWindowFn = bool(WINAPI*)(HWND window, bool allow);          // 133
using SetPreferredAppModeFn = int(WINAPI*)(int mode);                            // 135
using IsDarkModeAllowedForWindowFn = bool(WINAPI*)(HWND window);                 // 137

struct DarkModeEntryPoints {
    OpenNcThemeDataFn openNcThemeData;
    RefreshImmersiveColorPolicyStateFn refreshImmersiveColorPolicyState;
    ShouldAppsUseDarkModeFn shouldAppsUseDarkMode;
    AllowDarkModeForWindowFn allowDarkModeForWindow;
    // Ordinal 135: below build 18362 it allows dark mode for the whole application (argument
    // TRUE); from 18362 on it sets the preferred application mode (argument 1, allow dark).
    SetPreferredAppModeFn setPreferredAppMode;
    IsDarkModeAllowedForWindowFn isDarkModeAllowedForWindow;
};
extern DarkModeEntryPoints g_darkModeApi;

// What InitDarkModeSupport asks of the system. The real calls go to ntdll, uxtheme and
// SystemParametersInfoW; tests hand in their own table to drive every decision.
using RtlGetNtVersionNumbersFn = void(WINAPI*)(DWORD* major, DWORD* minor, DWORD* build);
struct DarkModeSystemCalls {
    RtlGetNtVersionNumbersFn getNtVersionNumbers;  // null when ntdll lacks it
    HMODULE (*loadUxTheme)();                      // uxtheme.dll from the system folder, or null
    FARPROC (*getOrdinal)(HMODULE module, WORD ordinal);
    bool (*highContrastOn)();                      // a failed query counts as off
};
DarkModeSystemCalls RealDarkModeSystemCalls();

// Finds the Windows build, binds the dark-mode entry points when the build is one known to have
// them, allows the application dark mode and asks whether Windows prefers it. Silent on failure.
void InitDarkModeSupport();
void InitDarkModeSupportWith(const DarkModeSystemCalls& calls);

// Whether Windows gives programs a dark mode for what it draws (frames, scroll bars, common
// controls): InitDarkModeSupport bound its entry points. Runs InitDarkModeSupport once when
// start-up has not.
bool SystemOffersDarkMode();

// True for the Windows 10/11 builds whose uxtheme holds the dark-mode entry points.
bool IsDarkModeBuild(DWORD major, DWORD minor, DWORD build);

// The window theme a control of that class gets in dark mode; null for progress bars, which keep
// their light look. dialogChild selects the table of DarkThemeChildProc (date-time pickers there
// get "DarkMode_Explorer" instead of "CFD").
LPCWSTR DarkThemeNameForClass(LPCWSTR className, bool dialogChild);

// Gives the window the immersive dark frame and its class's dark theme; nothing unless g_darkMode.
void ApplyDarkThemeToHwnd(HWND window);
// The same for a window object; nothing for a null object.
void ApplyDarkThemeToWindow(CWnd* window);

// EnumChildWindows callbacks. DarkThemeChildProc themes one child of a dialog (no frame
// attribute); AllowDarkChildProc allows dark mode for the child (when supported) and themes it,
// nothing when owner is 0. Both return TRUE.
BOOL CALLBACK DarkThemeChildProc(HWND child, LPARAM dialog);
BOOL CALLBACK AllowDarkChildProc(HWND child, LPARAM owner);

// Replacement of ordinal 49 inside comctl32: the plain "ScrollBar" theme becomes the dark one.
HTHEME WINAPI DarkScrollBarThemeHook(HWND window, LPCWSTR classList);
// Redirects comctl32's delay-loaded import of uxtheme ordinal 49 to DarkScrollBarThemeHook.
// False (and nothing patched) when ordinal 49 is not bound or comctl32 has no such import.
bool InstallDarkScrollBarThemeHook();
// The import-address slot of the image's delay-load import of dllName (compared without regard
// to case) by that ordinal, or null. The image is a module mapped in memory.
void** FindDelayImportSlotByOrdinal(HMODULE image, const char* dllName, WORD ordinal);

// Darkens each channel by step nineteenths (truncating); the top byte is dropped.
COLORREF ShadeColor(COLORREF color, int step);
