// The Preferences command: copies the settings into the preferences sheet, runs it, and after
// OK copies the values back into AppSettings and applies at once what can be applied at once
// (repaints, the transparency pictures, the cool bar's bands and labels, the welcome window,
// the preview cache trim). Nothing is written to the registry here: the settings are saved at
// exit. Cancel changes nothing.
#pragma once
#include <windows.h>
#include "globals/AppSettings.h"

class CPrefsPropertySheet;

// The windows and services of the main window that applying reaches. Null members are skipped.
struct PreferencesTargets {
    HWND mainWindow = nullptr;      // owner of the sheet; the windows two levels below it are repainted
    HWND rebar = nullptr;           // the main cool bar: band 1001 the main toolbar, 1002 the recently-used bar
    HWND previewBar = nullptr;      // the 1:1 preview bar
    HWND colorBar = nullptr;        // the colour bar
    HWND welcomeWindow = nullptr;   // the welcome window, when it exists
    // Applies "CoolBarText" to the main toolbar; does nothing while the cool bar does not exist.
    void (*applyToolbarLabelMode)() = nullptr;
    // Refills the recently-used combo, bar and welcome list after the list was emptied.
    void (*refreshRecentLists)() = nullptr;
    // Starts the preview cache trim (CacheTrim.h's StartCacheTrim when null).
    BOOL (*startCacheTrim)() = nullptr;
    // Whether Windows gives programs a dark mode for the parts it draws (SystemOffersDarkMode
    // when null).
    bool (*systemOffersDarkMode)() = nullptr;
};

// Copies the values of the settings into the sheet's pages (TempSpace as the slider index).
void FillPreferencePages(CPrefsPropertySheet& sheet, const AppSettingsValues& settings);
// Takes the pages' values back into AppSettings and applies the changes against `before`,
// the settings as they were when the sheet opened.
void ApplyPreferences(const CPrefsPropertySheet& sheet, const AppSettingsValues& before, const PreferencesTargets& targets);
// The whole command: fill, run modally, apply after OK. Returns the sheet's result.
INT_PTR RunPreferences(const PreferencesTargets& targets);

