// CStatusBar: panes of the status bar control, their sizes, texts and styles.
#include "fx/StatusBar.h"
#include "fx/CmdUI.h"
#include "fx/FrameWnd.h"
#include <algorithm>

// Keeps the panes as a model in m_panes and passes them to the status bar control, which knows
// just right edges and shown texts. SetIndicators builds the model; later changes edit one pane
// and then resend either everything through UpdateAllPanes or that pane's text alone. In the idle
// pass OnUpdateCmdUI walks the panes with one CStatusCmdUI, whose handlers come back through
// SetPaneStyle and SetPaneText. Those setters return early when nothing differs, so a steady idle
// pass repaints nothing.
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_WM_SIZE()
    ON_MESSAGE(WM_SETFONT, OnSetFont)
    ON_WM_DRAWITEM_REFLECT()
END_MESSAGE_MAP()

namespace {

// Room around a pane's text: the control's own edges and a little air.
const int kPanePadding = 8;

// The state of one pane as the update handlers set it.
class CStatusCmdUI : public CCmdUI {
public:
    // Must be set before DoUpdate runs, as the handlers use it unchecked.
    CStatusBar* m_pBar = nullptr;
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        UINT nStyle = m_pBar->GetPaneStyle(static_cast<int>(m_nIndex));
        UINT nNew = bOn ? (nStyle & ~SBPS_DISABLED) : (nStyle | SBPS_DISABLED);
        if (nNew != nStyle) m_pBar->SetPaneStyle(static_cast<int>(m_nIndex), nNew);
    }
    void SetCheck(int nCheck) override
    {
        UINT nStyle = m_pBar->GetPaneStyle(static_cast<int>(m_nIndex));
        // Each nonzero check value looks the same, a raised pane; 2 has no look of its own here.
        UINT nNew = nCheck ? (nStyle | SBPS_POPOUT) : (nStyle & ~SBPS_POPOUT);
        if (nNew != nStyle) m_pBar->SetPaneStyle(static_cast<int>(m_nIndex), nNew);
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    void SetText(LPCWSTR lpszText) override { m_pBar->SetPaneText(static_cast<int>(m_nIndex), lpszText); }
};

}  // namespace

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle, nID);
}

BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID)
{
    // The CBRS_ bits stay with the bar and are masked out of the window style, where the control
    // would read them as something else. The low word of the window style comes from dwCtrlStyle
    // and the CCS_ flags.
    m_dwStyle = dwStyle & CBRS_ALL;
    // the frame places the bar: the control never sizes or aligns itself
    DWORD dwWndStyle = (dwStyle & ~CBRS_ALL & 0xFFFF0000) | WS_CHILD | (dwCtrlStyle & 0xFFFF) | CCS_NOPARENTALIGN |
                       CCS_NORESIZE | CCS_NODIVIDER;
    return CWnd::CreateEx(0, STATUSCLASSNAMEW, nullptr, dwWndStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
}

int CStatusBar::TextWidth(const CString& text) const
{
    if (!m_hWnd || text.IsEmpty()) return 0;
    HDC hDC = ::GetDC(m_hWnd);
    if (!hDC) return 0;
    // Until a WM_SETFONT has given a font the control is asked; if it has none either, the DC's
    // own font measures the text.
    HFONT hFont = m_hFont ? m_hFont : reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
    HGDIOBJ old = hFont ? ::SelectObject(hDC, hFont) : nullptr;
    SIZE sz = {};
    ::GetTextExtentPoint32W(hDC, text, text.GetLength(), &sz);
    if (old) ::SelectObject(hDC, old);
    ::ReleaseDC(m_hWnd, hDC);
    return sz.cx;
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    if (nIDCount < 0 || nIDCount > 255) return FALSE;   // the control has at most 255 parts
    // Fresh panes replace the old ones, so no style, text or width survives a second call. A null
    // id array makes every pane a separator, and they then share the bar evenly.
    m_panes.assign(static_cast<size_t>(nIDCount), Pane());
    BOOL ok = TRUE;
    for (int i = 0; i < nIDCount; i++) {
        Pane& pane = m_panes[static_cast<size_t>(i)];
        pane.nID = lpIDArray ? lpIDArray[i] : 0;
        if (pane.nID == ID_SEPARATOR) {
            pane.nStyle = SBPS_STRETCH | SBPS_NOBORDERS;
            continue;
        }
        // A missing text only changes the result: the pane stays, so indexes still match the
        // caller's array.
        if (!pane.strText.LoadString(pane.nID)) ok = FALSE;
        pane.cxText = TextWidth(pane.strText);
    }
    UpdateAllPanes(TRUE, TRUE);
    return ok;
}

// An index out of range gives 0, the same value as a separator's id.
UINT CStatusBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].nID : 0;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (int i = 0; i < GetCount(); i++)
        if (m_panes[static_cast<size_t>(i)].nID == nIDFind) return i;
    return -1;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    ::SetRectEmpty(lpRect);
    if (m_hWnd && nIndex >= 0 && nIndex < GetCount())
        ::SendMessageW(m_hWnd, SB_GETRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect));
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    nID = nStyle = 0;
    cxWidth = 0;
    if (nIndex < 0 || nIndex >= GetCount()) return;
    const Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    nID = pane.nID;
    nStyle = pane.nStyle;
    cxWidth = pane.cxText;
}

// cxWidth is the width of the text without padding: 50 makes a fixed pane 58 wide. For a pane with
// an id and no stretch style, the next WM_SETFONT puts the measured text width in its place.
void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    if (nIndex < 0 || nIndex >= GetCount()) return;
    Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    pane.nID = nID;
    pane.nStyle = nStyle;
    pane.cxText = std::max(0, cxWidth);
    UpdateAllPanes(TRUE, TRUE);
}

UINT CStatusBar::GetPaneStyle(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].nStyle : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    if (nIndex < 0 || nIndex >= GetCount()) return;
    Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    if (pane.nStyle == nStyle) return;
    // The exclusive or leaves the bits that differ; of these only the stretch bit moves pane
    // edges, so only it needs the full update.
    BOOL bSizeChanged = (pane.nStyle ^ nStyle) & SBPS_STRETCH;
    pane.nStyle = nStyle;
    if (bSizeChanged) {
        UpdateAllPanes(TRUE, TRUE);
        return;
    }
    // the other panes are as they were: only this one is given again (the control repaints
    // itself at once for every text it is given)
    if (!m_hWnd) return;
    // SB_SETTEXTW takes the pane index in the low byte and the drawing type above it: pane 2 with
    // SBT_POPOUT (0x0200) is sent as 0x0202. The bar's own bits, disabled and stretch, must not
    // get into that value.
    UINT nType = pane.nStyle & (SBT_NOBORDERS | SBT_POPOUT | SBT_OWNERDRAW);
    // The real text stays in strText, so enabling the pane later brings it back.
    LPCWSTR shown = (pane.nStyle & SBPS_DISABLED) ? u"" : pane.strText.GetString();
    ::SendMessageW(m_hWnd, SB_SETTEXTW, static_cast<WPARAM>(nIndex) | nType, reinterpret_cast<LPARAM>(shown));
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].strText : CString();
}

// Stores the text and sends it, but does not measure it again: the pane keeps its width however
// long the text is. With bUpdate FALSE the control gets the text when the pane is next sent.
BOOL CStatusBar::SetPaneText(int nIndex, LPCWSTR lpszNewText, BOOL bUpdate)
{
    if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
    Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    CString text(lpszNewText);
    if (pane.strText == text) return TRUE;
    pane.strText = text;
    if (bUpdate && m_hWnd) {
        UINT nType = pane.nStyle & (SBT_NOBORDERS | SBT_POPOUT | SBT_OWNERDRAW);
        LPCWSTR shown = (pane.nStyle & SBPS_DISABLED) ? u"" : pane.strText.GetString();
        ::SendMessageW(m_hWnd, SB_SETTEXTW, static_cast<WPARAM>(nIndex) | nType, reinterpret_cast<LPARAM>(shown));
    }
    return TRUE;
}

void CStatusBar::UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText)
{
    if (!m_hWnd || m_panes.empty()) return;
    if (bUpdateRects) {
        CRect rc;
        GetClientRect(&rc);
        int nFixed = 0, nStretch = 0;
        for (const Pane& pane : m_panes) {
            if (pane.nStyle & SBPS_STRETCH)
                nStretch++;
            else
                nFixed += pane.cxText + kPanePadding;
        }
        // the stretching panes share what the fixed ones leave
        int room = std::max(0, rc.Width() - nFixed);
        // SB_SETPARTS wants right edges, not widths. In a bar 200 wide with a stretching pane and
        // then texts of 40 and 20, the fixed panes take 48 + 28 = 76, the room is 124 and the
        // edges are 124, 172 and 200.
        std::vector<int> edges;
        int x = 0, given = 0, n = 0;
        for (const Pane& pane : m_panes) {
            int w;
            if (pane.nStyle & SBPS_STRETCH) {
                n++;
                // The last stretching pane takes what is left, so rounding loses no pixel: a room
                // of 100 for three panes is split into 33, 33 and 34.
                w = n == nStretch ? room - given : room / std::max(1, nStretch);
                given += w;
            } else {
                w = pane.cxText + kPanePadding;
            }
            x += std::max(0, w);
            edges.push_back(x);
        }
        ::SendMessageW(m_hWnd, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    }
    if (bUpdateText) {
        for (size_t i = 0; i < m_panes.size(); i++) {
            const Pane& pane = m_panes[i];
            UINT nType = pane.nStyle & (SBT_NOBORDERS | SBT_POPOUT | SBT_OWNERDRAW);
            LPCWSTR shown = (pane.nStyle & SBPS_DISABLED) ? u"" : pane.strText.GetString();
            ::SendMessageW(m_hWnd, SB_SETTEXTW, i | nType, reinterpret_cast<LPARAM>(shown));
        }
    }
}

void CStatusBar::DrawItem(LPDRAWITEMSTRUCT)
{
}

CSize CStatusBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // as high as a line of its font and the control's edges
    int cy = 20;
    // The 20 above is the least height, and also the answer while there is no window or DC to
    // measure with.
    if (m_hWnd) {
        HDC hDC = ::GetDC(m_hWnd);
        if (hDC) {
            HFONT hFont = m_hFont ? m_hFont : reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
            HGDIOBJ old = hFont ? ::SelectObject(hDC, hFont) : nullptr;
            TEXTMETRICW tm = {};
            ::GetTextMetricsW(hDC, &tm);
            if (old) ::SelectObject(hDC, old);
            ::ReleaseDC(m_hWnd, hDC);
            int borders[3] = {};
            ::SendMessageW(m_hWnd, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
            // The border counts twice, for top and bottom: a font height of 16 with a border of 2
            // gives 16 + 4 + 6 = 26.
            cy = std::max(cy, static_cast<int>(tm.tmHeight) + 2 * borders[1] + 6);
        }
    }
    cy += m_cyTopBorder + m_cyBottomBorder;
    return StretchedSize(CSize(0, cy), bStretch, bHorz);
}

void CStatusBar::OnSize(UINT nType, int cx, int cy)
{
    CControlBar::OnSize(nType, cx, cy);
    // A new width moves the edges but changes no text, so the texts are not sent again.
    UpdateAllPanes(TRUE, FALSE);
}

LRESULT CStatusBar::OnSetFont(WPARAM wParam, LPARAM lParam)
{
    // The control takes the font first. A null wParam then clears m_hFont, and TextWidth asks the
    // control for the font it now uses.
    LRESULT lResult = Default();
    m_hFont = reinterpret_cast<HFONT>(wParam);
    // the texts take their widths in the new font
    for (Pane& pane : m_panes) {
        // Separators have no text to measure, so a width given to one by SetPaneInfo survives the
        // change of font.
        if (!(pane.nStyle & SBPS_STRETCH) && pane.nID != ID_SEPARATOR) pane.cxText = TextWidth(pane.strText);
    }
    UpdateAllPanes(TRUE, FALSE);
    // The low word of lParam is the redraw flag of WM_SETFONT.
    if (LOWORD(lParam)) Invalidate();
    return lResult;
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CStatusCmdUI state;
    state.m_pBar = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (int i = 0; i < GetCount(); i++) {
        UINT nID = GetItemID(i);
        if (nID == ID_SEPARATOR) continue;
        // One state object serves all panes, so index and id must both be set before each
        // DoUpdate.
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = nID;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}
