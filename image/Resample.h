// Changing the size of images: nearest-neighbour resizing and resampling (area averaging when
// both sides shrink, bilinear interpolation otherwise). Every icon image made from a picture of
// another size passes through ResampleDib. Results are new; null means failure.
#pragma once
#include <windows.h>

// A 24- or 32-bit image at the new size, each pixel taken from the nearest source pixel.
HGLOBAL ResizeDibNearest(HGLOBAL dib, int width, int height);
// A 24- or 32-bit image resampled to the new size, keeping the bit count. Enlarging by an
// integer factor k >= 2 interpolates at k - 1 extra columns (rows) and crops them off the right
// (top). 32-bit images give transparent pixels the colour of nearby visible pixels first, so
// edges do not darken.
HGLOBAL ResampleDib(HGLOBAL dib, int width, int height);
// Any bitmap resampled to the new size as a screen-compatible bitmap.
HBITMAP ResampleBitmap(HBITMAP bitmap, int width, int height);
