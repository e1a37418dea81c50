// The texts of the status line under the grid: where the current cell is,
// what it holds, how large the selected block is and which file the grid
// shows. Each is a plain function of the grid's model and what the caller
// knows besides (the grid's script, the file loaded), in UTF-8.
//
// Positions are written as Go to Line reads them back, without digit
// groups ("Line 500000, Byte 17"); counts with them ("1,000,000 lines").
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "toolkit/core/grid/cellstore.h"
#include "toolkit/core/grid/gridmodel.h"
#include "toolkit/core/grid/tgridrect.h"

// "1,234,567": a count with its digits grouped by threes.
std::string GroupedCount(std::uint64_t n);

// The current cell's place: "Line 12, Byte 34", row 0 and column 0 as the
// margin ("Margin row, Byte 3", "Line 2, margin column"). A row past the
// `fileLines` lines of a loaded file is "after the last line". Where each
// cell holds a character (`characterCells`), the column is its character
// column and the byte is counted from the bytes of the cells before it:
// "Line 2, Byte 7, Column 4".
std::string PositionText(const GridModel& grid, std::optional<std::uint64_t> fileLines,
                         bool characterCells);

// What the current cell holds, as the grid in code page `codePage` shows
// it, with its code points: "é U+00E9", "tab U+0009", "A U+0041"; "empty";
// a byte that is no character (a code page's undefined byte, in the UTF-8
// script a byte of no valid sequence) in hex: "byte 0x81". In the UTF-8
// script, where a cell holds a character or a cluster, a cell of several
// bytes is its characters with at most four code points shown ("é U+0065
// U+0301"), and the empty cell right of a wide character the character
// spans ("part of 中 U+4E2D").
std::string CharacterText(const GridModel& grid, int codePage);

// The bytes the cells of `block` hold.
std::uint64_t BlockBytes(const CellStore& cells, const TGridRect& block);

// The selected block's size, rows by columns, with its bytes: "3 × 10
// cells, 30 bytes"; without `bytes` (not counted yet) "3 × 10 cells". Empty
// for a block of one cell.
std::string BlockSizeText(const TGridRect& block, std::optional<std::uint64_t> bytes);

// The file the grid shows: "report.log, 1,000,000 lines" (its name without
// the folder).
std::string FileText(const std::string& path, std::uint64_t lines);
