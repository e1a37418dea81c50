#include "commands/core/rowbatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string_view> RowsOf(const RowBatch& batch) {
  auto rows = batch.Rows();
  return {rows.begin(), rows.end()};
}

// Longest() and Shortest() are those of the rows ended.
void ExpectLengths(const RowBatch& batch, std::size_t longest, std::size_t shortest) {
  EXPECT_EQ(batch.Longest(), longest);
  EXPECT_EQ(batch.Shortest(), shortest);
}

TEST(RowBatch, RowsWhereTheyLieAndEmptyRows) {
  const std::string buffer = "ab\ncd\n" + std::string(20, 'd') + "\ne\n";
  const std::string_view text(buffer);
  RowBatch batch(5);
  batch.EndRow();  // an empty row first is left out: the batch starts after it
  EXPECT_TRUE(batch.Empty());
  EXPECT_EQ(batch.FirstRow(), 6);
  ASSERT_TRUE(batch.Add(text.substr(0, 2)));
  EXPECT_FALSE(batch.Add(text.substr(3, 2))) << "a second piece of a row is not taken";
  batch.EndRow();
  batch.EndRow();  // an empty row inside is kept
  ASSERT_TRUE(batch.Add(text.substr(6, 20)));
  batch.EndRow();
  EXPECT_EQ(RowsOf(batch), (std::vector<std::string_view>{"ab", "", std::string(20, 'd')}));
  ExpectLengths(batch, 20, 0);
  EXPECT_EQ(batch.Rows()[0].data(), buffer.data()) << "the batch holds where a row lies";
  EXPECT_EQ(batch.Rows()[2].data(), buffer.data() + 6);
  EXPECT_FALSE(batch.EndsWithOpenRow());

  // A row begun goes with the batch; the next batch starts from it.
  ASSERT_TRUE(batch.Add(text.substr(27, 1)));
  EXPECT_TRUE(batch.EndsWithOpenRow());
  EXPECT_EQ(RowsOf(batch), (std::vector<std::string_view>{"ab", "", std::string(20, 'd'), "e"}));
  ExpectLengths(batch, 20, 0);  // not the row being gathered
  batch.Clear();
  ExpectLengths(batch, 0, SIZE_MAX);
  EXPECT_TRUE(batch.Empty());
  EXPECT_EQ(batch.FirstRow(), 9);
  batch.EndRow();  // the end of that row, whose rest went elsewhere
  EXPECT_EQ(batch.FirstRow(), 10);
  EXPECT_TRUE(RowsOf(batch).empty());
  batch.EndEmptyRows(3);  // empty rows in bulk, left out as well
  EXPECT_TRUE(batch.Empty());
  EXPECT_EQ(batch.FirstRow(), 13);
  ASSERT_TRUE(batch.Add(text.substr(3, 2)));
  batch.EndRow();
  EXPECT_EQ(RowsOf(batch), (std::vector<std::string_view>{"cd"}));
  ExpectLengths(batch, 2, 2);
}

TEST(RowBatch, FullByRows) {
  RowBatch rows(1);
  for (std::size_t i = 0; i < RowBatch::RowCapacity; ++i) {
    EXPECT_FALSE(rows.Full());
    ASSERT_TRUE(rows.Add("x"));
    rows.EndRow();
  }
  EXPECT_TRUE(rows.Full());
  EXPECT_EQ(rows.Rows().size(), RowBatch::RowCapacity);
}

}  // namespace

namespace {

TEST(RowBatch, RowsOfOneBlockAtOnce) {
  // "ab\n\ncde\n" from byte 2 of a 64-byte block at 64, then an empty
  // row, a row of a byte: line ends at 66, 67, 71, 72, 74.
  std::string buffer(128, '.');
  const std::string text = "ab\n\ncde\n\nf\n";
  buffer.replace(64, text.size(), text);
  const std::uint64_t ends = (1u << 2) | (1u << 3) | (1u << 7) | (1u << 8) | (1u << 10);
  struct Case {
    const char* name;
    std::size_t start;  // where the first row begins
    bool gathered;      // the batch has a row already
    std::size_t longest;
    int ended;
    int firstRow;
    std::vector<std::string_view> rows;
  } cases[] = {
      {"all taken", 64, true, 3, 5, 1, {"x", "ab", "", "cde", "", "f"}},
      {"a first row begun in the block before",
       62,
       true,
       4,
       5,
       1,
       {"x", "..ab", "", "cde", "", "f"}},
      {"a row longer than the longest: none taken", 64, true, 2, 0, 1, {"x"}},
      {"empty rows first are left out", 66, false, 3, 5, 3, {"cde", "", "f"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RowBatch batch(1);
    if (c.gathered) {
      ASSERT_TRUE(batch.Add("x"));
      batch.EndRow();
    }
    EXPECT_EQ(batch.AddRows(buffer.data(), c.start, 64, ends, c.longest), c.ended);
    EXPECT_EQ(batch.FirstRow(), c.firstRow);
    EXPECT_EQ(RowsOf(batch), c.rows);
    std::size_t longest = 0, shortest = SIZE_MAX;
    for (const std::string_view row : c.rows) {
      longest = std::max(longest, row.size());
      shortest = std::min(shortest, row.size());
    }
    ExpectLengths(batch, longest, shortest);
  }
  RowBatch open(1);
  ASSERT_TRUE(open.Add("x"));
  EXPECT_EQ(open.AddRows(buffer.data(), 64, 64, ends, 3), 0) << "a row being gathered has a piece";
  EXPECT_EQ(RowsOf(open), (std::vector<std::string_view>{"x"}));
}

}  // namespace
