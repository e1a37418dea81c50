// Counts, cells and sizes of TStringGrid, and the scroll ranges and bars
// they lead to. Setting both counts as one command step is
// tests/ui/commands/setgridcounts_test.cpp.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <string>
#include <vector>

#include "tests/ui/support/uitest.h"
#include "toolkit/core/base/exception.h"
#include "toolkit/grid/tstringgrid.h"

namespace {

// Drives a live TStringGrid through its setters and reads the results back through its getters,
// cell rectangles and scroll bars. The fixture builds and shows a new grid for each test, so
// nothing carries over between tests. Within a test the cases of a table share that grid, and each
// pass sets the counts again first. Values of the grid itself are read straight after a change,
// while the checks on the bars' visibility and full scroll range let Qt handle events first.
class GridCounts : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test runs on a grid that was
  // not shown.
  void SetUp() override { ASSERT_TRUE(ShowGridAlone(grid)); }
  TStringGrid grid;
};

TEST_F(GridCounts, CountLimit) {
  struct Case {
    bool cols;
    int count;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {true, TStringGrid::MaxCount + 1, false},
      {false, TStringGrid::MaxCount + 1, false},
      {true, 2147483647, false},
      {false, 2147483647, false},
      {true, 0, false},
      {false, -1, false},
      {true, TStringGrid::MaxCount, true},
      {false, TStringGrid::MaxCount, true},
      {true, 1, true},
      {false, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cols ? "ColCount " : "RowCount ") + std::to_string(c.count));
    // The two starting counts differ, so a setter that changed the wrong count, or both, would
    // show.
    grid.SetColCount(7);
    grid.SetRowCount(9);
    try {
      if (c.cols)
        grid.SetColCount(c.count);
      else
        grid.SetRowCount(c.count);
      // Reached only when nothing was thrown, so a refused count that slips through fails here; an
      // accepted count that throws fails in the handler instead.
      EXPECT_TRUE(c.accepted) << "no error";
      EXPECT_EQ(c.cols ? grid.ColCount() : grid.RowCount(), c.count);
      EXPECT_EQ(c.cols ? grid.RowCount() : grid.ColCount(), c.cols ? 9 : 7);
    } catch (const EInvalidGridOperation& e) {
      EXPECT_FALSE(c.accepted);
      EXPECT_STREQ(e.what(), "Grid too large for operation");
      // A refused count must leave both counts as they were.
      EXPECT_EQ(grid.ColCount(), 7);
      EXPECT_EQ(grid.RowCount(), 9);
    }
  }
  // The largest grid still scrolls to its end.
  grid.SetColCount(TStringGrid::MaxCount);
  grid.SetRowCount(TStringGrid::MaxCount);
  QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(grid.Col(), TStringGrid::MaxCount - 1);
  EXPECT_FALSE(grid.CellRect(TStringGrid::MaxCount - 1, TStringGrid::MaxCount - 1).isEmpty());
}

TEST_F(GridCounts, StringsBeyondTheCountsStayStored) {
  grid.SetCells(15, 16, "x");
  grid.SetCells(100, 200, "far");  // beyond the counts from the start
  // Cell (15, 16) now lies outside both counts, yet it must still read back before the grid grows
  // again.
  grid.SetColCount(10);
  grid.SetRowCount(10);
  EXPECT_EQ(grid.Cells(15, 16), "x");
  grid.SetColCount(20);
  grid.SetRowCount(20);
  EXPECT_EQ(grid.Cells(15, 16), "x");
  EXPECT_EQ(grid.Cells(100, 200), "far");
  EXPECT_EQ(grid.Cells(14, 16), "");
}

TEST_F(GridCounts, SizesOfCutOffColumnsAndRowsAreDropped) {
  grid.SetColWidths(2, 30);
  grid.SetColWidths(8, 100);
  grid.SetRowHeights(3, 13);
  grid.SetRowHeights(12, 50);
  // Columns 0 to 4 and rows 0 to 9 remain, so column 2 and row 3 keep their sizes while column 8
  // and row 12 lose theirs.
  grid.SetColCount(5);
  grid.SetRowCount(10);
  EXPECT_EQ(grid.ColWidths(2), 30);
  EXPECT_EQ(grid.RowHeights(3), 13);
  grid.SetColCount(20);
  grid.SetRowCount(20);
  EXPECT_EQ(grid.ColWidths(2), 30);
  EXPECT_EQ(grid.RowHeights(3), 13);
  // Growing again brings the column back at the default width of 64, not its earlier 100; rows
  // likewise return to 24.
  EXPECT_EQ(grid.ColWidths(8), 64);
  EXPECT_EQ(grid.RowHeights(12), 24);
  EXPECT_EQ(grid.ColWidths(19), 64);
  // Ranges set many at once, and keep the others.
  grid.SetRowHeightRange(5, 15, 7);
  EXPECT_EQ(grid.RowHeights(4), 24);
  EXPECT_EQ(grid.RowHeights(5), 7);
  EXPECT_EQ(grid.RowHeights(14), 7);
  EXPECT_EQ(grid.RowHeights(15), 24);
  grid.SetColWidthRange(0, 20, 9);
  EXPECT_EQ(grid.ColWidths(2), 9);
  // Three columns of 9 put column 3 at x = 27; row 0 still has the default height.
  EXPECT_EQ(grid.CellRect(3, 0), QRect(27, 0, 9, 24));
  EXPECT_THROW(grid.SetColWidths(20, 5), EInvalidGridOperation);
  // An end may equal the count, as 20 does for the columns above, but 21 lies past it.
  EXPECT_THROW(grid.SetRowHeightRange(10, 21, 5), EInvalidGridOperation);
}

TEST_F(GridCounts, CountChangeKeepsTheCurrentCellInsideAndShrinksTheSelection) {
  struct Case {
    const char* name;
    int cols, rows;
    TGridRect selection;  // afterwards; a single cell is the current cell
  };
  // A changed count collapses the selection to the cell it started from, (6, 8), with each
  // coordinate held to count - 1: 5 columns turn column 6 into 4 and leave row 8 alone. Setting
  // equal counts keeps the whole range.
  const std::vector<Case> cases = {
      {"fewer columns", 5, 20, {4, 8, 4, 8}},     {"fewer rows", 20, 4, {6, 3, 6, 3}},
      {"fewer of both", 3, 3, {2, 2, 2, 2}},      {"more rows", 20, 40, {6, 8, 6, 8}},
      {"more columns", 30, 20, {6, 8, 6, 8}},     {"one cell", 1, 1, {0, 0, 0, 0}},
      {"the same counts", 20, 20, {6, 8, 9, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid.SetColCount(20);
    grid.SetRowCount(20);
    grid.SetCurrentCell(6, 8);
    // Shift extends the selection from (6, 8) to the clicked cell, giving each case a range to
    // lose.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      grid.CellRect(9, 12).center());
    ASSERT_EQ(grid.Selection(), (TGridRect{6, 8, 9, 12}));
    grid.SetColCount(c.cols);
    grid.SetRowCount(c.rows);
    EXPECT_EQ(grid.Selection(), c.selection);
    if (c.selection.Left == c.selection.Right && c.selection.Top == c.selection.Bottom) {
      EXPECT_EQ(grid.Col(), c.selection.Left);
      EXPECT_EQ(grid.Row(), c.selection.Top);
      // The anchor has to move too, or the next extension would start from a cell that may no
      // longer exist.
      EXPECT_EQ(grid.AnchorCol(), c.selection.Left);
      EXPECT_EQ(grid.AnchorRow(), c.selection.Top);
    }
  }
}

TEST_F(GridCounts, CellsAndSizesReadBackAtOnce) {
  grid.SetRowCount(1000000);
  grid.SetColCount(50);
  grid.SetRowHeights(0, 50);
  grid.SetColWidths(0, 10);
  // A run puts one byte in each cell, so "b" lands in column 2; SetCells below stores a whole
  // string in one cell.
  grid.SetCellRun(1, 999999, "abc");
  grid.SetCells(4, 999999, "long");
  // No event loop in between: everything answers with the new values.
  EXPECT_EQ(grid.RowCount(), 1000000);
  EXPECT_EQ(grid.RowHeights(0), 50);
  EXPECT_EQ(grid.CellRect(1, 1), QRect(10, 50, 64, 24));
  EXPECT_EQ(grid.Cells(2, 999999), "b");
  EXPECT_EQ(grid.Cells(4, 999999), "long");
  // The last row cannot be the top one while more rows fit below it, so the request stops at the
  // scroll maximum.
  grid.SetTopRow(999999);
  EXPECT_EQ(grid.TopRow(), grid.verticalScrollBar()->maximum());
  EXPECT_FALSE(grid.CellRect(1, 999999).isEmpty());

  // The bounds are left, top, right, bottom, and the bottom row is included; column 1 lies just
  // outside.
  grid.ClearCells(2, 999990, 10, 999999);
  EXPECT_EQ(grid.Cells(1, 999999), "a");
  EXPECT_EQ(grid.Cells(2, 999999), "");
  EXPECT_EQ(grid.Cells(4, 999999), "");
}

TEST_F(GridCounts, ScrollBarsShowOnlyWhileCellsDoNotFit) {
  // The viewport's size as it would be with no scroll bars showing.
  const QSize full = grid.maximumViewportSize();
  const int barWidth = grid.verticalScrollBar()->sizeHint().width();
  const int barHeight = grid.horizontalScrollBar()->sizeHint().height();
  struct Case {
    const char* name;
    int width, height;  // of the one column and one row besides 10 of default size
    bool hbar, vbar;
  };
  const int w = full.width() - 640, h = full.height() - 240;  // what is left after 10 cells
  // Each bar takes room from the other direction. With w + 1 the horizontal bar appears, so rows
  // filling h no longer fit and the vertical bar follows; rows filling only h - barHeight still
  // fit.
  const std::vector<Case> cases = {
      {"all fit", w, h, false, false},
      {"one pixel too wide", w + 1, h - barHeight, true, false},
      {"one pixel too high", w - barWidth, h + 1, false, true},
      {"too wide, and so too high", w + 1, h, true, true},
      {"too high, and then too wide beside the vertical bar", w - barWidth + 1, h + 1, true, true},
      {"too wide, and then too high above the horizontal bar", w + 1, h - barHeight + 1, true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid.SetColCount(11);
    grid.SetRowCount(11);
    grid.SetColWidths(10, c.width);
    grid.SetRowHeights(10, c.height);
    QTest::qWait(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.horizontalScrollBar()->isVisible(), c.hbar);
    EXPECT_EQ(grid.verticalScrollBar()->isVisible(), c.vbar);
    EXPECT_EQ(grid.viewport()->width(), full.width() - (c.vbar ? barWidth : 0));
    EXPECT_EQ(grid.viewport()->height(), full.height() - (c.hbar ? barHeight : 0));
  }
}

// The largest scroll value shows the last row whole, and one less would not.
TEST_F(GridCounts, ScrollRangeReachesTheLastCellsWhole) {
  grid.SetRowCount(100);
  grid.SetColCount(100);
  // Uneven sizes, 10 to 16 high and 30 to 40 wide, mean the range must come from real sums, not
  // from a count times one size.
  for (int r = 0; r < 100; ++r) grid.SetRowHeights(r, 10 + r % 7);
  for (int c = 0; c < 100; ++c) grid.SetColWidths(c, 30 + c % 11);
  QCoreApplication::processEvents();
  QScrollBar* v = grid.verticalScrollBar();
  QScrollBar* h = grid.horizontalScrollBar();
  v->setValue(v->maximum());
  h->setValue(h->maximum());
  const QRect last = grid.CellRect(99, 99);
  EXPECT_EQ(last.size(), QSize(grid.ColWidths(99), grid.RowHeights(99)));
  // Scroll values are row and column indexes, so these sums cover everything from one step before
  // the maximum to the end.
  int below = 0, right = 0;
  for (int r = v->maximum() - 1; r < 100; ++r) below += grid.RowHeights(r);
  for (int c = h->maximum() - 1; c < 100; ++c) right += grid.ColWidths(c);
  EXPECT_GT(below, grid.viewport()->height());
  EXPECT_GT(right, grid.viewport()->width());
  EXPECT_EQ(v->pageStep(), grid.VisibleRowCount());
}

}  // namespace
