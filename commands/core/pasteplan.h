// The growth rule of a paste: a count that a pasted text does not fit
// becomes one larger than the text needs; a text that fits leaves it alone.
#pragma once

// The new column (or row) count for a text of `length` columns (or lines)
// placed from `position` on: position + length + 1 when position + length
// is greater than count, otherwise count.
constexpr int GrownCount(int position, int length, int count) {
  return position + length > count ? position + length + 1 : count;
}
