// Resource ids of the colour bar's input and commands: texts, dialogs and cursors.
#pragma once

#define IDS_SLIDER_BLUE 55196
#define IDS_SLIDER_BRIGHTNESS 55197
#define IDS_SLIDER_GREEN 55198
#define IDS_SLIDER_HUE 55199
#define IDS_SLIDER_OPACITY 55200
#define IDS_SLIDER_RED 55201
#define IDS_SLIDER_SATURATION 55202

// Questions and messages of the swatch and palette commands.
#define IDS_SWATCH_DELETE_QUESTION 55134   // "Remove color swatch #%d: "%s""
#define IDS_PALETTE_GRADIENT_INDEX 55078   // "(Index #%d)"
#define IDS_SWATCHES_DEFAULT_NAME 55151    // "Default Color Swatches"
#define IDS_COLOR_TABLE_FILTER_OPEN 55082
#define IDS_COLOR_TABLE_FILTER_SAVE 55083
#define IDS_COLOR_TABLE_LOAD_TITLE 55546
#define IDS_SWATCHES_LOAD_TITLE 55548
#define IDS_COLOR_TABLE_SAVE_TITLE 55766
#define IDS_SWATCHES_SAVE_TITLE 55770
#define IDS_SWATCHES_FILTER_OPEN 55837
#define IDS_SWATCHES_FILTER_SAVE 55838
#define IDS_COLOR_FILE_SAVE_FAILED 55839   // a colour file could not be written

// The colour bar's small dialogs.
#define IDD_COLOR_ASK_REPLACE 1227
#define IDD_COLOR_HTML_VALUE 1277
#define IDD_COLOR_SLIDER_VALUE 1374
#define IDD_COLOR_SWATCH_NAME 1381
#define IDC_COLOR_REPLACE_TEXT 5513
#define IDC_COLOR_SWATCH_NAME 5487
#define IDC_COLOR_HTML_VALUE 5729
#define IDC_COLOR_SLIDER_LABEL 5747
#define IDC_COLOR_SLIDER_VALUE 5790
#define IDC_COLOR_REPLACE_APPEND 7

// The new-swatch and the two gradient dialogs.
#define IDD_COLOR_ADD_GRADIENT 1203
#define IDD_COLOR_ADD_SWATCH 1204
#define IDD_COLOR_PALETTE_GRADIENT 1321
#define IDC_COLOR_GRADIENT_COUNT 5182
#define IDC_COLOR_FROM 5337
#define IDC_COLOR_FROM_INDEX 5338
#define IDC_COLOR_INSERT_HERE 5448
#define IDC_COLOR_APPEND_AT_END 5449
#define IDC_COLOR_SWATCH_COLOR 5733
#define IDC_COLOR_TO 5766
#define IDC_COLOR_TO_INDEX 5767

// The colour bar's cursors: over a slider's knob, and over a grid item.
#define IDC_COLORBAR_KNOB_CURSOR 5200
#define IDC_COLORBAR_ITEM_CURSOR 5222
