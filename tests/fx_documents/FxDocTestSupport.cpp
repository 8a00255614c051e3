// Classes of the document-framework tests.
#include "tests/fx_documents/FxDocTestSupport.h"

// Supplies a small MDI application whose documents and views are steered and observed through
// static members. A test sets the switches, sends a command, then reads what the overrides
// recorded, such as names asked about and pages drawn. The switches outlive a fixture: its
// constructor resets those of the document, but not those of the view. Its destructor closes the
// documents before the main frame.
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
IMPLEMENT_DYNCREATE(CTestView, CView)
IMPLEMENT_DYNCREATE(CTestChild, CMDIChildWnd)

void CTestDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_text;
        if (s_failHalfway) {
            // Flushing first pushes the text out of the archive's buffer, so the exception strikes
            // after part of the file is written.
            ar.Flush();
            AfxThrowArchiveException(CArchiveException::genericException);
        }
    } else {
        ar >> m_text;
    }
}

int CTestDoc::AskSaveChanges(const CString& strName)
{
    s_asked.push_back(strName.Str());
    return s_answer;
}

COLORREF CTestView::PageColor(UINT n)
{
    switch (n) {
    case 1: return RGB(255, 0, 0);
    case 2: return RGB(0, 160, 0);
    case 3: return RGB(0, 0, 255);
    default: return RGB(128, 128, 128);
    }
}

void CTestView::OnDraw(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    ::FillRect(pDC->GetSafeHdc(), &rc, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
}

BOOL CTestView::OnPreparePrinting(CPrintInfo* pInfo)
{
    if (s_maxPage) pInfo->SetMaxPage(s_maxPage);
    pInfo->m_bDirect = s_direct && !pInfo->m_bPreview;
    pInfo->m_strOutputFile = s_outputFile;
    return DoPreparePrinting(pInfo);
}

void CTestView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    // The base call comes first so that the assignment below has the last word on
    // m_bContinuePrinting. With s_stopAfter 3, pages 1 to 3 go on and page 4 ends the job; with 0
    // even page 1 is refused.
    CView::OnPrepareDC(pDC, pInfo);
    // without a page count the view decides when the job ends
    if (pInfo && !s_maxPage) pInfo->m_bContinuePrinting = pInfo->m_nCurPage <= s_stopAfter;
}

void CTestView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    s_printed.push_back(pInfo->m_nCurPage);
    HBRUSH hBrush = ::CreateSolidBrush(PageColor(pInfo->m_nCurPage));
    ::FillRect(pDC->GetSafeHdc(), &pInfo->m_rectDraw, hBrush);
    ::DeleteObject(hBrush);
}

CTestApp::CTestApp(LPCWSTR name) : CWinApp(name)
{
    // The process id keeps test processes running side by side out of each other's registry key,
    // which the destructor deletes.
    m_company.Format(u"OrvantaFxDoc%lu", GetCurrentProcessId());
    SetRegistryKey(m_company);
}

CTestApp::~CTestApp()
{
    RegDeleteTreeW(HKEY_CURRENT_USER, (CString(u"Software\\") + m_company).GetString());
}

CDocument* CTestApp::OpenDocumentFile(LPCWSTR lpszFileName)
{
    m_opened.push_back(lpszFileName ? lpszFileName : u"");
    return m_recordOnly ? nullptr : CWinApp::OpenDocumentFile(lpszFileName);
}

DocFixture::DocFixture(LPCWSTR name) : app(name)
{
    CTestDoc::s_answer = IDNO;
    CTestDoc::s_asked.clear();
    CTestDoc::s_failHalfway = false;
    pIcons = new CMultiDocTemplate(IDR_FXDOC_ICONS, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestChild),
                                   RUNTIME_CLASS(CTestView));
    pStrips = new CMultiDocTemplate(IDR_FXDOC_STRIPS, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestChild),
                                    RUNTIME_CLASS(CTestView));
    app.AddDocTemplate(pIcons);
    app.AddDocTemplate(pStrips);
    pMain = new CMDIFrameWnd;
    if (pMain->LoadFrame(IDR_FXDOC_MAIN, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        app.m_pMainWnd = pMain;
        pMain->SetWindowPos(nullptr, 20, 20, 800, 600, SWP_NOZORDER);
        pMain->ShowWindow(SW_SHOW);
        pMain->UpdateWindow();
    } else {
        pMain = nullptr;
    }
}

DocFixture::~DocFixture()
{
    // Clearing the modified flags first leaves the closing documents no reason to ask about
    // saving.
    for (CDocTemplate* pTemplate : {static_cast<CDocTemplate*>(pIcons), static_cast<CDocTemplate*>(pStrips)}) {
        POSITION pos = pTemplate->GetFirstDocPosition();
        while (pos) pTemplate->GetNextDoc(pos)->SetModifiedFlag(FALSE);
    }
    app.CloseAllDocuments(FALSE);
    // Goes through m_pMainWnd because a test may have destroyed the frame and set pMain to null.
    if (app.m_pMainWnd && app.m_pMainWnd->m_hWnd) app.m_pMainWnd->DestroyWindow();
    PumpMessages();
    MSG msg;
    // A WM_QUIT left in the thread's queue would end the next test's first message loop.
    while (::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

std::vector<CMDIChildWnd*> DocFixture::Children() const
{
    std::vector<CMDIChildWnd*> v;
    if (!pMain) return v;
    for (HWND h = ::GetTopWindow(pMain->m_hWndMDIClient); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        // FromHandlePermanent yields null for a window without a lasting CWnd, and the kind check
        // makes the cast valid.
        CWnd* pWnd = CWnd::FromHandlePermanent(h);
        if (pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CMDIChildWnd))) v.push_back(static_cast<CMDIChildWnd*>(pWnd));
    }
    return v;
}

u16 TextOf(HWND hWnd)
{
    WCHAR buf[512] = {};
    ::GetWindowTextW(hWnd, buf, 512);
    return buf;
}
