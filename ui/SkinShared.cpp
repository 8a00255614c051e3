/*
 * Gives the skinned controls their common cursor, colours, fonts, text measuring and hover
 * handling. The cursor and fonts are shared handles with a fallback when the first choice is
 * missing. TrackHover keeps its state in the caller's flag and ties it to the mouse capture.
 */
#include "ui/SkinShared.h"
#include "fx/fx.h"
#include "resources/skin_ids.h"
#include "globals/AppGlobals.h"

HCURSOR EnsureHandCursor()
{
    if (!g_handCursor) {
        // the language module first, then the program
        g_handCursor = ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDC_QV_HAND));
        if (!g_handCursor) g_handCursor = ::LoadCursorW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDC_QV_HAND));
    }
    return g_handCursor;
}

BOOL SetHandCursor()
{
    if (HCURSOR hand = EnsureHandCursor()) ::SetCursor(hand);
    // TRUE even without a cursor, which ends the handling of WM_SETCURSOR and leaves the present
    // cursor showing.
    return TRUE;
}

COLORREF StaticBackColor(BOOL belowBand)
{
    return belowBand ? ThemeColors.clrHeaderBack : ThemeColors.clrDialogBack;
}

COLORREF LightenLinkColor(COLORREF color)
{
    // In whole numbers 0 becomes 56, 90 becomes 126 and 255 stays 255, so no channel overflows.
    auto lighten = [](int c) { return (c * 7 + 510) / 9; };
    return RGB(lighten(GetRValue(color)), lighten(GetGValue(color)), lighten(GetBValue(color)));
}

HFONT SkinUiFont()
{
    return g_uiFont09 ? g_uiFont09 : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

HFONT SkinWindowFont(HWND window)
{
    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0));
    return font ? font : SkinUiFont();
}

CSize MeasureTextLine(HFONT font, LPCWSTR text, int length, UINT extraFlags)
{
    // one DC a thread, kept for the run: text metrics of a memory DC are the screen's
    static thread_local HDC measure = nullptr;
    if (!measure) measure = ::CreateCompatibleDC(nullptr);
    if (!measure || !text) return CSize(0, 0);
    // The old font is put back afterwards, because a font still selected in the kept DC could not
    // be deleted by its owner.
    const HGDIOBJ old = ::SelectObject(measure, font ? font : SkinUiFont());
    RECT extent = {0, 0, 0, 0};
    ::DrawTextW(measure, text, length, &extent, DT_SINGLELINE | DT_CALCRECT | extraFlags);
    ::SelectObject(measure, old);
    return CSize(extent.right - extent.left, extent.bottom - extent.top);
}

UINT StaticAlignFlags(HWND window)
{
    // The type is one number within the mask, not separate bits, so it is compared whole.
    switch (::GetWindowLongW(window, GWL_STYLE) & SS_TYPEMASK) {
    case SS_CENTER: return DT_CENTER;
    case SS_RIGHT: return DT_RIGHT;
    default: return 0;
    }
}

void RepaintNow(HWND window)
{
    ::InvalidateRect(window, nullptr, TRUE);
    ::UpdateWindow(window);
}

void TrackHover(CWnd* control, CPoint clientPoint, BOOL& hover, bool captureEachMove)
{
    CPoint screen = clientPoint;
    control->ClientToScreen(&screen);
    CRect window;
    control->GetWindowRect(&window);
    if (window.PtInRect(screen)) {
        if (!hover) {
            if (!captureEachMove) control->SetCapture();
            // Set before the repaint, which paints at once and may read the flag, as
            // CQvUrl::OnPaint does.
            hover = TRUE;
            RepaintNow(control->m_hWnd);
        }
        if (captureEachMove) control->SetCapture();
    } else if (hover) {
        hover = FALSE;
        ::ReleaseCapture();
        RepaintNow(control->m_hWnd);
    }
}
