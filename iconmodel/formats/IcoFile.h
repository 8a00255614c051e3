// Windows icon and cursor files (ICO, CUR), and the program's entry point that turns any
// icon-bearing file into icons. Layout, all integers little-endian:
//   header, 6 bytes: u16 reserved (0), u16 type (1 icon, 2 cursor), u16 image count;
//   directory, 16 bytes per image right after the header: u8 width, u8 height (256 is 0),
//     u8 colour count (0 for 256 and above), u8 reserved, u16 planes (cursor: hotspot x),
//     u16 bit count (cursor: hotspot y), u32 byte count, u32 offset from the file's start;
//   image data: a packed icon image (iconmodel/IconImageLayout.h) or a whole PNG stream,
//     told apart by the PNG signature.
// On reading only the offset, the byte count (of PNG data) and the bit count (the depth a PNG
// is held at) of an entry are used: the records' own headers decide the rest.
// Readers append newly allocated CIconGroup objects to the caller's array, which owns them, and
// show nothing to the user.
#pragma once
#include <windows.h>
#include "fx/Collections.h"
#include "fx/FxString.h"

// Loads every icon of an icon-bearing file chosen by its file kind; the number of icons in the
// list afterwards. icnsOffsets: the offsets of the Apple icon blocks to read (null: the first).
int LoadIconFileGroups(CString path, CObArray& icons, const CDWordArray* icnsOffsets = nullptr);
// One icon from an ICO or CUR file.
void LoadIcoFile(CString path, CObArray& icons);
// One icon from a CUR or ICO file.
void LoadCurFile(CString path, CObArray& icons);
// One icon per image of an ICO or CUR file; the first unreadable image ends the list.
void LoadIcoFileAsSeparateIcons(CString path, CObArray& icons);
