// CDibView: the mouse modes (selection, move, create transparent areas), cursors, keys,
// application commands, context menu, clipboard, Revert, full screen, the layers list's
// selection and the frame's layers bar and local toolbar.
#include "imageeditor/DibView.h"
#include "common/PathUtils.h"
#include "common/SystemInfo.h"
#include "common/TextFormats.h"
#include "fx/CmdUI.h"
#include "fx/FrameWnd.h"
#include "fx/MDIFrameWnd.h"
#include "fx/WaitCursor.h"
#include "fx/WinApp.h"
#include "globals/AppSettings.h"
#include "globals/FullScreenHost.h"
#include "globals/StartupState.h"
#include "image/AlphaMask.h"
#include "image/FloodFill.h"
#include "image/PackedDib.h"
#include "imageeditor/DibDoc.h"
#include "imageeditor/FullScreen.h"
#include "resources/dibview_ids.h"
#include "shell/dialogs/RevertDialog.h"
#include "shell/frame/DocumentFrames.h"
#include <algorithm>

namespace {

// Accepts the two corners in either order: (9,2) and (4,7) give {4,2,9,7}. Right and bottom are
// the larger coordinates themselves, with nothing added.
RECT Normalised(POINT a, POINT b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace

// Alt+Backspace and Alt+Enter arrive as WM_SYSKEYDOWN, so they are caught here before dispatch.
// Each is posted as a command, and returning TRUE keeps the keystroke from going any further.
BOOL CDibView::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_SYSKEYDOWN && pMsg->wParam == VK_BACK) {
        PostMessage(WM_COMMAND, ID_EDIT_UNDO);
        return TRUE;
    }
    if (pMsg->message == WM_SYSKEYDOWN && pMsg->wParam == VK_RETURN) {
        PostMessage(WM_COMMAND, ID_VIEW_PROPERTIES);
        return TRUE;
    }
    return CScrollView::PreTranslateMessage(pMsg);
}

// ------------------------------------------------------------------------------------------- mouse

void CDibView::OnLButtonDown(UINT, CPoint point)
{
    // Mode 1 drags the picture, mode 2 erases by colour, and any other value falls through to
    // selecting.
    if (m_nMouseMode == 1)
        MoveMouse(WM_LBUTTONDOWN, point);
    else if (m_nMouseMode == 2)
        TransparentClick(point);
    else
        SelectionMouse(WM_LBUTTONDOWN, point);
}

void CDibView::OnMouseMove(UINT, CPoint point)
{
    if (m_nMouseMode == 1) {
        MoveMouse(WM_MOUSEMOVE, point);
        return;
    }
    if (m_nMouseMode == 2) {
        POINT pixel;
        // (-1,-1) is the mark for a pointer that is off the image.
        m_ptCursorPixel = ClientToImage(point, pixel) ? pixel : POINT{-1, -1};
        ShowCursorPosition();
        return;
    }
    SelectionMouse(WM_MOUSEMOVE, point);
}

void CDibView::OnLButtonUp(UINT, CPoint point)
{
    // Mode 2 is left out because its click is finished on the press.
    if (m_nMouseMode == 1)
        MoveMouse(WM_LBUTTONUP, point);
    else if (m_nMouseMode == 0)
        SelectionMouse(WM_LBUTTONUP, point);
}

// Drawing is done by inversion, so a second call with the same corners restores the pixels. Calls
// must therefore come in pairs, with no repaint or scroll between them, or a stray frame stays on
// screen.
void CDibView::DrawXorRect(POINT a, POINT b)
{
    const RECT sel = Normalised(a, b);
    RECT rc = ImageToClientRect(sel.left, sel.top, sel.right, sel.bottom);
    // Mode 0 is the scrolled display, so the scroll offset has to be taken off before drawing
    // straight into the window.
    if (m_nDisplayMode == 0) {
        const CPoint scroll = GetDeviceScrollPosition();
        OffsetRect(&rc, -scroll.x, -scroll.y);
    }
    HDC dc = ::GetDC(m_hWnd);
    if (!dc) return;
    const int oldRop = ::SetROP2(dc, R2_NOT);
    // The null brush leaves the interior alone, so only the outline is inverted. The second
    // rectangle lies one pixel inside the first and thickens the frame to two pixels.
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(dc, rc.left, rc.top, rc.right, rc.bottom);
    ::Rectangle(dc, rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1);
    ::SelectObject(dc, oldBrush);
    ::SetROP2(dc, oldRop);
    ::ReleaseDC(m_hWnd, dc);
}

// A drag has two stages: m_bDragging is set by a press on the image, and m_bPanning once the
// pointer has reached a different pixel. A release without the second stage counts as a plain
// click. m_bPanning is shared with MoveMouse, which uses it for scrolling.
void CDibView::SelectionMouse(UINT message, POINT point)
{
    POINT pixel;
    // During a drag the pixel is used even when this returns FALSE, so the code relies on
    // ClientToImage filling it for points outside the image too.
    const BOOL inside = ClientToImage(point, pixel);
    if (message == WM_LBUTTONDOWN) {
        SetFocus();
        m_ptLastMouse = point;
        if (inside) {
            m_ptAnchor = pixel;
            // An x of -1 means that no frame has been drawn for this drag yet; the first real move
            // tests for it.
            m_ptDragEnd = {-1, -1};
            m_bDragging = TRUE;
        } else {
            m_ptCursorPixel = {-1, -1};
        }
        ShowCursorPosition();
        return;
    }
    if (message == WM_MOUSEMOVE) {
        m_ptLastMouse = point;
        if (m_bDragging) {
            // Once set, the flag stays set until the button goes up, so returning to the anchor
            // pixel does not turn the drag back into a click.
            if (pixel.x != m_ptAnchor.x || pixel.y != m_ptAnchor.y) m_bPanning = TRUE;
            if (m_bPanning && (pixel.x != m_ptDragEnd.x || pixel.y != m_ptDragEnd.y)) {
                if (m_ptDragEnd.x == -1) {
                    // the old marching frame goes at once
                    ClearSelection();
                    // The repaint must happen now, not later: a delayed paint would wipe the
                    // inverted frame, and the next DrawXorRect meant to remove it would draw one
                    // instead.
                    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                } else {
                    // Takes the previous frame away, which needs the old m_ptDragEnd and so has to
                    // come before it is overwritten.
                    DrawXorRect(m_ptAnchor, m_ptDragEnd);
                }
                m_ptDragEnd = pixel;
                m_rcSelection = Normalised(m_ptAnchor, pixel);
                DrawXorRect(m_ptAnchor, pixel);
                ShowSelectionSize(&m_rcSelection);
                // Capture is taken only when a drag really starts, so that moves and the release
                // still arrive from outside the window. A simple click never captures.
                if (::GetCapture() != m_hWnd) SetCapture();
            }
            m_ptCursorPixel = pixel;
        } else {
            m_ptCursorPixel = inside ? pixel : POINT{-1, -1};
        }
        ShowCursorPosition();
        return;
    }
    // button up
    if (!m_bDragging) return;
    m_bDragging = FALSE;
    if (m_bPanning) {
        m_bPanning = FALSE;
        if (::GetCapture() == m_hWnd) ::ReleaseCapture();
        // Inverts the last frame away before the final selection is painted by the redraw below.
        DrawXorRect(m_ptAnchor, m_ptDragEnd);
        m_rcSelection = Normalised(m_ptAnchor, m_ptDragEnd);
    } else {
        // Pressing and releasing on one pixel removes the existing selection.
        ClearSelection();
    }
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ShowSelectionSize(HasSelection() ? &m_rcSelection : nullptr);
}

// Scrolls the picture with the pointer. The press stores the cursor and scroll positions, and each
// move computes the new scroll from those two, so rounding or clamping in one step does not add up
// over the drag.
void CDibView::MoveMouse(UINT message, POINT point)
{
    CDibDoc* doc = GetDocument();
    if (!doc || m_nDisplayMode != 0) return;
    const SIZE client = GetClientSize();
    // Zoom is a percentage: at 150, a width of 2001 becomes 3001, the fraction being dropped. The
    // 64-bit product avoids overflow with large pictures.
    const long long zw = static_cast<long long>(m_nZoom) * doc->m_nWidth / 100;
    const long long zh = static_cast<long long>(m_nZoom) * doc->m_nHeight / 100;
    const BOOL wider = zw > client.cx, taller = zh > client.cy;
    if (message == WM_LBUTTONDOWN) {
        POINT pixel;
        // There is something to drag only if the zoomed picture exceeds the client area in at
        // least one direction.
        if ((wider || taller) && ClientToImage(point, pixel)) {
            m_bPanning = TRUE;
            ::GetCursorPos(&m_ptPanCursor);
            const CPoint scroll = GetDeviceScrollPosition();
            m_ptPanScroll = {scroll.x, scroll.y};
            SetCapture();
        }
        return;
    }
    if (message == WM_MOUSEMOVE) {
        if (!m_bPanning) return;
        POINT cursor;
        ::GetCursorPos(&cursor);
        // The picture follows the pointer: with a scroll of 200 and a press at x 500, moving to
        // 450 gives 250. The result is kept from going below 0, and a direction in which the
        // picture fits keeps its starting scroll.
        const int x = wider ? std::max(0, static_cast<int>(m_ptPanScroll.x + m_ptPanCursor.x - cursor.x)) : m_ptPanScroll.x;
        const int y = taller ? std::max(0, static_cast<int>(m_ptPanScroll.y + m_ptPanCursor.y - cursor.y)) : m_ptPanScroll.y;
        ScrollToPosition(CPoint(x, y));
        return;
    }
    if (m_bPanning) {
        m_bPanning = FALSE;
        if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    }
}

// Makes the colour region around the clicked pixel transparent. The undo step is stored before
// anything is changed, and if that fails the picture is left as it was.
void CDibView::TransparentClick(POINT point)
{
    CDibDoc* doc = GetDocument();
    POINT pixel;
    if (!doc || doc->m_dib.IsEmpty() || !ClientToImage(point, pixel)) return;
    SetFocus();
    if (!PushUndo(FALSE)) return;
    // This test reads m_bGifForm, so it has to run before the flag is cleared on the next line.
    if (doc->m_bGifForm && doc->m_dib.m_nTransparentIndex >= 0) DropGifRecord();
    doc->m_bGifForm = FALSE;
    {
        CWaitCursor wait;
        // Transparency is written to an alpha channel, so other depths are converted first. If the
        // conversion yields nothing, the document keeps its present bitmap and the erase is tried
        // on that.
        if (doc->m_dib.GetBitCount() != 32) {
            HGLOBAL converted = ConvertDibTo32BitsWithTransparency(doc->m_dib.m_hDib, 0, 0);
            if (converted) {
                CDIB image;
                image.SetDib(converted);
                doc->SetImage(image);
            }
        }
        // erased where it lies when it is laid out as the erased image would be (a large picture
        // is then not copied), and installed as a new image
        if (EraseSimilarColorsInPlace(doc->m_dib.m_hDib, pixel.x, pixel.y)) {
            doc->TakeImage(doc->m_dib.m_hDib);
        } else if (HGLOBAL erased = EraseSimilarColorsAtPoint(doc->m_dib.m_hDib, pixel.x, pixel.y)) {
            CDIB image;
            image.SetDib(erased);
            doc->SetImage(image);
        }
        if (CPsdLayer* layer = GetCurrentLayer()) {
            // The layer has an image of its own, so it must be given the edited one, and its row
            // in the list is invalidated to show the change.
            layer->m_image = doc->m_dib;
            if (CDibLayersBar* bar = GetLayersBar()) bar->m_list.InvalidateCurSel();
        }
    }
    if (CFrameWnd* frame = GetParentFrame()) frame->RecalcLayout();
    doc->UpdateAllViews(nullptr);
    RepaintPreview();
    UpdateStatusBar();
    doc->SetModifiedFlag(TRUE);
    UpdateModifiedIndicator();
}

// Picks a cursor that tells what a click would do at this point. Where no case supplies one, the
// base class decides.
BOOL CDibView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (nHitTest != HTCLIENT) return CScrollView::OnSetCursor(pWnd, nHitTest, message);
    HCURSOR arrow = ::LoadCursorW(nullptr, IDC_ARROW);
    if (!m_bActive) {
        ::SetCursor(arrow);
        return TRUE;
    }
    // The message carries no coordinates, so the pointer position is asked for and turned into
    // client coordinates.
    POINT point;
    ::GetCursorPos(&point);
    ::ScreenToClient(m_hWnd, &point);
    POINT pixel;
    const BOOL onImage = ClientToImage(point, pixel);
    HCURSOR cursor = nullptr;
    if (m_nMouseMode == 2) {
        cursor = onImage ? m_hCursorTransparent : arrow;
    } else if (m_nDisplayMode == 0) {
        CDibDoc* doc = GetDocument();
        const SIZE client = GetClientSize();
        // Same size test as in MoveMouse, so the move cursor appears only where a drag would
        // scroll.
        const BOOL larger = doc && (static_cast<long long>(m_nZoom) * doc->m_nWidth / 100 > client.cx ||
                                    static_cast<long long>(m_nZoom) * doc->m_nHeight / 100 > client.cy);
        if (m_nMouseMode == 1 && larger && onImage) cursor = m_hCursorMove;
        if (m_nMouseMode == 0 && onImage) cursor = m_hCursorSelect;
    } else if (m_nDisplayMode == 1) {
        if (m_nMouseMode == 0 && onImage) cursor = m_hCursorSelect;
    } else if (m_nMouseMode == 0) {
        // In the remaining display modes the selection cursor is shown even off the image.
        cursor = m_hCursorSelect;
    }
    if (!cursor) return CScrollView::OnSetCursor(pWnd, nHitTest, message);
    ::SetCursor(cursor);
    return TRUE;
}

// ------------------------------------------------------------------------------------------- context menu

void CDibView::PlaceMenuAt(int menuIndex, POINT screen, BOOL alignByHalf, int dx)
{
    HMENU menu = nullptr;
    HMENU popup = LoadContextMenu(menu, menuIndex);
    CWnd* mainWnd = AfxGetMainWnd();
    if (popup && mainWnd) {
        UINT flags = TPM_RIGHTBUTTON | TPM_LEFTALIGN;
        int x = screen.x;
        // The menu opens towards the middle of the screen. On a screen 1920 wide, x from 960
        // upwards puts the menu's right edge at x + dx; smaller values put its left edge at x -
        // dx.
        if (alignByHalf && screen.x >= ::GetSystemMetrics(SM_CXSCREEN) / 2) {
            flags = TPM_RIGHTBUTTON | TPM_RIGHTALIGN;
            x += dx;
        } else if (alignByHalf) {
            x -= dx;
        }
        ::TrackPopupMenu(popup, flags, x, screen.y, 0, mainWnd->m_hWnd, nullptr);
    }
    // TrackPopupMenu has returned by now, so the menu is closed. Destroying the loaded menu
    // destroys its submenus as well.
    if (menu) ::DestroyMenu(menu);
}

void CDibView::ShowContextMenu(POINT screen)
{
    // Activates this child window first, because the menu's commands are sent to the main window
    // and are meant for the picture that was clicked.
    if (auto* child = dynamic_cast<CMDIChildWnd*>(GetParentFrame())) child->MDIActivate();
    PlaceMenuAt(1, screen, TRUE, 0);
}

void CDibView::OnRButtonDown(UINT, CPoint point)
{
    POINT screen = point;
    ::ClientToScreen(m_hWnd, &screen);
    ShowContextMenu(screen);
}

// ------------------------------------------------------------------------------------------- keys

void CDibView::RunKey(UINT key)
{
    const BOOL shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0, ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    // Commands are posted, so they run from the message queue after the key handler has returned.
    auto post = [this](UINT id) { PostMessage(WM_COMMAND, id); };
    switch (key) {
    case VK_RETURN:
        // WM_CLOSE is posted for the same reason: the view is not torn down while its own key
        // handler is still running.
        if (CWnd* parent = GetParent()) parent->PostMessage(WM_CLOSE);
        break;
    case VK_SPACE:
    case VK_MULTIPLY:
        if (CDibDoc* doc = GetDocument()) {
            // The old zoom is remembered before the reset to 100 percent.
            m_nPreviousZoom = m_nZoom;
            m_nZoom = 100;
            doc->UpdateAllViews(nullptr);
            UpdateStatusBar();
        }
        break;
    case VK_PRIOR: OnScrollBy(CSize(0, -240)); break;
    case VK_NEXT: OnScrollBy(CSize(0, 240)); break;
    // Arrow keys scroll by 10, or by 100 with Shift; the page keys above use a fixed 240.
    case VK_LEFT: OnScrollBy(CSize(shift ? -100 : -10, 0)); break;
    case VK_RIGHT: OnScrollBy(CSize(shift ? 100 : 10, 0)); break;
    case VK_UP: OnScrollBy(CSize(0, shift ? -100 : -10)); break;
    case VK_DOWN: OnScrollBy(CSize(0, shift ? 100 : 10)); break;
    case 'A':
        if (ctrl) post(ID_VIEW_SELECT_ALL);
        break;
    case 'B': post(ID_BRIGHTNESS_CONTRAST); break;
    case 'C': post(ID_IMAGE_CROP); break;
    case 'F': post(ID_LAST_FILTER); break;
    case 'I': post(ID_DIBVIEW_WINDOWS_ICON); break;
    case 'M': post(ID_DIBVIEW_MAC_ICON); break;
    case 'O':
        // Opacity needs the bare key, while select all needs Ctrl. The other letters do not look
        // at either modifier.
        if (!shift && !ctrl) post(ID_OPACITY);
        break;
    case 'R': post(ID_IMAGE_SIZE); break;
    case 'T': post(ID_DIBVIEW_TRANSPARENT_MODE); break;
    case 'U': post(ID_HUE_SATURATION); break;
    case 'X': post(ID_DIBVIEW_MOVE_MODE); break;
    case 'Z': post(ID_DIBVIEW_SELECTION_MODE); break;
    case VK_ADD: OnZoomIn(); break;
    case VK_SUBTRACT: OnZoomOut(); break;
    case VK_F11: post(ID_DIBVIEW_FULL_SCREEN); break;
    default: break;
    }
}

void CDibView::OnKeyDown(UINT nChar, UINT, UINT)
{
    // Every key press is noted, even with full screen open, because OnChar asks the same object
    // whether a character stands for a keypad key.
    m_zoomChars.KeyDown(nChar);
    if (!IsFullScreenOpen()) RunKey(nChar);
    Default();
}

void CDibView::OnChar(UINT nChar, UINT, UINT)
{
    // A non-zero result is run as if that key had been pressed, and the character is consumed; all
    // others go on to default handling.
    if (const UINT padKey = m_zoomChars.PadKeyOf(nChar)) {
        if (!IsFullScreenOpen()) RunKey(padKey);
        return;
    }
    Default();
}

void CDibView::HandleViewKey(UINT key)
{
    if (!IsFullScreenOpen()) RunKey(key);
}

LRESULT CDibView::OnAppCommand(WPARAM, LPARAM lParam)
{
    switch (GET_APPCOMMAND_LPARAM(lParam)) {
    case APPCOMMAND_BROWSER_BACKWARD:
    // The back and previous-track buttons undo, forward and next-track redo. Returning TRUE marks
    // the button as handled.
    case APPCOMMAND_MEDIA_PREVIOUSTRACK: PostMessage(WM_COMMAND, ID_EDIT_UNDO); return TRUE;
    case APPCOMMAND_BROWSER_FORWARD:
    case APPCOMMAND_MEDIA_NEXTTRACK: PostMessage(WM_COMMAND, ID_EDIT_REDO); return TRUE;
    default: return Default();
    }
}

// ------------------------------------------------------------------------------------------- clipboard

void CDibView::PutOnClipboard(UINT format, HGLOBAL data)
{
    // Null is accepted, so callers can pass on the result of an allocation without checking it.
    if (!data) return;
    // The system owns the memory once SetClipboardData succeeds; only after a failure is it still
    // ours to free.
    if (!::SetClipboardData(format, data)) GlobalFree(data);
}

// Offers the picture, or just the selection, in several formats during one clipboard session. All
// are made from a working copy, so cropping does not touch the document.
void CDibView::OnCopy()
{
    CDibDoc* doc = GetDocument();
    // OpenClipboard is tested last, so no early return leaves the clipboard open. Any return added
    // below this line would have to close it.
    if (!doc || doc->m_dib.IsEmpty() || IsFullScreenOpen() || !::OpenClipboard(m_hWnd)) return;
    CWaitCursor wait;
    ::EmptyClipboard();
    CDIB copy(doc->m_dib);
    if (HasSelection()) copy.Crop(m_rcSelection.left, m_rcSelection.top, m_rcSelection.right, m_rcSelection.bottom);
    // the 32-bit form with alpha
    HGLOBAL dib32 = copy.GetBitCount() == 32 ? CopyDibBlock(copy.m_hDib)
                                              : ConvertDibTo32BitsWithTransparency(copy.m_hDib, 0, 0);
    if (g_cfDib32) PutOnClipboard(g_cfDib32, dib32);
    else if (dib32) GlobalFree(dib32);
    const int colors = GetDibNumColors(copy.m_hDib);
    // The block holds a 4-byte header and 4 bytes per colour, with 4 to spare: 256 colours take
    // 1032 bytes.
    if (colors > 0 && g_cfPalette) {
        // a LOGPALETTE of the colour table
        HGLOBAL palette = GlobalAlloc(GMEM_MOVEABLE, 4 * static_cast<SIZE_T>(colors) + 8);
        if (auto* log = static_cast<LOGPALETTE*>(palette ? GlobalLock(palette) : nullptr)) {
            log->palVersion = 0x300;
            log->palNumEntries = static_cast<WORD>(colors);
            if (auto* header = static_cast<BYTE*>(GlobalLock(copy.m_hDib))) {
                const RGBQUAD* table = reinterpret_cast<const RGBQUAD*>(DibColorTable(header));
                // RGBQUAD stores blue first and PALETTEENTRY red first, so the fields are copied
                // one by one and not as a block.
                for (int i = 0; i < colors; ++i)
                    log->palPalEntry[i] = {table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
                GlobalUnlock(copy.m_hDib);
            }
            GlobalUnlock(palette);
        }
        PutOnClipboard(g_cfPalette, palette);
    }
    PutOnClipboard(CF_DIB, CopyDibBlock(copy.m_hDib));
    // a device-dependent bitmap made with the image's palette
    HDC screen = ::GetDC(nullptr);
    HPALETTE hPalette = static_cast<HPALETTE>(copy.m_palette.GetSafeHandle());
    // The palette has to be selected and realized before CreateDIBitmap, which matches the colours
    // against the one in the DC.
    HPALETTE oldPalette = hPalette ? ::SelectPalette(screen, hPalette, FALSE) : nullptr;
    if (hPalette) ::RealizePalette(screen);
    if (auto* header = static_cast<BITMAPINFO*>(GlobalLock(copy.m_hDib))) {
        HBITMAP ddb = ::CreateDIBitmap(screen, &header->bmiHeader, CBM_INIT, DibPixels(header), header, DIB_RGB_COLORS);
        GlobalUnlock(copy.m_hDib);
        if (ddb && !::SetClipboardData(CF_BITMAP, ddb)) ::DeleteObject(ddb);
    }
    // The shared screen DC gets its former palette back before it is released.
    if (oldPalette) ::SelectPalette(screen, oldPalette, TRUE);
    ::ReleaseDC(nullptr, screen);
    if (colors > 0) {
        // The clipboard keeps the handle it accepts, so a palette is created for it and the one
        // inside the copy is not handed over.
        HPALETTE clipPalette = CreateDibPalette(copy.m_hDib);
        if (clipPalette && !::SetClipboardData(CF_PALETTE, clipPalette)) ::DeleteObject(clipPalette);
    }
    const CString& path = doc->GetPathName();
    if (!path.IsEmpty() && g_cfFileList) {
        const CString text = path + u"/COP";
        // Size in bytes of the UTF-16 text with its terminator: a path of 10 characters becomes 14
        // with the suffix and takes 30 bytes.
        const SIZE_T bytes = (static_cast<SIZE_T>(text.GetLength()) + 1) * sizeof(WCHAR);
        HGLOBAL list = GlobalAlloc(GMEM_MOVEABLE, bytes);
        if (void* data = list ? GlobalLock(list) : nullptr) {
            memcpy(data, text.GetString(), bytes);
            GlobalUnlock(list);
        }
        PutOnClipboard(g_cfFileList, list);
    }
    ::CloseClipboard();
}

void CDibView::OnUpdateCopy(CCmdUI* pCmdUI)
{
    CDibDoc* doc = GetDocument();
    pCmdUI->Enable(doc && !doc->m_dib.IsEmpty());
}

// Puts the alpha channel on the clipboard as an opaque grey picture, limited to the selection if
// there is one.
void CDibView::OnCopyAlphaAsMask()
{
    CDibDoc* doc = GetDocument();
    if (!doc || doc->m_dib.GetBitCount() != 32) return;
    CWaitCursor wait;
    CDIB copy(doc->m_dib);
    if (HasSelection()) copy.Crop(m_rcSelection.left, m_rcSelection.top, m_rcSelection.right, m_rcSelection.bottom);
    const int w = copy.GetWidth(), h = copy.GetHeight();
    HGLOBAL mask = CreateDib(w, h, 32);
    if (!mask) return;
    auto* src = static_cast<BYTE*>(GlobalLock(copy.m_hDib));
    auto* dst = static_cast<BYTE*>(GlobalLock(mask));
    if (src && dst) {
        const BYTE* s = DibPixels(src);
        BYTE* d = DibPixels(dst);
        // Rows of 32-bit pixels need no padding, so the whole image is walked as one run. An alpha
        // of 128 becomes the grey 128,128,128 with alpha 255.
        for (long long i = 0; i < static_cast<long long>(w) * h; ++i) {
            const BYTE alpha = s[i * 4 + 3];
            d[i * 4] = d[i * 4 + 1] = d[i * 4 + 2] = alpha;
            d[i * 4 + 3] = 255;
        }
    }
    if (dst) GlobalUnlock(mask);
    if (src) GlobalUnlock(copy.m_hDib);
    // The clipboard is opened only once the mask is ready, so other programs are not kept waiting;
    // if that fails the mask is still ours to free.
    if (!::OpenClipboard(m_hWnd)) {
        GlobalFree(mask);
        return;
    }
    ::EmptyClipboard();
    PutOnClipboard(CF_DIB, mask);
    ::CloseClipboard();
}

void CDibView::OnUpdateCopyAlphaAsMask(CCmdUI* pCmdUI)
{
    CDibDoc* doc = GetDocument();
    pCmdUI->Enable(doc && doc->m_dib.GetBitCount() == 32 && !IsFullScreenOpen());
}

// ------------------------------------------------------------------------------------------- revert, full screen

void CDibView::OnRevert()
{
    RevertDocument(this);
}

void CDibView::OnUpdateRevert(CCmdUI* pCmdUI)
{
    UpdateRevertDocument(this, pCmdUI);
}

void CDibView::OnFullScreen()
{
    CDibDoc* doc = GetDocument();
    if (!doc || IsFullScreenOpen()) return;
    RECT rc;
    GetWindowRect(&rc);
    // The window starts as a 40 by 40 square around the middle of the view: a view from x 100 to
    // 900 gives 480 to 520.
    const int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
    auto* window = new CDibFullScrWnd(cx - 20, cy - 20, cx + 20, cy + 20);
    // The window gets a pointer to the document's own image, not a copy, so the document must
    // outlive that use.
    window->m_pImage = &doc->m_dib;
    window->m_nAttachingViewMode = m_nDisplayMode;
    if (!window->CreateFullScreen(u"")) {
        // The pointer is dropped before the delete, so the failed window no longer refers to the
        // document's image.
        window->m_pImage = nullptr;
        delete window;
        return;
    }
    g_pFullScreenWnd = window;
}

// ------------------------------------------------------------------------------------------- layers

CPsdLayer* CDibView::GetCurrentLayer() const
{
    const CDibDoc* doc = GetDocument();
    if (!doc || m_nCurrentLayer < 0 || m_nCurrentLayer >= doc->m_layers.GetSize()) return nullptr;
    // In the PSD form the layers are stored in the opposite order to the list: with 3 layers, row
    // 0 is index 2 and row 2 is index 0.
    const INT_PTR index = doc->m_bPsdForm ? doc->m_layers.GetSize() - 1 - m_nCurrentLayer : m_nCurrentLayer;
    return doc->m_layers.GetLayer(index);
}

// Switches the document to the layer chosen in the list. The picture being edited goes back into
// the old layer before the new layer's picture replaces it.
void CDibView::OnLayerSelChange()
{
    CDibDoc* doc = GetDocument();
    CDibLayersBar* bar = GetLayersBar();
    if (!doc || !bar) return;
    const int count = bar->m_list.GetCount();
    if (count <= 0) return;
    // With no row selected GetCurSel gives -1, which becomes row 0.
    const int selected = std::clamp(bar->m_list.GetCurSel(), 0, count - 1);
    if (selected == m_nCurrentLayer) return;
    ClearSelection();
    // The stored undo images belong to the layer being left, so they must not be applied to the
    // next one.
    m_undoImages.Clear();
    m_nUndoTop = m_nUndoCurrent = 0;
    // Has to run before m_nCurrentLayer changes, since GetCurrentLayer looks the layer up by it;
    // otherwise the new layer would be overwritten with the old picture.
    if (CPsdLayer* previous = GetCurrentLayer()) previous->m_image = doc->m_dib;
    m_nCurrentLayer = selected;
    if (CPsdLayer* layer = GetCurrentLayer()) doc->SetImage(layer->m_image);
    ResetPosterSize();
    // Read after SetImage, so that the resize values follow the new layer's dimensions.
    m_nResizeWidth = doc->m_nWidth;
    m_nResizeHeight = doc->m_nHeight;
    if (CFrameWnd* frame = GetParentFrame()) frame->RecalcLayout();
    doc->UpdateAllViews(nullptr);
    RepaintPreview();
    UpdateStatusBar();
}

void CDibView::OnLayersSide(UINT nID)
{
    auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame());
    CDibLayersBar* bar = GetLayersBar();
    if (!frame || !bar) return;
    const BOOL left = nID == ID_DIBVIEW_LAYERS_LEFT;
    if (bar->m_bOnLeft == left) return;
    AppSettings.posDibLayersBar = left ? 0 : 1;
    // Old alignment and border bits are cleared together before the new pair is set. The border
    // goes on the edge facing the picture: right for a bar on the left, left for one on the right.
    bar->SetBarStyle((bar->GetBarStyle() & ~(CBRS_ALIGN_ANY | CBRS_BORDER_ANY)) |
                     (left ? CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT : CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT));
    bar->m_bOnLeft = left;
    // Bar and frame each keep the side, and both are updated before the frame lays itself out
    // again.
    frame->m_layersBarOnLeft = left;
    frame->RecalcLayout();
    bar->LayoutList();
    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME);
}

void CDibView::OnUpdateLayersSide(CCmdUI* pCmdUI)
{
    CDibLayersBar* bar = GetLayersBar();
    const BOOL visible = bar && bar->m_hWnd && bar->IsWindowVisible();
    pCmdUI->Enable(visible);
    // One handler serves both side commands: the one matching the bar's present side is checked,
    // and neither is while the bar is hidden.
    pCmdUI->SetCheck(visible && bar->m_bOnLeft == (pCmdUI->m_nID == ID_DIBVIEW_LAYERS_LEFT));
}

void CDibView::OnLocalToolbar()
{
    auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame());
    if (!frame || !frame->m_pToolBar || !frame->m_pToolBar->m_hWnd) return;
    const BOOL show = !frame->m_pToolBar->IsWindowVisible();
    frame->ShowControlBar(frame->m_pToolBar, show, FALSE);
    // The new state is also kept in the settings, in step with what is shown.
    AppSettings.showImageToolBar = show;
    frame->RecalcLayout();
}

void CDibView::OnUpdateLocalToolbar(CCmdUI* pCmdUI)
{
    // With full screen open the menu item is left untouched.
    if (IsFullScreenOpen()) return;
    auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame());
    pCmdUI->SetCheck(frame && frame->m_pToolBar && frame->m_pToolBar->m_hWnd && frame->m_pToolBar->IsWindowVisible());
}
