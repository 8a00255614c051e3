// Identifiers of the icon snapshot sheets: the sheet-kind question, the quick and the detailed
// sheet dialogs and their messages. The controls they share with the one-icon snapshot dialog
// keep that dialog's ids (resources/optimizers_ids.h).
#pragma once

// templates
#define IDD_ICONS_SNAPSHOT_OPTIONS 1416
#define IDD_ICONS_DETAILED_SNAPSHOT 1417
#define IDD_ICONS_QUICK_SNAPSHOT 1418

// texts
#define IDS_NO_ICON_IN_SELECTION 55942    // "No Macintosh or Windows Icon found in selection."
#define IDS_NO_ICON_FORMAT_IN_FILE 55943  // "No icon image format found in file. ..."
#define IDS_READING_ICONS 55945           // " Reading Icons..."
#define IDS_CREATING_SNAPSHOT 55946       // " Creating Snapshot..."

// controls of their own
#define IDC_SHEET_QUICK 5502
#define IDC_SHEET_DETAILED 5503
#define IDC_SHEET_WIDTH 5160
#define IDC_SHEET_ICON_SIZE 5836
#define IDC_SHEET_ICON_TITLE 5832
