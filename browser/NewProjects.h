// New documents from selected files: an icon library filled from every selected file that can
// carry icons, and a Windows or Mac icon project built from the first selected file's image.
// The file browser and the found-files window call the same routines with their selections.
#pragma once
#include <windows.h>
#include "browser/FileCommands.h"

// Appends the files of icon, cursor, library, program and screen-saver classes to
// g_newLibrarySources in order and opens a new icon library, which imports them. 55942 and
// FALSE when no file qualifies.
BOOL NewLibraryFromItems(const FileItemList& items);
// Loads the first item (one image of an icon, cursor or Mac icon file; a raster image whole)
// into the new-document request with the Mac flag and posts File New to the main window.
// FALSE, without a message, when the item is no file or does not load.
BOOL NewIconProjectFromItems(const FileItemList& items, BOOL mac);
