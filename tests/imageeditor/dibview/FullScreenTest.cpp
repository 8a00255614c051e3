// The full-screen window driven with sent key and mouse messages and its per-tick work: the
// opening animation switch, the zoom steps and the centre kept, the display-mode cycle, clicks
// that close, panning along the larger movement, the messages to the main window, the cursor
// given back, the background colour through transparent pixels, a missing file, screenshots.
#include "tests/support/PumpUntil.h"
#include "tests/imageeditor/dibview/DibViewTestSupport.h"
#include "imageeditor/FullScreen.h"

using namespace dibviewtest;

namespace {

// Holds Shift down (in this thread's key state) while it lives.
struct ShiftDown {
    // The key state found at construction, put back whole by the destructor.
    BYTE saved[256];
    // SetKeyboardState changes the table of the calling thread only, which is enough because the
    // tests call the window's methods on that same thread. The other keys keep the state they had.
    ShiftDown()
    {
        GetKeyboardState(saved);
        BYTE keys[256];
        memcpy(keys, saved, 256);
        // The high bit of an entry means that the key is down.
        keys[VK_SHIFT] = 0x80;
        SetKeyboardState(keys);
    }
    ~ShiftDown() { SetKeyboardState(saved); }
};

// A full-screen window over an image of the test; registered as the main window's one.
struct FullScreenFixture : ViewFixture {
    // The window gets only a pointer to this image, in place of loading a file.
    CDIB image;
    // Not deleted by the fixture: after closing, the main window deletes the object once messages
    // are pumped, and from then on this pointer must not be followed.
    CDibFullScrWnd* window = nullptr;
    // Opens the window at once and without animation: the base fixture switches the animation off,
    // and the start rectangle is empty as well.
    explicit FullScreenFixture(int w = 400, int h = 300, int bits = 24, int mode = 0)
    {
        image.SetDib(RampDib(w, h, bits));
        AppSettings.defaultImageSize = mode;
        window = new CDibFullScrWnd(0, 0, 0, 0);
        // Image and mode have to be in place before CreateFullScreen, which gets an empty path and
        // so has no file to load.
        window->m_pImage = &image;
        window->m_nAttachingViewMode = mode;
        // Registered only on success. The base fixture's destructor closes whatever window is
        // registered here.
        if (window->CreateFullScreen(u"")) g_pFullScreenWnd = window;
        PumpMessages(10);
    }
    // Reads the window object, so after a close it may be called only until messages are pumped.
    BOOL Open() const { return window && window->m_hWnd && ::IsWindow(window->m_hWnd); }
    void Key(UINT key) { window->SendMessage(WM_KEYDOWN, key, 0); }
    // The main window's posted messages of one id, taken from the queue (wParam of each).
    std::vector<WPARAM> Posted(UINT message)
    {
        // Taking the messages out also empties the queue, so a call whose result is ignored serves
        // to discard old ones.
        std::vector<WPARAM> found;
        MSG msg;
        while (::PeekMessageW(&msg, main->m_hWnd, message, message, PM_REMOVE)) found.push_back(msg.wParam);
        return found;
    }
};

}  // namespace

// The animation needs both the setting and a start rectangle that is not empty. The first part
// only constructs windows, since m_bAnimate is already decided in the constructor; the second part
// creates a real one and runs it.
TEST(FullScreen, TheAnimationRunsOnlyWhenSwitchedOnAndStartingSomewhere)
{
    ViewFixture f;
    const struct {
        int setting;
        RECT start;
        BOOL animate;
    } cases[] = {
        {0, {10, 10, 50, 50}, FALSE},
        {1, {0, 0, 0, 0}, FALSE},
        {1, {10, 10, 50, 50}, TRUE},
    };
    for (const auto& c : cases) {
        AppSettings.fullScreenAnimation = c.setting;
        CDibFullScrWnd window(c.start.left, c.start.top, c.start.right, c.start.bottom);
        EXPECT_EQ(window.m_bAnimate, c.animate) << c.setting;
    }
    // seven ticks end the animation
    AppSettings.fullScreenAnimation = 1;
    CDIB image;
    image.SetDib(RampDib(40, 40, 24));
    auto* window = new CDibFullScrWnd(100, 100, 140, 140);
    window->m_pImage = &image;
    ASSERT_TRUE(window->CreateFullScreen(u""));
    g_pFullScreenWnd = window;
    // The ticks are made by hand, without the message loop, so the step count is exact.
    for (int i = 0; i < 7; ++i) window->OnIdleTick();
    EXPECT_EQ(window->m_nAnimationStep, 7);
    // The rectangle for 12 is already the whole client area, which is where the animation has to
    // end.
    const RECT last = window->GetAnimationRect(12);
    RECT client;
    window->GetClientRect(&client);
    EXPECT_TRUE(EqualRect(&last, &client));
}

// At 100 a plain step adds 5 and a step with Shift adds 20. From 2 a twentieth is less than one,
// yet the zoom still drops to 1; from 4990 a twentieth would pass 5000, so it stops there.
TEST(FullScreen, ZoomStepsAreAFifthWithShiftAndStopAtOneAndFiveThousand)
{
    FullScreenFixture f;
    ASSERT_TRUE(f.Open());
    const struct {
        int from;
        BOOL in, shift;
        int to;
    } cases[] = {
        {100, TRUE, FALSE, 105}, {100, TRUE, TRUE, 120}, {2, FALSE, FALSE, 1},
        {1, FALSE, FALSE, 1},    {4990, TRUE, FALSE, 5000}, {5000, TRUE, FALSE, 5000},
    };
    for (const auto& c : cases) {
        f.window->m_nZoom = c.from;
        // The inner block ends the life of ShiftDown right after the step, so the next row starts
        // without Shift.
        if (c.shift) {
            ShiftDown shift;
            c.in ? f.window->ZoomIn() : f.window->ZoomOut();
        } else {
            c.in ? f.window->ZoomIn() : f.window->ZoomOut();
        }
        EXPECT_EQ(f.window->m_nZoom, c.to) << c.from;
    }
    // keypad keys zoom too; * goes back to 100
    f.window->m_nZoom = 100;
    // This goes through the window's key handler, unlike the direct calls above.
    f.Key(VK_ADD);
    EXPECT_EQ(f.window->m_nZoom, 105);
    f.Key(VK_MULTIPLY);
    EXPECT_EQ(f.window->m_nZoom, 100);
}

// At zoom 100 in a client 1000 wide, scroll position 700 puts image column 1200 at the centre.
// After a step to 105 that column lies at 1260, so the scroll position must become 760.
TEST(FullScreen, ZoomingKeepsTheImagePointAtTheScreenCentre)
{
    FullScreenFixture f(3000, 2000);
    ASSERT_TRUE(f.Open());
    const SIZE client = f.window->GetClientSize();
    f.window->ScrollTo(700, 500);
    auto centre = [&]() {
        // Scroll position plus half the client, divided by the zoom, gives the image point. This
        // holds only while the image covers the client, since it has no term for the margin of a
        // centred smaller image. 100LL makes the product 64 bits wide.
        return POINT{static_cast<LONG>((f.window->m_nScrollX + client.cx / 2) * 100LL / f.window->m_nZoom),
                     static_cast<LONG>((f.window->m_nScrollY + client.cy / 2) * 100LL / f.window->m_nZoom)};
    };
    const POINT before = centre();
    f.window->ZoomIn();
    f.window->ZoomIn();
    const POINT after = centre();
    // Two zoom steps each round to whole pixels, hence the tolerance of 2.
    EXPECT_NEAR(after.x, before.x, 2);
    EXPECT_NEAR(after.y, before.y, 2);
}

// Three Tabs lead from mode 0 through 1 and 2 back to 0, which the click below needs.
TEST(FullScreen, TabCyclesTheModesAndAClickInTheFittedModesCloses)
{
    FullScreenFixture f;
    ASSERT_TRUE(f.Open());
    std::vector<int> modes;
    for (int i = 0; i < 3; ++i) {
        f.Key(VK_TAB);
        modes.push_back(f.window->m_nDisplayMode);
    }
    EXPECT_EQ(modes, (std::vector<int>{1, 2, 0}));
    // in mode 0 a click zooms in
    f.window->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Pt(5, 5));
    f.window->SendMessage(WM_LBUTTONUP, 0, Pt(5, 5));
    // One step up from 100, so going through the modes has not touched the zoom.
    EXPECT_EQ(f.window->m_nZoom, 105);
    EXPECT_TRUE(f.Open());
    for (int mode : {1, 2}) {
        FullScreenFixture g(400, 300, 24, mode);
        ASSERT_TRUE(g.Open());
        // Pressing the button is enough to close; no release is sent. Mode 1 is tried with the
        // left button and mode 2 with the right.
        g.window->SendMessage(mode == 1 ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, 0, Pt(5, 5));
        // Checked before PumpFor, while the window object still exists.
        EXPECT_FALSE(g.Open()) << mode;
        // the main window deletes the closed window
        EXPECT_TRUE(PumpFor("the main window to delete the closed window", [] { return g_pFullScreenWnd == nullptr; }));
        // The object is gone by now, so the pointer is cleared.
        g.window = nullptr;
    }
}

// On each tick the window compares the cursor with the reference point and scrolls by the larger
// of the two offsets only: (30, 7) moves x from 500 to 530 and leaves y, then (-3, -20) moves y
// from 500 to 480 and leaves x.
TEST(FullScreen, AMostlyHorizontalMovePansOnlyHorizontally)
{
    FullScreenFixture f(4000, 3000);
    ASSERT_TRUE(f.Open());
    f.window->OnIdleTick();   // the first tick puts the cursor on the reference point
    const POINT centre = f.window->m_ptScreenCentre;
    f.window->ScrollTo(500, 500);
    ::SetCursorPos(centre.x + 30, centre.y + 7);
    f.window->OnIdleTick();
    EXPECT_EQ(f.window->m_nScrollX, 530);
    EXPECT_EQ(f.window->m_nScrollY, 500);
    POINT cursor;
    ::GetCursorPos(&cursor);
    // The cursor is put back after each pan, so the next offset counts from the centre again. If
    // it stayed where it was, each further tick would pan by the same amount once more.
    EXPECT_EQ(cursor.x, centre.x);
    EXPECT_EQ(cursor.y, centre.y);
    ::SetCursorPos(centre.x - 3, centre.y - 20);
    f.window->OnIdleTick();
    EXPECT_EQ(f.window->m_nScrollX, 530);
    EXPECT_EQ(f.window->m_nScrollY, 480);
}

// The page keys and the browser commands give the same requests: 1 for the previous image, 2 for
// the next.
TEST(FullScreen, PageKeysAndApplicationCommandsAskTheMainWindowForAnotherImage)
{
    FullScreenFixture f;
    ASSERT_TRUE(f.Open());
    // Discards requests still waiting in the queue, so that the comparison below sees only those
    // made here.
    f.Posted(WM_QV_FULLSCREEN_STEP);
    f.Key(VK_PRIOR);
    f.Key(VK_NEXT);
    // The command stands in the high word of lParam.
    f.window->SendMessage(WM_APPCOMMAND, 0, MAKELPARAM(0, APPCOMMAND_BROWSER_BACKWARD));
    f.window->SendMessage(WM_APPCOMMAND, 0, MAKELPARAM(0, APPCOMMAND_BROWSER_FORWARD));
    // No messages are pumped in between, so the main window has not yet handled the four requests
    // and they are still queued in the order sent.
    EXPECT_EQ(f.Posted(WM_QV_FULLSCREEN_STEP), (std::vector<WPARAM>{1, 2, 1, 2}));
    EXPECT_TRUE(f.Open());
    f.window->SendMessage(WM_APPCOMMAND, 0, MAKELPARAM(0, APPCOMMAND_BROWSER_STOP));
    EXPECT_FALSE(f.Open());
}

// The cursor is placed at (123, 77) before the window opens, moves to the reference point while it
// is shown, and must be back at that place as soon as Esc has been handled.
TEST(FullScreen, ClosingGivesTheCursorBackAndTellsTheMainWindow)
{
    ViewFixture v;
    ::SetCursorPos(123, 77);
    CDIB image;
    image.SetDib(RampDib(64, 64, 24));
    auto* window = new CDibFullScrWnd(0, 0, 0, 0);
    window->m_pImage = &image;
    ASSERT_TRUE(window->CreateFullScreen(u""));
    g_pFullScreenWnd = window;
    POINT cursor;
    ::GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, window->m_ptScreenCentre.x);
    MSG msg;
    // Removes closing messages left by earlier windows, so the one found below must come from this
    // window.
    while (::PeekMessageW(&msg, v.main->m_hWnd, WM_QV_FULLSCREEN_CLOSED, WM_QV_FULLSCREEN_CLOSED, PM_REMOVE)) {
    }
    window->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    ::GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 123);
    EXPECT_EQ(cursor.y, 77);
    // Only looked at and left in the queue: the main window still has to receive it in order to
    // delete the window, which the next check waits for.
    EXPECT_TRUE(::PeekMessageW(&msg, v.main->m_hWnd, WM_QV_FULLSCREEN_CLOSED, WM_QV_FULLSCREEN_CLOSED, PM_NOREMOVE));
    EXPECT_TRUE(PumpFor("the main window to delete the closed window", [] { return g_pFullScreenWnd == nullptr; }));
}

// The colour must show both through the transparent image and in the band around it, so no
// checkerboard is drawn here as it is in the view.
TEST(FullScreen, TransparentPixelsShowTheFullScreenColour)
{
    ViewFixture v;
    AppSettings.fullScreenColor = RGB(0, 128, 0);
    CDIB image;
    image.SetDib(CreateDib(300, 200, 32));   // all transparent
    auto* window = new CDibFullScrWnd(0, 0, 0, 0);
    window->m_pImage = &image;
    ASSERT_TRUE(window->CreateFullScreen(u""));
    g_pFullScreenWnd = window;
    window->UpdateWindow();
    PumpMessages(20);
    // The pixels are read from the screen itself, as the user would see them, so the window has to
    // be painted and in front by now.
    HDC screen = ::GetDC(nullptr);
    const POINT centre = window->m_ptScreenCentre;
    // The centre lies on the 300 x 200 image, the point (2, 2) outside it.
    const COLORREF inside = ::GetPixel(screen, centre.x, centre.y), band = ::GetPixel(screen, 2, 2);
    ::ReleaseDC(nullptr, screen);
    EXPECT_EQ(inside, RGB(0, 128, 0));
    EXPECT_EQ(band, RGB(0, 128, 0));
}

// A failed CreateFullScreen must leave neither a window nor an image behind.
TEST(FullScreen, AMissingFileShowsTheLoadErrorDialogAndNoWindow)
{
    ViewFixture v;
    LocateAnswers locate;
    auto* window = new CDibFullScrWnd(0, 0, 0, 0);
    EXPECT_FALSE(window->CreateFullScreen(TempPath(u"missing-image.png")));
    EXPECT_EQ(LocateAnswers::calls, 1);
    EXPECT_EQ(window->m_hWnd, nullptr);
    EXPECT_EQ(window->m_pImage, nullptr);
    // The window was neither created nor registered, so the main window will not delete it and the
    // test has to.
    delete window;
}

// Best fit sets the view to mode 1, and the full-screen window must start in that mode and not in
// the default one.
TEST(FullScreen, TheViewOpensItsImageFullScreenInItsModeAndScreenshots)
{
    ViewFixture v;
    CDibView* view = v.Open(WriteImage(u"full.bmp", 320, 200, 24));
    ASSERT_NE(view, nullptr);
    Command(view, ID_DIBVIEW_BEST_FIT);
    Command(view, ID_DIBVIEW_FULL_SCREEN);
    ASSERT_NE(g_pFullScreenWnd, nullptr);
    EXPECT_EQ(g_pFullScreenWnd->GetFullScreenDisplayMode(), 1);
    // a second one is refused while one is shown
    IFullScreenWindow* first = g_pFullScreenWnd;
    Command(view, ID_DIBVIEW_FULL_SCREEN);
    EXPECT_EQ(g_pFullScreenWnd, first);
    // keys of the view do nothing meanwhile
    view->SendMessage(WM_KEYDOWN, VK_SPACE, 0);
    const char* names[3] = {"fullscreen_normal", "fullscreen_bestfit", "fullscreen_full"};
    // The handle is kept on its own so that messages can be sent without going through the window
    // object.
    HWND hwnd = g_pFullScreenWnd->GetFullScreenHwnd();
    for (int i = 0; i < 3; ++i) {
        // The name is chosen by the mode in force, not by the loop counter: starting at mode 1,
        // the pictures come in the order best fit, full, normal, and the third Tab returns to mode
        // 1.
        const int mode = g_pFullScreenWnd->GetFullScreenDisplayMode();
        ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        PumpMessages(10);
        RECT rc;
        ::GetWindowRect(hwnd, &rc);
        EXPECT_TRUE(SaveScreenScreenshot(rc, names[mode]));
        ::SendMessageW(hwnd, WM_KEYDOWN, VK_TAB, 0);
    }
    ::SendMessageW(hwnd, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(PumpFor("Return to close the full-screen window", [] { return g_pFullScreenWnd == nullptr; }));
}
