// Brushes that show a colour on the current display: solid where the display can show it,
// ordered-dither patterns on 1-, 4- and 8-bit displays, and a checkered pattern that shows a
// colour's alpha in the colour bar's swatches.
#pragma once
#include <windows.h>

class CBrush;

// Planes x bits per pixel of the desktop window's device context.
int GetScreenBitDepth();

// Display modes: 1 monochrome, 4 sixteen colours, 8 256 colours, anything else a deep display.
// Mode 1: black and white solid, other colours an 8x8 pattern of their grey level; mode 4: the 16
// standard colours solid, others an 8x8 pattern of at most four of them; mode 8: silver and grey
// solid, others an 8x8 halftone pattern; deep modes: solid (channels below 255 rounded down to a
// multiple of 8 on 15- and 16-bit screens), or, while g_brushShowsAlpha is set, in mode 32 with
// alpha below 255, four 4x4 squares of the colour blended over the two checkerboard colours.
// The brush's previous object is deleted; FALSE when no brush could be made.
BOOL CreateDitheredBrush(CBrush* brush, COLORREF color, int mode, int alpha);
HBRUSH MakeDitheredBrush(COLORREF color, int mode, int alpha);

// Draw colours: an RGB colour (below 0x01000000), a palette index (0x01000000 + index), the
// transparent colour (0xF1000000 to 0xF1FFFFFF) and the inverse colour (any other special value).
// Both brushes are recreated: with the grey option the mark brush is the grey (level, level,
// level) and the main brush the draw colour; otherwise an RGB or palette colour gets a black mark
// brush and a main brush that shows the colour in the display mode (a palette colour through the
// palette on 15- and 16-bit screens), the transparent colour a white mark and a black main brush,
// the inverse colour white for both.
BOOL CreateDisplayColorBrush(COLORREF drawColor, CBrush* markBrush, CBrush* mainBrush, int mode, HPALETTE palette,
                             BOOL grey, int greyLevel);
BOOL MakeDisplayColorBrushes(COLORREF drawColor, HBRUSH* markBrush, HBRUSH* mainBrush, int mode, HPALETTE palette,
                             BOOL grey, int greyLevel);

// A share of the 64 cells of a 4-bit dither pattern: count cells of standard colour color.
struct ColorWeight {
    int count;
    int color;
};
// Splits a colour into at most four (cell count, standard-colour index) pairs whose counts add
// up to 64; pairs with no cells are left out. Returns the number of pairs.
int SplitColorInto16ColorWeights(COLORREF color, ColorWeight pairs[4]);
// Places the pairs into the 64 cells of an 8x8 pattern: the largest pair fills the background
// and the others take their cells along a fixed order that spreads them evenly. Cell 8r + j
// (j = 0-3) is pixel (2j, r) and cell 8r + 4 + j pixel (2j + 1, r), r counting stored rows.
void FillDitherPattern16(const ColorWeight* pairs, int count, BYTE cells[64]);

// The halftone palette of 256-colour displays (the 20 static colours, the 6x6x6 cube of 0, 51,
// ..., 255 and greys), created once and kept for the run; and the palette index of cube colour
// red level + 6 x green level + 36 x blue level.
HPALETTE GetHalftonePalette();
void GetHalftoneColors(RGBQUAD colors[256]);
int HalftoneCubeIndex(int cubeIndex);
// The 8x8 ordered-dither thresholds: the Bayer matrix x 4 (0-252) of monochrome displays and
// the halftone matrix (0-50) of 256-colour displays.
int BayerThreshold(int row, int column);
int HalftoneThreshold(int row, int column);
