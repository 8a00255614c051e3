/*
 * Keeps the picker's number and hex fields in step with one colour, held by m_selector. Typing
 * runs a change handler that reads the fields, limits the values and passes a colour to
 * DriveColor; UpdateEdits goes the other way and rewrites the fields from the selector. Two flags
 * stop these directions from feeding each other: m_refreshing silences the change handlers during
 * a rewrite, and m_driving protects the field being typed into. OnInitDialog has to create and
 * link the child windows before a colour can be set.
 */
#include "ui/ColorPickerDialog.h"
#include "ui/ColorPickerMath.h"
#include "fx/Dialog.h"
#include "resources/colorpicker_ids.h"
#include "globals/AppGlobals.h"
#include <algorithm>
#include <cwctype>

int CGTColorDialogDlg::s_lastModel = 3;

namespace {

// The edit that has the focus first for each model.
const int kModelEdits[6] = {IDC_CP_RED, IDC_CP_GREEN, IDC_CP_BLUE, IDC_CP_HUE, IDC_CP_SATURATION, IDC_CP_BRIGHTNESS};

// The low end is 0 for each spin control, so only the high end is stored.
struct SpinRange {
    int id, high;
};
// The high ends match the limits applied to typed values; hue stops at 359 because 360 would be
// the same as 0.
const SpinRange kSpinRanges[] = {
    {IDC_CP_HUE_SPIN, 359},  {IDC_CP_SATURATION_SPIN, 100}, {IDC_CP_BRIGHTNESS_SPIN, 100},
    {IDC_CP_RED_SPIN, 255},  {IDC_CP_GREEN_SPIN, 255},      {IDC_CP_BLUE_SPIN, 255},
    {IDC_CP_CYAN_SPIN, 100}, {IDC_CP_MAGENTA_SPIN, 100},    {IDC_CP_YELLOW_SPIN, 100},
    {IDC_CP_BLACK_SPIN, 100},
};

int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

}  // namespace

COLORREF ColorFromHtmlText(LPCWSTR text)
{
    unsigned value = 0;
    int digits = 0;
    // Stopping at six digits keeps value within 24 bits. Null or empty text counts as no digits
    // and gives black.
    for (const char16_t* p = text ? text : u""; *p && digits < 6; ++p) {
        const int d = HexDigit(*p);
        if (d < 0) continue;
        value = value * 16 + static_cast<unsigned>(d);
        ++digits;
    }
    // Short text is filled up, not doubled as in CSS: "#1a2" yields 0x1A2, then 0x1A2000, which is
    // red 26, green 32, blue 0.
    for (; digits < 6; ++digits) value *= 16;
    value = std::min(value, 0xFFFFFFu);
    // COLORREF keeps red in its lowest byte, the reverse of RRGGBB, so the bytes are taken apart
    // and put together again.
    return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

COLORREF ColorFromCmyk(int cyan, int magenta, int yellow, int black)
{
    const double k = std::clamp(black, 0, 100) / 100.0;
    auto channel = [k](int c) {
        // Black covers its share first and the ink acts on the rest. Cyan 50 with black 50 gives
        // 0.5 * 0.5 + 0.5 = 0.75 ink, so red is 0.25 * 255, cut to 63.
        const double ink = std::min(1.0, std::clamp(c, 0, 100) / 100.0 * (1 - k) + k);
        return static_cast<BYTE>(static_cast<int>((1 - ink) * 255));
    };
    return RGB(channel(cyan), channel(magenta), channel(yellow));
}

void CmykFromColor(COLORREF color, int& cyan, int& magenta, int& yellow, int& black)
{
    const double r = GetRValue(color) / 255.0, g = GetGValue(color) / 255.0, b = GetBValue(color) / 255.0;
    const double k = std::min(1 - r, std::min(1 - g, 1 - b));
    double c = 0, m = 0, y = 0;
    // For pure black k is exactly 1 and the divisions would be by zero, so the three inks stay 0.
    if (k != 1) {
        c = (1 - r - k) / (1 - k);
        m = (1 - g - k) / (1 - k);
        y = (1 - b - k) / (1 - k);
    }
    // Fractions are cut off, so the way back is inexact: RGB(255, 128, 0) gives 0, 49, 100, 0,
    // which ColorFromCmyk turns into green 130.
    cyan = static_cast<int>(c * 100);
    magenta = static_cast<int>(m * 100);
    yellow = static_cast<int>(y * 100);
    black = static_cast<int>(k * 100);
}

IMPLEMENT_DYNAMIC(CGTColorDialogDlg, CQvDialog)

BEGIN_MESSAGE_MAP(CGTColorDialogDlg, CQvDialog)
    ON_BN_CLICKED(IDC_CP_MODEL_RED, OnModelRed)
    ON_BN_CLICKED(IDC_CP_MODEL_GREEN, OnModelGreen)
    ON_BN_CLICKED(IDC_CP_MODEL_BLUE, OnModelBlue)
    ON_BN_CLICKED(IDC_CP_MODEL_HUE, OnModelHue)
    ON_BN_CLICKED(IDC_CP_MODEL_SATURATION, OnModelSaturation)
    ON_BN_CLICKED(IDC_CP_MODEL_BRIGHTNESS, OnModelBrightness)
    ON_EN_CHANGE(IDC_CP_RED, OnChangeRgb)
    ON_EN_CHANGE(IDC_CP_GREEN, OnChangeRgb)
    ON_EN_CHANGE(IDC_CP_BLUE, OnChangeRgb)
    ON_EN_CHANGE(IDC_CP_HUE, OnChangeHsb)
    ON_EN_CHANGE(IDC_CP_SATURATION, OnChangeHsb)
    ON_EN_CHANGE(IDC_CP_BRIGHTNESS, OnChangeHsb)
    ON_EN_CHANGE(IDC_CP_CYAN, OnChangeCmyk)
    ON_EN_CHANGE(IDC_CP_MAGENTA, OnChangeCmyk)
    ON_EN_CHANGE(IDC_CP_YELLOW, OnChangeCmyk)
    ON_EN_CHANGE(IDC_CP_BLACK, OnChangeCmyk)
    ON_EN_CHANGE(IDC_CP_HTML, OnChangeHtml)
END_MESSAGE_MAP()

CGTColorDialogDlg::CGTColorDialogDlg() : CQvDialog(IDD_COLOR_PICKER)
{
    // The cursor is kept in a global, so later dialogs reuse the one already loaded.
    if (!g_colorFieldCursor) {
        // the language module first, then the program
        g_colorFieldCursor = ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDC_COLOR_FIELD_CURSOR));
        if (!g_colorFieldCursor)
            g_colorFieldCursor = ::LoadCursorW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDC_COLOR_FIELD_CURSOR));
    }
    m_fieldCursor = g_colorFieldCursor;
    m_selector.m_cursor = m_fieldCursor;
}

void CGTColorDialogDlg::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    // Loading replaces m_model by the remembered model, whatever it held before.
    if (!pDX->m_bSaveAndValidate) m_model = s_lastModel;
    DDX_Radio(pDX, IDC_CP_MODEL_RED, m_model);
    if (pDX->m_bSaveAndValidate) {
        // DDX_Radio stores -1 when no button of the group is checked; such a value must not be
        // remembered.
        if (m_model >= 0 && m_model <= 5) s_lastModel = m_model;
        return;
    }
    for (const SpinRange& range : kSpinRanges)
        SendDlgItemMessage(range.id, UDM_SETRANGE32, 0, range.high);
}

BOOL CGTColorDialogDlg::OnInitDialog()
{
    CQvDialog::OnInitDialog();
    // Comes after the base call, whose data exchange sets m_model. The clamp also keeps the index
    // into kModelEdits valid.
    m_model = std::clamp(m_model, 0, 5);

    CreatePickerWindowOver(m_selector, u"ColorClickWnd", this, IDC_CP_FIELD);
    CreatePickerWindowOver(m_well, u"ColorPreviewWnd", this, IDC_CP_WELL);
    m_slider.m_vertical = TRUE;
    m_slider.m_arrowsBothSides = TRUE;
    CreatePickerWindowOver(m_slider, u"ColorScrollWnd", this, IDC_CP_SLIDER);
    CreatePickerWindowOver(m_recent, u"ColorRecentWnd", this, IDC_CP_RECENT);
    m_recent.LoadColors();

    // The windows reach one another through these pointers, so they are linked before the first
    // SetMode and SetColor.
    m_selector.m_slider = &m_slider;
    m_selector.m_well = &m_well;
    m_selector.m_dialog = this;
    m_slider.m_field = &m_selector;
    m_well.m_field = &m_selector;
    m_recent.m_field = &m_selector;
    m_well.m_oldColor = m_oldColor;
    // OnOK reads this value, so confirming without a change returns the initial colour.
    m_well.m_newColor = m_initialColor;

    m_selector.SetMode(m_model);
    m_slider.SetMode(m_model | 0x80);
    // black leaves the components at the zeros of the new model: tell everyone all the same
    if (!m_selector.SetColor(m_initialColor)) m_selector.NotifyColorChanged(m_selector.GetColor());

    if (CWnd* edit = GetDlgItem(kModelEdits[m_model])) GotoDlgCtrl(edit);
    // FALSE keeps the focus set above; TRUE would let Windows give it to the default control.
    return FALSE;
}

void CGTColorDialogDlg::OnOK()
{
    m_resultColor = m_well.m_newColor;
    m_recent.AddColor(m_resultColor);
    CQvDialog::OnOK();
}

void CGTColorDialogDlg::SelectModel(int model)
{
    m_model = model;
    if (!m_selector.m_hWnd) return;
    // The colour is read before the mode changes and set again afterwards, because the field's
    // components depend on the model.
    const COLORREF color = m_selector.GetColor();
    m_selector.SetMode(model);
    m_slider.SetMode(model | 0x80);
    m_selector.SetColor(color);
}

// These numbers are the radio indices of DDX_Radio and also the order of kModelEdits, so the three
// must stay in step.
void CGTColorDialogDlg::OnModelRed() { SelectModel(0); }
void CGTColorDialogDlg::OnModelGreen() { SelectModel(1); }
void CGTColorDialogDlg::OnModelBlue() { SelectModel(2); }
void CGTColorDialogDlg::OnModelHue() { SelectModel(3); }
void CGTColorDialogDlg::OnModelSaturation() { SelectModel(4); }
void CGTColorDialogDlg::OnModelBrightness() { SelectModel(5); }

// Writing an edit's text from code raises EN_CHANGE just as typing does. Without this test a
// refresh would set the colour again from rounded numbers. The window test covers changes that
// arrive before OnInitDialog has created the field.
BOOL CGTColorDialogDlg::EditsIgnored() const
{
    return m_driving || m_refreshing || !m_selector.m_hWnd;
}

void CGTColorDialogDlg::DriveColor(COLORREF color)
{
    // The flag has to be up during SetColor, so that a refresh made within that call leaves the
    // focused edit alone.
    m_driving = TRUE;
    m_selector.SetColor(color);
    m_driving = FALSE;
}

void CGTColorDialogDlg::OnChangeRgb()
{
    if (EditsIgnored()) return;
    // GetDlgItemInt gives 0 for empty or unreadable text. Reading signed lets "-5" clamp to 0, and
    // 300 becomes 255.
    auto channel = [this](int id) { return std::clamp(static_cast<int>(GetDlgItemInt(id, nullptr, TRUE)), 0, 255); };
    DriveColor(RGB(channel(IDC_CP_RED), channel(IDC_CP_GREEN), channel(IDC_CP_BLUE)));
}

void CGTColorDialogDlg::OnChangeHsb()
{
    if (EditsIgnored()) return;
    const int hue = std::clamp(static_cast<int>(GetDlgItemInt(IDC_CP_HUE, nullptr, TRUE)), 0, 359);
    const int saturation = std::clamp(static_cast<int>(GetDlgItemInt(IDC_CP_SATURATION, nullptr, TRUE)), 0, 100);
    const int brightness = std::clamp(static_cast<int>(GetDlgItemInt(IDC_CP_BRIGHTNESS, nullptr, TRUE)), 0, 100);
    double r = 0, g = 0, b = 0;
    HsbToRgb(hue, saturation / 100.0, brightness / 100.0, r, g, b);
    // Cut off, not rounded: a component of 0.5 becomes 127.
    auto byte = [](double c) { return static_cast<BYTE>(static_cast<int>(c * 255)); };
    DriveColor(RGB(byte(r), byte(g), byte(b)));
}

void CGTColorDialogDlg::OnChangeCmyk()
{
    if (EditsIgnored()) return;
    // No clamp is needed here because ColorFromCmyk limits each value itself.
    auto percent = [this](int id) { return static_cast<int>(GetDlgItemInt(id, nullptr, TRUE)); };
    DriveColor(ColorFromCmyk(percent(IDC_CP_CYAN), percent(IDC_CP_MAGENTA), percent(IDC_CP_YELLOW), percent(IDC_CP_BLACK)));
}

void CGTColorDialogDlg::OnChangeHtml()
{
    if (EditsIgnored()) return;
    CString text;
    GetDlgItemText(IDC_CP_HTML, text);
    DriveColor(ColorFromHtmlText(text));
}

void CGTColorDialogDlg::SetEditText(int id, LPCWSTR text)
{
    HWND edit = ::GetDlgItem(m_hWnd, id);
    if (!edit) return;
    // Otherwise typing "ff" in the HTML field would at once turn into "ff0000" under the user's
    // hands.
    if (m_driving && ::GetFocus() == edit) return;
    CString current;
    GetDlgItemText(id, current);
    // Equal text is not written again, which saves a needless EN_CHANGE and leaves the caret where
    // it is.
    if (current != text) ::SetWindowTextW(edit, text);
}

void CGTColorDialogDlg::UpdateEdits()
{
    if (!m_hWnd) return;
    // The former value is put back at the end, so a nested call does not clear the flag while an
    // outer one is still writing.
    const BOOL wasRefreshing = m_refreshing;
    m_refreshing = TRUE;
    const COLORREF color = m_selector.GetColor();
    const int red = GetRValue(color), green = GetGValue(color), blue = GetBValue(color);
    CString text;
    auto number = [&](int id, int value) {
        text.Format(u"%d", value);
        SetEditText(id, text);
    };
    number(IDC_CP_RED, red);
    number(IDC_CP_GREEN, green);
    number(IDC_CP_BLUE, blue);

    double hue = 0, saturation = 0, brightness = 0;
    RgbToHsb(red / 255.0, green / 255.0, blue / 255.0, hue, saturation, brightness);
    // Hue is in degrees, while saturation and brightness are fractions shown as whole percents;
    // all three are cut off.
    number(IDC_CP_HUE, static_cast<int>(hue));
    number(IDC_CP_SATURATION, static_cast<int>(saturation * 100));
    number(IDC_CP_BRIGHTNESS, static_cast<int>(brightness * 100));

    text.Format(u"%02X%02X%02X", red, green, blue);
    // The hex digits are shown in lower case; ColorFromHtmlText accepts both cases.
    text.MakeLower();
    SetEditText(IDC_CP_HTML, text);

    int cyan, magenta, yellow, black;
    CmykFromColor(color, cyan, magenta, yellow, black);
    number(IDC_CP_CYAN, cyan);
    number(IDC_CP_MAGENTA, magenta);
    number(IDC_CP_YELLOW, yellow);
    number(IDC_CP_BLACK, black);
    m_refreshing = wasRefreshing;
}
