// Identifiers of the file browser's view: its strings and the navigation commands it handles.
#pragma once
#include "commands_ids.h"

#define IDS_FILE_BROWSER 55247          // "File Browser"
#define IDS_COLUMN_NAME 55345           // "Name"
#define IDS_COLUMN_EXT 55346            // "Ext"
#define IDS_COLUMN_SIZE 55347           // "Size"
#define IDS_COLUMN_MODIFIED 55348       // "Modified"
#define IDS_COLUMN_PROPERTIES 55349     // "Properties"
#define IDS_COLUMN_TYPE 55350           // "Type"

#define ID_EXPLORER_OPEN_ITEM 33035
#define ID_EXPLORER_REFRESH 33115
#define ID_EXPLORER_PARENT_FOLDER 33243

// display, sort and filter commands
#define ID_EXPLORER_SORT_DATE 33195
#define ID_EXPLORER_SORT_TYPE 33197
#define ID_EXPLORER_SORT_NAME 33199
#define ID_EXPLORER_SORT_SIZE 33201
#define ID_EXPLORER_SORT_DESCENDING 33203
#define ID_EXPLORER_SORT_ASCENDING 33205
#define ID_EXPLORER_VIEW_DETAILS 33262
#define ID_EXPLORER_VIEW_LARGE 33264
#define ID_EXPLORER_VIEW_LIST 33266
#define ID_EXPLORER_VIEW_SMALL 33268
#define ID_EXPLORER_SHOW_FOLDERS 33180
#define ID_EXPLORER_SHOW_GRID 33182
#define ID_EXPLORER_SHOW_TIPS 33186
#define ID_EXPLORER_SHOW_IMAGES 33253
#define ID_EXPLORER_SHOW_PROGRAMS 33256
#define ID_EXPLORER_HIDE_NO_ICON 33258
#define ID_EXPLORER_AUTO_PREVIEW 32807
#define ID_EXPLORER_AUTO_FULL_SCREEN 32805
#define ID_EXPLORER_PREVIEW 33096
// commands the browser's keys post (handled by other command groups)
#define ID_EXPLORER_PROPERTIES 32979
#define ID_EXPLORER_NEW_FOLDER 33021
#define ID_EXPLORER_SELECT_ALL 33152
#define ID_EXPLORER_SELECT_SOME 33146
#define ID_EXPLORER_UNSELECT_ALL 33240
#define ID_EXPLORER_UNSELECT_SOME 33237
#define ID_EXPLORER_INVERT_SELECTION 33154
#define ID_EXPLORER_EDIT_EXTERNAL 32884   // the toolbar's Edit with External Editor
#define ID_EXPLORER_FIRST_EDITOR 50600
#define ID_EXPLORER_LAST_EDITOR 50649

#define IDS_STATUS_TOTAL_ITEMS 55544       // "Total: %d Items (%s)"
#define IDS_STATUS_SELECTED_ITEMS 55545    // "Selection: %d Items (%s)"
