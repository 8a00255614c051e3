/*
 * Gathers the name, size, colour depth and background colour of a new image or image strip, and
 * translates between list positions and real sizes or depths. In both dialogs the members hold the
 * choices, DoDataExchange moves them to and from the controls, and OnCommand reacts to clicks and
 * typing in between. In the image dialog the preset and the size edits drive each other, so
 * m_reloading marks changes the dialog makes itself and keeps their notifications from being taken
 * for the user's. UpdateEnabling reads members, not controls, so those must be up to date before
 * it is called.
 */
#include "shell/dialogs/NewImageDialogs.h"
#include "common/DisplayScale.h"
#include "globals/AppGlobals.h"
#include "resources/shelldialogs_ids.h"
#include <algorithm>

// The position of an entry is its position in the preset list, so entries and list strings must
// stay in step. Entries 0 and 39 have no size but can be chosen; separators cannot.
const ImagePresetEntry kImagePresets[kImagePresetCount] = {
    {0, 0, FALSE},     {0, 0, TRUE},      {512, 512, FALSE}, {256, 256, FALSE}, {128, 128, FALSE}, {0, 0, TRUE},
    {114, 114, FALSE}, {58, 58, FALSE},   {40, 40, FALSE},   {96, 64, FALSE},   {0, 0, TRUE},      {57, 57, FALSE},
    {29, 29, FALSE},   {20, 20, FALSE},   {48, 32, FALSE},   {0, 0, TRUE},      {72, 72, FALSE},   {48, 48, FALSE},
    {36, 36, FALSE},   {32, 32, FALSE},   {24, 24, FALSE},   {0, 0, TRUE},      {96, 96, FALSE},   {80, 80, FALSE},
    {72, 72, FALSE},   {64, 64, FALSE},   {48, 48, FALSE},   {32, 32, FALSE},   {0, 0, TRUE},      {24, 24, FALSE},
    {16, 16, FALSE},   {12, 12, FALSE},   {8, 8, FALSE},     {0, 0, TRUE},      {320, 200, FALSE}, {320, 240, FALSE},
    {640, 480, FALSE}, {800, 600, FALSE}, {1024, 768, FALSE}, {0, 0, FALSE},
};

// Entries without a size are passed over, so 0 x 0 or an unreadable -1 falls through to 0. Sizes
// may occur twice: 72 x 72 stands at 16 and 24, and the search gives 16.
int FindImagePreset(int width, int height)
{
    for (int i = 0; i < kImagePresetCount; ++i)
        if (!kImagePresets[i].separator && kImagePresets[i].width > 0 && kImagePresets[i].width == width &&
            kImagePresets[i].height == height)
            return i;
    return 0;
}

int ImageDepthBits(int depthIndex)
{
    static const int bits[] = {32, 24, 8, 4, 1};
    // An index outside 0 to 4, such as the -1 of a list without a selection, gives 0 bits.
    return depthIndex >= 0 && depthIndex < 5 ? bits[depthIndex] : 0;
}

int ImageDepthIndexOfBits(int bits)
{
    // 32 needs no case of its own because its index is the default 0; a depth not in the list,
    // such as 16, therefore also ends up as 32 bits.
    switch (bits) {
    case 24: return 1;
    case 8: return 2;
    case 4: return 3;
    case 1: return 4;
    default: return 0;
    }
}

namespace {

constexpr int kPresetItemHeight = 18;
// These limits serve both the spin buttons and the checks on typed numbers, so the two cannot
// disagree.
constexpr int kMinStripSize = 8;
constexpr int kMaxStripCount = 512;

// The number in an edit, or -1 when it holds none.
int ReadNumber(HWND dialog, int id)
{
    BOOL ok = FALSE;
    // The number is read as unsigned, so an empty edit or a minus sign fails to convert and yields
    // -1, which matches no preset.
    const UINT value = GetDlgItemInt(dialog, id, &ok, FALSE);
    return ok ? static_cast<int>(value) : -1;
}

}  // namespace

// ----- new image

BEGIN_MESSAGE_MAP(CDialNewImage, CQvDialog)
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
END_MESSAGE_MAP()

CDialNewImage::CDialNewImage(CWnd* parent) : CQvDialog(IDD_NEW_IMAGE, parent) {}

void CDialNewImage::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate) {
        // Writing the edits below sends EN_CHANGE at once; the flag must be up before that, or
        // OnCommand would treat the load as typing.
        m_reloading = TRUE;
        // This method runs at every UpdateData, so the lists are filled at the first load only;
        // filling them again would double their entries.
        if (!m_filled) {
            FillComboFromStringIds(IDC_NEWIMAGE_PRESET, IDS_IMAGE_PRESETS, 3);
            FillComboFromStringIds(IDC_NEWIMAGE_DEPTH, IDS_IMAGE_DEPTHS, 1);
            m_filled = TRUE;
        }
        ::SendDlgItemMessageW(m_hWnd, IDC_NEWIMAGE_WIDTH_SPIN, UDM_SETRANGE32, 1, kMaxNewImageSize);
        ::SendDlgItemMessageW(m_hWnd, IDC_NEWIMAGE_HEIGHT_SPIN, UDM_SETRANGE32, 1, kMaxNewImageSize);
        // On a load the preset is derived from the size, except when OnCommand has just set a
        // preset that must stand.
        if (!m_skipPreset) m_presetIndex = FindImagePreset(m_width, m_height);
    }
    DDX_Text(pDX, IDC_NEWIMAGE_NAME, m_projectName);
    DDX_CBIndex(pDX, IDC_NEWIMAGE_PRESET, m_presetIndex);
    DDX_Text(pDX, IDC_NEWIMAGE_WIDTH, m_width);
    // The range check must directly follow the exchange of its own edit, since a failure puts the
    // focus back there. On a save a failure breaks off the exchange and UpdateData returns FALSE,
    // with the fields above it already changed.
    DDV_MinMaxInt(pDX, m_width, 1, kMaxNewImageSize);
    DDX_Text(pDX, IDC_NEWIMAGE_HEIGHT, m_height);
    DDV_MinMaxInt(pDX, m_height, 1, kMaxNewImageSize);
    DDX_CBIndex(pDX, IDC_NEWIMAGE_DEPTH, m_depthIndex);
    DDX_DialogColor(pDX, IDC_NEWIMAGE_COLOR, m_colorButton, m_color);
    m_reloading = FALSE;
}

BOOL CDialNewImage::OnInitDialog()
{
    CQvDialog::OnInitDialog();
    // A flag left set before the dialog opened would keep the preset from following the size. The
    // second load corrects the list: the initial 256 x 256 selects entry 3.
    m_skipPreset = FALSE;
    UpdateData(FALSE);
    UpdateEnabling();
    return TRUE;
}

void CDialNewImage::UpdateEnabling()
{
    // The background colour applies to 24, 8 and 4 bits (indexes 1 to 3), not to 32 or 1 bit.
    const BOOL colour = m_depthIndex >= 1 && m_depthIndex <= 3;
    for (int id : {IDC_NEWIMAGE_COLOR, IDC_NEWIMAGE_COLOR_LABEL, IDC_NEWIMAGE_COLOR_HEADING})
        if (HWND control = ::GetDlgItem(m_hWnd, id)) EnableControl(control, colour);
}

BOOL CDialNewImage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == IDC_NEWIMAGE_PRESET && code == CBN_SELCHANGE && !m_reloading) {
        // Taken before UpdateData, which overwrites m_presetIndex with the new selection.
        const int previous = m_presetIndex;
        const int chosen = static_cast<int>(::SendDlgItemMessageW(m_hWnd, IDC_NEWIMAGE_PRESET, CB_GETCURSEL, 0, 0));
        // Saves the other fields first, because the reload further down rewrites every exchanged
        // control and would lose a name just typed. If a number is out of range the user has been
        // told and nothing more is done.
        if (!UpdateData(TRUE)) return TRUE;
        // A separator is no choice: picking entry 5 while entry 3 was selected puts the list back
        // on 3 and leaves the size alone.
        if (chosen >= 0 && chosen < kImagePresetCount && kImagePresets[chosen].separator) {
            m_presetIndex = previous;
            m_reloading = TRUE;
            ::SendDlgItemMessageW(m_hWnd, IDC_NEWIMAGE_PRESET, CB_SETCURSEL, previous, 0);
            m_reloading = FALSE;
            return TRUE;
        }
        m_presetIndex = chosen;
        // Entry 9 sets 96 x 64, while entries 0 and 39 have no width and keep the current size.
        if (chosen >= 0 && chosen < kImagePresetCount && kImagePresets[chosen].width > 0) {
            m_width = kImagePresets[chosen].width;
            m_height = kImagePresets[chosen].height;
        }
        // the chosen preset stands even where an earlier one has the same size
        m_skipPreset = TRUE;
        // Without the flag, choosing entry 24 (72 x 72) would jump to entry 16 in this load.
        UpdateData(FALSE);
        m_skipPreset = FALSE;
        return TRUE;
    }
    if ((id == IDC_NEWIMAGE_WIDTH || id == IDC_NEWIMAGE_HEIGHT) && code == EN_CHANGE && !m_reloading) {
        // the preset follows the typed size; the edits are left as typed (a reload would move the
        // caret, and a half-typed number must not bring up the range message)
        const int width = ReadNumber(m_hWnd, IDC_NEWIMAGE_WIDTH), height = ReadNumber(m_hWnd, IDC_NEWIMAGE_HEIGHT);
        // While 256 is being typed over the width, 25 matches nothing and shows entry 0 until the
        // last digit arrives. m_width and m_height keep their old values until the next save.
        m_presetIndex = FindImagePreset(width, height);
        m_reloading = TRUE;
        ::SendDlgItemMessageW(m_hWnd, IDC_NEWIMAGE_PRESET, CB_SETCURSEL, m_presetIndex, 0);
        m_reloading = FALSE;
        return TRUE;
    }
    if (id == IDC_NEWIMAGE_DEPTH && code == CBN_SELCHANGE && !m_reloading) {
        const int previous = m_depthIndex;
        const int chosen = static_cast<int>(::SendDlgItemMessageW(m_hWnd, IDC_NEWIMAGE_DEPTH, CB_GETCURSEL, 0, 0));
        // Only this member is updated, without UpdateData, so a half-typed size brings up no range
        // message here.
        m_depthIndex = chosen;
        // Picking the same depth again keeps the colour now shown. Index 3 is the 4-bit depth; the
        // button is repainted directly instead of reloading all controls.
        if (chosen != previous) {
            m_color = chosen == 3 ? m_color4Bits : m_colorOther;
            m_colorButton.m_color = m_color;
            m_colorButton.Invalidate();
        }
        UpdateEnabling();
        return TRUE;
    }
    return CQvDialog::OnCommand(wParam, lParam);
}

void CDialNewImage::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT mis)
{
    if (nIDCtl != IDC_NEWIMAGE_PRESET) {
        CQvDialog::OnMeasureItem(nIDCtl, mis);
        return;
    }
    mis->itemHeight = ScaleByDpi(kPresetItemHeight);
}

void CDialNewImage::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT dis)
{
    if (nIDCtl != IDC_NEWIMAGE_PRESET) {
        CQvDialog::OnDrawItem(nIDCtl, dis);
        return;
    }
    HDC dc = dis->hDC;
    RECT r = dis->rcItem;
    // An item id of -1 means there is no item to draw, as in an empty list; then only the
    // background is painted.
    const int item = static_cast<int>(dis->itemID);
    const BOOL separator = item >= 0 && item < kImagePresetCount && kImagePresets[item].separator;
    const BOOL selected = (dis->itemState & ODS_SELECTED) != 0 && !separator;
    const BOOL focused = ::GetFocus() == dis->hwndItem;
    // The selected row has one colour while the list has the focus and another when it has not.
    // Separators were excluded above and keep the window colour.
    const COLORREF back = selected ? (focused ? ThemeColors.clrSelection : ThemeColors.clrAccent) : GetSysColor(COLOR_WINDOW);
    HBRUSH brush = CreateSolidBrush(back);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    if (separator) {
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(0x60, 0x60, 0x60));
        HGDIOBJ old = SelectObject(dc, pen);
        const int y = (r.top + r.bottom) / 2;
        MoveToEx(dc, r.left + 2, y, nullptr);
        LineTo(dc, r.right - 2, y);
        // The pen has to be out of the device context before it can be deleted.
        SelectObject(dc, old);
        DeleteObject(pen);
    } else if (item >= 0) {
        WCHAR text[128] = {};
        // The text is fetched only if it fits with its terminator, at most 127 characters; a
        // longer one leaves the row blank instead of overrunning the buffer.
        if (::SendMessageW(dis->hwndItem, CB_GETLBTEXTLEN, item, 0) < 128)
            ::SendMessageW(dis->hwndItem, CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(text));
        RECT t = {r.left + 5, r.top + 1, r.right, r.bottom};
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
        // Draws with the list's own font and puts the previous one back, as the device context
        // belongs to the caller.
        HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(dis->hwndItem, WM_GETFONT, 0, 0)));
        DrawTextW(dc, text, -1, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        SelectObject(dc, oldFont);
    }
    // Comes last, since the background fill would cover the focus frame.
    if ((dis->itemState & ODS_FOCUS) && focused) DrawFocusRect(dc, &r);
}

// ----- new image strip

namespace {
// These two tables only tell IsRadio which buttons belong to the groups; the indexes themselves
// come from DDX_Radio.
const int kStripSizeIds[] = {IDC_STRIP_16, IDC_STRIP_24, IDC_STRIP_32, IDC_STRIP_48, IDC_STRIP_OTHER};
const int kStripDepthIds[] = {IDC_STRIP_RGBA, IDC_STRIP_RGB, IDC_STRIP_256, IDC_STRIP_16COLORS};
}  // namespace

CDialNewFilmstrip::CDialNewFilmstrip(CWnd* parent) : CQvDialog(IDD_NEW_FILMSTRIP, parent) {}

void CDialNewFilmstrip::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate) {
        ::SendDlgItemMessageW(m_hWnd, IDC_NEWICON_HEIGHT_SPIN, UDM_SETRANGE32, kMinStripSize, kMaxNewImageSize);
        ::SendDlgItemMessageW(m_hWnd, IDC_NEWICON_WIDTH_SPIN, UDM_SETRANGE32, kMinStripSize, kMaxNewImageSize);
        ::SendDlgItemMessageW(m_hWnd, IDC_STRIP_COUNT_SPIN, UDM_SETRANGE32, 1, kMaxStripCount);
        // A given number of images wins over m_imageCount at each load, and the edit showing it is
        // disabled in UpdateEnabling.
        if (m_fixedCount > 0) m_imageCount = m_fixedCount;
    }
    DDX_Text(pDX, IDC_NEWIMAGE_NAME, m_projectName);
    // Only the first button of a group is named; the index counts on from it through the group, so
    // the buttons' order in the dialog decides the values.
    DDX_Radio(pDX, IDC_STRIP_16, m_sizeIndex);
    DDX_Radio(pDX, IDC_STRIP_RGBA, m_depthIndex);
    DDX_Check(pDX, IDC_STRIP_SQUARE, m_square);
    DDX_Text(pDX, IDC_NEWICON_HEIGHT, m_customHeight);
    DDV_MinMaxInt(pDX, m_customHeight, kMinStripSize, kMaxNewImageSize);
    DDX_Text(pDX, IDC_NEWICON_WIDTH, m_customWidth);
    DDV_MinMaxInt(pDX, m_customWidth, kMinStripSize, kMaxNewImageSize);
    DDX_Text(pDX, IDC_STRIP_COUNT, m_imageCount);
    DDV_MinMaxInt(pDX, m_imageCount, 1, kMaxStripCount);
    DDX_DialogColor(pDX, IDC_NEWIMAGE_COLOR, m_colorButton, m_color);
    // Must come after the exchanges, so that the controls match the values just loaded.
    if (!pDX->m_bSaveAndValidate && m_hWnd) UpdateEnabling();
}

BOOL CDialNewFilmstrip::OnInitDialog()
{
    const BOOL result = CQvDialog::OnInitDialog();
    UpdateEnabling();
    return result;
}

void CDialNewFilmstrip::UpdateEnabling()
{
    // Index 4 is the free size; with 16 to 48 the size edits and the square box are off. The
    // colour is off at depth index 0, 32 bits, and the count whenever it is fixed.
    const BOOL custom = m_sizeIndex == 4;
    for (int id : {IDC_NEWICON_WIDTH_LABEL, IDC_NEWICON_HEIGHT_LABEL, IDC_NEWICON_WIDTH, IDC_NEWICON_HEIGHT, IDC_NEWICON_WIDTH_SPIN,
                   IDC_NEWICON_HEIGHT_SPIN, IDC_STRIP_SQUARE})
        if (HWND control = ::GetDlgItem(m_hWnd, id)) EnableControl(control, custom);
    for (int id : {IDC_NEWIMAGE_COLOR, IDC_NEWIMAGE_COLOR_HEADING})
        if (HWND control = ::GetDlgItem(m_hWnd, id)) EnableControl(control, m_depthIndex != 0);
    for (int id : {IDC_STRIP_COUNT, IDC_STRIP_COUNT_SPIN, IDC_STRIP_COUNT_LABEL})
        if (HWND control = ::GetDlgItem(m_hWnd, id)) EnableControl(control, m_fixedCount == 0);
}

BOOL CDialNewFilmstrip::IsRadio(int id) const
{
    return std::find(std::begin(kStripSizeIds), std::end(kStripSizeIds), id) != std::end(kStripSizeIds) ||
           std::find(std::begin(kStripDepthIds), std::end(kStripDepthIds), id) != std::end(kStripDepthIds);
}

BOOL CDialNewFilmstrip::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (IsRadio(id) && code == BN_CLICKED) {
        // Kept because UpdateData replaces m_depthIndex. Comparing the two lets a click on a size
        // button leave the current colour alone.
        const int previousDepth = m_depthIndex;
        if (!UpdateData(TRUE)) return TRUE;
        if (m_depthIndex != previousDepth) {
            m_color = m_depthIndex == 3 ? m_color4Bits : m_colorOther;
            UpdateData(FALSE);
        }
        UpdateEnabling();
        return TRUE;
    }
    // A double click accepts the dialog; its first click has already selected the button.
    if (IsRadio(id) && code == BN_DOUBLECLICKED) {
        OnOK();
        return TRUE;
    }
    // Read from the control, as m_square is only refreshed by a save and may lag behind the box.
    const BOOL square = ::IsDlgButtonChecked(m_hWnd, IDC_STRIP_SQUARE) == BST_CHECKED;
    if (id == IDC_STRIP_SQUARE && code == BN_CLICKED) {
        // Switching the box on makes the two sizes equal at once, with the width as the source.
        if (square) CSquareSizeLink().Copy(m_hWnd, IDC_NEWICON_WIDTH, IDC_NEWICON_HEIGHT);
        return TRUE;
    }
    if ((id == IDC_NEWICON_WIDTH || id == IDC_NEWICON_HEIGHT) && code == EN_CHANGE) {
        // Copying changes the other edit, which sends its own EN_CHANGE; the flag stops that one
        // from copying back.
        if (square && !m_copying) {
            m_copying = TRUE;
            CSquareSizeLink().Copy(m_hWnd, id, id == IDC_NEWICON_WIDTH ? IDC_NEWICON_HEIGHT : IDC_NEWICON_WIDTH);
            m_copying = FALSE;
        }
        return TRUE;
    }
    return CQvDialog::OnCommand(wParam, lParam);
}
