// The drawing-tools bar: its buttons, its context menu and its border lines.
#include "shell/frame/DrawTools.h"
#include "common/SystemInfo.h"
#include "fx/FrameWnd.h"
#include "fx/WinApp.h"
#include "globals/AppGlobals.h"

IMPLEMENT_DYNAMIC(CDrawTools, CToolBarEx)

BEGIN_MESSAGE_MAP(CDrawTools, CToolBarEx)
    ON_WM_RBUTTONDOWN()
    ON_WM_PAINT()
END_MESSAGE_MAP()

const UINT g_drawToolsButtons[39] = {
    // drawing tools
    33059, 33052, 33058, 33048, 33053, 33054, 33060, 33056, 33057, 33049, 33050, 33047, 0,
    // brush shapes
    33077, 33069, 33068, 33070, 33072, 33071, 33080, 33079, 33078, 33081, 33073, 33074, 0,
    // fill modes
    33120, 33118, 33119, 33117, 33315, 33316, 0,
    // flips, rotation, text, the filter and colour drop-downs
    32852, 32851, 32853, 32855, 33314, 32823,
};

CDrawTools::CDrawTools()
{
    // separators end the rows when the bar stands upright or floats in rows
    m_bRowSeparators = TRUE;
}

BOOL CDrawTools::CreateBar(CWnd* pParentWnd, DWORD dwStyle)
{
    if (!CreateEx(pParentWnd, TBSTYLE_FLAT, dwStyle, CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder),
                  IDW_DRAW_TOOLS))
        return FALSE;
    SetSizes(CSize(g_frameBarButtonSize + 4, g_frameBarImageSize + 4), CSize(g_frameBarButtonSize, g_frameBarImageSize));
    // the own images (used on palette displays): one per button, separators have none
    LoadBitmap(IDB_DRAW_TOOLS);
    if (!SetButtons(g_drawToolsButtons, 39)) return FALSE;
    int image = 0;
    for (int i = 0; i < 39; ++i) {
        if (g_drawToolsButtons[i] == 0) continue;
        UINT nID = 0, nStyle = 0;
        int iImage = 0;
        GetButtonInfo(i, nID, nStyle, iImage);
        SetButtonInfo(i, nID, nStyle, image++);
    }
    return TRUE;
}

void CDrawTools::DrawGripper(CDC*)
{
}

void CDrawTools::OnPaint()
{
    CToolBarEx::OnPaint();
    const DWORD borders = GetBarStyle() & CBRS_BORDER_ANY;
    if (!borders) return;
    // along the edges of the whole window (window coordinates)
    CRect rc;
    GetWindowRect(&rc);
    rc.OffsetRect(-rc.left, -rc.top);
    HDC dc = ::GetWindowDC(m_hWnd);
    if (!dc) return;
    HBRUSH brush = ::CreateSolidBrush(ThemeColors.clrSeparator);
    if (borders & CBRS_BORDER_TOP) {
        RECT r = {rc.left, rc.top, rc.right, rc.top + 1};
        ::FillRect(dc, &r, brush);
    }
    if (borders & CBRS_BORDER_RIGHT) {
        RECT r = {rc.right - 1, rc.top, rc.right, rc.bottom};
        ::FillRect(dc, &r, brush);
    }
    if (borders & CBRS_BORDER_BOTTOM) {
        RECT r = {rc.left, rc.bottom - 1, rc.right, rc.bottom};
        ::FillRect(dc, &r, brush);
    }
    if (borders & CBRS_BORDER_LEFT) {
        RECT r = {rc.left, rc.top, rc.left + 1, rc.bottom};
        ::FillRect(dc, &r, brush);
    }
    ::DeleteObject(brush);
    ::ReleaseDC(m_hWnd, dc);
}

void CDrawTools::OnRButtonDown(UINT, CPoint point)
{
    ::ClientToScreen(m_hWnd, &point);
    HMENU menu = nullptr;
    HMENU popup = LoadContextMenu(menu, 7);
    if (popup) {
        HDC screen = ::GetDC(nullptr);
        const int width = ::GetDeviceCaps(screen, HORZRES);
        ::ReleaseDC(nullptr, screen);
        UINT flags = TPM_RIGHTBUTTON;
        if (point.x >= width / 2) flags |= TPM_RIGHTALIGN;
        CWnd* pMain = AfxGetMainWnd();
        ::TrackPopupMenu(popup, flags, point.x, point.y, 0, pMain ? pMain->m_hWnd : m_hWnd, nullptr);
    }
    if (menu) ::DestroyMenu(menu);
}
