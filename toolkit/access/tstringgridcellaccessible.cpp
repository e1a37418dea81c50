#include "toolkit/access/tstringgridcellaccessible.h"

#include <QWidget>
#include <QWindow>

#include "toolkit/access/gridheaders.h"
#include "toolkit/core/access/cellname.h"
#include "toolkit/core/grid/gridrectops.h"
#include "toolkit/core/text/codepage.h"
#include "toolkit/core/text/utf8sequence.h"
#include "toolkit/grid/tstringgrid.h"

TStringGridCellAccessible::TStringGridCellAccessible(const GridHeaders* table, TStringGrid* grid,
                                                     int col, int row)
    : table_(table), grid_(grid), col_(col), row_(row) {}

bool TStringGridCellAccessible::isValid() const {
  return grid_ && col_ < grid_->ColCount() && row_ < grid_->RowCount();
}

QWindow* TStringGridCellAccessible::window() const {
  return grid_ ? grid_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* TStringGridCellAccessible::parent() const {
  return grid_ ? QAccessible::queryAccessibleInterface(grid_.data()) : nullptr;
}

QAccessibleInterface* TStringGridCellAccessible::table() const {
  return parent();
}

QList<QAccessibleInterface*> TStringGridCellAccessible::columnHeaderCells() const {
  if (!isValid()) return {};
  return {table_->ColumnHeader(col_)};
}

QList<QAccessibleInterface*> TStringGridCellAccessible::rowHeaderCells() const {
  if (!isValid()) return {};
  return {table_->RowHeader(row_)};
}

QString TStringGridCellAccessible::text(QAccessible::Text t) const {
  if (!isValid()) return QString();
  if (t == QAccessible::Description) {
    const TGridRect block = grid_->Selection();
    if (!isSelected() || CellCount(block) < 2) return QString();
    return QString::fromStdString(SelectionDescription(block));
  }
  if (t != QAccessible::Name) return QString();
  const TCanvas& canvas = grid_->Canvas();
  auto charOf = [&canvas](unsigned char byte) { return char16_t(canvas.ByteChar(byte).unicode()); };
  const CellStore& cells = grid_->Store();
  const std::string bytes = cells.Get(col_, row_);
  if (bytes.empty())
    return QString::fromStdString(EmptyCellName(col_, row_, grid_->ColCount(), grid_->RowCount()));
  if (canvas.CodePage() != Utf8CodePage) return QString::fromStdU16String(CellName(bytes, charOf));
  if (bytes.size() != 1) return QString::fromStdU16String(Utf8TextName(bytes, charOf));
  // The one-byte cells up to three on each side, for the character the
  // cell belongs to, as far as they are shown.
  std::string row = bytes;
  std::size_t at = 0;
  for (int c = col_ - 1; c >= 0 && c >= col_ - 3; --c, ++at) {
    const std::string left = cells.Get(c, row_);
    if (left.size() != 1) break;
    row.insert(row.begin(), left[0]);
  }
  for (int c = col_ + 1; c <= CellStore::MaxIndex && c <= col_ + 3; ++c) {
    const std::string right = cells.Get(c, row_);
    if (right.size() != 1) break;
    row += right;
  }
  const std::string_view shown = ShownCells(row, col_ - int(at), grid_->ColCount());
  return QString::fromStdU16String(Utf8CellName(shown, at, charOf));
}

QRect TStringGridCellAccessible::rect() const {
  if (!isValid() || !grid_->isVisible()) return QRect();
  const QRect r = grid_->CellRect(col_, row_);
  if (r.isEmpty()) return QRect();
  return QRect(grid_->viewport()->mapToGlobal(r.topLeft()), r.size());
}

QAccessible::State TStringGridCellAccessible::state() const {
  QAccessible::State s;
  if (!isValid()) {
    s.invalid = true;
    return s;
  }
  s.selectable = true;
  s.focusable = true;
  s.readOnly = true;
  s.selected = isSelected();
  s.focused = grid_->hasFocus() && grid_->Col() == col_ && grid_->Row() == row_;
  s.offscreen = rect().isEmpty();
  return s;
}

bool TStringGridCellAccessible::isSelected() const {
  return isValid() && Contains(grid_->Selection(), col_, row_);
}

void* TStringGridCellAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TableCellInterface)
    return static_cast<QAccessibleTableCellInterface*>(this);
  return nullptr;
}
