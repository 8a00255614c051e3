/*
 * Defines the one instance of each value that the header declares, with its starting state.
 */
#include "iconeditor/PendingValues.h"

NewDocumentRequestRecord NewDocumentRequest;
BOOL g_openAsStrip = FALSE;
BOOL g_openingInEditor = FALSE;
CDIB g_preloadedImage;
BOOL g_openFromLibrarian = FALSE;
BOOL g_exportOptionsShown = FALSE;
BOOL g_forceExportOptions = FALSE;
int g_lastImageSaveKind = 3;
