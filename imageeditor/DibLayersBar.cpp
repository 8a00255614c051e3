/*
 * Shows the layers of a layered image as a list of thumbnails inside a dockable bar and passes the
 * user's choices to the image view. Each list row carries a CPsdLayer pointer as its item data,
 * and drawing works straight from it. A selection made by the user travels as a list notification
 * to the bar, which tells the frame's active view; a right click selects by code and so calls the
 * view itself. The bar creates the list while its own window is being created, and layout and
 * painting do nothing until the list exists.
 */
#include "imageeditor/DibLayersBar.h"
#include "common/DrawPrimitives.h"
#include "common/SystemInfo.h"
#include "fx/FrameWnd.h"
#include "fx/View.h"
#include "image/codecs/PsdFile.h"
#include "resources/imageeditor_ids.h"

namespace {

// Height of a row's thumbnail band.
constexpr int kThumbnailHeight = 52;
// The bitmap view's context menu.
constexpr int kBitmapViewContextMenu = 1;

}  // namespace

// ----- the list

IMPLEMENT_DYNCREATE(CDibLayersListBox, CListBox)

BEGIN_MESSAGE_MAP(CDibLayersListBox, CListBox)
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_KEYDOWN()
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

CDibLayersListBox::CDibLayersListBox()
{
    // The integer arithmetic gives 672 / 72 = 9, so this is a 7 point font at 96 dpi; the minus
    // sign asks for character height instead of cell height.
    m_font.CreateFont(-(7 * 96 / 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, u"Arial");
}

CView* CDibLayersListBox::FindView()
{
    if (m_pView) return m_pView;
    // the frame that holds the bar (docked, the bar's parent is one of the frame's dock bars)
    if (CFrameWnd* frame = GetParentFrame()) m_pView = frame->GetActiveView();
    return m_pView;
}

// Null both when no view is found and when the view has no layer interface, so callers must test
// the result.
IDibLayersView* CDibLayersListBox::LayersView() { return dynamic_cast<IDibLayersView*>(FindView()); }

void CDibLayersListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    // The name line adds 15 pixels. A fixed-height owner-drawn list asks for this once, at
    // creation, so changing m_bShowNames later does not by itself resize the rows.
    lpMeasureItemStruct->itemHeight = m_bShowNames ? 72 : 57;
}

void CDibLayersListBox::DrawItem(LPDRAWITEMSTRUCT dis)
{
    // An empty list can still ask for its focus to be drawn, with item -1; item data of 0 or -1
    // (LB_ERR) is no layer pointer either.
    if (dis->itemID == static_cast<UINT>(-1) || dis->itemData == 0 || dis->itemData == static_cast<ULONG_PTR>(-1))
        return;
    CPsdLayer* layer = reinterpret_cast<CPsdLayer*>(dis->itemData);
    const BOOL enabled = IsWindowEnabled();
    // 2 is disabled, 1 has the focus, 0 is enabled without the focus.
    const int state = !enabled ? 2 : ::GetFocus() == m_hWnd ? 1 : 0;
    const BOOL selected = (dis->itemState & ODS_SELECTED) && enabled;
    const RECT& row = dis->rcItem;
    CDC dc;
    dc.Attach(dis->hDC);
    layer->DrawThumbnail(&dc, row.left + 1, row.top + 1, selected, state, m_bShowNames, row.right - row.left - 2);
    if (m_bShowNames) {
        // In a 72-pixel row the name occupies rows 55 to 70.
        RECT text = {row.left + 2, row.bottom - 17, row.right - 2, row.bottom - 1};
        const COLORREF color = !enabled ? RGB(128, 128, 128) : selected ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : RGB(0, 0, 0);
        const int oldMode = ::SetBkMode(dis->hDC, TRANSPARENT);
        const COLORREF oldColor = ::SetTextColor(dis->hDC, color);
        HGDIOBJ oldFont = ::SelectObject(dis->hDC, m_font.GetSafeHandle());
        ::DrawTextW(dis->hDC, layer->m_strName, -1, &text, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        ::SelectObject(dis->hDC, oldFont);
        ::SetTextColor(dis->hDC, oldColor);
        ::SetBkMode(dis->hDC, oldMode);
    }
    // FillRect leaves out the bottom edge, so the line is one pixel high: row 55 of a 57-pixel
    // row.
    RECT line = {row.left + 1, row.bottom - 2, row.right - 1, row.bottom - 1};
    HBRUSH separator = ::CreateSolidBrush(RGB(0xC0, 0xC0, 0xC0));
    ::FillRect(dis->hDC, &line, separator);
    ::DeleteObject(separator);
    // The DC belongs to the list box; still attached, it would be deleted by the CDC destructor.
    dc.Detach();
}

// Repaints just the selected row, whose highlight depends on whether the list has the focus.
void CDibLayersListBox::InvalidateCurSel()
{
    if (!m_hWnd) return;
    const int selected = GetCurSel();
    if (selected == LB_ERR) return;
    RECT rect = {};
    if (GetItemRect(selected, &rect) == LB_ERR) return;
    HDC dc = ::GetDC(m_hWnd);
    ::LPtoDP(dc, reinterpret_cast<POINT*>(&rect), 2);
    ::ReleaseDC(m_hWnd, dc);
    ::InvalidateRect(m_hWnd, &rect, FALSE);
}

BOOL CDibLayersListBox::PreTranslateMessage(MSG* pMsg)
{
    FindView();
    return CListBox::PreTranslateMessage(pMsg);
}

void CDibLayersListBox::OnSetFocus(CWnd* pOldWnd)
{
    CListBox::OnSetFocus(pOldWnd);
    InvalidateCurSel();
}

void CDibLayersListBox::OnKillFocus(CWnd* pNewWnd)
{
    CListBox::OnKillFocus(pNewWnd);
    InvalidateCurSel();
}

void CDibLayersListBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CView* view = FindView();
    // Space hands the focus back to the view and never reaches the list box.
    if (nChar == VK_SPACE) {
        if (view) view->SetFocus();
        return;
    }
    // The view sees the key before the list box moves its selection.
    if (IDibLayersView* layersView = LayersView()) layersView->HandleViewKey(nChar);
    CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CDibLayersListBox::OnRButtonDown(UINT nFlags, CPoint point)
{
    HWND capture = ::GetCapture();
    if (capture && capture != m_hWnd) return;
    SetFocus();
    IDibLayersView* view = LayersView();
    if (!view) {
        CListBox::OnRButtonDown(nFlags, point);
        return;
    }
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        RECT row = {};
        // PtInRect excludes the right and bottom edges, so a point on a border matches one row; a
        // click below the last row keeps the selection.
        if (GetItemRect(i, &row) == LB_ERR || !::PtInRect(&row, point)) continue;
        if (i != GetCurSel()) {
            // SetCurSel sends no LBN_SELCHANGE, so the view is told directly, after UpdateWindow
            // has painted the new selection.
            SetCurSel(i);
            UpdateWindow();
            view->OnLayerSelChange();
        }
        break;
    }
    HMENU menu = nullptr;
    if (HMENU popup = LoadContextMenu(menu, kBitmapViewContextMenu)) {
        POINT screen = point;
        ::ClientToScreen(m_hWnd, &screen);
        RECT desktop = {};
        ::GetWindowRect(::GetDesktopWindow(), &desktop);
        // The menu opens towards the middle: on a desktop 1920 wide, x = 959 opens it to the
        // right, x = 960 to the left.
        const UINT align = screen.x < (desktop.left + desktop.right) / 2 ? TPM_LEFTALIGN : TPM_RIGHTALIGN;
        CWnd* main = AfxGetMainWnd();
        ::TrackPopupMenu(popup, align | TPM_RIGHTBUTTON, screen.x, screen.y, 0, main ? main->m_hWnd : m_hWnd, nullptr);
    }
    if (menu) ::DestroyMenu(menu);
    CListBox::OnRButtonDown(nFlags, point);
}

// ----- the bar

IMPLEMENT_DYNCREATE(CDibLayersBar, CControlBar)

BEGIN_MESSAGE_MAP(CDibLayersBar, CControlBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_LBN_SELCHANGE(IDC_LAYERS_LIST, OnListSelChange)
END_MESSAGE_MAP()

CDibLayersBar::CDibLayersBar() = default;

BOOL CDibLayersBar::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    SetBarStyle(dwStyle);
    LPCWSTR windowClass = AfxRegisterWndClass(0, ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
    RECT empty = {};
    if (!CWnd::Create(windowClass, nullptr, WS_CHILD | WS_CLIPCHILDREN, empty, pParentWnd, IDW_DIB_LAYERS_BAR))
        return FALSE;
    m_nDockWidth = 120;
    m_nDockHeight = 400;
    return TRUE;
}

int CDibLayersBar::OnCreate(LPCREATESTRUCTW lpCreateStruct)
{
    if (CControlBar::OnCreate(lpCreateStruct) == -1) return -1;
    RECT rect = {10, 10, 30, 30};
    // LBS_NOTIFY makes the list send LBN_SELCHANGE. Without LBS_HASSTRINGS, the value passed when
    // adding a row becomes its item data. Returning -1 on failure makes the bar's Create fail too.
    if (!m_list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT, rect,
                       this, IDC_LAYERS_LIST))
        return -1;
    return 0;
}

void CDibLayersBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

CSize CDibLayersBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // 32767 stands for the full length of the edge: 120 x 32767 at a side, 32767 x 400 along the
    // top or bottom, 120 x 400 unstretched.
    if (bStretch && !bHorz) return CSize(m_nDockWidth, 32767);
    return CSize(bStretch ? 32767 : m_nDockWidth, m_nDockHeight);
}

// the mode's flags say whether the bar stretches and along which edge it lies: on the left or
// right of the view it keeps its width and takes the frame's height
CSize CDibLayersBar::CalcDynamicLayout(int, DWORD nMode)
{
    return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZ) != 0);
}

void CDibLayersBar::LayoutList()
{
    if (!m_list.m_hWnd) return;
    RECT rect = {};
    GetClientRect(&rect);
    ::InflateRect(&rect, -2, -2);
    // A client area 120 wide puts the list at 2 to 119 when the bar is on the left, otherwise at 1
    // to 118.
    if (m_bOnLeft) rect.right += 1;
    else rect.left -= 1;
    m_list.MoveWindow(&rect);
}

void CDibLayersBar::OnSize(UINT nType, int cx, int cy)
{
    CControlBar::OnSize(nType, cx, cy);
    LayoutList();
    // The frame that OnPaint draws follows the list's rectangle, so a size change repaints
    // everything.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

BOOL CDibLayersBar::OnEraseBkgnd(CDC* pDC)
{
    // Fills just the two outermost pixel rings, since the list covers the inside; TRUE stops
    // further erasing.
    RECT rect = {};
    GetClientRect(&rect);
    HBRUSH face = ::GetSysColorBrush(COLOR_BTNFACE);
    HDC dc = pDC->GetSafeHdc();
    ::FrameRect(dc, &rect, face);
    ::InflateRect(&rect, -1, -1);
    ::FrameRect(dc, &rect, face);
    return TRUE;
}

void CDibLayersBar::OnPaint()
{
    CPaintDC dc(this);
    if (!m_list.m_hWnd) return;
    RECT rect = {};
    // The frame is drawn in the bar's client coordinates, so the list's screen rectangle is
    // converted first.
    m_list.GetWindowRect(&rect);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    DrawDoubleFrame(dc.GetSafeHdc(), rect);
}

void CDibLayersBar::OnListSelChange()
{
    CFrameWnd* frame = GetParentFrame();
    // The cast yields null without a frame or for a view that has no layer interface, and the
    // change is then ignored.
    if (IDibLayersView* view = dynamic_cast<IDibLayersView*>(frame ? frame->GetActiveView() : nullptr))
        view->OnLayerSelChange();
}
