// The colour picker's slider: the model's third component as a vertical gradient with an arrow
// on each side at the current position.
#include "ui/ColorPickerWindows.h"
#include "ui/ColorPickerMath.h"
#include "common/DrawPrimitives.h"
#include "globals/AppGlobals.h"
#include <algorithm>

IMPLEMENT_DYNAMIC(GTColorSliderWnd, GTPickerWnd)

BEGIN_MESSAGE_MAP(GTColorSliderWnd, GTPickerWnd)
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_KEYDOWN()
    ON_WM_CAPTURECHANGED()
    ON_MESSAGE(WM_QV_COLORPICKERUPDATE, OnPickerUpdate)
END_MESSAGE_MAP()

void GTColorSliderWnd::SetMode(int mode)
{
    m_mode = mode;
    const int model = Model();
    m_min = 0;
    m_max = ColorModelRangesOf(model).zMax;
    const bool rgb = model <= 2;
    // In the HSB models 10 units are one degree or one percent, and the large step is ten of them.
    m_smallStep = rgb ? 1 : 10;
    m_largeStep = rgb ? 10 : 100;
    // Either way the slider starts at value 0, as the field does after its own SetMode: with bit
    // 0x80 in model 0 the position is 255, and 255 - 255 = 0.
    m_pos = (mode & 0x80) ? m_max : m_min;
    // -1 marks the field's components as not yet known. It differs from every valid value, so the
    // first update from the field registers as a change.
    m_first = m_second = -1;
    if (m_hWnd) Invalidate(FALSE);
}

void GTColorSliderWnd::SetValue(int value)
{
    // Turns a component value into a position, which bit 0x80 reverses. Unlike SetPosition this
    // never notifies, which keeps field and slider from answering each other endlessly.
    const int position = std::clamp((m_mode & 0x80) ? m_max - value : value, m_min, m_max);
    if (position == m_pos) return;
    m_pos = position;
    if (m_hWnd) Invalidate(FALSE);
}

void GTColorSliderWnd::NotifyValueChanged(int position)
{
    const int id = m_hWnd ? GetDlgCtrlID() : 0;
    ColorPickerUpdate record = {m_hWnd, id, position};
    // The field comes first; without one the parent window gets the message. The position is sent
    // as it stands, not converted to a value.
    HWND target = m_field && m_field->m_hWnd ? m_field->m_hWnd : (m_hWnd ? ::GetParent(m_hWnd) : nullptr);
    if (target) ::SendMessageW(target, WM_QV_COLORPICKERUPDATE, id, reinterpret_cast<LPARAM>(&record));
}

void GTColorSliderWnd::SetPosition(int position, BOOL notify)
{
    position = std::clamp(position, m_min, m_max);
    if (position == m_pos) return;
    // Stored before notifying, because the field reads m_pos from this object during the call.
    m_pos = position;
    if (notify) NotifyValueChanged(m_pos);
    Invalidate(FALSE);
}

// Computes the rectangles and the row buffer that Paint and the mouse handlers rely on, so it has
// to run after each size change.
void GTColorSliderWnd::Layout()
{
    RECT client = {};
    GetClientRect(&client);
    const RECT inner = {2, 2, client.right - 3, client.bottom - 3};
    // Room for an arrow on either side. With an arrow size of 5 and a client 40 wide, the track
    // spans 8 to 31 and the gradient 10 to 29.
    const int side = m_arrowSize + 1;
    m_trackRect = {inner.left + side, inner.top + 3, inner.right - side, inner.bottom - 3};
    m_gradientRect = {m_trackRect.left + 2, m_trackRect.top + 2, m_trackRect.right - 2, m_trackRect.bottom - 2};
    // One entry per gradient row. Without the lower limit of 0, a tiny window's negative height
    // would turn into a huge size_t.
    m_gradient.assign(static_cast<size_t>(std::max<LONG>(0, m_gradientRect.bottom - m_gradientRect.top)), 0);
    PrepareCanvas();
}

void GTColorSliderWnd::Paint(HDC dc)
{
    HDC mem = PrepareCanvas();
    if (!mem) return;
    const int w = m_canvas.Width(), h = m_canvas.Height();
    FillSolidRect(mem, RECT{0, 0, w, h}, ThemeColors.clrDialogBack);
    m_draw.DrawFrame(mem, m_trackRect);
    // The frame must be finished by GDI before the rows are written directly into the bitmap.
    GdiFlush();
    const RECT& g = m_gradientRect;
    const int rows = static_cast<int>(m_gradient.size());
    if (rows > 0 && g.right > g.left) {
        FillSliderGradient(m_gradient.data(), rows, Model(), m_first, m_second);
        // Entry 0 is component value 0 and goes to the bottom row. Bit 0x80 puts value 0 at the
        // highest position, which is the bottom too.
        for (int j = 0; j < rows; ++j) {
            DWORD* row = m_canvas.Row(g.bottom - 1 - j);
            std::fill(row + g.left, row + g.right, m_gradient[j]);
        }
    }
    const int span = m_max - m_min;
    // Position m_min is at the top: 128 of 255 on a gradient 200 high puts the arrows 100 pixels
    // down. An empty range stays at the top instead of dividing by zero.
    const int y = g.top + (span > 0 ? static_cast<int>(static_cast<double>(m_pos - m_min) / span * (g.bottom - g.top)) : 0);
    const COLORREF back = ThemeColors.clrControlBack;
    // The outline is darkened to 7/9 and the fill is mixed five parts white to four parts colour:
    // 90 becomes 70 and 181, while 255 stays 255 in the fill.
    auto shade = [](int c, bool fill) { return fill ? (c * 4 + 1275) / 9 : c * 7 / 9; };
    const COLORREF pen = RGB(shade(GetRValue(back), false), shade(GetGValue(back), false), shade(GetBValue(back), false));
    const COLORREF fill = RGB(shade(GetRValue(back), true), shade(GetGValue(back), true), shade(GetBValue(back), true));
    m_draw.DrawArrow(mem, m_trackRect.left - 2, y, 3, m_arrowSize, pen, fill);
    if (m_arrowsBothSides) m_draw.DrawArrow(mem, m_trackRect.right + 1, y, 1, m_arrowSize, pen, fill);
    ShowCanvas(dc);
}

void GTColorSliderWnd::OnSize(UINT, int, int)
{
    Layout();
}

void GTColorSliderWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    RECT client = {};
    GetClientRect(&client);
    // Wider than the gradient, so a drag can also start on the arrows or the frame.
    const RECT inner = {2, 2, client.right - 2, client.bottom - 2};
    if (!::PtInRect(&inner, point)) return;
    SetFocus();
    SetCapture();
    m_dragging = TRUE;
    OnMouseMove(nFlags, point);
}

void GTColorSliderWnd::OnMouseMove(UINT, CPoint point)
{
    ::SetCursor(::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
    if (!m_dragging) return;
    const RECT& g = m_gradientRect;
    if (g.bottom <= g.top) return;
    // Including the bottom edge makes m_max reachable. The 0.5 below rounds to the nearest
    // position: 100 of 200 pixels in a range of 255 gives 128.
    const int y = std::clamp<int>(point.y, g.top, g.bottom);
    const int position =
        m_min + static_cast<int>(static_cast<double>(y - g.top) / (g.bottom - g.top) * (m_max - m_min) + 0.5);
    if (position == m_pos) return;
    m_pos = position;
    Invalidate(FALSE);
    NotifyValueChanged(m_pos);
}

void GTColorSliderWnd::OnLButtonUp(UINT, CPoint)
{
    // ReleaseCapture clears m_dragging through OnCaptureChanged, so the flag is tested first. The
    // final position is reported even if it did not change.
    if (!m_dragging) return;
    ::ReleaseCapture();
    m_dragging = FALSE;
    NotifyValueChanged(m_pos);
}

void GTColorSliderWnd::OnCaptureChanged(CWnd*)
{
    m_dragging = FALSE;
}

void GTColorSliderWnd::OnLButtonDblClk(UINT, CPoint)
{
    PostOkToDialog();
}

void GTColorSliderWnd::OnKeyDown(UINT nChar, UINT, UINT)
{
    if (m_dragging) return;
    int position = m_pos;
    switch (nChar) {
    // Positions grow downwards, so up and left subtract and Home is the top. With bit 0x80 moving
    // up therefore raises the value. SetPosition clamps a step past either end.
    case VK_PRIOR: position -= m_largeStep; break;
    case VK_NEXT: position += m_largeStep; break;
    case VK_HOME: position = m_min; break;
    case VK_END: position = m_max; break;
    case VK_LEFT:
    case VK_UP: position -= m_smallStep; break;
    case VK_RIGHT:
    case VK_DOWN: position += m_smallStep; break;
    default: return;
    }
    SetPosition(position, TRUE);
}

LRESULT GTColorSliderWnd::OnPickerUpdate(WPARAM, LPARAM)
{
    if (!m_field) return 0;
    const GTColorSelectorWnd& f = *m_field;
    const bool rgb = Model() <= 2;
    // The order FillSliderGradient expects: y then x for the RGB models, x then y for the others.
    const int first = rgb ? f.m_y : f.m_x, firstMax = rgb ? f.m_yMax : f.m_xMax;
    const int second = rgb ? f.m_x : f.m_y, secondMax = rgb ? f.m_xMax : f.m_yMax;
    BOOL changed = FALSE;
    // A component outside its range leaves the previous one in place, and only a real change
    // repaints the gradient.
    if (first >= 0 && first <= firstMax && first != m_first) m_first = first, changed = TRUE;
    if (second >= 0 && second <= secondMax && second != m_second) m_second = second, changed = TRUE;
    if (changed && m_hWnd) Invalidate(FALSE);
    // Needed when the field's colour was set from elsewhere. After the slider's own move the
    // position is already equal, so SetValue returns at once.
    SetValue(f.m_z);
    return 0;
}
