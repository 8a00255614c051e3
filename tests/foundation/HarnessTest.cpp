// The test harness itself: program resources are linked in, windows can be captured.
#include "tests/support/TestSupport.h"
#include "common/ProductInfo.h"
#include "resources/resource.h"

// Checks that the test executable itself carries the string and icon resources, and that a
// window's painting can be read back as pixels and as a picture file. The window test registers a
// class drawn by PaintProc, pumps messages so that the painting takes place, and only then
// compares pixels and saves the picture.
TEST(Harness, ProgramResourcesAreLinked)
{
    WCHAR buf[64] = {};
    ASSERT_GT(LoadStringW(GetModuleHandleW(nullptr), IDS_PRODUCT_NAME, buf, 64), 0);
    EXPECT_EQ(u16(buf), u16(u"Quelvar Orvanta"));
    EXPECT_TRUE(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_ORVANTA)) != nullptr);
}

static LRESULT CALLBACK PaintProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_PAINT || m == WM_PRINTCLIENT) {
        PAINTSTRUCT ps;
        // WM_PRINTCLIENT brings its device context in wParam. Only WM_PAINT takes the BeginPaint
        // and EndPaint pair, which also validates the window so that the message does not come
        // again.
        HDC dc = m == WM_PAINT ? BeginPaint(h, &ps) : reinterpret_cast<HDC>(w);
        RECT r = {0, 0, 40, 30};
        HBRUSH b = CreateSolidBrush(RGB(200, 30, 10));
        FillRect(dc, &r, b);
        DeleteObject(b);
        if (m == WM_PAINT) EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

TEST(Harness, WindowPixelsAndScreenshot)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = PaintProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = u"HarnessPaint";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClassW(&wc);
    HWND h = CreateWindowExW(0, u"HarnessPaint", u"paint", WS_POPUP | WS_VISIBLE, 10, 10, 80, 60, nullptr,
                             nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(h != nullptr);
    PumpMessages(50);
    int w = 0, hh = 0;
    std::vector<DWORD> px;
    ASSERT_TRUE(CaptureWindowPixels(h, w, hh, px));
    EXPECT_EQ(w, 80);
    // RGB(200, 30, 10) reads back as 0xC81E0A: red is in the high byte, unlike in a COLORREF.
    // Point (5, 5) lies inside the 40 x 30 rectangle, point (70, 50) on the white background.
    EXPECT_EQ(px[5 * w + 5], 0xC81E0Au);
    EXPECT_EQ(px[50 * w + 70], 0xFFFFFFu);
    ASSERT_TRUE(SaveWindowScreenshot(h, "harness_paint"));
    EXPECT_TRUE(FileExists(BuildPath(u"screenshots\\harness_paint.png")));
    DestroyWindow(h);
}
