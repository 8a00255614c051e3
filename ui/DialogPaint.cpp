/*
 * Paints dialog backgrounds and supplies the colours and brushes that child controls are drawn
 * with. AnswerQvCtlColor asks the child for its font and enabled state, lets ChooseQvCtlColors
 * decide, and applies the result to the DC. PaintQvDialogBackground works from back to front: body
 * colour, then picture or bands, then logo, decoration and header title, so a later layer covers
 * an earlier one. Both sides take their colours from ThemeColors at the time of the call, which
 * keeps controls and background matched after a change of theme.
 */
#include "ui/DialogPaint.h"
#include "common/DarkMode.h"
#include "common/DisplayScale.h"
#include "fx/FxString.h"
#include "image/Composite.h"
#include "image/Dib.h"
#include "image/DibAccess.h"
#include "image/PackedDib.h"
#include "globals/AppGlobals.h"
#include "ui/SkinShared.h"

namespace {

HBRUSH g_dialogBrush = nullptr;
HBRUSH g_fieldBrush = nullptr;

void FillColor(HDC dc, int left, int top, int right, int bottom, COLORREF color)
{
    if (right <= left || bottom <= top) return;
    RECT r = {left, top, right, bottom};
    // With ETO_OPAQUE and no text, ExtTextOutW fills the rectangle with the background colour, so
    // no brush has to be created; the DC's former colour is put back afterwards.
    const COLORREF old = SetBkColor(dc, color);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    SetBkColor(dc, old);
}

void HorizontalLine(HDC dc, const RECT& client, int y, COLORREF color)
{
    FillColor(dc, client.left, y, client.right, y + 1, color);
}

bool HasColorTable(const CDIB& dib)
{
    // An empty picture is turned away before the lock, so the header is read only from a handle
    // that exists and could be locked.
    if (dib.IsEmpty()) return false;
    DibLock lock(dib.m_hDib);
    return lock && GetDibPaletteSize(lock.Header()) > 0;
}

// The caller must have checked that look.background is set and not empty, since it is dereferenced
// at once.
void DrawBackgroundPicture(HDC dc, const QvDialogLook& look)
{
    const CDIB& picture = *look.background;
    const int w = picture.GetWidth(), h = picture.GetHeight();
    const bool table = HasColorTable(picture);
    RECT source = {0, 0, w, h};
    RECT dest = {0, 0, w, h};
    // on screens other than 96 dpi a palette picture is stretched over the client area; any
    // other was already resampled to the client size when the display is scaled up
    if (g_dpiX != 96 && table) dest = look.client;
    PaintDib(dc, &dest, picture.m_hDib, &source, table ? static_cast<HPALETTE>(picture.m_palette) : nullptr);
}

void DrawLogo(HDC dc, const CDIB& logo)
{
    const int w = logo.GetWidth(), h = logo.GetHeight();
    RECT dest = {8, 12, 8 + w, 12 + h};
    RECT source = {0, 0, w, h};
    if (HasColorTable(logo))
        PaintDib(dc, &dest, logo.m_hDib, &source, static_cast<HPALETTE>(logo.m_palette));
    else if (logo.GetBitCount() == 32)
        AlphaBlendDib(dc, 8, 12, 0, 0, logo.m_hDib, 0, 0, 0, 0, 255);
    else
        PaintDib(dc, &dest, logo.m_hDib, &source, nullptr);
}

void DrawMakerLogo(HDC dc, const CDIB* logo, int x, int y)
{
    if (logo && !logo->IsEmpty()) AlphaBlendDib(dc, x, y, 0, 0, logo->m_hDib, 0, 0, 0, 0, 255);
}

}  // namespace

// The brush of a theme colour, made again when the colour changed since (light and dark looks
// in one run); callers use the brush at once and never keep it.
static HBRUSH ThemeBrush(HBRUSH& brush, COLORREF& madeOf, COLORREF color)
{
    // After a theme change the old brush is deleted here, so a handle kept from an earlier call
    // would be dead. While the colour stays the same, the same handle is returned.
    if (brush && madeOf != color) {
        DeleteObject(brush);
        brush = nullptr;
    }
    if (!brush) {
        brush = CreateSolidBrush(color);
        madeOf = color;
    }
    return brush;
}

HBRUSH GetQvDialogBrush()
{
    // Each brush has its own remembered colour; sharing one would make the two getters take each
    // other's brush for current.
    static COLORREF madeOf = CLR_INVALID;
    return ThemeBrush(g_dialogBrush, madeOf, ThemeColors.clrDialogBack);
}

HBRUSH GetQvFieldBrush()
{
    static COLORREF madeOf = CLR_INVALID;
    return ThemeBrush(g_fieldBrush, madeOf, ThemeColors.clrWindowBack);
}

HCURSOR GetQvHandCursor()
{
    return EnsureHandCursor();
}

HBRUSH AnswerQvCtlColor(HDC dc, HWND child, UINT ctlType)
{
    // WM_GETFONT answers null for a control that uses the system font, hence the null tests on
    // font in ChooseQvCtlColors.
    HFONT font = child ? reinterpret_cast<HFONT>(::SendMessageW(child, WM_GETFONT, 0, 0)) : nullptr;
    const BOOL enabled = child ? ::IsWindowEnabled(child) : TRUE;
    const QvCtlColors colors = ChooseQvCtlColors(ctlType, font, enabled);
    if (dc) {
        ::SetBkColor(dc, colors.back);
        ::SetTextColor(dc, colors.text);
    }
    return colors.brush;
}

QvCtlColors ChooseQvCtlColors(UINT ctlType, HFONT font, BOOL enabled)
{
    const ThemeColorSet& c = ThemeColors;
    // The hollow brush leaves the control's area unfilled, so the dialog background stays visible
    // around the text. As a stock object it need not be deleted.
    const HBRUSH hollow = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    if (ctlType == CTLCOLOR_STATIC) {
        // The null test keeps a child without a font from matching a global font that has not been
        // created.
        if (font && (font == g_uiFont03 || font == g_uiFont01 || font == g_uiFont02 || font == g_uiFont04))
            return {c.clrDialogBack, g_darkMode ? c.clrLink : ShadeColor(c.clrLink, 3), hollow};
        if (font && font == g_uiFont15) return {c.clrDialogBack, enabled ? c.clrLink : c.clrDisabledText, hollow};
        if (font && font == g_uiFont10) return {c.clrDialogBack, enabled ? c.clrTitleText : c.clrDisabledText, hollow};
        return {c.clrDialogBack, enabled ? c.clrText : c.clrDisabledText, GetQvDialogBrush()};
    }
    if (ctlType == CTLCOLOR_EDIT || ctlType == CTLCOLOR_LISTBOX) {
        if (enabled) return {c.clrWindowBack, c.clrText, GetQvFieldBrush()};
        // A disabled field takes the body colour for both text background and brush, so it blends
        // into the dialog.
        return {c.clrDialogBack, c.clrDisabledText, GetQvDialogBrush()};
    }
    return {c.clrDialogBack, c.clrText, GetQvDialogBrush()};
}

void PaintQvDialogBackground(HDC dc, const QvDialogLook& look)
{
    const ThemeColorSet& c = ThemeColors;
    const RECT& client = look.client;
    // The body colour comes first in every case, so that the parts of the client area that a
    // background picture does not cover are painted too.
    FillColor(dc, client.left, client.top, client.right, client.bottom, c.clrDialogBack);
    if (look.background && !look.background->IsEmpty()) {
        DrawBackgroundPicture(dc, look);
    } else {
        // -1 means no band. A bandLine of 100 puts the separator on row 104 and the header colour
        // from row 105 down to the bottom.
        if (look.bandLine != -1) {
            HorizontalLine(dc, client, look.bandLine + 4, c.clrSeparator);
            FillColor(dc, client.left, look.bandLine + 5, client.right, client.bottom, c.clrHeaderBack);
        }
        // Drawn after the band, whose fill also reaches the bottom, so the footer's lines stay
        // visible when both are set. A footerLine of 300 gives separators on rows 304 and 304 +
        // ScaleByDpi(44).
        if (look.footerLine != -1) {
            HorizontalLine(dc, client, look.footerLine + 4, c.clrSeparator);
            FillColor(dc, client.left, look.footerLine + 5, client.right, client.bottom, c.clrHeaderBack);
            HorizontalLine(dc, client, look.footerLine + 4 + ScaleByDpi(44), c.clrSeparator);
            if (look.makerLogoFooter) DrawMakerLogo(dc, look.makerLogo, client.left + 6, look.footerLine + 5);
        }
    }
    if (look.logo && !look.logo->IsEmpty()) DrawLogo(dc, *look.logo);
    if (look.decoration != 0) {
        const int h = ScaleByDpi(44);
        HorizontalLine(dc, client, client.bottom - h, ShadeColor(c.clrDialogBack, look.bandLine != -1 ? 3 : 2));
        // The fill starts two rows below the top of the strip: with bottom 400 and h 44 the line
        // is on row 356, row 357 keeps what was painted before, and the header colour begins at
        // 358.
        FillColor(dc, client.left, client.bottom - h + 2, client.right, client.bottom, c.clrHeaderBack);
        DrawMakerLogo(dc, look.makerLogo, client.left + ScaleByDpi(15), client.bottom - h + 2 + ScaleByDpi(7));
    }
    if (look.headerTitle && !look.headerTitle->IsEmpty()) {
        HGDIOBJ oldFont = SelectObject(dc, g_uiFont01);
        const COLORREF oldBack = SetBkColor(dc, c.clrDialogBack);
        const COLORREF oldText = SetTextColor(dc, c.clrLink);
        // OPAQUE fills the text cells with the body colour, so the title has a plain ground even
        // over a picture. The DC's mode, colours and font are restored below, because the DC
        // belongs to the caller.
        const int oldMode = SetBkMode(dc, OPAQUE);
        const CString& title = *look.headerTitle;
        TextOutW(dc, look.headerOrigin.x, look.headerOrigin.y, title, title.GetLength());
        SetBkMode(dc, oldMode);
        SetTextColor(dc, oldText);
        SetBkColor(dc, oldBack);
        SelectObject(dc, oldFont);
    }
}
