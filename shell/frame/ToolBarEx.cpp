// The program's own toolbar painting, hot tracking and context menus, the local toolbar of the
// document frames and the main window's dock bars.
#include "shell/frame/ToolBarEx.h"
#include "common/DrawPrimitives.h"
#include "shell/frame/CommandImages.h"
#include "common/DisplayScale.h"
#include "common/SystemInfo.h"
#include "fx/FrameWnd.h"
#include "fx/Gdi.h"
#include "fx/WinApp.h"
#include "globals/AppGlobals.h"
#include <algorithm>

// Draws toolbars and dock bars in the theme's colours instead of the control's own look. OnPaint
// passes the update area to PaintThemed, which offers the notify window custom-draw messages along
// the way. Mouse moves record a hot button and start a timer that drops it once the cursor has
// left; both just invalidate, since painting finds the hot button from the cursor itself. The
// local toolbar adds wrapping to its parent's width, and ReplaceFrameDockBars swaps a frame's
// plain dock bars for themed ones. Colours and image offsets are cached in members, so theme and
// size messages must refresh them.
IMPLEMENT_DYNAMIC(CToolBarEx, CToolBar)
IMPLEMENT_DYNAMIC(CToolBarLocalEx, CToolBarEx)
IMPLEMENT_DYNAMIC(CDockBarEx, CDockBar)

BEGIN_MESSAGE_MAP(CToolBarEx, CToolBar)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_NCPAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_WM_SETCURSOR()
    ON_WM_RBUTTONDOWN()
    ON_MESSAGE(WM_QV_THEMECHANGED, OnQvThemeChanged)
    ON_MESSAGE(WM_SETTINGCHANGE, OnSettingChangeMsg)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CToolBarLocalEx, CToolBarEx)
    ON_WM_RBUTTONDOWN()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CDockBarEx, CDockBar)
    ON_WM_ERASEBKGND()
    ON_WM_NCPAINT()
END_MESSAGE_MAP()

namespace {

const UINT_PTR kHoverTimerId = 1;
const UINT kHoverTimerMs = 100;

// Builds the notification that a toolbar control sends to its parent and returns the answer.
// Without a live notify window the answer is CDRF_DODEFAULT, which is 0, so PaintThemed then sends
// no item or post-paint stages.
LRESULT SendCustomDraw(HWND hWndNotify, HWND hWndBar, HDC dc, DWORD stage, const RECT& rc, DWORD_PTR item, UINT state)
{
    if (!hWndNotify || !::IsWindow(hWndNotify)) return CDRF_DODEFAULT;
    NMTBCUSTOMDRAW cd = {};
    cd.nmcd.hdr.hwndFrom = hWndBar;
    cd.nmcd.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(hWndBar));
    cd.nmcd.hdr.code = NM_CUSTOMDRAW;
    cd.nmcd.dwDrawStage = stage;
    cd.nmcd.hdc = dc;
    cd.nmcd.rc = rc;
    cd.nmcd.dwItemSpec = item;
    cd.nmcd.uItemState = state;
    return ::SendMessageW(hWndNotify, WM_NOTIFY, cd.nmcd.hdr.idFrom, reinterpret_cast<LPARAM>(&cd));
}

}  // namespace

CToolBarEx::CToolBarEx()
{
    m_cxLeftBorder = 6;
    m_cxRightBorder = 6;
    m_cyTopBorder = 0;
    m_cyBottomBorder = 0;
    m_clrFace = ThemeColors.clrBarBack;
    m_clrHighlight = ThemeColors.clrDoubleFrameInner;
    m_clrShadow = ThemeColors.clrSeparator;
    ComputeImageOffsets();
}

CToolBarEx::~CToolBarEx() = default;

// Halves are rounded down: a 23 x 22 button with a 16 x 15 image gives 3 and 3. It has to run
// again after either size changes, as WindowProc does.
void CToolBarEx::ComputeImageOffsets()
{
    m_nImageOffsetX = (m_sizeButton.cx - m_sizeImage.cx) / 2;
    m_nImageOffsetY = (m_sizeButton.cy - m_sizeImage.cy) / 2;
}

// Default completes the base creation first, and -1 makes the window creation fail. Noting the
// parent here gives a bar created without CreateEx a notify window too.
int CToolBarEx::OnCreate(LPCREATESTRUCTW lpCreateStruct)
{
    if (Default() == -1) return -1;
    m_hWndNotify = lpCreateStruct ? lpCreateStruct->hwndParent : nullptr;
    return 0;
}

BOOL CToolBarEx::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID)
{
    if (!CToolBar::CreateEx(pParentWnd, dwCtrlStyle, dwStyle, rcBorders, nID)) return FALSE;
    // the window that receives the custom-draw notifications: the parent at creation
    m_hWndNotify = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    return TRUE;
}

LRESULT CToolBarEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == TB_SETBUTTONSIZE || message == TB_SETBITMAPSIZE) {
        LRESULT result = CToolBar::WindowProc(message, wParam, lParam);
        // The sizes are taken over only when the control accepted them, so the offsets stay in
        // step with its buttons.
        if (result) {
            if (message == TB_SETBUTTONSIZE)
                m_sizeButton = CSize(LOWORD(lParam), HIWORD(lParam));
            else
                m_sizeImage = CSize(LOWORD(lParam), HIWORD(lParam));
            ComputeImageOffsets();
        }
        return result;
    }
    if (message == WM_NCPAINT && m_bThemed) {
        // the framework's erase of the borders, then the gripper
        LRESULT result = CToolBar::WindowProc(message, wParam, lParam);
        // The gripper lies in the border, outside the client area, hence a window DC. Drawn before
        // the erase it would be painted over.
        CWindowDC dc(this);
        DrawGripper(&dc);
        return result;
    }
    return CToolBar::WindowProc(message, wParam, lParam);
}

void CToolBarEx::OnNcPaint()
{
    Default();
}

BOOL CToolBarEx::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    rc.right += 20;
    rc.bottom += 20;
    FillSolidRect(pDC->GetSafeHdc(), rc, m_clrFace);
    return TRUE;
}

BOOL CToolBarEx::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    return FALSE;
}

LRESULT CToolBarEx::OnQvThemeChanged(WPARAM, LPARAM)
{
    m_clrFace = ThemeColors.clrBarBack;
    m_clrHighlight = ThemeColors.clrDoubleFrameInner;
    m_clrShadow = ThemeColors.clrSeparator;
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return 0;
}

LRESULT CToolBarEx::OnSettingChangeMsg(WPARAM, LPARAM)
{
    // the control would take new metrics and resize its buttons; the bar keeps its sizes
    return 0;
}

// pt is in screen coordinates. LoadContextMenu returns the popup to show and fills menu, which is
// destroyed at the end even when there is no popup. The owner is the main window, so chosen
// commands go there and not to this bar.
void CToolBarEx::TrackContextMenu(int n, CPoint pt, BOOL bLeftAlignAlways)
{
    HMENU menu = nullptr;
    HMENU popup = LoadContextMenu(menu, n);
    if (popup) {
        UINT align = TPM_LEFTALIGN;
        // On a screen 1920 pixels wide, a click at x = 960 or beyond opens the menu to the left of
        // the point.
        if (!bLeftAlignAlways && pt.x >= ::GetSystemMetrics(SM_CXSCREEN) / 2) align = TPM_RIGHTALIGN;
        CWnd* pMain = AfxGetMainWnd();
        HWND owner = pMain ? pMain->m_hWnd : nullptr;
        ::TrackPopupMenu(popup, align | TPM_RIGHTBUTTON, pt.x, pt.y, 0, owner, nullptr);
    }
    if (menu) ::DestroyMenu(menu);
}

HWND CToolBarEx::s_hideMenuBar = nullptr;

void CToolBarEx::OnRButtonDown(UINT, CPoint point)
{
    Default();
    ::ClientToScreen(m_hWnd, &point);
    // Stored before the menu opens, because TrackPopupMenu does not return until it closes. The
    // handle stays set afterwards.
    s_hideMenuBar = m_hWnd;
    TrackContextMenu(6, point, FALSE);
}

// Finds the button under the cursor and invalidates only where the hot state changes: going from
// button 2 to button 3 repaints both, moving within 3 repaints nothing. Separators and disabled
// buttons never become hot.
void CToolBarEx::OnMouseMove(UINT, CPoint point)
{
    if (m_bThemed) {
        const int previous = m_nHotButton;
        m_nHotButton = -1;
        const int count = GetCount();
        for (int i = 0; i < count; ++i) {
            UINT nID = 0, nStyle = 0;
            int iImage = 0;
            GetButtonInfo(i, nID, nStyle, iImage);
            if ((nStyle & TBBS_SEPARATOR) || !SendMessage(TB_ISBUTTONENABLED, nID)) continue;
            CRect rc;
            GetItemRect(i, &rc);
            if (rc.PtInRect(point)) {
                if (i != previous) ::InvalidateRect(m_hWnd, &rc, FALSE);
                m_nHotButton = i;
            } else if (i == previous) {
                ::InvalidateRect(m_hWnd, &rc, FALSE);
            }
        }
        // Restarting the timer at each move puts the first tick about 100 ms after the last one.
        if (m_nHoverTimer) ::KillTimer(m_hWnd, m_nHoverTimer);
        m_nHoverTimer = ::SetTimer(m_hWnd, kHoverTimerId, kHoverTimerMs, nullptr);
    }
    Default();
}

void CToolBarEx::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != m_nHoverTimer || m_nHotButton < 0) {
        Default();
        return;
    }
    POINT pt;
    ::GetCursorPos(&pt);
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    // While the cursor is over the bar the timer keeps running. Once it has left, the button is
    // repainted without the hot face and the timer stops.
    if (rcWindow.PtInRect(pt)) return;
    CRect rc;
    GetItemRect(m_nHotButton, &rc);
    ::InvalidateRect(m_hWnd, &rc, FALSE);
    m_nHotButton = -1;
    ::KillTimer(m_hWnd, m_nHoverTimer);
    m_nHoverTimer = 0;
}

// Records the button styles before the framework's update and invalidates the buttons whose style
// differs after it. The array grows but does not shrink, so entries past count may be old and the
// loops stay below count.
void CToolBarEx::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    const int count = m_hWnd ? GetCount() : 0;
    if (!m_bThemed || count <= 0) {
        CToolBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
        return;
    }
    if (static_cast<int>(m_arrLastStyles.size()) < count) m_arrLastStyles.resize(count);
    for (int i = 0; i < count; ++i) m_arrLastStyles[i] = GetButtonStyle(i);
    CToolBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
    // the control repaints a changed button in its own look: the bar puts its look back
    for (int i = 0; i < count && i < GetCount(); ++i) {
        if (GetButtonStyle(i) == m_arrLastStyles[i]) continue;
        CRect rc;
        GetItemRect(i, &rc);
        ::InvalidateRect(m_hWnd, &rc, TRUE);
    }
}

void CToolBarEx::DrawSeparator(CDC* pDC, const CRect& rc)
{
    HDC dc = pDC->GetSafeHdc();
    if (GetBarStyle() & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) {
        if (rc.Width() > 8) return;
        const int x = (rc.left + rc.right) / 2;
        CRect line(x - 1, rc.top + 2, x, rc.bottom - 3);
        FillSolidRect(dc, line, m_clrShadow);
        line.OffsetRect(1, 1);
        FillSolidRect(dc, line, m_clrHighlight);
    } else {
        const int y = (rc.top + rc.bottom) / 2;
        FillSolidRect(dc, CRect(rc.left - 2, y - 1, rc.right + 1, y), m_clrShadow);
    }
}

// Works in window coordinates, with the bar's corner moved to 0, 0. On a horizontal bar of 300 x
// 30 the gripper covers columns 5 to 7 and rows 4 to 25. The highlight edges stop one pixel short,
// so the shadow edges own the corners.
void CToolBarEx::DrawGripper(CDC* pDC)
{
    if (GetBarStyle() & CBRS_FLOATING) return;
    CRect rc;
    GetWindowRect(&rc);
    rc.OffsetRect(-rc.left, -rc.top);
    rc.DeflateRect(4, 4);
    if (GetBarStyle() & CBRS_ORIENT_HORZ) {
        rc.OffsetRect(1, 0);
        rc.right = rc.left + 3;
    } else {
        rc.OffsetRect(0, 1);
        rc.bottom = rc.top + 3;
    }
    HDC dc = pDC->GetSafeHdc();
    FillSolidRect(dc, CRect(rc.left, rc.top, rc.right - 1, rc.top + 1), m_clrHighlight);
    FillSolidRect(dc, CRect(rc.left, rc.top, rc.left + 1, rc.bottom - 1), m_clrHighlight);
    FillSolidRect(dc, CRect(rc.right - 1, rc.top, rc.right, rc.bottom), m_clrShadow);
    FillSolidRect(dc, CRect(rc.left, rc.bottom - 1, rc.right, rc.bottom), m_clrShadow);
}

void CToolBarEx::OnPaint()
{
    const BOOL bDeep = GetScreenColorDepth() > 8;
    if (bDeep) LoadToolbarButtonImages(FALSE);
    HIMAGELIST hList = reinterpret_cast<HIMAGELIST>(SendMessage(TB_GETIMAGELIST));
    if (!m_bThemed || !hList) {
        Default();
        return;
    }
    CRect rcUpdate;
    if (!::GetUpdateRect(m_hWnd, &rcUpdate, FALSE)) return;
    CPaintDC dc(this);
    PaintThemed(dc.GetSafeHdc(), CRect(dc.m_ps.rcPaint));
}

// Walks the buttons in index order and follows the custom-draw protocol: the answer to the
// prepaint stage decides whether the items and the end of painting are announced too. Separators
// are dealt with before the update test, which skips buttons outside rcUpdate.
void CToolBarEx::PaintThemed(HDC dc, const CRect& rcUpdate)
{
    const BOOL bDeep = GetScreenColorDepth() > 8;
    HIMAGELIST hList = reinterpret_cast<HIMAGELIST>(SendMessage(TB_GETIMAGELIST));
    POINT ptCursor;
    ::GetCursorPos(&ptCursor);
    ::ScreenToClient(m_hWnd, &ptCursor);
    CRect rcClient;
    GetClientRect(&rcClient);
    const LRESULT prepaint = SendCustomDraw(m_hWndNotify, m_hWnd, dc, CDDS_PREPAINT, rcClient, 0, 0);
    const int count = GetCount();
    int lastDrawnBottom = -1;
    BOOL bDrawnAny = FALSE;
    CDC cdc;
    cdc.m_hDC = dc;
    for (int i = 0; i < count; ++i) {
        TBBUTTON button = {};
        if (!SendMessage(TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button))) continue;
        if (button.fsState & TBSTATE_HIDDEN) continue;
        CRect rc;
        GetItemRect(i, &rc);
        const UINT nID = static_cast<UINT>(button.idCommand);
        const BOOL bLast = i == count - 1;
        if (m_bRowSeparators && nID == 0) {
            if (!bLast && bDrawnAny) {
                CRect rcNext;
                GetItemRect(i + 1, &rcNext);
                // With a last bottom of 40 and a next top of 48, mid is 44 and the strip runs from
                // 43 to 45.
                const int mid = (lastDrawnBottom + rcNext.top) / 2;
                DrawSeparator(&cdc, CRect(rc.left, mid - 1, rc.left + rcClient.Width() + 2, mid + 1));
            }
            continue;
        }
        if (button.fsStyle & TBSTYLE_SEP) {
            // The wrap flag marks the end of a row; a floating bar shows no line there.
            const BOOL bWrapFloating = (button.fsState & TBSTATE_WRAP) && (GetBarStyle() & CBRS_FLOATING);
            if (!bLast && !bWrapFloating) DrawSeparator(&cdc, rc);
            continue;
        }
        RECT rcHit;
        if (!::IntersectRect(&rcHit, &rc, &rcUpdate)) continue;
        const BOOL bChecked = (button.fsState & (TBSTATE_CHECKED | TBSTATE_PRESSED)) != 0;
        const int shift = bChecked ? 1 : 0;
        const BOOL bEnabled = SendMessage(TB_ISBUTTONENABLED, nID) != 0;
        // Taken from the cursor and not from m_nHotButton, so a repaint fits the cursor even
        // before a mouse move arrives.
        const BOOL bHot = rc.PtInRect(ptCursor);
        LRESULT itemAnswer = CDRF_DODEFAULT;
        if (prepaint & CDRF_NOTIFYITEMDRAW) {
            UINT state = (bChecked ? CDIS_CHECKED : 0) | (bEnabled ? 0 : CDIS_DISABLED);
            itemAnswer = SendCustomDraw(m_hWndNotify, m_hWnd, dc, CDDS_ITEMPREPAINT, rc, nID, state);
            // The notify window has drawn the button itself. It still counts as drawn, or the next
            // row separator would be placed from an older bottom.
            if (itemAnswer & CDRF_SKIPDEFAULT) {
                lastDrawnBottom = rc.bottom;
                bDrawnAny = TRUE;
                continue;
            }
        }
        if (bChecked)
            DrawToolbarButtonFace(dc, rc, kFaceChecked);
        else if (bEnabled)
            DrawToolbarButtonFace(dc, rc, bHot ? kFaceHot : kFaceNormal);
        const int offsetX = (rc.Width() - m_sizeImage.cx) / 2;
        const int cell = bDeep ? FindCommandImageCell(nID) : -1;
        if (cell >= 0) {
            // Disabled wins over hot, and a checked button keeps the normal image under the
            // cursor. The cell starts one pixel up and left of where an image-list picture would
            // go.
            HGLOBAL set = !bEnabled ? g_barImageDisabled : (bHot && !bChecked) ? g_barImageHot : g_barImageNormal;
            DrawCommandImageCell(dc, set, cell, rc.left + offsetX + shift - 1, rc.top + m_nImageOffsetY + shift - 1);
        } else {
            ImageList_Draw(hList, button.iBitmap, dc, rc.left + offsetX + shift, rc.top + m_nImageOffsetY + shift,
                           ILD_TRANSPARENT);
        }
        if (!bDeep && !bEnabled) {
            // embossed look: what is neither face nor highlight becomes a mask, drawn twice
            const int w = rc.Width(), h = rc.Height();
            HDC memDc = ::CreateCompatibleDC(dc);
            HBITMAP mask = ::CreateBitmap(w, h, 1, 1, nullptr);
            HGDIOBJ old = ::SelectObject(memDc, mask);
            ::PatBlt(memDc, 0, 0, w, h, WHITENESS);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Reads back the image just drawn, so this has to come after the drawing above
                    // and before the fill that clears the button.
                    COLORREF c = ::GetPixel(dc, rc.left + x, rc.top + y);
                    if (c != m_clrFace && c != m_clrHighlight) ::SetPixel(memDc, x, y, RGB(0, 0, 0));
                }
            FillSolidRect(dc, rc, m_clrFace);
            const COLORREF colors[2] = {m_clrHighlight, m_clrShadow};
            // First the highlight, one pixel right and down, then the shadow at the original place
            // over it, which makes the image look engraved. The size shrinks by the shift, so the
            // first copy stays inside the button.
            for (int pass = 0; pass < 2; ++pass) {
                HBRUSH brush = ::CreateSolidBrush(colors[pass]);
                HGDIOBJ oldBrush = ::SelectObject(dc, brush);
                const int d = pass == 0 ? 1 : 0;
                ::SetTextColor(dc, RGB(0, 0, 0));
                ::SetBkColor(dc, RGB(255, 255, 255));
                // where the mask is black the brush paints, elsewhere the target stays
                ::BitBlt(dc, rc.left + d, rc.top + d, w - d, h - d, memDc, 0, 0, 0x00B8074A);
                ::SelectObject(dc, oldBrush);
                ::DeleteObject(brush);
            }
            ::SelectObject(memDc, old);
            ::DeleteObject(mask);
            ::DeleteDC(memDc);
        }
        if (itemAnswer & CDRF_NOTIFYPOSTPAINT) {
            UINT state = (bChecked ? CDIS_CHECKED : 0) | (bEnabled ? 0 : CDIS_DISABLED);
            SendCustomDraw(m_hWndNotify, m_hWnd, dc, CDDS_ITEMPOSTPAINT, rc, nID, state);
        }
        lastDrawnBottom = rc.bottom;
        bDrawnAny = TRUE;
    }
    if (prepaint & CDRF_NOTIFYPOSTPAINT) SendCustomDraw(m_hWndNotify, m_hWnd, dc, CDDS_POSTPAINT, rcClient, 0, 0);
    // The handle is borrowed from the caller; left in place, the CDC destructor would delete it.
    cdc.m_hDC = nullptr;
}

CToolBarLocalEx::CToolBarLocalEx()
{
    m_cxLeftBorder = 6;
    m_cxRightBorder = 6;
    m_cyTopBorder = 5;
    m_cyBottomBorder = 3;
}

// A docked bar is laid out twice: once to settle its orientation, then again to measure it after
// the rows have been set for the parent's client width. A parent of width 0 leaves the rows as
// they are.
CSize CToolBarLocalEx::CalcDynamicLayout(int nLength, DWORD nMode)
{
    const BOOL docked = (nMode & LM_HORZDOCK) != 0 && !(m_dwStyle & CBRS_FLOATING);
    HWND frame = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (docked && frame) {
        // the first call sets the bar's orientation, which clears the rows of a vertical bar
        CToolBarEx::CalcDynamicLayout(nLength, nMode);
        RECT client;
        ::GetClientRect(frame, &client);
        if (client.right > 0) WrapToWidth(client.right);
    }
    return CToolBarEx::CalcDynamicLayout(nLength, nMode);
}

// Fills rows from the left until the next item no longer fits, applies the wrap flags that differ,
// then moves the windows that sit on separators.
void CToolBarLocalEx::WrapToWidth(int width)
{
    const int n = GetCount();
    if (!m_hWnd || n <= 0) return;
    const int room = std::max(1, width - m_cxLeftBorder - m_cxRightBorder);
    // where each separator lies now, so that a window placed on it can follow it to a new row
    std::vector<CRect> before(static_cast<size_t>(n));
    std::vector<BOOL> wrap(static_cast<size_t>(n), FALSE);
    int x = 0, last = -1;
    for (int i = 0; i < n; ++i) {
        GetItemRect(i, &before[static_cast<size_t>(i)]);
        const UINT style = GetButtonStyle(i);
        if (style & TBBS_HIDDEN) continue;
        const int w = before[static_cast<size_t>(i)].Width();
        // last is -1 while a row is empty, so an item wider than the room is still placed there
        // and does not end a row that holds nothing.
        if (x + w > room && last >= 0) {
            if (style & TBBS_SEPARATOR) {
                // a separator past the edge ends its row itself
                wrap[static_cast<size_t>(i)] = TRUE;
                x = 0;
                last = -1;
                continue;
            }
            // The flag belongs to the last item of the finished row. With a room of 100 and
            // buttons of 40, the third would reach 120, so the second is marked and the third
            // starts the new row.
            wrap[static_cast<size_t>(last)] = TRUE;
            x = 0;
        }
        x += w;
        last = i;
    }
    BOOL changed = FALSE;
    for (int i = 0; i < n; ++i) {
        const UINT style = GetButtonStyle(i);
        const UINT wanted = wrap[static_cast<size_t>(i)] ? (style | TBBS_WRAPPED) : (style & ~TBBS_WRAPPED);
        if (wanted == style) continue;
        SetButtonStyle(i, wanted);
        changed = TRUE;
    }
    // At an unchanged width the flags come out the same, so repeated layouts stop here and move or
    // repaint nothing.
    if (!changed) return;
    for (int i = 0; i < n; ++i) {
        if (!(GetButtonStyle(i) & TBBS_SEPARATOR)) continue;
        const UINT id = GetItemID(i);
        HWND placed = id ? ::GetDlgItem(m_hWnd, static_cast<int>(id)) : nullptr;
        if (!placed) continue;
        CRect after;
        GetItemRect(i, &after);
        const CRect& old = before[static_cast<size_t>(i)];
        if (after.TopLeft() == old.TopLeft()) continue;
        // The window moves by the same distance as its separator and keeps its offset to it: from
        // 120, 0 to 0, 24 means 120 pixels left and 24 down. SetWindowPos takes parent coordinates
        // for a child, hence the mapping from the screen.
        RECT r;
        ::GetWindowRect(placed, &r);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        ::SetWindowPos(placed, nullptr, r.left + after.left - old.left, r.top + after.top - old.top, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Invalidate();
}

// Opens a different menu from the base toolbar, left-aligned at any position, and leaves
// s_hideMenuBar alone.
void CToolBarLocalEx::OnRButtonDown(UINT, CPoint point)
{
    Default();
    ::ClientToScreen(m_hWnd, &point);
    TrackContextMenu(5, point, TRUE);
}

BOOL CToolBarLocalEx::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    FillSolidRect(pDC->GetSafeHdc(), rc, ThemeColors.clrBarBack);
    return TRUE;
}

// Paints the borders and no gripper: four strips in the bar colour, then a thin line along the
// top, left and right, with the bottom left open.
void CToolBarLocalEx::DrawGripper(CDC* pDC)
{
    HDC dc = pDC->GetSafeHdc();
    const int saved = ::SaveDC(dc);
    CRect rc;
    GetClientRect(&rc);
    // Client size plus borders gives the window size: with the constructor's borders, 300 x 24
    // becomes 312 x 32. The DC must therefore have its origin at the window's corner.
    rc.right += m_cxLeftBorder + m_cxRightBorder;
    rc.bottom += m_cyTopBorder + m_cyBottomBorder;
    const COLORREF face = ThemeColors.clrBarBack;
    FillSolidRect(dc, CRect(rc.left, rc.top, rc.right, rc.top + m_cyTopBorder), face);
    FillSolidRect(dc, CRect(rc.left, rc.top, rc.left + m_cxLeftBorder, rc.bottom), face);
    FillSolidRect(dc, CRect(rc.right - m_cxRightBorder, rc.top, rc.right, rc.bottom), face);
    FillSolidRect(dc, CRect(rc.left, rc.bottom - m_cyBottomBorder, rc.right, rc.bottom), face);
    const COLORREF line = g_darkMode ? RGB(10, 10, 10) : RGB(245, 245, 245);
    FillSolidRect(dc, CRect(rc.left, rc.top, rc.right, rc.top + 1), line);
    FillSolidRect(dc, CRect(rc.left, rc.top, rc.left + 1, rc.bottom), line);
    FillSolidRect(dc, CRect(rc.right - 1, rc.top, rc.right, rc.bottom), line);
    ::RestoreDC(dc, saved);
}

// Gives 0 for a flat toolbar of this class family and 2 for anything else, including null and a
// toolbar without a window. The style is read from the window, so the handle is tested first.
int CDockBarEx::BarOverlap(CControlBar* pBar) const
{
    if (pBar && pBar->IsKindOf(RUNTIME_CLASS(CToolBarEx)) && pBar->m_hWnd &&
        (::GetWindowLongW(pBar->m_hWnd, GWL_STYLE) & TBSTYLE_FLAT))
        return 0;
    return 2;
}

BOOL CDockBarEx::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    FillSolidRect(pDC->GetSafeHdc(), rc, ThemeColors.clrControlBack);
    return TRUE;
}

void CDockBarEx::OnNcPaint()
{
    // the non-client area in the background colour, without a gripper
    CWindowDC dc(this);
    CRect rcWindow, rcClient;
    GetWindowRect(&rcWindow);
    GetClientRect(&rcClient);
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&rcClient), 2);
    // Both rectangles become relative to the window's corner, the origin of a window DC. The
    // client rectangle goes first because the next line sets rcWindow's corner to 0, 0.
    rcClient.OffsetRect(-rcWindow.left, -rcWindow.top);
    rcWindow.OffsetRect(-rcWindow.left, -rcWindow.top);
    ::ExcludeClipRect(dc.GetSafeHdc(), rcClient.left, rcClient.top, rcClient.right, rcClient.bottom);
    // The client area is clipped out, so the erase and the fill colour only the border.
    SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()));
    FillSolidRect(dc.GetSafeHdc(), rcWindow, ThemeColors.clrControlBack);
}

// For each side, creates a themed dock bar, moves the docked bars over and then destroys the old
// one. A side that already has a CDockBarEx is skipped, so a repeated call does not replace it
// again.
void ReplaceFrameDockBars(CFrameWnd* pFrame)
{
    static const struct {
        UINT nID;
        DWORD dwStyle;
    } kSides[] = {{AFX_IDW_DOCKBAR_TOP, CBRS_TOP},
                  {AFX_IDW_DOCKBAR_BOTTOM, CBRS_BOTTOM},
                  {AFX_IDW_DOCKBAR_LEFT, CBRS_LEFT},
                  {AFX_IDW_DOCKBAR_RIGHT, CBRS_RIGHT}};
    if (!pFrame || !pFrame->m_hWnd) return;
    for (const auto& side : kSides) {
        CControlBar* pOld = pFrame->GetControlBar(side.nID);
        if (!pOld || !pOld->IsDockBar() || pOld->IsKindOf(RUNTIME_CLASS(CDockBarEx))) continue;
        auto* pOldDock = static_cast<CDockBar*>(pOld);
        // bars already docked there move over with their rows
        std::vector<CControlBar*> bars;
        // Gathered before any move, as docking changes the m_pDockBar tested here.
        for (CControlBar* pBar : pFrame->GetControlBars())
            if (pBar->m_pDockBar == pOldDock) bars.push_back(pBar);
        const DWORD dwWndStyle = static_cast<DWORD>(::GetWindowLongW(pOld->m_hWnd, GWL_STYLE));
        auto* pNew = new CDockBarEx;
        pNew->m_bAutoDelete = TRUE;
        // The upper 16 bits carry over the old window's general styles, and the side's style fills
        // the lower ones. The same ID lets the frame find the new bar in the old one's place. If
        // creation fails, the old bar stays.
        if (!pNew->Create(pFrame, (dwWndStyle & 0xFFFF0000) | side.dwStyle, side.nID)) {
            delete pNew;
            continue;
        }
        for (CControlBar* pBar : bars) {
            pOldDock->RemoveControlBar(pBar);
            pFrame->DockControlBar(pBar, pNew);
        }
        // Destroying a window destroys its children too, so the docked bars must have left it
        // before this.
        pOldDock->DestroyWindow();
    }
    pFrame->RecalcLayout();
}
