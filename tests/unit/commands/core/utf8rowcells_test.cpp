#include "commands/core/utf8rowcells.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "toolkit/core/text/utf8layout.h"

namespace {

using Sizes = std::map<int, int>;  // index -> size, only the indices that were set

// A made-up font: bytes of assorted widths, characters of several bytes as
// wide as their bytes say.
int ByteWidth(int b) {
  return 3 + b % 7;
}
int ByteHeight(int b) {
  return 9 + b % 3;
}
TSize Measure(std::string_view cell) {
  return {4 * int(cell.size()) + (static_cast<unsigned char>(cell.back()) % 5),
          10 + int(cell.size())};
}

// The load's rule one cell at a time: each cell of each line raises the
// maxima and sets its column and row; a wide character's cell takes the
// larger half of its width and the empty cell right of it the rest.
void Reference(const std::vector<std::string>& lines, Sizes& cols, Sizes& rows) {
  int maxW = 0, maxH = 0;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    int column = 0;
    auto put = [&](int w, int h) {
      maxW = std::max(maxW, w);
      maxH = std::max(maxH, h);
      cols[++column] = maxW + 2;
      rows[int(n) + 1] = maxH + 2;
    };
    LayOutUtf8Line(lines[n], [&](std::size_t at, std::size_t length, int columns) {
      const std::string_view cell = std::string_view(lines[n]).substr(at, length);
      if (length == 1) {
        const unsigned char b = static_cast<unsigned char>(cell[0]);
        put(ByteWidth(b), ByteHeight(b));
        return;
      }
      const TSize e = Measure(cell);
      if (columns == 2) {
        put(e.cx - e.cx / 2, e.cy);
        put(e.cx / 2, e.cy);
      } else {
        put(e.cx, e.cy);
      }
    });
  }
}

Sizes Expand(const std::vector<RunningMaxSizer::Span>& spans) {
  Sizes sizes;
  for (const auto& s : spans)
    for (int i = s.from; i < s.to; ++i) sizes[i] = s.size;
  return sizes;
}

// The made-up font's table of one-byte cells.
OneByteExtents ByteExtents() {
  OneByteExtents table;
  table.empty = {0, 9};
  for (int b = 0; b < 256; ++b) table.byte[b] = {ByteWidth(b), ByteHeight(b)};
  return table;
}

TEST(Utf8RowCells, CellsOfALine) {
  Utf8RowCells cells(ByteExtents(), Measure);
  cells.LayOut(
      "a\xC3\xA9\xE4\xB8\xAD"
      "b");  // a é 中 b
  EXPECT_EQ(std::vector<std::uint32_t>(cells.Lengths().begin(), cells.Lengths().end()),
            (std::vector<std::uint32_t>{1, 2, 3, 0, 1}));
  EXPECT_EQ(cells.Cells(), 5u);
}

// The sizes match the rule cell by cell, for random lines of ASCII,
// accented letters, CJK, emoji sequences, placeholders and invalid bytes.
TEST(Utf8RowCells, SizesFollowTheRunningMaximaCellByCell) {
  const char* pool[] = {"a",
                        "W",
                        " ",
                        "\t",
                        "\xC3\xA9",
                        "\xD0\x96",
                        "\xE4\xB8\xAD",
                        "\xEF\xBC\xA1",
                        "e\xCC\x81",
                        "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",
                        "\xEF\xBB\xBF",
                        "\xFF",
                        "\xE2\x82"};
  std::array<int, 256> widths{}, heights{};
  for (int b = 0; b < 256; ++b) {
    widths[b] = ByteWidth(b);
    heights[b] = ByteHeight(b);
  }
  std::mt19937 rng(31);
  for (int round = 0; round < 200; ++round) {
    std::vector<std::string> lines(1 + rng() % 12);
    for (std::string& line : lines)
      for (int k = int(rng() % 15); k > 0; --k) line += pool[rng() % std::size(pool)];
    Sizes cols, rows;
    Reference(lines, cols, rows);
    // Laid out and sized in two steps, and in one as a load does it, in
    // pieces of cells.
    RunningMaxSizer sizer(widths, heights), placing(widths, heights);
    Utf8RowCells cells(ByteExtents(), Measure), placed(ByteExtents(), Measure);
    std::vector<std::vector<std::uint32_t>> pieces(lines.size());
    for (std::size_t n = 0; n < lines.size(); ++n) {
      cells.LayOut(lines[n]);
      cells.Size(sizer, lines[n], int(n) + 1);
      int next = 1;
      placed.LayOutAndPlace(placing, lines[n], int(n) + 1, 1,
                            [&](int col, std::string_view, std::span<const std::uint32_t> lengths) {
                              EXPECT_EQ(col, next);
                              next += int(lengths.size());
                              pieces[n].insert(pieces[n].end(), lengths.begin(), lengths.end());
                            });
      EXPECT_EQ(pieces[n],
                std::vector<std::uint32_t>(cells.Lengths().begin(), cells.Lengths().end()));
    }
    ASSERT_EQ(Expand(sizer.ColumnWidths()), cols) << round;
    ASSERT_EQ(Expand(sizer.TakeRowHeights()), rows) << round;
    ASSERT_EQ(Expand(placing.ColumnWidths()), cols) << round;
    ASSERT_EQ(Expand(placing.TakeRowHeights()), rows) << round;
  }
}

}  // namespace
