// The shape pipeline of the drawing tools: a tool first draws what it paints into a shape bitmap,
// then the shape is filled with the current colour or gradient and merged into the format.
//
// Shape bitmaps: mode 0 (formats without alpha) a 1-bit bitmap of the image's size, white with
// the shape in black; modes 1 and 3 (formats with alpha) a screen-compatible bitmap, black with
// the shape in white, in mode 3 three times the image's size (every coordinate tripled) so that
// the fill averages back to partial alpha at the edges.
//
// Fill modes: 0 solid, 1 vertical, 2 horizontal, 3 radial, 4 angle gradient; plus 10 when the
// gradient is reflected.
#pragma once
#include <windows.h>
#include <functional>
#include <utility>
#include <vector>

class CIconView;
class CDC;
class CBitmap;
class CBrush;
class CellRuns;
struct Surface32;

// ---- footprints
// Paints brush shape 0..11 centred on (x, y) and sets out to the image pixels it may touch.
// mode <= 0: black pixels; 1: white pixels; mode s >= 2: white shapes at s-fold size with (x, y)
// already multiplied by s (out in image pixels).
void PlotBrushShape(HDC dc, int x, int y, RECT* out, int brushShape, int mode);
// The LineDDA callback: one footprint of the shared shape and mode, its rectangle joined to the
// shared touched rectangle; data is the device context.
void CALLBACK LineDdaPlotProc(int x, int y, LPARAM data);
// Footprints along the line from (x0, y0) to (x1, y1), both ends included; the rectangle of image
// pixels touched.
RECT PlotFootprintLine(HDC dc, int x0, int y0, int x1, int y1, int brushShape, int mode);

// ---- fills of formats without alpha
// What PaintShapeMask takes from the view, the format and the colour bar.
struct ShapeMaskFill {
    int depth = 4;                 // the format's bits per pixel
    HPALETTE palette = nullptr;    // the format's palette
    int fillMode = 0;              // 0..4 (the view's gradient mode)
    BOOL reflected = FALSE;
    DWORD foreground = 0;          // the colour bar's draw colours
    DWORD background = 0;
    int foregroundAlpha = 255, backgroundAlpha = 255;
    BOOL leftButton = TRUE;
    int extent[4] = {0, 0, 0, 0};  // top, bottom, left, right (inclusive image pixels)
};
// Fills the black pixels of the mode-0 shape (selected in shapeDc) into the target bitmap with
// the brush (solid) or with the gradient of the fill mode over the extent. The fill is solid for
// the mask bitmap (maskFlag) and, outside 32-bit formats, when either draw colour is the
// transparent or the inverse colour.
void PaintShapeMaskWith(const ShapeMaskFill& fill, HDC shapeDc, HBITMAP target, HBRUSH brush, BOOL maskFlag);
// The same with the view's current format, gradient mode and extent and the colour bar's colours.
void PaintShapeMask(CIconView* view, CDC* shapeDc, CBitmap* target, CBrush* brush, int maskFlag);

// ---- fills of formats with alpha
// Colour and coverage-times-alpha fills of the shape (scale 1 or 3): two new bitmaps the caller
// owns, at image size. extent: the gradient's rectangle in image pixels (exclusive right and
// bottom), or null for the whole image. FALSE, with nothing made, on failure.
BOOL BuildShapeFill(HBITMAP shape, int scale, HBITMAP* outColor, HBITMAP* outMask, COLORREF color1, int alpha1,
                    COLORREF color2, int alpha2, int fillMode, const RECT* extent);
// Row Y (from the top) of a shape given as cells: W bytes, non-zero inside, valid until the next
// call; null on failure.
using CellRowSource = std::function<const BYTE*(int Y)>;
// BuildShapeFill for a shape given as W x H cells instead of a bitmap: the same two bitmaps.
// FALSE, with nothing made, for the fill modes that need the shape as a bitmap (radial and
// angle gradients) and on failure.
BOOL BuildCellsFill(const CellRowSource& cellRow, int W, int H, int scale, HBITMAP* outColor, HBITMAP* outMask,
                    COLORREF color1, int alpha1, COLORREF color2, int alpha2, int fillMode, const RECT* extent);
// BuildCellsFill for the filled area of runs (a grid of W x H cells) merged at once into the
// pixels of a format with alpha as the icon merge in alpha mode merges its two bitmaps (erase:
// the first colour clears), in one pass over the pixels and without any of the bitmaps:
// pixels holds the format's colour with its alpha in each fourth byte (W / scale x H / scale)
// and receives the merged colour (fourth bytes 0), alpha receives the merged alpha as grey
// pixels (fourth bytes 0). FALSE, with pixels unchanged, where BuildCellsFill refuses and on
// failure.
BOOL ComposeRunsFill(const CellRuns& runs, int scale, Surface32& pixels, Surface32& alpha, COLORREF color1, int alpha1,
                     COLORREF color2, int alpha2, int fillMode, const RECT* extent, BOOL erase);
// The part (a rectangle inside the shape) of BuildShapeFill's two bitmaps for a shape at scale 1
// with the gradient over the whole image, each the part's size: for work that shows only that
// part. FALSE, with nothing made, for the fill modes that need the shape painted whole (radial
// and angle gradients) and on failure.
BOOL BuildShapeFillPart(HBITMAP shape, const RECT& part, HBITMAP* outColor, HBITMAP* outMask, COLORREF color1,
                        int alpha1, COLORREF color2, int alpha2, int fillMode);
// The part (a rectangle of image pixels) of exactly BuildShapeFill's two bitmaps for a shape at
// the scale with the gradient over the whole image, each the part's size: for a change that
// touches only that part. FALSE, with nothing made, for the radial and angle gradients and on
// failure.
BOOL BuildShapeFillPart(HBITMAP shape, int scale, const RECT& part, HBITMAP* outColor, HBITMAP* outMask, COLORREF color1,
                        int alpha1, COLORREF color2, int alpha2, int fillMode);
// A new screen-compatible bitmap of (lastX + 1) x (lastY + 1) filled with the gradient; null on
// failure.
HBITMAP BuildGradientBitmap(int lastX, int lastY, COLORREF color1, COLORREF color2, int fillMode, const RECT* extent);
// The same painted with the platform's rectangles, ellipses and lines: what BuildGradientBitmap
// gives on screens of fewer than 24 bits, and the pixels its computed radial and angle
// gradients keep to.
HBITMAP PaintGradientBitmap(int lastX, int lastY, COLORREF color1, COLORREF color2, int fillMode, const RECT* extent);
// The part (inside the bitmap) of PaintGradientBitmap's bitmap, painted alone: a new bitmap of
// the part's size; null on failure.
HBITMAP PaintGradientPart(int lastX, int lastY, const RECT& part, COLORREF color1, COLORREF color2, int fillMode,
                          const RECT* extent);
// The rows of what Ellipse(0, 0, w, h) fills with a null pen, as the computed radial gradients
// take them: row i covers the columns [rows[i].first, rows[i].second), none where first >=
// second. With sides of 3 pixels or more these are the rows of the platform's elliptic region of
// the rectangle one pixel larger, but for the lowest and highest rows of very narrow ellipses,
// which that region leaves unset and Ellipse leaves empty; with a side of 2 pixels or less the
// rectangle without its last column and row.
void ComputeEllipseRows(int w, int h, std::vector<std::pair<int, int>>& rows);
// out: the fill where the shape's pixel is not black, else black (the shape's size). FALSE on
// failure.
BOOL MaskBitmapByShape(HBITMAP shape, HBITMAP fill, HBITMAP* out);
// A new screen-compatible bitmap of (width / factor) x (height / factor), each channel the mean
// of its factor x factor block; null on failure.
HBITMAP DownsampleBitmap(HBITMAP bitmap, int factor);

// ---- text
// Where the text bitmap is not black the colour bitmap gets the colour and the mask black
// (opaque); elsewhere the colour bitmap is black and the mask white. Always TRUE.
BOOL MakeTextColorAndMask(HBITMAP text, HBITMAP color, HBITMAP mask, COLORREF rgb);
inline BOOL FillTextBitmaps(HBITMAP text, HBITMAP color, HBITMAP mask, COLORREF rgb)
{
    return MakeTextColorAndMask(text, color, mask, rgb);
}
