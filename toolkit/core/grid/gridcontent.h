// A grid's content built apart from the grid that shows it, as a file load
// builds it: the new counts, a cell store of its own, and the sizes the load
// gave as spans of columns and rows. GridModel::TakeContent puts it in place
// in one step; columns and rows no span names keep the size they had.
#pragma once

#include <vector>

#include "toolkit/core/grid/cellstore.h"

// Columns or rows [from, to) of one size.
struct SizeSpan {
  int from = 0;
  int to = 0;
  int size = 0;
  bool operator==(const SizeSpan&) const = default;
};

struct GridContent {
  int colCount = 1;
  int rowCount = 1;
  CellStore cells;
  std::vector<SizeSpan> colWidths;
  std::vector<SizeSpan> rowHeights;
  // Whether cells hold characters (UTF-8 lines laid out in display
  // columns) rather than a byte of their line each.
  bool characterCells = false;
};
