/*
 * Moves values between the image dialogs' controls and their members, and keeps dependent controls
 * in step while the user edits. The resize dialogs remember the size they opened with and derive
 * the other side from it when proportions are constrained. An edit is applied when its field loses
 * the focus, or by OnOK when the focus never left it.
 */
#include "imageeditor/ImageDialogs.h"
#include "imagedialogs/ExportDialogs.h"
#include "resources/imageeditor_ids.h"
#include <commctrl.h>
#include <cstdlib>

// ----- conversion to 32 bits

IMPLEMENT_DYNAMIC(CDialConvertDibTo32Bpp, CQvDialog)

BEGIN_MESSAGE_MAP(CDialConvertDibTo32Bpp, CQvDialog)
    ON_BN_CLICKED(IDC_CONVERT_USE_COLOR, OnUseColorClicked)
END_MESSAGE_MAP()

CDialConvertDibTo32Bpp::CDialConvertDibTo32Bpp() : CQvDialog(IDD_CONVERT_TO_32BPP) {}

void CDialConvertDibTo32Bpp::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_ExportColor(pDX, IDC_CONVERT_COLOR, m_btnColor, m_clrTransparent);
    DDX_Check(pDX, IDC_CONVERT_USE_COLOR, m_bUseTransparentColor);
    // When the dialog is filled, the colour controls must match the check box before the user
    // touches it.
    if (!pDX->m_bSaveAndValidate) EnableColorControls();
}

void CDialConvertDibTo32Bpp::EnableColorControls()
{
    const BOOL enable = m_bUseTransparentColor;
    if (HWND label = ::GetDlgItem(m_hWnd, IDC_CONVERT_COLOR_LABEL)) EnableControl(label, enable);
    if (HWND button = ::GetDlgItem(m_hWnd, IDC_CONVERT_COLOR)) EnableControl(button, enable);
}

void CDialConvertDibTo32Bpp::OnUseColorClicked()
{
    // Reads the check box into m_bUseTransparentColor first, because EnableColorControls looks
    // only at the member.
    UpdateData(TRUE);
    EnableColorControls();
}

// ----- conversion from 32 bits

IMPLEMENT_DYNAMIC(CDialConvertDibFrom32Bpp, CQvDialog)

CDialConvertDibFrom32Bpp::CDialConvertDibFrom32Bpp() : CQvDialog(IDD_CONVERT_FROM_32BPP) {}

void CDialConvertDibFrom32Bpp::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_ExportColor(pDX, IDC_CONVERT_COLOR, m_btnColor, m_clrBackground);
}

// ----- resizing

IMPLEMENT_DYNAMIC(CDialResizeImage, CQvDialog)
IMPLEMENT_DYNAMIC(CDialResizeCanvas, CDialResizeImage)

BEGIN_MESSAGE_MAP(CDialResizeImage, CQvDialog)
    ON_BN_CLICKED(IDC_RESIZE_CONSTRAIN, OnWidthChanged)
    ON_EN_KILLFOCUS(IDC_RESIZE_WIDTH, OnWidthChanged)
    ON_EN_KILLFOCUS(IDC_RESIZE_HEIGHT, OnHeightChanged)
    ON_EN_SETFOCUS(IDC_RESIZE_WIDTH, OnWidthFocus)
    ON_EN_SETFOCUS(IDC_RESIZE_HEIGHT, OnHeightFocus)
END_MESSAGE_MAP()

CDialResizeImage::CDialResizeImage() : CQvDialog(IDD_RESIZE_IMAGE) {}
CDialResizeImage::CDialResizeImage(UINT templateId) : CQvDialog(templateId) {}
CDialResizeCanvas::CDialResizeCanvas() : CDialResizeImage(IDD_RESIZE_CANVAS) {}

void CDialResizeImage::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate) {
        // The opening size is the fixed base for the proportions, so rounding does not build up
        // over several edits.
        m_nStartWidth = m_nNewWidth;
        m_nStartHeight = m_nNewHeight;
    }
    // An unset maximum becomes 1, which keeps the range from ending below its start.
    const int maxSide = m_nMaxSide > 0 ? m_nMaxSide : 1;
    DDX_Text(pDX, IDC_RESIZE_WIDTH, m_nNewWidth);
    DDV_MinMaxInt(pDX, m_nNewWidth, 1, maxSide);
    DDX_Text(pDX, IDC_RESIZE_HEIGHT, m_nNewHeight);
    DDV_MinMaxInt(pDX, m_nNewHeight, 1, maxSide);
    DDX_Check(pDX, IDC_RESIZE_CONSTRAIN, m_bConstrain);
}

// Reads the leading digits and stops at the first other character: "12a" gives 12, while empty
// text or "-5" gives 0. Larger numbers stop at 0x7FFFFFFF instead of overflowing.
int CDialResizeImage::ReadEdit(int id) const
{
    WCHAR text[32] = {};
    ::GetDlgItemTextW(m_hWnd, id, text, 32);
    long long value = 0;
    for (const WCHAR* p = text; *p >= u'0' && *p <= u'9'; ++p) {
        value = value * 10 + (*p - u'0');
        if (value > 0x7FFFFFFF) return 0x7FFFFFFF;
    }
    return static_cast<int>(value);
}

void CDialResizeImage::WriteEdit(int id, int value)
{
    ::SetDlgItemInt(m_hWnd, id, static_cast<UINT>(value), FALSE);
    HWND edit = ::GetDlgItem(m_hWnd, id);
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    ::SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

// Also runs when the constrain box is clicked, so the width leads. From 800 x 600, a width of 400
// gives 300; a height that rounds down to 0 becomes 1.
void CDialResizeImage::OnWidthChanged()
{
    if (::IsDlgButtonChecked(m_hWnd, IDC_RESIZE_CONSTRAIN) != BST_CHECKED) return;
    if (m_nStartWidth <= 0) return;
    const int width = ReadEdit(IDC_RESIZE_WIDTH);
    int height = static_cast<int>(static_cast<double>(m_nStartHeight) * width / m_nStartWidth);
    if (height == 0) height = 1;
    WriteEdit(IDC_RESIZE_HEIGHT, height);
    m_nFocusEdit = 0;
}

void CDialResizeImage::OnHeightChanged()
{
    if (::IsDlgButtonChecked(m_hWnd, IDC_RESIZE_CONSTRAIN) != BST_CHECKED) return;
    if (m_nStartWidth <= 0 || m_nStartHeight <= 0) return;
    const int width = ReadEdit(IDC_RESIZE_WIDTH);
    const int height = ReadEdit(IDC_RESIZE_HEIGHT);
    // The width is left alone when the height already follows from it. From 1000 x 333, width 500
    // gives 166, but computing back from 166 would turn 500 into 498.
    if (height != static_cast<int>(static_cast<double>(width) * m_nStartHeight / m_nStartWidth)) {
        int newWidth = static_cast<int>(static_cast<double>(height) * m_nStartWidth / m_nStartHeight);
        if (newWidth == 0) newWidth = 1;
        WriteEdit(IDC_RESIZE_WIDTH, newWidth);
    }
    m_nFocusEdit = 0;
}

void CDialResizeImage::OnWidthFocus() { m_nFocusEdit = 1; }
void CDialResizeImage::OnHeightFocus() { m_nFocusEdit = 2; }

// Pressing Enter leaves the focus in the edit, so its focus-loss handler has not run. The pending
// change is applied here before the base class reads the fields.
void CDialResizeImage::OnOK()
{
    if (m_nFocusEdit == 1) OnWidthChanged();
    else if (m_nFocusEdit == 2) OnHeightChanged();
    m_nFocusEdit = 0;
    CQvDialog::OnOK();
}

// ----- image strips

IMPLEMENT_DYNAMIC(CDialAskFilmstripImage, CQvDialog)

CDialAskFilmstripImage::CDialAskFilmstripImage() : CQvDialog(IDD_ASK_FILMSTRIP_IMAGE) {}

void CDialAskFilmstripImage::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FILMSTRIP_COUNT, m_nImageCount);
    DDV_MinMaxInt(pDX, m_nImageCount, 1, 1024);
    // The spin control gets the same range that the validation above enforces.
    if (!pDX->m_bSaveAndValidate)
        ::SendDlgItemMessageW(m_hWnd, IDC_FILMSTRIP_SPIN, UDM_SETRANGE32, 1, 1024);
}
