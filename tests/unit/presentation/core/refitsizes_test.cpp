// The refit arithmetic against the plain double loop over every cell.
#include "presentation/core/refitsizes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "toolkit/core/grid/cellstore.h"

namespace {

struct Sizes {
  std::vector<int> rows, cols;
  bool operator==(const Sizes&) const = default;
};

// A made-up font: every byte has its own width and height, the empty string
// a height of its own, and longer strings the sum of widths and the largest
// height (at least the empty height).
struct FakeFont {
  OneByteExtents table;
  int calls = 0;
  FakeFont(int emptyWidth = 0, int emptyHeight = 13) {
    table.empty = {emptyWidth, emptyHeight};
    for (int b = 0; b < 256; ++b) table.byte[b] = {4 + b % 7, 13};
  }
  TSize Measure(std::string_view s) const {
    if (s.empty()) return table.empty;
    if (s.size() == 1) return table.byte[static_cast<unsigned char>(s[0])];
    TSize e{0, table.empty.cy};
    for (unsigned char c : s) {
      e.cx += table.byte[c].cx;
      e.cy = std::max(e.cy, table.byte[c].cy);
    }
    return e;
  }
};

// Every cell measured one by one, the strict running maximum from 0.
Sizes Naive(const CellStore& cells, int cols, int rows, const FakeFont& font) {
  Sizes out;
  for (int r = 0; r < rows; ++r) {
    int m = 0;
    for (int c = 0; c < cols; ++c) {
      int h = font.Measure(cells.Get(c, r)).cy;
      if (h > m) m = h;
    }
    out.rows.push_back(m + 2);
  }
  for (int c = 0; c < cols; ++c) {
    int m = 0;
    for (int r = 0; r < rows; ++r) {
      int w = font.Measure(cells.Get(c, r)).cx;
      if (w > m) m = w;
    }
    out.cols.push_back(m + 2);
  }
  return out;
}

// Also checks the ranges: ascending, adjacent, covering, rows before columns.
Sizes Fast(const CellStore& cells, int cols, int rows, FakeFont& font) {
  Sizes out;
  bool columnsStarted = false;
  auto rowSink = [&](int from, int to, int size) {
    EXPECT_FALSE(columnsStarted) << "a row set after the columns";
    EXPECT_EQ(from, int(out.rows.size()));
    EXPECT_LT(from, to);
    if (!out.rows.empty()) {
      EXPECT_NE(out.rows.back(), size) << "equal ranges not joined";
    }
    out.rows.insert(out.rows.end(), to - from, size);
  };
  auto colSink = [&](int from, int to, int size) {
    columnsStarted = true;
    EXPECT_EQ(from, int(out.cols.size()));
    EXPECT_LT(from, to);
    if (!out.cols.empty()) {
      EXPECT_NE(out.cols.back(), size) << "equal ranges not joined";
    }
    out.cols.insert(out.cols.end(), to - from, size);
  };
  ComputeRefit(
      cells, cols, rows, font.table,
      [&](std::string_view s) {
        ++font.calls;
        EXPECT_GT(s.size(), 1u) << "one-byte strings come from the table";
        return font.Measure(s);
      },
      rowSink, colSink);
  return out;
}

// One hand-made grid: a font, what the cells hold, the counts, and what the
// sizes must be besides those of the double loop.
struct Put {
  int col, row;
  std::string text;
  bool run = false;  // SetRun (one byte a cell from col) instead of Set
};
struct RefitCase {
  const char* name;
  TSize empty{0, 13};
  std::vector<std::pair<unsigned char, TSize>> bytes = {};  // bytes of their own extent
  std::vector<Put> cells = {};
  int cols, rows;
  std::vector<int> wantRows = {}, wantCols = {};            // all of them; empty: not checked
  std::vector<std::pair<int, int>> rowAt = {}, colAt = {};  // (index, size)
  int calls = -1;  // strings measured whole; -1: not checked
};

TEST(Refit, HandMadeGridsMatchTheDoubleLoop) {
  const RefitCase cases[] = {
      {.name = "all empty: the empty extent plus two",
       .cols = 20,
       .rows = 20,
       .wantRows = std::vector<int>(20, 15),
       .wantCols = std::vector<int>(20, 2)},
      {.name = "one tall character raises only its row",
       // 's' is shorter than the empty string: no effect.
       .bytes = {{'T', {9, 30}}, {'s', {3, 5}}},
       .cells = {{3, 2, "T"}, {1, 4, "s"}},
       .cols = 6,
       .rows = 6,
       .wantRows = {15, 15, 32, 15, 15, 15},
       .wantCols = {2, 5, 2, 11, 2, 2}},
      {.name = "a short character in a full row lowers it",
       // A row with no empty cell takes its characters' height, even when
       // that is below the empty string's.
       .bytes = {{'s', {3, 5}}},
       .cells = {{0, 0, "sss", true}},
       .cols = 3,
       .rows = 2,
       .wantRows = {7, 15}},
      {.name = "a wide capital makes a wider column than narrow letters",
       .bytes = {{'W', {11, 13}}, {'i', {3, 13}}},
       .cells = {{0, 0, "Wi", true}, {0, 1, "ii", true}},
       .cols = 2,
       .rows = 2,
       .wantCols = {13, 5}},
      {.name = "one by one grid, empty",
       .cells = {{0, 0, ""}, {1, 1, "outside the counts"}},
       .cols = 1,
       .rows = 1},
      {.name = "one by one grid, one byte",
       .cells = {{0, 0, "x"}, {1, 1, "outside the counts"}},
       .cols = 1,
       .rows = 1},
      {.name = "one by one grid, three bytes",
       .cells = {{0, 0, "xyz"}, {1, 1, "outside the counts"}},
       .cols = 1,
       .rows = 1},
      {.name = "a multi-byte cell is measured whole",
       // "ab" is 11 wide and 20 high; "aaa" stands in a column beyond every
       // one-byte cell.
       .bytes = {{'a', {5, 13}}, {'b', {6, 20}}},
       .cells = {{1, 1, "ab"}, {5, 3, "aaa"}, {0, 1, "a"}},
       .cols = 7,
       .rows = 5,
       .rowAt = {{1, 22}},
       .colAt = {{1, 13}, {5, 17}},
       .calls = 2},
      {.name = "cells outside the counts play no part",
       .bytes = {{'W', {40, 40}}},
       .cells = {{0, 0, "abcW", true}, {0, 9, "W"}, {8, 1, "WW"}},
       .cols = 3,
       .rows = 3,
       .calls = 0},
      {.name = "an empty string with a width counts in columns that are not full",
       // No real font gives the empty string a width, but the result must
       // still be that of measuring every cell.
       .empty = {7, 13},
       .bytes = {{'i', {3, 13}}},
       .cells = {{0, 0, "ii", true}, {0, 1, "i", true}, {1, 1, "iii"}},
       .cols = 3,
       .rows = 2,
       .wantCols = {5, 11, 9}},
  };
  for (const RefitCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFont font(c.empty.cx, c.empty.cy);
    for (const auto& [b, extent] : c.bytes) font.table.byte[b] = extent;
    CellStore cells;
    for (const Put& put : c.cells) {
      if (put.run)
        cells.SetRun(put.col, put.row, put.text);
      else
        cells.Set(put.col, put.row, put.text);
    }
    const Sizes s = Fast(cells, c.cols, c.rows, font);
    EXPECT_EQ(s, Naive(cells, c.cols, c.rows, font));
    EXPECT_EQ(s.rows.size(), std::size_t(c.rows));
    EXPECT_EQ(s.cols.size(), std::size_t(c.cols));
    if (!c.wantRows.empty()) {
      EXPECT_EQ(s.rows, c.wantRows);
    }
    if (!c.wantCols.empty()) {
      EXPECT_EQ(s.cols, c.wantCols);
    }
    for (const auto& [i, size] : c.rowAt) EXPECT_EQ(s.rows[i], size) << "row " << i;
    for (const auto& [i, size] : c.colAt) EXPECT_EQ(s.cols[i], size) << "column " << i;
    if (c.calls >= 0) {
      EXPECT_EQ(font.calls, c.calls);
    }
  }
}

TEST(Refit, RandomSmallGridsMatchTheDoubleLoop) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 400; ++round) {
    int cols = 1 + int(rng() % 9);
    int rows = 1 + int(rng() % 9);
    FakeFont font(rng() % 5 == 0 ? int(rng() % 4) : 0, 8 + int(rng() % 8));
    for (int b = 0; b < 256; ++b) font.table.byte[b] = {int(rng() % 12), int(rng() % 20)};
    CellStore cells;
    int writes = int(rng() % 40);
    for (int i = 0; i < writes; ++i) {
      int c = int(rng() % 12), r = int(rng() % 12);
      switch (rng() % 4) {
        case 0:
          cells.Set(c, r, "");
          break;
        case 1:
          cells.Set(c, r, std::string(2 + rng() % 3, char('A' + rng() % 60)));
          break;
        case 2:
          cells.SetRun(c, r, std::string(1 + rng() % 6, char(rng() % 256)));
          break;
        default:
          cells.Set(c, r, std::string(1, char(rng() % 256)));
      }
    }
    ASSERT_EQ(Fast(cells, cols, rows, font), Naive(cells, cols, rows, font)) << "round " << round;
  }
}

// Fonts whose extents make the byte ranges of rows and columns exact or not:
// the result is that of the double loop either way.
TEST(Refit, FontsOfEveryShapeMatchTheDoubleLoop) {
  struct Shape {
    const char* name;
    TSize (*extent)(int b);
  } shapes[] = {
      {"fixed pitch",
       [](int) {
         return TSize{7, 13};
       }},
      {"fixed pitch, control bytes narrower",
       [](int b) {
         return TSize{b < 32 ? 5 : 7, 13};
       }},
      {"one wide byte inside the ranges",
       [](int b) {
         return TSize{b == 'M' ? 11 : 7, 13};
       }},
      {"one tall byte inside the ranges",
       [](int b) {
         return TSize{7, b == 'q' ? 17 : 13};
       }},
      {"widths falling with the byte",
       [](int b) {
         return TSize{300 - b, 13 + b % 3};
       }},
      {"nothing measured",
       [](int) {
         return TSize{0, 0};
       }},
      {"negative",
       [](int b) {
         return TSize{-1 - b % 2, -3};
       }},
  };
  std::mt19937 rng(777);
  for (const auto& shape : shapes) {
    FakeFont font;
    for (int b = 0; b < 256; ++b) font.table.byte[b] = shape.extent(b);
    for (int round = 0; round < 60; ++round) {
      const int cols = 1 + int(rng() % 40), rows = 1 + int(rng() % 12);
      CellStore cells;
      // Lines of letters (runs longer than 16 bytes included), now and then
      // a byte of any value; some rows with a second run after a gap.
      for (int r = 0; r < rows + 2; ++r) {
        std::string line(rng() % 45, 'a');
        for (char& c : line) c = rng() % 9 == 0 ? char(rng() % 256) : char('A' + rng() % 58);
        if (!line.empty()) cells.SetRun(int(rng() % 3), r, line);
        if (rng() % 3 == 0) {
          std::string more(1 + rng() % 40, 'a');
          for (char& c : more) c = rng() % 7 == 0 ? char(rng() % 256) : char('A' + rng() % 58);
          cells.SetRun(int(line.size()) + 3 + int(rng() % 3), r, more);
        }
      }
      ASSERT_EQ(Fast(cells, cols, rows, font), Naive(cells, cols, rows, font))
          << shape.name << ", round " << round;
    }
  }
}

// A grid of about a million by a million cells with one long row: the
// sizes come from what is stored, not from visiting every cell (a walk over
// all 10^12 cells would never end).
TEST(Refit, HugeSparseGridWithOneLongRow) {
  CellStore cells;
  FakeFont font;
  font.table.byte['x'] = {7, 13};
  cells.SetRun(1, 1, std::string(1000000, 'x'));
  cells.Set(999999, 700000, "xx");
  const int cols = 1000002, rows = 1000003;
  std::vector<std::pair<int, int>> rowRanges, colRanges;  // (to, size)
  ComputeRefit(
      cells, cols, rows, font.table, [&](std::string_view s) { return font.Measure(s); },
      [&](int, int to, int size) {
        rowRanges.push_back({to, size});
      },
      [&](int, int to, int size) {
        colRanges.push_back({to, size});
      });
  // Rows: all the empty height but none lower; columns: 0 and the last empty.
  EXPECT_EQ(rowRanges, (std::vector<std::pair<int, int>>{{rows, 15}}));
  EXPECT_EQ(colRanges, (std::vector<std::pair<int, int>>{
                           {1, 2}, {999999, 9}, {1000000, 16}, {1000001, 9}, {cols, 2}}));
}

// A wide character (here: any cell of three bytes) shares its extent with
// the empty cell right of it, inside the counts: the first cell takes the
// larger half of the width, the second the rest, both the height. Random
// grids against every cell measured one by one by that rule.
TEST(Refit, AWideCharacterSharesItsWidthWithTheEmptyCellRightOfIt) {
  FakeFont font;
  auto isWide = [](std::string_view s) { return s.size() == 3; };
  std::mt19937 rng(31);
  for (int round = 0; round < 300; ++round) {
    const int cols = 1 + int(rng() % 9), rows = 1 + int(rng() % 6);
    CellStore cells;
    for (int k = int(rng() % 20); k > 0; --k) {
      const int col = int(rng() % 11), row = int(rng() % 7);
      std::vector<std::uint32_t> lengths;
      std::string bytes;
      for (int n = 1 + int(rng() % 5); n > 0; --n) {
        const std::uint32_t length = rng() % 4;
        lengths.push_back(length);
        for (std::uint32_t b = 0; b < length; ++b) bytes += char('a' + rng() % 26);
      }
      cells.SetCells(col, row, bytes, lengths);
    }
    // The extent of each cell by the rule.
    std::vector<std::vector<TSize>> extent(static_cast<std::size_t>(rows),
                                           std::vector<TSize>(static_cast<std::size_t>(cols)));
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) extent[r][c] = font.Measure(cells.Get(c, r));
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c + 1 < cols; ++c)
        if (isWide(cells.Get(c, r)) && cells.IsEmpty(c + 1, r)) {
          const TSize e = font.Measure(cells.Get(c, r));
          extent[r][c] = {e.cx - e.cx / 2, e.cy};
          extent[r][c + 1] = {e.cx / 2, e.cy};
        }
    Sizes want;
    for (int r = 0; r < rows; ++r) {
      int m = 0;
      for (int c = 0; c < cols; ++c) m = std::max(m, extent[r][c].cy);
      want.rows.push_back(m + 2);
    }
    for (int c = 0; c < cols; ++c) {
      int m = 0;
      for (int r = 0; r < rows; ++r) m = std::max(m, extent[r][c].cx);
      want.cols.push_back(m + 2);
    }
    Sizes got;
    ComputeRefit(
        cells, cols, rows, font.table, [&](std::string_view t) { return font.Measure(t); },
        [&](int from, int to, int size) { got.rows.insert(got.rows.end(), to - from, size); },
        [&](int from, int to, int size) { got.cols.insert(got.cols.end(), to - from, size); },
        isWide);
    ASSERT_EQ(got, want) << "round " << round;
  }
}

}  // namespace
