// The header of one row or column of a TStringGrid as assistive technology
// sees it: role RowHeader or ColumnHeader, named by the row's or column's
// place in the file ("line 3", "byte 2", "margin row"), its rectangle that of
// the margin cell that starts the row or column. Screen readers such as Orca
// name a cell's row and column by these headers, which the cells hand out;
// TStringGridAccessible makes them when asked and keeps a few.
#pragma once

#include <QAccessibleInterface>
#include <QPointer>

#include "toolkit/access/taccessibleleaf.h"

class TStringGrid;

class TStringGridHeaderAccessible : public TAccessibleLeaf {
 public:
  enum class Kind { Row, Column };
  TStringGridHeaderAccessible(TStringGrid* grid, Kind kind, int index);

  // Valid while the grid lives and the row or column lies inside its counts.
  bool isValid() const override;
  QWindow* window() const override;
  // The table; the header is none of its children, as a header outside the
  // table's cells.
  QAccessibleInterface* parent() const override;
  QString text(QAccessible::Text t) const override;
  // In screen coordinates, cut to the view; empty when the margin cell is not
  // shown.
  QRect rect() const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;

 private:
  QPointer<TStringGrid> grid_;
  const Kind kind_;
  const int index_;
};
