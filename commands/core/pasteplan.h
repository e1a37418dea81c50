// The growth rule of a paste: a count that a pasted text does not fit
// becomes one larger than the text needs; a text that fits leaves it alone.
// And the cells of a pasted line in the UTF-8 script.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The new column (or row) count for a text of `length` columns (or lines)
// placed from `position` on: position + length + 1 when position + length
// is greater than count, otherwise count.
constexpr int GrownCount(int position, int length, int count) {
  return position + length > count ? position + length + 1 : count;
}

// The cells of a pasted line in the UTF-8 script, as reading a UTF-8 file
// lays a line out (toolkit/core/text/utf8layout.h): each grapheme cluster in
// a cell, a wide one in two (the second empty), a byte that is no UTF-8 in
// one. At most `maxCells` cells: a character that would cross the limit is
// left out whole, with everything after it.
struct PastedCells {
  std::string bytes;                   // the cells' bytes, in order
  std::vector<std::uint32_t> lengths;  // bytes of each cell; 0 for a second cell
};
PastedCells Utf8PastedCells(std::string_view line, std::size_t maxCells);
