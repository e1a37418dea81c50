// RefitGrid on the real grid: every row and column ends at its own largest
// text extent plus 2, exactly as measuring every cell on the canvas gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/support/gridsizes.h"
#include "tests/ui/support/uitest.h"
#include "toolkit/grid/tstringgrid.h"

namespace {

void ExpectNoDefaults(const GridSizes& s) {
  for (std::size_t r = 0; r < s.rows.size(); ++r)
    EXPECT_NE(s.rows[r], TStringGrid::DefaultRowHeight) << "row " << r;
  for (std::size_t c = 0; c < s.cols.size(); ++c)
    EXPECT_NE(s.cols[c], TStringGrid::DefaultColWidth) << "column " << c;
}

TEST(RefitGrid, EmptyStartGridGetsTheEmptyExtentEverywhere) {
  auto form = ShowNewForm();
  TStringGrid* grid = form->Grid;
  form->RefitGrid();
  GridSizes s = SizesOf(grid);
  const int emptyHeight = grid->Canvas().TextHeight("");
  EXPECT_GT(emptyHeight, 0);
  EXPECT_EQ(s.rows, std::vector<int>(20, emptyHeight + 2));
  EXPECT_EQ(s.cols, std::vector<int>(20, 2));
  ExpectNoDefaults(s);
}

TEST(RefitGrid, EqualsMeasuringEveryCellAndChangesNothingElse) {
  auto form = ShowNewForm();
  TStringGrid* grid = form->Grid;
  grid->SetColCount(30);
  grid->SetRowCount(25);
  grid->SetCellRun(1, 1, "Hello, world");
  grid->SetCellRun(3, 4, "\x01\x7f\x80\xff");  // placeholders and Windows-1252 bytes
  grid->SetCells(0, 0, "W");
  grid->SetCells(7, 9, "abc");  // a cell of more than one byte is measured whole
  grid->SetCells(29, 24, "_");
  grid->SetCells(40, 2, "outside the counts");
  // Sizes as a load in another font might have left them.
  grid->SetRowHeights(1, 40);
  grid->SetColWidths(1, 3);
  grid->SetCurrentCell(5, 6);

  form->RefitGrid();
  GridSizes s = SizesOf(grid);
  EXPECT_EQ(s, MeasureEveryCell(grid));
  ExpectNoDefaults(s);
  EXPECT_EQ(grid->ColWidths(7), grid->Canvas().TextWidth("abc") + 2);
  EXPECT_GT(grid->ColWidths(7), grid->ColWidths(8));
  // Only sizes change.
  EXPECT_EQ(grid->ColCount(), 30);
  EXPECT_EQ(grid->RowCount(), 25);
  EXPECT_EQ(grid->Cells(1, 1), "H");
  EXPECT_EQ(grid->Cells(40, 2), "outside the counts");
  EXPECT_EQ(grid->Col(), 5);
  EXPECT_EQ(grid->Row(), 6);
  EXPECT_EQ(grid->Selection(), (TGridRect{5, 6, 5, 6}));
}

TEST(RefitGrid, ProportionalFontWidensTheColumnOfACapitalW) {
  auto form = ShowNewForm();
  TStringGrid* grid = form->Grid;
  grid->SetCells(1, 1, "W");
  grid->SetCells(2, 1, "i");
  grid->SetCells(3, 3, "i");
  grid->Canvas().Font().SetName("Liberation Sans");
  grid->Canvas().Font().SetHeight(-16);
  form->RefitGrid();
  EXPECT_GT(grid->ColWidths(1), grid->ColWidths(2));
  EXPECT_EQ(grid->ColWidths(2), grid->ColWidths(3));
  EXPECT_EQ(SizesOf(grid), MeasureEveryCell(grid));

  // In a fixed-pitch face every column holding a character is equally wide.
  grid->Canvas().Font().SetName("Liberation Mono");
  form->RefitGrid();
  EXPECT_EQ(grid->ColWidths(1), grid->ColWidths(2));
  EXPECT_EQ(grid->ColWidths(1), grid->ColWidths(3));
  EXPECT_EQ(grid->ColWidths(4), 2);
}

TEST(RefitGrid, OneByOneGridAndGrownGrid) {
  auto form = ShowNewForm();
  TStringGrid* grid = form->Grid;
  grid->SetColCount(1);
  grid->SetRowCount(1);
  grid->SetCells(0, 0, "Q");
  form->RefitGrid();
  EXPECT_EQ(grid->ColWidths(0), grid->Canvas().TextWidth("Q") + 2);
  EXPECT_EQ(grid->RowHeights(0), grid->Canvas().TextHeight("Q") + 2);
  // Rows and columns added afterwards start at the defaults; a refit sizes them too.
  grid->SetColCount(50);
  grid->SetRowCount(70);
  EXPECT_EQ(grid->ColWidths(49), TStringGrid::DefaultColWidth);
  form->RefitGrid();
  GridSizes s = SizesOf(grid);
  ExpectNoDefaults(s);
  EXPECT_EQ(s, MeasureEveryCell(grid));
}

TEST(RefitGrid, LargerCanvasFontGrowsRowsAndColumnsHoldingText) {
  auto form = ShowNewForm();
  TStringGrid* grid = form->Grid;
  for (int r = 0; r < 20; r += 3) grid->SetCellRun(0, r, "line " + std::to_string(r));
  form->RefitGrid();
  GridSizes before = SizesOf(grid);
  grid->Canvas().Font().SetHeight(-20);
  form->RefitGrid();
  GridSizes after = SizesOf(grid);
  EXPECT_EQ(after, MeasureEveryCell(grid));
  for (int r = 0; r < 20; r += 3) EXPECT_GT(after.rows[r], before.rows[r]) << "row " << r;
  for (int c = 0; c < 7; ++c) EXPECT_GT(after.cols[c], before.cols[c]) << "column " << c;
  EXPECT_EQ(after.cols[19], 2);
}

}  // namespace
