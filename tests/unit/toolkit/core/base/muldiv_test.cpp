// MulDiv: the rounding of a * b / c, halves away from zero, and -1 where no
// 32-bit result exists.
#include "toolkit/core/base/muldiv.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// The expected values are literals, so the test does not depend on a second implementation of the
// rounding. -14 * 72 / 96 is -10.5 and gives -11; 11 * 96 / 72 is 14.67 and gives 15. In the
// INT_MAX row the product needs more than 32 bits while the quotient fits.
TEST(MulDiv, RoundsHalvesAwayFromZero) {
  struct Case {
    int a, b, c, expected;
  };
  for (Case k : std::vector<Case>{{3, 1, 2, 2},    // 1.5
                                  {-3, 1, 2, -2},  // -1.5
                                  {3, -1, 2, -2},  // -1.5
                                  {-3, -1, 2, 2},  // 1.5
                                  {3, 1, -2, -2},  // -1.5
                                  {5, 1, 4, 1},    // 1.25
                                  {-5, 1, 4, -1},  // -1.25
                                  {7, 1, 4, 2},    // 1.75
                                  {-7, 1, 4, -2},  // -1.75
                                  {-14, 72, 96, -11},
                                  {11, 96, 72, 15},
                                  {0, 5, 7, 0},
                                  {INT_MAX, INT_MAX, INT_MAX, INT_MAX}}) {
    EXPECT_EQ(MulDiv(k.a, k.b, k.c), k.expected) << k.a << " * " << k.b << " / " << k.c;
  }
}

// Zero as divisor gives -1 even for 0 * 0. As -5 * 1 / 4 also rounds to -1, a caller cannot tell
// failure from that result by the value alone.
TEST(MulDiv, DivisionByZeroAndOverflowGiveMinusOne) {
  EXPECT_EQ(MulDiv(5, 3, 0), -1);
  EXPECT_EQ(MulDiv(0, 0, 0), -1);
  EXPECT_EQ(MulDiv(INT_MAX, 2, 1), -1);
  EXPECT_EQ(MulDiv(INT_MIN, 2, 1), -1);
}

}  // namespace
