// Property sheets and pages.
#include "fx/PropSheet.h"
#include "fx/Resource.h"

// Wraps the Win32 property sheet so that the sheet window and its page windows are backed by C++
// objects. Construct fills the native structures, and BuildPageArray copies the pages' structures
// into one array just before PropertySheetW is called by Create or DoModal. Each page's lParam
// carries its object pointer, which PageCallback and PageDlgProc use to tie the object to its
// window. After that the system sheet sends PSN_ notifications, and CPropertyPage::OnNotify turns
// their handlers' results into the codes the sheet expects. Before the window exists, calls such
// as SetActivePage and AddPage only change stored state; afterwards they also talk to the sheet by
// PSM_ messages.
IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

// --------------------------------------------------------------------------------------------- pages

namespace {

// Called by the sheet just before it makes a page's window: the page object is attached to that
// window by the creation hook, so it sees WM_CREATE and everything after.
UINT CALLBACK PageCallback(HWND, UINT uMsg, LPPROPSHEETPAGEW ppsp)
{
    if (uMsg == PSPCB_CREATE && ppsp) AfxHookWindowCreate(reinterpret_cast<CPropertyPage*>(ppsp->lParam));
    // For PSPCB_CREATE a nonzero result lets the page be created; zero would prevent it.
    return 1;
}

// The page's dialog procedure. The window is subclassed, so this sees WM_INITDIALOG only when
// the hook did not attach the page (then it attaches it now and hands the message on).
INT_PTR CALLBACK PageDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_INITDIALOG) return FALSE;
    // The hook armed by PageCallback is released here, so it does not stay set for a window
    // created later.
    AfxUnhookWindowCreate();
    auto* ppsp = reinterpret_cast<LPPROPSHEETPAGEW>(lParam);
    auto* pPage = ppsp ? reinterpret_cast<CPropertyPage*>(ppsp->lParam) : nullptr;
    if (!pPage || CWnd::FromHandlePermanent(hWnd)) return TRUE;
    // An exception must not leave through the system's dialog code that called this procedure, so
    // it ends here.
    try {
        if (!pPage->SubclassWindow(hWnd)) return TRUE;
    } catch (...) {
        return TRUE;
    }
    // The object was attached after this message had started, so the message is replayed through
    // its window procedure; otherwise the page would miss its initialisation.
    return static_cast<INT_PTR>(FxCallWndProc(pPage, hWnd, message, wParam, lParam));
}

}  // namespace

CPropertyPage::CPropertyPage()
{
    Construct(static_cast<LPCWSTR>(nullptr), 0);
}

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption)
{
    Construct(nIDTemplate, nIDCaption);
}

CPropertyPage::CPropertyPage(LPCWSTR lpszTemplateName, UINT nIDCaption)
{
    Construct(lpszTemplateName, nIDCaption);
}

void CPropertyPage::Construct(UINT nIDTemplate, UINT nIDCaption)
{
    Construct(MAKEINTRESOURCEW(nIDTemplate), nIDCaption);
    m_nIDHelp = nIDTemplate;
}

void CPropertyPage::Construct(LPCWSTR lpszTemplateName, UINT nIDCaption)
{
    m_lpszTemplateName = lpszTemplateName;
    m_psp = {};
    m_psp.dwSize = sizeof m_psp;
    m_psp.dwFlags = PSP_USECALLBACK;
    m_psp.pszTemplate = lpszTemplateName;
    m_psp.pfnDlgProc = PageDlgProc;
    m_psp.pfnCallback = PageCallback;
    // Both callbacks get the page back from this pointer, so the object must stay alive at the
    // same address while a sheet uses it.
    m_psp.lParam = reinterpret_cast<LPARAM>(this);
    if (nIDCaption) {
        AfxLoadString(nIDCaption, m_strCaption);
        // Only the flag is set here. The title pointer is filled in from m_strCaption when the
        // structure is copied for a sheet.
        m_psp.dwFlags |= PSP_USETITLE;
    }
}

void CPropertyPage::SetModified(BOOL bChanged)
{
    HWND hWndSheet = ::GetParent(m_hWnd);
    // The page handle goes along because the sheet tracks changes page by page. Before the page
    // has a window there is no parent, and the call does nothing.
    if (hWndSheet) ::SendMessageW(hWndSheet, bChanged ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CPropertyPage::CancelToClose()
{
    HWND hWndSheet = ::GetParent(m_hWnd);
    if (hWndSheet) ::SendMessageW(hWndSheet, PSM_CANCELTOCLOSE, 0, 0);
}

LRESULT CPropertyPage::QuerySiblings(WPARAM wParam, LPARAM lParam)
{
    HWND hWndSheet = ::GetParent(m_hWnd);
    return hWndSheet ? ::SendMessageW(hWndSheet, PSM_QUERYSIBLINGS, wParam, lParam) : 0;
}

BOOL CPropertyPage::OnSetActive()
{
    // the first activation follows OnInitDialog, which filled the controls already
    if (m_bFirstSetActive)
        m_bFirstSetActive = FALSE;
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive()
{
    // A failed check makes UpdateData return FALSE, which OnNotify turns into a refusal to leave
    // the page.
    return UpdateData(TRUE);
}

BOOL CPropertyPage::OnApply()
{
    // OnOK has no result, so an override of it can save data but not refuse; a page that must
    // refuse overrides OnApply.
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset()
{
    OnCancel();
}

void CPropertyPage::OnOK()
{
}

void CPropertyPage::OnCancel()
{
}

BOOL CPropertyPage::OnQueryCancel()
{
    return TRUE;
}

LRESULT CPropertyPage::OnWizardBack()
{
    return 0;
}

LRESULT CPropertyPage::OnWizardNext()
{
    return 0;
}

BOOL CPropertyPage::OnWizardFinish()
{
    return TRUE;
}

BOOL CPropertyPage::PreTranslateMessage(MSG* pMsg)
{
    // the sheet runs the dialog keys for all its pages
    return CWnd::PreTranslateMessage(pMsg);
}

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // entries of the page's own map come first
    if (CDialog::OnNotify(wParam, lParam, pResult)) return TRUE;
    auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    // Only the sheet or the page itself may send the codes below; a control's notification is left
    // unhandled even if its code has the same number.
    if (pNMHDR->hwndFrom != m_hWnd && pNMHDR->hwndFrom != ::GetParent(m_hWnd)) return FALSE;
    LRESULT r = 0;
    switch (pNMHDR->code) {
    case PSN_SETACTIVE:
        // -1 tells the sheet not to accept this page as the active one.
        r = OnSetActive() ? 0 : -1;
        break;
    case PSN_KILLACTIVE:
        r = !OnKillActive();   // TRUE keeps the page
        break;
    case PSN_APPLY:
        // The refusal code cancels the apply, so the sheet stays open when OK was pressed.
        r = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
        break;
    case PSN_RESET:
        OnReset();
        break;
    case PSN_QUERYCANCEL:
        // The sheet reads nonzero as "do not cancel", the reverse of the member's TRUE.
        // PSN_WIZFINISH below is inverted for the same reason.
        r = !OnQueryCancel();
        break;
    case PSN_WIZNEXT:
        r = OnWizardNext();
        break;
    case PSN_WIZBACK:
        r = OnWizardBack();
        break;
    case PSN_WIZFINISH:
        r = !OnWizardFinish();
        break;
    default:
        return FALSE;
    }
    *pResult = r;
    // a dialog answers notifications through its message result as well
    ::SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, r);
    return TRUE;
}

// --------------------------------------------------------------------------------------------- sheet

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet()
{
    Construct(static_cast<LPCWSTR>(nullptr));
}

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    Construct(nIDCaption, pParentWnd, iSelectPage);
}

CPropertySheet::CPropertySheet(LPCWSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    Construct(pszCaption, pParentWnd, iSelectPage);
}

void CPropertySheet::Construct(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    CString caption;
    AfxLoadString(nIDCaption, caption);
    Construct(caption.GetString(), pParentWnd, iSelectPage);
}

void CPropertySheet::Construct(LPCWSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    m_strCaption = pszCaption;
    m_pParentWnd = pParentWnd;
    // Clears all header flags, so SetWizardMode has to come after Construct. Pages already added
    // are kept.
    m_psh = {};
    m_psh.dwSize = sizeof m_psh;
    m_psh.dwFlags = PSH_PROPSHEETPAGE;
    m_psh.nStartPage = iSelectPage;
}

CPropertySheet::~CPropertySheet()
{
    // Destroys the window only while the handle map still names this object as its owner.
    if (m_hWnd && CWnd::FromHandlePermanent(m_hWnd) == this) DestroyWindow();
}

void CPropertySheet::BuildPageArray()
{
    // Rebuilt from m_pages for each showing, on copies, so the pages' own structures stay
    // unchanged.
    m_pageArray.clear();
    for (CPropertyPage* pPage : m_pages) {
        PROPSHEETPAGEW psp = pPage->m_psp;
        if (!psp.hInstance) psp.hInstance = AfxGetResourceHandle();
        if (psp.dwFlags & PSP_USETITLE) psp.pszTitle = pPage->m_strCaption;
        m_pageArray.push_back(psp);
    }
    m_psh.nPages = static_cast<UINT>(m_pageArray.size());
    // Taken after the loop because push_back may move the array, which would leave an earlier
    // pointer dangling.
    m_psh.ppsp = m_pageArray.empty() ? nullptr : m_pageArray.data();
    m_psh.hInstance = AfxGetResourceHandle();
    m_psh.pszCaption = m_strCaption;
    // A start page past the end falls back to the first: 5 with three pages becomes 0.
    if (m_psh.nStartPage >= m_psh.nPages) m_psh.nStartPage = 0;
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle)
{
    if (m_hWnd || m_pages.empty()) return FALSE;
    if (!pParentWnd) pParentWnd = m_pParentWnd;
    BuildPageArray();
    m_psh.dwFlags |= PSH_MODELESS;
    m_psh.hwndParent = pParentWnd->GetSafeHwnd();
    m_bModeless = TRUE;
    AfxHookWindowCreate(this);
    HWND hWnd = reinterpret_cast<HWND>(::PropertySheetW(&m_psh));
    AfxUnhookWindowCreate();
    // PropertySheetW reports failure as -1. Comparing with m_hWnd also confirms that the hook
    // attached this object to the new sheet.
    if (!hWnd || hWnd == reinterpret_cast<HWND>(-1) || m_hWnd != hWnd) return FALSE;
    // The default of -1 keeps the system's style. Any other value replaces all style bits, while
    // dwExStyle only adds bits.
    if (dwStyle != static_cast<DWORD>(-1)) ModifyStyle(0xFFFFFFFF, dwStyle);
    if (dwExStyle) ModifyStyleEx(0, dwExStyle);
    return TRUE;
}

INT_PTR CPropertySheet::DoModal()
{
    if (m_hWnd || m_pages.empty()) return -1;
    BuildPageArray();
    m_psh.dwFlags |= PSH_MODELESS;   // the framework's loop runs it
    // Stays FALSE although the native sheet is created modeless, because EndDialog uses it to
    // decide whether to destroy the window.
    m_bModeless = FALSE;
    return RunModalWindow(m_pParentWnd, IDCANCEL, [&](HWND hWndOwner) {
        m_psh.hwndParent = hWndOwner;
        AfxHookWindowCreate(this);
        HWND hWnd = reinterpret_cast<HWND>(::PropertySheetW(&m_psh));
        AfxUnhookWindowCreate();
        return hWnd && hWnd != reinterpret_cast<HWND>(-1) && m_hWnd == hWnd;
    });
}

BOOL CPropertySheet::ContinueModal()
{
    // When the base class ends the loop, m_nModalResult is left as it is and the sheet's own
    // result is not asked for.
    if (!CWnd::ContinueModal()) return FALSE;
    // OK, Cancel and the close box end a sheet by leaving it without a current page
    if (::SendMessageW(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0)) return TRUE;
    // the sheet tells how it ended: positive when OK applied the pages
    m_nModalResult = ::SendMessageW(m_hWnd, PSM_GETRESULT, 0, 0) > 0 ? IDOK : IDCANCEL;
    return FALSE;
}

LRESULT CPropertySheet::HandleInitDialog(WPARAM, LPARAM)
{
    return OnInitDialog();
}

// An override should call this first if it needs the tabs, buttons or first page, since they do
// not exist before.
BOOL CPropertySheet::OnInitDialog()
{
    // the system's sheet builds its tabs, buttons and first page here
    return static_cast<BOOL>(Default());
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
    BOOL bKey = pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST;
    BOOL bMouse = pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST;
    // Other messages go on to normal dispatch. For keys and mouse, TRUE from the sheet means it
    // has already processed the message, so it must not be dispatched again.
    if (!bKey && !bMouse) return FALSE;
    // Tab, Ctrl+Tab between pages, Enter, Escape and mnemonics across the sheet and its pages
    return static_cast<BOOL>(::SendMessageW(m_hWnd, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(pMsg)));
}

void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    if (!pPage) return;
    m_pages.push_back(pPage);
    if (m_hWnd) {
        PROPSHEETPAGEW psp = pPage->m_psp;
        if (!psp.hInstance) psp.hInstance = AfxGetResourceHandle();
        if (psp.dwFlags & PSP_USETITLE) psp.pszTitle = pPage->m_strCaption;
        HPROPSHEETPAGE hPage = ::CreatePropertySheetPageW(&psp);
        // The sheet owns the page handle once it accepts it; a refused handle is still ours and
        // must be destroyed.
        if (hPage && !::SendMessageW(m_hWnd, PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(hPage)))
            ::DestroyPropertySheetPage(hPage);
    }
}

void CPropertySheet::RemovePage(int nPage)
{
    // Also covers the overload taking a pointer, which passes -1 for a page not in the sheet.
    if (nPage < 0 || nPage >= GetPageCount()) return;
    // The sheet is told before the erase, while nPage still means the same page in both lists. The
    // page object itself is not deleted.
    if (m_hWnd) ::SendMessageW(m_hWnd, PSM_REMOVEPAGE, nPage, 0);
    m_pages.erase(m_pages.begin() + nPage);
}

void CPropertySheet::RemovePage(CPropertyPage* pPage)
{
    RemovePage(GetPageIndex(pPage));
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const
{
    return nPage >= 0 && nPage < GetPageCount() ? m_pages[nPage] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const
{
    for (int i = 0; i < GetPageCount(); ++i) {
        if (m_pages[i] == pPage) return i;
    }
    return -1;
}

int CPropertySheet::GetActiveIndex() const
{
    if (!m_hWnd) return static_cast<int>(m_psh.nStartPage);
    HWND hWndPage = reinterpret_cast<HWND>(::SendMessageW(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0));
    // A sheet that has ended has no current page; GetActivePage then returns null, as GetPage
    // rejects -1.
    if (!hWndPage) return -1;
    return static_cast<int>(::SendMessageW(m_hWnd, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(hWndPage), 0));
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    return GetPage(GetActiveIndex());
}

BOOL CPropertySheet::SetActivePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount()) return FALSE;
    if (!m_hWnd) {
        // Remembered for the next showing, where BuildPageArray checks it again in case pages were
        // removed meanwhile.
        m_psh.nStartPage = nPage;
        return TRUE;
    }
    // Can fail with a valid index, because the current page may refuse to be left through
    // OnKillActive.
    return static_cast<BOOL>(::SendMessageW(m_hWnd, PSM_SETCURSEL, nPage, 0));
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage)
{
    return SetActivePage(GetPageIndex(pPage));
}

void CPropertySheet::SetTitle(LPCWSTR lpszText, UINT nStyle)
{
    // Kept even without a window, since BuildPageArray takes the caption from here.
    m_strCaption = lpszText;
    if (m_hWnd)
        ::SendMessageW(m_hWnd, PSM_SETTITLEW, nStyle, reinterpret_cast<LPARAM>(lpszText));
    else if (nStyle & PSH_PROPTITLE)
        m_psh.dwFlags |= PSH_PROPTITLE;
}

CWnd* CPropertySheet::GetTabControl() const
{
    return CWnd::FromHandle(reinterpret_cast<HWND>(::SendMessageW(m_hWnd, PSM_GETTABCONTROL, 0, 0)));
}

BOOL CPropertySheet::PressButton(int nButton)
{
    if (!m_hWnd) return FALSE;
    ::SendMessageW(m_hWnd, PSM_PRESSBUTTON, nButton, 0);
    // TRUE says only that the press was sent, not that the pages accepted it.
    return TRUE;
}

void CPropertySheet::EndDialog(int nEndID)
{
    // A modal sheet leaves its loop with nEndID as the result. A modeless one is destroyed and
    // nEndID is not used.
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL))
        EndModalLoop(nEndID);
    else if (m_bModeless)
        DestroyWindow();
}

void CPropertySheet::SetWizardButtons(DWORD dwFlags)
{
    // Posted rather than sent, so that a call made from OnSetActive takes effect after the sheet
    // has finished switching pages.
    if (m_hWnd) ::PostMessageW(m_hWnd, PSM_SETWIZBUTTONS, 0, dwFlags);
}

void CPropertySheet::SetFinishText(LPCWSTR lpszText)
{
    if (m_hWnd) ::SendMessageW(m_hWnd, PSM_SETFINISHTEXTW, 0, reinterpret_cast<LPARAM>(lpszText));
}
