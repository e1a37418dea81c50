#include "commands/core/gotoline.h"

#include <gtest/gtest.h>

#include "toolkit/core/grid/cellstore.h"

namespace {

TEST(GoToLine, ReadsALineOrALineAndAByteInsideTheCounts) {
  // A grid of 20 columns and 500,002 rows: a file of 500,000 lines.
  struct Case {
    const char* text;
    int col, row;
  } cases[] = {
      {"500000:17", 17, 500000}, {"500000", 1, 500000}, {" 12 ", 1, 12},
      {"12 : 3", 3, 12},         {"0", 1, 0},           {"0:0", 0, 0},
      {"500001:19", 19, 500001}, {"007:08", 8, 7},
  };
  for (const Case& c : cases) {
    const GoToTarget t = ParseGoToLine(c.text, 20, 500002);
    ASSERT_TRUE(t.ok) << c.text << ": " << t.error;
    EXPECT_EQ(t.col, c.col) << c.text;
    EXPECT_EQ(t.row, c.row) << c.text;
  }
  // A grid of one column has no byte 1: a line alone goes to its margin.
  EXPECT_EQ(ParseGoToLine("3", 1, 5).col, 0);
}

TEST(GoToLine, RefusesWhatNamesNoCellWithTheReason) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"500002", "There is no line 500002: the grid's lines go from 0 to 500001."},
      {"99999999999999999999",
       "There is no line 99999999999999999999: the grid's lines go from 0 to 500001."},
      {"12:20", "There is no byte 20: the grid's bytes go from 0 to 19."},
      {"", "\"\" is not a line number. Type a line, or a line and a byte such as 120:5."},
      {"-3", "\"-3\" is not a line number. Type a line, or a line and a byte such as 120:5."},
      {"12:", "\"12:\" is not a line number. Type a line, or a line and a byte such as 120:5."},
      {"1:2:3", "\"1:2:3\" is not a line number. Type a line, or a line and a byte such as 120:5."},
      {"ten", "\"ten\" is not a line number. Type a line, or a line and a byte such as 120:5."},
      {"1e3", "\"1e3\" is not a line number. Type a line, or a line and a byte such as 120:5."},
  };
  for (const Case& c : cases) {
    const GoToTarget t = ParseGoToLine(c.text, 20, 500002);
    EXPECT_FALSE(t.ok) << c.text;
    EXPECT_EQ(t.error, c.error) << c.text;
  }
}

// A grid laid out a character per cell, 10 columns by 7 rows. Line 1 holds
// "a", 中 and 文 (wide, an empty second cell each), a space, "e" with a
// combining acute and "x": bytes 1, 2 to 4, 5 to 7, 8, 9 to 11 and 12 in
// columns 1, 2, 4, 6, 7 and 8. Line 2 is empty, line 3 "abc", line 4 nine
// "é" up to the last column, line 5 "a" and "b" with an empty cell between.
class GoToLineInCharacters : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* line1[] = {"a", "\xe4\xb8\xad", "", "\xe6\x96\x87", "", " ", "e\xcc\x81", "x"};
    for (int col = 1; col <= 8; ++col) cells.Set(col, 1, line1[col - 1]);
    cells.SetRun(1, 3, "abc");
    for (int col = 1; col <= 9; ++col) cells.Set(col, 4, "\xc3\xa9");
    cells.Set(1, 5, "a");
    cells.Set(3, 5, "b");
    cells.Set(1, 6, "a");  // "a中": a wide character last
    cells.Set(2, 6, "\xe4\xb8\xad");
    for (int col = 1; col <= 7; ++col) cells.Set(col, 7, "a");  // and in the last two columns
    cells.Set(8, 7, "\xe4\xb8\xad");
  }
  GoToTarget Parse(const char* text) const { return ParseGoToLineInCharacters(text, cells, 10, 8); }
  CellStore cells;
};

TEST_F(GoToLineInCharacters, AByteGoesToTheCellThatHoldsIt) {
  struct Case {
    const char* text;
    int col, row;
  } cases[] = {
      {"1:1", 1, 1},                   // ASCII
      {"1:2", 2, 1},                   // the first byte of 中
      {"1:4", 2, 1},                   // its last: the wide character's lead cell
      {"1:5", 4, 1},                   // 文, after 中's second cell
      {"1:8", 6, 1},                   // the space
      {"1:10", 7, 1},                  // inside "e" and its mark
      {"1:12", 8, 1}, {"1:13", 9, 1},  // the byte after the last: the cell after the line
      {"1:0", 0, 1},                   // the margin
      {"1", 1, 1},                     // a line alone: its first cell
      {"2:1", 1, 2},                   // an empty line's end
      {"3:2", 2, 3},                   // one-byte cells
      {"3:4", 4, 3},  {"4:17", 9, 4},  // the last column
      {"4:18", 9, 4}, {"5:2", 3, 5},   // past an empty cell
      {"5:3", 4, 5},  {"0:1", 1, 0},   // the margin row, empty
      {"6:0", 0, 6},  {"6:5", 4, 6},   // after a wide last character: past its second cell
      {"7:10", 8, 7},
  };
  for (const Case& c : cases) {
    const GoToTarget t = Parse(c.text);
    ASSERT_TRUE(t.ok) << c.text << ": " << t.error;
    EXPECT_EQ(t.col, c.col) << c.text;
    EXPECT_EQ(t.row, c.row) << c.text;
  }
  // The same text in a grid of a byte per cell is the column.
  EXPECT_EQ(ParseGoToLine("1:5", 10, 7).col, 5);
}

TEST_F(GoToLineInCharacters, ABytePastTheLineIsRefusedWithTheLinesRange) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"1:14", "There is no byte 14: line 1's bytes go from 0 to 13."},
      // Not the grid's columns: line 1 has 9 cells up to its end, 13 bytes.
      {"1:9999", "There is no byte 9999: line 1's bytes go from 0 to 13."},
      {"2:2", "There is no byte 2: line 2's bytes go from 0 to 1."},
      // No cell after the last column: the line ends at its last byte.
      {"4:19", "There is no byte 19: line 4's bytes go from 0 to 18."},
      {"5: 4 ", "There is no byte 4: line 5's bytes go from 0 to 3."},
      // A wide character in the last two columns: no cell after it either.
      {"7:11", "There is no byte 11: line 7's bytes go from 0 to 10."},
      {"8:1", "There is no line 8: the grid's lines go from 0 to 7."},
      {"1:x", "\"1:x\" is not a line number. Type a line, or a line and a byte such as 120:5."},
  };
  for (const Case& c : cases) {
    const GoToTarget t = Parse(c.text);
    EXPECT_FALSE(t.ok) << c.text;
    EXPECT_EQ(t.error, c.error) << c.text;
  }
}

}  // namespace
