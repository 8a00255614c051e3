// Packed bitmaps and GDI: DIB sections, device bitmaps, depth conversions, painting and capture.
#include "tests/image/BmpTestUtil.h"
#include "image/DibAccess.h"
#include "image/Surface32.h"
#include <algorithm>

using namespace bmptest;

namespace {

// Packs the colour as 0xRRGGBB, the same order as Pattern, and drops the alpha. A COLORREF keeps
// red in its low byte, so a brush of RGB(220, 20, 30) has to be compared as 0xDC141E.
DWORD DibPixelRgb(HGLOBAL dib, int x, int y)
{
    BYTE r, g, b, a;
    GetDibPixel(dib, x, y, &r, &g, &b, &a);
    return DWORD(r) << 16 | g << 8 | b;
}

// Each channel depends on the position in its own way, so a shifted, flipped or channel-swapped
// copy gives other values. Pattern(8, 5) has red 320 & 0xFF = 0x40, green 150 = 0x96 and blue 117
// = 0x75, which makes 0x409675.
DWORD Pattern(int x, int y) { return DWORD((x * 40) & 0xFF) << 16 | ((y * 30) & 0xFF) << 8 | ((x + y) * 9 & 0xFF); }

}  // namespace

TEST(DibGdi, DibSectionHoldsTheSamePixels)
{
    DibHolder dib(MakePatternDib(7, 5, 32));
    HBITMAP section = DibToDibSection(dib.h);
    ASSERT_TRUE(section != nullptr);
    DIBSECTION ds = {};
    // GetObjectW fills a whole DIBSECTION only for a bitmap that is a DIB section; for a device
    // bitmap it returns the smaller size of BITMAP. The returned size therefore proves the kind of
    // bitmap too.
    ASSERT_EQ(GetObjectW(section, sizeof(ds), &ds), int(sizeof(ds)));
    EXPECT_EQ(ds.dsBmih.biBitCount, 32);
    EXPECT_EQ(ds.dsBmih.biHeight, 5);  // bottom-up like the packed bitmap
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib.h));
    // Rows of 32-bit pixels have no padding, so one comparison of 7 * 5 * 4 = 140 bytes covers the
    // image. Both sides are bottom-up, so no row has to be turned.
    EXPECT_EQ(memcmp(ds.dsBm.bmBits, DibPixels(h), 7 * 5 * 4), 0);
    GlobalUnlock(dib.h);
    DeleteObject(section);
    DibHolder d24(MakePatternDib(7, 5, 24));
    // A 24-bit packed bitmap is refused with null, not converted.
    EXPECT_TRUE(DibToDibSection(d24.h) == nullptr);
}

TEST(DibGdi, WorkingSectionsStartBlackAndDrawEachTime)
{
    // large sections are handed out again after use: each must start as a new one does
    for (const SIZE size : {SIZE{8, 8}, SIZE{600, 400}}) {
        SCOPED_TRACE(size.cx);
        const size_t bytes = static_cast<size_t>(size.cx) * size.cy * 4;
        // The section is destroyed at the end of each round, so the next Create may be given the
        // memory this round has dirtied. A single round could not show a missing clear.
        for (int round = 0; round < 3; ++round) {
            DibSection32 section;
            ASSERT_TRUE(section.Create(size.cx, size.cy));
            ASSERT_EQ(section.Width(), size.cx);
            const BYTE* bits = section.Bits();
            EXPECT_EQ(std::count(bits, bits + bytes, 0), static_cast<std::ptrdiff_t>(bytes));
            // drawing through the DC reaches the bits; the next round must not see it
            ASSERT_TRUE(PatBlt(section.Dc(), 0, 0, size.cx, size.cy, WHITENESS));
            // GDI may batch drawing calls; without the flush the bits could be read before PatBlt
            // has reached them.
            GdiFlush();
            EXPECT_EQ(bits[bytes - 4], 0xFF);
            // Dirties every byte, the fourth of each pixel included, so the zero count of the next
            // round fails if any part is left over.
            memset(section.Bits(), 0x5A, bytes);
        }
    }
}

TEST(DibGdi, BitmapToDibAtItsOwnAndOtherDepths)
{
    HBITMAP section = MakeSection(9, 6, Pattern);
    DibHolder own(BitmapToDib(section, nullptr));
    ASSERT_TRUE(own);
    BITMAPINFOHEADER h = own.Header();
    EXPECT_EQ(h.biBitCount, 24);  // deeper than 8 bits gives 24
    EXPECT_EQ(h.biClrUsed, 0u);
    // A row of 9 pixels takes 27 bytes, rounded up to 28 for DWORD alignment, so six rows give
    // 168.
    EXPECT_EQ(h.biSizeImage, DibStride(9, 24) * 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x) ASSERT_EQ(DibPixelRgb(own.h, x, y), Pattern(x, y)) << x << "," << y;

    DibHolder d32(BitmapToDibAtDepth(section, 32, nullptr));
    ASSERT_TRUE(d32);
    EXPECT_EQ(d32.Header().biBitCount, 32);
    EXPECT_EQ(DibPixelRgb(d32.h, 8, 5), Pattern(8, 5));
    DibHolder d4(BitmapToDibAtDepth(section, 4, nullptr));
    ASSERT_TRUE(d4);
    EXPECT_EQ(d4.Header().biClrUsed, 16u);
    EXPECT_EQ(d4.Header().biClrImportant, 16u);
    DeleteObject(section);

    // a monochrome bitmap stays 1 bit with two table entries
    const WORD rows[2] = {0x00C0, 0x0000};
    // CreateBitmap takes word-aligned rows with the leftmost pixel in the top bit of the first
    // byte. 0x00C0 lies in memory as C0 00, so the first row is 1, 1, 0 and the second is all 0.
    HBITMAP mono = CreateBitmap(3, 2, 1, 1, rows);
    DibHolder d1(BitmapToDib(mono, nullptr));
    ASSERT_TRUE(d1);
    EXPECT_EQ(d1.Header().biBitCount, 1);
    EXPECT_EQ(d1.Header().biClrUsed, 2u);
    EXPECT_EQ(DibPixelRgb(d1.h, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(DibPixelRgb(d1.h, 2, 0), 0u);
    DeleteObject(mono);
    EXPECT_TRUE(BitmapToDib(nullptr, nullptr) == nullptr);
}

TEST(DibGdi, EightBitsByNearestPaletteColour)
{
    // left half near red, right half near blue; the palette holds black, red, blue, red again
    HBITMAP section = MakeSection(4, 2, [](int x, int) { return x < 2 ? 0xF01010u : 0x1010E0u; });
    // RGBQUAD lists blue first, so {0, 0, 255, 0} is red. Entries 1 and 3 are equal, which makes
    // each reddish pixel a tie between them.
    RGBQUAD colors[4] = {{0, 0, 0, 0}, {0, 0, 255, 0}, {255, 0, 0, 0}, {0, 0, 255, 0}};
    HPALETTE palette = CreatePaletteFromColors(colors, 4);
    DibHolder dib(BitmapToDibAtDepth(section, 8, palette));
    ASSERT_TRUE(dib);
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib.h));
    const BYTE* top = DibPixels(h) + DibStride(4, 8);  // stored row 1 is the top row
    EXPECT_EQ(top[0], 1);  // the first of two equally near entries
    EXPECT_EQ(top[3], 2);
    // This is pixel (1, 1): the bottom row is stored first, and x = 1 is still in the red half.
    EXPECT_EQ(DibPixels(h)[1], 1);
    const RGBQUAD* table = reinterpret_cast<RGBQUAD*>(h + 1);
    EXPECT_EQ(table[2].rgbBlue, 255);
    EXPECT_EQ(table[1].rgbRed, 255);
    GlobalUnlock(dib.h);
    DeleteObject(palette);
    DeleteObject(section);
}

TEST(DibGdi, LowDepthConversion)
{
    DibHolder src(CreateDib(4, 1, 24));
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(src.h));
    // The row is 4 * 3 = 12 bytes, so offset 6 is the third pixel. The first two are black only
    // because CreateDib hands out zeroed rows.
    memset(DibPixels(h) + 6, 255, 6);  // black, black, white, white
    GlobalUnlock(src.h);
    DibHolder d1(ConvertDibToLowDepth(src.h, 1));
    ASSERT_TRUE(d1);
    EXPECT_EQ(d1.Header().biBitCount, 1);
    EXPECT_EQ(d1.Header().biClrUsed, 2u);
    EXPECT_EQ(DibPixelRgb(d1.h, 0, 0), 0u);
    EXPECT_EQ(DibPixelRgb(d1.h, 3, 0), 0xFFFFFFu);
    DibHolder d4(ConvertDibToLowDepth(src.h, 4));
    ASSERT_TRUE(d4);
    EXPECT_EQ(d4.Header().biBitCount, 4);
    EXPECT_EQ(DibPixelRgb(d4.h, 3, 0), 0xFFFFFFu);
    EXPECT_TRUE(ConvertDibToLowDepth(src.h, 8) == nullptr);
}

TEST(DibGdi, PaintDibUnscaledAndStretched)
{
    // 100 rows, each row's blue value is its number from the top
    DibHolder dib(CreateDib(4, 100, 24));
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib.h));
    // Row top is stored at 99 - top, rows of 4 * 3 = 12 bytes need no padding, and blue is the
    // first byte of a pixel. Red and green stay 0, so a pixel reads back as its row number.
    for (int top = 0; top < 100; ++top)
        for (int x = 0; x < 4; ++x) DibPixels(h)[(99 - top) * 12 + x * 3] = BYTE(top);
    GlobalUnlock(dib.h);
    HBITMAP target = MakeSection(20, 20, [](int, int) { return 0xFFFFFFu; });
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    // Both rectangles are 4 by 10, so nothing is scaled. The source counts rows from the top of
    // the picture; counting stored rows instead would draw 99, 98 and so on.
    RECT dest = {1, 1, 5, 11}, src = {0, 0, 4, 10};
    EXPECT_GT(PaintDib(dc, &dest, dib.h, &src, nullptr), 0);
    RECT stretched = {10, 0, 18, 20}, src2 = {0, 20, 4, 30};
    EXPECT_GT(PaintDib(dc, &stretched, dib.h, &src2, nullptr), 0);
    EXPECT_EQ(PaintDib(dc, &dest, nullptr, &src, nullptr), 0);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back before
    // the target is read and deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    int w, hh;
    std::vector<DWORD> px = PixelsOf(target, w, hh);
    EXPECT_EQ(px[0], 0xFFFFFFu);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(px[(1 + i) * 20 + 2], DWORD(i)) << i;  // rows 0-9 from the top
    EXPECT_EQ(px[11 * 20 + 2], 0xFFFFFFu);
    EXPECT_EQ(px[0 * 20 + 11], 20u);  // rows 20-29 doubled
    EXPECT_EQ(px[1 * 20 + 11], 20u);
    // Target row 19 comes from source row 20 + 19 / 2 = 29.
    EXPECT_EQ(px[19 * 20 + 17], 29u);
    DeleteObject(target);
}

TEST(DibGdi, CopyBitmapRectCropsAndEnlarges)
{
    HBITMAP src = MakeSection(6, 4, Pattern);
    RECT crop = {2, 1, 5, 3};
    HBITMAP cropped = CopyBitmapRect(src, &crop, RGB(9, 9, 9));
    int w, h;
    std::vector<DWORD> px = PixelsOf(cropped, w, h);
    ASSERT_EQ(w, 3);
    ASSERT_EQ(h, 2);
    EXPECT_EQ(px[0], Pattern(2, 1));
    EXPECT_EQ(px[5], Pattern(4, 2));
    DeleteObject(cropped);

    RECT grow = {-2, -1, 8, 7};  // 10 x 8 canvas, source at (2, 1)
    HBITMAP grown = CopyBitmapRect(src, &grow, RGB(0, 200, 0));
    px = PixelsOf(grown, w, h);
    ASSERT_EQ(w, 10);
    ASSERT_EQ(h, 8);
    EXPECT_EQ(px[0], 0x00C800u);
    EXPECT_EQ(px[1 * 10 + 2], Pattern(0, 0));
    EXPECT_EQ(px[4 * 10 + 7], Pattern(5, 3));
    // The source covers canvas rows 1 to 4, so row 5 is background again.
    EXPECT_EQ(px[5 * 10 + 7], 0x00C800u);
    DeleteObject(grown);

    HBITMAP same = CopyBitmap(src);
    int w2, h2;
    EXPECT_EQ(PixelsOf(same, w2, h2), PixelsOf(src, w, h));
    DeleteObject(same);

    HBITMAP screen = CopyBitmapToScreenFormat(src);
    BITMAP bm = {};
    GetObjectW(screen, sizeof(bm), &bm);
    HDC sdc = GetDC(nullptr);
    EXPECT_EQ(bm.bmBitsPixel, GetDeviceCaps(sdc, BITSPIXEL));
    ReleaseDC(nullptr, sdc);
    EXPECT_EQ(PixelsOf(screen, w2, h2), PixelsOf(src, w, h));
    DeleteObject(screen);

    HBITMAP canvas = MakeSection(8, 8, [](int, int) { return 0u; });
    EXPECT_TRUE(BlitBitmapAt(canvas, src, 1, 2));
    EXPECT_FALSE(BlitBitmapAt(nullptr, src, 0, 0));
    px = PixelsOf(canvas, w, h);
    EXPECT_EQ(px[2 * 8 + 1], Pattern(0, 0));
    // Source pixel (5, 3) moves by (1, 2) to column 6, row 5.
    EXPECT_EQ(px[5 * 8 + 6], Pattern(5, 3));
    EXPECT_EQ(px[0], 0u);
    DeleteObject(canvas);
    DeleteObject(src);
}

namespace {

LRESULT CALLBACK RedProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_ERASEBKGND) {
        RECT r;
        GetClientRect(hwnd, &r);
        HBRUSH b = CreateSolidBrush(RGB(220, 20, 30));
        FillRect(reinterpret_cast<HDC>(wp), &r, b);
        DeleteObject(b);
        // A non-zero result tells Windows that the background is already erased, so nothing is
        // painted over the red.
        return 1;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

TEST(DibGdi, ScreenCapture)
{
    RECT empty = {10, 10, 10, 40};
    EXPECT_TRUE(CopyScreenToBitmap(&empty) == nullptr);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = RedProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = u"DibGdiRed";
    RegisterClassW(&wc);
    // far from where other test programs put their windows: they share the screen, and a window
    // they map later covers this one whatever its z-order, so the capture is tried again after
    // raising the window when something else was drawn there
    const int left = 1180, top = 940;
    HWND hwnd = CreateWindowExW(WS_EX_TOPMOST, u"DibGdiRed", u"", WS_POPUP | WS_VISIBLE, left, top, 50, 30, nullptr,
                                nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(hwnd != nullptr);
    // The area is 20 by 15 and lies wholly inside the 50 by 30 popup, so an uncovered window gives
    // nothing but red.
    RECT area = {left + 5, top + 5, left + 25, top + 20};
    HGLOBAL captured = nullptr;
    for (int attempt = 0; attempt < 5; ++attempt) {
        SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        PumpMessages(200);
        // Each attempt returns a new memory block, so the previous one must be freed before its
        // handle is overwritten.
        if (captured) GlobalFree(captured);
        captured = CaptureScreenRectToDib(&area);
        // A failed capture ends the loop as well, and the assertion below then reports it.
        if (!captured || DibPixelRgb(captured, 5, 5) == 0xDC141Eu) break;
    }
    DibHolder dib(captured);
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib.Header().biWidth, 20);
    EXPECT_EQ(dib.Header().biHeight, 15);
    EXPECT_EQ(DibPixelRgb(dib.h, 5, 5), 0xDC141Eu);
    DestroyWindow(hwnd);
}
