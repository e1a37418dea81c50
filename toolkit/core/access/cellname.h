// What a screen reader says for a grid cell: its characters as the grid
// shows them, with each control byte named ("tab", "line feed") in place of
// the small picture the grid draws for it. Which character a byte shows as
// depends on the grid's font, so the caller passes that mapping in. In the
// UTF-8 script a cell is named by its character.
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

// The spoken name of a cell holding `cell` in the UTF-8 script, where a
// load lays out one character (grapheme cluster) per cell: a cell of one
// byte, or of bytes that are no one character, as CellName names it; a
// character by itself ("é", "中"); a cluster of width 0, which the grid
// shows as a placeholder, by its name ("byte order mark", "combining mark
// U+0301", "control U+0085"); an empty cell right of a wide character
// (`left`, the cell left of it), which the character spans, "part of 中".
std::u16string Utf8CellName(std::string_view cell, std::string_view left,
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
