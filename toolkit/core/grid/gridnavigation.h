// What a key or the wheel does to a grid's current cell, anchor and view, as
// a plain function of where the user stands and what the view shows. The
// widget maps its keys to GridKey and carries out the GridMove it gets.
#pragma once

enum class GridKey { Up, Down, Left, Right, PageUp, PageDown, Home, End, Tab, Backtab };

struct GridModifiers {
  bool shift = false;
  bool ctrl = false;
};

// Where the user stands and what the view shows: the counts, the current
// cell, the first visible column and row, and how many columns and rows show
// whole from there (each at least 1).
struct GridPosition {
  int colCount = 1, rowCount = 1;
  int col = 0, row = 0;
  int leftCol = 0, topRow = 0;
  int pageCols = 1, pageRows = 1;
};

// What to do, in this order: scroll the view (its layout cuts the first
// cell to how far it may go), then move the current cell, already cut to the
// grid, keeping the anchor or taking it along; moving it scrolls it into view.
// A key the grid does not use is not handled and goes on to the window.
struct GridMove {
  bool handled = false;
  bool scrolls = false;
  int leftCol = 0, topRow = 0;
  bool moves = false;
  int col = 0, row = 0;
  bool keepAnchor = false;
  bool operator==(const GridMove&) const = default;
};

// Arrows move one cell, Page Up/Down a page of rows (the view goes with
// them), Home and End to the ends of the row, with Ctrl to the first and last
// cell of the grid. Shift keeps the anchor, so the block grows or shrinks.
// Ctrl+Up/Down scroll one row and leave the cells; Ctrl+Left/Right move the
// cell and the view a page of columns; Ctrl+Page Up/Down move to the top and
// bottom whole row of the view. Tab and Shift+Tab move to the next and
// previous cell, wrapping from row to row and from the last cell to the
// first; the anchor follows; Ctrl+Tab is not the grid's.
GridMove Navigate(const GridPosition& at, GridKey key, GridModifiers mods);

// The wheel turned by `steps` notches (positive away from the user): the
// current cell moves that many rows up, the anchor follows.
GridMove WheelMove(const GridPosition& at, int steps);

// Adds a wheel's angle (120 to a notch; finer wheels give parts) to what is
// pending and returns the whole notches taken from it. A turn the other way
// drops what was pending.
int TakeWheelNotches(int& pending, int angle);
