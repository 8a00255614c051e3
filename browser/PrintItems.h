// Printing of the program's lists: running a view's print job, and the contact sheet of a file
// list (the printable items, the grid of cells and the fonts). The drawing of one sheet is in
// browser/ContactSheet.h.
#pragma once
#include <windows.h>
#include <vector>
#include "fx/FxString.h"

class CView;
class CExplorerListCtrl;
class CExplorerElement;

// Output file of the print jobs that the list views start (empty: the printer's own port).
// Tests print into files through it.
extern CString g_printJobOutputFile;

// Prints the view: on the program's printer without the system print dialog (direct) or after
// it, page after page while the view's OnPrepareDC lets the job go on. FALSE when the job did
// not start (cancelled, no printer, the view refused) or failed.
BOOL RunViewPrintJob(CView* view, BOOL direct);

// ---- the contact sheet of a file list

// Cell edges of the four cell sizes, in centimetres.
int PrintCellEdgeCm(int cellSizeIndex);

// The grid of a contact sheet on a page of horz × vert device pixels at dpiX × dpiY: square
// cells of the cell size (a printer centimetre is LOGPIXELS × 100 / 254 pixels), 1.5 cm kept
// above and below when the header and footer are printed, at least one column and one row.
struct PrintGrid {
    int cmX = 1, cmY = 1;
    int cellWidth = 1, cellHeight = 1;
    int columns = 1, rows = 1;
    int pages = 0;
    int left = 0, top = 0;     // the grid centred on the whole page
    BOOL pageInRange = FALSE;  // the page asked for is one of the pages
};
PrintGrid ComputePrintGrid(int horz, int vert, int dpiX, int dpiY, int cellSizeIndex, BOOL headerFooter, int items,
                           int page);
PrintGrid ComputePrintGrid(HDC dc, int cellSizeIndex, BOOL headerFooter, int items, int page);

// The printable items of the list in list order: the files (never folders or the parent entry)
// among the selected items when selectedOnly, else among all items; empty when the list cannot
// be made.
std::vector<int> CollectPrintableItems(const CExplorerListCtrl& list, BOOL selectedOnly);
int CountPrintableItems(const CExplorerListCtrl& list, BOOL selectedOnly);

// The draw class of an item: its file class, with OCX, DRV and CPL files in the DLL class (7)
// and animated cursors in class 5; 0 for kinds of no class. The type-strip cell is the class
// less 2; items of no class show the generic file's cell.
int PrintDrawClass(const CExplorerElement& item);
int PrintTypeCell(int drawClass);
const int kPrintLoadErrorCell = 11;
const int kPrintGenericFileCell = 9;
