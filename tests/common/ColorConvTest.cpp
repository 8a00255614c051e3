// Colours to hexadecimal text and back, and the hue/saturation/lightness model.
#include "tests/support/TestSupport.h"
#include "common/ColorConv.h"

// Checks colour conversions with tables of inputs and expected results: hexadecimal text both
// ways, whole-number hue, saturation and lightness, and the floating-point model beneath the same
// idea. Where a function may refuse its input or leave an output alone, the test first puts a
// marker value in the output and then looks for it unchanged.
TEST(ColorHex, ToTextAndBack)
{
    EXPECT_EQ(ColorToHexString(RGB(153, 102, 51)).ToUtf8(), "996633");
    // The top byte is dropped and red is printed first, although COLORREF keeps red in its lowest
    // byte: 0xFFFF0A00 becomes 000AFF.
    EXPECT_EQ(ColorToHexString(RGB(0, 10, 255) | 0xFF000000).ToUtf8(), "000AFF");

    struct Case {
        const char16_t* text;
        BOOL ok;
        COLORREF color;
    } cases[] = {
        {u"#996633", TRUE, RGB(153, 102, 51)}, {u"996633", TRUE, RGB(153, 102, 51)},
        {u"1234567", TRUE, RGB(0x12, 0x34, 0x56)}, {u"FF8000xyz", TRUE, RGB(255, 128, 0)},
        {u"ff80c0", TRUE, RGB(255, 128, 192)}, {u"#00000", FALSE, 0}, {u"12345", FALSE, 0},
        {u"G12345", FALSE, 0}, {u"", FALSE, 0}, {u"#", FALSE, 0}, {u"12 456", FALSE, 0}, {u"##123456", FALSE, 0},
    };
    for (const Case& c : cases) {
        // The marker shows that rejected text leaves the caller's colour as it was. Text after six
        // valid digits is ignored, so 1234567 gives 12, 34, 56.
        COLORREF color = 0xABCDEF;
        EXPECT_EQ(ParseHexColor(c.text, &color), c.ok) << Narrow(c.text);
        EXPECT_EQ(color, c.ok ? c.color : 0xABCDEFu) << Narrow(c.text);
    }
    COLORREF color = 1;
    EXPECT_FALSE(ParseHexColor(nullptr, &color));
}

// Red must give hue 360, while greys give 0, so the two stay distinguishable. Percentages lose
// their fraction: 40 of 255 is 15.7 and is expected as 15.
TEST(ColorHsl, IntegerComponents)
{
    struct Case {
        COLORREF color;
        int hue, saturation, lightness;
    } cases[] = {
        {RGB(255, 0, 0), 360, 100, 50}, {RGB(0, 255, 0), 120, 100, 50}, {RGB(0, 0, 255), 240, 100, 50},
        {RGB(0, 0, 0), 0, 0, 0},        {RGB(255, 255, 255), 0, 0, 100}, {RGB(128, 128, 128), 0, 0, 50},
        {RGB(40, 40, 40), 0, 0, 15},    {RGB(255, 255, 0), 60, 100, 50}, {RGB(255, 0, 255), 300, 100, 50},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetColorHue(c.color), c.hue) << std::hex << c.color;
        EXPECT_EQ(GetColorSaturation(c.color), c.saturation) << std::hex << c.color;
        EXPECT_EQ(GetColorLightness(c.color), c.lightness) << std::hex << c.color;
    }
}

// Hue wraps by whole turns, so 0, 360 and 720 are all red. Half lightness without saturation is
// 127.5 and must come out as 127.
TEST(ColorHsl, HslToColor)
{
    struct Case {
        WORD h, s, l;
        COLORREF color;
    } cases[] = {
        {360, 100, 50, RGB(255, 0, 0)}, {0, 100, 50, RGB(255, 0, 0)},   {720, 100, 50, RGB(255, 0, 0)},
        {120, 100, 50, RGB(0, 255, 0)}, {240, 100, 50, RGB(0, 0, 255)}, {0, 0, 50, RGB(127, 127, 127)},
        {200, 80, 0, RGB(0, 0, 0)},     {0, 0, 100, RGB(255, 255, 255)},
    };
    for (const Case& c : cases) EXPECT_EQ(HslToColor(c.h, c.s, c.l), c.color) << c.h << "," << c.s << "," << c.l;
}

TEST(ColorHsl, DoubleModel)
{
    double h = -1, s = -1, l = -1;
    RgbToHsl(1, 0, 0, h, s, l);
    EXPECT_DOUBLE_EQ(h, 1.0);  // pure red is hue 1, not 0
    EXPECT_DOUBLE_EQ(s, 1.0);
    EXPECT_DOUBLE_EQ(l, 0.5);

    h = s = -1;
    RgbToHsl(0, 0, 0, h, s, l);  // black: only lightness is written
    EXPECT_EQ(l, 0.0);
    EXPECT_EQ(h, -1.0);
    EXPECT_EQ(s, -1.0);

    // Only hue needs its marker again; saturation still holds -1 from the black case, so reading 0
    // proves it was written.
    h = -1;
    RgbToHsl(0.5, 0.5, 0.5, h, s, l);  // grey: saturation 0, hue untouched
    EXPECT_EQ(s, 0.0);
    EXPECT_EQ(h, -1.0);

    double r = 7, g = 8, b = 9;
    HslToRgb(1.0, 1.0, 0.5, r, g, b);  // hue 1.0 writes nothing
    EXPECT_EQ(r, 7.0);
    EXPECT_EQ(g, 8.0);
    EXPECT_EQ(b, 9.0);
    // The outputs still hold 7, 8 and 9 here, so an unchanged 7 shows that a hue below zero leaves
    // red unwritten.
    HslToRgb(-0.05, 1.0, 0.5, r, g, b);
    EXPECT_EQ(r, 7.0);

    // A round trip through the model keeps the colour.
    RgbToHsl(0.2, 0.6, 0.4, h, s, l);
    HslToRgb(h, s, l, r, g, b);
    EXPECT_NEAR(r, 0.2, 1e-9);
    EXPECT_NEAR(g, 0.6, 1e-9);
    EXPECT_NEAR(b, 0.4, 1e-9);
}
