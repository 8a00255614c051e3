// Commands of the icon editor view's image, adjustment, edit and clipboard menus that have no
// name elsewhere (the others are in iconview_ids.h).
#pragma once

#define ID_ROTATE_180 32943
#define ID_ROTATE_90_CW 32944
#define ID_FILTER_FIRST 32954      // Enhance Edges .. Smooth: the twelve filter commands
#define ID_FILTER_LAST_ID 32965
#define ID_GAUSSIAN_BLUR 33407
#define ID_MAKE_DISABLED_IMAGE 33409
#define ID_MAKE_HOT_IMAGE 33410
#define ID_GRAYSCALE 33411
#define ID_COLOR_LEVELS 33412
#define ID_GAMMA_CORRECTION 33413
#define ID_EDIT_COPY_ICON 32833
#define ID_EDIT_CUT_ICON 32836
#define ID_EDIT_PASTE_ICON 33065
#define ID_FLOATING_TO_BACKGROUND 33359
#define ID_COPY_ALPHA_AS_MASK 33364
#define ID_PASTE_MASK_AS_ALPHA 33365
#define ID_EDIT_REDO_ICON 57644
