/*
 * Computes each answer about one cell from the grid's present store, selection and geometry,
 * keeping nothing but the cell's place. Nearly every answer starts from isValid, because the grid
 * may have shrunk or gone since the cell was made. Headers come from the table, and the state
 * draws on isSelected and rect.
 */
#include "toolkit/access/tstringgridcellaccessible.h"

#include <QWidget>
#include <QWindow>

#include "toolkit/access/gridheaders.h"
#include "toolkit/core/access/cellname.h"
#include "toolkit/core/grid/gridrectops.h"
#include "toolkit/core/text/codepage.h"
#include "toolkit/grid/tstringgrid.h"

TStringGridCellAccessible::TStringGridCellAccessible(const GridHeaders* table, TStringGrid* grid,
                                                     int col, int row)
    : table_(table), grid_(grid), col_(col), row_(row) {}

bool TStringGridCellAccessible::isValid() const {
  // The QPointer turns null when the grid is destroyed. Only the upper bounds are tested, as the
  // table's Cell refuses negative places before it makes a cell.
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
  // isValid has just placed the column inside the counts, so the table returns a header and the
  // list holds no nullptr.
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
    // A block of one cell gets no description, so plain movement of the cursor adds nothing to the
    // cell's name.
    if (!isSelected() || CellCount(block) < 2) return QString();
    return QString::fromStdString(
        SelectionDescription(block, ColumnUnitOf(grid_->Model().CharacterCells())));
  }
  if (t != QAccessible::Name) return QString();
  const TCanvas& canvas = grid_->Canvas();
  auto charOf = [&canvas](unsigned char byte) { return char16_t(canvas.ByteChar(byte).unicode()); };
  const CellStore& cells = grid_->Store();
  const std::string bytes = cells.Get(col_, row_);
  const bool utf8 = canvas.CodePage() == Utf8CodePage;
  if (bytes.empty()) {
    // In the UTF-8 script it may be the second cell of the wide character
    // left of it.
    if (utf8 && col_ > 0) {
      // For an empty cell at column 5 this passes the bytes of column 4. An empty result means
      // that no wide character reaches over from there, and the cell is named by its place.
      const std::u16string part = Utf8CellName(bytes, cells.Get(col_ - 1, row_), charOf);
      if (!part.empty()) return QString::fromStdU16String(part);
    }
    return QString::fromStdString(EmptyCellName(col_, row_, grid_->ColCount(), grid_->RowCount(),
                                                ColumnUnitOf(grid_->Model().CharacterCells())));
  }
  if (!utf8) return QString::fromStdU16String(CellName(bytes, charOf));
  return QString::fromStdU16String(Utf8CellName(bytes, {}, charOf));
}

QRect TStringGridCellAccessible::rect() const {
  if (!isValid() || !grid_->isVisible()) return QRect();
  const QRect r = grid_->CellRect(col_, row_);
  // CellRect answers in viewport coordinates, so only the corner is mapped to the screen and the
  // size stays. An empty result also makes state report the cell as offscreen.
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
