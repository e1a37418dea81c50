/*
 * Compares the grid's counts, current cell and selection with those noted at the last call and
 * turns the differences into accessibility events for the sink. Update takes note of the new state
 * first, then reports a table reset, the focused cell and the selection, in that order. FocusIn
 * reports the current cell later, from the event loop. Cell interfaces come from the table
 * interface that Qt's accessibility holds for the grid.
 */
#include "toolkit/gridaccessnotifier.h"

#include <QAccessible>

#include "toolkit/core/gridrectops.h"
#include "toolkit/tstringgrid.h"
#include "toolkit/tstringgridaccessible.h"
#include "toolkit/tstringgridcellaccessible.h"

namespace {

// Null when the grid has no interface or one of another class, so callers check it.
TStringGridAccessible* TableOf(TStringGrid& grid) {
  return dynamic_cast<TStringGridAccessible*>(QAccessible::queryAccessibleInterface(&grid));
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

void GridAccessNotifier::Update(TStringGrid& grid) {
  const GridModel& model = grid.Model();
  const bool countsChanged = model.ColCount() != cols_ || model.RowCount() != rows_;
  const bool moved = model.Col() != col_ || model.Row() != row_;
  const TGridRect before = selection_;
  // Noted even when nobody listens, so a later listener gets no backlog of old changes.
  Note(model);
  if (!sink_->Listening()) return;
  if (countsChanged) {
    // The table drops the cells left outside before anyone hears of it.
    QAccessibleTableModelChangeEvent event(&grid, QAccessibleTableModelChangeEvent::ModelReset);
    if (TStringGridAccessible* table = TableOf(grid)) table->modelChange(&event);
    sink_->Send(event);
  }
  // A change of the counts reports the current cell again even if its position stayed the same.
  if ((moved || countsChanged) && grid.hasFocus()) FocusCurrent(grid);
  // After a change of the counts the model change stands for the cells.
  if (before != selection_) {
    if (!countsChanged) SelectionEvents(grid, before, selection_);
    QAccessibleEvent event(&grid, QAccessible::SelectionWithin);
    sink_->Send(event);
  }
}

void GridAccessNotifier::FocusIn(TStringGrid& grid) {
  // Queued, so the focus may have moved on by the time it runs and is checked again; with the grid
  // as context, the call is dropped if the grid is destroyed first.
  QMetaObject::invokeMethod(
      &grid,
      [this, &grid] {
        if (sink_->Listening() && grid.hasFocus()) FocusCurrent(grid);
      },
      Qt::QueuedConnection);
}

void GridAccessNotifier::FocusCurrent(TStringGrid& grid) {
  TStringGridAccessible* table = TableOf(grid);
  if (!table) return;
  QAccessibleEvent event(table->Cell(grid.Col(), grid.Row()), QAccessible::Focus);
  sink_->Send(event);
}

void GridAccessNotifier::SelectionEvents(TStringGrid& grid, const TGridRect& from,
                                         const TGridRect& to) {
  TStringGridAccessible* table = TableOf(grid);
  if (!table) return;
  const std::vector<TGridRect> removed = Subtract(from, to), added = Subtract(to, from);
  // Counted before anything is sent: past the limit no cell is reported singly, and Update's
  // SelectionWithin alone tells of the change. Growing columns 1 to 2 into 1 to 3 over rows 1 to 4
  // counts 4 cells, all added.
  if (CellsIn(removed) + CellsIn(added) > MaxCellEvents) return;
  auto raise = [this, table](const std::vector<TGridRect>& parts, QAccessible::Event type) {
    for (const TGridRect& r : parts)
      for (int row = r.Top; row <= r.Bottom; ++row)
        for (int col = r.Left; col <= r.Right; ++col) {
          QAccessibleEvent event(table->Cell(col, row), type);
          sink_->Send(event);
        }
  };
  raise(removed, QAccessible::SelectionRemove);
  raise(added, QAccessible::SelectionAdd);
}
