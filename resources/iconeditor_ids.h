// Identifiers of the icon document: the two overwrite questions and its messages and texts.
#pragma once

#define IDD_ASK_OVERWRITE_ICON 1219
#define IDD_ASK_OVERWRITE_ICON_MAC 1522
#define IDC_OVERWRITE_PATH 5513
#define IDC_OVERWRITE_SIZE 5329
#define IDC_OVERWRITE_DATE 5331

#define IDS_MAC_COMPATIBILITY 55144        // "Mac Icon Compatibility|... %s ..."
#define IDS_CREATING_IMAGES 55147          // "Creating Images..."
#define IDS_TEMP_ICON_FAILED 55214         // the icon could not be written to a temporary file
#define IDS_ICON_READ_ERROR 55228
#define IDS_IMAGE_READ_ERROR 55229
#define IDS_ICON_SAVE_FILTERS 55364
#define IDS_WIN_ICON_FILTERS 55367
#define IDS_MAC_ICON_FILTERS 55373
#define IDS_SAVE_ICON_AS 55774
#define IDS_SAVE_ICON_AS_WIN 55794
#define IDS_SAVE_ICON_AS_MAC 55797
#define IDS_NO_ICON_FROM_FILES 56177
#define IDS_SOME_ICON_FILES_SKIPPED 56178
#define IDS_NO_STRIP_FROM_FILES 56179
#define IDS_SOME_STRIP_FILES_SKIPPED 56180
#define IDS_ANIMATED_GIF_SAVE 56190
#define IDS_LAYERED_PSD_SAVE 56191
// the icon editor holds pictures of at most 1024 x 1024
#define IDS_IMAGE_TOO_LARGE_FOR_EDITOR 59047
// a Mac project saved under a name that is neither a Mac icon file nor an ICO file
#define IDS_MAC_SAVE_KIND_REFUSED 59048
// the source an icon was taken from cannot take it back
#define IDS_SOURCE_SAVE_FAILED 59049

// texts of the image editor used here too: IDS_IMAGE_SAVE_ERROR, IDS_SAVE_IMAGE_TITLE,
// IDS_SAVE_IMAGE_AS_TITLE, IDS_SIZE_LABEL, IDS_DATE_MODIFIED_LABEL
#include "imageeditor_ids.h"
