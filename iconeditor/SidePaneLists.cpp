// The three lists of the side panes: keys, right-click menus, item drawing and the layer list's
// hand cursor. The image-strip list's drag is in SidePaneStripDrag.cpp, the bars in
// SidePaneBars.cpp.
#include "iconeditor/SidePanes.h"
#include "common/DisplayScale.h"
#include "common/SystemInfo.h"
#include "common/TextFormats.h"
#include "fx/FrameWnd.h"
#include "fx/MDIFrameWnd.h"
#include "fx/WinApp.h"
#include "globals/AppGlobals.h"
#include "iconeditor/IconDoc.h"
#include "iconeditor/IconView.h"
#include "iconeditor/PaneItems.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/QveLayers.h"
#include "resources/iconview_ids.h"
#include "resources/imageeditor_ids.h"
#include "resources/sidepanes_ids.h"
#include "resources/skin_ids.h"

namespace {

void FillColumn(HDC dc, int x, int width, int top, int bottom, COLORREF color)
{
    // An item lower than its two margins gives bottom <= top and paints nothing. The right edge is
    // exclusive, so a width of 1 fills column x alone.
    if (bottom <= top || width <= 0) return;
    RECT r = {x, top, x + width, bottom};
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
}

int FocusStateOf(CWnd* list)
{
    // Disabled is tested first, so it wins over the focus.
    if (!list->IsWindowEnabled()) return 2;
    return ::GetFocus() == list->m_hWnd ? 1 : 0;
}

HCURSOR LoadProgramCursor(UINT id)
{
    // A cursor absent from the resource module is looked for in the program itself. The result can
    // still be null, which callers meet with the arrow. LoadCursorW returns shared cursors, so
    // nobody destroys them.
    HINSTANCE module = g_resourceModule ? g_resourceModule : ::GetModuleHandleW(nullptr);
    HCURSOR cursor = ::LoadCursorW(module, MAKEINTRESOURCEW(id));
    if (!cursor && module != ::GetModuleHandleW(nullptr)) cursor = ::LoadCursorW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id));
    return cursor;
}

}  // namespace

int StripSizeClass(int largerSide)
{
    // The limits are inclusive: 32 gives class 0, 33 and 48 give 1, 49 gives 2. They follow the
    // size steps of GetTbfImageItemSize.
    if (largerSide <= 32) return 0;
    if (largerSide <= 48) return 1;
    return 2;
}

int StripItemHeight(int sizeClass)
{
    // These are the item heights of GetTbfImageItemSize and have to stay in step with them, as the
    // bar height is computed from here. Classes out of range are clamped: -1 counts as 0, 5 as 2.
    static const int heights[3] = {66, 75, 86};
    return ScaleByDpi(heights[sizeClass < 0 ? 0 : sizeClass > 2 ? 2 : sizeClass]);
}

// ------------------------------------------------------------------------------ shared part

BEGIN_MESSAGE_MAP(CSidePaneListBox, CListBox)
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_KEYDOWN()
    ON_WM_SYSKEYDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

// The bar that holds the list leaves its colours to the system, which fills the room below the
// items in white: the list asks for the theme's list colour itself, so a short list in the dark
// theme shows no white block.
HBRUSH CSidePaneListBox::CtlColor(CDC* pDC, UINT)
{
    const COLORREF back = ThemeColors.clrWindowBack;
    // The brush is rebuilt only when the theme colour has changed. It is a member because Windows
    // uses it after this handler has returned; the list keeps ownership.
    if (!m_brBack.GetSafeHandle() || m_clrBack != back) {
        m_brBack.DeleteObject();
        m_brBack.CreateSolidBrush(back);
        m_clrBack = back;
    }
    pDC->SetBkColor(back);
    pDC->SetTextColor(ThemeColors.clrText);
    return static_cast<HBRUSH>(m_brBack.GetSafeHandle());
}

CIconView* CSidePaneListBox::GetView()
{
    // Only a successful lookup is remembered; a null result is tried again at the next call. The
    // cached pointer is not checked again, so a list that moves to another view needs m_pView
    // cleared.
    if (m_pView) return m_pView;
    if (CFrameWnd* frame = GetParentFrame()) m_pView = dynamic_cast<CIconView*>(frame->GetActiveView());
    return m_pView;
}

void CSidePaneListBox::InvalidateCurSel()
{
    if (!m_hWnd) return;
    const int selected = GetCurSel();
    RECT rect = {};
    if (selected < 0 || GetItemRect(selected, &rect) == LB_ERR) return;
    ::InvalidateRect(m_hWnd, &rect, FALSE);
}

// Unlike the list box's own hit test, which returns the nearest item, this gives -1 for the empty
// room beyond the last one, so a click there selects nothing.
int CSidePaneListBox::ItemFromPointExact(CPoint point)
{
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        RECT rect = {};
        if (GetItemRect(i, &rect) != LB_ERR && ::PtInRect(&rect, point)) return i;
    }
    return -1;
}

// On a screen 1920 pixels wide, menus opened at x = 960 or beyond extend to the left.
int CSidePaneListBox::RightAlignFrom() const { return ::GetSystemMetrics(SM_CXSCREEN) / 2; }

void CSidePaneListBox::OnSetFocus(CWnd* pOldWnd)
{
    CListBox::OnSetFocus(pOldWnd);
    // The selection fill depends on the focus, so the items are repainted on gaining and losing
    // it, without erasing first to avoid flicker.
    Invalidate(FALSE);
}

void CSidePaneListBox::OnKillFocus(CWnd* pNewWnd)
{
    CListBox::OnKillFocus(pNewWnd);
    Invalidate(FALSE);
}

// The hook for keys of a particular list: TRUE ends the handling in OnKeyDown. The base takes no
// key.
BOOL CSidePaneListBox::OnListKey(UINT, BOOL) { return FALSE; }

// The list's own hook comes first, then the keys with a fixed meaning here. Every other key goes
// to the view's editor handling and afterwards to the list box, so that arrow keys still move the
// selection.
void CSidePaneListBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (OnListKey(nChar, TRUE)) return;
    CIconView* view = GetView();
    // Esc has nothing to close in the lists
    if (nChar == VK_ESCAPE && HandlesEscape()) return;
    if (nChar == VK_SPACE) {
        if (view) view->SetFocus();
        return;
    }
    if (nChar == VK_DELETE) {
        // A command of 0 means the list has nothing to delete; the key is swallowed all the same.
        if (const UINT command = DeleteCommand()) {
            // Posted rather than sent, so the command runs after this handler has returned and may
            // refill the list freely.
            if (view) view->PostMessage(WM_COMMAND, command);
        }
        return;
    }
    if (view) view->OnEditorKeyDown(nChar);
    CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CSidePaneListBox::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Alt+Enter arrives as a system key, not through OnKeyDown.
    if (nChar == VK_RETURN && HandlesEscape()) {
        if (CIconView* view = GetView()) view->PostMessage(WM_COMMAND, ID_VIEW_PROPERTIES);
        return;
    }
    CListBox::OnSysKeyDown(nChar, nRepCnt, nFlags);
}

HMENU CSidePaneListBox::BuildContextMenu(HMENU& menu)
{
    // Cleared first so that the caller can test it even if loading fails. The caller destroys this
    // menu, not the returned popup.
    menu = nullptr;
    HMENU popup = LoadContextMenu(menu, ContextMenuNumber());
    if (popup) EditContextMenu(popup);
    return popup;
}

void CSidePaneListBox::OnRButtonDown(UINT, CPoint point)
{
    // While some window holds the mouse, for example during a drag, a right click is ignored.
    if (::GetCapture()) return;
    SetFocus();
    const int item = ItemFromPointExact(point);
    if (item >= 0 && item != GetCurSel()) {
        // SetCurSel sends no notification, so the view is told explicitly; otherwise the menu
        // commands would act on the previous item. UpdateWindow shows the new selection before the
        // menu starts its own message loop.
        SetCurSel(item);
        UpdateWindow();
        NotifySelChange();
    }
    HMENU menu = nullptr;
    if (HMENU popup = BuildContextMenu(menu)) {
        POINT screen = point;
        ::ClientToScreen(m_hWnd, &screen);
        const UINT align = screen.x >= RightAlignFrom() ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
        // Commands go to the main window, like those of the menu bar, and to the list only when
        // there is none.
        CWnd* main = AfxGetMainWnd();
        ::TrackPopupMenu(popup, align | TPM_RIGHTBUTTON, screen.x, screen.y, 0, main ? main->m_hWnd : m_hWnd, nullptr);
    }
    // TrackPopupMenu returns once the menu is closed, and the chosen command is already posted by
    // then.
    if (menu) ::DestroyMenu(menu);
}

// ------------------------------------------------------------------------------- format list

IMPLEMENT_DYNCREATE(CIconFormatListBox, CListBox)

UINT CIconFormatListBox::DeleteCommand() const { return ID_REMOVE_IMAGE_FORMAT; }

void CIconFormatListBox::NotifySelChange()
{
    if (CIconView* view = GetView()) view->OnFormatListSelChange();
}

// Removes the template's entry for a proposed format, then inserts a new one with the actual size
// and depth if the document has a format to propose.
void CIconFormatListBox::EditContextMenu(HMENU popup)
{
    ::DeleteMenu(popup, ID_CREATE_PROPOSED_FORMAT, MF_BYCOMMAND);
    CIconView* view = GetView();
    CIconDoc* doc = view ? view->GetDocument() : nullptr;
    if (doc && doc->m_macIcon) {
        // a Mac icon has no PNG-compressed formats: the entry goes with the separator after it
        const int count = ::GetMenuItemCount(popup);
        // Searched by position because a separator has no ID to delete it by. After the first
        // deletion the next entry moves up to i, so the same index then tests the separator.
        for (int i = 0; i < count; ++i) {
            if (::GetMenuItemID(popup, i) != ID_PNG_COMPRESSED_FORMAT) continue;
            ::DeleteMenu(popup, i, MF_BYPOSITION);
            if (i < ::GetMenuItemCount(popup) && (::GetMenuState(popup, i, MF_BYPOSITION) & MF_SEPARATOR))
                ::DeleteMenu(popup, i, MF_BYPOSITION);
            break;
        }
    }
    int size = 0, depth = 0;
    if (doc && doc->FindMissingMenuFormat(size, depth)) {
        CString format, text;
        format.LoadString(IDS_CREATE_FORMAT_ITEM);
        // The size is passed twice, as width and height: proposed formats are square.
        text.Format(format, size, size, GetColorDepthShortName(depth, FALSE));
        // right after "New Image Format..."
        int position = 1;
        const int count = ::GetMenuItemCount(popup);
        // An entry found at index 3 puts the new one at 4. If the search fails, it goes to index
        // 1.
        for (int i = 0; i < count; ++i)
            if (::GetMenuItemID(popup, i) == ID_NEW_IMAGE_FORMAT) position = i + 1;
        ::InsertMenuW(popup, position, MF_BYPOSITION | MF_STRING, ID_CREATE_PROPOSED_FORMAT, text);
    }
}

void CIconFormatListBox::MeasureItem(LPMEASUREITEMSTRUCT mis)
{
    // A list with fixed item height asks for this once, at creation, so m_bCaptions has to be set
    // before then.
    mis->itemHeight = ScaleByDpi(kFormatItemHeight + (m_bCaptions ? kFormatCaptionHeight : 0));
}

void CIconFormatListBox::DrawItem(LPDRAWITEMSTRUCT dis)
{
    // Windows passes -1 when an empty list has to show its focus; there is no item to draw.
    if (dis->itemID == static_cast<UINT>(-1)) return;
    auto* format = reinterpret_cast<CIconObject*>(GetItemDataPtr(static_cast<int>(dis->itemID)));
    // GetItemDataPtr reports failure as -1, which a null test alone would let through.
    if (!format || format == reinterpret_cast<CIconObject*>(-1)) return;
    const BOOL enabled = IsWindowEnabled();
    const int focus = FocusStateOf(this);
    const BOOL selected = (dis->itemState & ODS_SELECTED) && enabled;
    HDC dc = dis->hDC;
    const RECT& item = dis->rcItem;
    // Selected for the whole drawing and taken out again at the end, because a pen still selected
    // into a device context cannot be deleted.
    HPEN pen = ::CreatePen(PS_SOLID, 1, ThemeColors.clrText);
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    // the format's depth names follow the project's naming while it is drawn
    CIconView* view = GetView();
    CIconDoc* doc = view ? view->GetDocument() : nullptr;
    // The flag belongs to the format itself, so it is put back right after the call and drawing
    // leaves the format as it was.
    const int savedMac = format->m_bMac;
    if (doc) format->m_bMac = doc->m_macIcon ? 1 : 0;
    DrawIconFormatListItem(format, dc, item.left, item.top, selected, focus, m_bCaptions, ScaleByDpi(48),
                           item.right - item.left, ScaleByDpi(kFormatItemHeight));
    format->m_bMac = savedMac;
    if (m_bCaptions) {
        // The band lies in the caption part of the item, 2 pixels in from each side; its width
        // decides between the long and the short caption.
        RECT band = {item.left + 2, item.bottom - ScaleByDpi(19), item.right - 2, item.bottom - 1};
        HGDIOBJ oldFont = g_uiFont09 ? ::SelectObject(dc, g_uiFont09) : nullptr;
        const int oldMode = ::SetBkMode(dc, TRANSPARENT);
        const COLORREF oldColor = ::SetTextColor(dc, enabled ? ThemeColors.clrText : ThemeColors.clrDisabledText);
        const CString caption = FormatListCaption(dc, *format, band.right - band.left);
        ::DrawTextW(dc, caption, -1, &band, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        ::SetTextColor(dc, oldColor);
        ::SetBkMode(dc, oldMode);
        if (oldFont) ::SelectObject(dc, oldFont);
    }
    // One pixel row, the last but one of the item, drawn after the image and caption so that
    // neither covers it.
    RECT line = {item.left + 1, item.bottom - 2, item.right - 1, item.bottom - 1};
    HBRUSH separator = ::CreateSolidBrush(ThemeColors.clrSeparator);
    ::FillRect(dc, &line, separator);
    ::DeleteObject(separator);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
}

// -------------------------------------------------------------------------- image-strip list

UINT CTbfImageListBox::DeleteCommand() const { return ID_STRIP_REMOVE_IMAGE; }

// The strip runs along the bottom, so menus keep opening to the right until 200 pixels before the
// screen edge: up to 1720 on a screen of 1920.
int CTbfImageListBox::RightAlignFrom() const { return ::GetSystemMetrics(SM_CXSCREEN) - 200; }

void CTbfImageListBox::NotifySelChange()
{
    if (CIconView* view = GetView()) view->OnFormatListSelChange();
}

void CTbfImageListBox::MeasureItem(LPMEASUREITEMSTRUCT mis)
{
    static const int sides[3] = {32, 48, 64};
    const SIZE size = GetTbfImageItemSize(sides[m_nSizeClass < 0 ? 0 : m_nSizeClass > 2 ? 2 : m_nSizeClass], nullptr);
    mis->itemWidth = static_cast<UINT>(size.cx);
    mis->itemHeight = static_cast<UINT>(StripItemHeight(m_nSizeClass));
}

void CTbfImageListBox::DrawItem(LPDRAWITEMSTRUCT dis)
{
    if (dis->itemID == static_cast<UINT>(-1)) return;
    const int index = static_cast<int>(dis->itemID);
    auto* image = reinterpret_cast<CIconObject*>(GetItemDataPtr(index));
    if (!image || image == reinterpret_cast<CIconObject*>(-1)) return;
    const BOOL enabled = IsWindowEnabled();
    const BOOL selected = (dis->itemState & ODS_SELECTED) && enabled;
    HDC dc = dis->hDC;
    const RECT& item = dis->rcItem;
    CString format, caption;
    format.LoadString(IDS_LAYER_IMAGE);
    caption.Format(format, index);
    // A 20 x 40 image counts as 40 and gets the item for sides up to 48.
    const int largerSide = image->m_nWidth > image->m_nHeight ? image->m_nWidth : image->m_nHeight;
    DrawTbfImageListItem(image, dc, item.left + 1, item.top + 2, selected, FocusStateOf(this), largerSide, caption,
                         g_uiFont09);
    // the column between two items, in the accent colour where the drop mark stands
    const int top = item.top + ScaleByDpi(4), bottom = item.bottom - ScaleByDpi(4);
    // A mark n stands before item n, which is the right edge of item n - 1. With a mark of 2, item
    // 1 paints its last three columns in the accent colour.
    const BOOL markAfter = m_nDropMark == index + 1;
    const COLORREF outer = markAfter ? ThemeColors.clrAccent : ThemeColors.clrWindowBack;
    FillColumn(dc, item.right - 3, 1, top, bottom, outer);
    FillColumn(dc, item.right - 2, 1, top, bottom, markAfter ? ThemeColors.clrAccent : ThemeColors.clrSeparator);
    FillColumn(dc, item.right - 1, 1, top, bottom, outer);
    // Mark 0 has no item before it whose right edge could show it, so the first item draws it on
    // its own left edge.
    if (index == 0)
        FillColumn(dc, item.left, 2, top, bottom, m_nDropMark == 0 ? ThemeColors.clrAccent : ThemeColors.clrWindowBack);
}

void CTbfImageListBox::PaintDropMark(int index)
{
    if (!m_hWnd) return;
    // The mark is set only for this immediate repaint and is -1 again afterwards, so any later
    // repaint removes it. RDW_UPDATENOW is essential: a delayed paint would find no mark. Passing
    // -1 wipes the mark at once.
    m_nDropMark = index;
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    m_nDropMark = -1;
}

// -------------------------------------------------------------------------------- layer list

IMPLEMENT_DYNCREATE(CQveLayersListBox, CListBox)

BEGIN_MESSAGE_MAP(CQveLayersListBox, CSidePaneListBox)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_MESSAGE(WM_QV_QUERYLAYERLISTKIND, CQveLayersListBox::OnQueryLayerListKind)
END_MESSAGE_MAP()

void CQveLayersListBox::NotifySelChange()
{
    if (CIconView* view = GetView()) view->OnLayerListSelChange();
}

// Not scaled, in keeping with the fixed layout of DrawLayerListItem and the icon places in
// IsOverItemIcon.
void CQveLayersListBox::MeasureItem(LPMEASUREITEMSTRUCT mis) { mis->itemHeight = kLayerItemHeight; }

void CQveLayersListBox::DrawItem(LPDRAWITEMSTRUCT dis)
{
    if (dis->itemID == static_cast<UINT>(-1)) return;
    auto* layer = reinterpret_cast<CQveLayer*>(GetItemDataPtr(static_cast<int>(dis->itemID)));
    if (!layer || layer == reinterpret_cast<CQveLayer*>(-1)) return;
    const BOOL enabled = IsWindowEnabled();
    const BOOL selected = (dis->itemState & ODS_SELECTED) && enabled;
    // A stock pen, so it is only deselected afterwards and never deleted.
    HGDIOBJ oldPen = ::SelectObject(dis->hDC, ::GetStockObject(BLACK_PEN));
    DrawLayerListItem(layer, dis->hDC, dis->rcItem.left, dis->rcItem.top, selected, FocusStateOf(this),
                      dis->rcItem.right - dis->rcItem.left, dis->rcItem.bottom - dis->rcItem.top);
    ::SelectObject(dis->hDC, oldPen);
}

BOOL CQveLayersListBox::IsOverItemIcon(CPoint point)
{
    const int item = ItemFromPointExact(point);
    RECT rect = {};
    if (item < 0 || GetItemRect(item, &rect) == LB_ERR) return FALSE;
    // the two icon places of a layer item: visibility and the layer's own mark
    static const RECT places[2] = {{3, 13, 20, 30}, {28, 13, 45, 30}};
    // The point is made relative to the item before the comparison, and all edges count as inside.
    // (10, 20) hits the first place, while (24, 20) falls in the gap between the two.
    const POINT inside = {point.x - rect.left, point.y - rect.top};
    for (const RECT& place : places)
        if (inside.x >= place.left && inside.x <= place.right && inside.y >= place.top && inside.y <= place.bottom) return TRUE;
    return FALSE;
}

void CQveLayersListBox::OnMouseMove(UINT nFlags, CPoint point)
{
    m_ptLastMove = point;
    // While a button is held the cursor is left alone, so one set by a drag stays.
    if (!(nFlags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) {
        static HCURSOR hand = LoadProgramCursor(IDC_QV_HAND);
        ::SetCursor(IsOverItemIcon(point) && hand ? hand : ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
    }
    CListBox::OnMouseMove(nFlags, point);
}

BOOL CQveLayersListBox::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // WM_SETCURSOR comes with each mouse move, and the default handling would put the class cursor
    // back. Making the same choice here as in OnMouseMove keeps the hand from flickering; TRUE
    // stops further handling.
    if (nHitTest == HTCLIENT) {
        POINT point = {};
        ::GetCursorPos(&point);
        ::ScreenToClient(m_hWnd, &point);
        static HCURSOR hand = LoadProgramCursor(IDC_QV_HAND);
        // The high bit of GetKeyState means the key is down.
        const BOOL buttons = (::GetKeyState(VK_LBUTTON) | ::GetKeyState(VK_RBUTTON)) & 0x8000;
        if (!buttons) {
            ::SetCursor(IsOverItemIcon(CPoint(point)) && hand ? hand
                                                              : ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
            return TRUE;
        }
    }
    return CListBox::OnSetCursor(pWnd, nHitTest, message);
}

void CQveLayersListBox::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (CIconView* view = GetView()) {
        // The document frame is activated first and the list takes the focus afterwards, because
        // activation can move the focus elsewhere. An empty list then has nothing to select and
        // skips the default handling.
        if (auto* frame = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame())) frame->MDIActivate();
        SetFocus();
        if (GetCount() == 0) return;
    }
    CListBox::OnLButtonDown(nFlags, point);
}

// Lets a sender that has only a window handle recognise the layer list by its answer.
LRESULT CQveLayersListBox::OnQueryLayerListKind(WPARAM, LPARAM) { return kLayerListKindAnswer; }
