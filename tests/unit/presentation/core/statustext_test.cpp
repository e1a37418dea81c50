#include "presentation/core/statustext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/core/grid/gridmodel.h"
#include "toolkit/core/text/codepage.h"

namespace {

// A grid as a load of these lines leaves it: line n in row n from column 1,
// one spare row and column after the text.
void Load(GridModel& grid, const std::vector<std::string>& lines) {
  std::size_t longest = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].empty()) grid.Cells().SetRun(1, static_cast<int>(i) + 1, lines[i]);
    longest = std::max(longest, lines[i].size());
  }
  grid.SetColCount(static_cast<int>(longest) + 2);
  grid.SetRowCount(static_cast<int>(lines.size()) + 2);
}

const std::vector<std::string> kLines = {
    "Qty\tName",          // a tab
    "12 caf\xc3\xa9 ok",  // é as UTF-8, in bytes 7 and 8
    "\x81\xe9 x",         // a byte undefined in Windows-1252, é in it
    "\xe2\x82\xac\xff!",  // the euro sign as UTF-8, then a byte of no sequence
};

TEST(StatusText, ThePlaceAndTheCharacterOfTheCurrentCell) {
  GridModel grid;
  Load(grid, kLines);
  struct Case {
    int col, row;
    int codePage;
    const char* position;
    const char* character;
  } cases[] = {
      {0, 0, 1252, "Margin row, margin column", "empty"},
      {3, 0, 1252, "Margin row, Byte 3", "empty"},
      {0, 2, 1252, "Line 2, margin column", "empty"},
      {1, 1, 1252, "Line 1, Byte 1", "Q U+0051"},
      {4, 1, 1252, "Line 1, Byte 4", "tab U+0009"},
      {3, 2, 1252, "Line 2, Byte 3", "space U+0020"},
      // The spare row after the file's four lines, and a cell past a line's end.
      {2, 5, 1252, "Line 5 (after the last line), Byte 2", "empty"},
      {12, 2, 1252, "Line 2, Byte 12", "empty"},
      // é's two bytes in Western are two characters. In the UTF-8 script a
      // character lies in one cell, so a cell of one of its bytes is no
      // character there.
      {7, 2, 1252, "Line 2, Byte 7", "\xc3\x83 U+00C3"},
      {7, 2, Utf8CodePage, "Line 2, Byte 7", "byte 0xC3"},
      {8, 2, Utf8CodePage, "Line 2, Byte 8", "byte 0xA9"},
      {1, 4, Utf8CodePage, "Line 4, Byte 1", "byte 0xE2"},
      {3, 4, Utf8CodePage, "Line 4, Byte 3", "byte 0xAC"},
      {4, 4, Utf8CodePage, "Line 4, Byte 4", "byte 0xFF"},
      {4, 4, 1252, "Line 4, Byte 4", "\xc3\xbf U+00FF"},
      // Undefined in Windows-1252: the byte in hex; é in Greek is έ.
      {1, 3, 1252, "Line 3, Byte 1", "byte 0x81"},
      {2, 3, 1252, "Line 3, Byte 2", "\xc3\xa9 U+00E9"},
      {2, 3, 1253, "Line 3, Byte 2", "\xce\xb9 U+03B9"},
      {2, 3, Utf8CodePage, "Line 3, Byte 2", "byte 0xE9"},
  };
  for (const Case& c : cases) {
    grid.MoveCurrent(c.col, c.row, false);
    EXPECT_EQ(PositionText(grid, kLines.size(), false), c.position) << c.col << ", " << c.row;
    EXPECT_EQ(CharacterText(grid, c.codePage), c.character)
        << c.col << ", " << c.row << " in " << c.codePage;
  }
}

TEST(StatusText, WithoutAFileNoRowIsAfterTheLastLine) {
  GridModel grid;
  grid.MoveCurrent(19, 19, false);
  EXPECT_EQ(PositionText(grid, std::nullopt, false), "Line 19, Byte 19");
}

TEST(StatusText, CellsOfSeveralBytesAndTheirCharacterColumn) {
  // Where each cell holds a character: "x", "é", a wide "中" and its empty
  // second cell, then "e" with a combining acute accent.
  GridModel grid;
  grid.Cells().Set(1, 1, "x");
  grid.Cells().Set(2, 1, "\xc3\xa9");
  grid.Cells().Set(3, 1, "\xe4\xb8\xad");
  grid.Cells().Set(5, 1, "e\xcc\x81");
  grid.Cells().Set(6, 1, "\xc3\x28");  // no UTF-8
  struct Case {
    int col;
    const char* position;
    const char* character;
  } cases[] = {
      {1, "Line 1, Byte 1, Column 1", "x U+0078"},
      {2, "Line 1, Byte 2, Column 2", "\xc3\xa9 U+00E9"},
      {3, "Line 1, Byte 4, Column 3", "\xe4\xb8\xad U+4E2D"},
      {4, "Line 1, Byte 7, Column 4", "part of \xe4\xb8\xad U+4E2D"},
      {5, "Line 1, Byte 7, Column 5", "e\xcc\x81 U+0065 U+0301"},
      {6, "Line 1, Byte 10, Column 6", "bytes 0xC3 0x28"},
  };
  for (const Case& c : cases) {
    grid.MoveCurrent(c.col, 1, false);
    EXPECT_EQ(PositionText(grid, std::nullopt, true), c.position) << c.col;
    EXPECT_EQ(CharacterText(grid, Utf8CodePage), c.character) << c.col;
  }
  // In a one-byte script the empty cell is empty.
  grid.MoveCurrent(4, 1, false);
  EXPECT_EQ(CharacterText(grid, 1252), "empty");
}

TEST(StatusText, TheBlockRowsByColumnsWithItsBytes) {
  GridModel grid;
  Load(grid, kLines);
  grid.Cells().Set(2, 6, "\xc3\xa9");  // a cell of two bytes in the block below
  grid.SetRowCount(8);
  struct Case {
    TGridRect block;
    const char* text;
  } cases[] = {
      {{3, 2, 3, 2}, ""},
      {{1, 1, 3, 1}, "1 × 3 cells, 3 bytes"},
      // Rows 1 to 3, columns 1 to 10: 8 + 10 + 4 bytes.
      {{1, 1, 10, 3}, "3 × 10 cells, 22 bytes"},
      {{0, 0, 0, 7}, "8 × 1 cells, 0 bytes"},
      {{9, 4, 9, 5}, "2 × 1 cells, 0 bytes"},
      {{2, 4, 2, 6}, "3 × 1 cells, 3 bytes"},
      {{1, 4, 1, 4}, ""},
  };
  for (const Case& c : cases) {
    grid.MoveCurrent(c.block.Left, c.block.Top, false);
    grid.MoveAnchor(c.block.Right, c.block.Bottom);
    ASSERT_EQ(grid.Selection(), c.block);
    EXPECT_EQ(BlockSizeText(grid.Selection(), BlockBytes(grid.Cells(), grid.Selection())), c.text)
        << c.block.Left << "," << c.block.Top << " to " << c.block.Right << "," << c.block.Bottom;
  }
  EXPECT_EQ(BlockSizeText({1, 1, 10, 3}, std::nullopt), "3 × 10 cells");
  EXPECT_EQ(BlockSizeText({0, 0, 98, 999999}, std::uint64_t{1}), "1,000,000 × 99 cells, 1 byte");
}

TEST(StatusText, TheFileByItsNameWithItsLines) {
  EXPECT_EQ(FileText("/var/log/report.log", 1000000), "report.log, 1,000,000 lines");
  EXPECT_EQ(FileText("notes.txt", 1), "notes.txt, 1 line");
  EXPECT_EQ(FileText("/tmp/empty", 0), "empty, 0 lines");
  EXPECT_EQ(GroupedCount(999), "999");
  EXPECT_EQ(GroupedCount(1000), "1,000");
  EXPECT_EQ(GroupedCount(123456789012), "123,456,789,012");
}

}  // namespace
