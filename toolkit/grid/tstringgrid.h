// The character grid: a scrollable grid of cells, each holding a byte string,
// with a width per column, a height per row, a current cell and an anchor
// whose rectangle is the selection. The grid is read-only to the user: the
// mouse and the keys move the current cell and the selection, never a cell's
// text.
//
// A thin widget over the parts that do the work: the GridModel holds the
// counts, cells, sizes, current cell and anchor with their rules; an
// AxisLayout per direction says which cells show and scrolls by whole cells;
// Navigate says what a key does; the GridPainter paints the visible cells in
// the Canvas's font, which the grid sets from Font() each time it paints.
// This class turns Qt's events into calls of those and their changes into
// repaints and scroll bars.
//
// Setting cells and sizes costs a few nanoseconds, as a load sets millions:
// the setters only note what changed, and the scroll ranges and a repaint
// (when the change can be seen) follow once, from the event loop. Every
// getter, CellRect and the scroll positions answer up to date at once.
#pragma once

#include <QAbstractScrollArea>
#include <QTimer>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "toolkit/core/grid/axislayout.h"
#include "toolkit/core/grid/cellstore.h"
#include "toolkit/core/grid/gridcontent.h"
#include "toolkit/core/grid/gridmodel.h"
#include "toolkit/core/grid/gridnavigation.h"
#include "toolkit/core/grid/tgridrect.h"
#include "toolkit/core/text/tfont.h"
#include "toolkit/grid/gridaccessnotifier.h"
#include "toolkit/grid/gridpainter.h"
#include "toolkit/text/tcanvas.h"

class TStringGrid : public QAbstractScrollArea {
  Q_OBJECT

 public:
  static constexpr int MaxCount = GridModel::MaxCount;
  static constexpr int DefaultColWidth = GridModel::DefaultColWidth;
  static constexpr int DefaultRowHeight = GridModel::DefaultRowHeight;
  static constexpr int DragStepMs = 60;

  explicit TStringGrid(QWidget* parent = nullptr);
  ~TStringGrid() override;

  // Counts from 1 to MaxCount. A larger (or smaller than 1) count throws
  // EInvalidGridOperation("Grid too large for operation") and changes
  // neither count. A real change keeps the current cell inside the grid and
  // shrinks the selection to it.
  int ColCount() const;
  void SetColCount(int count);
  int RowCount() const;
  void SetRowCount(int count);

  // Any cell from (0, 0) to CellStore::MaxIndex, inside the counts or not.
  std::string Cells(int col, int row) const;
  void SetCells(int col, int row, std::string_view s);
  // Sets bytes.size() adjacent cells of a row, one byte each, in one call.
  void SetCellRun(int col, int row, std::string_view bytes);
  // Sets lengths.size() adjacent cells of a row, cell i to the next
  // lengths[i] bytes (0: emptied), in one call (CellStore::SetCells).
  void SetCellSequence(int col, int row, std::string_view bytes,
                       std::span<const std::uint32_t> lengths);
  // Empties the inclusive rectangle without visiting its empty cells.
  void ClearCells(int col0, int row0, int col1, int row1);
  // Puts a content built apart (a file load) in place in one step, all of it
  // or nothing (GridModel::TakeContent), then repaints once and tells
  // assistive technology once. `content` is left holding the old cells.
  void TakeContent(GridContent& content);
  const CellStore& Store() const { return model_.Cells(); }

  // Sizes of the columns and rows inside the counts; setting one outside
  // throws EInvalidGridOperation("Grid index out of range").
  int ColWidths(int col) const;
  void SetColWidths(int col, int width);
  int RowHeights(int row) const;
  void SetRowHeights(int row, int height);
  // Sets [from, to) to one size at once (for refits of many empty rows).
  void SetColWidthRange(int from, int to, int width);
  void SetRowHeightRange(int from, int to, int height);

  TFont& Font() { return font_; }
  TCanvas& Canvas() { return canvas_; }
  const TCanvas& Canvas() const { return canvas_; }

  // The current cell (column, row); setting it moves the anchor with it and
  // scrolls it into view. A cell outside the counts throws
  // EInvalidGridOperation("Grid index out of range").
  int Col() const { return model_.Col(); }
  int Row() const { return model_.Row(); }
  void SetCol(int col);
  void SetRow(int row);
  void SetCurrentCell(int col, int row);
  // Makes (col, row) current and (anchorCol, anchorRow) the anchor, so that
  // the selection is the block between them, and scrolls the anchor and
  // then the current cell into view. A cell outside the counts throws as
  // SetCurrentCell does, and changes nothing.
  void SelectBlock(int anchorCol, int anchorRow, int col, int row);
  // The anchor stays; the selection is the rectangle from it to the current cell.
  int AnchorCol() const { return model_.AnchorCol(); }
  int AnchorRow() const { return model_.AnchorRow(); }
  TGridRect Selection() const { return model_.Selection(); }

  // The first visible column and row.
  int LeftCol() const;
  int TopRow() const;
  void SetLeftCol(int col);
  void SetTopRow(int row);

  // The cell's rectangle in viewport coordinates, cut to the viewport; empty
  // when not visible.
  QRect CellRect(int col, int row) const;
  // The cell under a point of the viewport; false when no cell is there.
  bool CellAt(QPoint pos, int* col, int* row) const;

  // How many columns (rows) from LeftCol (TopRow) on show whole; at least 1
  // while the grid has any room.
  int VisibleColCount() const;
  int VisibleRowCount() const;

  // Ends a drag selection in progress and releases the mouse. The
  // application calls it on every grid when its error display opens.
  void CancelMode();

  // The grid's state, for readers that need no widget.
  const GridModel& Model() const { return model_; }

  // Where the grid's accessibility events go: Qt's accessibility, unless a
  // test records them (see gridaccessnotifier.h).
  void SetAccessibleEventSink(AccessibleEventSink* sink) { accessNotifier_.SetSink(sink); }

  // Whether the grid draws itself focused: while it has the focus, and while
  // its window's menu bar has taken the focus from it (Alt, or a menu opened
  // from the keyboard).
  bool LooksFocused() const;

 signals:
  // The user has made a selection: a press of the left button (a drag, a
  // click, a Shift+click) has been released, or a key with Shift has changed
  // the selection. Not raised while a drag goes on, nor for a selection that
  // a program sets.
  void selectionMade();
  // The current cell, the anchor or a count has changed, by the user or a
  // program, or the grid took a load's content: for views of where the user
  // stands (the status line).
  void positionChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  GridModel model_;
  TFont font_;
  TCanvas canvas_;
  GridPainter painter_;
  QTimer dragTimer_;
  bool dragging_ = false;
  GridAccessNotifier accessNotifier_{*this, model_};

  // Tells assistive technology of a change of the counts, the current cell
  // or the selection.
  void NotifyAccessibility();

  // Cheap change notes from the mutators; the work waits for Flush, which
  // runs once from the event loop (or earlier, from EnsureLayout).
  void MarkLayoutDirty();
  void MarkRepaint();
  void ScheduleFlush();
  void Flush();
  // Whether a change of the cells can be seen, judged by the last layout. A
  // change of sizes marks a repaint itself, so a stale layout misses nothing.
  bool Shows(int col0, int col1, int row0, int row1) const;

  // Scroll ranges, bar visibility and the visible cells, brought up to date
  // when something changed since the last time.
  void EnsureLayout() const;
  void SyncScrollBars() const;
  void ScrollTo(int leftCol, int topRow);
  void MakeVisible(int col, int row);

  void MoveCurrent(int col, int row, bool keepAnchor);
  void MoveAnchor(int col, int row);
  void Apply(const GridMove& move);
  GridPosition Position() const;
  void DragStep();
  void FocusChanged(QWidget* old, QWidget* now);

  mutable AxisLayout cols_{model_.ColWidths()};
  mutable AxisLayout rows_{model_.RowHeights()};
  mutable bool layoutDirty_ = true;
  mutable bool inLayout_ = false;
  mutable bool syncingBars_ = false;
  bool flushScheduled_ = false;
  bool repaintPending_ = false;
  QPoint dragPos_;      // the pointer in viewport coordinates during a drag
  int wheelDelta_ = 0;  // wheel angle not yet turned into rows
  bool passingWheelToBar_ = false;
  bool focusLentToMenu_ = false;  // the menu bar has the focus the grid had
  QMetaObject::Connection focusWatch_;
};
