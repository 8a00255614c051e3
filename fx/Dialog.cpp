// CDialog: modal and modeless dialogs from templates; the framework's message box.
#include "fx/Dialog.h"
#include "fx/Resource.h"
#include "fx/WinApp.h"

// Creates dialog windows from templates, runs them modally or modeless, and shows the framework's
// message boxes. Create and DoModal both end in CreateDlgIndirect, which makes the window under
// the creation hook. WM_INITDIALOG then comes through the message map and fills the controls by
// UpdateData(FALSE); OnOK reads them back by UpdateData(TRUE) before EndDialog closes the run. The
// message box functions share one replaceable handler and fall back on the application object,
// then on the system.
IMPLEMENT_DYNAMIC(CDialog, CWnd)
IMPLEMENT_DYNAMIC(CUserException, CException)

// --------------------------------------------------------------------------------------------- message box

static AFX_MESSAGEBOX_HANDLER s_pfnMessageBoxHandler = nullptr;

AFX_MESSAGEBOX_HANDLER AfxSetMessageBoxHandler(AFX_MESSAGEBOX_HANDLER pfnHandler)
{
    AFX_MESSAGEBOX_HANDLER pfnOld = s_pfnMessageBoxHandler;
    s_pfnMessageBoxHandler = pfnHandler;
    return pfnOld;
}

// The window a message box belongs to: the active window of this thread, else the main
// window's last active popup.
static HWND MessageBoxOwner()
{
    if (HWND hWnd = ::GetActiveWindow()) return hWnd;
    CWnd* pMainWnd = AfxGetMainWnd();
    if (pMainWnd && pMainWnd->m_hWnd) return ::GetLastActivePopup(pMainWnd->m_hWnd);
    return nullptr;
}

int AfxMessageBox(LPCWSTR lpszText, UINT nType, UINT nIDHelp)
{
    HWND hWndOwner = MessageBoxOwner();
    if (s_pfnMessageBoxHandler) return s_pfnMessageBoxHandler(hWndOwner, lpszText, nType, nIDHelp);
    if (CWinApp* pApp = AfxGetApp()) return pApp->DoMessageBox(lpszText, nType, nIDHelp);
    return ::MessageBoxW(hWndOwner, lpszText, nullptr, nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text;
    AfxLoadString(nIDPrompt, text);
    // The default -1 makes the prompt's own id the help id; an explicit 0 is passed on as 0.
    return AfxMessageBox(text, nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}

void AfxFormatStrings(CString& rString, LPCWSTR lpszFormat, LPCWSTR const* rglpsz, int nString)
{
    // Copied before rString is emptied, so lpszFormat may point into rString; the strings in
    // rglpsz may not.
    const CString format = lpszFormat ? lpszFormat : u"";
    rString.Empty();
    for (int i = 0; i < format.GetLength(); ++i) {
        WCHAR ch = format[i];
        if (ch == u'%' && i + 1 < format.GetLength()) {
            // With two strings, %2 gives n = 1 and is replaced, while %3 gives 2 and is copied as
            // it is. Only one digit counts: %12 is the first string followed by a 2. Inserted text
            // is not searched for further marks.
            int n = format[i + 1] - u'1';
            if (n >= 0 && n < nString) {
                rString += rglpsz[n] ? rglpsz[n] : u"";
                ++i;
                continue;
            }
        }
        rString += ch;
    }
}

static void FormatStrings(CString& rString, UINT nIDS, LPCWSTR const* lpsz, int nCount)
{
    CString format;
    AfxLoadString(nIDS, format);
    AfxFormatStrings(rString, format, lpsz, nCount);
}

void AfxFormatString1(CString& rString, UINT nIDS, LPCWSTR lpsz1)
{
    LPCWSTR args[] = {lpsz1};
    FormatStrings(rString, nIDS, args, 1);
}

void AfxFormatString2(CString& rString, UINT nIDS, LPCWSTR lpsz1, LPCWSTR lpsz2)
{
    LPCWSTR args[] = {lpsz1, lpsz2};
    FormatStrings(rString, nIDS, args, 2);
}

void AfxThrowUserException()
{
    // Thrown by pointer: whoever catches it must call Delete, as UpdateData does.
    throw new CUserException;
}

// --------------------------------------------------------------------------------------------- CDialog

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
    ON_MESSAGE(WM_SETFONT, HandleSetFont)
END_MESSAGE_MAP()

INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

CDialog::CDialog()
{
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEW(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd)
{
}

CDialog::CDialog(LPCWSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd)
{
}

CDialog::~CDialog()
{
    // By now the derived part is gone, so messages sent while the window is destroyed reach no
    // override of a derived dialog.
    if (m_hWnd && CWnd::FromHandlePermanent(m_hWnd) == this) DestroyWindow();
}

LPCDLGTEMPLATEW CDialog::LoadTemplate(LPCWSTR lpszTemplateName, HINSTANCE* phInst) const
{
    // dialogs come from the current resource module (the language module when one is loaded)
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hResource = ::FindResourceW(hInst, lpszTemplateName, reinterpret_cast<LPCWSTR>(RT_DIALOG));
    if (!hResource) return nullptr;
    HGLOBAL hTemplate = ::LoadResource(hInst, hResource);
    if (!hTemplate) return nullptr;
    if (phInst) *phInst = hInst;
    return static_cast<LPCDLGTEMPLATEW>(::LockResource(hTemplate));
}

BOOL CDialog::CreateDlgIndirect(LPCDLGTEMPLATEW lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst)
{
    if (m_hWnd || !lpDialogTemplate) return FALSE;
    if (!hInst) hInst = AfxGetResourceHandle();
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamW(hInst, lpDialogTemplate, pParentWnd->GetSafeHwnd(), AfxDlgProc,
                                             reinterpret_cast<LPARAM>(this));
    // A hook still in place means that no window took it, so no WM_NCDESTROY will follow and
    // PostNcDestroy must be called here. An override may delete the object there, so no member is
    // touched afterwards.
    if (!AfxUnhookWindowCreate()) {
        // no window was ever made for this object
        PostNcDestroy();
        return FALSE;
    }
    if (!hWnd) {
        // the window went away during its creation: the object is already detached
        return FALSE;
    }
    return TRUE;
}

BOOL CDialog::Create(LPCWSTR lpszTemplateName, CWnd* pParentWnd)
{
    m_lpszTemplateName = lpszTemplateName;
    // A numeric id travels as a small pointer value: MAKEINTRESOURCEW(130) makes the help id 130
    // unless one was set before.
    if (IS_INTRESOURCE(lpszTemplateName) && m_nIDHelp == 0)
        m_nIDHelp = static_cast<UINT>(reinterpret_cast<UINT_PTR>(lpszTemplateName));
    if (!pParentWnd) pParentWnd = AfxGetMainWnd();
    m_pParentWnd = pParentWnd;
    HINSTANCE hInst = nullptr;
    LPCDLGTEMPLATEW lpTemplate = LoadTemplate(lpszTemplateName, &hInst);
    return lpTemplate ? CreateDlgIndirect(lpTemplate, pParentWnd, hInst) : FALSE;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    return Create(MAKEINTRESOURCEW(nIDTemplate), pParentWnd);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATEW lpDialogTemplate, CWnd* pParentWnd, void*)
{
    if (!pParentWnd) pParentWnd = AfxGetMainWnd();
    m_pParentWnd = pParentWnd;
    return CreateDlgIndirect(lpDialogTemplate, pParentWnd, nullptr);
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATEW lpDialogTemplate, CWnd* pParentWnd)
{
    m_lpDialogTemplate = lpDialogTemplate;
    // DoModal prefers a name to a template in memory, so an old name has to go.
    m_lpszTemplateName = nullptr;
    m_pParentWnd = pParentWnd;
    return lpDialogTemplate != nullptr;
}

INT_PTR CDialog::DoModal()
{
    HINSTANCE hInst = nullptr;
    LPCDLGTEMPLATEW lpTemplate = m_lpDialogTemplate;
    if (m_lpszTemplateName) lpTemplate = LoadTemplate(m_lpszTemplateName, &hInst);
    if (!lpTemplate || m_hWnd) return -1;
    // Even a modal dialog is created modeless here; RunModalWindow supplies the owner and the
    // loop.
    return RunModalWindow(m_pParentWnd, -1, [&](HWND hWndOwner) {
        return CreateDlgIndirect(lpTemplate, CWnd::FromHandle(hWndOwner), hInst);
    });
}

void CDialog::EndDialog(int nResult)
{
    // The loop takes its result from EndModalLoop. The system's EndDialog only hides the window,
    // because it was not made by the system's modal call; a modeless dialog still needs
    // DestroyWindow.
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL)) EndModalLoop(nResult);
    if (m_hWnd) ::EndDialog(m_hWnd, nResult);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    return OnInitDialog();
}

LRESULT CDialog::HandleSetFont(WPARAM wParam, LPARAM)
{
    OnSetFont(CFont::FromHandle(reinterpret_cast<HFONT>(wParam)));
    return Default();
}

void CDialog::OnSetFont(CFont*)
{
}

BOOL CDialog::OnInitDialog()
{
    // An override has to call this base version before it uses DDX_Control members, which are
    // bound by this exchange. The result is ignored: a missing control ends the exchange early,
    // yet the dialog opens.
    UpdateData(FALSE);
    return TRUE;   // the dialog manager gives the focus to the first control
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE)) return;   // a check failed: the dialog stays, on the faulty control
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    // With 1 as lParam, wParam is a window handle; the dialog manager then also moves the default
    // button border, which SetFocus alone would not.
    if (pWndCtrl && pWndCtrl->m_hWnd) ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), 1);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
    // keys and clicks for the dialog or its controls go through the dialog manager: Tab,
    // arrows, Enter, Escape and mnemonics
    BOOL bKey = pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST;
    BOOL bMouse = pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST;
    if (!bKey && !bMouse) return FALSE;
    // TRUE means that the message has been dealt with and must not be dispatched again.
    return ::IsDialogMessageW(m_hWnd, pMsg);
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Own handlers come first. IDOK (1) and IDCANCEL (2) lie below 0x8000, so they end here even
    // when nothing handles them.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    // commands (not control notifications) the dialog does not handle go to the application
    if ((nCode != CN_COMMAND && static_cast<UINT>(nCode) != CN_UPDATE_COMMAND_UI) || nID < 0x8000 || nID >= 0xF000)
        return FALSE;
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
