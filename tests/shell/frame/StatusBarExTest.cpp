// The status bar's owner-drawn panes: image and text, progress gauge, plain text, and the
// fallback images when the picture strip is missing.
#include "tests/support/TestProfile.h"
#include "tests/support/TestSupport.h"
#include "shell/frame/StatusBarEx.h"
#include "common/DisplayScale.h"
#include "fx/FrameWnd.h"
#include "globals/AppGlobals.h"
#include "image/Composite.h"

namespace {

const int kPaneWidth = 120;
const int kPanes = 6;

// A frame with the status bar: six owner-drawn panes of 120 pixels.
struct StatusWindow {
    TestProfileApp profile{u"StatusBarExTest"};
    CFrameWnd* frame = new CFrameWnd;
    CStatusBarEx bar;
    BOOL Make()
    {
        if (!frame->Create(nullptr, u"Status", WS_OVERLAPPEDWINDOW, CRect(40, 40, 840, 240))) return FALSE;
        if (!bar.Create(frame)) return FALSE;
        const UINT ids[kPanes] = {0, 0, 0, 0, 0, 0};
        bar.SetIndicators(ids, kPanes);
        for (int i = 0; i < kPanes; ++i) bar.SetPaneInfo(i, 0, SBPS_OWNERDRAW | SBPS_NOBORDERS, kPaneWidth);
        frame->RecalcLayout();
        frame->ShowWindow(SW_SHOWNOACTIVATE);
        frame->UpdateWindow();
        PumpMessages(30);
        return TRUE;
    }
    ~StatusWindow()
    {
        if (bar.m_hWnd) bar.DestroyWindow();
        if (frame->m_hWnd) frame->DestroyWindow();
    }
    void SetTexts(std::initializer_list<const char16_t*> texts)
    {
        int i = 0;
        for (const char16_t* t : texts) bar.SetPaneText(i++, t);
        bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        PumpMessages(30);
    }
    CRect Pane(int i) const
    {
        CRect rc;
        bar.GetItemRect(i, &rc);
        return rc;
    }
};

// Pixels that differ from the bar face inside rc of the bar's client area.
int CountInk(HWND bar, const CRect& rc)
{
    HDC dc = GetDC(bar);
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            if (GetPixel(dc, x, y) != ThemeColors.clrBarBack) ++n;
    ReleaseDC(bar, dc);
    return n;
}

// The pane image `image` drawn over the bar face, compared with the bar at (x, y).
int ImageDifferences(HWND bar, int x, int y, int image)
{
    const int size = g_statusImageSize;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, size, size);
    HGDIOBJ old = SelectObject(mem, bmp);
    RECT all = {0, 0, size, size};
    HBRUSH brush = CreateSolidBrush(ThemeColors.clrBarBack);
    FillRect(mem, &all, brush);
    DeleteObject(brush);
    AlphaBlendDib(mem, 0, 0, size, size, g_statusImages, image * size, 0, size, size, 255);
    HDC dc = GetDC(bar);
    int n = 0;
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i)
            if (GetPixel(dc, x + i, y + j) != GetPixel(mem, i, j)) ++n;
    ReleaseDC(bar, dc);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return n;
}

// Counts the WM_PAINT messages of a window into the int its data points to.
LRESULT CALLBACK CountPaints(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    if (message == WM_PAINT) ++*reinterpret_cast<int*>(data);
    return DefSubclassProc(hWnd, message, wParam, lParam);
}

}  // namespace

TEST(StatusBarEx, AChangedPaneStyleGivesTheControlThatPaneAlone)
{
    StatusWindow w;
    ASSERT_TRUE(w.Make());
    w.SetTexts({u"zero", u"one", u"two", u"three", u"four", u"five"});
    int paints = 0;
    ASSERT_TRUE(::SetWindowSubclass(w.bar.m_hWnd, CountPaints, 1, reinterpret_cast<DWORD_PTR>(&paints)));
    // the control paints itself for every owner-drawn pane it is given: all six panes given
    // again made six paintings for one pane greyed by the idle update
    const UINT style = w.bar.GetPaneStyle(2);
    w.bar.SetPaneStyle(2, style | SBPS_DISABLED);
    EXPECT_LE(paints, 1);
    EXPECT_EQ(w.bar.GetPaneStyle(2), style | SBPS_DISABLED);
    // the panes given nothing new keep what they show
    w.bar.SetPaneStyle(2, style);
    w.bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    for (int i = 0; i < kPanes; ++i) EXPECT_GT(CountInk(w.bar.m_hWnd, w.Pane(i)), 0) << "pane " << i;
    ::RemoveWindowSubclass(w.bar.m_hWnd, CountPaints, 1);
}

TEST(StatusBarEx, PaneKindsByTheirPrefix)
{
    StatusWindow w;
    ASSERT_TRUE(w.Make());
    ASSERT_NE(g_statusImages, nullptr);
    EXPECT_EQ(g_statusImageSize, 13);
    EXPECT_FALSE(GetWindowLongW(w.bar.m_hWnd, GWL_STYLE) & SBARS_SIZEGRIP);
    w.SetTexts({u"@0  12,7", u"@3 ", u"%50", u"%0", u"%100", u"Ready"});
    const HWND bar = w.bar.m_hWnd;
    const int textX = ScaleByDpi(16);

    // "@0  12,7": image 0 at (left + 2, top + 1), the text from left + s(16), nothing between
    const CRect p0 = w.Pane(0);
    EXPECT_EQ(ImageDifferences(bar, p0.left + 2, p0.top + 1, 0), 0);
    EXPECT_EQ(CountInk(bar, CRect(p0.left + 2 + 13, p0.top, p0.left + textX, p0.bottom)), 0);
    EXPECT_GT(CountInk(bar, CRect(p0.left + textX, p0.top, p0.left + textX + 30, p0.bottom)), 10);
    EXPECT_EQ(CountInk(bar, CRect(p0.left + textX + 40, p0.top, p0.right, p0.bottom)), 0);

    // "@3 ": only the image
    const CRect p1 = w.Pane(1);
    EXPECT_EQ(ImageDifferences(bar, p1.left + 2, p1.top + 1, 3), 0);
    EXPECT_GT(CountInk(bar, CRect(p1.left + 2, p1.top + 1, p1.left + 15, p1.top + 14)), 5);
    EXPECT_EQ(CountInk(bar, CRect(p1.left + 2 + 13, p1.top, p1.right, p1.bottom)), 0);

    // "%50": half of the pane shrunk by 3 (rounded down) in the accent colour, the rest face
    const CRect p2 = w.Pane(2);
    CRect gauge = p2;
    gauge.DeflateRect(3, 3);
    const int filled = gauge.Width() * 50 / 100;
    HDC dc = GetDC(bar);
    const int y = gauge.top + gauge.Height() / 2;
    EXPECT_EQ(GetPixel(dc, gauge.left, y), ThemeColors.clrAccent);
    EXPECT_EQ(GetPixel(dc, gauge.left + filled - 1, y), ThemeColors.clrAccent);
    EXPECT_NE(GetPixel(dc, gauge.left + filled + 1, y), ThemeColors.clrAccent);
    EXPECT_NE(GetPixel(dc, gauge.left - 1, y), ThemeColors.clrAccent);
    EXPECT_NE(GetPixel(dc, gauge.left, gauge.top - 1), ThemeColors.clrAccent);
    ReleaseDC(bar, dc);

    // "%0" and "%100": empty panes
    EXPECT_EQ(CountInk(bar, w.Pane(3)), 0);
    EXPECT_EQ(CountInk(bar, w.Pane(4)), 0);
    // plain text from left + 2
    const CRect p5 = w.Pane(5);
    EXPECT_GT(CountInk(bar, CRect(p5.left + 2, p5.top, p5.left + 14, p5.bottom)), 5);
    EXPECT_EQ(CountInk(bar, CRect(p5.left, p5.top, p5.left + 2, p5.bottom)), 0);
    SaveWindowScreenshot(bar, "statusbar_panes");

    // an image number outside the strip draws no image; the text still follows
    w.SetTexts({u"@7  x", u"@", u"%-5", u"%", u"   ", u""});
    EXPECT_EQ(CountInk(bar, CRect(p0.left, p0.top, p0.left + textX, p0.bottom)), 0);
    EXPECT_GT(CountInk(bar, CRect(p0.left + textX, p0.top, p0.right, p0.bottom)), 3);
    for (int i = 1; i < kPanes; ++i) EXPECT_EQ(CountInk(bar, w.Pane(i)), 0) << i;
}

// A text longer than its pane ends in an ellipsis inside the pane: the last few inked columns
// hold dots on the baseline, not the upper part of a letter cut by the pane's edge.
TEST(StatusBarEx, ATextLongerThanItsPaneEndsInAnEllipsis)
{
    StatusWindow w;
    ASSERT_TRUE(w.Make());
    w.SetTexts({u"320x240 - RGB/A - 32 BPP - 72 PPI", u"@1  320x240 - RGB/A - 32 BPP - 72 PPI", u"Ready"});
    const HWND bar = w.bar.m_hWnd;
    SaveWindowScreenshot(bar, "statusbar_long_texts");
    for (int pane : {0, 1}) {
        SCOPED_TRACE(pane);
        const CRect p = w.Pane(pane);
        HDC dc = GetDC(bar);
        int lastInk = -1;
        for (int x = p.right - 1; x >= p.left && lastInk < 0; --x)
            for (int y = p.top; y < p.bottom; ++y)
                if (GetPixel(dc, x, y) != ThemeColors.clrBarBack) {
                    lastInk = x;
                    break;
                }
        ASSERT_GT(lastInk, p.left + p.Width() / 2);
        int inkRows = 0;
        for (int y = p.top; y < p.bottom; ++y)
            for (int x = lastInk - 6; x <= lastInk; ++x)
                if (GetPixel(dc, x, y) != ThemeColors.clrBarBack) {
                    ++inkRows;
                    break;
                }
        ReleaseDC(bar, dc);
        EXPECT_LE(inkRows, 2) << "the text is cut at the pane's edge";
        EXPECT_GE(inkRows, 1);
    }
    // a text that fits is drawn whole, as before
    const CRect p2 = w.Pane(2);
    EXPECT_GT(CountInk(bar, CRect(p2.left + 2, p2.top, p2.left + 14, p2.bottom)), 5);
}

TEST(StatusBarEx, FallbackImagesWhenTheStripIsMissing)
{
    StatusWindow w;
    ASSERT_TRUE(w.Make());
    ASSERT_NE(w.bar.m_bmpFallback.m_hObject, nullptr);
    LoadStatusBarImages(u"NO_SUCH_STATUS_STRIP");
    ASSERT_EQ(g_statusImages, nullptr);
    w.SetTexts({u"@0  12,7", u"@3 ", u"", u"", u"", u""});
    const HWND bar = w.bar.m_hWnd;
    for (int pane : {0, 1}) {
        const CRect p = w.Pane(pane);
        EXPECT_GT(CountInk(bar, CRect(p.left + 2, p.top + 1, p.left + 15, p.top + 14)), 5) << pane;
        EXPECT_EQ(CountInk(bar, CRect(p.left, p.top, p.left + 2, p.bottom)), 0) << pane;
    }
    // the fallback images differ from each other
    HDC dc = GetDC(bar);
    int differing = 0;
    const CRect a = w.Pane(0), b = w.Pane(1);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x)
            if (GetPixel(dc, a.left + 2 + x, a.top + 1 + y) != GetPixel(dc, b.left + 2 + x, b.top + 1 + y)) ++differing;
    ReleaseDC(bar, dc);
    EXPECT_GT(differing, 5);
    SaveWindowScreenshot(bar, "statusbar_fallback");
    LoadStatusBarImages();
}
