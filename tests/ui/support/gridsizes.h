// Row heights and column widths of a grid, as they are and as measuring
// every cell on the grid's canvas gives them: what a refit must produce.
#pragma once

#include <ostream>
#include <vector>

class TStringGrid;

struct GridSizes {
  std::vector<int> rows, cols;
  bool operator==(const GridSizes&) const = default;
};

// How a mismatch reads in a failed expectation.
void PrintTo(const GridSizes& sizes, std::ostream* out);

GridSizes SizesOf(TStringGrid* grid);

// Every cell measured on the canvas, the strict running maximum from 0,
// plus 2: the plain double loop, for grids small enough to walk whole.
GridSizes MeasureEveryCell(TStringGrid* grid);
