/*
 * Compares the grid model's present counts, current cell and selection with the copy taken at the
 * previous call, and turns the differences into accessibility events. Update refreshes that copy
 * first, then sends through the sink in a fixed order: model reset, focus, selection. Cell events
 * need the table interface that Qt's accessibility gives for the widget; without it they are
 * skipped.
 */
#include "toolkit/grid/gridaccessnotifier.h"

#include <QAccessible>
#include <QWidget>

#include "toolkit/core/grid/gridrectops.h"

namespace {

// The grid's table as assistive technology sees it, whoever made it.
QAccessibleTableInterface* TableOf(QWidget& grid) {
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
  // Null goes back to the built-in sink, so sink_ can be used without a check.
  sink_ = sink ? sink : &qt_;
}

void GridAccessNotifier::Note() {
  cols_ = model_.ColCount();
  rows_ = model_.RowCount();
  col_ = model_.Col();
  row_ = model_.Row();
  selection_ = model_.Selection();
}

void GridAccessNotifier::Update(bool replaced) {
  const bool countsChanged = replaced || model_.ColCount() != cols_ || model_.RowCount() != rows_;
  const bool moved = model_.Col() != col_ || model_.Row() != row_;
  // Copied, like the two comparisons above, before Note overwrites the old state.
  const TGridRect before = selection_;
  // Runs even when nobody listens, so a later listener gets no differences left over from before.
  Note();
  if (!sink_->Listening()) return;
  if (countsChanged) {
    // Qt hands the event to the table's modelChange, which drops the cells
    // left outside, before it goes on to assistive technology.
    QAccessibleTableModelChangeEvent event(&grid_, QAccessibleTableModelChangeEvent::ModelReset);
    sink_->Send(event);
  }
  if ((moved || countsChanged) && grid_.hasFocus()) FocusCurrent();
  // After a change of the counts the model change stands for the cells.
  if (before != selection_) {
    if (!countsChanged) SelectionEvents(before, selection_);
    QAccessibleEvent event(&grid_, QAccessible::SelectionWithin);
    sink_->Send(event);
  }
}

void GridAccessNotifier::FocusIn() {
  QMetaObject::invokeMethod(
      &grid_,
      [this] {
        // Tested when the queued call runs, as the focus may have moved on by then.
        if (sink_->Listening() && grid_.hasFocus()) FocusCurrent();
      },
      Qt::QueuedConnection);
}

void GridAccessNotifier::FocusCurrent() {
  QAccessibleTableInterface* table = TableOf(grid_);
  QAccessibleInterface* cell = table ? table->cellAt(model_.Row(), model_.Col()) : nullptr;
  if (!cell) return;
  QAccessibleEvent event(cell, QAccessible::Focus);
  sink_->Send(event);
}

void GridAccessNotifier::SelectionEvents(const TGridRect& from, const TGridRect& to) {
  QAccessibleTableInterface* table = TableOf(grid_);
  if (!table) return;
  const std::vector<TGridRect> removed = Subtract(from, to), added = Subtract(to, from);
  // Moving a selection of 40 cells to 40 others makes 80 events, over the limit, so none is sent
  // per cell; 30 to 30 others makes 60, and each is.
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
