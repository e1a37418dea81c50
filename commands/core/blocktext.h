// The text of a block of cells: for each row of an inclusive rectangle, the
// strings of its cells joined from the left column to the right column. An
// empty cell adds nothing, so the characters to its right close up.
//
// Only what the store holds is visited (its runs and its cells of several
// bytes, row by row), so a block spanning millions of empty cells costs no
// more than what it holds.
// What becomes of the lines (the clipboard buffer, a test) is the caller's.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "toolkit/core/grid/cellstore.h"
#include "toolkit/core/grid/tgridrect.h"

// Calls addLine with the line of each row from Top to Bottom, in order. An
// exception from addLine ends the walk. A line is cut once it is longer than
// maxLineLength, which a caller whose sink refuses such lines anyway can use
// to avoid building a huge line in vain.
void ForEachBlockLine(const CellStore& cells, const TGridRect& rect,
                      const std::function<void(std::string_view line)>& addLine,
                      std::size_t maxLineLength = std::string::npos);

// A copy's one walk of the block: calls addLine as ForEachBlockLine does and
// returns the block's plain text as BlockPlainText gives it, each piece of
// the store taken once for both. A line cut at maxLineLength ends the plain
// text before its row: it holds the rows before and grows no more (a caller
// whose sink refuses such a line has no use for it).
std::string ForEachBlockLineWithPlainText(const CellStore& cells, const TGridRect& rect,
                                          int codePage, int colCount,
                                          const std::function<void(std::string_view line)>& addLine,
                                          std::size_t maxLineLength = std::string::npos);

// The lines joined, each followed by CR LF.
std::string BlockText(const CellStore& cells, const TGridRect& rect);

// The block as plain text for other programs, in UTF-8, with the line ends
// of BlockText: what the grid shows. In a one-byte code page each byte as
// PlainChar of codepage.h gives it (PlainTextOfBytes). In the UTF-8 script
// (Utf8CodePage), row by row, in a grid of `colCount` columns: each cell's
// character (a cell of valid UTF-8) as itself, a wide character whose two
// cells (its own and the empty one right of it, inside the column count)
// the block splits as one U+FFFD, and every other byte (one-byte cells,
// cells that are no UTF-8) as the grid shows it, as in Western. The block
// lies within the column count.
std::string BlockPlainText(const CellStore& cells, const TGridRect& rect, int codePage,
                           int colCount);
