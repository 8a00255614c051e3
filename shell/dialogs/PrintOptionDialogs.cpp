/*
 * Collects the print options for icons and images, listings, and icon libraries. In each dialog
 * DoDataExchange moves values between members and controls, and its loading pass also brings the
 * enabled state into line. A click that affects other controls first saves the controls into the
 * members and then refreshes from the members, so that order must be kept. The icon dialog
 * additionally keeps poster width and height in proportion, using the size recorded at loading as
 * its reference.
 */
#include "shell/dialogs/PrintOptionDialogs.h"
#include "resources/shelldialogs_ids.h"
#include "shell/dialogs/DialogHelpers.h"
#include "ui/QvPicture.h"

void SetPrintPreviewCaption(CWnd& dialog)
{
    CString caption;
    caption.LoadString(IDS_PRINT_PREVIEW_CAPTION);
    dialog.SetWindowText(caption);
}

namespace {

// Enables the header and footer labels and edits.
void EnableHeaderFooter(CQvDialog& dialog, BOOL enable)
{
    EnableDialogControls(dialog, {IDC_PRINT_HEADER_LABEL, IDC_PRINT_HEADER, IDC_PRINT_FOOTER_LABEL, IDC_PRINT_FOOTER}, enable);
}

// Reads a signed number. Empty or non-numeric text gives 0 with ok set to FALSE, so callers must
// test ok to tell it from a typed 0.
int ReadInt(HWND dialog, int id, BOOL* ok)
{
    return static_cast<int>(GetDlgItemInt(dialog, id, ok, TRUE));
}

}  // namespace

// ----- icon and image

CDialPrintIcon::CDialPrintIcon(CWnd* parent) : CDialPrintIcon(IDD_PRINT_ICON, parent) {}

// Lets the image dialog reuse all the behaviour with its own template, which must therefore
// contain the same control ids.
CDialPrintIcon::CDialPrintIcon(UINT templateId, CWnd* parent) : CQvDialog(templateId, parent) {}

CDialPrintImage::CDialPrintImage(CWnd* parent) : CDialPrintIcon(IDD_PRINT_IMAGE, parent) {}

// The mode is the zero-based position within the radio group that starts at IDC_PRINT_ONEPAGE;
// UpdateEnabling relies on the poster being 1.
void CDialPrintIcon::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_PRINT_ONEPAGE, m_mode);
    DDX_Text(pDX, IDC_PRINT_WIDTH, m_posterWidth);
    DDX_Text(pDX, IDC_PRINT_HEIGHT, m_posterHeight);
    DDX_Check(pDX, IDC_PRINT_CONSTRAIN, m_constrain);
    DDX_Text(pDX, IDC_PRINT_FOOTER, m_footer);
    DDX_Text(pDX, IDC_PRINT_HEADER, m_header);
    DDX_Check(pDX, IDC_PRINT_HEADERFOOTER, m_printHeaderFooter);
    // The reference size is taken only when loading. If saving took it too, rounding would wear
    // the proportion away: with 4 by 3, a width of 5 gives height 3, and 5 by 3 would become the
    // new proportion.
    if (!pDX->m_bSaveAndValidate) {
        UpdateEnabling();
        m_referenceWidth = m_posterWidth;
        m_referenceHeight = m_posterHeight;
    }
}

BOOL CDialPrintIcon::OnInitDialog()
{
    const BOOL result = CQvDialog::OnInitDialog();
    if (m_preview) SetPrintPreviewCaption(*this);
    return result;
}

// Works from the members, not the controls, so after a click UpdateData(TRUE) has to come first.
// Poster mode switches off the header and footer controls but keeps the check mark's value.
void CDialPrintIcon::UpdateEnabling()
{
    const BOOL poster = m_mode == 1;
    EnableDialogControls(*this,
                         {IDC_PRINT_WIDTH, IDC_PRINT_HEIGHT, IDC_PRINT_WIDTH_LABEL, IDC_PRINT_HEIGHT_LABEL, IDC_PRINT_INCHES,
                          IDC_PRINT_CONSTRAIN},
                         poster);
    EnableDialogControls(*this, {IDC_PRINT_HEADERFOOTER}, !poster);
    EnableHeaderFooter(*this, !poster && m_printHeaderFooter);
}

void CDialPrintIcon::ApplyWidth()
{
    // a reference without size has no proportion to keep
    if (m_referenceWidth <= 0 || m_referenceHeight <= 0) return;
    BOOL ok = FALSE;
    const int width = ReadInt(m_hWnd, IDC_PRINT_WIDTH, &ok);
    if (!ok) return;
    // Multiplies before dividing, in 64 bits so that the product cannot overflow, and drops the
    // fraction: with a reference of 8 by 6, width 5 gives 30 / 8 = 3. Results below 1 are raised
    // to 1.
    int height = static_cast<int>(static_cast<long long>(width) * m_referenceHeight / m_referenceWidth);
    if (height < 1) height = 1;
    SetDlgItemInt(IDC_PRINT_HEIGHT, height, TRUE);
    ::SendDlgItemMessageW(m_hWnd, IDC_PRINT_HEIGHT, EM_SETSEL, 0, -1);
}

void CDialPrintIcon::ApplyHeight()
{
    if (m_referenceWidth <= 0 || m_referenceHeight <= 0) return;
    BOOL okWidth = FALSE, okHeight = FALSE;
    const int width = ReadInt(m_hWnd, IDC_PRINT_WIDTH, &okWidth);
    const int height = ReadInt(m_hWnd, IDC_PRINT_HEIGHT, &okHeight);
    if (!okWidth || !okHeight) return;
    int fromWidth = static_cast<int>(static_cast<long long>(width) * m_referenceHeight / m_referenceWidth);
    if (fromWidth < 1) fromWidth = 1;
    // A height that already follows from the width leaves the width alone. With 8 by 6, width 5
    // gives height 3, but 3 converted back gives 4, so merely tabbing through the height would
    // otherwise change the width.
    if (height == fromWidth) return;
    int newWidth = static_cast<int>(static_cast<long long>(height) * m_referenceWidth / m_referenceHeight);
    if (newWidth < 1) newWidth = 1;
    SetDlgItemInt(IDC_PRINT_WIDTH, newWidth, TRUE);
}

BOOL CDialPrintIcon::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    // Asks the button itself, because m_constrain is only brought up to date by UpdateData.
    const BOOL constrained = ::IsDlgButtonChecked(m_hWnd, IDC_PRINT_CONSTRAIN) == BST_CHECKED;
    switch (id) {
    case IDC_PRINT_ONEPAGE:
    case IDC_PRINT_POSTER:
    case IDC_PRINT_THUMBNAILS:
    case IDC_PRINT_HEADERFOOTER:
        if (code == BN_CLICKED) {
            UpdateData(TRUE);
            UpdateEnabling();
            return TRUE;
        }
        break;
    case IDC_PRINT_CONSTRAIN:
        // Ticking the box adjusts the height to the current width at once; clearing it changes
        // neither number.
        if (code == BN_CLICKED && constrained) ApplyWidth();
        return TRUE;
    case IDC_PRINT_WIDTH:
    case IDC_PRINT_HEIGHT:
        if (code == EN_SETFOCUS) {
            // Remembers which edit has the caret, 1 for width, 2 for height and 0 for none; OnOK
            // depends on it.
            m_editedField = id == IDC_PRINT_WIDTH ? 1 : 2;
        } else if (code == EN_KILLFOCUS) {
            m_editedField = 0;
            // The other edit is adjusted on leaving the field, not on each keystroke, so
            // half-typed numbers are not converted.
            if (constrained) id == IDC_PRINT_WIDTH ? ApplyWidth() : ApplyHeight();
        }
        return TRUE;
    default:
        break;
    }
    return CQvDialog::OnCommand(wParam, lParam);
}

void CDialPrintIcon::OnOK()
{
    // the edit that still has the caret was not left: its proportion is applied first
    if (::IsDlgButtonChecked(m_hWnd, IDC_PRINT_CONSTRAIN) == BST_CHECKED) {
        // Pressing Enter can reach OnOK without the edit losing the focus. The adjustment must
        // precede the base OnOK, which reads the controls into the members.
        if (m_editedField == 1) ApplyWidth();
        if (m_editedField == 2) ApplyHeight();
    }
    CQvDialog::OnOK();
}

// ----- listing

CDialPrintDirectory::CDialPrintDirectory(CWnd* parent) : CQvDialog(IDD_PRINT_DIRECTORY, parent) {}

void CDialPrintDirectory::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_PRINT_ALL, m_selection);
    DDX_Radio(pDX, IDC_PRINT_VERYSMALL, m_itemSize);
    DDX_Text(pDX, IDC_PRINT_FOOTER, m_footer);
    DDX_Text(pDX, IDC_PRINT_HEADER, m_header);
    DDX_Check(pDX, IDC_PRINT_HEADERFOOTER, m_printHeaderFooter);
    if (!pDX->m_bSaveAndValidate) Refresh();
}

BOOL CDialPrintDirectory::OnInitDialog()
{
    const BOOL result = CQvDialog::OnInitDialog();
    if (m_preview) SetPrintPreviewCaption(*this);
    Refresh();
    return result;
}

void CDialPrintDirectory::Refresh()
{
    // If the control is missing or is not a CQvPicture, the cast gives null and only the picture
    // is skipped.
    if (auto* picture = dynamic_cast<CQvPicture*>(GetSkinnedControl(IDC_PRINT_SIZE_PICTURE))) {
        // DDX_Radio yields -1 when no button is selected; that and other values outside 0 to 3
        // show frame 0.
        picture->m_currentFrame = m_itemSize >= 0 && m_itemSize < 4 ? m_itemSize : 0;
        picture->Invalidate();
    }
    EnableHeaderFooter(*this, m_printHeaderFooter);
}

BOOL CDialPrintDirectory::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    // The range test needs the size buttons to have consecutive ids. Clicks on the selection
    // buttons go to the base class, and their state is picked up by the next saving exchange.
    if (HIWORD(wParam) == BN_CLICKED && ((id >= IDC_PRINT_VERYSMALL && id <= IDC_PRINT_LARGE) || id == IDC_PRINT_HEADERFOOTER)) {
        UpdateData(TRUE);
        Refresh();
        return TRUE;
    }
    return CQvDialog::OnCommand(wParam, lParam);
}

// ----- icon library or program

CDialPrintIconLibrary::CDialPrintIconLibrary(CWnd* parent) : CQvDialog(IDD_PRINT_ICON_LIBRARY, parent) {}

void CDialPrintIconLibrary::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_PRINT_ALL, m_selection);
    DDX_Text(pDX, IDC_PRINT_FOOTER, m_footer);
    DDX_Text(pDX, IDC_PRINT_HEADER, m_header);
    DDX_Check(pDX, IDC_PRINT_HEADERFOOTER, m_printHeaderFooter);
    if (!pDX->m_bSaveAndValidate) Refresh();
}

BOOL CDialPrintIconLibrary::OnInitDialog()
{
    const BOOL result = CQvDialog::OnInitDialog();
    if (m_preview) SetPrintPreviewCaption(*this);
    return result;
}

// Reads the member, so OnCommand saves the controls before calling it.
void CDialPrintIconLibrary::Refresh() { EnableHeaderFooter(*this, m_printHeaderFooter); }

BOOL CDialPrintIconLibrary::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_PRINT_HEADERFOOTER && HIWORD(wParam) == BN_CLICKED) {
        UpdateData(TRUE);
        Refresh();
        return TRUE;
    }
    return CQvDialog::OnCommand(wParam, lParam);
}
