// The found-files view's printing: the print options, then the file browser's contact sheet of
// the listed (or selected) files, whose second caption line is each file's folder and whose
// header and footer name the window's title.
#include "search/SearchView.h"
#include "browser/ContactSheet.h"
#include "browser/PrintItems.h"
#include "fx/WinApp.h"
#include "globals/AppSettings.h"
#include "shell/dialogs/PrintOptionDialogs.h"
#include "fx/CommandIds.h"

INT_PTR (*g_pfnRunFoundPrintOptions)(CDialPrintDirectory& dialog) = nullptr;

void CSearchView::OnPrintCommand(UINT id)
{
    if (id != ID_FILE_PRINT) {
        CDialPrintDirectory dialog(this);
        dialog.m_selection = m_list.m_hWnd && m_list.GetSelectedCount() > 1 ? 1 : 0;
        dialog.m_itemSize = m_printCellSize < 0 || m_printCellSize > 3 ? 1 : m_printCellSize;
        dialog.m_printHeaderFooter = AppSettings.printHeaderFooter;
        dialog.m_header = AppSettings.headerString;
        dialog.m_footer = AppSettings.footerString;
        dialog.m_preview = id == ID_FILE_PRINT_PREVIEW;
        const INT_PTR answer = g_pfnRunFoundPrintOptions ? g_pfnRunFoundPrintOptions(dialog) : dialog.DoModal();
        if (answer != IDOK) return;
        m_printSelectionOnly = dialog.m_selection == 1;
        m_printCellSize = dialog.m_itemSize < 0 || dialog.m_itemSize > 3 ? 1 : dialog.m_itemSize;
        AppSettings.printHeaderFooter = dialog.m_printHeaderFooter;
        AppSettings.headerString = dialog.m_header;
        AppSettings.footerString = dialog.m_footer;
    }
    if (id == ID_FILE_PRINT_PREVIEW)
        CView::OnFilePrintPreview();
    else
        RunViewPrintJob(this, id == ID_FILE_PRINT);
}

ContactSheetJob CSearchView::MakeContactSheetJob(BOOL preview)
{
    ContactSheetJob job;
    job.list = &m_list;
    job.items = m_printItems;
    job.cellSizeIndex = m_printCellSize < 0 || m_printCellSize > 3 ? 1 : m_printCellSize;
    job.headerFooter = AppSettings.printHeaderFooter;
    job.header = AppSettings.headerString;
    job.footer = AppSettings.footerString;
    job.preview = preview;
    job.foundFiles = TRUE;
    job.documentTitle = GetDocument() ? GetDocument()->GetTitle() : CString();
    return job;
}

BOOL CSearchView::OnPreparePrinting(CPrintInfo* pInfo)
{
    // the items are captured when the job starts: a selection changed during a preview does not
    // change what is printed
    try {
        m_printItems = CollectPrintableItems(m_list, m_printSelectionOnly);
    } catch (...) {
        return FALSE;
    }
    return DoPreparePrinting(pInfo);
}

void CSearchView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    CView::OnPrepareDC(pDC, pInfo);
    if (!pInfo || !pDC) return;
    const PrintGrid grid = ComputePrintGrid(pDC->GetSafeHdc(), m_printCellSize, AppSettings.printHeaderFooter,
                                            static_cast<int>(m_printItems.size()), static_cast<int>(pInfo->m_nCurPage));
    // an empty list still prints one page with its header and footer
    pInfo->m_bContinuePrinting = grid.pageInRange || pInfo->m_nCurPage == 1;
}

void CSearchView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    if (!pDC || !pInfo) return;
    // the page is drawn inside the framework's print loop: nothing may escape it
    try {
        DrawContactSheetPage(pDC->GetSafeHdc(), MakeContactSheetJob(pInfo->m_bPreview), static_cast<int>(pInfo->m_nCurPage));
    } catch (...) {
    }
}

void CSearchView::OnEndPrinting(CDC*, CPrintInfo*)
{
    m_printItems.clear();
    m_printItems.shrink_to_fit();
}
