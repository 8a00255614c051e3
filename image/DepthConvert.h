// Conversions of packed bitmaps to black and white, and the row decoder that the depth
// conversions and the preview scalers share.
#pragma once
#include <windows.h>

class DibLock;

// A packed bitmap of 1, 4, 8 or 24 bits turned into an 8-bit black-and-white one (entries 0-127
// black, 128-255 white) by Floyd-Steinberg error diffusion: a pixel is white when its red with
// the error that reached it is 128 or more, and every channel's error against that black or
// white travels on.
HGLOBAL DitherDibToMonochrome(HGLOBAL dib);
// The same table; a pixel is white (255) when red + green + blue >= 384, else black (0).
HGLOBAL ThresholdDibToMonochrome(HGLOBAL dib);

// Decodes stored row y of a locked packed bitmap of 1, 4, 8, 15, 16, 24 or 32 bits into width x 3
// bytes of blue, green, red: indexed pixels through the colour table (black past its end), 16-bit
// pixels as 5-6-5 and a declared depth of 15 as 5-5-5, each channel shifted left without filling
// its low bits, 32-bit pixels without their alpha. FALSE for another depth or a row outside.
BOOL DecodeDibRowTo24(const DibLock& dib, LONG y, BYTE* out);
// TRUE when the locked bitmap is a valid info-header bitmap of one of the given depths.
BOOL IsDibOfDepth(const DibLock& dib, const WORD* depths, int count);
