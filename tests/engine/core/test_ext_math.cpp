// Sizes times scales in extended precision: truncated and rounded as the
// program has always done, where plain doubles differ.

#include "ExtMath.h"

#include <gtest/gtest.h>

TEST(ExtendedPrecisionTest, SizesTimesScalesTruncateAndRoundLikeExtended)
{
    EXPECT_EQ(XTrunc(XMul(2000, 0.3)), 599);
    EXPECT_EQ(XTrunc(XMul(1000, 0.6)), 599);
    EXPECT_EQ(XTrunc(XMul(2000, 0.25)), 500);
    EXPECT_EQ(XTrunc(XDiv(4000, 4000 / 149.0)), 148);
    EXPECT_EQ(XTrunc(-2.7L), -2);
    EXPECT_EQ(XRound(2.5L), 2);
    EXPECT_EQ(XRound(3.5L), 4);
    EXPECT_EQ(XRound(-2.5L), -2);
    EXPECT_EQ(XRound(XMul(5, 200.0 / 400.0)), 2);
    EXPECT_EQ(XRound(2.6L), 3);
}
