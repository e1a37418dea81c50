#include "toolkit/access/tstringgridcellaccessible.h"

#include <QWidget>
#include <QWindow>

#include "toolkit/core/access/cellname.h"
#include "toolkit/core/grid/gridrectops.h"
#include "toolkit/grid/tstringgrid.h"

TStringGridCellAccessible::TStringGridCellAccessible(TStringGrid* grid, int col, int row)
    : grid_(grid), col_(col), row_(row) {}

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

QString TStringGridCellAccessible::text(QAccessible::Text t) const {
  if (t != QAccessible::Name || !isValid()) return QString();
  const TCanvas& canvas = grid_->Canvas();
  const std::u16string name =
      CellName(grid_->Store().Get(col_, row_),
               [&canvas](unsigned char byte) { return char16_t(canvas.ByteChar(byte).unicode()); });
  return QString::fromStdU16String(name);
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
