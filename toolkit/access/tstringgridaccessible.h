// A TStringGrid as assistive technology sees it: a table (role Table) whose
// rows and columns are the grid's counts and whose children are its cells,
// child i being cell (i / ColCount, i % ColCount) in row order. The
// selection is the grid's rectangle.
//
// A grid may hold millions of cells, so cell interfaces are made only when
// asked for and kept in a small cache (CachedCells, least recently used
// dropped and deleted), and so are the row and column headers the cells
// hand out (CachedHeaders), and no answer walks more than the visible cells or
// a bounded list. childCount is the cell count cut to what an int holds
// (INT_MAX): the cells past that in row order are no children (child cannot
// reach them, indexOfChild gives -1) but cells all the same, which cellAt,
// childAt and focusChild give and which read as any other.
//
// InstallFactory has Qt ask this class for every TStringGrid; the
// application calls it at start-up. The grid knows nothing of this class:
// its GridAccessNotifier raises the events through Qt's accessibility.
#pragma once

#include <QAccessibleWidget>
#include <cstddef>

#include "toolkit/access/gridheaders.h"
#include "toolkit/access/tstringgridheaderaccessible.h"
#include "toolkit/core/access/cellidcache.h"

class TStringGrid;
class TStringGridCellAccessible;

class TStringGridAccessible : public QAccessibleWidget,
                              public QAccessibleTableInterface,
                              public GridHeaders {
 public:
  static constexpr std::size_t CachedCells = 4096;
  static constexpr std::size_t CachedHeaders = 256;
  // selectedCells lists at most this many cells, selectedRows and
  // selectedColumns at most MaxListedLines indexes; the counts are whole.
  static constexpr int MaxListedCells = 1024;
  static constexpr int MaxListedLines = 65536;

  static void InstallFactory();

  explicit TStringGridAccessible(TStringGrid* grid);
  ~TStringGridAccessible() override;

  // The interface of a cell inside the counts, the same one while it stays
  // in the cache; nullptr outside them.
  TStringGridCellAccessible* Cell(int col, int row) const;
  // How many cell interfaces are kept now.
  std::size_t CachedCellCount() const { return cells_.Size(); }
  // The header of a row or column inside the counts, the same one while it
  // stays in the cache; nullptr outside the counts.
  TStringGridHeaderAccessible* RowHeader(int row) const override;
  TStringGridHeaderAccessible* ColumnHeader(int col) const override;

  // Its own name, or the grid's object name ("Grid") when it has none.
  QString text(QAccessible::Text t) const override;
  QAccessible::Role role() const override { return QAccessible::Table; }
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;
  // The widget's actions (its focus), none of them while a load runs.
  void doAction(const QString& actionName) override;

  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  // Outside the counts, the table's one invalid no-cell interface
  // (TStringGridNoCellAccessible), never nullptr: Qt's AT-SPI bridge reads
  // the answer without a check for some requests of a client.
  QAccessibleInterface* cellAt(int row, int column) const override;
  int selectedCellCount() const override;
  QList<QAccessibleInterface*> selectedCells() const override;
  // Where a row or column lies in the file: "line 3", "byte 2", "margin row",
  // "margin column" (an addition: a screen reader counts the margin and from
  // one, so the table's own indexes do not say it).
  QString columnDescription(int column) const override;
  QString rowDescription(int row) const override;
  // A row (column) counts as selected when the selection spans all columns
  // (rows).
  int selectedColumnCount() const override;
  int selectedRowCount() const override;
  int columnCount() const override;
  int rowCount() const override;
  QList<int> selectedColumns() const override;
  QList<int> selectedRows() const override;
  bool isColumnSelected(int column) const override;
  bool isRowSelected(int row) const override;
  // The selection is the user's, made with the mouse and the keys.
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  // Drops the kept cells and headers that a change of the counts left
  // outside the grid.
  void modelChange(QAccessibleTableModelChangeEvent* event) override;

 private:
  TStringGrid* Grid() const;
  void Delete(const std::vector<CellIdCache::Id>& ids) const;
  QAccessibleInterface* NoCell() const;

  // Row headers are kept as column -1, column headers as row -1.
  TStringGridHeaderAccessible* Header(int col, int row) const;

  mutable CellIdCache cells_{CachedCells};
  mutable QAccessible::Id noCell_ = 0;
  mutable CellIdCache headers_{CachedHeaders};
};
