/*
 * Shows a property sheet whose first page gives facts about one file or totals for several,
 * followed by two text pages while AppSettings.librarianItemInformation is set. The caller's
 * strings sit in the page objects; DoDataExchange carries them to the controls, and only the two
 * edit pages carry them back. Sheets of both modes share s_nLastItemPropertyPage: the constructor
 * reads and limits it, and OK, Ctrl+Enter and Escape store it before the close is passed on, while
 * the tab control still exists.
 */
#include "browser/ItemPropertySheet.h"
#include "common/DisplayScale.h"
#include "common/DrawPrimitives.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "resources/filecmds_ids.h"
#include "resources/searches_ids.h"

int s_nLastItemPropertyPage = 0;

namespace {

// The sheet's Apply button.
constexpr int kApplyButtonId = 0x3021;

// Converts the child's screen rectangle to the parent's client coordinates, which SetWindowPos
// expects for a child window.
RECT ChildRect(HWND parent, HWND child)
{
    RECT r = {};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The tab control supplies the index; without one the old value stays. A selection of -1 is stored
// as it is, and the next sheet's constructor turns it into 0.
void RememberActivePage(HWND page)
{
    HWND sheet = ::GetParent(page);
    HWND tab = reinterpret_cast<HWND>(::SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    if (tab) s_nLastItemPropertyPage = static_cast<int>(::SendMessageW(tab, TCM_GETCURSEL, 0, 0));
}

}  // namespace

// ------------------------------------------------------------------------------ preview box

BEGIN_MESSAGE_MAP(CItemPreviewBox, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CItemPreviewBox::OnEraseBkgnd(CDC*)
{
    return TRUE;   // OnPaint covers the whole box
}

void CItemPreviewBox::OnPaint()
{
    CPaintDC paint(this);
    HDC dc = paint.GetSafeHdc();
    RECT box = {};
    ::GetClientRect(m_hWnd, &box);
    FillSolidRect(dc, box, ThemeColors.clrWindowBack);
    FrameSolidRect(dc, box, ThemeColors.clrBorder);
    if (!m_picture || m_picture->IsEmpty()) return;
    // The frame takes one pixel on each side, so the picture must stay within this smaller
    // rectangle.
    const RECT inside = {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
    const int w = m_picture->GetWidth(), h = m_picture->GetHeight();
    const int insideW = inside.right - inside.left, insideH = inside.bottom - inside.top;
    if (w <= insideW && h <= insideH) {
        // as in the list: the picture at its own size, in the middle
        const RECT source = {0, 0, w, h};
        // A 32 x 32 picture in a 63 x 52 interior gets the offsets 15 and 10, so it is drawn at
        // (16, 11) in the box.
        m_picture->Draw(dc, source, inside.left + (insideW - w) / 2, inside.top + (insideH - h) / 2, nullptr);
    } else {
        m_picture->DrawFitted(dc, inside);
    }
}

// ------------------------------------------------------------------------------ display pages

CItemPropImage::CItemPropImage() : CQvPropertyPage(IDD_ITEMPROP_IMAGE) {}

BOOL CItemPropImage::OnInitDialog()
{
    const BOOL result = CQvPropertyPage::OnInitDialog();
    if (!m_dibPreview.IsEmpty() && m_hWnd) {
        // below the facts, level with their labels: room for the list's largest preview
        RECT place = {48, 110, 48, 110};
        ::MapDialogRect(m_hWnd, &place);
        // The extra 2 pixels hold the frame: a scaled size of 63 x 52 makes a 65 x 54 box with 63
        // x 52 left for the picture.
        const int width = ScaleByDpi(63) + 2, height = ScaleByDpi(52) + 2;
        // Set before the window is created, because it is created visible and a paint without a
        // picture leaves an empty box. The box only points to the page's member and does not own
        // it.
        m_previewBox.m_picture = &m_dibPreview;
        m_previewBox.CreateEx(0, AfxRegisterWndClass(0), u"", WS_CHILD | WS_VISIBLE, place.left, place.top, width, height,
                              m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_ITEMPROP_PREVIEW)));
    }
    return result;
}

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
        // One loop serves both edit pages: GetDlgItem returns null for the ids the current page
        // lacks, and those are skipped.
        for (int id : {IDC_ITEMPROP_AUTHOR, IDC_ITEMPROP_KEYWORDS, IDC_ITEMPROP_DESCRIPTION})
            if (HWND edit = ::GetDlgItem(m_hWnd, id)) ::SendMessageW(edit, EM_SETREADONLY, TRUE, 0);
    }
    return result;
}

BOOL CItemPropEditPage::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && m_hWnd) {
        HWND sheet = ::GetParent(m_hWnd);
        // Enter alone goes on to the base class, as does Ctrl+Enter in any control but the
        // multi-line edit.
        if (pMsg->wParam == VK_RETURN && (::GetKeyState(VK_CONTROL) & 0x8000) &&
            pMsg->hwnd == ::GetDlgItem(m_hWnd, m_multiLineId)) {
            RememberActivePage(m_hWnd);
            ::PostMessageW(sheet, WM_COMMAND, IDOK, 0);
            return TRUE;
        }
        // Escape has to store the page here, because OnCommand stores it for IDOK only.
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
    // No early return as on the display pages: these transfers run both ways, so the members hold
    // the edited text after a save pass.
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
    // Either first page takes index 0, so the author page is 1 and the description page 2 in both
    // modes, and a remembered index means the same page in each.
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
    // An index outside the pages just added falls back to the first page.
    if (start < 0 || start >= GetPageCount()) start = 0;
    // The limited value is written back, so opening a sheet without the information pages also
    // resets the remembered page to 0.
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
        // Both rectangles are read before anything moves, since OK takes its place from Cancel's
        // old one. With Cancel at 181-256 and Apply at 262-337, Cancel moves to 242-337 and OK to
        // 141-236: both grow from 75 to 95 pixels and the gap of 6 remains.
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
    // Stored before the base class handles OK, which may close the sheet.
    if (LOWORD(wParam) == IDOK) s_nLastItemPropertyPage = GetActiveIndex();
    return CQvPropertySheet::OnCommand(wParam, lParam);
}
