#include "toolkit/core/grid/cellstore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <new>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace std::string_literals;

// Every allocation of the test program is counted, so that a test can tell
// how many a step makes. The operators are not inlined: an optimizing
// compiler that sees the free of a delete inlined where a new's memory is
// let go takes the pair for a mismatch.
namespace {
std::atomic<long> allocations{0};
}  // namespace
[[gnu::noinline]] void* operator new(std::size_t n) {
  ++allocations;
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

using Cells = std::map<std::pair<int, int>, std::string>;  // (row, col) -> string

// Everything the store holds in [row0, row1], read back through its walkers only.
Cells Walk(const CellStore& store, int row0 = 0, int row1 = CellStore::MaxIndex) {
  Cells cells;
  int lastRow = -1;
  store.ForEachUsedRow(row0, row1, [&](int row) {
    EXPECT_GT(row, lastRow) << "used rows must come in ascending order";
    EXPECT_GE(row, row0);
    EXPECT_LE(row, row1);
    lastRow = row;
    int lastEnd = -1;
    store.ForEachRun(row, [&](int col, std::string_view bytes) {
      EXPECT_FALSE(bytes.empty());
      EXPECT_GT(col, lastEnd) << "runs must be ascending and maximal, row " << row;
      lastEnd = col + static_cast<int>(bytes.size());
      for (std::size_t i = 0; i < bytes.size(); ++i)
        cells[{row, col + static_cast<int>(i)}] = std::string(1, bytes[i]);
    });
    EXPECT_GE(lastEnd, 0) << "a used row must have a run, row " << row;
  });
  store.ForEachLongCell([&](int col, int row, std::string_view s) {
    EXPECT_GT(s.size(), 1u);
    if (row >= row0 && row <= row1) {
      auto [it, added] = cells.emplace(std::make_pair(row, col), std::string(s));
      EXPECT_TRUE(added) << "a long cell also seen in a run: " << col << ", " << row;
    }
  });
  return cells;
}

// Rows that have a one-byte cell, by walking runs of every row of the reference.
std::vector<int> OneByteRows(const Cells& cells, int row0, int row1) {
  std::vector<int> rows;
  for (const auto& [key, s] : cells)
    if (s.size() == 1 && key.first >= row0 && key.first <= row1 &&
        (rows.empty() || rows.back() != key.first))
      rows.push_back(key.first);
  return rows;
}

TEST(CellStore, EveryByteValueAndTheEmptyString) {
  CellStore store;
  for (int b = 0; b < 256; ++b) store.Set(b, 3, std::string(1, static_cast<char>(b)));
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(store.Get(b, 3), std::string(1, static_cast<char>(b))) << b;
    EXPECT_FALSE(store.IsEmpty(b, 3)) << b;
  }
  EXPECT_TRUE(store.IsEmpty(256, 3));
  EXPECT_EQ(store.Get(256, 3), "");
  EXPECT_TRUE(store.IsEmpty(0, 2));
  EXPECT_TRUE(store.IsEmpty(0, 4));

  std::vector<std::pair<int, std::string>> runs;
  store.ForEachRun(3, [&](int col, std::string_view b) { runs.emplace_back(col, std::string(b)); });
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].first, 0);
  ASSERT_EQ(runs[0].second.size(), 256u);
  for (int b = 0; b < 256; ++b) EXPECT_EQ(static_cast<unsigned char>(runs[0].second[b]), b);

  // The empty string empties a cell and splits the run around it.
  store.Set(7, 3, "");
  EXPECT_TRUE(store.IsEmpty(7, 3));
  EXPECT_EQ(store.Get(7, 3), "");
  runs.clear();
  store.ForEachRun(3, [&](int col, std::string_view b) { runs.emplace_back(col, std::string(b)); });
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].first, 0);
  EXPECT_EQ(runs[0].second.size(), 7u);
  EXPECT_EQ(runs[1].first, 8);
  EXPECT_EQ(runs[1].second.size(), 248u);
}

TEST(CellStore, OverwriteWithEmptyOneByteLongAndBack) {
  CellStore store;
  store.SetRun(0, 5, "abcde");
  struct Step {
    std::string value;
    std::size_t longCells;
  };
  const Step steps[] = {{"", 0},      {"x", 0},    {std::string(300, '\xFF'), 1},
                        {"yz", 1},    {"\xFF", 0}, {"", 0},
                        {"\0\0"s, 1}, {"\0"s, 0},  {"q", 0}};
  for (const Step& step : steps) {
    store.Set(2, 5, step.value);
    EXPECT_EQ(store.Get(2, 5), step.value);
    EXPECT_EQ(store.IsEmpty(2, 5), step.value.empty());
    EXPECT_EQ(store.LongCellCount(), step.longCells);
    // The neighbours never change.
    EXPECT_EQ(store.Get(1, 5), "b");
    EXPECT_EQ(store.Get(3, 5), "d");
    Cells expected = {{{5, 0}, "a"}, {{5, 1}, "b"}, {{5, 3}, "d"}, {{5, 4}, "e"}};
    if (!step.value.empty()) expected[{5, 2}] = step.value;
    EXPECT_EQ(Walk(store), expected);
  }
}

// Writing cell after cell along a row, as reading a file does, with the
// cell just written emptied or made long in between.
TEST(CellStore, AppendingAfterClearsAndLongCells) {
  CellStore store;
  store.Set(0, 4, "a");
  store.Set(1, 4, "b");
  store.Set(1, 4, "");  // the run ends at column 0 again
  store.Set(2, 4, "c");
  store.Set(3, 4, "d");
  store.Set(4, 4, "long");  // column 4 holds a long cell now
  store.Set(4, 4, "e");     // and then one byte, replacing it
  store.Set(5, 4, "f");
  const Cells expected = {
      {{4, 0}, "a"}, {{4, 2}, "c"}, {{4, 3}, "d"}, {{4, 4}, "e"}, {{4, 5}, "f"}};
  EXPECT_EQ(Walk(store), expected);
  EXPECT_EQ(store.LongCellCount(), 0u);
  EXPECT_EQ(store.Get(1, 4), "");
  EXPECT_EQ(store.Get(2, 4), "c");
}

TEST(CellStore, HolesInARow) {
  CellStore store;
  store.Set(10, 0, "a");
  store.Set(12, 0, "b");
  store.Set(13, 0, "c");
  store.Set(11, 0, "long");
  store.Set(1000000, 0, "z");
  std::vector<std::pair<int, std::string>> runs;
  store.ForEachRun(0, [&](int col, std::string_view b) { runs.emplace_back(col, std::string(b)); });
  const std::vector<std::pair<int, std::string>> expected = {{10, "a"}, {12, "bc"}, {1000000, "z"}};
  EXPECT_EQ(runs, expected);
  for (int col : {0, 9, 14, 999999, 1000001}) EXPECT_TRUE(store.IsEmpty(col, 0)) << col;
  EXPECT_EQ(store.Get(11, 0), "long");
  // Filling the hole with one byte joins the runs.
  store.Set(11, 0, "-");
  runs.clear();
  store.ForEachRun(0, [&](int col, std::string_view b) { runs.emplace_back(col, std::string(b)); });
  const std::vector<std::pair<int, std::string>> joined = {{10, "a-bc"}, {1000000, "z"}};
  EXPECT_EQ(runs, joined);
  EXPECT_EQ(store.LongCellCount(), 0u);
}

TEST(CellStore, ClearRect) {
  CellStore store;
  for (int row = 0; row < 6; ++row) store.SetRun(0, row, "0123456789");
  store.Set(4, 2, "long");
  store.Set(9, 4, "long");
  store.ClearRect(3, 1, 5, 2);    // inside runs of two rows, one long cell among them
  store.ClearRect(8, 4, 20, 5);   // over the end of the runs
  store.ClearRect(50, 0, 60, 5);  // beyond anything stored

  Cells expected;
  for (int row = 0; row < 6; ++row)
    for (int col = 0; col < 10; ++col) {
      bool cleared = (row >= 1 && row <= 2 && col >= 3 && col <= 5) || (row >= 4 && col >= 8);
      if (!cleared) expected[{row, col}] = std::string(1, static_cast<char>('0' + col));
    }
  EXPECT_EQ(Walk(store), expected);
  EXPECT_EQ(store.LongCellCount(), 0u);
  EXPECT_EQ(store.Get(2, 1), "2");
  EXPECT_EQ(store.Get(6, 2), "6");
  EXPECT_TRUE(store.IsEmpty(4, 2));

  // An inverted rectangle clears nothing.
  store.ClearRect(5, 0, 0, 5);
  EXPECT_EQ(Walk(store), expected);
}

TEST(CellStore, HugeClearRectOnASparseStore) {
  CellStore store;
  // A fresh store: nothing to clear, over the largest rectangle there is.
  store.ClearRect(1, 1, CellStore::MaxIndex, CellStore::MaxIndex);
  EXPECT_TRUE(Walk(store).empty());

  store.Set(0, 0, "k");
  store.Set(CellStore::MaxIndex, CellStore::MaxIndex, "m");
  store.Set(5, 700000, "xy");
  store.SetRun(1000, 1, std::string(1000, 'r'));
  store.ClearRect(1, 1, CellStore::MaxIndex, CellStore::MaxIndex);
  const Cells expected = {{{0, 0}, "k"}};
  EXPECT_EQ(Walk(store), expected);
  EXPECT_EQ(store.LongCellCount(), 0u);
}

TEST(CellStore, SetRunEqualsSetOfEachByte) {
  std::string bytes;
  for (int i = 0; i < 600; ++i) bytes += static_cast<char>((i * 37) & 0xFF);
  CellStore byRun;
  CellStore bySet;
  for (CellStore* store : {&byRun, &bySet}) {
    store->Set(3, 9, "old long");
    store->Set(700, 9, "after");
    store->Set(1, 9, "x");
  }
  byRun.SetRun(2, 9, bytes);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bySet.Set(2 + static_cast<int>(i), 9, bytes.substr(i, 1));
  EXPECT_EQ(Walk(byRun), Walk(bySet));
  EXPECT_EQ(byRun.LongCellCount(), 1u);
  EXPECT_EQ(bySet.LongCellCount(), 1u);
  EXPECT_EQ(byRun.Get(3, 9), bytes.substr(1, 1));
  EXPECT_EQ(byRun.Get(700, 9), "after");
  byRun.SetRun(0, 9, "");  // nothing
  EXPECT_EQ(Walk(byRun), Walk(bySet));
}

TEST(CellStore, UsedRowsAndLongCells) {
  CellStore store;
  store.Set(0, 2, "a");
  store.Set(0, 4, "long only");
  store.Set(3, 8, "b");
  store.Set(3, 9, "c");
  store.Set(3, 9, "");
  std::vector<int> rows;
  store.ForEachUsedRow(0, 100, [&](int row) { rows.push_back(row); });
  EXPECT_EQ(rows, (std::vector<int>{2, 8}));
  rows.clear();
  store.ForEachUsedRow(3, 8, [&](int row) { rows.push_back(row); });
  EXPECT_EQ(rows, (std::vector<int>{8}));
  rows.clear();
  store.ForEachUsedRow(9, 100, [&](int row) { rows.push_back(row); });
  EXPECT_TRUE(rows.empty());

  // Named callables, const or not, do as well as temporaries.
  std::vector<int> named;
  const auto addRow = [&](int row) { named.push_back(row); };
  store.ForEachUsedRow(0, 100, addRow);
  EXPECT_EQ(named, (std::vector<int>{2, 8}));
  int runs = 0;
  auto countRuns = [&](int, std::string_view) { ++runs; };
  store.ForEachRun(8, countRuns);
  EXPECT_EQ(runs, 1);

  std::vector<std::tuple<int, int, std::string>> longs;
  store.ForEachLongCell(
      [&](int col, int row, std::string_view s) { longs.emplace_back(col, row, std::string(s)); });
  ASSERT_EQ(longs.size(), 1u);
  EXPECT_EQ(longs[0], std::make_tuple(0, 4, "long only"s));
}

TEST(CellStore, IndexLimits) {
  CellStore store;
  const int max = CellStore::MaxIndex;
  store.Set(max, 0, "a");
  store.Set(0, max, "b");
  store.Set(max, max, "cd");
  store.SetRun(max - 2, 1, "xyz");
  EXPECT_THROW(store.Set(max + 1, 1, "a"), std::out_of_range);  // right after the last column
  store.Set(max - 1, 2, "p");
  store.Set(max, 2, "q");
  EXPECT_THROW(store.Set(max + 1, 2, "r"), std::out_of_range);
  EXPECT_EQ(store.Get(max, 0), "a");
  EXPECT_EQ(store.Get(0, max), "b");
  EXPECT_EQ(store.Get(max, max), "cd");
  EXPECT_EQ(store.Get(max, 1), "z");
  EXPECT_TRUE(store.IsEmpty(max - 1, max));

  EXPECT_THROW(store.Get(-1, 0), std::out_of_range);
  EXPECT_THROW(store.Get(0, -1), std::out_of_range);
  EXPECT_THROW(store.IsEmpty(-1, 0), std::out_of_range);
  EXPECT_THROW(store.Set(-1, 0, "a"), std::out_of_range);
  EXPECT_THROW(store.Set(0, -5, "a"), std::out_of_range);
  EXPECT_THROW(store.Set(max + 1, 0, "a"), std::out_of_range);
  EXPECT_THROW(store.SetRun(-1, 0, "ab"), std::out_of_range);
  EXPECT_THROW(store.SetRun(max - 1, 0, "abc"), std::out_of_range);
  EXPECT_THROW(store.ClearRect(-1, 0, 5, 5), std::out_of_range);
  EXPECT_THROW(store.ClearRect(0, -1, 5, 5), std::out_of_range);
  // A refused call changes nothing.
  EXPECT_EQ(store.Get(max - 1, 0), "");
  EXPECT_EQ(store.Get(max, 0), "a");
}

// Many rows of one block, long enough that the block needs wide offsets,
// changed in the middle while reads of neighbouring rows go on.
TEST(CellStore, RowsOfAFullBlockChangedInTheMiddle) {
  CellStore store;
  Cells model;
  auto setRun = [&](int col, int row, const std::string& bytes) {
    store.SetRun(col, row, bytes);
    for (std::size_t i = 0; i < bytes.size(); ++i)
      model[{row, col + static_cast<int>(i)}] = bytes.substr(i, 1);
  };
  auto check = [&](int row) {
    for (int col = 0; col < 400; ++col) {
      auto it = model.find({row, col});
      ASSERT_EQ(store.Get(col, row), it == model.end() ? "" : it->second) << col << ", " << row;
    }
  };
  for (int row = 0; row < 600; ++row)
    setRun(1, row, std::string(300, static_cast<char>('A' + row % 50)));
  check(10);
  setRun(0, 9, std::string(350, 'l'));  // longer
  check(10);
  store.Set(3, 11, "");  // shorter, in the middle of the block
  model.erase({11, 3});
  check(10);
  check(11);
  setRun(5, 10, "same");  // same length
  check(10);
  check(200);
  store.ClearRect(0, 100, 399, 299);  // across two blocks, emptying some rows
  for (int row = 100; row <= 299; ++row)
    model.erase(model.lower_bound({row, 0}), model.lower_bound({row + 1, 0}));
  check(99);
  check(100);
  check(200);
  check(300);
  store.ClearRect(0, 300, 10, 300);  // right after reading the same row
  model.erase(model.lower_bound({300, 0}), model.lower_bound({300, 11}));
  check(300);
  EXPECT_EQ(Walk(store), model);
  setRun(2, 150, "back");
  EXPECT_EQ(Walk(store), model);
}

// Random operations against a plain map, with a fixed seed. Rows and columns
// come from a small window so that operations meet each other, with now and
// then a far index.
// Loads as Read File makes them: memory reserved, then rows in ascending
// order, each in pieces from one column, with other writes now and then in
// between and loads over earlier ones.
TEST(CellStore, RowsAppendedInPiecesMatchAPlainMap) {
  std::mt19937 rng(4711);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  CellStore store;
  Cells model;
  for (int load = 0; load < 40; ++load) {
    const int first = pick(3) == 0 ? pick(600) : 1;
    const int lines = pick(4) == 0 ? pick(3000) : pick(300);
    const int col = pick(5) == 0 ? pick(4) : 1;
    // Enough, too little or far too much memory reserved; sometimes none.
    const std::uint64_t bytes = std::uint64_t(pick(4)) << 20;
    if (pick(6) != 0) store.ReserveForAppend(first + lines, bytes);
    for (int row = first; row < first + lines; ++row) {
      if (pick(8) == 0) {
        // A batch of rows, as short lines go: one run each from `col`, some
        // empty, over block boundaries now and then, each where it lies in
        // a buffer with line ends between; its last row may go on in pieces.
        const int count = std::min(first + lines - row, 1 + pick(pick(4) == 0 ? 700 : 40));
        std::string buffer;
        std::vector<std::pair<std::size_t, std::size_t>> places;
        for (int i = 0; i < count; ++i) {
          const std::size_t start = buffer.size();
          if (pick(5) != 0)
            for (int n = 1 + pick(pick(10) == 0 ? 300 : 4); n > 0; --n)
              buffer += static_cast<char>(pick(256));
          places.emplace_back(start, buffer.size() - start);
          buffer += pick(4) == 0 ? "\r\n" : "\n";
        }
        // Bytes to spare after the rows, as a reader's buffer has them.
        buffer.append(CellStore::ReadPastBytes, '\xAA');
        std::vector<std::string_view> rows;
        std::size_t longest = 0;
        for (const auto& [start, length] : places) {
          rows.push_back(std::string_view(buffer).substr(start, length));
          longest = std::max(longest, length);
        }
        // Half the batches tell the store what a reader's batch tells it:
        // the bytes to spare, and a length no row exceeds (or the longest).
        if (pick(2) == 0) {
          const std::size_t bound = pick(2) == 0 ? longest : longest + std::size_t(pick(300));
          store.AppendRows(col, row, rows, {.readPast = pick(3) != 0, .longest = bound});
        } else {
          store.AppendRows(col, row, rows);
        }
        for (int i = 0; i < count; ++i)
          for (std::size_t k = 0; k < rows[std::size_t(i)].size(); ++k)
            model[{row + i, col + int(k)}] = std::string(1, rows[std::size_t(i)][k]);
        row += count - 1;
        const int length = int(rows.back().size());
        if (length > 0 && pick(3) == 0) {
          const std::string more(std::size_t(1 + pick(50)), 'm');
          store.SetRun(col + length, row, more);
          for (std::size_t i = 0; i < more.size(); ++i) model[{row, col + length + int(i)}] = "m";
        }
        continue;
      }
      if (pick(4) == 0) continue;  // an empty line
      // Now and then a row from another column, or a gap between pieces.
      int at = pick(40) == 0 ? col + 1 + pick(3) : col;
      for (int piece = 1 + pick(3); piece > 0; --piece) {
        if (pick(30) == 0) at += 1 + pick(3);
        std::string run(std::size_t(1 + (pick(30) == 0 ? pick(3000) : pick(120))), 'x');
        for (char& c : run) c = static_cast<char>(pick(256));
        store.SetRun(at, row, run);
        for (std::size_t i = 0; i < run.size(); ++i)
          model[{row, at + int(i)}] = std::string(1, run[i]);
        at += int(run.size());
      }
      if (pick(200) == 0) {  // another write in the middle of the load
        const int c = pick(200), r = first + pick(lines + 1);
        const std::string v = pick(3) == 0 ? "long" : std::string(1, char('a' + pick(26)));
        store.Set(c, r, v);
        model[{r, c}] = v;
      }
      if (pick(500) == 0) {
        auto it = model.find({row, col});
        ASSERT_EQ(store.Get(col, row), it == model.end() ? "" : it->second);
      }
    }
    store.ReserveForAppend(0, 0);
    ASSERT_EQ(Walk(store), model) << "load " << load;
    // The next load clears its area first, as Read File does.
    const int row0 = pick(300), row1 = row0 + pick(2000), col1 = pick(2) == 0 ? 200 : 5000;
    store.ClearRect(1, row0, col1, row1);
    for (int row = row0; row <= row1; ++row)
      model.erase(model.lower_bound({row, 1}), model.upper_bound({row, col1}));
  }
  ASSERT_EQ(Walk(store), model);
}

// A batch of rows that a store refuses changes nothing.
TEST(CellStore, ARefusedBatchOfRowsSetsNothing) {
  using Rows = std::vector<std::string_view>;
  CellStore store;
  store.ReserveForAppend(10, 100);
  store.AppendRows(1, 1, Rows{"a", "b"});
  const struct {
    const char* name;
    int firstRow;
    Rows rows;
  } cases[] = {
      {"a negative first row", -1, {"", "ab"}},
      {"rows past the last", CellStore::MaxIndex, {"ab", "cd"}},
      {"rows far past the last", INT_MAX, {"", "ab"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(store.AppendRows(1, c.firstRow, c.rows), std::out_of_range);
    EXPECT_EQ(Walk(store), (Cells{{{1, 1}, "a"}, {{2, 1}, "b"}}));
  }
  // The rows go on after a refusal as before it.
  store.AppendRows(1, 3, Rows{"", "cd"});
  store.ReserveForAppend(0, 0);
  EXPECT_EQ(Walk(store), (Cells{{{1, 1}, "a"}, {{2, 1}, "b"}, {{4, 1}, "c"}, {{4, 2}, "d"}}));
}

// What appended rows cost: their bytes and about two bytes a row, also for a
// line that comes in many pieces, and for rows that come in batches.
TEST(CellStore, AppendedRowsCostTheirBytes) {
  struct Case {
    const char* name;
    int rows;
    int length;
    int pieces;
    double bytesPerRow;  // the most a row may cost beyond its cells
  } cases[] = {
      {"short lines", 300000, 2, 1, 3.0},
      {"wide lines", 20000, 99, 1, 3.0},
      {"one line in pieces", 1, 8 << 20, 128, 0.0},
      {"short lines in batches", 300000, 2, 0, 3.0},
  };
  for (const auto& c : cases) {
    CellStore store;
    const std::uint64_t cells = std::uint64_t(c.rows) * std::uint64_t(c.length);
    store.ReserveForAppend(c.rows, cells);
    if (c.pieces == 0) {  // batches of 1,000 rows
      const std::string line(std::size_t(c.length), 'p');
      const std::vector<std::string_view> rows(1000, line);
      for (int row = 1; row <= c.rows; row += 1000) store.AppendRows(1, row, rows);
    } else {
      const std::string piece(std::size_t(c.length / c.pieces), 'p');
      for (int row = 1; row <= c.rows; ++row)
        for (int i = 0; i < c.pieces; ++i) store.SetRun(1 + i * int(piece.size()), row, piece);
    }
    store.ReserveForAppend(0, 0);
    EXPECT_LE(store.MemoryUsage(), cells + c.bytesPerRow * c.rows + (64 << 10)) << c.name;
    EXPECT_EQ(store.Get(c.length, c.rows), "p") << c.name;
    EXPECT_EQ(store.Get(c.length + 1, c.rows), "") << c.name;
  }
}

// The blocks of a load live in its arena, their end offsets too: rows
// appended in batches, as Read File appends short lines, and one by one,
// make no allocation per block of rows.
TEST(CellStore, AppendedRowsMakeNoAllocationPerBlock) {
  constexpr int kRows = 400000;  // over 1,500 blocks of rows, 1.2 MB: an arena
  for (bool batched : {true, false}) {
    SCOPED_TRACE(batched ? "in batches" : "one by one");
    CellStore store;
    store.ReserveForAppend(kRows, std::uint64_t{kRows} * 3);
    const std::vector<std::string_view> rows(1000, "abc");
    const long before = allocations;
    for (int row = 1; row <= kRows; row += batched ? 1000 : 1) {
      if (batched)
        store.AppendRows(1, row, rows);
      else
        store.SetRun(1, row, "abc");
    }
    EXPECT_EQ(allocations - before, 0);
    store.ReserveForAppend(0, 0);
    EXPECT_EQ(store.Get(3, kRows), "c");
    EXPECT_EQ(store.Get(4, kRows), "");
    // A change in a block that lives in the arena works as ever.
    store.Set(2, 5, "long");
    store.ClearRect(1, 7, 2, 7);
    EXPECT_EQ(Walk(store, 5, 7), (Cells{{{5, 1}, "a"},
                                        {{5, 2}, "long"},
                                        {{5, 3}, "c"},
                                        {{6, 1}, "a"},
                                        {{6, 2}, "b"},
                                        {{6, 3}, "c"},
                                        {{7, 3}, "c"}}));
  }
}

TEST(CellStore, RandomOperationsMatchAPlainMap) {
  std::mt19937 rng(20240611);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto index = [&](int window) { return pick(50) == 0 ? pick(5000000) : pick(window); };
  auto randomString = [&]() -> std::string {
    int kind = pick(10);
    if (kind == 0) return "";
    if (kind == 1)
      return std::string(static_cast<std::size_t>(2 + pick(20)), static_cast<char>(pick(256)));
    return std::string(1, static_cast<char>(pick(256)));
  };

  CellStore store;
  Cells model;
  auto setModel = [&](int col, int row, const std::string& s) {
    if (s.empty())
      model.erase({row, col});
    else
      model[{row, col}] = s;
  };

  int nextCol = 0, nextRow = 0;  // the cell after the last one written
  for (int step = 0; step < 60000; ++step) {
    int op = pick(100);
    if (op < 20) {  // the next cell along the row, as reading a file writes them
      std::string s = pick(8) == 0 ? randomString() : std::string(1, static_cast<char>(pick(256)));
      store.Set(nextCol, nextRow, s);
      setModel(nextCol, nextRow, s);
      ++nextCol;
    } else if (op < 45) {
      int col = index(300), row = pick(3) == 0 ? index(700) : index(40);
      std::string s = randomString();
      store.Set(col, row, s);
      setModel(col, row, s);
      nextCol = col + 1;
      nextRow = row;
    } else if (op < 53) {  // cells of one to twenty bytes and empty ones, as a UTF-8 line's
      int col = index(300), row = pick(3) == 0 ? index(700) : index(40);
      std::vector<std::uint32_t> lengths;
      std::string bytes;
      const int n = pick(4) == 0 ? pick(1500) : pick(30);
      for (int i = 0; i < n; ++i) {
        const int k = pick(10);
        const std::uint32_t length = k < 3 ? 1 : k < 8 ? 2 + pick(3) : k < 9 ? 0 : 5 + pick(16);
        lengths.push_back(length);
        std::string cell;
        for (std::uint32_t b = 0; b < length; ++b) cell += static_cast<char>(pick(256));
        setModel(col + i, row, cell);
        bytes += cell;
      }
      store.SetCells(col, row, bytes, lengths);
      nextCol = col + n;
      nextRow = row;
    } else if (op < 60) {
      int col = index(300), row = index(40);
      std::string bytes;
      int n = pick(4) == 0 ? pick(2000) : pick(30);
      for (int i = 0; i < n; ++i) bytes += static_cast<char>(pick(256));
      store.SetRun(col, row, bytes);
      for (int i = 0; i < n; ++i)
        setModel(col + i, row, bytes.substr(static_cast<std::size_t>(i), 1));
      nextCol = col + n;
      nextRow = row;
    } else if (op < 63) {
      int col0 = index(300), row0 = index(40);
      int col1 = col0 + pick(pick(10) == 0 ? 100000 : 40);
      int row1 = row0 + pick(pick(10) == 0 ? 1000 : 10);
      store.ClearRect(col0, row0, col1, row1);
      for (int row = row0; row <= row1; ++row)
        model.erase(model.lower_bound({row, col0}), model.upper_bound({row, col1}));
    } else {
      int col = index(300), row = pick(3) == 0 ? index(700) : index(40);
      auto it = model.find({row, col});
      std::string expected = it == model.end() ? "" : it->second;
      ASSERT_EQ(store.Get(col, row), expected) << "step " << step;
      ASSERT_EQ(store.IsEmpty(col, row), expected.empty()) << "step " << step;
    }
    if (step % 5000 == 4999) {
      ASSERT_EQ(Walk(store), model) << "step " << step;
      std::vector<int> rows;
      store.ForEachUsedRow(5, 300, [&](int row) { rows.push_back(row); });
      ASSERT_EQ(rows, OneByteRows(model, 5, 300));
      std::size_t longCells = 0;
      for (const auto& [key, s] : model) longCells += s.size() > 1;
      ASSERT_EQ(store.LongCellCount(), longCells);
      // A row's cells in a range of columns, in order.
      for (int k = 0; k < 50; ++k) {
        const int row = pick(3) == 0 ? index(700) : index(40);
        const int col0 = pick(300), col1 = col0 + pick(400);
        Cells seen, wanted;
        int last = -1;
        store.ForEachCell(row, col0, col1, [&](int col, std::string_view cell) {
          EXPECT_GT(col, last);
          last = col;
          seen[{row, col}] = std::string(cell);
        });
        wanted.insert(model.lower_bound({row, col0}), model.upper_bound({row, col1}));
        ASSERT_EQ(seen, wanted) << "step " << step << ", row " << row;
      }
    }
  }
}

// A UTF-8 line laid out in cells (two-byte letters, a space between words,
// CJK with the empty second cell of each wide character) costs half a byte
// a cell beyond its bytes, and reads back cell by cell.
TEST(CellStore, CellsOfSeveralBytesCostHalfAByteBeyondTheirBytes) {
  CellStore store;
  const std::string cyrillic = "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 ";  // "Москва "
  const std::string cjk = "\xE6\x9D\xB1\xE4\xBA\xAC";                                // 東京
  std::string line;
  std::vector<std::uint32_t> lengths;
  for (int k = 0; k < 8; ++k) {
    line += cyrillic;
    lengths.insert(lengths.end(), {2, 2, 2, 2, 2, 2, 1});
    line += cjk;
    lengths.insert(lengths.end(), {3, 0, 3, 0});
  }
  const int rows = 20000;
  for (int row = 1; row <= rows; ++row) store.SetCells(1, row, line, lengths);
  const double perRow = double(store.MemoryUsage()) / rows;
  EXPECT_LT(perRow, line.size() + lengths.size() / 2.0 + 16) << "bytes a row";
  EXPECT_EQ(store.Get(1, 7), "\xD0\x9C");
  EXPECT_EQ(store.Get(7, 7), " ");
  EXPECT_EQ(store.Get(8, 7), "\xE6\x9D\xB1");
  EXPECT_TRUE(store.IsEmpty(9, 7));
  EXPECT_EQ(store.Get(10, 7), "\xE4\xBA\xAC");
  EXPECT_EQ(store.LongCellCount(), std::size_t(rows) * 8 * 8);
  // Writing one cell of such a row keeps the others.
  store.Set(2, 7, "x");
  EXPECT_EQ(store.Get(1, 7), "\xD0\x9C");
  EXPECT_EQ(store.Get(2, 7), "x");
  EXPECT_EQ(store.Get(8, 7), "\xE6\x9D\xB1");
  store.Set(1, 8, "");
  EXPECT_EQ(store.Get(1, 6), "\xD0\x9C");
  EXPECT_EQ(store.Get(3, 7), "\xD1\x81");
  EXPECT_TRUE(store.IsEmpty(1, 8));
  EXPECT_EQ(store.Get(2, 8), "\xD0\xBE");
  EXPECT_THROW(store.SetCells(1, 1, "abc", std::vector<std::uint32_t>{1, 1}),
               std::invalid_argument);
}

// A huge line comes in pieces, each right of the one before: the row grows in
// place, and reads back whole; a write in between ends that.
TEST(CellStore, CellsOfARowInPiecesMakeOneRow) {
  CellStore store;
  const std::string piece = "\xD0\x96 \xE4\xB8\xAD";  // Ж, space, 中 in two cells
  const std::vector<std::uint32_t> lengths = {2, 1, 3, 0};
  for (int k = 0; k < 3000; ++k) store.SetCells(1 + 4 * k, 5, piece, lengths);
  store.Set(0, 9, "x");
  store.SetCells(1 + 4 * 3000, 5, piece, lengths);  // after another write: still right
  for (int k : {0, 1, 1500, 2999, 3000}) {
    EXPECT_EQ(store.Get(1 + 4 * k, 5), "\xD0\x96") << k;
    EXPECT_EQ(store.Get(2 + 4 * k, 5), " ") << k;
    EXPECT_EQ(store.Get(3 + 4 * k, 5), "\xE4\xB8\xAD") << k;
    EXPECT_TRUE(store.IsEmpty(4 + 4 * k, 5)) << k;
  }
  EXPECT_EQ(store.LongCellCount(), 2u * 3001);
  std::size_t cells = 0;
  store.ForEachCell(5, 0, CellStore::MaxIndex, [&](int, std::string_view) { ++cells; });
  EXPECT_EQ(cells, 3u * 3001);
}

// Everything the store holds, read back through its walkers. Runs of
// one-byte cells may touch: a laid-out row keeps its one-byte cells in runs
// of their own and among cells of several bytes.
Cells WalkLaidOut(const CellStore& store) {
  Cells cells;
  std::set<int> rows;
  store.ForEachUsedRow(0, CellStore::MaxIndex, [&](int row) {
    rows.insert(row);
    int lastEnd = -1;
    store.ForEachRun(row, [&](int col, std::string_view bytes) {
      EXPECT_GE(col, lastEnd) << "runs must be ascending, row " << row;
      lastEnd = col + static_cast<int>(bytes.size());
      for (std::size_t i = 0; i < bytes.size(); ++i)
        cells[{row, col + static_cast<int>(i)}] = std::string(1, bytes[i]);
    });
  });
  store.ForEachLongCell([&](int col, int row, std::string_view s) {
    EXPECT_GT(s.size(), 1u);
    rows.insert(row);
    EXPECT_TRUE(cells.emplace(std::make_pair(row, col), std::string(s)).second);
  });
  Cells inOrder;
  for (int row : rows)
    store.ForEachCell(row, 0, CellStore::MaxIndex, [&](int col, std::string_view s) {
      EXPECT_TRUE(inOrder.emplace(std::make_pair(row, col), std::string(s)).second);
    });
  EXPECT_EQ(inOrder, cells) << "each cell in order, and by its kind";
  return cells;
}

// The cells SetCells(col, row, bytes, lengths) leaves in a plain map.
void SetCellsInModel(Cells& model, int col, int row, std::string_view bytes,
                     const std::vector<std::uint32_t>& lengths) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    const std::pair<int, int> key{row, col + static_cast<int>(i)};
    if (lengths[i] == 0)
      model.erase(key);
    else
      model[key] = std::string(bytes.substr(at, lengths[i]));
    at += lengths[i];
  }
}

// Cells of the given lengths, each of bytes that differ from its
// neighbours'.
std::string CellBytes(const std::vector<std::uint32_t>& lengths, int seed) {
  std::string bytes;
  for (std::size_t i = 0; i < lengths.size(); ++i)
    for (std::uint32_t b = 0; b < lengths[i]; ++b)
      bytes += static_cast<char>((lengths[i] == 1 ? 'a' : 0x80) + (seed + i * 7 + b) % 26);
  return bytes;
}

// Lengths from pieces: {count, length} for count cells of that length.
std::vector<std::uint32_t> Lengths(std::initializer_list<std::pair<int, std::uint32_t>> pieces) {
  std::vector<std::uint32_t> lengths;
  for (const auto& [count, length] : pieces) lengths.insert(lengths.end(), count, length);
  return lengths;
}

// Laid-out cells where their row's encoding changes from one kind of run to
// another: one-byte cells that join the cells of several bytes around them
// or go apart, cells of four bytes, of fifteen or more, empty cells inside
// and at the ends, and a run that reaches the longest a run may be. Each
// reads back as Set of each cell makes it: into a fresh row from column 0
// or further on, over a row that holds cells, and in two pieces of a row.
TEST(CellStore, LaidOutCellsAtTheEdgesOfTheirRuns) {
  const std::vector<std::pair<const char*, std::vector<std::uint32_t>>> cases = {
      {"seven one-byte cells inside", Lengths({{3, 2}, {7, 1}, {3, 2}})},
      {"eight one-byte cells inside", Lengths({{3, 2}, {8, 1}, {3, 2}})},
      {"nine one-byte cells inside", Lengths({{3, 2}, {9, 1}, {2, 3}})},
      {"eight one-byte cells first and last", Lengths({{8, 1}, {2, 2}, {8, 1}})},
      {"one-byte cells after an empty cell", Lengths({{2, 2}, {1, 0}, {8, 1}, {1, 2}})},
      {"a four-byte character between", Lengths({{3, 2}, {1, 4}, {3, 2}})},
      {"four-byte characters between one-byte cells", Lengths({{8, 1}, {1, 4}, {8, 1}, {1, 4}})},
      {"a wide character at the end", Lengths({{4, 2}, {1, 3}, {1, 0}})},
      {"wide characters only", Lengths({{1, 3}, {1, 0}, {1, 3}, {1, 0}, {1, 3}, {1, 0}})},
      {"one-byte cells then a wide character", Lengths({{10, 1}, {1, 3}, {1, 0}})},
      {"two empty cells inside", Lengths({{2, 2}, {2, 0}, {2, 2}})},
      {"empty cells first", Lengths({{2, 0}, {1, 2}, {1, 0}, {1, 3}})},
      {"cells of fifteen bytes and more", Lengths({{1, 2}, {1, 15}, {1, 14}, {1, 300}, {8, 1}})},
      {"a long cell after one-byte cells", Lengths({{8, 1}, {1, 20}, {2, 0}, {1, 1}})},
      {"the longest run, then one-byte cells", Lengths({{1020, 2}, {8, 1}, {4, 2}})},
      {"one-byte cells across the longest run", Lengths({{1018, 2}, {9, 1}, {4, 2}})},
      {"one-byte cells ending the longest run", Lengths({{1016, 2}, {8, 1}, {4, 2}})},
      {"wide characters past the longest run", Lengths({{700, 3}, {700, 0}})},
      {"an empty cell at the longest run's end", Lengths({{1023, 2}, {1, 0}, {5, 2}})},
  };
  for (const auto& [name, lengths] : cases) {
    SCOPED_TRACE(name);
    const std::string bytes = CellBytes(lengths, 3);
    const int n = static_cast<int>(lengths.size());
    for (int col : {0, 1, 13}) {
      CellStore store;
      Cells model;
      store.SetCells(col, 4, bytes, lengths);  // a row of its own
      SetCellsInModel(model, col, 4, bytes, lengths);
      store.SetRun(0, 5, "row");  // over a row that holds cells
      for (int i = 0; i < 3; ++i) model[{5, i}] = std::string(1, "row"[i]);
      store.SetCells(col, 5, bytes, lengths);
      SetCellsInModel(model, col, 5, bytes, lengths);
      // In two pieces, the second right after the first or further on.
      for (int row : {6, 7}) {
        for (std::size_t cut : {std::size_t{1}, lengths.size() / 2, lengths.size() - 1}) {
          const int r = row + 10 * static_cast<int>(cut % 7);
          std::size_t split = 0;
          for (std::size_t i = 0; i < cut; ++i) split += lengths[i];
          const std::vector<std::uint32_t> first(lengths.begin(), lengths.begin() + cut);
          const std::vector<std::uint32_t> second(lengths.begin() + cut, lengths.end());
          const int next = col + static_cast<int>(cut) + (row == 7 ? 5 : 0);
          store.SetCells(col, r, std::string_view(bytes).substr(0, split), first);
          store.SetCells(next, r, std::string_view(bytes).substr(split), second);
          SetCellsInModel(model, col, r, std::string_view(bytes).substr(0, split), first);
          SetCellsInModel(model, next, r, std::string_view(bytes).substr(split), second);
        }
      }
      ASSERT_EQ(WalkLaidOut(store), model) << "from column " << col;
      for (int row : {4, 5}) {
        for (int c = 0; c < col + n + 2; ++c) {
          auto it = model.find({row, c});
          ASSERT_EQ(store.Get(c, row), it == model.end() ? "" : it->second)
              << "column " << c << ", row " << row;
        }
        Cells seen;
        store.ForEachCell(row, col + n / 3, col + n, [&](int c, std::string_view cell) {
          seen[{row, c}] = std::string(cell);
        });
        ASSERT_EQ(seen,
                  Cells(model.lower_bound({row, col + n / 3}), model.upper_bound({row, col + n})));
      }
    }
  }
}

// Loads of laid-out lines as Read File makes them in UTF-8: memory
// reserved (enough, too little, none), rows set in ascending order, some
// in pieces, some of one-byte cells alone, with other writes now and then
// in between and loads over earlier ones.
TEST(CellStore, LaidOutLoadsMatchAPlainMap) {
  std::mt19937 rng(1905);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto randomLengths = [&](int n) {
    std::vector<std::uint32_t> lengths;
    while (static_cast<int>(lengths.size()) < n) {
      const int k = pick(12);
      if (k < 4) {
        lengths.insert(lengths.end(), static_cast<std::size_t>(1 + pick(12)), 1);
      } else if (k < 8) {
        lengths.push_back(2);
      } else if (k < 10) {
        lengths.insert(lengths.end(), {3, 0});
      } else if (k < 11) {
        lengths.push_back(4);
      } else {
        lengths.push_back(pick(3) == 0 ? 15 + static_cast<std::uint32_t>(pick(40)) : 0);
      }
    }
    return lengths;
  };
  CellStore store;
  Cells model;
  for (int load = 0; load < 12; ++load) {
    const int first = pick(3) == 0 ? pick(600) : 1;
    const int lines = 200 + pick(3000);
    const std::uint64_t bytes = std::uint64_t(pick(4)) << 20;
    if (pick(5) != 0) store.ReserveForAppend(first + lines, bytes);
    for (int row = first; row < first + lines; ++row) {
      if (pick(6) == 0) continue;  // an empty line
      if (pick(5) == 0) {          // a line of one-byte cells
        const std::string run(std::size_t(1 + pick(200)), static_cast<char>('a' + pick(26)));
        store.SetRun(1, row, run);
        for (std::size_t i = 0; i < run.size(); ++i) model[{row, 1 + int(i)}] = run.substr(i, 1);
        continue;
      }
      int at = 1;
      for (int piece = pick(8) == 0 ? 2 + pick(3) : 1; piece > 0; --piece) {
        const std::vector<std::uint32_t> lengths =
            randomLengths(pick(10) == 0 ? 1 + pick(3000) : 1 + pick(120));
        const std::string cells = CellBytes(lengths, pick(26));
        store.SetCells(at, row, cells, lengths);
        SetCellsInModel(model, at, row, cells, lengths);
        at += static_cast<int>(lengths.size()) + (pick(10) == 0 ? pick(4) : 0);
      }
      if (pick(100) == 0) {  // another write in the middle of the load
        const int c = pick(200), r = first + pick(lines);
        const std::string v = pick(3) == 0 ? "\xC3\xA9" : pick(2) == 0 ? "" : "v";
        store.Set(c, r, v);
        if (v.empty())
          model.erase({r, c});
        else
          model[{r, c}] = v;
      }
      if (pick(300) == 0) {
        const int c = pick(150), r = first + pick(row - first + 1);
        auto it = model.find({r, c});
        ASSERT_EQ(store.Get(c, r), it == model.end() ? "" : it->second) << c << ", " << r;
      }
    }
    store.ReserveForAppend(0, 0);
    ASSERT_EQ(WalkLaidOut(store), model) << "load " << load;
    std::size_t longCells = 0;
    for (const auto& [key, s] : model) longCells += s.size() > 1;
    ASSERT_EQ(store.LongCellCount(), longCells) << "load " << load;
    // The next load clears its area first, as Read File does.
    const int row0 = pick(300), row1 = row0 + pick(2000), col1 = pick(2) == 0 ? 60 : 5000;
    store.ClearRect(1, row0, col1, row1);
    for (int row = row0; row <= row1; ++row)
      model.erase(model.lower_bound({row, 1}), model.upper_bound({row, col1}));
  }
  ASSERT_EQ(WalkLaidOut(store), model);
}

}  // namespace
