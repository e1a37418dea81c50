#include "tests/ui/support/gridsizes.h"

#include <algorithm>

#include "toolkit/tstringgrid.h"

void PrintTo(const GridSizes& sizes, std::ostream* out) {
  *out << "rows {";
  for (int h : sizes.rows) *out << ' ' << h;
  *out << " } cols {";
  for (int w : sizes.cols) *out << ' ' << w;
  *out << " }";
}

GridSizes SizesOf(TStringGrid* grid) {
  GridSizes s;
  for (int r = 0; r < grid->RowCount(); ++r) s.rows.push_back(grid->RowHeights(r));
  for (int c = 0; c < grid->ColCount(); ++c) s.cols.push_back(grid->ColWidths(c));
  return s;
}

GridSizes MeasureEveryCell(TStringGrid* grid) {
  GridSizes s;
  TCanvas& canvas = grid->Canvas();
  for (int r = 0; r < grid->RowCount(); ++r) {
    int m = 0;
    for (int c = 0; c < grid->ColCount(); ++c)
      m = std::max(m, canvas.TextHeight(grid->Cells(c, r)));
    s.rows.push_back(m + 2);
  }
  for (int c = 0; c < grid->ColCount(); ++c) {
    int m = 0;
    for (int r = 0; r < grid->RowCount(); ++r) m = std::max(m, canvas.TextWidth(grid->Cells(c, r)));
    s.cols.push_back(m + 2);
  }
  return s;
}
