/*
 * Checks a grid model's counts, track sizes and selection through its public calls. Each test
 * builds its own model, starting at 20 by 20, so no state passes between tests. Refused calls go
 * through one helper that turns the exception into its message, which lets tables compare accepted
 * and refused input as plain strings. Rectangles read left, top, right, bottom, with both ends
 * included.
 */
#include "toolkit/core/grid/gridmodel.h"

#include <gtest/gtest.h>

#include <string>

#include "toolkit/core/base/exception.h"

namespace {

// The message of the EInvalidGridOperation that f throws, or "" when it
// throws none.
template <class F>
std::string GridError(F&& f) {
  // Only this exception type becomes a string; any other leaves the helper and fails the calling
  // test.
  try {
    f();
  } catch (const EInvalidGridOperation& e) {
    return e.what();
  }
  return "";
}

TEST(GridModel, StartState) {
  GridModel m;
  EXPECT_EQ(m.ColCount(), 20);
  EXPECT_EQ(m.RowCount(), 20);
  EXPECT_EQ(m.Selection(), (TGridRect{0, 0, 0, 0}));
  EXPECT_EQ(m.ColWidth(19), GridModel::DefaultColWidth);
  EXPECT_EQ(m.RowHeight(19), GridModel::DefaultRowHeight);
  // Indexes start at 0, so a grid of MaxCount tracks has MaxIndex as its last index.
  EXPECT_EQ(GridModel::MaxCount, CellStore::MaxIndex + 1);
}

TEST(GridModel, CountLimits) {
  struct Case {
    bool cols;
    int count;
    bool accepted;
  } cases[] = {
      {true, 0, false},
      {false, 0, false},
      {true, -1, false},
      {false, -1, false},
      {true, GridModel::MaxCount + 1, false},
      {false, GridModel::MaxCount + 1, false},
      {true, 1, true},
      {false, 1, true},
      {true, GridModel::MaxCount, true},
      {false, GridModel::MaxCount, true},
  };
  for (const Case& c : cases) {
    GridModel m;
    // 7 and 9 differ from each other and from the initial 20, so a swapped axis or a reset to the
    // defaults would show.
    m.SetColCount(7);
    m.SetRowCount(9);
    const std::string error =
        GridError([&] { c.cols ? m.SetColCount(c.count) : m.SetRowCount(c.count); });
    const std::string what = (c.cols ? "columns " : "rows ") + std::to_string(c.count);
    if (c.accepted) {
      EXPECT_EQ(error, "") << what;
      EXPECT_EQ(c.cols ? m.ColCount() : m.RowCount(), c.count) << what;
      EXPECT_EQ(c.cols ? m.RowCount() : m.ColCount(), c.cols ? 9 : 7) << what;
    } else {
      EXPECT_EQ(error, "Grid too large for operation") << what;
      // A refused count must leave both axes as they were.
      EXPECT_EQ(m.ColCount(), 7) << what;
      EXPECT_EQ(m.RowCount(), 9) << what;
    }
  }
}

// The anchor starts at 9,9 and the current cell at 5,7, giving the block 5,7 to 9,9. A real count
// change collapses it to the current cell, even when growing; cutting to 3 columns first pulls
// column 5 back to 2.
TEST(GridModel, CountChangesKeepTheCurrentCellInsideAndShrinkTheSelection) {
  struct Case {
    const char* name;
    bool cols;
    int count;
    TGridRect selection;
    int col, row;
  } cases[] = {
      {"fewer columns cut the current column", true, 3, {2, 7, 2, 7}, 2, 7},
      {"fewer rows cut the current row", false, 5, {5, 4, 5, 4}, 5, 4},
      {"more columns keep the current cell", true, 40, {5, 7, 5, 7}, 5, 7},
      {"the same count changes nothing", true, 20, {5, 7, 9, 9}, 5, 7},
  };
  for (const Case& c : cases) {
    GridModel m;
    m.MoveCurrent(9, 9, false);
    m.MoveCurrent(5, 7, true);
    const bool changed = c.cols ? m.SetColCount(c.count) : m.SetRowCount(c.count);
    EXPECT_EQ(changed, c.count != 20) << c.name;
    EXPECT_EQ(m.Selection(), c.selection) << c.name;
    EXPECT_EQ(m.Col(), c.col) << c.name;
    EXPECT_EQ(m.Row(), c.row) << c.name;
  }
}

TEST(GridModel, SizesInsideTheCountsOnly) {
  GridModel m;
  EXPECT_FALSE(m.SetColWidth(3, GridModel::DefaultColWidth));
  EXPECT_TRUE(m.SetColWidth(3, 9));
  EXPECT_TRUE(m.SetRowHeight(19, 5));
  EXPECT_EQ(m.ColWidth(3), 9);
  EXPECT_EQ(m.RowHeight(19), 5);
  // Reading outside the counts yields the default size, whereas setting there throws.
  EXPECT_EQ(m.ColWidth(-1), GridModel::DefaultColWidth);
  EXPECT_EQ(m.ColWidth(20), GridModel::DefaultColWidth);
  // The end of a range is exclusive: 0 to 20 covers tracks 0 through 19. The result tells whether
  // a size changed, so the repeat returns false.
  EXPECT_TRUE(m.SetRowHeightRange(0, 20, 7));
  EXPECT_FALSE(m.SetRowHeightRange(0, 20, 7));
  // An empty range at the very end is accepted and changes nothing.
  EXPECT_TRUE(m.SetColWidthRange(20, 20, 1) == false);
  EXPECT_EQ(m.RowHeight(19), 7);

  const char* const outOfRange = "Grid index out of range";
  EXPECT_EQ(GridError([&] { m.SetColWidth(20, 1); }), outOfRange);
  EXPECT_EQ(GridError([&] { m.SetColWidth(-1, 1); }), outOfRange);
  EXPECT_EQ(GridError([&] { m.SetRowHeight(20, 1); }), outOfRange);
  EXPECT_EQ(GridError([&] { m.SetColWidthRange(0, 21, 1); }), outOfRange);
  EXPECT_EQ(GridError([&] { m.SetColWidthRange(-1, 3, 1); }), outOfRange);
  EXPECT_EQ(GridError([&] { m.SetRowHeightRange(5, 4, 1); }), outOfRange);
  // The refused range 0 to 21 included column 19, so this shows nothing was written before the
  // throw.
  EXPECT_EQ(m.ColWidth(19), GridModel::DefaultColWidth);
}

TEST(GridModel, CurrentCellAndAnchor) {
  struct Check {
    int col, row;
    bool inside;
  } checks[] = {{0, 0, true},   {19, 19, true}, {20, 0, false},
                {0, 20, false}, {-1, 0, false}, {0, -1, false}};
  GridModel m;
  for (const Check& c : checks)
    EXPECT_EQ(GridError([&] { m.CheckCell(c.col, c.row); }),
              c.inside ? "" : "Grid index out of range")
        << c.col << "," << c.row;

  // Moves are cut to the grid, whatever their size.
  m.MoveCurrent(-5, 1LL << 40, false);
  // Column -5 becomes 0 and the huge row becomes 19. Narrowing 2^40 to 32 bits before the cut
  // would give row 0 instead.
  EXPECT_EQ(m.Selection(), (TGridRect{0, 19, 0, 19}));
  m.MoveCurrent(4, 3, true);  // the anchor stays: the block grows
  EXPECT_EQ(m.Selection(), (TGridRect{0, 3, 4, 19}));
  EXPECT_EQ(m.AnchorCol(), 0);
  EXPECT_EQ(m.AnchorRow(), 19);
  m.MoveAnchor(100, -100);
  EXPECT_EQ(m.AnchorCol(), 19);
  EXPECT_EQ(m.AnchorRow(), 0);
  // The current cell is still 4,3 and the anchor is now 19,0; the rectangle orders each axis by
  // itself.
  EXPECT_EQ(m.Selection(), (TGridRect{4, 0, 19, 3}));
  m.MoveCurrent(6, 6, false);
  EXPECT_EQ(m.Selection(), (TGridRect{6, 6, 6, 6}));
}

}  // namespace
