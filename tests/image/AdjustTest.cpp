// Colour adjustments on bitmap handles, the area commands on packed bitmaps and the interface looks.
#include "tests/image/PixelGrid.h"
#include "image/Adjust.h"
#include "common/ColorConv.h"
#include <functional>
#include <map>

namespace {

// Runs op on a one-pixel 32-bit section of the given colour and returns the pixel.
DWORD AfterOp(DWORD pixel, const std::function<BOOL(HBITMAP)>& op)
{
    // One pixel is enough for operations that treat each pixel by itself, and it gives the larger
    // tests below a reference free of any influence from neighbours.
    BitmapPtr bmp(MakeSection32(1, 1, [pixel](int, int) { return pixel; }));
    // EXPECT and not ASSERT, because a function that returns a value cannot leave through ASSERT.
    // A refused operation is reported and the pixel is still returned.
    EXPECT_TRUE(op(bmp.get()));
    return BitmapPixelAt(bmp.get(), 0, 0);
}

DWORD Grey(int v, int alpha = 255) { return Argb(alpha, v, v, v); }

// One row of a table test: the operation's parameter, a grey level going in and the level expected
// back.
struct TableCase {
    int param;
    int in, out;
};

// The table-driven adjustments change blue, green and red by the same table and keep alpha.
void CheckTable(const char* name, const TableCase* cases, size_t count, BOOL (*op)(HBITMAP, int))
{
    // Grey input makes all three colour bytes show the same table entry. The alpha of 77 is in the
    // compared value too, so an operation that touched alpha would fail.
    for (size_t i = 0; i < count; ++i) {
        const TableCase& c = cases[i];
        SCOPED_TRACE(testing::Message() << name << "(" << c.param << ") of " << c.in);
        EXPECT_EQ(AfterOp(Grey(c.in, 77), [&](HBITMAP b) { return op(b, c.param); }), Grey(c.out, 77));
    }
}

}  // namespace

TEST(AdjustBitmapTest, BrightnessTable)
{
    // Positive values add level * v / 150 and negative ones take away level * v / 100, fractions
    // dropped. So 100 at 15 gains 10 and gives 110, while 255 at -16 loses 40 (of 40.8) and gives
    // 215. Results past 255 stay at 255, as 200 at 150 does.
    const TableCase cases[] = {{-16, 255, 215}, {-16, 100, 84}, {150, 100, 200}, {150, 200, 255},
                               {-100, 255, 0}, {-100, 1, 0}, {0, 123, 123}, {15, 100, 110}, {-10, 255, 230}};
    CheckTable("brightness", cases, std::size(cases), AdjustBitmapBrightness);
}

TEST(AdjustBitmapTest, ContrastTable)
{
    // Positive values push levels away from the middle: at 100 the neighbours 127 and 128 end up
    // at 77 and 177. Negative values pull them together, 64 to 90 and 192 to 165, yet at -16 black
    // and white stay where they are.
    const TableCase cases[] = {{50, 64, 32}, {50, 192, 223}, {-50, 64, 90}, {-50, 192, 165}, {0, 64, 64},
                               {0, 200, 200}, {100, 127, 77}, {100, 128, 177}, {-16, 0, 0}, {-16, 255, 255}};
    CheckTable("contrast", cases, std::size(cases), AdjustBitmapContrast);
}

TEST(AdjustBitmapTest, GammaTable)
{
    // At 50 the results fit a power of 0.5 and at -50 a power of 2: 255 * (128 / 255)^0.5 is about
    // 181, and the square gives about 64. The two extremes are pinned as well: -100 turns even
    // white black, and 100 keeps black and white.
    const TableCase cases[] = {{50, 1, 16}, {50, 128, 181}, {-50, 128, 64}, {0, 128, 128}, {0, 7, 7},
                               {-100, 255, 0}, {-100, 128, 0}, {100, 0, 0}, {100, 255, 255}};
    CheckTable("gamma", cases, std::size(cases), GammaCorrectBitmap);
}

TEST(AdjustBitmapTest, LightenTable)
{
    // The level moves by the given percentage of its distance to 255, fraction dropped: 100 at 50
    // gains half of 155, that is 77, and gives 177. White has no distance left and stays.
    const TableCase cases[] = {{50, 0, 127}, {50, 100, 177}, {50, 255, 255}, {0, 42, 42}, {100, 0, 255}};
    CheckTable("lighten", cases, std::size(cases), LightenBitmap);
}

TEST(AdjustBitmapTest, LevelsTable)
{
    // Levels between black and white are stretched over 0 to 255 and rounded: (140 - 50) * 255 /
    // 180 = 127.5 gives 128. Equal limits become a step, 100 going to 0 and 101 to 255. Limits
    // outside the byte range are clamped first, so -5 and 300 act as 0 and 255 and keep 128;
    // unclamped they would give about 111.
    struct Case {
        int black, white, in, out;
    } cases[] = {
        {0, 255, 0, 0},     {0, 255, 77, 77},     {0, 255, 255, 255}, {50, 230, 50, 0},   {50, 230, 230, 255},
        {50, 230, 20, 0},   {50, 230, 140, 128},  {100, 100, 100, 0}, {100, 100, 101, 255}, {-5, 300, 128, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "levels(" << c.black << ", " << c.white << ") of " << c.in);
        EXPECT_EQ(AfterOp(Grey(c.in, 9), [&](HBITMAP b) { return AdjustBitmapLevels(b, c.black, c.white); }), Grey(c.out, 9));
    }
}

TEST(AdjustBitmapTest, GrayscaleAndInversion)
{
    // The greys fit the weights 0.299, 0.587 and 0.114 for red, green and blue with the fraction
    // dropped: pure green is 149.685 and gives 149, not 150. The different alphas must come
    // through unchanged.
    struct Case {
        const char* name;
        std::function<BOOL(HBITMAP)> op;
        DWORD in, out;
    } cases[] = {
        {"grey of red", GrayscaleBitmap, Argb(200, 255, 0, 0), Grey(76, 200)},
        {"grey of green", GrayscaleBitmap, Argb(200, 0, 255, 0), Grey(149, 200)},
        {"grey of blue", GrayscaleBitmap, Argb(200, 0, 0, 255), Grey(29, 200)},
        {"grey of a mix", GrayscaleBitmap, Argb(1, 10, 20, 30), Grey(18, 1)},
        {"invert", InvertBitmap32, Argb(33, 0, 100, 255), Argb(33, 255, 155, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AfterOp(c.in, c.op), c.out);
    }
}

TEST(AdjustBitmapTest, HueSaturationLightnessAndColorize)
{
    // The expected bytes follow from hue, saturation and lightness. Dark red has lightness of
    // about 0.25, which turns into 0.75 and gives 255, 127, 127; pure red lies at 0.5 and maps to
    // itself. Full desaturation of 200, 100, 100 leaves the middle of its highest and lowest
    // channel, 150. Greys have no hue to turn and no saturation to raise, so they stay.
    struct Case {
        const char* name;
        std::function<BOOL(HBITMAP)> op;
        DWORD in, out;
    } cases[] = {
        {"lightness of white", InvertBitmapLightness, Grey(255, 50), Grey(0, 50)},
        {"lightness of black", InvertBitmapLightness, Grey(0, 50), Grey(255, 50)},
        {"lightness of pure red", InvertBitmapLightness, Argb(255, 255, 0, 0), Argb(255, 255, 0, 0)},
        {"lightness of dark red", InvertBitmapLightness, Argb(255, 128, 0, 0), Argb(255, 255, 127, 127)},
        {"hue +120 of red", [](HBITMAP b) { return ShiftBitmapHue(b, 120); }, Argb(255, 255, 0, 0), Argb(255, 0, 255, 0)},
        {"hue -120 of red", [](HBITMAP b) { return ShiftBitmapHue(b, -120); }, Argb(255, 255, 0, 0), Argb(255, 0, 0, 255)},
        {"hue of grey", [](HBITMAP b) { return ShiftBitmapHue(b, 120); }, Grey(128, 9), Grey(128, 9)},
        {"saturation -100", [](HBITMAP b) { return AdjustBitmapSaturation(b, -100); }, Argb(255, 200, 100, 100), Grey(150)},
        {"saturation +100", [](HBITMAP b) { return AdjustBitmapSaturation(b, 100); }, Argb(255, 200, 100, 100), Argb(255, 255, 45, 45)},
        {"saturation of grey", [](HBITMAP b) { return AdjustBitmapSaturation(b, 100); }, Grey(99), Grey(99)},
        {"colorize grey green", [](HBITMAP b) { return ColorizeBitmap(b, 120, 100); }, Grey(128, 70), Argb(70, 1, 254, 1)},
        {"colorize black", [](HBITMAP b) { return ColorizeBitmap(b, 200, 50); }, Grey(0, 70), Grey(0, 70)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AfterOp(c.in, c.op), c.out);
    }
}

namespace {

// The hue, saturation and colourise operations as whole conversions of every pixel: the colour
// to hue, saturation and lightness, change(pixel, h, s, l) (false keeps the pixel) and back,
// each component written as value × 255 truncated.
long long Clamped(long long v, long long low, long long high);

// The reference for the optimised operations: it converts one pixel at a time in doubles and lets
// change edit hue, saturation and lightness in place. Alpha takes no part and is copied from the
// input.
template <typename Change>
DWORD ThroughHsl(DWORD pixel, Change change)
{
    // The bytes are laid out blue, green, red, alpha, as a 32-bit bitmap holds them in memory, so
    // index 2 is red.
    BYTE p[4] = {static_cast<BYTE>(BlueOf(pixel)), static_cast<BYTE>(GreenOf(pixel)), static_cast<BYTE>(RedOf(pixel)),
                 static_cast<BYTE>(AlphaOf(pixel))};
    double r = p[2] / 255.0, g = p[1] / 255.0, b = p[0] / 255.0;
    double h = 0, s = 0, l = 0;
    RgbToHsl(r, g, b, h, s, l);
    // Hue runs from 0 up to but not including 1; a full turn is the same as 0.
    if (h >= 1.0) h = 0;
    // Returning the input itself matters: a trip through HSL and back with truncation could lower
    // a channel by one even if nothing was changed.
    if (!change(p, h, s, l)) return pixel;
    // No real channel is negative, so -1 serves as a mark. If HslToRgb leaves r unwritten, the
    // test below sees it and the pixel is kept.
    r = -1.0;
    HslToRgb(h, s, l, r, g, b);
    if (r < 0) return pixel;
    // The cast drops the fraction, so 0.5 becomes 127 and not 128. The expected bytes depend on
    // this; rounding here would shift many of them by one.
    auto byte = [](double v) { return static_cast<int>(Clamped(static_cast<long long>(v * 255.0), 0, 255)); };
    return Argb(AlphaOf(pixel), byte(r), byte(g), byte(b));
}

// Declared ahead of ThroughHsl because the call there does not depend on the template's type, so
// the name must be known where the template is written.
long long Clamped(long long v, long long low, long long high) { return v < low ? low : v > high ? high : v; }

bool IsGreyBytes(const BYTE* p) { return p[0] == p[1] && p[1] == p[2]; }

double Wrap(double h) { return h >= 1.0 ? h - 1.0 : h < 0.0 ? h + 1.0 : h; }

DWORD HueShifted(DWORD pixel, int degrees)
{
    return ThroughHsl(pixel, [&](const BYTE* p, double& h, double&, double&) {
        // A grey has no hue, so the pixel is kept byte for byte.
        if (IsGreyBytes(p)) return false;
        h = Wrap(h + degrees / 360.0);
        return true;
    });
}

DWORD Saturated(DWORD pixel, int percent)
{
    return ThroughHsl(pixel, [&](const BYTE* p, double&, double& s, double&) {
        if (IsGreyBytes(p)) return false;
        // Negative percentages scale the saturation, positive ones close part of the gap to 1.
        // From 0.4, -37 gives 0.252 and +30 gives 0.4 + 0.6 * 0.3 = 0.58.
        s = percent < 0 ? s * (percent + 100) / 100.0 : s + (1.0 - s) * percent / 100.0;
        s = s < 0.0 ? 0.0 : s > 1.0 ? 1.0 : s;
        return true;
    });
}

DWORD Colorized(DWORD pixel, int hue, int saturation)
{
    double ch = hue / 360.0, cs = saturation / 100.0;
    // 360 degrees is the same hue as 0 and is set to it exactly.
    if (ch == 1.0) ch = 0.0;
    // Full saturation is held just below 1. This is why colorizing grey 128 in green gives 1, 254,
    // 1 in the table above and does not reach 255.
    if (cs == 1.0) cs = 0.999;
    ch = Wrap(ch);
    // Greys are not skipped here, since giving them colour is the point. Hue and saturation are
    // replaced and only the lightness of the pixel survives.
    return ThroughHsl(pixel, [&](const BYTE*, double& h, double& s, double&) {
        h = ch;
        s = cs;
        return true;
    });
}

DWORD Brightened(DWORD pixel, int v)
{
    // The same rule as in the brightness table, with integer division cutting towards zero in both
    // directions: level 100 gains 6 at 10 (1000 / 150) and loses 40 at -40.
    auto one = [v](int i) { return static_cast<int>(Clamped(i + (v > 0 ? i * v / 150 : i * v / 100), 0, 255)); };
    return Argb(AlphaOf(pixel), one(RedOf(pixel)), one(GreenOf(pixel)), one(BlueOf(pixel)));
}

// Colours of every kind: a coarse cube of every channel, greys, near-greys, colours with two
// equal channels and pure hues at every level, with alphas of every kind.
std::vector<DWORD> ManyColours()
{
    std::vector<DWORD> colours;
    // Steps of 15 reach 255 exactly and give 18 levels per channel, 5832 colours in all.
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 15)
            for (int b = 0; b < 256; b += 15) colours.push_back(Argb((r + g + b) & 0xFF, r, g, b));
    for (int v = 0; v < 256; ++v) {
        // The neighbours one level above and below v, held inside the byte range at both ends.
        // They make colours that differ from grey by a single step, where a grey test and the hue
        // calculation are easiest to get wrong.
        const int w = v < 255 ? v + 1 : 255, u = v > 0 ? v - 1 : 0;
        for (DWORD c : {Argb(9, v, v, v), Argb(9, w, v, v), Argb(9, v, w, v), Argb(9, v, v, w), Argb(9, u, v, v),
                        Argb(9, v, u, u), Argb(9, 255, v, 0), Argb(9, 0, 255, v), Argb(9, v, 0, 255), Argb(9, v, v, 255),
                        Argb(9, 255, 255 - v, 255), Argb(9, v, 128, 128), Argb(9, 128, v, 0)})
            colours.push_back(c);
    }
    // A fixed seed gives the same 20000 colours on every run, so a failure can be repeated.
    unsigned seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245u + 12345u;
        // The shift drops the lowest bits, which repeat after very few steps in a generator of
        // this kind. It also leaves the alpha of these colours at 15 or less.
        colours.push_back(seed >> 4 & 0xFFFFFFFFu);
    }
    return colours;
}

}  // namespace

// Runs each operation on whole pictures and compares every pixel with the one-at-a-time reference
// above. The results must be equal to the byte, whatever number of pixels is worked on together.
TEST(AdjustBitmapTest, HueSaturationAndColorizeGiveTheBytesOfTheWholeConversions)
{
    // a section of many colours, and a small one of one row whose width is not a multiple of the
    // pixels worked on together
    const std::vector<DWORD> colours = ManyColours();
    // Each row pairs an operation with its reference. In the combined rows the nesting fixes the
    // order, hue first, then saturation, then brightness, with the colour going back to bytes
    // after each step; another order would give other bytes.
    const struct {
        const char* name;
        std::function<BOOL(HBITMAP)> op;
        std::function<DWORD(DWORD)> expected;
    } cases[] = {
        {"hue +1", [](HBITMAP b) { return ShiftBitmapHue(b, 1); }, [](DWORD c) { return HueShifted(c, 1); }},
        {"hue +60", [](HBITMAP b) { return ShiftBitmapHue(b, 60); }, [](DWORD c) { return HueShifted(c, 60); }},
        {"hue -120", [](HBITMAP b) { return ShiftBitmapHue(b, -120); }, [](DWORD c) { return HueShifted(c, -120); }},
        {"hue 180", [](HBITMAP b) { return ShiftBitmapHue(b, 180); }, [](DWORD c) { return HueShifted(c, 180); }},
        {"hue -180", [](HBITMAP b) { return ShiftBitmapHue(b, -180); }, [](DWORD c) { return HueShifted(c, -180); }},
        {"saturation -100", [](HBITMAP b) { return AdjustBitmapSaturation(b, -100); }, [](DWORD c) { return Saturated(c, -100); }},
        {"saturation -37", [](HBITMAP b) { return AdjustBitmapSaturation(b, -37); }, [](DWORD c) { return Saturated(c, -37); }},
        {"saturation +30", [](HBITMAP b) { return AdjustBitmapSaturation(b, 30); }, [](DWORD c) { return Saturated(c, 30); }},
        {"saturation +100", [](HBITMAP b) { return AdjustBitmapSaturation(b, 100); }, [](DWORD c) { return Saturated(c, 100); }},
        {"hue, saturation and brightness", [](HBITMAP b) { return AdjustBitmapHueSaturation(b, 60, 30, 10); },
         [](DWORD c) { return Brightened(Saturated(HueShifted(c, 60), 30), 10); }},
        {"saturation and darkening", [](HBITMAP b) { return AdjustBitmapHueSaturation(b, 0, -55, -40); },
         [](DWORD c) { return Brightened(Saturated(c, -55), -40); }},
        {"hue alone", [](HBITMAP b) { return AdjustBitmapHueSaturation(b, -90, 0, 0); }, [](DWORD c) { return HueShifted(c, -90); }},
        {"colorize 240, 50", [](HBITMAP b) { return ColorizeBitmap(b, 240, 50); }, [](DWORD c) { return Colorized(c, 240, 50); }},
        {"colorize 0, 100", [](HBITMAP b) { return ColorizeBitmap(b, 0, 100); }, [](DWORD c) { return Colorized(c, 0, 100); }},
        {"colorize 360, 0", [](HBITMAP b) { return ColorizeBitmap(b, 360, 0); }, [](DWORD c) { return Colorized(c, 360, 0); }},
        {"colorize 400, 75", [](HBITMAP b) { return ColorizeBitmap(b, 400, 75); }, [](DWORD c) { return Colorized(c, 400, 75); }},
    };
    // every width of pixel groups the processor has (eight, four, two), each against the same results
    for (int group : {8, 4, 2})
    for (const auto& c : cases)
        for (size_t count : {colours.size(), size_t{61}}) {
            // The limit stays in force after the call, so it is set again for each run and put
            // back to 8 after the loops.
            LimitHueSaturationGroup(group);
            SCOPED_TRACE(testing::Message() << c.name << " on " << count << " pixels, groups of up to " << group);
            // The full list of 29160 colours fills 114 rows of 256. The small picture is one row
            // of 61, which leaves 5 pixels over after groups of eight and 1 after groups of four
            // or two, so the handling of the rest is tested as well.
            const int w = count == colours.size() ? 256 : static_cast<int>(count), h = static_cast<int>((count + w - 1) / w);
            auto at = [&](int x, int y) {
                // The big picture has 29184 pixels, 24 more than there are colours, so the index
                // starts again at the front of the list.
                const size_t i = (static_cast<size_t>(y) * w + x) % count;
                // The small picture takes every 997th colour, so its 61 pixels come from all over
                // the list and not just from its first dark entries.
                return colours[count == colours.size() ? i : i * 997 % colours.size()];
            };
            BitmapPtr bmp(MakeSection32(w, h, at));
            ASSERT_TRUE(c.op(bmp.get()));
            const std::vector<DWORD> got = BitmapPixels(bmp.get());
            int wrong = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const DWORD in = at(x, y), want = c.expected(in), out = got[static_cast<size_t>(y) * w + x];
                    // Only the first three differences are printed, since one fault could produce
                    // thousands; the count itself is checked after the loops.
                    if (out != want && ++wrong <= 3)
                        ADD_FAILURE() << std::hex << in << " gave " << out << " instead of " << want;
                }
            EXPECT_EQ(wrong, 0);
        }
    // Puts back the widest group for the tests that follow in the same process.
    LimitHueSaturationGroup(8);
}

TEST(AdjustBitmapTest, OpacityScalesAlphaOrTheGreyPicture)
{
    // Negative percentages scale alpha, 200 at -50 giving 100; positive ones close part of the gap
    // to 255, so 100 at 50 gains 77 and gives 177. In the grey row the input alpha is 0, yet all
    // four bytes come out as 100, half of the red value 200.
    struct Case {
        int percent;
        BOOL grey;
        DWORD in, out;
    } cases[] = {
        {-50, FALSE, Argb(200, 1, 2, 3), Argb(100, 1, 2, 3)},
        {-50, FALSE, Argb(5, 1, 2, 3), Argb(5, 1, 2, 3)},     // nearly transparent: kept
        {50, FALSE, Argb(100, 1, 2, 3), Argb(177, 1, 2, 3)},
        {100, FALSE, Argb(6, 1, 2, 3), Argb(255, 1, 2, 3)},
        {-100, FALSE, Argb(255, 1, 2, 3), Argb(0, 1, 2, 3)},
        {-50, TRUE, Argb(0, 200, 0, 0), Grey(100, 100)},      // the grey value's red byte decides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percent << (c.grey ? " grey" : ""));
        EXPECT_EQ(AfterOp(c.in, [&](HBITMAP b) { return AdjustBitmapOpacity(b, c.percent, c.grey); }), c.out);
    }
}

TEST(AdjustBitmapTest, InvertBitmapMakesANewInvertedCopy)
{
    // Two different pixels, so a copy with its columns swapped would show.
    BitmapPtr src(MakeSection32(2, 1, [](int x, int) { return x ? Argb(0, 0, 100, 255) : Argb(0, 255, 255, 255); }));
    BitmapPtr inverted(InvertBitmap(src.get()));
    ASSERT_TRUE(inverted);
    // Rgb24 leaves alpha out of these comparisons; only the colour bytes are specified here.
    EXPECT_EQ(Rgb24(BitmapPixelAt(inverted.get(), 0, 0)), 0u);
    EXPECT_EQ(Rgb24(BitmapPixelAt(inverted.get(), 1, 0)), 0xFF9B00u);
    // The source must still be white: unlike InvertBitmap32, this call leaves its argument alone
    // and hands back a new bitmap, which the caller deletes.
    EXPECT_EQ(Rgb24(BitmapPixelAt(src.get(), 0, 0)), 0xFFFFFFu);
    EXPECT_EQ(InvertBitmap(nullptr), nullptr);
}

TEST(AdjustBitmapTest, WorksOnDeviceDependentBitmaps)
{
    HDC screen = GetDC(nullptr);
    // Made from the screen's context, not from a new memory context, which starts with a
    // monochrome bitmap and would give a monochrome result.
    BitmapPtr ddb(CreateCompatibleBitmap(screen, 3, 2));
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, ddb.get());
    RECT all = {0, 0, 3, 2};
    HBRUSH brush = CreateSolidBrush(RGB(100, 100, 100));
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    // The bitmap has to leave the context before it is adjusted and read, because GDI does not
    // allow its bits to be fetched while it is selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    EXPECT_TRUE(AdjustBitmapBrightness(ddb.get(), 150));
    // 100 at brightness 150 doubles to 200, which is 0xC8. The pixel read is the bottom right one
    // of the 3 x 2 bitmap.
    EXPECT_EQ(Rgb24(BitmapPixelAt(ddb.get(), 2, 1)), 0xC8C8C8u);
}

TEST(AdjustDibTest, AreaCommandsChangeOnlyTheClippedArea)
{
    // A 4 × 3 24-bit image of grey 100; the area (2, 1) to (9, 9) is clipped to (2, 1)-(3, 2).
    DibPtr dib(MakeDibFilled(4, 3, 24, Grey(100)));
    // The right and bottom edges belong to the area, so after clipping it covers columns 2 and 3
    // of rows 1 and 2. Grey 100 becomes 200 there.
    EXPECT_TRUE(AdjustDibBrightnessContrast(dib.get(), 150, 0, 2, 1, 9, 9));
    EXPECT_EQ(DibBits(dib.get()), 24);
    EXPECT_EQ(DibW(dib.get()), 4);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Rgb24(DibPixelAt(dib.get(), x, y)), x >= 2 && y >= 1 ? 0xC8C8C8u : 0x646464u) << x << "," << y;
    // Wholly outside: refused, nothing changes.
    EXPECT_FALSE(InvertDibColors(dib.get(), 4, 0, 8, 2));
    // Negative corners alone do not mean the whole image; this area simply ends before the first
    // pixel. Four times -1, as used below, selects everything.
    EXPECT_FALSE(InvertDibColors(dib.get(), -6, -6, -2, -2));
    // This pixel still has the 200 from the first command, so neither refused call inverted it.
    EXPECT_EQ(Rgb24(DibPixelAt(dib.get(), 3, 2)), 0xC8C8C8u);
    // The whole image.
    EXPECT_TRUE(InvertDibColors(dib.get(), -1, -1, -1, -1));
    // 255 - 100 = 155 is 0x9B, and in the brightened area 255 - 200 = 55 is 0x37.
    EXPECT_EQ(Rgb24(DibPixelAt(dib.get(), 0, 0)), 0x9B9B9Bu);
    EXPECT_EQ(Rgb24(DibPixelAt(dib.get(), 3, 2)), 0x373737u);
}

TEST(AdjustDibTest, CommandsRunTheirOperations)
{
    // Each row has a result that would change if the command ran the wrong operation, mixed up its
    // parameters or, in the first row, applied contrast before brightness.
    struct Case {
        const char* name;
        std::function<BOOL(HGLOBAL)> command;
        DWORD in, out;
    } cases[] = {
        {"brightness then contrast", [](HGLOBAL d) { return AdjustDibBrightnessContrast(d, -16, 50, -1, -1, -1, -1); },
         Grey(255, 60), Grey(242, 60)},   // 255 -> 215 -> 242
        {"dark look", [](HGLOBAL d) { return InvertDibLightness(d, -1, -1, -1, -1); }, Grey(0, 60), Grey(255, 60)},
        {"hue", [](HGLOBAL d) { return AdjustDibHueSaturation(d, 120, 0, 0, FALSE, -1, -1, -1, -1); },
         Argb(9, 255, 0, 0), Argb(9, 0, 255, 0)},
        {"colorize", [](HGLOBAL d) { return AdjustDibHueSaturation(d, -60, 100, 0, TRUE, -1, -1, -1, -1); },
         Grey(128, 70), Argb(70, 1, 254, 1)},   // hue 120, saturation 100
        {"opacity", [](HGLOBAL d) { return AdjustDibOpacity(d, -50, -1, -1, -1, -1); }, Argb(200, 1, 2, 3),
         Argb(100, 1, 2, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibPtr dib(MakeDibFilled(2, 2, 32, c.in));
        EXPECT_TRUE(c.command(dib.get()));
        EXPECT_EQ(DibPixelAt(dib.get(), 1, 1), c.out);
    }
}

TEST(AdjustDibTest, AreaCommandsOn32BitsGiveEveryPixelWhatItsOperationGives)
{
    // A 32-bit picture large enough to be worked on in several bands, of flat runs (pairs of
    // pixels that repeat) and greys; each command on the whole picture and on a selection that
    // reaches past it must give every pixel what the operation gives that pixel alone.
    const int w = 300, h = 500;
    // The value k lies between 0 and 96, so every channel stays within a byte: green is at least
    // 63 and alpha at most 136. Dividing x by 5 makes runs of five equal pixels, and each k
    // divisible by 11 gives a grey.
    auto at = [](int x, int y) {
        const int k = (x / 5 * 7 + y * 13) % 97;
        return k % 11 == 0 ? Argb(200, k, k, k) : Argb(40 + k, k * 2, 255 - k * 2, (k * 37) % 256);
    };
    // Colorize maps its sliders: hue gets 180 added, so -60 becomes 120, and saturation goes from
    // -100..100 to 0..100, so 40 becomes 70. Its brightness runs before the colouring, while
    // AdjustBitmapHueSaturation applies brightness last.
    const struct {
        const char* name;
        std::function<BOOL(HGLOBAL, const RECT&)> command;
        std::function<BOOL(HBITMAP)> op;
    } cases[] = {
        {"hue, saturation and lightness",
         [](HGLOBAL d, const RECT& r) { return AdjustDibHueSaturation(d, 60, 30, 10, FALSE, r.left, r.top, r.right, r.bottom); },
         [](HBITMAP b) { return AdjustBitmapHueSaturation(b, 60, 30, 10); }},
        {"colorize with lightness",
         [](HGLOBAL d, const RECT& r) { return AdjustDibHueSaturation(d, -60, 40, 20, TRUE, r.left, r.top, r.right, r.bottom); },
         [](HBITMAP b) { return AdjustBitmapBrightness(b, 20) && ColorizeBitmap(b, 120, 70); }},
        {"brightness and contrast",
         [](HGLOBAL d, const RECT& r) { return AdjustDibBrightnessContrast(d, 25, -30, r.left, r.top, r.right, r.bottom); },
         [](HBITMAP b) { return AdjustBitmapBrightness(b, 25) && AdjustBitmapContrast(b, -30); }},
        {"opacity", [](HGLOBAL d, const RECT& r) { return AdjustDibOpacity(d, -40, r.left, r.top, r.right, r.bottom); },
         [](HBITMAP b) { return AdjustBitmapOpacity(b, -40, FALSE); }},
        {"inversion", [](HGLOBAL d, const RECT& r) { return InvertDibColors(d, r.left, r.top, r.right, r.bottom); },
         [](HBITMAP b) { return InvertBitmap32(b); }},
        {"lightness inversion", [](HGLOBAL d, const RECT& r) { return InvertDibLightness(d, r.left, r.top, r.right, r.bottom); },
         [](HBITMAP b) { return InvertBitmapLightness(b); }},
    };
    for (const auto& c : cases)
        for (const RECT area : {RECT{-1, -1, -1, -1}, RECT{5, 3, 290, 700}}) {
            SCOPED_TRACE(testing::Message() << c.name << (area.left < 0 ? ", whole picture" : ", selection"));
            DibPtr dib(MakeDib32(w, h, at));
            ASSERT_TRUE(c.command(dib.get(), area));
            // Remembers the result for each input colour. The picture has 150000 pixels but at
            // most 97 colours, so the one-pixel bitmaps are made only a few times.
            std::map<DWORD, DWORD> alone;
            int wrong = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const DWORD in = at(x, y);
                    // All four edges are inclusive. The second area ends at row 700 while the
                    // picture stops at 499, so the command has to clip it.
                    const bool inside = area.left < 0 || (x >= area.left && x <= area.right && y >= area.top && y <= area.bottom);
                    if (inside && !alone.count(in)) alone[in] = AfterOp(in, c.op);
                    // Pixels outside the area must keep their input value, so spilling over the
                    // selection counts as an error too.
                    const DWORD want = inside ? alone[in] : in, got = DibPixelAt(dib.get(), x, y);
                    if (got != want && ++wrong <= 3) ADD_FAILURE() << x << "," << y << ": " << std::hex << got << " instead of " << want;
                }
            EXPECT_EQ(wrong, 0);
        }
}

TEST(AdjustDibTest, NothingToDoAndRefusedDepths)
{
    // Eight bits per pixel is a depth these commands cannot change.
    DibPtr eight(CreateDib(2, 2, 8));
    // With all values at zero the command succeeds even at this depth; the depth is refused only
    // when there is something to change, as the calls below show.
    EXPECT_TRUE(AdjustDibHueSaturation(eight.get(), 0, 0, 0, FALSE, -1, -1, -1, -1));   // nothing to do
    EXPECT_TRUE(AdjustDibBrightnessContrast(eight.get(), 0, 0, -1, -1, -1, -1));
    EXPECT_FALSE(AdjustDibBrightnessContrast(eight.get(), 10, 0, -1, -1, -1, -1));
    EXPECT_FALSE(InvertDibColors(eight.get(), -1, -1, -1, -1));
    DibPtr rgb(MakeDibFilled(2, 2, 24, Grey(10)));
    EXPECT_FALSE(AdjustDibOpacity(rgb.get(), 10, -1, -1, -1, -1));   // 32-bit only
    // Grey 10 is 0x0A: the refused call left the picture as it was.
    EXPECT_EQ(Rgb24(DibPixelAt(rgb.get(), 0, 0)), 0x0A0A0Au);
}

TEST(InterfaceLooksTest, GrayOutAndBoost)
{
    // Greying out halves alpha and lifts black to 25 while white stays 255. Red gives 140, midway
    // between them, so it counts by its lightness of one half and not by the weighted grey of 76.
    // The boost sends 50 to black and 230 to white and keeps alpha.
    struct Case {
        const char* name;
        void (*look)(HGLOBAL);
        DWORD in, out;
    } cases[] = {
        {"grey out white", GrayOutDib32, Grey(255), Grey(255, 127)},
        {"grey out black", GrayOutDib32, Grey(0), Grey(25, 127)},
        {"grey out red", GrayOutDib32, Argb(100, 255, 0, 0), Grey(140, 50)},
        {"boost 50", BoostDib32Levels, Grey(50, 3), Grey(0, 3)},
        {"boost 230", BoostDib32Levels, Grey(230, 3), Grey(255, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibPtr dib(MakeDibFilled(2, 1, 32, c.in));
        c.look(dib.get());
        EXPECT_EQ(DibPixelAt(dib.get(), 1, 0), c.out);
    }
    // Both looks work on 32 bits only and return nothing, so the unchanged pixel is the sole sign
    // that a 24-bit picture was left alone.
    DibPtr rgb(MakeDibFilled(2, 1, 24, Grey(200)));
    GrayOutDib32(rgb.get());
    BoostDib32Levels(rgb.get());
    EXPECT_EQ(Rgb24(DibPixelAt(rgb.get(), 0, 0)), 0xC8C8C8u);
    // A null handle must be accepted quietly; there is no result to compare, and coming back from
    // both calls is the whole check.
    BoostDib32Levels(nullptr);
    GrayOutDib32(nullptr);
}
