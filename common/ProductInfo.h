// Fixed names of the product: the maker, the program, its window class and its settings root.
#pragma once
#include <windows.h>

#define ORV_VERSION_MAJOR 1
#define ORV_VERSION_MINOR 0
#define ORV_VERSION_BUILD 0

extern const WCHAR kProductName[];          // "Orvanta"
extern const WCHAR kMakerName[];            // "Quelvar"
extern const WCHAR kMainWindowClass[];      // "QVOrvantaClass"
extern const WCHAR kSettingsRegistryKey[];  // under HKEY_CURRENT_USER
