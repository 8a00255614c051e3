/*
 * Shows caller-filled strings on a property page and rearranges the sheet's buttons once its
 * window exists. The caller fills the page's strings and calls PreparePage before showing the
 * sheet, because the Apply flag is read when the sheet is created. Data exchange then copies the
 * strings to the controls, and OnInitDialog leaves OK in the corner place with Help and Cancel
 * hidden.
 */
#include "imageeditor/DibPropertySheet.h"
#include "resources/imageeditor_ids.h"

namespace {
// The sheet's Apply button.
constexpr int kApplyButtonId = 12321;
}  // namespace

IMPLEMENT_DYNCREATE(CPropPageDib, CQvPropertyPage)

CPropPageDib::CPropPageDib() : CQvPropertyPage(IDD_PROPPAGE_DIB) {}

void CPropPageDib::DoDataExchange(CDataExchange* pDX)
{
    CQvPropertyPage::DoDataExchange(pDX);
    // Leaving on the save pass keeps the caller's strings as they were set.
    if (pDX->m_bSaveAndValidate) return;   // the texts are only shown
    DDX_Text(pDX, IDC_PROPDIB_FILENAME, m_strFileName);
    DDX_Text(pDX, IDC_PROPDIB_LOCATION, m_strLocation);
    DDX_Text(pDX, IDC_PROPDIB_FILETYPE, m_strFileType);
    DDX_Text(pDX, IDC_PROPDIB_DIMENSIONS, m_strDimensions);
    DDX_Text(pDX, IDC_PROPDIB_DEPTH, m_strPixelDepth);
    DDX_Text(pDX, IDC_PROPDIB_COLORS, m_strColors);
    DDX_Text(pDX, IDC_PROPDIB_MEMORY_RAM, m_strMemoryInRam);
    DDX_Text(pDX, IDC_PROPDIB_MEMORY_DISK, m_strMemoryOnDisk);
}

IMPLEMENT_DYNCREATE(CDibPropertySheet, CQvPropertySheet)

BEGIN_MESSAGE_MAP(CDibPropertySheet, CQvPropertySheet)
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CDibPropertySheet::CDibPropertySheet() : CQvPropertySheet(IDS_IMAGE_PROPERTIES) {}
CDibPropertySheet::CDibPropertySheet(UINT captionId) : CQvPropertySheet(captionId) {}

void CDibPropertySheet::PreparePage()
{
    // The index check lets this run repeatedly without adding the same page twice.
    if (GetPageIndex(&m_page) < 0) AddPage(&m_page);
    SetActivePage(&m_page);
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

BOOL CDibPropertySheet::OnInitDialog()
{
    const BOOL result = CQvPropertySheet::OnInitDialog();
    // Converts the button's screen rectangle to the sheet's client coordinates, which SetWindowPos
    // expects for a child window. A missing button gives null and leaves its rectangle zero.
    auto clientRect = [&](int id, RECT& r) {
        HWND button = ::GetDlgItem(m_hWnd, id);
        if (!button) return HWND(nullptr);
        ::GetWindowRect(button, &r);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        return button;
    };
    // All four places are measured before anything is hidden or moved, so the choice below sees
    // the original layout.
    RECT help = {}, apply = {}, cancel = {}, ok = {};
    HWND helpButton = clientRect(IDHELP, help);
    HWND applyButton = clientRect(kApplyButtonId, apply);
    HWND cancelButton = clientRect(IDCANCEL, cancel);
    HWND okButton = clientRect(IDOK, ok);
    if (!helpButton || !::IsWindowVisible(helpButton)) {
        // a sheet without a Help button lays out none: its place is the lower right corner, where
        // the rightmost of the other buttons is
        help = cancel;
        if (applyButton && ::IsWindowVisible(applyButton) && apply.right > help.right) help = apply;
        // Without a Cancel button its rectangle is all zero, so OK's own place is used, even over
        // a choice of Apply.
        if (!cancelButton) help = ok;
    }
    if (helpButton) ::ShowWindow(helpButton, SW_HIDE);
    if (cancelButton) ::ShowWindow(cancelButton, SW_HIDE);
    if (applyButton)
        ::SetWindowPos(applyButton, nullptr, help.left, help.top, help.right - help.left, help.bottom - help.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    // OK grows 20 pixels to the left and keeps the right edge: a place from 300 to 375 becomes 280
    // to 375.
    if (okButton) {
        ::SetWindowPos(okButton, nullptr, help.left - 20, help.top, help.right - help.left + 20, help.bottom - help.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        ::SetFocus(okButton);
    }
    return result;
}

BOOL CDibPropertySheet::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
    // TRUE ends the cursor handling here, so the arrow also stays over child controls that pass
    // the message up.
    return TRUE;
}
