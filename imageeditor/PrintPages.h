// Printing helpers shared by the bitmap view and the icon view: the pages of a poster (an image
// enlarged across several sheets) and the header and footer bands of a printed page.
#pragma once
#include <windows.h>
#include "fx/FxString.h"

// A poster size as the user typed it, in inches; centimetres (the French interface) are
// divided by 2.54.
double PosterSizeInInches(int size, BOOL centimetres);

// The layout of a poster of an imageWidth × imageHeight picture printed posterWidth ×
// posterHeight inches large on a page of horzRes × vertRes device pixels at dpiX × dpiY.
struct PosterLayout {
    double sx = 0, sy = 0;        // device pixels per image pixel
    int pixelsAcross = 0;         // image pixels on one page (at least 1)
    int pixelsDown = 0;
    int columns = 0, rows = 0;
    int pageCount = 0;
};
// FALSE (and a page count of 0) when the image has no pixels or the poster size or the page
// is 0 or less. Pages always hold at least one image pixel each way, so that an image pixel
// larger than the page still gives a finite page count.
BOOL ComputePosterLayout(int imageWidth, int imageHeight, double posterWidth, double posterHeight, int dpiX,
                         int dpiY, int horzRes, int vertRes, PosterLayout& layout);
// Page page (from 1) of the layout: the source rectangle in the image with rows counted from
// the image's bottom line (as a packed bitmap stores them), and the destination from the page
// origin. FALSE when the page is outside 1 .. page count.
BOOL GetPosterPage(const PosterLayout& layout, int imageWidth, int imageHeight, int page, RECT& source, RECT& dest);

// The thumbnail sheet of the icon editor: cells of 2 × 2 inches, columns = page width / 2X,
// rows = (page height less the header and footer bands) / 2X, each at least 1; the number of
// pages for count thumbnails.
int ThumbnailSheetPages(int horzRes, int vertRes, int dpiX, int dpiY, int count, int& columns, int& rows);

// "Arial" of the size in points for a printer or screen context: as the cell height, or as the
// character height (negative height) when characterHeight is set.
HFONT MakePrintArialFont(HDC dc, int points, int weight, BOOL italic, BOOL characterHeight = FALSE,
                         BYTE pitchAndFamily = 0);

// Draws the header (bold Arial 14 points) into the top band of height band and the footer
// (italic Arial 9 points) into the bottom band of the page, both already expanded. A text with a
// "|" is split there: the left part left-aligned, the right part right-aligned; a text without
// one is centred. Single line, vertically centred, no prefix processing.
void DrawPrintHeaderFooter(HDC dc, const CString& header, const CString& footer, int horzRes, int vertRes,
                           int band);
// One band's text, split and aligned as above.
void DrawPrintBandText(HDC dc, const CString& text, const RECT& band);

// Draws the source rectangle (rows counted from the bottom line) of a packed bitmap into dest on
// a printer: unscaled when the sizes match, else stretched with COLORONCOLOR.
void DrawDibToPrinter(HDC dc, HGLOBAL dib, const RECT& source, const RECT& dest);
