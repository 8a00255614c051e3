// The colour picker's well (new colour over old colour) and its row of recently chosen colours,
// which lives in the settings.
#include "ui/ColorPickerWindows.h"
#include "common/DrawPrimitives.h"
#include "fx/WinApp.h"
#include "resources/colorpicker_ids.h"
#include "globals/AppGlobals.h"
#include "ui/SkinShared.h"
#include <algorithm>

namespace {

// LoadColors and SaveColors must use the same section name, or the saved list is not found again.
const char16_t kSection[] = u"colors";

HCURSOR ArrowCursor()
{
    return ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
}

// Entries are numbered from 1 with two digits, so array slot 0 is stored as RecentColor01 and slot
// 47 as RecentColor48. A change to the format orphans lists already saved.
CString RecentColorKey(int number)
{
    CString key;
    key.Format(u"RecentColor%02d", number);
    return key;
}

}  // namespace

// ----- the well

IMPLEMENT_DYNAMIC(GTColorWellWnd, GTPickerWnd)

BEGIN_MESSAGE_MAP(GTColorWellWnd, GTPickerWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_SETCURSOR()
    ON_MESSAGE(WM_QV_COLORPICKERUPDATE, OnPickerUpdate)
END_MESSAGE_MAP()

void GTColorWellWnd::Paint(HDC dc)
{
    RECT client = {};
    GetClientRect(&client);
    HDC mem = PrepareCanvas();
    if (!mem) return;
    const int w = client.right, h = client.bottom;
    FillSolidRect(mem, client, ThemeColors.clrDialogBack);
    m_draw.DrawFrame(mem, 1, 1, w - 1, h - 1);
    // Both fills meet at h / 2, the same split InLowerHalf tests. With a height of 40 the new
    // colour covers rows 2 to 19 and the old one rows 20 to 37.
    FillSolidRect(mem, RECT{2, 2, w - 2, h / 2}, m_newColor);
    FillSolidRect(mem, RECT{2, h / 2, w - 2, h - 2}, m_oldColor);
    ShowCanvas(dc);
}

BOOL GTColorWellWnd::InLowerHalf(CPoint point) const
{
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    return point.y >= client.bottom / 2 && point.y < client.bottom && point.x >= 0 && point.x < client.right;
}

void GTColorWellWnd::OnLButtonDown(UINT, CPoint point)
{
    // Only the field is set here. m_newColor follows when the field's update message reaches
    // OnPickerUpdate.
    if (InLowerHalf(point) && m_field) m_field->SetColor(m_oldColor);
}

void GTColorWellWnd::OnLButtonDblClk(UINT, CPoint)
{
    SetFocus();
}

BOOL GTColorWellWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    // WM_SETCURSOR carries no mouse position, so it is asked for in screen coordinates and
    // converted.
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    HCURSOR hand = InLowerHalf(point) ? EnsureHandCursor() : nullptr;
    ::SetCursor(hand ? hand : ArrowCursor());
    // TRUE ends the processing of the message; otherwise default handling could set another cursor
    // over this one.
    return TRUE;
}

LRESULT GTColorWellWnd::OnPickerUpdate(WPARAM, LPARAM)
{
    if (!m_field) return 0;
    m_newColor = m_field->m_color;
    Invalidate(FALSE);
    return 0;
}

// ----- the recent colours

IMPLEMENT_DYNAMIC(GTColorRecentWnd, GTPickerWnd)

BEGIN_MESSAGE_MAP(GTColorRecentWnd, GTPickerWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

void GTColorRecentWnd::LoadColors()
{
    // Cleared first, so the list is empty rather than stale when there is no application object.
    m_count = 0;
    CWinApp* app = AfxGetApp();
    if (!app) return;
    const int count = static_cast<int>(app->GetProfileInt(kSection, u"RecentColorsCount", 0));
    // The stored count may hold any number, and m_colors has 48 slots: 100 becomes 48 and -3
    // becomes 0.
    m_count = std::clamp(count, 0, kMaxColors);
    for (int i = 0; i < m_count; ++i)
        m_colors[i] = static_cast<COLORREF>(app->GetProfileInt(kSection, RecentColorKey(i + 1), 0));
}

void GTColorRecentWnd::SaveColors() const
{
    CWinApp* app = AfxGetApp();
    if (!app) return;
    // Entries beyond the count may remain in the settings; LoadColors never reads past the count.
    app->WriteProfileInt(kSection, u"RecentColorsCount", m_count);
    for (int i = 0; i < m_count; ++i) app->WriteProfileInt(kSection, RecentColorKey(i + 1), static_cast<int>(m_colors[i]));
}

void GTColorRecentWnd::AddColor(COLORREF color)
{
    // a colour already listed moves to the front instead of appearing twice, full list or not
    COLORREF* end = m_colors + m_count;
    COLORREF* found = std::find(m_colors, end, color);
    if (found != end) {
        // Closes the gap the colour leaves. Adding C to A B C D gives A B D with a count of 3; the
        // shift and the store below then make it C A B D with a count of 4.
        std::move(found + 1, end, found);
        --m_count;
    }
    // Shifts the whole array one slot right, working from the end because source and target
    // overlap. In a full list the oldest colour drops out here.
    std::move_backward(m_colors, m_colors + kMaxColors - 1, m_colors + kMaxColors);
    m_colors[0] = color;
    m_count = std::min(m_count + 1, kMaxColors);
    SaveColors();
    if (m_hWnd) Invalidate(FALSE);
}

int GTColorRecentWnd::CellSize() const
{
    RECT client = {};
    if (m_hWnd) ::GetClientRect(m_hWnd, &client);
    // A client width of 292 gives (292 - 4) / 24 = 12 pixels. Without a window the width counts as
    // 0 and so does the cell size.
    return std::max<int>(0, (client.right - 4) / kColumns);
}

RECT GTColorRecentWnd::SwatchRect(int index) const
{
    const int cell = CellSize();
    const int column = index % kColumns, row = index / kColumns;
    const int left = 2 + column * cell, top = 2 + row * cell;
    // The extra pixel at left and top keeps neighbours apart. With 12-pixel cells entry 25 is
    // column 1, row 1 and gets {15, 15, 26, 26}, an 11-pixel square.
    return RECT{left + 1, top + 1, left + cell, top + cell};
}

int GTColorRecentWnd::HitTest(CPoint point) const
{
    for (int i = 0; i < m_count; ++i) {
        const RECT r = SwatchRect(i);
        if (::PtInRect(&r, point)) return i;
    }
    return -1;
}

void GTColorRecentWnd::Paint(HDC dc)
{
    RECT client = {};
    GetClientRect(&client);
    HDC mem = PrepareCanvas();
    if (!mem) return;
    const int cell = CellSize();
    const COLORREF back = ThemeColors.clrDialogBack;
    // Multiplies before dividing to keep precision in integers: a channel of 240 becomes 213 in
    // dark mode and 106 in light mode.
    auto panelChannel = [](int c) { return g_darkMode ? c * 8 / 9 : c * 8 / 9 / 2; };
    const COLORREF panelColor = RGB(panelChannel(GetRValue(back)), panelChannel(GetGValue(back)), panelChannel(GetBValue(back)));
    const COLORREF light = g_darkMode ? RGB(0xE6, 0xE6, 0xE6) : RGB(255, 255, 255);
    FillSolidRect(mem, client, back);
    // Two rows of 24 hold the 48 entries, so a larger kMaxColors needs a taller panel here.
    const RECT panel = {2, 2, kColumns * cell + 5, 2 * cell + 5};
    FillSolidRect(mem, panel, panelColor);
    m_draw.DrawFrame(mem, panel);
    for (int i = 0; i < m_count; ++i) {
        RECT r = SwatchRect(i);
        FrameSolidRect(mem, r, light);
        ::InflateRect(&r, -1, -1);
        FillSolidRect(mem, r, m_colors[i]);
    }
    if (m_count == 0) {
        CString text;
        text.LoadString(IDS_NO_RECENT_COLORS);
        RECT r = panel;
        DrawTextInColor(mem, &r, text, g_uiFont09 ? g_uiFont09 : SkinUiFont(), light,
                        DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    ShowCanvas(dc);
}

void GTColorRecentWnd::OnLButtonDown(UINT, CPoint point)
{
    const int index = HitTest(point);
    if (index >= 0 && m_field) m_field->SetColor(m_colors[index]);
}

void GTColorRecentWnd::OnLButtonDblClk(UINT, CPoint point)
{
    // The first click of the pair has already put the colour into the field through OnLButtonDown,
    // so confirming is all that is left.
    if (HitTest(point) < 0) return;
    PostOkToDialog();
}

BOOL GTColorRecentWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    HCURSOR hand = HitTest(point) >= 0 ? EnsureHandCursor() : nullptr;
    ::SetCursor(hand ? hand : ArrowCursor());
    return TRUE;
}

