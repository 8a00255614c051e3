// Packed icon images made straight from 32-bit pixels held in ordinary memory, without a packed
// bitmap around them (the PNG reader's rows, which it keeps from one image to the next).
#pragma once
#include <windows.h>

class CFile;

// Fills a caller-allocated record of the depth (1, 4, 24 or 32) from pixels as
// IconImageFromDib32 does: rows of width x 4 bytes (blue, green, red, alpha), bottom row first.
// Depth 8, which builds a palette from a packed bitmap, is refused.
BOOL IconImageFromPixels32(BYTE* record, const BYTE* pixels, int width, int height, int depth, SIZE_T recordSize);
// Appends the PNG form of a packed icon image to an open file, as WriteDib32AsPng does for the
// image's 32-bit bitmap (IconImageToDib32), byte for byte; a 32-bit record is written straight
// from its colour rows. recordSize bounds every read.
BOOL WriteIconImageAsPng(CFile& out, const BYTE* record, SIZE_T recordSize, DWORD* bytesWritten);
