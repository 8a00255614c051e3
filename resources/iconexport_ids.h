// Resource ids of the icon editor's export commands and of its commands that add the document
// or its current image to the Librarian.
#pragma once
#include "commands_ids.h"

// commands of the icon view
#define ID_ICONVIEW_SAVE_AS_BMP 32918            // "Save I&mage as Windows Bitmap (BMP)..."
#define ID_ICONVIEW_EXPORT_BMP 33300             // "Windows &BMP..."
#define ID_ICONVIEW_EXPORT_PSD 33301
#define ID_ICONVIEW_EXPORT_PNG 33302
#define ID_ICONVIEW_EXPORT_GIF 33319
#define ID_ICONVIEW_EXPORT_JP2 33332
#define ID_ICONVIEW_EXPORT_OTHER 33422
#define ID_ICONVIEW_EXPORT_ALL 33424
#define ID_ICONVIEW_ADD_IMAGE_OBJECT 33366       // "Add to the Librarian as Image Ob&ject..." (Ctrl+F3)

// save-dialog filters and titles of the exports
#define IDS_EXPORT_BMP_ALPHA_FILTERS 55165
#define IDS_EXPORT_BMP_FLAT_FILTERS 55166
#define IDS_EXPORT_PSD_FILTER 55171
#define IDS_EXPORT_PSD_TITLE 55175
#define IDS_EXPORT_PNG_TITLE 55176
#define IDS_EXPORT_PNG_FILTER 55178
#define IDS_EXPORT_GIF_FILTER 55179
#define IDS_EXPORT_GIF_TITLE 55180
#define IDS_EXPORT_JP2_TITLE 55182
#define IDS_EXPORT_ANY_TITLE 55185
#define IDS_EXPORT_JP2_FILTER 55187
// "The file "%1" already exists.\nDo you really want to Replace it?"
#define IDS_REPLACE_LIBRARIAN_FILE 55279
// how many image formats the all-formats export could not write
#define IDS_EXPORT_FORMATS_FAILED 59580
// the bitmap export was given a name whose type it does not write
#define IDS_EXPORT_TYPE_NOT_WRITTEN 59581
// the three image-object types, in the order of their outcomes: PNG, JPEG 2000, BMP
#define IDS_IMAGE_OBJECT_TYPES 59582

// texts used here that other resources define: IDS_IMAGE_SAVE_ERROR (55237),
// IDS_SAVE_IMAGE_AS_TITLE (55778), IDS_TEMP_ICON_FAILED (55214), IDS_PROJECT_NAME_FORMAT (55601)
