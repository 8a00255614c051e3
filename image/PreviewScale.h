// The two fast scalers that make previews and fitted drawings in one pass: rows are point-sampled
// and the columns of each output pixel averaged over their span of the source row.
#pragma once
#include <windows.h>

// A packed bitmap of 1, 4, 8, 15, 16, 24 or 32 bits scaled to width x height at 24 bits.
HGLOBAL ScaleDibTo24Bits(HGLOBAL dib, int width, int height);

// Fixed palettes of ScaleDibTo8Bits: mode 2 the fixed 256-colour palette (3-3-2 bits of red,
// green and blue), mode 4 the eight corners of the colour cube (red, green, blue in bits 7-5).
enum { SCALE8_FIXED_PALETTE = 2, SCALE8_EIGHT_COLORS = 4 };
// A packed bitmap of 1, 4, 8 or 24 bits scaled to width x height at 8 bits over the mode's
// palette with Floyd-Steinberg diffusion; the palette argument is not used. Null for another
// mode or depth.
HGLOBAL ScaleDibTo8Bits(HGLOBAL dib, int width, int height, HPALETTE palette, int mode);
