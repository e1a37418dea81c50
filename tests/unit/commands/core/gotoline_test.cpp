#include "commands/core/gotoline.h"

#include <gtest/gtest.h>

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

}  // namespace
