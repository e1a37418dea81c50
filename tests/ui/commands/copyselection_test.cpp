// Copy Selection driven as the user does it: a mouse drag on the grid, then
// Ctrl+C sent to the grid, with the real clipboard checked.
#include <gtest/gtest.h>

#include <QMessageBox>

#include "tests/ui/support/boxrecorder.h"
#include "tests/ui/support/clipboardtest.h"
#include "tests/ui/support/uitest.h"
#include "toolkit/core/text/codepage.h"
#include "toolkit/core/text/tfont.h"
#include "toolkit/shell/tapplication.h"

namespace {

class CopySelection : public ::testing::Test {
 protected:
  void SetUp() override {
    form = ShowNewForm();
    grid = form->Grid;
    ASSERT_NE(grid, nullptr);
    // A block with a gap, a space and an empty row:
    //   row 3: a . c d     (column 3 empty)
    //   row 4: (all empty)
    //   row 5: e " " f g
    grid->SetCells(2, 3, "a");
    grid->SetCells(4, 3, "c");
    grid->SetCells(5, 3, "d");
    grid->SetCells(2, 5, "e");
    grid->SetCells(3, 5, " ");
    grid->SetCells(4, 5, "f");
    grid->SetCells(5, 5, "g");
    grid->SetCells(6, 5, "outside");
  }
  std::unique_ptr<TForm1> form;
  TStringGrid* grid = nullptr;
};

TEST_F(CopySelection, DragEitherWayThenCtrlCPutsTheBlockOnTheClipboard) {
  const std::string expected = "acd\r\n\r\ne fg\r\n";
  // Other programs get each line ended by LF.
  const std::string plain = "acd\n\ne fg\n";

  DragCells(grid, 5, 5, 2, 3);  // bottom-right to top-left
  EXPECT_EQ(grid->Selection(), (TGridRect{2, 3, 5, 5}));
  CtrlKey(grid, Qt::Key_C);
  EXPECT_EQ(ClipboardCells(), expected);
  EXPECT_EQ(ClipboardText(), plain);
  EXPECT_EQ(form->holdclip->Text(), expected);
  // The grid, its current cell and its selection stay as they were.
  EXPECT_EQ(grid->Col(), 5);
  EXPECT_EQ(grid->Row(), 5);
  EXPECT_EQ(grid->Selection(), (TGridRect{2, 3, 5, 5}));
  EXPECT_EQ(grid->Cells(3, 3), "");
  EXPECT_EQ(grid->Cells(6, 5), "outside");

  SetClipboardText("something else");
  DragCells(grid, 2, 3, 5, 5);  // top-left to bottom-right
  CtrlKey(grid, Qt::Key_C);
  EXPECT_EQ(ClipboardCells(), expected);
  EXPECT_EQ(ClipboardText(), plain);
}

TEST_F(CopySelection, OneRowAndOneColumnAreCopiedASingleCellIsNot) {
  DragCells(grid, 2, 5, 4, 5);
  CtrlKey(grid, Qt::Key_C);
  EXPECT_EQ(ClipboardCells(), "e f\r\n");

  DragCells(grid, 2, 5, 2, 3);
  CtrlKey(grid, Qt::Key_C);
  EXPECT_EQ(ClipboardCells(), "a\r\n\r\ne\r\n");

  SetClipboardText("kept");
  const std::string bufferBefore = form->holdclip->Text();
  ClickCell(grid, 2, 3);  // a click selects one cell
  CtrlKey(grid, Qt::Key_C);
  DragCells(grid, 4, 5, 4, 5);  // a drag that ends where it began
  CtrlKey(grid, Qt::Key_C);
  EXPECT_EQ(ClipboardText(), "kept");
  EXPECT_EQ(ClipboardCells(), "<none>");
  EXPECT_EQ(form->holdclip->Text(), bufferBefore);
}

TEST_F(CopySelection, SecondCopyReplacesTheFirstWhole) {
  DragCells(grid, 2, 3, 5, 5);
  CtrlKey(grid, Qt::Key_C);
  DragCells(grid, 4, 5, 5, 5);
  CtrlKey(grid, Qt::Key_C);
  EXPECT_EQ(ClipboardCells(), "fg\r\n");
  EXPECT_EQ(ClipboardText(), "fg\n");
  EXPECT_EQ(form->holdclip->Text(), "fg\r\n");
}

TEST_F(CopySelection, HighBytesGoExactlyUnderOurTypeAndAsWindows1252Text) {
  // Bytes 0x80 to 0xFF in 8 rows of 16 cells.
  std::string expected, expectedLf;
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 16; ++c) {
      char b = char(0x80 + r * 16 + c);
      grid->SetCells(c, 10 + r, std::string(1, b));
      expected += b;
      expectedLf += b;
    }
    expected += "\r\n";
    expectedLf += "\n";
  }
  // The grid's columns are 64 pixels wide: make the block fit the view.
  for (int c = 0; c < 16; ++c) grid->SetColWidths(c, 20);
  DragCells(grid, 15, 17, 0, 10);
  CtrlKey(grid, Qt::Key_C);
  EXPECT_EQ(ClipboardCells(), expected);
  EXPECT_EQ(ClipboardText(), PlainTextOfBytes(expectedLf));
  QString text = QGuiApplication::clipboard()->text();
  EXPECT_EQ(text[0], QChar(0x20AC));  // 0x80 is the euro sign
  EXPECT_EQ(text[1], QChar(0x81));    // 0x81 is undefined: the C1 control of its number

  // Bytes that happen to form UTF-8 reach other programs as the grid shows
  // them: two characters for two cells.
  grid->SetCells(0, 1, "\xc3");
  grid->SetCells(1, 1, "\xa9");
  DragCells(grid, 0, 1, 1, 1);
  CtrlKey(grid, Qt::Key_C);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("\xc3\x83\xc2\xa9\n"));
}

// In the UTF-8 script the copy takes each cell's character as the grid
// shows it: a wide character takes the empty cell right of it, but a wide
// one in the last column the grid shows is whole in its one cell (the cells
// beyond the column count make nothing with it). A byte order mark is a
// character of the text, also at its start.
TEST_F(CopySelection, Utf8ScriptCopiesWhatTheGridShows) {
  grid->Font().SetCharset(UTF8_CHARSET);
  grid->Canvas().Font().SetCharset(UTF8_CHARSET);
  const std::string wide = "\xe4\xb8\xad";  // 中
  grid->SetCells(0, 0, wide);
  grid->SetCells(1, 0, "\xc3\xa9");
  grid->SetCells(2, 0, wide);
  grid->SetCells(0, 1, "\xef\xbb\xbf");
  grid->SetCells(1, 1, "a");
  grid->SetCells(2, 1, "b");
  grid->SetColCount(3);
  DragCells(grid, 0, 0, 2, 1);
  CtrlKey(grid, Qt::Key_C);
  EXPECT_EQ(ClipboardCells(), wide + "\xc3\xa9" + wide + "\r\n\xef\xbb\xbf" + "ab\r\n");
  EXPECT_EQ(ClipboardText(), wide + "\xc3\xa9" + wide + "\n\xef\xbb\xbf" + "ab\n");
  const QString text = QGuiApplication::clipboard()->text();
  ASSERT_EQ(text.size(), 8);
  EXPECT_EQ(text[4], QChar(0xFEFF));
  // The same from the first row on: the text begins with the mark. (Qt's
  // own reading of the text, QMimeData::text(), drops a leading one; other
  // programs get the bytes.)
  grid->SetCells(1, 1, "");
  DragCells(grid, 0, 1, 1, 1);
  CtrlKey(grid, Qt::Key_C);
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("text/plain;charset=utf-8"),
            QByteArray("\xef\xbb\xbf\n"));
}

TEST_F(CopySelection, PlainTextIsDecodedByTheCodePageOfTheGridFontsScript) {
  grid->SetCellRun(1, 1, "\xe1\xe2\xe3");
  const struct {
    int charset;
    const char* plain;  // UTF-8
  } cases[] = {
      {ANSI_CHARSET, "\xc3\xa1\xc3\xa2\xc3\xa3\n"},        // áâã
      {GREEK_CHARSET, "\xce\xb1\xce\xb2\xce\xb3\n"},       // αβγ
      {RUSSIAN_CHARSET, "\xd0\xb1\xd0\xb2\xd0\xb3\n"},     // бвг
      {EASTEUROPE_CHARSET, "\xc3\xa1\xc3\xa2\xc4\x83\n"},  // áâă
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.charset);
    grid->Font().SetCharset(c.charset);
    grid->Canvas().Font().SetCharset(c.charset);
    SetClipboardText("before");
    DragCells(grid, 1, 1, 3, 1);
    CtrlKey(grid, Qt::Key_C);
    EXPECT_EQ(ClipboardCells(), "\xe1\xe2\xe3\r\n");
    EXPECT_EQ(ClipboardText(), c.plain);
  }
}

TEST_F(CopySelection, TooLargeBlockShowsTheErrorAndKeepsTheClipboard) {
  // Row 2 alone is longer than the buffer takes; rows 0 and 1 go in first.
  grid->SetColCount(70000);
  grid->SetCells(0, 1, "a");
  grid->SetCells(1, 1, "b");
  grid->SetCellRun(0, 2, std::string(70000, 'x'));
  SetClipboardText("kept");

  ClickCell(grid, 0, 0);
  QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(grid->Selection(), (TGridRect{0, 0, 69999, 19}));
  BoxSeen box;
  WhenModalOpens(RecordBoxAndAccept(box));
  CtrlKey(grid, Qt::Key_C);
  ASSERT_TRUE(WaitUntil([&] { return box.shown; }));
  EXPECT_EQ(box.text, "RichEdit line insertion error.");
  EXPECT_EQ(box.caption, Application->Title());
  EXPECT_EQ(box.icon, QMessageBox::Critical);
  EXPECT_EQ(form->holdclip->Text(), "\r\nab\r\n") << "the rows before the failure stay";
  EXPECT_EQ(ClipboardText(), "kept");
  EXPECT_EQ(ClipboardCells(), "<none>");
}

TEST_F(CopySelection, CellHoldingNulShowsTheErrorAndKeepsTheClipboard) {
  grid->SetCells(3, 4, std::string(1, '\0'));
  SetClipboardText("kept");
  DragCells(grid, 2, 3, 5, 5);
  BoxSeen box;
  WhenModalOpens(RecordBoxAndAccept(box));
  CtrlKey(grid, Qt::Key_C);
  ASSERT_TRUE(WaitUntil([&] { return box.shown; }));
  EXPECT_EQ(box.text, "RichEdit line insertion error.");
  EXPECT_EQ(form->holdclip->Text(), "acd\r\n");
  EXPECT_EQ(ClipboardText(), "kept");
}

TEST_F(CopySelection, LargestBlockTheBufferTakesIsCopied) {
  // 16 rows of 4094 characters and their CR LFs: exactly 65,536 characters.
  grid->SetColCount(4094);
  grid->SetRowCount(16);
  for (int r = 0; r < 16; ++r) grid->SetCellRun(0, r, std::string(4094, char('A' + r)));
  ClickCell(grid, 0, 0);
  QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(grid->Selection(), (TGridRect{0, 0, 4093, 15}));
  EXPECT_EQ(ModalsOpenedDuring([&] { CtrlKey(grid, Qt::Key_C); }), 0);
  std::string cells = ClipboardCells();
  EXPECT_EQ(cells.size(), 65536u);
  EXPECT_EQ(cells.substr(0, 3), "AAA");
  EXPECT_EQ(cells.substr(cells.size() - 3), "P\r\n");
}

}  // namespace
