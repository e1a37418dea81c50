// What a cell of the grid's table asks the table for: the headers of its row
// and of its column, which the table makes and keeps. The table offers them
// through this, so that a cell, which the table makes, need not know the
// table's class.
#pragma once

class QAccessibleInterface;

class GridHeaders {
 public:
  // nullptr outside the counts.
  virtual QAccessibleInterface* RowHeader(int row) const = 0;
  virtual QAccessibleInterface* ColumnHeader(int col) const = 0;

 protected:
  ~GridHeaders() = default;
};
