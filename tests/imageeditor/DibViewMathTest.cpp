// The bitmap view's arithmetic: the fitted zoom of a new view, the zoom steps, the drawn
// rectangle of the three display modes, and the pages of a poster (shared with the icon view).
#include "tests/support/TestSupport.h"
#include "imageeditor/DibView.h"
#include "imageeditor/PrintPages.h"

TEST(DibViewZoom, SmallImagesOpenFittedToTheClientAndSnappedDownToAStep)
{
    const struct {
        int w, h, cw, ch, zoom;
    } cases[] = {
        {16, 16, 600, 400, 2000},   // 100 x 370 / 16 = 2312
        {16, 16, 300, 200, 1000},   // 100 x 170 / 16 = 1062
        {200, 100, 230, 500, 100},  // fits at less than 100: never below 100
        {2, 2, 3000, 3000, 10000},  // beyond the last step
        {48, 16, 600, 400, 1000},    // wide: 100 x 570 / 48 = 1187
    };
    for (const auto& c : cases) EXPECT_EQ(FitZoomForClient(c.w, c.h, c.cw, c.ch), c.zoom) << c.w << "x" << c.h;
}

TEST(DibViewZoom, StepsGoUpAndDownAndStopAtTheEnds)
{
    EXPECT_EQ(NextZoomStep(100), 200);
    EXPECT_EQ(PreviousZoomStep(100), 66);
    EXPECT_EQ(NextZoomStep(10000), 10000);
    EXPECT_EQ(PreviousZoomStep(25), 25);
    // a value that is not a step counts as 100
    EXPECT_EQ(NextZoomStep(150), 200);
    EXPECT_EQ(PreviousZoomStep(150), 66);
    EXPECT_EQ(SnapDownToZoomStep(2312), 2000);
    EXPECT_EQ(SnapDownToZoomStep(10), 25);
}

TEST(DibViewMapping, DrawnRectangleOfTheThreeDisplayModes)
{
    const struct {
        int mode, w, h, zoom, cw, ch;
        RECT drawn;
    } cases[] = {
        {0, 100, 50, 200, 600, 400, {200, 150, 400, 250}},  // centred when smaller
        {0, 100, 50, 1000, 600, 400, {0, 0, 1000, 500}},    // larger: from the origin, scrolled
        {1, 100, 50, 100, 600, 400, {0, 50, 600, 350}},     // fitted to the width, centred
        {1, 50, 100, 100, 600, 400, {200, 0, 400, 400}},    // fitted to the height, centred
        {2, 100, 50, 100, 600, 400, {0, 0, 600, 400}},      // stretched to the client
    };
    for (const auto& c : cases) {
        const RECT r = DibDrawnRect(c.mode, c.w, c.h, c.zoom, c.cw, c.ch);
        EXPECT_TRUE(EqualRect(&r, &c.drawn)) << "mode " << c.mode << ": " << r.left << "," << r.top << "," << r.right
                                             << "," << r.bottom;
    }
}

TEST(PosterPages, PageCountsOfPostersOnA600DpiPage)
{
    const struct {
        int w, h;
        double pw, ph;
        int across, down, pages;
    } cases[] = {
        {300, 200, 30, 20, 80, 110, 8},   // 4 columns x 2 rows
        {32, 32, 20, 20, 12, 17, 6},      // sx = sy = 375
    };
    for (const auto& c : cases) {
        PosterLayout layout;
        ASSERT_TRUE(ComputePosterLayout(c.w, c.h, c.pw, c.ph, 600, 600, 4800, 6600, layout));
        EXPECT_EQ(layout.pixelsAcross, c.across);
        EXPECT_EQ(layout.pixelsDown, c.down);
        EXPECT_EQ(layout.pageCount, c.pages);
    }
    EXPECT_NEAR(PosterSizeInInches(50, TRUE), 19.685, 0.001);
    EXPECT_EQ(PosterSizeInInches(20, FALSE), 20.0);
}

TEST(PosterPages, PagesCutTheImageFromTheBottomLineAndStopAfterTheLast)
{
    PosterLayout layout;
    ASSERT_TRUE(ComputePosterLayout(32, 32, 20, 20, 600, 600, 4800, 6600, layout));
    RECT source, dest;
    ASSERT_TRUE(GetPosterPage(layout, 32, 32, 1, source, dest));
    EXPECT_EQ(source.left, 0);
    EXPECT_EQ(source.right, 12);
    EXPECT_EQ(source.bottom, 32);   // the first row of pages is the image's top
    EXPECT_EQ(source.top, 15);
    EXPECT_EQ(dest.right, 12 * 375);
    EXPECT_EQ(dest.bottom, 17 * 375);
    ASSERT_TRUE(GetPosterPage(layout, 32, 32, 6, source, dest));
    EXPECT_EQ(source.left, 24);
    EXPECT_EQ(source.right, 32);
    EXPECT_EQ(source.top, 0);
    EXPECT_EQ(source.bottom, 15);
    EXPECT_FALSE(GetPosterPage(layout, 32, 32, 7, source, dest));
    EXPECT_FALSE(GetPosterPage(layout, 32, 32, 0, source, dest));
}

TEST(PosterPages, PixelsLargerThanThePageAndEmptySizesAreSafe)
{
    PosterLayout layout;
    // one image pixel is far wider than the page: a page still holds one pixel
    ASSERT_TRUE(ComputePosterLayout(2, 2, 100, 100, 600, 600, 4800, 6600, layout));
    EXPECT_EQ(layout.pixelsAcross, 1);
    EXPECT_EQ(layout.pixelsDown, 1);
    EXPECT_EQ(layout.pageCount, 4);
    // no size, no page
    for (const auto& [pw, ph] : {std::pair{0.0, 10.0}, std::pair{10.0, -1.0}}) {
        EXPECT_FALSE(ComputePosterLayout(300, 200, pw, ph, 600, 600, 4800, 6600, layout));
        EXPECT_EQ(layout.pageCount, 0);
    }
    EXPECT_FALSE(ComputePosterLayout(0, 200, 10, 10, 600, 600, 4800, 6600, layout));
}

TEST(PosterPages, ThumbnailSheetsOfTheIconEditor)
{
    int columns = 0, rows = 0;
    // 600 dpi, 4800 x 6600: 4 columns, (6600 - 2 x 450) / 1200 = 4 rows
    EXPECT_EQ(ThumbnailSheetPages(4800, 6600, 600, 600, 16, columns, rows), 1);
    EXPECT_EQ(columns, 4);
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(ThumbnailSheetPages(4800, 6600, 600, 600, 17, columns, rows), 2);
    // a page smaller than one cell still holds one
    EXPECT_EQ(ThumbnailSheetPages(100, 100, 600, 600, 3, columns, rows), 3);
    EXPECT_EQ(columns, 1);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(ThumbnailSheetPages(4800, 6600, 600, 600, 0, columns, rows), 0);
}
