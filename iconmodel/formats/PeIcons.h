// Icons inside program files: 32-bit PE files (programs, DLLs, controls, drivers, control-panel
// items, screen savers and the program's own icon libraries), read as data files through the
// system's resource functions, and 16-bit NE files (old icon libraries among them), whose
// resource table is walked by iconmodel/formats/NeIcons.cpp.
//
// PE resources used, all integers little-endian:
//   RT_GROUP_ICON (14): u16 reserved, u16 type (1), u16 count, then count entries of 14 bytes:
//     u8 width, u8 height, u8 colour count, u8 reserved (1 marks a Mac icon), u16 planes,
//     u16 bit count, u32 byte count, u16 id of the RT_ICON resource holding the image.
//   RT_ICON (3): one packed icon image (iconmodel/IconImageLayout.h) or PNG data.
//   type 301, name 1, language 0: the icon-library name table written by the library writer:
//     the byte 3, "ICL" (any case), then per icon group in enumeration order a length byte and
//     that many bytes of UTF-8; a length byte of 0 is skipped, the single byte 3 is an empty name.
#pragma once
#include <windows.h>
#include <vector>
#include "fx/Collections.h"
#include "fx/FxString.h"

// Where an MZ program file holds the offset of its new (NE or PE) header.
constexpr DWORD kNewHeaderOffsetAt = 60;
// Sizes of an RT_GROUP_ICON directory's header and of one of its entries.
constexpr DWORD kGroupHeaderSize = 6;
constexpr DWORD kGroupEntrySize = 14;

// Appends one newly allocated CIconGroup per icon of the program file that has at least one
// readable image; the caller owns them. Files that are neither NE nor PE give nothing.
void ExtractIconsFromExecutable(CObArray& icons, CString path);

// A resource name (or numeric id) with one of its languages.
struct IconResPair {
    CString name;        // the string name; empty for a numeric id
    WORD id = 0;         // the numeric id when name is empty
    WORD lang = 0;
    LPCWSTR ResourceName() const { return name.IsEmpty() ? MAKEINTRESOURCEW(id) : name.GetString(); }
};
using IconResPairList = std::vector<IconResPair>;

// Resource-name callback of EnumResourceNamesW: enumerates the name's languages with
// EnumIconResLangProc into the IconResPairList* passed as list. Always TRUE.
BOOL CALLBACK EnumIconResNameProc(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR list);
// Resource-language callback: appends (name or id, language) to the IconResPairList* passed as
// list, copying a string name. Always TRUE.
BOOL CALLBACK EnumIconResLangProc(HMODULE module, LPCWSTR type, LPCWSTR name, WORD lang, LONG_PTR list);

// One entry of an icon-group directory.
struct IconGroupEntry {
    BYTE width = 0, height = 0, colors = 0, reserved = 0;
    WORD planes = 0, bitCount = 0;
    DWORD bytes = 0;
    WORD id = 0;
};
// Parses a group directory of size bytes: FALSE unless its 6-byte header is there and its type
// is 1. Only the entries that lie inside the data are returned, whatever the count claims.
BOOL ParseIconGroupDirectory(const BYTE* data, DWORD size, std::vector<IconGroupEntry>& entries);
// Parses an icon-library name table of size bytes into names (one per group, in order); FALSE,
// with names empty, when the data is no such table. A name reaching past the end ends the list.
BOOL ParseIconLibraryNames(const BYTE* data, DWORD size, CStringArray& names);
