// Printing the icons of a library or program view: a grid of one-inch cells under an optional
// header and count line and above an optional footer, one page at a time. The views' print
// commands show the print options (1337) first, except the standard print and the hidden
// library of a Librarian print request.
#pragma once
#include <windows.h>
#include "fx/FxString.h"

class CView;

// The page geometry from the printer's resolution, in device pixels (integer divisions).
struct IconPrintLayout {
    int horz = 0, vert = 0, dpiX = 1, dpiY = 1;
    int columns = 1, rows = 1, perPage = 1;
    int left = 0, top = 0;   // the grid's margins
};
IconPrintLayout ComputeIconPrintLayout(int horz, int vert, int dpiX, int dpiY);
IconPrintLayout IconPrintLayoutOf(HDC dc);
// Cell i of a page (row by row from the top left), its image area, the half-size rectangle in
// that area (16 x 16 images) and the caption rectangle.
RECT IconPrintCell(const IconPrintLayout& layout, int i);
RECT IconPrintImageArea(const IconPrintLayout& layout, const RECT& cell);
RECT IconPrintHalfSize(const RECT& imageArea);
RECT IconPrintCaption(const IconPrintLayout& layout, const RECT& cell);
// The header, count-line and footer rectangles.
RECT IconPrintHeaderRect(const IconPrintLayout& layout);
RECT IconPrintCountRect(const IconPrintLayout& layout);
RECT IconPrintFooterRect(const IconPrintLayout& layout);
// Pages needed for count icons (0 for none).
int IconPrintPageCount(int count, const IconPrintLayout& layout);
// The count line of a job of n icons: "" for none, "1 icon", "(n icons)", and the selection's
// forms "Selection - 1 icon" and "(Selection - n icons)".
CString IconPrintCountLine(int n, BOOL selection);

// The print (preview FALSE) and print preview commands of a library or program view.
void RunIconListPrint(CView* view, BOOL preview);
// Installs the print and export actions of the library and program views.
void InstallIconListPrintAndExport();
