// The text of a block of cells: for each row of an inclusive rectangle, the
// strings of its cells joined from the left column to the right column. An
// empty cell adds nothing, so the characters to its right close up.
//
// Only what the store holds is visited (its runs and its long cells), so a
// block spanning millions of empty cells costs no more than what it holds.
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

// The lines joined, each followed by CR LF.
std::string BlockText(const CellStore& cells, const TGridRect& rect);

// The block as plain text for other programs, in UTF-8, with the line ends
// of BlockText: what the grid shows. In a one-byte code page each byte as
// PlainChar of codepage.h gives it (PlainTextOfBytes). In the UTF-8 script
// (Utf8CodePage), row by row and each row on its own, its cells taken as
// ShownCells of utf8sequence.h takes them in a grid of `colCount` columns: a
// character whose bytes all lie in the block as itself, one U+FFFD for each
// character the block cuts (some of its bytes lie in the row's cells left or
// right of the block), and every other byte as the grid shows it, as in
// Western. A cell of more than one byte is read by the same rule on its own.
// The block lies within the column count (cells beyond it give nothing).
std::string BlockPlainText(const CellStore& cells, const TGridRect& rect, int codePage,
                           int colCount);
