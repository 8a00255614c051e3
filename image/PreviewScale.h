// The two fast scalers that make previews and fitted drawings in one pass: rows are point-sampled
// and the columns of each output pixel averaged over their span of the source row.
#pragma once
#include <windows.h>

// A packed bitmap of 1, 4, 8, 15, 16, 24 or 32 bits scaled to width x height at 24 bits.
HGLOBAL ScaleDibTo24Bits(HGLOBAL dib, int width, int height);

// A 32-bit packed bitmap with alpha scaled to width x height at 32 bits, the same spans as
// ScaleDibTo24Bits: alpha is the span's average, the colours the span's average weighted by
// alpha (0 where the whole span is transparent), so transparent pixels lend no colour.
HGLOBAL ScaleDibTo32BitsWithAlpha(HGLOBAL dib, int width, int height);
// Whether a 32-bit packed bitmap has a pixel whose alpha is below 255.
bool DibHasNonOpaquePixel(HGLOBAL dib);

// Fixed palettes of ScaleDibTo8Bits: mode 2 the fixed 256-colour palette (3-3-2 bits of red,
// green and blue), mode 4 the eight corners of the colour cube (red, green, blue in bits 7-5).
enum { SCALE8_FIXED_PALETTE = 2, SCALE8_EIGHT_COLORS = 4 };
// A packed bitmap of 1, 4, 8 or 24 bits scaled to width x height at 8 bits over the mode's
// palette with Floyd-Steinberg diffusion; the palette argument is not used. Null for another
// mode or depth.
HGLOBAL ScaleDibTo8Bits(HGLOBAL dib, int width, int height, HPALETTE palette, int mode);
