/*
 * Turns a key or a wheel step into a GridMove without changing any grid. Targets are computed in
 * long long and cut to the counts in one place, so the key cases may name cells beyond the edges.
 * MoveTo fills the cell part of the result and ScrollFirst adds the view part, so a key that does
 * both nests the two calls.
 */
#include "toolkit/core/grid/gridnavigation.h"

#include <algorithm>

namespace {

constexpr int WheelNotch = 120;

int Cut(long long v, int count) {
  return int(std::clamp<long long>(v, 0, count - 1));
}

// Reports a move even when the cut target is the cell the user already stands on, so a key at the
// edge still counts as handled.
GridMove MoveTo(const GridPosition& at, long long col, long long row, bool keepAnchor) {
  GridMove m;
  m.handled = true;
  m.moves = true;
  m.col = Cut(col, at.colCount);
  m.row = Cut(row, at.rowCount);
  m.keepAnchor = keepAnchor;
  return m;
}

GridMove ScrollFirst(GridMove m, long long leftCol, long long topRow, const GridPosition& at) {
  m.scrolls = true;
  m.leftCol = Cut(leftCol, at.colCount);
  m.topRow = Cut(topRow, at.rowCount);
  return m;
}

// Works in long long and wraps before MoveTo cuts. In a grid of 3 columns and 2 rows, Tab from
// column 2, row 1 goes to column 0, row 0, and back from there returns to column 2, row 1.
GridMove Tab(const GridPosition& at, bool back) {
  long long col = at.col, row = at.row;
  if (back) {
    if (--col < 0) {
      col = at.colCount - 1;
      if (--row < 0) row = at.rowCount - 1;
    }
  } else {
    if (++col >= at.colCount) {
      col = 0;
      if (++row >= at.rowCount) row = 0;
    }
  }
  return MoveTo(at, col, row, false);
}

}  // namespace

GridMove Navigate(const GridPosition& at, GridKey key, GridModifiers mods) {
  const long long col = at.col, row = at.row;
  const long long left = at.leftCol, top = at.topRow;
  const bool keep = mods.shift;
  switch (key) {
    case GridKey::Up:
      // Starts from a move that is only handled, so moves stays false and the current cell is left
      // where it is.
      if (mods.ctrl) return ScrollFirst({.handled = true}, left, top - 1, at);
      return MoveTo(at, col, row - 1, keep);
    case GridKey::Down:
      if (mods.ctrl) return ScrollFirst({.handled = true}, left, top + 1, at);
      return MoveTo(at, col, row + 1, keep);
    case GridKey::Left:
      if (mods.ctrl)
        return ScrollFirst(MoveTo(at, col - at.pageCols, row, keep), left - at.pageCols, top, at);
      return MoveTo(at, col - 1, row, keep);
    case GridKey::Right:
      if (mods.ctrl)
        return ScrollFirst(MoveTo(at, col + at.pageCols, row, keep), left + at.pageCols, top, at);
      return MoveTo(at, col + 1, row, keep);
    case GridKey::PageUp:
      if (mods.ctrl) return MoveTo(at, col, top, keep);
      return ScrollFirst(MoveTo(at, col, row - at.pageRows, keep), left, top - at.pageRows, at);
    case GridKey::PageDown:
      // The page counts its own top row, hence the - 1: top row 10 with 5 whole rows gives row 14.
      if (mods.ctrl) return MoveTo(at, col, top + at.pageRows - 1, keep);
      return ScrollFirst(MoveTo(at, col, row + at.pageRows, keep), left, top + at.pageRows, at);
    case GridKey::Home:
      return MoveTo(at, 0, mods.ctrl ? 0 : row, keep);
    case GridKey::End:
      return MoveTo(at, at.colCount - 1, mods.ctrl ? at.rowCount - 1 : row, keep);
    case GridKey::Tab:
    case GridKey::Backtab:
      if (mods.ctrl) return {};
      return Tab(at, key == GridKey::Backtab || mods.shift);
  }
  return {};
}

GridMove WheelMove(const GridPosition& at, int steps) {
  // Widened before the subtraction, so that an extreme step count cannot overflow int.
  return MoveTo(at, at.col, static_cast<long long>(at.row) - steps, false);
}

int TakeWheelNotches(int& pending, int angle) {
  if ((pending > 0 && angle < 0) || (pending < 0 && angle > 0)) pending = 0;
  pending += angle;
  // Division truncates toward zero, so both directions behave alike: pending 100 plus 50 gives one
  // notch and leaves 30, and -150 gives -1 and leaves -30.
  const int notches = pending / WheelNotch;
  pending -= notches * WheelNotch;
  return notches;
}
