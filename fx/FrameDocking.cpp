// CFrameWnd: its control bars: dock bars, docking, floating, showing, and the bar state kept
// in the profile.
#include "fx/FrameWnd.h"
#include "fx/DockBar.h"
#include "fx/WinApp.h"
#include <algorithm>

namespace {

// Keeps the frame's list of control bars, moves bars between the dock bars at its sides and small
// floating frames, and stores that arrangement in the profile. m_listControlBars is the shared
// state: dock bars are looked up in it by id just like other bars. So EnableDocking has to create
// the dock bars before DockControlBar or LoadBarState can place anything in them, and the bars to
// restore must already have their windows. Placing a bar adds it to the list if this frame is not
// yet its dock site, and ends with a new layout of the frame.
struct DockSide {
    DWORD dwAlign;
    UINT nID;
    DWORD dwStyle;
};

// The sides in the order the frame docks into them.
const DockSide kSides[] = {
    {CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_TOP, CBRS_TOP},
    {CBRS_ALIGN_BOTTOM, AFX_IDW_DOCKBAR_BOTTOM, CBRS_BOTTOM},
    {CBRS_ALIGN_LEFT, AFX_IDW_DOCKBAR_LEFT, CBRS_LEFT},
    {CBRS_ALIGN_RIGHT, AFX_IDW_DOCKBAR_RIGHT, CBRS_RIGHT},
};

}  // namespace

// A bar enters the list once. List order matters later: it sets the section numbers in
// SaveBarState and decides which of two bars with the same id GetControlBar returns.
void CFrameWnd::AddControlBar(CControlBar* pBar)
{
    if (!pBar || std::find(m_listControlBars.begin(), m_listControlBars.end(), pBar) != m_listControlBars.end())
        return;
    m_listControlBars.push_back(pBar);
    pBar->m_pDockSite = this;
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar)
{
    auto it = std::find(m_listControlBars.begin(), m_listControlBars.end(), pBar);
    if (it != m_listControlBars.end()) m_listControlBars.erase(it);
    // The dock site is cleared only if it is still this frame, so a bar that has since moved to
    // another frame keeps its new one. pBar must still be a live object here.
    if (pBar && pBar->m_pDockSite == this) pBar->m_pDockSite = nullptr;
}

CControlBar* CFrameWnd::GetControlBar(UINT nID)
{
    // a dock bar replaced by another of the same id: the one still alive, made last, answers
    for (auto it = m_listControlBars.rbegin(); it != m_listControlBars.rend(); ++it) {
        CControlBar* pBar = *it;
        if (pBar->m_hWnd && static_cast<UINT>(::GetDlgCtrlID(pBar->m_hWnd)) == nID) return pBar;
    }
    return nullptr;
}

// Calls add up: a side that already has its dock bar keeps it, and sides missing from dwDockStyle
// are left as they are.
void CFrameWnd::EnableDocking(DWORD dwDockStyle)
{
    for (const DockSide& side : kSides) {
        if (!(dwDockStyle & side.dwAlign)) continue;
        CControlBar* pExisting = GetControlBar(side.nID);
        if (pExisting && pExisting->IsDockBar()) continue;
        auto* pDockBar = new CDockBar;
        pDockBar->m_bAutoDelete = TRUE;
        if (!pDockBar->Create(this, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | side.dwStyle, side.nID))
            delete pDockBar;
    }
}

// With id 0 the sides are tried in the order of kSides. A bar allowed on left and right, in a
// frame with dock bars at the bottom and right, goes to the right. An explicit id is not checked
// against the bar's m_dwDockStyle. If no dock bar is found, the bar stays where it is.
void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect)
{
    if (!pBar || !pBar->m_hWnd) return;
    CDockBar* pDockBar = nullptr;
    if (nDockBarID == 0) {
        // the first side the bar may dock on that has a dock bar
        for (const DockSide& side : kSides) {
            if (!(pBar->m_dwDockStyle & side.dwAlign)) continue;
            CControlBar* p = GetControlBar(side.nID);
            if (p && p->IsDockBar()) {
                pDockBar = static_cast<CDockBar*>(p);
                break;
            }
        }
    } else {
        CControlBar* p = GetControlBar(nDockBarID);
        if (p && p->IsDockBar()) pDockBar = static_cast<CDockBar*>(p);
    }
    if (pDockBar) DockControlBar(pBar, pDockBar, lpRect);
}

void CFrameWnd::DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect)
{
    if (!pBar || !pBar->m_hWnd || !pDockBar || !pDockBar->m_hWnd) return;
    if (pBar->m_pDockSite != this) AddControlBar(pBar);
    // the frame it floated in goes
    CMiniDockFrameWnd* pMini = nullptr;
    // The small frame must be looked up now, while it is still the parent of the bar's window.
    if (pBar->IsFloating()) {
        CWnd* pParent = CWnd::FromHandlePermanent(::GetParent(pBar->m_hWnd));
        if (pParent && pParent->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd))) pMini = static_cast<CMiniDockFrameWnd*>(pParent);
    }
    // A bar that stays in the same dock bar is not taken out first; that dock bar handles the move
    // itself.
    if (pBar->m_pDockBar && pBar->m_pDockBar != pDockBar) pBar->m_pDockBar->RemoveControlBar(pBar);
    pDockBar->DockControlBar(pBar, lpRect);
    if (pMini) {
        // The small frame goes only after the bar has been docked elsewhere, because DestroyWindow
        // also destroys child windows and would take the bar along.
        pMini->FxReleaseBar();
        pMini->DestroyWindow();
    }
    RecalcLayout();
}

// The point is in screen coordinates. Of dwStyle only the horizontal orientation bits are looked
// at, and only when a new small frame is made; a bar that already floats is just moved.
void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle)
{
    if (!pBar || !pBar->m_hWnd) return;
    if (pBar->m_pDockSite != this) AddControlBar(pBar);
    // Read before the bar leaves its dock bar. The id is remembered in the small frame and is also
    // the place to return to if that frame cannot be created.
    UINT nLastDock = pBar->m_pDockBar ? static_cast<UINT>(::GetDlgCtrlID(pBar->m_pDockBar->m_hWnd)) : 0;
    BOOL bHorz = (dwStyle & CBRS_ORIENT_HORZ) != 0;
    if (pBar->IsFloating()) {
        // already floating: its frame moves
        HWND hWndMini = ::GetParent(pBar->m_hWnd);
        ::SetWindowPos(hWndMini, nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    if (pBar->m_pDockBar) pBar->m_pDockBar->RemoveControlBar(pBar);
    auto* pMini = new CMiniDockFrameWnd;
    if (nLastDock) pMini->m_nLastDockBarID = nLastDock;
    if (!pMini->Create(this, pBar, point, bHorz)) {
        // no small frame: the bar goes back where it may dock
        DockControlBar(pBar, nLastDock);
        return;
    }
    RecalcLayout();
}

// A floating bar and its small frame are shown or hidden together, or an empty frame would stay on
// the screen. SW_SHOWNOACTIVATE leaves the active window as it is. With bDelay the frame's layout
// is not redone, so a caller changing several bars can call RecalcLayout once at the end.
void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    if (!pBar || !pBar->m_hWnd) return;
    ::ShowWindow(pBar->m_hWnd, bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
    if (pBar->IsFloating()) {
        HWND hWndMini = ::GetParent(pBar->m_hWnd);
        if (hWndMini) {
            if (bShow) {
                if (CWnd* pMini = CWnd::FromHandlePermanent(hWndMini)) {
                    if (pMini->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)))
                        static_cast<CMiniDockFrameWnd*>(pMini)->RecalcLayout();
                }
            }
            ::ShowWindow(hWndMini, bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
        }
    }
    if (!bDelay) RecalcLayout();
}

// --------------------------------------------------------------------------------------------- bar state

void CFrameWnd::SaveBarState(LPCWSTR lpszProfileName) const
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp || !lpszProfileName) return;
    CString base(lpszProfileName);
    int n = 0;
    for (CControlBar* pBar : m_listControlBars) {
        if (!pBar->m_hWnd || pBar->IsDockBar()) continue;
        UINT nID = static_cast<UINT>(::GetDlgCtrlID(pBar->m_hWnd));
        if (nID == 0) continue;   // a bar without an id cannot be found again
        CString section;
        // n counts only bars that are saved, so the sections have no gaps. A list of a dock bar, a
        // toolbar, a bar with id 0 and a status bar gives Bar0 for the toolbar, Bar1 for the
        // status bar, and a count of 2.
        section.Format(u"%s-Bar%d", base.GetString(), n++);
        // Without this, a bar that floated last time and is docked now would keep its old
        // "Floating" value, which LoadBarState looks at before the dock bar.
        pApp->WriteProfileString(section, nullptr, nullptr);   // nothing of an earlier state stays
        pApp->WriteProfileInt(section, u"BarID", static_cast<int>(nID));
        pApp->WriteProfileInt(section, u"Visible", pBar->IsVisible() ? 1 : 0);
        if (pBar->IsFloating()) {
            CRect rc;
            ::GetWindowRect(::GetParent(pBar->m_hWnd), &rc);
            pApp->WriteProfileInt(section, u"Floating", 1);
            pApp->WriteProfileInt(section, u"XPos", rc.left);
            pApp->WriteProfileInt(section, u"YPos", rc.top);
            pApp->WriteProfileInt(section, u"Horz", pBar->IsHorzDocked() ? 1 : 0);
        } else if (pBar->m_pDockBar && pBar->m_pDockBar->m_hWnd) {
            int nRow = 0, nPos = 0;
            pBar->m_pDockBar->FindBar(pBar, nRow, nPos);
            pApp->WriteProfileInt(section, u"DockBarID", ::GetDlgCtrlID(pBar->m_pDockBar->m_hWnd));
            pApp->WriteProfileInt(section, u"Row", nRow);
            pApp->WriteProfileInt(section, u"Pos", nPos);
        }
    }
    CString summary = base + u"-Summary";
    pApp->WriteProfileInt(summary, u"Bars", n);
    // entries of bars that no longer exist go
    for (int i = n;; i++) {
        CString section;
        section.Format(u"%s-Bar%d", base.GetString(), i);
        // As the numbers have no gaps, the first section without a BarID ends the clean-up. If
        // five bars were saved before and three now, Bar3 and Bar4 are deleted and the loop stops
        // at Bar5.
        if (static_cast<int>(pApp->GetProfileInt(section, u"BarID", -1)) == -1) break;
        pApp->WriteProfileString(section, nullptr, nullptr);
    }
}

// Works in passes: floating bars are placed while the sections are read, docked ones are
// collected, sorted and inserted afterwards, and visibility comes last. Sections whose bar does
// not exist now are skipped.
void CFrameWnd::LoadBarState(LPCWSTR lpszProfileName)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp || !lpszProfileName) return;
    CString base(lpszProfileName);
    int n = static_cast<int>(pApp->GetProfileInt(base + u"-Summary", u"Bars", 0));
    // a damaged count reads no more sections than bars can exist
    n = std::clamp(n, 0, 256);
    // A bar saved as docked and its place, held back until all sections have been read.
    struct Docked {
        CControlBar* pBar;
        CDockBar* pDockBar;
        int nRow, nPos;
    };
    std::vector<Docked> docked;
    std::vector<std::pair<CControlBar*, BOOL>> shown;
    for (int i = 0; i < n; i++) {
        CString section;
        section.Format(u"%s-Bar%d", base.GetString(), i);
        UINT nID = pApp->GetProfileInt(section, u"BarID", 0);
        CControlBar* pBar = nID ? GetControlBar(nID) : nullptr;
        if (!pBar || pBar->IsDockBar()) continue;
        BOOL bVisible = pApp->GetProfileInt(section, u"Visible", 1) != 0;
        if (pApp->GetProfileInt(section, u"Floating", 0)) {
            CPoint pt(static_cast<int>(pApp->GetProfileInt(section, u"XPos", 0)),
                      static_cast<int>(pApp->GetProfileInt(section, u"YPos", 0)));
            // a position off every screen comes back onto the nearest one
            HMONITOR hMon = ::MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST);
            MONITORINFO mi = {sizeof mi};
            if (hMon && ::GetMonitorInfoW(hMon, &mi)) {
                // The 20 keeps a corner of the small frame within reach: with a work area from 0
                // to 1920, a saved x of 2500 becomes 1900.
                pt.x = std::clamp(static_cast<int>(pt.x), static_cast<int>(mi.rcWork.left), static_cast<int>(mi.rcWork.right) - 20);
                pt.y = std::clamp(static_cast<int>(pt.y), static_cast<int>(mi.rcWork.top), static_cast<int>(mi.rcWork.bottom) - 20);
            }
            BOOL bHorz = pApp->GetProfileInt(section, u"Horz", 1) != 0;
            FloatControlBar(pBar, pt, bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
        } else if (UINT nDockID = pApp->GetProfileInt(section, u"DockBarID", 0)) {
            CControlBar* p = GetControlBar(nDockID);
            // If the saved dock bar does not exist, the bar stays where it is and only its
            // visibility is restored.
            if (p && p->IsDockBar()) {
                docked.push_back({pBar, static_cast<CDockBar*>(p),
                                  std::clamp(static_cast<int>(pApp->GetProfileInt(section, u"Row", 0)), 0, 255),
                                  std::clamp(static_cast<int>(pApp->GetProfileInt(section, u"Pos", 0)), 0, 32767)});
            }
        }
        shown.emplace_back(pBar, bVisible);
    }
    // docked bars go in row by row, so that each row gets back its bars in their places
    std::stable_sort(docked.begin(), docked.end(), [](const Docked& a, const Docked& b) {
        // The order among dock bars does not matter, only that each one's rows ascend. Bars A, B
        // and C saved in rows 1, 0 and 1 of one dock bar go in as B, A, C, the stable sort keeping
        // A before C.
        return a.pDockBar != b.pDockBar ? a.pDockBar < b.pDockBar : a.nRow < b.nRow;
    });
    for (const Docked& d : docked) {
        // All of them are taken out before the first is inserted, so that saved rows and positions
        // are not applied among bars still in their old places.
        if (d.pBar->m_pDockBar) d.pBar->m_pDockBar->RemoveControlBar(d.pBar);
    }
    for (const Docked& d : docked) {
        CMiniDockFrameWnd* pMini = nullptr;
        // The bar may float now although it was saved as docked. As in DockControlBar, its small
        // frame is found before the move and destroyed after it.
        if (d.pBar->IsFloating()) {
            CWnd* pParent = CWnd::FromHandlePermanent(::GetParent(d.pBar->m_hWnd));
            if (pParent && pParent->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd))) pMini = static_cast<CMiniDockFrameWnd*>(pParent);
        }
        d.pDockBar->InsertBar(d.pBar, d.nRow, d.nPos);
        if (pMini) {
            pMini->FxReleaseBar();
            pMini->DestroyWindow();
        }
    }
    // The layout is delayed for each bar and done once below.
    for (auto& s : shown) ShowControlBar(s.first, s.second, TRUE);
    RecalcLayout();
}
