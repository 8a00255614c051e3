// The splash window: its size and place at a display scale, its colours, and what closes it.
#include "tests/support/TestSupport.h"
#include "tests/ui/DialogTestSupport.h"
#include "common/TempFiles.h"
#include "globals/AppGlobals.h"
#include "globals/StartupState.h"
#include "shell/App.h"
#include "shell/AppHooks.h"
#include "shell/Splash.h"

namespace {

// Restores the display scale and closes the splash whatever a test left.
struct SplashScope {
    double scale = g_dpiScale;
    ~SplashScope()
    {
        g_dpiScale = scale;
        if (g_logoWnd.GetSafeHwnd()) g_logoWnd.DestroyWindow();
        g_splashVisible = FALSE;
    }
};

LRESULT CALLBACK KeyTargetProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_KEYDOWN) SetWindowLongPtrW(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(wp));
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

TEST(Splash, ScaledPictureIsCentredOnTheScreen)
{
    SplashScope scope;
    g_dpiScale = 1.0;
    ASSERT_TRUE(BuildSplashPicture());
    const int width96 = g_logoWnd.m_pictureWidth, height96 = g_logoWnd.m_pictureHeight;
    ASSERT_GT(width96, 0);
    g_dpiScale = 1.5;
    // a second creation in the same run reuses the class
    ASSERT_TRUE(BuildSplashPicture());
    EXPECT_EQ(g_logoWnd.m_pictureWidth, static_cast<int>(width96 * 1.5));
    EXPECT_EQ(g_logoWnd.m_pictureHeight, static_cast<int>(height96 * 1.5));
    RECT r = {};
    GetWindowRect(g_logoWnd.m_hWnd, &r);
    HDC screen = GetDC(nullptr);
    const int sw = GetDeviceCaps(screen, HORZRES), sh = GetDeviceCaps(screen, VERTRES);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(r.right - r.left, g_logoWnd.m_pictureWidth);
    EXPECT_EQ(r.bottom - r.top, g_logoWnd.m_pictureHeight);
    EXPECT_EQ(r.left, (sw - g_logoWnd.m_pictureWidth) / 2);
    EXPECT_EQ(r.top, (sh - g_logoWnd.m_pictureHeight) / 2);
    EXPECT_TRUE(GetWindowLongW(g_logoWnd.m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_FALSE(IsWindowVisible(g_logoWnd.m_hWnd));   // the caller shows it
}

TEST(Splash, TransparentPartsShowTheBackdropInsideTheOutline)
{
    SplashScope scope;
    g_dpiScale = 1.0;
    ASSERT_TRUE(ShowSplashWindow());
    ASSERT_TRUE(IsWindowVisible(g_logoWnd.m_hWnd));
    ClientPixels shot;
    // as the screen shows it
    RedrawWindow(g_logoWnd.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT r = {};
    GetWindowRect(g_logoWnd.m_hWnd, &r);
    HDC screen = GetDC(nullptr);
    ASSERT_TRUE(CapturePixels(r.right - r.left, r.bottom - r.top,
                              [&](HDC mem) { return BitBlt(mem, 0, 0, r.right - r.left, r.bottom - r.top, screen, r.left, r.top, SRCCOPY) != FALSE; },
                              shot));
    ReleaseDC(nullptr, screen);
    SaveScreenScreenshot(r, "splash");
    const int w = shot.width, h = shot.height;
    // the outline on every edge
    for (POINT p : {POINT{0, 0}, POINT{w - 1, h - 1}, POINT{w / 2, 0}, POINT{0, h / 2}})
        EXPECT_EQ(shot.At(p.x, p.y), 0x323232u) << p.x << "," << p.y;
    // the picture's transparent margin and corners show the backdrop 0xFAF9F8 (red F8, blue FA)
    for (POINT p : {POINT{5, 5}, POINT{w - 6, h / 2}, POINT{w / 2, h - 6}})
        EXPECT_EQ(shot.At(p.x, p.y), 0xF8F9FAu) << p.x << "," << p.y;
    // and the picture itself is there: its blue band
    EXPECT_EQ(shot.At(w / 2, h * 230 / 300), 0x2F5F9Eu);
}

TEST(Splash, KeyPressClosesItAndStillReachesTheProgram)
{
    SplashScope scope;
    g_dpiScale = 1.0;
    const CString work = g_workFolder;
    {
        // the application's message filter sees every message before its window does
        CQvApp app;
        ChooseWorkFolder(&work, 1);   // the application object chose the program's own
        const ShellHooks savedHooks = g_shellHooks;
        InstallSplashHooks();
        WNDCLASSW wc = {};
        wc.lpfnWndProc = KeyTargetProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = u"SplashKeyTarget";
        RegisterClassW(&wc);
        HWND target = CreateWindowExW(0, wc.lpszClassName, u"", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                      wc.hInstance, nullptr);
        ASSERT_TRUE(target);
        g_shellHooks.showSplash();
        g_splashVisible = TRUE;   // as start-up does after showing it
        HWND splash = g_logoWnd.m_hWnd;
        ASSERT_TRUE(IsWindow(splash));
        auto pump = [] {
            MSG peek;
            while (PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE) && AfxPumpMessage()) {
            }
        };

        // moving the mouse and timer ticks leave it up
        PostMessageW(target, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        PostMessageW(target, WM_TIMER, 7, 0);
        pump();
        EXPECT_TRUE(IsWindow(splash));
        EXPECT_TRUE(g_splashVisible);

        PostMessageW(target, WM_KEYDOWN, VK_SPACE, 0x00390001);
        pump();
        EXPECT_FALSE(IsWindow(splash));
        EXPECT_FALSE(g_splashVisible);
        EXPECT_EQ(GetWindowLongPtrW(target, GWLP_USERDATA), VK_SPACE);
        DestroyWindow(target);

        g_shellHooks = savedHooks;
    }
    ChooseWorkFolder(&work, 1);
}

TEST(Splash, DestroyingItTwiceIsHarmless)
{
    SplashScope scope;
    g_dpiScale = 1.0;
    ASSERT_TRUE(ShowSplashWindow());
    DestroySplashWindow();
    EXPECT_FALSE(g_logoWnd.GetSafeHwnd());
    DestroySplashWindow();
    // and a new one can be made in the same run
    EXPECT_TRUE(ShowSplashWindow());
}
