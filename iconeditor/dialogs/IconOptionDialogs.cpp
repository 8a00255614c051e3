/*
 * Carries values between an icon document and the dialogs that show or ask for them.
 * FillIconPropertySheet turns the document into finished texts on the two page objects, so it has
 * to run before the sheet is shown; the pages then copy the texts into their controls in
 * DoDataExchange. The two option dialogs hold their answer as the position of the chosen radio
 * button, which the caller can set beforehand and read afterwards.
 */
#include "iconeditor/dialogs/IconOptionDialogs.h"
#include "common/TextFormats.h"
#include "fx/Resource.h"
#include "iconeditor/IconDoc.h"
#include "iconmodel/IconObject.h"
#include "resources/common_ids.h"
#include "resources/icondialogs_ids.h"
#include "resources/imageeditor_ids.h"

namespace {

CString FormatInt(UINT formatId, int value)
{
    CString text;
    text.Format(AfxLoadText(formatId), value);
    return text;
}

}  // namespace

// ----- the property pages

IMPLEMENT_DYNCREATE(CPropPageIcon, CQvPropertyPage)
IMPLEMENT_DYNCREATE(CPropPageIconImage, CQvPropertyPage)

CPropPageIcon::CPropPageIcon() : CQvPropertyPage(IDD_PROPPAGE_ICON) {}

// The texts go both ways, but the list is filled only when values are loaded into the controls;
// m_formatNames is not read back.
void CPropPageIcon::DoDataExchange(CDataExchange* pDX)
{
    CQvPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PROPICON_FILENAME, m_strFileName);
    DDX_Text(pDX, IDC_PROPICON_LOCATION, m_strLocation);
    DDX_Text(pDX, IDC_PROPICON_DISK, m_strFileSize);
    DDX_Text(pDX, IDC_PROPICON_FORMATS, m_strFormats);
    DDX_Text(pDX, IDC_PROPICON_RAM, m_strMemoryInRam);
    if (pDX->m_bSaveAndValidate) return;
    HWND list = ::GetDlgItem(m_hWnd, IDC_PROPICON_LIST);
    if (!list) return;
    ::SendMessageW(list, LB_RESETCONTENT, 0, 0);
    // The list was emptied just before, so a repeated load does not add the names a second time.
    for (INT_PTR i = 0; i < m_formatNames.GetSize(); ++i)
        ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(m_formatNames[i])));
}

CPropPageIconImage::CPropPageIconImage() : CQvPropertyPage(IDD_PROPPAGE_ICON_IMAGE) {}

void CPropPageIconImage::DoDataExchange(CDataExchange* pDX)
{
    CQvPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PROPICON_DIMENSIONS, m_strDimensions);
    DDX_Text(pDX, IDC_PROPICON_DEPTH, m_strPixelDepth);
    DDX_Text(pDX, IDC_PROPICON_COLORS, m_strColors);
    DDX_Text(pDX, IDC_PROPICON_RAM, m_strMemoryInRam);
}

// ----- the sheet

IMPLEMENT_DYNAMIC(CIconPropertySheet, CQvPropertySheet)

CIconPropertySheet::CIconPropertySheet() : CQvPropertySheet(IDS_ICON_PROPERTIES)
{
    AddPage(&m_pageGeneral);
    AddPage(&m_pageImage);
    SetActivePage(&m_pageGeneral);
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

CIconPropertySheet::~CIconPropertySheet()
{
    // the pages go before the sheet
    if (m_pageGeneral.m_hWnd) m_pageGeneral.DestroyWindow();
    if (m_pageImage.m_hWnd) m_pageImage.DestroyWindow();
    if (m_hWnd) DestroyWindow();
}

void FillIconPropertySheet(CIconPropertySheet& sheet, const CIconDoc& document, int current)
{
    CPropPageIcon& general = sheet.m_pageGeneral;
    const CString& path = document.GetPathName();
    if (path.IsEmpty()) {
        general.m_strFileName = AfxLoadText(IDS_UNTITLED_PROPERTY);
        general.m_strLocation = AfxLoadText(IDS_KIND_UNDEFINED);
        general.m_strFileSize = AfxLoadText(IDS_KIND_UNDEFINED);
    } else {
        const int slash = path.ReverseFind(u'\\');
        // For C:\Icons\app.ico the last backslash is at 8, which gives the name app.ico and the
        // location C:\Icons\. A path without a backslash is all name and has an empty location.
        general.m_strFileName = slash >= 0 ? path.Mid(slash + 1) : path;
        general.m_strLocation = slash >= 0 ? path.Left(slash + 1) : CString();
        WIN32_FILE_ATTRIBUTE_DATA data = {};
        const DWORD size = ::GetFileAttributesExW(path, GetFileExInfoStandard, &data) ? data.nFileSizeLow : 0;
        // A high half other than zero means 4 GB or more. The largest 32-bit value then stands for
        // the size, because the low half alone would turn 5 GB into 1 GB.
        general.m_strFileSize = FormatKilobytes(data.nFileSizeHigh ? 0xFFFFFFFFu : size);
    }
    const int count = document.GetFormatCount();
    general.m_strFormats = FormatInt(IDS_ICON_FORMAT_COUNT, count);
    general.m_formatNames.RemoveAll();
    DWORD total = 0;
    for (int i = 0; i < count; ++i) {
        const CIconObject* format = document.GetFormat(i);
        if (!format) continue;
        general.m_formatNames.Add(format->m_strCaption);
        total += static_cast<DWORD>(format->GetImageDataSize());
    }
    general.m_strMemoryInRam = FormatKilobytes(total);

    CPropPageIconImage& image = sheet.m_pageImage;
    // An index outside the formats, such as -1, or a null format leaves the image page's texts as
    // they were, which is empty on a new sheet.
    if (const CIconObject* format = current >= 0 && current < count ? document.GetFormat(current) : nullptr) {
        image.m_strDimensions.Format(u"%d x %d", format->m_nWidth, format->m_nHeight);
        image.m_strPixelDepth = FormatInt(IDS_BITS_PER_PIXEL, format->m_nBitCount);
        image.m_strColors = FormatColorDepth(format->m_nBitCount);
        image.m_strMemoryInRam = FormatKilobytes(static_cast<DWORD>(format->GetImageDataSize()));
    }
}

// ----- bitmap export options

IMPLEMENT_DYNAMIC(CDialSaveIconAsBmpOptions, CQvDialog)

CDialSaveIconAsBmpOptions::CDialSaveIconAsBmpOptions() : CQvDialog(IDD_SAVE_ICON_AS_BMP) {}

void CDialSaveIconAsBmpOptions::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_ICONBMP_PRESERVE, m_nMode);
    // The button is attached to its window first, since the Invalidate below needs that window.
    DDX_Control(pDX, IDC_ICONBMP_COLOR, m_btnColor);
    // Saving reads the colour and stops here, so enabling follows a load only and OnCommand has to
    // call UpdateControls itself.
    if (pDX->m_bSaveAndValidate) {
        m_clrBackground = m_btnColor.m_color;
        return;
    }
    m_btnColor.m_color = m_clrBackground;
    m_btnColor.Invalidate();
    UpdateControls();
}

void CDialSaveIconAsBmpOptions::UpdateControls()
{
    const BOOL enable = m_nMode == 1;
    for (int id : {IDC_ICONBMP_COLOR_LABEL, IDC_ICONBMP_COLOR})
        if (HWND control = ::GetDlgItem(m_hWnd, id)) EnableControl(control, enable);
}

BOOL CDialSaveIconAsBmpOptions::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && (id == IDC_ICONBMP_PRESERVE || id == IDC_ICONBMP_REMOVE)) {
        // Runs DoDataExchange in the saving direction, which brings the clicked button into
        // m_nMode; without it UpdateControls would still go by the mode before the click.
        UpdateData(TRUE);
        UpdateControls();
        return TRUE;
    }
    return CQvDialog::OnCommand(wParam, lParam);
}

// ----- the palette question

IMPLEMENT_DYNAMIC(CDialAskIconColorPaletteChanges, CQvDialog)

CDialAskIconColorPaletteChanges::CDialAskIconColorPaletteChanges() : CQvDialog(IDD_ASK_ICON_PALETTE) {}

void CDialAskIconColorPaletteChanges::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_PALETTE_RECALCULATE, m_nChoice);
    DDX_Check(pDX, IDC_PALETTE_NO_PROMPT, m_bDoNotPrompt);
}

BOOL CDialAskIconColorPaletteChanges::OnInitDialog()
{
    // the replacing choice cannot stay chosen when it is not offered
    if (!m_bReplaceAllowed && m_nChoice == 2) m_nChoice = 0;
    // The base class loads the controls from the members, so m_nChoice has to be corrected before
    // this call for the right button to be checked.
    CQvDialog::OnInitDialog();
    if (HWND replace = ::GetDlgItem(m_hWnd, IDC_PALETTE_REPLACE)) EnableControl(replace, m_bReplaceAllowed != 0);
    static const int radios[] = {IDC_PALETTE_RECALCULATE, IDC_PALETTE_KEEP, IDC_PALETTE_REPLACE};
    // A choice outside 0 to 2, such as -1 for no checked button, would fall outside radios; the
    // first button then gets the focus.
    const int choice = m_nChoice >= 0 && m_nChoice < 3 ? m_nChoice : 0;
    if (HWND focus = ::GetDlgItem(m_hWnd, radios[choice])) ::SetFocus(focus);
    // FALSE tells the dialog manager that the focus was set here, so it does not move it.
    return FALSE;
}
