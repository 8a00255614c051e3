// Our own small parsers for the headers of the image library's formats that the library cannot
// read header-only (WBMP, SGI, DDS, IFF, XBM, PICT, MNG, JPEG 2000 code streams and JP2 files),
// and of TGA, TIFF and JPEG, whose headers it reads alone but whose rows it never checks against
// the file.
// The library allocates whatever size such a file declares before it finds that the data is
// missing, so the declared size is checked here first: against the program's side and
// pixel-byte limits, and against what the file can hold (uncompressed pixel data must be in the
// file; compressed data cannot expand beyond what its coding allows).
#pragma once
#include <windows.h>
#include <cstdint>
#include <functional>

// Reads up to n bytes at offset into dst; returns the count read.
using HeaderReadAt = std::function<size_t(uint64_t offset, void* dst, size_t n)>;

struct LibraryImageHeader {
    uint64_t width = 0, height = 0;
    uint64_t decodeBytes = 0;   // what decoding allocates at least (picture and working planes)
    uint64_t dataBytes = 0;     // bytes the file must hold for the declared picture
};

// True when the format is one of those checked here.
bool NeedsLibraryHeaderCheck(int format);

// Reads the declared size of a file of the library format; false when the header is not
// whole or not sound.
bool ReadLibraryImageHeader(int format, const HeaderReadAt& readAt, uint64_t fileSize, LibraryImageHeader& out);

// True when a file of the format may be handed to the library: its header reads, its sides
// are at most maxSide, what decoding allocates is at most maxPixelBytes, and the file holds the
// data the header declares. Formats not checked here always pass.
bool LibraryImageHeaderAcceptable(int format, const HeaderReadAt& readAt, uint64_t fileSize, int maxSide,
                                  uint64_t maxPixelBytes);

// The picture size of JPEG 2000 data: a bare code stream (whose SIZ segment must follow its
// start marker) or a JP2 file (whose first code-stream box must start so). False when neither.
bool Jpeg2000PictureSize(const HeaderReadAt& readAt, uint64_t size, DWORD& width, DWORD& height, DWORD& components);

// A reader over a block of memory.
HeaderReadAt MemoryHeaderReader(const BYTE* data, size_t size);
