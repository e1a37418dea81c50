/*
 * Cuts a laid-out UTF-8 line down to the leading characters that fit the cell limit.
 */
#include "commands/core/pasteplan.h"

#include "toolkit/core/text/utf8layout.h"

PastedCells Utf8PastedCells(std::string_view line, std::size_t maxCells) {
  PastedCells cells;
  std::size_t end = 0;  // the bytes taken
  bool full = false;
  LayOutUtf8Line(line, [&](std::size_t offset, std::size_t length, int columns) {
    // With one cell left, a wide character sets full for good, so bytes stays a prefix of line.
    if (full || cells.lengths.size() + std::size_t(columns) > maxCells) {
      full = true;
      return;
    }
    cells.lengths.push_back(static_cast<std::uint32_t>(length));
    if (columns == 2) cells.lengths.push_back(0);
    end = offset + length;
  });
  cells.bytes.assign(line.substr(0, end));
  return cells;
}
