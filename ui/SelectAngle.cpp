/*
 * Turns mouse drags on a dial into an angle and reports it to the parent. The mouse handlers store
 * the point, compute m_angle from it and the Shift key, invalidate the button and then notify, so
 * the parent hears the same angle that the next painting shows. Moves, releases and key presses
 * change the angle only while m_dragging is set. The animation class only supplies a white
 * background.
 */
#include "ui/SelectAngle.h"
#include "common/DrawPrimitives.h"
#include "image/codecs/ResourceImages.h"
#include "globals/AppGlobals.h"
#include <cmath>

IMPLEMENT_DYNAMIC(CSelectAngle, CButton)
IMPLEMENT_DYNAMIC(CAnimLookInFolder, CAnimateCtrl)

BEGIN_MESSAGE_MAP(CSelectAngle, CButton)
    ON_WM_SETCURSOR()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
END_MESSAGE_MAP()

CSelectAngle::CSelectAngle()
{
    // Without the picture m_dial stays empty and DrawItem draws the needle alone.
    if (HBITMAP dial = LoadPngResourceByNameToBitmap(u"UISELECTANGLE")) m_dial.Attach(dial);
    m_needlePen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
}

int CSelectAngle::AngleFromPoint(int x, int y, int width, int height, bool snap)
{
    const int dx = x - width / 2;
    // Client y grows downwards, so the difference is reversed to make angles run
    // counter-clockwise.
    const int dy = height / 2 - y;
    // The centre has no direction and counts as 0.
    if (dx == 0 && dy == 0) return 0;
    int angle = static_cast<int>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 57.29577951308232);
    if (snap) {
        // Moving 7 away from zero before the truncating division rounds to the nearest multiple:
        // 22 becomes 29 and then 15, 23 becomes 30, and -23 becomes -30.
        angle += angle > 0 ? 7 : (angle < 0 ? -7 : 0);
        angle = angle / 15 * 15;
        // -173 snaps to -180, the same direction as 180, and only 180 belongs to the range.
        if (angle == -180) angle = 180;
    }
    return angle;
}

void CSelectAngle::ComputeAngle()
{
    const bool shift = (::GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
    m_angle = AngleFromPoint(m_lastX, m_lastY, m_dialWidth, m_dialHeight, shift);
}

void CSelectAngle::Notify(UINT message)
{
    if (CWnd* parent = GetParent())
        parent->SendMessage(message, reinterpret_cast<WPARAM>(m_hWnd), static_cast<LPARAM>(m_angle));
}

BOOL CSelectAngle::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(::LoadCursorW(nullptr, IDC_CROSS));
    return TRUE;
}

BOOL CSelectAngle::OnEraseBkgnd(CDC* pDC)
{
    CRect r;
    GetClientRect(&r);
    FillSolidRect(pDC, r, ThemeColors.clrDialogBack);
    return TRUE;
}

void CSelectAngle::OnLButtonDown(UINT, CPoint point)
{
    // Key messages go to the window with the focus, so Shift can act during the drag only if the
    // button has it.
    SetFocus();
    m_lastX = point.x;
    m_lastY = point.y;
    m_dragging = TRUE;
    ComputeAngle();
    Invalidate(TRUE);
    // The capture keeps moves and the release coming when the pointer leaves the button; the
    // points may then be negative or beyond the dial.
    SetCapture();
    Notify(WM_QV_ANGLECHANGING);
}

void CSelectAngle::OnMouseMove(UINT, CPoint point)
{
    if (!m_dragging) return;
    m_lastX = point.x;
    m_lastY = point.y;
    ComputeAngle();
    Invalidate(TRUE);
    Notify(WM_QV_ANGLECHANGING);
}

void CSelectAngle::OnLButtonUp(UINT, CPoint point)
{
    if (!m_dragging) return;
    m_dragging = FALSE;
    ::ReleaseCapture();
    m_lastX = point.x;
    m_lastY = point.y;
    ComputeAngle();
    Invalidate(TRUE);
    Notify(WM_QV_ANGLECHANGED);
}

void CSelectAngle::OnKeyDown(UINT, UINT, UINT)
{
    // pressing or releasing Shift snaps or unsnaps the needle at once
    if (m_dragging) {
        ComputeAngle();
        Invalidate(TRUE);
        Notify(WM_QV_ANGLECHANGING);
    }
    // Default passes on the message being handled, so a WM_KEYUP that comes through OnKeyUp is
    // still forwarded as a WM_KEYUP.
    Default();
}

void CSelectAngle::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    OnKeyDown(nChar, nRepCnt, nFlags);
}

void CSelectAngle::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    HDC hdc = lpDrawItemStruct->hDC;
    const RECT& item = lpDrawItemStruct->rcItem;
    int saved = ::SaveDC(hdc);
    if (m_dial.GetSafeHandle()) {
        HDC memory = ::CreateCompatibleDC(hdc);
        HGDIOBJ old = ::SelectObject(memory, m_dial.GetSafeHandle());
        ::BitBlt(hdc, item.left, item.top, m_dialWidth, m_dialHeight, memory, 0, 0, SRCCOPY);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
    }
    const int cx = m_dialWidth / 2;
    const int cy = m_dialHeight / 2;
    const double a = m_angle * 3.141592653589793 / 180.0;
    // The needle ends 2 pixels short of half the size: on a 47 pixel dial, 0 degrees ends at (44,
    // 23) and 90 degrees at (23, 2).
    const int x = cx + static_cast<int>(std::cos(a) * (m_dialWidth / 2 - 2));
    const int y = cy - static_cast<int>(std::sin(a) * (m_dialHeight / 2 - 2));
    ::SelectObject(hdc, m_needlePen.GetSafeHandle());
    ::MoveToEx(hdc, cx, cy, nullptr);
    ::LineTo(hdc, x, y);
    ::LineTo(hdc, cx, cy);
    ::RestoreDC(hdc, saved);
}

BEGIN_MESSAGE_MAP(CAnimLookInFolder, CAnimateCtrl)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CAnimLookInFolder::OnEraseBkgnd(CDC* pDC)
{
    // white in both themes, like the animation's own frames
    CRect r;
    GetClientRect(&r);
    ::PatBlt(pDC->GetSafeHdc(), r.left, r.top, r.Width(), r.Height(), WHITENESS);
    return TRUE;
}
