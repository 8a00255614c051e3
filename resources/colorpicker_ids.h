// Resource ids of the colour picker dialog and its windows.
#pragma once

#define IDD_COLOR_PICKER 102
// The cursor over the colour field.
#define IDC_COLOR_FIELD_CURSOR 1442
// Drawn in the recent row while it holds no colour.
#define IDS_NO_RECENT_COLORS 56142

// Placeholders of the picker's own windows (hidden statics; the windows take their ids).
#define IDC_CP_FIELD 1000
#define IDC_CP_SLIDER 1001
#define IDC_CP_WELL 1002
#define IDC_CP_RECENT 5603

// The model radio buttons, in model order 0-5 (red, green, blue, hue, saturation, brightness).
#define IDC_CP_MODEL_RED 1003
#define IDC_CP_MODEL_GREEN 1004
#define IDC_CP_MODEL_BLUE 1005
#define IDC_CP_MODEL_HUE 6172
#define IDC_CP_MODEL_SATURATION 1007
#define IDC_CP_MODEL_BRIGHTNESS 1008

// Number fields and their spin controls.
#define IDC_CP_HUE 6173
#define IDC_CP_SATURATION 6174
#define IDC_CP_BRIGHTNESS 6175
#define IDC_CP_RED 6176
#define IDC_CP_GREEN 6177
#define IDC_CP_BLUE 6178
#define IDC_CP_CYAN 6179
#define IDC_CP_MAGENTA 6180
#define IDC_CP_YELLOW 6181
#define IDC_CP_BLACK 6182
#define IDC_CP_HUE_SPIN 6183
#define IDC_CP_SATURATION_SPIN 6184
#define IDC_CP_BRIGHTNESS_SPIN 6185
#define IDC_CP_RED_SPIN 6186
#define IDC_CP_GREEN_SPIN 6187
#define IDC_CP_BLUE_SPIN 6188
#define IDC_CP_HTML 6189
#define IDC_CP_CYAN_SPIN 6190
#define IDC_CP_MAGENTA_SPIN 6191
#define IDC_CP_YELLOW_SPIN 6192
#define IDC_CP_BLACK_SPIN 6193
