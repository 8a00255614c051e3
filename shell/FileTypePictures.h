// Pictures and descriptions of file types for lists and the address combo: the program's own
// file-kind pictures, or the icon and description Windows registers for an extension.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include "fx/FxString.h"

// The icon resources of the file-kind picture lists, in the order the program counts them (the
// last, 21, is the slot a list fills with an item's own picture).
constexpr UINT kFileKindIconIds[22] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110,
                                       111, 112, 113, 114, 122, 115, 116, 117, 118, 119, 100};

// The picture index of a path in the file-kind picture lists: 16 for an existing folder (paths
// of drive A are never tested, so that no floppy drive is woken), else by the path's file kind
// (1 icons, 2 cursors, 3 animated cursors, 4 icon libraries, 5 programs, 6 DLLs, 7 other program
// files, 8 screen savers, 9 images, 12 web pages, 13 Mac icons, 14 AIO, 15 SVG, 0 anything else).
// text (may be null) receives the kind's display name; it is left unchanged for a folder.
int GetFileKindIcon(LPCWSTR path, CString* text);
// The picture index of a file kind code.
int FileKindPictureIndex(int kind);

// Adds the picture Windows registers for an extension (without the dot) to g_imageList16 and
// returns its index; 0 when there is none. text (may be null) receives the registered
// description; it is left unchanged when the extension is not registered. Each call is kept for
// the run (the caller avoids asking twice).
int AddRegisteredTypeIcon(LPCWSTR extension, CString* text);
// The program file an "open" command starts: the text between the first pair of double quotes
// when the command begins with one, else the text up to the first blank.
CString ProgramOfOpenCommand(const CString& command);

// Adds the size-pixel picture of the icon resource id of module to list from the resource's
// bytes, as the icon loader would give it, when that picture is a 32-bit one with alpha of
// exactly that size; FALSE (the list unchanged) otherwise or when the bytes fall short.
BOOL AddIconResourceBits(HIMAGELIST list, HMODULE module, UINT id, int size);
