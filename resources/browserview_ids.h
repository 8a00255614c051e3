// Identifiers of the file browser's view: its strings and the navigation commands it handles.
#pragma once

#define IDS_FILE_BROWSER 55247          // "File Browser"
#define IDS_COLUMN_NAME 55345           // "Name"
#define IDS_COLUMN_EXT 55346            // "Ext"
#define IDS_COLUMN_SIZE 55347           // "Size"
#define IDS_COLUMN_MODIFIED 55348       // "Modified"
#define IDS_COLUMN_PROPERTIES 55349     // "Properties"
#define IDS_COLUMN_TYPE 55350           // "Type"

#define ID_EXPLORER_BACK 32811
#define ID_EXPLORER_PRINT 32900
#define ID_EXPLORER_FORWARD 32925
#define ID_EXPLORER_OPEN_ITEM 33035
#define ID_EXPLORER_OPEN_FULL_SCREEN 33036
#define ID_EXPLORER_REFRESH 33115
#define ID_EXPLORER_PARENT_FOLDER 33243
