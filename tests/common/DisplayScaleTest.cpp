// The display scale rules and the cached screen colour depth.
#include "tests/support/TestSupport.h"
#include "common/DisplayScale.h"
#include "globals/AppGlobals.h"

namespace {

class DisplayScaleState : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Both values are program-wide. A cached depth of 0 means "not measured yet".
        g_dpiScale = 1.0;
        SetScreenColorDepthCache(0);
    }
};

TEST_F(DisplayScaleState, ScaleByDpi)
{
    // Scales below 1 act as 1, and products lose their fraction: 23 * 1.25 = 28.75 gives 28, and
    // -3 * 1.5 = -4.5 gives -4.
    struct Case {
        double scale;
        int length, expected;
    } cases[] = {
        {1.0, 23, 23},   {0.9, 23, 23},   {0.5, -17, -17},  // lengths are never reduced
        {1.25, 23, 28},  {1.25, 50, 62},  {1.5, 23, 34},   {1.75, 23, 40}, {2.0, 23, 46},
        {1.25, -17, -21},  // truncated toward zero, not -22
        {1.5, -3, -4},   {1.25, 0, 0},    {3.0, 100, 300},
    };
    for (const Case& c : cases) {
        g_dpiScale = c.scale;
        EXPECT_EQ(ScaleByDpi(c.length), c.expected) << c.scale << " x " << c.length;
    }
}

TEST_F(DisplayScaleState, AddDpiSuffix)
{
    // Each threshold belongs to the larger suffix: 1.249 adds nothing, 1.25 adds _125. Above 2.0
    // the suffix stays _200.
    struct Case {
        double scale;
        const char16_t* expected;
    } cases[] = {
        {0.75, u"LOGO"}, {1.0, u"LOGO"},      {1.249, u"LOGO"},     {1.25, u"LOGO_125"}, {1.49, u"LOGO_125"},
        {1.5, u"LOGO_150"}, {1.99, u"LOGO_150"}, {2.0, u"LOGO_200"}, {3.0, u"LOGO_200"},
    };
    for (const Case& c : cases) {
        g_dpiScale = c.scale;
        EXPECT_EQ(u16(AddDpiSuffix(u"LOGO").GetString()), c.expected) << c.scale;
    }
}

TEST_F(DisplayScaleState, ScreenColorDepthIsMeasuredOnce)
{
    HDC screen = GetDC(nullptr);
    const int measured = GetDeviceCaps(screen, PLANES) * GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    // The first call measures and fills the cache. The planted 8 below would be overwritten if
    // later calls measured again.
    EXPECT_EQ(GetScreenColorDepth(), measured);
    EXPECT_GT(measured, 8);
    SetScreenColorDepthCache(8);   // what a 256-colour display would have given
    EXPECT_EQ(GetScreenColorDepth(), 8);
    // Clearing the cache forces a new measurement, so the real depth comes back.
    SetScreenColorDepthCache(0);
    EXPECT_EQ(GetScreenColorDepth(), measured);
}

}  // namespace
