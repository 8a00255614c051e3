// The sizes that follow from the display scale.
#include "tests/support/TestSupport.h"
#include "globals/AppGlobals.h"

TEST(DisplaySizes, FollowTheScale)
{
    struct Case { double scale; int icon, mainToolbar, frameButton, frameImage; } cases[] = {
        {1.0, 16, 24, 19, 18},  {1.24, 16, 24, 19, 18}, {1.25, 20, 30, 24, 23}, {1.5, 24, 32, 28, 27},
        {1.99, 24, 32, 28, 27}, {2.0, 32, 48, 38, 36},  {3.0, 32, 48, 38, 36},
    };
    const int saved[4] = {g_uiIconSize, g_mainToolbarImageSize, g_frameBarButtonSize, g_frameBarImageSize};
    for (const Case& c : cases) {
        SetScaledSizes(c.scale);
        EXPECT_EQ(g_uiIconSize, c.icon) << c.scale;
        EXPECT_EQ(g_mainToolbarImageSize, c.mainToolbar) << c.scale;
        EXPECT_EQ(g_frameBarButtonSize, c.frameButton) << c.scale;
        EXPECT_EQ(g_frameBarImageSize, c.frameImage) << c.scale;
    }
    // The sizes are global, so the values found at the start go back for later tests.
    g_uiIconSize = saved[0], g_mainToolbarImageSize = saved[1], g_frameBarButtonSize = saved[2], g_frameBarImageSize = saved[3];
}
