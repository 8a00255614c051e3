// Crop, trim, square canvas, placing on a canvas, turns and flips.
#include "tests/image/PixelGrid.h"
#include "image/Geometry.h"

namespace {

// Every pixel distinct: red = x, green = y, alpha 255.
DWORD Coord(int x, int y) { return Argb(255, x, y, 7); }

}  // namespace

// Each rectangle is cropped from a 6 × 4 image at both depths. Coord writes a pixel's source
// position into its colour, so comparing colours shows where the crop was taken from as well as
// how large it is. The comparison goes through Rgb24 because a 24-bit image has no alpha, so one
// expectation serves both depths.
TEST(CropDibTest, ClampsTheRectangleToTheImage)
{
    struct Case {
        RECT rect;     // inclusive
        RECT expect;   // the part inside the 6 × 4 image, inclusive
    } cases[] = {
        {{1, 1, 3, 2}, {1, 1, 3, 2}},
        {{-2, -1, 2, 1}, {0, 0, 2, 1}},
        {{4, 2, 10, 10}, {4, 2, 5, 3}},
        {{0, 0, 5, 3}, {0, 0, 5, 3}},
        {{5, 3, 5, 3}, {5, 3, 5, 3}},
    };
    for (int bits : {24, 32}) {
        DibPtr src(MakeDib(6, 4, bits, Coord));
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << bits << " bits, rect " << c.rect.left << "," << c.rect.top << ","
                                            << c.rect.right << "," << c.rect.bottom);
            DibPtr out(CropDib(src.get(), c.rect.left, c.rect.top, c.rect.right, c.rect.bottom));
            ASSERT_TRUE(out);
            EXPECT_EQ(DibBits(out.get()), bits);
            // Both edges are inclusive, hence the + 1: {4, 2, 10, 10} is clamped to {4, 2, 5, 3}
            // and gives 5 - 4 + 1 = 2 columns and 3 - 2 + 1 = 2 rows.
            ASSERT_EQ(DibW(out.get()), c.expect.right - c.expect.left + 1);
            ASSERT_EQ(DibH(out.get()), c.expect.bottom - c.expect.top + 1);
            for (int y = 0; y < DibH(out.get()); ++y)
                for (int x = 0; x < DibW(out.get()); ++x)
                    EXPECT_EQ(Rgb24(DibPixelAt(out.get(), x, y)), Rgb24(Coord(c.expect.left + x, c.expect.top + y)));
        }
    }
}

TEST(CropDibTest, EmptyRectanglesAndOtherDepthsGiveNull)
{
    DibPtr src(MakeDib32(6, 4, Coord));
    EXPECT_EQ(CropDib(src.get(), 3, 1, 2, 2), nullptr);     // right left of left
    EXPECT_EQ(CropDib(src.get(), 0, 3, 5, 1), nullptr);     // bottom above top
    EXPECT_EQ(CropDib(src.get(), 6, 0, 9, 3), nullptr);     // wholly right of the image
    EXPECT_EQ(CropDib(src.get(), -5, -5, -1, -1), nullptr); // wholly above and left
    DibPtr four(CreateDib(6, 4, 4));
    // This rectangle lies well inside the 6 × 4 image, so the case is about the 4-bit depth and
    // not about clamping.
    EXPECT_EQ(CropDib(four.get(), 0, 0, 1, 1), nullptr);
    EXPECT_EQ(CropDib(nullptr, 0, 0, 1, 1), nullptr);
}

TEST(CropDibTest, EightBitResultKeepsTheColourTable)
{
    // At 8 bits the value is a colour table index, here x + 10 * y, so the decimal digits of a
    // result byte name its source: 23 is column 3, row 2.
    DibPtr src(MakeDib(5, 3, 8, [](int x, int y) { return static_cast<DWORD>(x + 10 * y); }));
    {
        RGBQUAD* table = reinterpret_cast<RGBQUAD*>(static_cast<BYTE*>(GlobalLock(src.get())) + sizeof(BITMAPINFOHEADER));
        // RGBQUAD is ordered blue, green, red, reserved, so red is 3 here. Index 21 belongs to
        // source (1, 2), which is inside the crop.
        table[21] = RGBQUAD{1, 2, 3, 0};
        GlobalUnlock(src.get());
    }
    DibPtr out(CropDib(src.get(), 1, 1, 3, 2));
    ASSERT_TRUE(out);
    ASSERT_EQ(DibBits(out.get()), 8);
    BYTE* p = static_cast<BYTE*>(GlobalLock(out.get()));
    const RGBQUAD* table = reinterpret_cast<const RGBQUAD*>(p + sizeof(BITMAPINFOHEADER));
    EXPECT_EQ(table[21].rgbRed, 3);
    // A packed 8-bit DIB holds the header, then 256 table entries, then the rows from the bottom
    // up. Rows are padded to four bytes, so with a width of 3 the upper of the two rows starts at
    // byte 4.
    const BYTE* rows = p + sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD);
    EXPECT_EQ(rows[DibStride(3, 8) * 1 + 0], 11);   // top row (stored last): source (1, 1)
    EXPECT_EQ(rows[0 + 2], 23);                     // bottom row: source (3, 2)
    GlobalUnlock(out.get());
}

// With a RECT pointer the function stores the inclusive bounds and returns null; without one it
// returns the cropped image. So null in the first two calls is the expected result, and only the
// stored edges tell whether content was found.
TEST(TrimDib32ToContentTest, FindsTheVisibleRectangle)
{
    // Visible pixels at (2, 1) and (4, 3) in a 7 × 6 image; (6, 5) has alpha 3.
    auto at = [](int x, int y) {
        if ((x == 2 && y == 1) || (x == 4 && y == 3)) return Argb(200, 9, 9, 9);
        if (x == 6 && y == 5) return Argb(3, 9, 9, 9);
        return Argb(0, 9, 9, 9);
    };
    DibPtr src(MakeDib32(7, 6, at));
    RECT rect = {-1, -1, -1, -1};
    // The tolerance is a global that TrimDib32ToContent reads, so it must be set before each call
    // that depends on it.
    g_trimTolerance = 0;
    EXPECT_EQ(TrimDib32ToContent(src.get(), &rect), nullptr);
    EXPECT_EQ(rect.left, 2);
    EXPECT_EQ(rect.top, 1);
    EXPECT_EQ(rect.right, 6);   // alpha 3 counts at tolerance 0
    EXPECT_EQ(rect.bottom, 5);
    g_trimTolerance = 3;        // only alpha above 3 counts
    EXPECT_EQ(TrimDib32ToContent(src.get(), &rect), nullptr);
    EXPECT_EQ(rect.right, 4);
    EXPECT_EQ(rect.bottom, 3);
    DibPtr cropped(TrimDib32ToContent(src.get()));
    // Reset ahead of the ASSERT, which leaves the test at once when it fails; otherwise a
    // tolerance of 3 would carry over into later tests.
    g_trimTolerance = 0;
    ASSERT_TRUE(cropped);
    // Columns 2 to 4 and rows 1 to 3 remain, 3 × 3 pixels, so the two visible pixels land in
    // opposite corners, (0, 0) and (2, 2).
    EXPECT_EQ(DibW(cropped.get()), 3);
    EXPECT_EQ(DibH(cropped.get()), 3);
    EXPECT_EQ(AlphaOf(DibPixelAt(cropped.get(), 0, 0)), 200);
    EXPECT_EQ(AlphaOf(DibPixelAt(cropped.get(), 2, 2)), 200);
}

TEST(TrimDib32ToContentTest, FullyTransparentGivesNullAndStoresNothing)
{
    DibPtr src(MakeDibFilled(5, 5, 32, Argb(0, 255, 255, 255)));
    // Arbitrary distinct values, so that a write to the rectangle would show. The pixels are white
    // with alpha 0: colour alone does not make a pixel count as content.
    RECT rect = {11, 12, 13, 14};
    EXPECT_EQ(TrimDib32ToContent(src.get(), &rect), nullptr);
    EXPECT_EQ(rect.left, 11);
    EXPECT_EQ(rect.bottom, 14);
    EXPECT_EQ(TrimDib32ToContent(src.get()), nullptr);
    DibPtr rgb(MakeDibFilled(5, 5, 24, 0));
    EXPECT_EQ(TrimDib32ToContent(rgb.get()), nullptr);
}

TEST(SquareDib32Test, CentresWithTheOddRowAtTheTopAndTheOddColumnAtTheRight)
{
    struct Case {
        int w, h;
        int left, top;   // where the image's top-left pixel lands
    } cases[] = {{5, 2, 0, 2}, {2, 5, 1, 0}, {4, 4, 0, 0}, {6, 3, 0, 2}, {1, 4, 1, 0}};
    // The spare space is split in two and an odd remainder goes to the top or to the right. For 5
    // × 2 the side is 5 and 3 rows are spare: 2 above, 1 below. For 2 × 5, 3 columns are spare: 1
    // on the left, 2 on the right.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        DibPtr src(MakeDib32(c.w, c.h, Coord));
        DibPtr out(SquareDib32(src.get()));
        ASSERT_TRUE(out);
        const int side = (std::max)(c.w, c.h);
        ASSERT_EQ(DibW(out.get()), side);
        ASSERT_EQ(DibH(out.get()), side);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const int sx = x - c.left, sy = y - c.top;
                const bool inside = sx >= 0 && sy >= 0 && sx < c.w && sy < c.h;
                // The whole DWORD is compared, alpha included: the border must be fully
                // transparent zero and the image must keep its alpha of 255.
                EXPECT_EQ(DibPixelAt(out.get(), x, y), inside ? Coord(sx, sy) : 0u) << x << "," << y;
            }
    }
    DibPtr rgb(MakeDibFilled(2, 3, 24, 0));
    EXPECT_EQ(SquareDib32(rgb.get()), nullptr);
}

TEST(PlaceDib32OnCanvasTest, FillsAndCopiesInsideTheDestinationArea)
{
    struct Case {
        DWORD fill;
        int left, top, right, bottom;   // right and bottom exclusive
    } cases[] = {
        {0, 1, 1, 10, 10},
        {0xFF000000, 2, 0, 4, 2},       // area smaller than the image: cut
        {0x11223344, -1, -2, 10, 10},   // negative offsets skip the first columns and rows
        {0, 4, 3, 10, 10},              // reaches past the canvas
    };
    // On the 6 × 5 canvas the second case copies only 2 × 2 of the 3 × 3 pixels. In the third,
    // canvas (0, 0) shows source (1, 2), and just two pixels of the last source row remain. In the
    // fourth, the canvas edge cuts the image to 2 × 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << "," << c.right << "," << c.bottom);
        DibPtr src(MakeDib32(3, 3, Coord));
        DibPtr out(PlaceDib32OnCanvas(src.get(), 6, 5, c.fill, c.left, c.top, c.right, c.bottom));
        ASSERT_TRUE(out);
        ASSERT_EQ(DibW(out.get()), 6);
        ASSERT_EQ(DibH(out.get()), 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                const int sx = x - c.left, sy = y - c.top;
                // A pixel is copied only if it lies in both the source and the destination area;
                // every other canvas pixel must hold the fill value exactly, its alpha byte
                // included.
                const bool copied = sx >= 0 && sy >= 0 && sx < 3 && sy < 3 && x < c.right && y < c.bottom;
                EXPECT_EQ(DibPixelAt(out.get(), x, y), copied ? Coord(sx, sy) : c.fill) << x << "," << y;
            }
    }
}

TEST(RotateBitmapTest, QuarterAndHalfTurnsAndFlipsMapEveryPixel)
{
    // These must stay constants: the lambdas below use them without a capture, and only a lambda
    // without captures converts to the plain function pointers in Case. Unequal sides make a
    // quarter turn that fails to swap width and height show up.
    const int W = 3, H = 2;
    BitmapPtr src(MakeSection32(W, H, Coord));
    struct Case {
        const char* name;
        HBITMAP (*turn)(HBITMAP);
        int w, h;
        POINT (*map)(int x, int y);   // source (x, y) to result
    } cases[] = {
        {"left", RotateBitmap90Left, H, W, [](int x, int y) { return POINT{y, W - 1 - x}; }},
        {"180", RotateBitmap180, W, H, [](int x, int y) { return POINT{W - 1 - x, H - 1 - y}; }},
        {"right", RotateBitmap90Right, H, W, [](int x, int y) { return POINT{H - 1 - y, x}; }},
        {"flip h", [](HBITMAP b) { return FlipBitmap(b, FALSE); }, W, H, [](int x, int y) { return POINT{W - 1 - x, y}; }},
        {"flip v", [](HBITMAP b) { return FlipBitmap(b, TRUE); }, W, H, [](int x, int y) { return POINT{x, H - 1 - y}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapPtr out(c.turn(src.get()));
        ASSERT_TRUE(out);
        int w = 0, h = 0;
        std::vector<DWORD> px = BitmapPixels(out.get(), &w, &h);
        ASSERT_EQ(w, c.w);
        ASSERT_EQ(h, c.h);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // The loop runs over the source, and each map is one-to-one, so every result pixel
                // is checked. For the left turn, source (2, 0) goes to (0, 3 - 1 - 2) = (0, 0):
                // the right column ends up on top.
                POINT to = c.map(x, y);
                EXPECT_EQ(Rgb24(px[to.y * w + to.x]), Rgb24(Coord(x, y)));
            }
    }
}

TEST(RotateBitmapTest, FlippingTwiceRestoresTheImage)
{
    BitmapPtr src(MakeSection32(5, 4, Coord));
    for (BOOL vertical : {FALSE, TRUE}) {
        BitmapPtr once(FlipBitmap(src.get(), vertical));
        BitmapPtr twice(FlipBitmap(once.get(), vertical));
        ASSERT_TRUE(twice);
        std::vector<DWORD> a = BitmapPixels(src.get()), b = BitmapPixels(twice.get());
        // The sizes must agree before the loop indexes both vectors with the same i.
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(Rgb24(a[i]), Rgb24(b[i]));
    }
}

TEST(RotateBitmapTest, ByAngleZeroKeepsTheSizeAndRepeatsTheFirstColumn)
{
    BitmapPtr src(MakeSection32(4, 3, Coord));
    BitmapPtr out(RotateBitmapByAngle(src.get(), RGB(1, 2, 3), 0.0));
    ASSERT_TRUE(out);
    int w = 0, h = 0;
    std::vector<DWORD> px = BitmapPixels(out.get(), &w, &h);
    ASSERT_EQ(w, 4);
    ASSERT_EQ(h, 3);
    // x = trunc(j - 0.5): columns 0 and 1 both show source column 0, column 2 source column 1.
    EXPECT_EQ(Rgb24(px[0]), Rgb24(Coord(0, 0)));
    EXPECT_EQ(Rgb24(px[1]), Rgb24(Coord(0, 0)));
    EXPECT_EQ(Rgb24(px[2]), Rgb24(Coord(1, 0)));
    // Rows shift in the same way as columns: row 1 gives trunc(0.5) = 0 and column 3 gives
    // trunc(2.5) = 2, hence source (2, 0).
    EXPECT_EQ(Rgb24(px[1 * w + 3]), Rgb24(Coord(2, 0)));
}

TEST(RotateBitmapTest, ByAngleTurnsCounterClockwiseOnTheBackground)
{
    BitmapPtr src(MakeSection32(4, 2, Coord));
    // 90 degrees: 2 × 4; result row m shows source column 3 - m (the right column on top), and
    // the half-pixel offset of the mapping makes both result columns show source row 0.
    BitmapPtr quarter(RotateBitmapByAngle(src.get(), RGB(9, 8, 7), 90.0));
    ASSERT_TRUE(quarter);
    int w = 0, h = 0;
    std::vector<DWORD> px = BitmapPixels(quarter.get(), &w, &h);
    ASSERT_EQ(w, 2);
    ASSERT_EQ(h, 4);
    for (int m = 0; m < 4; ++m)
        for (int n = 0; n < 2; ++n) EXPECT_EQ(Rgb24(px[m * w + n]), Rgb24(Coord(3 - m, 0))) << n << "," << m;
    // 180 degrees is an exact half turn.
    BitmapPtr half(RotateBitmapByAngle(src.get(), RGB(9, 8, 7), 180.0));
    px = BitmapPixels(half.get(), &w, &h);
    ASSERT_EQ(w, 4);
    ASSERT_EQ(h, 2);
    // Both axes reverse without the half-pixel shift seen at 0 and 90 degrees: result (0, 0) shows
    // source (3, 1), the opposite corner.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(Rgb24(px[y * w + x]), Rgb24(Coord(3 - x, 1 - y)));
    // 45 degrees: 3 × 3, and the top-left corner lies outside the source.
    BitmapPtr eighth(RotateBitmapByAngle(src.get(), RGB(9, 8, 7), 45.0));
    px = BitmapPixels(eighth.get(), &w, &h);
    ASSERT_EQ(w, 3);
    ASSERT_EQ(h, 3);
    // The background is passed as a COLORREF, which keeps red in the low byte, whereas Rgb24
    // values have red on top, so RGB(9, 8, 7) is expected as 0x090807.
    EXPECT_EQ(Rgb24(px[0]), 0x090807u);
    EXPECT_EQ(RotateBitmapByAngle(nullptr, 0, 10.0), nullptr);
}
