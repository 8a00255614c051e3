// The image-strip list's drag: an image pressed and moved more than 5 pixels is dragged inside
// the list; a mark between two items shows where it goes, Ctrl copies instead of moving, the
// list scrolls while the pointer is held near its left or right edge, and the release hands the
// result to the view (CIconView::DropOnStripList).
#include "iconeditor/SidePanes.h"
#include "fx/CancelDrag.h"
#include "common/DisplayScale.h"
#include "globals/AppGlobals.h"
#include "iconeditor/IconView.h"
#include "resources/sidepanes_ids.h"
#include <algorithm>
#include <cstdlib>

// A press on an item arms one shared drag state, a large enough move turns it into a drag with
// mouse capture and a scroll timer, and further moves keep the drop index, mark and cursor
// current. Release, lost capture and cancel during a drag all finish in EndDrag. The state is
// global to all strip lists, so the handlers that continue a drag first check that source is this
// list. DropOnStripList gets no arguments, so the state must stay filled until it returns.
StripDragState g_stripDrag;

namespace {

constexpr UINT_PTR kAutoScrollTimer = 1;
constexpr UINT kAutoScrollPeriod = 200;

HCURSOR LoadStripCursor(UINT id)
{
    HINSTANCE module = g_resourceModule ? g_resourceModule : ::GetModuleHandleW(nullptr);
    HCURSOR cursor = ::LoadCursorW(module, MAKEINTRESOURCEW(id));
    if (!cursor && module != ::GetModuleHandleW(nullptr)) cursor = ::LoadCursorW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id));
    return cursor ? cursor : ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
}

BOOL CtrlHeld() { return (::GetKeyState(VK_CONTROL) & 0x8000) != 0; }

}  // namespace

IMPLEMENT_DYNCREATE(CTbfImageListBox, CListBox)

BEGIN_MESSAGE_MAP(CTbfImageListBox, CSidePaneListBox)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_KEYUP()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_CAPTURECHANGED()
    ON_MESSAGE(WM_CANCELDRAG, OnCancelDrag)
END_MESSAGE_MAP()

void CTbfImageListBox::OnLButtonDown(UINT, CPoint point)
{
    // The list box's own press handling is not called, so focus and selection are done here;
    // SetCurSel sends no selection notice, hence the direct call to the view. A press beside the
    // items leaves the phase unchanged and arms nothing.
    CIconView* view = GetView();
    if (view) view->UpdateStatusBar();
    g_stripDrag.source = this;
    SetFocus();
    const int item = ItemFromPointExact(point);
    if (item < 0) return;
    if (item != GetCurSel()) {
        SetCurSel(item);
        if (view) view->OnFormatListSelChange();
    }
    g_stripDrag.dragged.assign(1, item);
    g_stripDrag.count = 1;
    g_stripDrag.phase = 1;
    g_stripDrag.pressPoint = point;
    g_stripDrag.copy = FALSE;
}

void CTbfImageListBox::OnMouseMove(UINT nFlags, CPoint point)
{
    if (g_stripDrag.source != this || g_stripDrag.phase == 0) {
        CListBox::OnMouseMove(nFlags, point);
        return;
    }
    if (g_stripDrag.phase == 1) {
        // Both axes must stay within 5: a move of (5, 5) is still a click, (6, 0) starts the drag.
        if (std::abs(point.x - g_stripDrag.pressPoint.x) <= 5 && std::abs(point.y - g_stripDrag.pressPoint.y) <= 5) return;
        SetCapture();
        m_nAutoScrollTimer = static_cast<int>(SetTimer(kAutoScrollTimer, kAutoScrollPeriod, nullptr));
        g_stripDrag.phase = 2;
        g_stripDrag.dropIndex = g_stripDrag.previousDropIndex = -1;
    }
    TrackDrag(point);
}

void CTbfImageListBox::TrackDrag(CPoint point)
{
    POINT screen = point;
    ::ClientToScreen(m_hWnd, &screen);
    // With the mouse captured, moves also arrive from outside the list, so the window under the
    // pointer is looked up.
    g_stripDrag.overSource = ::WindowFromPoint(screen) == m_hWnd;
    int drop = -1;
    if (g_stripDrag.overSource) {
        // half an item to the right: the mark goes to the nearer gap between two items
        static const int shifts[3] = {30, 38, 47};
        // Unscaled example for size class 0: a pointer at x = 10 is tested at x = 40, so the right
        // part of an item already yields the gap after it.
        CPoint shifted(std::max<LONG>(0, point.x + ScaleByDpi(shifts[std::clamp(m_nSizeClass, 0, 2)])), point.y);
        const int item = ItemFromPointExact(shifted);
        const int count = GetCount();
        if (item >= 0) {
            // A single image dropped before itself would not move, so that gap counts as none.
            // Dragging item 2, a hit on item 2 gives -1 and a hit on item 3 gives 3.
            drop = g_stripDrag.count == 1 && item == GetCurSel() && !g_stripDrag.dragged.empty() && item == g_stripDrag.dragged[0] ? -1 : item;
        } else if (count > 0) {
            RECT last = {};
            // Past the last item the index equals the item count, which means append.
            if (GetItemRect(count - 1, &last) != LB_ERR && shifted.x >= last.right) drop = count;
        }
    }
    g_stripDrag.dropIndex = drop;
    SetDragCursor();
    // PaintDropMark repaints the list at once, so it runs only when the gap changes.
    if (drop != g_stripDrag.previousDropIndex) {
        PaintDropMark(drop);
        g_stripDrag.previousDropIndex = drop;
    }
}

void CTbfImageListBox::SetDragCursor()
{
    static HCURSOR moveOne = LoadStripCursor(IDC_STRIP_MOVE_ONE);
    static HCURSOR copyOne = LoadStripCursor(IDC_STRIP_COPY_ONE);
    static HCURSOR copySeveral = LoadStripCursor(IDC_STRIP_COPY_SEVERAL);
    static HCURSOR moveSeveral = LoadStripCursor(IDC_STRIP_MOVE_SEVERAL);
    if (!g_stripDrag.overSource) {
        ::SetCursor(::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_NO)));
        return;
    }
    const BOOL one = g_stripDrag.count <= 1;
    // The key state also covers a Ctrl that was already down before the drag began.
    if (g_stripDrag.copy || CtrlHeld())
        ::SetCursor(one ? copyOne : copySeveral);
    else
        ::SetCursor(one ? moveOne : moveSeveral);
}

BOOL CTbfImageListBox::OnListKey(UINT nChar, BOOL down)
{
    // Ctrl is used up only during this list's drag; the cursor then changes without a mouse move.
    if (nChar != VK_CONTROL || g_stripDrag.source != this || g_stripDrag.phase != 2) return FALSE;
    g_stripDrag.copy = down;
    SetDragCursor();
    return TRUE;
}

void CTbfImageListBox::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (OnListKey(nChar, FALSE)) return;
    CListBox::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CTbfImageListBox::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kAutoScrollTimer) {
        CListBox::OnTimer(nIDEvent);
        return;
    }
    if (g_stripDrag.source != this || g_stripDrag.phase != 2) return;
    RECT r = {};
    GetWindowRect(&r);
    POINT cursor = {};
    ::GetCursorPos(&cursor);
    // For a list spanning screen x 200 to 600, the left zone is 100 to 206 and the right zone 593
    // to 699, since PtInRect excludes the right edge.
    const RECT left = {r.left - 100, r.top - 100, r.left + 7, r.bottom + 100};
    const RECT right = {r.right - 7, r.top - 100, r.right + 100, r.bottom + 100};
    if (::PtInRect(&left, cursor))
        SendMessage(WM_HSCROLL, SB_LINELEFT);
    else if (::PtInRect(&right, cursor))
        SendMessage(WM_HSCROLL, SB_LINERIGHT);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CTbfImageListBox::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (g_stripDrag.source != this || g_stripDrag.phase == 0) {
        CListBox::OnLButtonUp(nFlags, point);
        return;
    }
    if (g_stripDrag.phase == 1) {
        // a click without a drag
        g_stripDrag.phase = 0;
        const int item = ItemFromPointExact(point);
        const BOOL modifier = (nFlags & (MK_SHIFT | MK_CONTROL)) != 0;
        // The press already selected its item, so this acts only when the pointer slipped onto
        // another item within the threshold.
        if (item >= 0 && !modifier && (g_stripDrag.dragged.empty() || item != g_stripDrag.dragged[0]) && item != GetCurSel()) {
            SetCurSel(item);
            if (CIconView* view = GetView()) view->OnFormatListSelChange();
        }
        g_stripDrag.dragged.clear();
        g_stripDrag.count = 0;
        return;
    }
    // the drop needs the pointer over the list at the release
    POINT screen = point;
    ::ClientToScreen(m_hWnd, &screen);
    g_stripDrag.overSource = ::WindowFromPoint(screen) == m_hWnd;
    EndDrag(TRUE, point);
}

void CTbfImageListBox::EndDrag(BOOL drop, CPoint)
{
    ::SetCursor(::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
    // The phase must be 0 before ReleaseCapture, which sends WM_CAPTURECHANGED at once; in phase 2
    // that handler would re-enter EndDrag and clear the state before the drop.
    g_stripDrag.phase = 0;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    if (m_nAutoScrollTimer) {
        KillTimer(kAutoScrollTimer);
        m_nAutoScrollTimer = 0;
    }
    PaintDropMark(-1);
    if (drop && g_stripDrag.overSource && g_stripDrag.dropIndex >= 0) {
        if (CtrlHeld()) g_stripDrag.copy = TRUE;
        // The list may have become shorter since the last move, so the index is capped at the
        // present count.
        g_stripDrag.dropIndex = std::min(g_stripDrag.dropIndex, GetCount());
        if (CIconView* view = GetView()) view->DropOnStripList();
    }
    g_stripDrag.dragged.clear();
    g_stripDrag.count = 0;
    g_stripDrag.dropIndex = g_stripDrag.previousDropIndex = -1;
    g_stripDrag.copy = FALSE;
}

void CTbfImageListBox::OnCaptureChanged(CWnd* pWnd)
{
    // another window took the mouse: the drag ends without a drop
    if (g_stripDrag.source == this && g_stripDrag.phase == 2 && (!pWnd || pWnd->m_hWnd != m_hWnd))
        EndDrag(FALSE, CPoint());
    CListBox::OnCaptureChanged(pWnd);
}

// Esc during a drag: it ends without a drop
LRESULT CTbfImageListBox::OnCancelDrag(WPARAM, LPARAM)
{
    if (g_stripDrag.source != this || g_stripDrag.phase != 2) return FALSE;
    EndDrag(FALSE, CPoint());
    return TRUE;
}

void CTbfImageListBox::OnDestroy()
{
    if (m_nAutoScrollTimer) {
        KillTimer(kAutoScrollTimer);
        m_nAutoScrollTimer = 0;
    }
    // The global state must not keep a pointer to a destroyed list; a drag owned by another list
    // is left alone.
    if (g_stripDrag.source == this) {
        g_stripDrag = StripDragState{};
    }
    CListBox::OnDestroy();
}
