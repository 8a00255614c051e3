// Extent and orientation of images: crop, trim to the visible content, centre on a square
// canvas, place on a larger canvas, rotate by quarter turns or any angle, and flip.
// Packed-bitmap operations return a new packed bitmap, bitmap-handle operations a new bitmap
// handle; the input is never changed and null means failure. Coordinates count x from the left
// and y from the top.
#pragma once
#include <windows.h>

// Alpha above which a pixel counts as content for TrimDib32ToContent (0 at start; the icon-pack
// macros set it from their "TRIM_TOLERANCE" parameter).
extern int g_trimTolerance;

// The inclusive rectangle, clamped to the image, of an 8-, 24- or 32-bit image; null for other
// depths and for a rectangle that does not meet the image.
HGLOBAL CropDib(HGLOBAL dib, int left, int top, int right, int bottom);
// The 32-bit image cropped to the pixels whose alpha is above g_trimTolerance. With a RECT
// pointer the inclusive content rectangle is stored there instead and null is returned. Null
// (and nothing stored) when no pixel is content.
HGLOBAL TrimDib32ToContent(HGLOBAL dib, RECT* content = nullptr);
// The 32-bit image centred on a transparent square canvas of side max(width, height).
HGLOBAL SquareDib32(HGLOBAL dib);
// A canvas of the given size filled with the 32-bit pixel value fill (bytes B, G, R, A), with the
// 32-bit image copied to (left, top), kept inside the destination area whose right and bottom
// are exclusive.
HGLOBAL PlaceDib32OnCanvas(HGLOBAL dib, int canvasWidth, int canvasHeight, DWORD fill, int left, int top,
                           int right, int bottom);

// Turned by an angle in degrees (positive is counter-clockwise) on the background colour; the
// result is a screen-compatible bitmap and carries no alpha.
HBITMAP RotateBitmapByAngle(HBITMAP bitmap, COLORREF background, double degrees);
// Quarter and half turns; the result has the source's planes and bits per pixel, no alpha.
HBITMAP RotateBitmap90Left(HBITMAP bitmap);
HBITMAP RotateBitmap180(HBITMAP bitmap);
HBITMAP RotateBitmap90Right(HBITMAP bitmap);
// Mirrored left to right (vertical FALSE) or turned upside down (vertical TRUE).
HBITMAP FlipBitmap(HBITMAP bitmap, BOOL vertical);
