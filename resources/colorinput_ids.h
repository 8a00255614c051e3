// Resource ids of the colour bar's input: the labels of the slider-value question.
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
