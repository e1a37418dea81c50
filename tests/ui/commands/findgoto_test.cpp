// Go to Line, Find, Find Next and Find Previous on the main window, chosen
// with their keys on the focused grid, their dialogs filled in with real
// key events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <string>

#include "commands/findtext.h"
#include "presentation/statusline.h"
#include "tests/ui/support/boxrecorder.h"
#include "tests/ui/support/uitest.h"
#include "toolkit/core/shell/busyscope.h"
#include "toolkit/core/text/codepage.h"
#include "toolkit/core/text/tfont.h"
#include "toolkit/dialogs/finddialog.h"
#include "toolkit/dialogs/gotolinedialog.h"
#include "toolkit/grid/tstringgrid.h"

namespace {

struct Cell {
  int col, row;
  bool operator==(const Cell&) const = default;
};

class FindAndGoTo : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    form = ShowNewForm();
    grid = form->Grid;
  }
  // A message box that no test asked for fails the test (the recorder
  // closes it, so the test goes on).
  void TearDown() override { boxes.ExpectNone(); }

  // Loads `content` as a file named `name`, as the command line does.
  void Load(const std::string& content, const std::string& name = "log.txt") {
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    std::ofstream(path, std::ios::binary) << content;
    form->OpenFile(path);
    SettleEvents(grid);
  }
  // A file of `lines` lines "line <n> ...", with "ERROR" in the lines given.
  static std::string Log(int lines, std::initializer_list<int> errorLines) {
    std::string content;
    for (int n = 1; n <= lines; ++n) {
      std::string line = "line " + std::to_string(n) + " ok";
      for (int e : errorLines)
        if (e == n) line = "line " + std::to_string(n) + " ERROR here";
      content += line + "\n";
    }
    return content;
  }

  // A key on the grid, once its window is active again: the window's
  // shortcuts reach the items only then. A window manager activates the
  // window when a dialog over it closes; the offscreen platform does not.
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    if (!form->isActiveWindow()) form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(grid, key, mods);
  }

  // Types `text` into the focused line box of `dialog`, as a user does,
  // replacing what was selected there.
  static void Type(QWidget* dialog, const QString& text) {
    // The dialog's box has the focus once the dialog is active.
    WaitUntil(
        [dialog] {
          auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
          return edit && dialog->isAncestorOf(edit);
        },
        3000);
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!edit || !dialog->isAncestorOf(edit)) {
      ADD_FAILURE() << "the dialog's line box does not have the focus";
      dialog->close();
      return;
    }
    for (QChar c : text) {
      if (c.unicode() < 0x80) {
        QTest::keyClick(edit, c.toLatin1());
        continue;
      }
      // A character no key of QTest's has: its key event, as an input
      // method would send it.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(edit, &press);
      QApplication::sendEvent(edit, &release);
    }
  }
  static void Press(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    QTest::keyClick(QApplication::focusWidget(), key, mods);
  }

  // Ctrl+G, `text`, Enter.
  void GoTo(const QString& text) {
    bool opened = false;
    WhenModalOpens([&](QWidget* w) {
      opened = qobject_cast<GoToLineDialog*>(w) != nullptr;
      EXPECT_TRUE(opened) << "not the Go to Line dialog";
      Type(w, text);
      Press(Qt::Key_Return);
    });
    Key(Qt::Key_G, Qt::ControlModifier);
    WaitUntil([&] { return opened && !QApplication::activeModalWidget(); }, 3000);
  }
  // Ctrl+G, `text`, Enter when Go to Line refuses it: the message it gave
  // (the recorder answers its box), after checking that the dialog stayed
  // open and that Escape then leaves the current cell, the anchor and the
  // view as they were.
  std::string GoToRefused(const char* text) {
    const Cell current = Current(), anchor = Anchor();
    const int top = grid->TopRow();
    bool stayedOpen = false;
    WhenModalOpens([&](QWidget* dialog) {
      EXPECT_NE(qobject_cast<GoToLineDialog*>(dialog), nullptr);
      Type(dialog, text);
      Press(Qt::Key_Return);
      stayedOpen = dialog->isVisible();
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    Key(Qt::Key_G, Qt::ControlModifier);
    WaitUntil([] { return !QApplication::activeModalWidget(); }, 3000);
    EXPECT_TRUE(stayedOpen) << text;
    EXPECT_EQ(Current(), current) << text;
    EXPECT_EQ(Anchor(), anchor) << text;
    EXPECT_EQ(grid->TopRow(), top) << text;
    if (boxes.boxes.size() != 1u) {
      ADD_FAILURE() << boxes.boxes.size() << " message boxes for " << text;
      boxes.boxes.clear();
      return {};
    }
    EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Warning);
    const std::string message = boxes.boxes[0].text;
    boxes.boxes.clear();
    return message;
  }
  // Ctrl+F, `text`, Enter.
  void Find(const QString& text, bool matchCase = false) {
    bool opened = false;
    WhenModalOpens([&](QWidget* w) {
      opened = qobject_cast<FindDialog*>(w) != nullptr;
      EXPECT_TRUE(opened) << "not the Find dialog";
      auto* box = w->findChild<QCheckBox*>(QStringLiteral("matchCase"));
      if (!box) {
        w->close();
        return;
      }
      Type(w, text);
      if (box->isChecked() != matchCase) {
        // Tab to the box, Space to set it (or clear it), Shift+Tab back.
        Press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), box);
        QTest::keyClick(box, Qt::Key_Space);
        Press(Qt::Key_Tab, Qt::ShiftModifier);
      }
      EXPECT_EQ(box->isChecked(), matchCase);
      Press(Qt::Key_Return);
    });
    Key(Qt::Key_F, Qt::ControlModifier);
    WaitUntil([&] { return opened && !QApplication::activeModalWidget(); }, 3000);
  }

  Cell Current() const { return {grid->Col(), grid->Row()}; }
  Cell Anchor() const { return {grid->AnchorCol(), grid->AnchorRow()}; }
  bool Shows(Cell c) const { return !grid->CellRect(c.col, c.row).isEmpty(); }
  std::string StatusText() {
    QCoreApplication::processEvents();
    WaitUntil([&] { return !form->Status->UpdatePending(); }, 1000);
    return form->Status->Text();
  }

  QTemporaryDir dir;
  BoxRecorder boxes;
  std::unique_ptr<TForm1> form;
  TStringGrid* grid = nullptr;
};

TEST_F(FindAndGoTo, GoToALineAndByteMakesThatCellCurrentInView) {
  // Lines of up to 12 bytes: 14 columns.
  Load(Log(3000, {}));
  GoTo("2500:9");
  EXPECT_EQ(Current(), (Cell{9, 2500}));
  EXPECT_EQ(Anchor(), (Cell{9, 2500}));
  EXPECT_TRUE(Shows({9, 2500}));
  EXPECT_NE(StatusText().find("Line 2500, Byte 9"), std::string::npos) << StatusText();
  // A line alone: its first byte.
  GoTo("12");
  EXPECT_EQ(Current(), (Cell{1, 12}));
  EXPECT_TRUE(Shows({1, 12}));
}

TEST_F(FindAndGoTo, GoToOnTheEmptyStartGrid) {
  GoTo("19:19");
  EXPECT_EQ(Current(), (Cell{19, 19}));
  EXPECT_TRUE(Shows({19, 19}));
}

TEST_F(FindAndGoTo, AGoToThatNamesNoCellSaysWhyAndChangesNothing) {
  // Lines of up to 11 bytes: 13 columns.
  Load(Log(300, {}));
  GoTo("40:3");
  Key(Qt::Key_Right, Qt::ShiftModifier);
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"5000", "There is no line 5000: the grid's lines go from 0 to 301."},
      {"12:999", "There is no byte 999: the grid's bytes go from 0 to 12."},
      {"twelve",
       "\"twelve\" is not a line number. Type a line, or a line and a byte such as 120:5."},
  };
  for (const Case& c : cases) EXPECT_EQ(GoToRefused(c.text), c.message);
}

TEST_F(FindAndGoTo, FindSelectsTheMatchAndF3AndShiftF3GoOnFromIt) {
  Load(Log(2000, {7, 1500, 1800}));
  Find("ERROR");
  // "line 7 ERROR here": ERROR in bytes 8 to 12 of line 7.
  EXPECT_EQ(Current(), (Cell{8, 7}));
  EXPECT_EQ(grid->Selection(), (TGridRect{8, 7, 12, 7}));
  Key(Qt::Key_F3);
  EXPECT_EQ(grid->Selection(), (TGridRect{11, 1500, 15, 1500}));
  EXPECT_EQ(Current(), (Cell{11, 1500}));
  EXPECT_TRUE(Shows({11, 1500}) && Shows({15, 1500}));
  EXPECT_EQ(StatusText().find("Passed"), std::string::npos);
  Key(Qt::Key_F3);
  EXPECT_EQ(grid->Selection(), (TGridRect{11, 1800, 15, 1800}));
  // Past the last: round to the first, with a note.
  Key(Qt::Key_F3);
  EXPECT_EQ(grid->Selection(), (TGridRect{8, 7, 12, 7}));
  EXPECT_TRUE(Shows({8, 7}));
  EXPECT_NE(StatusText().find("Passed the end of the grid; found from the top."), std::string::npos)
      << StatusText();
  // Backward, round the start to the last.
  Key(Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(grid->Selection(), (TGridRect{11, 1800, 15, 1800}));
  EXPECT_NE(StatusText().find("Passed the start of the grid; found from the end."),
            std::string::npos)
      << StatusText();
  Key(Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(grid->Selection(), (TGridRect{11, 1500, 15, 1500}));
  // The note goes with the next move.
  Key(Qt::Key_Down);
  EXPECT_EQ(StatusText().find("Passed"), std::string::npos);
}

TEST_F(FindAndGoTo, TextNotFoundChangesNothingAndSaysSo) {
  Load(Log(100, {50}));
  GoTo("20:3");
  Key(Qt::Key_Down, Qt::ShiftModifier);
  const TGridRect block = grid->Selection();
  const Cell current = Current();
  Find("WARNING");
  EXPECT_EQ(grid->Selection(), block);
  EXPECT_EQ(Current(), current);
  EXPECT_NE(StatusText().find("\u201CWARNING\u201D not found."), std::string::npos) << StatusText();
}

TEST_F(FindAndGoTo, MatchCaseByChoice) {
  Load(Log(10, {4}));
  Find("error");
  EXPECT_EQ(grid->Selection(), (TGridRect{8, 4, 12, 4}));
  GoTo("1");
  Find("error", true);
  EXPECT_EQ(Current(), (Cell{1, 1}));
  EXPECT_NE(StatusText().find("not found"), std::string::npos);
  // The choice stays for Find Next.
  Key(Qt::Key_F3);
  EXPECT_EQ(Current(), (Cell{1, 1}));
}

TEST_F(FindAndGoTo, FindNextWithNothingToFindAsksForIt) {
  Load(Log(10, {9}));
  bool asked = false;
  WhenModalOpens([&](QWidget* w) {
    asked = qobject_cast<FindDialog*>(w) != nullptr;
    Type(w, "ERROR");
    Press(Qt::Key_Return);
  });
  Key(Qt::Key_F3);
  WaitUntil([&] { return asked && !QApplication::activeModalWidget(); }, 3000);
  EXPECT_TRUE(asked);
  EXPECT_EQ(grid->Selection(), (TGridRect{8, 9, 12, 9}));
}

TEST_F(FindAndGoTo, EveryNewItemRunsOnTheEmptyStartGrid) {
  Find("x");
  EXPECT_NE(StatusText().find("\u201Cx\u201D not found."), std::string::npos);
  Key(Qt::Key_F3);
  Key(Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(Current(), (Cell{0, 0}));
  EXPECT_EQ(grid->Selection(), (TGridRect{0, 0, 0, 0}));
}

TEST_F(FindAndGoTo, TextInTheGridsScript) {
  // Greek: the file's byte 0xE1 is α, which Find takes as typed, and folds
  // to Α's byte 0xC1 when case does not matter.
  Load("abc \xe1\xe2\xe3\nxyz \xc1\xc2\xc3\n");
  grid->Font().SetCharset(GREEK_CHARSET);
  grid->Canvas().Font().SetCharset(GREEK_CHARSET);
  Find("\u03b1\u03b2", true);
  EXPECT_EQ(grid->Selection(), (TGridRect{5, 1, 6, 1}));
  Key(Qt::Key_F3);
  EXPECT_EQ(grid->Selection(), (TGridRect{5, 1, 6, 1}));  // Only itself, round the grid.
  form->LastFind.matchCase = false;
  Key(Qt::Key_F3);
  EXPECT_EQ(grid->Selection(), (TGridRect{5, 2, 6, 2}));
  // A character Greek has no byte for cannot be in the grid.
  Find("\u00e9");
  EXPECT_NE(StatusText().find("not found: the font's script has no byte for U+00E9."),
            std::string::npos)
      << StatusText();
}

TEST_F(FindAndGoTo, InTheUtf8ScriptMatchesAreWholeCharactersAndTheStatusShowsTheColumn) {
  // Read in the UTF-8 script: "a", 中 and 文 (wide, each with an empty
  // second cell), a space, "e" with a combining acute accent (one cell),
  // "x": columns 1 to 8.
  grid->Font().SetCharset(UTF8_CHARSET);
  grid->Canvas().Font().SetCharset(UTF8_CHARSET);
  Load("a\xe4\xb8\xad\xe6\x96\x87 e\xcc\x81x\n");
  Find("\xe4\xb8\xad\xe6\x96\x87");
  // Both characters, the second column of 文 too.
  EXPECT_EQ(grid->Selection(), (TGridRect{2, 1, 5, 1}));
  EXPECT_EQ(Current(), (Cell{2, 1}));
  EXPECT_NE(StatusText().find("Line 1, Byte 2, Column 2 | \xe4\xb8\xad U+4E2D | 1 \u00d7 4 cells, "
                              "6 bytes"),
            std::string::npos)
      << StatusText();
  // The "e" of a cluster is no match by itself; the cluster is.
  GoTo("0");
  Find("e", true);
  EXPECT_NE(StatusText().find("not found"), std::string::npos) << StatusText();
  Find("e\xcc\x81x");
  EXPECT_EQ(grid->Selection(), (TGridRect{7, 1, 8, 1}));
  EXPECT_NE(StatusText().find("Line 1, Byte 9, Column 7 | e\xcc\x81 U+0065 U+0301"),
            std::string::npos)
      << StatusText();
  // Go to Line counts bytes as the status line does: "line:byte" goes to
  // the cell holding the byte, a byte inside a character to its cell.
  const struct {
    const char* text;
    int col;
    const char* status;
  } goTos[] = {
      {"1:3", 2, "Line 1, Byte 2, Column 2 | \xe4\xb8\xad U+4E2D"},
      {"1:5", 4, "Line 1, Byte 5, Column 4 | \xe6\x96\x87 U+6587"},
      {"1:10", 7, "Line 1, Byte 9, Column 7 | e\xcc\x81 U+0065 U+0301"},
      {"1:13", 9, "Line 1, Byte 13, Column 9 | empty"},
  };
  for (const auto& g : goTos) {
    GoTo(g.text);
    EXPECT_EQ(Current(), (Cell{g.col, 1})) << g.text;
    EXPECT_NE(StatusText().find(g.status), std::string::npos) << g.text << ": " << StatusText();
  }
  EXPECT_EQ(GoToRefused("1:14"), "There is no byte 14: line 1's bytes go from 0 to 13.");
  // The second column of a wide character, which no byte names.
  GoTo("1:2");
  Key(Qt::Key_Right);
  EXPECT_NE(StatusText().find("Line 1, Byte 5, Column 3 | part of \xe4\xb8\xad U+4E2D"),
            std::string::npos)
      << StatusText();
  // A file of ASCII alone keeps a byte per cell: no column to tell apart.
  Load("abc\n", "ascii.txt");
  GoTo("1:2");
  EXPECT_EQ(StatusText().find("Line 1, Byte 2 | b U+0062"), 0U) << StatusText();
}

TEST_F(FindAndGoTo, ALongSearchShowsItsProgressAndCancelLeavesTheGridAsItWas) {
  Load(Log(20000, {}));
  GoTo("10:2");
  const Cell current = Current();
  // A search that shows its dialog at once and reads a row between looks.
  // The dialog's first turn of the event loop runs the answer.
  const SearchPace pace{0, 1};
  bool shown = false;
  QTimer::singleShot(0, [&] {
    auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
    shown = progress != nullptr;
    if (!shown) return;
    EXPECT_NE(progress->labelText().toStdString().find("Searching for \u201CERROR\u201D"),
              std::string::npos);
    // Nothing else starts meanwhile: the program is busy.
    EXPECT_TRUE(BusyScope::Busy());
    QTest::keyClick(progress, Qt::Key_Escape);
  });
  FindRequest request{"ERROR", true};
  std::string note;
  FindAgain(
      *grid, request, GridSearch::Direction::Forward, [this] { return new FindDialog(form.get()); },
      [&](const std::string& text) { note = text; }, pace);
  EXPECT_TRUE(shown);
  EXPECT_EQ(note, "Search for \u201CERROR\u201D cancelled.");
  EXPECT_EQ(Current(), current);
  EXPECT_EQ(Anchor(), current);
  EXPECT_FALSE(BusyScope::Busy());
}

TEST_F(FindAndGoTo, CaseFoldOfEachScript) {
  // Western folds É (0xC9) to é (0xE9), Greek Α (0xC1) to α (0xE1); in
  // UTF-8 only A to Z, since a letter there is more than one byte.
  EXPECT_EQ(CaseFoldOf(1252)[0xC9], 0xE9);
  EXPECT_EQ(CaseFoldOf(1252)['Q'], 'q');
  EXPECT_EQ(CaseFoldOf(1252)[0xE9], 0xE9);
  EXPECT_EQ(CaseFoldOf(1253)[0xC1], 0xE1);
  EXPECT_EQ(CaseFoldOf(1251)[0xC0], 0xE0);  // Cyrillic А to а
  EXPECT_EQ(CaseFoldOf(Utf8CodePage)['Q'], 'q');
  EXPECT_EQ(CaseFoldOf(Utf8CodePage)[0xC9], 0xC9);
}

}  // namespace
