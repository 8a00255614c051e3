/*
 * Paints text and link statics in the theme's colours and runs a progress bar inside a third kind.
 * The text and link classes draw background and text in one pass between SaveDC and RestoreDC,
 * using the shared skin helpers for font and alignment. The progress class draws nothing itself:
 * it turns a position into a bar length in pixels and passes on what changes that length.
 * CreateBar needs the static's window and hands over the range and position stored so far. A link
 * holds the mouse capture while hovered, and a click releases it before acting.
 */
#include "ui/QvStatic.h"
#include "common/DrawPrimitives.h"
#include "globals/AppGlobals.h"
#include "common/HelpTopic.h"
#include "ui/SkinShared.h"
#include <shellapi.h>

IMPLEMENT_DYNAMIC(CQvStatic, CStatic)
IMPLEMENT_DYNAMIC(CQvProgress, CStatic)
IMPLEMENT_DYNAMIC(CQvUrl, CStatic)

// ------------------------------------------------------------------------------------------ text

BEGIN_MESSAGE_MAP(CQvStatic, CStatic)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CQvStatic::OnEraseBkgnd(CDC* pDC)
{
    CRect r;
    GetClientRect(&r);
    FillSolidRect(pDC, r, StaticBackColor(m_belowBand));
    return TRUE;
}

void CQvStatic::OnPaint()
{
    CPaintDC dc(this);
    HDC hdc = dc.GetSafeHdc();
    int saved = ::SaveDC(hdc);
    COLORREF color = ThemeColors.clrDisabledText;
    if (IsWindowEnabled()) color = m_customColor ? m_textColor : ThemeColors.clrText;
    ::SetTextColor(hdc, color);
    ::SetBkMode(hdc, TRANSPARENT);
    CRect r;
    GetClientRect(&r);
    if (m_fillBackground) FillSolidRect(hdc, r, StaticBackColor(m_belowBand));
    ::SelectObject(hdc, SkinWindowFont(m_hWnd));
    CString text = GetWindowText();
    // A path stays on one line and ignores the alignment style; other text wraps and follows it.
    UINT flags = m_pathEllipsis ? DT_PATH_ELLIPSIS : (DT_WORDBREAK | StaticAlignFlags(m_hWnd));
    ::DrawTextW(hdc, text, text.GetLength(), &r, flags);
    ::RestoreDC(hdc, saved);
}

// ------------------------------------------------------------------------------------------ progress

BEGIN_MESSAGE_MAP(CQvProgress, CStatic)
    ON_WM_PAINT()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CQvProgress::~CQvProgress()
{
    delete m_bar;
}

void CQvProgress::CreateBar()
{
    // A second call, or one before the window exists, does nothing, so an existing bar is not
    // replaced.
    if (m_bar || !m_hWnd) return;
    CRect r;
    GetClientRect(&r);
    m_bar = new CProgressCtrl;
    if (!m_bar->Create(WS_CHILD | WS_VISIBLE, r, this, 1001)) {
        // Back to null, so that the other methods take their path without an inner bar.
        delete m_bar;
        m_bar = nullptr;
        return;
    }
    // The range goes first, because the control limits a position to the range it has at that
    // moment.
    m_bar->SendMessage(PBM_SETRANGE32, 0, m_max);
    m_bar->SendMessage(PBM_SETPOS, m_pos);
}

int CQvProgress::BarLengthFor(int position) const
{
    // a maximum below 1 draws no bar rather than dividing by zero
    if (position == 0 || m_max < 1) return 0;
    CRect r;
    ::GetClientRect(m_hWnd, &r);
    // The product is formed in 64 bits so that a large position cannot overflow an int. With a
    // client width of 214, position 25 of 100 gives 200 * 25 / 100 = 50 pixels.
    return static_cast<int>(static_cast<long long>(r.Width() - 14) * position / m_max);
}

void CQvProgress::RepaintBar()
{
    RepaintNow(m_bar ? m_bar->m_hWnd : m_hWnd);
}

void CQvProgress::SetRange(int maximum)
{
    const BOOL changed = maximum != m_max;
    m_max = maximum;
    // With a client width of 214 and position 50, raising the maximum from 100 to 200 shortens the
    // bar from 100 to 50 pixels.
    if (m_pos != 0) m_barLength = BarLengthFor(m_pos);
    if (m_barLength == m_lastBarLength) {
        // the bar looks the same, but it must know the new range for the positions to come
        if (changed && m_bar) m_bar->SendMessage(PBM_SETRANGE32, 0, m_max);
        return;
    }
    m_lastBarLength = m_barLength;
    if (m_bar) m_bar->SendMessage(PBM_SETRANGE32, 0, m_max);
    RepaintBar();
}

void CQvProgress::SetPos(int position)
{
    m_pos = position;
    m_barLength = BarLengthFor(position);
    // Positions that map to the same length end here, with m_pos updated but nothing sent. With
    // 200 usable pixels and a maximum of 1000, positions 500 to 504 all give 100.
    if (m_barLength == m_lastBarLength) return;
    m_lastBarLength = m_barLength;
    if (m_bar) m_bar->SendMessage(PBM_SETPOS, m_pos);
    RepaintBar();
}

void CQvProgress::EnableWithoutFlicker(BOOL enable)
{
    // With redraw off the change of state paints nothing; the repaint after redraw is on again
    // shows the result once.
    SendMessage(WM_SETREDRAW, FALSE);
    EnableWindow(enable);
    SendMessage(WM_SETREDRAW, TRUE);
    RepaintBar();
}

void CQvProgress::EnableBar()
{
    EnableWithoutFlicker(TRUE);
}

void CQvProgress::DisableBar()
{
    EnableWithoutFlicker(FALSE);
}

// No BeginPaint is called here, so without the validation the system would keep sending WM_PAINT.
void CQvProgress::OnPaint()
{
    // the inner bar paints the whole area
    ValidateRect(nullptr);
    if (m_bar) m_bar->Invalidate();
}

void CQvProgress::OnDestroy()
{
    // Only the window goes here; the object lives on until the destructor deletes it.
    if (m_bar) m_bar->DestroyWindow();
    CStatic::OnDestroy();
}

// ------------------------------------------------------------------------------------------ link

BEGIN_MESSAGE_MAP(CQvUrl, CStatic)
    ON_WM_NCHITTEST()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CQvUrl::CQvUrl(const CString& address, const CString& kind) : m_address(address)
{
    // Only the first four characters count, so a longer kind that begins with HELP also makes a
    // help link.
    m_help = kind.Left(4) == CString(u"HELP");
}

CQvUrl::~CQvUrl() = default;

LRESULT CQvUrl::OnNcHitTest(CPoint)
{
    // A plain static answers HTTRANSPARENT, which passes the mouse to the parent; HTCLIENT keeps
    // moves and clicks here.
    return HTCLIENT;
}

BOOL CQvUrl::OnSetCursor(CWnd*, UINT, UINT)
{
    return SetHandCursor();
}

void CQvUrl::OnMouseMove(UINT, CPoint point)
{
    TrackHover(this, point, m_hover, false);
}

void CQvUrl::OnPaint()
{
    CPaintDC dc(this);
    HDC hdc = dc.GetSafeHdc();
    int saved = ::SaveDC(hdc);
    COLORREF color = ThemeColors.clrLink;
    if (!IsWindowEnabled())
        color = ThemeColors.clrDisabledText;
    else if (m_hover)
        color = LightenLinkColor(ThemeColors.clrLink);
    ::SetTextColor(hdc, color);
    ::SetBkMode(hdc, TRANSPARENT);
    CRect r;
    GetClientRect(&r);
    FillSolidRect(hdc, r, StaticBackColor(m_belowBand));
    if (!m_underlineFont.GetSafeHandle()) {
        LOGFONTW lf{};
        ::GetObjectW(SkinWindowFont(m_hWnd), sizeof(lf), &lf);
        lf.lfUnderline = TRUE;
        m_underlineFont.CreateFontIndirect(&lf);
    }
    if (m_underlineFont.GetSafeHandle()) ::SelectObject(hdc, m_underlineFont.GetSafeHandle());
    CString text = GetWindowText();
    ::DrawTextW(hdc, text, text.GetLength(), &r, DT_WORDBREAK | StaticAlignFlags(m_hWnd));
    ::RestoreDC(hdc, saved);
}

void CQvUrl::OnLButtonDown(UINT, CPoint)
{
    // Clearing the flag together with the capture lets the next move inside start hovering afresh.
    m_hover = FALSE;
    ::ReleaseCapture();
    CWnd* parent = GetParent();
    if (m_address == CString(u"@")) {
        if (parent) parent->SendMessage(WM_COMMAND, GetDlgCtrlID(), 0);
        return;
    }
    // The text is stored as the address, so later clicks reuse it.
    if (m_address.IsEmpty()) m_address = GetWindowText();
    if (m_address.IsEmpty()) return;
    BOOL showedWait = ShowSlotWaitCursor();
    // Shows the link without its hover colour before a call that may take a while.
    RepaintNow(m_hWnd);
    if (!m_help) {
        HINSTANCE result = ::ShellExecuteW(nullptr, u"open", m_address, nullptr, nullptr, SW_SHOWNORMAL);
        // ShellExecute reports failure with values up to 32.
        if (reinterpret_cast<INT_PTR>(result) <= 32) ::MessageBeep(MB_OK);
    } else if (AfxGetApp()) {
        OpenHelpTopic(m_address);
    }
    if (showedWait) RestoreSlotCursor();
}

void CQvUrl::OnLButtonDblClk(UINT, CPoint)
{
    ::ReleaseCapture();
    // a double click on a command link sends the command a second time
    if (m_address == CString(u"@")) {
        if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, GetDlgCtrlID(), 0);
    }
}

void CQvUrl::OnDestroy()
{
    if (m_hover) {
        m_hover = FALSE;
        ::ReleaseCapture();
    }
    CStatic::OnDestroy();
}
