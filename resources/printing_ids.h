// Resource ids of the printing of item lists and icon lists and of the icon exports of the
// library and program views.
#pragma once

#define IDS_PRINT_LOAD_ERROR 55235        // "(load error)"
#define IDS_EXPORTING 55252               // "Exporting..."
#define IDS_SAVE_AS_ICO_TITLE 55365       // "Save as Windows Icon File (ICO)..."
#define IDS_PRINT_ONE_ICON 55368          // "1 icon"
#define IDS_PRINT_N_ICONS 55369           // "%d icons"
#define IDS_PRINT_SELECTION_ONE 55371     // "Selection - 1 icon"
#define IDS_PRINT_SELECTION_N 55372       // "Selection - %d icons"
#define IDS_SAVE_AS_MAC_TITLE 55434       // "Save as Mac Icon File..."
#define IDS_NO_ITEM_TO_PRINT 55618        // "No item to print."
#define IDS_EXPORT_ICONS_FOLDER 55811     // the folder browser's text of the several-icons exports
