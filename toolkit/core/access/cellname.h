// What a screen reader says for a grid cell: its characters as the grid
// shows them, with each character a screen reader would not voice by itself
// named instead ("space", "tab", "combining acute accent", "U+200B"). Which
// character a byte shows as depends on the grid's font, so the caller passes
// that mapping in. An empty cell is named by where it lies ("blank", "margin
// row, line 0"). In the UTF-8 script, where a load lays out a character per
// cell, a cell is named by its character.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "toolkit/core/grid/tgridrect.h"

// The name of a control byte (0x00 to 0x1F, 0x7F): "null", "tab", "line
// feed", "delete"...; nullptr for any other byte.
const char* ControlByteName(unsigned char byte);

// The character code the grid shows for a byte a code page leaves undefined.
inline constexpr char16_t UndefinedByteChar = 0xFFFD;

// How one character is spoken: by a name, or as itself when a screen reader
// voices it. Named are the space ("space"), the control characters (C0 and
// delete by ControlByteName, C1 as "control U+0085"), combining marks, format
// and other zero-width characters, the other spaces and separators by their
// Unicode name ("combining acute accent", "zero width space", "no-break
// space"; U+FEFF as "byte order mark"), else by the code point ("combining
// mark U+0301", "U+200B"), and private-use and unassigned code points by the
// code point ("U+E000"). Empty for a character spoken as itself.
std::string CharacterName(char32_t c);

// The spoken name of a cell holding `bytes` in a one-byte script: each byte
// as `charOf(byte)` or, when CharacterName names that character, by its name;
// control bytes are named whatever they show as, and bytes shown as
// UndefinedByteChar as "byte 0x81". A named byte is set off from its
// neighbours by a space ("a tab b"). Empty for an empty cell.
std::u16string CellName(std::string_view bytes,
                        const std::function<char16_t(unsigned char)>& charOf);

// The spoken name of a cell holding `bytes` in the UTF-8 script, the cell's
// whole character or cluster: a cell of one character as CharacterName names
// it, a base with its marks ("e" and U+0301) as its characters, which a
// screen reader voices together; a cluster that starts with a named character
// (a mark with no base) names each of its characters. A byte of no valid
// sequence is named as CellName names it. Empty for an empty cell.
std::u16string Utf8TextName(std::string_view bytes,
                            const std::function<char16_t(unsigned char)>& charOf);

// The spoken name of a cell holding `cell` in the UTF-8 script, where a
// load lays out one character (grapheme cluster) per cell: as Utf8TextName
// names it ("é", "中", "byte order mark", "combining acute accent"); an empty
// cell right of a wide character (`left`, the cell left of it, inside the
// column count), which the character spans, "part of 中"; any other empty
// cell nothing (the caller names it by where it lies).
std::u16string Utf8CellName(std::string_view cell, std::string_view left,
                            const std::function<char16_t(unsigned char)>& charOf);

// How the grid's columns count a line: a byte per cell, or a character per
// cell where a load laid the file out so (GridModel::CharacterCells), each
// column then a display column.
enum class ColumnUnit { Byte, Character };
inline ColumnUnit ColumnUnitOf(bool characterCells) {
  return characterCells ? ColumnUnit::Character : ColumnUnit::Byte;
}

// The name of an empty cell, by where it lies in a grid of `cols` columns and
// `rows` rows: "margin row, line 0" in row 0, "after the last line" in the
// spare last row, "margin column, byte 0" in column 0 ("margin column,
// column 0" in characters), "after the longest line" in the spare last
// column, else "blank" (in that order).
std::string EmptyCellName(int col, int row, int cols, int rows, ColumnUnit unit);

// What a screen reader hears of a row's and a column's place in the file: row
// n holds line n and column k byte k of its line ("byte 3"), or in characters
// its column k ("column 3"), both from 1; row 0 and column 0 are the grid's
// margin.
std::string RowDescription(int row);
std::string ColumnDescription(int col, ColumnUnit unit);

// What a screen reader hears of a block of two or more selected cells, in
// the same numbers: "selected, line 2, bytes 1 to 3", "selected, lines 2 to
// 4, byte 1" ("columns 1 to 3" in characters). Each cell of the block is so
// described, so the current cell tells a listener, as a Shift+arrow moves
// it, how far the block now reaches: which cells joined it and which left it.
std::string SelectionDescription(const TGridRect& block, ColumnUnit unit);
