// Row heights and column widths of a grid, as they are and as measuring
// every cell on the grid's canvas gives them: what a refit must produce.
#pragma once

#include <ostream>
#include <string>
#include <vector>

class TCanvas;
class TStringGrid;

struct GridSizes {
  std::vector<int> rows, cols;
  bool operator==(const GridSizes&) const = default;
};

// How a mismatch reads in a failed expectation.
void PrintTo(const GridSizes& sizes, std::ostream* out);

GridSizes SizesOf(TStringGrid* grid);
// The sizes of the first `rows` rows and `cols` columns only (as far as the
// counts reach), for a grid too large to walk whole.
GridSizes SizesOf(TStringGrid* grid, int rows, int cols);

// Every cell measured on the canvas, the strict running maximum from 0,
// plus 2: the plain double loop, for grids small enough to walk whole.
GridSizes MeasureEveryCell(TStringGrid* grid);

// What a count change leaves: the sizes of the indices that remain, taken
// from `before` (which holds at least those), and the grid's default width
// and height for added ones.
GridSizes Recounted(const GridSizes& before, int rows, int cols);

// Read File's sizing of `sizes` (already recounted) for `lines` placed from
// row 1 and column 1: the running maxima, over the whole file in reading
// order, of each byte's extent on the canvas, plus 2, set on every column
// and row that receives a character.
void SizeLoadedLines(GridSizes& sizes, const std::vector<std::string>& lines, TCanvas& canvas);
