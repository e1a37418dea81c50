// What a TStringGrid's table answers when asked for the cell at a row and
// column outside its counts: no cell. It is invalid, so it has no path on the
// accessibility bus, no name and no rectangle, and as a table cell it sits at
// row -1 and column -1, spans nothing and is never selected. The table
// answers it instead of nullptr because Qt's AT-SPI bridge reads the table
// cell of what cellAt returns without a check for some requests (IsSelected,
// GetRowColumnExtentsAtIndex, GetRowExtentAt, GetColumnExtentAt,
// GetRowHeader); each of them so answers false, -1 or 0 instead of crashing.
#pragma once

#include <QAccessibleInterface>

#include "toolkit/access/taccessibleleaf.h"

class TStringGridNoCellAccessible : public TAccessibleLeaf, public QAccessibleTableCellInterface {
 public:
  explicit TStringGridNoCellAccessible(QAccessibleInterface* table) : table_(table) {}

  bool isValid() const override { return false; }
  QAccessibleInterface* parent() const override { return table_; }
  QString text(QAccessible::Text) const override { return QString(); }
  QRect rect() const override { return QRect(); }
  QAccessible::Role role() const override { return QAccessible::NoRole; }
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  bool isSelected() const override { return false; }
  QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return -1; }
  int rowIndex() const override { return -1; }
  int columnExtent() const override { return 0; }
  int rowExtent() const override { return 0; }
  QAccessibleInterface* table() const override { return table_; }

 private:
  QAccessibleInterface* const table_;
};
