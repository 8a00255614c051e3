// Resource ids of the Librarian's location loading, notifications, keys, status bar and view
// commands.
#pragma once

// trash tips
#define IDS_LIBVIEW_TRASH_TIP_IMAGE 55154
#define IDS_LIBVIEW_TRASH_TIP_FILE 55155
#define IDS_LIBVIEW_TRASH_TIP_FOLDER 55156
// the detail columns of the trash
#define IDS_LIBVIEW_COLUMN_DELETED 55351
#define IDS_LIBVIEW_COLUMN_FROM_FOLDER 55352
// rename in the file list
#define IDS_LIBVIEW_NAME_EXISTS 55065
// printing a library
#define IDS_LIBVIEW_LIBRARY_EMPTY 55522
