// The character grid: a scrollable grid of cells, each holding a byte string,
// with a width per column, a height per row, a current cell and an anchor
// whose rectangle is the selection. Cells are kept in a CellStore,
// independently of the counts. The grid is read-only to the user: the mouse
// and the keys move the current cell and the selection, never a cell's text.
//
// It scrolls by whole cells and paints only the visible cells, one text run
// per visible row. Measuring and drawing go through its Canvas, whose font
// the grid sets from Font() each time it paints.
#pragma once

#include <QAbstractScrollArea>
#include <QTimer>
#include <memory>
#include <string>
#include <string_view>

#include "toolkit/core/cellstore.h"
#include "toolkit/core/sizearray.h"
#include "toolkit/core/tfont.h"
#include "toolkit/tcanvas.h"

struct TGridRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  bool operator==(const TGridRect&) const = default;
};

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

  std::string Cells(int col, int row) const;
  void SetCells(int col, int row, std::string_view s);
  // Sets bytes.size() adjacent cells of a row, one byte each, in one call.
  void SetCellRun(int col, int row, std::string_view bytes);
  // Empties the inclusive rectangle without visiting its empty cells.
  void ClearCells(int col0, int row0, int col1, int row1);
  const CellStore& Store() const { return cells_; }

  int ColWidths(int col) const;
  void SetColWidths(int col, int width);
  int RowHeights(int row) const;
  void SetRowHeights(int row, int height);
  // Sets [from, to) to one size at once (for refits of many empty rows).
  void SetColWidthRange(int from, int to, int width);
  void SetRowHeightRange(int from, int to, int height);

  TFont& Font() { return font_; }
  TCanvas& Canvas() { return canvas_; }

  // The current cell (column, row); setting it moves the anchor with it.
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

  // The cell's rectangle in viewport coordinates; empty when not visible.
  QRect CellRect(int col, int row) const;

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
  // Further state is the implementer's.
};
