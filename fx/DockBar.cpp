// CDockBar: rows of docked bars along one side of a frame. CMiniDockFrameWnd: the small frame
// of a floating bar.
#include "fx/DockBar.h"
#include "fx/WinApp.h"
#include "fx/Resource.h"
#include <algorithm>

// Keeps control bars in rows along one side of a frame, or alone in a small floating frame.
// DockControlBar picks a row from a rectangle and InsertBar records the bar in m_rows with its
// offset along the side; neither moves the bar into place. CalcFixedLayout reports the room the
// rows need, and LayoutBars, run when the dock bar's size changes, places the windows. Both
// measure through BarSize, so their thicknesses agree. The floating frame sizes itself around its
// one bar and passes commands on to the frame it belongs to.
IMPLEMENT_DYNAMIC(CDockBar, CControlBar)

BEGIN_MESSAGE_MAP(CDockBar, CControlBar)
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

// The window class of the framework's bars: no background of its own (bars paint theirs).
LPCWSTR ControlBarClass()
{
    static bool s_registered = false;
    HINSTANCE hInst = AfxGetInstanceHandle();
    WNDCLASSW wc = {};
    // RegisterClassW fails for a name the module already has, so the class is looked up first; the
    // flag spares later calls the lookup.
    if (!s_registered && !::GetClassInfoW(hInst, AFX_WNDCONTROLBAR, &wc)) {
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = hInst;
        wc.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = AFX_WNDCONTROLBAR;
        ::RegisterClassW(&wc);
    }
    s_registered = true;
    return AFX_WNDCONTROLBAR;
}

}  // namespace

CDockBar::CDockBar()
{
    m_bDockBar = TRUE;
}

CDockBar::~CDockBar()
{
    // bars still held (their windows go with this one) forget it
    for (auto& row : m_rows)
        for (Docked& d : row)
            if (d.pBar->m_pDockBar == this) d.pBar->m_pDockBar = nullptr;
}

BOOL CDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // The CBRS_ bits describe the bar and stay in m_dwStyle. Passed on to CreateEx they would be
    // taken for window style bits.
    m_dwStyle = dwStyle & CBRS_ALL;
    DWORD dwWndStyle = (dwStyle & ~CBRS_ALL) | WS_CHILD;
    return CreateEx(0, ControlBarClass(), nullptr, dwWndStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
}

BOOL CDockBar::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    ::FillRect(pDC->GetSafeHdc(), &rc, ::GetSysColorBrush(COLOR_BTNFACE));
    return TRUE;
}

CSize CDockBar::BarSize(CControlBar* pBar) const
{
    BOOL bHorz = IsHorz();
    DWORD dwStyle = pBar->GetBarStyle();
    // A bar with a dynamic size is asked for its docked shape, with -1 for no particular length.
    // The result is a plain width and height, so callers take cy as the thickness on a horizontal
    // side and cx on a vertical one.
    if (dwStyle & CBRS_SIZE_DYNAMIC)
        return pBar->CalcDynamicLayout(-1, bHorz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK);
    return pBar->CalcFixedLayout(FALSE, bHorz);
}

// nPos receives the bar's stored offset along the side, not its index in the row. Both outputs are
// left untouched when the bar is not found.
BOOL CDockBar::FindBar(const CControlBar* pBar, int& nRow, int& nPos) const
{
    for (size_t r = 0; r < m_rows.size(); r++) {
        for (const Docked& d : m_rows[r]) {
            if (d.pBar == pBar) {
                nRow = static_cast<int>(r);
                nPos = d.nPos;
                return TRUE;
            }
        }
    }
    return FALSE;
}

// Tests each bar's own WS_VISIBLE bit, so a bar still counts while a parent window is hidden;
// IsWindowVisible would say no.
int CDockBar::GetDockedVisibleCount() const
{
    int n = 0;
    for (const auto& row : m_rows)
        for (const Docked& d : row)
            if (d.pBar->m_hWnd && (::GetWindowLongW(d.pBar->m_hWnd, GWL_STYLE) & WS_VISIBLE)) n++;
    return n;
}

void CDockBar::RemoveControlBar(CControlBar* pBar)
{
    for (auto r = m_rows.begin(); r != m_rows.end(); ++r) {
        auto it = std::find_if(r->begin(), r->end(), [pBar](const Docked& d) { return d.pBar == pBar; });
        if (it == r->end()) continue;
        r->erase(it);
        // An emptied row goes too, which moves later rows down by one. The erase invalidates r, so
        // the function must return without another turn of the loop.
        if (r->empty()) m_rows.erase(r);
        if (pBar->m_pDockBar == this) pBar->m_pDockBar = nullptr;
        return;
    }
}

void CDockBar::InsertBar(CControlBar* pBar, int nRow, int nPos)
{
    // Taking the bar out first keeps it in one place only. nRow therefore applies to the rows left
    // afterwards: with A alone in row 0 and B in row 1, inserting A at row 1 finds one row left
    // and appends a new one after B.
    RemoveControlBar(pBar);
    if (pBar->m_pDockBar && pBar->m_pDockBar != this) pBar->m_pDockBar->RemoveControlBar(pBar);
    nRow = std::clamp(nRow, 0, static_cast<int>(m_rows.size()));
    if (nRow == static_cast<int>(m_rows.size())) m_rows.emplace_back();
    auto& row = m_rows[static_cast<size_t>(nRow)];
    // Keeps the row sorted by offset, with equal offsets in order of arrival: 40 added to 0, 40,
    // 90 goes just before 90. A negative offset goes first and is stored as 0.
    auto at = std::find_if(row.begin(), row.end(), [nPos](const Docked& d) { return d.nPos > nPos; });
    row.insert(at, Docked{pBar, std::max(0, nPos)});
    // the bar lies along this side now
    DWORD dwStyle = pBar->GetBarStyle() & ~(CBRS_ALIGN_ANY | CBRS_FLOATING);
    pBar->SetBarStyle(dwStyle | (m_dwStyle & CBRS_ALIGN_ANY));
    pBar->m_pDockBar = this;
    if (::GetParent(pBar->m_hWnd) != m_hWnd) ::SetParent(pBar->m_hWnd, m_hWnd);
    // its commands go to the frame, wherever it sits
    if (CFrameWnd* pSite = pBar->m_pDockSite) {
        // An owner that is missing or is merely this dock bar gives way to the frame; another
        // owner is kept.
        if (!pBar->GetOwner() || pBar->GetOwner()->m_hWnd == m_hWnd) pBar->SetOwner(pSite);
    }
}

void CDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect)
{
    if (!lpRect) {
        InsertBar(pBar, static_cast<int>(m_rows.size()), 0);
        return;
    }
    // the row under the rectangle's middle, across the dock bar
    CRect rcDock;
    // lpRect has to be in screen coordinates, as it is compared with this window rectangle.
    GetWindowRect(&rcDock);
    BOOL bHorz = IsHorz();
    int mid = bHorz ? (lpRect->top + lpRect->bottom) / 2 - rcDock.top : (lpRect->left + lpRect->right) / 2 - rcDock.left;
    int along = bHorz ? lpRect->left - rcDock.left : lpRect->top - rcDock.top;
    // a side docked along the bottom or right counts its rows from the frame's edge inwards
    BOOL bReverse = (m_dwStyle & (CBRS_ALIGN_BOTTOM | CBRS_ALIGN_RIGHT)) != 0;
    int total = 0;
    std::vector<int> thickness;
    for (auto& row : m_rows) {
        int t = 0;
        for (Docked& d : row) {
            if (!d.pBar->m_hWnd || !(::GetWindowLongW(d.pBar->m_hWnd, GWL_STYLE) & WS_VISIBLE)) continue;
            CSize sz = BarSize(d.pBar);
            t = std::max(t, static_cast<int>(bHorz ? sz.cy : sz.cx));
        }
        thickness.push_back(t);
        total += t;
    }
    // Row 0 lies at the frame's edge, so here the distance is taken from the far side: with 50
    // pixels of rows, a middle at 45 becomes 5.
    if (bReverse) mid = total - mid;
    int nRow = static_cast<int>(m_rows.size());
    int offset = 0;
    if (mid < 0) {
        // before the first row: a new row there
        m_rows.insert(m_rows.begin(), std::vector<Docked>());
        nRow = 0;
    } else {
        for (size_t r = 0; r < thickness.size(); r++) {
            // A row whose bars are all hidden has no thickness but still gets one pixel to hit.
            // With thicknesses 26, 0 and 24, a middle of 26 picks row 1 and 27 picks row 2; from
            // 50 on no row matches and nRow stays 3, a new last row.
            if (mid >= offset && mid < offset + std::max(1, thickness[r])) {
                nRow = static_cast<int>(r);
                break;
            }
            offset += thickness[r];
        }
    }
    InsertBar(pBar, nRow, std::max(0, along));
}

CSize CDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // as thick as the rows of visible bars, as long as the frame (stretched) or the longest row
    int thick = 0, longest = 0;
    // Rows are measured by the side this bar lies on; the bHorz argument only reaches
    // StretchedSize.
    BOOL bMine = IsHorz();
    for (auto& row : m_rows) {
        int t = 0, len = 0;
        for (Docked& d : row) {
            if (!d.pBar->m_hWnd || !(::GetWindowLongW(d.pBar->m_hWnd, GWL_STYLE) & WS_VISIBLE)) continue;
            CSize sz = BarSize(d.pBar);
            t = std::max(t, static_cast<int>(bMine ? sz.cy : sz.cx));
            // A bar starts at its offset or at the end of the one before, whichever is further.
            // Widths 100 and 50 at offsets 0 and 80 give 150; at offsets 0 and 200 they give 250.
            len = std::max(len, d.nPos) + static_cast<int>(bMine ? sz.cx : sz.cy);
        }
        thick += t;
        longest = std::max(longest, len);
    }
    CSize size = bMine ? CSize(longest, thick) : CSize(thick, longest);
    return StretchedSize(size, bStretch, bHorz);
}

void CDockBar::LayoutBars()
{
    if (!m_hWnd) return;
    CRect rc;
    GetClientRect(&rc);
    BOOL bHorz = IsHorz();
    BOOL bReverse = (m_dwStyle & (CBRS_ALIGN_BOTTOM | CBRS_ALIGN_RIGHT)) != 0;
    int length = bHorz ? rc.Width() : rc.Height();
    int across = 0;
    int total = bHorz ? rc.Height() : rc.Width();
    for (auto& row : m_rows) {
        // The thickness needs a pass of its own, since each bar is placed with the full thickness
        // of its row.
        int t = 0;
        for (Docked& d : row) {
            if (!d.pBar->m_hWnd || !(::GetWindowLongW(d.pBar->m_hWnd, GWL_STYLE) & WS_VISIBLE)) continue;
            CSize sz = BarSize(d.pBar);
            t = std::max(t, static_cast<int>(bHorz ? sz.cy : sz.cx));
        }
        // bars keep their places unless one would cover the one before
        int next = 0;
        BOOL bFirst = TRUE;
        for (Docked& d : row) {
            if (!d.pBar->m_hWnd || !(::GetWindowLongW(d.pBar->m_hWnd, GWL_STYLE) & WS_VISIBLE)) continue;
            CSize sz = BarSize(d.pBar);
            int len = bHorz ? sz.cx : sz.cy;
            // Only the first visible bar is shifted by RowStartOffset; a later one may reach back
            // over its neighbour by BarOverlap.
            int pos = bFirst ? std::max(d.nPos, 0) + RowStartOffset() : std::max(d.nPos, next - BarOverlap(d.pBar));
            bFirst = FALSE;
            // a bar that would run past the end moves back as far as it can, and one that may
            // be shortened takes the room left (down to its shortest length)
            if (pos + len > length) pos = std::max(next, length - len);
            if (pos + len > length) {
                const int shortest = d.pBar->GetShortestDockedLength(bHorz);
                // With a length of 300, a bar of 150 at 200 and a shortest length of 60, the bar
                // gets 100. At 260 it gets 60 and runs 20 past the end. A shortest length of 0
                // leaves the bar at full length.
                if (shortest > 0) len = std::max(std::min(shortest, len), length - pos);
            }
            // In reverse, rows of 26 and 24 in a total of 50 start at 24 and 0, which puts row 0
            // against the frame's edge.
            int a = bReverse ? total - across - t : across;
            if (bHorz)
                AfxRepositionWindow(d.pBar->m_hWnd, pos, a, len, t);
            else
                AfxRepositionWindow(d.pBar->m_hWnd, a, pos, t, len);
            next = pos + len;
        }
        across += t;
    }
}

void CDockBar::OnSize(UINT nType, int cx, int cy)
{
    CControlBar::OnSize(nType, cx, cy);
    LayoutBars();
}

void CDockBar::OnUpdateCmdUI(CFrameWnd*, BOOL)
{
    // the bars in it update themselves
}

// --------------------------------------------------------------------------------------------- floating frame

IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CFrameWnd)
    ON_WM_CLOSE()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_SIZING()
END_MESSAGE_MAP()

BOOL CMiniDockFrameWnd::Create(CFrameWnd* pDockSite, CControlBar* pBar, CPoint point, BOOL bHorz)
{
    // Set before CreateEx, because messages sent during creation can already reach handlers that
    // read these members.
    m_pDockSite = pDockSite;
    m_pBar = pBar;
    m_bHorz = bHorz;
    m_bAutoMenuEnable = FALSE;
    CString title = pBar->GetWindowText();
    LPCWSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)),
                                      reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    // Only a bar that can take another shape gets a sizing border; OnSizing makes the same test.
    const DWORD sizing = (pBar->GetBarStyle() & CBRS_SIZE_DYNAMIC) ? WS_THICKFRAME : 0;
    if (!CreateEx(WS_EX_TOOLWINDOW, cls, title, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | sizing, point.x,
                  point.y, 10, 10, pDockSite->m_hWnd, nullptr)) {
        return FALSE;   // the object deleted itself
    }
    DWORD dwStyle = pBar->GetBarStyle() & ~CBRS_ALIGN_ANY;
    pBar->SetBarStyle(dwStyle | CBRS_FLOATING | (bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT));
    // Clears the bar's own pointer only; taking the bar out of a dock bar's rows is the work of
    // RemoveControlBar.
    pBar->m_pDockBar = nullptr;
    ::SetParent(pBar->m_hWnd, m_hWnd);
    if (!pBar->GetOwner() || pBar->GetOwner()->m_hWnd == m_hWnd) pBar->SetOwner(pDockSite);
    // Replaces the 10 by 10 size used for creation before the frame is shown. If the bar is
    // hidden, the frame stays hidden too.
    RecalcLayout();
    // shown above its frame, without taking the activation from it
    if (::GetWindowLongW(pBar->m_hWnd, GWL_STYLE) & WS_VISIBLE)
        ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return TRUE;
}

void CMiniDockFrameWnd::RecalcLayout(BOOL)
{
    if (!m_hWnd || !m_pBar || !m_pBar->m_hWnd) return;
    // LM_MRUWIDTH asks for the width last committed, which is how a size dragged in OnSizing
    // lasts.
    CSize size = (m_pBar->GetBarStyle() & CBRS_SIZE_DYNAMIC)
                     ? m_pBar->CalcDynamicLayout(-1, (m_bHorz ? LM_HORZ : 0) | LM_MRUWIDTH)
                     : m_pBar->CalcFixedLayout(FALSE, m_bHorz);
    size.cx = std::max(static_cast<int>(size.cx), 16);
    size.cy = std::max(static_cast<int>(size.cy), 8);
    // The bar's size is the client area; AdjustWindowRectEx then widens this rectangle by the
    // caption and borders to give the window's size.
    CRect rc(0, 0, size.cx, size.cy);
    ::AdjustWindowRectEx(&rc, GetStyle(), FALSE, GetExStyle());
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, rc.Width(), rc.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(m_pBar->m_hWnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CMiniDockFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (m_pDockSite && m_pDockSite->m_hWnd) return m_pDockSite->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT CMiniDockFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM: {
        // what the bar's controls send goes through the bar's own reflection, then to the
        // frame the bar belongs to
        LRESULT lResult = 0;
        if (OnWndMsg(message, wParam, lParam, &lResult)) return lResult;
        if (m_pDockSite && m_pDockSite->m_hWnd) return m_pDockSite->SendMessage(message, wParam, lParam);
        return DefWindowProc(message, wParam, lParam);
    }
    default:
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
}

// The base handler is not called, because it would destroy the window, and the bar inside it with
// it.
void CMiniDockFrameWnd::OnClose()
{
    // closing the small frame hides its bar
    if (m_pDockSite && m_pBar)
        m_pDockSite->ShowControlBar(m_pBar, FALSE);
    else
        ShowWindow(SW_HIDE);
}

void CMiniDockFrameWnd::OnSizing(UINT nSide, LPRECT lpRect)
{
    if (!m_pBar || !m_pBar->m_hWnd || !(m_pBar->GetBarStyle() & CBRS_SIZE_DYNAMIC)) return;
    // Growing an empty rectangle leaves just the frame's share: if that is 16 wide, a dragged
    // width of 216 offers the bar 200.
    CRect border(0, 0, 0, 0);
    ::AdjustWindowRectEx(&border, GetStyle(), FALSE, GetExStyle());
    const int cx = std::max(16, static_cast<int>(lpRect->right - lpRect->left) - border.Width());
    const int cy = std::max(8, static_cast<int>(lpRect->bottom - lpRect->top) - border.Height());
    const DWORD horz = m_bHorz ? LM_HORZ : 0;
    const BOOL width = nSide != WMSZ_TOP && nSide != WMSZ_BOTTOM;
    const BOOL height = nSide != WMSZ_LEFT && nSide != WMSZ_RIGHT;
    CSize size(cx, cy);
    if (width) size = m_pBar->CalcDynamicLayout(cx, horz | LM_COMMIT);
    // A corner drag makes both calls, and this later one decides the size. LM_LENGTHY marks the
    // length passed as a height.
    if (height) size = m_pBar->CalcDynamicLayout(cy, horz | LM_COMMIT | LM_LENGTHY);
    // the dragged edges move, the others stay
    const int w = size.cx + border.Width(), h = size.cy + border.Height();
    // The rectangle snaps to the size the bar chose, so pulling the top or bottom edge can change
    // the width as well; the left edge then stays and the right one moves.
    if (nSide == WMSZ_LEFT || nSide == WMSZ_TOPLEFT || nSide == WMSZ_BOTTOMLEFT) lpRect->left = lpRect->right - w;
    else lpRect->right = lpRect->left + w;
    if (nSide == WMSZ_TOP || nSide == WMSZ_TOPLEFT || nSide == WMSZ_TOPRIGHT) lpRect->top = lpRect->bottom - h;
    else lpRect->bottom = lpRect->top + h;
}

void CMiniDockFrameWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint point)
{
    if (nHitTest == HTCAPTION && m_pDockSite && m_pBar) {
        // back where it was docked (this window goes in the process)
        m_pDockSite->DockControlBar(m_pBar, m_nLastDockBarID);
        // Docking destroys this window, so no member may be touched after the call and the base
        // handler must not run.
        return;
    }
    CFrameWnd::OnNcLButtonDblClk(nHitTest, point);
}
