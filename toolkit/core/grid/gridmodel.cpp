/*
 * Checks requests against the grid's counts, then works on two size arrays, whose own counts are
 * the column and row counts. Checks come before the first change, so a refused call leaves the
 * grid as it was. Count changes and moves cut the current cell and the anchor to the counts. A
 * whole new content is prepared in locals first and then swapped in.
 */
#include "toolkit/core/grid/gridmodel.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "toolkit/core/base/exception.h"

namespace {

const char* const kTooLarge = "Grid too large for operation";
const char* const kOutOfRange = "Grid index out of range";

// Takes long long so that a target past the int range is still cut properly. With count 20, -3
// gives 0 and 25 gives 19; count must be at least 1, or the bounds would cross.
int Cut(long long v, int count) {
  return int(std::clamp<long long>(v, 0, count - 1));
}

// The cells of row 0 and column 0 of `from`, set in `to`.
void CarryMargins(const CellStore& from, CellStore& to) {
  from.ForEachRun(0, [&](int col, std::string_view bytes) { to.SetRun(col, 0, bytes); });
  // Rows are reported here only for their one-byte cells, so a row whose sole content is a long
  // cell in column 0 reaches `to` through ForEachLongCell below.
  from.ForEachUsedRow(1, CellStore::MaxIndex, [&](int row) {
    if (!from.IsEmpty(0, row)) to.Set(0, row, from.Get(0, row));
  });
  from.ForEachLongCell([&](int col, int row, std::string_view s) {
    if (col == 0 || row == 0) to.Set(col, row, s);
  });
}

// `sizes` resized to `count` with `spans` set in it, built apart.
void BuildSizes(SizeArray& built, const SizeArray& sizes, int count,
                const std::vector<SizeSpan>& spans) {
  // Growing from 20 to 50 with a span [30, 40) of 100 keeps 0 to 19, gives 30 to 39 the 100 and
  // the rest the default. Where two spans overlap, the later wins.
  built.CopyFrom(sizes);
  built.SetCount(count);
  for (const SizeSpan& span : spans) {
    if (span.from < 0 || span.to > count || span.from > span.to)
      throw EInvalidGridOperation(kOutOfRange);
    built.Fill(span.from, span.to, span.size);
  }
}

}  // namespace

GridModel::GridModel()
    : colWidths_(DefaultColWidth, StartCount), rowHeights_(DefaultRowHeight, StartCount) {}

bool GridModel::SetColCount(int count) {
  if (count < 1 || count > MaxCount) throw EInvalidGridOperation(kTooLarge);
  if (count == ColCount()) return false;
  // Cells past a smaller count stay in the store and are back if the grid grows again; widths past
  // it are lost.
  colWidths_.SetCount(count);
  col_ = std::min(col_, count - 1);
  anchorCol_ = col_;
  anchorRow_ = row_;
  return true;
}

bool GridModel::SetRowCount(int count) {
  if (count < 1 || count > MaxCount) throw EInvalidGridOperation(kTooLarge);
  if (count == RowCount()) return false;
  rowHeights_.SetCount(count);
  row_ = std::min(row_, count - 1);
  anchorCol_ = col_;
  anchorRow_ = row_;
  return true;
}

int GridModel::ColWidth(int col) const {
  if (col < 0 || col >= ColCount()) return DefaultColWidth;
  return colWidths_.Get(col);
}

int GridModel::RowHeight(int row) const {
  if (row < 0 || row >= RowCount()) return DefaultRowHeight;
  return rowHeights_.Get(row);
}

bool GridModel::SetColWidth(int col, int width) {
  if (col < 0 || col >= ColCount()) throw EInvalidGridOperation(kOutOfRange);
  return colWidths_.Set(col, width);
}

bool GridModel::SetRowHeight(int row, int height) {
  if (row < 0 || row >= RowCount()) throw EInvalidGridOperation(kOutOfRange);
  return rowHeights_.Set(row, height);
}

bool GridModel::SetColWidthRange(int from, int to, int width) {
  // `to` is exclusive and may equal the count; an empty range passes and changes nothing.
  if (from < 0 || to > ColCount() || from > to) throw EInvalidGridOperation(kOutOfRange);
  return colWidths_.Fill(from, to, width);
}

bool GridModel::SetRowHeightRange(int from, int to, int height) {
  if (from < 0 || to > RowCount() || from > to) throw EInvalidGridOperation(kOutOfRange);
  return rowHeights_.Fill(from, to, height);
}

TGridRect GridModel::Selection() const {
  return {std::min(col_, anchorCol_), std::min(row_, anchorRow_), std::max(col_, anchorCol_),
          std::max(row_, anchorRow_)};
}

void GridModel::CheckCell(int col, int row) const {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount())
    throw EInvalidGridOperation(kOutOfRange);
}

void GridModel::MoveCurrent(long long col, long long row, bool keepAnchor) {
  col_ = Cut(col, ColCount());
  row_ = Cut(row, RowCount());
  if (!keepAnchor) {
    anchorCol_ = col_;
    anchorRow_ = row_;
  }
}

void GridModel::MoveAnchor(long long col, long long row) {
  anchorCol_ = Cut(col, ColCount());
  anchorRow_ = Cut(row, RowCount());
}

void GridModel::TakeContent(GridContent& content) {
  const int cols = content.colCount, rows = content.rowCount;
  if (cols < 1 || cols > MaxCount || rows < 1 || rows > MaxCount)
    throw EInvalidGridOperation(kTooLarge);
  // Everything that may fail is built apart first.
  SizeArray widths(DefaultColWidth), heights(DefaultRowHeight);
  BuildSizes(widths, colWidths_, cols, content.colWidths);
  BuildSizes(heights, rowHeights_, rows, content.rowHeights);
  // Must come before the swap, while cells_ still holds the old margins; a throw here has altered
  // only `content`.
  CarryMargins(cells_, content.cells);
  // From here on nothing throws.
  const bool countsChange = cols != ColCount() || rows != RowCount();
  cells_.Swap(content.cells);
  characterCells_ = content.characterCells;
  colWidths_.Swap(widths);
  rowHeights_.Swap(heights);
  // With the same counts the current cell and the selection survive the new content.
  if (countsChange) {
    col_ = std::min(col_, cols - 1);
    row_ = std::min(row_, rows - 1);
    anchorCol_ = col_;
    anchorRow_ = row_;
  }
}
