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
