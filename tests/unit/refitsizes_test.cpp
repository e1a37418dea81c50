// The refit arithmetic against the plain double loop over every cell.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "presentation/core/refitsizes.h"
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

TEST(Refit, AllEmptyGridGetsTheEmptyExtentPlusTwo) {
  CellStore cells;
  FakeFont font;
  Sizes s = Fast(cells, 20, 20, font);
  EXPECT_EQ(s.rows, std::vector<int>(20, 15));
  EXPECT_EQ(s.cols, std::vector<int>(20, 2));
  EXPECT_EQ(s, Naive(cells, 20, 20, font));
}

TEST(Refit, OneTallCharacterRaisesOnlyItsRow) {
  CellStore cells;
  FakeFont font;
  font.table.byte['T'] = {9, 30};
  font.table.byte['s'] = {3, 5};  // shorter than the empty string: no effect
  cells.Set(3, 2, "T");
  cells.Set(1, 4, "s");
  Sizes s = Fast(cells, 6, 6, font);
  EXPECT_EQ(s.rows, (std::vector<int>{15, 15, 32, 15, 15, 15}));
  EXPECT_EQ(s.cols, (std::vector<int>{2, 5, 2, 11, 2, 2}));
  EXPECT_EQ(s, Naive(cells, 6, 6, font));
}

TEST(Refit, ShortCharacterInAFullRowLowersIt) {
  // A row with no empty cell takes its characters' height, even when that
  // is below the empty string's.
  CellStore cells;
  FakeFont font;
  font.table.byte['s'] = {3, 5};
  cells.SetRun(0, 0, "sss");
  Sizes s = Fast(cells, 3, 2, font);
  EXPECT_EQ(s.rows, (std::vector<int>{7, 15}));
  EXPECT_EQ(s, Naive(cells, 3, 2, font));
}

TEST(Refit, WideCapitalMakesAWiderColumnThanNarrowLetters) {
  CellStore cells;
  FakeFont font;
  font.table.byte['W'] = {11, 13};
  font.table.byte['i'] = {3, 13};
  cells.SetRun(0, 0, "Wi");
  cells.SetRun(0, 1, "ii");
  Sizes s = Fast(cells, 2, 2, font);
  EXPECT_EQ(s.cols, (std::vector<int>{13, 5}));
  EXPECT_EQ(s, Naive(cells, 2, 2, font));
}

TEST(Refit, OneByOneGrid) {
  for (std::string text : {"", "x", "xyz"}) {
    CellStore cells;
    FakeFont font;
    cells.Set(0, 0, text);
    cells.Set(1, 1, "outside the counts");
    Sizes s = Fast(cells, 1, 1, font);
    EXPECT_EQ(s, Naive(cells, 1, 1, font)) << text;
    EXPECT_EQ(s.rows.size(), 1u);
    EXPECT_EQ(s.cols.size(), 1u);
  }
}

TEST(Refit, MultiByteCellIsMeasuredWhole) {
  CellStore cells;
  FakeFont font;
  font.table.byte['a'] = {5, 13};
  font.table.byte['b'] = {6, 20};
  cells.Set(1, 1, "ab");   // 11 wide, 20 high
  cells.Set(5, 3, "aaa");  // a column beyond every one-byte cell
  cells.Set(0, 1, "a");
  Sizes s = Fast(cells, 7, 5, font);
  EXPECT_EQ(s.cols[1], 13);
  EXPECT_EQ(s.rows[1], 22);
  EXPECT_EQ(s.cols[5], 17);
  EXPECT_EQ(font.calls, 2);
  EXPECT_EQ(s, Naive(cells, 7, 5, font));
}

TEST(Refit, CellsOutsideTheCountsPlayNoPart) {
  CellStore cells;
  FakeFont font;
  font.table.byte['W'] = {40, 40};
  cells.SetRun(0, 0, "abcW");
  cells.Set(0, 9, "W");
  cells.Set(8, 1, "WW");
  Sizes s = Fast(cells, 3, 3, font);
  EXPECT_EQ(s, Naive(cells, 3, 3, font));
  EXPECT_EQ(font.calls, 0);
}

TEST(Refit, EmptyStringWithAWidthCountsInColumnsThatAreNotFull) {
  // No real font gives the empty string a width, but the result must still
  // be that of measuring every cell.
  CellStore cells;
  FakeFont font(7, 13);
  font.table.byte['i'] = {3, 13};
  cells.SetRun(0, 0, "ii");
  cells.SetRun(0, 1, "i");
  cells.Set(1, 1, "iii");
  Sizes s = Fast(cells, 3, 2, font);
  EXPECT_EQ(s.cols, (std::vector<int>{5, 11, 9}));
  EXPECT_EQ(s, Naive(cells, 3, 2, font));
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
      // a byte of any value.
      for (int r = 0; r < rows + 2; ++r) {
        std::string line(rng() % 45, 'a');
        for (char& c : line) c = rng() % 9 == 0 ? char(rng() % 256) : char('A' + rng() % 58);
        if (!line.empty()) cells.SetRun(int(rng() % 3), r, line);
      }
      ASSERT_EQ(Fast(cells, cols, rows, font), Naive(cells, cols, rows, font))
          << shape.name << ", round " << round;
    }
  }
}

}  // namespace

namespace {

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

}  // namespace
