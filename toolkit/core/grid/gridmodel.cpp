/*
 * Keeps the current cell and the anchor inside the grid while its counts and sizes change. The two
 * size arrays hold the counts, so resizing an array is what changes a count, and the cell is then
 * cut to the new one. The setters check their arguments before they touch anything and throw on a
 * bad one, while the moves cut their target to the nearest cell instead.
 */
#include "toolkit/core/grid/gridmodel.h"

#include <algorithm>

#include "toolkit/core/shell/exception.h"

namespace {

const char* const kTooLarge = "Grid too large for operation";
const char* const kOutOfRange = "Grid index out of range";

// The count must be at least 1, which the count setters enforce, because clamp needs its lower
// bound not above its upper one. With 20 columns, -3 gives 0 and 25 gives 19.
int Cut(long long v, int count) {
  return int(std::clamp<long long>(v, 0, count - 1));
}

}  // namespace

GridModel::GridModel()
    : colWidths_(DefaultColWidth, StartCount), rowHeights_(DefaultRowHeight, StartCount) {}

bool GridModel::SetColCount(int count) {
  if (count < 1 || count > MaxCount) throw EInvalidGridOperation(kTooLarge);
  if (count == ColCount()) return false;
  colWidths_.SetCount(count);
  // Current column 15 becomes 9 when the count drops to 10; a growth leaves it alone. The anchor
  // joins the cell on both axes either way, so any real change shrinks the selection to one cell.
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
  // The end may equal the count because it is exclusive, and from == to passes as an empty range.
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
