#include "commands/core/blocktext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/core/base/exception.h"
#include "toolkit/core/shell/richeditbuffer.h"
#include "toolkit/core/text/codepage.h"

namespace {

struct Cell {
  int col, row;
  std::string text;
};

struct BlockCase {
  const char* name;
  std::vector<Cell> cells;
  TGridRect rect;
  std::string text;
};

TEST(BlockText, JoinsTheCellsOfEachRowAndClosesUpEmptyOnes) {
  const std::vector<BlockCase> cases = {
      {"one row xyz", {{1, 1, "x"}, {2, 1, "y"}, {3, 1, "z"}}, {1, 1, 3, 1}, "xyz\r\n"},
      {"one column", {{2, 0, "a"}, {2, 2, "c"}}, {2, 0, 2, 2}, "a\r\n\r\nc\r\n"},
      {"a, empty, b close up", {{0, 0, "a"}, {2, 0, "b"}}, {0, 0, 2, 0}, "ab\r\n"},
      {"a, space, b keep the space",
       {{0, 0, "a"}, {1, 0, " "}, {2, 0, "b"}},
       {0, 0, 2, 0},
       "a b\r\n"},
      {"empty rows first and last", {{1, 2, "m"}}, {0, 1, 3, 3}, "\r\nm\r\n\r\n"},
      {"only empty cells", {}, {0, 0, 4, 2}, "\r\n\r\n\r\n"},
      {"cells outside the block are left out",
       {{0, 1, "L"}, {1, 1, "i"}, {2, 1, "n"}, {3, 1, "R"}, {1, 0, "T"}, {1, 2, "B"}},
       {1, 1, 2, 1},
       "in\r\n"},
      {"long cells among one-byte cells, in column order",
       {{1, 0, "ab"}, {2, 0, "c"}, {4, 0, "de"}, {5, 0, "f"}, {3, 1, "gh"}},
       {1, 0, 5, 1},
       "abcdef\r\ngh\r\n"},
      {"long cells outside the block are left out",
       {{0, 0, "no"}, {1, 0, "y"}, {9, 9, "zz"}},
       {1, 0, 2, 0},
       "y\r\n"},
      {"bytes 0x80 to 0xFF pass as they are",
       {{0, 0, "\x80"}, {1, 0, "\x9f"}, {2, 0, "\xff"}},
       {0, 0, 2, 0},
       "\x80\x9f\xff\r\n"},
  };
  for (const BlockCase& c : cases) {
    CellStore store;
    for (const Cell& cell : c.cells) store.Set(cell.col, cell.row, cell.text);
    EXPECT_EQ(BlockText(store, c.rect), c.text) << c.name;
  }
}

TEST(BlockText, WholeGridGivesOneLinePerRow) {
  CellStore store;
  // Runs cut by the block's edges, and rows with gaps.
  store.SetRun(0, 0, "0123456789");
  store.SetRun(3, 2, "abc");
  store.SetRun(8, 2, "de");
  store.Set(19, 19, "Z");
  std::vector<std::string> lines;
  ForEachBlockLine(store, {0, 0, 19, 19}, [&](std::string_view l) { lines.emplace_back(l); });
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[0], "0123456789");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "abcde");
  EXPECT_EQ(lines[19], "Z");

  lines.clear();
  ForEachBlockLine(store, {2, 0, 8, 2}, [&](std::string_view l) { lines.emplace_back(l); });
  EXPECT_EQ(lines, (std::vector<std::string>{"2345678", "", "abcd"}));
}

TEST(BlockText, IntoTheBufferStopsAtTheRowThatDoesNotFit) {
  // 16 rows of 4094 characters fill the buffer exactly; a 17th row fails.
  CellStore store;
  for (int row = 0; row < 17; ++row) store.SetRun(0, row, std::string(4094, char('a' + row)));
  RichEditBuffer exact;
  ForEachBlockLine(store, {0, 0, 4093, 15}, [&](std::string_view l) { exact.AddLine(l); });
  EXPECT_EQ(exact.Size(), RichEditBuffer::Capacity);

  RichEditBuffer buffer;
  int rowsAdded = 0;
  try {
    ForEachBlockLine(store, {0, 0, 4093, 16}, [&](std::string_view l) {
      buffer.AddLine(l);
      ++rowsAdded;
    });
    ADD_FAILURE() << "a block of 17 * 4096 characters went into the buffer";
  } catch (const EOutOfResources& e) {
    EXPECT_STREQ(e.what(), "RichEdit line insertion error");
  }
  EXPECT_EQ(rowsAdded, 16);
  EXPECT_EQ(buffer.Text(), exact.Text()) << "the rows before the failure stay";
}

TEST(BlockText, NulCellFailsItsRowAndKeepsTheRowsBefore) {
  CellStore store;
  store.SetRun(0, 0, "ok");
  store.SetRun(0, 1, std::string("a\0b", 3));
  store.SetRun(0, 2, "never");
  RichEditBuffer buffer;
  EXPECT_THROW(
      ForEachBlockLine(store, {0, 0, 2, 2}, [&](std::string_view l) { buffer.AddLine(l); }),
      EOutOfResources);
  EXPECT_EQ(buffer.Text(), "ok\r\n");
}

TEST(BlockText, HugeSparseBlockWalksOnlyWhatIsStored) {
  // The whole of a grid of the largest counts: walking its cells one by one
  // would take hours; the buffer's capacity ends the walk after 32,768 rows.
  CellStore store;
  store.SetRun(0, 0, "top");
  store.Set(CellStore::MaxIndex, 1, "r");
  store.Set(5, 2, "long");
  store.SetRun(1000000, 3, "far");
  RichEditBuffer buffer;
  int rows = 0;
  EXPECT_THROW(ForEachBlockLine(
                   store, {0, 0, CellStore::MaxIndex, CellStore::MaxIndex},
                   [&](std::string_view l) {
                     buffer.AddLine(l);
                     ++rows;
                   },
                   RichEditBuffer::Capacity),
               EOutOfResources);
  ASSERT_GE(buffer.LineCount(), 4);
  EXPECT_EQ(buffer.Line(0), "top");
  EXPECT_EQ(buffer.Line(1), "r");
  EXPECT_EQ(buffer.Line(2), "long");
  EXPECT_EQ(buffer.Line(3), "far");
  // 19 characters of text lines, then empty lines (CR LF) while they fit.
  EXPECT_EQ(rows, 4 + (int(RichEditBuffer::Capacity) - 19) / 2);
  EXPECT_EQ(buffer.Size(), RichEditBuffer::Capacity - 1);
}

TEST(BlockText, LineIsCutJustBeyondTheLimit) {
  CellStore store;
  store.SetRun(0, 0, std::string(100, 'x'));
  store.Set(100, 0, "yy");
  std::vector<std::string> lines;
  ForEachBlockLine(
      store, {0, 0, 200, 0}, [&](std::string_view l) { lines.emplace_back(l); }, 10);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], std::string(11, 'x'));
  lines.clear();
  ForEachBlockLine(
      store, {0, 0, 200, 0}, [&](std::string_view l) { lines.emplace_back(l); }, 1000);
  EXPECT_EQ(lines[0], std::string(100, 'x') + "yy");
}

// In the UTF-8 script a load lays a line out one character per cell, a wide
// one across its cell and the empty cell right of it: the plain text holds
// each cell's character, one U+FFFD for a wide character the block splits,
// and every other byte as Western shows it.
TEST(BlockPlainText, Utf8ScriptCharactersCutsAndOtherBytes) {
  const std::string fffd = "\xEF\xBF\xBD";
  // Row 0 from column 0: a, e acute, euro sign, CJK (two cells), an astral
  // letter, e with a combining acute, z.
  const std::string row0 =
      "a\xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD\xF0\x9D\x90\x80"
      "e\xCC\x81z";
  const std::vector<std::uint32_t> lengths0 = {1, 2, 3, 3, 0, 4, 3, 1};
  struct Case {
    const char* name;
    std::vector<Cell> cells;  // besides row 0
    TGridRect rect;
    std::string plain;
    int colCount = 100;
  };
  const std::vector<Case> cases = {
      {"whole characters", {}, {0, 0, 7, 0}, row0 + "\r\n"},
      {"a wide character cut by the right edge", {}, {2, 0, 3, 0}, "\xE2\x82\xAC" + fffd + "\r\n"},
      {"a wide character cut by the left edge", {}, {4, 0, 5, 0}, fffd + "\xF0\x9D\x90\x80\r\n"},
      {"the second cell alone", {}, {4, 0, 4, 0}, fffd + "\r\n"},
      {"a cluster of several characters", {}, {6, 0, 6, 0}, "e\xCC\x81\r\n"},
      {"a wide character whose second cell holds a character",
       {{0, 1, "\xE4\xB8\xAD"}, {1, 1, "x"}},
       {0, 1, 0, 1},
       "\xE4\xB8\xAD\r\n"},
      {"rows on their own",
       {{0, 1, "\xCE\xB1"}, {1, 1, "\xE4\xB8\xAD"}},
       {1, 0, 2, 1},
       "\xC3\xA9\xE2\x82\xAC\r\n\xE4\xB8\xAD\r\n"},
      {"a Windows-1252 byte", {{0, 1, "\xE9"}, {1, 1, "t"}}, {0, 1, 1, 1}, "\xC3\xA9t\r\n"},
      {"undefined byte and stray continuation",
       {{0, 1, "\x81"}, {1, 1, "\x80"}},
       {0, 1, 1, 1},
       fffd + "\xE2\x82\xAC\r\n"},
      {"one-byte cells never join into a character",
       {{0, 1, "\xC3"}, {1, 1, "\xA9"}},
       {0, 1, 1, 1},
       "\xC3\x83\xC2\xA9\r\n"},
      {"a cell of bytes that are no UTF-8, as Western",
       {{0, 1, "\xFF\xFE"}},
       {0, 1, 0, 1},
       "\xC3\xBF\xC3\xBE\r\n"},
      // What the grid shows: a wide character in the last column the grid
      // shows is whole in its one cell; the cell beyond makes nothing with it.
      {"a wide character at the column count",
       {{0, 1, "a"}, {1, 1, "\xE4\xB8\xAD"}},
       {0, 1, 1, 1},
       "a\xE4\xB8\xAD\r\n",
       2},
      {"a byte order mark is kept",
       {{0, 1, "\xEF\xBB\xBF"}, {1, 1, "x"}},
       {0, 1, 1, 1},
       "\xEF\xBB\xBFx\r\n"},
  };
  for (const Case& c : cases) {
    CellStore store;
    store.SetCells(0, 0, row0, lengths0);
    for (const Cell& cell : c.cells) store.Set(cell.col, cell.row, cell.text);
    EXPECT_EQ(BlockPlainText(store, c.rect, Utf8CodePage, c.colCount), c.plain) << c.name;
    // The exact bytes, whatever the script.
    std::string exact;
    for (int row = c.rect.Top; row <= c.rect.Bottom; ++row) {
      for (int col = c.rect.Left; col <= c.rect.Right; ++col) exact += store.Get(col, row);
      exact += "\r\n";
    }
    EXPECT_EQ(BlockText(store, c.rect), exact) << c.name;
  }
}

// In a one-byte script each byte as the grid shows it, also where the bytes
// happen to form UTF-8 (the grid shows "\xC3\xA9" as two characters, and
// a paste of one would fill one cell); an undefined byte as the character
// kept for it, so that a paste gives the byte back.
TEST(BlockPlainText, OneByteScriptsGiveEachByteAsItsCodePageShowsIt) {
  const struct {
    const char* name;
    std::string bytes;  // row 0 from column 0
    int codePage;
    std::string plain;
  } cases[] = {
      {"alpha beta in Greek", "\xE1\xE2", 1253, "\xCE\xB1\xCE\xB2\r\n"},
      {"UTF-8 of e acute in Western", "\xC3\xA9", 1252, "\xC3\x83\xC2\xA9\r\n"},
      {"UTF-8 of e acute in Greek", "\xC3\xA9", 1253, "\xCE\x93\xC2\xA9\r\n"},
      {"UTF-8 of a euro sign in Cyrillic", "\xE2\x82\xAC", 1251,
       "\xD0\xB2\xE2\x80\x9A\xC2\xAC\r\n"},
      {"Western's five undefined bytes as C1 controls", "\x81\x8D\x8F\x90\x9D", 1252,
       "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D\r\n"},
      {"Greek's undefined 0x81 and 0xAA", "\x81\xAA", 1253, "\xC2\x81\xEF\x9E\xAA\r\n"},
  };
  for (const auto& c : cases) {
    CellStore store;
    store.SetRun(0, 0, c.bytes);
    const TGridRect rect{0, 0, int(c.bytes.size()) - 1, 0};
    EXPECT_EQ(BlockPlainText(store, rect, c.codePage, 100), c.plain) << c.name;
  }
  // A long cell's bytes by the same rule.
  CellStore store;
  store.Set(0, 0, "\xC3\xA9");
  store.Set(1, 0, "x");
  EXPECT_EQ(BlockPlainText(store, {0, 0, 1, 0}, 1252, 100), "\xC3\x83\xC2\xA9x\r\n");
}

// A copy's one walk gives the lines and the plain text together; a line cut
// at the limit ends the plain text before its row, while the lines go on.
TEST(BlockLinesWithPlainText, OneWalkGivesBothAndACutLineEndsThePlainText) {
  const std::string wide = "\xE4\xB8\xAD";  // two cells
  struct Case {
    const char* name;
    int codePage;
    std::size_t limit;
    TGridRect rect;
    std::vector<std::string> lines;
    std::string plain;
  };
  // Row 0 "ab" and e acute in Western, row 1 ten x, row 2 "z" and a wide
  // character in the UTF-8 script (its own cell of three bytes).
  const std::vector<Case> cases = {
      {"Western, nothing cut",
       1252,
       std::string::npos,
       {0, 0, 9, 2},
       {"ab\xE9", std::string(10, 'x'), "z" + wide},
       "ab\xC3\xA9\r\n" + std::string(10, 'x') + "\r\nz\xC3\xA4\xC2\xB8\xC2\xAD\r\n"},
      {"UTF-8 script, the wide character cut by the right edge",
       Utf8CodePage,
       std::string::npos,
       {0, 2, 1, 2},
       {"z" + wide},
       "z\xEF\xBF\xBD\r\n"},
      {"a line as long as the limit is whole",
       1252,
       10,
       {0, 0, 9, 2},
       {"ab\xE9", std::string(10, 'x'), "z" + wide},
       "ab\xC3\xA9\r\n" + std::string(10, 'x') + "\r\nz\xC3\xA4\xC2\xB8\xC2\xAD\r\n"},
      {"a cut line ends the plain text before its row",
       1252,
       9,
       {0, 0, 9, 2},
       {"ab\xE9", std::string(10, 'x'), "z" + wide},
       "ab\xC3\xA9\r\n"},
      {"a cut first line leaves no plain text",
       Utf8CodePage,
       2,
       {0, 0, 9, 2},
       {"ab\xE9", "xxx", "z" + wide.substr(0, 2)},
       ""},
      {"a cut inside a long cell keeps the rows before",
       Utf8CodePage,
       3,
       {0, 1, 2, 2},
       {"xxx", "z" + wide},
       "xxx\r\n"},
      {"a long cell as long as the limit is whole",
       Utf8CodePage,
       3,
       {1, 1, 2, 2},
       {"xx", wide},
       "xx\r\n" + wide + "\r\n"},
  };
  for (const Case& c : cases) {
    CellStore store;
    store.SetRun(0, 0, "ab\xE9");
    store.SetRun(0, 1, std::string(10, 'x'));
    store.Set(0, 2, "z");
    store.Set(1, 2, wide);
    std::vector<std::string> lines;
    const std::string plain = ForEachBlockLineWithPlainText(
        store, c.rect, c.codePage, 100, [&](std::string_view l) { lines.emplace_back(l); },
        c.limit);
    EXPECT_EQ(lines, c.lines) << c.name;
    EXPECT_EQ(plain, c.plain) << c.name;
  }
}

}  // namespace
