// Identifiers of the bitmap-image editor: its document's messages and titles, the overwrite
// question, the small dialogs of the image commands, the image properties page and the layers bar.
#pragma once

// templates
#define IDD_ASK_OVERWRITE_IMAGE 1220
#define IDD_CONVERT_FROM_32BPP 1263
#define IDD_CONVERT_TO_32BPP 1264
#define IDD_PROPPAGE_DIB 1339
#define IDD_RESIZE_IMAGE 1362
#define IDD_ASK_FILMSTRIP_IMAGE 1544
#define IDD_RESIZE_CANVAS 1549

// controls
#define IDC_OVERWRITE_PATH 5513
#define IDC_OVERWRITE_SIZE 5329
#define IDC_OVERWRITE_DATE 5331
#define IDC_CONVERT_USE_COLOR 5122
#define IDC_CONVERT_COLOR 5150
#define IDC_CONVERT_COLOR_LABEL 5751
#define IDC_RESIZE_WIDTH 5299
#define IDC_RESIZE_HEIGHT 5272
#define IDC_RESIZE_CONSTRAIN 5110
#define IDC_FILMSTRIP_COUNT 5957
#define IDC_FILMSTRIP_SPIN 5956
#define IDC_PROPDIB_FILENAME 5328
#define IDC_PROPDIB_LOCATION 5447
#define IDC_PROPDIB_FILETYPE 5330
#define IDC_PROPDIB_DIMENSIONS 5249
#define IDC_PROPDIB_DEPTH 5521
#define IDC_PROPDIB_COLORS 5153
#define IDC_PROPDIB_MEMORY_RAM 5477
#define IDC_PROPDIB_MEMORY_DISK 5478
#define IDC_LAYERS_LIST 101
#define IDW_DIB_LAYERS_BAR 59405

// strings
#define IDS_FOLDER_CREATE_QUESTION 55135     // "The folder "%s" does not exist.\nDo you want to create it?"
#define IDS_PSD_LAYERS_READONLY 55204
#define IDS_GIF_FRAMES_READONLY 55217
#define IDS_FORMAT_READONLY 55230
#define IDS_IMAGE_SAVE_ERROR 55237
#define IDS_SVG_READONLY 55243
#define IDS_LAYER_FRAME 55329                // "Frame %d"
#define IDS_LAYER_IMAGE 55477                // "Image %d"
#define IDS_UNTITLED_IMAGE 55595             // "Image%d"
#define IDS_SAVE_IMAGE_TITLE 55777           // "Save Image..."
#define IDS_SAVE_IMAGE_AS_TITLE 55778        // "Save Image As..."
#define IDS_UNABLE_TO_SAVE_DOCUMENT 55911    // "Unable to save the document "%s"."
#define IDS_UNABLE_TO_CREATE_FOLDER 55912    // "Unable to create the folder "%s"."
#define IDS_SIZE_LABEL 55996                 // "Size:"
#define IDS_DATE_MODIFIED_LABEL 56022        // "Date Modified:"
#define IDS_BITS_PER_PIXEL 55062             // "%d Bits per pixel"
#define IDS_IMAGE_PROPERTIES 55160           // "Image Properties"
#define IDS_UNTITLED_PROPERTY 55620          // "<untitled>"
