/*
 * Checks the scale computed from a screen's size, and that lengths multiplied by the global
 * g_fExchangePW lose their fraction.
 */
#include "foundation/DisplayScale.h"

#include <gtest/gtest.h>

TEST(DisplayScale, FromScreenSize)
{
    struct Case
    {
        int cx, cy;
        double scale;
    };
    // Many rows are the width over 1920, as 2112 / 1920 = 1.1, whatever the height: 3840x1080
    // still gives 2.0. Widths 2400 and 2560 give 1.6 instead of 1.25 and 1.33, and 1366 stays at
    // 1.0.
    const Case cases[] = {
        {1920, 1080, 1.0},  {2560, 1440, 1.6}, {3840, 2160, 2.0},     {2880, 1620, 1.5},
        {1366, 768, 1.0},   {2400, 1350, 1.6}, {3840, 1080, 2.0},     {2112, 1188, 1.1},
        {2304, 1296, 1.2},  {2688, 1512, 1.4}, {3456, 1944, 1.8},     {4032, 2268, 2.1},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(ComputeDisplayScale(c.cx, c.cy), c.scale, 1e-9) << c.cx << "x" << c.cy;
}

TEST(DisplayScale, ScaledTruncatesTowardZero)
{
    const double saved = g_fExchangePW;
    g_fExchangePW = 1.6;
    EXPECT_EQ(Scaled(12), 19); // 19.2
    EXPECT_EQ(Scaled(-12), -19);
    g_fExchangePW = 1.0;
    EXPECT_EQ(Scaled(37), 37);
    g_fExchangePW = saved;
}
