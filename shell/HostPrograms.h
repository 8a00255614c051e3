// Where the host applications and the external image editors are installed, read from the
// registry: their programs and the plug-in folders of the raster and vector editors.
#pragma once
#include <windows.h>
#include "fx/FxString.h"
#include "fx/Collections.h"

// The installed external editors, in the order raster editor, vector design tool, Paint Shop
// Pro, The GIMP (only those found): program files and display names, of equal length.
extern CStringArray g_externalEditorPaths;
extern CStringArray g_externalEditorNames;
// Appends each external editor found to the two lists (once, at start-up).
void ListExternalImageEditors();

// A program path, or an empty string when the program is not installed.
CString FindDravelleProgram();
CString FindPhotoshopProgram();
CString FindExpressionDesignProgram();
CString FindPaintShopProProgram();
CString FindGimpProgram();

// A plug-in folder, or an empty string.
CString FindPhotoshopPluginFolder();
CString FindIllustratorPluginFolder();
