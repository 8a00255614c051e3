// CView: creation in a frame, painting, updates, activation and the print loop.
#include "fx/View.h"
#include "fx/CommandIds.h"
#include "fx/Dialog.h"
#include "fx/DocTemplate.h"
#include "fx/Document.h"
#include "fx/FrameWnd.h"
#include "fx/MDIFrameWnd.h"
#include "fx/Preview.h"
#include "fx/WinApp.h"
#include "resources/fxwin_ids.h"
#include <algorithm>
#include <climits>
#include <cstdlib>

// Carries a view from its creation in a frame through painting, activation and printing, and adds
// a view that scrolls. Screen painting, drawing into a foreign device context and default printing
// all run OnPrepareDC and then OnDraw, so one drawing routine serves them. A print command goes
// from OnPreparePrinting, which must leave a printer context in the print dialog structure, to
// PrintPages, which runs the job. In the scrolling view the bars hold the position, in pixels: the
// scroll handlers turn input into a distance for OnScrollBy, and OnPrepareDC reads the position
// back as the drawing offset.
IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_PAINT()
    ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

// --------------------------------------------------------------------------------------------- print dialog

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
{
    m_pd.lStructSize = sizeof m_pd;
    m_pd.Flags = dwFlags;
    // The setup form of the dialog returns no device context; the print form asks for one, which
    // PrintPages later draws on.
    if (bPrintSetupOnly) {
        m_pd.Flags |= PD_PRINTSETUP;
        m_pd.Flags &= ~PD_RETURNDC;
    } else {
        m_pd.Flags |= PD_RETURNDC;
    }
    m_pd.hwndOwner = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    m_pd.nMinPage = 1;
    m_pd.nMaxPage = FX_PAGE_UNKNOWN;
    m_pd.nFromPage = 1;
    m_pd.nToPage = FX_PAGE_UNKNOWN;
    m_pd.nCopies = 1;
}

INT_PTR CPrintDialog::DoModal()
{
    // An owner left null by the constructor is looked up only now, when the dialog is about to be
    // shown.
    if (!m_pd.hwndOwner) m_pd.hwndOwner = CWnd::FindModalOwner(nullptr);
    // PrintDlgW returns zero for a cancelled dialog and for an error alike, so both come back as
    // IDCANCEL.
    return ::PrintDlgW(&m_pd) ? IDOK : IDCANCEL;
}

CString CPrintDialog::GetDeviceName() const
{
    if (!m_pd.hDevNames) return CString();
    auto* pNames = static_cast<DEVNAMES*>(::GlobalLock(m_pd.hDevNames));
    if (!pNames) return CString();
    // DEVNAMES offsets count characters, not bytes, so the block is cast to a wide string before
    // the offset is added: an offset of 20 is 40 bytes in. The name is copied before the block is
    // unlocked.
    CString name(reinterpret_cast<LPCWSTR>(pNames) + pNames->wDeviceOffset);
    ::GlobalUnlock(m_pd.hDevNames);
    return name;
}

HDC CPrintDialog::GetPrinterDC() const
{
    return m_pd.hDC;
}

// Makes the context from the stored device names without showing a dialog, and returns null when
// there are none. The result overwrites m_pd.hDC without deleting what was there, so call it only
// while that handle is null, as DoPreparePrinting does.
HDC CPrintDialog::CreatePrinterDC()
{
    if (!m_pd.hDevNames) return nullptr;
    auto* pNames = static_cast<DEVNAMES*>(::GlobalLock(m_pd.hDevNames));
    if (!pNames) return nullptr;
    // The device mode is optional: with a null one CreateDCW uses the driver's default settings.
    DEVMODEW* pMode = m_pd.hDevMode ? static_cast<DEVMODEW*>(::GlobalLock(m_pd.hDevMode)) : nullptr;
    auto* base = reinterpret_cast<LPCWSTR>(pNames);
    HDC hDC = ::CreateDCW(base + pNames->wDriverOffset, base + pNames->wDeviceOffset, nullptr, pMode);
    if (pMode) ::GlobalUnlock(m_pd.hDevMode);
    ::GlobalUnlock(m_pd.hDevNames);
    m_pd.hDC = hDC;
    return hDC;
}

CPrintInfo::CPrintInfo() : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION))
{
    SetMinPage(1);
    // Stands for "page count not known" until a view sets a real maximum. DoPreparePrinting then
    // presets no page range, and OnPrepareDC ends the job after page 1.
    SetMaxPage(FX_PAGE_UNKNOWN);
}

CPrintInfo::~CPrintInfo()
{
    // the device context, device mode and names are the job's or the application's; the job's
    // device context is released by the print loop
    delete m_pPD;
}

UINT CPrintInfo::GetFromPage() const
{
    // PD_PAGENUMS is set when the user chose a range in the dialog. For a document of pages 1 to
    // 10, a choice of 2 to 4 gives 2 here and 4 in GetToPage; without the flag they give 1 and 10.
    return (m_pPD->m_pd.Flags & PD_PAGENUMS) ? m_pPD->m_pd.nFromPage : GetMinPage();
}

UINT CPrintInfo::GetToPage() const
{
    return (m_pPD->m_pd.Flags & PD_PAGENUMS) ? m_pPD->m_pd.nToPage : GetMaxPage();
}

// --------------------------------------------------------------------------------------------- view

CView::~CView()
{
    // The document must not keep a pointer to a view that is gone.
    if (m_pDocument) m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCTW& cs)
{
    // A window class named by the caller is left alone. The default one reports double clicks and
    // erases with the window colour, given as the colour index plus 1, as the system expects.
    if (!cs.lpszClass) {
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
        if (!cs.lpszClass) return FALSE;
    }
    return TRUE;
}

BOOL CView::Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                   CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

int CView::OnCreate(LPCREATESTRUCTW lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    // The creation parameter is cast without a check, so whoever creates a view must pass a
    // CCreateContext or null. With null, the view is created without being added to a document.
    auto* pContext = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    if (pContext && pContext->m_pCurrentDoc) pContext->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    CFrameWnd* pFrame = GetParentFrame();
    // The frame forgets this view while its window still exists; otherwise it would go on sending
    // commands and activation to a dead object.
    if (pFrame && pFrame->GetActiveView() == this) pFrame->SetActiveView(nullptr, FALSE);
    CWnd::OnDestroy();
}

void CView::PostNcDestroy()
{
    // A view must be allocated with new, and no member may be touched after its window is
    // destroyed.
    delete this;
}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    int nResult = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    // When the base class refuses activation, the frame's active view stays as it was.
    if (nResult == MA_NOACTIVATE || nResult == MA_NOACTIVATEANDEAT) return nResult;
    // a click makes this the frame's active view
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame && pFrame->GetActiveView() != this) pFrame->SetActiveView(this);
    return nResult;
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM)
{
    OnInitialUpdate();
    return 0;
}

void CView::OnInitialUpdate()
{
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView* pSender, LPARAM, CObject*)
{
    // The sender is taken to have shown its own change already. OnInitialUpdate passes a null
    // sender, so the first update always repaints.
    if (pSender != this) Invalidate(TRUE);
}

void CView::OnPaint()
{
    PAINTSTRUCT ps;
    CDC* pDC = BeginPaint(&ps);
    if (pDC) {
        // The mapping mode and scroll offset must be in place before OnDraw uses logical
        // coordinates.
        OnPrepareDC(pDC);
        OnDraw(pDC);
    }
    EndPaint(&ps);
}

LRESULT CView::OnPrintClient(WPARAM wParam, LPARAM)
{
    // the view drawn into another device context (a capture of the window)
    CDC dc;
    if (!dc.Attach(reinterpret_cast<HDC>(wParam))) return 0;
    // The context belongs to the sender of the message, so its state is put back after drawing,
    // and the handle is detached before the local CDC goes out of scope.
    int nSaved = ::SaveDC(dc.GetSafeHdc());
    OnPrepareDC(&dc);
    OnDraw(&dc);
    ::RestoreDC(dc.GetSafeHdc(), nSaved);
    dc.Detach();
    return 0;
}

void CView::OnPrepareDC(CDC*, CPrintInfo* pInfo)
{
    // without a known page count only the first page is printed
    if (pInfo && pInfo->GetMaxPage() == FX_PAGE_UNKNOWN) pInfo->m_bContinuePrinting = pInfo->m_nCurPage == 1;
}

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*)
{
    if (bActivate && pActivateView == this) {
        // the active view of the active frame has the focus
        CFrameWnd* pFrame = GetParentFrame();
        HWND hWndActive = ::GetActiveWindow();
        // Focus moves only if the active window is the frame or contains the view, as the main
        // window contains an MDI child. Activating a view in a background window thus takes no
        // focus from elsewhere.
        if (pFrame && hWndActive && (hWndActive == pFrame->m_hWnd || ::IsChild(hWndActive, m_hWnd))) {
            if (::GetFocus() != m_hWnd) ::SetFocus(m_hWnd);
        }
    }
}

void CView::OnActivateFrame(UINT, CFrameWnd*)
{
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The view's own handlers come first; the document gets only the commands they leave
    // unhandled.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// --------------------------------------------------------------------------------------------- printing

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo)
{
    // An override that knows its page count must set it on pInfo before this call, which reads it
    // to preset the dialog's page range.
    return DoPreparePrinting(pInfo);
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*)
{
}

void CView::OnPrint(CDC* pDC, CPrintInfo*)
{
    // Draws the same content for each page; a view with several pages overrides this and uses
    // m_nCurPage.
    OnDraw(pDC);
}

void CView::OnEndPrinting(CDC*, CPrintInfo*)
{
}

void CView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT, CView*)
{
    // A closed preview ends like a print job, so what OnBeginPrinting set up is released in one
    // place.
    OnEndPrinting(pDC, pInfo);
}

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    CWinApp* pApp = AfxGetApp();
    PRINTDLGW& pd = pInfo->m_pPD->m_pd;
    if (!pApp) return FALSE;
    if (pInfo->m_bPreview || pInfo->m_bDirect) {
        // the program's printer, without asking
        PRINTDLGW defaults = {};
        defaults.lStructSize = sizeof defaults;
        if (!pApp->GetPrinterDeviceDefaults(&defaults)) {
            AfxMessageBox(AFX_IDP_NO_PRINTER);
            return FALSE;
        }
        pd.hDevMode = defaults.hDevMode;
        pd.hDevNames = defaults.hDevNames;
        // A context already present is kept, since CreatePrinterDC would overwrite its handle.
        if (!pd.hDC && !pInfo->m_pPD->CreatePrinterDC()) {
            AfxMessageBox(AFX_IDP_NO_PRINTER);
            return FALSE;
        }
    } else {
        // the system's print dialog; page numbers may be chosen when the count is known
        pd.Flags |= PD_RETURNDC;
        pd.Flags &= ~PD_RETURNDEFAULT;
        // With a known count of 12 pages starting at 1, the dialog opens with 1 and 12 in its page
        // fields.
        if (pInfo->GetMaxPage() != FX_PAGE_UNKNOWN) {
            pd.Flags &= ~PD_NOPAGENUMS;
            pd.nFromPage = static_cast<WORD>(pInfo->GetMinPage());
            pd.nToPage = static_cast<WORD>(pInfo->GetMaxPage());
        }
        // A cancelled dialog ends the command without a message, unlike the missing printer above.
        if (pApp->DoPrintDialog(pInfo->m_pPD) != IDOK) return FALSE;
        if (!pd.hDC && !pInfo->m_pPD->CreatePrinterDC()) return FALSE;
    }
    pInfo->m_nNumPreviewPages = pApp->m_nNumPreviewPages;
    return TRUE;
}

// Runs one job on a context the caller owns and deletes. OnBeginPrinting is paired with
// OnEndPrinting on each way out, and a failure is reported here, so the caller need not show a
// message.
BOOL CView::PrintPages(CDC* pDC, CPrintInfo* pInfo)
{
    HDC hDC = pDC->GetSafeHdc();
    CString title;
    if (m_pDocument) title = m_pDocument->GetTitle();
    if (title.IsEmpty()) title = GetWindowText();
    DOCINFOW di = {};
    di.cbSize = sizeof di;
    di.lpszDocName = title;
    if (!pInfo->m_strOutputFile.IsEmpty()) di.lpszOutput = pInfo->m_strOutputFile;
    pDC->m_bPrinting = TRUE;
    // Called before StartDocW, so a view can still prepare the context before the job exists.
    OnBeginPrinting(pDC, pInfo);
    int nJob = ::StartDocW(hDC, &di);
    if (nJob <= 0) {
        OnEndPrinting(pDC, pInfo);
        AfxMessageBox(AFX_IDP_FAILED_TO_PRINT);
        return FALSE;
    }
    pInfo->m_nJobNumber = nJob;
    UINT nFrom = pInfo->GetFromPage(), nTo = pInfo->GetToPage();
    BOOL ok = TRUE;
    pInfo->m_bContinuePrinting = TRUE;
    // With an unknown last page the upper bound is no real limit; the loop then ends when
    // OnPrepareDC clears m_bContinuePrinting.
    for (pInfo->m_nCurPage = nFrom; pInfo->m_nCurPage <= nTo; pInfo->m_nCurPage++) {
        // Saving and restoring around each page keeps one page's mapping mode, origin or selected
        // objects from reaching the next.
        int nSaved = ::SaveDC(hDC);
        OnPrepareDC(pDC, pInfo);
        // Tested before StartPage, so stopping here does not put out an empty sheet.
        if (!pInfo->m_bContinuePrinting) {
            ::RestoreDC(hDC, nSaved);
            break;
        }
        // The printable area in device units, turned into logical ones as two points. This has to
        // follow OnPrepareDC, which sets the mapping the conversion uses.
        pInfo->m_rectDraw.SetRect(0, 0, ::GetDeviceCaps(hDC, HORZRES), ::GetDeviceCaps(hDC, VERTRES));
        ::DPtoLP(hDC, reinterpret_cast<POINT*>(&pInfo->m_rectDraw), 2);
        if (::StartPage(hDC) <= 0) {
            ::RestoreDC(hDC, nSaved);
            ok = FALSE;
            break;
        }
        OnPrint(pDC, pInfo);
        BOOL ended = ::EndPage(hDC) > 0;
        ::RestoreDC(hDC, nSaved);
        if (!ended) {
            ok = FALSE;
            break;
        }
        if (pInfo->m_nCurPage == FX_PAGE_UNKNOWN) break;   // the last number there is
    }
    // A job stopped by OnPrepareDC counts as complete and is printed; only a failed page start or
    // end discards it.
    if (ok)
        ::EndDoc(hDC);
    else
        ::AbortDoc(hDC);
    OnEndPrinting(pDC, pInfo);
    pDC->m_bPrinting = FALSE;
    if (!ok) AfxMessageBox(AFX_IDP_FAILED_TO_PRINT);
    return ok;
}

void CView::OnFilePrint()
{
    CPrintInfo info;
    const MSG* pMsg = GetCurrentMessage();
    // Both print commands share this handler, so the message being handled tells whether to skip
    // the dialog.
    if (pMsg && pMsg->message == WM_COMMAND && LOWORD(pMsg->wParam) == ID_FILE_PRINT_DIRECT) info.m_bDirect = TRUE;
    if (!OnPreparePrinting(&info)) {
        // Preparation can fail after a context was made, for example in an override, and nothing
        // else would delete it.
        if (info.m_pPD->m_pd.hDC) ::DeleteDC(info.m_pPD->m_pd.hDC);
        return;
    }
    HDC hDC = info.m_pPD->m_pd.hDC;
    if (!hDC) return;
    CDC dc;
    dc.Attach(hDC);
    PrintPages(&dc, &info);
    // Detached first so that the CDC does not delete the handle a second time.
    dc.Detach();
    ::DeleteDC(hDC);
    info.m_pPD->m_pd.hDC = nullptr;
}

void CView::OnFilePrintPreview()
{
    CFrameWnd* pFrame = GetParentFrame();
    if (!pFrame) return;
    auto* pPreview = new CPreviewView;
    if (!pPreview->Start(pFrame, this)) return;   // a preview that could not start deleted itself
}

// --------------------------------------------------------------------------------------------- scroll view

IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CScrollView, CView)
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

const SIZE CScrollView::sizeDefault = {0, 0};

// Keeps each size in logical units and in pixels; the scroll code works with the pixels. A page or
// line size of 0 stays 0 and makes the handlers derive the step from the client area.
void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine)
{
    m_nMapMode = nMapMode;
    m_totalLog = sizeTotal;
    m_pageLog = sizePage;
    m_lineLog = sizeLine;
    // logical sizes in pixels through a device context of the mapping mode
    HDC hDC = ::GetDC(m_hWnd);
    auto toDev = [&](CSize s) {
        if (!hDC) return s;
        int nOld = ::SetMapMode(hDC, nMapMode);
        POINT pt = {s.cx, s.cy};
        ::LPtoDP(hDC, &pt, 1);
        ::SetMapMode(hDC, nOld);
        // In modes such as MM_LOENGLISH the y axis points up, so a positive height maps to a
        // negative pixel value: -1056 is stored as 1056.
        return CSize(std::abs(pt.x), std::abs(pt.y));
    };
    m_totalDev = toDev(m_totalLog);
    m_pageDev = toDev(m_pageLog);
    m_lineDev = toDev(m_lineLog);
    if (hDC) ::ReleaseDC(m_hWnd, hDC);
    // May be called before the window exists: the sizes are kept, and the bars follow at the first
    // OnSize.
    if (m_hWnd) {
        UpdateBars();
        Invalidate(TRUE);
    }
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const
{
    nMapMode = m_nMapMode;
    sizeTotal = m_totalDev;
    sizePage = m_pageDev;
    sizeLine = m_lineDev;
}

CPoint CScrollView::GetDeviceScrollPosition() const
{
    // The bars are the only store of the position, so there is no member to keep in step with
    // them.
    return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT));
}

CPoint CScrollView::GetScrollPosition() const
{
    CPoint pt = GetDeviceScrollPosition();
    // In MM_TEXT, or with no mode set, pixels and logical units are the same. In the modes whose y
    // axis points up, a view scrolled down gives a negative y.
    if (m_nMapMode != 0 && m_nMapMode != MM_TEXT) {
        HDC hDC = ::GetDC(m_hWnd);
        if (hDC) {
            ::SetMapMode(hDC, m_nMapMode);
            ::DPtoLP(hDC, &pt, 1);
            ::ReleaseDC(m_hWnd, hDC);
        }
    }
    return pt;
}

void CScrollView::ScrollToPosition(POINT pt)
{
    if (m_nMapMode != 0 && m_nMapMode != MM_TEXT) {
        HDC hDC = ::GetDC(m_hWnd);
        if (hDC) {
            ::SetMapMode(hDC, m_nMapMode);
            ::LPtoDP(hDC, &pt, 1);
            ::ReleaseDC(m_hWnd, hDC);
        }
        // Undoes the upward y axis, as bar positions count down from 0. A point out of range does
        // no harm, because OnScrollBy clamps it.
        pt.y = std::abs(pt.y);
    }
    CPoint cur = GetDeviceScrollPosition();
    OnScrollBy(CSize(pt.x - cur.x, pt.y - cur.y), TRUE);
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    if (m_nMapMode != 0) pDC->SetMapMode(m_nMapMode);
    // on the screen the content moves with the scroll position; printed, it does not
    if (!pInfo && !pDC->IsPrinting()) {
        CPoint pt = GetDeviceScrollPosition();
        // The viewport origin is in pixels, like the bar position, whatever the mapping mode. At
        // position 120 the origin is -120, so content 120 pixels down appears at the top edge.
        pDC->SetViewportOrg(-pt.x, -pt.y);
    }
    CView::OnPrepareDC(pDC, pInfo);
}

void CScrollView::UpdateBars()
{
    // Changing a bar can resize the client area and bring OnSize back here before the first call
    // is done; the flag stops that recursion.
    if (m_bInsideUpdate || !m_hWnd || m_nMapMode == 0) return;
    m_bInsideUpdate = TRUE;
    CRect rc;
    GetClientRect(&rc);
    // the client area without the bars, as if none were shown
    DWORD dwStyle = GetStyle();
    int cx = rc.Width() + ((dwStyle & WS_VSCROLL) ? ::GetSystemMetrics(SM_CXVSCROLL) : 0);
    int cy = rc.Height() + ((dwStyle & WS_HSCROLL) ? ::GetSystemMetrics(SM_CYHSCROLL) : 0);
    BOOL bNeedH = m_totalDev.cx > cx, bNeedV = m_totalDev.cy > cy;
    // One bar takes room that may make the other necessary. With a 300 by 200 area, 17-pixel bars
    // and content of 400 by 190, the width needs a horizontal bar; that leaves 183 pixels of
    // height, so a vertical one is needed too.
    if (bNeedH && !bNeedV) bNeedV = m_totalDev.cy > cy - ::GetSystemMetrics(SM_CYHSCROLL);
    if (bNeedV && !bNeedH) bNeedH = m_totalDev.cx > cx - ::GetSystemMetrics(SM_CXVSCROLL);
    if (bNeedV) cx -= ::GetSystemMetrics(SM_CXVSCROLL);
    if (bNeedH) cy -= ::GetSystemMetrics(SM_CYHSCROLL);
    CPoint oldPos = GetDeviceScrollPosition();
    // each bar is set only where it changes: setting it again as it is still costs the system a
    // repaint of the bar and a new layout of the window's frame
    auto setBar = [this](int bar, const SCROLLINFO& want, BOOL show) {
        SCROLLINFO have = {};
        have.cbSize = sizeof have;
        have.fMask = SIF_PAGE | SIF_RANGE | SIF_POS;
        const bool same = ::GetScrollInfo(m_hWnd, bar, &have) && have.nMin == want.nMin && have.nMax == want.nMax &&
                          have.nPage == want.nPage && have.nPos == want.nPos;
        if (!same) ::SetScrollInfo(m_hWnd, bar, &want, TRUE);
        const bool shown = (GetStyle() & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) != 0;
        if (shown != (show != FALSE)) ::ShowScrollBar(m_hWnd, bar, show);
    };
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_PAGE | SIF_RANGE | SIF_POS;
    si.nMin = 0;
    // The maximum is inclusive and the page counts against it: content of 1000 pixels with a page
    // of 200 has the range 0 to 999 and the last position 800.
    si.nMax = bNeedH ? m_totalDev.cx - 1 : 0;
    si.nPage = bNeedH ? static_cast<UINT>(std::max(1, cx)) : 0;
    // Pulls the position back when the area grows: at 800 of 1000 pixels, widening from 200 to 400
    // leaves 600 as the last position.
    si.nPos = bNeedH ? std::min(oldPos.x, std::max(0, m_totalDev.cx - cx)) : 0;
    setBar(SB_HORZ, si, bNeedH);
    si.nMax = bNeedV ? m_totalDev.cy - 1 : 0;
    si.nPage = bNeedV ? static_cast<UINT>(std::max(1, cy)) : 0;
    si.nPos = bNeedV ? std::min(oldPos.y, std::max(0, m_totalDev.cy - cy)) : 0;
    setBar(SB_VERT, si, bNeedV);
    CPoint newPos = GetDeviceScrollPosition();
    // Setting a bar moves no pixels, so a corrected position needs a full repaint.
    if (newPos != oldPos) Invalidate(TRUE);
    m_bInsideUpdate = FALSE;
}

void CScrollView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    UpdateBars();
}

// Returns whether the position changes, or would change when bDoScroll is FALSE, which only asks.
// Movement is clamped: from 790 with a limit of 800, a step of 50 becomes 10. A direction without
// a bar stays at 0.
BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll)
{
    CPoint cur = GetDeviceScrollPosition();
    int xMax = GetScrollLimit(SB_HORZ), yMax = GetScrollLimit(SB_VERT);
    DWORD dwStyle = GetStyle();
    int x = (dwStyle & WS_HSCROLL) ? std::clamp(static_cast<int>(cur.x + sizeScroll.cx), 0, std::max(0, xMax)) : 0;
    int y = (dwStyle & WS_VSCROLL) ? std::clamp(static_cast<int>(cur.y + sizeScroll.cy), 0, std::max(0, yMax)) : 0;
    if (x == cur.x && y == cur.y) return FALSE;
    if (bDoScroll) {
        ScrollWindow(cur.x - x, cur.y - y);
        if (x != cur.x) SetScrollPos(SB_HORZ, x);
        if (y != cur.y) SetScrollPos(SB_VERT, y);
        // Paints the uncovered strip at once. It must come after the bars are set, because
        // OnPrepareDC takes the drawing offset from them.
        UpdateWindow();
    }
    return TRUE;
}

BOOL CScrollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll)
{
    // low byte: the horizontal bar's code, high byte: the vertical one's (0xFF: none)
    CSize delta(0, 0);
    auto amount = [&](UINT code, int nBar, int line, int page, LONG cur) -> LONG {
        SCROLLINFO si = {};
        si.cbSize = sizeof si;
        // SIF_ALL includes the 32-bit track position. The position carried by the scroll message
        // has only 16 bits and would wrap in long content, so nPos is not used.
        si.fMask = SIF_ALL;
        ::GetScrollInfo(m_hWnd, nBar, &si);
        switch (code) {
        case SB_LINEUP: return -line;
        case SB_LINEDOWN: return line;
        case SB_PAGEUP: return -page;
        case SB_PAGEDOWN: return page;
        case SB_TOP: return -cur;
        case SB_BOTTOM: return GetScrollLimit(nBar) - cur;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: return static_cast<LONG>(si.nTrackPos) - cur;
        // Other codes, such as the end of a scroll, give no distance, and OnScrollBy then returns
        // FALSE.
        default: return 0;
        }
    };
    (void)nPos;
    CRect rc;
    GetClientRect(&rc);
    CPoint cur = GetDeviceScrollPosition();
    // Without a line size a step is a tenth of the client area, but at least 1 pixel so that the
    // arrows still move in a tiny window.
    int lineX = m_lineDev.cx > 0 ? m_lineDev.cx : std::max(1, rc.Width() / 10);
    int lineY = m_lineDev.cy > 0 ? m_lineDev.cy : std::max(1, rc.Height() / 10);
    int pageX = m_pageDev.cx > 0 ? m_pageDev.cx : std::max(1, rc.Width());
    int pageY = m_pageDev.cy > 0 ? m_pageDev.cy : std::max(1, rc.Height());
    UINT codeH = LOBYTE(nScrollCode), codeV = HIBYTE(nScrollCode);
    if (codeH != 0xFF) delta.cx = amount(codeH, SB_HORZ, lineX, pageX, cur.x);
    if (codeV != 0xFF) delta.cy = amount(codeV, SB_VERT, lineY, pageY, cur.y);
    return OnScrollBy(delta, bDoScroll);
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // A non-null pointer means a scroll bar control, not the window's own bar, so the view must
    // not scroll for it.
    if (pScrollBar) {
        CView::OnHScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    OnScroll(MAKEWORD(nSBCode, 0xFF), nPos);
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar) {
        CView::OnVScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    OnScroll(MAKEWORD(0xFF, nSBCode), nPos);
}

BOOL CScrollView::OnMouseWheel(UINT nFlags, short zDelta, CPoint)
{
    // With Shift or Ctrl held, the wheel is left unhandled.
    if (nFlags & (MK_SHIFT | MK_CONTROL)) return FALSE;
    // Stays at 3 if the system setting cannot be read.
    UINT nLines = 3;
    ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &nLines, 0);
    DWORD dwStyle = GetStyle();
    // The wheel scrolls vertically when there is a vertical bar, and sideways only when the
    // horizontal bar is the only one.
    BOOL bVert = (dwStyle & WS_VSCROLL) != 0;
    if (!bVert && !(dwStyle & WS_HSCROLL)) return FALSE;
    CRect rc;
    GetClientRect(&rc);
    int line = bVert ? (m_lineDev.cy > 0 ? m_lineDev.cy : std::max(1, rc.Height() / 10))
                     : (m_lineDev.cx > 0 ? m_lineDev.cx : std::max(1, rc.Width() / 10));
    int page = bVert ? (m_pageDev.cy > 0 ? m_pageDev.cy : rc.Height()) : (m_pageDev.cx > 0 ? m_pageDev.cx : rc.Width());
    // a notch scrolls the lines the system asks for (a page when it asks for pages)
    int amount = (nLines == WHEEL_PAGESCROLL) ? page : static_cast<int>(nLines) * line;
    // Turning the wheel away from the user gives a positive delta but must lower the position,
    // hence the minus. With 3 lines of 20 pixels, a delta of 120 gives -60, and a fine wheel's 40
    // gives -20.
    int toScroll = -MulDiv(amount, zDelta, WHEEL_DELTA);
    return bVert ? OnScrollBy(CSize(0, toScroll)) : OnScrollBy(CSize(toScroll, 0));
}
