/*
 * Lets both classes be created through their runtime class; drawing fills the view's whole client
 * area.
 */
#include "tests/app/PlaceholderDocs.h"
#include "globals/AppGlobals.h"

IMPLEMENT_DYNCREATE(CPlaceholderDoc, CDocument)
IMPLEMENT_DYNCREATE(CPlaceholderView, CView)

void CPlaceholderView::OnDraw(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, ThemeColors.clrWindowBack);
}
