/*
 * Gathers row heights and column widths into plain vectors in three ways: read from the grid,
 * measured from cell texts on its canvas, or worked out from earlier sizes. The results compare by
 * value, and PrintTo spells them out. For a load, Recounted comes first, and SizeLoadedLines then
 * overwrites the entries that receive a character.
 */
#include "tests/ui/support/gridsizes.h"

#include <algorithm>

#include "toolkit/grid/tstringgrid.h"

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

GridSizes SizesOf(TStringGrid* grid, int rows, int cols) {
  GridSizes s;
  for (int r = 0; r < std::min(rows, grid->RowCount()); ++r) s.rows.push_back(grid->RowHeights(r));
  for (int c = 0; c < std::min(cols, grid->ColCount()); ++c) s.cols.push_back(grid->ColWidths(c));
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

GridSizes Recounted(const GridSizes& before, int rows, int cols) {
  GridSizes s;
  s.rows.assign(before.rows.begin(),
                before.rows.begin() + std::min<std::size_t>(rows, before.rows.size()));
  s.cols.assign(before.cols.begin(),
                before.cols.begin() + std::min<std::size_t>(cols, before.cols.size()));
  // The copies above are cut to the new counts, so the resize only adds: 3 old rows recounted to 5
  // keep their heights and gain 2 default ones.
  s.rows.resize(std::size_t(rows), TStringGrid::DefaultRowHeight);
  s.cols.resize(std::size_t(cols), TStringGrid::DefaultColWidth);
  return s;
}

void SizeLoadedLines(GridSizes& sizes, const std::vector<std::string>& lines, TCanvas& canvas) {
  int widest = 0, tallest = 0;
  for (std::size_t i = 0; i < lines.size(); ++i)
    for (std::size_t k = 0; k < lines[i].size(); ++k) {
      const std::string one(1, lines[i][k]);
      widest = std::max(widest, canvas.TextWidth(one));
      tallest = std::max(tallest, canvas.TextHeight(one));
      // at() throws when sizes has too few entries: a line of 5 bytes needs 6 columns. The maxima
      // carry over between lines, so after a width of 9 a narrower line still sets its columns to
      // 11.
      sizes.cols.at(k + 1) = widest + 2;
      sizes.rows.at(i + 1) = tallest + 2;
    }
}
