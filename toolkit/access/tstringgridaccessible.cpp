/*
 * Answers assistive technology from the grid's counts, selection and geometry, and hands out cell
 * and header interfaces made on demand. Qt gets here through the factory. child, childAt,
 * focusChild, cellAt and selectedCells go through Cell, the header getters through Header; both
 * try an id cache first, then register a new interface with Qt and delete the one the cache
 * dropped for it. The caches hold only ids while Qt holds the objects, so an id that leaves a
 * cache must be deleted too.
 */
#include "toolkit/access/tstringgridaccessible.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "toolkit/access/tstringgridcellaccessible.h"
#include "toolkit/access/tstringgridheaderaccessible.h"
#include "toolkit/access/tstringgridnocellaccessible.h"
#include "toolkit/core/access/cellname.h"
#include "toolkit/core/grid/gridrectops.h"
#include "toolkit/core/shell/busyscope.h"
#include "toolkit/grid/tstringgrid.h"

namespace {

// Qt tries an object's class name and then those of its bases, so a class derived from TStringGrid
// arrives under this key too.
QAccessibleInterface* GridFactory(const QString& key, QObject* object) {
  if (key == QLatin1String("TStringGrid"))
    if (auto* grid = qobject_cast<TStringGrid*>(object)) return new TStringGridAccessible(grid);
  return nullptr;
}

// Cuts at the top only: 70000 columns by 40000 rows are 2800000000 cells, which come out as
// 2147483647 instead of wrapping to a negative count.
int CutToInt(std::int64_t n) {
  return int(std::min<std::int64_t>(n, INT_MAX));
}

// The indexes first..last, at most `limit` of them.
QList<int> IndexList(int first, int last, int limit) {
  QList<int> list;
  // Summed in 64 bits, as first + limit may pass INT_MAX. With first 0, last 99999 and limit
  // 65536, end is 65535.
  const int end = int(std::min<std::int64_t>(last, std::int64_t(first) + limit - 1));
  list.reserve(std::max(0, end - first + 1));
  for (int i = first; i <= end; ++i) list.append(i);
  return list;
}

}  // namespace

void TStringGridAccessible::InstallFactory() {
  static const bool installed = [] {
    QAccessible::installFactory(GridFactory);
    return true;
  }();
  (void)installed;
}

TStringGridAccessible::TStringGridAccessible(TStringGrid* grid)
    : QAccessibleWidget(grid, QAccessible::Table) {}

TStringGridAccessible::~TStringGridAccessible() {
  // The cells and the no-cell interface keep plain pointers to this table, so they must not
  // outlive it. Qt's call unregisters an id and deletes its object.
  Delete(cells_.Clear());
  if (noCell_) QAccessible::deleteAccessibleInterface(noCell_);
  Delete(headers_.Clear());
}

TStringGrid* TStringGridAccessible::Grid() const {
  return static_cast<TStringGrid*>(widget());
}

void TStringGridAccessible::Delete(const std::vector<CellIdCache::Id>& ids) const {
  for (CellIdCache::Id id : ids) QAccessible::deleteAccessibleInterface(id);
}

TStringGridCellAccessible* TStringGridAccessible::Cell(int col, int row) const {
  TStringGrid* grid = Grid();
  if (col < 0 || col >= grid->ColCount() || row < 0 || row >= grid->RowCount()) return nullptr;
  if (const CellIdCache::Id id = cells_.Find(col, row))
    return static_cast<TStringGridCellAccessible*>(QAccessible::accessibleInterface(id));
  auto* cell = new TStringGridCellAccessible(this, grid, col, row);
  const CellIdCache::Id id = QAccessible::registerAccessibleInterface(cell);
  // A full cache gives up its least recently used id, and that interface dies here, so a pointer
  // from an earlier call lasts only until enough other cells have been asked for.
  if (const CellIdCache::Id dropped = cells_.Insert(col, row, id))
    QAccessible::deleteAccessibleInterface(dropped);
  return cell;
}

TStringGridHeaderAccessible* TStringGridAccessible::RowHeader(int row) const {
  if (row < 0 || row >= Grid()->RowCount()) return nullptr;
  return Header(-1, row);
}

TStringGridHeaderAccessible* TStringGridAccessible::ColumnHeader(int col) const {
  if (col < 0 || col >= Grid()->ColCount()) return nullptr;
  return Header(col, -1);
}

// Callers check the counts first, since a header is made for whatever index comes. (-1, 3) stands
// for row 3 and (3, -1) for column 3, so the two kinds share one cache without sharing a key.
TStringGridHeaderAccessible* TStringGridAccessible::Header(int col, int row) const {
  if (const CellIdCache::Id id = headers_.Find(col, row))
    return static_cast<TStringGridHeaderAccessible*>(QAccessible::accessibleInterface(id));
  auto* header =
      col < 0
          ? new TStringGridHeaderAccessible(Grid(), TStringGridHeaderAccessible::Kind::Row, row)
          : new TStringGridHeaderAccessible(Grid(), TStringGridHeaderAccessible::Kind::Column, col);
  const CellIdCache::Id id = QAccessible::registerAccessibleInterface(header);
  if (const CellIdCache::Id dropped = headers_.Insert(col, row, id))
    QAccessible::deleteAccessibleInterface(dropped);
  return header;
}

QString TStringGridAccessible::text(QAccessible::Text t) const {
  QString s = QAccessibleWidget::text(t);
  if (t == QAccessible::Name && s.isEmpty()) s = Grid()->objectName();
  return s;
}

int TStringGridAccessible::childCount() const {
  return CutToInt(std::int64_t(Grid()->ColCount()) * Grid()->RowCount());
}

QAccessibleInterface* TStringGridAccessible::child(int index) const {
  // Also guards the division below, as childCount is 0 when there are no columns. With 5 columns,
  // index 7 is column 7 % 5 = 2 of row 7 / 5 = 1.
  if (index < 0 || index >= childCount()) return nullptr;
  const int cols = Grid()->ColCount();
  return Cell(index % cols, index / cols);
}

int TStringGridAccessible::indexOfChild(const QAccessibleInterface* child) const {
  // A cell of this table, through the interfaces every table cell offers.
  auto* iface = const_cast<QAccessibleInterface*>(child);
  // The no-cell interface fails isValid; a header, whose parent is this table too, is turned away
  // below for having no table cell interface.
  if (!iface || !iface->isValid() || iface->parent() != this) return -1;
  QAccessibleTableCellInterface* cell = iface->tableCellInterface();
  if (!cell) return -1;
  // The reverse of child: row 1, column 2 of 5 columns gives 1 * 5 + 2 = 7. In 64 bits a cell past
  // INT_MAX cannot wrap onto another child's index.
  const std::int64_t index =
      std::int64_t(cell->rowIndex()) * Grid()->ColCount() + cell->columnIndex();
  return index < childCount() ? int(index) : -1;
}

QAccessibleInterface* TStringGridAccessible::childAt(int x, int y) const {
  TStringGrid* grid = Grid();
  int col = 0, row = 0;
  if (!grid->CellAt(grid->viewport()->mapFromGlobal(QPoint(x, y)), &col, &row)) return nullptr;
  return Cell(col, row);
}

QAccessibleInterface* TStringGridAccessible::focusChild() const {
  TStringGrid* grid = Grid();
  return grid->hasFocus() ? Cell(grid->Col(), grid->Row()) : nullptr;
}

void TStringGridAccessible::doAction(const QString& actionName) {
  if (BusyScope::Busy()) return;
  QAccessibleWidget::doAction(actionName);
}

void* TStringGridAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface* TStringGridAccessible::cellAt(int row, int column) const {
  if (QAccessibleInterface* cell = Cell(column, row)) return cell;
  return NoCell();
}

QAccessibleInterface* TStringGridAccessible::NoCell() const {
  if (!noCell_) {
    auto* self = const_cast<TStringGridAccessible*>(this);
    noCell_ = QAccessible::registerAccessibleInterface(new TStringGridNoCellAccessible(self));
  }
  return QAccessible::accessibleInterface(noCell_);
}

int TStringGridAccessible::selectedCellCount() const {
  return CutToInt(CellCount(Grid()->Selection()));
}

QList<QAccessibleInterface*> TStringGridAccessible::selectedCells() const {
  const TGridRect s = Grid()->Selection();
  QList<QAccessibleInterface*> list;
  // Listing at most 1024 cells with a cache of 4096 means that making a later cell cannot delete
  // one already in the list; MaxListedCells must stay within CachedCells.
  for (int row = s.Top; row <= s.Bottom && list.size() < MaxListedCells; ++row)
    for (int col = s.Left; col <= s.Right && list.size() < MaxListedCells; ++col)
      list.append(Cell(col, row));
  return list;
}

int TStringGridAccessible::selectedColumnCount() const {
  const TGridRect s = Grid()->Selection();
  // With 10 rows, a selection of rows 0 to 9 and columns 2 to 4 gives 4 - 2 + 1 = 3; one that ends
  // at row 8 gives 0.
  return s.Top == 0 && s.Bottom == Grid()->RowCount() - 1 ? s.Right - s.Left + 1 : 0;
}

int TStringGridAccessible::selectedRowCount() const {
  const TGridRect s = Grid()->Selection();
  return s.Left == 0 && s.Right == Grid()->ColCount() - 1 ? s.Bottom - s.Top + 1 : 0;
}

int TStringGridAccessible::columnCount() const {
  return Grid()->ColCount();
}

int TStringGridAccessible::rowCount() const {
  return Grid()->RowCount();
}

QList<int> TStringGridAccessible::selectedColumns() const {
  if (selectedColumnCount() == 0) return {};
  const TGridRect s = Grid()->Selection();
  return IndexList(s.Left, s.Right, MaxListedLines);
}

QList<int> TStringGridAccessible::selectedRows() const {
  if (selectedRowCount() == 0) return {};
  const TGridRect s = Grid()->Selection();
  return IndexList(s.Top, s.Bottom, MaxListedLines);
}

bool TStringGridAccessible::isColumnSelected(int column) const {
  const TGridRect s = Grid()->Selection();
  return selectedColumnCount() > 0 && column >= s.Left && column <= s.Right;
}

bool TStringGridAccessible::isRowSelected(int row) const {
  const TGridRect s = Grid()->Selection();
  return selectedRowCount() > 0 && row >= s.Top && row <= s.Bottom;
}

void TStringGridAccessible::modelChange(QAccessibleTableModelChangeEvent*) {
  // The counts are read from the grid, not the event, so the grid must already have its new ones
  // when the event is raised.
  Delete(cells_.RemoveOutside(Grid()->ColCount(), Grid()->RowCount()));
  Delete(headers_.RemoveOutside(Grid()->ColCount(), Grid()->RowCount()));
}

QString TStringGridAccessible::columnDescription(int column) const {
  return QString::fromStdString(
      ColumnDescription(column, ColumnUnitOf(Grid()->Model().CharacterCells())));
}

QString TStringGridAccessible::rowDescription(int row) const {
  return QString::fromStdString(RowDescription(row));
}
