/*
 * Runs a borderless popup over the primary screen that shows one image with the cursor hidden.
 * CreateFullScreen obtains the image first, then creates the window, captures the mouse and hides
 * the cursor; OnDestroyWindow undoes this. Input arrives through WindowProc, while OnIdleTick
 * drives the opening animation, panning and continuous zoom. Display mode 0 is the zoomed view, 1
 * fits the image and 2 stretches it; zoom and scroll changes apply in mode 0 only. ApplyZoom and
 * ScrollTo keep the scroll position within the limits that PaintImage relies on.
 */
#include "imageeditor/FullScreen.h"
#include "common/PathUtils.h"
#include "globals/AppSettings.h"
#include "image/Composite.h"
#include "image/Dib.h"
#include "imageeditor/DibPaint.h"
#include "ui/MessageBox.h"
#include <algorithm>

namespace {

// The window class, registered once per run.
LPCWSTR FullScreenClass()
{
    static const WCHAR kName[] = u"QvFullScreenWindow";
    static BOOL registered = FALSE;
    if (!registered) {
        WNDCLASSW wc = {};
        // Without this style Windows sends no WM_LBUTTONDBLCLK, the message that closes the window
        // on a double-click.
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kName;
        // A class that already exists counts as registered. After another failure the flag stays
        // FALSE and the next call tries again.
        registered = RegisterClassW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }
    return kName;
}

// Fills the parts of client outside image with the brush (the band below reaches 30 pixels
// further, as the screen may be taller than the client area reports).
void FillBands(HDC dc, const RECT& client, const RECT& image, HBRUSH brush)
{
    // The top and bottom bands span the full width; the side bands cover only the rows of the
    // image, so no area is filled twice.
    const RECT bands[4] = {
        {client.left, client.top, client.right, image.top},
        {client.left, image.top, image.left, image.bottom},
        {image.right, image.top, client.right, image.bottom},
        {client.left, image.bottom, client.right, client.bottom + 30},
    };
    // An image that reaches past the client area gives empty or inverted bands, which are skipped.
    for (const RECT& band : bands)
        if (band.right > band.left && band.bottom > band.top) FillRect(dc, &band, brush);
}

}  // namespace

// ------------------------------------------------------------------------------------------- base

CFullScrWnd::CFullScrWnd(int left, int top, int right, int bottom) : m_rcStart{left, top, right, bottom}
{
    // A stored setting outside 0 to 2 is brought to the nearest valid mode.
    m_nDisplayMode = std::clamp(AppSettings.defaultImageSize, 0, 2);
    // An all-zero rectangle means there is no place to grow from, so the animation is left out.
    m_bAnimate = AppSettings.fullScreenAnimation != 0 && (left || top || right || bottom);
}

CFullScrWnd::~CFullScrWnd()
{
    if (m_hWnd) DestroyWindow();
    if (g_pFullScreenWnd == this) g_pFullScreenWnd = nullptr;
}

SIZE CFullScrWnd::GetClientSize() const
{
    RECT rc = {0, 0, 0, 0};
    if (m_hWnd) ::GetClientRect(m_hWnd, &rc);
    return {rc.right, rc.bottom};
}

void CFullScrWnd::SetImageSize(int width, int height)
{
    m_nImageWidth = width;
    m_nImageHeight = height;
}

// The image comes before the window, so a failed load never covers the screen. An empty path takes
// the attached image, which the derived class must already hold.
BOOL CFullScrWnd::CreateFullScreen(LPCWSTR path)
{
    CWnd* mainWnd = AfxGetMainWnd();
    if (!mainWnd || !mainWnd->m_hWnd) return FALSE;
    if (path && *path) {
        m_strPath = path;
        m_bAttachedImage = FALSE;
        if (!LoadImageFile()) return FALSE;
    } else {
        m_strPath.Empty();
        m_bAttachedImage = TRUE;
        if (!UseAttachedImage()) return FALSE;
    }
    LPCWSTR className = FullScreenClass();
    HDC screen = ::GetDC(nullptr);
    const int width = GetDeviceCaps(screen, HORZRES), height = GetDeviceCaps(screen, VERTRES);
    ::ReleaseDC(nullptr, screen);
    ::GetCursorPos(&m_ptSavedCursor);
    m_ptScreenCentre = {width / 2, height / 2};
    if (!CreateEx(0, className, u"", WS_POPUP, 0, 0, width, height, mainWnd->m_hWnd, nullptr)) return FALSE;
    OnCreated();
    ::SetCursorPos(m_ptScreenCentre.x, m_ptScreenCentre.y);
    // The capture taken next brings button releases to this window, so a held flag does not stay
    // set. The ShowCursor(FALSE) after it lowers a counter that OnDestroyWindow raises again; the
    // two calls must stay paired.
    m_bLeftHeld = m_bRightHeld = FALSE;
    ::SetCapture(m_hWnd);
    ::ShowCursor(FALSE);
    m_nScrollX = m_nScrollY = 0;
    ComputeScrollLimits();
    ::ShowWindow(m_hWnd, SW_SHOW);
    return TRUE;
}

// The limit is the zoomed size minus the client size, or 0 when the image fits. At 200 % an image
// 1500 wide on a 1920 screen can scroll by 3000 - 1920 = 1080. The product is formed in 64 bits
// because zoom times width can exceed an int.
void CFullScrWnd::ComputeScrollLimits()
{
    const SIZE client = GetClientSize();
    m_nScrollMaxX = std::max(0, static_cast<int>(static_cast<long long>(m_nZoom) * m_nImageWidth / 100 - client.cx));
    m_nScrollMaxY = std::max(0, static_cast<int>(static_cast<long long>(m_nZoom) * m_nImageHeight / 100 - client.cy));
}

// Moves each edge in a straight line from the start rectangle (step 0) to the client rectangle
// (step 12).
RECT CFullScrWnd::GetAnimationRect(int step) const
{
    RECT client = {0, 0, 0, 0};
    if (m_hWnd) ::GetClientRect(m_hWnd, &client);
    auto edge = [step](LONG start, LONG end) { return static_cast<LONG>(start + (end - start) * step / 12); };
    return {edge(m_rcStart.left, client.left), edge(m_rcStart.top, client.top), edge(m_rcStart.right, client.right),
            edge(m_rcStart.bottom, client.bottom)};
}

// While the animation runs, a tick draws one pair of rectangles and returns, so OnTick, panning
// and zooming wait until it has ended.
void CFullScrWnd::OnIdleTick()
{
    if (m_bClosing || !m_hWnd) return;
    if (m_bAnimate && m_nAnimationStep < 7) {
        HDC dc = ::GetDC(m_hWnd);
        // DrawFocusRect inverts pixels, so drawing the previous pair a second time erases it. Tick
        // 3 erases rectangles 4 and 5, then draws 6 and 7.
        if (m_nAnimationStep > 0) {
            const RECT a = GetAnimationRect(2 * m_nAnimationStep - 2), b = GetAnimationRect(2 * m_nAnimationStep - 1);
            ::DrawFocusRect(dc, &a);
            ::DrawFocusRect(dc, &b);
        }
        const RECT a = GetAnimationRect(2 * m_nAnimationStep), b = GetAnimationRect(2 * m_nAnimationStep + 1);
        ::DrawFocusRect(dc, &a);
        ::DrawFocusRect(dc, &b);
        ::ReleaseDC(m_hWnd, dc);
        // The last pair is not erased by a second drawing; the full repaint covers it.
        if (++m_nAnimationStep == 7) {
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
            ::UpdateWindow(m_hWnd);
        }
        return;
    }
    OnTick();
    if (m_nDisplayMode != 0) return;
    // The first tick only centres the cursor and takes that as the reference, so movement made
    // during the opening does not pan the image.
    if (m_bFirstTick) {
        m_bFirstTick = FALSE;
        m_ptReference = m_ptScreenCentre;
        ::SetCursorPos(m_ptReference.x, m_ptReference.y);
    } else {
        POINT cursor;
        ::GetCursorPos(&cursor);
        if (cursor.x != m_ptReference.x || cursor.y != m_ptReference.y) {
            // only the larger of the two movements pans; the cursor goes back to the reference
            const int dx = cursor.x - m_ptReference.x, dy = cursor.y - m_ptReference.y;
            // A move of 12 across and 5 up scrolls 12 to the right and drops the 5. Putting the
            // cursor back keeps it from running into the screen edge, where movement could no
            // longer be measured.
            if (std::abs(dx) > std::abs(dy)) {
                ScrollTo(m_nScrollX + dx, m_nScrollY);
                m_ptReference = {m_ptScreenCentre.x, m_ptReference.y};
            } else {
                ScrollTo(m_nScrollX, m_nScrollY + dy);
                m_ptReference = {m_ptReference.x, m_ptScreenCentre.y};
            }
            ::SetCursorPos(m_ptReference.x, m_ptReference.y);
        }
    }
    // OnButtonDown makes the first zoom step; a button that stays down adds another on each tick.
    if (m_bLeftHeld)
        ZoomIn();
    else if (m_bRightHeld)
        ZoomOut();
}

// Grows the zoom by a twentieth, or a fifth with Shift, and by at least 1 so that small zooms
// still move: 100 becomes 105 or 120, and 10 becomes 11. The old zoom is stored first because
// ApplyZoom needs it to keep the centre.
void CFullScrWnd::ZoomIn()
{
    if (m_nDisplayMode != 0 || m_nZoom > 4999) return;
    m_nPrevZoom = m_nZoom;
    const int step = std::max(1, ShiftHeld() ? m_nZoom / 5 : m_nZoom / 20);
    m_nZoom = std::min(m_nZoom + step, 5000);
    ApplyZoom();
}

// The counterpart of ZoomIn. The zoom stops at 1 and must not reach 0, because ApplyZoom and
// PaintImage divide by it.
void CFullScrWnd::ZoomOut()
{
    if (m_nDisplayMode != 0 || m_nZoom < 2) return;
    m_nPrevZoom = m_nZoom;
    const int step = std::max(1, ShiftHeld() ? m_nZoom / 5 : m_nZoom / 20);
    m_nZoom = std::max(m_nZoom - step, 1);
    ApplyZoom();
}

// Applies a new m_nZoom while keeping the image point at the middle of the screen. m_nPrevZoom
// carries the old zoom for one call and returns to -1; without it the scroll position is only
// clamped.
void CFullScrWnd::ApplyZoom()
{
    if (m_nDisplayMode != 0) return;
    const SIZE client = GetClientSize();
    long long centreX = 0, centreY = 0;
    const BOOL keepCentre = m_nPrevZoom > 0;
    if (keepCentre) {
        const long long visibleW = static_cast<long long>(client.cx) * 100 / m_nPrevZoom;
        const long long visibleH = static_cast<long long>(client.cy) * 100 / m_nPrevZoom;
        // With a client width of 1000, an image 2000 wide, scroll 500 and a zoom going from 100 to
        // 200, the centre is 500 + 500 = 1000. Below, the visible width is 500, so the new scroll
        // is (1000 - 250) * 2 = 1500. The minimum covers an image narrower than the view.
        centreX = std::min<long long>(m_nImageWidth, visibleW) / 2 + static_cast<long long>(m_nScrollX) * 100 / m_nPrevZoom;
        centreY = std::min<long long>(m_nImageHeight, visibleH) / 2 + static_cast<long long>(m_nScrollY) * 100 / m_nPrevZoom;
    }
    // The limits must follow the new zoom before the positions are clamped to them.
    ComputeScrollLimits();
    if (keepCentre) {
        const long long visibleW = static_cast<long long>(client.cx) * 100 / m_nZoom;
        const long long visibleH = static_cast<long long>(client.cy) * 100 / m_nZoom;
        const long long x = std::max<long long>(0, centreX - std::min<long long>(m_nImageWidth, visibleW) / 2) * m_nZoom / 100;
        const long long y = std::max<long long>(0, centreY - std::min<long long>(m_nImageHeight, visibleH) / 2) * m_nZoom / 100;
        if (m_hWnd) ::SendMessageW(m_hWnd, WM_SETREDRAW, FALSE, 0);
        m_nScrollX = static_cast<int>(std::clamp<long long>(x, 0, m_nScrollMaxX));
        m_nScrollY = static_cast<int>(std::clamp<long long>(y, 0, m_nScrollMaxY));
        m_nPrevZoom = -1;
        if (m_hWnd) ::SendMessageW(m_hWnd, WM_SETREDRAW, TRUE, 0);
    }
    m_nScrollX = std::clamp(m_nScrollX, 0, m_nScrollMaxX);
    m_nScrollY = std::clamp(m_nScrollY, 0, m_nScrollMaxY);
    OnLayoutChanged();
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CFullScrWnd::ScrollTo(int x, int y)
{
    x = std::clamp(x, 0, m_nScrollMaxX);
    y = std::clamp(y, 0, m_nScrollMaxY);
    // The content moves against the scroll direction: going from 100 to 130 gives -30, which
    // shifts the pixels left. At a limit both differences are 0 and nothing is moved.
    const int dx = m_nScrollX - x, dy = m_nScrollY - y;
    m_nScrollX = x;
    m_nScrollY = y;
    // the content moves; only the uncovered strip is painted again
    if ((dx || dy) && m_hWnd) ::ScrollWindowEx(m_hWnd, dx, dy, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
}

// m_bClosing keeps a second request from destroying a window that is already going down.
void CFullScrWnd::Close()
{
    if (m_hWnd && !m_bClosing) DestroyWindow();
}

void CFullScrWnd::OnKey(UINT key)
{
    const int step = ShiftHeld() ? 100 : 10;
    switch (key) {
    case VK_TAB: {
        m_nDisplayMode = (m_nDisplayMode + 1) % 3;
        ::GetCursorPos(&m_ptReference);
        OnLayoutChanged();
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        break;
    }
    case VK_RETURN:
    case VK_ESCAPE: Close(); break;
    case VK_PRIOR:
        // Posted rather than sent, so the main window acts after this handler has returned. The
        // value 1 asks for the previous image and 2 for the next.
        if (CWnd* mainWnd = AfxGetMainWnd()) mainWnd->PostMessage(WM_QV_FULLSCREEN_STEP, 1, 0);
        break;
    case VK_NEXT:
        if (CWnd* mainWnd = AfxGetMainWnd()) mainWnd->PostMessage(WM_QV_FULLSCREEN_STEP, 2, 0);
        break;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        if (m_nDisplayMode == 0) {
            const int dx = key == VK_LEFT ? -step : key == VK_RIGHT ? step : 0;
            const int dy = key == VK_UP ? -step : key == VK_DOWN ? step : 0;
            ScrollTo(m_nScrollX + dx, m_nScrollY + dy);
        }
        break;
    case VK_MULTIPLY:
        if (m_nDisplayMode == 0) {
            // The old zoom is recorded so that the jump to 100 % keeps the centre as well.
            m_nPrevZoom = m_nZoom;
            m_nZoom = 100;
            ApplyZoom();
        }
        break;
    case VK_ADD: ZoomIn(); break;
    case VK_SUBTRACT: ZoomOut(); break;
    default: break;
    }
}

// The held flag is set before the test, so pressing the second button while the first is down
// closes the window. In the fitted modes a single click is enough.
void CFullScrWnd::OnButtonDown(BOOL left)
{
    if (left)
        m_bLeftHeld = TRUE;
    else
        m_bRightHeld = TRUE;
    const BOOL otherHeld = left ? m_bRightHeld : m_bLeftHeld;
    if (m_nDisplayMode != 0 || otherHeld) {
        Close();
        return;
    }
    if (left)
        ZoomIn();
    else
        ZoomOut();
}

void CFullScrWnd::OnAppCommand(int command)
{
    CWnd* mainWnd = AfxGetMainWnd();
    switch (command) {
    case APPCOMMAND_BROWSER_BACKWARD:
    case APPCOMMAND_MEDIA_PREVIOUSTRACK:
        if (mainWnd) mainWnd->PostMessage(WM_QV_FULLSCREEN_STEP, 1, 0);
        break;
    case APPCOMMAND_BROWSER_FORWARD:
    case APPCOMMAND_MEDIA_NEXTTRACK:
        if (mainWnd) mainWnd->PostMessage(WM_QV_FULLSCREEN_STEP, 2, 0);
        break;
    case APPCOMMAND_BROWSER_STOP:
    case APPCOMMAND_MEDIA_STOP: Close(); break;
    default: break;
    }
}

// Realizes the default palette on the main window's DC and repaints this window only when some
// palette entries changed.
void CFullScrWnd::RealizePalette()
{
    CWnd* mainWnd = AfxGetMainWnd();
    if (!mainWnd || !mainWnd->m_hWnd) return;
    HPALETTE palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    HDC dc = ::GetDC(mainWnd->m_hWnd);
    HPALETTE old = ::SelectPalette(dc, palette, TRUE);
    if (::RealizePalette(dc) > 0 && m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
    ::SelectPalette(dc, old, TRUE);
    ::ReleaseDC(mainWnd->m_hWnd, dc);
}

// OnClosing runs first, while the image still exists. An attached image is left alone because the
// document owns it. The main window is told by a posted message, and the cursor gets back its
// visibility and its old position.
void CFullScrWnd::OnDestroyWindow()
{
    OnClosing();
    m_bClosing = TRUE;
    if (!m_bAttachedImage) ReleaseImage();
    if (CWnd* mainWnd = AfxGetMainWnd()) mainWnd->PostMessage(WM_QV_FULLSCREEN_CLOSED, 0, 0);
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    ::ShowCursor(TRUE);
    ::SetCursorPos(m_ptSavedCursor.x, m_ptSavedCursor.y);
}

// Without validation Windows would go on sending WM_PAINT.
void CFullScrWnd::OnPaintWindow()
{
    ::ValidateRect(m_hWnd, nullptr);
}

LRESULT CFullScrWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: OnPaintWindow(); return 0;
    // Reports the background as erased because PaintImage fills the area around the image itself;
    // erasing first would flicker.
    case WM_ERASEBKGND: return TRUE;
    // Returning TRUE here keeps the default handling from setting a cursor shape again.
    case WM_SETCURSOR: return TRUE;
    case WM_CREATE: ::SetCursor(nullptr); break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_ACTIVE || LOWORD(wParam) == WA_CLICKACTIVE) RealizePalette();
        break;
    case 0x400: RealizePalette(); return 0;
    case WM_DESTROY: OnDestroyWindow(); break;
    case WM_LBUTTONDOWN: OnButtonDown(TRUE); return 0;
    case WM_RBUTTONDOWN: OnButtonDown(FALSE); return 0;
    case WM_LBUTTONUP: m_bLeftHeld = FALSE; return 0;
    case WM_RBUTTONUP: m_bRightHeld = FALSE; return 0;
    case WM_LBUTTONDBLCLK: Close(); return 0;
    case WM_KEYDOWN:
        OnKey(static_cast<UINT>(wParam));
        // The key may have closed the window, in which case there is no handle left for the
        // default handling.
        if (!m_hWnd) return 0;
        break;
    case WM_APPCOMMAND: OnAppCommand(GET_APPCOMMAND_LPARAM(lParam)); return 0;
    default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// ------------------------------------------------------------------------------------------- image

CDibFullScrWnd::CDibFullScrWnd(int left, int top, int right, int bottom) : CFullScrWnd(left, top, right, bottom)
{
    m_hDrawDib = DrawDibOpen();
}

CDibFullScrWnd::~CDibFullScrWnd()
{
    // The window has to go here, not in the base destructor: its WM_DESTROY handling calls
    // ReleaseImage, which the base class only declares as pure virtual.
    if (m_hWnd) DestroyWindow();
    if (m_hDrawDib) DrawDibClose(m_hDrawDib);
    if (!m_bAttachedImage) ReleaseImage();
}

// Repeats until an image loads or the user gives up. A file that exists but yields no image leads
// to the same question as a missing one, and m_strPath changes only on success.
BOOL CDibFullScrWnd::LoadImageFile()
{
    ReleaseImage();
    m_pImage = new CDIB;
    CString path = m_strPath;
    for (;;) {
        if (FileExists(path)) {
            m_pImage->Load(path);
            if (!m_pImage->IsEmpty()) {
                m_strPath = path;
                SetImageSize(m_pImage->GetWidth(), m_pImage->GetHeight());
                return TRUE;
            }
        }
        if (!AskLocateMissingFile(path)) break;
    }
    ReleaseImage();
    return FALSE;
}

// m_pImage must be set before CreateFullScreen is called. The mode of the attaching view replaces
// the one the constructor took from the settings.
BOOL CDibFullScrWnd::UseAttachedImage()
{
    if (!m_pImage || m_pImage->IsEmpty()) return FALSE;
    SetImageSize(m_pImage->GetWidth(), m_pImage->GetHeight());
    m_nDisplayMode = m_nAttachingViewMode;
    return TRUE;
}

// Clearing the pointer makes a repeated call harmless, as when the window's end and the destructor
// both release.
void CDibFullScrWnd::ReleaseImage()
{
    delete m_pImage;
    m_pImage = nullptr;
}

void CDibFullScrWnd::OnPaintWindow()
{
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even when nothing is drawn during the animation, since they
    // validate the window.
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    if (!(m_bAnimate && m_nAnimationStep < 6) && m_pImage && !m_pImage->IsEmpty()) PaintImage(dc, ps.rcPaint);
    ::EndPaint(m_hWnd, &ps);
}

void CDibFullScrWnd::PaintImage(HDC dc, const RECT& clip)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    const int cw = client.right, ch = client.bottom;
    const int w = m_nImageWidth, h = m_nImageHeight;
    if (w <= 0 || h <= 0) return;
    HBRUSH background = CreateSolidBrush(AppSettings.fullScreenColor);
    RECT dest, source = {0, 0, w, h};
    if (m_nDisplayMode == 1) {
        // The full width is tried first. On a 1920 x 1080 screen a 1000 x 1000 image would need
        // 1920 rows, so the height becomes 1080, the width 1080 and the left edge 420.
        int dw = cw, dh = static_cast<int>(static_cast<long long>(h) * cw / w);
        if (dh > ch) {
            dh = ch;
            dw = static_cast<int>(static_cast<long long>(w) * ch / h);
        }
        dest = {(cw - dw) / 2, (ch - dh) / 2, (cw - dw) / 2 + dw, (ch - dh) / 2 + dh};
        FillBands(dc, client, dest, background);
    } else if (m_nDisplayMode == 2) {
        dest = client;
    } else {
        const int zw = static_cast<int>(static_cast<long long>(w) * m_nZoom / 100);
        const int zh = static_cast<int>(static_cast<long long>(h) * m_nZoom / 100);
        // The margins centre an image smaller than the screen and are 0 for a larger one, where
        // the scroll position takes over.
        const int ox = std::max(0, (cw - zw) / 2), oy = std::max(0, (ch - zh) / 2);
        const RECT drawn = {ox - m_nScrollX, oy - m_nScrollY, ox - m_nScrollX + zw, oy - m_nScrollY + zh};
        FillBands(dc, client, drawn, background);
        // the part of the image under the update rectangle, one pixel wider (two on the right)
        RECT part = {clip.left + m_nScrollX - ox, clip.top + m_nScrollY - oy, clip.right + m_nScrollX - ox,
                     clip.bottom + m_nScrollY - oy};
        RECT zoomed = {0, 0, zw, zh};
        // An update that touches only the bands needs no image pixels; the brush must still be
        // freed on this way out.
        if (!IntersectRect(&part, &part, &zoomed)) {
            DeleteObject(background);
            return;
        }
        // The source is widened to whole pixels and dest is computed back from it, so partial
        // repaints line up with what is already shown. At 300 %, columns 100 to 200 give source 32
        // to 68 and, before the offsets, dest 96 to 204.
        source.left = std::max(0, static_cast<int>(static_cast<long long>(part.left) * 100 / m_nZoom) - 1);
        source.top = std::max(0, static_cast<int>(static_cast<long long>(part.top) * 100 / m_nZoom) - 1);
        source.right = std::min(w, static_cast<int>(static_cast<long long>(part.right) * 100 / m_nZoom) + 2);
        source.bottom = std::min(h, static_cast<int>(static_cast<long long>(part.bottom) * 100 / m_nZoom) + 1);
        dest.left = static_cast<int>(static_cast<long long>(source.left) * m_nZoom / 100) + ox - m_nScrollX;
        dest.top = static_cast<int>(static_cast<long long>(source.top) * m_nZoom / 100) + oy - m_nScrollY;
        dest.right = static_cast<int>(static_cast<long long>(source.right) * m_nZoom / 100) + ox - m_nScrollX;
        dest.bottom = static_cast<int>(static_cast<long long>(source.bottom) * m_nZoom / 100) + oy - m_nScrollY;
    }
    if (m_pImage->GetBitCount() == 32) {
        // Blending mixes with what is on the screen, so the area is reset first; otherwise each
        // repaint would add to the last.
        FillRect(dc, &dest, background);
        AlphaBlendDibStretched(dc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, m_pImage->m_hDib,
                               source.left, source.top, source.right - source.left, source.bottom - source.top);
    } else {
        DrawDibPart(m_hDrawDib, dc, dest, m_pImage->m_hDib, source, m_bFirstDraw ? 0 : DDF_BACKGROUNDPAL);
        m_bFirstDraw = FALSE;
    }
    DeleteObject(background);
}
