// Printing of the icon editor view: the options, the page count and the drawing of each page.
// Until the print options and the three print modes are in place, the view prints and previews
// its current format on one page through the framework's standard loop.
#include "iconeditor/IconView.h"

void CIconView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    CScrollView::OnPrepareDC(pDC, pInfo);
}

BOOL CIconView::OnPreparePrinting(CPrintInfo* pInfo)
{
    return DoPreparePrinting(pInfo);
}

void CIconView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    CScrollView::OnPrint(pDC, pInfo);
}

void CIconView::DrawPrintedImage(CDC* pDC)
{
    (void)pDC;
}

void CIconView::OnFilePrint()
{
    CScrollView::OnFilePrint();
}

void CIconView::OnFilePrintPreview()
{
    CScrollView::OnFilePrintPreview();
}

BOOL CIconView::GetThumbnailPrintPages(CDC*, int& pageCount, int page, int& columns, int& rows)
{
    pageCount = 1;
    columns = rows = 1;
    return page <= 1;
}

BOOL CIconView::GetPosterPageRects(CDC*, int& pageCount, int page, RECT& source, RECT& destination)
{
    pageCount = 1;
    source = destination = RECT{0, 0, 0, 0};
    return page <= 1;
}
