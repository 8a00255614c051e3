// Commands of the icon editor view's image, adjustment, edit and clipboard menus that have no
// name elsewhere (the others are in iconview_ids.h).
#pragma once
#include "commands_ids.h"

#define ID_ROTATE_180 32943
#define ID_ROTATE_90_CW 32944
#define ID_MAKE_DISABLED_IMAGE 33409
#define ID_MAKE_HOT_IMAGE 33410
#define ID_GRAYSCALE 33411
#define ID_COLOR_LEVELS 33412
#define ID_GAMMA_CORRECTION 33413
#define ID_FLOATING_TO_BACKGROUND 33359
#define ID_PASTE_MASK_AS_ALPHA 33365
