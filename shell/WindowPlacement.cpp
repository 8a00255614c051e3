/*
 * Turns the profile's stored position text and maximised flag into a WINDOWPLACEMENT, and from
 * that gives a creation rectangle or places the window. ReadMainWindowPlacement collects the
 * stored values and the screen metrics and passes them to MainWindowPlacementFrom, which computes
 * from its arguments alone. No state is kept here, so RestoreMainWindowPlacement reads the profile
 * again rather than reusing an earlier result.
 */
#include "shell/WindowPlacement.h"
#include "fx/WinApp.h"
#include "globals/AppSettings.h"

namespace {

// The number at a character position of the text; 0 past its end.
int NumberAt(const CString& text, int at)
{
    if (at >= text.GetLength()) return 0;
    const long long v = ParseSettingNumber(text.GetString() + at);
    // Limiting the value before the cast keeps it inside int, and later sums such as top + 460
    // cannot overflow.
    return v < -1000000 ? -1000000 : v > 1000000 ? 1000000 : static_cast<int>(v);
}

}  // namespace

WINDOWPLACEMENT MainWindowPlacementFrom(const CString& pos, int maximized, int screenWidth, int screenHeight,
                                        int borderX, int borderY)
{
    RECT r;
    if (!pos.IsEmpty()) {
        r.left = NumberAt(pos, 0);
        r.top = NumberAt(pos, 5);
        r.right = NumberAt(pos, 10);
        r.bottom = NumberAt(pos, 15);
        if (r.right < 5) r.right = 5;
        if (r.bottom < 5) r.bottom = 5;
        // On a 1920 x 1080 screen a stored top of 2000 becomes 1075, and a left of 3000 becomes
        // 1915.
        if (r.top > screenHeight - 5) r.top = screenHeight - 5;
        if (r.left > screenWidth - 5) r.left = screenWidth - 5;
    } else {
        r = {5, 5, screenWidth, screenHeight};
    }
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof wp;
    wp.showCmd = maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    wp.flags = maximized ? WPF_RESTORETOMAXIMIZED : 0;
    // With top 100 and bottom 300 the bottom moves to 560; a normal window keeps its 200.
    if (maximized && r.bottom - r.top < 460) r.bottom = r.top + 460;
    wp.ptMinPosition = {0, 0};
    wp.ptMaxPosition = {-borderX, -borderY};
    wp.rcNormalPosition = r;
    return wp;
}

WINDOWPLACEMENT ReadMainWindowPlacement(CWinApp& app)
{
    const CString pos = app.GetProfileString(u"mainwin", u"Pos", u"");
    const int maximized = static_cast<int>(app.GetProfileInt(u"mainwin", u"Maximized", 1));
    return MainWindowPlacementFrom(pos, maximized, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                   GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER));
}

RECT MainWindowCreationRect(const WINDOWPLACEMENT& wp, DWORD style, DWORD exStyle)
{
    if (wp.showCmd != SW_SHOWMAXIMIZED && wp.showCmd != SW_MAXIMIZE) return wp.rcNormalPosition;
    MONITORINFO info = {sizeof info};
    if (!GetMonitorInfoW(MonitorFromRect(&wp.rcNormalPosition, MONITOR_DEFAULTTOPRIMARY), &info))
        return wp.rcNormalPosition;
    // a maximised window covers the work area with its sizing frame, not its caption, outside it
    RECT r = info.rcWork;
    // WS_CAPTION contains WS_BORDER; with that bit gone AdjustWindowRectEx adds the frame but no
    // caption height.
    const DWORD frameStyle = (style & WS_CAPTION) == WS_CAPTION ? style & ~WS_BORDER : style;
    AdjustWindowRectEx(&r, frameStyle, FALSE, exStyle);
    return r;
}

void RestoreMainWindowPlacement(CWinApp& app, HWND mainWindow)
{
    const WINDOWPLACEMENT wp = ReadMainWindowPlacement(app);
    if (mainWindow) SetWindowPlacement(mainWindow, &wp);
}
