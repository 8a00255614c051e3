// CIconView: the mouse. Presses start the current drawing tool or a drag of a floating
// selection's handle, moves follow the tool, the drag or the hover preview, the right button
// opens the context menu, and the cursor follows the handles and the tool.
#include "iconeditor/IconView.h"
#include "common/DrawPrimitives.h"
#include "common/SystemInfo.h"
#include "common/TextFormats.h"
#include "fx/Controls.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "iconeditor/DrawTool.h"
#include "iconeditor/DrawToolShapes.h"
#include "iconeditor/IconDoc.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/IconObjectOps.h"
#include "image/DisplayBrush.h"
#include "image/PackedDib.h"
#include "image/Resample.h"
#include "resources/iconview_ids.h"
#include <algorithm>
#include <cmath>

// Returns 1 to 8 for a handle, counted clockwise from the top left corner, 0 for a point inside
// the rectangle and -1 outside. HandleDragMove and the cursor table rely on this numbering. Where
// boxes overlap on a small selection, the lower number wins.
int HitTestSelectionHandles(const RECT& rect, POINT point)
{
    const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    // The bottom and left midpoints are measured from the far end, so odd lengths round the other
    // way: with L = 10 and R = 21 the top middle is at 15 and the bottom middle at 16.
    const POINT handles[8] = {{L, T}, {L + (R - L) / 2, T}, {R, T}, {R, T + (B - T) / 2},
                              {R, B}, {R - (R - L) / 2, B}, {L, B}, {L, B - (B - T) / 2}};
    for (int i = 0; i < 8; ++i) {
        // PtInRect leaves out the right and bottom edges, so each box is 14 units wide: a handle
        // at 100 is hit from 92 to 105.
        const RECT box = {handles[i].x - 8, handles[i].y - 8, handles[i].x + 6, handles[i].y + 6};
        if (::PtInRect(&box, point)) return i + 1;
    }
    return ::PtInRect(&rect, point) ? 0 : -1;
}

namespace {

// Gives null when there is no bitmap to copy. The handle belongs to the caller; for a handle drag,
// FreeHandleDragCopies deletes it.
HBITMAP CopyOf(CBitmap* bitmap)
{
    return bitmap && bitmap->GetSafeHandle() ? CopyBitmap(static_cast<HBITMAP>(bitmap->GetSafeHandle())) : nullptr;
}

}  // namespace

// ------------------------------------------------------------------------------- helpers

CPoint CIconView::ToLogical(CPoint point)
{
    CClientDC dc(this);
    // Applies the view's mapping to the DC first; without it DPtoLP would ignore the scroll
    // position and a scrolled view would report the wrong place.
    OnPrepareDC(&dc);
    ::DPtoLP(dc.GetSafeHdc(), &point, 1);
    return point;
}

// Frees the bitmaps and shape copied at the press and resets the whole state, including active, so
// this also ends the drag. The rectangles of the drag are gone afterwards.
void CIconView::FreeHandleDragCopies()
{
    if (g_handleDrag.pressColor) ::DeleteObject(g_handleDrag.pressColor);
    if (g_handleDrag.pressMask) ::DeleteObject(g_handleDrag.pressMask);
    delete g_handleDrag.pressShape;
    g_handleDrag = HandleDragState{};
}

void CIconView::MarkDocumentModified()
{
    if (!m_pDocument) return;
    m_pDocument->SetModifiedFlag(TRUE);
    UpdateModifiedIndicator();
    RefreshSidePreviews();
    // Passing nullptr includes this view in the update, so callers need no Invalidate of their
    // own.
    m_pDocument->UpdateAllViews(nullptr);
}

void CIconView::SetToolCursor()
{
    CDrawTool* tool = GetCurrentTool();
    HCURSOR cursor = tool ? tool->GetCursor(this) : nullptr;
    ::SetCursor(cursor ? cursor : ::LoadCursorW(nullptr, IDC_ARROW));
}

void CIconView::StartTool(CPoint logical, int secondary)
{
    CPoint pixel;
    if (!ClientToImage(logical, pixel)) return;   // a press outside the image starts no tool
    CIconObject* format = GetCurrentFormat();
    CDrawTool* tool = GetCurrentTool();
    if (!format || !tool) return;
    // ClientToImage leaves the point in zoomed units; the division gives the image pixel. At zoom
    // 8, 35 becomes pixel 4.
    m_ptCurrentPixel = CPoint(pixel.x / m_nZoom, pixel.y / m_nZoom);
    m_ptLastPixel = m_ptCurrentPixel;
    m_bSecondary = secondary;
    m_bTracking = 1;
    m_bShiftApplied = 0;
    // Hovering may already hold the capture for this window.
    if (::GetCapture() != m_hWnd) SetCapture();
    // Tools that change the picture from the press on save their undo state before ButtonDown. The
    // others save it in EndToolUse, so each use makes a single step.
    if (tool->m_bModifiesImage && tool->m_bUndoAtButtonDown) format->PushUndo(0);
    tool->ButtonDown(this, m_ptCurrentPixel.x, m_ptCurrentPixel.y, secondary);
}

void CIconView::EndToolUse()
{
    CDrawTool* tool = GetCurrentTool();
    CIconObject* format = GetCurrentFormat();
    // Tracking ends even when there is no tool, so later moves are not taken for part of a stroke.
    m_bTracking = 0;
    // While the pointer hovers over the image the capture is still needed to notice it leaving, so
    // it is kept.
    if (::GetCapture() == m_hWnd && !m_bHoverCapture) ::ReleaseCapture();
    if (!tool) return;
    // Saved before OnButtonUp, so that undo returns to the picture as it was before the tool's
    // final change.
    if (format && tool->m_bModifiesImage && !tool->m_bUndoAtButtonDown) format->PushUndo(0);
    tool->OnButtonUp();
    tool->m_colorBrush.DeleteObject();
    tool->m_maskBrush.DeleteObject();
    if (tool->m_bShowsSize) ShowSelectionInfo(nullptr);
    // The colour picker never marks the document as modified, whatever its m_bModifiesImage says.
    if (m_nCurrentTool != kToolColorPicker && tool->m_bModifiesImage) MarkDocumentModified();
    SetToolCursor();
}

// ------------------------------------------------------------------------------- buttons

void CIconView::OnLButtonDown(UINT nFlags, CPoint point)
{
    SetFocus();
    const CPoint logical = ToLogical(point);
    m_ptLastClick = logical;
    if (auto* frame = dynamic_cast<CMDIChildWnd*>(GetParentFrame())) frame->MDIActivate();
    // Copies left from an earlier drag are released before this press can overwrite the handles
    // that own them.
    FreeHandleDragCopies();

    CIconObject* format = GetCurrentFormat();
    if (format && format->m_bSelection && IsSelectionRectSet(format)) {
        BOOL lifting = FALSE;
        // The selection has only been marked so far. Its pixels are lifted into the floating
        // bitmaps now, so that both a handle drag and the tool find them there.
        if (!format->m_pFloatColor || !format->m_pFloatMask) {
            const RECT r = format->m_rcSelection;
            format->LiftSelection(&format->m_pFloatColor, &format->m_pFloatMask, 0, r.left, r.top, r.right, r.bottom);
            lifting = TRUE;
        }
        // The selection rectangle includes its right and bottom pixels: left 4 and right 11 give a
        // width of 8.
        const int startWidth = format->m_rcSelection.right - format->m_rcSelection.left + 1;
        const int startHeight = format->m_rcSelection.bottom - format->m_rcSelection.top + 1;
        const CRect zoomed = GetZoomedSelectionRect();
        CRect grip = zoomed;
        // Handles are tested only within 4 units of the selection, which cuts off the outer part
        // of their boxes: with the left edge at 100, a box begins at 92 but counts from 96.
        grip.InflateRect(4, 4);
        if (grip.PtInRect(logical)) {
            const int hit = HitTestSelectionHandles(zoomed, logical);
            if (hit >= 1) {
                // One undo state covers the whole drag; HandleDragMove pushes none.
                format->PushUndo(0);
                g_handleDrag.pressColor = CopyOf(format->m_pFloatColor);
                g_handleDrag.pressMask = CopyOf(format->m_pFloatMask);
                if (format->m_pFloatShape) {
                    // A copy of its own, because HandleDragMove resizes the selection's shape and
                    // restores it from this one at every step.
                    g_handleDrag.pressShape = new CMask(*format->m_pFloatShape);
                }
                g_handleDrag.active = TRUE;
                g_handleDrag.handle = hit;
                g_handleDrag.pressPoint = logical;
                g_handleDrag.currentPoint = logical;
                g_handleDrag.pressRect = format->m_rcSelection;
                g_handleDrag.currentRect = format->m_rcSelection;
                g_handleDrag.startWidth = startWidth;
                g_handleDrag.startHeight = startHeight;
                // With the capture, moves and the button release still arrive when the pointer
                // leaves the window.
                SetCapture();
                Default();
                return;
            }
            // Ctrl on the inside leaves a copy in place before the tool takes over. A selection
            // lifted by this very press is not stamped.
            if (hit == 0 && (nFlags & MK_CONTROL) && !lifting) StampFloatingSelection();
        }
        if (lifting) Invalidate(FALSE);
    }
    StartTool(logical, 0);
    Default();
}

void CIconView::OnRButtonDown(UINT nFlags, CPoint point)
{
    const CPoint logical = ToLogical(point);
    m_ptLastClick = logical;
    CPoint pixel;
    // Outside the image, or with Ctrl held, the right button opens the menu. Otherwise it draws
    // with the secondary colour, and releasing it ends the tool use.
    if (!ClientToImage(logical, pixel) || (nFlags & MK_CONTROL)) {
        ShowContextMenu(point);
        return;
    }
    StartTool(logical, 1);
    Default();
}

void CIconView::OnLButtonUp(UINT, CPoint)
{
    // A handle drag never started a tool, so it must not go through EndToolUse; its undo state was
    // saved at the press.
    if (g_handleDrag.active) {
        FreeHandleDragCopies();
        if (::GetCapture() == m_hWnd) ::ReleaseCapture();
        MarkDocumentModified();
    } else if (m_bTracking) {
        EndToolUse();
    }
    Default();
}

void CIconView::OnRButtonUp(UINT, CPoint)
{
    if (m_bTracking) EndToolUse();
    Default();
}

// --------------------------------------------------------------------------- handle drags

void CIconView::HandleDragMove(CPoint logical, BOOL shift)
{
    CIconObject* format = GetCurrentFormat();
    if (!format || !g_handleDrag.active || m_nZoom <= 0) return;
    g_handleDrag.currentPoint = logical;
    // The offset is measured from the press and cut toward zero to whole image pixels: at zoom 8,
    // 15 units give 1 and 7 give 0. Starting from pressRect every time keeps rounding from adding
    // up.
    const int dx = (logical.x - g_handleDrag.pressPoint.x) / m_nZoom;
    const int dy = (logical.y - g_handleDrag.pressPoint.y) / m_nZoom;
    RECT r = g_handleDrag.pressRect;
    const int h = g_handleDrag.handle;
    // The handle numbers come from HitTestSelectionHandles: 1, 3, 5 and 7 are corners and move two
    // edges, the even ones move one.
    const BOOL moveLeft = h == 1 || h == 7 || h == 8, moveRight = h == 3 || h == 4 || h == 5;
    const BOOL moveTop = h == 1 || h == 2 || h == 3, moveBottom = h == 5 || h == 6 || h == 7;
    // An edge stops one pixel short of the opposite one, so the selection stays at least 2 pixels
    // wide and high. With left 4, right 11 and dx 20, left ends at 10.
    if (moveLeft) r.left = std::min<LONG>(r.left + dx, r.right - 1);
    if (moveRight) r.right = std::max<LONG>(r.right + dx, r.left + 1);
    if (moveTop) r.top = std::min<LONG>(r.top + dy, r.bottom - 1);
    if (moveBottom) r.bottom = std::max<LONG>(r.bottom + dy, r.top + 1);
    const BOOL corner = h == 1 || h == 3 || h == 5 || h == 7;
    if (shift && corner && g_handleDrag.startWidth > 0 && g_handleDrag.startHeight > 0) {
        // the corner keeps the starting proportions: the smaller ratio follows the larger
        const double rx = static_cast<double>(r.right - r.left + 1) / g_handleDrag.startWidth;
        const double ry = static_cast<double>(r.bottom - r.top + 1) / g_handleDrag.startHeight;
        // For example, a start of 8 x 4 dragged to 16 x 5 gives ratios 2 and 1.25, so the height
        // becomes 4 * 2 = 8. The edge opposite the dragged corner stays fixed.
        if (rx > ry) {
            const int height = std::max(2, static_cast<int>(g_handleDrag.startHeight * rx));
            if (moveTop)
                r.top = r.bottom - height + 1;
            else
                r.bottom = r.top + height - 1;
        } else {
            const int width = std::max(2, static_cast<int>(g_handleDrag.startWidth * ry));
            if (moveLeft)
                r.left = r.right - width + 1;
            else
                r.right = r.left + width - 1;
        }
    }
    // Moves within the same image pixel end here, before the costly resampling.
    if (::EqualRect(&r, &g_handleDrag.currentRect)) return;
    g_handleDrag.currentRect = r;
    format->m_rcSelection = r;
    UpdateStatusBar();
    const int width = r.right - r.left + 1, height = r.bottom - r.top + 1;
    // The shape is restored from the press before each resize, so that shrinking and growing again
    // in one drag loses no detail.
    if (format->m_pFloatShape && g_handleDrag.pressShape) {
        *format->m_pFloatShape = *g_handleDrag.pressShape;
        format->m_pFloatShape->Resize(width, height);
    }
    // always resampled from the copies of the press, so that repeated moves lose nothing
    HBITMAP color = g_handleDrag.pressColor ? ResampleBitmap(g_handleDrag.pressColor, width, height) : nullptr;
    HBITMAP mask = g_handleDrag.pressMask ? ResampleBitmap(g_handleDrag.pressMask, width, height) : nullptr;
    // The floating bitmaps are replaced only as a pair. If either resampling failed, the old pair
    // stays and the one that succeeded is deleted.
    if (color && mask) {
        if (!format->m_pFloatColor) format->m_pFloatColor = new CBitmap;
        if (!format->m_pFloatMask) format->m_pFloatMask = new CBitmap;
        format->m_pFloatColor->DeleteObject();
        format->m_pFloatMask->DeleteObject();
        // Attach hands the new handle to the CBitmap, so it is not deleted here; the old one had
        // to be deleted first.
        format->m_pFloatColor->Attach(color);
        format->m_pFloatMask->Attach(mask);
    } else {
        if (color) ::DeleteObject(color);
        if (mask) ::DeleteObject(mask);
    }
    Invalidate(FALSE);
    // Paints at once, so that the selection keeps up with the pointer instead of waiting for the
    // message queue to empty.
    UpdateWindow();
}

// -------------------------------------------------------------------------------- moves

void CIconView::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bActive) {
        Default();
        return;
    }
    const CPoint logical = ToLogical(point);
    m_ptLastClick = logical;
    if (g_handleDrag.active) {
        HandleDragMove(logical, (nFlags & MK_SHIFT) != 0);
        Default();
        return;
    }
    // g_iconViewHovering is shared by the icon views. Once it has been cleared, this view's own
    // flag is dropped too, so that the hover code below takes the capture again.
    if (!g_iconViewHovering) m_bHoverCapture = 0;
    if (m_bTracking) {
        CPoint pixel;
        ClientToImage(logical, pixel);
        const CPoint p(pixel.x / m_nZoom, pixel.y / m_nZoom);
        // The tool hears only about changes of image pixel, not about every mouse message; at a
        // high zoom many messages fall on one pixel.
        if (p != m_ptLastPixel) {
            ShowSelectionInfo(nullptr);
            m_ptLastPixel = p;
            m_ptCurrentPixel = p;
            if (CDrawTool* tool = GetCurrentTool()) tool->MouseMove(p.x, p.y);
        }
        Default();
        return;
    }
    // hovering
    if (m_bHoverCapture) {
        // Under the capture, moves arrive even when the pointer is over another window.
        // WindowFromPoint finds those cases, and the hit test rules out the scroll bars and
        // borders.
        POINT screen = point;
        ClientToScreen(&screen);
        const BOOL over = ::WindowFromPoint(screen) == m_hWnd &&
                          SendMessage(WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) == HTCLIENT;
        if (!over) {
            StopHovering();
            Default();
            return;
        }
    }
    CPoint pixel;
    if (ClientToImage(logical, pixel)) {
        if (!m_bHoverCapture) {
            // The capture is what lets the view see the pointer leave, so that the preview and the
            // coordinates can be cleared.
            SetCapture();
            m_bHoverCapture = 1;
            g_iconViewHovering = TRUE;
        }
        const CPoint p(pixel.x / m_nZoom, pixel.y / m_nZoom);
        if (p != m_ptLastPixel) {
            SetToolCursor();
            CString text;
            text.Format(u"@0  %d,%d", p.x, p.y);
            SetStatusPane(4, text);
            m_ptLastPixel = p;
            m_ptCurrentPixel = p;
            // Comes after m_ptCurrentPixel is set, because DrawToolPreview draws the tip at that
            // pixel.
            if (CDrawTool* tool = GetCurrentTool()) tool->ShowHoverPreview(this);
        }
    } else {
        StopHovering();
    }
    Default();
}

void CIconView::StopHovering()
{
    // (-1, -1) means no pixel: DrawToolPreview then draws nothing, and the next pixel hovered over
    // is sure to count as a change.
    m_ptCurrentPixel = CPoint(-1, -1);
    m_ptLastPixel = CPoint(-1, -1);
    SetStatusPane(4, u"@0 ");
    EraseToolPreview();
    // Releases only a capture taken for hovering, so the flag has to be read before it is cleared
    // below.
    if (m_bHoverCapture && ::GetCapture() == m_hWnd) ::ReleaseCapture();
    m_bHoverCapture = 0;
    g_iconViewHovering = FALSE;
}

// ------------------------------------------------------------------------------- cursor

BOOL CIconView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (nHitTest != HTCLIENT) return CScrollView::OnSetCursor(pWnd, nHitTest, message);
    CIconObject* format = GetCurrentFormat();
    // Resize cursors appear only in the active view and over a set selection, with the same 4 unit
    // margin as in OnLButtonDown, so the cursor shows where a press would grab a handle.
    if (m_bActive && format && format->m_bSelection && IsSelectionRectSet(format)) {
        POINT screen;
        ::GetCursorPos(&screen);
        ScreenToClient(&screen);
        const CPoint logical = ToLogical(screen);
        const CRect zoomed = GetZoomedSelectionRect();
        CRect grip = zoomed;
        grip.InflateRect(4, 4);
        if (grip.PtInRect(logical)) {
            // Indexed by the handle number, so the order has to match HitTestSelectionHandles.
            // Opposite handles share a cursor, such as 1 and 5; entry 0 is not used, since only
            // hits from 1 up get here.
            static const LPCWSTR kCursors[9] = {nullptr,     IDC_SIZENWSE, IDC_SIZENS, IDC_SIZENESW, IDC_SIZEWE,
                                                IDC_SIZENWSE, IDC_SIZENS,  IDC_SIZENESW, IDC_SIZEWE};
            const int hit = HitTestSelectionHandles(zoomed, logical);
            if (hit >= 1) {
                ::SetCursor(::LoadCursorW(nullptr, kCursors[hit]));
                return TRUE;
            }
        }
    }
    CPoint pixel;
    // Elsewhere the point of the last mouse message decides: the tool's cursor over the image, the
    // arrow beside it.
    if (ClientToImage(m_ptLastClick, pixel))
        SetToolCursor();
    else
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    return TRUE;
}

// --------------------------------------------------------------------------- context menu

HMENU CIconView::BuildContextMenu(HMENU& menu)
{
    // The menu goes out through the parameter and ShowContextMenu destroys it; the returned popup
    // is what gets shown.
    menu = nullptr;
    const int number = IsStrip() ? 37 : IsImageProject() ? 42 : 30;
    HMENU popup = LoadContextMenu(menu, number);
    if (!popup || !IsIcon()) return popup;
    CIconDoc* doc = GetDocument();
    // items are found by their command, whatever the resource's layout
    if (doc && doc->m_macIcon) {
        for (int i = 0; i < ::GetMenuItemCount(popup); ++i)
            if (::GetMenuItemID(popup, i) == ID_PNG_COMPRESSED_FORMAT) {
                ::DeleteMenu(popup, i, MF_BYPOSITION);
                // the separator that followed it
                MENUITEMINFOW info = {sizeof info, MIIM_FTYPE};
                // After the deletion, the item that followed has moved up to position i.
                if (::GetMenuItemInfoW(popup, i, TRUE, &info) && (info.fType & MFT_SEPARATOR))
                    ::DeleteMenu(popup, i, MF_BYPOSITION);
                break;
            }
    }
    ::DeleteMenu(popup, ID_CREATE_PROPOSED_FORMAT, MF_BYCOMMAND);
    int size = 0, depth = 0;
    // The fixed item was removed above, so the command appears only if a format is missing, and
    // then with its size and depth in the text. Width and height are the same number.
    if (doc && doc->FindMissingMenuFormat(size, depth)) {
        CString format, text;
        format.LoadString(IDS_CREATE_FORMAT_ITEM);
        text.Format(format, size, size, GetColorDepthShortName(depth, FALSE));
        ::InsertMenuW(popup, 1, MF_BYPOSITION | MF_STRING, ID_CREATE_PROPOSED_FORMAT, text);
    }
    return popup;
}

void CIconView::ShowContextMenu(CPoint clientPoint)
{
    if (auto* frame = dynamic_cast<CMDIChildWnd*>(GetParentFrame())) frame->MDIActivate();
    HMENU menu = nullptr;
    HMENU popup = BuildContextMenu(menu);
    if (popup) {
        POINT screen = clientPoint;
        ClientToScreen(&screen);
        UINT flags = TPM_RIGHTBUTTON;
        // In the right half of the primary screen's width the menu opens to the left of the
        // pointer.
        if (screen.x > ::GetSystemMetrics(SM_CXSCREEN) / 2) flags |= TPM_RIGHTALIGN;
        // The main window gets the chosen command; the view does only if there is no main window.
        CWnd* owner = AfxGetMainWnd();
        ::TrackPopupMenu(popup, flags, screen.x, screen.y, 0, owner ? owner->m_hWnd : m_hWnd, nullptr);
    }
    if (menu) ::DestroyMenu(menu);
}

// -------------------------------------------------------------------------- hover preview

void CIconView::SetGradientExtent(const RECT* rect)
{
    CIconObject* format = GetCurrentFormat();
    // Null stands for the whole image. The order is top, bottom, left, right with the last row and
    // column included: 32 x 32 gives 0, 31, 0, 31.
    if (!rect) {
        if (!format) return;
        m_gradientExtent[0] = 0;
        m_gradientExtent[1] = format->m_nHeight - 1;
        m_gradientExtent[2] = 0;
        m_gradientExtent[3] = format->m_nWidth - 1;
        return;
    }
    switch (m_nGradientMode) {
    // Mode 1 sets only the rows and leaves the two column entries as they were; modes outside 1 to
    // 3 change nothing.
    case 1:
        m_gradientExtent[0] = rect->top;
        m_gradientExtent[1] = rect->bottom;
        break;
    case 2:
        // a horizontal gradient keeps its columns in the same two places
        m_gradientExtent[0] = rect->left;
        m_gradientExtent[1] = rect->right;
        m_gradientExtent[2] = rect->left;
        m_gradientExtent[3] = rect->right;
        break;
    case 3:
        m_gradientExtent[0] = rect->top;
        m_gradientExtent[1] = rect->bottom;
        m_gradientExtent[2] = rect->left;
        m_gradientExtent[3] = rect->right;
        break;
    default:
        break;
    }
}

void CIconView::DrawToolPreview()
{
    CIconObject* format = GetCurrentFormat();
    CDrawTool* tool = GetCurrentTool();
    if (!format || !tool || !m_hWnd || m_ptCurrentPixel.x < 0) return;
    const int W = format->m_nWidth, H = format->m_nHeight;
    // The tip is drawn into copies of the colour and mask bitmaps, so a preview never changes the
    // format itself and needs no undo state.
    HBITMAP colorCopy = CopyBitmapToScreenFormat(static_cast<HBITMAP>(format->m_bmColor.GetSafeHandle()));
    HBITMAP maskCopy = CopyBitmapToScreenFormat(static_cast<HBITMAP>(format->m_bmMask.GetSafeHandle()));
    if (!colorCopy || !maskCopy) {
        if (colorCopy) ::DeleteObject(colorCopy);
        if (maskCopy) ::DeleteObject(maskCopy);
        return;
    }
    CBitmap color, mask;
    color.Attach(colorCopy);
    mask.Attach(maskCopy);
    const ToolColors colors = GetToolColors();
    // The roles follow the button last used for a tool: after a right press, background and
    // foreground change places.
    const BOOL left = !m_bSecondary;
    DWORD color1 = left ? colors.foreground : colors.background;
    DWORD color2 = left ? colors.background : colors.foreground;
    int alpha1 = left ? colors.foregroundAlpha : colors.backgroundAlpha;
    const int alpha2 = left ? colors.backgroundAlpha : colors.foregroundAlpha;
    RECT tip = {0, 0, 0, 0};
    HDC screen = ::GetDC(nullptr);
    if (format->m_bAlpha) {
        int erase = 0;
        // A plain colour with opacity 0 means erasing. The shape is then filled fully opaque,
        // because a transparent fill would mark no pixels, and the merge is told to erase instead.
        if (alpha1 == 0 && m_nGradientMode == 0) {
            color1 = 0;
            alpha1 = 255;
            erase = 1;
        }
        HBITMAP shape = ::CreateCompatibleBitmap(screen, W, H);
        if (shape) {
            {
                // The inner block ends the bitmap's selection into a DC before BuildShapeFill
                // reads it.
                SelectedBitmap s(shape, screen);
                ::PatBlt(s.dc(), 0, 0, W, H, BLACKNESS);
                tool->PlotTip(CDC::FromHandle(s.dc()), m_ptCurrentPixel.x, m_ptCurrentPixel.y, &tip, m_nBrushShape);
            }
            HBITMAP fillColor = nullptr, fillMask = nullptr;
            if (BuildShapeFill(shape, 1, &fillColor, &fillMask, color1, alpha1, color2, alpha2,
                               m_nGradientMode + 10 * (m_bReflected ? 1 : 0), nullptr)) {
                CBitmap fc, fm;
                fc.Attach(fillColor);
                fm.Attach(fillMask);
                // The bounds include the last row and column, hence W - 1 and H - 1.
                const RECT whole = {0, 0, W - 1, H - 1};
                format->MergeImage(&color, &mask, &fc, &fm, 1, GetFormatDropKey(), erase, format->m_bPasteBehind,
                                   nullptr, whole.left, whole.top, whole.right, whole.bottom);
            }
            ::DeleteObject(shape);
        }
    } else {
        SetGradientExtent(nullptr);
        CBrush colorBrush, maskBrush;
        // Formats with 8 bits take the brush colour from their palette and always draw opaque; the
        // other depths pass no palette.
        if (format->m_nBitCount == 8)
            CreateDisplayColorBrush(color1, &maskBrush, &colorBrush, 8, static_cast<HPALETTE>(format->m_palette.GetSafeHandle()),
                                    FALSE, 255);
        else
            CreateDisplayColorBrush(color1, &maskBrush, &colorBrush, format->m_nBitCount, nullptr, format->m_bAlpha, alpha1);
        // This 1-bit shape starts out white, while the shape for alpha formats starts out black.
        HBITMAP shape = ::CreateBitmap(W, H, 1, 1, nullptr);
        if (shape) {
            SelectedBitmap s(shape, screen);
            ::PatBlt(s.dc(), 0, 0, W, H, WHITENESS);
            tool->PlotTip(CDC::FromHandle(s.dc()), m_ptCurrentPixel.x, m_ptCurrentPixel.y, &tip, m_nBrushShape);
            // The same shape is painted twice: with 0 into the colour copy and with 1 into the
            // mask copy, each with its own brush.
            PaintShapeMask(this, CDC::FromHandle(s.dc()), &color, &colorBrush, 0);
            PaintShapeMask(this, CDC::FromHandle(s.dc()), &mask, &maskBrush, 1);
        }
        if (shape) ::DeleteObject(shape);
    }
    ::ReleaseDC(nullptr, screen);
    RECT area = tip;
    // The previous tip's area is redrawn as well, from copies that no longer contain it, so one
    // redraw removes the old tip and shows the new one.
    if (!m_rcHoverPreview.IsRectEmpty()) ::UnionRect(&area, &area, &m_rcHoverPreview);
    RedrawImageArea(&color, &mask, area);
    m_rcHoverPreview = tip;
}

void CIconView::EraseToolPreview()
{
    // An empty rectangle means no preview is showing. Otherwise the area is redrawn from the
    // format's own bitmaps, which never held the tip.
    if (m_rcHoverPreview.IsRectEmpty()) return;
    CIconObject* format = GetCurrentFormat();
    const RECT area = m_rcHoverPreview;
    m_rcHoverPreview.SetRectEmpty();
    if (format) RedrawImageArea(&format->m_bmColor, &format->m_bmMask, area);
}
