// The current cell, the anchor and the selection of TStringGrid as the mouse,
// the keys and the wheel move them, driven by real input events.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <string>
#include <vector>

#include "tests/ui/support/boxrecorder.h"
#include "tests/ui/support/uitest.h"
#include "toolkit/grid/tstringgrid.h"
#include "toolkit/shell/tapplication.h"

namespace {

struct Cell {
  int col, row;
};

class GridSelection : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(ShowGridAlone(grid)); }

  QPoint At(int col, int row) {
    const QRect r = grid.CellRect(col, row);
    EXPECT_FALSE(r.isEmpty()) << "cell " << col << "," << row << " is not visible";
    return r.center();
  }
  void Click(int col, int row, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, mods, At(col, row));
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(&grid, key, mods); }
  void Wheel(int delta) {
    const QPoint pos = At(grid.Col(), grid.Row());
    QWheelEvent event(pos, grid.viewport()->mapToGlobal(pos), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.viewport(), &event);
  }
  // A wheel turn over `pos` of `target`.
  static void WheelOver(QWidget* target, QPoint pos, QPoint angle) {
    QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
  }
  void ExpectCurrentAndAnchor(Cell current, Cell anchor) {
    EXPECT_EQ(grid.Col(), current.col);
    EXPECT_EQ(grid.Row(), current.row);
    EXPECT_EQ(grid.AnchorCol(), anchor.col);
    EXPECT_EQ(grid.AnchorRow(), anchor.row);
  }

  TStringGrid grid;
};

TEST_F(GridSelection, StartState) {
  EXPECT_EQ(grid.ColCount(), 20);
  EXPECT_EQ(grid.RowCount(), 20);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(grid.ColWidths(i), 64);
    EXPECT_EQ(grid.RowHeights(i), 24);
  }
  ExpectCurrentAndAnchor({0, 0}, {0, 0});
  EXPECT_EQ(grid.Selection(), (TGridRect{0, 0, 0, 0}));
  EXPECT_EQ(grid.LeftCol(), 0);
  EXPECT_EQ(grid.TopRow(), 0);
  EXPECT_EQ(grid.CellRect(0, 0), QRect(0, 0, 64, 24));
  EXPECT_EQ(grid.CellRect(1, 2), QRect(64, 48, 64, 24));
  for (int r = 0; r < 20; ++r)
    for (int c = 0; c < 20; ++c) ASSERT_EQ(grid.Cells(c, r), "");
  // 20 columns of 64 and 20 rows of 24 overflow 688 by 434: both bars show.
  EXPECT_TRUE(grid.horizontalScrollBar()->isVisible());
  EXPECT_TRUE(grid.verticalScrollBar()->isVisible());
}

TEST_F(GridSelection, DragKeepsTheCurrentCellWhereItBegan) {
  QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, At(5, 7));
  QTest::mouseMove(grid.viewport(), At(4, 5));
  QTest::mouseMove(grid.viewport(), At(2, 3));
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, At(2, 3));
  ExpectCurrentAndAnchor({5, 7}, {2, 3});
  EXPECT_EQ(grid.Selection(), (TGridRect{2, 3, 5, 7}));
}

TEST_F(GridSelection, ClickSetsCurrentAndAnchorShiftClickOnlyTheAnchor) {
  Click(2, 2);
  ExpectCurrentAndAnchor({2, 2}, {2, 2});
  Click(4, 6, Qt::ShiftModifier);
  ExpectCurrentAndAnchor({2, 2}, {4, 6});
  EXPECT_EQ(grid.Selection(), (TGridRect{2, 2, 4, 6}));
  Click(1, 0);
  EXPECT_EQ(grid.Selection(), (TGridRect{1, 0, 1, 0}));
}

TEST_F(GridSelection, ShiftRightTwiceGrowsTheBlock) {
  Click(1, 1);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  ExpectCurrentAndAnchor({3, 1}, {1, 1});
  EXPECT_EQ(grid.Selection(), (TGridRect{1, 1, 3, 1}));
  // Without Shift the anchor follows again.
  Key(Qt::Key_Left);
  ExpectCurrentAndAnchor({2, 1}, {2, 1});
}

TEST_F(GridSelection, MovementKeys) {
  const int page = grid.VisibleRowCount();
  ASSERT_GT(page, 1);
  struct Case {
    const char* name;
    Cell from;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    Cell current;
    bool anchorStays;
  };
  const Qt::KeyboardModifiers none, shift(Qt::ShiftModifier), ctrl(Qt::ControlModifier),
      ctrlShift(Qt::ControlModifier | Qt::ShiftModifier);
  const std::vector<Case> cases = {
      {"Right", {5, 5}, Qt::Key_Right, none, {6, 5}, false},
      {"Left", {5, 5}, Qt::Key_Left, none, {4, 5}, false},
      {"Up", {5, 5}, Qt::Key_Up, none, {5, 4}, false},
      {"Down", {5, 5}, Qt::Key_Down, none, {5, 6}, false},
      {"Left at the edge", {0, 5}, Qt::Key_Left, none, {0, 5}, false},
      {"Up at the edge", {5, 0}, Qt::Key_Up, none, {5, 0}, false},
      {"Right at the edge", {19, 5}, Qt::Key_Right, none, {19, 5}, false},
      {"Down at the edge", {5, 19}, Qt::Key_Down, none, {5, 19}, false},
      {"Shift+Down", {5, 5}, Qt::Key_Down, shift, {5, 6}, true},
      {"Shift+Up", {5, 5}, Qt::Key_Up, shift, {5, 4}, true},
      {"Shift+Left", {5, 5}, Qt::Key_Left, shift, {4, 5}, true},
      {"Home", {5, 5}, Qt::Key_Home, none, {0, 5}, false},
      {"End", {5, 5}, Qt::Key_End, none, {19, 5}, false},
      {"Shift+Home", {5, 5}, Qt::Key_Home, shift, {0, 5}, true},
      {"Shift+End", {5, 5}, Qt::Key_End, shift, {19, 5}, true},
      {"Ctrl+Home", {5, 5}, Qt::Key_Home, ctrl, {0, 0}, false},
      {"Ctrl+End", {5, 5}, Qt::Key_End, ctrl, {19, 19}, false},
      {"Ctrl+Shift+Home", {5, 5}, Qt::Key_Home, ctrlShift, {0, 0}, true},
      {"Ctrl+Shift+End", {5, 5}, Qt::Key_End, ctrlShift, {19, 19}, true},
      {"PageDown", {5, 2}, Qt::Key_PageDown, none, {5, 2 + page}, false},
      {"Shift+PageDown", {5, 2}, Qt::Key_PageDown, shift, {5, 2 + page}, true},
      {"PageDown near the end", {5, 18}, Qt::Key_PageDown, none, {5, 19}, false},
      {"PageUp near the start", {5, 3}, Qt::Key_PageUp, none, {5, 0}, false},
      {"Shift+PageUp", {5, 3}, Qt::Key_PageUp, shift, {5, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid.SetCurrentCell(c.from.col, c.from.row);
    Key(c.key, c.mods);
    ExpectCurrentAndAnchor(c.current, c.anchorStays ? c.from : c.current);
    // The view follows the current cell.
    const QRect r = grid.CellRect(c.current.col, c.current.row);
    EXPECT_EQ(r.size(), QSize(64, 24));
  }
}

TEST_F(GridSelection, PageUpFromTheBottomMovesOnePage) {
  grid.SetCurrentCell(3, 19);
  const int top = grid.TopRow();
  const int page = grid.VisibleRowCount();
  Key(Qt::Key_PageUp);
  EXPECT_EQ(grid.Row(), 19 - page);
  EXPECT_EQ(grid.TopRow(), std::max(0, top - page));
}

// Ctrl with the vertical keys moves the view or jumps within it; Ctrl with
// Left and Right moves a page of columns.
TEST_F(GridSelection, CtrlKeysMoveWithinTheView) {
  grid.SetRowCount(100);
  grid.SetColCount(100);
  grid.SetCurrentCell(4, 40);
  const int top = grid.TopRow();
  Key(Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(grid.TopRow(), top - 1);
  Key(Qt::Key_Down, Qt::ControlModifier);
  Key(Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(grid.TopRow(), top + 1);
  ExpectCurrentAndAnchor({4, 40}, {4, 40});
  Key(Qt::Key_PageUp, Qt::ControlModifier);
  ExpectCurrentAndAnchor({4, grid.TopRow()}, {4, grid.TopRow()});
  Key(Qt::Key_PageDown, Qt::ControlModifier | Qt::ShiftModifier);
  const int bottom = grid.TopRow() + grid.VisibleRowCount() - 1;
  ExpectCurrentAndAnchor({4, bottom}, {4, grid.TopRow()});
  const int page = grid.VisibleColCount();
  Key(Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(grid.Col(), 4 + page);
  EXPECT_FALSE(grid.CellRect(4 + page, bottom).isEmpty());
  Key(Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(grid.Col(), 4);
}

TEST_F(GridSelection, TabWrapsAlongTheRows) {
  struct Case {
    Cell from;
    bool back;
    Cell to;
  };
  const std::vector<Case> cases = {
      {{19, 19}, false, {0, 0}}, {{0, 0}, true, {19, 19}}, {{19, 3}, false, {0, 4}},
      {{0, 4}, true, {19, 3}},   {{3, 4}, false, {4, 4}},  {{3, 4}, true, {2, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from.col) + "," + std::to_string(c.from.row) +
                 (c.back ? " Shift+Tab" : " Tab"));
    grid.SetCurrentCell(c.from.col, c.from.row);
    Key(Qt::Key_Right, Qt::ShiftModifier);  // a wider selection, which Tab collapses
    grid.SetCurrentCell(c.from.col, c.from.row);
    if (c.back)
      Key(Qt::Key_Backtab, Qt::ShiftModifier);
    else
      Key(Qt::Key_Tab);
    ExpectCurrentAndAnchor(c.to, c.to);
    EXPECT_TRUE(grid.hasFocus());
  }
}

// A grid with another control beside it in one window, for focus tests.
struct GridBesideEdit {
  QWidget window;
  TStringGrid* grid = new TStringGrid;
  QLineEdit* edit = new QLineEdit;

  GridBesideEdit() {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    layout->addWidget(edit);
    window.resize(688, 480);
  }
  bool ShowActive() {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
  }
};

TEST(GridFocus, TabStaysInTheGridBesideOtherControls) {
  GridBesideEdit w;
  TStringGrid* grid = w.grid;
  ASSERT_TRUE(w.ShowActive());
  grid->setFocus();
  ASSERT_TRUE(WaitUntil([&] { return grid->hasFocus(); }));
  QTest::keyClick(grid, Qt::Key_Tab);
  QTest::keyClick(grid, Qt::Key_Tab);
  EXPECT_TRUE(grid->hasFocus());
  EXPECT_EQ(grid->Col(), 2);
  QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(grid->hasFocus());
  EXPECT_EQ(grid->Col(), 1);
}

TEST_F(GridSelection, TypingChangesNoCell) {
  grid.SetCells(2, 2, "a");
  grid.SetCells(3, 2, "xy");
  grid.SetCurrentCell(2, 2);
  const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys = {
      {Qt::Key_A, {}},      {Qt::Key_Z, Qt::ShiftModifier},
      {Qt::Key_F2, {}},     {Qt::Key_Return, {}},
      {Qt::Key_Enter, {}},  {Qt::Key_Space, {}},
      {Qt::Key_Delete, {}}, {Qt::Key_Backspace, {}},
      {Qt::Key_Escape, {}}, {Qt::Key_1, {}},
  };
  for (const auto& [key, mods] : keys) {
    SCOPED_TRACE(QKeySequence(key | mods).toString().toStdString());
    Key(key, mods);
    QTest::keyClicks(&grid, "q");
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.Cells(2, 2), "a");
    EXPECT_EQ(grid.Cells(3, 2), "xy");
    EXPECT_EQ(grid.Cells(4, 2), "");
    ExpectCurrentAndAnchor({2, 2}, {2, 2});
  }
}

// Keys the grid has no use for reach the window, so menu shortcuts work
// while the grid has the focus.
TEST(GridKeys, UnusedKeysReachTheWindowShortcuts) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* grid = new TStringGrid;
  layout->addWidget(grid);
  int copies = 0, pastes = 0;
  auto* copy = new QAction(&window);
  copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  QObject::connect(copy, &QAction::triggered, [&] { ++copies; });
  auto* paste = new QAction(&window);
  paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  QObject::connect(paste, &QAction::triggered, [&] { ++pastes; });
  window.addAction(copy);
  window.addAction(paste);
  window.resize(688, 434);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  grid->setFocus();
  ASSERT_TRUE(WaitUntil([&] { return grid->hasFocus(); }));
  QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(pastes, 1);

  // And a key the grid does not use is left unaccepted.
  QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  QApplication::sendEvent(grid, &letter);
  EXPECT_FALSE(letter.isAccepted());
  QKeyEvent altR(QEvent::KeyPress, Qt::Key_R, Qt::AltModifier, "r");
  QApplication::sendEvent(grid, &altR);
  EXPECT_FALSE(altR.isAccepted());
}

TEST_F(GridSelection, WheelMovesOneRowAndTheAnchorFollows) {
  Click(4, 4);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Wheel(-120);
  ExpectCurrentAndAnchor({5, 5}, {5, 5});
  Wheel(-120);
  ExpectCurrentAndAnchor({5, 6}, {5, 6});
  Wheel(120);
  ExpectCurrentAndAnchor({5, 5}, {5, 5});
  // A fine wheel adds up to whole notches.
  Wheel(-60);
  EXPECT_EQ(grid.Row(), 5);
  Wheel(-60);
  EXPECT_EQ(grid.Row(), 6);
  grid.SetCurrentCell(5, 0);
  Wheel(120);
  ExpectCurrentAndAnchor({5, 0}, {5, 0});
}

TEST_F(GridSelection, WheelScrollsToKeepTheCurrentCellInView) {
  grid.SetRowCount(200);
  for (int i = 0; i < 60; ++i) Wheel(-120);
  EXPECT_EQ(grid.Row(), 60);
  EXPECT_GT(grid.TopRow(), 0);
  EXPECT_EQ(grid.CellRect(0, 60).height(), 24);
}

// Over either scroll bar and the corner between them the wheel moves the
// current cell as it does over the cells, and a sideways wheel scrolls the
// view as it does there.
TEST_F(GridSelection, WheelOverTheScrollBarsActsAsOverTheCells) {
  grid.SetRowCount(200);
  grid.SetColCount(200);
  QCoreApplication::processEvents();
  struct Case {
    const char* name;
    QWidget* target;
    QPoint pos;
  };
  QScrollBar* vbar = grid.verticalScrollBar();
  QScrollBar* hbar = grid.horizontalScrollBar();
  const Case cases[] = {
      {"cells", grid.viewport(), grid.viewport()->rect().center()},
      {"vertical bar", vbar, vbar->rect().center()},
      {"horizontal bar", hbar, hbar->rect().center()},
      {"corner", &grid, QPoint(grid.width() - 3, grid.height() - 3)},
  };
  int sidewaysLeftCol = -1;  // where a sideways turn over the cells scrolls to
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.target->isVisible());
    ASSERT_EQ(c.target->childAt(c.pos), nullptr);
    grid.SetCurrentCell(5, 5);
    grid.SetLeftCol(0);
    grid.SetTopRow(0);
    WheelOver(c.target, c.pos, {0, -120});
    ExpectCurrentAndAnchor({5, 6}, {5, 6});
    WheelOver(c.target, c.pos, {0, 120});
    WheelOver(c.target, c.pos, {0, 120});
    ExpectCurrentAndAnchor({5, 4}, {5, 4});
    EXPECT_EQ(grid.TopRow(), 0);
    EXPECT_EQ(grid.verticalScrollBar()->value(), 0);

    WheelOver(c.target, c.pos, {-120, 0});
    ExpectCurrentAndAnchor({5, 4}, {5, 4});
    EXPECT_EQ(grid.TopRow(), 0);
    if (sidewaysLeftCol < 0) sidewaysLeftCol = grid.LeftCol();
    EXPECT_GT(grid.LeftCol(), 0);
    EXPECT_EQ(grid.LeftCol(), sidewaysLeftCol);
    EXPECT_EQ(grid.horizontalScrollBar()->value(), sidewaysLeftCol);
  }
}

// A drag with the pointer held beyond the visible cells keeps moving the
// anchor one cell per timer step, and the view scrolls with it.
TEST_F(GridSelection, DragBeyondTheViewScrolls) {
  grid.SetRowCount(300);
  grid.SetColCount(300);
  QCoreApplication::processEvents();
  const int lastShown = grid.TopRow() + grid.VisibleRowCount() - 1;
  QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, At(3, 3));
  const QPoint below(At(3, 3).x(), grid.viewport()->height() + 30);
  QTest::mouseMove(grid.viewport(), below);
  ASSERT_TRUE(WaitUntil([&] { return grid.AnchorRow() >= lastShown + 5; }, 10000));
  EXPECT_GT(grid.TopRow(), 0);
  EXPECT_EQ(grid.AnchorCol(), 3);
  ExpectCurrentAndAnchor({3, 3}, {3, grid.AnchorRow()});
  // The moving anchor stays in view.
  EXPECT_FALSE(grid.CellRect(3, grid.AnchorRow()).isEmpty());

  // Beyond the right edge as well: both axes step.
  const QPoint belowRight(grid.viewport()->width() + 30, grid.viewport()->height() + 30);
  QTest::mouseMove(grid.viewport(), belowRight);
  const int row = grid.AnchorRow();
  ASSERT_TRUE(WaitUntil([&] { return grid.AnchorCol() >= 15 && grid.AnchorRow() > row; }, 10000));
  EXPECT_GT(grid.LeftCol(), 0);

  // Back above and to the left: the anchor comes back towards the start.
  QTest::mouseMove(grid.viewport(), QPoint(-30, -30));
  const int col = grid.AnchorCol();
  ASSERT_TRUE(WaitUntil([&] { return grid.AnchorCol() < col - 3; }, 10000));

  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, QPoint(-30, -30));
  const Cell stopped{grid.AnchorCol(), grid.AnchorRow()};
  QTest::qWait(4 * TStringGrid::DragStepMs);
  EXPECT_EQ(grid.AnchorCol(), stopped.col);
  EXPECT_EQ(grid.AnchorRow(), stopped.row);
  EXPECT_EQ(grid.Col(), 3);
  EXPECT_EQ(grid.Row(), 3);
}

TEST_F(GridSelection, CancelModeEndsADrag) {
  grid.SetRowCount(300);
  QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, At(2, 2));
  QTest::mouseMove(grid.viewport(), QPoint(At(2, 2).x(), grid.viewport()->height() + 30));
  ASSERT_TRUE(WaitUntil([&] { return grid.AnchorRow() > 20; }, 10000));
  grid.CancelMode();
  const int row = grid.AnchorRow();
  QTest::qWait(4 * TStringGrid::DragStepMs);
  EXPECT_EQ(grid.AnchorRow(), row);
  // Later moves with the button still held select nothing.
  QTest::mouseMove(grid.viewport(), At(grid.LeftCol(), grid.TopRow()));
  EXPECT_EQ(grid.AnchorRow(), row);
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, At(grid.LeftCol(), grid.TopRow()));
  EXPECT_EQ(grid.Col(), 2);
  EXPECT_EQ(grid.Row(), 2);
}

// The error display ends a drag through the application's cancelMode
// signal, which the program's wiring (app/programwiring.h) passes to every
// grid, one made after the wiring included.
TEST_F(GridSelection, CancelModeSignalEndsADragInEachGrid) {
  TStringGrid later;
  grid.SetRowCount(300);
  QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, At(2, 2));
  QTest::mouseMove(grid.viewport(), QPoint(At(2, 2).x(), grid.viewport()->height() + 30));
  ASSERT_TRUE(WaitUntil([&] { return grid.AnchorRow() > 20; }, 10000));
  ASSERT_TRUE(grid.hasFocus());
  emit Application->cancelMode();
  const int row = grid.AnchorRow();
  QTest::qWait(4 * TStringGrid::DragStepMs);
  EXPECT_EQ(grid.AnchorRow(), row);
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, At(grid.LeftCol(), grid.TopRow()));

  QSignalSpy spy(Application, &TApplication::cancelMode);
  BoxSeen seen;
  WhenModalOpens(RecordBoxAndAccept(seen));
  Application->ShowException("Something failed");
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(spy.count(), 1);
}

TEST(GridFocus, LosingTheFocusEndsADrag) {
  GridBesideEdit w;
  TStringGrid* grid = w.grid;
  QLineEdit* edit = w.edit;
  grid->SetRowCount(300);
  ASSERT_TRUE(w.ShowActive());
  const QPoint start = grid->CellRect(2, 2).center();
  QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, start);
  QTest::mouseMove(grid->viewport(), QPoint(start.x(), grid->viewport()->height() + 30));
  ASSERT_TRUE(WaitUntil([&] { return grid->AnchorRow() > 20; }, 10000));
  edit->setFocus();
  ASSERT_TRUE(WaitUntil([&] { return edit->hasFocus(); }));
  const int row = grid->AnchorRow();
  QTest::qWait(4 * TStringGrid::DragStepMs);
  EXPECT_EQ(grid->AnchorRow(), row);
  EXPECT_EQ(grid->Row(), 2);
}

TEST_F(GridSelection, CtrlEndReachesTheLastCellOfAMillionRows) {
  grid.SetRowCount(1000000);
  grid.SetColCount(100);
  Key(Qt::Key_End, Qt::ControlModifier);
  ExpectCurrentAndAnchor({99, 999999}, {99, 999999});
  const QRect last = grid.CellRect(99, 999999);
  EXPECT_EQ(last.size(), QSize(64, 24));
  EXPECT_LE(last.bottom(), grid.viewport()->height() - 1);
  EXPECT_LE(last.right(), grid.viewport()->width() - 1);
  EXPECT_EQ(grid.verticalScrollBar()->value(), grid.TopRow());
  EXPECT_EQ(grid.verticalScrollBar()->maximum(), grid.TopRow());
  Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(grid.TopRow(), 0);
  EXPECT_EQ(grid.LeftCol(), 0);
}

TEST_F(GridSelection, ScrollBarValueIsTheFirstVisibleCell) {
  grid.SetRowCount(100);
  QCoreApplication::processEvents();
  grid.verticalScrollBar()->setValue(10);
  EXPECT_EQ(grid.TopRow(), 10);
  EXPECT_EQ(grid.CellRect(0, 10).topLeft(), QPoint(0, 0));
  EXPECT_TRUE(grid.CellRect(0, 9).isEmpty());
  grid.horizontalScrollBar()->setValue(3);
  EXPECT_EQ(grid.LeftCol(), 3);
  EXPECT_EQ(grid.CellRect(3, 10).topLeft(), QPoint(0, 0));
  EXPECT_TRUE(grid.horizontalScrollBar()->hasTracking());
}

}  // namespace
