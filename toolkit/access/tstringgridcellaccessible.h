// One cell of a TStringGrid as assistive technology sees it: role Cell, named
// by the character the grid shows for it and an empty cell by its place
// ("blank", "margin row, line 0"; toolkit/core/access/cellname.h), with its row and column, its
// rectangle on screen, and the states selected (inside the selection), focused (the current cell
// while the grid has the focus) and offscreen (scrolled out of the view). While it lies in a
// selection of more than one cell its description names the block
// ("selected, line 2, bytes 1 to 3"): a screen reader speaks a cell's
// description when the cell gains the focus, where it says nothing of the
// selected state a Shift+arrow gave it nor of the cells the same key took out
// of the block (Orca 43 over Qt 6.4's bridge). It reads the grid each time it
// is asked, so it never goes stale; TStringGridAccessible makes and keeps a
// few of these, never one for every cell.
#pragma once

#include <QAccessibleInterface>
#include <QPointer>

#include "toolkit/access/taccessibleleaf.h"

class GridHeaders;
class TStringGrid;

class TStringGridCellAccessible : public TAccessibleLeaf, public QAccessibleTableCellInterface {
 public:
  // `table` is the grid's table, which makes the cell and deletes it before
  // it goes itself.
  TStringGridCellAccessible(const GridHeaders* table, TStringGrid* grid, int col, int row);

  TStringGrid* Grid() const { return grid_; }

  // Valid while the grid lives and the cell lies inside its counts.
  bool isValid() const override;
  QWindow* window() const override;
  QAccessibleInterface* parent() const override;
  QString text(QAccessible::Text t) const override;
  // In screen coordinates, cut to the view; empty when the cell is not shown.
  QRect rect() const override;
  QAccessible::Role role() const override { return QAccessible::Cell; }
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  bool isSelected() const override;
  // The header of the cell's column ("byte 2") and of its row ("line 3"):
  // what a screen reader names the cell's place by.
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override;
  int columnIndex() const override { return col_; }
  int rowIndex() const override { return row_; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override;

 private:
  const GridHeaders* table_;
  QPointer<TStringGrid> grid_;
  const int col_;
  const int row_;
};
