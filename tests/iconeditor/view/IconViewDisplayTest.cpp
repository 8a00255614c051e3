// The icon editor view's display: zoom fitting and centring, the zoomed picture with its
// checkerboard, grid and selection frame, the zoom buffer, and the desktop grid.
#include "tests/iconeditor/view/IconViewTestSupport.h"
#include "common/DesktopGrid.h"
#include "common/DrawPrimitives.h"

using namespace iconviewtest;

namespace {

constexpr uint32_t kOpaqueRed = 0xFFFF0000;
constexpr uint32_t kTransparent = 0x00000000;

// A 16 x 16 fixture: opaque red except a transparent 4 x 4 block at (0, 0) and a blue pixel at
// (15, 15).
uint32_t FixturePixel(int x, int y)
{
    if (x < 4 && y < 4) return kTransparent;
    if (x == 15 && y == 15) return 0xFF0000FF;
    return kOpaqueRed;
}

// The view's picture of a format drawn at the zoom into a DIB, offset (10, 10), no selection.
ClientPixels DrawFormat(CIconView* view, int zoom)
{
    CIconObject* f = view->GetCurrentFormat();
    view->m_nZoom = zoom;
    view->m_ptOffset = CPoint(10, 10);
    return Render(f->m_nWidth * zoom + 20, f->m_nHeight * zoom + 20, [&](HDC dc) {
        view->DrawZoomedImage(CDC::FromHandle(dc), &f->m_bmColor, &f->m_bmMask, nullptr, nullptr);
    });
}

}  // namespace

TEST(IconViewZoom, FitCentreAndClientToImage)
{
    struct {
        int cx, cy, width, zoom;
    } const fits[] = {
        {400, 300, 256, 1}, {400, 300, 16, 17}, {1200, 900, 16, 30}, {700, 500, 32, 15}, {30, 30, 256, 1},
    };
    for (const auto& c : fits) EXPECT_EQ(FitIconZoom(c.cx, c.cy, c.width), c.zoom) << c.cx << "x" << c.cy << " " << c.width;

    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    CIconView* view = fx.Open(kIcon, {MakeSolidFormat(32, 16, kOpaqueRed)}, 400, 300);
    ASSERT_TRUE(view);
    CRect client;
    view->GetClientRect(&client);
    view->m_nZoom = 4;
    view->CenterImage();
    EXPECT_EQ(view->m_ptOffset.x, (client.Width() - 64) / 2);
    EXPECT_EQ(view->m_ptOffset.y, (client.Height() - 64) / 2);
    view->m_nZoom = 30;   // wider than the client: the offset stays 10
    view->CenterImage();
    EXPECT_EQ(view->m_ptOffset, CPoint(10, 10));

    CPoint pixel;
    EXPECT_FALSE(view->ClientToImage(CPoint(9, 15), pixel));   // one screen pixel left of the image
    EXPECT_EQ(pixel.x, 0);
    EXPECT_TRUE(view->ClientToImage(CPoint(10 + 30 * 3 + 29, 10 + 30 * 2), pixel));
    EXPECT_EQ(pixel, CPoint(3 * 30, 2 * 30));
    EXPECT_FALSE(view->ClientToImage(CPoint(10 + 30 * 16, 12), pixel));
    EXPECT_EQ(pixel.x, 15 * 30);
}

TEST(IconViewDraw, CheckerboardUnderTransparentPixelsForAlphaAndMaskFormats)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    AppSettings.gridStyle = 1;
    for (int depth : {32, 4}) {
        CIconView* view = fx.Open(kIcon, {MakeFormat(depth, 16, 16, FixturePixel)});
        ASSERT_TRUE(view);
        view->m_bShowGrid = 0;
        const ClientPixels p = DrawFormat(view, 8);
        // the checkerboard tile shows where the picture is transparent, tiled from the corner
        ClientPixels tile = Render(64, 64, [](HDC dc) {
            SelectedBitmap t(g_transparentBackground, dc);
            BitBlt(dc, 0, 0, 64, 64, t.dc(), 0, 0, SRCCOPY);
        });
        for (int y = 0; y < 32; y += 5)
            for (int x = 0; x < 32; x += 5) EXPECT_EQ(p.At(10 + x, 10 + y), tile.At(x, y)) << depth << " at " << x << "," << y;
        EXPECT_EQ(p.At(10 + 40, 10 + 40), 0xFF0000u) << depth;
        EXPECT_EQ(p.At(10 + 15 * 8 + 3, 10 + 15 * 8 + 3), 0x0000FFu) << depth;
        // without the grid the closing lines are in the background colour
        EXPECT_EQ(p.At(10 + 128, 50), ToRgb(AppSettings.backgroundColor)) << depth;
    }
}

TEST(IconViewDraw, CheckerboardAndPixelsAcrossManyTilesOfAWholeAndAPartialRepaint)
{
    // a format of odd size, clear but for an opaque band, larger than several checkerboard tiles:
    // wherever it is clear the tile shows repeated from the image's corner, across whole tiles
    // and cut ones, both when the whole image is drawn and when an area starting inside a tile is
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    const int W = 203, H = 157, z = 3;
    auto pixel = [](int x, int y) -> uint32_t { return x >= 150 && x < 160 ? 0xFF000000u | (y & 255) << 8 | 0x30 : kTransparent; };
    CIconView* view = fx.Open(kIcon, {MakeFormat(32, W, H, pixel)});
    ASSERT_TRUE(view);
    view->m_bShowGrid = 0;
    CIconObject* f = view->GetCurrentFormat();
    view->m_nZoom = z;
    view->m_ptOffset = CPoint(10, 10);
    ClientPixels tile = Render(64, 64, [](HDC dc) {
        SelectedBitmap t(g_transparentBackground, dc);
        BitBlt(dc, 0, 0, 64, 64, t.dc(), 0, 0, SRCCOPY);
    });
    const RECT whole = {0, 0, W, H}, part = {37, 21, 190, 140};
    for (const RECT& area : {whole, part}) {
        SCOPED_TRACE(area.left);
        const ClientPixels p = Render(W * z + 20, H * z + 20, [&](HDC dc) {
            view->DrawZoomedImage(CDC::FromHandle(dc), &f->m_bmColor, &f->m_bmMask, nullptr, &area);
        });
        int wrong = 0;
        for (int zy = area.top * z; zy < area.bottom * z; ++zy)
            for (int zx = area.left * z; zx < area.right * z; ++zx) {
                const uint32_t source = pixel(zx / z, zy / z);
                const DWORD expected = source ? source & 0xFFFFFF : tile.At(zx % 64, zy % 64);
                if (p.At(10 + zx, 10 + zy) != expected && ++wrong <= 3)
                    ADD_FAILURE() << zx << "," << zy << std::hex << ": " << p.At(10 + zx, 10 + zy) << " instead of " << expected;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(IconViewDraw, GridStepsStrongerLinesAndDottedStyle)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    AppSettings.gridStyle = 1;
    AppSettings.gridStrongerLine = 1;
    AppSettings.gridStrongerPixelCount = 8;
    UpdateTransparencyPatterns();
    const DWORD dark = ToRgb(TransparencyPatternDark(AppSettings.gridColorA));
    CIconView* view = fx.Open(kIcon, {MakeSolidFormat(32, 16, kOpaqueRed)});
    ASSERT_TRUE(view);
    view->m_bShowGrid = 1;
    // column c of the format carries a grid line when the pixel right at x = c * zoom is not red
    auto lineColumns = [&](int zoom) {
        const ClientPixels p = DrawFormat(view, zoom);
        std::vector<int> columns;
        for (int c = 0; c < 16; ++c)
            if (p.At(10 + c * zoom, 10 + zoom / 2 + 1) != 0xFF0000u) columns.push_back(c);
        return columns;
    };
    EXPECT_EQ(lineColumns(1), (std::vector<int>{}));
    EXPECT_EQ(lineColumns(2), (std::vector<int>{0, 4, 8, 12}));
    EXPECT_EQ(lineColumns(3), (std::vector<int>{0, 2, 4, 6, 8, 10, 12, 14}));
    EXPECT_EQ(lineColumns(4), (std::vector<int>{0, 2, 4, 6, 8, 10, 12, 14}));
    EXPECT_EQ(lineColumns(5).size(), 16u);

    // a stronger line is one plain colour along its length; an ordinary one alternates
    auto isPlain = [&](const ClientPixels& p, int column, int zoom) {
        for (int y = 1; y < 16 * zoom; ++y)
            if (p.At(10 + column * zoom, 10 + y) != dark) return false;
        return true;
    };
    ClientPixels p = DrawFormat(view, 8);
    EXPECT_TRUE(isPlain(p, 8, 8));
    EXPECT_TRUE(isPlain(p, 16, 8));
    EXPECT_FALSE(isPlain(p, 3, 8));
    p = DrawFormat(view, 4);   // no stronger lines below zoom 5: only the outer edges
    EXPECT_FALSE(isPlain(p, 8, 4));
    EXPECT_TRUE(isPlain(p, 0, 4));
    EXPECT_TRUE(isPlain(p, 16, 4));

    // dotted: one pixel at each intersection, red between them
    AppSettings.gridStyle = 2;
    p = DrawFormat(view, 8);
    EXPECT_EQ(p.At(10 + 8, 10 + 8), ToRgb(AppSettings.gridColorA));
    EXPECT_EQ(p.At(10 + 16, 10 + 8), ToRgb(AppSettings.gridColorA));
    EXPECT_EQ(p.At(10 + 8, 10 + 12), 0xFF0000u);
    EXPECT_EQ(p.At(10 + 12, 10 + 8), 0xFF0000u);
}

TEST(IconViewDraw, AtOneHundredPercentTheGridHidesNoPixel)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    AppSettings.gridStrongerLine = 1;
    AppSettings.gridStrongerPixelCount = 8;
    // every pixel differs from its neighbours and from the grey of the grid, so that a line
    // drawn over any of them shows
    auto pixel = [](int x, int y) -> uint32_t { return 0xFF000040u | (x & 255) << 16 | (y & 255) << 8; };
    CIconView* view = fx.Open(kIcon, {MakeFormat(32, 256, 256, pixel)}, 400, 300);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->m_nZoom, 1);   // a 256 x 256 image fitted into a small window
    view->m_bShowGrid = 1;
    view->m_bActive = FALSE;   // no selection frame
    // the screen pixels of the picture that do not show the image pixel under them
    auto covered = [&](int zoom) {
        const ClientPixels p = DrawFormat(view, zoom);
        int n = 0;
        for (int y = 0; y < 256 * zoom; ++y)
            for (int x = 0; x < 256 * zoom; ++x)
                if (p.At(10 + x, 10 + y) != (pixel(x / zoom, y / zoom) & 0xFFFFFF)) ++n;
        return n;
    };
    for (int style : {1, 2}) {   // lines, dots
        AppSettings.gridStyle = style;
        UpdateTransparencyPatterns();
        EXPECT_EQ(covered(1), 0) << "style " << style;
        for (int zoom : {2, 3, 5}) EXPECT_GT(covered(zoom), 0) << "style " << style << " zoom " << zoom;
    }

    // the real window at 100%, 200% and 800%, for the eye
    AppSettings.gridStyle = 1;
    UpdateTransparencyPatterns();
    view->m_bActive = TRUE;
    view->m_bAutoZoom = 0;
    for (int zoom : {1, 2, 8}) {
        view->m_nZoom = zoom;
        view->CenterImage();
        view->SetScrollSizesForZoom();
        view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        PumpMessages(10);
        RECT screen;
        view->GetWindowRect(&screen);
        const std::string name = "iconview_grid_" + std::to_string(zoom * 100);
        EXPECT_TRUE(SaveScreenScreenshot(screen, name.c_str()));
    }
}

TEST(IconViewDraw, FloatingSelectionShowsMergedWithoutChangingTheFormat)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    CIconView* view = fx.Open(kIcon, {MakeFormat(32, 16, 16, [](int x, int) { return x < 8 ? 0xFF00FF00 : kOpaqueRed; })});
    ASSERT_TRUE(view);
    view->m_bShowGrid = 0;
    view->m_bActive = FALSE;   // no selection frame over the probes
    CIconObject* f = view->GetCurrentFormat();
    // a green 4 x 4 block lifted (kept in place) and moved over the red half
    f->m_rcSelection = {0, 0, 3, 3};
    f->m_bSelection = 1;
    f->LiftSelection(&f->m_pFloatColor, &f->m_pFloatMask, 1, 0, 0, 3, 3);
    ASSERT_TRUE(f->m_pFloatColor);
    f->m_rcSelection = {10, 10, 13, 13};
    HGLOBAL before = f->ToDib32();
    const ClientPixels p = DrawFormat(view, 4);
    EXPECT_EQ(p.At(10 + 11 * 4 + 1, 10 + 11 * 4 + 1), 0x00FF00u);   // the floating block, in place
    EXPECT_EQ(p.At(10 + 14 * 4 + 1, 10 + 11 * 4 + 1), 0xFF0000u);
    HGLOBAL after = f->ToDib32();
    EXPECT_EQ(Dib32Pixels(before), Dib32Pixels(after));
    EXPECT_EQ(f->m_nBitCount, 32);
    GlobalFree(before);
    GlobalFree(after);
}

TEST(IconViewDraw, LargeFormatAtZoomThirtyPaintsThroughAClientSizedBuffer)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    auto pixel = [](int x, int y) -> uint32_t { return 0xFF000000u | (x & 255) << 16 | (y & 255) << 8 | ((x >> 8) * 64 + (y >> 8) * 16); };
    CIconView* view = fx.Open(kIcon, {MakeFormat(32, 1024, 1024, pixel)}, 500, 400);
    ASSERT_TRUE(view);
    view->m_bShowGrid = 0;
    view->m_bAutoZoom = 0;
    view->m_nZoom = 30;
    view->CenterImage();
    view->SetScrollSizesForZoom();
    view->ScrollToPosition(CPoint(700 * 30, 900 * 30));
    PumpMessages(10);
    ClientPixels shown;
    ASSERT_TRUE(CaptureClient(view->m_hWnd, shown));
    const CPoint scroll = view->GetScrollPosition();
    for (const POINT probe : {POINT{40, 40}, POINT{200, 150}, POINT{shown.width - 40, shown.height - 40}}) {
        const int x = (scroll.x + probe.x - view->m_ptOffset.x) / 30, y = (scroll.y + probe.y - view->m_ptOffset.y) / 30;
        EXPECT_EQ(shown.At(probe.x, probe.y), pixel(x, y) & 0xFFFFFF) << probe.x << "," << probe.y;
    }
    // the buffer is no larger than the client with a pixel cell to spare
    CRect client;
    view->GetClientRect(&client);
    EXPECT_LE(view->m_sizeZoomBuffer.cx, client.Width() + 62);
    EXPECT_LE(view->m_sizeZoomBuffer.cy, client.Height() + 62);
    // and is not rebuilt while neither the client nor the zoom changes
    const int builds = view->m_nZoomBufferBuilds;
    view->Invalidate(FALSE);
    view->UpdateWindow();
    view->ScrollToPosition(CPoint(100 * 30, 100 * 30));
    view->UpdateWindow();
    EXPECT_EQ(view->m_nZoomBufferBuilds, builds);
}

TEST(IconViewDraw, SelectionFramePhaseAndHandleColours)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    CIconView* view = fx.Open(kIcon, {MakeSolidFormat(32, 16, kOpaqueRed)});
    ASSERT_TRUE(view);
    CIconObject* f = view->GetCurrentFormat();
    f->m_rcSelection = {2, 2, 9, 9};
    f->m_bSelection = 1;
    view->m_nZoom = 8;
    view->m_ptOffset = CPoint(10, 10);
    view->m_nDashPhase = 0;
    std::vector<int> phases;
    Render(200, 200, [&](HDC dc) {
        for (int i = 0; i < 9; ++i) {
            view->DrawSelectionFrame(CDC::FromHandle(dc), FALSE, f->m_rcSelection);
            phases.push_back(view->m_nDashPhase);
        }
    });
    EXPECT_EQ(phases, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0, 1}));

    // handles: 7 x 7 at the corners and edge middles, in the focus or no-focus colours
    auto handleAt = [&](BOOL focus, int x, int y, DWORD& border, DWORD& inside) {
        if (focus)
            view->SetFocus();
        else
            ::SetFocus(nullptr);
        const ClientPixels p = Render(200, 200, [&](HDC dc) { view->DrawSelectionFrame(CDC::FromHandle(dc), FALSE, f->m_rcSelection); });
        border = p.At(x - 3, y - 3);
        inside = p.At(x, y);
        return p.At(x + 4, y + 4) != border;
    };
    // top-left handle centred on (10 + 16, 10 + 16); bottom-right on the frame's last pixel
    DWORD border = 0, inside = 0;
    EXPECT_TRUE(handleAt(TRUE, 26, 26, border, inside));
    EXPECT_EQ(border, 0x505050u);
    EXPECT_EQ(inside, 0xB8BCCDu);
    handleAt(FALSE, 26, 26, border, inside);
    EXPECT_EQ(border, 0xA0A0A0u);
    EXPECT_EQ(inside, 0xFFFFFFu);
    handleAt(FALSE, 10 + 80, 10 + 80, border, inside);
    EXPECT_EQ(border, 0xA0A0A0u);
}

TEST(DesktopGrid, RowsForTwoToTenWindowsAndLandscapeColumns)
{
    const std::vector<std::vector<int>> rows = {
        {1, 1}, {1, 2}, {2, 2}, {1, 2, 2}, {2, 2, 2}, {2, 2, 3}, {2, 3, 3}, {3, 3, 3}, {2, 2, 3, 3},
    };
    for (int n = 2; n <= 10; ++n) EXPECT_EQ(GetDesktopGridRows(n), rows[static_cast<size_t>(n - 2)]) << n;

    // five windows in a portrait area: rows of 1, 2 and 2, the last cell and row take the rest
    const RECT portrait = {0, 0, 301, 601};
    RECT cell;
    ASSERT_TRUE(GetDesktopGridCell(portrait, 5, 0, cell));
    EXPECT_EQ(CRect(cell), CRect(0, 0, 301, 200));
    ASSERT_TRUE(GetDesktopGridCell(portrait, 5, 2, cell));
    EXPECT_EQ(CRect(cell), CRect(150, 200, 301, 400));
    ASSERT_TRUE(GetDesktopGridCell(portrait, 5, 4, cell));
    EXPECT_EQ(CRect(cell), CRect(150, 400, 301, 601));
    // in a landscape area the rows become columns
    const RECT landscape = {10, 20, 611, 321};
    ASSERT_TRUE(GetDesktopGridCell(landscape, 5, 0, cell));
    EXPECT_EQ(CRect(cell), CRect(10, 20, 210, 321));
    ASSERT_TRUE(GetDesktopGridCell(landscape, 5, 2, cell));
    EXPECT_EQ(CRect(cell), CRect(210, 170, 410, 321));
    EXPECT_FALSE(GetDesktopGridCell(portrait, 5, 5, cell));
    EXPECT_FALSE(GetDesktopGridCell(portrait, 0, 0, cell));
}
