// The Editor page: the transparency checkerboard (style, colour scheme, two custom colours and
// a preview), the pixel grid and the paste options.
#include "shell/dialogs/PrefPages.h"
#include "common/DisplayScale.h"
#include "common/DrawPrimitives.h"
#include "globals/AppGlobals.h"
#include "resources/prefs_ids.h"

IMPLEMENT_DYNCREATE(CPropPageEditor, CQvPropertyPage)

BEGIN_MESSAGE_MAP(CPropPageEditor, CQvPropertyPage)
    ON_CBN_SELCHANGE(IDC_PREF_TRANSPARENCY_STYLE, OnTransparencyStyleChanged)
    ON_CBN_SELCHANGE(IDC_PREF_COLOR_SCHEME, OnColorSchemeChanged)
    ON_MESSAGE(WM_QV_COLORCHANGED, OnColorChanged)
    ON_BN_CLICKED(IDC_PREF_GRID_STRONGER, OnStrongerLines)
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
END_MESSAGE_MAP()

namespace {

// Side of the checker bitmap in pixels. RebuildPreview builds it with this size and DrawPreview
// tiles it with the same one, so both must use this constant.
constexpr int kPreviewSize = 64;
// DrawSchemeItem knows a separator by this first character, while SchemeColors and
// OnColorSchemeChanged go by the row index; the list text must therefore keep its separators at
// rows 1 and 6.
constexpr WCHAR kSeparatorMark = u'\u2015';   // what the list filler puts for an empty piece

// A COLORREF is 0x00BBGGRR with red in the lowest byte: 0xCCCCFF is red 255, green 204, blue 204,
// a light red.
struct Scheme {
    COLORREF first, second;
};
// Index 2-5 and 7-13 of the scheme list; 0 is "Custom", 1 and 6 are separators.
constexpr Scheme kSchemes[14] = {
    {0, 0},
    {0, 0},
    {0xEAEAEA, 0xFEFEFE},   // Extra Light
    {0xBBBBBB, 0xE1E1E1},   // Light
    {0x555555, 0x9B9B9B},   // Medium
    {0x222222, 0x404040},   // Dark
    {0, 0},
    {0xCCCCFF, 0xFFFFFF},   // Red
    {0xBCD8FF, 0xFFFFFF},   // Orange
    {0xCBE2CB, 0xFFFFFF},   // Green
    {0xFFE3CB, 0xFFFFFF},   // Blue
    {0xFFCBE2, 0xFFFFFF},   // Purple
    {0xB9FFFF, 0xFFFFFF},   // Yellow
    {0xF1FFB9, 0xFFFFFF},   // Cyan
};

}  // namespace

CPropPageEditor::CPropPageEditor() : CQvPropertyPage(IDD_PREF_EDITOR) {}

CPropPageEditor::~CPropPageEditor()
{
    if (m_preview) ::DeleteObject(m_preview);
}

BOOL CPropPageEditor::SchemeColors(int index, COLORREF& first, COLORREF& second)
{
    // The {0, 0} entries only keep the table index equal to the list row. This test stops them
    // from being handed out as black; first and second are then left untouched.
    if (index < 2 || index >= 14 || IsSchemeSeparator(index)) return FALSE;
    first = kSchemes[index].first;
    second = kSchemes[index].second;
    return TRUE;
}

void CPropPageEditor::DoDataExchange(CDataExchange* pDX)
{
    CQvPropertyPage::DoDataExchange(pDX);
    // The lists are filled before the index exchanges below, because a row can only be selected
    // once it exists.
    if (!pDX->m_bSaveAndValidate) {
        FillComboFromStringId(IDC_PREF_TRANSPARENCY_STYLE, IDS_PREF_TRANSPARENCY_STYLES);
        FillComboFromStringId(IDC_PREF_COLOR_SCHEME, IDS_PREF_COLOR_SCHEMES);
        FillComboFromStringId(IDC_PREF_GRID_STYLE, IDS_PREF_GRID_STYLES);
        // DDX_Control subclasses the window, which may be done only once per control, while
        // loading can run again. The first button's handle stands for all three.
        if (!m_color1.m_hWnd) {
            DDX_Control(pDX, IDC_PREF_CUSTOM_COLOR1, m_color1);
            DDX_Control(pDX, IDC_PREF_CUSTOM_COLOR2, m_color2);
            DDX_Control(pDX, IDC_PREF_GRID_COLOR, m_gridColor);
        }
        m_color1.m_color = m_transparentColor1A;
        m_color2.m_color = m_transparentColor2A;
        m_gridColor.m_color = m_gridColorA;
        for (CQvColorButton* button : {&m_color1, &m_color2, &m_gridColor})
            if (button->m_hWnd) button->Invalidate();
    }
    DDX_CBIndex(pDX, IDC_PREF_TRANSPARENCY_STYLE, m_transparencyStyle);
    DDX_CBIndex(pDX, IDC_PREF_COLOR_SCHEME, m_transparencyColorSheme);
    DDX_CBIndex(pDX, IDC_PREF_GRID_STYLE, m_gridStyle);
    DDX_Check(pDX, IDC_PREF_GRID_STRONGER, m_gridStrongerLine);
    DDX_Text(pDX, IDC_PREF_GRID_INTERVAL, m_gridStrongerPixelCount);
    // The range check follows its field's exchange directly: on failure MFC returns the focus to
    // the control exchanged last and ends the exchange with an exception.
    DDV_MinMaxInt(pDX, m_gridStrongerPixelCount, 1, 100);
    DDX_Check(pDX, IDC_PREF_PASTE_OPTIONS, m_showPasteOptions);
    DDX_Check(pDX, IDC_PREF_PALETTE_OPTIONS, m_showPaletteOptions);
    DDX_Check(pDX, IDC_PREF_EXPLORER_ORDER, m_winExplorerCompatibleOrder);
    // The colour buttons take no part in the DDX exchange of values, so their colours are copied
    // by hand in both directions. After loading, UpdateStrongerLineControls reads the check box
    // and must therefore come after its DDX_Check.
    if (pDX->m_bSaveAndValidate) {
        m_transparentColor1A = m_color1.m_color;
        m_transparentColor2A = m_color2.m_color;
        m_gridColorA = m_gridColor.m_color;
    } else {
        RebuildPreview();
        UpdateStrongerLineControls();
    }
}

// ----------------------------------------------------------------------------- preview

HBITMAP CPropPageEditor::PreviewBitmap()
{
    if (!m_preview) RebuildPreview();
    return m_preview;
}

// Uses the members, not the controls, so a handler must store the new style or colours before
// calling it. Before the page has a window the bitmap is still built and only the repaint is
// skipped.
void CPropPageEditor::RebuildPreview()
{
    FillCheckerBitmap(&m_preview, m_transparencyStyle, m_transparentColor1A, m_transparentColor2A, kPreviewSize,
                      kPreviewSize);
    if (m_hWnd) ::InvalidateRect(::GetDlgItem(m_hWnd, IDC_PREF_PREVIEW), nullptr, FALSE);
}

// Works inwards: a border frame, a background frame one pixel further in, then a margin of 4. The
// tiled area is thus 6 pixels smaller on each side; an item of 100 x 100 leaves 88 x 88.
void CPropPageEditor::DrawPreview(const DRAWITEMSTRUCT& item)
{
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    FrameSolidRect(dc, r, ThemeColors.clrBorder);
    ::InflateRect(&r, -1, -1);
    FrameSolidRect(dc, r, ThemeColors.clrWindowBack);
    ::InflateRect(&r, -1, -1);
    FillSolidRect(dc, r, ThemeColors.clrWindowBack);
    ::InflateRect(&r, -4, -4);
    HBITMAP preview = PreviewBitmap();
    if (!preview || r.right <= r.left || r.bottom <= r.top) return;
    HDC mem = ::CreateCompatibleDC(dc);
    // A bitmap cannot be deleted while a device context holds it, so the old one is selected back
    // before the context goes; m_preview can then be replaced or freed.
    HGDIOBJ old = ::SelectObject(mem, preview);
    TileBitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, mem, 0, kPreviewSize, kPreviewSize);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
}

// ----------------------------------------------------------------------------- handlers

void CPropPageEditor::OnTransparencyStyleChanged()
{
    const LRESULT style = ::SendDlgItemMessageW(m_hWnd, IDC_PREF_TRANSPARENCY_STYLE, CB_GETCURSEL, 0, 0);
    // Without a selection CB_GETCURSEL gives CB_ERR (-1), and the style stays as it was.
    if (style >= 0) m_transparencyStyle = static_cast<int>(style);
    RebuildPreview();
}

void CPropPageEditor::OnColorSchemeChanged()
{
    HWND list = ::GetDlgItem(m_hWnd, IDC_PREF_COLOR_SCHEME);
    const int index = static_cast<int>(::SendMessageW(list, CB_GETCURSEL, 0, 0));
    if (index < 0) return;
    if (IsSchemeSeparator(index)) {
        // a separator row cannot be chosen: the list goes back to the row it had
        ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(m_transparencyColorSheme), 0);
        return;
    }
    // Stored only after the separator test, since that test needs the previous row to go back to.
    m_transparencyColorSheme = index;
    COLORREF first = 0, second = 0;
    // A named scheme overwrites both colour buttons. "Custom" has no colours of its own, so the
    // buttons keep what they show: going from Red to Custom starts with Red's two colours.
    if (SchemeColors(index, first, second)) {
        m_transparentColor1A = m_color1.m_color = first;
        m_transparentColor2A = m_color2.m_color = second;
        m_color1.Invalidate();
        m_color2.Invalidate();
    } else {
        m_transparentColor1A = m_color1.m_color;
        m_transparentColor2A = m_color2.m_color;
    }
    RebuildPreview();
}

LRESULT CPropPageEditor::OnColorChanged(WPARAM, LPARAM lParam)
{
    // lParam is the control id of the button. The grid colour does not touch the checkerboard, so
    // its button is ignored here and read when the page is saved.
    if (lParam != IDC_PREF_CUSTOM_COLOR1 && lParam != IDC_PREF_CUSTOM_COLOR2) return 0;
    // a colour of one's own makes the scheme "Custom"
    m_transparentColor1A = m_color1.m_color;
    m_transparentColor2A = m_color2.m_color;
    // CB_SETCURSEL sends no CBN_SELCHANGE, so OnColorSchemeChanged does not run and the member has
    // to be set here.
    m_transparencyColorSheme = 0;
    ::SendDlgItemMessageW(m_hWnd, IDC_PREF_COLOR_SCHEME, CB_SETCURSEL, 0, 0);
    RebuildPreview();
    return 1;
}

void CPropPageEditor::OnStrongerLines()
{
    m_gridStrongerLine = ::IsDlgButtonChecked(m_hWnd, IDC_PREF_GRID_STRONGER) == BST_CHECKED;
    UpdateStrongerLineControls();
}

void CPropPageEditor::UpdateStrongerLineControls()
{
    // Reads the check box instead of the member, so it serves both after loading and after a
    // click.
    const BOOL enable = ::IsDlgButtonChecked(m_hWnd, IDC_PREF_GRID_STRONGER) == BST_CHECKED;
    for (int id : {IDC_PREF_GRID_INTERVAL, IDC_PREF_GRID_EVERY, IDC_PREF_GRID_PIXELS})
        if (HWND control = ::GetDlgItem(m_hWnd, id)) EnableControl(control, enable);
}

// ----------------------------------------------------------------------------- owner drawing

void CPropPageEditor::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (nIDCtl == IDC_PREF_COLOR_SCHEME && lpMeasureItemStruct) {
        // Leaves room for the swatch of DrawSchemeItem, which is 14 units high and starts 2 pixels
        // below the top of the row.
        lpMeasureItemStruct->itemHeight = static_cast<UINT>(ScaleByDpi(18));
        return;
    }
    CQvPropertyPage::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

void CPropPageEditor::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (lpDrawItemStruct && nIDCtl == IDC_PREF_PREVIEW) {
        DrawPreview(*lpDrawItemStruct);
        return;
    }
    if (lpDrawItemStruct && nIDCtl == IDC_PREF_COLOR_SCHEME) {
        DrawSchemeItem(*lpDrawItemStruct);
        return;
    }
    CQvPropertyPage::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

void CPropPageEditor::DrawSchemeItem(const DRAWITEMSTRUCT& item)
{
    HDC dc = item.hDC;
    const RECT& r = item.rcItem;
    // Windows passes an itemID of -1 when there is no item to draw. The cast makes it negative, so
    // no text is fetched and SchemeColors refuses it.
    const int index = static_cast<int>(item.itemID);
    CString text;
    if (index >= 0) {
        const LRESULT length = ::SendMessageW(item.hwndItem, CB_GETLBTEXTLEN, index, 0);
        if (length > 0) {
            // CB_GETLBTEXTLEN does not count the terminating zero, which CB_GETLBTEXT writes too;
            // hence one more character.
            std::vector<WCHAR> buffer(static_cast<size_t>(length) + 1);
            ::SendMessageW(item.hwndItem, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(buffer.data()));
            text = buffer.data();
        }
    }
    // A separator is drawn as a thin line without highlight or focus frame, so it does not look
    // selectable.
    if (!text.IsEmpty() && text[0] == kSeparatorMark) {
        FillSolidRect(dc, r, ThemeColors.clrWindowBack);
        const int middle = (r.top + r.bottom) / 2;
        const RECT line = {r.left + 2, middle, r.right - 2, middle + 1};
        FillSolidRect(dc, line, ThemeColors.clrBorder);
        return;
    }
    const BOOL selected = (item.itemState & ODS_SELECTED) != 0;
    FillSolidRect(dc, r, selected ? ThemeColors.clrSelection : ThemeColors.clrWindowBack);
    COLORREF first = 0, second = 0;
    // Only "Custom" keeps this small margin, as it has no swatch; the texts of the named schemes
    // start behind the swatch column.
    int textLeft = 3;
    if (SchemeColors(index, first, second)) {
        // Three cells and a one-pixel frame on both sides fill the swatch: 1 + 3 x 4 + 1 = 14
        // before scaling.
        const int size = ScaleByDpi(14), cell = ScaleByDpi(4);
        const RECT swatch = {r.left + 3, r.top + 2, r.left + 3 + size, r.top + 2 + size};
        FillSolidRect(dc, swatch, second);
        FrameSolidRect(dc, swatch, ThemeColors.clrBorder);
        // the first colour on the four corner cells and the centre of a 3 x 3 grid
        for (int cy = 0; cy < 3; ++cy) {
            for (int cx = 0; cx < 3; ++cx) {
                if ((cx + cy) % 2) continue;
                const RECT c = {swatch.left + 1 + cx * cell, swatch.top + 1 + cy * cell, swatch.left + 1 + (cx + 1) * cell,
                                swatch.top + 1 + (cy + 1) * cell};
                FillSolidRect(dc, c, first);
            }
        }
        textLeft = ScaleByDpi(22);
    } else if (index != 0) {
        textLeft = ScaleByDpi(22);
    }
    RECT textRect = {r.left + textLeft, r.top + 1, r.right, r.bottom};
    const COLORREF textColor = selected ? ThemeColors.clrTitleText : ThemeColors.clrText;
    DrawTextInColor(dc, &textRect, text, g_uiFont09, textColor,
                    DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if ((item.itemState & ODS_FOCUS) && ::GetFocus() == item.hwndItem) ::DrawFocusRect(dc, &r);
}
