// The status line under the grid of the main window, as keys and the mouse
// move the current cell and the selection, and as a screen reader sees it.
#include "presentation/statusline.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <string>

#include "tests/ui/support/boxrecorder.h"
#include "tests/ui/support/uitest.h"
#include "toolkit/grid/tstringgrid.h"

namespace {

class StatusLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    form = ShowNewForm();
    grid = form->Grid;
  }
  void Load(const std::string& content, const std::string& name) {
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    std::ofstream(path, std::ios::binary) << content;
    form->OpenFile(path);
    SettleEvents(grid);
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(grid, key, mods); }
  std::string Text() {
    QCoreApplication::processEvents();
    WaitUntil([&] { return !form->Status->UpdatePending(); }, 1000);
    return form->Status->Text();
  }

  QTemporaryDir dir;
  std::unique_ptr<TForm1> form;
  TStringGrid* grid = nullptr;
};

TEST_F(StatusLineTest, FollowsTheKeysAndTheMouse) {
  EXPECT_EQ(Text(), "Margin row, margin column | empty");
  Load("Qty\tName\n12\tcaf\xe9\n", "table.txt");
  EXPECT_EQ(Text(), "Margin row, margin column | empty | table.txt, 2 lines");
  Key(Qt::Key_Down);
  Key(Qt::Key_Right);
  EXPECT_EQ(Text(), "Line 1, Byte 1 | Q U+0051 | table.txt, 2 lines");
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  // The current cell moved with Shift; the anchor stayed at line 1, byte 1.
  EXPECT_EQ(Text(), "Line 2, Byte 3 | tab U+0009 | 2 × 3 cells, 6 bytes | table.txt, 2 lines");
  // A drag from line 2, byte 7 (é in Western) to line 1, byte 5.
  SettleEvents(grid);
  const QPoint from = grid->CellRect(7, 2).center(), to = grid->CellRect(5, 1).center();
  QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, from);
  QTest::mouseMove(grid->viewport(), to);
  EXPECT_EQ(Text(), "Line 2, Byte 7 | \u00e9 U+00E9 | 2 × 3 cells, 6 bytes | table.txt, 2 lines");
  QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, to);
  // The spare row after the file's lines.
  Key(Qt::Key_Down);
  EXPECT_EQ(Text(), "Line 3 (after the last line), Byte 7 | empty | table.txt, 2 lines");
}

TEST_F(StatusLineTest, ALargeBlockShowsItsBytesOnceItStaysPut) {
  // 100,000 lines of 9 bytes: more rows than a move counts at once.
  std::string content;
  for (int n = 0; n < 100000; ++n) content += "abcdefghi\n";
  Load(content, "many.txt");
  Key(Qt::Key_Down);
  Key(Qt::Key_Right);
  Key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
  // From line 1, byte 1 to the spare row's last cell: 100,001 rows by 10.
  EXPECT_NE(Text().find("100,001 × 10 cells |"), std::string::npos) << Text();
  EXPECT_TRUE(WaitUntil(
      [&] { return Text().find("100,001 × 10 cells, 900,000 bytes") != std::string::npos; }, 2000))
      << Text();
  // Rows that leave the block are taken from the count at once.
  Key(Qt::Key_Up, Qt::ShiftModifier);
  Key(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_NE(Text().find("99,999 × 10 cells, 899,991 bytes"), std::string::npos) << Text();
  // New columns: the whole block is counted again, once it stays put.
  Key(Qt::Key_Left, Qt::ShiftModifier);
  Key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_NE(Text().find("99,999 × 8 cells |"), std::string::npos) << Text();
  EXPECT_TRUE(WaitUntil(
      [&] { return Text().find("99,999 × 8 cells, 799,992 bytes") != std::string::npos; }, 2000))
      << Text();
}

TEST_F(StatusLineTest, FollowsWhatAPasteChanged) {
  Key(Qt::Key_Right);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(Text(), "Margin row, Byte 2 | empty | 1 × 2 cells, 0 bytes");
  // Ctrl+V with "xyz" on the clipboard, its question answered Yes (Enter).
  QGuiApplication::clipboard()->setText(QStringLiteral("xyz"));
  BoxSeen box;
  WhenModalOpens(RecordBoxAndAccept(box));
  Key(Qt::Key_V, Qt::ControlModifier);
  WaitUntil([&] { return box.shown && !QApplication::activeModalWidget(); }, 3000);
  // From the current cell on; the block keeps its cells, counted again.
  ASSERT_EQ(grid->Cells(2, 0), "x");
  EXPECT_EQ(Text(), "Margin row, Byte 2 | x U+0078 | 1 × 2 cells, 1 byte");
}

TEST_F(StatusLineTest, AScreenReaderFindsItsPartsInTheStatusBar) {
  Load("abc\n", "one.txt");
  Key(Qt::Key_Down);
  Key(Qt::Key_Right);
  Text();
  QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(form->statusBar());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->role(), QAccessible::StatusBar);
  std::vector<std::string> names;
  for (int i = 0; i < bar->childCount(); ++i) {
    QAccessibleInterface* child = bar->child(i);
    const std::string name = child->text(QAccessible::Name).toStdString();
    if (child->state().invisible || name.empty()) continue;  // a part not shown, the size grip
    names.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Line 1, Byte 1", "a U+0061", "one.txt, 1 line"}));
}

}  // namespace
