// Resource ids of the icon editor's adjustment, rotate and resize dialogs, the icon property
// sheet and the small option dialogs of the icon editor.
#pragma once

// dialogs
#define IDD_ASK_ICON_PALETTE 1218          // "Indexed Color Image - Color Palette Preferences"
#define IDD_ICON_ROTATE 1278               // "Rotate Image"
#define IDD_ICON_SCALE 1279                // "Resize Image"
#define IDD_ICON_BRIGHTNESS_CONTRAST 1280  // "Adjust Brightness - Contrast"
#define IDD_ICON_HUE_SATURATION 1281       // "Adjust Hue - Saturation - Brightness"
#define IDD_ICON_OPACITY 1282              // "Adjust Opacity"
#define IDD_PROPPAGE_ICON 1340             // " General"
#define IDD_PROPPAGE_ICON_IMAGE 1341       // " Current Image Format"
#define IDD_SAVE_ICON_AS_BMP 1363          // "Save Icon Format As Bitmap"
#define IDD_ICON_GAUSSIAN_BLUR 1553        // "Gaussian Blur"
#define IDD_ICON_COLOR_LEVELS 1554         // "Adjust Color Levels"
#define IDD_ICON_GAMMA 1555                // "Gamma Correction"
#define IDD_ICON_DROP_SHADOW 1556          // "Drop Shadow"

// strings
#define IDS_ICON_PROPERTIES 55366          // "Icon Properties"
#define IDS_ICON_FORMAT_COUNT 55684        // "%d Formats:" (the text stands with the icon view's strings)
#define IDS_FILTER_NEEDS_RGB 56183         // filters on 24- and 32-bit images only
#define IDS_FILTER_NEEDS_RGBA 56184        // opacity on 32-bit images only

// adjustment dialogs: value edits, their sliders, Preview and Colorize
#define IDC_ADJUST_EDIT1 5304
#define IDC_ADJUST_EDIT2 5305
#define IDC_ADJUST_EDIT3 5306
#define IDC_ADJUST_SLIDER1 5655
#define IDC_ADJUST_SLIDER2 5656
#define IDC_ADJUST_SLIDER3 5657
#define IDC_ADJUST_PREVIEW 5858
#define IDC_ADJUST_COLORIZE 5859
// drop shadow
#define IDC_SHADOW_COLOR 5150
#define IDC_SHADOW_OPACITY_EDIT 6030
#define IDC_SHADOW_OPACITY_SLIDER 6031
#define IDC_SHADOW_ANGLE 6032
#define IDC_SHADOW_ANGLE_EDIT 5259
#define IDC_SHADOW_DISTANCE_SLIDER 6033
#define IDC_SHADOW_DISTANCE_EDIT 6034
#define IDC_SHADOW_SIZE_EDIT 5286
#define IDC_SHADOW_SIZE_SLIDER 6035
// rotate
#define IDC_ROTATE_LEFT 5575
#define IDC_ROTATE_RIGHT 5579
#define IDC_ROTATE_90 5010
#define IDC_ROTATE_180 5011
#define IDC_ROTATE_270 5012
#define IDC_ROTATE_FREE 5013
#define IDC_ROTATE_ANGLE 5259
#define IDC_ROTATE_ANGLE_SPIN 5663
#define IDC_ROTATE_ANGLE_LABEL 5696
// resize
#define IDC_SCALE_WIDTH 5299
#define IDC_SCALE_WIDTH_SPIN 5671
#define IDC_SCALE_HEIGHT 5272
#define IDC_SCALE_HEIGHT_SPIN 5666
#define IDC_SCALE_KEEP_RATIO 5109
// property pages
#define IDC_PROPICON_FILENAME 5328
#define IDC_PROPICON_LOCATION 5447
#define IDC_PROPICON_DISK 5478
#define IDC_PROPICON_FORMATS 5489
#define IDC_PROPICON_RAM 5477
#define IDC_PROPICON_LIST 5333
#define IDC_PROPICON_DIMENSIONS 5249
#define IDC_PROPICON_DEPTH 5521
#define IDC_PROPICON_COLORS 5153
// bitmap export options
#define IDC_ICONBMP_PRESERVE 5502
#define IDC_ICONBMP_REMOVE 5503
#define IDC_ICONBMP_COLOR 5150
#define IDC_ICONBMP_COLOR_LABEL 5751
// palette question
#define IDC_PALETTE_RECALCULATE 5502
#define IDC_PALETTE_KEEP 5503
#define IDC_PALETTE_REPLACE 5504
#define IDC_PALETTE_NO_PROMPT 33028
