/*
 * Checks how AxisLayout places cells of given sizes along one axis in a room of so many pixels.
 * Each test fills a SizeArray, builds a layout on it, gives the room, scrolls or refreshes, and
 * then asks which cells show, where they start and which cell a pixel hits. The layout keeps
 * looking at the array it was built on, so later changes to the sizes reach it and the array must
 * outlive it. The expected numbers follow from adding up sizes by hand.
 */
#include "toolkit/core/grid/axislayout.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "toolkit/core/grid/gridlimits.h"

namespace {

// Sizes set one by one on an array of that many cells.
void SetSizes(SizeArray& sizes, std::initializer_list<int> list) {
  // The count comes first, so that every index set below exists and no cell keeps the array's
  // starting size.
  sizes.SetCount(int(list.size()));
  int i = 0;
  for (int s : list) sizes.Set(i++, s);
}

struct ViewCase {
  const char* name;
  std::initializer_list<int> sizes;
  int room, scrollTo;
  // lastVisible counts a cell cut by the edge, lastFull does not and is first - 1 when no cell is
  // whole. fullEnd is the pixel where the whole cells end. page is the number of whole cells, but
  // at least 1.
  int first, maxFirst, lastVisible, lastFull, fullEnd, page;
};

TEST(AxisLayout, WhatShowsInTheRoom) {
  const ViewCase cases[] = {
      {"all fit", {10, 20, 30}, 100, 0, 0, 0, 2, 2, 60, 3},
      {"the last cut by the edge", {10, 20, 30, 40}, 50, 0, 0, 3, 2, 1, 30, 2},
      {"a cell ending on the edge is whole", {10, 20, 20}, 50, 0, 0, 0, 2, 2, 50, 3},
      {"scrolled to the end", {10, 20, 30, 40}, 50, 3, 3, 3, 3, 3, 40, 1},
      {"scrolled past the end is cut to it", {10, 20, 30, 40}, 50, 9, 3, 3, 3, 3, 40, 1},
      {"scrolled before the start is cut to it", {10, 20, 30, 40}, 50, -4, 0, 3, 2, 1, 30, 2},
      {"the furthest first cell still shows the last whole",
       {30, 30, 10, 10},
       50,
       0,
       0,
       1,
       1,
       0,
       30,
       1},
      {"a cell larger than the room shows cut, none whole", {100, 10}, 50, 0, 0, 1, 0, -1, 0, 1},
      {"a last cell larger than the room is its own furthest", {10, 100}, 50, 1, 1, 1, 1, 0, 0, 1},
      {"negative sizes take no room", {-5, 20, -1, 20}, 40, 0, 0, 0, 3, 3, 40, 4},
      {"zero sizes take no room", {0, 0, 20}, 20, 0, 0, 0, 2, 2, 20, 3},
      {"no room shows nothing", {10, 10}, 0, 0, 0, 1, -1, -1, 0, 1},
  };
  for (const ViewCase& c : cases) {
    SizeArray sizes(64);
    SetSizes(sizes, c.sizes);
    AxisLayout a(sizes);
    a.SetRoom(c.room);
    // The room is set before this, because the furthest first cell depends on it: sizes 10, 20,
    // 30, 40 in a room of 50 cut a scroll to 9 down to 3.
    a.ScrollTo(c.scrollTo);
    EXPECT_EQ(a.First(), c.first) << c.name;
    EXPECT_EQ(a.MaxFirst(), c.maxFirst) << c.name;
    EXPECT_EQ(a.LastVisible(), c.lastVisible) << c.name;
    EXPECT_EQ(a.LastFull(), c.lastFull) << c.name;
    EXPECT_EQ(a.FullEnd(), c.fullEnd) << c.name;
    EXPECT_EQ(a.Page(), c.page) << c.name;
  }
}

TEST(AxisLayout, RoomChangesKeepTheFirstCellUntilRefresh) {
  SizeArray sizes(10, 100);
  AxisLayout a(sizes);
  a.SetRoom(100);
  EXPECT_TRUE(a.ScrollTo(90));
  EXPECT_FALSE(a.ScrollTo(90));
  // A larger room tried on the way (without a scroll bar, say) loses no
  // scroll position as long as the room is settled before the refresh.
  a.SetRoom(200);
  // 200 pixels hold 20 cells of 10, so the limit is 100 - 20 = 80 at once, while the first cell
  // stays at 90 until a refresh.
  EXPECT_EQ(a.MaxFirst(), 80);
  a.SetRoom(100);
  a.Refresh();
  EXPECT_EQ(a.First(), 90);
  a.SetRoom(200);
  a.Refresh();
  EXPECT_EQ(a.First(), 80);
  EXPECT_EQ(a.LastFull(), 99);
  // Sizes changed behind its back count at the next refresh.
  sizes.SetCount(50);
  a.SetRoom(200);
  a.Refresh();
  // 50 cells less the 20 that fit.
  EXPECT_EQ(a.First(), 30);
  EXPECT_EQ(a.LastVisible(), 49);
}

TEST(AxisLayout, CellsAtPixelsAndWhereTheyStart) {
  SizeArray sizes(64);
  SetSizes(sizes, {10, 20, 0, 30, 40});
  AxisLayout a(sizes);
  a.SetRoom(50);
  a.Refresh();
  struct Case {
    int p, index;
  } cases[] = {
      {-1, AxisLayout::Before},
      {0, 0},
      {9, 0},
      {10, 1},
      {29, 1},
      {30, 3},  // the empty cell 2 is under no pixel
      {49, 3},
      {59, 3},  // the cut cell reaches on past the room
      {60, AxisLayout::Past},
  };
  for (const Case& c : cases) EXPECT_EQ(a.IndexAt(c.p), c.index) << "pixel " << c.p;
  EXPECT_EQ(a.Start(0), 0);
  EXPECT_EQ(a.Start(3), 30);
  EXPECT_EQ(a.SizeOf(2), 0);
  EXPECT_TRUE(a.Shows(3));
  EXPECT_FALSE(a.Shows(4));
  EXPECT_TRUE(a.ShowsAny(3, 9));
  EXPECT_FALSE(a.ShowsAny(4, 9));
  a.ScrollTo(1);
  EXPECT_EQ(a.IndexAt(0), 1);
  EXPECT_FALSE(a.ShowsAny(0, 0));
  // Starts count from the first cell shown: without cell 0, cells 1 and 2 take 20 + 0 pixels.
  EXPECT_EQ(a.Start(3), 20);
}

TEST(AxisLayout, FirstCellToShowAnother) {
  SizeArray sizes(64);
  SetSizes(sizes, {10, 20, 30, 40, 10, 100});
  // The answer comes from adding sizes backwards from index while they fit in 50: for cell 2, 30 +
  // 20 fits and 10 more does not, so cell 1 is first.
  struct Case {
    const char* name;
    int first, index, expected;
  } cases[] = {
      {"already whole", 0, 1, 0},
      {"before the view: it becomes the first", 3, 1, 1},
      {"cut at the edge: as few steps as show it whole", 0, 2, 1},
      {"beyond the view, alone in the room", 0, 3, 3},
      {"beyond the view, with one before it", 0, 4, 3},
      {"larger than the room: it becomes the first", 0, 5, 5},
  };
  for (const Case& c : cases) {
    AxisLayout a(sizes);
    a.SetRoom(50);
    a.ScrollTo(c.first);
    EXPECT_EQ(a.FirstToShow(c.index), c.expected) << c.name;
  }
}

TEST(AxisLayout, DragTargetsAndSteps) {
  SizeArray sizes(10, 100);
  AxisLayout a(sizes);
  a.SetRoom(55);  // cells 20..24 whole, 25 cut
  a.ScrollTo(20);
  ASSERT_EQ(a.LastFull(), 24);
  ASSERT_EQ(a.FullEnd(), 50);
  struct Case {
    const char* name;
    // target is the cell under the pixel, or one at the edge of the view; step is the anchor moved
    // by at most one cell, and unmoved over a whole cell.
    int p, anchor, target, step;
  } cases[] = {
      {"on a cell", 15, 30, 21, 30},
      {"on the cut cell: it is the target, the timer moves on", 52, 22, 25, 23},
      {"before the view: the first cell", -5, 22, 20, 21},
      {"before the view, the anchor beyond already", -5, 12, 12, 11},
      {"past the view: the last whole cell", 60, 22, 24, 23},
      {"past the view, the anchor beyond already", 60, 40, 40, 41},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(a.DragTarget(c.p, c.anchor), c.target) << c.name;
    EXPECT_EQ(a.DragStep(c.p, c.anchor), c.step) << c.name;
  }
  // The timer stops at the ends of the grid.
  EXPECT_EQ(a.DragStep(-1, 0), 0);
  EXPECT_EQ(a.DragStep(60, 99), 99);
}

TEST(AxisLayout, TheLargestCountWalksOnlyTheCellsInView) {
  SizeArray sizes(24, GridMaxCount);
  AxisLayout a(sizes);
  a.SetRoom(1000);  // 41 cells of 24 whole
  EXPECT_EQ(a.MaxFirst(), GridMaxCount - 41);
  a.ScrollTo(GridMaxCount);
  EXPECT_EQ(a.First(), GridMaxCount - 41);
  EXPECT_EQ(a.LastFull(), GridMaxCount - 1);
  EXPECT_EQ(a.FirstToShow(5), 5);
  EXPECT_EQ(a.IndexAt(999), AxisLayout::Past);
  // The 41 whole cells end at pixel 41 * 24 = 984, so 983 is the last pixel with a cell under it.
  EXPECT_EQ(a.IndexAt(983), GridMaxCount - 1);
  // Sizes so large that their sum overflows an int.
  sizes.Fill(0, 4, 2000000000);
  a.ScrollTo(0);
  EXPECT_EQ(a.LastVisible(), 0);
  EXPECT_EQ(a.LastFull(), -1);
  EXPECT_EQ(a.IndexAt(1999999999), 0);
  EXPECT_EQ(a.FirstToShow(3), 3);
}

}  // namespace
