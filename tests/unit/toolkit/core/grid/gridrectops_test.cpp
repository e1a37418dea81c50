#include "toolkit/core/grid/gridrectops.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "toolkit/core/grid/gridlimits.h"

namespace {

using CellSet = std::set<std::pair<int, int>>;

CellSet Cells(const std::vector<TGridRect>& parts) {
  CellSet cells;
  for (const TGridRect& r : parts)
    for (int row = r.Top; row <= r.Bottom; ++row)
      for (int col = r.Left; col <= r.Right; ++col)
        EXPECT_TRUE(cells.insert({col, row}).second) << "parts overlap at " << col << "," << row;
  return cells;
}

// Every cell of a and not of b, one by one.
CellSet Difference(const TGridRect& a, const TGridRect& b) {
  CellSet cells;
  for (int row = a.Top; row <= a.Bottom; ++row)
    for (int col = a.Left; col <= a.Right; ++col)
      if (!Contains(b, col, row)) cells.insert({col, row});
  return cells;
}

TEST(GridRectOps, CellCount) {
  EXPECT_EQ(CellCount({0, 0, 0, 0}), 1);
  EXPECT_EQ(CellCount({1, 2, 3, 2}), 3);
  EXPECT_EQ(CellCount({0, 0, GridMaxCount - 1, GridMaxCount - 1}),
            std::int64_t(GridMaxCount) * GridMaxCount);
}

TEST(GridRectOps, SubtractMatchesTheCellByCellDifference) {
  const TGridRect b{2, 2, 4, 5};
  const TGridRect cases[] = {
      {2, 2, 4, 5},  // the same
      {3, 3, 3, 3},  // inside
      {0, 0, 7, 8},  // around
      {0, 0, 1, 1},  // apart
      {3, 0, 6, 3},  // over a corner
      {0, 3, 9, 4},  // across
      {2, 2, 5, 5},  // one column more (Shift+Right)
      {2, 2, 4, 4},  // one row less
      {4, 5, 4, 5},  // a corner cell of b
  };
  for (const TGridRect& a : cases) {
    EXPECT_EQ(Cells(Subtract(a, b)), Difference(a, b))
        << a.Left << "," << a.Top << " " << a.Right << "," << a.Bottom;
    EXPECT_EQ(Cells(Subtract(b, a)), Difference(b, a))
        << a.Left << "," << a.Top << " " << a.Right << "," << a.Bottom;
  }
}

TEST(GridRectOps, SubtractOfHugeRectanglesGivesFewParts) {
  // A selection of a whole large grid grown by one column: one part of one
  // column, found without visiting the rest.
  const int last = GridMaxCount - 1;
  const std::vector<TGridRect> parts = Subtract({0, 0, last, last}, {0, 0, last - 1, last});
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0], (TGridRect{last, 0, last, last}));
  EXPECT_TRUE(Subtract({0, 0, last, last}, {0, 0, last, last}).empty());
}

}  // namespace
