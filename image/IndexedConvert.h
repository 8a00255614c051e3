// Indexed and flattened forms of 32-bit images for the conversions that drop the alpha channel.
#pragma once
#include <windows.h>

// A 32-bit bitmap flattened over the background colour and reduced to count colours of the
// palette type (PaletteType, image/Quantize.h; dithered on request). When some pixel is fully
// transparent, the last entry (count - 1; 255 for the built-in palettes, which always have
// 256 entries) becomes the transparent colour and every pixel with alpha below the threshold
// takes it. A count of 0 or above 256 means 256.
HGLOBAL ConvertDib32ToIndexed(HGLOBAL dib, int count, int type, BOOL dither, COLORREF background, int threshold,
                              COLORREF transparentColor);
// A 32-bit bitmap flattened over the background colour (24 bits); pixels with alpha below the
// threshold take the given colour.
HGLOBAL FlattenDib32OnColor(HGLOBAL dib, COLORREF background, int threshold, COLORREF color);
