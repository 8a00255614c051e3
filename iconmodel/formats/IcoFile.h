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
#include <functional>
#include <utility>
#include <vector>

// Sizes of the file header and of one directory entry.
constexpr DWORD kIcoHeaderSize = 6;
constexpr DWORD kIcoEntrySize = 16;

// Loads every icon of an icon-bearing file chosen by its file kind; the number of icons in the
// list afterwards. icnsOffsets: the offsets of the Apple icon blocks to read (null: the first).
int LoadIconFileGroups(CString path, CObArray& icons, const CDWordArray* icnsOffsets = nullptr);
// Loads every icon of an icon-bearing file through the reader its first bytes call for, whatever
// its name: a program file ("MZ"), an ICO or CUR file (00 00 01 00, 00 00 02 00), an Apple icon
// file ("icns"). A file that starts as an ICO or CUR file but gives no icon as one, and whose
// resource map holds (HoldsMacResourceMap), is read as a Mac resource fork: a fork whose data
// starts at offset 256 or 512 begins with those bytes; when its map does not hold either, its
// file kind decides. Files that start with none of these go by their file kind
// (LoadIconFileGroups). The number of icons added.
int LoadIconFileByContent(CString path, CObArray& icons);
// One icon from an ICO or CUR file.
void LoadIcoFile(CString path, CObArray& icons);
// One icon from a CUR or ICO file.
void LoadCurFile(CString path, CObArray& icons);
// One icon per image of an ICO or CUR file; the first unreadable image ends the list.
void LoadIcoFileAsSeparateIcons(CString path, CObArray& icons);

class CFile;
class CQvIcon;

// The images of the ICO or CUR file open in file, read from its start: each image a new CQvIcon
// appended to images (the caller owns them). Offsets, byte counts and the entry count are bound
// by the file's size, entries naming an earlier entry's data are read once, and all images share
// one read budget. FALSE for a header that is not type 1 or 2 or announces no image, a directory
// the file does not hold, or an image that cannot be read (the images read before it stay).
BOOL ReadIcoImages(CFile& file, CObArray& images);
// Writes the images as an ICO file at the file's current position (the file's start: offsets are
// counted from it): header, the directory written zeroed, the records back to back (PNG data for
// PNG-compressed images), then the filled directory; the file is left at the end of the data.
// File errors raise the file's exceptions; FALSE when there are more than 65535 images or an
// image has no record or no PNG form (nothing is then complete).
BOOL WriteIcoImages(CFile& file, const CQvIcon* const* images, int count);

class CIconGroup;

// Writes each icon as an ICO file at the path beside it, as CIconGroup::SaveAsIco does, several
// files at once. The result holds for every pair whether its file was written. Paths must
// differ. progress(done, total) is called on the calling thread alone, as files are done.
std::vector<BOOL> SaveIconsAsIcoFiles(const std::vector<std::pair<CIconGroup*, CString>>& files,
                                      const std::function<void(size_t, size_t)>& progress = nullptr);
