/*
 * Builds one topmost picture window from an SVG resource, shows it and takes it down again, with
 * the shell reaching it through two hooks. BuildSplashPicture prepares the window class, then the
 * picture, then the window, because the window takes its size from the picture. OnPaint afterwards
 * only copies the finished pixels and draws the outline.
 */
#include "shell/Splash.h"
#include "common/DrawPrimitives.h"
#include "globals/AppGlobals.h"
#include "shell/AppHooks.h"
#include "image/AlphaMask.h"
#include "image/PackedDib.h"
#include "image/codecs/SvgRender.h"
#include "resources/splash_ids.h"

CLogoWnd g_logoWnd;

namespace {

// The class name, registered once per run; empty until the first creation.
CString g_splashClassName;

}  // namespace

BEGIN_MESSAGE_MAP(CLogoWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

BOOL CLogoWnd::BuildSplashPicture()
{
    if (g_splashClassName.IsEmpty()) {
        // The hollow brush erases nothing, so OnPaint has to cover the whole client area itself.
        LPCWSTR name = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW),
                                           static_cast<HBRUSH>(::GetStockObject(HOLLOW_BRUSH)), nullptr);
        if (name) g_splashClassName = name;
    }
    if (g_splashClassName.IsEmpty()) return FALSE;

    HGLOBAL picture = LoadSvgResourceToDib(u"" IDR_SPLASH_NAME, g_dpiScale);
    if (!picture) return FALSE;
    m_picture.SetDib(picture);
    if (m_picture.GetBitCount() == 32) {
        // the transparent parts take the backdrop colour once, so that painting needs no blending
        m_picture.ConvertTo24Bits(kSplashBackdrop);
        // Back to 32 bits after the flattening; when this conversion fails, the 24-bit picture
        // stays in use.
        if (HGLOBAL opaque = ConvertDibTo32BitsWithTransparency(m_picture.m_hDib, kTransparencyKeep, 0))
            m_picture.SetDib(opaque);
    }
    m_pictureWidth = m_picture.GetWidth();
    m_pictureHeight = m_picture.GetHeight();

    HDC screen = ::GetDC(nullptr);
    const int screenWidth = ::GetDeviceCaps(screen, HORZRES);
    const int screenHeight = ::GetDeviceCaps(screen, VERTRES);
    ::ReleaseDC(nullptr, screen);

    // The object holds one window handle, so a window from an earlier call goes first.
    if (m_hWnd) DestroyWindow();
    // Centred: a 600 pixel wide picture on a 1920 pixel wide screen starts at (1920 - 600) / 2 =
    // 660.
    return CreateEx(WS_EX_TOPMOST, g_splashClassName, u"", WS_POPUP, (screenWidth - m_pictureWidth) / 2,
                    (screenHeight - m_pictureHeight) / 2, m_pictureWidth, m_pictureHeight, nullptr, nullptr);
}

int CLogoWnd::OnCreate(LPCREATESTRUCTW)
{
    // Only -1 makes the creation fail.
    return Default() == -1 ? -1 : 0;
}

void CLogoWnd::OnPaint()
{
    CPaintDC dc(this);
    HDC hdc = dc.GetSafeHdc();
    CRect client;
    GetClientRect(&client);
    if (m_picture.IsEmpty()) {
        FillSolidRect(hdc, client, 0xC0C0C0);
        return;
    }
    const RECT box = {0, 0, m_pictureWidth, m_pictureHeight};
    HPALETTE palette = static_cast<HPALETTE>(m_picture.m_palette.GetSafeHandle());
    PaintDib(hdc, &box, m_picture.m_hDib, &box, palette);
    FrameSolidRect(hdc, box, kSplashOutline);
}

void CLogoWnd::OnClose()
{
    // the last picture is shown complete before the window goes
    InvalidateRect(nullptr, FALSE);
    // Paints synchronously, before Default() lets WM_CLOSE destroy the window.
    UpdateWindow();
    Default();
}

BOOL BuildSplashPicture()
{
    return g_logoWnd.BuildSplashPicture();
}

BOOL ShowSplashWindow()
{
    if (!BuildSplashPicture()) return FALSE;
    g_logoWnd.ShowWindow(SW_SHOW);
    g_logoWnd.UpdateWindow();
    return TRUE;
}

void DestroySplashWindow()
{
    if (g_logoWnd.GetSafeHwnd()) g_logoWnd.DestroyWindow();
}

void InstallSplashHooks()
{
    g_shellHooks.showSplash = ShowSplashWindow;
    g_shellHooks.closeSplash = DestroySplashWindow;
}
