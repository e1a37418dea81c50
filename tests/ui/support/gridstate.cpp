/*
 * Copies a grid's counts, cells and sizes into a plain value that compares with ==, and writes
 * known texts whose survival a later copy can show.
 */
#include "tests/ui/support/gridstate.h"

#include "toolkit/grid/tstringgrid.h"

GridState StateOf(const TStringGrid& grid) {
  GridState s{
      grid.ColCount(), grid.RowCount(), CellsOf(grid, grid.ColCount(), grid.RowCount()), {}, {}};
  for (int c = 0; c < grid.ColCount(); ++c) s.widths.push_back(grid.ColWidths(c));
  for (int r = 0; r < grid.RowCount(); ++r) s.heights.push_back(grid.RowHeights(r));
  return s;
}

std::vector<std::string> CellsOf(const TStringGrid& grid, int cols, int rows) {
  std::vector<std::string> cells;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) cells.push_back(grid.Cells(c, r));
  return cells;
}

void MarkMargins(TStringGrid& grid) {
  for (int c = 0; c < grid.ColCount(); ++c) grid.SetCells(c, 0, "top");
  // Runs after the top row is filled, so cell (0, 0) ends as "left".
  for (int r = 0; r < grid.RowCount(); ++r) grid.SetCells(0, r, "left");
  grid.SetCells(2, 2, "old");
}
