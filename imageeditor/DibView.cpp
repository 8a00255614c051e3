// CDibView: construction, display modes and zoom, painting, status panes, desktop grid,
// palette, activation and the initial update.
#include "imageeditor/DibView.h"
#include "common/DesktopGrid.h"
#include "common/PathUtils.h"
#include "common/TextFormats.h"
#include "fx/CmdUI.h"
#include "fx/CommandIds.h"
#include "fx/Resource.h"
#include "fx/FrameWnd.h"
#include "fx/WinApp.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "globals/FullScreenHost.h"
#include "image/Composite.h"
#include "image/PackedDib.h"
#include "imageeditor/DibDoc.h"
#include "imageeditor/DibPaint.h"
#include "resources/dibview_ids.h"
#include "resources/docframes_ids.h"
#include "resources/mainwin_ids.h"
#include "shell/NewDocumentRequest.h"
#include "shell/OpenDocument.h"
#include "shell/frame/DocumentFrames.h"
#include <algorithm>

// Shows a document's bitmap in a scrolling view, at a percentage zoom, fitted to the window with
// its proportions kept, or stretched over the whole client area. DibDrawnRect decides where the
// image lands for a given mode, and painting, the selection frame and mouse mapping all start from
// its result, so they agree; in mode 0 each of them also applies the scroll position. Zoom and
// mode commands change the view's fields and then go through the document's UpdateAllViews, which
// brings control back to OnUpdate to set the scroll range. Vector documents keep a separate zoom
// and are rendered again at that scale instead of having their bitmap stretched. OnInitialUpdate
// prepares layers, window place and opening zoom, in that order, before the base class runs.
const int kDibZoomSteps[23] = {25,   33,   50,   66,   100,  200,  300,  400,  500,  600,  700, 800,
                               900,  1000, 1200, 1400, 1600, 2000, 2500, 3000, 4000, 5000, 10000};

int g_nLastBitmapFilter = -1;

// Returns the largest step not above zoom, so 1781 gives 1600 and 150 gives 100. Values under 25
// give 25, the smallest step. The loop keeps the last match, which is right only while
// kDibZoomSteps stays in ascending order.
int SnapDownToZoomStep(int zoom)
{
    if (zoom >= kDibZoomSteps[22]) return kDibZoomSteps[22];
    int result = kDibZoomSteps[0];
    for (int step : kDibZoomSteps)
        if (step <= zoom) result = step;
    return result;
}

namespace {

// Finds only exact matches; a zoom between two steps gives -1, and the callers choose a fallback.
int ZoomStepIndex(int zoom)
{
    for (int i = 0; i < 23; ++i)
        if (kDibZoomSteps[i] == zoom) return i;
    return -1;
}

}  // namespace

// Moves one entry up the table and stays at 10000 once there. A zoom that isn't in the table
// counts as 100, so 150 goes to 200 here and to 66 in PreviousZoomStep.
int NextZoomStep(int zoom)
{
    int i = ZoomStepIndex(zoom);
    if (i < 0) i = ZoomStepIndex(100);
    return kDibZoomSteps[std::min(i + 1, 22)];
}

// Mirrors NextZoomStep and stays at 25, the first entry. Returning the same value at the end lets
// OnZoomOut see that there is nothing to do.
int PreviousZoomStep(int zoom)
{
    int i = ZoomStepIndex(zoom);
    if (i < 0) i = ZoomStepIndex(100);
    return kDibZoomSteps[std::max(i - 1, 0)];
}

// Picks the opening zoom for a small image: the largest table step that fits the client area less
// 30 pixels each way, but never under 100. A 32x32 image in an 800x600 client has 770x570 to fill,
// so the height limits it to 570 pixels, the exact zoom is 1781 and the result is 1600.
int FitZoomForClient(int width, int height, int clientWidth, int clientHeight)
{
    if (width <= 0 || height <= 0) return 100;
    const int aw = clientWidth - 30, ah = clientHeight - 30;
    const long long fittedHeight = static_cast<long long>(height) * aw / width;
    // f is the fitted width: the whole available width, or less where the matching height would be
    // too tall.
    const long long f = fittedHeight > ah ? static_cast<long long>(width) * ah / height : aw;
    long long zoom = 100 * f / width;
    // Also catches a client area smaller than the margin, where f is negative.
    if (zoom < 100) zoom = 100;
    return SnapDownToZoomStep(static_cast<int>(std::min<long long>(zoom, 1000000)));
}

// Returns the image's rectangle with its origin at the top left of the scrollable area, without
// any scroll offset; callers subtract or add the scroll position themselves. An image without
// width or height gives an empty rectangle, which also avoids dividing by zero.
RECT DibDrawnRect(int mode, int width, int height, int zoom, int cw, int ch)
{
    if (width <= 0 || height <= 0) return {0, 0, 0, 0};
    if (mode == 1) {
        // Mode 1 fits the image inside the client with its proportions kept and centres it. A
        // 200x100 image in a 400x400 client gets a fitted height of 200 and lands at {0, 100, 400,
        // 300}.
        const long long fitted = static_cast<long long>(height) * cw / width;
        int dw, dh;
        if (fitted > ch) {
            dw = static_cast<int>(static_cast<long long>(width) * ch / height);
            dh = ch;
        } else {
            dw = cw;
            dh = static_cast<int>(fitted);
        }
        const int x = (cw - dw) / 2, y = (ch - dh) / 2;
        return {x, y, x + dw, y + dh};
    }
    if (mode == 2) return {0, 0, cw, ch};
    // Mode 0 applies the zoom. The products are taken in 64 bits because a large image at 10000
    // percent could overflow an int before the division by 100.
    const int zw = static_cast<int>(static_cast<long long>(zoom) * width / 100);
    const int zh = static_cast<int>(static_cast<long long>(zoom) * height / 100);
    // An image smaller than the client is centred, while a larger one starts at 0 so that
    // scrolling can reach its left and top edges. A 100x50 image at 200 percent in a 400x300
    // client lands at {100, 100, 300, 200}.
    const int x = std::max(0, (cw - zw) / 2), y = std::max(0, (ch - zh) / 2);
    return {x, y, x + zw, y + zh};
}

// ------------------------------------------------------------------------------------------- the view

IMPLEMENT_DYNCREATE(CDibView, CScrollView)

CDibView::CDibView()
{
    // May be null; DoPaletteRealize then falls back to realizing the document's own palette
    // through GDI.
    m_hDrawDib = DrawDibOpen();
    HINSTANCE instance = AfxGetInstanceHandle();
    m_hCursorMove = LoadCursorW(instance, MAKEINTRESOURCEW(IDC_DIBVIEW_MOVE));
    m_hCursorSelect = LoadCursorW(instance, MAKEINTRESOURCEW(IDC_DIBVIEW_SELECT));
    m_hCursorTransparent = LoadCursorW(instance, MAKEINTRESOURCEW(IDC_DIBVIEW_TRANSPARENT));
    m_marchingBitmap = CreateMarchingPatternBitmap();
    // Without the brush DrawMarchingRect draws nothing, so a failure here costs only the selection
    // frame.
    m_marchingBrush = m_marchingBitmap ? CreatePatternBrush(m_marchingBitmap) : nullptr;
    // The setting is clamped because only modes 0 to 2 exist, and each one is also an offset from
    // ID_DIBVIEW_NORMAL_DISPLAY. OnDisplayMode writes the setting back, so a new view starts in
    // the mode last chosen.
    m_nDisplayMode = std::clamp(AppSettings.defaultImageSize, 0, 2);
}

CDibView::~CDibView()
{
    if (m_hDrawDib) DrawDibClose(m_hDrawDib);
    for (HCURSOR cursor : {m_hCursorMove, m_hCursorSelect, m_hCursorTransparent})
        if (cursor) DestroyCursor(cursor);
    if (m_marchingBrush) DeleteObject(m_marchingBrush);
    if (m_marchingBitmap) DeleteObject(m_marchingBitmap);
}

// Returns null when no document is attached or it is of another class, so callers test the result
// before using it.
CDibDoc* CDibView::GetDocument() const
{
    return dynamic_cast<CDibDoc*>(m_pDocument);
}

BOOL CDibView::PreCreateWindow(CREATESTRUCTW& cs)
{
    if (!CScrollView::PreCreateWindow(cs)) return FALSE;
    // Cleared after the base call, which may itself have set the sunken edge.
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    return TRUE;
}

BOOL CDibView::IsFullScreenOpen() const
{
    return g_pFullScreenWnd != nullptr;
}

// Gives 0x0 while there is no window, so the geometry code can be called early.
SIZE CDibView::GetClientSize() const
{
    RECT rc = {0, 0, 0, 0};
    if (m_hWnd) ::GetClientRect(m_hWnd, &rc);
    return {rc.right, rc.bottom};
}

// The zoom the user sees. A vector document's bitmap is already rendered at m_nVectorZoom, so
// m_nZoom stays at 100 for it and would be the wrong number for the status bar or the zoom
// commands.
int CDibView::GetShownZoom() const
{
    const CDibDoc* doc = GetDocument();
    return doc && doc->m_bVector ? m_nVectorZoom : m_nZoom;
}

void CDibView::RepaintPreview()
{
    if (!g_mainFrame || !g_mainFrame->m_wndPreviewBar.m_hWnd) return;
    if (HWND button = ::GetDlgItem(g_mainFrame->m_wndPreviewBar.m_hWnd, IDC_PREVIEW_BUTTON))
        ::InvalidateRect(button, nullptr, FALSE);
}

// Hands out the document's own bitmap handle, not a copy, so it is good only as long as the
// document keeps that image.
BOOL CDibView::GetPreviewPicture(PreviewPicture& picture)
{
    const CDibDoc* doc = GetDocument();
    if (!doc || doc->m_dib.IsEmpty()) return FALSE;
    picture.dib = doc->m_dib.m_hDib;
    return TRUE;
}

// ------------------------------------------------------------------------------------------- mapping

RECT CDibView::ImageToClientRect(int left, int top, int right, int bottom) const
{
    const CDibDoc* doc = GetDocument();
    const SIZE client = GetClientSize();
    const int w = doc ? doc->m_nWidth : 1, h = doc ? doc->m_nHeight : 1;
    const RECT drawn = DibDrawnRect(m_nDisplayMode, w, h, m_nZoom, client.cx, client.cy);
    const long long dw = drawn.right - drawn.left, dh = drawn.bottom - drawn.top;
    RECT rc;
    rc.left = drawn.left + static_cast<int>(left * dw / w);
    rc.top = drawn.top + static_cast<int>(top * dh / h);
    rc.right = drawn.left + static_cast<int>((right + 1) * dw / w);
    rc.bottom = drawn.top + static_cast<int>((bottom + 1) * dh / h);
    return rc;
}

// Finds the image pixel under a client point and returns whether the point is really on the image.
// Outside it, pixel is still set to the nearest edge pixel, so a drag beyond the border keeps
// usable coordinates. With no image, pixel is {-1, -1}, which ShowCursorPosition shows as blank.
BOOL CDibView::ClientToImage(POINT point, POINT& pixel) const
{
    const CDibDoc* doc = GetDocument();
    if (!doc || doc->m_dib.IsEmpty()) {
        pixel = {-1, -1};
        return FALSE;
    }
    const SIZE client = GetClientSize();
    const int w = doc->m_nWidth, h = doc->m_nHeight;
    const RECT drawn = DibDrawnRect(m_nDisplayMode, w, h, m_nZoom, client.cx, client.cy);
    POINT p = point;
    // Only mode 0 scrolls. At 200 percent, with the image at 0 and scrolled by 50, client x 30
    // becomes 80 and maps to pixel 40.
    if (m_nDisplayMode == 0) {
        const CPoint scroll = GetDeviceScrollPosition();
        p.x += scroll.x;
        p.y += scroll.y;
    }
    // A very flat image can shrink to zero pixels in one direction, so at least 1 is used as the
    // divisor.
    const long long dw = std::max<long long>(1, drawn.right - drawn.left);
    const long long dh = std::max<long long>(1, drawn.bottom - drawn.top);
    const long long x = (p.x - drawn.left) * static_cast<long long>(w) / dw;
    const long long y = (p.y - drawn.top) * static_cast<long long>(h) / dh;
    pixel.x = static_cast<LONG>(std::clamp<long long>(x, 0, w - 1));
    pixel.y = static_cast<LONG>(std::clamp<long long>(y, 0, h - 1));
    return p.x >= drawn.left && p.x < drawn.right && p.y >= drawn.top && p.y < drawn.bottom;
}

// ------------------------------------------------------------------------------------------- painting

BEGIN_MESSAGE_MAP(CDibView, CScrollView)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_MOUSEWHEEL()
    ON_MESSAGE(WM_USER, OnPaletteRealize)
    ON_COMMAND(ID_DIBVIEW_ZOOM_IN, OnZoomIn)
    ON_COMMAND(ID_DIBVIEW_ZOOM_OUT, OnZoomOut)
    ON_UPDATE_COMMAND_UI(ID_DIBVIEW_ZOOM_IN, OnUpdateZoomIn)
    ON_UPDATE_COMMAND_UI(ID_DIBVIEW_ZOOM_OUT, OnUpdateZoomOut)
    ON_COMMAND_RANGE(ID_DIBVIEW_NORMAL_DISPLAY, ID_DIBVIEW_MAXIMIZED, OnDisplayMode)
    ON_UPDATE_COMMAND_UI(ID_DIBVIEW_NORMAL_DISPLAY, OnUpdateDisplayMode)
    ON_UPDATE_COMMAND_UI(ID_DIBVIEW_BEST_FIT, OnUpdateDisplayMode)
    ON_UPDATE_COMMAND_UI(ID_DIBVIEW_MAXIMIZED, OnUpdateDisplayMode)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrintStandard)
    ON_COMMAND(ID_VIEW_PRINT, OnFilePrintOptions)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreviewOptions)
    // mouse modes, keys, clipboard and small commands
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_SETCURSOR()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_MESSAGE(WM_APPCOMMAND, OnAppCommand)
    ON_COMMAND(ID_VIEW_COPY, OnCopy)
    ON_COMMAND(ID_DIBVIEW_COPY_MENU, OnCopy)
    ON_UPDATE_COMMAND_UI(ID_VIEW_COPY, OnUpdateCopy)
    ON_UPDATE_COMMAND_UI(ID_DIBVIEW_COPY_MENU, OnUpdateCopy)
    ON_COMMAND(ID_COPY_ALPHA_AS_MASK, OnCopyAlphaAsMask)
    ON_UPDATE_COMMAND_UI(ID_COPY_ALPHA_AS_MASK, OnUpdateCopyAlphaAsMask)
    ON_COMMAND(ID_FILE_REVERT, OnRevert)
    ON_UPDATE_COMMAND_UI(ID_FILE_REVERT, OnUpdateRevert)
    ON_COMMAND(ID_VIEW_OPEN_FULL_SCREEN, OnFullScreen)
    ON_COMMAND(ID_DIBVIEW_FULL_SCREEN, OnFullScreen)
    ON_COMMAND_RANGE(ID_DIBVIEW_LAYERS_LEFT, ID_DIBVIEW_LAYERS_RIGHT, OnLayersSide)
    ON_UPDATE_COMMAND_UI(ID_DIBVIEW_LAYERS_LEFT, OnUpdateLayersSide)
    ON_UPDATE_COMMAND_UI(ID_DIBVIEW_LAYERS_RIGHT, OnUpdateLayersSide)
    ON_COMMAND(ID_LOCAL_TOOLBAR, OnLocalToolbar)
    ON_COMMAND(ID_LOCAL_TOOLBAR_HIDE, OnLocalToolbar)
    ON_UPDATE_COMMAND_UI(ID_LOCAL_TOOLBAR, OnUpdateLocalToolbar)
    // image commands
    ON_COMMAND(ID_RELOAD_AS_STRIP, OnReloadAsImageStrip)
    ON_COMMAND(ID_FILE_RELOAD_IN_IMAGE_EDITOR, OnReloadInImageEditor)
    ON_COMMAND(ID_ADD_TO_LIBRARIAN, OnAddToLibrarian)
    ON_COMMAND(ID_DIBVIEW_WINDOWS_ICON, OnCreateWindowsIcon)
    ON_COMMAND(ID_DIBVIEW_MAC_ICON, OnCreateMacIcon)
    ON_COMMAND_RANGE(ID_DIBVIEW_MOVE_MODE, ID_DIBVIEW_SELECTION_MODE, OnMouseModeCommand)
    ON_COMMAND_RANGE(ID_DIBVIEW_TRANSPARENT_MODE, ID_DIBVIEW_TRANSPARENT_MODE, OnMouseModeCommand)
    ON_UPDATE_COMMAND_UI(ID_DIBVIEW_SELECTION_MODE, OnUpdateMouseMode)
    ON_UPDATE_COMMAND_UI(ID_DIBVIEW_MOVE_MODE, OnUpdateMouseMode)
    ON_UPDATE_COMMAND_UI(ID_DIBVIEW_TRANSPARENT_MODE, OnUpdateMouseMode)
    ON_COMMAND(ID_IMAGE_SIZE, OnImageSize)
    ON_UPDATE_COMMAND_UI(ID_IMAGE_SIZE, OnUpdateImageSize)
    ON_COMMAND(ID_IMAGE_CROP, OnCrop)
    ON_UPDATE_COMMAND_UI(ID_IMAGE_CROP, OnUpdateCrop)
    ON_COMMAND(ID_LAST_FILTER, OnLastFilter)
    ON_UPDATE_COMMAND_UI(ID_LAST_FILTER, OnUpdateLastFilter)
    ON_COMMAND_RANGE(ID_FILTER_ENHANCE_EDGES, ID_FILTER_SMOOTH, OnFilterCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_FILTER_ENHANCE_EDGES, ID_FILTER_SMOOTH, OnUpdateAlwaysEnabled)
    ON_COMMAND(ID_BRIGHTNESS_CONTRAST, OnBrightnessContrast)
    ON_COMMAND(ID_HUE_SATURATION, OnHueSaturation)
    ON_COMMAND(ID_OPACITY, OnOpacity)
    ON_UPDATE_COMMAND_UI(ID_BRIGHTNESS_CONTRAST, OnUpdateAdjustment)
    ON_UPDATE_COMMAND_UI(ID_HUE_SATURATION, OnUpdateAdjustment)
    ON_UPDATE_COMMAND_UI(ID_OPACITY, OnUpdateAdjustment)
    ON_UPDATE_COMMAND_UI(ID_ADD_TO_LIBRARIAN, OnUpdateAddToLibrarian)
    ON_COMMAND(ID_INVERT_COLORS, OnInvertColors)
    ON_COMMAND(ID_IMAGE_TO_32_BITS, OnConvertTo32Bits)
    ON_UPDATE_COMMAND_UI(ID_IMAGE_TO_32_BITS, OnUpdateConvertTo32Bits)
    ON_COMMAND(ID_IMAGE_TO_24_BITS, OnConvertTo24Bits)
    ON_UPDATE_COMMAND_UI(ID_IMAGE_TO_24_BITS, OnUpdateConvertTo24Bits)
    ON_COMMAND(ID_IMAGE_TO_8_BITS, OnConvertTo8Bits)
    ON_UPDATE_COMMAND_UI(ID_IMAGE_TO_8_BITS, OnUpdateConvertTo8Bits)
    ON_COMMAND(ID_DIBVIEW_LOAD_PALETTE, OnLoadPalette)
    ON_COMMAND(ID_COLORS_MENU, OnColorMenu)
    ON_COMMAND(ID_FILTERS_MENU, OnFilterMenu)
    ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
    ON_COMMAND(ID_VIEW_BACK, OnEditUndo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
    ON_UPDATE_COMMAND_UI(ID_VIEW_BACK, OnUpdateEditUndo)
    ON_COMMAND(ID_EDIT_REDO, OnEditRedo)
    ON_COMMAND(ID_VIEW_FORWARD, OnEditRedo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateEditRedo)
    ON_UPDATE_COMMAND_UI(ID_VIEW_FORWARD, OnUpdateEditRedo)
    ON_COMMAND(ID_VIEW_PROPERTIES, OnProperties)
    ON_COMMAND(ID_VIEW_SELECT_ALL, OnSelectAll)
    ON_MESSAGE(WM_QV_EFFECTPREVIEW_DIB, OnEffectPreview)
END_MESSAGE_MAP()

BOOL CDibView::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CDibView::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    if (dc) PaintView(dc, ps.rcPaint);
    ::EndPaint(m_hWnd, &ps);
}

// Printing goes to the page code. Other callers get the same PaintView as the screen, with the
// viewport origin reset because PaintView applies the scroll offset itself and would otherwise
// shift the picture twice.
void CDibView::OnDraw(CDC* pDC)
{
    if (pDC->IsPrinting()) {
        DrawPrintedPage(pDC);
        return;
    }
    // a capture of the window: the view paints in client coordinates
    HDC dc = pDC->GetSafeHdc();
    ::SetViewportOrgEx(dc, 0, 0, nullptr);
    RECT clip;
    // A device context with an empty clip box gives no useful area, so the whole client is painted
    // instead.
    if (::GetClipBox(dc, &clip) == NULLREGION || clip.right <= clip.left) ::GetClientRect(m_hWnd, &clip);
    PaintView(dc, clip);
}

// Paints in three stages: background bands around the image, the image, then the selection frame
// on top. The bands and the image don't overlap, which keeps repaints steady since nothing is
// erased beforehand.
void CDibView::PaintView(HDC dc, const RECT& paint)
{
    CDibDoc* doc = GetDocument();
    if (!doc || doc->m_dib.IsEmpty()) return;
    const SIZE client = GetClientSize();
    const int w = doc->m_dib.GetWidth(), h = doc->m_dib.GetHeight();
    if (w <= 0 || h <= 0) return;
    const CPoint scroll = m_nDisplayMode == 0 ? GetDeviceScrollPosition() : CPoint(0, 0);
    RECT drawn = DibDrawnRect(m_nDisplayMode, w, h, m_nZoom, client.cx, client.cy);
    // From here on drawn is in client coordinates and may start at negative values when the view
    // is scrolled.
    OffsetRect(&drawn, -scroll.x, -scroll.y);

    // the editors' background around the image
    HBRUSH background = ::CreateSolidBrush(AppSettings.backgroundColor);
    ::SetBrushOrgEx(dc, -scroll.x, -scroll.y, nullptr);
    // Top, left, right and bottom of the image. When the image covers a side, its band comes out
    // empty or inverted and the loop skips it.
    const RECT bands[4] = {
        {0, 0, client.cx, drawn.top},
        {0, drawn.top, drawn.left, drawn.bottom},
        {drawn.right, drawn.top, client.cx, drawn.bottom},
        {0, drawn.bottom, client.cx, client.cy + 30},
    };
    for (const RECT& band : bands)
        if (band.right > band.left && band.bottom > band.top) ::FillRect(dc, &band, background);
    ::DeleteObject(background);

    // the part of the image under the paint rectangle, in image pixels, a little wider
    RECT source = {0, 0, w, h}, dest = drawn;
    // At a fixed zoom only the exposed part is drawn, since the whole image at a high zoom could
    // be far larger than the window. The other modes draw everything and leave the cutting to the
    // clip region.
    if (m_nDisplayMode == 0 && m_nZoom > 0) {
        RECT part;
        if (!IntersectRect(&part, &paint, &drawn)) {
            DrawMarchingRect(dc);
            return;
        }
        // The range is widened to cover pixels that are only partly exposed, then cut to the
        // image. At 300 percent an exposed strip from 100 to 200 gives columns 33 to 66, widened
        // to 32 and 68.
        source.left = std::max(0, static_cast<int>((part.left - drawn.left) * 100LL / m_nZoom) - 1);
        source.top = std::max(0, static_cast<int>((part.top - drawn.top) * 100LL / m_nZoom) - 1);
        source.right = std::min(w, static_cast<int>((part.right - drawn.left) * 100LL / m_nZoom) + 2);
        source.bottom = std::min(h, static_cast<int>((part.bottom - drawn.top) * 100LL / m_nZoom) + 1);
        // The target is worked out again from the whole source pixels, not from the paint
        // rectangle. Columns 32 to 68 at 300 percent fill 96 to 204, so a partial repaint lands on
        // the same grid as a full one.
        dest.left = drawn.left + static_cast<int>(source.left * static_cast<long long>(m_nZoom) / 100);
        dest.top = drawn.top + static_cast<int>(source.top * static_cast<long long>(m_nZoom) / 100);
        dest.right = drawn.left + static_cast<int>(source.right * static_cast<long long>(m_nZoom) / 100);
        dest.bottom = drawn.top + static_cast<int>(source.bottom * static_cast<long long>(m_nZoom) / 100);
    }
    const int dw = dest.right - dest.left, dh = dest.bottom - dest.top;
    if (dw > 0 && dh > 0) {
        if (doc->m_dib.GetBitCount() == 32) {
            // composed off-screen over the checkerboard, which stays fixed to the image
            HDC memory = ::CreateCompatibleDC(dc);
            HBITMAP bitmap = ::CreateCompatibleBitmap(dc, dw, dh);
            if (memory && bitmap) {
                HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
                // The off-screen bitmap starts at dest, not at the image's corner, so the brush
                // origin is moved to match. The double modulo keeps it in 0 to 15: a part starting
                // 100 pixels into the image gives -100, then -4, then 12.
                const int ox = ((drawn.left - dest.left) % 16 + 16) % 16, oy = ((drawn.top - dest.top) % 16 + 16) % 16;
                ::SetBrushOrgEx(memory, ox, oy, nullptr);
                const RECT all = {0, 0, dw, dh};
                ::FillRect(memory, &all, GetCheckerBrush(AppSettings.transparentColor1A, AppSettings.transparentColor2A));
                // The blend reads the background already in the memory bitmap, so the checkerboard
                // has to be filled first; the finished result then reaches the window in one copy.
                AlphaBlendDibStretched(memory, 0, 0, dw, dh, doc->m_dib.m_hDib, source.left, source.top,
                                       source.right - source.left, source.bottom - source.top);
                ::BitBlt(dc, dest.left, dest.top, dw, dh, memory, 0, 0, SRCCOPY);
                ::SelectObject(memory, oldBitmap);
            }
            if (bitmap) ::DeleteObject(bitmap);
            if (memory) ::DeleteDC(memory);
        } else {
            DrawDibPart(m_hDrawDib, dc, dest, doc->m_dib.m_hDib, source, 0);
        }
    }
    DrawMarchingRect(dc);
}

// Draws the selection outline and advances its pattern by one pixel on each call, whether from the
// timer or from a repaint. PATCOPY overwrites the pixels, so the next phase simply replaces the
// last and nothing has to be restored between steps.
void CDibView::DrawMarchingRect(HDC dc)
{
    if (!HasSelection() || !m_marchingBrush) return;
    RECT rc = ImageToClientRect(m_rcSelection.left, m_rcSelection.top, m_rcSelection.right, m_rcSelection.bottom);
    if (m_nDisplayMode == 0) {
        const CPoint scroll = GetDeviceScrollPosition();
        OffsetRect(&rc, -scroll.x, -scroll.y);
    }
    // The phase runs from 0 to 7 and is used as the brush origin. GDI applies a new origin to the
    // next brush selected, so it is set before SelectObject.
    m_nMarchPhase = (m_nMarchPhase + 1) % 8;
    ::SetBrushOrgEx(dc, m_nMarchPhase, m_nMarchPhase, nullptr);
    HGDIOBJ oldBrush = ::SelectObject(dc, m_marchingBrush);
    // Four strips two pixels thick. The right and bottom ones straddle the exclusive edge, with
    // one pixel inside the selection and one outside.
    const RECT edges[4] = {{rc.left, rc.top, rc.right, rc.top + 2},
                           {rc.left, rc.bottom - 1, rc.right, rc.bottom + 1},
                           {rc.left, rc.top, rc.left + 2, rc.bottom},
                           {rc.right - 1, rc.top, rc.right + 1, rc.bottom}};
    for (const RECT& edge : edges)
        ::PatBlt(dc, edge.left, edge.top, edge.right - edge.left, edge.bottom - edge.top, PATCOPY);
    ::SelectObject(dc, oldBrush);
}

// Draws one animation step straight to the window, outside WM_PAINT. It is skipped while the view
// is inactive or being panned, so the frame stands still then.
void CDibView::DrawSelectionFrame()
{
    if (!m_bActive || m_bPanning || !m_hWnd) return;
    HDC dc = ::GetDC(m_hWnd);
    if (!dc) return;
    DrawMarchingRect(dc);
    ::ReleaseDC(m_hWnd, dc);
}

void CDibView::OnTimer(UINT_PTR)
{
    DrawSelectionFrame();
    Default();
}

void CDibView::OnDestroy()
{
    // The timer is stopped while the window still exists, and the cleared id lets OnInitialUpdate
    // start a new one if it is needed.
    if (m_nTimerId) KillTimer(m_nTimerId);
    m_nTimerId = 0;
    CScrollView::OnDestroy();
}

// Returning FALSE for Shift, Control or an open full screen window keeps the view from scrolling
// in those cases.
BOOL CDibView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    if (IsFullScreenOpen() || (nFlags & (MK_SHIFT | MK_CONTROL))) return FALSE;
    return CScrollView::OnMouseWheel(nFlags, zDelta, pt);
}

// ------------------------------------------------------------------------------------------- updates

void CDibView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    CScrollView::OnPrepareDC(pDC, pInfo);
    // For print type 1 the poster layout decides whether the current page exists, and that ends
    // the print loop. It comes after the base call so that this answer is the one that stands; the
    // count and rectangles are not needed here.
    if (pInfo && m_nPrintType == 1) {
        int count = 0;
        RECT source, dest;
        pInfo->m_bContinuePrinting = ComputePosterPage(pDC, static_cast<int>(pInfo->m_nCurPage), &count, &source, &dest);
    }
}

// Sets the scroll range to the zoomed image size. After a zoom change it also keeps the visible
// centre in place, using the old zoom that SetZoom left in m_nPreviousZoom; -1 means that no
// change is waiting.
void CDibView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint)
{
    CDibDoc* doc = GetDocument();
    if (!doc || !m_hWnd) return;
    if (m_nDisplayMode != 0) {
        // The fitted and stretched modes always match the client, so a range of one pixel removes
        // the scroll bars.
        SetScrollSizes(MM_TEXT, CSize(1, 1));
        m_nPreviousZoom = -1;
    } else {
        const int zoom = GetShownZoom();
        // The range uses the bitmap's own zoom, which is 100 for a vector document because its
        // width and height already include the scale. The centring below uses the shown zoom
        // instead.
        const int displayZoom = m_nZoom;
        const SIZE total = {static_cast<LONG>(static_cast<long long>(displayZoom) * doc->m_nWidth / 100),
                            static_cast<LONG>(static_cast<long long>(displayZoom) * doc->m_nHeight / 100)};
        if (m_nPreviousZoom > 0) {
            // the point at the centre of the visible part stays at the centre
            const SIZE client = GetClientSize();
            const CPoint scroll = GetDeviceScrollPosition();
            // Saved before SetScrollSizes replaces it, because the old centre depends on the old
            // extent.
            const CSize oldTotal = m_totalDev;
            // The centre is stored in unzoomed units. With a 400 pixel client scrolled to 300 in a
            // 1000 pixel image at 100 percent, it is 500; at 200 percent the new position is 1000
            // - 200 = 800. An image narrower than the client uses its own middle.
            const long long cx = (scroll.x + std::min<long long>(client.cx, oldTotal.cx) / 2) * 100 / m_nPreviousZoom;
            const long long cy = (scroll.y + std::min<long long>(client.cy, oldTotal.cy) / 2) * 100 / m_nPreviousZoom;
            SetScrollSizes(MM_TEXT, total);
            const long long x = cx * zoom / 100 - std::min<long long>(client.cx, total.cx) / 2;
            const long long y = cy * zoom / 100 - std::min<long long>(client.cy, total.cy) / 2;
            ScrollToPosition(CPoint(static_cast<int>(std::max<long long>(0, x)), static_cast<int>(std::max<long long>(0, y))));
            m_nPreviousZoom = -1;
        } else {
            SetScrollSizes(MM_TEXT, total);
        }
    }
    CScrollView::OnUpdate(pSender, lHint, pHint);
}

void CDibView::SetZoom(int zoom)
{
    CDibDoc* doc = GetDocument();
    if (!doc) return;
    // Recorded before the zoom fields change, since OnUpdate needs the old value to find the
    // centre. Both branches below reach OnUpdate through UpdateAllViews.
    m_nPreviousZoom = GetShownZoom();
    if (doc->m_bVector) {
        m_nVectorZoom = zoom;
        RenderVectorAtZoom();
    } else {
        m_nZoom = zoom;
        doc->UpdateAllViews(nullptr);
    }
    UpdateStatusBar();
}

void CDibView::OnZoomIn()
{
    if (m_nDisplayMode != 0) return;
    const int current = GetShownZoom(), next = NextZoomStep(current);
    // At the end of the table the step returns the same zoom, and the redraw is skipped.
    if (next != current) SetZoom(next);
}

void CDibView::OnZoomOut()
{
    if (m_nDisplayMode != 0) return;
    const int current = GetShownZoom(), previous = PreviousZoomStep(current);
    if (previous != current) SetZoom(previous);
}

void CDibView::OnUpdateZoomIn(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nDisplayMode == 0 && GetShownZoom() != kDibZoomSteps[22]);
}

void CDibView::OnUpdateZoomOut(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nDisplayMode == 0 && GetShownZoom() != kDibZoomSteps[0]);
}

void CDibView::OnDisplayMode(UINT nID)
{
    // The three display commands have consecutive ids in mode order, so the offset from the first
    // is the mode itself.
    const int mode = static_cast<int>(nID - ID_DIBVIEW_NORMAL_DISPLAY);
    if (mode == m_nDisplayMode) return;
    m_nDisplayMode = mode;
    AppSettings.defaultImageSize = mode;
    // A zoom change still waiting must not shift the scroll position when the view comes back to
    // mode 0.
    if (mode == 0) m_nPreviousZoom = -1;
    if (CDibDoc* doc = GetDocument()) doc->UpdateAllViews(nullptr);
}

void CDibView::OnUpdateDisplayMode(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(static_cast<int>(pCmdUI->m_nID - ID_DIBVIEW_NORMAL_DISPLAY) == m_nDisplayMode);
}

// Renders the vector picture again at the current zoom, then refreshes what depended on the old
// bitmap size. The selection is dropped because its corners are pixel positions in the previous
// rendering, and the poster and resize sizes are read from the new dimensions.
void CDibView::RenderVectorAtZoom()
{
    CDibDoc* doc = GetDocument();
    if (!doc || !doc->m_bVector) return;
    doc->RenderVectorAtScale(m_nVectorZoom / 100.0f);
    ClearSelection();
    if (CFrameWnd* frame = GetParentFrame()) frame->RecalcLayout();
    doc->UpdateAllViews(nullptr);
    RepaintPreview();
    UpdateStatusBar();
    ResetPosterSize();
    m_nResizeWidth = doc->m_nWidth;
    m_nResizeHeight = doc->m_nHeight;
}

void CDibView::ResetPosterSize()
{
    const CDibDoc* doc = GetDocument();
    m_nPosterWidth = g_uiLanguage == 2 ? 80 : 30;
    const int w = doc && doc->m_nWidth > 0 ? doc->m_nWidth : 1;
    // The height follows the image's proportions, rounded to the nearest unit: a 400x300 image
    // with a width of 30 gives 22.5, which becomes 23.
    m_nPosterHeight = MulDiv(m_nPosterWidth, doc ? doc->m_nHeight : 1, w);
}

// ------------------------------------------------------------------------------------------- status bar

void CDibView::SetPane(int pane, const CString& text)
{
    if (g_mainFrame && g_mainFrame->m_wndStatusBar.m_hWnd) g_mainFrame->m_wndStatusBar.SetPaneText(pane, text);
}

// Refills the main window's panes for this view. It acts only when the status bar is already in
// layout 10 or 11, so it doesn't overwrite another kind of window's panes. Mouse mode 1 uses
// layout 10; the other modes use layout 11, which has two more panes for cursor and selection and
// so moves zoom and the modified mark two places on.
void CDibView::UpdateStatusBar()
{
    CDibDoc* doc = GetDocument();
    if (!doc || !g_mainFrame || (g_mainFrame->m_nStatusLayout != 10 && g_mainFrame->m_nStatusLayout != 11)) return;
    if (m_nMouseMode == 1)
        g_mainFrame->SetStatusLayout10();
    else
        g_mainFrame->SetStatusLayout11();
    const BOOL layout10 = g_mainFrame->m_nStatusLayout == 10;
    const CString& path = doc->GetPathName();
    SetPane(1, CString(u" ") + (path.IsEmpty() ? doc->GetTitle() : GetFileNamePart(path)));
    CString size;
    // A document with a path shows its size on disk; one without shows the size of its pixels in
    // memory.
    if (!path.IsEmpty()) {
        size = CString(u" ") + FormatByteSizeShort(GetFileSizeByName(path));
    } else {
        DWORD bytes = 0;
        if (auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(doc->m_dib.m_hDib))) {
            bytes = header->biSizeImage;
            GlobalUnlock(doc->m_dib.m_hDib);
        }
        // biSizeImage may be zero for uncompressed bitmaps, so the size is then computed as row
        // stride times height. The same path covers a handle that can't be locked.
        if (bytes == 0) bytes = DibStride(doc->m_nWidth, static_cast<WORD>(doc->m_nBitCount)) * static_cast<DWORD>(doc->m_nHeight);
        size = CString(u" ") + FormatKilobytes(bytes);
    }
    SetPane(2, size);
    const int bits = doc->m_bGifForm && doc->m_dib.m_nColorTableBits > 0 ? doc->m_dib.m_nColorTableBits : doc->m_nBitCount;
    CString info;
    info.Format(IDS_TITLE_IMAGE_SIZE, doc->m_nWidth, doc->m_nHeight, bits, FormatColorDepth(bits));
    SetPane(3, CString(u" ") + info);
    if (!layout10) {
        ShowCursorPosition();
        if (m_nMouseMode == 0) ShowSelectionSize(HasSelection() ? &m_rcSelection : nullptr);
    }
    CString zoomFormat;
    if (!zoomFormat.LoadString(IDS_STATUS_ZOOM)) zoomFormat = u"@2  %d%%";
    CString zoom;
    zoom.Format(zoomFormat.GetString(), GetShownZoom());
    SetPane(layout10 ? 4 : 6, zoom);
    UpdateModifiedIndicator();
}

void CDibView::ShowCursorPosition()
{
    if (!g_mainFrame || g_mainFrame->m_nStatusLayout != 11 || m_nMouseMode == 1) return;
    CString text(u"@0 ");
    // A negative x means that the pointer is not over a pixel, and only the label is shown.
    if (m_ptCursorPixel.x >= 0) text.Format(u"@0  %d,%d", m_ptCursorPixel.x, m_ptCursorPixel.y);
    SetPane(4, text);
}

void CDibView::ShowSelectionSize(const RECT* selection)
{
    if (!g_mainFrame || g_mainFrame->m_nStatusLayout != 11) return;
    CString text(u"@1 ");
    // The corners are inclusive and may come in either order, so the size is the absolute
    // difference plus one: 10 to 19, or 19 to 10, is 10 pixels. A left of -1 stands for no
    // selection.
    if (selection && selection->left != -1)
        text.Format(u"@1  %dx%d", std::abs(selection->right - selection->left) + 1,
                    std::abs(selection->bottom - selection->top) + 1);
    SetPane(5, text);
}

void CDibView::UpdateModifiedIndicator()
{
    CDibDoc* doc = GetDocument();
    if (!doc || !g_mainFrame || (g_mainFrame->m_nStatusLayout != 10 && g_mainFrame->m_nStatusLayout != 11)) return;
    SetPane(g_mainFrame->m_nStatusLayout == 10 ? 5 : 7, doc->IsModified() ? CString(u"@3 ") : CString(u"   "));
}

// ------------------------------------------------------------------------------------------- desktop grid

void CDibView::PlaceInDesktopGrid()
{
    CFrameWnd* frame = GetParentFrame();
    if (!frame || !frame->m_hWnd || ::IsIconic(frame->m_hWnd) || !g_mainFrame) return;
    CRect area;
    g_mainFrame->GetArrangeArea(area);
    const int count = g_mainFrame->CountOpenChildren();
    RECT cell = area;
    if (count >= 2 && AppSettings.windowOrganizationType != 0 &&
        !GetDesktopGridCell(area, count, g_mainFrame->GetChildRank(this), cell))
        cell = area;
    ::SetWindowPos(frame->m_hWnd, nullptr, cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

// ------------------------------------------------------------------------------------------- palette, activation

LRESULT CDibView::OnPaletteRealize(WPARAM wParam, LPARAM)
{
    DoPaletteRealize(reinterpret_cast<HWND>(wParam));
    return 0;
}

// Realizes the palette for this view. cause is the window that started the change: when it is this
// view, as on activation, the palette is realized in the foreground, otherwise in the background.
void CDibView::DoPaletteRealize(HWND cause)
{
    CDibDoc* doc = GetDocument();
    if (!m_hWnd || !doc) return;
    if (m_hDrawDib) {
        HDC dc = ::GetDC(m_hWnd);
        // A positive result means that palette entries changed, so the pixels already on screen
        // may show wrong colours and are redrawn.
        if (DrawDibRealize(m_hDrawDib, dc, cause != m_hWnd) > 0) Invalidate(FALSE);
        ::ReleaseDC(m_hWnd, dc);
        return;
    }
    // Reached only without a DrawDib context. The palette is realized on the main window's device
    // context, and the old one is selected back before that is released.
    HPALETTE palette = static_cast<HPALETTE>(doc->m_dib.m_palette.GetSafeHandle());
    if (!palette || !AfxGetMainWnd()) return;
    HWND mainWnd = AfxGetMainWnd()->m_hWnd;
    HDC dc = ::GetDC(mainWnd);
    HPALETTE old = ::SelectPalette(dc, palette, FALSE);
    if (::RealizePalette(dc) > 0) {
        doc->UpdateAllViews(nullptr);
        RepaintPreview();
    }
    ::SelectPalette(dc, old, TRUE);
    ::ReleaseDC(mainWnd, dc);
}

void CDibView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    CScrollView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    RepaintPreview();
    // DrawSelectionFrame reads this flag, so the frame is animated only in the active view.
    m_bActive = bActivate;
    if (bActivate) {
        DoPaletteRealize(m_hWnd);
        UpdateStatusBar();
    }
}

// ------------------------------------------------------------------------------------------- initial update

CDibLayersBar* CDibView::GetLayersBar() const
{
    auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame());
    return frame ? dynamic_cast<CDibLayersBar*>(frame->m_pLayersBar) : nullptr;
}

// Order matters here: placing the window and showing the layers bar both change the client area,
// so they come before it is measured for the opening zoom.
void CDibView::OnInitialUpdate()
{
    CDibDoc* doc = GetDocument();
    if (!m_bFirstUpdate || !doc) {
        CScrollView::OnInitialUpdate();
        return;
    }
    // Every 170 milliseconds the timer moves the selection frame one step.
    if (!m_nTimerId) m_nTimerId = SetTimer(1, 170, nullptr);
    if (m_nPosterWidth == 0) ResetPosterSize();
    m_nResizeWidth = doc->m_nWidth;
    m_nResizeHeight = doc->m_nHeight;
    if (AppSettings.reorganiseAuto) {
        PlaceInDesktopGrid();
        m_bFirstUpdate = FALSE;
    }

    // layers: one layer is just the image; several fill the layers bar
    if (doc->m_layers.GetSize() == 1) {
        // The layer's image becomes the document's before the layers are deleted, because deleting
        // them first would destroy the source.
        doc->SetImage(doc->m_layers.GetLayer(0)->m_image);
        doc->m_layers.DeleteAll();
    } else if (doc->m_layers.GetSize() >= 2) {
        CPsdLayer* first = doc->m_layers.GetLayer(0);
        if (first->m_image.GetBitCount() == 24) {
            first->m_strName.LoadString(IDS_LAYER_BACKGROUND);
            // Works on a copy, so the document keeps its present image if the conversion fails.
            CDIB converted(doc->m_dib);
            if (converted.ConvertTo24Bits(0xFF000000)) doc->SetImage(converted);
        }
        if (doc->m_bPsdForm) {
            // The flat picture goes in front as layer 0. It is made after the conversion above so
            // that it holds the final image, and after first was read so that index 0 still meant
            // the real first layer.
            auto* flat = new CPsdLayer;
            flat->m_image = doc->m_dib;
            flat->m_strName.LoadString(IDS_LAYER_FLAT_IMAGE);
            doc->m_layers.InsertAt(0, flat);
        }
        FillLayersList();
        if (CDibLayersBar* bar = GetLayersBar()) {
            if (CFrameWnd* frame = GetParentFrame()) frame->ShowControlBar(bar, TRUE, FALSE);
            // FillLayersList ends by giving the focus to the view, so the list takes it only after
            // that call.
            bar->m_list.SetFocus();
        }
        if (CFrameWnd* frame = GetParentFrame()) frame->RecalcLayout();
    }

    // a small image opens at the zoom that fits the window
    const SIZE client = GetClientSize();
    // Vector documents are fitted by their natural size, not by the size of the current rendering.
    const int naturalW = doc->m_bVector ? doc->m_nVectorWidth : doc->m_nWidth;
    const int naturalH = doc->m_bVector ? doc->m_nVectorHeight : doc->m_nHeight;
    int zoom = 100;
    // Only images up to 256 pixels wide are enlarged, and only when neither request flag is set.
    // Everything else opens at 100 percent, even if it is larger than the window.
    if (doc->m_nWidth <= 256 && !NewDocumentRequest.openNotModified && !NewDocumentRequest.snapshotTitleGiven)
        zoom = FitZoomForClient(naturalW, naturalH, client.cx, client.cy);
    if (doc->m_bVector) {
        m_nVectorZoom = zoom;
        // The rendered bitmap already carries the vector zoom, and a second factor here would
        // enlarge it twice.
        m_nZoom = 100;
        if (zoom != 100) RenderVectorAtZoom();
    } else {
        m_nZoom = zoom;
    }
    // The document's width and height are read again here because rendering a vector picture may
    // just have changed them. The scroll sizes are set before the base class does its own initial
    // update.
    SetScrollSizes(MM_TEXT, CSize(static_cast<int>(static_cast<long long>(m_nZoom) * doc->m_nWidth / 100),
                                  static_cast<int>(static_cast<long long>(m_nZoom) * doc->m_nHeight / 100)));
    CScrollView::OnInitialUpdate();

    // a document downloaded from an address is named after it and has no path
    if (CFrameWnd* frame = GetParentFrame()) {
        const CString address = GetFrameAddress(frame->m_hWnd);
        if (!address.IsEmpty()) {
            // With the path empty, UpdateStatusBar shows the title and the size in memory. The
            // title is what follows the last slash, so pics/cat.png gives cat.png.
            doc->SetPathField(CString());
            int cut = address.ReverseFind(u'/');
            doc->SetTitle(cut >= 0 ? address.Mid(cut + 1) : address);
        }
    }
}

// ------------------------------------------------------------------------------------------- layers list

void CDibView::FillLayersList()
{
    CDibDoc* doc = GetDocument();
    CDibLayersBar* bar = GetLayersBar();
    if (!doc || !bar || !bar->m_list.m_hWnd) return;
    CListBox& list = bar->m_list;
    list.ResetContent();
    const INT_PTR count = doc->m_layers.GetSize();
    if (count == 0) return;
    if (doc->m_bPsdForm) {
        // In this form rows are added from the last layer to the first, which puts the flat image,
        // layer 0, at the bottom, where it is selected. The other form keeps the layer order and
        // selects the top row.
        for (INT_PTR i = count - 1; i >= 0; --i) {
            const int row = list.AddString(doc->m_layers.GetLayer(i)->m_strName);
            list.SetItemData(row, reinterpret_cast<DWORD_PTR>(doc->m_layers.GetLayer(i)));
        }
        list.SetCurSel(static_cast<int>(count - 1));
    } else {
        for (INT_PTR i = 0; i < count; ++i) {
            const int row = list.AddString(doc->m_layers.GetLayer(i)->m_strName);
            list.SetItemData(row, reinterpret_cast<DWORD_PTR>(doc->m_layers.GetLayer(i)));
        }
        list.SetCurSel(0);
        list.SetTopIndex(0);
    }
    // This is a list row, not a layer index; the row's item data leads to the layer itself.
    m_nCurrentLayer = list.GetCurSel();
    SetFocus();
}

// ------------------------------------------------------------------------------------------- frame side bar

namespace {

// Builds the layers bar for a new frame, on the side chosen in the settings. A failed creation
// returns FALSE and leaves m_pLayersBar untouched.
BOOL CreateDibSideBars(CQuelvarMDI* frame, FrameKind)
{
    auto* bar = new CDibLayersBar;
    bar->m_bAutoDelete = TRUE;
    bar->m_bOnLeft = AppSettings.posDibLayersBar == 0;
    if (!bar->Create(frame, CQuelvarMDI::SideBarStyle(bar->m_bOnLeft, FALSE))) {
        delete bar;
        return FALSE;
    }
    // The bar starts hidden, and OnInitialUpdate shows it only for documents with two or more
    // layers.
    bar->ShowWindow(SW_HIDE);
    frame->m_pLayersBar = bar;
    return TRUE;
}

}  // namespace

// Registers the same factory for bitmap and vector document frames, since CDibView looks for the
// layers bar in its frame without asking which kind it is.
void InstallDibViewSideBars()
{
    g_frameSideBarFactories[kFrameDibDoc] = CreateDibSideBars;
    g_frameSideBarFactories[kFrameVectorDoc] = CreateDibSideBars;
}
