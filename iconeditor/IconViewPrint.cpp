// Printing of the icon editor view: the options dialog before every print and preview, and the
// three modes: the current format on one page, the current format as a poster across several
// pages, and all formats as a sheet of thumbnails. The framework's loop asks OnPrepareDC whether
// a page exists and OnPrint to draw it.
#include "iconeditor/IconView.h"
#include "common/StringTools.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "iconeditor/IconDoc.h"
#include "iconmodel/IconObject.h"
#include "image/DisplayBrush.h"
#include "image/PackedDib.h"
#include "imageeditor/PrintPages.h"
#include "resources/dibview_ids.h"
#include "shell/dialogs/PrintOptionDialogs.h"
#include <algorithm>

namespace {

// The options a new view starts with: the last ones confirmed in this run.
int g_iconPrintMode = 0;
// A width of 0 means that no options have been confirmed yet; AskIconPrintOptions then leaves a
// new view's own values alone.
int g_iconPosterWidth = 0, g_iconPosterHeight = 0;
int g_iconPosterConstrain = 1;

void DrawHeaderFooterFor(HDC dc, CDocument* doc)
{
    if (!AppSettings.printHeaderFooter || !doc) return;
    // The macros are expanded in local copies, so the stored settings keep the macro text for the
    // next document.
    CString header = AppSettings.headerString, footer = AppSettings.footerString;
    ExpandPrintMacros(header, doc->GetPathName());
    ExpandPrintMacros(footer, doc->GetPathName());
    // Half an inch is handed over for the bands, 300 device units at 600 dpi; PrintOnePage leaves
    // the same margin at top and bottom.
    DrawPrintHeaderFooter(dc, header, footer, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES),
                          GetDeviceCaps(dc, LOGPIXELSY) / 2);
}

// The current format on one page between the header and footer bands.
void PrintOnePage(HDC dc, CDocument* doc, CIconObject* format)
{
    DrawHeaderFooterFor(dc, doc);
    if (!format) return;
    // The rendered bitmap belongs to this function and is freed at its end.
    HGLOBAL dib = format->RenderForDisplay();
    if (!dib) return;
    const int horz = GetDeviceCaps(dc, HORZRES), vert = GetDeviceCaps(dc, VERTRES);
    // The floor of 1 keeps the divisions below from dividing by zero, as it does for the format's
    // sides.
    const int x = std::max(1, GetDeviceCaps(dc, LOGPIXELSX)), y = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
    const int m = y / 2, room = vert - 2 * m;
    const int w = std::max(1, format->m_nWidth), h = std::max(1, format->m_nHeight);
    int printedW = horz;
    // The image is first fitted to the full page width, with x and y correcting for printers whose
    // two resolutions differ. The products are formed in 64 bits because pixels times dots can
    // exceed an int.
    int printedH = static_cast<int>(static_cast<long long>(horz) * h * y / (static_cast<long long>(w) * x));
    RECT dest;
    // Example for 32x32 at 600 dpi on 4800x6600 dots: m is 300, room 6000 and printedH 4800, so
    // the image fits and starts at (6000 - 4800) / 2 + 300 = 900.
    if (printedH < room) {
        const int top = (room - printedH) / 2 + m;
        dest = {0, top, printedW, top + printedH};
    } else {
        // Too tall at full width, so the height sets the scale. On 6600x4800 dots room is 4200 and
        // a square image becomes 4200 wide, with (6600 - 4200) / 2 = 1200 dots free on the left.
        printedH = room;
        printedW = static_cast<int>(static_cast<long long>(room) * w * x / (static_cast<long long>(y) * h));
        const int left = (horz - printedW) / 2;
        dest = {left, m, left + printedW, m + printedH};
    }
    HPALETTE old = SelectPalette(dc, GetHalftonePalette(), FALSE);
    RealizePalette(dc);
    RECT whole = {0, 0, 0, 0};
    if (const void* header = GlobalLock(dib)) {
        whole.right = DibWidth(header);
        whole.bottom = std::abs(DibHeight(header));
        GlobalUnlock(dib);
    }
    DrawDibToPrinter(dc, dib, whole, dest);
    SelectPalette(dc, old, FALSE);
    GlobalFree(dib);
}

}  // namespace

// The base class runs first so that the answer below replaces what it set. In modes 1 and 2 a
// FALSE result ends the page loop; in mode 0 the base class's answer stands. pInfo is null when
// the device context is prepared for the screen.
void CIconView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    CScrollView::OnPrepareDC(pDC, pInfo);
    if (!pInfo) return;
    int count = 0;
    if (m_nPrintMode == 1) {
        RECT source, dest;
        pInfo->m_bContinuePrinting = GetPosterPageRects(pDC, count, static_cast<int>(pInfo->m_nCurPage), source, dest);
    } else if (m_nPrintMode == 2) {
        int columns = 0, rows = 0;
        pInfo->m_bContinuePrinting = GetThumbnailPrintPages(pDC, count, static_cast<int>(pInfo->m_nCurPage), columns, rows);
    }
}

// No page count is set here, as the poster and thumbnail counts depend on the printer's metrics;
// OnPrepareDC works them out from the device context, page by page.
BOOL CIconView::OnPreparePrinting(CPrintInfo* pInfo)
{
    return DoPreparePrinting(pInfo);
}

void CIconView::DrawPrintedImage(CDC* pDC)
{
    if (pDC) PrintOnePage(pDC->GetSafeHdc(), GetDocument(), GetCurrentFormat());
}

// Used twice for each page: OnPrepareDC takes the result as the sign that the page exists, OnPrint
// takes the rectangles. The count is zeroed first, so a failure reports no pages.
BOOL CIconView::GetPosterPageRects(CDC* pDC, int& pageCount, int page, RECT& source, RECT& destination)
{
    pageCount = 0;
    CIconObject* format = GetCurrentFormat();
    if (!format || !pDC) return FALSE;
    HDC dc = pDC->GetSafeHdc();
    const BOOL french = g_uiLanguage == 2;
    PosterLayout layout;
    if (!ComputePosterLayout(format->m_nWidth, format->m_nHeight, PosterSizeInInches(m_nPrintWidth, french),
                             PosterSizeInInches(m_nPrintHeight, french), GetDeviceCaps(dc, LOGPIXELSX),
                             GetDeviceCaps(dc, LOGPIXELSY), GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES),
                             layout))
        return FALSE;
    pageCount = layout.pageCount;
    return GetPosterPage(layout, format->m_nWidth, format->m_nHeight, page, source, destination);
}

BOOL CIconView::GetThumbnailPrintPages(CDC* pDC, int& pageCount, int page, int& columns, int& rows)
{
    pageCount = 0;
    CIconDoc* doc = GetDocument();
    if (!doc || !pDC) return FALSE;
    HDC dc = pDC->GetSafeHdc();
    pageCount = ThumbnailSheetPages(GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES), GetDeviceCaps(dc, LOGPIXELSX),
                                    GetDeviceCaps(dc, LOGPIXELSY), doc->GetFormatCount(), columns, rows);
    // Pages count from 1. With 3 pages, page 4 gives FALSE, which is what stops the loop.
    return page >= 1 && page <= pageCount;
}

void CIconView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    HDC dc = pDC->GetSafeHdc();
    const int page = pInfo ? static_cast<int>(pInfo->m_nCurPage) : 1;
    if (m_nPrintMode == 1) {
        CIconObject* format = GetCurrentFormat();
        int count = 0;
        RECT source, dest;
        if (!format || !GetPosterPageRects(pDC, count, page, source, dest)) return;
        HGLOBAL dib = format->RenderForDisplay();
        if (!dib) return;
        // Stays null unless a palette is selected, so the restore below runs only when there is
        // something to put back.
        HPALETTE old = nullptr;
        if (format->m_nBitCount == 8 && format->m_palette.GetSafeHandle()) {
            old = SelectPalette(dc, static_cast<HPALETTE>(format->m_palette.GetSafeHandle()), FALSE);
            RealizePalette(dc);
        }
        DrawDibToPrinter(dc, dib, source, dest);
        if (old) SelectPalette(dc, old, FALSE);
        GlobalFree(dib);
        return;
    }
    // Mode 0 and any unexpected value print the single page.
    if (m_nPrintMode != 2) {
        DrawPrintedImage(pDC);
        return;
    }
    // all formats as thumbnails
    CIconDoc* doc = GetDocument();
    int count = 0, columns = 1, rows = 1;
    if (!doc || !GetThumbnailPrintPages(pDC, count, page, columns, rows)) return;
    DrawHeaderFooterFor(dc, doc);
    const int horz = GetDeviceCaps(dc, HORZRES), vert = GetDeviceCaps(dc, VERTRES);
    const int x = GetDeviceCaps(dc, LOGPIXELSX), y = GetDeviceCaps(dc, LOGPIXELSY);
    // Each format gets a cell of two by two inches, and the grid is centred. At 600 dpi three
    // columns take 3600 dots; on a page 4800 wide x0 is 600.
    const int x0 = (horz - 2 * x * columns) / 2, y0 = (vert - 2 * y * rows) / 2;
    const int formats = doc->GetFormatCount();
    // Both fonts and the pen serve the whole sheet. Each round of the loop selects the previous
    // objects back, because GDI objects must not be selected when they are deleted at the end.
    HFONT heavy = MakePrintArialFont(dc, 8, 900, FALSE, TRUE), regular = MakePrintArialFont(dc, 8, FW_NORMAL, FALSE, TRUE);
    HPEN pen = CreatePen(PS_SOLID, std::max(1, x / 100), RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    for (int j = 0; j < columns * rows; ++j) {
        // Page 2 of a sheet with 4 columns and 5 rows starts at index 1 * 20 + 0 = 20. The last
        // page may be partly filled, which the break handles.
        const int index = (page - 1) * columns * rows + j;
        if (index >= formats) break;
        CIconObject* format = doc->GetFormat(index);
        if (!format) continue;
        const int cx0 = x0 + (j % columns) * 2 * x, cy0 = y0 + (j / columns) * 2 * y;
        const int cx1 = cx0 + 2 * x, cy1 = cy0 + 2 * y;
        // The lowest half inch of the cell, a quarter of its height, is left for the two caption
        // lines.
        const int t = cy1 - 2 * y / 4;
        // the picture, a third of the box for 16 pixels, the whole box from 48
        const RECT box = {cx0 + x / 4, cy0 + y / 10, cx1 - x / 4, t};
        // At 600 dpi the box is 900x840 dots, so a 32x32 format is drawn 600x560. The cap at 48
        // keeps larger formats inside the box.
        const int bw = static_cast<int>((box.right - box.left) * std::min(format->m_nWidth, 48) / 48);
        const int bh = static_cast<int>((box.bottom - box.top) * std::min(format->m_nHeight, 48) / 48);
        const RECT picture = {(box.left + box.right - bw) / 2, (box.top + box.bottom - bh) / 2,
                              (box.left + box.right - bw) / 2 + bw, (box.top + box.bottom - bh) / 2 + bh};
        if (HGLOBAL dib = format->RenderForDisplay()) {
            HPALETTE palette = format->m_nBitCount == 8 ? static_cast<HPALETTE>(format->m_palette.GetSafeHandle()) : nullptr;
            PaintDib(dc, &picture, dib, nullptr, palette);
            GlobalFree(dib);
        }
        HGDIOBJ oldPen = SelectObject(dc, pen);
        // The frame is drawn after the picture, so it needs the hollow brush; a filled rectangle
        // would cover the image.
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, cx0 + x / 12, cy0 + y / 24, cx1 - x / 12, cy1 - y / 8);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        RECT caption = {cx0, t + y / 10 - y / 24, cx1, cy1 - y / 24};
        CString number;
        number.Format(IDS_PRINT_IMAGE_OF, index + 1, formats);
        HGDIOBJ oldFont = SelectObject(dc, heavy);
        DrawTextW(dc, number, -1, &caption, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, regular);
        // The second line uses the same rectangle moved down, by 25 + 75 = 100 dots at 600 dpi.
        OffsetRect(&caption, 0, y / 24 + y / 8);
        DrawTextW(dc, format->m_strCaption, -1, &caption, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, oldFont);
    }
    DeleteObject(pen);
    DeleteObject(heavy);
    DeleteObject(regular);
}

namespace {

// The options dialog; FALSE when cancelled. The view's and the run's options take the answer.
BOOL AskIconPrintOptions(CIconView* view, BOOL preview)
{
    // a view whose size came only from its first display (20 inches) takes the run's last options
    if (!view->m_bPrintOptionsConfirmed && g_iconPosterWidth > 0) {
        view->m_nPrintMode = g_iconPrintMode;
        view->m_nPrintWidth = g_iconPosterWidth;
        view->m_nPrintHeight = g_iconPosterHeight;
        view->m_bPrintConstrain = g_iconPosterConstrain;
    }
    // First use without a size: one value is given to both sides, 50 for language 2 and 20
    // otherwise.
    if (view->m_nPrintWidth <= 0) view->m_nPrintWidth = view->m_nPrintHeight = g_uiLanguage == 2 ? 50 : 20;
    // The dialog works on copies, so a cancel keeps the view's options, the run's options and the
    // stored settings from taking its values.
    CDialPrintIcon dialog(view);
    dialog.m_mode = view->m_nPrintMode;
    dialog.m_posterWidth = view->m_nPrintWidth;
    dialog.m_posterHeight = view->m_nPrintHeight;
    dialog.m_constrain = view->m_bPrintConstrain;
    dialog.m_printHeaderFooter = AppSettings.printHeaderFooter;
    dialog.m_header = AppSettings.headerString;
    dialog.m_footer = AppSettings.footerString;
    dialog.m_preview = preview;
    if (dialog.DoModal() != IDOK) return FALSE;
    view->m_nPrintMode = std::clamp(dialog.m_mode, 0, 2);
    view->m_nPrintWidth = dialog.m_posterWidth;
    view->m_nPrintHeight = dialog.m_posterHeight;
    view->m_bPrintConstrain = dialog.m_constrain;
    // From now on this view keeps its own options; the block at the top no longer replaces them
    // with those of the run.
    view->m_bPrintOptionsConfirmed = TRUE;
    g_iconPrintMode = view->m_nPrintMode;
    g_iconPosterWidth = view->m_nPrintWidth;
    g_iconPosterHeight = view->m_nPrintHeight;
    g_iconPosterConstrain = view->m_bPrintConstrain;
    AppSettings.printHeaderFooter = dialog.m_printHeaderFooter;
    AppSettings.headerString = dialog.m_header;
    AppSettings.footerString = dialog.m_footer;
    // a poster without a size has no pages
    if (view->m_nPrintMode == 1 && (view->m_nPrintWidth <= 0 || view->m_nPrintHeight <= 0)) {
        // The answers are already stored at this point, so the next dialog starts from them; a
        // missing width is then replaced by the default size.
        MessageBeep(MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

}  // namespace

void CIconView::OnFilePrint()
{
    if (AskIconPrintOptions(this, FALSE)) CScrollView::OnFilePrint();
}

void CIconView::OnFilePrintPreview()
{
    if (AskIconPrintOptions(this, TRUE)) CScrollView::OnFilePrintPreview();
}
