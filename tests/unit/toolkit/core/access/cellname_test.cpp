#include "toolkit/core/access/cellname.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "toolkit/core/text/codepage.h"

namespace {

// The grid's default mapping: Windows-1252, undefined bytes as U+FFFD.
char16_t Shown(unsigned char b) {
  return DisplayChar(b);
}

TEST(CellName, OneByteCells) {
  struct Case {
    std::string bytes;
    std::u16string name;
  } cases[] = {
      {"", u""},
      {"a", u"a"},
      {" ", u"space"},
      {"\t", u"tab"},
      {std::string(1, '\0'), u"null"},
      {"\n", u"line feed"},
      {"\r", u"carriage return"},
      {"\x1a", u"substitute"},
      {"\x1b", u"escape"},
      {"\x1f", u"unit separator"},
      {"\x7f", u"delete"},
      {"\x80", u"\u20AC"},  // the euro sign of Windows-1252
      {"\xe9", u"\u00E9"},
      {"\x81", u"byte 0x81"},  // undefined in Windows-1252
      {"\x9d", u"byte 0x9d"},
      {"\xa0", u"no-break space"},  // shown as characters that are silent
      {"\xad", u"soft hyphen"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CellName(c.bytes, Shown), c.name)
        << "byte " << int(static_cast<unsigned char>(c.bytes[0]));
}

TEST(CellName, NamedBytesAreSetOffBySpaces) {
  EXPECT_EQ(CellName("ab", Shown), u"ab");
  EXPECT_EQ(CellName("a\tb", Shown), u"a tab b");
  EXPECT_EQ(CellName("\t\t", Shown), u"tab tab");
  EXPECT_EQ(CellName("\r\n", Shown), u"carriage return line feed");
  EXPECT_EQ(CellName("x\x81", Shown), u"x byte 0x81");
  EXPECT_EQ(CellName("a b", Shown), u"a space b");
}

TEST(CellName, FollowsTheMappingItIsGiven) {
  // Another code page: the caller's mapping decides every byte that is not a
  // control byte, and a control byte keeps its name whatever it shows as.
  auto cyrillic = [](unsigned char b) -> char16_t { return b == 0xC0 ? u'\u0410' : u'?'; };
  EXPECT_EQ(CellName("\xc0", cyrillic), u"\u0410");
  EXPECT_EQ(CellName("\t", cyrillic), u"tab");
  auto undefined = [](unsigned char) { return UndefinedByteChar; };
  EXPECT_EQ(CellName("A", undefined), u"byte 0x41");
}

TEST(CellName, EveryControlByteHasADistinctName) {
  std::set<std::string> names;
  for (int b = 0; b < 256; ++b) {
    const char* name = ControlByteName(static_cast<unsigned char>(b));
    const bool control = b < 0x20 || b == 0x7F;
    ASSERT_EQ(name != nullptr, control) << b;
    if (name) {
      EXPECT_TRUE(names.insert(name).second) << name;
    }
  }
  EXPECT_EQ(names.size(), 33u);
}

// Each character a screen reader would leave silent or voice as something
// else has a name; the others are spoken as themselves (an empty name).
TEST(CharacterName, SilentCharactersAreNamed) {
  const struct {
    char32_t c;
    const char* name;
  } cases[] = {
      {U'a', ""},
      {U'\u00E9', ""},
      {U'\u4E2D', ""},
      {U'\U0001F600', ""},
      {U' ', "space"},
      {U'\t', "tab"},
      {U'\0', "null"},
      {U'\x7F', "delete"},
      {U'\u0085', "control U+0085"},
      {U'\u009F', "control U+009F"},
      {U'\u0301', "combining acute accent"},
      {U'\u20DD', "combining enclosing circle"},
      {U'\u093E', "devanagari vowel sign aa"},  // a spacing mark
      {U'\u200B', "zero width space"},
      {U'\u200D', "zero width joiner"},
      {U'\u2060', "word joiner"},
      {U'\u00AD', "soft hyphen"},
      {U'\uFEFF', "byte order mark"},
      {U'\u00A0', "no-break space"},
      {U'\u3000', "ideographic space"},
      {U'\u2028', "line separator"},
      {U'\u3164', "hangul filler"},
      {U'\uE000', "U+E000"},  // private use: no name
      {U'\U0010FFFD', "U+10FFFD"},
      {U'\U000E0080', "U+E0080"},    // unassigned
      {char32_t(0xD800), "U+D800"},  // a lone surrogate, never UTF-8
  };
  for (const auto& c : cases)
    EXPECT_EQ(CharacterName(c.c), c.name) << "U+" << std::hex << unsigned(c.c);
}

// A cell of the UTF-8 script holding a whole character or cluster.
TEST(Utf8TextName, CharactersAndClusters) {
  const struct {
    std::string bytes;
    std::u16string name;
  } cases[] = {
      {"", u""},
      {"a", u"a"},
      {" ", u"space"},
      {"\t", u"tab"},
      {"\xC3\xA9", u"\u00E9"},
      {"e\xCC\x81", u"e\u0301"},                // a base and its mark, voiced together
      {"\xCC\x81", u"combining acute accent"},  // a mark alone
      {"\xCC\x81\xCC\x81", u"combining acute accent combining acute accent"},
      {"\xE2\x80\x8B", u"zero width space"},
      {"\xEF\xBB\xBF", u"byte order mark"},
      {"\xC2\x85", u"control U+0085"},
      {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9",  // a joined pair
       u"\U0001F468\u200D\U0001F469"},
      {"\x80", u"\u20AC"},        // no sequence: as the code page shows it
      {"\xC3", u"\u00C3"},        // a lead without its continuation
      {"a\x81", u"a byte 0x81"},  // undefined in the code page
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8TextName(c.bytes, Shown), c.name) << c.bytes;
}

TEST(EmptyCellName, ByItsPlaceInTheGrid) {
  // A grid of 5 columns and 4 rows: a file of two lines, the longest three
  // bytes long.
  const struct {
    int col, row;
    const char* name;
  } cases[] = {
      {1, 1, "blank"},
      {3, 2, "blank"},
      {0, 0, "margin row, line 0"},
      {2, 0, "margin row, line 0"},
      {4, 0, "margin row, line 0"},
      {0, 1, "margin column, byte 0"},
      {0, 3, "after the last line"},
      {2, 3, "after the last line"},
      {4, 3, "after the last line"},
      {4, 1, "after the longest line"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EmptyCellName(c.col, c.row, 5, 4, ColumnUnit::Byte), c.name) << c.col << "," << c.row;
    // Laid out in characters, only the margin column's number counts columns.
    const std::string inCharacters = c.col == 0 && c.row == 1 ? "margin column, column 0" : c.name;
    EXPECT_EQ(EmptyCellName(c.col, c.row, 5, 4, ColumnUnit::Character), inCharacters)
        << c.col << "," << c.row;
  }
  // A grid of one cell: the margin.
  EXPECT_EQ(EmptyCellName(0, 0, 1, 1, ColumnUnit::Byte), "margin row, line 0");
}

// In the UTF-8 script, where a load lays out a character per cell, a cell is
// named by its character, the empty second cell of a wide character as part
// of it, a placeholder by its character's name; one-byte cells and cells
// that are no character as ever.
TEST(Utf8CellName, CharactersPlaceholdersAndSecondCells) {
  struct Case {
    const char* what;
    std::string cell;
    std::string left;
    std::u16string name;
  };
  const Case cases[] = {
      {"ASCII", "a", "", u"a"},
      {"tab", "\t", "", u"tab"},
      {"a byte that is no UTF-8, as Western shows it", "\x80", "", u"\u20AC"},
      {"e acute", "\xC3\xA9", "", u"\u00E9"},
      {"e with a combining acute", "e\xCC\x81", "", u"e\u0301"},
      {"wide character", "\xE4\xB8\xAD", "", u"\u4E2D"},
      {"second cell of a wide character", "", "\xE4\xB8\xAD", u"part of \u4E2D"},
      {"empty cell after a narrow character", "", "\xC3\xA9", u""},
      {"empty cell", "", "", u""},
      {"astral character", "\xF0\x9F\x91\x8D", "", u"\U0001F44D"},
      {"byte-order mark", "\xEF\xBB\xBF", "", u"byte order mark"},
      {"zero-width space", "\xE2\x80\x8B", "", u"zero width space"},
      {"lone combining mark", "\xCC\x81", "", u"combining acute accent"},
      {"C1 control", "\xC2\x85", "", u"control U+0085"},
      {"bytes that are no one character", "\xFF\xFE", "", u"\u00FF\u00FE"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8CellName(c.cell, c.left, Shown), c.name) << c.what;
}

}  // namespace

TEST(PlaceDescriptionTest, LinesAndBytesFromOneTheMarginByName) {
  EXPECT_EQ(RowDescription(0), "margin row");
  EXPECT_EQ(RowDescription(3), "line 3");
  EXPECT_EQ(RowDescription(1000000), "line 1000000");
  EXPECT_EQ(ColumnDescription(0, ColumnUnit::Byte), "margin column");
  EXPECT_EQ(ColumnDescription(2, ColumnUnit::Byte), "byte 2");
  EXPECT_EQ(ColumnDescription(65536, ColumnUnit::Byte), "byte 65536");
}

// Where a load laid the file out a character per cell, a column is a
// character column, not a byte of the line.
TEST(PlaceDescriptionTest, ColumnsOfCharactersByTheirColumn) {
  EXPECT_EQ(ColumnDescription(0, ColumnUnit::Character), "margin column");
  EXPECT_EQ(ColumnDescription(2, ColumnUnit::Character), "column 2");
  EXPECT_EQ(ColumnDescription(65536, ColumnUnit::Character), "column 65536");
  EXPECT_EQ(ColumnUnitOf(true), ColumnUnit::Character);
  EXPECT_EQ(ColumnUnitOf(false), ColumnUnit::Byte);
}

TEST(PlaceDescriptionTest, ABlockByItsLinesAndBytesOrColumns) {
  const struct {
    TGridRect block;
    ColumnUnit unit;
    const char* description;
  } cases[] = {
      {{1, 2, 2, 2}, ColumnUnit::Byte, "selected, line 2, bytes 1 to 2"},
      {{3, 2, 3, 4}, ColumnUnit::Byte, "selected, lines 2 to 4, byte 3"},
      {{1, 1, 65536, 1000000}, ColumnUnit::Byte, "selected, lines 1 to 1000000, bytes 1 to 65536"},
      {{1, 2, 2, 2}, ColumnUnit::Character, "selected, line 2, columns 1 to 2"},
      {{3, 2, 3, 4}, ColumnUnit::Character, "selected, lines 2 to 4, column 3"},
  };
  for (const auto& c : cases) EXPECT_EQ(SelectionDescription(c.block, c.unit), c.description);
}
