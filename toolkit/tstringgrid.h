// The character grid: a scrollable grid of cells, each holding a byte string,
// with a width per column, a height per row, a current cell and an anchor
// whose rectangle is the selection. Cells are kept in a CellStore,
// independently of the counts. The grid is read-only to the user: the mouse
// and the keys move the current cell and the selection, never a cell's text.
//
// It scrolls by whole cells and paints only the visible cells, their
// characters in a few glyph runs. Measuring and drawing go through its
// Canvas, whose font the grid sets from Font() each time it paints.
//
// Setting cells and sizes costs a few nanoseconds, as a load sets millions:
// the setters only note what changed, and the scroll ranges and a repaint
// (when the change can be seen) follow once, from the event loop. Every
// getter, CellRect and the scroll positions answer up to date at once.
#pragma once

#include <QAbstractScrollArea>
#include <QTimer>
#include <memory>
#include <string>
#include <string_view>

#include "toolkit/core/cellstore.h"
#include "toolkit/core/sizearray.h"
#include "toolkit/core/tfont.h"
#include "toolkit/core/tgridrect.h"
#include "toolkit/tcanvas.h"

class TStringGrid : public QAbstractScrollArea {
  Q_OBJECT

 public:
  static constexpr int MaxCount = 134217725;
  static constexpr int DefaultColWidth = 64;
  static constexpr int DefaultRowHeight = 24;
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
  // Empties the inclusive rectangle without visiting its empty cells.
  void ClearCells(int col0, int row0, int col1, int row1);
  // Takes the memory for rows about to be set in order by SetCellRun
  // (CellStore::ReserveForAppend).
  void ReserveCellRuns(int lastRow, std::uint64_t bytes) {
    cells_.ReserveForAppend(lastRow, bytes);
  }
  const CellStore& Store() const { return cells_; }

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

  // The current cell (column, row); setting it moves the anchor with it and
  // scrolls it into view. A cell outside the counts throws
  // EInvalidGridOperation("Grid index out of range").
  int Col() const { return col_; }
  int Row() const { return row_; }
  void SetCol(int col);
  void SetRow(int row);
  void SetCurrentCell(int col, int row);
  // The anchor stays; the selection is the rectangle from it to the current cell.
  int AnchorCol() const { return anchorCol_; }
  int AnchorRow() const { return anchorRow_; }
  TGridRect Selection() const;

  // The first visible column and row.
  int LeftCol() const;
  int TopRow() const;
  void SetLeftCol(int col);
  void SetTopRow(int row);

  // The cell's rectangle in viewport coordinates, cut to the viewport; empty
  // when not visible.
  QRect CellRect(int col, int row) const;

  // How many columns (rows) from LeftCol (TopRow) on show whole; at least 1
  // while the grid has any room.
  int VisibleColCount() const;
  int VisibleRowCount() const;

  // Ends a drag selection in progress and releases the mouse.
  void CancelMode();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  CellStore cells_;
  SizeArray colWidths_;
  SizeArray rowHeights_;
  TFont font_;
  TCanvas canvas_;
  int col_ = 0, row_ = 0;
  int anchorCol_ = 0, anchorRow_ = 0;
  QTimer dragTimer_;
  bool dragging_ = false;

  // Where one axis of the view stands: the first visible column (row), how
  // far it may go, the room in pixels, and the last column (row) that shows
  // at all and the last that shows whole (first - 1 when none does).
  struct AxisView {
    int first = 0;
    int maxFirst = 0;
    int room = 0;
    int lastVisible = -1;
    int lastFull = -1;
    int fullEnd = 0;  // pixel just past the last whole cell
  };
  struct PaintCache;  // glyph tables and scratch buffers of paintEvent

  // Cheap change notes from the mutators; the work waits for Flush, which
  // runs once from the event loop (or earlier, from EnsureLayout).
  void MarkLayoutDirty();
  void MarkRepaint();
  void ScheduleFlush();
  void Flush();
  bool CellShows(int col, int row) const;
  bool RunShows(int col0, int col1, int row0, int row1) const;

  // Scroll ranges, bar visibility and the visible cells, brought up to date
  // when something changed since the last time.
  void EnsureLayout() const;
  void ComputeVisible() const;
  void SyncScrollBars() const;
  void ScrollTo(int leftCol, int topRow);
  void MakeVisible(int col, int row);

  void MoveCurrent(int col, int row, bool keepAnchor);
  void MoveAnchor(int col, int row);
  void DragStep();
  void CheckCell(int col, int row) const;

  mutable AxisView cols_, rows_;
  mutable bool layoutDirty_ = true;
  mutable bool inLayout_ = false;
  mutable bool syncingBars_ = false;
  bool flushScheduled_ = false;
  bool repaintPending_ = false;
  QPoint dragPos_;      // the pointer in viewport coordinates during a drag
  int wheelDelta_ = 0;  // wheel angle not yet turned into rows
  std::unique_ptr<PaintCache> paint_;
};
