// Painting, colours, cursor and clicks of a dialog.
#include "ui/QvDialog.h"
#include "common/DarkMode.h"
#include "common/DisplayScale.h"
#include "globals/AppGlobals.h"
#include "ui/DialogPaint.h"

BOOL CQvDialog::OnEraseBkgnd(CDC* pDC)
{
    HDC dc = pDC ? pDC->GetSafeHdc() : nullptr;
    // TRUE tells Windows that the background is done, so the window class brush is not painted
    // over it.
    if (!dc) return TRUE;
    QvDialogLook look;
    ::GetClientRect(m_hWnd, &look.client);
    look.bandLine = m_bandLine;
    look.footerLine = m_footerLine;
    look.makerLogoFooter = m_makerLogoFooter;
    look.decoration = m_decoration;
    look.background = &m_backgroundImage;
    look.logo = &m_logoImage;
    look.makerLogo = &m_makerLogo;
    look.headerTitle = &m_headerTitle;
    if (!m_headerTitle.IsEmpty()) {
        // The rectangle is in dialog units, so the title's left edge follows the dialog font; it
        // starts at 100 instead of 10 to leave room for a logo. Of the mapped result only the left
        // edge is used, as the top is a fixed 16 pixels scaled by the DPI.
        RECT units = {m_logoImage.IsEmpty() ? 10 : 100, 10, 300, 20};
        MapDialogRect(&units);
        look.headerOrigin = {units.left + look.client.left, look.client.top + ScaleByDpi(16)};
    }
    PaintQvDialogBackground(dc, look);
    return TRUE;
}

HBRUSH CQvDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The base handler still runs, but its brush is dropped in favour of the theme's answer.
    CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    return AnswerQvCtlColor(pDC ? pDC->GetSafeHdc() : nullptr, pWnd ? pWnd->GetSafeHwnd() : nullptr, nCtlColor);
}

BOOL CQvDialog::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    bool hand = nHitTest == HTSYSMENU || nHitTest == HTMINBUTTON || nHitTest == HTMAXBUTTON || nHitTest == HTCLOSE ||
                nHitTest == HTHELP;
    if (!hand) {
        POINT pt = {};
        ::GetCursorPos(&pt);
        ::ScreenToClient(m_hWnd, &pt);
        hand = HitTestRegion(pt.x, pt.y) >= 0;
    }
    if (hand) {
        ::SetCursor(GetQvHandCursor());
        // TRUE ends the cursor handling; otherwise the default would set the arrow again.
        return TRUE;
    }
    return CDialog::OnSetCursor(pWnd, nHitTest, message);
}

void CQvDialog::OnLButtonDown(UINT nFlags, CPoint point)
{
    CDialog::OnLButtonDown(nFlags, point);
    const int region = HitTestRegion(point.x, point.y);
    // The command is posted, not sent, so it runs after this mouse message has been finished. It
    // looks like a menu command to the handlers, with the id in the low word and no control
    // window.
    if (region >= 0) PostMessage(WM_COMMAND, static_cast<WPARAM>(m_regionCommands[region]), 0);
}

void CQvDialog::OnPaletteChanged(CWnd*)
{
    // the pictures are drawn again with their own palettes
    Invalidate(TRUE);
}

BOOL CQvDialog::OnQueryNewPalette()
{
    Invalidate(FALSE);
    return TRUE;
}

LRESULT CQvDialog::OnThemeChanged()
{
    if (g_darkMode) {
        // The function pointer is tested as well, because it is looked up at run time and may be
        // null.
        if (g_darkModeSupported && g_darkModeApi.allowDarkModeForWindow) g_darkModeApi.allowDarkModeForWindow(m_hWnd, true);
        UpdateWindow();
    }
    return 0;
}
