#include "toolkit/grid/gridaccessnotifier.h"

#include <QAccessible>

#include "toolkit/core/grid/gridrectops.h"
#include "toolkit/grid/tstringgrid.h"

namespace {

// The grid's table as assistive technology sees it, whoever made it.
QAccessibleTableInterface* TableOf(TStringGrid& grid) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&grid);
  return iface ? iface->tableInterface() : nullptr;
}

std::int64_t CellsIn(const std::vector<TGridRect>& parts) {
  std::int64_t n = 0;
  for (const TGridRect& r : parts) n += CellCount(r);
  return n;
}

}  // namespace

bool AccessibleEventSink::Listening() const {
  return QAccessible::isActive();
}

void AccessibleEventSink::Send(QAccessibleEvent& event) {
  QAccessible::updateAccessibility(&event);
}

void GridAccessNotifier::SetSink(AccessibleEventSink* sink) {
  sink_ = sink ? sink : &qt_;
}

void GridAccessNotifier::Note(const GridModel& model) {
  cols_ = model.ColCount();
  rows_ = model.RowCount();
  col_ = model.Col();
  row_ = model.Row();
  selection_ = model.Selection();
}

void GridAccessNotifier::Update(TStringGrid& grid, bool replaced) {
  const GridModel& model = grid.Model();
  const bool countsChanged = replaced || model.ColCount() != cols_ || model.RowCount() != rows_;
  const bool moved = model.Col() != col_ || model.Row() != row_;
  const TGridRect before = selection_;
  Note(model);
  if (!sink_->Listening()) return;
  if (countsChanged) {
    // Qt hands the event to the table's modelChange, which drops the cells
    // left outside, before it goes on to assistive technology.
    QAccessibleTableModelChangeEvent event(&grid, QAccessibleTableModelChangeEvent::ModelReset);
    sink_->Send(event);
  }
  if ((moved || countsChanged) && grid.hasFocus()) FocusCurrent(grid);
  // After a change of the counts the model change stands for the cells.
  if (before != selection_) {
    if (!countsChanged) SelectionEvents(grid, before, selection_);
    QAccessibleEvent event(&grid, QAccessible::SelectionWithin);
    sink_->Send(event);
  }
}

void GridAccessNotifier::FocusIn(TStringGrid& grid) {
  QMetaObject::invokeMethod(
      &grid,
      [this, &grid] {
        if (sink_->Listening() && grid.hasFocus()) FocusCurrent(grid);
      },
      Qt::QueuedConnection);
}

void GridAccessNotifier::FocusCurrent(TStringGrid& grid) {
  QAccessibleTableInterface* table = TableOf(grid);
  QAccessibleInterface* cell = table ? table->cellAt(grid.Row(), grid.Col()) : nullptr;
  if (!cell) return;
  QAccessibleEvent event(cell, QAccessible::Focus);
  sink_->Send(event);
}

void GridAccessNotifier::SelectionEvents(TStringGrid& grid, const TGridRect& from,
                                         const TGridRect& to) {
  QAccessibleTableInterface* table = TableOf(grid);
  if (!table) return;
  const std::vector<TGridRect> removed = Subtract(from, to), added = Subtract(to, from);
  if (CellsIn(removed) + CellsIn(added) > MaxCellEvents) return;
  auto raise = [this, table](const std::vector<TGridRect>& parts, QAccessible::Event type) {
    for (const TGridRect& r : parts)
      for (int row = r.Top; row <= r.Bottom; ++row)
        for (int col = r.Left; col <= r.Right; ++col) {
          QAccessibleInterface* cell = table->cellAt(row, col);
          if (!cell) continue;
          QAccessibleEvent event(cell, type);
          sink_->Send(event);
        }
  };
  raise(removed, QAccessible::SelectionRemove);
  raise(added, QAccessible::SelectionAdd);
}
