// What a screen reader says for a grid cell: its characters as the grid
// shows them, with each control byte named ("tab", "line feed") in place of
// the small picture the grid draws for it. Which character a byte shows as
// depends on the grid's font, so the caller passes that mapping in. In the
// UTF-8 script a cell of a multi-byte character is named from the cells
// around it.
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

// The spoken name of a cell holding `bytes`: empty for an empty cell; each
// byte as `charOf(byte)`, except control bytes, which are named, and bytes
// shown as UndefinedByteChar, which are named "byte 0x81". A named byte is
// set off from its neighbours by a space ("a tab b").
std::u16string CellName(std::string_view bytes,
                        const std::function<char16_t(unsigned char)>& charOf);

// The spoken name of a one-byte cell in the UTF-8 script. `row` holds the
// bytes of the shown cells around it (ShownCells of utf8sequence.h), the
// cell's at `at`, with up to three cells on each side. The lead cell of a
// character is named by the character ("é"; a C1 control as "control
// U+0085", U+FEFF as "byte order mark"), each of its continuation cells
// "part of é"; any other cell as CellName names it.
std::u16string Utf8CellName(std::string_view row, std::size_t at,
                            const std::function<char16_t(unsigned char)>& charOf);
// What a screen reader hears of a row's and a column's place in the file: row
// n holds line n and column k byte k of its line, both from 1; row 0 and
// column 0 are the grid's margin.
std::string RowDescription(int row);
std::string ColumnDescription(int col);

// What a screen reader hears of a block of two or more selected cells, in
// the same numbers: "selected, line 2, bytes 1 to 3", "selected, lines 2 to
// 4, byte 1". Each cell of the block is so described, so the current cell
// tells a listener, as a Shift+arrow moves it, how far the block now reaches:
// which cells joined it and which left it.
std::string SelectionDescription(const TGridRect& block);
