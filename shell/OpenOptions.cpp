/*
 * Defines the open options in their idle state: flags off, no preloaded image, no Mac block list.
 */
#include "shell/OpenOptions.h"

BOOL g_openAsStrip = FALSE;
BOOL g_openingInEditor = FALSE;
CDIB g_preloadedImage;
BOOL g_openFromLibrarian = FALSE;
BOOL g_reloadAsStrip = FALSE;
BOOL g_reloadInEditor = FALSE;
BOOL g_reloadInViewer = FALSE;
BOOL g_reloadAsImage = FALSE;
int32_t g_stripImageCount = 0;
CDWordArray* g_macBlockList = nullptr;
int32_t g_lastTransferChoice = 0;
