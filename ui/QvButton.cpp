/*
 * Paints group boxes, check boxes and radio buttons in the colours of the current theme, while
 * push buttons add no painting to CButton's own. A group box paints itself whole in WM_PAINT.
 * Check boxes and radio buttons wait for NM_CUSTOMDRAW, and both classes end in
 * CQvCheckButton::DrawCaption, which draws the glyph, then the caption, then the focus rectangle.
 * Nothing is kept between paintings: text, check mark and state are read afresh each time.
 */
#include "ui/QvButton.h"
#include "common/DisplayScale.h"
#include "common/DrawPrimitives.h"
#include "globals/AppGlobals.h"
#include "ui/SkinShared.h"
#include "common/DarkMode.h"   // uxtheme with C linkage
#include <vssym32.h>

IMPLEMENT_DYNAMIC(CQvButton, CButton)
IMPLEMENT_DYNAMIC(CQvRectButton, CButton)
IMPLEMENT_DYNAMIC(CQvCheckButton, CButton)
IMPLEMENT_DYNAMIC(CQvRadioButton, CButton)

// Push buttons keep the system's look (and the dark window theme the dialog gives them).
BEGIN_MESSAGE_MAP(CQvButton, CButton)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CQvRectButton, CButton)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CQvRectButton::OnPaint()
{
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    HDC hdc = dc.GetSafeHdc();
    // The limit and the offsets are plain pixels, not scaled ones: a box 8 pixels high gets its
    // line in row 4, whatever the display scale.
    if (r.Height() < 20) {
        // thin group boxes are separator lines
        FillSolidRect(hdc, CRect(r.left, r.top + 4, r.right, r.top + 5), ThemeColors.clrSeparator);
        return;
    }
    CString text = GetWindowText();
    if (text.IsEmpty()) {
        FrameSolidRect(hdc, r, ThemeColors.clrBorder);
        return;
    }
    int saved = ::SaveDC(hdc);
    ::SelectObject(hdc, SkinUiFont());
    ::SetTextColor(hdc, ThemeColors.clrText);
    ::SetBkMode(hdc, TRANSPARENT);
    CRect measure = r;
    ::DrawTextW(hdc, text, text.GetLength(), &measure, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
    // The frame starts 8 pixels down so that its top edge runs behind the caption. It must be
    // drawn before the patch, which wipes out the piece of the edge under the text.
    FrameSolidRect(hdc, CRect(r.left, r.top + 8, r.right, r.bottom), ThemeColors.clrBorder);
    CRect patch;
    patch.top = r.top - ScaleByDpi(1);
    patch.left = r.left + 10;
    // A caption 60 pixels wide gets a patch from 10 to 80; the later shift by 5 starts the text at
    // 15, which leaves a gap of 5 pixels on either side.
    patch.right = patch.left + measure.Width() + 10;
    patch.bottom = patch.top + 16;
    FillSolidRect(hdc, patch, ThemeColors.clrDialogBack);
    patch.OffsetRect(5, 0);
    ::DrawTextW(hdc, text, text.GetLength(), &patch, DT_SINGLELINE | DT_VCENTER);
    ::RestoreDC(hdc, saved);
}

BOOL CQvRectButton::OnEraseBkgnd(CDC*)
{
    // the dialog's background shows through the box
    return TRUE;
}

// A button sends NM_CUSTOMDRAW to its parent; reflection hands it back to the button's class, so
// dialogs need no handler for it.
BEGIN_MESSAGE_MAP(CQvCheckButton, CButton)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CQvRadioButton, CButton)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
END_MESSAGE_MAP()

namespace {

// The box or circle of a check box or radio button in the window's visual style (or the classic
// look), at the left of the rectangle and centred vertically. Some systems have not drawn it yet
// when they ask for the caption; drawing it again where they have is harmless.
void DrawButtonGlyph(HWND button, HDC hdc, const RECT& rc, UINT itemState)
{
    // The button types are numbers within BS_TYPEMASK and not single flags, so they are compared
    // after masking.
    const bool radio = (::GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON ||
                       (::GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_RADIOBUTTON;
    const bool checked = ::SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
    const bool disabled = (itemState & CDIS_DISABLED) != 0;
    const bool pressed = (itemState & CDIS_SELECTED) != 0;
    const bool hot = (itemState & CDIS_HOT) != 0;
    const int size = ScaleByDpi(13);
    RECT box{rc.left, rc.top + (rc.bottom - rc.top - size) / 2, rc.left + size, 0};
    box.bottom = box.top + size;
    if (HTHEME theme = ::OpenThemeData(button, u"BUTTON")) {
        // Both theme parts number their states alike: 1 to 4 unchecked and 5 to 8 checked, each
        // run being normal, hot, pressed, disabled. A checked, pressed button gives 5 + 2 = 7.
        // Disabled outranks pressed, and pressed outranks hot.
        int state = (checked ? 5 : 1) + (disabled ? 3 : pressed ? 2 : hot ? 1 : 0);
        ::DrawThemeBackground(theme, hdc, radio ? BP_RADIOBUTTON : BP_CHECKBOX, state, &box, nullptr);
        ::CloseThemeData(theme);
        return;
    }
    UINT flags = (radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK) | (checked ? DFCS_CHECKED : 0) |
                 (disabled ? DFCS_INACTIVE : 0) | (pressed ? DFCS_PUSHED : 0);
    ::DrawFrameControl(hdc, &box, DFC_BUTTON, flags);
}

}  // namespace

LRESULT CQvCheckButton::DrawCaption(CWnd* button, NMCUSTOMDRAW* draw)
{
    if (draw->dwDrawStage != CDDS_PREPAINT) return CDRF_DODEFAULT;
    HDC hdc = draw->hdc;
    DrawButtonGlyph(button->m_hWnd, hdc, draw->rc, draw->uItemState);
    CRect caption = draw->rc;
    caption.left += 20;
    // The text is drawn transparently, so the old caption has to be cleared first.
    FillSolidRect(hdc, caption, ThemeColors.clrDialogBack);
    CString text = button->GetWindowText();
    int saved = ::SaveDC(hdc);
    ::SelectObject(hdc, SkinUiFont());
    ::SetBkMode(hdc, TRANSPARENT);
    ::SetTextColor(hdc, (draw->uItemState & CDIS_DISABLED) ? ThemeColors.clrDisabledText : ThemeColors.clrText);
    ::DrawTextW(hdc, text, text.GetLength(), &caption, DT_SINGLELINE | DT_VCENTER);
    if (draw->uItemState & CDIS_FOCUS) {
        CRect measure = caption;
        ::DrawTextW(hdc, text, text.GetLength(), &measure, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
        CRect focus(caption.left - 2, caption.top, caption.left + measure.Width() + 2, caption.bottom);
        ::DrawFocusRect(hdc, &focus);
    }
    ::RestoreDC(hdc, saved);
    // Keeps the control from drawing its own caption over this one in the system's colours.
    return CDRF_SKIPDEFAULT;
}

void CQvCheckButton::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = DrawCaption(this, reinterpret_cast<NMCUSTOMDRAW*>(pNMHDR));
}

void CQvRadioButton::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = CQvCheckButton::DrawCaption(this, reinterpret_cast<NMCUSTOMDRAW*>(pNMHDR));
}
