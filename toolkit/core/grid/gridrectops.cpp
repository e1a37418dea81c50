/*
 * Counts, tests and subtracts cell rectangles whose edges are all inclusive, which is where each +
 * 1 and - 1 comes from.
 */
#include "toolkit/core/grid/gridrectops.h"

#include <algorithm>

std::int64_t CellCount(const TGridRect& r) {
  // Widened before subtracting, so that neither the sides nor their product overflow int.
  return (std::int64_t(r.Right) - r.Left + 1) * (std::int64_t(r.Bottom) - r.Top + 1);
}

bool Contains(const TGridRect& r, int col, int row) {
  return col >= r.Left && col <= r.Right && row >= r.Top && row <= r.Bottom;
}

std::vector<TGridRect> Subtract(const TGridRect& a, const TGridRect& b) {
  const int top = std::max(a.Top, b.Top), bottom = std::min(a.Bottom, b.Bottom);
  const int left = std::max(a.Left, b.Left), right = std::min(a.Right, b.Right);
  if (top > bottom || left > right) return {a};  // no overlap
  std::vector<TGridRect> parts;
  // Taking columns and rows 1 to 2 out of a 5 by 5 block leaves parts of 5, 10, 2 and 4 cells, 21
  // in all.
  if (a.Top < top) parts.push_back({a.Left, a.Top, a.Right, top - 1});
  if (a.Bottom > bottom) parts.push_back({a.Left, bottom + 1, a.Right, a.Bottom});
  if (a.Left < left) parts.push_back({a.Left, top, left - 1, bottom});
  if (a.Right > right) parts.push_back({right + 1, top, a.Right, bottom});
  return parts;
}
