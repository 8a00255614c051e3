/*
 * Defines the start-up values that other code reads, zero, empty or FALSE until set, and registers
 * the private clipboard formats.
 */
#include "globals/StartupState.h"

UINT g_cfFileList = 0;
UINT g_cfIconEdit = 0;
UINT g_cfDib32 = 0;
UINT g_cfPalette = 0;
UINT g_cfIconFormat = 0;

const LPCWSTR g_clipboardFormatNames[5] = {
    u"Quelvar KV57 File List", u"Quelvar IconEdit Data", u"Quelvar DIB32 Data", u"Quelvar PAL Data",
    u"Quelvar IconFormat Data",
};

void RegisterClipboardFormats()
{
    // Must keep the order of g_clipboardFormatNames, as index i pairs id and name. An id stays 0
    // if registration fails.
    UINT* ids[5] = {&g_cfFileList, &g_cfIconEdit, &g_cfDib32, &g_cfPalette, &g_cfIconFormat};
    for (int i = 0; i < 5; i++) *ids[i] = RegisterClipboardFormatW(g_clipboardFormatNames[i]);
}

CString g_appDataFolder;
CString g_librarianModeFolder;
BOOL g_splashVisible = FALSE;
BOOL g_mainWindowReady = FALSE;
BOOL g_windowsVistaOrLater = FALSE;
BOOL g_windows10OrLater = FALSE;
BOOL g_windows64 = FALSE;
int g_comctl32Version = 0;
