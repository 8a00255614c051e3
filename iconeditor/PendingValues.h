// TEMPORARY stand-ins for program-wide values other parts of the program are adding; removed
// once they are on main.
#pragma once
#include <windows.h>
#include "fx/Collections.h"
#include "fx/FxString.h"
#include "image/Dib.h"

class CWnd;
class CZvTemplate;

// distinct link names, so that the real values can land beside these
#define NewDocumentRequest iconeditorPendingNewDocumentRequest
// These renames have to stand above the declarations below and be seen wherever the values are
// used: declaration, definition and use all pass through the same macro, so they agree on one link
// name.
#define g_openAsStrip iconeditorPending_openAsStrip
#define g_openingInEditor iconeditorPending_openingInEditor
#define g_preloadedImage iconeditorPending_preloadedImage
#define g_openFromLibrarian iconeditorPending_openFromLibrarian
#define g_exportOptionsShown iconeditorPending_exportOptionsShown
#define g_forceExportOptions iconeditorPending_forceExportOptions
#define g_lastImageSaveKind iconeditorPending_lastImageSaveKind

// The struct has no destructor of its own: sourceObject, pendingTemplate and the image handle are
// plain values that it never frees, while the strings, the file list and presetImage clean up
// after themselves.
struct NewDocumentRequestRecord {
    CString projectName;
    CString nameSourcePath;
    CString originPath;
    CString sourcePath;
    int itemIndex = 0;
    CWnd* sourceObject = nullptr;
    BOOL linkToSource = FALSE;
    int kind = 0;
    int fromImageKind = 0;
    CDIB presetImage;
    CStringArray imageFiles;
    CZvTemplate* pendingTemplate = nullptr;
    BOOL creating = FALSE;
    BOOL customFormats = FALSE;
    BOOL imageDocument = FALSE;
    HGLOBAL image = nullptr;
    BOOL strip = FALSE;
    BOOL titleGiven = FALSE;
    CString title;
    BOOL keepNotModified = FALSE;
    // Until a caller sets other values, a request describes a 48 x 48 format at 32 bits per pixel.
    int formatWidth = 48;
    int formatHeight = 48;
    int formatBitsPerPixel = 32;
};
extern NewDocumentRequestRecord NewDocumentRequest;

extern BOOL g_openAsStrip;
extern BOOL g_openingInEditor;
extern CDIB g_preloadedImage;
extern BOOL g_openFromLibrarian;

extern BOOL g_exportOptionsShown;
extern BOOL g_forceExportOptions;
extern int g_lastImageSaveKind;
