// Convolution kernels, blur or sharpen, the filter command on packed bitmaps and the Gaussian blur.
#include "tests/image/PixelGrid.h"
#include "image/Convolve.h"
#include <algorithm>

namespace {

// The same value in all four channels.
DWORD Same(int v) { return Argb(v, v, v, v); }

// 3 × 3, all 100 except the centre (200) and the bottom-left pixel (40).
DWORD Fixture(int x, int y)
{
    if (x == 1 && y == 1) return Same(200);
    if (x == 0 && y == 2) return Same(40);
    return Same(100);
}

}  // namespace

TEST(ConvolveBitmapTest, EachFilterKernelOnAThreeByThreeFixture)
{
    // Expected values, image rows from the top; all four channels alike.
    struct Case {
        int filter;
        const char* name;
        int expected[9];
    } cases[] = {
        {1, "Smooth", {106, 106, 106, 98, 146, 106, 65, 98, 106}},
        {2, "Smooth More", {104, 105, 105, 95, 120, 105, 75, 95, 104}},
        {3, "Blur", {112, 112, 112, 97, 92, 112, 90, 97, 112}},
        {4, "Blur More", {93, 96, 99, 87, 89, 96, 83, 87, 93}},
        {5, "Sharpen", {87, 87, 87, 102, 255, 87, 0, 102, 87}},
        {6, "Sharpen More", {87, 87, 87, 102, 255, 87, 0, 102, 87}},
        {7, "Details", {100, 91, 100, 96, 233, 91, 30, 96, 100}},
        {8, "Find Edges", {0, 0, 0, 20, 255, 0, 0, 20, 0}},
        {9, "Enhance Edges", {50, 50, 50, 110, 255, 50, 0, 110, 50}},
        {10, "Enhance Edges More", {0, 0, 0, 120, 255, 0, 0, 120, 0}},
        {11, "Contour", {155, 155, 155, 255, 255, 155, 0, 255, 155}},
        // Kernel row 0 is the row under the pixel: the top-right pixel minus the centre.
        {12, "Emboss", {128, 128, 28, 188, 255, 128, 128, 188, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapPtr bmp(MakeSection32(3, 3, Fixture));
        ASSERT_TRUE(ConvolveBitmap(bmp.get(), *GetFilterKernel(c.filter), 0));
        std::vector<DWORD> px = BitmapPixels(bmp.get());
        for (int i = 0; i < 9; ++i) EXPECT_EQ(px[i], Same(c.expected[i])) << "pixel " << i % 3 << "," << i / 3;
    }
    EXPECT_EQ(GetFilterKernel(0), nullptr);
    EXPECT_EQ(GetFilterKernel(13), nullptr);
}

TEST(ConvolveBitmapTest, UniformImagesAndAlpha)
{
    struct Case {
        int filter;
        DWORD expected;
    } cases[] = {
        {1, Argb(255, 90, 60, 30)},   // weights add up to the divisor: unchanged
        {8, Argb(0, 0, 0, 0)},        // Find Edges: black and transparent
        {11, Argb(255, 255, 255, 255)},
        {12, Argb(128, 128, 128, 128)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        BitmapPtr bmp(MakeSection32(4, 3, [](int, int) { return Argb(255, 90, 60, 30); }));
        ASSERT_TRUE(ConvolveBitmap(bmp.get(), *GetFilterKernel(c.filter), 0));
        for (DWORD p : BitmapPixels(bmp.get())) EXPECT_EQ(p, c.expected);
    }
    // On a 1 × 1 image every sample is that pixel.
    BitmapPtr one(MakeSection32(1, 1, [](int, int) { return Same(77); }));
    ASSERT_TRUE(ConvolveBitmap(one.get(), *GetFilterKernel(2), 0));
    EXPECT_EQ(BitmapPixelAt(one.get(), 0, 0), Same(77));
}

namespace {

// Every channel of every pixel of a convolution worked out one at a time from its definition:
// edge pixels repeated, the weighted sum divided by the divisor (towards zero), the bias added,
// blended with the old value, clamped.
DWORD ReferenceConvolution(const std::vector<DWORD>& in, int w, int h, int x, int y, const ConvolutionKernel& k, int blend)
{
    DWORD result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        long long sum = 0;
        for (int r = 0; r < k.height; ++r)
            for (int c = 0; c < k.width; ++c) {
                // kernel row 0 reads the image row under the pixel
                const int sx = (std::min)((std::max)(x + c - k.width / 2, 0), w - 1);
                const int sy = (std::min)((std::max)(y - (r - k.height / 2), 0), h - 1);
                sum += static_cast<long long>(k.weights[r * k.width + c]) * ((in[sy * w + sx] >> shift) & 0xFF);
            }
        long long v = sum / k.divisor + k.bias;
        const long long own = (in[y * w + x] >> shift) & 0xFF;
        if (blend) v = (blend * own + (100 - blend) * v) / 100;
        result |= static_cast<DWORD>((std::min)((std::max)(v, 0LL), 255LL)) << shift;
    }
    return result;
}

}  // namespace

TEST(ConvolveBitmapTest, EveryKernelAndBlendMatchTheDefinitionOnNoisyPicturesOfManyWidths)
{
    // noise with flat runs and extremes, on sizes whose rows hold pixels near both edges and in
    // between, in steps of four and not
    auto noise = [](int x, int y) {
        unsigned v = static_cast<unsigned>(x * 7919 + y * 104729) * 2654435761u;
        v ^= v >> 13;
        if (v % 5 == 0) return Argb(255, 0, 255, 0);
        if (v % 7 == 0) return DWORD{0};
        return static_cast<DWORD>(v * 40503u);
    };
    ConvolutionKernel heavy = *GetFilterKernel(6);   // weights past what 16 bits of sums hold
    heavy.weights[4] = 3000;
    heavy.divisor = -7;
    const struct {
        int w, h;
    } sizes[] = {{1, 1}, {2, 5}, {4, 4}, {5, 3}, {9, 7}, {17, 6}, {64, 3}};
    for (const auto& size : sizes)
        for (int filter = 1; filter <= 13; ++filter)
            for (int blend : {0, 35}) {
                const ConvolutionKernel& k = filter <= 12 ? *GetFilterKernel(filter) : heavy;
                SCOPED_TRACE(testing::Message() << size.w << " x " << size.h << " filter " << filter << " blend " << blend);
                BitmapPtr bmp(MakeSection32(size.w, size.h, noise));
                const std::vector<DWORD> before = BitmapPixels(bmp.get());
                ASSERT_TRUE(ConvolveBitmap(bmp.get(), k, blend));
                const std::vector<DWORD> after = BitmapPixels(bmp.get());
                int wrong = 0;
                for (int y = 0; y < size.h; ++y)
                    for (int x = 0; x < size.w; ++x)
                        if (after[y * size.w + x] != ReferenceConvolution(before, size.w, size.h, x, y, k, blend) && ++wrong < 3)
                            ADD_FAILURE() << "pixel " << x << "," << y;
            }
}

TEST(ConvolveBitmapTest, RefusesKernelsItCannotApply)
{
    BitmapPtr bmp(MakeSection32(2, 2, Fixture));
    ConvolutionKernel zero = *GetFilterKernel(1);
    zero.divisor = 0;
    EXPECT_FALSE(ConvolveBitmap(bmp.get(), zero, 0));
    ConvolutionKernel wide = *GetFilterKernel(1);
    wide.width = 7;
    EXPECT_FALSE(ConvolveBitmap(bmp.get(), wide, 0));
    EXPECT_FALSE(ConvolveBitmap(nullptr, *GetFilterKernel(1), 0));
}

TEST(BlurOrSharpenBitmapTest, LevelAndStrengthSetTheBlend)
{
    struct Case {
        int level, strength;
        int centre;   // the fixture's centre afterwards
    } cases[] = {
        {10, 100, 200},   // neutral
        {0, 100, 146},    // kernel 1 fully
        {0, 50, 173},     // blend 50: (50 × 200 + 50 × 146) / 100
        {20, 100, 233},   // kernel 7 fully
        {5, 100, 173},    // c = 50: blend 50
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " strength " << c.strength);
        BitmapPtr bmp(MakeSection32(3, 3, Fixture));
        ASSERT_TRUE(BlurOrSharpenBitmap(bmp.get(), c.level, c.strength));
        EXPECT_EQ(BitmapPixelAt(bmp.get(), 1, 1), Same(c.centre));
    }
}

TEST(ApplyFilterToDibTest, FiltersTheAreaOfPackedBitmaps)
{
    // Unknown filter numbers change nothing and still succeed.
    DibPtr dib(MakeDib(3, 3, 32, Fixture));
    EXPECT_TRUE(ApplyFilterToDib(dib.get(), 13, -1, -1, -1, -1));
    for (int i = 0; i < 9; ++i) EXPECT_EQ(DibPixelAt(dib.get(), i % 3, i / 3), Fixture(i % 3, i / 3));
    // 24-bit images keep their depth; the filter sees alpha 255.
    DibPtr rgb(MakeDib(3, 3, 24, Fixture));
    EXPECT_TRUE(ApplyFilterToDib(rgb.get(), 1, -1, -1, -1, -1));
    EXPECT_EQ(DibBits(rgb.get()), 24);
    EXPECT_EQ(Rgb24(DibPixelAt(rgb.get(), 1, 1)), Rgb24(Same(146)));
    DibPtr eight(CreateDib(3, 3, 8));
    EXPECT_FALSE(ApplyFilterToDib(eight.get(), 1, -1, -1, -1, -1));
}

TEST(ApplyFilterToDibTest, ARectangleIsHeldUpsideDownAndClipped)
{
    // Emboss on the whole image: top-right 28. On a rectangle covering the image the area is
    // turned over, so the kernel points the other way: now the bottom-right pixel gets 28.
    DibPtr whole(MakeDib(3, 3, 32, Fixture));
    DibPtr area(MakeDib(3, 3, 32, Fixture));
    EXPECT_TRUE(ApplyFilterToDib(whole.get(), 12, -1, -1, -1, -1));
    EXPECT_TRUE(ApplyFilterToDib(area.get(), 12, -5, -5, 10, 10));   // clipped to 0, 0, 2, 2
    EXPECT_EQ(DibPixelAt(whole.get(), 2, 0), Same(28));
    EXPECT_EQ(DibPixelAt(area.get(), 2, 2), Same(28));
    // Only the area changes; a rectangle wholly outside the image is refused.
    DibPtr part(MakeDib(3, 3, 32, Fixture));
    EXPECT_TRUE(ApplyFilterToDib(part.get(), 8, 0, 0, 0, 0));
    EXPECT_EQ(DibPixelAt(part.get(), 0, 0), Same(0));
    EXPECT_EQ(DibPixelAt(part.get(), 1, 1), Same(200));
    EXPECT_FALSE(ApplyFilterToDib(part.get(), 8, 3, 0, 5, 2));
    EXPECT_EQ(DibPixelAt(part.get(), 2, 0), Same(100));
}

TEST(GaussianBlurBitmapTest, UniformImagesStayAndSmallRadiiBlurAsTwo)
{
    BitmapPtr flat(MakeSection32(9, 7, [](int, int) { return Argb(255, 200, 100, 3); }));
    ASSERT_TRUE(GaussianBlurBitmap(flat.get(), 8));
    for (DWORD p : BitmapPixels(flat.get())) ASSERT_EQ(p, Argb(255, 200, 100, 3));

    auto dot = [](int x, int y) { return x == 6 && y == 5 ? Same(255) : Same(0); };
    std::vector<DWORD> asTwo;
    for (int radius : {0, 1, 2}) {
        BitmapPtr bmp(MakeSection32(13, 11, dot));
        ASSERT_TRUE(GaussianBlurBitmap(bmp.get(), radius));
        std::vector<DWORD> px = BitmapPixels(bmp.get());
        if (radius == 0)
            asTwo = px;
        else
            EXPECT_EQ(px, asTwo) << "radius " << radius;
    }
    EXPECT_LT(BlueOf(asTwo[5 * 13 + 6]), 255);   // the dot spread
    EXPECT_GT(BlueOf(asTwo[5 * 13 + 7]), 0);
}

TEST(GaussianBlurBitmapTest, AGreyPictureBlursAsItsChannelsDoInAColouredOne)
{
    // a grey picture (blue, green and red equal) and the same with green replaced by noise:
    // every channel blurs on its own, so the grey one's blue, red and alpha are the coloured one's;
    // with margins the grey is 0 outside a block (lines that begin, end or lie wholly in zeros)
    for (const int alphaKind : {0, 1})
    for (const bool margins : {false, true}) {
        auto grey = [&](int x, int y) {
            const unsigned v = static_cast<unsigned>(x * 7919 + y * 104729) * 2654435761u;
            const bool outside = margins && (x < 15 || x >= 50 || y < 10 || y >= 33);
            const int level = outside ? 0 : (x / 9 + y / 5) % 3 == 0 ? 255 : static_cast<int>(v >> 24);
            return Argb(alphaKind ? static_cast<int>(v >> 8 & 0xFF) : 0, level, level, level);
        };
        auto coloured = [&](int x, int y) {
            const DWORD p = grey(x, y);
            return (p & 0xFFFF00FFu) | ((static_cast<DWORD>(x * 31 + y * 17) & 0xFF) << 8);
        };
        for (int radius : {3, 20}) {
            SCOPED_TRACE(testing::Message() << "radius " << radius << (alphaKind ? ", alpha noise" : ", alpha 0")
                                            << (margins ? ", margins of zeros" : ""));
            BitmapPtr a(MakeSection32(70, 45, grey)), b(MakeSection32(70, 45, coloured));
            ASSERT_TRUE(GaussianBlurBitmap(a.get(), radius));
            ASSERT_TRUE(GaussianBlurBitmap(b.get(), radius));
            const std::vector<DWORD> pa = BitmapPixels(a.get()), pb = BitmapPixels(b.get());
            int wrong = 0;
            for (size_t i = 0; i < pa.size(); ++i) {
                const DWORD expected = (pb[i] & 0xFFFF00FFu) | (pb[i] & 0xFF) << 8;
                if (pa[i] != expected && ++wrong <= 3) ADD_FAILURE() << "pixel " << i << std::hex << ": " << pa[i] << " " << expected;
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST(GaussianBlurBitmapTest, ALineSpreadsSymmetricallyToAboutTheRadius)
{
    // A white vertical line on black: the column pass keeps it, the row pass spreads it.
    const int w = 41, h = 9, line = 20;
    auto make = [&] { return MakeSection32(w, h, [&](int x, int) { return x == line ? Same(255) : Same(0); }); };
    BitmapPtr narrow(make()), wide(make());
    ASSERT_TRUE(GaussianBlurBitmap(narrow.get(), 3));
    ASSERT_TRUE(GaussianBlurBitmap(wide.get(), 8));
    std::vector<DWORD> n = BitmapPixels(narrow.get()), v = BitmapPixels(wide.get());
    const int row = 4 * w;
    int reachNarrow = 0, reachWide = 0;
    for (int d = 1; d < 20; ++d) {
        EXPECT_EQ(n[row + line - d], n[row + line + d]) << d;
        EXPECT_EQ(v[row + line - d], v[row + line + d]) << d;
        if (BlueOf(n[row + line + d])) reachNarrow = d;
        if (BlueOf(v[row + line + d])) reachWide = d;
    }
    EXPECT_GE(reachNarrow, 2);
    EXPECT_LE(reachNarrow, 4);
    EXPECT_GE(reachWide, 6);
    EXPECT_LE(reachWide, 9);
    EXPECT_GT(BlueOf(n[row + line]), BlueOf(v[row + line]));   // a wider blur lowers the peak more
    EXPECT_EQ(n[line], n[row + line]);                          // every row alike
}
