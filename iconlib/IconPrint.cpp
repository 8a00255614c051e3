// Printing the icons of a library or program view. The framework's loop asks OnPrepareDC whether
// the current page is one of the job's pages (CFileExeView::CountPrintPages) and OnPrint to draw
// it. A job of the selection prints the indexes captured when it started, so a selection that
// changes while a preview is shown does not change what is printed.
#include "iconlib/IconPrint.h"
#include "browser/PrintItems.h"
#include "common/StringTools.h"
#include "fx/CommandIds.h"
#include "fx/FrameWnd.h"
#include "fx/Gdi.h"
#include "fx/Resource.h"
#include "fx/View.h"
#include "globals/AppSettings.h"
#include "globals/IconDragState.h"
#include "iconlib/ExeView.h"
#include "iconlib/IconExportCmds.h"
#include "iconlib/IconLibDoc.h"
#include "iconlib/IconLibHooks.h"
#include "iconlib/IconListView.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/QvIcon.h"
#include "image/PackedDib.h"
#include "imageeditor/PrintPages.h"
#include "resources/printing_ids.h"
#include "shell/dialogs/PrintOptionDialogs.h"
#include <algorithm>
#include <new>

namespace {

// "Arial" of the size in points: as the cell height (header, count line and footer, with
// FF_MODERN) or as the character height (captions).
HFONT MakePrintFont(HDC dc, int points, int weight, BOOL italic, BOOL characterHeight)
{
    return MakePrintArialFont(dc, points, weight, italic, characterHeight, characterHeight ? 0 : FF_MODERN);
}

// The icon's image rendered at its own size over white, as a packed bitmap; null when the
// image cannot be drawn.
HGLOBAL RenderImageOverWhite(CQvIcon* image, HPALETTE palette, BOOL preview)
{
    // These guards run before anything is allocated, so the early returns have nothing to release.
    // On success the caller owns the returned memory and frees it.
    if (!image || !image->GetRecord() || image->m_nWidth <= 0 || image->m_nHeight <= 0) return nullptr;
    HDC screen = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
    if (!screen) return nullptr;
    HDC memory = CreateCompatibleDC(screen);
    // The bitmap is made compatible with the screen DC, because one made from the new memory DC
    // would be monochrome.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, image->m_nWidth, image->m_nHeight);
    HGLOBAL dib = nullptr;
    if (memory && bitmap) {
        HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
        HPALETTE oldPalette = nullptr;
        if (!preview && palette) {
            oldPalette = SelectPalette(memory, palette, FALSE);
            RealizePalette(memory);
        }
        RECT all = {0, 0, image->m_nWidth, image->m_nHeight};
        FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        CDC dc;
        dc.Attach(memory);
        image->Draw(&dc, 0, 0);
        // The wrapper gives the handle back here, since this function goes on using the memory DC
        // and deletes it itself.
        dc.Detach();
        if (oldPalette) SelectPalette(memory, oldPalette, FALSE);
        // The bitmap leaves the DC before it is converted and deleted: GDI does not delete a
        // bitmap that is still selected.
        SelectObject(memory, oldBitmap);
        dib = BitmapToDib(bitmap, preview ? nullptr : palette);
    }
    if (bitmap) DeleteObject(bitmap);
    if (memory) DeleteDC(memory);
    DeleteDC(screen);
    return dib;
}

}  // namespace

// ------------------------------------------------------------------------------------ geometry

IconPrintLayout ComputeIconPrintLayout(int horz, int vert, int dpiX, int dpiY)
{
    // The clamps keep both resolutions, the columns and the rows at 1 or more, so later divisions
    // by columns and perPage are defined even for a tiny page. For example, 4800 x 6400 pixels at
    // 600 dpi give 8 columns, (6400 - 900) / 600 = 9 rows, 72 cells a page, left 0 and top (6400 -
    // 5400) / 2 = 500.
    IconPrintLayout l;
    l.horz = std::max(0, horz);
    l.vert = std::max(0, vert);
    l.dpiX = std::max(1, dpiX);
    l.dpiY = std::max(1, dpiY);
    l.columns = std::max(1, l.horz / l.dpiX);
    // three quarters of an inch kept free at the top and at the bottom
    l.rows = std::max(1, (l.vert - 2 * ((l.dpiY / 2) * 3 / 2)) / l.dpiY);
    l.perPage = l.columns * l.rows;
    l.left = (l.horz - l.dpiX * l.columns) / 2;
    l.top = (l.vert - l.dpiY * l.rows) / 2;
    return l;
}

IconPrintLayout IconPrintLayoutOf(HDC dc)
{
    return ComputeIconPrintLayout(GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES), GetDeviceCaps(dc, LOGPIXELSX),
                                  GetDeviceCaps(dc, LOGPIXELSY));
}

RECT IconPrintCell(const IconPrintLayout& l, int i)
{
    // With 8 columns at 600 dpi and top 500, cell 10 is column 2 of row 1: 1200 to 1800 across and
    // 1100 to 1700 down. The right and bottom edges equal the next cell's left and top, so cells
    // meet without gaps.
    const int c = i % l.columns, r = i / l.columns;
    return {l.left + c * l.dpiX, l.top + r * l.dpiY, l.left + (c + 1) * l.dpiX, l.top + (r + 1) * l.dpiY};
}

RECT IconPrintImageArea(const IconPrintLayout& l, const RECT& cell)
{
    // A sixth of an inch is taken off both sides and a third off the bottom, which leaves a square
    // of two thirds of an inch. The cell 1200..1800 by 1100..1700 at 600 dpi gives 1300..1700 by
    // 1100..1500.
    return {cell.left + l.dpiX / 6, cell.top, cell.right - l.dpiX / 6, cell.bottom - l.dpiY / 3};
}

RECT IconPrintHalfSize(const RECT& area)
{
    // The smaller rectangle is centred in the area: 1300..1700 by 1100..1500 becomes 1400..1600 by
    // 1200..1400.
    const int w = (area.right - area.left) / 2, h = (area.bottom - area.top) / 2;
    const int x = area.left + (area.right - area.left - w) / 2, y = area.top + (area.bottom - area.top - h) / 2;
    return {x, y, x + w, y + h};
}

RECT IconPrintCaption(const IconPrintLayout& l, const RECT& cell)
{
    // The caption begins a tenth of an inch below the image area and runs to the cell's bottom. At
    // 600 dpi a cell ending at 1700 has its image end at 1500 and its caption start at 1560.
    return {cell.left, cell.bottom - l.dpiY / 3 + l.dpiY / 10, cell.right, cell.bottom};
}

RECT IconPrintHeaderRect(const IconPrintLayout& l) { return {0, 0, l.horz, l.dpiY / 4}; }

// Header and count line fill the first half inch, a quarter each. When at least one row fits, the
// grid starts about three quarters of an inch down or lower, so they do not reach into the cells.
RECT IconPrintCountRect(const IconPrintLayout& l) { return {0, l.dpiY / 4, l.horz, l.dpiY / 4 + l.dpiY / 4}; }

RECT IconPrintFooterRect(const IconPrintLayout& l)
{
    return {l.dpiX / 4, l.vert - l.dpiY / 2, l.horz - l.dpiX / 4, l.vert};
}

int IconPrintPageCount(int count, const IconPrintLayout& l)
{
    // The division rounds up, so a partly filled last page counts: with 72 cells a page, 72 icons
    // need one page and 73 need (73 + 71) / 72 = 2.
    if (count <= 0) return 0;
    return (count + l.perPage - 1) / l.perPage;
}

CString IconPrintCountLine(int n, BOOL selection)
{
    CString line;
    if (n <= 0) return line;
    if (n == 1) return selection ? AfxLoadText(IDS_PRINT_SELECTION_ONE, u"Selection - 1 icon") : AfxLoadText(IDS_PRINT_ONE_ICON, u"1 icon");
    // The loaded text serves as the format string, so both plural resources must carry exactly one
    // %d for the count.
    line.Format(selection ? AfxLoadText(IDS_PRINT_SELECTION_N, u"Selection - %d icons") : AfxLoadText(IDS_PRINT_N_ICONS, u"%d icons"), n);
    return CString(u"(") + line + u")";
}

// Works the layout out again from the DC on each call and keeps no state. The result tells whether
// page belongs to the job: 73 icons at 72 a page make 2 pages, so page 3 gives FALSE, and a job
// without icons already gives FALSE for page 1.
BOOL CFileExeView::CountPrintPages(CDC* pDC, int page, int count, int& pages, int& columns, int& rows)
{
    pages = columns = rows = 0;
    if (!pDC || !pDC->GetSafeHdc()) return FALSE;
    const IconPrintLayout layout = IconPrintLayoutOf(pDC->GetSafeHdc());
    columns = layout.columns;
    rows = layout.rows;
    pages = IconPrintPageCount(count, layout);
    return pages >= page;
}

// ------------------------------------------------------------------------------------ the job

BOOL CIconListView::OnPreparePrinting(CPrintInfo* pInfo)
{
    m_printIndexes.clear();
    if (m_printSelected && m_list.m_hWnd) {
        // without room for the captured selection the job does not start
        try {
            std::vector<int> selected = m_list.GetSelectedIndexes();
            selected.reserve(selected.size() + 1);
            // The swap cannot throw, so m_printIndexes either receives the whole selection or
            // stays empty as cleared above.
            m_printIndexes.swap(selected);
        } catch (const std::bad_alloc&) {
            return FALSE;
        }
    }
    return DoPreparePrinting(pInfo);
}

// Sets the flag that keeps the print loop going. It is set after the base call so that this answer
// is the one that stands; without print info there is no job and the base preparation is enough.
void CIconListView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    CView::OnPrepareDC(pDC, pInfo);
    if (!pInfo) return;
    int pages = 0, columns = 0, rows = 0;
    pInfo->m_bContinuePrinting =
        CFileExeView::CountPrintPages(pDC, static_cast<int>(pInfo->m_nCurPage), CountIconsToPrint(), pages, columns, rows);
}

void CIconListView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    if (!pDC || !pInfo) return;
    // the page is drawn inside the framework's print loop: nothing may escape it
    try {
        DrawIconPage(pDC->GetSafeHdc(), static_cast<int>(pInfo->m_nCurPage), pInfo->m_bPreview);
    } catch (...) {
    }
}

void CIconListView::OnEndPrinting(CDC*, CPrintInfo*)
{
    m_printIndexes.clear();
    m_printIndexes.shrink_to_fit();
}

void CIconListView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CView* pView)
{
    // The captured selection is dropped after the base class has ended the preview, because a page
    // drawn before that still takes its icons from it.
    CView::OnEndPrintPreview(pDC, pInfo, point, pView);
    m_printIndexes.clear();
    m_printIndexes.shrink_to_fit();
}

int CIconListView::CountIconsToPrint() const
{
    // A selection job counts the captured indexes even when there are none; it does not fall back
    // to the whole list.
    if (m_printSelected) return static_cast<int>(m_printIndexes.size());
    return m_list.m_hWnd ? m_list.GetCount() : 0;
}

int CIconListView::PrintedIndex(int j) const
{
    // Maps a position in the job to a list index. With captured indexes 2, 5 and 9, position 1
    // gives 5 and position 3 gives -1; a job of the whole list returns the position itself.
    if (j < 0 || j >= CountIconsToPrint()) return -1;
    return m_printSelected ? m_printIndexes[static_cast<size_t>(j)] : j;
}

// Draws the bands first and then one cell per icon, working out the first icon from the page
// number alone, so pages can be drawn in whatever order a preview asks for. The text mode, colour,
// font and palette it changes on dc are put back at the end.
void CIconListView::DrawIconPage(HDC dc, int page, BOOL preview)
{
    if (!dc || page < 1) return;
    const IconPrintLayout l = IconPrintLayoutOf(dc);
    const int total = CountIconsToPrint();
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(dc, RGB(0, 0, 0));
    HFONT header = MakePrintFont(dc, 14, FW_BOLD, FALSE, FALSE);
    HFONT countFont = MakePrintFont(dc, 9, FW_BOLD, FALSE, FALSE);
    HFONT footer = MakePrintFont(dc, 9, FW_NORMAL, TRUE, FALSE);
    HFONT name = MakePrintFont(dc, 8, FW_BOLD, FALSE, TRUE);
    HFONT formats = MakePrintFont(dc, 7, FW_NORMAL, FALSE, TRUE);
    // The first selection returns the DC's own font. It is kept for the whole function, because
    // the new fonts must be out of the DC before they are deleted.
    HGDIOBJ oldFont = SelectObject(dc, header);

    if (AppSettings.printHeaderFooter) {
        CDocument* doc = GetDocument();
        const CString path = doc ? doc->GetPathName() : CString();
        // The macros are expanded in copies, so the settings keep them and the next page can
        // expand them with its own number.
        CString top = AppSettings.headerString, bottom = AppSettings.footerString;
        ExpandPrintMacros(top, path, page);
        ExpandPrintMacros(bottom, path, page);
        DrawPrintBandText(dc, top, IconPrintHeaderRect(l));
        SelectObject(dc, countFont);
        const CString countLine = IconPrintCountLine(total, m_printSelected);
        if (!countLine.IsEmpty()) {
            RECT r = IconPrintCountRect(l);
            DrawTextW(dc, countLine, -1, &r, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        SelectObject(dc, footer);
        DrawPrintBandText(dc, bottom, IconPrintFooterRect(l));
        SelectObject(dc, oldFont);
    }

    CPalette palette;
    CreateDefaultPalette(palette);
    HPALETTE hPalette = static_cast<HPALETTE>(palette.GetSafeHandle());
    HPALETTE oldPalette = nullptr;
    if (!preview && hPalette) {
        oldPalette = SelectPalette(dc, hPalette, FALSE);
        RealizePalette(dc);
    }
    const bool program = GetIconListOwnerKind() == kProgramView;
    for (int i = 0; i < l.perPage; ++i) {
        // The product is formed in 64 bits so that a high page number cannot overflow. With 72
        // cells a page, page 2 starts at position 72, and the loop stops at the job's end on a
        // partly filled page.
        const long long jj = static_cast<long long>(page - 1) * l.perPage + i;
        if (jj >= total) break;
        const int j = static_cast<int>(jj);
        CIconGroup* icon = m_list.GetGroup(PrintedIndex(j));
        // An icon that is missing or cannot be rendered leaves its cell blank, without a caption.
        // The cell number still advances, so the icons after it keep their places.
        if (!icon) continue;
        int imageIndex = icon->m_nListImage;
        // A negative m_nListImage means that no image is recorded for the list, so one is looked
        // up for the list's display size and colour filter. The result is still range-checked, as
        // the search may find none.
        if (imageIndex < 0) imageIndex = icon->FindBestImage(m_list.m_displaySize, m_list.m_colorFilter);
        if (imageIndex < 0 || imageIndex >= icon->GetImageCount()) continue;
        CQvIcon* image = icon->GetImage(imageIndex);
        HGLOBAL dib = RenderImageOverWhite(image, hPalette, preview);
        if (!dib) continue;
        const RECT cell = IconPrintCell(l, i);
        const RECT area = IconPrintImageArea(l, cell);
        // A 16 x 16 image is stretched to half the area's width and height, 200 pixels instead of
        // 400 at 600 dpi, and so is enlarged less.
        const RECT dest = image->m_nWidth == 16 && image->m_nHeight == 16 ? IconPrintHalfSize(area) : area;
        CPalette dibPalette;
        FillPaletteFromDib(dib, &dibPalette);
        PaintDib(dc, &dest, dib, nullptr, preview ? nullptr : static_cast<HPALETTE>(dibPalette.GetSafeHandle()));
        GlobalFree(dib);

        // the name (or the position in the program), then the formats
        RECT caption = IconPrintCaption(l, cell);
        // The two text lines share one rectangle that is moved between them. At 600 dpi a caption
        // top of 1560 goes up 50 to 1510 for the first line, then down 75 to 1585 for the second.
        OffsetRect(&caption, 0, -(l.dpiY / 12));
        SelectObject(dc, name);
        const CString first = SelectionCaption(j, icon);
        DrawTextW(dc, first, -1, &caption, DT_CENTER | DT_NOPREFIX);
        OffsetRect(&caption, 0, l.dpiY / 8);
        SelectObject(dc, formats);
        const CString second = icon->GetFormatCountText(program ? 0 : j + 1);
        DrawTextW(dc, second, -1, &caption, DT_CENTER | DT_NOPREFIX);
        SelectObject(dc, oldFont);
    }
    if (oldPalette) SelectPalette(dc, oldPalette, FALSE);
    // The DC's own font goes back in before the loop deletes the fonts made above, since GDI does
    // not delete a selected font.
    SelectObject(dc, oldFont);
    for (HFONT font : {header, countFont, footer, name, formats})
        if (font) DeleteObject(font);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
}

void CIconListView::StartIconPrint(BOOL preview, BOOL direct)
{
    if (preview)
        CView::OnFilePrintPreview();
    else
        RunViewPrintJob(this, direct);
}

// ------------------------------------------------------------------------------------ commands

void RunIconListPrint(CView* view, BOOL preview)
{
    // A view of another kind is ignored, as the settings and the job used below belong to
    // CIconListView.
    auto* listView = dynamic_cast<CIconListView*>(view);
    if (!listView) return;
    // the hidden library of a Librarian print request prints at once with its own choice
    if (g_librarianPrintRequest && listView->GetIconListOwnerKind() == IIconListOwner::kLibraryView) {
        listView->StartIconPrint(FALSE, TRUE);
        return;
    }
    const MSG* msg = CWnd::GetCurrentMessage();
    // The standard print is recognised from the message being handled: a WM_COMMAND whose low word
    // is ID_FILE_PRINT. A preview, or a call made outside such a message, goes through the options
    // dialog.
    const bool standard = !preview && msg && msg->message == WM_COMMAND && LOWORD(msg->wParam) == ID_FILE_PRINT;
    if (!standard) {
        CDialPrintIconLibrary dialog(view);
        CIconListBox& list = listView->GetList();
        // The selection is proposed when more than one icon is selected; with one or none the
        // dialog starts on the whole list.
        dialog.m_selection = list.m_hWnd && list.GetSelCount() > 1 ? 1 : 0;
        dialog.m_printHeaderFooter = AppSettings.printHeaderFooter;
        dialog.m_header = AppSettings.headerString;
        dialog.m_footer = AppSettings.footerString;
        dialog.m_preview = preview;
        // Cancel leaves the view and the settings as they were, because the dialog's values are
        // copied back after this point.
        if (dialog.DoModal() != IDOK) return;
        listView->m_printSelected = dialog.m_selection == 1;
        AppSettings.printHeaderFooter = dialog.m_printHeaderFooter;
        AppSettings.headerString = dialog.m_header;
        AppSettings.footerString = dialog.m_footer;
    }
    listView->StartIconPrint(preview, FALSE);
}

void InstallIconListPrintAndExport()
{
    g_iconLibActions.print = RunIconListPrint;
    // Both exports run through the same function, and the flag picks the format: FALSE for ICO,
    // TRUE for the Mac icon.
    g_iconLibActions.exportIco = [](CView* view) { ExportSelectedIcons(view, FALSE); };
    g_iconLibActions.exportMacIcon = [](CView* view) { ExportSelectedIcons(view, TRUE); };
}
