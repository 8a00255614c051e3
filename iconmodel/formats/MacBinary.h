// MacBinary III files as the program writes them: a 128-byte header, then the file's resource
// fork (no data fork), padded with zero bytes to a multiple of 128. Header, numbers big-endian,
// all other bytes zero:
//   1   u8 length of the file name (at most 63)      2  63 bytes of file name
//   65  file type "rsrc"     69 creator "QORV"       73 Finder flags, high byte (5)
//   83  u32 data fork length (0)                     87 u32 resource fork length
//   91  u32 creation date and 95 u32 modification date, seconds since 1904-01-01 local time
//   102 signature "mBIN"     122 version (0x81)      123 minimum version (0x81)
//   124 u16 CRC-16/XMODEM of bytes 0 to 123
#pragma once
#include <windows.h>
#include <vector>
#include "fx/Collections.h"
#include "fx/FxString.h"
#include "iconmodel/formats/IcnsWrite.h"

class CFile;

constexpr DWORD kMacBinaryHeaderSize = 128;

// CRC-16/XMODEM: polynomial 0x1021, initial value 0, most significant bit first, no inversion.
WORD MacBinaryCrc16(const BYTE* data, size_t size);
// Writes a MacBinary III file of the pictures (header and resource fork) at the file's position;
// path gives the name field (the file name without folder and extension). FALSE when the fork
// has no element (with warn set the user is told so). File exceptions pass to the caller.
BOOL WriteMacBinaryFile(const std::vector<IcnsPicture>& pictures, CFile& file, CString path, int warn);
// The same for a list of image formats (CIconObject).
BOOL WriteMacBinaryFile(const CObArray& formats, CFile& file, CString path, int warn);
// TRUE when the four bytes at offset 102 of the file are "mBIN" (in any case).
BOOL IsMacBinaryFile(CString path);
