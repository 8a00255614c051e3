/*
 * Runs a view's print job on a device context that the view's own preparation supplies, and works
 * out which list rows go on a contact sheet, how the cells divide the page and which picture each
 * item gets. The grid depends only on the numbers passed in; the overload taking a device context
 * just reads them from the device. Counting goes through the same collection as printing, so page
 * totals and printed items agree.
 */
#include "browser/PrintItems.h"
#include "browser/ExplorerElement.h"
#include "browser/FileListCtrl.h"
#include "common/FileKinds.h"
#include "fx/Gdi.h"
#include "fx/View.h"
#include <algorithm>
#include <new>

CString g_printJobOutputFile;

BOOL RunViewPrintJob(CView* view, BOOL direct)
{
    if (!view) return FALSE;
    CPrintInfo info;
    info.m_bDirect = direct;
    info.m_strOutputFile = g_printJobOutputFile;
    if (!view->OnPreparePrinting(&info)) {
        // A refused job may already have created the device context, so it is deleted here; the
        // job owns it on both paths.
        if (info.m_pPD->m_pd.hDC) ::DeleteDC(info.m_pPD->m_pd.hDC);
        info.m_pPD->m_pd.hDC = nullptr;
        return FALSE;
    }
    HDC hdc = info.m_pPD->m_pd.hDC;
    if (!hdc) return FALSE;
    CDC dc;
    dc.Attach(hdc);
    const BOOL ok = view->PrintPages(&dc, &info);
    // Detached before the delete, so that dc no longer holds the handle when it goes.
    dc.Detach();
    ::DeleteDC(hdc);
    info.m_pPD->m_pd.hDC = nullptr;
    return ok;
}

// ------------------------------------------------------------------------------------ grid

int PrintCellEdgeCm(int cellSizeIndex)
{
    static const int kEdges[] = {3, 4, 6, 8};
    return kEdges[cellSizeIndex < 0 ? 0 : cellSizeIndex > 3 ? 3 : cellSizeIndex];
}

// At 600 dpi a centimetre is 236 pixels, so 4 cm cells are 944 wide and a 4960 pixel page holds 5
// columns with 120 left over at each side.
PrintGrid ComputePrintGrid(int horz, int vert, int dpiX, int dpiY, int cellSizeIndex, BOOL headerFooter, int items,
                           int page)
{
    PrintGrid g;
    horz = std::max(0, horz);
    vert = std::max(0, vert);
    g.cmX = std::max(1, dpiX * 100 / 254);
    g.cmY = std::max(1, dpiY * 100 / 254);
    const int edge = PrintCellEdgeCm(cellSizeIndex);
    g.cellWidth = edge * g.cmX;
    g.cellHeight = edge * g.cmY;
    g.columns = std::max(1, horz / g.cellWidth);
    const int reserve = headerFooter ? 3 * g.cmY / 2 : 0;
    // A page shorter than its two reserves gives zero or less here and still gets one row; top can
    // then be negative.
    g.rows = std::max(1, (vert - 2 * reserve) / g.cellHeight);
    const long long perPage = static_cast<long long>(g.columns) * g.rows;
    // Rounds up in 64 bits: 31 items at 30 per page make 2 pages, no items make none.
    g.pages = items > 0 ? static_cast<int>((items + perPage - 1) / perPage) : 0;
    g.left = (horz - g.columns * g.cellWidth) / 2;
    g.top = (vert - g.rows * g.cellHeight) / 2;
    g.pageInRange = page >= 1 && page <= g.pages;
    return g;
}

PrintGrid ComputePrintGrid(HDC dc, int cellSizeIndex, BOOL headerFooter, int items, int page)
{
    return ComputePrintGrid(GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES), GetDeviceCaps(dc, LOGPIXELSX),
                            GetDeviceCaps(dc, LOGPIXELSY), cellSizeIndex, headerFooter, items, page);
}

// ------------------------------------------------------------------------------------ items

std::vector<int> CollectPrintableItems(const CExplorerListCtrl& list, BOOL selectedOnly)
{
    std::vector<int> items;
    if (!list.m_hWnd) return items;
    const int count = list.GetItemCount();
    try {
        for (int i = 0; i < count; ++i) {
            if (selectedOnly && !(list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED)) continue;
            const CExplorerElement* e = list.GetElement(i);
            // Row indices are kept, not elements, so the result holds only while the list is
            // neither sorted nor changed.
            if (e && (e->m_nFlags & ELEMENT_FILE)) items.push_back(i);
        }
    } catch (const std::bad_alloc&) {
        // without the list a page shows only its header and footer
        items.clear();
    }
    return items;
}

int CountPrintableItems(const CExplorerListCtrl& list, BOOL selectedOnly)
{
    return static_cast<int>(CollectPrintableItems(list, selectedOnly).size());
}

int PrintDrawClass(const CExplorerElement& item)
{
    int kind = 0;
    int drawClass = GetFileKindClass(item.m_strName, &kind);
    // The kind is finer than the class, so these moves test the kind.
    if (kind == FILEKIND_OCX || kind == FILEKIND_DRV || kind == FILEKIND_CPL) drawClass = FILECLASS_DLL;
    if (drawClass == FILECLASS_CURSOR && kind == FILEKIND_ANI) drawClass = FILECLASS_PROGRAM_OTHER;
    return drawClass;
}

int PrintTypeCell(int drawClass)
{
    if (drawClass < FILECLASS_ICON || drawClass > FILECLASS_SVG || drawClass == 11) return kPrintGenericFileCell;
    return drawClass - 2;
}
