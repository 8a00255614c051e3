// Small services that ask Windows about itself or keep single values in the registry outside
// the application profile: registry strings and searches of a host application's keys, the
// Windows version, centring a window, the numbered context menus, the folder-browse dialog's
// pre-selection and the layout of an image strip or grid.
#pragma once
#include <windows.h>

// Units a caller's buffer for ReadRegistryString holds: 128 characters, the terminator, spare.
#define REGISTRY_STRING_UNITS 130

// Writes text as a REG_SZ value of HKEY_CURRENT_USER\subKey (the key is created when missing).
BOOL WriteUserRegistryString(LPCWSTR subKey, LPCWSTR valueName, LPCWSTR text);
// Reads a string value (an empty or null name reads the key's default value) of at most 128
// characters into buffer (REGISTRY_STRING_UNITS units); FALSE when missing or too long.
BOOL ReadRegistryString(HKEY root, LPCWSTR subKey, LPCWSTR valueName, LPWSTR buffer);
// Searches HKEY_LOCAL_MACHINE\subKey and its keys, depth first, for a value "ApplicationPath".
BOOL FindApplicationPathValue(LPCWSTR subKey, LPWSTR buffer);
// Searches the keys below HKEY_LOCAL_MACHINE\subKey for a key "PluginPath" and reads its
// default value.
BOOL FindPluginPathKey(LPCWSTR subKey, LPWSTR buffer);

BOOL Is64BitWindows();
// Windows is at least version 6.minor.
BOOL IsWindowsVersionAtLeast(int minor);
// Moves the window to the middle of the desktop, at least 5 pixels from its edges where it fits.
void CenterWindowOnDesktop(HWND window);

// Context menu n is pop-up n mod 5 of menu resource 1026 + n / 5 of the current resource
// module. menu receives the loaded menu, which the caller destroys after tracking the pop-up
// (null when nothing was loaded); the result is the pop-up, or null when the menu resource or
// the pop-up is missing.
HMENU LoadContextMenu(HMENU& menu, int n);

// Callback of the shell's folder-browse dialog; data is the path of the folder to pre-select.
int CALLBACK BrowseFolderInitCallback(HWND window, UINT message, LPARAM parameter, LPARAM data);

// TRUE with the columns and rows when the packed bitmap is a strip or grid of square cells.
BOOL DetectImageStripLayout(HGLOBAL packedBitmap, int* columns, int* rows);
