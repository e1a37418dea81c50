/*
 * Sets both counts of a grid, letting a refused one fail before either is set.
 */
#include "commands/gridcounts.h"

#include "toolkit/grid/tstringgrid.h"

namespace {

bool Accepted(int count) {
  return count >= 1 && count <= TStringGrid::MaxCount;
}

}  // namespace

void SetGridCounts(TStringGrid& grid, int cols, int rows, CountOrder order) {
  if (!Accepted(cols)) grid.SetColCount(cols);  // throws; nothing has changed
  // Asked while the old column count still stands, so a throw leaves both.
  if (!Accepted(rows)) grid.SetRowCount(rows);
  if (order == CountOrder::RowsFirst) {
    grid.SetRowCount(rows);
    grid.SetColCount(cols);
  } else {
    grid.SetColCount(cols);
    grid.SetRowCount(rows);
  }
}
