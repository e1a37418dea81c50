// Paste Selection driven as the user does it: Ctrl+V sent to the grid, the
// real confirmation dialog answered with keys or its close box, the real
// clipboard as the source.
#include <gtest/gtest.h>

#include <QImage>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QThread>
#include <QWindow>

#include "tests/ui/support/boxrecorder.h"
#include "tests/ui/support/clipboardtest.h"
#include "tests/ui/support/uitest.h"
#include "toolkit/dialogs/tmessagedlg.h"
#include "toolkit/shell/tapplication.h"

namespace {

class PasteSelection : public ::testing::Test {
 protected:
  void SetUp() override {
    form = ShowNewForm();
    grid = form->Grid;
    ASSERT_NE(grid, nullptr);
  }

  // Ctrl+V at the current cell, the dialog answered as given.
  BoxSeen Paste(BoxAnswer answer = BoxAnswer::Enter) {
    BoxSeen seen;
    WhenModalOpens(RecordBoxAndAnswer(seen, answer));
    CtrlKey(grid, Qt::Key_V);
    EXPECT_TRUE(WaitUntil([&] { return seen.shown; })) << "no confirmation";
    return seen;
  }

  // The grid's script, as the Font command sets it: in the grid's font and
  // its canvas's.
  void SetScript(int charset) {
    grid->Font().SetCharset(charset);
    grid->Canvas().Font().SetCharset(charset);
  }

  std::string Row(int row, int from, int to) {
    std::string s;
    for (int c = from; c <= to; ++c) {
      std::string cell = grid->Cells(c, row);
      s += cell.empty() ? "." : cell;
    }
    return s;
  }

  std::unique_ptr<TForm1> form;
  TStringGrid* grid = nullptr;
};

TEST_F(PasteSelection, YesWritesFromTheCurrentCellAndRefits) {
  SetClipboardText("abc");
  ClickCell(grid, 2, 5);
  BoxSeen seen = Paste(BoxAnswer::Enter);
  EXPECT_EQ(seen.caption, "Confirm");
  EXPECT_EQ(seen.text, "Overwrite existing text?");
  EXPECT_EQ(seen.icon, QMessageBox::Question);
  EXPECT_EQ(seen.buttons, (std::vector<std::string>{"&Yes", "&No"}));
  EXPECT_EQ(seen.defaultButton, "&Yes");
  EXPECT_EQ(seen.escapeButton, "&No");
  EXPECT_TRUE(seen.centred) << "the dialog is centred on the screen";
  EXPECT_TRUE(seen.modal);

  EXPECT_EQ(Row(5, 1, 5), ".abc.");
  EXPECT_EQ(grid->ColCount(), 20);
  EXPECT_EQ(grid->RowCount(), 20);
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(grid->Row(), 5);
  // Refitted: every column and row to its cells' text plus 2, no defaults left.
  TCanvas& canvas = grid->Canvas();
  EXPECT_EQ(grid->ColWidths(3), canvas.TextWidth("b") + 2);
  EXPECT_EQ(grid->ColWidths(0), 2);
  EXPECT_EQ(grid->ColWidths(19), 2);
  EXPECT_EQ(grid->RowHeights(5), canvas.TextHeight("a") + 2);
  EXPECT_EQ(grid->RowHeights(0), canvas.TextHeight("") + 2);
}

TEST_F(PasteSelection, AnythingButYesLeavesTheGridAlone) {
  grid->SetCells(2, 5, "q");
  for (BoxAnswer answer : {BoxAnswer::No, BoxAnswer::Escape, BoxAnswer::CloseBox}) {
    SetClipboardText(
        "abcdefghijklmnopqrstuvwxyz\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n"
        "10\r\n11\r\n12\r\n13\r\n14\r\n15\r\n16");
    ClickCell(grid, 2, 5);
    Paste(answer);
    EXPECT_EQ(grid->Cells(2, 5), "q");
    EXPECT_EQ(grid->Cells(3, 5), "");
    EXPECT_EQ(grid->Cells(2, 6), "");
    EXPECT_EQ(grid->ColCount(), 20);
    EXPECT_EQ(grid->RowCount(), 20);
    EXPECT_EQ(grid->ColWidths(2), TStringGrid::DefaultColWidth) << "no refit";
    EXPECT_EQ(grid->RowHeights(5), TStringGrid::DefaultRowHeight);
  }
  // And the mouse on Yes writes.
  ClickCell(grid, 2, 5);
  SetClipboardText("xy");
  Paste(BoxAnswer::Yes);
  EXPECT_EQ(Row(5, 2, 4), "xy.");
}

TEST_F(PasteSelection, ConfirmationDialogReportsEachAnswer) {
  const std::pair<BoxAnswer, int> cases[] = {{BoxAnswer::Enter, mrYes},
                                             {BoxAnswer::Yes, mrYes},
                                             {BoxAnswer::No, mrNo},
                                             {BoxAnswer::Escape, mrNo},
                                             {BoxAnswer::CloseBox, mrCancel}};
  for (auto [answer, result] : cases) {
    BoxSeen seen;
    WhenModalOpens(RecordBoxAndAnswer(seen, answer));
    EXPECT_EQ(MessageDlg("Overwrite existing text?", TMsgDlgType::mtConfirmation, mbYes | mbNo, 0),
              result);
    EXPECT_TRUE(seen.shown);
  }
}

TEST_F(PasteSelection, NothingToPasteAsksNothing) {
  grid->SetCells(0, 0, "k");
  QGuiApplication::clipboard()->clear();
  EXPECT_EQ(ModalsOpenedDuring([&] { CtrlKey(grid, Qt::Key_V); }), 0) << "empty clipboard";
  SetClipboardText("\r\n\n\r\r\n");
  EXPECT_EQ(ModalsOpenedDuring([&] { CtrlKey(grid, Qt::Key_V); }), 0) << "line breaks only";
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::red);
  QGuiApplication::clipboard()->setImage(image);
  EXPECT_EQ(ModalsOpenedDuring([&] { CtrlKey(grid, Qt::Key_V); }), 0) << "an image only";
  EXPECT_EQ(grid->Cells(0, 0), "k");
  EXPECT_EQ(grid->ColWidths(0), TStringGrid::DefaultColWidth);
}

TEST_F(PasteSelection, ShortAndEmptyLinesLeaveTheCellsBesideThemAlone) {
  for (int r = 3; r <= 6; ++r)
    for (int c = 1; c <= 8; ++c) grid->SetCells(c, r, "o");
  SetClipboardText("abcde\r\n\r\nfg");
  ClickCell(grid, 2, 3);
  Paste();
  EXPECT_EQ(Row(3, 1, 8), "oabcdeoo");
  EXPECT_EQ(Row(4, 1, 8), "oooooooo");
  EXPECT_EQ(Row(5, 1, 8), "ofgooooo");
  EXPECT_EQ(Row(6, 1, 8), "oooooooo");
}

TEST_F(PasteSelection, LfAndCrAloneEndLinesToo) {
  SetClipboardText("ab\ncd\n");
  ClickCell(grid, 1, 1);
  Paste();
  EXPECT_EQ(Row(1, 1, 3), "ab.");
  EXPECT_EQ(Row(2, 1, 3), "cd.");
  EXPECT_EQ(Row(3, 1, 3), "...");
  SetClipboardText("x\ry");
  ClickCell(grid, 5, 1);
  Paste();
  EXPECT_EQ(Row(1, 5, 6), "x.");
  EXPECT_EQ(Row(2, 5, 6), "y.");
}

TEST_F(PasteSelection, GridGrowsColumnsFirstOneBeyondTheText) {
  grid->SetCells(22, 0, "stored");  // outside the counts, shows again
  SetClipboardText("xyz");
  grid->SetCurrentCell(19, 0);
  Paste();
  EXPECT_EQ(grid->ColCount(), 23);
  EXPECT_EQ(Row(0, 19, 21), "xyz");
  EXPECT_EQ(grid->Cells(22, 0), "stored");

  SetClipboardText("xyz");
  grid->SetCurrentCell(17, 1);
  Paste();
  EXPECT_EQ(grid->ColCount(), 23) << "17 + 3 fits";
  EXPECT_EQ(Row(1, 17, 19), "xyz");

  SetClipboardText("1\r\n2\r\n");
  grid->SetCurrentCell(0, 18);
  Paste();
  EXPECT_EQ(grid->RowCount(), 20) << "two lines at row 18 fit";

  SetClipboardText("1\r\n2\r\n3\r\n");
  grid->SetCurrentCell(0, 18);
  Paste();
  EXPECT_EQ(grid->RowCount(), 22);
  EXPECT_EQ(grid->Cells(0, 20), "3");
  EXPECT_EQ(grid->Col(), 0);
  EXPECT_EQ(grid->Row(), 18);
  EXPECT_EQ(grid->Selection(), (TGridRect{0, 18, 0, 18}));

  // Wider and taller at once; a 5,000-character line counts as 4,096.
  SetClipboardText(QString(5000, 'w') + "\nv\nv");
  grid->SetCurrentCell(10, 21);
  Paste();
  EXPECT_EQ(grid->ColCount(), 10 + 4096 + 1);
  EXPECT_EQ(grid->RowCount(), 21 + 3 + 1);
  EXPECT_EQ(grid->Cells(10 + 4095, 21), "w");
  EXPECT_EQ(grid->Cells(10 + 4096, 21), "");
}

TEST_F(PasteSelection, CopiedBlockComesBackExactly) {
  // Bytes 0x80 to 0xFF and some ASCII, copied by the mouse and Ctrl+C.
  std::vector<std::string> rows(4);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 8; ++c) {
      unsigned char b = (unsigned char)(0x80 + r * 32 + c * 4 + (c % 4));
      if (r == 3 && c == 0) b = 'A';
      rows[r] += char(b);
      grid->SetCells(c, r + 1, std::string(1, char(b)));
    }
  for (int c = 0; c < 8; ++c) grid->SetColWidths(c, 20);
  DragCells(grid, 7, 4, 0, 1);
  CtrlKey(grid, Qt::Key_C);
  ASSERT_EQ(ClipboardCells().size(), 4u * 10);

  ClickCell(grid, 2, 10);
  Paste();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 8; ++c)
      EXPECT_EQ(grid->Cells(2 + c, 10 + r), rows[r].substr(c, 1)) << c << "," << r;
  EXPECT_EQ(grid->Cells(10, 10), "");
  EXPECT_EQ(grid->Cells(2, 14), "");

  // Every byte but NUL survives the trip, each into one cell.
  std::string all;
  for (int b = 1; b < 256; ++b)
    if (b != '\r' && b != '\n') all += char(b);
  grid->SetColCount(300);
  grid->SetCellRun(0, 0, all);
  ClickCell(grid, 0, 0);
  QTest::keyClick(grid, Qt::Key_End, Qt::ShiftModifier);
  ASSERT_EQ(grid->Selection(), (TGridRect{0, 0, 299, 0}));
  CtrlKey(grid, Qt::Key_C);
  grid->SetCurrentCell(0, 15);
  Paste();
  EXPECT_EQ(grid->Cells(0, 15), "\x01");
  for (int i = 0; i < int(all.size()); ++i)
    ASSERT_EQ(grid->Cells(i, 15), all.substr(i, 1)) << "byte " << int((unsigned char)all[i]);
}

// What another program receives of a copy and gives back as its own text
// pastes as the same bytes in every one-byte script: each byte is its code
// page's character, an undefined one the character kept for it, also where
// the bytes form UTF-8 too (which once went out as the UTF-8 text, one
// character where there were two cells).
TEST_F(PasteSelection, PlainTextOfACopyPastesBackAsTheSameBytesInEveryOneByteScript) {
  std::string all;
  for (int b = 1; b < 256; ++b)
    if (b != '\r' && b != '\n') all += char(b);
  const std::string utf8 = "\xc3\xa9\xe2\x82\xac";  // é and € as UTF-8
  grid->SetColCount(300);
  grid->SetCellRun(0, 0, utf8);
  grid->SetCellRun(0, 1, all);
  for (int charset :
       {ANSI_CHARSET, EASTEUROPE_CHARSET, RUSSIAN_CHARSET, GREEK_CHARSET, TURKISH_CHARSET,
        HEBREW_CHARSET, ARABIC_CHARSET, BALTIC_CHARSET, VIETNAMESE_CHARSET, THAI_CHARSET}) {
    SCOPED_TRACE(charset);
    SetScript(charset);
    grid->SetCurrentCell(0, 0);
    QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(grid, Qt::Key_End, Qt::ShiftModifier);
    ASSERT_EQ(grid->Selection(), (TGridRect{0, 0, 299, 1}));
    CtrlKey(grid, Qt::Key_C);
    // Only the text, as another program offers it.
    SetClipboardText(QGuiApplication::clipboard()->text());
    grid->SetCurrentCell(0, 5);
    Paste();
    EXPECT_EQ(Row(5, 0, 5), utf8 + ".");
    for (int i = 0; i < int(all.size()); ++i)
      ASSERT_EQ(grid->Cells(i, 6), all.substr(i, 1)) << "byte " << int((unsigned char)all[i]);
    grid->ClearCells(0, 5, 299, 6);
  }
}

// In the UTF-8 script plain text goes in as reading a UTF-8 file lays it
// out: a character per cell, a wide one across two (the second empty).
TEST_F(PasteSelection, PlainTextOfOtherProgramsIsPastedAsUtf8InTheUtf8Script) {
  SetScript(UTF8_CHARSET);
  grid->SetCells(5, 1, "k");  // the second cell of the wide character is emptied
  // é t € 中 and e with a combining acute
  SetClipboardText(
      QString::fromUtf8("\xc3\xa9t\xe2\x82\xac\xe4\xb8\xad"
                        "e\xcc\x81"));
  ClickCell(grid, 1, 1);
  Paste();
  EXPECT_EQ(Row(1, 1, 7), "\xc3\xa9t\xe2\x82\xac\xe4\xb8\xad.e\xcc\x81.");
  EXPECT_EQ(grid->ColCount(), 20);
}

// A pasted line is cut at 4,096 cells, never inside a character: a wide
// character that would take the 4,096th and a 4,097th cell is left out.
TEST_F(PasteSelection, TheCutOfALongLineCountsCellsAndKeepsCharactersWhole) {
  SetScript(UTF8_CHARSET);
  const std::string wide = "\xe4\xb8\xad";
  for (int before : {4094, 4095}) {
    SCOPED_TRACE(before);
    SetClipboardText(QString::fromUtf8(std::string(std::size_t(before), 'x') + wide + "y"));
    ClickCell(grid, 0, 1);
    Paste();
    EXPECT_EQ(grid->Cells(before - 1, 1), "x");
    if (before == 4094) {
      EXPECT_EQ(grid->Cells(4094, 1), wide);
      EXPECT_EQ(grid->ColCount(), 4097);
    } else {
      EXPECT_EQ(grid->Cells(4095, 1), "");
      EXPECT_EQ(grid->ColCount(), 4096);
    }
    EXPECT_EQ(grid->Cells(4096, 1), "");
    grid->ClearCells(0, 1, 5000, 1);
    grid->SetColCount(20);
  }
}

// In a one-byte script the text goes in through the script's code page; a
// character it has no byte for refuses the paste, the grid unchanged.
TEST_F(PasteSelection, PlainTextGoesInThroughTheCodePageOfAOneByteScript) {
  struct Case {
    int charset;
    const char* utf8;
    std::string bytes;
  };
  const Case cases[] = {
      {ANSI_CHARSET, "\xc3\xa9t\xe2\x82\xac", "\xe9t\x80...."},
      {GREEK_CHARSET, "\xce\x9a\xce\xb1\xce\xbb\xce\xae", "\xca\xe1\xeb\xde..."},
      {RUSSIAN_CHARSET, "\xd0\x96\xd1\x8f", "\xc6\xff....."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charset);
    SetScript(c.charset);
    SetClipboardText(QString::fromUtf8(c.utf8));
    ClickCell(grid, 1, 1);
    Paste();
    EXPECT_EQ(Row(1, 1, 7), c.bytes);
    for (int col = 1; col < 8; ++col) grid->SetCells(col, 1, "");
  }

  SetScript(GREEK_CHARSET);
  grid->SetCells(1, 2, "k");
  SetClipboardText(QString::fromUtf8("\xce\xb1\xc3\xa9"));  // alpha, e acute
  ClickCell(grid, 1, 2);
  BoxSeen box;
  WhenModalOpens(RecordBoxAndAccept(box));
  CtrlKey(grid, Qt::Key_V);
  ASSERT_TRUE(WaitUntil([&] { return box.shown; }));
  EXPECT_EQ(box.text,
            "Clipboard text holds \"\xc3\xa9\" (U+00E9), which the font's script (code page "
            "1253) has no byte for, and cannot be pasted.");
  EXPECT_EQ(box.icon, QMessageBox::Critical);
  EXPECT_EQ(Row(2, 1, 3), "k..");
  EXPECT_EQ(grid->ColCount(), 20);
}

TEST_F(PasteSelection, TextBeyondTheBufferOrWithNulIsAnErrorAndChangesNothing) {
  SetScript(UTF8_CHARSET);
  grid->SetCells(1, 1, "k");
  const struct {
    QString text;
    std::string message;
  } cases[] = {
      {QString(70000, 'x'),
       "Clipboard text too large to paste: 70000 bytes, the buffer holds at most 65536 bytes."},
      // 40,000 characters of two UTF-8 bytes each.
      {QString(40000, QChar(0xE9)),
       "Clipboard text too large to paste: 80000 bytes, the buffer holds at most 65536 bytes."},
      {QString("a") + QChar(0) + "b", "Clipboard text holds a NUL character and cannot be pasted."},
  };
  for (const auto& c : cases) {
    SetClipboardText(c.text);
    ClickCell(grid, 1, 1);
    BoxSeen box;
    WhenModalOpens(RecordBoxAndAccept(box));
    CtrlKey(grid, Qt::Key_V);
    ASSERT_TRUE(WaitUntil([&] { return box.shown; }));
    EXPECT_EQ(box.text, c.message);
    EXPECT_EQ(box.caption, Application->Title());
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(grid->Cells(1, 1), "k");
    EXPECT_EQ(grid->Cells(2, 1), "");
    EXPECT_EQ(grid->ColCount(), 20);
  }
  // Exactly the capacity is pasted: 16 lines of 4094 and CR LF.
  QString full;
  for (int i = 0; i < 16; ++i) full += QString(4094, 'm') + "\r\n";
  SetClipboardText(full);
  grid->SetCurrentCell(0, 0);
  Paste();
  EXPECT_EQ(grid->Cells(4093, 15), "m");
}

// What the X11 platform hands over when the clipboard's owner never sends
// its text: nothing, after waiting its five seconds for it.
class SilentOwnerData : public QMimeData {
 public:
  QStringList formats() const override {
    QThread::msleep(4500);
    return {};
  }
};

TEST_F(PasteSelection, AClipboardThatDoesNotAnswerInTimeIsAnErrorAndChangesNothing) {
  grid->SetCells(1, 1, "k");
  QGuiApplication::clipboard()->setMimeData(new SilentOwnerData);
  ClickCell(grid, 1, 1);
  BoxSeen box;
  WhenModalOpens(RecordBoxAndAccept(box), 10000);
  CtrlKey(grid, Qt::Key_V);
  ASSERT_TRUE(WaitUntil([&] { return box.shown; }, 10000));
  EXPECT_EQ(box.text, "Clipboard text cannot be read: it did not arrive within the time allowed.");
  EXPECT_EQ(box.caption, Application->Title());
  EXPECT_EQ(box.icon, QMessageBox::Critical);
  EXPECT_EQ(grid->Cells(1, 1), "k");
  EXPECT_EQ(grid->ColCount(), 20);
}

TEST_F(PasteSelection, ARefusedCountChangesNeitherCount) {
  // At the last of the most rows the grid takes, two lines need two more:
  // the row count is refused, and the columns, which would grow first, stay.
  grid->SetColCount(3);
  grid->SetRowCount(TStringGrid::MaxCount);
  const int last = TStringGrid::MaxCount - 1;
  grid->SetCells(2, last, "k");
  QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
  ASSERT_EQ(grid->Row(), last);
  ASSERT_EQ(grid->Col(), 2);
  SetClipboardText("abcdef\r\nghi\r\n");

  BoxSeen confirm;
  BoxSeen error;
  WhenModalOpens([&](QWidget* w) {
    WhenModalOpens(RecordBoxAndAccept(error));
    RecordBoxAndAnswer(confirm, BoxAnswer::Enter)(w);
  });
  CtrlKey(grid, Qt::Key_V);
  ASSERT_TRUE(WaitUntil([&] { return error.shown; }));
  EXPECT_TRUE(confirm.shown);
  EXPECT_EQ(error.text, "Grid too large for operation.");
  EXPECT_EQ(grid->ColCount(), 3);
  EXPECT_EQ(grid->RowCount(), TStringGrid::MaxCount);
  EXPECT_EQ(grid->Cells(2, last), "k");
  EXPECT_EQ(grid->Cells(3, last), "");
  EXPECT_EQ(grid->Row(), last);
}

}  // namespace
