// Painting a part of an image for the bitmap view and the full-screen window: images without
// alpha through DrawDib, 32-bit images with per-pixel alpha over a background.
#pragma once
#include <windows.h>
#include <vfw.h>

// Draws the source rectangle (image pixels, y from the top) of the packed bitmap stretched into
// the destination rectangle with DrawDib; flags are DrawDibDraw's. FALSE when nothing was drawn.
BOOL DrawDibPart(HDRAWDIB drawDib, HDC dc, const RECT& dest, HGLOBAL dib, const RECT& source, UINT flags);

// The 16 × 16 checker pattern brush of the transparency checkerboard (two 8 × 8 squares of
// each colour, the first colour top-left and bottom-right), made once for the program with the
// screen's planes and bit count, and made again only when one of the colours changed. The
// brush belongs to this module.
HBRUSH GetCheckerBrush(COLORREF first, COLORREF second);

// The 8 × 8 pattern of the marching selection frame: diagonal black and white stripes four
// pixels wide, the top row black in columns 0 to 3 and each row below shifted one column to
// the left. The caller owns the bitmap.
HBITMAP CreateMarchingPatternBitmap();
