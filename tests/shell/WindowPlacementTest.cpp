// The main window's placement from the stored "Pos" and "Maximized".
#include "tests/support/TestSupport.h"
#include "tests/support/TestProfile.h"
#include "shell/WindowPlacement.h"

// Each text holds left, top, right and bottom, and every row is worked out for a screen of 1024 by
// 768. In the second row left and top are pulled back to 5 short of the screen's size, 1024 - 5 =
// 1019 and 768 - 5 = 763, while right and bottom stay as stored. Negative positions are kept, and
// an empty text gives 5, 5 and the screen size.
TEST(WindowPlacement, FromTheStoredValues)
{
    struct Case { const char16_t* pos; int maximized; RECT expected; UINT show; } cases[] = {
        {u"-010 0020 1200 0900", 0, {-10, 20, 1200, 900}, SW_SHOWNORMAL},
        {u"3000 2000 3500 2400", 0, {1019, 763, 3500, 2400}, SW_SHOWNORMAL},
        {u"0010 0020 0400 0320", 1, {10, 20, 400, 480}, SW_SHOWMAXIMIZED},   // 300 high grows to 460
        {u"0010 0020 0400 0900", 1, {10, 20, 400, 900}, SW_SHOWMAXIMIZED},
        {u"0010 0020 0001 0002", 0, {10, 20, 5, 5}, SW_SHOWNORMAL},           // right and bottom at least 5
        {u"0100 02", 0, {100, 2, 5, 5}, SW_SHOWNORMAL},                       // short text: 0 where nothing is left
        {u"", 0, {5, 5, 1024, 768}, SW_SHOWNORMAL},
        {u"", 1, {5, 5, 1024, 768}, SW_SHOWMAXIMIZED},
    };
    for (const Case& c : cases) {
        const WINDOWPLACEMENT wp = MainWindowPlacementFrom(c.pos, c.maximized, 1024, 768, 1, 1);
        const RECT& r = wp.rcNormalPosition;
        EXPECT_EQ(r.left, c.expected.left) << Narrow(c.pos);
        EXPECT_EQ(r.top, c.expected.top) << Narrow(c.pos);
        EXPECT_EQ(r.right, c.expected.right) << Narrow(c.pos);
        EXPECT_EQ(r.bottom, c.expected.bottom) << Narrow(c.pos);
        EXPECT_EQ(wp.showCmd, c.show) << Narrow(c.pos);
        // This flag makes a window that is minimized later come back maximized, so it must go with
        // the stored maximized state only.
        EXPECT_EQ(wp.flags, c.maximized ? static_cast<UINT>(WPF_RESTORETOMAXIMIZED) : 0u);
        EXPECT_EQ(wp.ptMaxPosition.x, -1);
    }
}

TEST(WindowPlacement, RestoresAWindowFromTheProfile)
{
    TestProfileApp profile(u"PlacementTest");
    // The profile has to be filled before the restore call, which takes its values from there.
    profile.app.WriteProfileString(u"mainwin", u"Pos", u"0030 0040 0630 0500");
    profile.app.WriteProfileInt(u"mainwin", u"Maximized", 0);
    // The window starts hidden, as the style lacks WS_VISIBLE, and with another rectangle than the
    // stored one, so the checks below can pass only if the placement was applied.
    HWND window = CreateWindowExW(0, u"STATIC", u"placement", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    RestoreMainWindowPlacement(profile.app, window);
    // GetWindowPlacement needs the length field set before the call.
    WINDOWPLACEMENT wp = {sizeof wp};
    GetWindowPlacement(window, &wp);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(wp.rcNormalPosition.left, 30);
    EXPECT_EQ(wp.rcNormalPosition.top, 40);
    EXPECT_EQ(wp.rcNormalPosition.right, 630);
    EXPECT_EQ(wp.rcNormalPosition.bottom, 500);
    DestroyWindow(window);
}

TEST(WindowPlacement, AWindowMadeWhereItWillBeShownKeepsItsSize)
{
    // the main window is made, hidden, where its placement shows it, so that showing it sizes
    // nothing and its bars are laid out once; restoring it still gives the stored rectangle
    for (int maximized : {0, 1}) {
        // The real screen size is used here because the window is really shown and compared with
        // what Windows makes of it.
        const WINDOWPLACEMENT wp = MainWindowPlacementFrom(u"0030 0040 0630 0500", maximized, GetSystemMetrics(SM_CXSCREEN),
                                                           GetSystemMetrics(SM_CYSCREEN), 1, 1);
        const DWORD style = WS_OVERLAPPEDWINDOW | (maximized ? WS_MAXIMIZE : 0);
        const RECT r = MainWindowCreationRect(wp, style, 0);
        HWND window = CreateWindowExW(0, u"STATIC", u"placement", style, r.left, r.top, r.right - r.left,
                                      r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        RECT made;
        GetWindowRect(window, &made);
        // This also shows the window, through showCmd.
        SetWindowPlacement(window, &wp);
        RECT shown;
        GetWindowRect(window, &shown);
        EXPECT_TRUE(IsWindowVisible(window)) << maximized;
        EXPECT_EQ(IsZoomed(window) ? 1 : 0, maximized);
        // Only the sizes are compared: an unchanged size is what spares the bars a second layout.
        EXPECT_EQ(shown.right - shown.left, made.right - made.left) << maximized;
        EXPECT_EQ(shown.bottom - shown.top, made.bottom - made.top) << maximized;
        if (maximized) {
            MONITORINFO info = {sizeof info};
            GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &info);
            // The frame of a maximized window may reach past the work area, so the edges are
            // compared as bounds and not for equality.
            EXPECT_LE(shown.left, info.rcWork.left);
            EXPECT_GE(shown.right, info.rcWork.right);
            // Brings the window back to its normal rectangle, so that the checks below hold for
            // both rounds.
            ShowWindow(window, SW_RESTORE);
        }
        RECT normal;
        GetWindowRect(window, &normal);
        EXPECT_EQ(normal.left, 30) << maximized;
        EXPECT_EQ(normal.top, 40) << maximized;
        EXPECT_EQ(normal.right, 630) << maximized;
        EXPECT_EQ(normal.bottom, 500) << maximized;
        DestroyWindow(window);
    }
}
