// The colour field and the pieces every picker window shares: frames and arrows, the memory
// canvas and the creation over a placeholder.
#include "ui/ColorPickerWindows.h"
#include "ui/ColorPickerDialog.h"
#include "ui/ColorPickerMath.h"
#include "common/DrawPrimitives.h"
#include "globals/AppGlobals.h"
#include <algorithm>
#include <cmath>

// ----- frames and arrows

void GTDrawHelper::DrawFrame(HDC dc, const RECT& rect)
{
    DrawFrame(dc, rect.left, rect.top, rect.right, rect.bottom);
}

// The second frame lies one pixel outside the given rectangle on every side, so callers must leave
// that margin.
void GTDrawHelper::DrawFrame(HDC dc, int left, int top, int right, int bottom)
{
    FrameSolidRect(dc, RECT{left, top, right, bottom}, RGB(255, 255, 255));
    FrameSolidRect(dc, RECT{left - 1, top - 1, right + 1, bottom + 1}, ThemeColors.clrControlBack);
}

// Draws a five-cornered arrow with its tip at (x, y): direction 1 points left with the body to the
// right, 3 points right with the body to the left, and others draw nothing. With size 5 the body
// reaches 6 pixels from the tip and 4 pixels above and below it.
void GTDrawHelper::DrawArrow(HDC dc, int x, int y, int direction, int size, COLORREF pen, COLORREF fill)
{
    const int d = size - 1;
    POINT points[5];
    if (direction == 1) {
        points[0] = {x, y};
        points[1] = {x + d, y + d};
        points[2] = {x + size + 1, y + d};
        points[3] = {x + size + 1, y - d};
        points[4] = {x + d, y - d};
    } else if (direction == 3) {
        points[0] = {x, y};
        points[1] = {x - d, y - d};
        points[2] = {x - size - 1, y - d};
        points[3] = {x - size - 1, y + d};
        points[4] = {x - d, y + d};
    } else {
        return;
    }
    HPEN penObject = CreatePen(PS_SOLID, 0, pen);
    HBRUSH brush = CreateSolidBrush(fill);
    HGDIOBJ oldPen = SelectObject(dc, penObject);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Polygon(dc, points, 5);
    // The pen and brush must be out of the DC before they are deleted.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(penObject);
    DeleteObject(brush);
}

// ----- the memory canvas

BOOL PickerCanvas::Resize(int width, int height)
{
    // The old canvas goes first, so a failure below leaves an empty one with a null DC, which the
    // Paint methods test for. Nothing drawn earlier survives a resize.
    Release();
    if (width <= 0 || height <= 0) return FALSE;
    BITMAPINFO bi = Dib32Info(width, height);   // bottom-up
    HDC screen = ::GetDC(nullptr);
    void* bits = nullptr;
    m_bitmap = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_dc = m_bitmap ? CreateCompatibleDC(screen) : nullptr;
    ::ReleaseDC(nullptr, screen);
    if (!m_bitmap || !m_dc) {
        Release();
        return FALSE;
    }
    m_oldBitmap = SelectObject(m_dc, m_bitmap);
    // The pixels belong to the DIB section, so this pointer is valid only until Release deletes
    // the bitmap.
    m_bits = static_cast<DWORD*>(bits);
    m_width = width;
    m_height = height;
    return TRUE;
}

void PickerCanvas::Release()
{
    // A bitmap cannot be deleted while selected, so the DC gets its first bitmap back before both
    // are destroyed. Clearing the fields makes a second call harmless.
    if (m_dc) {
        SelectObject(m_dc, m_oldBitmap);
        DeleteDC(m_dc);
    }
    if (m_bitmap) DeleteObject(m_bitmap);
    m_dc = nullptr;
    m_bitmap = nullptr;
    m_oldBitmap = nullptr;
    m_bits = nullptr;
    m_width = m_height = 0;
}

// ----- creation over a placeholder

BOOL CreatePickerWindowOver(CWnd& window, LPCWSTR name, CWnd* dialog, int placeholderId)
{
    // Fails without a dialog or placeholder. The new window takes the placeholder's rectangle and
    // id, and the placeholder itself stays.
    HWND placeholder = dialog ? ::GetDlgItem(dialog->m_hWnd, placeholderId) : nullptr;
    if (!placeholder) return FALSE;
    RECT rect = {};
    ::GetWindowRect(placeholder, &rect);
    ::MapWindowPoints(nullptr, dialog->m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    // Without CS_DBLCLKS Windows would send no double-click messages, and the field and slider use
    // them for OK. There is no background brush, as Paint covers the whole client area.
    LPCWSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)), nullptr);
    if (!window.CreateEx(0, cls, name, WS_CHILD | WS_VISIBLE, rect, dialog, placeholderId)) return FALSE;
    // in the placeholder's place of the tab order, and found first by its id
    HWND previous = ::GetWindow(placeholder, GW_HWNDPREV);
    ::SetWindowPos(window.m_hWnd, previous ? previous : HWND_TOP, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return TRUE;
}

// ----- what the picker windows share

IMPLEMENT_DYNAMIC(GTPickerWnd, CWnd)

BEGIN_MESSAGE_MAP(GTPickerWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_GETDLGCODE()
    ON_WM_SYSCOLORCHANGE()
    ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
END_MESSAGE_MAP()

HDC GTPickerWnd::PrepareCanvas()
{
    RECT client = {};
    GetClientRect(&client);
    // The canvas is rebuilt only when the client size changed. An empty client area gives a null
    // DC, and the callers then draw nothing.
    if (!m_canvas.Dc() || m_canvas.Width() != client.right || m_canvas.Height() != client.bottom)
        m_canvas.Resize(client.right, client.bottom);
    return m_canvas.Dc();
}

void GTPickerWnd::ShowCanvas(HDC dc) const
{
    BitBlt(dc, 0, 0, m_canvas.Width(), m_canvas.Height(), m_canvas.Dc(), 0, 0, SRCCOPY);
}

void GTPickerWnd::PostOkToDialog() const
{
    // Posted, not sent, so the mouse handler returns before the dialog acts on IDOK.
    if (HWND parent = ::GetParent(m_hWnd)) ::PostMessageW(parent, WM_COMMAND, IDOK, 0);
}

void GTPickerWnd::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    Paint(dc);
    ::EndPaint(m_hWnd, &ps);
}

LRESULT GTPickerWnd::OnPrintClient(WPARAM wParam, LPARAM)
{
    // The sender supplies the DC in wParam, so the same drawing runs without BeginPaint.
    Paint(reinterpret_cast<HDC>(wParam));
    return 0;
}

BOOL GTPickerWnd::OnEraseBkgnd(CDC*)
{
    // Reporting the background as erased avoids flicker; the canvas is copied over the whole area
    // anyway.
    return TRUE;
}

UINT GTPickerWnd::OnGetDlgCode()
{
    // Without these codes the dialog's keyboard handling would take the arrow keys to move the
    // focus, and OnKeyDown would not see them.
    return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
}

void GTPickerWnd::OnSysColorChange()
{
    Invalidate(FALSE);
}

// ----- the colour field

IMPLEMENT_DYNAMIC(GTColorSelectorWnd, GTPickerWnd)

BEGIN_MESSAGE_MAP(GTColorSelectorWnd, GTPickerWnd)
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_MBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_MBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_KEYDOWN()
    ON_WM_SETCURSOR()
    ON_WM_CAPTURECHANGED()
    ON_MESSAGE(WM_QV_COLORPICKERUPDATE, OnPickerUpdate)
END_MESSAGE_MAP()

GTColorSelectorWnd::GTColorSelectorWnd() : m_cursor(g_colorFieldCursor) {}

void GTColorSelectorWnd::SetMode(int model)
{
    // The low seven bits are the model. Bit 0x80 here forces the reset even when the model stays
    // the same: 0x83 starts model 3 afresh, while 3 alone returns early if it is already set.
    const int m = model & 0x7F;
    if (m > 5) return;
    if (m == m_model && !(model & 0x80)) return;
    m_model = m;
    // The old components mean something else in the new model, so all restart at 0. Nobody is
    // notified; a caller that wants to keep the colour has to set it again.
    m_z = m_x = m_y = 0;
    const ColorModelRanges ranges = ColorModelRangesOf(m);
    m_xMax = ranges.xMax;
    m_yMax = ranges.yMax;
    m_color = GetColor();
    m_redraw = TRUE;
    if (m_hWnd) Invalidate(FALSE);
}

BOOL GTColorSelectorWnd::SetColor(COLORREF color)
{
    if (m_model < 0) return FALSE;
    int z = 0, x = 0, y = 0;
    // The top byte of a COLORREF is not part of the colour and is masked off.
    ComponentsOfColor(m_model, color & 0xFFFFFF, z, x, y);
    if (z == m_z && x == m_x && y == m_y) return FALSE;
    if (z != m_z) m_redraw = TRUE;
    m_z = z;
    m_x = x;
    m_y = y;
    // m_color is rebuilt from the rounded components rather than copied from the argument, so it
    // always matches the marker and slider.
    m_color = GetColor();
    NotifyColorChanged(m_color);
    if (m_hWnd) Invalidate(FALSE);
    return TRUE;
}

COLORREF GTColorSelectorWnd::GetColor() const
{
    return ColorOfComponents(m_model, m_z, m_x, m_y);
}

// Passes the field's state to the slider, the well, the dialog's edits and the owner window. The
// slider answers through SetValue, which does not notify, so the exchange ends there.
void GTColorSelectorWnd::NotifyColorChanged(COLORREF color)
{
    // The record lives on the stack. That works because SendMessage returns only after the
    // receiver is done; a receiver must not keep the pointer. The owner's message is posted, so it
    // carries the colour itself.
    ColorPickerUpdate record = {m_hWnd, m_hWnd ? GetDlgCtrlID() : 0, static_cast<int>(color)};
    const LPARAM lParam = reinterpret_cast<LPARAM>(&record);
    if (m_slider && m_slider->m_hWnd) m_slider->SendMessage(WM_QV_COLORPICKERUPDATE, record.controlId, lParam);
    if (m_well && m_well->m_hWnd) m_well->SendMessage(WM_QV_COLORPICKERUPDATE, record.controlId, lParam);
    if (m_dialog) {
        m_dialog->UpdateEdits();
        if (m_dialog->m_ownerWindow && ::IsWindow(m_dialog->m_ownerWindow))
            ::PostMessageW(m_dialog->m_ownerWindow, WM_QV_COLORPICKERPREVIEW, color, 0);
    }
}

void GTColorSelectorWnd::MoveTo(int x, int y)
{
    // Callers may pass values beyond the range. Left at x = 0 asks for -1, is clamped back to 0
    // and stops at the next test without a notification.
    x = std::clamp(x, 0, m_xMax);
    y = std::clamp(y, 0, m_yMax);
    if (x == m_x && y == m_y) return;
    m_x = x;
    m_y = y;
    Invalidate(FALSE);
    m_color = GetColor();
    NotifyColorChanged(m_color);
}

void GTColorSelectorWnd::Paint(HDC dc)
{
    HDC mem = PrepareCanvas();
    if (!mem) return;
    const int w = m_canvas.Width(), h = m_canvas.Height();
    const COLORREF frame = g_darkMode ? RGB(0xB4, 0xB4, 0xB4) : RGB(255, 255, 255);
    FillSolidRect(mem, RECT{0, 0, w, h}, frame);
    m_draw.DrawFrame(mem, 2, 2, w - 1, h - 1);
    // GDI may still hold batched drawing for this bitmap; it has to finish before the gradient is
    // written straight into the pixels.
    GdiFlush();
    const RECT& f = m_fieldRect;
    if (f.right > f.left && f.bottom > f.top && m_model >= 0)
        FillFieldGradient(m_canvas.Row(f.bottom - 1) + f.left, w, f.right - f.left, f.bottom - f.top, m_model, m_z);
    // the marker, clipped to the field
    if (m_model >= 0 && m_xMax > 0 && m_yMax > 0) {
        // Multiplying before dividing keeps the integer result exact enough: 500 of 1000 on a
        // field 200 wide is 100 pixels in. y counts upwards from the bottom edge.
        const int cx = f.left + (f.right - f.left) * m_x / m_xMax;
        const int cy = f.bottom - (f.bottom - f.top) * m_y / m_yMax;
        // The marker turns black once any channel reaches 128 and is white on darker colours.
        const int largest = std::max<int>(GetRValue(m_color), std::max<int>(GetGValue(m_color), GetBValue(m_color)));
        const int saved = SaveDC(mem);
        IntersectClipRect(mem, f.left, f.top, f.right, f.bottom);
        HPEN pen = CreatePen(PS_SOLID, 1, largest >= 128 ? RGB(0, 0, 0) : RGB(255, 255, 255));
        SelectObject(mem, pen);
        // Equal start and end points make Arc draw the full circle, 11 pixels across and centred
        // on (cx, cy). Unlike Ellipse it fills nothing, so the chosen colour stays visible inside.
        Arc(mem, cx - 5, cy - 5, cx + 6, cy + 6, cx + 6, cy, cx + 6, cy);
        // Restoring also takes the pen out of the DC, so it must come before DeleteObject.
        RestoreDC(mem, saved);
        DeleteObject(pen);
    }
    ShowCanvas(dc);
    m_redraw = FALSE;
}

void GTColorSelectorWnd::OnSize(UINT, int cx, int cy)
{
    m_clientRect = {0, 0, cx, cy};
    // The margin holds the frames drawn by Paint. A very small window turns the rectangle inside
    // out, which Paint and OnMouseMove check for.
    m_fieldRect = {3, 3, cx - 3, cy - 3};
    m_redraw = TRUE;
}

void GTColorSelectorWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!::PtInRect(&m_fieldRect, point)) return;
    SetFocus();
    // Capture keeps the moves coming when the mouse leaves the window; OnMouseMove then clamps
    // them to the edge. Calling it below makes the click itself choose a colour.
    SetCapture();
    m_dragging = TRUE;
    OnMouseMove(nFlags, point);
}

void GTColorSelectorWnd::OnMButtonDown(UINT nFlags, CPoint point)
{
    OnLButtonDown(nFlags, point);
}

void GTColorSelectorWnd::OnMouseMove(UINT, CPoint point)
{
    if (!m_dragging) return;
    const RECT& f = m_fieldRect;
    if (f.right <= f.left || f.bottom <= f.top) return;
    // The right and bottom edges are included, so that the full maximum of x and the 0 of y can be
    // reached.
    const int px = std::clamp<int>(point.x, f.left, f.right);
    const int py = std::clamp<int>(point.y, f.top, f.bottom);
    // Rounding up offsets the truncation in Paint: 100 of 200 pixels with a maximum of 255 gives
    // 128, and 128 * 200 / 255 is 100 again.
    const int x = static_cast<int>(std::ceil(static_cast<double>(px - f.left) * m_xMax / (f.right - f.left)));
    const int y = static_cast<int>(std::ceil(static_cast<double>(f.bottom - py) * m_yMax / (f.bottom - f.top)));
    MoveTo(x, y);
}

void GTColorSelectorWnd::OnLButtonUp(UINT, CPoint)
{
    // Tested before the release, because ReleaseCapture sends WM_CAPTURECHANGED and that handler
    // clears the flag. The colour is announced once more even if the mouse never moved.
    if (!m_dragging) return;
    ::ReleaseCapture();
    m_dragging = FALSE;
    m_color = GetColor();
    NotifyColorChanged(m_color);
}

// A drag started with the middle button ends with it too, or the field would follow the mouse
// until the next left click.
void GTColorSelectorWnd::OnMButtonUp(UINT nFlags, CPoint point)
{
    OnLButtonUp(nFlags, point);
}

void GTColorSelectorWnd::OnCaptureChanged(CWnd*)
{
    // Another window can take the capture in mid-drag; without this the field would go on
    // following the mouse with no button held.
    m_dragging = FALSE;
}

void GTColorSelectorWnd::OnLButtonDblClk(UINT, CPoint)
{
    PostOkToDialog();
}

void GTColorSelectorWnd::OnKeyDown(UINT nChar, UINT, UINT)
{
    if (m_dragging) return;
    int x = m_x, y = m_y;
    switch (nChar) {
    // Page Up, Page Down, End and Home jump to the upper right, lower right, lower left and upper
    // left corners. Arrows move one unit, and MoveTo clamps the result.
    case VK_PRIOR: x = m_xMax, y = m_yMax; break;
    case VK_NEXT: x = m_xMax, y = 0; break;
    case VK_END: x = 0, y = 0; break;
    case VK_HOME: x = 0, y = m_yMax; break;
    case VK_LEFT: --x; break;
    case VK_RIGHT: ++x; break;
    case VK_UP: ++y; break;
    case VK_DOWN: --y; break;
    default: return;
    }
    MoveTo(x, y);
}

BOOL GTColorSelectorWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(m_cursor ? m_cursor : ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
    return TRUE;
}

LRESULT GTColorSelectorWnd::OnPickerUpdate(WPARAM, LPARAM)
{
    if (!m_slider) return 0;
    // The message's parameters are ignored and the slider is read directly, so it must store its
    // position before notifying. With bit 0x80 positions run against values: position 0 of a hue
    // slider means 3599.
    const int z = (m_slider->m_mode & 0x80) ? m_slider->m_max - m_slider->m_pos : m_slider->m_pos;
    // A value beyond this model's range is dropped, for example 3599 from a hue slider while the
    // field's slider component ends at 255.
    if (m_model < 0 || z < 0 || z > ColorModelRangesOf(m_model).zMax) return 0;
    m_z = z;
    m_redraw = TRUE;
    m_color = GetColor();
    NotifyColorChanged(m_color);
    Invalidate(FALSE);
    return 0;
}
