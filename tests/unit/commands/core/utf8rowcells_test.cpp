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
struct ReferenceSizes {
  Sizes cols, rows;
  int maxW = 0, maxH = 0;
  // The cell of line `row` after column `column` (which moves past it), of
  // extent e, across two columns when `wide`.
  void Put(int row, int& column, TSize e, bool wide) {
    if (wide) {
      Raise(row, ++column, e.cx - e.cx / 2, e.cy);
      Raise(row, ++column, e.cx / 2, e.cy);
    } else {
      Raise(row, ++column, e.cx, e.cy);
    }
  }

 private:
  void Raise(int row, int column, int w, int h) {
    maxW = std::max(maxW, w);
    maxH = std::max(maxH, h);
    cols[column] = maxW + 2;
    rows[row] = maxH + 2;
  }
};

ReferenceSizes Reference(const std::vector<std::string>& lines) {
  ReferenceSizes sizes;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    int column = 0;
    LayOutUtf8Line(lines[n], [&](std::size_t at, std::size_t length, int columns) {
      const std::string_view cell = std::string_view(lines[n]).substr(at, length);
      if (length == 1) {
        const unsigned char b = static_cast<unsigned char>(cell[0]);
        sizes.Put(int(n) + 1, column, {ByteWidth(b), ByteHeight(b)}, false);
      } else {
        sizes.Put(int(n) + 1, column, Measure(cell), columns == 2);
      }
    });
  }
  return sizes;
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
    const ReferenceSizes want = Reference(lines);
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
    ASSERT_EQ(Expand(sizer.ColumnWidths()), want.cols) << round;
    ASSERT_EQ(Expand(sizer.TakeRowHeights()), want.rows) << round;
    ASSERT_EQ(Expand(placing.ColumnWidths()), want.cols) << round;
    ASSERT_EQ(Expand(placing.TakeRowHeights()), want.rows) << round;
  }
}

// The load's cells of a line cluster by cluster (Utf8ClusterAt), without
// its runs: two ASCII bytes that meet are two cells whatever they are (a CR
// before an LF too), and a cluster is laid out in the text up to there.
struct RefCell {
  std::uint32_t length;  // 0 for a wide character's second cell
  bool amidAscii;        // an ASCII byte between ASCII bytes or the line's ends
};
std::vector<RefCell> ClusterByCluster(std::string_view line) {
  auto ascii = [&](std::size_t i) { return static_cast<unsigned char>(line[i]) < 0x80; };
  std::vector<RefCell> cells;
  std::size_t limit = 0;  // where two ASCII bytes meet, after `at`
  for (std::size_t at = 0; at < line.size();) {
    if (limit <= at) {
      limit = at + 1;
      while (limit < line.size() && !(ascii(limit - 1) && ascii(limit))) ++limit;
    }
    const Utf8Cluster c = Utf8ClusterAt(line.substr(0, limit), at);
    const bool amid =
        ascii(at) && (at + 1 == line.size() || ascii(at + 1)) && (at == 0 || ascii(at - 1));
    cells.push_back({static_cast<std::uint32_t>(c.length), amid});
    if (c.columns == 2) cells.push_back({0, false});
    at += c.length;
  }
  return cells;
}

// A font for the sizes: bytes' extents and characters' of several bytes.
struct Font {
  int (*width)(int b);
  int (*height)(int b);
  TSize (*measure)(std::string_view cell);
};
// Extents too large for the runs' table: heights of thousands of pixels.
int TallHeight(int b) {
  return b == 'q' ? 3000 : 9 + b % 3;
}
TSize TallMeasure(std::string_view cell) {
  const auto last = static_cast<unsigned char>(cell.back());
  return {4 * int(cell.size()) + last % 5, last % 7 == 0 ? 2500 : 10 + int(cell.size())};
}
const Font kFonts[] = {{ByteWidth, ByteHeight, Measure}, {ByteWidth, TallHeight, TallMeasure}};

// Lays `lines` out as a load does (LayOutAndPlace, in pieces) and checks
// each line's cells and pieces against ClusterByCluster, and the sizes
// against the running maxima cell by cell.
void ExpectAsClusterByCluster(const std::vector<std::string>& lines, const Font& font) {
  std::array<int, 256> widths{}, heights{};
  OneByteExtents table;
  for (int b = 0; b < 256; ++b) {
    widths[b] = font.width(b);
    heights[b] = font.height(b);
    table.byte[b] = {widths[b], heights[b]};
  }
  RunningMaxSizer sizer(widths, heights);
  Utf8RowCells cells(table, font.measure);
  ReferenceSizes sizes;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string_view line = lines[n];
    const std::vector<RefCell> want = ClusterByCluster(line);
    // The pieces the reference cuts: a cell amid ASCII may be a piece's
    // last, any other needs room for two.
    std::vector<std::size_t> wantPieces;
    std::size_t inPiece = 0;
    for (std::size_t i = 0; i < want.size(); ++i) {
      if (want[i].length == 0) continue;
      if (inPiece + (want[i].amidAscii ? 1 : 2) > Utf8RowCells::PieceCells) {
        wantPieces.push_back(inPiece);
        inPiece = 0;
      }
      inPiece += i + 1 < want.size() && want[i + 1].length == 0 ? 2 : 1;
    }
    if (inPiece) wantPieces.push_back(inPiece);
    std::vector<std::uint32_t> got;
    std::vector<std::size_t> gotPieces;
    std::string bytes;
    int next = 1;
    const int end = cells.LayOutAndPlace(
        sizer, line, int(n) + 1, 1,
        [&](int col, std::string_view piece, std::span<const std::uint32_t> lengths) {
          EXPECT_EQ(col, next);
          next += int(lengths.size());
          gotPieces.push_back(lengths.size());
          bytes += piece;
          got.insert(got.end(), lengths.begin(), lengths.end());
        });
    std::vector<std::uint32_t> wantLengths;
    for (const RefCell& c : want) wantLengths.push_back(c.length);
    ASSERT_EQ(got, wantLengths) << testing::PrintToString(lines[n]);
    ASSERT_EQ(gotPieces, wantPieces) << testing::PrintToString(lines[n]);
    ASSERT_EQ(bytes, line);
    ASSERT_EQ(end, next);
    // The sizes, cell by cell.
    int column = 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < want.size(); ++i) {
      const std::string_view cell = line.substr(at, want[i].length);
      at += want[i].length;
      if (cell.size() == 1) {
        const unsigned char b = static_cast<unsigned char>(cell[0]);
        sizes.Put(int(n) + 1, column, {font.width(b), font.height(b)}, false);
      } else {
        const bool wide = i + 1 < want.size() && want[i + 1].length == 0;
        sizes.Put(int(n) + 1, column, font.measure(cell), wide);
        if (wide) ++i;
      }
    }
  }
  ASSERT_EQ(Expand(sizer.ColumnWidths()), sizes.cols);
  ASSERT_EQ(Expand(sizer.TakeRowHeights()), sizes.rows);
}

std::string Times(std::string_view s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

// Where the runs of characters that are clusters by themselves end: the
// cells are those of each cluster laid out on its own.
TEST(Utf8RowCells, RunsEndWhereTheirCharactersStopStandingAlone) {
  const std::string cyrillic = Times("\xD0\x96", 20);  // Ж, a run longer than 32 bytes
  const std::string cjk = Times("\xE4\xB8\xAD", 15);   // 中
  struct Case {
    const char* name;
    std::string line;
    std::vector<std::uint32_t> lengths;  // when short enough to spell out, else empty
  };
  const Case cases[] = {
      {"a run cut by a combining mark", cyrillic + "\xCC\x81" + cyrillic, {}},
      {"a combining mark after the first", "\xD0\x96\xCC\x81\xD0\x96", {4, 2}},
      {"a joiner", "\xD0\x96\xE2\x80\x8D\xD0\x96", {5, 2}},
      {"an invalid byte", cyrillic + "\xFF" + cyrillic, {}},
      {"a stray continuation byte", "\xD0\x96\x80\xD0\x96", {2, 1, 2}},
      {"a truncated character", "\xD0\x96\xE4\xB8\xD0\x96", {2, 1, 1, 2}},
      {"a character of four bytes", cjk + "\xF0\x9F\x91\x8D" + cjk, {}},
      {"an emoji modifier after a letter",
       "a\xF0\x9F\x8F\xBD"
       "b",
       {}},
      {"an overlong form", "\xD0\x96\xE0\x80\x80\xD0\x96", {2, 1, 1, 1, 2}},
      {"a surrogate form", "\xD0\x96\xED\xA0\x80\xD0\x96", {2, 1, 1, 1, 2}},
      {"the characters next to them", "\xED\x9F\xBF\xE0\xA0\x80\xD0\x96", {}},
      {"Hangul syllables, then a final jamo",
       "\xEC\x84\x9C\xEC\x9A\xB8\xEA\xB0\x80\xE1\x86\xA8",
       {3, 0, 3, 0, 6, 0}},
      {"a leading jamo before a syllable", "\xE1\x84\x80\xEA\xB0\x80", {6, 0}},
      {"a CR before an LF amid ASCII, and before a letter", "a\r\nb\r\xD0\x96", {1, 1, 1, 1, 1, 2}},
      {"a prepended mark",
       "\xD8\x80"
       "1\xD0\x96",
       {3, 2}},
      {"a line that ends inside a character", cyrillic + "\xD0", {}},
      {"wide characters across the 32 bytes", "ab" + cjk + "c", {}},
      {"a run at every offset", "x" + cyrillic + "y" + cjk + "zz" + cyrillic, {}},
  };
  for (const Font& font : kFonts) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      ExpectAsClusterByCluster({c.line}, font);
      if (!c.lengths.empty()) {
        std::vector<std::uint32_t> want;
        for (const RefCell& cell : ClusterByCluster(c.line)) want.push_back(cell.length);
        EXPECT_EQ(want, c.lengths);
      }
    }
    // A mark that joins the character before it, wherever it falls, with
    // maxima above the ASCII's and below them.
    std::vector<std::string> marked;
    for (int i = 0; i < 2; ++i) {
      if (i == 1) marked.push_back("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");  // wide and tall
      for (std::size_t x = 0; x < 4; ++x)
        for (std::size_t k = 0; k < 40; ++k)
          marked.push_back(std::string(x, 'x') + Times("\xD0\x96", k) + "\xCC\x81" +
                           Times("\xD0\x96", 40));
    }
    ExpectAsClusterByCluster(marked, font);
    // Lines cut from one text at every length: runs that end anywhere.
    const std::string text = "K\xC3\xB6ln " + cjk + " \xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1 " +
                             cyrillic + "\xEC\x84\x9C\xEC\x9A\xB8....";
    std::vector<std::string> prefixes;
    for (std::size_t k = 0; k <= text.size(); ++k) prefixes.push_back(text.substr(0, k));
    ExpectAsClusterByCluster(prefixes, font);
  }
}

// A line longer than a piece: a piece ends where a character ends, one of
// two cells not split from its second, one of ASCII fills it.
TEST(Utf8RowCells, RunsAcrossThePieceLimit) {
  const std::size_t p = Utf8RowCells::PieceCells;
  const std::vector<std::string> lines = {
      Times("a", p - 1) + "\xE4\xB8\xAD" + "b",  // a wide character at the piece's end
      Times("a", p) + "b",                       // ASCII fills the piece
      Times("a", p - 1) + "\xD0\x96" + "b",      // a character of two bytes needs room for two
      Times("\xD0\x96", p + 40),                 // a run of them across the limit
      Times("\xE4\xB8\xAD", p / 2 + 20),         // a run of wide ones
      "x" + Times("\xE4\xB8\xAD", p / 2 + 20),   // and one cell off
      Times("a", p - 2) + "e\xCC\x81" + Times("\xD0\x96", 50),  // a cluster of two at the end
  };
  for (const Font& font : kFonts) ExpectAsClusterByCluster(lines, font);
}

// Random text of runs of scripts broken by what ends them, in lines of any
// length, some longer than a piece.
TEST(Utf8RowCells, RandomTextLaysOutAsClusterByCluster) {
  const char* runs[] = {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0",          // Москва
                        "\xCE\x98\xCE\xB5\xCF\x83\xCF\x83\xCE\xB1\xCE\xBB\xCE\xBF",  // Θεσσαλο
                        "\xE6\x9D\xB1\xE4\xBA\xAC\xE5\xA4\xA7\xE9\x98\xAA",          // 東京大阪
                        "\xEC\x84\x9C\xEC\x9A\xB8\xED\x95\x9C",                      // 서울한
                        "Z\xC3\xBCrich",
                        "data 42 ",
                        "................",
                        " "};
  const char* breakers[] = {"\xCC\x81",
                            "\xE2\x80\x8D",
                            "\xFF",
                            "\x80",
                            "\xE4\xB8",
                            "\xF0\x9F\x91\x8D",
                            "\xF0\x9F\x8F\xBD",
                            "\xE0\x80\x80",
                            "\xED\xA0\x80",
                            "\xED\x9F\xBF",
                            "\r",
                            "\r\n",
                            "\xE1\x84\x80",
                            "\xE1\x85\xA1",
                            "\xE1\x86\xA8",
                            "\xD8\x80",
                            "\xEF\xBB\xBF",
                            "\t",
                            "q"};
  std::mt19937 rng(2027);
  for (const Font& font : kFonts) {
    for (int round = 0; round < 300; ++round) {
      std::vector<std::string> lines(1 + rng() % 6);
      for (std::string& line : lines) {
        const std::size_t items = round % 100 == 99 ? 9000 : rng() % 30;
        for (std::size_t k = 0; k < items; ++k) {
          if (rng() % 8 == 0)
            line += rng() % 20 == 19 ? std::string(1, '\0')
                                     : std::string(breakers[rng() % std::size(breakers)]);
          else
            line += runs[rng() % std::size(runs)];
        }
      }
      ExpectAsClusterByCluster(lines, font);
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
