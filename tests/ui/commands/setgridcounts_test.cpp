// SetGridCounts, the command step that sets both counts of the grid at once:
// either both change, in the order asked for, or the grid's refusal leaves
// both as they were. The grid's own counts are tests/ui/toolkit/grid/grid_counts_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/gridcounts.h"
#include "toolkit/core/base/exception.h"
#include "toolkit/grid/tstringgrid.h"

namespace {

TEST(SetGridCounts, BothOrNeither) {
  constexpr int Max = TStringGrid::MaxCount;
  const struct {
    const char* name;
    int cols, rows;
    bool accepted;
  } cases[] = {
      {"both accepted", 7, 9, true},
      {"the largest both", Max, Max, true},
      {"columns refused", Max + 1, 9, false},
      {"rows refused", 7, Max + 1, false},
      {"both refused", Max + 1, Max + 1, false},
      {"columns zero", 0, 9, false},
      {"rows negative", 7, -1, false},
  };
  for (CountOrder order : {CountOrder::RowsFirst, CountOrder::ColumnsFirst}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) +
                   (order == CountOrder::RowsFirst ? ", rows first" : ", columns first"));
      TStringGrid grid;
      grid.SetColCount(4);
      grid.SetRowCount(5);
      if (c.accepted) {
        SetGridCounts(grid, c.cols, c.rows, order);
        EXPECT_EQ(grid.ColCount(), c.cols);
        EXPECT_EQ(grid.RowCount(), c.rows);
      } else {
        EXPECT_THROW(SetGridCounts(grid, c.cols, c.rows, order), EInvalidGridOperation);
        EXPECT_EQ(grid.ColCount(), 4);
        EXPECT_EQ(grid.RowCount(), 5);
      }
    }
  }
}

}  // namespace
