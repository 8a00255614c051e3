// The full-screen window as the main window hosts it: at most one exists at a time. While it
// exists the main window's timer calls OnIdleTick on every tick (instead of its other idle
// work); the window posts WM_QV_FULLSCREEN_CLOSED to the main window when it is destroyed, and
// the main window then deletes the object and clears g_pFullScreenWnd. WM_QV_FULLSCREEN_STEP
// asks for the previous (wParam 1) or next (wParam 2) image of the list it was opened from.
#pragma once
#include <windows.h>

#define WM_QV_FULLSCREEN_CLOSED 0x415
#define WM_QV_FULLSCREEN_STEP 0x416

class IFullScreenWindow {
public:
    virtual ~IFullScreenWindow() = default;
    // The per-tick work (opening animation, panning, zoom while a button is held).
    virtual void OnIdleTick() = 0;
    // The window, null once destroyed.
    virtual HWND GetFullScreenHwnd() const = 0;
    // The display mode (0 zoom and pan, 1 best fit, 2 full window).
    virtual int GetFullScreenDisplayMode() const = 0;
};

// The main window's full-screen window, null when none is shown.
extern IFullScreenWindow* g_pFullScreenWnd;

// The main window's side: the tick while one is shown (TRUE: the tick was taken, skip the
// other idle work) and the closing message (deletes the object).
BOOL FullScreenIdleTick();
void OnFullScreenClosed();
