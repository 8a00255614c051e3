// One-shot options of the program's open routine (CQvApp::OpenDocumentFile). Other code sets
// them just before it asks for a file to be opened; the open routine or the document that opens
// the file clears them. UI thread only.
#pragma once
#include <windows.h>
#include <cstdint>
#include "fx/Collections.h"
#include "fx/FxString.h"
#include "image/Dib.h"

// Open the raster file as a toolbar image strip (template 9). Set by the open routine for strip
// files, detected strips and forced strips; cleared by the icon document that opens the file.
extern BOOL g_openAsStrip;
inline BOOL& g_openAsImageStrip = g_openAsStrip;
// A raster image is being opened by the image-project template (8); the icon document reads it.
extern BOOL g_openingInEditor;
inline BOOL& g_openAsImageProject = g_openingInEditor;
// The image the open routine already loaded from the file being opened (to detect a strip or
// to measure it): the document that opens the file takes it over instead of reading the file
// again. Emptied at the start of every routing of an existing file.
extern CDIB g_preloadedImage;
inline CDIB& g_pendingOpenImage = g_preloadedImage;
// The caller is the librarian (or "Add to the Librarian"); the open routine takes and clears it
// on entry, and the icon document's constructor copies it.
extern BOOL g_openFromLibrarian;
inline BOOL& g_openingFromLibrarian = g_openFromLibrarian;
// The views' reload commands: reload as a strip, in the image editor, in the image viewer, or as
// an image without strip detection. The path is the open routine's argument.
extern BOOL g_reloadAsStrip;
inline BOOL& g_reopenAsImageStrip = g_reloadAsStrip;
extern BOOL g_reloadInEditor;
inline BOOL& g_reopenInImageEditor = g_reloadInEditor;
extern BOOL g_reloadInViewer;
inline BOOL& g_reopenInImageViewer = g_reloadInViewer;
extern BOOL g_reloadAsImage;
inline BOOL& g_reopenAsImageProject = g_reloadAsImage;
// Images across for the next strip reading; 0 means the layout is detected. Cleared by the
// reading.
extern int32_t g_stripImageCount;
// File offsets of the Mac icon blocks of the file being opened as an icon library, read by the
// icon-library view when it starts; null when there is none.
extern CDWordArray* g_macBlockList;
// The last answer of the transfer-options question (0 new icon project, 1 new image document,
// 2 paste into the current icon); 0 at start, lasts for the run.
extern int32_t g_lastTransferChoice;
