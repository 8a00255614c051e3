// The program's compressed container "QVZB" (".qvzb" files and resources of type "QVZB"):
//   offset 0  4 bytes  magic "QVZB" (read without regard to letter case)
//   offset 4  4 bytes  uncompressed size, unsigned little-endian
//   offset 8  ...      one zlib stream (RFC 1950) of the data; bytes after its end are ignored
// and the helpers that take the program's embedded files ("QVZB") and texts ("TXT") out of the
// language module or the program. Blocks returned here come from malloc; the caller frees them
// with free(). No helper shows a message.
#pragma once
#include <windows.h>
#include "fx/FxString.h"

class CFile;

const DWORD kQvzbHeaderSize = 8;

// A new block holding a complete container of the size bytes at data (the stream made at zlib's
// default level, so it begins 78 9C); its total size goes to totalSizeOut. Null on failure.
BYTE* CompressToQvzb(const void* data, DWORD size, DWORD* totalSizeOut);
// A new block holding the unpacked data, its length in sizeOut. Null when the container is
// shorter than its header, the magic is wrong, the stored size is absurd, memory is short or the
// stream does not inflate into the stored size.
BYTE* DecompressQvzb(const void* container, DWORD containerSize, DWORD* sizeOut);
// Unpacks the container and writes the data to path (replacing the file only when complete).
BOOL WriteQvzbToFile(LPCWSTR path, const void* container, DWORD containerSize);
// Unpacks the "QVZB" resource of that name and writes the data at the current position of the
// open file, then flushes it; the byte count goes to sizeOut. False without a file, when the
// resource is missing or does not unpack, or when the write fails.
BOOL ExtractCompressedResourceToFile(LPCWSTR resourceName, CFile* file, DWORD* sizeOut);
// Unpacks the "QVZB" resource of that name into a new file at path. No file is made when the
// resource is missing or damaged, and a failed write leaves no partial file.
BOOL ExtractCompressedResource(LPCWSTR resourceName, LPCWSTR path);
// Writes the "QVZB" resource of that name as it is stored (still compressed) to a file at path.
BOOL WriteResourceToFile(LPCWSTR resourceName, LPCWSTR path);
// The UTF-16 text of the "TXT" resource of that name (a byte-order mark stays as the first
// character); empty when there is none.
CString LoadTextResource(LPCWSTR resourceName);
