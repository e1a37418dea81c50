// Tells assistive technology what changed in a grid, as a screen reader
// expects of a table: a model change when the counts change, a focus event
// on the new current cell while the grid has the focus, and selection events
// when the selection changes (one per cell that was selected or unselected,
// when there are at most MaxCellEvents of them, and always SelectionWithin
// on the table). TStringGrid keeps one and calls Update after each change of
// its counts, current cell or selection, FocusIn when it gains the focus.
// While no assistive technology listens it only notes the grid's state.
#pragma once

#include <cstdint>

#include "toolkit/core/grid/gridmodel.h"
#include "toolkit/core/grid/tgridrect.h"

class QAccessibleEvent;
class QWidget;

// Where the events go: to Qt's accessibility, which passes them on while an
// assistive technology listens. A test gives the grid a sink of its own to
// record them (Qt's offscreen platform has no accessibility to listen).
class AccessibleEventSink {
 public:
  virtual ~AccessibleEventSink() = default;
  virtual bool Listening() const;
  virtual void Send(QAccessibleEvent& event);
};

class GridAccessNotifier {
 public:
  static constexpr std::int64_t MaxCellEvents = 64;

  // For the grid widget and its model, which both outlive the notifier.
  GridAccessNotifier(QWidget& grid, const GridModel& model) : grid_(grid), model_(model) { Note(); }

  // nullptr for Qt's accessibility.
  void SetSink(AccessibleEventSink* sink);

  // `replaced`: every cell may hold something else (a load); told as a
  // change of the counts is.
  void Update(bool replaced = false);
  // Focus on the current cell, after the event of the grid's own focus
  // (which Qt raises after the grid's focus-in event): a screen reader then
  // reads the cell, not only the table.
  void FocusIn();

 private:
  void Note();
  void FocusCurrent();
  void SelectionEvents(const TGridRect& from, const TGridRect& to);

  QWidget& grid_;
  const GridModel& model_;
  AccessibleEventSink qt_;
  AccessibleEventSink* sink_ = &qt_;

  int cols_ = 0, rows_ = 0;
  int col_ = 0, row_ = 0;
  TGridRect selection_;
};
