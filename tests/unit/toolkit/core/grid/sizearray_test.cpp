/*
 * Checks an array of sizes that behaves like a vector of ints with a default value, yet stays
 * small in memory while long stretches hold the same size. Set and Fill report whether a value
 * changed, Sum covers a half-open range, and SetCount cuts or extends the end. The last test
 * drives a SizeArray and a std::vector through the same random steps and compares the results as
 * it goes.
 */
#include "toolkit/core/grid/sizearray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

TEST(SizeArray, DefaultsAndSet) {
  SizeArray sizes(24, 10);
  EXPECT_EQ(sizes.DefaultSize(), 24);
  EXPECT_EQ(sizes.Count(), 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(sizes.Get(i), 24);
  EXPECT_FALSE(sizes.Set(3, 24));  // the value already there
  EXPECT_TRUE(sizes.Set(3, 17));
  EXPECT_FALSE(sizes.Set(3, 17));
  EXPECT_EQ(sizes.Get(3), 17);
  EXPECT_EQ(sizes.Get(2), 24);
  EXPECT_EQ(sizes.Get(4), 24);
  EXPECT_EQ(sizes.Sum(0, 10), 9 * 24 + 17);
  EXPECT_TRUE(sizes.Set(3, 24));
  EXPECT_EQ(sizes.Sum(0, 10), 240);

  SizeArray empty(64);
  EXPECT_EQ(empty.Count(), 0);
  EXPECT_EQ(empty.Sum(0, 0), 0);
}

TEST(SizeArray, ShrinkDropsSizesAndGrowthBringsTheDefault) {
  SizeArray sizes(64, 10000);
  sizes.Set(5, 1);
  sizes.Set(5000, 2);
  sizes.Set(5002, 5);  // cut off, in the same block as the last index kept
  sizes.Set(9000, 3);
  sizes.Set(9999, 4);
  // Keeps the indices 0 to 5000. The sizes at 5002, 9000 and 9999 must be forgotten, not just
  // hidden, or growing to 20000 would bring them back in place of 64.
  sizes.SetCount(5001);
  EXPECT_EQ(sizes.Count(), 5001);
  EXPECT_EQ(sizes.Get(5), 1);
  EXPECT_EQ(sizes.Get(5000), 2);
  EXPECT_THROW(sizes.Get(5001), std::out_of_range);
  sizes.SetCount(20000);
  EXPECT_EQ(sizes.Get(5), 1);
  EXPECT_EQ(sizes.Get(5000), 2);
  EXPECT_EQ(sizes.Get(5002), 64);
  EXPECT_EQ(sizes.Get(9000), 64);
  EXPECT_EQ(sizes.Get(9999), 64);
  EXPECT_EQ(sizes.Get(19999), 64);
  EXPECT_EQ(sizes.Sum(0, 20000), 20000LL * 64 - 63 - 62);
  sizes.SetCount(0);
  sizes.SetCount(6);
  EXPECT_EQ(sizes.Get(5), 64);
}

TEST(SizeArray, FillAndSumOverLargeCounts) {
  // Times 24 this is 3221225400, beyond a 32-bit int, so Sum has to add in 64 bits.
  const int count = 134217725;
  SizeArray sizes(24, count);
  EXPECT_EQ(sizes.Get(count - 1), 24);
  EXPECT_EQ(sizes.Sum(0, count), std::int64_t{count} * 24);
  EXPECT_LT(sizes.MemoryUsage(), std::size_t{1} << 20) << "uniform sizes must cost next to nothing";

  EXPECT_TRUE(sizes.Fill(100, 10000000, 13));
  EXPECT_FALSE(sizes.Fill(200, 9000000, 13));
  EXPECT_EQ(sizes.Get(99), 24);
  EXPECT_EQ(sizes.Get(100), 13);
  EXPECT_EQ(sizes.Get(9999999), 13);
  EXPECT_EQ(sizes.Get(10000000), 24);
  // The fill runs from 100 up to but not including 10000000, so it covers 9999900 entries, each 24
  // - 13 = 11 smaller.
  EXPECT_EQ(sizes.Sum(0, count), std::int64_t{count} * 24 - std::int64_t{9999900} * 11);
  EXPECT_EQ(sizes.Sum(50, 150), 50 * 24 + 50 * 13);
  EXPECT_TRUE(sizes.Fill(0, count, 24));
  EXPECT_EQ(sizes.Sum(0, count), std::int64_t{count} * 24);
  EXPECT_FALSE(sizes.Fill(5, 5, 1));
  EXPECT_LT(sizes.MemoryUsage(), std::size_t{1} << 20);
}

// A million ints of 4 bytes stored plainly would take about 4 MB, so staying under 1 MiB means
// equal sizes must share storage even when they are set singly.
TEST(SizeArray, SizesSetOneByOneInOrderCostLittle) {
  SizeArray sizes(24, 1000000);
  for (int i = 0; i < 1000000; ++i) sizes.Set(i, 15);
  EXPECT_EQ(sizes.Sum(0, 1000000), 15000000);
  EXPECT_EQ(sizes.Get(999999), 15);
  EXPECT_LT(sizes.MemoryUsage(), std::size_t{1} << 20);
}

TEST(SizeArray, BadIndicesThrow) {
  SizeArray sizes(10, 5);
  EXPECT_THROW(sizes.Get(-1), std::out_of_range);
  EXPECT_THROW(sizes.Get(5), std::out_of_range);
  EXPECT_THROW(sizes.Set(5, 1), std::out_of_range);
  EXPECT_THROW(sizes.Set(-1, 1), std::out_of_range);
  EXPECT_THROW(sizes.Sum(0, 6), std::out_of_range);
  EXPECT_THROW(sizes.Fill(-1, 2, 1), std::out_of_range);
  EXPECT_THROW(sizes.SetCount(-1), std::out_of_range);
  EXPECT_EQ(sizes.Count(), 5);
}

// Random operations against a std::vector, with a fixed seed.
TEST(SizeArray, RandomOperationsMatchAVector) {
  std::mt19937 rng(7);
  // The standard fixes the output of std::mt19937, so a plain remainder repeats the same steps
  // with each library. n must be above 0, hence the n > 0 guards and the + 1 in the range picks.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  SizeArray sizes(24, 3000);
  std::vector<int> model(3000, 24);
  for (int step = 0; step < 20000; ++step) {
    int op = pick(100);
    int n = static_cast<int>(model.size());
    // With an empty array this branch is skipped, and the step becomes a Fill over the range 0 to
    // 0, which must report no change.
    if (op < 50 && n > 0) {
      int i = pick(n), v = pick(4) == 0 ? 24 : pick(40) - 5;
      bool changed = model[static_cast<std::size_t>(i)] != v;
      model[static_cast<std::size_t>(i)] = v;
      ASSERT_EQ(sizes.Set(i, v), changed);
    } else if (op < 60) {
      int from = pick(n + 1), to = from + pick(n - from + 1), v = pick(3) + 23;
      bool changed = false;
      for (int i = from; i < to; ++i) {
        changed |= model[static_cast<std::size_t>(i)] != v;
        model[static_cast<std::size_t>(i)] = v;
      }
      ASSERT_EQ(sizes.Fill(from, to, v), changed);
    } else if (op < 63) {
      int count = pick(20000);
      model.resize(static_cast<std::size_t>(count), 24);
      sizes.SetCount(count);
    } else if (op < 80 && n > 0) {
      int i = pick(n);
      ASSERT_EQ(sizes.Get(i), model[static_cast<std::size_t>(i)]);
    } else {
      int from = pick(n + 1), to = from + pick(n - from + 1);
      ASSERT_EQ(sizes.Sum(from, to),
                std::accumulate(model.begin() + from, model.begin() + to, std::int64_t{0}));
    }
    ASSERT_EQ(sizes.Count(), static_cast<int>(model.size()));
  }
}

}  // namespace
