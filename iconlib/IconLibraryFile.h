// Icon libraries (.icl, .il, .nil, and .dll when a library is saved as a DLL): a 32-bit DLL with
// no code of its own, made from the program's empty template "BLANKDLL" (a "QVZB" resource) with
// these resources added, all in language 0:
//   RT_GROUP_ICON ids 1..n: one icon directory per icon, in library order: u16 0, u16 1,
//     u16 count, then per image u8 width, u8 height (256 gives 0), u8 colour count (0 for 256
//     and true colour), u8 Mac mark (1 for a Mac icon), u16 planes 1, u16 bit count,
//     u32 bytes in resource, u16 image id;
//   RT_ICON ids 1..m: the images numbered through the whole file, those of icon 1 first: a PNG
//     stream made anew for a PNG-compressed image, else the packed icon image byte for byte;
//   type 301 id 1: the names: 0x03 "ICL", then per icon a length byte and up to 255 bytes of
//     UTF-8 (cut on a character boundary); an icon without a name is the single byte 0x03.
// A library is never edited in place: the template is copied to a temporary file, the resources
// are added there, and the result replaces the target only when it is complete.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "fx/Collections.h"
#include "fx/FxString.h"

class CIconGroup;

// The step of a library write that failed; the number is the " (error code %03d)" shown.
enum IconLibraryError {
    kLibraryWritten = 0,
    kLibraryNoTempName = 1,
    kLibraryNoTemplate = 2,
    kLibraryNoUpdate = 3,
    kLibraryGroupFailed = 4,
    kLibraryNoImageData = 5,
    kLibraryImageFailed = 6,
    kLibraryEndFailed = 10,
    kLibraryReplaceFailed = 11,
};

// Resolves BeginUpdateResourceW, UpdateResourceW and EndUpdateResourceW from kernel32.dll on the
// first call of the run; later calls keep that outcome.
void LoadResourceUpdateApi();
HANDLE CallBeginUpdateResource(LPCWSTR path, BOOL deleteExisting);
BOOL CallUpdateResource(HANDLE update, LPCWSTR type, LPCWSTR name, WORD language, const void* data, DWORD size);
BOOL CallEndUpdateResource(HANDLE update, BOOL discard);

// Writes the icons (CIconGroup*, only read) as a library at path, with the name list when
// writeNames is set; the error code of the failed step, or kLibraryWritten. Shows nothing; the
// target is unchanged on every failure.
int WriteIconLibraryFile(LPCWSTR path, const CObArray& icons, BOOL writeNames);
// The same for the program's commands: FALSE after showing "Unable to save changes to file
// "%s"." with the error code. A missing array gives FALSE at once, without a message.
BOOL WriteIconLibraryDll(CString path, const CObArray* icons, BOOL writeNames);

// The name list of the icons, as written in the type-301 resource.
std::vector<BYTE> BuildIconLibraryNames(const CObArray& icons);
// The first bytes of UTF-8 text, at most maxBytes of them, never splitting a character.
std::string CutUtf8(const std::string& text, size_t maxBytes);

// Reads every icon of an icon-bearing file (icon and cursor files, libraries of both kinds,
// programs, Mac icon files: every icon block of those) for a library's icon list, appending new
// icons that the caller owns; the number read. Icons of Mac files are of the Mac kind, all others
// of the Windows kind; an icon without a name is named after the file: its title alone when
// the file holds one icon, else the title and the icon's number from 1. A file without icons
// appends nothing and raises g_noIconFound. Shows nothing.
int ReadLibraryFileIcons(CString path, CObArray& icons);
// The title a library gives a file's icons: the name without folder and extension, its first
// letter in upper case. Only a dot of the file name, not among the path's first two
// characters, starts the extension.
CString LibraryFileTitle(const CString& path);
