// Batch commands that compute new icon files afresh from one source picture per file: Windows
// icons (ICO), Mac icons (ICNS, resource file or MacBinary by the setting "WinToMacFormat"), and
// icons assembled from same-named pictures kept in size sub-folders.
#pragma once
#include <windows.h>
#include "fx/Collections.h"
#include "fx/FxString.h"
#include "image/Dib.h"

class CWnd;

// Icon files, cursor files, raster pictures and SVG pass.
BOOL IsBatchIconSource(LPCWSTR path);

// The one picture a file gives: the widest 32-bit image of the first icon of an icon or cursor
// file (else the widest of the greatest depth), rendered with alpha; a raster picture made 32
// bits (with the transparent colour of the settings when that is on) and centred on a square;
// an SVG rendered at 1024 x 1024 and treated as a raster picture. Empty when nothing results.
void MakeBatchSourceImage(LPCWSTR path, CDIB& source);

// The source picture of an icon: its last image in the order that puts the 32-bit images last
// (the widest 32-bit image, else the widest of the greatest depth), rendered with alpha. The
// icon's images are left in that order.
class CIconGroup;
void RenderIconSourceImage(CIconGroup& icon, BOOL mac, CDIB& source);

// The checked rows of the Windows (mac FALSE) or Mac creation table (the new-icon dialogs' tables) as new formats filled from the
// source (the caller frees them). The resize filter applies only while they are filled.
void FillBatchFormats(HGLOBAL source, BOOL mac, CObArray& formats);
void FreeBatchFormats(CObArray& formats);

// Runs the creation over the files with the current settings (the options dialog already
// shown): each file's new icon beside it under a free name.
void RunBatchCreateIcons(const CStringArray& files, BOOL mac);

// The options dialog of the creation: the settings go in, the option values come back whatever
// closed it, the format checks only on OK (a row of 48x48 at 32 bits when none is checked); the
// custom-format request of the new-icon dialog is cleared either way. FALSE on Cancel.
BOOL AskBatchCreateOptions(BOOL mac, CWnd* owner);

// The whole command on the browser's selected files: filter, nothing-found message, dialog, run.
void BatchCreateIconsFromSelection(const CStringArray& selectedFiles, BOOL mac, CWnd* owner);

// One icon per picture name out of the sub-folders of folder (sizes kept in folders such as 16
// and 32), written as folder\name.ico over an older file of that name. Nothing happens, cursor
// and status bar untouched, when there is no sub-folder or they hold no file.
void BatchCreateIconsFromSizeFolders(LPCWSTR folder);
