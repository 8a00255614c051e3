// CDibView: printing on one page or as a poster, with the print options dialog.
#include "imageeditor/DibView.h"
#include "common/StringTools.h"
#include "fx/Preview.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "globals/FullScreenHost.h"
#include "image/Composite.h"
#include "image/PackedDib.h"
#include "imageeditor/DibDoc.h"
#include "imageeditor/PrintPages.h"
#include "shell/dialogs/PrintOptionDialogs.h"
#include <algorithm>

BOOL CDibView::OnPreparePrinting(CPrintInfo* pInfo)
{
    return DoPreparePrinting(pInfo);
}

// Works out one poster page from the printer's resolution and printable area, afresh on each call.
// pageCount is zeroed first and filled as soon as the layout succeeds, so a caller still learns
// the number of pages when GetPosterPage then refuses the page asked for. All three output
// pointers may be null.
BOOL CDibView::ComputePosterPage(CDC* pDC, int page, int* pageCount, RECT* source, RECT* dest)
{
    CDibDoc* doc = GetDocument();
    if (pageCount) *pageCount = 0;
    if (!doc || doc->m_dib.IsEmpty()) return FALSE;
    HDC dc = pDC->GetSafeHdc();
    const BOOL french = g_uiLanguage == 2;
    PosterLayout layout;
    if (!ComputePosterLayout(doc->m_nWidth, doc->m_nHeight, PosterSizeInInches(m_nPosterWidth, french),
                             PosterSizeInInches(m_nPosterHeight, french), GetDeviceCaps(dc, LOGPIXELSX),
                             GetDeviceCaps(dc, LOGPIXELSY), GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES),
                             layout))
        return FALSE;
    if (pageCount) *pageCount = layout.pageCount;
    RECT s, d;
    if (!GetPosterPage(layout, doc->m_nWidth, doc->m_nHeight, page, s, d)) return FALSE;
    if (source) *source = s;
    if (dest) *dest = d;
    return TRUE;
}

// Only print type 1 is a poster; otherwise the page is left to OnDraw. An empty document or a page
// without a layout prints nothing.
void CDibView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    if (m_nPrintType != 1) {
        OnDraw(pDC);
        return;
    }
    CDibDoc* doc = GetDocument();
    RECT source, dest;
    int count = 0;
    if (!doc || !ComputePosterPage(pDC, static_cast<int>(pInfo->m_nCurPage), &count, &source, &dest)) return;
    HDC dc = pDC->GetSafeHdc();
    // source rows count from the bottom line of the packed bitmap
    const RECT fromTop = {source.left, doc->m_nHeight - source.bottom, source.right, doc->m_nHeight - source.top};
    if (doc->m_dib.GetBitCount() == 32) {
        HGLOBAL display = PrepareDibForDisplay(doc->m_dib.m_hDib);
        if (!display) return;
        // The prepared bitmap belongs to this method and is freed right after drawing; the
        // document keeps its own handle.
        DrawDibToPrinter(dc, display, source, dest);
        GlobalFree(display);
    } else {
        PaintDib(dc, &dest, doc->m_dib.m_hDib, &fromTop, static_cast<HPALETTE>(doc->m_dib.m_palette.GetSafeHandle()));
    }
}

void CDibView::DrawPrintedPage(CDC* pDC)
{
    CDibDoc* doc = GetDocument();
    if (!doc || doc->m_dib.IsEmpty()) return;
    HDC dc = pDC->GetSafeHdc();
    const int horz = GetDeviceCaps(dc, HORZRES), vert = GetDeviceCaps(dc, VERTRES);
    // A device that reports 0 dpi counts as 1, since both values are divisors below.
    const int dpiX = std::max(1, GetDeviceCaps(dc, LOGPIXELSX)), dpiY = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
    // Half an inch is kept free at the top and at the bottom, even when no header or footer is
    // printed.
    const int band = dpiY / 2;
    const int room = vert - 2 * band;
    // the image keeps its physical proportions: across the page width, or the free height
    const double physW = static_cast<double>(doc->m_nWidth) / dpiX, physH = static_cast<double>(doc->m_nHeight) / dpiY;
    RECT dest;
    // Full page width is tried first. At 300 dpi with 2400 x 3150 printable pixels, band is 150
    // and room 2850; a 1200 x 600 image gets a height of 1200 and is centred at rows 975 to 2175.
    const int fittedH = static_cast<int>(horz * physH / physW * dpiY / dpiX);
    if (fittedH <= room) {
        dest = {0, band + (room - fittedH) / 2, horz, band + (room - fittedH) / 2 + fittedH};
    } else {
        // Too tall at full width, so the height takes all the room and the width follows. On the
        // same page a 600 x 1200 image would need 4800 rows, so it becomes 1425 wide and starts at
        // column 487.
        const int fittedW = static_cast<int>(room * physW / physH * dpiX / dpiY);
        dest = {(horz - fittedW) / 2, band, (horz - fittedW) / 2 + fittedW, band + room};
    }
    if (AppSettings.printHeaderFooter) {
        // The macros are expanded in local copies, so the settings keep the text as the user typed
        // it.
        CString header = AppSettings.headerString, footer = AppSettings.footerString;
        ExpandPrintMacros(header, doc->GetPathName());
        ExpandPrintMacros(footer, doc->GetPathName());
        DrawPrintHeaderFooter(dc, header, footer, horz, vert, band);
    }
    if (doc->m_dib.GetBitCount() == 32) {
        HGLOBAL display = PrepareDibForDisplay(doc->m_dib.m_hDib);
        if (display) {
            PaintDib(dc, &dest, display, nullptr, nullptr);
            GlobalFree(display);
        }
    } else {
        PaintDib(dc, &dest, doc->m_dib.m_hDib, nullptr, static_cast<HPALETTE>(doc->m_dib.m_palette.GetSafeHandle()));
    }
}

// Fills the dialog from the view and the settings and, after OK, stores everything back before the
// poster size is checked. Entries therefore survive a refused poster, while Cancel changes
// nothing.
void CDibView::RunPrintOptions(BOOL preview)
{
    if (g_pFullScreenWnd) return;
    CDialPrintImage dialog(this);
    dialog.m_mode = m_nPrintType;
    dialog.m_posterWidth = m_nPosterWidth;
    dialog.m_posterHeight = m_nPosterHeight;
    dialog.m_constrain = m_bPosterConstrain;
    dialog.m_printHeaderFooter = AppSettings.printHeaderFooter;
    dialog.m_header = AppSettings.headerString;
    dialog.m_footer = AppSettings.footerString;
    dialog.m_preview = preview;
    if (dialog.DoModal() != IDOK) return;
    m_nPrintType = dialog.m_mode == 1 ? 1 : 0;
    m_nPosterWidth = dialog.m_posterWidth;
    m_nPosterHeight = dialog.m_posterHeight;
    m_bPosterConstrain = dialog.m_constrain;
    AppSettings.printHeaderFooter = dialog.m_printHeaderFooter;
    AppSettings.headerString = dialog.m_header;
    AppSettings.footerString = dialog.m_footer;
    if (m_nPrintType == 1 && (m_nPosterWidth <= 0 || m_nPosterHeight <= 0)) {
        // a poster needs a size; without one nothing would be printed
        MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    if (preview)
        CScrollView::OnFilePrintPreview();
    else
        CScrollView::OnFilePrint();
}

// Prints without asking, with the print type and poster size the view holds at that moment.
void CDibView::OnFilePrintStandard()
{
    if (g_pFullScreenWnd) return;
    CScrollView::OnFilePrint();
}

void CDibView::OnFilePrintOptions()
{
    RunPrintOptions(FALSE);
}

void CDibView::OnFilePrintPreviewOptions()
{
    RunPrintOptions(TRUE);
}
