// CView: a child window of a frame that shows a document (the frame's client window, id
// AFX_IDW_PANE_FIRST). CScrollView: a view whose content is larger than its window.
//
// A view belongs to one document (GetDocument). It is told of the document's changes through
// OnUpdate (the base invalidates it), paints through OnPrepareDC and OnDraw, and learns when its
// frame makes it the active view (OnActivateView: the active view has the focus and receives
// the frame's commands first, then its document does).
//
// Printing (ID_FILE_PRINT): OnPreparePrinting fills a CPrintInfo, usually by DoPreparePrinting,
// which shows the system print dialog; then OnBeginPrinting, and for each page OnPrepareDC and
// OnPrint (the base draws with OnDraw), and OnEndPrinting. A view that does not know its page
// count ahead leaves the maximum page unknown and clears m_bContinuePrinting in OnPrepareDC
// after the last page; the base OnPrepareDC prints just one page in that case. Print preview
// (ID_FILE_PRINT_PREVIEW) runs the same calls into the preview window.
#pragma once
#include <windows.h>
#include <commdlg.h>
#include "fx/Wnd.h"

class CDocument;
class CDocTemplate;
class CFrameWnd;
class CView;

// What a frame needs to create its view: the view's class and document, and the template.
struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

// Sent to every descendant of a frame once its views exist (CView::OnInitialUpdate).
#define WM_INITIALUPDATE 0x0364

// A thin wrapper of the system's print dialog (PrintDlg); bPrintSetupOnly shows the printer
// setup. The device mode and names handles belong to the application (CWinApp).
class CPrintDialog {
public:
    explicit CPrintDialog(BOOL bPrintSetupOnly,
                          DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                          PD_NOSELECTION,
                          CWnd* pParentWnd = nullptr);
    virtual ~CPrintDialog() = default;
    virtual INT_PTR DoModal();
    // The printer device context the dialog made (PD_RETURNDC), or a new one for the chosen
    // printer; the caller owns it.
    HDC GetPrinterDC() const;
    HDC CreatePrinterDC();
    int GetFromPage() const { return m_pd.nFromPage; }
    int GetToPage() const { return m_pd.nToPage; }
    BOOL PrintAll() const { return !(m_pd.Flags & (PD_PAGENUMS | PD_SELECTION)); }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    CString GetDeviceName() const;

    PRINTDLGW m_pd = {};
};

// The state of one print job or preview.
class CPrintInfo {
public:
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    void SetMinPage(UINT nMinPage) { m_pPD->m_pd.nMinPage = static_cast<WORD>(nMinPage); }
    void SetMaxPage(UINT nMaxPage) { m_pPD->m_pd.nMaxPage = static_cast<WORD>(nMaxPage); }
    UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
    UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
    // The pages chosen in the dialog (all pages: the minimum and the maximum).
    UINT GetFromPage() const;
    UINT GetToPage() const;
    UINT GetOffsetPage() const { return m_nOffsetPage; }

    CPrintDialog* m_pPD;          // the dialog's data (device context, pages)
    BOOL m_bDirect = FALSE;       // print without the dialog
    BOOL m_bPreview = FALSE;      // this is a print preview
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 0;  // pages shown side by side in the preview (1 or 2)
    CString m_strPageDesc;
    LPVOID m_lpUserData = nullptr;
    CRect m_rectDraw;             // the page's printable area in logical units
    UINT m_nOffsetPage = 0;
    int m_nJobNumber = 0;
    // Output file of the job (DOCINFO's output): empty prints to the printer's own port.
    CString m_strOutputFile;
};

// The largest page number: a job whose maximum page is this does not know its page count.
#define FX_PAGE_UNKNOWN 0xFFFF

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView() = default;
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    // The frame the view sits in.
    CFrameWnd* GetParentFrame() const { return CWnd::GetParentFrame(); }

    BOOL Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, CCreateContext* pContext = nullptr) override;

    // ----- overridables
    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    virtual void OnDraw(CDC* pDC) = 0;
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
    virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd);

    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CView* pView);

    // Fills pInfo's device context: from the system print dialog, or from the application's
    // printer without it (direct printing and preview). FALSE when cancelled or no printer.
    BOOL DoPreparePrinting(CPrintInfo* pInfo);
    // The print loop for a prepared job on pDC (the device context is not released). FALSE
    // when the job failed or was stopped.
    BOOL PrintPages(CDC* pDC, CPrintInfo* pInfo);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;

    // framework use
    void FxSetDocument(CDocument* pDoc) { m_pDocument = pDoc; }

protected:
    void PostNcDestroy() override;

    afx_msg void OnPaint();
    afx_msg LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    afx_msg int OnCreate(LPCREATESTRUCTW lpcs);
    afx_msg void OnDestroy();
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);
    afx_msg void OnFilePrint();
    afx_msg void OnFilePrintPreview();
    DECLARE_MESSAGE_MAP()

    CDocument* m_pDocument = nullptr;
};

class CScrollView : public CView {
    DECLARE_DYNAMIC(CScrollView)
public:
    static const SIZE sizeDefault;   // a tenth (line) or the window (page)

    CScrollView() = default;
    ~CScrollView() override = default;

    // The content's size in logical units of nMapMode (MM_TEXT, MM_LOENGLISH ...), and the
    // amounts a page and a line scroll (sizeDefault: the window, a tenth of it).
    void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                        const SIZE& sizeLine = sizeDefault);
    CPoint GetScrollPosition() const;          // logical units
    CPoint GetDeviceScrollPosition() const;    // pixels
    void ScrollToPosition(POINT pt);           // logical units
    CSize GetTotalSize() const { return m_totalLog; }
    void GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const;
    int GetMapMode() const { return m_nMapMode; }

    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    // Scrolls by a scroll-bar code (SB_LINEDOWN ...) on each bar; FALSE when nothing moved.
    virtual BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE);
    virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);

protected:
    // Shows or hides the bars and sets their ranges for the window's size.
    void UpdateBars();

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    DECLARE_MESSAGE_MAP()

    int m_nMapMode = 0;   // 0: no sizes set yet
    CSize m_totalLog, m_totalDev, m_pageDev, m_lineDev;
    CSize m_pageLog, m_lineLog;   // as given (sizeDefault: computed from the window)
    BOOL m_bInsideUpdate = FALSE;
};
