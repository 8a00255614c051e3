#include "browser/ItemPropertySheet.h"
#include "globals/AppSettings.h"
#include "resources/filecmds_ids.h"

int s_nLastItemPropertyPage = 0;

namespace {

// The sheet's Apply button.
constexpr int kApplyButtonId = 0x3021;

RECT ChildRect(HWND parent, HWND child)
{
    RECT r = {};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void RememberActivePage(HWND page)
{
    HWND sheet = ::GetParent(page);
    HWND tab = reinterpret_cast<HWND>(::SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    if (tab) s_nLastItemPropertyPage = static_cast<int>(::SendMessageW(tab, TCM_GETCURSEL, 0, 0));
}

}  // namespace

// ------------------------------------------------------------------------------ display pages

CItemPropImage::CItemPropImage() : CQvPropertyPage(IDD_ITEMPROP_IMAGE) {}

void CItemPropImage::DoDataExchange(CDataExchange* pDX)
{
    CQvPropertyPage::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate) return;  // the texts are only shown
    DDX_Text(pDX, IDC_ITEMPROP_FILENAME, m_strFileName);
    DDX_Text(pDX, IDC_ITEMPROP_LOCATION, m_strLocation);
    DDX_Text(pDX, IDC_ITEMPROP_MODIFIED, m_strModified);
    DDX_Text(pDX, IDC_ITEMPROP_FILESIZE, m_strFileSize);
    DDX_Text(pDX, IDC_ITEMPROP_FORMAT, m_strFormat);
    DDX_Text(pDX, IDC_ITEMPROP_DIMENSIONS, m_strDimensions);
    DDX_Text(pDX, IDC_ITEMPROP_COLORINFO, m_strColorInfo);
    DDX_Text(pDX, IDC_ITEMPROP_MEMORY, m_strMemoryUsed);
}

CItemPropSelection::CItemPropSelection() : CQvPropertyPage(IDD_ITEMPROP_SELECTION) {}

void CItemPropSelection::DoDataExchange(CDataExchange* pDX)
{
    CQvPropertyPage::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate) return;
    DDX_Text(pDX, IDC_ITEMPROP_ITEMCOUNT, m_strItemCount);
    DDX_Text(pDX, IDC_ITEMPROP_TOTALSIZE, m_strTotalSize);
}

// ------------------------------------------------------------------------------ edit pages

CItemPropEditPage::CItemPropEditPage(UINT templateId, int multiLineId)
    : CQvPropertyPage(templateId), m_multiLineId(multiLineId)
{
}

BOOL CItemPropEditPage::OnInitDialog()
{
    const BOOL result = CQvPropertyPage::OnInitDialog();
    if (m_bReadOnly) {
        for (int id : {IDC_ITEMPROP_AUTHOR, IDC_ITEMPROP_KEYWORDS, IDC_ITEMPROP_DESCRIPTION})
            if (HWND edit = ::GetDlgItem(m_hWnd, id)) ::SendMessageW(edit, EM_SETREADONLY, TRUE, 0);
    }
    return result;
}

BOOL CItemPropEditPage::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && m_hWnd) {
        HWND sheet = ::GetParent(m_hWnd);
        if (pMsg->wParam == VK_RETURN && (::GetKeyState(VK_CONTROL) & 0x8000) &&
            pMsg->hwnd == ::GetDlgItem(m_hWnd, m_multiLineId)) {
            RememberActivePage(m_hWnd);
            ::PostMessageW(sheet, WM_COMMAND, IDOK, 0);
            return TRUE;
        }
        if (pMsg->wParam == VK_ESCAPE && (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))) {
            RememberActivePage(m_hWnd);
            ::SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
            return TRUE;
        }
    }
    return CQvPropertyPage::PreTranslateMessage(pMsg);
}

CItemPropIdentite::CItemPropIdentite() : CItemPropEditPage(IDD_ITEMPROP_IDENTITY, IDC_ITEMPROP_KEYWORDS) {}

void CItemPropIdentite::DoDataExchange(CDataExchange* pDX)
{
    CQvPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_ITEMPROP_AUTHOR, m_strEditAuthor);
    DDX_Text(pDX, IDC_ITEMPROP_KEYWORDS, m_strEditKeywords);
}

CItemPropCommentaire::CItemPropCommentaire() : CItemPropEditPage(IDD_ITEMPROP_DESCRIPTION, IDC_ITEMPROP_DESCRIPTION) {}

void CItemPropCommentaire::DoDataExchange(CDataExchange* pDX)
{
    CQvPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_ITEMPROP_DESCRIPTION, m_strEditDescription);
}

// ------------------------------------------------------------------------------ sheet

CItemPropertySheet::CItemPropertySheet(int mode)
    : CQvPropertySheet(mode == 1 ? IDS_SELECTION_PROPERTIES : IDS_ITEM_PROPERTIES), m_nMode(mode == 1 ? 1 : 0)
{
    if (m_nMode == 1)
        AddPage(&m_pageSelection);
    else
        AddPage(&m_pageImage);
    const BOOL information = AppSettings.librarianItemInformation != 0;
    if (information) {
        AddPage(&m_pageIdentite);
        AddPage(&m_pageCommentaire);
    }
    int start = information ? s_nLastItemPropertyPage : 0;
    if (m_nMode == 1 && start > 2) start = 2;
    if (start < 0 || start >= GetPageCount()) start = 0;
    s_nLastItemPropertyPage = start;
    m_psh.nStartPage = static_cast<UINT>(start);
}

BOOL CItemPropertySheet::OnInitDialog()
{
    const BOOL result = CQvPropertySheet::OnInitDialog();
    HWND help = ::GetDlgItem(m_hWnd, IDHELP);
    HWND apply = ::GetDlgItem(m_hWnd, kApplyButtonId);
    HWND cancel = ::GetDlgItem(m_hWnd, IDCANCEL);
    HWND ok = ::GetDlgItem(m_hWnd, IDOK);
    if (help) ::ShowWindow(help, SW_HIDE);
    if (apply && cancel && ok) {
        const RECT applyRect = ChildRect(m_hWnd, apply);
        const RECT cancelRect = ChildRect(m_hWnd, cancel);
        ::ShowWindow(apply, SW_HIDE);
        ::SetWindowPos(cancel, nullptr, applyRect.left - 20, applyRect.top, applyRect.right - applyRect.left + 20,
                       applyRect.bottom - applyRect.top, SWP_NOZORDER | SWP_NOACTIVATE);
        ::SetWindowPos(ok, nullptr, cancelRect.left - 40, cancelRect.top, cancelRect.right - cancelRect.left + 20,
                       cancelRect.bottom - cancelRect.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return result;
}

BOOL CItemPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDOK) s_nLastItemPropertyPage = GetActiveIndex();
    return CQvPropertySheet::OnCommand(wParam, lParam);
}
