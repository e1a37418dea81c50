// What a grid holds and where its user stands, without any view: the counts,
// the cells, the width of each column and the height of each row, the
// current cell and the anchor, whose rectangle is the selection. Every rule
// that changes them lives here, with the errors the grid raises:
// "Grid too large for operation" for a count out of bounds and "Grid index
// out of range" for a size or current cell outside the counts.
//
// Cells are kept independently of the counts (any cell up to
// CellStore::MaxIndex); sizes only inside them. How the cells lie in a view
// is the AxisLayout's; what a key does is Navigate's (gridnavigation.h).
#pragma once

#include "toolkit/core/grid/cellstore.h"
#include "toolkit/core/grid/gridcontent.h"
#include "toolkit/core/grid/gridlimits.h"
#include "toolkit/core/grid/sizearray.h"
#include "toolkit/core/grid/tgridrect.h"

class GridModel {
 public:
  static constexpr int MaxCount = GridMaxCount;
  static constexpr int DefaultColWidth = 64;
  static constexpr int DefaultRowHeight = 24;
  static constexpr int StartCount = 20;

  GridModel();

  // Counts from 1 to MaxCount; any other count throws and changes neither
  // count. A real change keeps the current cell inside the grid and puts the
  // anchor on it. Returns whether the count changed.
  int ColCount() const { return colWidths_.Count(); }
  int RowCount() const { return rowHeights_.Count(); }
  bool SetColCount(int count);
  bool SetRowCount(int count);

  CellStore& Cells() { return cells_; }
  const CellStore& Cells() const { return cells_; }

  // The size of a column (row) inside the count, the default outside it.
  int ColWidth(int col) const;
  int RowHeight(int row) const;
  // Setting a size outside the count throws; each returns whether a size
  // changed. The ranges are [from, to).
  bool SetColWidth(int col, int width);
  bool SetRowHeight(int row, int height);
  bool SetColWidthRange(int from, int to, int width);
  bool SetRowHeightRange(int from, int to, int height);
  const SizeArray& ColWidths() const { return colWidths_; }
  const SizeArray& RowHeights() const { return rowHeights_; }

  int Col() const { return col_; }
  int Row() const { return row_; }
  int AnchorCol() const { return anchorCol_; }
  int AnchorRow() const { return anchorRow_; }
  TGridRect Selection() const;

  // Throws "Grid index out of range" unless the cell lies inside the counts.
  void CheckCell(int col, int row) const;
  // The current cell, cut to the grid; the anchor follows unless kept.
  void MoveCurrent(long long col, long long row, bool keepAnchor);
  // The anchor alone, cut to the grid.
  void MoveAnchor(long long col, long long row);

  // Puts a content built apart in place, all of it or nothing: its counts
  // (with the rules of SetRowCount then SetColCount for the current cell
  // and the anchor), its cells, and row 0 and column 0 as they were here;
  // every other cell this grid held is gone. A column or row its spans
  // name takes that size, any other keeps its size inside the old counts
  // and has the default beyond them. A count out of bounds or a span outside
  // the counts throws, and so may memory; the grid then stays as it was.
  // `content` is left holding the old cells.
  void TakeContent(GridContent& content);
  // Whether the content taken last holds a character per cell
  // (GridContent::characterCells); false before any.
  bool CharacterCells() const { return characterCells_; }

 private:
  CellStore cells_;
  bool characterCells_ = false;
  SizeArray colWidths_;
  SizeArray rowHeights_;
  int col_ = 0, row_ = 0;
  int anchorCol_ = 0, anchorRow_ = 0;
};
