// Identifiers of the main window's cool bar: the main toolbar's labels and the recently-used bar.
#pragma once

#define IDS_MAIN_TOOLBAR_LABEL_FIRST 59000   // label of table entry k is 59000 + k
#define IDS_MAIN_TOOLBAR_LABEL_LAST 59099
#define IDS_RECENTLY_USED_LABEL 55691        // "Recently Used"
#define IDS_NOT_A_FULL_PATH 55486            // "Filename is incorrect or not a full pathname."

#define IDC_MAIN_TOOLBAR 2000
#define IDC_RECENT_COMBO 2002
#define ID_COOLBAR_BAND_TOOLBAR 1001
#define ID_COOLBAR_BAND_RECENTS 1002
#define ID_COOLBAR_BAND_MENUBAR 1003
#define ID_COOLBAR_MENUBAR 2003     // the menu bar's window

// the bar commands of the main window
#define ID_VIEW_MAIN_TOOLBAR 33261         // "&Main Toolbar\t     F9"
#define ID_VIEW_STANDARD_BUTTONS 32831     // "&Standard Buttons"
#define ID_VIEW_RECENTS_BAR 33257          // "&Recently Used Bar\t     F8"
#define ID_VIEW_RECENTS_BAR_MENU 32830     // "&Recently Used Bar"
#define ID_TOOLBAR_NO_LABELS 33087         // "&No Text Labels"
#define ID_TOOLBAR_ALL_LABELS 33088        // "&All Text Labels"
#define ID_TOOLBAR_SELECTIVE_LABELS 33089  // "S&elective Text Labels on Right"
#define ID_TOOLBAR_CUSTOMIZE 33085         // "C&ustomize Buttons..."
#define ID_CUSTOMIZE_MAIN_TOOLBAR 33250    // "&Customize Main Toolbar...\t     Ctrl+F9"
