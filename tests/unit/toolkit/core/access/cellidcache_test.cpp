/*
 * Tests a bounded map from a column and row to an id, where 0 means no entry from Find and nothing
 * dropped from Insert. Ids that leave the cache are handed back to the caller, so the tests check
 * both what stays and what comes out.
 */
#include "toolkit/core/access/cellidcache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Lets the lists from Clear and RemoveOutside be compared whatever order they come in.
std::vector<unsigned> Sorted(std::vector<unsigned> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(CellIdCache, FindsWhatItKeeps) {
  CellIdCache cache(8);
  EXPECT_EQ(cache.Find(0, 0), 0u);
  EXPECT_EQ(cache.Insert(1, 2, 100), 0u);
  EXPECT_EQ(cache.Insert(2, 1, 101), 0u);
  EXPECT_EQ(cache.Find(1, 2), 100u);
  EXPECT_EQ(cache.Find(2, 1), 101u);
  EXPECT_EQ(cache.Find(1, 1), 0u);
  EXPECT_EQ(cache.Size(), 2u);
}

TEST(CellIdCache, LargestIndexesDoNotCollide) {
  CellIdCache cache(8);
  // This is 2^27 - 4, so a key packing column and row into too few bits would mix up these cells.
  const int big = 134217724;
  cache.Insert(big, 0, 1);
  cache.Insert(0, big, 2);
  cache.Insert(big, big, 3);
  EXPECT_EQ(cache.Find(big, 0), 1u);
  EXPECT_EQ(cache.Find(0, big), 2u);
  EXPECT_EQ(cache.Find(big, big), 3u);
}

TEST(CellIdCache, DropsTheLeastRecentlyUsed) {
  CellIdCache cache(3);
  cache.Insert(0, 0, 10);
  cache.Insert(1, 0, 11);
  cache.Insert(2, 0, 12);
  EXPECT_EQ(cache.Find(0, 0), 10u);        // (1, 0) is now the oldest
  EXPECT_EQ(cache.Insert(3, 0, 13), 11u);  // and goes
  EXPECT_EQ(cache.Find(1, 0), 0u);
  // The earlier Find made (0, 0) newer than (2, 0), so 12 goes although 10 was inserted first.
  EXPECT_EQ(cache.Insert(4, 0, 14), 12u);
  EXPECT_EQ(cache.Size(), 3u);
  EXPECT_EQ(Sorted(cache.Clear()), (std::vector<unsigned>{10, 13, 14}));
  EXPECT_EQ(cache.Size(), 0u);
  EXPECT_EQ(cache.Find(0, 0), 0u);
}

TEST(CellIdCache, StaysWithinItsCapacity) {
  CellIdCache cache(16);
  std::vector<unsigned> dropped;
  // The row is i, so no key repeats and each insert after the sixteenth drops one id.
  for (int i = 0; i < 1000; ++i)
    if (unsigned d = cache.Insert(i % 37, i, 1000 + i)) dropped.push_back(d);
  EXPECT_EQ(cache.Size(), 16u);
  EXPECT_EQ(dropped.size(), 1000u - 16u);
  EXPECT_EQ(dropped.front(), 1000u);  // the first in is the first out
  EXPECT_EQ(cache.Find(999 % 37, 999), 1999u);
}

TEST(CellIdCache, RemoveOutsideKeepsTheCellsInsideTheCounts) {
  CellIdCache cache(16);
  cache.Insert(0, 0, 1);
  cache.Insert(4, 0, 2);  // column 4: outside 4 columns
  cache.Insert(0, 3, 3);  // row 3: outside 3 rows
  cache.Insert(3, 2, 4);
  EXPECT_EQ(Sorted(cache.RemoveOutside(4, 3)), (std::vector<unsigned>{2, 3}));
  EXPECT_EQ(cache.Size(), 2u);
  EXPECT_EQ(cache.Find(0, 0), 1u);
  EXPECT_EQ(cache.Find(3, 2), 4u);
  EXPECT_EQ(cache.Find(4, 0), 0u);
  // What was removed can be kept again, and the room it left is used.
  cache.Insert(4, 0, 5);
  EXPECT_EQ(cache.Find(4, 0), 5u);
}

}  // namespace
