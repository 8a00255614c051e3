// One page of the contact sheet of a file list: square cells in a grid, each holding the file's
// picture (or a drawing of its type) and a short caption, between an optional header and footer.
// Print preview draws the thumbnails the items already have; printing loads images, icons and
// cursors again at full quality, one at a time.
#pragma once
#include <windows.h>
#include <vector>
#include "fx/FxString.h"

class CDIB;
class CExplorerListCtrl;
class CExplorerElement;

struct ContactSheetJob {
    CExplorerListCtrl* list = nullptr;
    std::vector<int> items;        // the printable items, in list order
    int cellSizeIndex = 1;         // 0..3: cells of 3, 4, 6 or 8 cm
    BOOL headerFooter = TRUE;
    CString header, footer;        // as the settings hold them (macros not yet expanded)
    CString documentPath;          // what {filename} and {pathname} stand for
    BOOL preview = FALSE;
    // search results: the second caption line is the item's folder in parentheses (relative to
    // the Librarian root inside it), {filename} gives documentTitle and {pathname} nothing
    BOOL foundFiles = FALSE;
    CString documentTitle;
};

// Draws page (from 1) of the job on dc.
void DrawContactSheetPage(HDC dc, const ContactSheetJob& job, int page);

// The caption of an icon file: the name with every ".ico" removed and "_" and "-" made blanks.
CString IconFileCaption(LPCWSTR name);
// The second caption line: the file's date and its short size ("12/05/2024 - 1.5 Kb").
CString ContactSheetDetailLine(const CExplorerElement& item);
// The third caption line of raster images and cursors: "(load error)" when their picture could
// not be made, "(W x H - depth)" for images, "(n Formats)" for cursors; empty for other classes.
CString ContactSheetThirdLine(const CExplorerElement& item, int drawClass);
// The second caption line of a search result: "(folder)", the folder relative to the Librarian
// root when the item lies inside it.
CString ContactSheetFolderLine(const CExplorerElement& item);

// The type pictures (a strip of twelve cells), loaded once for the run; empty when the resource
// cannot be read.
const CDIB& GetPrintTypeStrip();
