// Identifiers of the icon editor's side panes (format, image-strip and layer lists), the image
// format commands of the icon view, image paste and the strip-image commands.
#pragma once
#include "commands_ids.h"

// Cursors of an image-strip drag: move or copy, one image or several (the list drag cursors
// that filelist.rci defines).
#define IDC_STRIP_MOVE_ONE 5195
#define IDC_STRIP_COPY_ONE 5196
#define IDC_STRIP_COPY_SEVERAL 5197
#define IDC_STRIP_MOVE_SEVERAL 5198

// The list inside each side bar.
#define IDC_SIDE_PANE_LIST 101

#define IDS_FORMAT_ALREADY_EXISTS 55315      // "The image format "%s" already exists in this icon."
#define IDS_IMPORT_BITMAP_TITLE 55482        // "Import Bitmap..."
#define IDS_PNG_NEEDS_256 55962              // "Windows Compressed Format|..."
#define IDS_IMPORT_NONE_ADDED 56185
#define IDS_IMPORT_SOME_SKIPPED 56186
#define IDS_IMPORT_FORMATS_TITLE 56187
#define IDS_FORMAT_ABOVE_1024 56241          // a custom size above the editable limit

// Commands of the view (menus and local toolbars).
#define ID_FORMATS_IMPORT_IMAGES 33419
#define ID_FORMATS_SHOW_FORMAT_BAR 32947
#define ID_FORMATS_FORMAT_BAR_LEFT 32941
#define ID_FORMATS_FORMAT_BAR_RIGHT 32942
#define ID_FORMATS_SHOW_LAYER_BAR 32431
#define ID_FORMATS_LAYER_BAR_LEFT 32432
#define ID_FORMATS_LAYER_BAR_RIGHT 32433
#define ID_FORMATS_TRANSFORM_MENU 33403
#define ID_FORMATS_EXPORT_MENU 33304
#define ID_PASTE_IMPORT_BITMAP 32848
#define ID_PASTE_IMPORT_IMAGE 33299
#define ID_STRIP_REMOVE_IMAGE 33395
