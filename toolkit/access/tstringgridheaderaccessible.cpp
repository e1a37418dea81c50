/*
 * Names and places one row or column header from the grid as it is now. The kind decides which
 * count bounds the index, which description names it and which margin cell lends its rectangle;
 * state builds on isValid and rect.
 */
#include "toolkit/access/tstringgridheaderaccessible.h"

#include <QWidget>
#include <QWindow>

#include "toolkit/core/access/cellname.h"
#include "toolkit/grid/tstringgrid.h"

TStringGridHeaderAccessible::TStringGridHeaderAccessible(TStringGrid* grid, Kind kind, int index)
    : grid_(grid), kind_(kind), index_(index) {}

bool TStringGridHeaderAccessible::isValid() const {
  if (!grid_ || index_ < 0) return false;
  // A kept header can turn invalid later: the one for column 8 does so once the grid is down to 8
  // columns, 0 to 7.
  return index_ < (kind_ == Kind::Row ? grid_->RowCount() : grid_->ColCount());
}

QWindow* TStringGridHeaderAccessible::window() const {
  return grid_ ? grid_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* TStringGridHeaderAccessible::parent() const {
  return grid_ ? QAccessible::queryAccessibleInterface(grid_.data()) : nullptr;
}

QString TStringGridHeaderAccessible::text(QAccessible::Text t) const {
  if (t != QAccessible::Name || !isValid()) return QString();
  return QString::fromStdString(
      kind_ == Kind::Row
          ? RowDescription(index_)
          : ColumnDescription(index_, ColumnUnitOf(grid_->Model().CharacterCells())));
}

QRect TStringGridHeaderAccessible::rect() const {
  if (!isValid() || !grid_->isVisible()) return QRect();
  // CellRect takes the column first, so row 3 uses cell (0, 3) and column 3 uses cell (3, 0).
  const QRect r = kind_ == Kind::Row ? grid_->CellRect(0, index_) : grid_->CellRect(index_, 0);
  if (r.isEmpty()) return QRect();
  return QRect(grid_->viewport()->mapToGlobal(r.topLeft()), r.size());
}

QAccessible::Role TStringGridHeaderAccessible::role() const {
  return kind_ == Kind::Row ? QAccessible::RowHeader : QAccessible::ColumnHeader;
}

QAccessible::State TStringGridHeaderAccessible::state() const {
  QAccessible::State s;
  if (!isValid()) {
    s.invalid = true;
    return s;
  }
  s.readOnly = true;
  s.offscreen = rect().isEmpty();
  return s;
}
