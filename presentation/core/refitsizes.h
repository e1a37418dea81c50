// The sizes a refit gives a grid: every row its tallest cell text plus
// CellTextOffset, then every column its widest cell text plus CellTextOffset
// (toolkit/core/text/textextent.h), over all rows and columns
// from 0, empty cells counting as the empty string's extent.
//
// The result is exactly that of measuring every cell of the R x C grid one by
// one, but the work grows with what the cell store holds plus R + C, never
// with R x C: one-byte cells come from a 256-entry extent table, cells of
// more than one byte are measured whole (once each), and the empty cells of a
// row or column count only through their one common extent. Measuring and
// setting sizes are the caller's: this file knows no font and no widget.
#pragma once

#include <functional>
#include <string_view>

#include "toolkit/core/grid/cellstore.h"
#include "toolkit/core/text/textextent.h"

// Measures a string of more than one byte.
using MeasureText = std::function<TSize(std::string_view)>;

// Receives the size of the indices [from, to), in ascending order; adjacent
// ranges have different sizes, and together they cover every index once.
using SetSizeRange = std::function<void(int from, int to, int size)>;

// Whether a cell's string is a wide character, whose extent its cell shares
// with the empty cell right of it (inside the counts): the first takes the
// larger half of its width, the second the rest, both its height. (The UTF-8
// script; empty means no cell is.)
using IsWideText = std::function<bool(std::string_view)>;

// All row heights first (through setRows), then all column widths (through
// setCols). Counts below 1 count as 1; cells outside the counts play no part.
void ComputeRefit(const CellStore& cells, int colCount, int rowCount, const OneByteExtents& table,
                  const MeasureText& measure, const SetSizeRange& setRows,
                  const SetSizeRange& setCols, const IsWideText& isWide = {});
