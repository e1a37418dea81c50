#include "commands/core/gridsearch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "toolkit/core/grid/cellstore.h"

namespace {

using Direction = GridSearch::Direction;

// Lays text out as a load does: line n in row n from column 1.
void LayOut(CellStore& cells, const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (!lines[i].empty()) cells.SetRun(1, static_cast<int>(i) + 1, lines[i]);
}

std::optional<SearchHit> Search(const CellStore& cells, int cols, int rows,
                                const std::string& pattern, Direction direction, int col, int row,
                                const ByteFold& fold = IdentityFold(), bool* wrapped = nullptr) {
  GridSearch search(cells, cols, rows, pattern, fold, direction, col, row);
  // The smallest steps: each row a step of its own.
  int steps = 0;
  while (!search.Step(1)) {
    EXPECT_LE(search.Progress(), 1.0);
    if (++steps > rows + 2) {
      ADD_FAILURE() << "the search did not end";
      break;
    }
  }
  if (wrapped) *wrapped = search.Wrapped();
  return search.Hit();
}

TEST(GridSearch, FromTheStartCellOnWrappingRoundTheGrid) {
  CellStore cells;
  LayOut(cells, {"ERROR one", "fine", "an ERROR and an ERROR", "", "last ERROR"});
  const int cols = 30, rows = 7;
  struct Case {
    const char* name;
    Direction direction;
    int col, row;
    SearchHit hit;
    bool wrapped;
  } cases[] = {
      {"from the top", Direction::Forward, 0, 0, {1, 1, 5}, false},
      {"at the start cell itself", Direction::Forward, 1, 1, {1, 1, 5}, false},
      {"just after a match's start", Direction::Forward, 2, 1, {3, 4, 8}, false},
      {"the second in a row", Direction::Forward, 5, 3, {3, 17, 21}, false},
      {"past the last, wraps to the top", Direction::Forward, 7, 5, {1, 1, 5}, true},
      {"from the margin row", Direction::Forward, 3, 0, {1, 1, 5}, false},
      {"backward: before the start cell", Direction::Backward, 17, 3, {3, 4, 8}, false},
      {"backward: the last of the row before", Direction::Backward, 1, 4, {3, 17, 21}, false},
      {"backward: before the first, wraps to the end", Direction::Backward, 1, 1, {5, 6, 10}, true},
      {"backward from the grid's last cell", Direction::Backward, 29, 6, {5, 6, 10}, false},
  };
  for (const Case& c : cases) {
    bool wrapped = false;
    auto hit =
        Search(cells, cols, rows, "ERROR", c.direction, c.col, c.row, IdentityFold(), &wrapped);
    ASSERT_TRUE(hit) << c.name;
    EXPECT_EQ(*hit, c.hit) << c.name << ": found at row " << hit->Row << ", col " << hit->First;
    EXPECT_EQ(wrapped, c.wrapped) << c.name;
  }
}

TEST(GridSearch, TheOnlyMatchIsFoundAgainAfterAWrap) {
  CellStore cells;
  LayOut(cells, {"abc", "xyz"});
  bool wrapped = false;
  // From just after the match's first cell: round the whole grid to it.
  auto hit = Search(cells, 10, 4, "yz", Direction::Forward, 3, 2, IdentityFold(), &wrapped);
  ASSERT_TRUE(hit);
  EXPECT_EQ(*hit, (SearchHit{2, 2, 3}));
  EXPECT_TRUE(wrapped);
  hit = Search(cells, 10, 4, "yz", Direction::Backward, 2, 2, IdentityFold(), &wrapped);
  ASSERT_TRUE(hit);
  EXPECT_EQ(*hit, (SearchHit{2, 2, 3}));
  EXPECT_TRUE(wrapped);
}

TEST(GridSearch, NothingOutsideTheCountsIsFound) {
  CellStore cells;
  LayOut(cells, {"needle here", "", "", "needle"});
  // Column count 7 cuts row 1 after "needle" (columns 1 to 6) but not
  // "needle h".
  EXPECT_EQ(Search(cells, 7, 3, "needle", Direction::Forward, 0, 0), (SearchHit{1, 1, 6}));
  EXPECT_FALSE(Search(cells, 6, 3, "needle", Direction::Forward, 0, 0));
  // Row 4 lies past a row count of 4.
  EXPECT_FALSE(Search(cells, 20, 4, "needle", Direction::Forward, 0, 2) ==
               std::optional<SearchHit>(SearchHit{4, 1, 6}));
  EXPECT_EQ(Search(cells, 20, 5, "needle", Direction::Forward, 0, 2), (SearchHit{4, 1, 6}));
  EXPECT_FALSE(Search(cells, 20, 5, "absent", Direction::Forward, 0, 2));
  EXPECT_FALSE(Search(cells, 20, 5, "absent", Direction::Backward, 0, 2));
}

TEST(GridSearch, ARowIsItsCellsJoinedAndMatchesLieOnWholeCells) {
  CellStore cells;
  // Row 1: "ab", an empty cell, "cd": the copy of the row reads "abcd".
  cells.SetRun(1, 1, "ab");
  cells.SetRun(4, 1, "cd");
  // Row 2: cells of several bytes (one character each) among one-byte ones.
  cells.Set(1, 2, "x");
  cells.Set(2, 2, "\xc3\xa9");  // é
  cells.Set(3, 2, "y");
  cells.Set(4, 2, "\xe4\xb8\xad");  // 中, its second cell empty
  cells.Set(6, 2, "z");
  struct Case {
    const char* pattern;
    std::optional<SearchHit> hit;
  } cases[] = {
      {"bc", SearchHit{1, 2, 4}},
      {"abcd", SearchHit{1, 1, 5}},
      {"\xc3\xa9y", SearchHit{2, 2, 3}},
      {"x\xc3\xa9y\xe4\xb8\xadz", SearchHit{2, 1, 6}},
      {"\xe4\xb8\xadz", SearchHit{2, 4, 6}},
      // Part of a cell's bytes is no match.
      {"\xa9y", std::nullopt},
      {"x\xc3", std::nullopt},
      {"\xb8", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Search(cells, 10, 3, c.pattern, Direction::Forward, 0, 0), c.hit) << c.pattern;
    EXPECT_EQ(Search(cells, 10, 3, c.pattern, Direction::Backward, 0, 0), c.hit) << c.pattern;
  }
}

TEST(GridSearch, CaseFoldedOnRequest) {
  CellStore cells;
  LayOut(cells, {"no match", "An Error here", "ERROR"});
  EXPECT_EQ(Search(cells, 20, 4, "error", Direction::Forward, 0, 0), std::optional<SearchHit>());
  EXPECT_EQ(Search(cells, 20, 4, "error", Direction::Forward, 0, 0, FoldAsciiCase()),
            (SearchHit{2, 4, 8}));
  EXPECT_EQ(Search(cells, 20, 4, "eRRor", Direction::Backward, 0, 0, FoldAsciiCase()),
            (SearchHit{3, 1, 5}));
}

TEST(GridSearch, AnEmptyPatternOrGridEndsAtOnceWithNothing) {
  CellStore cells;
  LayOut(cells, {"abc"});
  GridSearch empty(cells, 5, 3, "", IdentityFold(), Direction::Forward, 0, 0);
  EXPECT_TRUE(empty.Done());
  EXPECT_FALSE(empty.Hit());
  CellStore none;
  EXPECT_FALSE(Search(none, 20, 20, "a", Direction::Forward, 0, 0));
  EXPECT_FALSE(Search(none, 20, 20, "a", Direction::Backward, 19, 19));
}

// ---- against a plain search of each row, on random grids ------------------

// Every match of `pattern` in the grid, in reading order: each row's cells
// joined, a match from a cell's first byte to a cell's last.
std::vector<SearchHit> AllMatches(const std::vector<std::vector<std::string>>& grid,
                                  const std::string& pattern, bool ignoreCase) {
  auto fold = [ignoreCase](std::string s) {
    if (ignoreCase)
      for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
  };
  std::vector<SearchHit> hits;
  for (std::size_t row = 0; row < grid.size(); ++row) {
    // The text of each cell from each column on, and where cells begin.
    const std::vector<std::string>& cells = grid[row];
    for (std::size_t first = 0; first < cells.size(); ++first) {
      if (cells[first].empty()) continue;
      std::string text;
      for (std::size_t last = first; last < cells.size(); ++last) {
        text += cells[last];
        if (cells[last].empty()) continue;
        if (text.size() > pattern.size()) break;
        if (fold(text) == fold(pattern))
          hits.push_back({static_cast<int>(row), static_cast<int>(first), static_cast<int>(last)});
      }
    }
  }
  return hits;
}

TEST(GridSearch, FindsWhatAPlainSearchOfEachRowFindsOnRandomGrids) {
  std::mt19937 random(7236);
  std::size_t matches = 0;
  for (int round = 0; round < 300; ++round) {
    const int cols = 1 + static_cast<int>(random() % 12), rows = 1 + static_cast<int>(random() % 6);
    // Cells empty, of one byte or of several, among them some outside the
    // counts that must stay unseen.
    std::vector<std::vector<std::string>> grid(rows, std::vector<std::string>(cols));
    // Half the rounds set each cell, the others each row in one call, as a
    // load lays a line out.
    const bool byRow = round % 2 == 1;
    CellStore cells;
    for (int row = 0; row < rows + 1; ++row) {
      std::string bytes;
      std::vector<std::uint32_t> lengths;
      for (int col = 0; col < cols + 2; ++col) {
        const unsigned kind = random() % 10;
        std::string cell;
        if (kind >= 4) {
          const std::size_t length = kind < 8 ? 1 : 2 + random() % 2;
          for (std::size_t i = 0; i < length; ++i) cell += "abA"[random() % 3];
        }
        bytes += cell;
        lengths.push_back(static_cast<std::uint32_t>(cell.size()));
        if (!byRow && !cell.empty()) cells.Set(col, row, cell);
        if (row < rows && col < cols) grid[row][col] = cell;
      }
      if (byRow) cells.SetCells(0, row, bytes, lengths);
    }
    std::string pattern;
    for (std::size_t i = 0, n = 1 + random() % 3; i < n; ++i) pattern += "abA"[random() % 3];
    const bool ignoreCase = random() % 2;
    const std::vector<SearchHit> all = AllMatches(grid, pattern, ignoreCase);
    matches += all.size();
    const ByteFold fold = ignoreCase ? FoldAsciiCase() : IdentityFold();
    for (int row = 0; row < rows; ++row)
      for (int col = 0; col <= cols; ++col) {
        auto before = [&](const SearchHit& h) {
          return h.Row < row || (h.Row == row && h.First < col);
        };
        std::optional<SearchHit> forward, backward;
        bool forwardWrapped = false, backwardWrapped = false;
        for (const SearchHit& h : all)
          if (!before(h)) {
            forward = h;
            break;
          }
        if (!forward && !all.empty()) forward = all.front(), forwardWrapped = true;
        for (const SearchHit& h : all)
          if (before(h)) backward = h;
        if (!backward && !all.empty()) backward = all.back(), backwardWrapped = true;
        bool wrapped = false;
        EXPECT_EQ(Search(cells, cols, rows, pattern, Direction::Forward, col, row, fold, &wrapped),
                  forward)
            << "round " << round << " from " << col << "," << row << " \"" << pattern << "\"";
        if (forward) {
          EXPECT_EQ(wrapped, forwardWrapped) << "round " << round;
        }
        EXPECT_EQ(Search(cells, cols, rows, pattern, Direction::Backward, col, row, fold, &wrapped),
                  backward)
            << "round " << round << " back from " << col << "," << row << " \"" << pattern << "\"";
        if (backward) {
          EXPECT_EQ(wrapped, backwardWrapped) << "round " << round;
        }
      }
    if (HasFailure()) break;
  }
  EXPECT_GT(matches, 300u) << "too few matches to compare";
}

// ---- against grep on random files -----------------------------------------

struct GrepMatch {
  int row, col;
};

// The first match of each line as `grep -boa` reports it, as (row, column)
// of the grid a load makes of the file.
std::vector<GrepMatch> GrepFirstMatches(const std::string& path, const std::string& pattern,
                                        const std::vector<std::uint64_t>& lineStarts,
                                        bool ignoreCase) {
  const std::string command = std::string("LC_ALL=C grep -boa -F ") + (ignoreCase ? "-i " : "") +
                              "-e '" + pattern + "' " + path;
  FILE* pipe = popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  std::vector<GrepMatch> matches;
  if (!pipe) return matches;
  char buffer[4096];
  int lastRow = -1;
  while (fgets(buffer, sizeof buffer, pipe)) {
    const std::uint64_t offset = std::strtoull(buffer, nullptr, 10);
    const auto line = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset) - 1;
    const int row = static_cast<int>(line - lineStarts.begin()) + 1;
    if (row == lastRow) continue;  // a later match of the same line
    lastRow = row;
    matches.push_back({row, static_cast<int>(offset - *line) + 1});
  }
  pclose(pipe);
  return matches;
}

TEST(GridSearch, FindsTheFirstMatchOfEveryLineAsGrepDoes) {
  std::mt19937 random(20270102);
  const std::string alphabet = "abAB \t\xe9\xc3";
  const std::string path =
      testing::TempDir() + "gridsearch_random_" + std::to_string(::getpid()) + ".txt";
  std::size_t compared = 0;
  for (int file = 0; file < 40; ++file) {
    // A file of random lines over a small alphabet, so that short patterns
    // occur often and overlap.
    std::vector<std::string> lines(1 + random() % 60);
    std::string content;
    std::vector<std::uint64_t> lineStarts;
    std::size_t longest = 0;
    for (std::string& line : lines) {
      const std::size_t length = random() % 40;
      for (std::size_t i = 0; i < length; ++i) line += alphabet[random() % alphabet.size()];
      lineStarts.push_back(content.size());
      content += line + "\n";
      longest = std::max(longest, line.size());
    }
    std::ofstream(path, std::ios::binary) << content;
    CellStore cells;
    LayOut(cells, lines);
    const int cols = static_cast<int>(longest) + 2, rows = static_cast<int>(lines.size()) + 2;
    for (int p = 0; p < 6; ++p) {
      std::string pattern;
      const std::size_t length = 1 + random() % 3;
      for (std::size_t i = 0; i < length; ++i) pattern += "abA\xe9"[random() % 4];
      for (bool ignoreCase : {false, true}) {
        const ByteFold fold = ignoreCase ? FoldAsciiCase() : IdentityFold();
        const std::vector<GrepMatch> expected =
            GrepFirstMatches(path, pattern, lineStarts, ignoreCase);
        // Forward from the top: each hit, then on from the next row's start,
        // until the search wraps.
        std::vector<GrepMatch> found;
        int row = 0;
        while (true) {
          bool wrapped = false;
          auto hit = Search(cells, cols, rows, pattern, Direction::Forward, 0, row, fold, &wrapped);
          if (!hit || wrapped) break;
          found.push_back({hit->Row, hit->First});
          EXPECT_EQ(hit->Last - hit->First + 1, static_cast<int>(pattern.size()));
          row = hit->Row + 1;
          if (row >= rows) break;
        }
        compared += expected.size();
        ASSERT_EQ(found.size(), expected.size())
            << "file " << file << ", pattern \"" << pattern << "\", ignore case " << ignoreCase;
        for (std::size_t i = 0; i < found.size(); ++i) {
          EXPECT_EQ(found[i].row, expected[i].row) << "match " << i;
          EXPECT_EQ(found[i].col, expected[i].col) << "match " << i;
        }
        // Backward from each matching line's end: that line's last match is
        // at or after its first, and before nothing grep saw later.
        for (const GrepMatch& m : expected) {
          auto hit = Search(cells, cols, rows, pattern, Direction::Backward, 0, m.row + 1, fold);
          ASSERT_TRUE(hit);
          EXPECT_EQ(hit->Row, m.row);
          EXPECT_GE(hit->First, m.col);
        }
      }
    }
  }
  std::remove(path.c_str());
  EXPECT_GT(compared, 1000u) << "too few matches to compare";
}

}  // namespace
