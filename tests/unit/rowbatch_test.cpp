#include "commands/core/rowbatch.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string_view> RowsOf(const RowBatch& batch) {
  auto rows = batch.Rows();
  return {rows.begin(), rows.end()};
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
  EXPECT_EQ(batch.Rows()[0].data(), buffer.data()) << "the batch holds where a row lies";
  EXPECT_EQ(batch.Rows()[2].data(), buffer.data() + 6);
  EXPECT_FALSE(batch.EndsWithOpenRow());

  // A row begun goes with the batch; the next batch starts from it.
  ASSERT_TRUE(batch.Add(text.substr(27, 1)));
  EXPECT_TRUE(batch.EndsWithOpenRow());
  EXPECT_EQ(RowsOf(batch), (std::vector<std::string_view>{"ab", "", std::string(20, 'd'), "e"}));
  batch.Clear();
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
