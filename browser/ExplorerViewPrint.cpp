// The browser's contact sheet: the print options (1335) before the print and the preview, the
// check that something can be printed, and the pages of the job. A browser made for the
// Librarian's print request prints at once with the Librarian's choices and closes itself.
#include "browser/ExplorerView.h"
#include "browser/ContactSheet.h"
#include "browser/PrintItems.h"
#include "fx/FrameWnd.h"
#include "globals/AppSettings.h"
#include "globals/IconDragState.h"
#include "resources/printing_ids.h"
#include "shell/dialogs/PrintOptionDialogs.h"
#include "ui/MessageBox.h"

int CExplorerView::CountPrintableItems() const
{
    return ::CountPrintableItems(m_list, m_nPrintSelection);
}

BOOL CExplorerView::ComputePrintGrid(CDC* pDC, int page, int& columns, int& rows, int& pages)
{
    columns = rows = pages = 0;
    if (!pDC || !pDC->GetSafeHdc()) return FALSE;
    const int count = m_printItems.GetSize() ? static_cast<int>(m_printItems.GetSize()) : CountPrintableItems();
    const PrintGrid g = ::ComputePrintGrid(pDC->GetSafeHdc(), m_nPrintSizes, AppSettings.printHeaderFooter, count, page);
    columns = g.columns;
    rows = g.rows;
    pages = g.pages;
    return g.pageInRange;
}

BOOL CExplorerView::OnPreparePrinting(CPrintInfo* pInfo)
{
    // the items are fixed when the job starts: the list may change while a preview is open
    m_printItems.RemoveAll();
    for (int index : CollectPrintableItems(m_list, m_nPrintSelection)) m_printItems.Add(static_cast<UINT>(index));
    if (DoPreparePrinting(pInfo)) return TRUE;
    m_printItems.RemoveAll();
    return FALSE;
}

void CExplorerView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    CView::OnPrepareDC(pDC, pInfo);
    if (!pInfo) return;
    int columns = 0, rows = 0, pages = 0;
    pInfo->m_bContinuePrinting = ComputePrintGrid(pDC, static_cast<int>(pInfo->m_nCurPage), columns, rows, pages);
    if (pages > 0) pInfo->SetMaxPage(static_cast<UINT>(pages));
}

void CExplorerView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    if (!pDC || !pInfo) return;
    // the page is drawn inside the framework's print loop: nothing may escape it
    try {
        ContactSheetJob job;
        job.list = &m_list;
        for (INT_PTR i = 0; i < m_printItems.GetSize(); ++i) job.items.push_back(static_cast<int>(m_printItems[i]));
        job.cellSizeIndex = m_nPrintSizes;
        job.headerFooter = AppSettings.printHeaderFooter;
        job.header = AppSettings.headerString;
        job.footer = AppSettings.footerString;
        job.documentPath = m_strShownFolder == u"@" ? CString() : m_strShownFolder;
        job.preview = pInfo->m_bPreview;
        DrawContactSheetPage(pDC->GetSafeHdc(), job, static_cast<int>(pInfo->m_nCurPage));
    } catch (...) {
    }
}

void CExplorerView::OnEndPrinting(CDC*, CPrintInfo*)
{
    m_printItems.RemoveAll();
}

BOOL CExplorerView::RunPrintOptions(BOOL preview)
{
    CDialPrintDirectory dialog(this);
    dialog.m_selection = m_list.m_hWnd && m_list.GetSelectedCount() > 1 ? 1 : 0;
    dialog.m_itemSize = m_nPrintSizes;
    dialog.m_printHeaderFooter = AppSettings.printHeaderFooter;
    dialog.m_header = AppSettings.headerString;
    dialog.m_footer = AppSettings.footerString;
    dialog.m_preview = preview;
    if (dialog.DoModal() != IDOK) return FALSE;
    m_nPrintSelection = dialog.m_selection == 1;
    m_nPrintSizes = dialog.m_itemSize;
    AppSettings.printHeaderFooter = dialog.m_printHeaderFooter;
    AppSettings.headerString = dialog.m_header;
    AppSettings.footerString = dialog.m_footer;
    return TRUE;
}

BOOL CExplorerView::CheckPrintableItems()
{
    if (CountPrintableItems() > 0) return TRUE;
    CString text;
    if (!text.LoadString(IDS_NO_ITEM_TO_PRINT) || text.IsEmpty()) text = u"No item to print.";
    AppMessageBoxText(text, MB_OK);
    return FALSE;
}

void CExplorerView::OnFilePrint()
{
    if (m_bPrintRequest && g_librarianPrintRequest) {
        // the Librarian's choices, no dialog; the hidden browser closes afterwards
        if (CountPrintableItems() > 0) RunViewPrintJob(this, TRUE);
        if (g_librarianPrintRequest) {
            if (CFrameWnd* frame = GetParentFrame()) frame->PostMessage(WM_CLOSE);
            g_librarianPrintRequest = FALSE;
        }
        return;
    }
    if (!RunPrintOptions(FALSE) || !CheckPrintableItems()) return;
    RunViewPrintJob(this, FALSE);
}

void CExplorerView::OnFilePrintPreview()
{
    if (!RunPrintOptions(TRUE) || !CheckPrintableItems()) return;
    CView::OnFilePrintPreview();
}

void CExplorerView::OnFilePrintDirect()
{
    // the preview's print button: the options were chosen before the preview
    if (!CheckPrintableItems()) return;
    RunViewPrintJob(this, FALSE);
}
