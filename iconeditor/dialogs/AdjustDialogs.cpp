/*
 * Runs the modal dialogs that tune an image effect with live previews, and the rotate and resize
 * dialogs, which only collect values. In the adjustment dialogs a typed number moves its slider
 * and a moved slider rewrites its edit, and both paths end in UpdatePreview. That method builds a
 * block from the controls, compares it with the caller's block, and only on a difference stores it
 * there and sends it to the target window. Derived dialogs supply their value members and any
 * extra controls through virtual methods. Flags held during programmatic writes keep the resulting
 * edit notifications from being taken for typing.
 */
#include "iconeditor/dialogs/AdjustDialogs.h"
#include "resources/icondialogs_ids.h"
#include <commctrl.h>

namespace {

int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

// The signed integer an edit box shows; 0 for text that is not a number.
int ReadEditInt(HWND dialog, int id)
{
    BOOL ok = FALSE;
    const int value = static_cast<int>(::GetDlgItemInt(dialog, id, &ok, TRUE));
    return ok ? value : 0;
}

// Size of the stack buffer UpdatePreview hands to BuildBlock, which gets no length. An override
// must not write more entries than this; the largest block here, the drop shadow's, has five.
constexpr int kMaxBlock = 8;

// Row order is the index passed to ValueAt and SliderValue, so a row and its member must move
// together. The offset turns signed values into positions from 0: hue -180 sits at position 0, hue
// 0 at 180 and hue 180 at 360. The base class keeps only a pointer to the table, so it must
// outlive the dialog.
const AdjustSliderSpec kHueSliders[] = {
    {IDC_ADJUST_EDIT1, IDC_ADJUST_SLIDER1, 0, 360, 180},
    {IDC_ADJUST_EDIT2, IDC_ADJUST_SLIDER2, 0, 200, 100},
    {IDC_ADJUST_EDIT3, IDC_ADJUST_SLIDER3, 0, 200, 100},
};
const AdjustSliderSpec kBrightnessSliders[] = {
    {IDC_ADJUST_EDIT1, IDC_ADJUST_SLIDER1, 0, 200, 100},
    {IDC_ADJUST_EDIT2, IDC_ADJUST_SLIDER2, 0, 200, 100},
};
const AdjustSliderSpec kPercentSlider[] = {{IDC_ADJUST_EDIT1, IDC_ADJUST_SLIDER1, 0, 200, 100}};
// With offset 0 positions are the values themselves, so the slider's minimum also makes 2 the
// smallest radius a save can store.
const AdjustSliderSpec kBlurSlider[] = {{IDC_ADJUST_EDIT1, IDC_ADJUST_SLIDER1, 2, 50, 0}};
const AdjustSliderSpec kLevelSliders[] = {
    {IDC_ADJUST_EDIT1, IDC_ADJUST_SLIDER1, 0, 255, 0},
    {IDC_ADJUST_EDIT2, IDC_ADJUST_SLIDER2, 0, 255, 0},
};
const AdjustSliderSpec kShadowSliders[] = {
    {IDC_SHADOW_OPACITY_EDIT, IDC_SHADOW_OPACITY_SLIDER, 0, 100, 0},
    {IDC_SHADOW_DISTANCE_EDIT, IDC_SHADOW_DISTANCE_SLIDER, 0, 100, 0},
    {IDC_SHADOW_SIZE_EDIT, IDC_SHADOW_SIZE_SLIDER, 0, 100, 0},
};

}  // namespace

// ----- the common part

IMPLEMENT_DYNAMIC(CDialIconAdjustBase, CQvDialog)

CDialIconAdjustBase::CDialIconAdjustBase(UINT templateId, int effect, const AdjustSliderSpec* sliders, int sliderCount)
    : CQvDialog(templateId), m_nEffect(effect), m_sliders(sliders), m_nSliders(sliderCount)
{
}

void CDialIconAdjustBase::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate) {
        // Filling the edits raises EN_CHANGE. Without this flag the first edit filled would
        // trigger a preview from sliders that are not loaded yet.
        m_bLoading = TRUE;
        for (int i = 0; i < m_nSliders; ++i) {
            // The range goes in before the position because a trackbar limits a position to its
            // current range. Hue 0 needs position 180, which a default range of 0 to 100 would cut
            // short.
            const AdjustSliderSpec& s = m_sliders[i];
            ::SendDlgItemMessageW(m_hWnd, s.sliderId, TBM_SETRANGEMIN, FALSE, s.minPosition);
            ::SendDlgItemMessageW(m_hWnd, s.sliderId, TBM_SETRANGEMAX, FALSE, s.maxPosition);
            DDX_Text(pDX, s.editId, ValueAt(i));
            ::SendDlgItemMessageW(m_hWnd, s.sliderId, TBM_SETPOS, TRUE,
                                  Clamp(ValueAt(i) + s.offset, s.minPosition, s.maxPosition));
        }
        // Preview box and extra controls are loaded before the first preview, since BuildBlock
        // reads the controls and not the members.
        DDX_Check(pDX, IDC_ADJUST_PREVIEW, m_bPreview);
        ExchangeExtra(pDX);
        m_bLoading = FALSE;
        if (PreviewsOnLoad()) UpdatePreview();
        return;
    }
    // The slider's ends are turned back into value units by subtracting the offset. For hue that
    // gives 0 - 180 = -180 and 360 - 180 = 180, so a typed 500 is stored as 180.
    for (int i = 0; i < m_nSliders; ++i) {
        const AdjustSliderSpec& s = m_sliders[i];
        DDX_Text(pDX, s.editId, ValueAt(i));
        // a typed value beyond the slider's end was previewed at that end: the caller applies
        // what the user saw
        ValueAt(i) = Clamp(ValueAt(i), s.minPosition - s.offset, s.maxPosition - s.offset);
    }
    DDX_Check(pDX, IDC_ADJUST_PREVIEW, m_bPreview);
    ExchangeExtra(pDX);
}

// Reads the control, not the member, because typing moves the slider at once while the member
// waits for the next save. Hue position 150 gives 150 - 180 = -30.
int CDialIconAdjustBase::SliderValue(int index) const
{
    const AdjustSliderSpec& s = m_sliders[index];
    return static_cast<int>(::SendDlgItemMessageW(m_hWnd, s.sliderId, TBM_GETPOS, 0, 0)) - s.offset;
}

BOOL CDialIconAdjustBase::PreviewTicked() const
{
    return ::IsDlgButtonChecked(m_hWnd, IDC_ADJUST_PREVIEW) == BST_CHECKED;
}

// A clear Preview box yields all zeros. The first such block differs from a non-zero one and is
// sent; after that, slider moves build the same zeros and send nothing.
int CDialIconAdjustBase::BuildBlock(int32_t* out)
{
    const BOOL ticked = PreviewTicked();
    for (int i = 0; i < m_nSliders; ++i) out[i] = ticked ? SliderValue(i) : 0;
    return m_nSliders;
}

// Reads the caller's block without a null check, so call it only after UpdatePreview has tested
// m_pParams.
bool CDialIconAdjustBase::BlockDiffers(const int32_t* values, int count)
{
    for (int i = 0; i < count; ++i)
        if (m_pParams[i] != values[i]) return true;
    return false;
}

void CDialIconAdjustBase::UpdatePreview()
{
    if (!m_pParams || !m_hTarget || !m_hWnd || m_bLoading) return;
    int32_t values[kMaxBlock] = {};
    const int count = BuildBlock(values);
    if (!BlockDiffers(values, count)) return;
    // The block is filled before the send because the message carries its address, not a copy.
    // SendMessageW returns only after the target has handled it, so the values stay put while they
    // are read.
    for (int i = 0; i < count; ++i) m_pParams[i] = values[i];
    m_nPreviewSent = PreviewTicked() ? 1 : 0;
    ::SendMessageW(m_hTarget, WM_QV_EFFECTPREVIEW, static_cast<WPARAM>(m_nEffect), reinterpret_cast<LPARAM>(m_pParams));
}

// Moves the slider to match the typed text and previews from there; the value member is left for
// the save. Returns FALSE for an edit no slider owns, so that OnCommand passes the notification
// on.
BOOL CDialIconAdjustBase::OnEditChanged(int editId)
{
    for (int i = 0; i < m_nSliders; ++i) {
        const AdjustSliderSpec& s = m_sliders[i];
        if (s.editId != editId) continue;
        // The sum is made in 64 bits, as a typed number near the int limit plus the offset would
        // overflow. Text that is no number yet, such as a lone minus sign, counts as value 0.
        const long long position = static_cast<long long>(ReadEditInt(m_hWnd, editId)) + s.offset;
        const int clamped = position < s.minPosition ? s.minPosition
                                                     : (position > s.maxPosition ? s.maxPosition : static_cast<int>(position));
        ::SendDlgItemMessageW(m_hWnd, s.sliderId, TBM_SETPOS, TRUE, clamped);
        UpdatePreview();
        return TRUE;
    }
    return FALSE;
}

void CDialIconAdjustBase::OnSliderScrolled(HWND slider)
{
    for (int i = 0; i < m_nSliders; ++i) {
        const AdjustSliderSpec& s = m_sliders[i];
        // WM_HSCROLL identifies its sender by window handle, so the slider is found by comparing
        // handles. A sender that is not in the table changes nothing.
        if (::GetDlgItem(m_hWnd, s.sliderId) != slider) continue;
        const int value = SliderValue(i);
        m_bLoading = TRUE;   // the edit's own change notification would move the slider back
        ::SetDlgItemInt(m_hWnd, s.editId, static_cast<UINT>(value), TRUE);
        m_bLoading = FALSE;
        if (SelectsEditOnScroll()) {
            HWND edit = ::GetDlgItem(m_hWnd, s.editId);
            ::SendMessageW(edit, EM_SETSEL, 0, -1);
            ::SendMessageW(edit, EM_SCROLLCARET, 0, 0);
        }
        ValueAt(i) = value;
        UpdatePreview();
        return;
    }
}

BOOL CDialIconAdjustBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (code == EN_CHANGE) {
        // During a load the notification skips the slider update and goes to the base class.
        if (!m_bLoading && OnEditChanged(id)) return TRUE;
    } else if (code == BN_CLICKED && id == IDC_ADJUST_PREVIEW) {
        UpdatePreview();
        return TRUE;
    }
    return CQvDialog::OnCommand(wParam, lParam);
}

BOOL CDialIconAdjustBase::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // lParam is null when the scroll comes from a window's own scroll bar rather than a control.
    // The message still goes on to the base class after the slider has been handled.
    if (message == WM_HSCROLL && lParam) OnSliderScrolled(reinterpret_cast<HWND>(lParam));
    return CQvDialog::OnWndMsg(message, wParam, lParam, pResult);
}

// ----- hue and saturation

IMPLEMENT_DYNAMIC(CDialIconAdjustHueSaturation, CDialIconAdjustBase)

CDialIconAdjustHueSaturation::CDialIconAdjustHueSaturation()
    : CDialIconAdjustBase(IDD_ICON_HUE_SATURATION, kEffectHueSaturation, kHueSliders, 3)
{
    m_bPreview = 0;
}

// Returns a reference because the exchange both reads and writes through it. The order must match
// the rows of kHueSliders.
int& CDialIconAdjustHueSaturation::ValueAt(int index)
{
    return index == 0 ? m_nHue : (index == 1 ? m_nSaturation : m_nBrightness);
}

void CDialIconAdjustHueSaturation::ExchangeExtra(CDataExchange* pDX) { DDX_Check(pDX, IDC_ADJUST_COLORIZE, m_bColorize); }

int CDialIconAdjustHueSaturation::BuildBlock(int32_t* out)
{
    // The base fills entries 0 to 2 from the sliders and entry 3 is added here. It too is 0 while
    // Preview is clear, so the whole block then means no change.
    CDialIconAdjustBase::BuildBlock(out);
    out[3] = PreviewTicked() && ::IsDlgButtonChecked(m_hWnd, IDC_ADJUST_COLORIZE) == BST_CHECKED ? 1 : 0;
    return 4;
}

// Ticking or clearing Colorize replaces all three values with a preset. The save comes first so
// that the load below writes back the current Preview state and not an older one.
void CDialIconAdjustHueSaturation::OnColorize()
{
    UpdateData(TRUE);
    m_bColorize = ::IsDlgButtonChecked(m_hWnd, IDC_ADJUST_COLORIZE) == BST_CHECKED;
    if (m_bColorize) {
        m_nHue = -180;
        m_nSaturation = 20;
        m_nBrightness = -20;
    } else {
        m_nHue = m_nSaturation = m_nBrightness = 0;
    }
    // This load already previews, because PreviewsOnLoad is TRUE here; the call after it then
    // finds the block unchanged and sends nothing.
    UpdateData(FALSE);
    UpdatePreview();
}

BOOL CDialIconAdjustHueSaturation::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_ADJUST_COLORIZE) {
        OnColorize();
        return TRUE;
    }
    return CDialIconAdjustBase::OnCommand(wParam, lParam);
}

// ----- the dialogs of one or two plain values

IMPLEMENT_DYNAMIC(CDialIconAdjustBrightnessContrast, CDialIconAdjustBase)
IMPLEMENT_DYNAMIC(CDialIconAdjustOpacity, CDialIconAdjustBase)
IMPLEMENT_DYNAMIC(CDialIconGaussianBlur, CDialIconAdjustBase)
IMPLEMENT_DYNAMIC(CDialIconAdjustColorLevels, CDialIconAdjustBase)
IMPLEMENT_DYNAMIC(CDialIconAdjustGamma, CDialIconAdjustBase)

CDialIconAdjustBrightnessContrast::CDialIconAdjustBrightnessContrast()
    : CDialIconAdjustBase(IDD_ICON_BRIGHTNESS_CONTRAST, kEffectBrightnessContrast, kBrightnessSliders, 2)
{
}
int& CDialIconAdjustBrightnessContrast::ValueAt(int index) { return index == 0 ? m_nBrightness : m_nContrast; }

CDialIconAdjustOpacity::CDialIconAdjustOpacity()
    : CDialIconAdjustBase(IDD_ICON_OPACITY, kEffectOpacity, kPercentSlider, 1)
{
}
int& CDialIconAdjustOpacity::ValueAt(int) { return m_nOpacity; }

CDialIconGaussianBlur::CDialIconGaussianBlur()
    : CDialIconAdjustBase(IDD_ICON_GAUSSIAN_BLUR, kEffectGaussianBlur, kBlurSlider, 1)
{
}
int& CDialIconGaussianBlur::ValueAt(int) { return m_nRadius; }

CDialIconAdjustColorLevels::CDialIconAdjustColorLevels()
    : CDialIconAdjustBase(IDD_ICON_COLOR_LEVELS, kEffectColorLevels, kLevelSliders, 2)
{
}
int& CDialIconAdjustColorLevels::ValueAt(int index) { return index == 0 ? m_nShadow : m_nHighlight; }

CDialIconAdjustGamma::CDialIconAdjustGamma() : CDialIconAdjustBase(IDD_ICON_GAMMA, kEffectGamma, kPercentSlider, 1) {}
int& CDialIconAdjustGamma::ValueAt(int) { return m_nGamma; }

// ----- drop shadow

IMPLEMENT_DYNAMIC(CDialIconDropShadow, CDialIconAdjustBase)

CDialIconDropShadow::CDialIconDropShadow()
    : CDialIconAdjustBase(IDD_ICON_DROP_SHADOW, kEffectDropShadow, kShadowSliders, 3)
{
    // A caller may set this again before DoModal. Even with Preview clear the first load sends a
    // block if previewing is on, since m_nPreviewSent starts at -1 and matches neither state.
    m_bPreview = 0;
}

int CDialIconDropShadow::NormalizeAngle(int value)
{
    // The remainder keeps the sign of the dividend, hence the correction below. So 270 becomes
    // -90, -190 becomes 170, and both 180 and -180 become 180.
    int angle = value % 360;
    if (angle < 0) angle += 360;
    return angle > 180 ? angle - 360 : angle;
}

int& CDialIconDropShadow::ValueAt(int index)
{
    return index == 0 ? m_nOpacity : (index == 1 ? m_nDistance : m_nSize);
}

void CDialIconDropShadow::WriteAngleEdit(int angle)
{
    // SetDlgItemInt raises EN_CHANGE before it returns. The flag makes OnEditChanged swallow it,
    // so the angle control is not set again from its own value.
    m_bUpdating = 1;
    ::SetDlgItemInt(m_hWnd, IDC_SHADOW_ANGLE_EDIT, static_cast<UINT>(angle), TRUE);
    m_bUpdating = 0;
}

void CDialIconDropShadow::ExchangeExtra(CDataExchange* pDX)
{
    // The controls are attached before either direction is handled, as the code below uses their
    // members and repaints them. A save takes the angle from the control, which already holds the
    // normalized form of what was typed.
    DDX_Control(pDX, IDC_SHADOW_COLOR, m_btnColor);
    DDX_Control(pDX, IDC_SHADOW_ANGLE, m_angleControl);
    if (pDX->m_bSaveAndValidate) {
        m_color = m_btnColor.m_color;
        m_nAngle = m_angleControl.m_angle;
        return;
    }
    m_btnColor.m_color = m_color;
    m_btnColor.Invalidate();
    m_nAngle = NormalizeAngle(m_nAngle);
    m_angleControl.m_angle = m_nAngle;
    m_angleControl.Invalidate();
    WriteAngleEdit(m_nAngle);
}

// Block order is colour, opacity, angle, distance, size. Only opacity depends on Preview, so
// changes to the other entries are still sent while the box is clear.
int CDialIconDropShadow::BuildBlock(int32_t* out)
{
    out[0] = static_cast<int32_t>(m_btnColor.m_color);
    out[1] = PreviewTicked() ? SliderValue(0) : 0;
    out[2] = m_angleControl.m_angle;
    out[3] = SliderValue(1);
    out[4] = SliderValue(2);
    return 5;
}

bool CDialIconDropShadow::BlockDiffers(const int32_t* values, int count)
{
    // With opacity 0 the block is the same whether Preview is ticked or not, so the state last
    // sent is compared as well; otherwise toggling the box would send nothing.
    return CDialIconAdjustBase::BlockDiffers(values, count) || m_nPreviewSent != (PreviewTicked() ? 1 : 0);
}

BOOL CDialIconDropShadow::OnEditChanged(int editId)
{
    if (editId != IDC_SHADOW_ANGLE_EDIT) return CDialIconAdjustBase::OnEditChanged(editId);
    if (m_bUpdating) return TRUE;
    // Only the control gets the normalized angle and the typed text stays as it is, so typing is
    // not disturbed: 270 remains in the edit while the control holds -90.
    m_angleControl.m_angle = NormalizeAngle(ReadEditInt(m_hWnd, editId));
    if (m_angleControl.m_hWnd) m_angleControl.Invalidate();
    UpdatePreview();
    return TRUE;
}

BOOL CDialIconDropShadow::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    // While the angle is still changing only the edit follows; the member and the preview wait for
    // WM_QV_ANGLECHANGED.
    case WM_QV_ANGLECHANGING:
        WriteAngleEdit(static_cast<int>(lParam));
        if (pResult) *pResult = 0;
        return TRUE;
    case WM_QV_ANGLECHANGED:
        WriteAngleEdit(static_cast<int>(lParam));
        m_nAngle = static_cast<int>(lParam);
        m_angleControl.m_angle = m_nAngle;
        UpdatePreview();
        if (pResult) *pResult = 0;
        return TRUE;
    case WM_QV_COLORCHANGED:
        if (lParam == IDC_SHADOW_COLOR) {
            m_color = m_btnColor.m_color;
            UpdatePreview();
        }
        // Unlike the cases that return, this one lets the base class see the message too.
        break;
    case WM_QV_COLORPICKERPREVIEW:
        // the picker's live colour, or -1 when it was cancelled: the button's colour again
        if (static_cast<DWORD>(wParam) != 0xFFFFFFFFu) m_btnColor.m_color = static_cast<COLORREF>(wParam);
        m_color = m_btnColor.m_color;
        UpdatePreview();
        if (pResult) *pResult = 0;
        return TRUE;
    default:
        break;
    }
    return CDialIconAdjustBase::OnWndMsg(message, wParam, lParam, pResult);
}

// ----- rotate

IMPLEMENT_DYNAMIC(CDialIconRotate, CQvDialog)

CDialIconRotate::CDialIconRotate(CWnd* parent) : CQvDialog(IDD_ICON_ROTATE, parent) {}

int CDialIconRotate::CounterClockwiseAngle() const
{
    static const int quarter[] = {90, 180, 270};
    // Choice 3, or one outside the table, takes the free angle. Left with 90° gives 90 and Right
    // gives 360 - 90 = 270; angles of 1 to 359 stay in that range either way.
    const int angle = m_nChoice >= 0 && m_nChoice < 3 ? quarter[m_nChoice] : m_nFreeAngle;
    return m_nDirection == 1 ? 360 - angle : angle;
}

void CDialIconRotate::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_ROTATE_LEFT, m_nDirection);
    DDX_Radio(pDX, IDC_ROTATE_90, m_nChoice);
    DDX_Text(pDX, IDC_ROTATE_ANGLE, m_nFreeAngle);
    DDV_MinMaxInt(pDX, m_nFreeAngle, 1, 359);
    if (!pDX->m_bSaveAndValidate) {
        ::SendDlgItemMessageW(m_hWnd, IDC_ROTATE_ANGLE_SPIN, UDM_SETRANGE32, 1, 359);
        // Must follow the radio exchange, because it reads the button and not m_nChoice.
        EnableFreeAngle();
    }
}

void CDialIconRotate::EnableFreeAngle()
{
    const BOOL free = ::IsDlgButtonChecked(m_hWnd, IDC_ROTATE_FREE) == BST_CHECKED;
    for (int id : {IDC_ROTATE_ANGLE, IDC_ROTATE_ANGLE_SPIN, IDC_ROTATE_ANGLE_LABEL})
        if (HWND control = ::GetDlgItem(m_hWnd, id)) EnableControl(control, free);
}

BOOL CDialIconRotate::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    const bool direction = id == IDC_ROTATE_LEFT || id == IDC_ROTATE_RIGHT;
    // Relies on the ids from IDC_ROTATE_90 to IDC_ROTATE_FREE being consecutive, as do the
    // CheckRadioButton calls below.
    const bool choice = id >= IDC_ROTATE_90 && id <= IDC_ROTATE_FREE;
    if (code == BN_CLICKED && choice) {
        EnableFreeAngle();
        return TRUE;
    }
    if (code == BN_DOUBLECLICKED && (direction || choice)) {
        // the double-clicked button is the choice, and the double click confirms it
        if (direction) ::CheckRadioButton(m_hWnd, IDC_ROTATE_LEFT, IDC_ROTATE_RIGHT, id);
        else ::CheckRadioButton(m_hWnd, IDC_ROTATE_90, IDC_ROTATE_FREE, id);
        EnableFreeAngle();
        OnOK();
        return TRUE;
    }
    return CQvDialog::OnCommand(wParam, lParam);
}

// ----- resize

IMPLEMENT_DYNAMIC(CDialIconScale, CQvDialog)

CDialIconScale::CDialIconScale() : CQvDialog(IDD_ICON_SCALE) {}

BOOL CDialIconScale::OnInitDialog()
{
    // Taken once from the opening size and not recomputed after edits, so rounding errors do not
    // build up. A side of 0 or less falls back to a square ratio.
    m_ratio = m_nHeight > 0 && m_nWidth > 0 ? static_cast<double>(m_nWidth) / m_nHeight : 1.0;
    m_bUpdating = 1;   // loading the edits is no change by the user
    const BOOL result = CQvDialog::OnInitDialog();
    m_bUpdating = 0;
    return result;
}

void CDialIconScale::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SCALE_WIDTH, m_nWidth);
    DDV_MinMaxInt(pDX, m_nWidth, 1, 4096);
    DDX_Text(pDX, IDC_SCALE_HEIGHT, m_nHeight);
    DDV_MinMaxInt(pDX, m_nHeight, 1, 4096);
    DDX_Check(pDX, IDC_SCALE_KEEP_RATIO, m_bKeepRatio);
    if (!pDX->m_bSaveAndValidate) {
        ::SendDlgItemMessageW(m_hWnd, IDC_SCALE_WIDTH_SPIN, UDM_SETRANGE32, 1, 4096);
        ::SendDlgItemMessageW(m_hWnd, IDC_SCALE_HEIGHT_SPIN, UDM_SETRANGE32, 1, 4096);
    }
}

void CDialIconScale::WriteSide(int id, int value)
{
    // Writing one side raises its EN_CHANGE, which would recompute the side being typed and
    // overwrite it. The flag stops that echo.
    m_bUpdating = 1;
    ::SetDlgItemInt(m_hWnd, id, static_cast<UINT>(value), FALSE);
    m_bUpdating = 0;
}

BOOL CDialIconScale::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    const bool keep = ::IsDlgButtonChecked(m_hWnd, IDC_SCALE_KEEP_RATIO) == BST_CHECKED;
    // Ticking Keep Aspect Ratio counts as a change of width: the width stays and the height is
    // fitted to it.
    const bool widthChanged = (code == EN_CHANGE && id == IDC_SCALE_WIDTH) ||
                              (code == BN_CLICKED && id == IDC_SCALE_KEEP_RATIO);
    if ((widthChanged || (code == EN_CHANGE && id == IDC_SCALE_HEIGHT)) && keep && !m_bUpdating && m_ratio > 0) {
        const double side = static_cast<double>(::GetDlgItemInt(m_hWnd, widthChanged ? IDC_SCALE_WIDTH : IDC_SCALE_HEIGHT,
                                                                nullptr, FALSE));
        // Adding 0.5 makes the truncating cast round to nearest. Opened at 48 x 32 the ratio is
        // 1.5, so width 100 gives 66.67 + 0.5 and height 67. An empty edit reads as 0 and writes
        // 0, which the range check on OK refuses.
        const double other = widthChanged ? side / m_ratio + 0.5 : side * m_ratio + 0.5;
        // a side far past the limit stays far past it (the check on OK refuses it) without
        // overflowing the conversion
        const int value = other > 1e7 ? 10000000 : static_cast<int>(other);
        WriteSide(widthChanged ? IDC_SCALE_HEIGHT : IDC_SCALE_WIDTH, value);
        return TRUE;
    }
    return CQvDialog::OnCommand(wParam, lParam);
}

namespace {

// Previews write straight into the caller's block, so a dialog run here may build at most four
// entries. After Cancel the block keeps the last previewed values and preview is unchanged.
template <class Dialog>
BOOL RunAdjustment(Dialog& dialog, CWnd* target, int32_t block[4], BOOL& preview)
{
    dialog.m_pParams = block;
    dialog.m_hTarget = target ? target->m_hWnd : nullptr;
    dialog.m_bPreview = preview ? 1 : 0;
    if (dialog.DoModal() != IDOK) return FALSE;
    preview = dialog.m_bPreview ? TRUE : FALSE;
    return TRUE;
}

}  // namespace

BOOL RunBitmapAdjustmentDialog(int effect, CWnd* target, int32_t block[4], BOOL& preview)
{
    switch (effect) {
    case kEffectHueSaturation: {
        CDialIconAdjustHueSaturation dialog;
        if (!RunAdjustment(dialog, target, block, preview)) return FALSE;
        // The members are copied out even though previews filled the block, because with Preview
        // clear, or with no target, it does not hold the chosen values.
        block[0] = dialog.m_nHue;
        block[1] = dialog.m_nSaturation;
        block[2] = dialog.m_nBrightness;
        block[3] = dialog.m_bColorize ? 1 : 0;
        return TRUE;
    }
    case kEffectBrightnessContrast: {
        CDialIconAdjustBrightnessContrast dialog;
        if (!RunAdjustment(dialog, target, block, preview)) return FALSE;
        // Only the first two entries belong to this effect; the rest of the block stays as the
        // caller left it.
        block[0] = dialog.m_nBrightness;
        block[1] = dialog.m_nContrast;
        return TRUE;
    }
    case kEffectOpacity: {
        CDialIconAdjustOpacity dialog;
        if (!RunAdjustment(dialog, target, block, preview)) return FALSE;
        block[0] = dialog.m_nOpacity;
        return TRUE;
    }
    default:
        return FALSE;
    }
}
