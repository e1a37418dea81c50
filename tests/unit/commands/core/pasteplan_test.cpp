/*
 * Runs a table of pastes, along columns or rows alike, through GrownCount and compares the
 * resulting grid count.
 */
#include "commands/core/pasteplan.h"

#include <gtest/gtest.h>

namespace {

struct GrowthCase {
  const char* name;
  // position counts from 0, so a text ends in the last cell when position + length equals count.
  int position, length, count, expected;
};

TEST(PastePlan, CountGrowsOnlyWhenTheTextDoesNotFit) {
  // Growth leaves one spare past the text: 18 + 3 = 21 exceeds 20, giving 22, while 17 + 3 = 20
  // stays 20.
  const GrowthCase cases[] = {
      {"3 characters at column 19 of 20", 19, 3, 20, 23},
      {"3 characters at column 17 of 20 end in the last column", 17, 3, 20, 20},
      {"3 characters at column 18 of 20 overrun by one", 18, 3, 20, 22},
      {"2 lines at row 18 of 20", 18, 2, 20, 20},
      {"3 lines at row 18 of 20", 18, 3, 20, 22},
      {"a text far wider than the grid", 5, 4096, 20, 4102},
      {"at the origin of a 1 by 1 grid", 0, 1, 1, 1},
      {"2 characters at the origin of a 1 by 1 grid", 0, 2, 1, 3},
  };
  for (const GrowthCase& c : cases)
    EXPECT_EQ(GrownCount(c.position, c.length, c.count), c.expected) << c.name;
}

}  // namespace
