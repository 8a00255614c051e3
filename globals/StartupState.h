// Program-wide values of the application's start-up: the private clipboard formats, the folders
// it notes, and the flags other parts of the program read while it starts and runs.
#pragma once
#include <windows.h>
#include "fx/FxString.h"

// The five private clipboard formats, registered at start-up in this order.
extern UINT g_cfFileList;     // "Quelvar KV57 File List": paths, each followed by "/", then "COP" or "CUT"
extern UINT g_cfIconEdit;     // "Quelvar IconEdit Data"
extern UINT g_cfDib32;        // "Quelvar DIB32 Data": a 32-bit image with alpha
extern UINT g_cfPalette;      // "Quelvar PAL Data"
extern UINT g_cfIconFormat;   // "Quelvar IconFormat Data": one image format
// Their names in registration order.
extern const LPCWSTR g_clipboardFormatNames[5];
// Registers the five formats (in order) and keeps their ids.
void RegisterClipboardFormats();

extern CString g_appDataFolder;          // the user's application-data folder + "Quelvar\Orvanta\"
extern CString g_librarianModeFolder;    // folder named after "/librarian:", relative to the librarian root
extern BOOL g_splashVisible;             // the splash window is on screen
extern BOOL g_mainWindowReady;           // the main window exists
extern BOOL g_windowsVistaOrLater;
extern BOOL g_windows10OrLater;
extern BOOL g_windows64;
extern int g_comctl32Version;            // major * 100 + minor, 0 when unknown
