// The status bar's own painting: theme colours, pane images, progress gauges.
#include "shell/frame/StatusBarEx.h"
#include "common/DisplayScale.h"
#include "common/DrawPrimitives.h"
#include "globals/AppGlobals.h"
#include "image/Adjust.h"
#include "image/Composite.h"
#include "image/codecs/ResourceImages.h"

// Paints a status bar in the theme's colours and turns short prefixes of the pane texts into
// images and gauges. CreateEx makes the control, then InitBar gives it height, colour, font and
// the shared strip g_statusImages. The control does the general painting and calls DrawItem for
// owner-drawn panes, where the pane's text decides what is shown. While the strip is null,
// DrawItem uses the bitmap loaded by the constructor, whose grays are remapped before its first
// use or on a theme change.
IMPLEMENT_DYNCREATE(CStatusBarEx, CStatusBar)

BEGIN_MESSAGE_MAP(CStatusBarEx, CStatusBar)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SETCURSOR()
    ON_MESSAGE(WM_QV_THEMECHANGED, OnQvThemeChanged)
END_MESSAGE_MAP()

HGLOBAL g_statusImages = nullptr;
int g_statusImageSize = 13;

namespace {

const int kFallbackImageSize = 13;
const int kImageCount = 6;

}  // namespace

void LoadStatusBarImages(LPCWSTR name)
{
    if (g_statusImages) GlobalFree(g_statusImages);
    g_statusImages = LoadPngResourceToDib(AddDpiSuffix(name));
    if (g_statusImages && g_darkMode) {
        // The inversion sits between two different adjustments, so the three calls must keep this
        // order. The result is written into the strip itself, so a change of g_darkMode shows only
        // after another load.
        AdjustDibBrightnessContrast(g_statusImages, -10, -10, -1, -1, -1, -1);
        InvertDibLightness(g_statusImages, -1, -1, -1, -1);
        AdjustDibBrightnessContrast(g_statusImages, 40, 5, -1, -1, -1, -1);
    }
    // The size goes in steps: a scale of 1.25 gives 16, 1.5 gives 19, 2.0 and more give 26.
    // DrawItem uses it both as the distance between images in the strip and as the drawn size, so
    // it must match the strip just loaded.
    g_statusImageSize = g_dpiScale < 1.25 ? 13 : g_dpiScale < 1.5 ? 16 : g_dpiScale < 2.0 ? 19 : 26;
}

CStatusBarEx::CStatusBarEx()
{
    HBITMAP fallback = static_cast<HBITMAP>(::LoadImageW(::GetModuleHandleW(nullptr),
                                                         MAKEINTRESOURCEW(IDB_STATUSBAR_FALLBACK), IMAGE_BITMAP, 0, 0,
                                                         LR_CREATEDIBSECTION));
    if (fallback) m_bmpFallback.Attach(fallback);
}

BOOL CStatusBarEx::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID)
{
    // no size grip: the frame's corner is not the bar's
    if (!CStatusBar::CreateEx(pParentWnd, dwCtrlStyle & ~SBARS_SIZEGRIP, dwStyle & ~SBARS_SIZEGRIP, nID)) return FALSE;
    InitBar();
    return TRUE;
}

void CStatusBarEx::InitBar()
{
    // These messages need the control's window, so InitBar may run only after the base CreateEx
    // has succeeded.
    SendMessage(SB_SETMINHEIGHT, static_cast<WPARAM>(ScaleByDpi(15)));
    SendMessage(SB_SETBKCOLOR, 0, static_cast<LPARAM>(ThemeColors.clrBarBack));
    if (g_uiFont09) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(g_uiFont09));
    LoadStatusBarImages();
}

void CStatusBarEx::OnPaint()
{
    // the pane texts reach the control when they are set; handing them over again here would
    // make the control invalidate itself during its own paint, over and over
    Default();
}

BOOL CStatusBarEx::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    rc.bottom += ScaleByDpi(6);
    FillSolidRect(pDC->GetSafeHdc(), rc, ThemeColors.clrBarBack);
    return TRUE;
}

BOOL CStatusBarEx::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    return TRUE;
}

LRESULT CStatusBarEx::OnQvThemeChanged(WPARAM, LPARAM)
{
    // The control keeps its own copy of the background colour, so a new theme has to send it
    // again.
    SendMessage(SB_SETBKCOLOR, 0, static_cast<LPARAM>(ThemeColors.clrBarBack));
    if (m_bmpFallback.m_hObject) {
        RemapBitmapSystemGrays(static_cast<HBITMAP>(m_bmpFallback));
        m_bFallbackRemapped = TRUE;
    }
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return 0;
}

// Draws one pane in the order background, prefix, text. The prefix sets textX and textFrom, the
// place where the text starts on screen and in the string; a gauge returns early because it shows
// no text.
void CStatusBarEx::DrawItem(LPDRAWITEMSTRUCT lpDis)
{
    if (!lpDis) return;
    const int index = static_cast<int>(lpDis->itemID);
    // itemID is unsigned; after the cast a value such as 0xFFFFFFFF is -1 and is refused here.
    if (index < 0 || index >= GetCount()) return;
    HDC dc = lpDis->hDC;
    CRect rc(lpDis->rcItem);
    const CString text = GetPaneText(index);
    const int saved = ::SaveDC(dc);
    ::SetTextAlign(dc, TA_BOTTOM);
    ::SetTextColor(dc, ThemeColors.clrText);
    ::SetBkColor(dc, ThemeColors.clrBarBack);
    if (g_uiFont09) ::SelectObject(dc, g_uiFont09);

    // the pane on the bar face, whatever the control painted under it
    FillSolidRect(dc, rc, ThemeColors.clrBarBack);
    const int length = text.GetLength();
    const LPCWSTR chars = text.GetString();
    int textX = rc.left + 2;
    int textFrom = 0;
    if (length > 0 && chars[0] == u'@') {
        // "@3 Ready" gives 3. A missing or non-digit second character gives -1: no image is drawn,
        // yet the text is still indented and starts at its fourth character.
        const int image = length > 1 && chars[1] >= u'0' && chars[1] <= u'9' ? chars[1] - u'0' : -1;
        // an image number outside the strip draws no image
        if (image >= 0 && image < kImageCount) {
            if (g_statusImages) {
                AlphaBlendDib(dc, rc.left + 2, rc.top + 1, g_statusImageSize, g_statusImageSize, g_statusImages,
                              image * g_statusImageSize, 0, g_statusImageSize, g_statusImageSize, 255);
            } else if (m_bmpFallback.m_hObject) {
                if (!m_bFallbackRemapped) {
                    RemapBitmapSystemGrays(static_cast<HBITMAP>(m_bmpFallback));
                    m_bFallbackRemapped = TRUE;
                }
                HDC mem = ::CreateCompatibleDC(dc);
                HGDIOBJ old = ::SelectObject(mem, static_cast<HBITMAP>(m_bmpFallback));
                ::BitBlt(dc, rc.left + 2, rc.top + 1, kFallbackImageSize, kFallbackImageSize, mem,
                         image * kFallbackImageSize, 0, SRCCOPY);
                ::SelectObject(mem, old);
                ::DeleteDC(mem);
            }
        }
        textX = rc.left + ScaleByDpi(16);
        textFrom = 3;
    } else if (length > 0 && chars[0] == u'%') {
        // the decimal number after the sign; digits beyond the range of a percentage stop it
        int percent = 0, i = 1;
        const BOOL negative = i < length && chars[i] == u'-';
        if (negative) ++i;
        // The limit is tested before a digit is added, so "%12345" stops at 1234 and the value
        // stays below 10000, far from overflowing an int.
        for (; i < length && chars[i] >= u'0' && chars[i] <= u'9' && percent < 1000; ++i)
            percent = percent * 10 + (chars[i] - u'0');
        if (negative) percent = -percent;
        if (percent >= 1 && percent <= 99) {
            CRect gauge = rc;
            gauge.DeflateRect(3, 3);
            // A pane 86 pixels wide leaves a gauge of 80; at 33 per cent 2640 / 100 rounds down to
            // 26 filled columns.
            const int filled = gauge.Width() * percent / 100;
            FillSolidRect(dc, CRect(gauge.left, gauge.top, gauge.left + filled, gauge.bottom), ThemeColors.clrAccent);
            FillSolidRect(dc, CRect(gauge.left + filled + 1, gauge.top, gauge.right, gauge.bottom), ThemeColors.clrBarBack);
        } else {
            FillSolidRect(dc, rc, ThemeColors.clrBarBack);
        }
        ::RestoreDC(dc, saved);
        return;
    }
    if (textFrom < length) {
        CRect clip = rc;
        clip.bottom -= 1;
        const LPCWSTR shown = chars + textFrom;
        const int count = length - textFrom;
        SIZE extent = {};
        ::GetTextExtentPoint32W(dc, shown, count, &extent);
        if (textX + extent.cx <= clip.right) {
            ::ExtTextOutW(dc, textX, clip.bottom, ETO_CLIPPED, &clip, shown, static_cast<UINT>(count), nullptr);
        } else {
            // a text longer than its pane ends in an ellipsis, not in a letter cut in half
            ::SetTextAlign(dc, TA_TOP | TA_LEFT);
            // DrawText expects the top-left alignment just set and does the bottom placement
            // itself. Starting at textX keeps the indent of an image pane.
            RECT room = {textX, clip.top, clip.right, clip.bottom};
            ::DrawTextW(dc, shown, count, &room, DT_SINGLELINE | DT_BOTTOM | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
    }
    ::RestoreDC(dc, saved);
}
