#include "commands/core/rowbatch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<std::uint32_t> EndsOf(RowBatch& batch) {
  auto ends = batch.Ends();
  return {ends.begin(), ends.end()};
}

TEST(RowBatch, RowsInPiecesAndEmptyRows) {
  RowBatch batch(5);
  batch.EndRow();  // an empty row first is left out: the batch starts after it
  EXPECT_TRUE(batch.Empty());
  EXPECT_EQ(batch.FirstRow(), 6);
  ASSERT_TRUE(batch.Add("ab"));
  ASSERT_TRUE(batch.Add("c"));
  batch.EndRow();
  batch.EndRow();  // an empty row inside is kept
  ASSERT_TRUE(batch.Add(std::string(20, 'd')));
  batch.EndRow();
  EXPECT_EQ(batch.Bytes(), "abc" + std::string(20, 'd'));
  EXPECT_EQ(EndsOf(batch), (std::vector<std::uint32_t>{3, 3, 23}));
  EXPECT_FALSE(batch.EndsWithOpenRow());

  // A row begun goes with the batch; the next batch starts from it.
  ASSERT_TRUE(batch.Add("e"));
  EXPECT_TRUE(batch.EndsWithOpenRow());
  EXPECT_EQ(EndsOf(batch), (std::vector<std::uint32_t>{3, 3, 23, 24}));
  batch.Clear();
  EXPECT_TRUE(batch.Empty());
  EXPECT_EQ(batch.FirstRow(), 9);
  batch.EndRow();  // the end of that row, whose rest went elsewhere
  EXPECT_EQ(batch.FirstRow(), 10);
  EXPECT_TRUE(EndsOf(batch).empty());
}

TEST(RowBatch, FullByRowsOrBytes) {
  RowBatch rows(1);
  for (std::size_t i = 0; i < RowBatch::RowCapacity; ++i) {
    EXPECT_FALSE(rows.Full());
    ASSERT_TRUE(rows.Add("x"));
    rows.EndRow();
  }
  EXPECT_TRUE(rows.Full());

  RowBatch bytes(1);
  ASSERT_TRUE(bytes.Add(std::string(RowBatch::ByteCapacity - 1, 'y')));
  EXPECT_FALSE(bytes.Add("zz")) << "a piece that does not fit is not taken";
  EXPECT_EQ(bytes.Bytes().size(), RowBatch::ByteCapacity - 1);
  EXPECT_TRUE(bytes.Add("z"));
  EXPECT_EQ(bytes.Bytes().back(), 'z');
}

}  // namespace
