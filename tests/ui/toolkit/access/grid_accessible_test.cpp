// TStringGrid as assistive technology reads it, through the interfaces Qt
// hands out (QAccessible::queryAccessibleInterface): the table and its
// counts, each cell's name, indexes, states and rectangle, the headers that
// name a cell's line and byte, the description of a cell in a block, the
// selection,
// the events raised after real keys and clicks, and grids of a million rows
// and of the largest size answering without a cell interface per cell.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QTest>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "tests/ui/support/uitest.h"
#include "toolkit/access/tstringgridaccessible.h"
#include "toolkit/access/tstringgridheaderaccessible.h"
#include "toolkit/core/grid/gridcontent.h"
#include "toolkit/core/text/tfont.h"
#include "toolkit/grid/tstringgrid.h"

namespace {

// An event as a screen reader's bridge sees it when it arrives.
struct Seen {
  QAccessible::Event type;
  QAccessible::Role role;
  int row = -1, col = -1;  // of a cell
  bool operator==(const Seen&) const = default;
};

// Listens as an assistive technology would, recording what the grid raises
// (Qt's offscreen platform has no accessibility of its own to listen).
class Recorder : public AccessibleEventSink {
 public:
  bool Listening() const override { return true; }
  void Send(QAccessibleEvent& event) override {
    QAccessibleInterface* iface = event.accessibleInterface();
    // As QAccessible::updateAccessibility does before anyone hears of it.
    if (event.type() == QAccessible::TableModelChanged && iface && iface->tableInterface())
      iface->tableInterface()->modelChange(static_cast<QAccessibleTableModelChangeEvent*>(&event));
    Seen s{event.type(), iface ? iface->role() : QAccessible::NoRole};
    if (iface && iface->tableCellInterface()) {
      s.row = iface->tableCellInterface()->rowIndex();
      s.col = iface->tableCellInterface()->columnIndex();
    }
    seen.push_back(s);
  }
  std::vector<Seen> seen;
};

class GridAccessible : public ::testing::Test {
 protected:
  void SetUp() override {
    grid.setObjectName("Grid");
    ASSERT_TRUE(ShowGridAlone(grid));
    table = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->tableInterface(), nullptr);
  }
  void TearDown() override { grid.SetAccessibleEventSink(nullptr); }

  void Listen() { grid.SetAccessibleEventSink(&recorder); }
  // The events seen since the last call.
  std::vector<Seen> Events() { return std::exchange(recorder.seen, {}); }

  QAccessibleInterface* CellAt(int row, int col) {
    return table->tableInterface()->cellAt(row, col);
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(&grid, key, mods); }
  void Click(int col, int row) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(col, row).center());
  }
  std::size_t Cached() { return static_cast<TStringGridAccessible*>(table)->CachedCellCount(); }

  TStringGrid grid;
  QAccessibleInterface* table = nullptr;
  Recorder recorder;
};

TEST_F(GridAccessible, TableOfTheGridsCounts) {
  EXPECT_EQ(table->role(), QAccessible::Table);
  EXPECT_EQ(table->text(QAccessible::Name), "Grid");
  EXPECT_TRUE(table->state().focused);
  QAccessibleTableInterface* t = table->tableInterface();
  EXPECT_EQ(t->rowCount(), 20);
  EXPECT_EQ(t->columnCount(), 20);
  EXPECT_EQ(table->childCount(), 400);
  grid.SetColCount(7);
  grid.SetRowCount(3);
  EXPECT_EQ(t->rowCount(), 3);
  EXPECT_EQ(t->columnCount(), 7);
  EXPECT_EQ(table->childCount(), 21);
  EXPECT_EQ(table->child(21), nullptr);
  EXPECT_EQ(table->child(-1), nullptr);
}

TEST_F(GridAccessible, CellsAreChildrenInRowOrder) {
  grid.SetColCount(5);
  for (int index : {0, 3, 5, 7, 14}) {
    QAccessibleInterface* cell = table->child(index);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->role(), QAccessible::Cell);
    ASSERT_NE(cell->tableCellInterface(), nullptr);
    EXPECT_EQ(cell->tableCellInterface()->rowIndex(), index / 5);
    EXPECT_EQ(cell->tableCellInterface()->columnIndex(), index % 5);
    EXPECT_EQ(cell->tableCellInterface()->rowExtent(), 1);
    EXPECT_EQ(cell->parent(), table);
    EXPECT_EQ(cell->tableCellInterface()->table(), table);
    EXPECT_EQ(table->indexOfChild(cell), index);
    // Asked again, the same object: a screen reader keeps what it was given.
    EXPECT_EQ(table->child(index), cell);
    EXPECT_EQ(CellAt(index / 5, index % 5), cell);
  }
}

// Only this table's own cells have an index in it.
TEST_F(GridAccessible, NoIndexForWhatIsNoCellOfThisTable) {
  TStringGrid other;
  QAccessibleInterface* otherTable = QAccessible::queryAccessibleInterface(&other);
  ASSERT_NE(otherTable, nullptr);
  QAccessibleInterface* foreign = otherTable->tableInterface()->cellAt(0, 0);
  ASSERT_NE(foreign, nullptr);
  EXPECT_EQ(otherTable->indexOfChild(foreign), 0);
  EXPECT_EQ(table->indexOfChild(foreign), -1);
  EXPECT_EQ(table->indexOfChild(table), -1);
  EXPECT_EQ(table->indexOfChild(nullptr), -1);
}

TEST_F(GridAccessible, CellNamedByItsCharacter) {
  struct Case {
    std::string bytes;
    QString name;
  } cases[] = {
      {"a", "a"},
      {" ", "space"},
      {"", "blank"},
      {"\t", "tab"},
      {std::string(1, '\0'), "null"},
      {"\xe9", QString(QChar(0xE9))},    // é through the grid's code page
      {"\x80", QString(QChar(0x20AC))},  // €
      {"a\tb", "a tab b"},
  };
  int col = 1;
  for (const Case& c : cases) {
    grid.SetCells(col, 2, c.bytes);
    EXPECT_EQ(CellAt(2, col)->text(QAccessible::Name), c.name) << col;
    ++col;
  }
  // The name is read from the grid each time: a changed cell reads anew.
  grid.SetCells(1, 2, "z");
  EXPECT_EQ(CellAt(2, 1)->text(QAccessible::Name), "z");
}

// In the UTF-8 script a cell is named by its character, the second cell of
// a wide character as part of it, a placeholder by its character's name; a
// one-byte cell as in Western. The script is the canvas's, as the Font
// command sets it.
TEST_F(GridAccessible, Utf8CellsAreNamedByTheirCharacters) {
  grid.Font().SetCharset(UTF8_CHARSET);
  grid.Canvas().Font().SetCharset(UTF8_CHARSET);
  // A BOM, "é", "中" (two cells), "e" with a combining acute, a byte that is
  // no UTF-8.
  const std::string line =
      "\xEF\xBB\xBF\xC3\xA9\xE4\xB8\xAD"
      "e\xCC\x81\xE9";
  const std::vector<std::uint32_t> lengths = {3, 2, 3, 0, 3, 1};
  grid.SetCellSequence(1, 2, line, lengths);
  const QString names[] = {"byte order mark",
                           QString::fromUtf8("\xC3\xA9"),
                           QString::fromUtf8("\xE4\xB8\xAD"),
                           QString::fromUtf8("part of \xE4\xB8\xAD"),
                           QString::fromUtf8("e\xCC\x81"),
                           QString(QChar(0xE9))};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(CellAt(2, 1 + k)->text(QAccessible::Name), names[k]) << k;
  // A character in the second cell leaves the wide one a cell of its own.
  grid.SetCells(4, 2, "x");
  EXPECT_EQ(CellAt(2, 4)->text(QAccessible::Name), "x");
  EXPECT_EQ(CellAt(2, 3)->text(QAccessible::Name), QString::fromUtf8("\xE4\xB8\xAD"));
}

// An empty cell says where it lies, in the margin or after the text; one that
// holds a character is named by it wherever it lies.
TEST_F(GridAccessible, EmptyCellNamedByItsPlace) {
  grid.SetColCount(5);
  grid.SetRowCount(4);
  EXPECT_EQ(CellAt(0, 0)->text(QAccessible::Name), "margin row, line 0");
  EXPECT_EQ(CellAt(0, 2)->text(QAccessible::Name), "margin row, line 0");
  EXPECT_EQ(CellAt(2, 0)->text(QAccessible::Name), "margin column, byte 0");
  EXPECT_EQ(CellAt(3, 2)->text(QAccessible::Name), "after the last line");
  EXPECT_EQ(CellAt(1, 4)->text(QAccessible::Name), "after the longest line");
  EXPECT_EQ(CellAt(2, 2)->text(QAccessible::Name), "blank");
  grid.SetCells(2, 0, "m");
  EXPECT_EQ(CellAt(0, 2)->text(QAccessible::Name), "m");
  // The counts grow: the spare row is a row of the text's now.
  grid.SetRowCount(6);
  EXPECT_EQ(CellAt(3, 2)->text(QAccessible::Name), "blank");
  EXPECT_EQ(CellAt(5, 2)->text(QAccessible::Name), "after the last line");
}

TEST_F(GridAccessible, FocusedAndSelectedStates) {
  Click(2, 3);
  QAccessibleInterface* current = CellAt(3, 2);
  EXPECT_TRUE(current->state().focused);
  EXPECT_TRUE(current->state().selected);
  EXPECT_TRUE(current->state().selectable);
  EXPECT_FALSE(CellAt(3, 3)->state().focused);
  EXPECT_FALSE(CellAt(3, 3)->state().selected);
  EXPECT_TRUE(CellAt(3, 3)->state().selectable);

  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_FALSE(current->state().focused);
  EXPECT_TRUE(current->state().selected);
  EXPECT_TRUE(CellAt(3, 3)->state().focused);
  EXPECT_TRUE(CellAt(3, 3)->state().selected);
  EXPECT_TRUE(CellAt(3, 2)->tableCellInterface()->isSelected());
  EXPECT_FALSE(CellAt(3, 4)->state().selected);
  EXPECT_FALSE(CellAt(4, 2)->state().selected);

  // Without the focus the current cell is not focused, still selected.
  QWidget other;
  other.show();
  other.activateWindow();
  other.setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !grid.hasFocus(); }));
  EXPECT_FALSE(CellAt(3, 3)->state().focused);
  EXPECT_TRUE(CellAt(3, 3)->state().selected);
  EXPECT_EQ(table->focusChild(), nullptr);
}

// What Orca's Where Am I says of a cell's place: the headers of its row and
// column, asked for through the cell (Table.GetRowHeader and GetColumnHeader
// of Qt's bridge).
TEST_F(GridAccessible, HeadersNameTheLineAndByte) {
  struct Case {
    int row, col;
    QString rowHeader, colHeader;
  } cases[] = {
      {3, 2, "line 3", "byte 2"},
      {1, 19, "line 1", "byte 19"},
      {0, 5, "margin row", "byte 5"},
      {7, 0, "line 7", "margin column"},
      {0, 0, "margin row", "margin column"},
  };
  for (const Case& c : cases) {
    QAccessibleTableCellInterface* cell = CellAt(c.row, c.col)->tableCellInterface();
    const QList<QAccessibleInterface*> rows = cell->rowHeaderCells();
    const QList<QAccessibleInterface*> cols = cell->columnHeaderCells();
    ASSERT_EQ(rows.size(), 1);
    ASSERT_EQ(cols.size(), 1);
    EXPECT_EQ(rows[0]->role(), QAccessible::RowHeader);
    EXPECT_EQ(cols[0]->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(rows[0]->text(QAccessible::Name), c.rowHeader) << c.row << "," << c.col;
    EXPECT_EQ(cols[0]->text(QAccessible::Name), c.colHeader) << c.row << "," << c.col;
    // The same headers for every cell of the row or column, asked again.
    EXPECT_EQ(CellAt(c.row, 10)->tableCellInterface()->rowHeaderCells(), rows);
    EXPECT_EQ(CellAt(12, c.col)->tableCellInterface()->columnHeaderCells(), cols);
    EXPECT_EQ(rows[0]->parent(), table);
    EXPECT_EQ(table->indexOfChild(rows[0]), -1);  // a header is no cell
  }
  // The row header lies over the row's margin cell.
  QAccessibleInterface* header = CellAt(2, 4)->tableCellInterface()->rowHeaderCells()[0];
  EXPECT_EQ(header->rect(), CellAt(2, 0)->rect());
  EXPECT_FALSE(header->rect().isEmpty());
}

// A grid a load laid out a character per cell (a UTF-8 file read in the
// UTF-8 script) counts its columns in characters: its column headers, the
// table's column descriptions, the margin column and a block say "column";
// the next load byte by byte says "byte" again.
TEST_F(GridAccessible, ColumnsOfALayoutInCharactersAreCharacterColumns) {
  auto load = [this](bool characterCells) {
    GridContent content;
    content.colCount = grid.ColCount();
    content.rowCount = grid.RowCount();
    content.characterCells = characterCells;
    grid.TakeContent(content);
  };
  auto header = [this](int col) {
    return CellAt(3, col)->tableCellInterface()->columnHeaderCells()[0]->text(QAccessible::Name);
  };
  load(true);
  EXPECT_EQ(header(2), "column 2");
  EXPECT_EQ(header(0), "margin column");
  EXPECT_EQ(table->tableInterface()->columnDescription(5), "column 5");
  EXPECT_EQ(table->tableInterface()->rowDescription(5), "line 5");
  EXPECT_EQ(CellAt(2, 0)->text(QAccessible::Name), "margin column, column 0");
  Click(2, 3);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(CellAt(3, 2)->text(QAccessible::Description), "selected, line 3, columns 2 to 3");
  load(false);
  EXPECT_EQ(header(2), "byte 2");
  EXPECT_EQ(table->tableInterface()->columnDescription(5), "byte 5");
  EXPECT_EQ(CellAt(2, 0)->text(QAccessible::Name), "margin column, byte 0");
  EXPECT_EQ(CellAt(3, 2)->text(QAccessible::Description), "selected, line 3, bytes 2 to 3");
}

TEST_F(GridAccessible, HeadersOutsideTheGridAreDropped) {
  auto* access = static_cast<TStringGridAccessible*>(table);
  EXPECT_EQ(access->RowHeader(20), nullptr);
  EXPECT_EQ(access->ColumnHeader(-1), nullptr);
  Listen();
  const QAccessible::Id inside = QAccessible::uniqueId(access->RowHeader(4));
  const QAccessible::Id outside = QAccessible::uniqueId(access->RowHeader(15));
  const QAccessible::Id column = QAccessible::uniqueId(access->ColumnHeader(15));
  grid.SetRowCount(10);
  EXPECT_EQ(QAccessible::accessibleInterface(outside), nullptr);
  EXPECT_EQ(QAccessible::accessibleInterface(inside), access->RowHeader(4));
  EXPECT_EQ(QAccessible::accessibleInterface(column), access->ColumnHeader(15));
  grid.SetColCount(10);
  EXPECT_EQ(QAccessible::accessibleInterface(column), nullptr);
}

// The cells of a block of two or more are described by the block, which
// Orca speaks as the current cell gains the focus, so a listener hears the
// block grow and shrink; a lone current cell is not described.
TEST_F(GridAccessible, CellsOfABlockAreDescribedByTheBlock) {
  auto description = [this](int row, int col) {
    return CellAt(row, col)->text(QAccessible::Description);
  };
  Click(2, 3);
  EXPECT_EQ(description(3, 2), "");
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(description(3, 3), "selected, line 3, bytes 2 to 3");
  EXPECT_EQ(description(3, 2), "selected, line 3, bytes 2 to 3");
  EXPECT_EQ(description(3, 4), "");
  EXPECT_EQ(description(4, 3), "");
  Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(description(4, 2), "selected, lines 3 to 4, bytes 2 to 3");
  // Shift+Left takes column 3 out: the block says so.
  Key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(description(4, 2), "selected, lines 3 to 4, byte 2");
  EXPECT_EQ(description(4, 3), "");
  // Back to one cell: nothing is described.
  Key(Qt::Key_Left);
  EXPECT_EQ(description(4, 2), "");
  EXPECT_EQ(description(3, 2), "");
}

TEST_F(GridAccessible, RectanglesOnScreenAndCellsOutOfView) {
  QAccessibleInterface* cell = CellAt(2, 1);
  const QRect inView = grid.CellRect(1, 2);
  ASSERT_FALSE(inView.isEmpty());
  EXPECT_EQ(cell->rect(), QRect(grid.viewport()->mapToGlobal(inView.topLeft()), inView.size()));
  EXPECT_FALSE(cell->state().offscreen);
  EXPECT_EQ(table->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);

  // Row 19 lies below the view until the grid scrolls there.
  QAccessibleInterface* far = CellAt(19, 19);
  EXPECT_TRUE(far->rect().isEmpty());
  EXPECT_TRUE(far->state().offscreen);
  Key(Qt::Key_End, Qt::ControlModifier);
  ASSERT_FALSE(grid.CellRect(19, 19).isEmpty());
  EXPECT_FALSE(far->state().offscreen);
  EXPECT_EQ(far->rect().size(), grid.CellRect(19, 19).size());
  EXPECT_TRUE(cell->state().offscreen);  // scrolled out
  EXPECT_TRUE(cell->rect().isEmpty());
}

TEST_F(GridAccessible, SelectionAsTheTableReportsIt) {
  QAccessibleTableInterface* t = table->tableInterface();
  Click(1, 1);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(t->selectedCellCount(), 4);
  std::vector<std::pair<int, int>> cells;
  for (QAccessibleInterface* c : t->selectedCells())
    cells.push_back({c->tableCellInterface()->rowIndex(), c->tableCellInterface()->columnIndex()});
  EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {2, 1}, {2, 2}}));
  EXPECT_EQ(t->selectedRowCount(), 0);
  EXPECT_EQ(t->selectedColumnCount(), 0);
  EXPECT_TRUE(t->selectedRows().isEmpty());
  EXPECT_FALSE(t->isRowSelected(1));

  // Home, then Shift+End: the whole of row 2.
  Key(Qt::Key_Home);
  Key(Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(t->selectedCellCount(), 20);
  EXPECT_EQ(t->selectedRowCount(), 1);
  EXPECT_EQ(t->selectedRows(), QList<int>{2});
  EXPECT_TRUE(t->isRowSelected(2));
  EXPECT_FALSE(t->isRowSelected(1));
  EXPECT_EQ(t->selectedColumnCount(), 0);
  EXPECT_FALSE(t->isColumnSelected(3));

  // Column 0 from top to bottom.
  grid.SetRowCount(4);
  Key(Qt::Key_Home, Qt::ControlModifier);
  for (int i = 0; i < 3; ++i) Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(t->selectedColumns(), QList<int>{0});
  EXPECT_TRUE(t->isColumnSelected(0));
  // The user's selection is not the screen reader's to change.
  EXPECT_FALSE(t->selectRow(1));
  EXPECT_EQ(grid.Selection(), (TGridRect{0, 0, 0, 3}));
}

TEST_F(GridAccessible, EventsAfterKeysAndClicks) {
  Listen();
  Key(Qt::Key_Right);
  EXPECT_EQ(Events(), (std::vector<Seen>{
                          {QAccessible::Focus, QAccessible::Cell, 0, 1},
                          {QAccessible::SelectionRemove, QAccessible::Cell, 0, 0},
                          {QAccessible::SelectionAdd, QAccessible::Cell, 0, 1},
                          {QAccessible::SelectionWithin, QAccessible::Table},
                      }));
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(Events(), (std::vector<Seen>{
                          {QAccessible::Focus, QAccessible::Cell, 0, 2},
                          {QAccessible::SelectionAdd, QAccessible::Cell, 0, 2},
                          {QAccessible::SelectionWithin, QAccessible::Table},
                      }));
  // A key that moves nothing raises nothing.
  Key(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(Events(), std::vector<Seen>{});
  // A Shift+click moves the anchor alone: no focus event.
  Click(2, 2);
  Events();
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                    grid.CellRect(3, 2).center());
  EXPECT_EQ(Events(), (std::vector<Seen>{
                          {QAccessible::SelectionAdd, QAccessible::Cell, 2, 3},
                          {QAccessible::SelectionWithin, QAccessible::Table},
                      }));
  // A block of more cells than MaxCellEvents: the table's event alone.
  Key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Events(), (std::vector<Seen>{
                          {QAccessible::Focus, QAccessible::Cell, 19, 19},
                          {QAccessible::SelectionWithin, QAccessible::Table},
                      }));
  // A change of the counts: a model change, and the focus on the current
  // cell, which the smaller grid moved.
  grid.SetRowCount(10);
  EXPECT_EQ(Events(), (std::vector<Seen>{
                          {QAccessible::TableModelChanged, QAccessible::Table},
                          {QAccessible::Focus, QAccessible::Cell, 9, 19},
                          {QAccessible::SelectionWithin, QAccessible::Table},
                      }));
  // Nothing is raised while nobody listens.
  grid.SetAccessibleEventSink(nullptr);
  Key(Qt::Key_Left);
  EXPECT_EQ(Events(), std::vector<Seen>{});
}

TEST_F(GridAccessible, FocusOnTheCurrentCellFollowsTheGridsOwnFocus) {
  Click(3, 4);
  QWidget other;
  other.show();
  other.activateWindow();
  other.setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !grid.hasFocus(); }));
  Listen();
  grid.activateWindow();
  grid.setFocus();
  // Not yet: Qt raises the grid's own focus event when setFocus returns.
  EXPECT_EQ(Events(), std::vector<Seen>{});
  std::vector<Seen> events;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    for (const Seen& s : Events()) events.push_back(s);
    return !events.empty();
  }));
  EXPECT_EQ(events, (std::vector<Seen>{{QAccessible::Focus, QAccessible::Cell, 4, 3}}));
}

TEST_F(GridAccessible, ShrinkingTheGridDropsTheCellsLeftOutside) {
  Listen();
  QAccessibleInterface* inside = CellAt(2, 2);
  const QAccessible::Id insideId = QAccessible::uniqueId(inside);
  const QAccessible::Id outsideId = QAccessible::uniqueId(CellAt(15, 15));
  grid.SetColCount(10);
  EXPECT_EQ(QAccessible::accessibleInterface(outsideId), nullptr);
  EXPECT_EQ(QAccessible::accessibleInterface(insideId), inside);
  EXPECT_TRUE(inside->isValid());
}

// Asked for a row or column outside the counts, the table answers for no
// cell, even with every cell selected: never the nearest cell inside.
TEST_F(GridAccessible, OutOfRangeRequestsAnswerForNoCell) {
  grid.SetColCount(11);
  grid.SetRowCount(4);
  Key(Qt::Key_Home, Qt::ControlModifier);
  Key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(grid.Selection(), (TGridRect{0, 0, 10, 3}));
  QAccessibleTableInterface* t = table->tableInterface();
  const struct {
    int row, col;
  } cases[] = {
      {0, 11}, {0, -1}, {4, 0}, {-1, 0}, {-1, -1}, {4, 11}, {INT_MIN, INT_MAX}, {INT_MAX, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << ", column " << c.col);
    QAccessibleInterface* none = CellAt(c.row, c.col);
    ASSERT_NE(none, nullptr) << "Qt's AT-SPI bridge reads what cellAt gives without a check";
    EXPECT_FALSE(none->isValid());
    EXPECT_TRUE(none->state().invalid);
    EXPECT_FALSE(none->state().selected);
    EXPECT_TRUE(none->text(QAccessible::Name).isEmpty());
    EXPECT_TRUE(none->rect().isEmpty());
    EXPECT_EQ(table->indexOfChild(none), -1);
    // As the bridge's IsSelected, GetRowColumnExtentsAtIndex, GetRowExtentAt,
    // GetColumnExtentAt and GetRowHeader read it.
    QAccessibleTableCellInterface* cell = none->tableCellInterface();
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->isSelected());
    EXPECT_EQ(cell->rowIndex(), -1);
    EXPECT_EQ(cell->columnIndex(), -1);
    EXPECT_EQ(cell->rowExtent(), 0);
    EXPECT_EQ(cell->columnExtent(), 0);
    EXPECT_TRUE(cell->rowHeaderCells().isEmpty());
    EXPECT_TRUE(cell->columnHeaderCells().isEmpty());
  }
  for (int index : {-1, 44, INT_MIN, INT_MAX}) EXPECT_EQ(table->child(index), nullptr) << index;
  for (int row : {-1, 4, INT_MIN}) EXPECT_FALSE(t->isRowSelected(row)) << row;
  for (int col : {-1, 11, INT_MAX}) EXPECT_FALSE(t->isColumnSelected(col)) << col;
  // The edges themselves are cells.
  EXPECT_EQ(table->indexOfChild(CellAt(0, 10)), 10);
  EXPECT_EQ(table->indexOfChild(CellAt(3, 0)), 33);
  EXPECT_TRUE(CellAt(3, 10)->tableCellInterface()->isSelected());
  EXPECT_EQ(table->child(43), CellAt(3, 10));
}

TEST_F(GridAccessible, AMillionRowsAnswerWithoutACellPerRow) {
  grid.SetRowCount(1000000);
  grid.SetCells(19, 999999, "q");
  EXPECT_EQ(table->childCount(), 20000000);
  EXPECT_EQ(table->tableInterface()->rowCount(), 1000000);
  QAccessibleInterface* last = CellAt(999999, 19);
  EXPECT_EQ(last->text(QAccessible::Name), "q");
  EXPECT_TRUE(last->state().offscreen);
  EXPECT_EQ(table->indexOfChild(last), 19999999);
  EXPECT_EQ(table->child(19999999), last);
  EXPECT_EQ(Cached(), 1u);  // counting and one query made one cell
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_TRUE(last->state().focused);
  EXPECT_FALSE(last->state().offscreen);
  // The whole grid selected: counted, listed only up to the bound.
  Key(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
  QAccessibleTableInterface* t = table->tableInterface();
  EXPECT_EQ(t->selectedCellCount(), 20000000);
  EXPECT_EQ(t->selectedRowCount(), 1000000);
  EXPECT_EQ(t->selectedRows().size(), TStringGridAccessible::MaxListedLines);
  EXPECT_EQ(t->selectedCells().size(), TStringGridAccessible::MaxListedCells);
  EXPECT_LE(Cached(), TStringGridAccessible::CachedCells);
}

TEST_F(GridAccessible, LargestGridCountsWithoutOverflow) {
  grid.SetColCount(TStringGrid::MaxCount);
  grid.SetRowCount(TStringGrid::MaxCount);
  EXPECT_EQ(table->childCount(), INT_MAX);
  EXPECT_EQ(table->tableInterface()->selectedCellCount(), 1);
  QAccessibleInterface* last = CellAt(TStringGrid::MaxCount - 1, TStringGrid::MaxCount - 1);
  EXPECT_EQ(last->tableCellInterface()->rowIndex(), TStringGrid::MaxCount - 1);
  EXPECT_EQ(table->indexOfChild(last), -1);  // beyond what an index holds
  QAccessibleInterface* child = table->child(INT_MAX - 1);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->tableCellInterface()->rowIndex(), (INT_MAX - 1) / TStringGrid::MaxCount);
  EXPECT_EQ(table->indexOfChild(child), INT_MAX - 1);
}

// Past INT_MAX cells the children end, and the four ways to a cell agree:
// the last child is the cell cellAt gives at its row and column, and the
// cells after it in row order are cells without an index.
TEST_F(GridAccessible, CellsPastTheLastIndexAreCellsWithoutAnIndex) {
  grid.SetColCount(TStringGrid::MaxCount);
  grid.SetRowCount(TStringGrid::MaxCount);
  const int cols = TStringGrid::MaxCount;
  const int lastRow = (INT_MAX - 1) / cols, lastCol = (INT_MAX - 1) % cols;
  QAccessibleInterface* last = table->child(INT_MAX - 1);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last, CellAt(lastRow, lastCol));
  EXPECT_EQ(table->child(INT_MAX), nullptr);
  // The next cell in row order, and the first of the next row.
  const int nextRow = lastCol + 1 < cols ? lastRow : lastRow + 1;
  const int nextCol = lastCol + 1 < cols ? lastCol + 1 : 0;
  for (auto [row, col] : {std::pair{nextRow, nextCol}, std::pair{lastRow + 1, 0}}) {
    SCOPED_TRACE(testing::Message() << "row " << row << ", column " << col);
    QAccessibleInterface* past = CellAt(row, col);
    ASSERT_NE(past, nullptr);
    EXPECT_TRUE(past->isValid());
    EXPECT_EQ(past->tableCellInterface()->rowIndex(), row);
    EXPECT_EQ(past->tableCellInterface()->columnIndex(), col);
    EXPECT_EQ(table->indexOfChild(past), -1);
  }
  // The current cell there is focused and named as any other.
  grid.SetCells(cols - 1, cols - 1, "z");
  Key(Qt::Key_End, Qt::ControlModifier);
  QAccessibleInterface* focused = table->focusChild();
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focused, CellAt(cols - 1, cols - 1));
  EXPECT_TRUE(focused->state().focused);
  EXPECT_EQ(focused->text(QAccessible::Name), "z");
  EXPECT_EQ(table->indexOfChild(focused), -1);
}

TEST_F(GridAccessible, CacheKeepsABoundedNumberOfCells) {
  grid.SetRowCount(1000);
  const std::size_t n = TStringGridAccessible::CachedCells;
  QAccessibleInterface* first = table->child(0);
  const QAccessible::Id firstId = QAccessible::uniqueId(first);
  for (std::size_t i = 1; i <= n; ++i) ASSERT_NE(table->child(int(i)), nullptr);
  EXPECT_EQ(Cached(), n);
  // The oldest was dropped and deleted; asked again, a new one answers right.
  EXPECT_EQ(QAccessible::accessibleInterface(firstId), nullptr);
  QAccessibleInterface* again = table->child(0);
  EXPECT_EQ(again->tableCellInterface()->rowIndex(), 0);
  EXPECT_EQ(again->tableCellInterface()->columnIndex(), 0);
  EXPECT_EQ(Cached(), n);
}

}  // namespace
