// Everything a load may change in a grid, taken whole to compare before and
// after: the counts, every cell inside them, the column widths and the row
// heights. For grids small enough to walk.
#pragma once

#include <string>
#include <vector>

class TStringGrid;

struct GridState {
  int cols, rows;
  std::vector<std::string> cells;  // row by row
  std::vector<int> widths, heights;
  bool operator==(const GridState&) const = default;
};

GridState StateOf(const TStringGrid& grid);

// The cells of the rectangle [0, cols) x [0, rows), row by row.
std::vector<std::string> CellsOf(const TStringGrid& grid, int cols, int rows);

// Marks that a load must leave or clear: "top" in row 0, "left" in column 0
// and "old" in cell (2, 2), inside the area a text would fill.
void MarkMargins(TStringGrid& grid);
