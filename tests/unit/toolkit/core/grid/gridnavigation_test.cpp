/*
 * Checks which cell becomes current and where the view goes after a key or a wheel turn. For keys,
 * Check passes a GridPosition, a key and its modifiers to Navigate and compares the returned
 * GridMove with one built by Move, Scroll or ScrollAndMove. Wheel input takes two steps, tested
 * apart: TakeWheelNotches turns angles into whole notches and carries the rest in a variable of
 * the caller, and WheelMove turns notches into a move.
 */
#include "toolkit/core/grid/gridnavigation.h"

#include <gtest/gtest.h>

#include <vector>

#include "toolkit/core/grid/gridlimits.h"

namespace {

constexpr GridModifiers None{}, Shift{.shift = true}, Ctrl{.ctrl = true},
    CtrlShift{.shift = true, .ctrl = true};

// Handled and moves are set even where the cell stays put: Up in row 0 expects Move(0, 0), not an
// empty GridMove. The empty one is expected for keys the grid leaves alone, such as Ctrl+Tab.
GridMove Move(int col, int row, bool keep = false) {
  return {.handled = true, .moves = true, .col = col, .row = row, .keepAnchor = keep};
}
GridMove Scroll(int left, int top) {
  return {.handled = true, .scrolls = true, .leftCol = left, .topRow = top};
}
GridMove ScrollAndMove(int left, int top, int col, int row, bool keep = false) {
  GridMove m = Move(col, row, keep);
  m.scrolls = true;
  m.leftCol = left;
  m.topRow = top;
  return m;
}

struct KeyCase {
  const char* name;
  GridKey key;
  GridModifiers mods;
  GridMove expected;
};

void Check(const GridPosition& at, const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases) EXPECT_EQ(Navigate(at, c.key, c.mods), c.expected) << c.name;
}

// 100 columns, 1000 rows; the current cell (10, 50) in a view from (5, 40)
// of 8 whole columns and 20 whole rows.
constexpr GridPosition Middle{100, 1000, 10, 50, 5, 40, 8, 20};

// A page is the number of whole rows or columns in the view. Cell and view shift by the same
// amount, but each is held inside the grid on its own. Page Down gives top 40 + 20 = 60 and row 50
// + 20 = 70. Ctrl+Left gives column 10 - 8 = 2, while left 5 - 8 = -3 stops at 0. Ctrl+Page Down
// stays in the view: 40 + 20 - 1 = 59.
TEST(GridNavigation, KeysInTheMiddleOfTheGrid) {
  Check(
      Middle,
      {
          {"Up", GridKey::Up, None, Move(10, 49)},
          {"Down", GridKey::Down, None, Move(10, 51)},
          {"Left", GridKey::Left, None, Move(9, 50)},
          {"Right", GridKey::Right, None, Move(11, 50)},
          {"Shift+Up keeps the anchor", GridKey::Up, Shift, Move(10, 49, true)},
          {"Shift+Right keeps the anchor", GridKey::Right, Shift, Move(11, 50, true)},
          {"Page Up: a page, the view along", GridKey::PageUp, None, ScrollAndMove(5, 20, 10, 30)},
          {"Page Down: a page, the view along", GridKey::PageDown, None,
           ScrollAndMove(5, 60, 10, 70)},
          {"Shift+Page Down", GridKey::PageDown, Shift, ScrollAndMove(5, 60, 10, 70, true)},
          {"Ctrl+Page Up: the top row of the view", GridKey::PageUp, Ctrl, Move(10, 40)},
          {"Ctrl+Page Down: the bottom whole row", GridKey::PageDown, Ctrl, Move(10, 59)},
          {"Home: the start of the row", GridKey::Home, None, Move(0, 50)},
          {"End: the end of the row", GridKey::End, None, Move(99, 50)},
          {"Ctrl+Home: the first cell", GridKey::Home, Ctrl, Move(0, 0)},
          {"Ctrl+End: the last cell", GridKey::End, Ctrl, Move(99, 999)},
          {"Ctrl+Shift+End", GridKey::End, CtrlShift, Move(99, 999, true)},
          {"Ctrl+Up scrolls a row, the cell stays", GridKey::Up, Ctrl, Scroll(5, 39)},
          {"Ctrl+Down scrolls a row, the cell stays", GridKey::Down, Ctrl, Scroll(5, 41)},
          {"Ctrl+Left: a page of columns", GridKey::Left, Ctrl, ScrollAndMove(0, 40, 2, 50)},
          {"Ctrl+Right: a page of columns", GridKey::Right, Ctrl, ScrollAndMove(13, 40, 18, 50)},
          {"Tab", GridKey::Tab, None, Move(11, 50)},
          {"Shift+Tab", GridKey::Tab, Shift, Move(9, 50)},
          {"Backtab", GridKey::Backtab, None, Move(9, 50)},
          {"Shift+Backtab", GridKey::Backtab, Shift, Move(9, 50)},
          {"Ctrl+Tab is not the grid's", GridKey::Tab, Ctrl, GridMove{}},
          {"Ctrl+Shift+Tab is not the grid's", GridKey::Backtab, CtrlShift, GridMove{}},
      });
}

TEST(GridNavigation, KeysAtTheEdgesStopOrWrap) {
  const GridPosition first{100, 1000, 0, 0, 0, 0, 8, 20};
  Check(first,
        {
            {"Up at the top", GridKey::Up, None, Move(0, 0)},
            {"Left at the left", GridKey::Left, None, Move(0, 0)},
            {"Page Up at the top", GridKey::PageUp, None, ScrollAndMove(0, 0, 0, 0)},
            {"Ctrl+Up at the top", GridKey::Up, Ctrl, Scroll(0, 0)},
            {"Shift+Tab from the first cell to the last", GridKey::Tab, Shift, Move(99, 999)},
        });
  // The start of the view is held to the last index, not to the last full page: Page Down takes
  // top 980 + 20 = 1000 back to 999, and Ctrl+Right takes left 92 + 8 = 100 back to 99.
  const GridPosition last{100, 1000, 99, 999, 92, 980, 8, 20};
  Check(last,
        {
            {"Down at the bottom", GridKey::Down, None, Move(99, 999)},
            {"Right at the right", GridKey::Right, None, Move(99, 999)},
            {"Page Down at the bottom", GridKey::PageDown, None, ScrollAndMove(92, 999, 99, 999)},
            {"Ctrl+Right at the right", GridKey::Right, Ctrl, ScrollAndMove(99, 980, 99, 999)},
            {"Tab from the last cell to the first", GridKey::Tab, None, Move(0, 0)},
        });
  Check({100, 1000, 99, 5, 92, 0, 8, 20},
        {{"Tab from the end of a row", GridKey::Tab, None, Move(0, 6)}});
  Check({100, 1000, 0, 5, 0, 0, 8, 20},
        {{"Shift+Tab from the start of a row", GridKey::Tab, Shift, Move(99, 4)}});
  Check({1, 1, 0, 0, 0, 0, 1, 1},
        {{"Tab in a grid of one cell", GridKey::Tab, None, Move(0, 0)},
         {"Page Down in a grid of one cell", GridKey::PageDown, None, ScrollAndMove(0, 0, 0, 0)}});
  // No overflow at the largest count.
  const int end = GridMaxCount - 1;
  // The view starts at the last index and a page is GridMaxCount long, so adding them plainly
  // gives 2 * GridMaxCount - 1, which must come back to end.
  Check({GridMaxCount, GridMaxCount, end, end, end, end, GridMaxCount, GridMaxCount},
        {{"Page Down at the largest count", GridKey::PageDown, None,
          ScrollAndMove(end, end, end, end)},
         {"Ctrl+Page Down at the largest count", GridKey::PageDown, Ctrl, Move(end, end)},
         {"Ctrl+Right at the largest count", GridKey::Right, Ctrl,
          ScrollAndMove(end, end, end, end)}});
}

// Positive notches go up. Both ends clamp: 50 - 80 = -30 becomes row 0, and 50 + 5000 = 5050
// becomes row 999.
TEST(GridNavigation, WheelMovesRowsAndTheAnchorFollows) {
  EXPECT_EQ(WheelMove(Middle, 1), Move(10, 49));
  EXPECT_EQ(WheelMove(Middle, -3), Move(10, 53));
  EXPECT_EQ(WheelMove(Middle, 80), Move(10, 0));
  EXPECT_EQ(WheelMove(Middle, -5000), Move(10, 999));
}

// An angle of 120 makes a notch. With 100, 100, 40 the sum 200 gives one notch and leaves 80, then
// 80 + 40 = 120 gives another. With 100, -100, -20 the change of direction drops the pending 100,
// so -100 - 20 = -120 gives -1; had it been kept, the sum would end at -20 without a notch.
TEST(GridNavigation, WheelAnglesAddUpToNotches) {
  struct Case {
    const char* name;
    std::vector<int> angles;
    std::vector<int> notches;
  } cases[] = {
      {"one notch", {120}, {1}},
      {"one notch back", {-120}, {-1}},
      {"two notches at once", {240}, {2}},
      {"halves add up", {60, 60}, {0, 1}},
      {"quarters back add up", {-30, -30, -30, -30}, {0, 0, 0, -1}},
      {"the rest is kept", {100, 100, 40}, {0, 1, 1}},
      {"a turn the other way drops what was pending", {100, -100, -20}, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    // Starts at zero for each case and lives across its calls, since the unused part of an angle
    // is kept here.
    int pending = 0;
    std::vector<int> notches;
    for (int angle : c.angles) notches.push_back(TakeWheelNotches(pending, angle));
    EXPECT_EQ(notches, c.notches) << c.name;
  }
}

}  // namespace
