// CWinApp: document templates, saving and closing all documents, the standard File commands,
// the program's printer and help.
#include "fx/WinApp.h"
#include "fx/CommandIds.h"
#include "fx/DocTemplate.h"
#include "fx/Document.h"
#include "fx/FileDialog.h"
#include "fx/FrameWnd.h"
#include "fx/MDIFrameWnd.h"
#include "fx/View.h"
#include "resources/fxwin_ids.h"
#include <algorithm>

// Keeps the application's document templates in one list and walks it for whatever concerns all
// documents: counting, saving, closing and finding a file that is already open. The File commands
// end in the first template or in OpenDocumentFile, which looks through the open documents before
// it asks a template for a new one. The program's printer is a pair of global memory handles held
// by the application: filled from the system default on first need, lent to each dialog and
// replaced by what DoPrintDialog brings back.
void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    // A template listed twice would have its documents counted, saved and closed twice.
    if (!pTemplate || std::find(m_templateList.begin(), m_templateList.end(), pTemplate) != m_templateList.end()) return;
    pTemplate->LoadTemplate();
    m_templateList.push_back(pTemplate);
}

// The POSITION is no pointer but a one-based index cast to one, so that null can mean the end.
// With three templates the walk sees 1, 2, 3 and then null.
POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    return m_templateList.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<INT_PTR>(1));
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    auto i = static_cast<size_t>(reinterpret_cast<INT_PTR>(pos));
    // Null, or a position beyond the list, ends the walk instead of indexing the vector.
    if (i == 0 || i > m_templateList.size()) {
        pos = nullptr;
        return nullptr;
    }
    // With two templates, position 1 returns element 0 and becomes 2; position 2 returns element 1
    // and becomes null.
    pos = i < m_templateList.size() ? reinterpret_cast<POSITION>(static_cast<INT_PTR>(i + 1)) : nullptr;
    return m_templateList[i - 1];
}

int CWinApp::GetOpenDocumentCount() const
{
    int n = 0;
    for (CDocTemplate* pTemplate : m_templateList) {
        POSITION pos = pTemplate->GetFirstDocPosition();
        while (pos) {
            // Called only to move pos on; the document itself is not needed.
            pTemplate->GetNextDoc(pos);
            n++;
        }
    }
    return n;
}

// Stops at the first template that refuses, so the templates after it are not asked.
BOOL CWinApp::SaveAllModified()
{
    for (CDocTemplate* pTemplate : m_templateList)
        if (!pTemplate->SaveAllModified()) return FALSE;
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    for (CDocTemplate* pTemplate : m_templateList) pTemplate->CloseAllDocuments(bEndSession);
}

CDocument* CWinApp::OpenDocumentFile(LPCWSTR lpszFileName)
{
    if (!lpszFileName || !*lpszFileName || m_templateList.empty()) return nullptr;
    // a file already open comes to the front instead of opening twice
    WCHAR full[MAX_PATH] = {};
    // On success the result is the length without the terminator; a buffer too small gives the
    // size needed and a failure gives 0. In the last two cases the name is used as it came.
    DWORD n = ::GetFullPathNameW(lpszFileName, MAX_PATH, full, nullptr);
    CString path = (n > 0 && n < MAX_PATH) ? CString(full) : CString(lpszFileName);
    for (CDocTemplate* pTemplate : m_templateList) {
        POSITION pos = pTemplate->GetFirstDocPosition();
        while (pos) {
            CDocument* pDoc = pTemplate->GetNextDoc(pos);
            // Paths are compared as text without regard to case, which is why a relative name was
            // made a full path first.
            if (pDoc->GetPathName().CompareNoCase(path) != 0) continue;
            POSITION vpos = pDoc->GetFirstViewPosition();
            // A document without a view or frame is still returned; there is just nothing to bring
            // to the front.
            CView* pView = vpos ? pDoc->GetNextView(vpos) : nullptr;
            if (CFrameWnd* pFrame = pView ? pView->GetParentFrame() : nullptr) pFrame->ActivateFrame();
            return pDoc;
        }
    }
    // the program chooses its template itself; this base takes the first one
    return m_templateList.front()->OpenDocumentFile(path);
}

void CWinApp::OnFileNew()
{
    // Goes to the template directly, because OpenDocumentFile of this class refuses a null name.
    if (!m_templateList.empty()) m_templateList.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    CString filter;
    if (!filter.LoadString(AFX_IDS_ALLFILTER)) filter = u"All Files (*.*)";
    // Label and pattern are separated by a bar and two bars end the list: "All Files (*.*)|*.*||".
    filter += u"|*.*||";
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter);
    if (dlg.DoModal() != IDOK) return;
    OpenDocumentFile(dlg.GetPathName());
}

void CWinApp::OnAppExit()
{
    // Sends WM_CLOSE instead of destroying the window, so the main window's own close handling
    // runs and can still refuse.
    if (m_pMainWnd && m_pMainWnd->m_hWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

// --------------------------------------------------------------------------------------------- printer

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLGW* pPrintDlg)
{
    if (!pPrintDlg) return FALSE;
    if (!m_hDevNames) {
        // the system's default printer, once
        PRINTDLGW pd = {};
        pd.lStructSize = sizeof pd;
        // Returns the default printer's blocks without showing a dialog. Windows requires both
        // handles to be null on entry, which the zeroed structure ensures.
        pd.Flags = PD_RETURNDEFAULT;
        if (!::PrintDlgW(&pd)) return FALSE;
        m_hDevMode = pd.hDevMode;
        m_hDevNames = pd.hDevNames;
        if (!m_hDevNames) return FALSE;
    }
    // These are the application's own handles, not copies: the caller must not free them.
    pPrintDlg->hDevMode = m_hDevMode;
    pPrintDlg->hDevNames = m_hDevNames;
    return TRUE;
}

INT_PTR CWinApp::DoPrintDialog(CPrintDialog* pPD)
{
    PRINTDLGW defaults = {};
    defaults.lStructSize = sizeof defaults;
    // Called for its effect on the two members; without a default printer the dialog simply starts
    // with what they hold.
    GetPrinterDeviceDefaults(&defaults);
    pPD->m_pd.hDevMode = m_hDevMode;
    pPD->m_pd.hDevNames = m_hDevNames;
    INT_PTR nResult = pPD->DoModal();
    // the dialog may hand back new blocks: they are the program's printer from now on
    if (pPD->m_pd.hDevMode != m_hDevMode && m_hDevMode) ::GlobalFree(m_hDevMode);
    // A block is freed only when the dialog returned another one; an unchanged handle is still in
    // use.
    if (pPD->m_pd.hDevNames != m_hDevNames && m_hDevNames) ::GlobalFree(m_hDevNames);
    // Taken over whatever nResult says, since the old handles may have been freed just above.
    m_hDevMode = pPD->m_pd.hDevMode;
    m_hDevNames = pPD->m_pd.hDevNames;
    return nResult;
}

HDC CWinApp::CreatePrinterDC()
{
    PRINTDLGW defaults = {};
    defaults.lStructSize = sizeof defaults;
    // On success the members hold the printer that is handed to the dialog object below; that
    // dialog is never shown here.
    if (!GetPrinterDeviceDefaults(&defaults)) return nullptr;
    CPrintDialog dlg(FALSE);
    dlg.m_pd.hDevMode = m_hDevMode;
    dlg.m_pd.hDevNames = m_hDevNames;
    return dlg.CreatePrinterDC();
}

void CWinApp::OnFilePrintSetup()
{
    CPrintDialog dlg(TRUE);
    DoPrintDialog(&dlg);
}

// --------------------------------------------------------------------------------------------- help

void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    CWnd* pMainWnd = AfxGetMainWnd();
    if (!m_pszHelpFilePath || !*m_pszHelpFilePath || !pMainWnd) return;
    ::WinHelpW(pMainWnd->m_hWnd, m_pszHelpFilePath, nCmd, dwData);
}
