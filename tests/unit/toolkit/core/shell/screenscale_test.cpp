// The screen scaling of the layout: nothing at 96 pixels per inch; elsewhere
// the ratio of the window font's new text height to 13.
#include "toolkit/core/shell/screenscale.h"

#include <gtest/gtest.h>

TEST(ScreenScaling, NothingScaledAtTheLayoutsOwnSetting) {
  ScreenScaling s = ScreenScalingFor(96);
  EXPECT_FALSE(s.Scaled());
  EXPECT_EQ(s.Scale(688), 688);
  EXPECT_EQ(s.ScaleFontHeight(-11), -11);
  EXPECT_EQ(s.ScaleFontHeight(-13), -13);
}

TEST(ScreenScaling, UnknownSettingIsTakenAs96) {
  EXPECT_FALSE(ScreenScalingFor(0).Scaled());
  EXPECT_FALSE(ScreenScalingFor(-5).Scaled());
}

struct ScalingCase {
  int ppi;
  int m, d;            // the expected ratio
  int gridFontHeight;  // the grid's -11 after scaling
};

class ScreenScalingTest : public ::testing::TestWithParam<ScalingCase> {};

TEST_P(ScreenScalingTest, RatioAndGridFont) {
  const ScalingCase& c = GetParam();
  ScreenScaling s = ScreenScalingFor(c.ppi);
  EXPECT_EQ(s.M, c.m) << c.ppi;
  EXPECT_EQ(s.D, c.d) << c.ppi;
  EXPECT_EQ(s.ScaleFontHeight(-11), c.gridFontHeight) << c.ppi;
}

// 120: window font -11 * 120 / 96 = -13.75 -> -14, text height 13 * 14 / 11 =
// 16.5 -> 17; the grid's 8 point font (at 120: 11 * 72 / 120 = 6.6 -> 7 points)
// becomes 7 * 17 / 13 = 9.2 -> 9 points = -15 pixels at 120.
// 192: -22, text height 26 = 2 * 13; 11 * 72 / 192 = 4.1 -> 4 points, 8 points,
// -21.3 -> -21 pixels.
INSTANTIATE_TEST_SUITE_P(Settings, ScreenScalingTest,
                         ::testing::Values(ScalingCase{120, 17, 13, -15},  //
                                           ScalingCase{144, 20, 13, -18},  //
                                           ScalingCase{192, 26, 13, -21},  //
                                           ScalingCase{72, 9, 13, -8},     //
                                           // 97: -11.1 -> -11, text height still 13.
                                           ScalingCase{97, 1, 1, -11}));

TEST(ScreenScaling, PositionsAndSizesScaleByTheRatioHalvesAwayFromZero) {
  ScreenScaling s = ScreenScalingFor(192);  // 26 / 13
  EXPECT_EQ(s.Scale(192), 384);
  EXPECT_EQ(s.Scale(-7), -14);
  ScreenScaling t = ScreenScalingFor(120);  // 17 / 13
  EXPECT_EQ(t.Scale(13), 17);
  EXPECT_EQ(t.Scale(185), 242);  // 241.9
}
