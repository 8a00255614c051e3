// Identifiers of the bitmap view and the full-screen window: cursors, texts, commands.
#pragma once
#include "commands_ids.h"

// cursors
#define IDC_DIBVIEW_MOVE 5201
#define IDC_DIBVIEW_SELECT 5223
#define IDC_DIBVIEW_TRANSPARENT 5230

// strings
#define IDS_PRINT_IMAGE_OF 55478          // "Image %d of %d"
#define IDS_LAYER_BACKGROUND 55516        // "Background"
#define IDS_LAYER_FLAT_IMAGE 55517        // "** Flat Image **"
#define IDS_GIF_TRANSPARENCY_WARNING 55218
#define IDS_LOAD_PALETTE_TITLE 55547      // "Load Palette (256 colors)..."
#define IDS_STATUS_ZOOM 55933             // "@2  %d%%" (the icon view's resources carry it)

// commands of the bitmap view
#define ID_DIBVIEW_ZOOM_IN 32971
#define ID_DIBVIEW_ZOOM_OUT 32972
#define ID_DIBVIEW_NORMAL_DISPLAY 33039
#define ID_DIBVIEW_BEST_FIT 33040
#define ID_DIBVIEW_MAXIMIZED 33041
#define ID_DIBVIEW_COPY_MENU 57634
#define ID_DIBVIEW_FULL_SCREEN 32970
#define ID_DIBVIEW_LAYERS_LEFT 32865
#define ID_DIBVIEW_LAYERS_RIGHT 32866
#define ID_DIBVIEW_WINDOWS_ICON 32862
#define ID_DIBVIEW_MAC_ICON 33325
#define ID_DIBVIEW_SELECTION_MODE 32868
#define ID_DIBVIEW_MOVE_MODE 32867
#define ID_DIBVIEW_TRANSPARENT_MODE 33368
#define ID_DIBVIEW_LOAD_PALETTE 32858

#define WM_QV_EFFECTPREVIEW_DIB 0x511
