// CPreviewView: the pages of a print job shown in the view's frame.
#include "fx/Preview.h"
#include "fx/CommandIds.h"
#include "fx/Document.h"
#include "fx/FrameWnd.h"
#include "fx/WinApp.h"
#include "resources/fxwin_ids.h"
#include <algorithm>

IMPLEMENT_DYNAMIC(CPreviewView, CWnd)

BEGIN_MESSAGE_MAP(CPreviewView, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
    ON_COMMAND(AFX_ID_PREVIEW_CLOSE, OnPreviewClose)
    ON_COMMAND(AFX_ID_PREVIEW_NEXT, OnPreviewNext)
    ON_COMMAND(AFX_ID_PREVIEW_PREV, OnPreviewPrev)
    ON_COMMAND(AFX_ID_PREVIEW_PRINT, OnPreviewPrint)
END_MESSAGE_MAP()

namespace {

CString PreviewText(UINT nID, LPCWSTR fallback)
{
    CString s;
    // A missing string resource still gives the button a caption.
    if (!s.LoadString(nID)) s = fallback;
    return s;
}

}  // namespace

// Owns the print info and the printer DC; the view and the frame are only pointed to.
CPreviewView::~CPreviewView()
{
    delete m_pInfo;
    if (m_hPrinterDC) ::DeleteDC(m_hPrinterDC);
}

// The object must be made with new: when preparation fails it deletes itself, and the caller must
// not touch it after that FALSE.
BOOL CPreviewView::Start(CFrameWnd* pFrame, CView* pPrintView)
{
    m_pFrame = pFrame;
    m_pPrintView = pPrintView;
    m_pInfo = new CPrintInfo;
    m_pInfo->m_bPreview = TRUE;
    if (!pPrintView->OnPreparePrinting(m_pInfo) || !m_pInfo->m_pPD->m_pd.hDC) {
        // The DC has not yet moved to m_hPrinterDC, so the destructor would not free it.
        if (m_pInfo->m_pPD->m_pd.hDC) ::DeleteDC(m_pInfo->m_pPD->m_pd.hDC);
        delete this;
        return FALSE;
    }
    // Ownership of the DC moves here; clearing the field in the print dialog data leaves a single
    // owner.
    m_hPrinterDC = m_pInfo->m_pPD->m_pd.hDC;
    m_pInfo->m_pPD->m_pd.hDC = nullptr;
    {
        CDC dc;
        dc.Attach(m_hPrinterDC);
        dc.m_bPrinting = TRUE;
        pPrintView->OnBeginPrinting(&dc, m_pInfo);
        // The CDC only borrows the handle. Detaching keeps the DC alive for RenderPage and Close,
        // which use it later.
        dc.Detach();
    }
    // Any answer other than 2 shows a single page.
    m_nPagesShown = m_pInfo->m_nNumPreviewPages == 2 ? 2 : 1;
    // Pages count from 1; RenderPage refuses page 0.
    m_nCurrentPage = std::max(1u, m_pInfo->GetMinPage());

    // the preview takes the view's place; the view and the frame's bars step aside
    m_nViewID = static_cast<UINT>(pPrintView->GetDlgCtrlID());
    // Gives up the pane id, which the preview window takes below. Close puts the saved id back.
    pPrintView->SetDlgCtrlID(AFX_IDW_PANE_FIRST + 0xFF);
    pPrintView->ShowWindow(SW_HIDE);
    // Only bars visible now are recorded, so those the user had hidden stay hidden after Close.
    // Window handles are kept rather than pointers, because a bar may be destroyed while the
    // preview is open.
    for (CControlBar* pBar : pFrame->GetControlBars()) {
        if (pBar->m_hWnd && pBar->IsVisible() && !pBar->IsDockBar()) {
            m_hiddenBars.push_back(pBar->m_hWnd);
            pFrame->ShowControlBar(pBar, FALSE, TRUE);
        }
    }
    CRect rc;
    pFrame->GetClientRect(&rc);
    if (!Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rc, pFrame, AFX_IDW_PANE_FIRST)) {
        // the window was never made: put everything back (the object is deleted by now)
        pPrintView->SetDlgCtrlID(static_cast<int>(m_nViewID));
        pPrintView->ShowWindow(SW_SHOW);
        return FALSE;
    }
    HFONT hFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    struct {
        CButton* pButton;
        UINT nID, nText;
        LPCWSTR fallback;
    } buttons[] = {
        {&m_btnPrint, AFX_ID_PREVIEW_PRINT, AFX_IDS_PREVIEW_PRINT, u"&Print..."},
        {&m_btnNext, AFX_ID_PREVIEW_NEXT, AFX_IDS_PREVIEW_NEXT, u"&Next Page"},
        {&m_btnPrev, AFX_ID_PREVIEW_PREV, AFX_IDS_PREVIEW_PREV, u"Pre&v Page"},
        {&m_btnClose, AFX_ID_PREVIEW_CLOSE, AFX_IDS_PREVIEW_CLOSE, u"&Close"},
    };
    // Each button is 90 wide with a gap of 6: the first spans 4 to 94, the second 100 to 190.
    int x = 4;
    for (auto& b : buttons) {
        b.pButton->Create(PreviewText(b.nText, b.fallback), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(x, 4, x + 90, 28),
                          this, b.nID);
        ::SendMessageW(b.pButton->m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), FALSE);
        x += 96;
    }
    // Needs the button windows to exist, as it skips those without a handle.
    UpdateButtons();
    pFrame->RecalcLayout();
    SetFocus();
    return TRUE;
}

// Called last in the window's destruction; the object ends its life with its window.
void CPreviewView::PostNcDestroy()
{
    delete this;
}

// Gives the view its place back and destroys the preview. The members needed after DestroyWindow
// are copied to locals first, since the object is gone by then.
void CPreviewView::Close()
{
    CView* pView = m_pPrintView;
    CFrameWnd* pFrame = m_pFrame;
    if (pView && pView->m_hWnd) {
        CDC dc;
        dc.Attach(m_hPrinterDC);
        dc.m_bPrinting = TRUE;
        POINT pt = {0, 0};
        // The view ends the print job here, while the printer DC and the print info still exist.
        pView->OnEndPrintPreview(&dc, m_pInfo, pt, pView);
        dc.Detach();
        pView->SetDlgCtrlID(static_cast<int>(m_nViewID));
        pView->ShowWindow(SW_SHOW);
    }
    std::vector<HWND> bars = m_hiddenBars;
    DestroyWindow();   // deletes this object
    if (pFrame && pFrame->m_hWnd) {
        for (HWND hWndBar : bars) {
            // Looks the bar up again by handle; one destroyed in the meantime is skipped. The
            // class check guards the cast below.
            CWnd* pWnd = CWnd::FromHandlePermanent(hWndBar);
            if (pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CControlBar)))
                pFrame->ShowControlBar(static_cast<CControlBar*>(pWnd), TRUE, TRUE);
        }
        pFrame->RecalcLayout();
        if (pView && pView->m_hWnd) pView->SetFocus();
    }
}

// Records one page as an enhanced metafile by running the view's own printing code against the
// printer's metrics. The caller owns the result and must delete it; null means that there is no
// such page or that recording failed.
HENHMETAFILE CPreviewView::RenderPage(UINT nPage)
{
    if (!m_hPrinterDC || !m_pPrintView || nPage == 0) return nullptr;
    UINT nMax = m_pInfo->GetMaxPage();
    // With an unknown last page neither bound is checked, and the view decides in OnPrepareDC
    // whether the page exists.
    if (nMax != FX_PAGE_UNKNOWN && (nPage < m_pInfo->GetMinPage() || nPage > nMax)) return nullptr;
    // the page in hundredths of a millimetre, as the printer's printable area
    RECT frame = {0, 0, ::GetDeviceCaps(m_hPrinterDC, HORZSIZE) * 100, ::GetDeviceCaps(m_hPrinterDC, VERTSIZE) * 100};
    // HORZSIZE and VERTSIZE are in millimetres, so an area 200 mm wide gives a frame width of
    // 20000.
    HDC hMeta = ::CreateEnhMetaFileW(m_hPrinterDC, nullptr, &frame, nullptr);
    if (!hMeta) return nullptr;
    CDC dc;
    dc.Attach(hMeta);
    dc.m_bPrinting = TRUE;
    m_pInfo->m_nCurPage = nPage;
    // Set before each page; a view clears it in OnPrepareDC to say that the page lies past the
    // end.
    m_pInfo->m_bContinuePrinting = TRUE;
    m_pPrintView->OnPrepareDC(&dc, m_pInfo);
    BOOL bExists = m_pInfo->m_bContinuePrinting;
    if (bExists) {
        // Starts as the printable area in pixels, then is converted to logical units. This must
        // follow OnPrepareDC, which may set the mapping mode the conversion depends on.
        m_pInfo->m_rectDraw.SetRect(0, 0, ::GetDeviceCaps(m_hPrinterDC, HORZRES), ::GetDeviceCaps(m_hPrinterDC, VERTRES));
        ::DPtoLP(hMeta, reinterpret_cast<POINT*>(&m_pInfo->m_rectDraw), 2);
        m_pPrintView->OnPrint(&dc, m_pInfo);
    }
    // Closing the metafile invalidates its DC, so the CDC must let go of the handle first.
    dc.Detach();
    HENHMETAFILE hEmf = ::CloseEnhMetaFile(hMeta);
    // Set again so that probing a page past the end does not leave the shared print info marked as
    // finished.
    m_pInfo->m_bContinuePrinting = TRUE;
    if (!bExists) {
        // Closing yields a metafile even when nothing was drawn, so it has to be freed.
        if (hEmf) ::DeleteEnhMetaFile(hEmf);
        return nullptr;
    }
    return hEmf;
}

// Renders the whole page and throws the result away, so each call costs as much as drawing the
// page.
BOOL CPreviewView::PageExists(UINT nPage)
{
    HENHMETAFILE hEmf = RenderPage(nPage);
    if (!hEmf) return FALSE;
    ::DeleteEnhMetaFile(hEmf);
    return TRUE;
}

BOOL CPreviewView::SetCurrentPage(UINT nPage)
{
    // A page that does not exist leaves the current page and the display as they were.
    if (!PageExists(nPage)) return FALSE;
    m_nCurrentPage = nPage;
    UpdateButtons();
    Invalidate(TRUE);
    return TRUE;
}

void CPreviewView::UpdateButtons()
{
    if (m_btnPrev.m_hWnd) m_btnPrev.EnableWindow(m_nCurrentPage > std::max(1u, m_pInfo->GetMinPage()));
    // Tests the first page after those shown: with pages 3 and 4 on screen, page 5 must exist for
    // Next to be enabled.
    if (m_btnNext.m_hWnd) m_btnNext.EnableWindow(PageExists(m_nCurrentPage + static_cast<UINT>(m_nPagesShown)));
}

// Places page i of those shown, counted from 0, below the button strip. The rectangle is empty
// when there is no room or no usable printer size, and Paint skips it then.
CRect CPreviewView::GetPageRect(int i) const
{
    CRect rc;
    GetClientRect(&rc);
    rc.top += kButtonStrip;
    rc.DeflateRect(12, 12);
    if (rc.Width() <= 0 || rc.Height() <= 0 || !m_hPrinterDC) return CRect(0, 0, 0, 0);
    int pw = ::GetDeviceCaps(m_hPrinterDC, HORZRES), ph = ::GetDeviceCaps(m_hPrinterDC, VERTRES);
    if (pw <= 0 || ph <= 0) return CRect(0, 0, 0, 0);
    // each page keeps the printer's proportions, as large as the room allows
    int cellW = (rc.Width() - (m_nPagesShown - 1) * 12) / m_nPagesShown;
    int h = rc.Height();
    // Tries the full height first and falls back to the full cell width. With one page of 5000 by
    // 7000 pixels in a room of 400 by 700, the width would be 500, so it becomes 400 and the
    // height 560.
    int w = MulDiv(h, pw, ph);
    if (w > cellW) {
        w = cellW;
        h = MulDiv(w, ph, pw);
    }
    // Centres the pages as a group, with 12 pixels between neighbours. Two pages 353 wide in a
    // room of 776 take 718, so the first starts 29 from the left and the second 365 further on.
    int left = rc.left + (rc.Width() - (w * m_nPagesShown + 12 * (m_nPagesShown - 1))) / 2 + i * (w + 12);
    int top = rc.top + (rc.Height() - h) / 2;
    return CRect(left, top, left + w, top + h);
}

BOOL CPreviewView::OnEraseBkgnd(CDC*)
{
    return TRUE;   // the whole window is painted
}

void CPreviewView::OnPaint()
{
    PAINTSTRUCT ps;
    CDC* pDC = BeginPaint(&ps);
    Paint(pDC->GetSafeHdc());
    EndPaint(&ps);
}

// Draws into the DC the sender supplies in wParam, so there is no BeginPaint here.
LRESULT CPreviewView::OnPrintClient(WPARAM wParam, LPARAM)
{
    Paint(reinterpret_cast<HDC>(wParam));
    return 0;
}

// Pages are recorded afresh on each paint and nothing is cached, so the view's printing code runs
// every time.
void CPreviewView::Paint(HDC hDC)
{
    CRect rc;
    GetClientRect(&rc);
    ::FillRect(hDC, &rc, ::GetSysColorBrush(COLOR_APPWORKSPACE));
    CRect strip(rc.left, rc.top, rc.right, rc.top + kButtonStrip);
    ::FillRect(hDC, &strip, ::GetSysColorBrush(COLOR_BTNFACE));
    for (int i = 0; i < m_nPagesShown; i++) {
        CRect page = GetPageRect(i);
        if (page.IsRectEmpty()) continue;
        HENHMETAFILE hEmf = RenderPage(m_nCurrentPage + static_cast<UINT>(i));
        // The second place stays empty background when the current page is the last one.
        if (!hEmf) continue;
        CRect shadow = page;
        shadow.OffsetRect(3, 3);
        ::FillRect(hDC, &shadow, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        ::FillRect(hDC, &page, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        // Clips to the page, so drawing beyond its edges does not reach the shadow or the
        // neighbouring page. Restoring the DC removes the clip before the next page is drawn.
        int nSaved = ::SaveDC(hDC);
        ::IntersectClipRect(hDC, page.left, page.top, page.right, page.bottom);
        ::PlayEnhMetaFile(hDC, hEmf, &page);
        ::RestoreDC(hDC, nSaved);
        ::DeleteEnhMetaFile(hEmf);
    }
}

void CPreviewView::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // The size and place of each page depend on the whole client area, so all of it is redrawn.
    Invalidate(TRUE);
}

void CPreviewView::OnPreviewClose()
{
    // Deletes this object; no member may be used after it.
    Close();
}

void CPreviewView::OnPreviewNext()
{
    // Moves by one page even when two are shown: 3 and 4 become 4 and 5. Past the end
    // SetCurrentPage changes nothing.
    SetCurrentPage(m_nCurrentPage + 1);
}

void CPreviewView::OnPreviewPrev()
{
    // The page number is unsigned; the check keeps it from reaching 0.
    if (m_nCurrentPage > 1) SetCurrentPage(m_nCurrentPage - 1);
}

void CPreviewView::OnPreviewPrint()
{
    // Copied first because Close deletes this object. The print command is sent only once the view
    // is back in its place, and only if its window still exists.
    CView* pView = m_pPrintView;
    Close();
    if (pView && pView->m_hWnd) pView->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
}
