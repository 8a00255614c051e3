// Mac resource forks as the program writes them: one 'icns' resource holding an "icns" block,
// with references for each element type pointing into that block. All numbers big-endian;
// offsets from the start of the fork:
//   0   fork header: u32 data offset (256), u32 map offset M, u32 data length D, u32 map length
//   16  240 reserved zero bytes
//   256 u32 length of the 'icns' resource (D - 4), then the "icns" block
//   M   the map: a copy of the fork header, "SORT", u16 file reference number 872, u16
//       attributes 0, u16 type-list offset 28, u16 name-list offset (the map's length: no
//       names), u16 type count - 1, 8 bytes per type (code, u16 reference count - 1, u16 offset
//       of its references from the type count), then 12 bytes per reference (u16 id, u16 name
//       offset 0xFFFF, u8 attributes 0, u24 data offset, u32 reserved 0).
// The references are the block and its elements in write order (the 'icns' resource first)
// with ids from -16455 upwards; an element's data offset is its start minus the block's start.
#pragma once
#include <windows.h>
#include <vector>
#include "fx/Collections.h"
#include "iconmodel/formats/IcnsWrite.h"

class CFile;

constexpr DWORD kMacForkDataOffset = 256;
constexpr short kMacFirstIconResourceId = -16455;

// Writes four big-endian 32-bit values.
void WriteUInt32BEQuad(CFile& file, const DWORD values[4]);
// Writes a resource fork of the pictures at the file's position. FALSE, with what was written
// left in place for the caller to discard, when the block has no element (with warn set the
// user is told so). File exceptions pass to the caller.
BOOL WriteMacResourceFork(CFile& file, const std::vector<IcnsPicture>& pictures, int warn);
// The same for a list of image formats (CIconObject).
BOOL WriteMacResourceFork(CFile& file, const CObArray& formats, int warn);

// TRUE when the file holds a resource fork from its start whatever its name: the header's data
// and map lie inside the file without overlapping, the map's type list and every type's
// references lie inside the map, and every reference points inside the data. The map's own copy
// of the header is the header or zero. Such a fork whose data starts at offset 256 begins with
// the bytes of an ICO file's header (00 00 01 00), at offset 512 with a CUR file's. Reads at
// most the header and the map; the position is left anywhere. File exceptions pass to the
// caller.
BOOL HoldsMacResourceMap(CFile& file);
// The same for the file at path; FALSE when it cannot be opened or read.
BOOL HoldsMacResourceMap(LPCWSTR path);
