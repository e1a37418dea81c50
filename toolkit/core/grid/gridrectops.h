// Cell arithmetic on selection rectangles, for telling which cells a change
// of the selection selected or unselected without visiting the others.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/core/grid/tgridrect.h"

// How many cells the rectangle holds (up to 2^54 for the largest grid).
std::int64_t CellCount(const TGridRect& r);

bool Contains(const TGridRect& r, int col, int row);

// The cells of `a` outside `b`, as at most four disjoint rectangles: the
// rows above b, the rows below it, and the parts left and right of it.
std::vector<TGridRect> Subtract(const TGridRect& a, const TGridRect& b);
