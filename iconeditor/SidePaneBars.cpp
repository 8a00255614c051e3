// The three side bars: creation, fixed sizes, the layout of their list, their frames and
// backgrounds, and the factory that the icon, image and strip frames call to make them.
#include "iconeditor/SidePanes.h"
#include "common/DisplayScale.h"
#include "fx/FrameWnd.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "iconeditor/IconDoc.h"
#include "iconeditor/IconView.h"
#include "iconeditor/PaneItems.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/QveLayers.h"
#include "resources/sidepanes_ids.h"
#include "shell/frame/DocumentFrames.h"
#include <algorithm>

namespace {

// Reads the theme flag at each call, so a theme switch shows with the next repaint.
COLORREF BarFrameColor() { return g_darkMode ? RGB(0x0A, 0x0A, 0x0A) : RGB(0xF5, 0xF5, 0xF5); }

// FrameRect draws a line one pixel wide just inside the rectangle and leaves the interior alone.
// The brush lives only for the call.
void FrameWithColor(HDC dc, const RECT& rect, COLORREF color)
{
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FrameRect(dc, &rect, brush);
    ::DeleteObject(brush);
}

}  // namespace

// ---------------------------------------------------------------------------------- shared

BEGIN_MESSAGE_MAP(CSidePaneBar, CControlBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CSidePaneBar::CreateBar(CWnd* frame, DWORD style)
{
    // CWnd::Create runs OnCreate, and with it CreateList, before it returns, so whatever those
    // read has to be set before this call. The window starts empty and without WS_VISIBLE; the
    // frame's layout gives it a size and the factory shows it.
    SetBarStyle(style);
    LPCWSTR windowClass = AfxRegisterWndClass(0, ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
    RECT empty = {};
    return CWnd::Create(windowClass, nullptr, WS_CHILD | WS_CLIPCHILDREN, empty, frame, IDW_FRAME_SIDE_BAR);
}

DWORD CSidePaneBar::ListStyle() const
{
    // LBS_NOTIFY yields the LBN_SELCHANGE that OnCommand waits for. Without LBS_HASSTRINGS the
    // list keeps one pointer per item, which DrawItem reads back. LBS_NOINTEGRALHEIGHT keeps the
    // list at exactly the size LayoutList gives it.
    return WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT;
}

BOOL CSidePaneBar::CreateList()
{
    // A provisional rectangle; LayoutList replaces it as soon as the bar gets a size.
    RECT rect = {10, 10, 30, 30};
    return GetList()->Create(ListStyle(), rect, this, IDC_SIDE_PANE_LIST);
}

int CSidePaneBar::OnCreate(LPCREATESTRUCTW lpCreateStruct)
{
    if (CControlBar::OnCreate(lpCreateStruct) == -1) return -1;
    // Returning -1 aborts the creation of the window, so a bar without its list makes CreateBar
    // return FALSE.
    return CreateList() ? 0 : -1;
}

void CSidePaneBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

CSize CSidePaneBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // 32767 stands for "as long as there is room". A bar with a fixed width of 200 that is
    // stretched along a side asks for 200 x 32767, a horizontal stretched one for 32767 by its
    // fixed height, and an unstretched one for its two fixed sizes.
    if (bStretch && !bHorz) return CSize(m_nFixedWidth, 32767);
    return CSize(bStretch ? 32767 : m_nFixedWidth, m_nFixedHeight);
}

CSize CSidePaneBar::CalcDynamicLayout(int nLength, DWORD nMode)
{
    // docked along a side: as long as the side, as wide as fixed
    return CalcFixedLayout(nLength != 0, (nMode & 0x0008 /* LM_HORZ */) != 0);
}

CRect CSidePaneBar::ListRect()
{
    CRect rect;
    GetClientRect(&rect);
    // The pixel left free on each side is where the frame line shows.
    rect.DeflateRect(1, 1);
    return rect;
}

void CSidePaneBar::LayoutList()
{
    CSidePaneListBox* list = GetList();
    // A size message can arrive while there is no list window, as between the destroy and create
    // steps of a rebuilt list.
    if (!list->m_hWnd) return;
    const CRect rect = ListRect();
    list->MoveWindow(&rect);
}

void CSidePaneBar::OnSize(UINT nType, int cx, int cy)
{
    CControlBar::OnSize(nType, cx, cy);
    LayoutList();
    Invalidate();
}

BOOL CSidePaneBar::OnEraseBkgnd(CDC* pDC)
{
    RECT rect = {};
    GetClientRect(&rect);
    // Only the outer line is drawn. Returning TRUE tells Windows the background is done, so the
    // area under the list is not filled first and does not flash.
    FrameWithColor(pDC->GetSafeHdc(), rect, BarFrameColor());
    return TRUE;
}

void CSidePaneBar::OnPaint()
{
    // Constructed before the early return on purpose: its BeginPaint and EndPaint validate the
    // window, and without them WM_PAINT would keep coming.
    CPaintDC dc(this);
    CSidePaneListBox* list = GetList();
    if (!list->m_hWnd) return;
    RECT rect = {};
    list->GetWindowRect(&rect);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    ::InflateRect(&rect, 1, 1);
    FrameWithColor(dc.GetSafeHdc(), rect, BarFrameColor());
}

BOOL CSidePaneBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Windows sends LBN_SELCHANGE for the user's own selection changes, not after SetCurSel; code
    // that selects by itself has to notify the view separately. Strip images are formats of the
    // document, so the strip bar shares the format branch.
    if (LOWORD(wParam) == IDC_SIDE_PANE_LIST && HIWORD(wParam) == LBN_SELCHANGE) {
        CFrameWnd* frame = GetParentFrame();
        CIconView* view = frame ? dynamic_cast<CIconView*>(frame->GetActiveView()) : nullptr;
        if (view) {
            if (dynamic_cast<CQveLayersBar*>(this))
                view->OnLayerListSelChange();
            else
                view->OnFormatListSelChange();
        }
        return TRUE;
    }
    return CControlBar::OnCommand(wParam, lParam);
}

// ------------------------------------------------------------------------------ format bar

IMPLEMENT_DYNCREATE(CFormatBar, CControlBar)

BOOL CFormatBar::Create(CWnd* frame, DWORD style)
{
    if (!CreateBar(frame, style)) return FALSE;
    m_nFixedWidth = ScaleByDpi(115);
    m_nFixedHeight = ScaleByDpi(400);
    return TRUE;
}

CRect CFormatBar::ListRect()
{
    // the edge towards the view lies one pixel further out
    CRect rect = CSidePaneBar::ListRect();
    // For a client width of 115 the base gives 1 to 114; this makes it 1 to 115 with m_bRightSide
    // set, otherwise 0 to 114.
    if (m_bRightSide)
        rect.right += 1;
    else
        rect.left -= 1;
    return rect;
}

// -------------------------------------------------------------------------------- strip bar

IMPLEMENT_DYNCREATE(CTbfImageBar, CControlBar)

BOOL CTbfImageBar::Create(CWnd* frame, DWORD style)
{
    if (!CreateBar(frame, style)) return FALSE;
    m_nFixedWidth = 400;
    // Room for exactly one row of items plus the horizontal scroll bar.
    m_nFixedHeight = ::GetSystemMetrics(SM_CYHSCROLL) + StripItemHeight(m_nSizeClass);
    return TRUE;
}

DWORD CTbfImageBar::ListStyle() const
{
    // LBS_DISABLENOSCROLL keeps the scroll bar visible, though disabled, when all images fit, so
    // the height reserved for it is always filled.
    return CSidePaneBar::ListStyle() | WS_HSCROLL | LBS_MULTICOLUMN | LBS_DISABLENOSCROLL;
}

BOOL CTbfImageBar::CreateList()
{
    // The list needs its size class before its window exists, because WM_MEASUREITEM arrives
    // during creation and MeasureItem reads it.
    m_list.m_nSizeClass = m_nSizeClass;
    if (!CSidePaneBar::CreateList()) return FALSE;
    // One representative side for each class, 64 standing for everything above 48. Class 1 gives
    // 48 and so the 63 x 75 item, before scaling.
    static const int sides[3] = {32, 48, 64};
    const SIZE item = GetTbfImageItemSize(sides[std::clamp(m_nSizeClass, 0, 2)], nullptr);
    m_list.SendMessage(LB_SETCOLUMNWIDTH, static_cast<WPARAM>(item.cx));
    m_list.SetItemHeight(0, static_cast<UINT>(StripItemHeight(m_nSizeClass)));
    return TRUE;
}

// Rebuilds the list for another item size: the class comes from the document's first image, then
// the bar height, a new list window, the frame layout and the contents follow in that order. A
// first image of 24 x 48 has a larger side of 48 and gives class 1; an empty document gives class
// 0.
void CTbfImageBar::RecreateList()
{
    CFrameWnd* frame = GetParentFrame();
    CIconView* view = frame ? dynamic_cast<CIconView*>(frame->GetActiveView()) : nullptr;
    CIconDoc* doc = view ? view->GetDocument() : nullptr;
    CIconObject* first = doc && doc->GetFormatCount() > 0 ? doc->GetFormat(0) : nullptr;
    m_nSizeClass = first ? StripSizeClass(std::max(first->m_nWidth, first->m_nHeight)) : 0;
    m_nFixedWidth = 400;
    m_nFixedHeight = ::GetSystemMetrics(SM_CYHSCROLL) + StripItemHeight(m_nSizeClass);
    if (m_list.m_hWnd) m_list.DestroyWindow();
    // Forgets the cached view, so that GetView looks it up afresh.
    m_list.m_pView = nullptr;
    CreateList();
    // The frame asks for the new fixed height here. LayoutList is still needed afterwards: if the
    // bar keeps its size no WM_SIZE comes, and the new list would stay in its provisional
    // rectangle.
    if (frame) frame->RecalcLayout();
    LayoutList();
    if (view && m_list.m_hWnd) {
        // The new window starts empty, so items and selection are restored from the view.
        view->FillFormatList();
        m_list.SetCurSel(view->m_nCurrentFormat);
    }
    if (frame) frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

void CTbfImageBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CSidePaneBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
    CFrameWnd* frame = GetParentFrame();
    CIconView* view = frame ? dynamic_cast<CIconView*>(frame->GetActiveView()) : nullptr;
    CIconDoc* doc = view ? view->GetDocument() : nullptr;
    CIconObject* first = doc && doc->GetFormatCount() > 0 ? doc->GetFormat(0) : nullptr;
    // This runs at every command update, so the list is rebuilt only when the class really
    // changes. RecreateList stores the new class, and the next pass finds both equal.
    if (first && StripSizeClass(std::max(first->m_nWidth, first->m_nHeight)) != m_nSizeClass) RecreateList();
}

// ------------------------------------------------------------------------------- layers bar

IMPLEMENT_DYNCREATE(CQveLayersBar, CControlBar)

BEGIN_MESSAGE_MAP(CQveLayersBar, CSidePaneBar)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CQveLayersBar::Create(CWnd* frame, DWORD style)
{
    if (!CreateBar(frame, style)) return FALSE;
    m_nFixedWidth = 200;
    m_nFixedHeight = 400;
    return TRUE;
}

void CQveLayersBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CSidePaneBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
    // A hidden bar is not kept up to date; it catches up at the first update after it is shown.
    if (!IsWindowVisible() || !m_list.m_hWnd) return;
    CFrameWnd* frame = GetParentFrame();
    CIconView* view = frame ? dynamic_cast<CIconView*>(frame->GetActiveView()) : nullptr;
    CIconObject* format = view ? view->GetCurrentFormat() : nullptr;
    if (!format) return;
    // the top layer is listed first
    const INT_PTR count = format->m_layers.GetSize();
    // A cheap test instead of a full comparison: the item count, and the top layer in row 0. With
    // three layers, row 0 has to hold GetLayer(2). A change further down that keeps the count is
    // not noticed here.
    const BOOL current = m_list.GetCount() == count &&
                         (count == 0 || m_list.GetItemDataPtr(0) == format->m_layers.GetLayer(count - 1));
    if (!current) view->FillLayerList();
}

CRect CQveLayersBar::ListRect()
{
    CRect rect = CSidePaneBar::ListRect();
    // The list starts below the header band; the minimum keeps the rectangle from turning inside
    // out when the bar is shorter than the band.
    rect.top = std::min<LONG>(rect.bottom, m_nHeaderHeight);
    return rect;
}

BOOL CQveLayersBar::OnEraseBkgnd(CDC* pDC)
{
    HDC dc = pDC->GetSafeHdc();
    CRect rect;
    GetClientRect(&rect);
    // the frame is widened by one pixel on the side away from the view
    if (m_bRightSide)
        rect.right += 1;
    else
        rect.left -= 1;
    FrameWithColor(dc, rect, ThemeColors.clrSeparator);
    // The band lies inside the frame line and stops above the bottom line in a very low bar.
    RECT header = {rect.left + 1, rect.top + 1, rect.right - 1, std::min<LONG>(rect.bottom - 1, rect.top + m_nHeaderHeight)};
    HBRUSH brush = ::CreateSolidBrush(ThemeColors.clrHeaderBack);
    ::FillRect(dc, &header, brush);
    ::DeleteObject(brush);
    return TRUE;
}

void CQveLayersBar::OnPaint()
{
    // Only validates the window. The frame that the base class draws around its list is left out
    // here.
    CPaintDC dc(this);
}

// ---------------------------------------------------------------------------------- factory

namespace {

// Icon frames get the format bar and the layers bar, strip frames the image bar and the layers
// bar, image frames the layers bar alone. A frame member is set only after its bar was created.
BOOL CreateIconSideBars(CQuelvarMDI* frame, FrameKind kind)
{
    if (kind == kFrameIconDoc) {
        auto* bar = new CFormatBar;
        bar->m_bAutoDelete = TRUE;
        // The side is set before Create, since the size message during creation already leads to
        // ListRect, which reads it.
        bar->m_bRightSide = frame->m_formatBarOnLeft ? 0 : 1;
        if (!bar->Create(frame, CQuelvarMDI::SideBarStyle(frame->m_formatBarOnLeft, FALSE))) {
            delete bar;
            return FALSE;
        }
        // The bar is created even when the setting hides it; only its visibility differs.
        bar->ShowWindow(AppSettings.showIcoFormatBar ? SW_SHOW : SW_HIDE);
        frame->m_pFormatBar = bar;
    }
    if (kind == kFrameTbfDoc) {
        auto* bar = new CTbfImageBar;
        bar->m_bAutoDelete = TRUE;
        if (!bar->Create(frame, CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)) {
            delete bar;
            return FALSE;
        }
        bar->ShowWindow(SW_SHOW);
        frame->m_pImageBar = bar;
    }
    auto* layers = new CQveLayersBar;
    layers->m_bAutoDelete = TRUE;
    layers->m_bRightSide = frame->m_layersBarOnLeft ? 0 : 1;
    if (!layers->Create(frame, CQuelvarMDI::SideBarStyle(frame->m_layersBarOnLeft, FALSE))) {
        delete layers;
        return FALSE;
    }
    layers->ShowWindow(AppSettings.showIcoLayerBar ? SW_SHOW : SW_HIDE);
    frame->m_pLayersBar = layers;
    return TRUE;
}

}  // namespace

void InstallIconViewSideBars()
{
    // One function serves all three kinds and tells them apart by its kind argument. The entries
    // have to be in place before such a frame makes its bars.
    g_frameSideBarFactories[kFrameIconDoc] = CreateIconSideBars;
    g_frameSideBarFactories[kFrameImageDoc] = CreateIconSideBars;
    g_frameSideBarFactories[kFrameTbfDoc] = CreateIconSideBars;
}
