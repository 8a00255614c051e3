// Identifiers of the icon editor's colour-depth optimizers, the background colour of image
// projects and the icon snapshot dialog: templates, controls, texts and the snapshot tiles.
#pragma once
#include "commands_ids.h"

// templates
#define IDD_ICON_SNAPSHOT 1415
#define IDD_IMAGE_BACKGROUND_COLOR 1550
#define IDD_OPTIMIZER_RGB 1551
#define IDD_OPTIMIZER_INDEXED 1552

// texts
#define IDS_SNAPSHOT_DOCUMENT_TITLE 55941   // "%s Snapshot"
#define IDS_SNAPSHOT_FIT_MODES 56201        // "Tiled;Stretched;Centered;"

// the optimizers
#define IDC_OPT_COLORS 5161
#define IDC_OPT_DITHER 5162
#define IDC_OPT_PALETTE 5163
#define IDC_OPT_THRESHOLD 5861
#define IDC_OPT_SOURCE 5862
#define IDC_OPT_MATTE 5866
#define IDC_OPT_BACKGROUND 5916
#define IDC_OPT_SHOW_TRANSPARENT 6026
#define IDC_OPT_FINAL 6027
#define IDC_OPT_SAME_AS_MATTE 6029

// the background colour dialog
#define IDC_IMAGEBACK_TEXT 5696
#define IDC_IMAGEBACK_COLOR 5150

// the snapshot dialog
#define IDC_SNAP_BROWSE 5044
#define IDC_SNAP_TITLE_EDIT 5291
#define IDC_SNAP_FILE_EDIT 5292
#define IDC_SNAP_FILE_LABEL 5696
#define IDC_SNAP_DECREASING 5821
#define IDC_SNAP_INCREASING 5822
#define IDC_SNAP_32 5823
#define IDC_SNAP_24 5824
#define IDC_SNAP_8 5825
#define IDC_SNAP_4 5826
#define IDC_SNAP_CHECKER 5827
#define IDC_SNAP_TITLE 5829
#define IDC_SNAP_CAPTIONS 5831
#define IDC_SNAP_MACINTOSH 5833
#define IDC_SNAP_WHITE 5834
#define IDC_SNAP_BLACK 5835
#define IDC_SNAP_TRANSPARENT 5836
#define IDC_SNAP_CUSTOM 5837
#define IDC_SNAP_MODE 5838
#define IDC_SNAP_CUSTOM_COLOR 5839
#define IDC_SNAP_TEXT_COLOR 5840

// commands of the icon view
#define ID_ICON_TO_4_BITS 32872
#define ID_ICON_TO_1_BIT 32873
#define ID_ICON_NEW_WINDOWS_FROM_IMAGE 33305
#define ID_ICON_NEW_MAC_FROM_IMAGE 33324
#define ID_SAVE_AS_MAC_ICON 33326
#define ID_SAVE_AS_OTHER_ICON 33327
#define ID_ICON_RELOAD_AS_IMAGE 33398
#define ID_ICON_SET_BACKGROUND_COLOR 33401
#define ID_ICON_FILL_TRANSPARENCY 33402
#define ID_ICON_CANVAS_SIZE 33405
