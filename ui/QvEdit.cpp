/*
 * Puts the theme's look on the standard input controls and reports finished values to the parent.
 * The edit leaves its text to the system, takes a border out of its client area and paints its own
 * frame there after the default painting. Edit, combo box and list box report when they lose the
 * focus, the spin control at each step; the slider only paints, filling its background during the
 * custom-draw stages.
 */
#include "ui/QvEdit.h"
#include "common/DrawPrimitives.h"
#include "globals/AppGlobals.h"
#include <cstring>

IMPLEMENT_DYNAMIC(CQvEdit, CEdit)
IMPLEMENT_DYNAMIC(CQvComboBox, CComboBox)
IMPLEMENT_DYNAMIC(CQvListBox, CListBox)
IMPLEMENT_DYNAMIC(CQvSliderCtrl, CSliderCtrl)
IMPLEMENT_DYNAMIC(CQvSpinCtrl, CSpinButtonCtrl)

namespace {

// The message carries neither an id nor a value, so the receiver has to read the controls itself.
// Posting lets the focus change or the spin step finish first.
void PostValueCommitted(CWnd* control)
{
    if (CWnd* parent = control->GetParent()) parent->PostMessage(WM_QV_VALUECOMMITTED, 0, 0);
}

}  // namespace

// ------------------------------------------------------------------------------------------ edit

BEGIN_MESSAGE_MAP(CQvEdit, CEdit)
    ON_WM_NCCALCSIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

BOOL CQvEdit::IsEnabledLook() const
{
    // The flag starts as FALSE, so an edit looks disabled until its owner sets it, even when the
    // window itself is enabled.
    return IsWindowEnabled() && m_enabled;
}

void CQvEdit::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp)
{
    // The system first works out its own client rectangle, and the frame is then taken from that
    // result: 100 x 20 becomes 94 x 14.
    Default();
    // the edit draws a 3-pixel frame of its own around the text
    if (lpncsp) ::InflateRect(&lpncsp->rgrc[0], -3, -3);
    (void)bCalcValidRects;
}

void CQvEdit::OnPaint()
{
    Default();
    // The frame lies outside the client area, which a client DC could not reach, so a window DC is
    // used. Its origin is the window's corner, hence the shift to 0,0 below.
    CWindowDC dc(this);
    CRect r;
    GetWindowRect(&r);
    r.OffsetRect(-r.left, -r.top);
    const BOOL enabled = IsEnabledLook();
    const COLORREF inside = enabled ? ThemeColors.clrWindowBack : ThemeColors.clrDialogBack;
    const COLORREF outline = enabled ? ThemeColors.clrBorder : ThemeColors.clrEdgeLight;
    HDC hdc = dc.GetSafeHdc();
    // The frames go from the inside out, at insets of 2, 1 and 0 pixels. The two inner ones take
    // the background colour and read as padding; the outermost is the visible outline.
    r.InflateRect(-2, -2);
    FrameSolidRect(hdc, r, inside);
    r.InflateRect(1, 1);
    FrameSolidRect(hdc, r, inside);
    r.InflateRect(1, 1);
    FrameSolidRect(hdc, r, outline);
}

BOOL CQvEdit::OnEraseBkgnd(CDC* pDC)
{
    CRect r;
    GetClientRect(&r);
    FillSolidRect(pDC, r, IsEnabledLook() ? ThemeColors.clrWindowBack : ThemeColors.clrDialogBack);
    return TRUE;
}

void CQvEdit::OnSetFocus(CWnd*)
{
    Default();
    Invalidate(FALSE);
}

void CQvEdit::OnKillFocus(CWnd*)
{
    // The post is only queued, so the EN_KILLFOCUS that Default sends to the parent is handled
    // before it.
    PostValueCommitted(this);
    Default();
    Invalidate(FALSE);
}

void CQvEdit::OnLButtonDown(UINT, CPoint)
{
    // Remembering the button lets OnMouseMove pass on the moves of a drag, without which text
    // could not be selected with the mouse.
    m_buttonHeld = TRUE;
    Default();
}

void CQvEdit::OnLButtonUp(UINT, CPoint)
{
    m_buttonHeld = FALSE;
    Default();
}

void CQvEdit::OnMouseMove(UINT, CPoint)
{
    // moves without the button held are not passed on (no hover effects of the system edit)
    if (m_buttonHeld) Default();
}

BOOL CQvEdit::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(::LoadCursorW(nullptr, IDC_IBEAM));
    // The message ends here, so the parent dialog is not asked for a cursor over the edit.
    return TRUE;
}

// ------------------------------------------------------------------------------------------ lists

BEGIN_MESSAGE_MAP(CQvComboBox, CComboBox)
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void CQvComboBox::OnKillFocus(CWnd*)
{
    PostValueCommitted(this);
    Default();
}

BEGIN_MESSAGE_MAP(CQvListBox, CListBox)
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void CQvListBox::OnKillFocus(CWnd*)
{
    PostValueCommitted(this);
    Default();
}

// ------------------------------------------------------------------------------------------ slider

BEGIN_MESSAGE_MAP(CQvSliderCtrl, CSliderCtrl)
    ON_WM_ERASEBKGND()
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
END_MESSAGE_MAP()

COLORREF CQvSliderCtrl::BackColor() const
{
    HWND parent = ::GetParent(m_hWnd);
    if (parent) {
        // a toolbar: the toolbar control itself or a framework toolbar object over any window
        WCHAR cls[64] = {};
        ::GetClassNameW(parent, cls, 64);
        if (lstrcmpiW(cls, TOOLBARCLASSNAMEW) == 0) return ThemeColors.clrControlBack;
        // The permanent map yields only objects that the program attached itself and creates no
        // temporary one. Walking up the class chain by name also finds classes derived from
        // CToolBar.
        if (CWnd* object = CWnd::FromHandlePermanent(parent)) {
            for (const CRuntimeClass* c = object->GetRuntimeClass(); c; c = c->m_pBaseClass)
                if (std::strcmp(c->m_lpszClassName, "CToolBar") == 0) return ThemeColors.clrControlBack;
        }
    }
    return ThemeColors.clrDialogBack;
}

BOOL CQvSliderCtrl::OnEraseBkgnd(CDC* pDC)
{
    CRect r;
    GetClientRect(&r);
    FillSolidRect(pDC, r, BackColor());
    return TRUE;
}

void CQvSliderCtrl::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* draw = reinterpret_cast<NMCUSTOMDRAW*>(pNMHDR);
    *pResult = CDRF_DODEFAULT;
    // Stages for the single parts arrive only if they are requested here, at the start of the
    // painting.
    if (draw->dwDrawStage == CDDS_PREPAINT) {
        *pResult = CDRF_NOTIFYITEMDRAW;
        return;
    }
    if (draw->dwDrawStage != CDDS_ITEMPREPAINT) return;
    HDC hdc = draw->hdc;
    // The clipping set for the tick marks must not reach the later stages, so the DC state is
    // saved here and restored at the end.
    int saved = ::SaveDC(hdc);
    const COLORREF back = BackColor();
    switch (draw->dwItemSpec) {
    case TBCD_TICS: {
        // the whole background except the channel's band, which the channel stage fills: the
        // parts are drawn in a different order on some systems, and the channel must survive
        CRect r, thumb, channel;
        GetClientRect(&r);
        GetThumbRect(&thumb);
        GetChannelRect(&channel);
        ::ExcludeClipRect(hdc, channel.left, thumb.top, channel.right, thumb.bottom);
        FillSolidRect(hdc, r, back);
        *pResult = CDRF_NEWFONT;
        break;
    }
    case TBCD_THUMB:
        *pResult = CDRF_NEWFONT;
        break;
    case TBCD_CHANNEL: {
        CRect thumb, channel;
        GetThumbRect(&thumb);
        GetChannelRect(&channel);
        // This is the same rectangle that the tick stage left out: as wide as the channel and as
        // high as the thumb. The system draws the channel on top afterwards.
        FillSolidRect(hdc, CRect(channel.left, thumb.top, channel.right, thumb.bottom), back);
        *pResult = CDRF_NEWFONT;
        break;
    }
    default:
        break;
    }
    ::RestoreDC(hdc, saved);
}

// ------------------------------------------------------------------------------------------ spin

BEGIN_MESSAGE_MAP(CQvSpinCtrl, CSpinButtonCtrl)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
    ON_NOTIFY_REFLECT(UDN_DELTAPOS, OnDeltaPos)
END_MESSAGE_MAP()

void CQvSpinCtrl::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* draw = reinterpret_cast<NMCUSTOMDRAW*>(pNMHDR);
    *pResult = draw->dwDrawStage == CDDS_PREPAINT ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
}

void CQvSpinCtrl::OnDeltaPos(NMHDR*, LRESULT* pResult)
{
    // The notification comes before the position changes. As the message is posted, the parent
    // reads the value after the step.
    PostValueCommitted(this);
    *pResult = 0;   // the step is never vetoed
}
