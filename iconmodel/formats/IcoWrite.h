// ICO files written from a list of editable image formats (CIconObject), and the two orders of
// such lists.
#pragma once
#include <windows.h>
#include "fx/Collections.h"
#include "fx/FxString.h"

// Writes the formats as an ICO file after sorting the list for saving; each format's embedded
// icon image is first rebuilt from its bitmaps (PNG-compressed images are written as PNG).
// FALSE for an empty list or when the file cannot be written (the previous file then stays).
BOOL WriteIcoFile(CString path, CObArray& formats);
// File order: with "WinExplorerCompatibleOrder" off, depth ascending, then width and height
// descending; with it on, the formats below 32 bits by width then depth ascending, then the
// 32-bit formats by width ascending. Equal formats keep their order.
void SortIconObjectsForSave(CObArray& formats);
// Depth, then width, then height descending.
void SortIconObjectsBySize(CObArray& formats);
