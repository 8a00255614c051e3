// Resizing and resampling of packed bitmaps and bitmap handles.
#include "tests/image/PixelGrid.h"
#include "image/Resample.h"

namespace {

// Blue grows by 10 per column and green by 10 per stored row (from the bottom), so a bilinear
// sample shows where it was taken.
HGLOBAL MakeRamp(int w, int h, int bits)
{
    return MakeDib(w, h, bits, [h](int x, int y) { return Argb(255, 0, 10 * (h - 1 - y), 10 * x); });
}

}  // namespace

TEST(ResampleDibTest, EnlargingThreeTimesInterpolatesAtFiftyAndCropsToFortyEight)
{
    // 16 to 48: factor 3, so the working size is 50 with step 16/50 = 0.32; the two extra columns
    // go at the right and the two extra rows at the top.
    DibPtr src(MakeRamp(16, 16, 32));
    DibPtr out(ResampleDib(src.get(), 48, 48));
    ASSERT_TRUE(out);
    EXPECT_EQ(DibW(out.get()), 48);
    EXPECT_EQ(DibH(out.get()), 48);
    EXPECT_EQ(DibBits(out.get()), 32);
    struct Case {
        int index;
        int value;   // trunc(10 × index × 0.32), the last source column or row held at 150
    } cases[] = {{0, 0}, {1, 3}, {25, 80}, {46, 147}, {47, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(BlueOf(DibPixelAt(out.get(), c.index, 0)), c.value);          // column
        EXPECT_EQ(GreenOf(DibPixelAt(out.get(), 0, 47 - c.index)), c.value);    // stored row
    }
    EXPECT_EQ(AlphaOf(DibPixelAt(out.get(), 20, 20)), 255);
}

TEST(ResampleDibTest, EnlargingByLessThanTwoUsesNoMargin)
{
    DibPtr src(MakeRamp(16, 4, 24));
    DibPtr out(ResampleDib(src.get(), 24, 4));
    ASSERT_TRUE(out);
    EXPECT_EQ(DibW(out.get()), 24);
    EXPECT_EQ(DibBits(out.get()), 24);
    EXPECT_EQ(BlueOf(DibPixelAt(out.get(), 1, 0)), 6);     // 10 × 16/24
    EXPECT_EQ(BlueOf(DibPixelAt(out.get(), 23, 0)), 150);  // past the last column
}

TEST(ResampleDibTest, SameSizeIsAnIdenticalCopy)
{
    DibPtr src(MakeRamp(7, 5, 24));
    DibPtr out(ResampleDib(src.get(), 7, 5));
    ASSERT_TRUE(out);
    ASSERT_NE(out.get(), src.get());
    ASSERT_EQ(GlobalSize(out.get()), GlobalSize(src.get()));
    const void* a = GlobalLock(src.get());
    const void* b = GlobalLock(out.get());
    EXPECT_EQ(0, memcmp(a, b, GlobalSize(src.get())));
    GlobalUnlock(src.get());
    GlobalUnlock(out.get());
}

TEST(ResampleDibTest, RefusesZeroSizesAndOtherDepths)
{
    DibPtr src(MakeRamp(8, 8, 32));
    EXPECT_EQ(ResampleDib(src.get(), 0, 8), nullptr);
    EXPECT_EQ(ResampleDib(src.get(), 8, 0), nullptr);
    EXPECT_EQ(ResampleDib(src.get(), -4, 8), nullptr);
    DibPtr eight(CreateDib(8, 8, 8));
    EXPECT_EQ(ResampleDib(eight.get(), 4, 4), nullptr);
    EXPECT_EQ(ResizeDibNearest(eight.get(), 4, 4), nullptr);
    EXPECT_EQ(ResampleDib(nullptr, 4, 4), nullptr);
}

TEST(ResampleDibTest, ShrinkingByTwoAveragesEachBlockOfFour)
{
    // Blocks of (10, 20 / 30, 40) in blue and alpha: the mean is 25.
    DibPtr src(MakeDib32(4, 4, [](int x, int y) {
        int v = 10 + 10 * (x % 2) + 20 * (y % 2);
        return Argb(200 + v, 0, 0, v);
    }));
    DibPtr out(ResampleDib(src.get(), 2, 2));
    ASSERT_TRUE(out);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(DibPixelAt(out.get(), x, y), Argb(225, 0, 0, 25));
}

TEST(ResampleDibTest, ShrinkingByWholeFactorsGivesEachBlocksTruncatedMean)
{
    // Noisy pixels (no alpha low enough to take a spread colour): each target pixel is the
    // mean of its kx x ky block, per channel, truncated.
    struct Case {
        int sw, sh, tw, th, bits;
    } cases[] = {{64, 64, 16, 16, 32}, {60, 40, 20, 10, 32}, {60, 40, 20, 10, 24}, {99, 66, 33, 22, 24},
                 {81, 27, 27, 9, 32}, {17, 17, 1, 1, 32}, {520, 3, 2, 1, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " to " << c.tw << "x" << c.th << ", " << c.bits << " bits");
        auto pixel = [](int x, int y) {
            const unsigned h = (static_cast<unsigned>(x) * 2654435761u) ^ (static_cast<unsigned>(y) * 40503u + 977u);
            const unsigned m = h * 2246822519u ^ (h >> 13);
            return Argb(8 + (m >> 24) % 248, (m >> 16) & 0xFF, (m >> 8) & 0xFF, m & 0xFF);
        };
        DibPtr src(MakeDib(c.sw, c.sh, c.bits, pixel));
        DibPtr out(ResampleDib(src.get(), c.tw, c.th));
        ASSERT_TRUE(out);
        const int kx = c.sw / c.tw, ky = c.sh / c.th;
        for (int y = 0; y < c.th; ++y)
            for (int x = 0; x < c.tw; ++x) {
                unsigned sum[4] = {0, 0, 0, 0};
                for (int j = 0; j < ky; ++j)
                    for (int i = 0; i < kx; ++i) {
                        const DWORD p = pixel(x * kx + i, y * ky + j);
                        for (int ch = 0; ch < 4; ++ch) sum[ch] += (p >> (8 * ch)) & 0xFF;
                    }
                DWORD mean = 0;
                for (int ch = 0; ch < 4; ++ch) mean |= static_cast<DWORD>(sum[ch] / (kx * ky)) << (8 * ch);
                const DWORD got = DibPixelAt(out.get(), x, y);
                if (c.bits == 24) {
                    ASSERT_EQ(Rgb24(got), Rgb24(mean)) << x << "," << y;
                }
                else ASSERT_EQ(got, mean) << x << "," << y;
            }
    }
}

TEST(ResampleDibTest, ShrinkingAnIconWithBlackTransparentPixelsLeavesNoDarkFringe)
{
    // 256 × 256: columns 0..129 opaque red, the rest transparent with black colour. Output
    // column 24 covers source columns 128 to 133.3: two opaque pixels and 3.3 transparent ones.
    DibPtr src(MakeDib32(256, 256, [](int x, int) { return x < 130 ? Argb(255, 255, 0, 0) : Argb(0, 0, 0, 0); }));
    DibPtr out(ResampleDib(src.get(), 48, 48));
    ASSERT_TRUE(out);
    DWORD edge = DibPixelAt(out.get(), 24, 20);
    EXPECT_GE(RedOf(edge), 250) << "the edge darkened toward the hidden black";
    EXPECT_EQ(GreenOf(edge), 0);
    EXPECT_EQ(BlueOf(edge), 0);
    EXPECT_GT(AlphaOf(edge), 80);
    EXPECT_LT(AlphaOf(edge), 110);
    EXPECT_EQ(DibPixelAt(out.get(), 10, 10), Argb(255, 255, 0, 0));
    // Far from any visible pixel the colour stays black and the alpha 0.
    EXPECT_EQ(DibPixelAt(out.get(), 47, 10), 0u);
}

TEST(ResampleDibTest, ShrinkingAUniformImageKeepsItsExactValue)
{
    // Boundaries that fall inside pixels must not lose weight: an opaque image stays opaque.
    struct Case {
        int from, to;
    } cases[] = {{256, 48}, {100, 30}, {17, 5}, {1024, 256}, {33, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        DibPtr src(MakeDibFilled(c.from, c.from, 32, Argb(255, 201, 77, 13)));
        DibPtr out(ResampleDib(src.get(), c.to, c.to));
        ASSERT_TRUE(out);
        for (int y = 0; y < c.to; y += 3)
            for (int x = 0; x < c.to; x += 3) ASSERT_EQ(DibPixelAt(out.get(), x, y), Argb(255, 201, 77, 13)) << x << "," << y;
    }
}

TEST(ResampleDibTest, ShrinkingOnlyOneSideInterpolates)
{
    // 100 × 50 to 50 × 100 with black even columns and white odd ones: interpolation samples the
    // even columns exactly (step 2), where averaging would give grey.
    DibPtr src(MakeDib32(100, 50, [](int x, int) { return x % 2 ? Argb(255, 255, 255, 255) : Argb(255, 0, 0, 0); }));
    DibPtr out(ResampleDib(src.get(), 50, 100));
    ASSERT_TRUE(out);
    EXPECT_EQ(DibW(out.get()), 50);
    EXPECT_EQ(DibH(out.get()), 100);
    EXPECT_EQ(DibPixelAt(out.get(), 7, 33), Argb(255, 0, 0, 0));
    EXPECT_EQ(DibPixelAt(out.get(), 49, 99), Argb(255, 0, 0, 0));
}

TEST(ResampleDibTest, InterpolationTakesVisibleColourForTransparentSamples)
{
    // Opaque blue next to transparent white: the half-way sample keeps blue, only alpha falls.
    DibPtr src(MakeDib32(2, 1, [](int x, int) { return x == 0 ? Argb(255, 0, 0, 255) : Argb(0, 255, 255, 255); }));
    DibPtr out(ResampleDib(src.get(), 3, 1));   // step 2/3
    ASSERT_TRUE(out);
    DWORD mid = DibPixelAt(out.get(), 1, 0);
    EXPECT_EQ(Rgb24(mid), 0x0000FFu);
    EXPECT_EQ(AlphaOf(mid), 85);   // trunc(255 × (1 - 2/3))
}

TEST(ResizeDibNearestTest, TakesTheRoundedSourcePixel)
{
    // MulDiv rounds: for 2 to 4, rows and columns 0..3 take source 0, 1, 1, 1.
    DibPtr src(MakeDib32(2, 2, [](int x, int y) { return Argb(255, 0, 100 * y, 100 * x); }));
    DibPtr out(ResizeDibNearest(src.get(), 4, 4));
    ASSERT_TRUE(out);
    const int expected[4] = {0, 100, 100, 100};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(BlueOf(DibPixelAt(out.get(), i, 3)), expected[i]);
        EXPECT_EQ(GreenOf(DibPixelAt(out.get(), 0, 3 - i)), 100 - expected[i]);   // stored rows from the bottom
    }
    DibPtr three(ResizeDibNearest(src.get(), 1, 1));
    ASSERT_TRUE(three);
    EXPECT_EQ(DibPixelAt(three.get(), 0, 0), DibPixelAt(src.get(), 0, 1));
    EXPECT_EQ(ResizeDibNearest(src.get(), 0, 3), nullptr);
}

TEST(ResampleBitmapTest, AveragesWhenShrinkingAndInterpolatesOtherwise)
{
    BitmapPtr src(MakeSection32(4, 4, [](int x, int) { return x < 2 ? Argb(0, 0, 0, 40) : Argb(0, 0, 0, 80); }));
    BitmapPtr half(ResampleBitmap(src.get(), 2, 2));
    ASSERT_TRUE(half);
    EXPECT_EQ(BlueOf(BitmapPixelAt(half.get(), 0, 0)), 40);
    EXPECT_EQ(BlueOf(BitmapPixelAt(half.get(), 1, 1)), 80);
    BitmapPtr wide(ResampleBitmap(src.get(), 8, 4));
    ASSERT_TRUE(wide);
    EXPECT_EQ(BlueOf(BitmapPixelAt(wide.get(), 3, 0)), 60);   // position 1.5: half-way between 40 and 80
    BitmapPtr same(ResampleBitmap(src.get(), 4, 4));
    ASSERT_TRUE(same);
    EXPECT_NE(same.get(), src.get());
    EXPECT_EQ(ResampleBitmap(src.get(), 0, 4), nullptr);
    EXPECT_EQ(ResampleBitmap(reinterpret_cast<HBITMAP>(GetStockObject(WHITE_BRUSH)), 2, 2), nullptr);
}

namespace {

// FNV-1a over the pixel bytes of every stored row (padding left out).
uint64_t HashDibPixels(HGLOBAL dib)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    const BYTE* base = static_cast<const BYTE*>(GlobalLock(dib));
    if (!base) return 0;
    const auto* info = reinterpret_cast<const BITMAPINFOHEADER*>(base);
    const DWORD stride = DibStride(info->biWidth, info->biBitCount);
    const size_t used = static_cast<size_t>(info->biWidth) * (info->biBitCount / 8);
    for (LONG y = 0; y < info->biHeight; ++y) {
        const BYTE* p = base + info->biSize + static_cast<size_t>(y) * stride;
        for (size_t i = 0; i < used; ++i) {
            hash ^= p[i];
            hash *= 0x100000001b3ull;
        }
    }
    GlobalUnlock(dib);
    return hash;
}

// Noise in every channel over areas of every kind of alpha: opaque, half-visible, nearly clear
// (kept below the threshold where a pixel counts as showing no colour) and fully clear with
// colour hidden under it, so that averaging, boundary splitting and colour spreading all work.
DWORD NoisyPixel(int x, int y)
{
    uint32_t v = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    v ^= v >> 15;
    const int band = (x / 37 + y / 23) % 4;
    const int alpha = band == 0 ? 255 : band == 1 ? 96 + static_cast<int>(v >> 28) : band == 2 ? static_cast<int>(v >> 29) : 0;
    return Argb(alpha, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// Opaque noise with nearly clear pixels only in a few rows far apart (rows 3, 4 and 90, and a
// short run near the right edge in row 50), so that the colour spreading skips the rows between
// its windows and works on parts of rows.
DWORD SparseClearPixel(int x, int y)
{
    const DWORD opaque = NoisyPixel(x, y) | 0xFF000000u;
    const bool clear = y == 3 || y == 4 || (y == 90 && x % 3 == 0) || (y == 50 && x >= 120 && x < 126);
    return clear ? opaque & 0x05FFFFFFu : opaque;
}

// Opaque noise with short runs of nearly clear pixels every seventh row, each run further right
// than the last (wrapping), so that the window over a part of the row is taken up again after
// a few rows, after many, or first appears far down the image.
DWORD WanderingClearPixel(int x, int y)
{
    const DWORD opaque = NoisyPixel(x, y) | 0xFF000000u;
    const int start = (y * 53) % 300;
    const bool clear = y % 7 == 0 && x >= start && x < start + 6 + y % 5;
    return clear ? opaque & 0x03FFFFFFu : opaque;
}

// A source of fromW x fromH at bits made of pixel, resampled to toW x toH, must give the hash.
struct PinnedCase {
    int fromW, fromH, toW, toH, bits;
    uint64_t hash;
    DWORD (*pixel)(int, int) = NoisyPixel;
};

void ExpectPinnedPixels(std::initializer_list<PinnedCase> cases)
{
    for (const PinnedCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fromW << "x" << c.fromH << " to " << c.toW << "x" << c.toH << " at " << c.bits);
        DibPtr src(MakeDib(c.fromW, c.fromH, c.bits, c.pixel));
        DibPtr out(ResampleDib(src.get(), c.toW, c.toH));
        ASSERT_TRUE(out);
        EXPECT_EQ(HashDibPixels(out.get()), c.hash);
    }
}

}  // namespace

TEST(ResampleDibTest, ShrinkingGivesThePinnedPixels)
{
    // Whole and fractional steps, square and not, both depths: any change of the arithmetic
    // (weights at boundaries, rounding, the colour spreading) changes these results.
    ExpectPinnedPixels({
        {1024, 1024, 256, 256, 32, 0x4893573cc6916e2aull}, {1024, 1024, 48, 48, 32, 0xc4936fac12f0608aull},
        {256, 256, 48, 48, 32, 0x1400147a67c70ddeull},     {300, 200, 37, 23, 32, 0x4c42ca8b6f31642eull},
        {17, 17, 5, 5, 32, 0x3468d93bb444aac0ull},         {33, 20, 32, 19, 32, 0x4be9fd4b5f4e43fdull},
        {1024, 1024, 48, 48, 24, 0x40aedd7e8820ae6bull},   {300, 200, 37, 23, 24, 0xd07d41115ced607dull},
        {255, 129, 254, 3, 24, 0x1c8f4c203f6371a0ull},
        // nearly clear pixels in a few rows only, on a width that is not a multiple of four
        {127, 100, 31, 24, 32, 0x4f9c6e6abde4acc2ull, SparseClearPixel},
        // short runs of nearly clear pixels wandering across a wide image
        {300, 160, 70, 41, 32, 0x9eb4a8a6a41b8911ull, WanderingClearPixel},
    });
}

TEST(ResampleDibTest, EnlargingGivesThePinnedPixels)
{
    // Interpolation with and without the integer-factor margin, odd sizes, one side shrinking
    // while the other grows, both depths over every kind of alpha.
    ExpectPinnedPixels({
        {32, 32, 48, 48, 32, 0x8fa0c70aa1a0d2e6ull}, {16, 16, 48, 48, 32, 0x20c496707be20189ull},
        {17, 13, 64, 40, 32, 0xdf7c4c4023e6488cull}, {40, 40, 20, 61, 32, 0xfe3d93390ac997d0ull},
        {20, 15, 50, 31, 24, 0x22abcd6e27d90962ull}, {7, 9, 23, 100, 24, 0xded0ffc4e8a34621ull},
    });
}

TEST(EnlargedRowsTest, RowsAndBoxMarksEqualResampleDibAndTheTestedPixels)
{
    // Flat areas, hard edges, nearly clear pixels (alpha 0, 5, 8, 9) and noise, enlarged three
    // times: the rows from a surface are ResampleDib's stored rows, and the box marks, worked
    // out or known from the samples, equal the test of every row pixel.
    const int w = 23, h = 17;
    auto pixel = [](int x, int y) -> DWORD {
        if (x < 6) return Argb(0, 10, 20, 30);
        if (x < 9) return Argb(5 + (y % 4), 200, 100, 50);
        if (y < 5) return Argb(255, 120, 120, 120);
        if (y < 8) return Argb(100 + 10 * x, 90 + 5 * y, 140, 160);
        const DWORD noise = static_cast<DWORD>(x * 7919 + y * 104729) * 2654435761u;
        return (noise & 0x00FFFFFFu) | (static_cast<DWORD>((noise >> 24) | 8) << 24);
    };
    DibPtr dib(MakeDib32(w, h, pixel));
    DibPtr whole(ResampleDib(dib.get(), 3 * w, 3 * h));
    ASSERT_TRUE(whole);
    Surface32 source;
    ASSERT_TRUE(ReadDibPixels32(dib.get(), source));
    EnlargedRows rows;
    ASSERT_TRUE(rows.Start(std::move(source), 3 * w, 3 * h));
    const PixelBox boxes[] = {
        {{0, 0, 0, 0}, {255, 255, 255, 79}},           // every nearly clear pixel
        {{91, 91, 91, 226}, {149, 149, 149, 255}},     // about the grey
        {{130, 110, 80, 130}, {190, 170, 140, 255}},   // across the ramps
        {{0, 0, 0, 0}, {255, 255, 255, 255}},          // everything
    };
    const BYTE* bits = static_cast<const BYTE*>(GlobalLock(whole.get())) + sizeof(BITMAPINFOHEADER);
    std::vector<BYTE> marks(3 * w);
    std::vector<std::pair<int, int>> runs;
    for (int r = 0; r < 3 * h; ++r) {
        SCOPED_TRACE(r);
        const BYTE* row = rows.Row(r);
        ASSERT_TRUE(row);
        ASSERT_EQ(memcmp(row, bits + static_cast<size_t>(r) * 3 * w * 4, 3 * w * 4), 0);
        std::vector<BYTE> pixels(row, row + 3 * w * 4);
        for (const PixelBox& box : boxes) {
            ASSERT_TRUE(rows.RunsInBox(r, box, runs));
            // the runs are maximal and in order; their pixels are the marked ones
            std::fill(marks.begin(), marks.end(), 0);
            for (size_t i = 0; i < runs.size(); ++i) {
                ASSERT_LT(runs[i].first, runs[i].second);
                if (i) {
                    ASSERT_GT(runs[i].first, runs[i - 1].second) << "runs " << i - 1 << " and " << i << " touch";
                }
                std::fill(marks.begin() + runs[i].first, marks.begin() + runs[i].second, 1);
            }
            for (int x = 0; x < 3 * w; ++x) {
                bool inside = true;
                for (int ch = 0; ch < 4; ++ch)
                    inside = inside && pixels[x * 4 + ch] >= box.low[ch] && pixels[x * 4 + ch] <= box.high[ch];
                ASSERT_EQ(marks[x], inside ? 1 : 0) << "column " << x << ", box " << (&box - boxes);
            }
        }
    }
    GlobalUnlock(whole.get());
    EXPECT_FALSE(rows.RunsInBox(3 * h, boxes[0], runs));
    EXPECT_TRUE(runs.empty());
}
