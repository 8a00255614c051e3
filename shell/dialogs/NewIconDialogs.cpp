/*
 * Asks for the size and colour depth of an icon format through two radio groups and turns the
 * chosen indexes into pixels and bits per pixel with the tables below. The shared base class
 * handles a radio click in a fixed order: read the controls back, let the derived class react,
 * then refresh the enabled states from the members. The project dialogs add a name and a button
 * that stores the defaults, while the format dialogs also propose a source format through a
 * callback and draw the list of formats. Radio order in the templates and entry order in the
 * tables must stay the same.
 */
#include "shell/dialogs/NewIconDialogs.h"
#include "common/DisplayScale.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "iconmodel/IconObject.h"
#include "resources/shelldialogs_ids.h"
#include "shell/dialogs/DialogHelpers.h"
#include "ui/MessageBox.h"
#include <algorithm>

// The position of an entry is its meaning: the radio indexes point here, the stored defaults are
// such indexes, and the PNG enabling below tests 0 and 1 directly. The closing 0 x 0 only holds
// the place of the custom size.
const IconSizeEntry kWindowsIconSizes[kWindowsIconSizeCount] = {
    {768, 768}, {256, 256}, {64, 64}, {48, 48}, {40, 40}, {32, 32}, {24, 24}, {20, 20},
    {16, 16},   {512, 512}, {128, 128}, {96, 96}, {80, 80}, {72, 72}, {0, 0},
};
const int kWindowsIconDepths[kWindowsIconDepthCount] = {32, 24, 8, 4, 1};
const IconSizeEntry kMacIconSizes[kMacIconSizeCount] = {{128, 128}, {48, 48}, {32, 32}, {16, 16},
                                                        {16, 12},   {256, 256}, {512, 512}, {1024, 1024}};
const int kMacIconDepths[kMacIconDepthCount] = {32, 8, 4, 1};

IconSizeEntry WindowsIconSizeOf(int sizeIndex, int customWidth, int customHeight)
{
    // The custom index has to be tested first, because it lies inside the table's range and would
    // otherwise yield the 0 x 0 entry.
    if (sizeIndex == kWindowsCustomSizeIndex) return {customWidth, customHeight};
    if (sizeIndex < 0 || sizeIndex >= kWindowsIconSizeCount) return {32, 32};
    return kWindowsIconSizes[sizeIndex];
}

int WindowsIconDepthOf(int depthIndex)
{
    return depthIndex >= 0 && depthIndex < kWindowsIconDepthCount ? kWindowsIconDepths[depthIndex] : 4;
}

IconSizeEntry MacIconSizeOf(int sizeIndex)
{
    return sizeIndex >= 0 && sizeIndex < kMacIconSizeCount ? kMacIconSizes[sizeIndex] : IconSizeEntry{32, 32};
}

int MacIconDepthOf(int depthIndex) { return depthIndex >= 0 && depthIndex < kMacIconDepthCount ? kMacIconDepths[depthIndex] : 4; }

namespace {

// Radio ids in template order (the order of the indexes).
const int kWinNewSizeIds[] = {6197, 5590, 5586, 5585, 5592, 5584, 5583, 5591, 5582, 6198, 5581, 5588, 5589, 5587, IDC_NEWICON_CUSTOM};
const int kWinNewDepthIds[] = {5568, 5569, 5566, 5565, 5564};
// The order matches kWindowsIconSizes, so 5882 at position 5 stands for 32 x 32. IsRadio searches
// the whole array, while the data exchange needs only its first id, the start of the radio group.
const int kWinFormatSizeIds[] = {6197, 5590, 5586, 5881, 6215, 5882, 5883, 6217, 5884, 6198, 5581, 5887, 5589, 5886, IDC_NEWICON_CUSTOM};
const int kWinFormatDepthIds[] = {5876, 5877, 5878, 5879, 5880};
const int kMacSizeIds[] = {5581, 5881, 5882, 5884, 5888, 5590, 6198, 5592};
const int kMacDepthIds[] = {5876, 5878, 5879, 5880};

// Unscaled sizes of one list tile; they pass through ScaleByDpi where they are used. The caption
// takes the lowest 19 of the 72 units and leaves 53 for the thumbnail.
constexpr int kFormatItemWidth = 90;
constexpr int kFormatItemHeight = 72;
constexpr int kFormatCaptionBand = 19;

}  // namespace

// ----- the shared size and depth dialog

CNewIconSizeDialog::CNewIconSizeDialog(UINT templateId, const int* sizeIds, int sizeCount, const int* depthIds, int depthCount,
                                       BOOL windows, CWnd* parent)
    : CQvDialog(templateId, parent), m_sizeIds(sizeIds), m_sizeCount(sizeCount), m_depthIds(depthIds),
      m_depthCount(depthCount), m_windows(windows)
{
}

// DDX_Radio numbers the buttons of a group from 0 and gives -1 when none is checked. The derived
// dialogs repeat these two exchanges instead of calling this method, so a change here has to be
// made there as well.
void CNewIconSizeDialog::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, m_sizeIds[0], m_sizeIndex);
    DDX_Radio(pDX, m_depthIds[0], m_depthIndex);
}

BOOL CNewIconSizeDialog::OnInitDialog()
{
    const BOOL result = CQvDialog::OnInitDialog();
    // The range limits the arrows to 8 .. 1536; a typed number is checked by the range checks in
    // the derived data exchanges. The Mac templates offer no custom size.
    if (m_windows)
        for (int spin : {IDC_NEWICON_WIDTH_SPIN, IDC_NEWICON_HEIGHT_SPIN})
            ::SendDlgItemMessageW(m_hWnd, spin, UDM_SETRANGE32, kMinCustomIconSize, kMaxCustomIconSize);
    UpdateEnabling();
    return result;
}

BOOL CNewIconSizeDialog::IsRadio(int id) const
{
    // The ids do not form one continuous range, so both arrays are searched.
    return std::find(m_sizeIds, m_sizeIds + m_sizeCount, id) != m_sizeIds + m_sizeCount ||
           std::find(m_depthIds, m_depthIds + m_depthCount, id) != m_depthIds + m_depthCount;
}

void CNewIconSizeDialog::UpdateEnabling()
{
    if (m_windows) EnableCustomSize(m_sizeIndex == kWindowsCustomSizeIndex);
}

void CNewIconSizeDialog::EnableCustomSize(BOOL enable)
{
    EnableDialogControls(*this,
                         {IDC_NEWICON_WIDTH_LABEL, IDC_NEWICON_HEIGHT_LABEL, IDC_NEWICON_WIDTH, IDC_NEWICON_HEIGHT,
                          IDC_NEWICON_WIDTH_SPIN, IDC_NEWICON_HEIGHT_SPIN, IDC_NEWICON_SQUARE},
                         enable);
}

BOOL CNewIconSizeDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (IsRadio(id) && code == BN_CLICKED) {
        // In the derived exchanges the radios come before the size edits, so the indexes are
        // already new even when a custom size is then refused. OnRadioClicked and UpdateEnabling
        // both work from these members.
        UpdateData(TRUE);
        OnRadioClicked();
        UpdateEnabling();
        return TRUE;
    }
    if (IsRadio(id) && code == BN_DOUBLECLICKED) {
        // A double-click on the custom radio does not confirm, because its width and height still
        // have to be entered.
        if (!(m_windows && id == IDC_NEWICON_CUSTOM)) OnOK();
        return TRUE;
    }
    if (m_windows) {
        const BOOL square = ::IsDlgButtonChecked(m_hWnd, IDC_NEWICON_SQUARE) == BST_CHECKED;
        // Ticking the square box takes the width as the common size and overwrites the height.
        if (id == IDC_NEWICON_SQUARE && code == BN_CLICKED && square) {
            CSquareSizeLink().Copy(m_hWnd, IDC_NEWICON_WIDTH, IDC_NEWICON_HEIGHT);
            return TRUE;
        }
        if ((id == IDC_NEWICON_WIDTH || id == IDC_NEWICON_HEIGHT) && code == EN_CHANGE) {
            // Writing the other edit raises its own EN_CHANGE, which comes back here before the
            // copy returns. With 64 typed as the width, the height is set to 64, and its
            // notification finds m_copying set and stops instead of writing the width again under
            // the user's caret.
            if (square && !m_copying) {
                m_copying = TRUE;
                CSquareSizeLink().Copy(m_hWnd, id, id == IDC_NEWICON_WIDTH ? IDC_NEWICON_HEIGHT : IDC_NEWICON_WIDTH);
                m_copying = FALSE;
            }
            return TRUE;
        }
    }
    return CQvDialog::OnCommand(wParam, lParam);
}

// ----- new Windows icon

CDialNewIconWin::CDialNewIconWin(CWnd* parent)
    : CNewIconSizeDialog(IDD_NEW_ICON_WIN, kWinNewSizeIds, kWindowsIconSizeCount, kWinNewDepthIds, kWindowsIconDepthCount, TRUE,
                         parent)
{
}

void CDialNewIconWin::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NEWICON_NAME, m_projectName);
    DDX_Radio(pDX, m_sizeIds[0], m_sizeIndex);
    DDX_Radio(pDX, m_depthIds[0], m_depthIndex);
    DDX_Check(pDX, IDC_NEWICON_SQUARE, m_square);
    DDX_Check(pDX, IDC_NEWICON_NOPROMPT, m_doNotPrompt);
    DDX_Text(pDX, IDC_NEWICON_HEIGHT, m_customHeight);
    // A range check must directly follow the exchange of its own edit, since a failing check puts
    // the focus back on the control exchanged last. With these limits 7 is refused and 8 accepted,
    // whichever size radio is chosen.
    DDV_MinMaxInt(pDX, m_customHeight, kMinCustomIconSize, kMaxCustomIconSize);
    DDX_Text(pDX, IDC_NEWICON_WIDTH, m_customWidth);
    DDV_MinMaxInt(pDX, m_customWidth, kMinCustomIconSize, kMaxCustomIconSize);
    DDX_Check(pDX, IDC_NEWICON_PNG, m_pngCompression);
}

void CDialNewIconWin::UpdateEnabling()
{
    CNewIconSizeDialog::UpdateEnabling();
    // The PNG box is live for indexes 0 and 1, the 768 and 256 pixel sizes, and while no size is
    // chosen (-1).
    EnableDialogControls(*this, {IDC_NEWICON_PNG}, m_sizeIndex == 0 || m_sizeIndex == 1 || m_sizeIndex == -1);
}

BOOL CDialNewIconWin::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_NEWICON_SETDEFAULT && HIWORD(wParam) == BN_CLICKED) {
        // If an entry is refused, no default is stored and the dialog stays open. The project name
        // and the PNG choice are not among the defaults.
        if (!UpdateData(TRUE)) return TRUE;
        AppSettings.newIconSize = m_sizeIndex;
        AppSettings.newIconColors = m_depthIndex;
        AppSettings.newIconHeight = m_customHeight;
        AppSettings.newIconWidth = m_customWidth;
        AppSettings.newIconProportion = m_square;
        ShowMessageDialogId(IDS_NEW_DEFAULTS_SAVED, kMessageKindInformation);
        return TRUE;
    }
    return CNewIconSizeDialog::OnCommand(wParam, lParam);
}

// ----- new Mac icon

CDialNewIconMac::CDialNewIconMac(CWnd* parent)
    : CNewIconSizeDialog(IDD_NEW_ICON_MAC, kMacSizeIds, kMacIconSizeCount, kMacDepthIds, kMacIconDepthCount, FALSE, parent)
{
}

void CDialNewIconMac::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NEWICON_NAME, m_projectName);
    DDX_Radio(pDX, m_sizeIds[0], m_sizeIndex);
    DDX_Radio(pDX, m_depthIds[0], m_depthIndex);
    DDX_Check(pDX, IDC_NEWICON_NOPROMPT, m_doNotPrompt);
}

BOOL CDialNewIconMac::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_NEWICON_SETDEFAULT && HIWORD(wParam) == BN_CLICKED) {
        if (!UpdateData(TRUE)) return TRUE;
        // Mac defaults need settings of their own because the same index means another size: 2 is
        // 32 x 32 here and 64 x 64 in the Windows table.
        AppSettings.newMacIconSize = m_sizeIndex;
        AppSettings.newMacIconColors = m_depthIndex;
        ShowMessageDialogId(IDS_NEW_DEFAULTS_SAVED, kMessageKindInformation);
        return TRUE;
    }
    return CNewIconSizeDialog::OnCommand(wParam, lParam);
}

// ----- one more format of an open icon

BEGIN_MESSAGE_MAP(CDialNewIconFormat, CNewIconSizeDialog)
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
END_MESSAGE_MAP()

CDialNewIconFormat::CDialNewIconFormat(CWnd* parent)
    : CDialNewIconFormat(IDD_NEW_ICON_FORMAT, kWinFormatSizeIds, kWindowsIconSizeCount, kWinFormatDepthIds,
                         kWindowsIconDepthCount, TRUE, parent)
{
}

CDialNewIconFormat::CDialNewIconFormat(UINT templateId, const int* sizeIds, int sizeCount, const int* depthIds, int depthCount,
                                       BOOL windows, CWnd* parent)
    : CNewIconSizeDialog(templateId, sizeIds, sizeCount, depthIds, depthCount, windows, parent)
{
    m_excludedIds.push_back(IDC_NEWFORMAT_LIST);  // drawn here
}

void CDialNewIconFormat::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, m_sizeIds[0], m_sizeIndex);
    DDX_Radio(pDX, m_depthIds[0], m_depthIndex);
    if (m_windows) DDX_Check(pDX, IDC_NEWICON_SQUARE, m_square);
    DDX_Check(pDX, IDC_NEWFORMAT_DITHER, m_dithering);
    DDX_Check(pDX, IDC_NEWFORMAT_BASEDON, m_basedOnImage);
    if (m_windows) {
        DDX_Text(pDX, IDC_NEWICON_HEIGHT, m_customHeight);
        DDV_MinMaxInt(pDX, m_customHeight, kMinCustomIconSize, kMaxCustomIconSize);
        DDX_Text(pDX, IDC_NEWICON_WIDTH, m_customWidth);
        DDV_MinMaxInt(pDX, m_customWidth, kMinCustomIconSize, kMaxCustomIconSize);
        DDX_Check(pDX, IDC_NEWICON_PNG, m_pngCompression);
    }
    // The list is read but never filled from here: at the first exchange it is still empty, and
    // OnInitDialog adds the items and sets the selection afterwards.
    if (pDX->m_bSaveAndValidate) DDX_LBIndex(pDX, IDC_NEWFORMAT_LIST, m_sourceIndex);
}

BOOL CDialNewIconFormat::OnInitDialog()
{
    CNewIconSizeDialog::OnInitDialog();
    HWND list = ::GetDlgItem(m_hWnd, IDC_NEWFORMAT_LIST);
    ::SendMessageW(list, LB_SETCOLUMNWIDTH, ScaleByDpi(kFormatItemWidth), 0);
    // The list keeps the pointers themselves as item data, and OnDrawItem casts them back, so the
    // formats must stay alive as long as the dialog is open.
    for (CIconObject* format : m_formats) ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(format));
    ::SendMessageW(list, LB_SETCURSEL, m_initialSelection, 0);
    // This comes after the caller's selection is set, so a proposal replaces it and a missing
    // proposal leaves it in place.
    ProposeSource();
    UpdateEnabling();
    return TRUE;
}

IconSizeEntry CDialNewIconFormat::ChosenSize() const { return WindowsIconSizeOf(m_sizeIndex, m_customWidth, m_customHeight); }

int CDialNewIconFormat::ChosenDepth() const { return WindowsIconDepthOf(m_depthIndex); }

void CDialNewIconFormat::ProposeSource()
{
    // The size and depth come from virtual methods so that each platform uses its own table. Size
    // index 5 with depth index 0 asks for 32 x 32 at 32 bits in the Windows dialog, but for 256 x
    // 256 at 32 bits in the Mac one.
    if (m_sizeIndex < 0 || m_depthIndex < 0 || !m_findSourceFormat) return;
    const IconSizeEntry size = ChosenSize();
    const int proposed = m_findSourceFormat(size.width, size.height, ChosenDepth());
    if (proposed < 0) return;
    m_initialSelection = proposed;
    ::SendDlgItemMessageW(m_hWnd, IDC_NEWFORMAT_LIST, LB_SETCURSEL, proposed, 0);
}

void CDialNewIconFormat::UpdateEnabling()
{
    CNewIconSizeDialog::UpdateEnabling();
    // In this dialog only index 0, the 768 pixel size, makes the PNG box live.
    if (m_windows) EnableDialogControls(*this, {IDC_NEWICON_PNG}, m_sizeIndex == 0);
    EnableDialogControls(*this, {IDC_NEWFORMAT_LIST, IDC_NEWFORMAT_DITHER}, m_basedOnImage);
    // the list is a standard control: its items follow the enabled state when repainted
    ::InvalidateRect(::GetDlgItem(m_hWnd, IDC_NEWFORMAT_LIST), nullptr, TRUE);
}

// Runs on radio clicks even while the list is disabled, so a fitting source is already selected
// when the user turns it on. Typing a custom size does not come through here and leaves the
// selection alone.
void CDialNewIconFormat::OnRadioClicked() { ProposeSource(); }

BOOL CDialNewIconFormat::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == IDC_NEWFORMAT_BASEDON && code == BN_CLICKED) {
        UpdateData(TRUE);
        UpdateEnabling();
        return TRUE;
    }
    if (id == IDC_NEWFORMAT_LIST && code == LBN_DBLCLK) {
        const LRESULT item = ::SendDlgItemMessageW(m_hWnd, IDC_NEWFORMAT_LIST, LB_GETCURSEL, 0, 0);
        // LB_GETCURSEL gives a negative value when nothing is selected; the dialog then stays
        // open.
        if (item >= 0) {
            m_sourceIndex = static_cast<int>(item);
            OnOK();
        }
        return TRUE;
    }
    return CNewIconSizeDialog::OnCommand(wParam, lParam);
}

void CDialNewIconFormat::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT mis)
{
    if (nIDCtl != IDC_NEWFORMAT_LIST) {
        CQvDialog::OnMeasureItem(nIDCtl, mis);
        return;
    }
    // Windows asks for the measures while it creates the list, before OnInitDialog runs, so
    // nothing prepared there may be used here. The width must equal the column width set there.
    mis->itemWidth = ScaleByDpi(kFormatItemWidth);
    mis->itemHeight = ScaleByDpi(kFormatItemHeight);
}

void CDialNewIconFormat::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT dis)
{
    if (nIDCtl != IDC_NEWFORMAT_LIST) {
        CQvDialog::OnDrawItem(nIDCtl, dis);
        return;
    }
    // An empty list that gets the focus asks for item -1, which has no item data to cast.
    if (dis->itemID == static_cast<UINT>(-1)) return;
    auto* format = reinterpret_cast<CIconObject*>(dis->itemData);
    const BOOL selected = (dis->itemState & ODS_SELECTED) != 0;
    // The callback runs before the null test and so has to accept a null format. It also runs
    // before the caption, which is therefore drawn over the thumbnail.
    if (m_drawFormatItem) m_drawFormatItem(dis->hDC, dis->rcItem, format, selected);
    if (!format) return;
    // the caption on one line in the bottom band
    RECT band = dis->rcItem;
    band.top = band.bottom - ScaleByDpi(kFormatCaptionBand);
    band.left += 2;
    band.right -= 2;
    // The device context belongs to the list, so its font, colour and background mode are put back
    // after the caption.
    const int saved = SaveDC(dis->hDC);
    SelectObject(dis->hDC, g_uiFont15);
    SetBkMode(dis->hDC, TRANSPARENT);
    SetTextColor(dis->hDC, ::IsWindowEnabled(dis->hwndItem) ? ThemeColors.clrText : ThemeColors.clrDisabledText);
    DrawTextW(dis->hDC, format->m_strCaption, format->m_strCaption.GetLength(), &band,
              DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    RestoreDC(dis->hDC, saved);
}

CDialNewIconFormatMac::CDialNewIconFormatMac(CWnd* parent)
    : CDialNewIconFormat(IDD_NEW_ICON_FORMAT_MAC, kMacSizeIds, kMacIconSizeCount, kMacDepthIds, kMacIconDepthCount, FALSE,
                         parent)
{
}

// The Mac table has its own order and no custom size: index 0 is 128 x 128 here, where the
// inherited lookup would say 768 x 768.
IconSizeEntry CDialNewIconFormatMac::ChosenSize() const { return MacIconSizeOf(m_sizeIndex); }

int CDialNewIconFormatMac::ChosenDepth() const { return MacIconDepthOf(m_depthIndex); }

// ----- removal question

CDialAskRemoveIconFormat::CDialAskRemoveIconFormat(LPCWSTR formatName, CWnd* parent)
    : CQvDialog(IDD_ASK_REMOVE_ICON_FORMAT, parent), m_formatName(formatName)
{
}

BOOL CDialAskRemoveIconFormat::OnInitDialog()
{
    const BOOL result = CQvDialog::OnInitDialog();
    SetDlgItemText(IDC_REMOVEFORMAT_NAME, m_formatName);
    return result;
}

BOOL CDialAskRemoveIconFormat::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    // Standard dialog handling closes on OK and Cancel only, so Yes and No have to end the dialog
    // themselves. The caller must take IDYES alone as consent, since closing the window is neither
    // answer.
    if ((id == IDYES || id == IDNO) && HIWORD(wParam) == BN_CLICKED) {
        EndDialog(id);
        return TRUE;
    }
    return CQvDialog::OnCommand(wParam, lParam);
}
