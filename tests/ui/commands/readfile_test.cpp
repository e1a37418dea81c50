// Read File through the real open-file dialog: the dialog's settings, the
// grid a load leaves (counts, cells, the untouched row 0 and column 0, the
// sizes of the running-maximum rule), the window's cursor, and the
// load-error message of each failure.
#include "commands/readfile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/stringform.h"
#include "commands/loadfile.h"
#include "tests/support/tempdir.h"
#include "tests/ui/support/boxrecorder.h"
#include "tests/ui/support/clipboardtest.h"
#include "tests/ui/support/gridstate.h"
#include "tests/ui/support/uitest.h"
#include "toolkit/core/files/textfilereader.h"
#include "toolkit/core/text/textextent.h"
#include "toolkit/dialogs/topendialog.h"
#include "toolkit/grid/tstringgrid.h"

namespace {

using namespace std::string_literals;

// tests/fixtures/read, which the build names (STRANDEL_FIXTURES).
const std::string FixtureDir = STRANDEL_FIXTURES "/read";

std::string LoadErrorText(const std::string& path) {
  return "\"" + path + "\" is not a valid Vantorel text file.\nFile not loaded.";
}

// What one run of Read File showed.
struct LoadRun {
  int dialogs = 0;             // file dialogs that opened
  std::vector<BoxSeen> boxes;  // message boxes, in order
  TCursor cursorBetweenPasses = crDefault;
  Qt::CursorShape windowPointerBetweenPasses = Qt::BlankCursor;
  Qt::CursorShape gridPointerBetweenPasses = Qt::BlankCursor;
  Qt::CursorShape menuBarPointerBetweenPasses = Qt::BlankCursor;
  bool reachedSecondPass = false;
};

// Runs `command` (Read File) and answers what it shows: the file dialog gets
// `typed` in its file-name box and Enter (or Escape when `typed` is empty,
// and on a second sight, as after a warning over it); every message box is
// recorded and closed with its button.
void AnswerReadFile(LoadRun& run, const std::string& typed,
                    const std::function<void(QFileDialog*)>& inspect,
                    const std::function<void()>& command) {
  QPointer<QFileDialog> answered;
  bool answering = false;  // an answer may process events itself
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (answering) return;
    struct Guard {
      bool& flag;
      Guard(bool& f) : flag(f) { flag = true; }
      ~Guard() { flag = false; }
    } guard{answering};
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      RecordBoxAndAccept(run.boxes.emplace_back())(box);
    } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      if (dialog == answered || typed.empty()) {
        if (dialog != answered) ++run.dialogs;
        answered = dialog;
        if (inspect) inspect(dialog);
        dialog->reject();
        return;
      }
      ++run.dialogs;
      answered = dialog;
      if (inspect) inspect(dialog);
      QLineEdit* edit = TypeFileName(dialog, typed);
      ASSERT_NE(edit, nullptr);
      // From the event loop: what Enter opens (a warning) is answered too.
      QTimer::singleShot(0, edit, [edit] { QTest::keyClick(edit, Qt::Key_Return); });
    }
  });
  poll.start();
  command();
  poll.stop();
}

// Read File on the form's grid and dialog field, as its handler runs it, with
// an opener that notes what the second pass sees when it opens the file and
// runs `betweenPasses` just before.
LoadRun ReadFile(TForm1& form, const std::string& typed,
                 const std::function<void(QFileDialog*)>& inspect = nullptr,
                 const std::function<void()>& betweenPasses = nullptr) {
  LoadRun run;
  int opens = 0;
  const FileOpener opener = [&](TextFileReader& reader, const std::string& path) {
    if (++opens == 2) {
      run.reachedSecondPass = true;
      run.cursorBetweenPasses = form.Cursor();
      run.windowPointerBetweenPasses = form.cursor().shape();
      run.gridPointerBetweenPasses = form.Grid->viewport()->cursor().shape();
      run.menuBarPointerBetweenPasses = form.menuBar()->cursor().shape();
      if (betweenPasses) betweenPasses();
    }
    OpenTextFile(reader, path);
  };
  AnswerReadFile(run, typed, inspect, [&] {
    ReadFileWithDialog(
        form, *form.Grid, form.OpenFileDialog, [&form] { return new TOpenDialog(&form); }, opener);
  });
  return run;
}

void ExpectNoBox(const LoadRun& run) {
  for (const auto& box : run.boxes) ADD_FAILURE() << "unexpected box: " << box.text;
}

void ExpectLoadError(const LoadRun& run, const std::string& path) {
  ASSERT_EQ(run.boxes.size(), 1u);
  EXPECT_EQ(run.boxes[0].text, LoadErrorText(path));
  EXPECT_EQ(run.boxes[0].caption, "File Loading Error");
  EXPECT_EQ(run.boxes[0].icon, QMessageBox::Critical);
}

// The run's dialog component outlives the command, still the window's, and
// is deleted once the event loop handles deferred deletions.
void ExpectFreedFromTheEventLoop(const QPointer<TOpenDialog>& runDialog, TForm1& form) {
  ASSERT_FALSE(runDialog.isNull()) << "not deleted inside the command";
  EXPECT_EQ(runDialog->parent(), &form);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(runDialog.isNull()) << "the run's dialog component is freed";
}

TEST(ReadFile, DialogSettingsAndCancel) {
  auto form = ShowNewForm();
  TStringGrid& grid = *form->Grid;
  MarkMargins(grid);
  const GridState before = StateOf(grid);
  TOpenDialog* stored = form->OpenFileDialog;
  ASSERT_NE(stored, nullptr);

  QPointer<QFileDialog> shown;
  QPointer<TOpenDialog> runDialog;
  LoadRun run = ReadFile(*form, "", [&](QFileDialog* d) {
    shown = d;
    runDialog = form->OpenFileDialog;
    EXPECT_NE(form->OpenFileDialog, stored) << "a new dialog for the run";
    EXPECT_EQ(form->OpenFileDialog->parent(), form.get());
    EXPECT_TRUE(d->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(d->fileMode(), QFileDialog::AnyFile) << "a name that does not exist is accepted";
    EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_TRUE(d->defaultSuffix().isEmpty()) << "TOpenDialog adds the extension itself";
    EXPECT_EQ(d->viewMode(), QFileDialog::Detail);
    // Name, size, type and date shown whole, without a horizontal scroll.
    auto* view = d->findChild<QTreeView*>("treeView");
    ASSERT_NE(view, nullptr);
    QHeaderView* header = view->header();
    EXPECT_EQ(header->count(), 4);
    for (int c = 1; c < header->count(); ++c) {
      EXPECT_FALSE(header->isSectionHidden(c)) << c;
      EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << c;
    }
    EXPECT_GE(header->sectionSize(0), 200) << "the name column";
    EXPECT_LE(header->length(), view->viewport()->width());
    EXPECT_TRUE(d->isSizeGripEnabled());
    EXPECT_FALSE(d->windowTitle().isEmpty()) << "the system's default title";
    auto* types = d->findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->count(), 2);
    EXPECT_EQ(types->itemText(0), "Text Files(*.txt)");
    EXPECT_EQ(types->itemText(1), "All Files (*.*)");
    EXPECT_EQ(types->currentIndex(), 0);
    auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->text().isEmpty());
  });
  EXPECT_EQ(run.dialogs, 1);
  ExpectNoBox(run);
  EXPECT_FALSE(run.reachedSecondPass);
  EXPECT_EQ(StateOf(grid), before);
  EXPECT_EQ(form->Cursor(), crDefault) << "Cancel leaves the cursor alone";
  EXPECT_EQ(form->OpenFileDialog, nullptr);
  ExpectFreedFromTheEventLoop(runDialog, *form);
  EXPECT_TRUE(shown.isNull()) << "the file dialog is freed";
}

TEST(ReadFile, TheHandlerRunsTheCommandWithADialogOfTheWindow) {
  TempDir dir;
  const std::string path = dir.File("handler.txt", "hi\n");
  auto form = ShowNewForm();
  TStringGrid& grid = *form->Grid;
  TOpenDialog* stored = form->OpenFileDialog;
  QPointer<TOpenDialog> runDialog;
  LoadRun run;
  AnswerReadFile(
      run, path,
      [&](QFileDialog*) {
        runDialog = form->OpenFileDialog;
        EXPECT_NE(form->OpenFileDialog, stored) << "a new dialog for the run";
        ASSERT_NE(form->OpenFileDialog, nullptr);
        EXPECT_EQ(form->OpenFileDialog->parent(), form.get());
      },
      [&] { form->ReadFile1Click(nullptr); });
  EXPECT_EQ(run.dialogs, 1);
  ExpectNoBox(run);
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.ColCount(), 4);
  EXPECT_EQ(grid.Cells(2, 1), "i");
  EXPECT_EQ(form->Cursor(), crArrow);
  EXPECT_EQ(form->OpenFileDialog, nullptr);
  ExpectFreedFromTheEventLoop(runDialog, *form);
}

// The names the dialog's list shows as choosable.
QStringList ListedNames(QFileDialog* d) {
  auto* view = d->findChild<QListView*>("listView");
  auto* model = d->findChild<QFileSystemModel*>();
  if (!view || !model) return {"(no list)"};
  QStringList names;
  QAbstractItemModel* shown = view->model();
  for (int r = 0; r < shown->rowCount(view->rootIndex()); ++r) {
    QModelIndex index = shown->index(r, 0, view->rootIndex());
    if (shown->flags(index) & Qt::ItemIsEnabled) names << index.data().toString();
  }
  names.sort();
  return names;
}

TEST(ReadFile, AllFilesListsNamesWithoutADot) {
  TempDir dir;
  dir.File("README", "x");
  dir.File("notes.txt", "x");
  auto form = ShowNewForm();
  QStringList text, all;
  ReadFile(*form, "", [&](QFileDialog* d) {
    d->setDirectory(QString::fromStdString(dir.Path("")));
    d->selectNameFilter(d->nameFilters()[0]);
    WaitUntil([&] { return ListedNames(d).contains("notes.txt"); }, 3000);
    text = ListedNames(d);
    d->selectNameFilter(d->nameFilters()[1]);
    WaitUntil([&] { return ListedNames(d).size() == 2; }, 3000);
    all = ListedNames(d);
  });
  EXPECT_EQ(text, QStringList{"notes.txt"});
  EXPECT_EQ(all, (QStringList{"README", "notes.txt"}));
}

// A name typed with a wildcard is no file: Enter leaves the dialog open and
// lists the files it matches, in the typed folder; a file picked from that
// list then loads.
TEST(ReadFile, ATypedWildcardListsTheMatchingFiles) {
  TempDir dir;
  dir.File("a.log", "a\n");
  dir.File("b.LOG", "b\n");
  dir.File("notes.txt", "n\n");
  std::filesystem::create_directory(dir.Path("sub"));
  const std::string picked = dir.File("sub/c.log", "cc\n");
  dir.File("sub/d.txt", "d\n");
  auto form = ShowNewForm();
  struct Seen {
    QStringList listed;
    QString typed, folder;
    int type = -1;
    bool open = false;
  };
  std::vector<Seen> seen;
  QString pickedName;
  LoadRun run;
  QPointer<QFileDialog> d;
  const auto answer = [&] {
    ASSERT_TRUE(WaitUntil([&] {
      d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      return d && d->isVisible();
    }));
    ++run.dialogs;
    d->setDirectory(QString::fromStdString(dir.Path("")));
    ASSERT_TRUE(WaitUntil([&] { return ListedNames(d) == QStringList{"notes.txt", "sub"}; }));
    QLineEdit* edit = TypeFileName(d, "");
    ASSERT_NE(edit, nullptr);
    auto* types = d->findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    const QStringList wanted[] = {{"a.log", "b.LOG", "sub"}, {"c.log"}, {"c.log", "d.txt"}};
    int step = 0;
    for (const char* typed : {"*.log", "sub/*.log", "*"}) {
      SCOPED_TRACE(typed);
      // Into an empty name box that has the focus, as after a click there
      // (Qt's offscreen platform may leave the focus elsewhere once the
      // completer's list of names has closed).
      ASSERT_EQ(TypeFileName(d, ""), edit);
      QTest::keyClicks(edit, typed);
      // While the completer's list of names is open (Qt opens it as the
      // folder's listing comes in) the name box ignores Enter: Escape closes
      // that list first, as a user would, and Enter is pressed again.
      for (int tries = 0; tries < 3 && ListedNames(d) != wanted[step]; ++tries) {
        QAbstractItemView* names = edit->completer() ? edit->completer()->popup() : nullptr;
        if (names && names->isVisible()) QTest::keyClick(names, Qt::Key_Escape);
        QTest::keyClick(edit, Qt::Key_Return);
        WaitUntil([&] { return ListedNames(d) == wanted[step]; }, 2000);
      }
      seen.push_back({ListedNames(d), edit->text(), QDir(d->directory()).dirName(),
                      types->currentIndex(), d->isVisible() && d->result() == 0});
      ++step;
    }
    // Picked from the list with the mouse, then Enter.
    auto* view = d->findChild<QTreeView*>("treeView");
    auto* model = d->findChild<QFileSystemModel*>();
    ASSERT_TRUE(view && model);
    const QModelIndex index = model->index(QString::fromStdString(picked));
    ASSERT_TRUE(index.isValid());
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    pickedName = edit->text();
    QTest::keyClick(edit, Qt::Key_Return);
  };
  QTimer::singleShot(0, [&] {
    answer();
    if (d && d->isVisible()) d->reject();  // a failed step ends the dialog
  });
  // A message box (the load error of a pattern taken for a file) is noted
  // and closed.
  QTimer boxes;
  boxes.setInterval(10);
  QObject::connect(&boxes, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
      if (box->isVisible()) RecordBoxAndAccept(run.boxes.emplace_back())(box);
  });
  boxes.start();
  ReadFileWithDialog(
      *form, *form->Grid, form->OpenFileDialog, [&] { return new TOpenDialog(form.get()); },
      OpenTextFile);
  boxes.stop();
  ExpectNoBox(run);
  ASSERT_EQ(seen.size(), 3u);
  const QString folder = QDir(QString::fromStdString(dir.Path(""))).dirName();
  EXPECT_EQ(seen[0].listed, (QStringList{"a.log", "b.LOG", "sub"})) << "matched without case";
  EXPECT_EQ(seen[0].typed, "*.log");
  EXPECT_EQ(seen[0].folder, folder);
  EXPECT_EQ(seen[1].listed, QStringList{"c.log"}) << "in the typed folder";
  EXPECT_EQ(seen[1].typed, "*.log");
  EXPECT_EQ(seen[1].folder, "sub");
  EXPECT_EQ(seen[2].listed, (QStringList{"c.log", "d.txt"}));
  for (const Seen& s : seen) {
    EXPECT_TRUE(s.open) << "the dialog stays open";
    EXPECT_EQ(s.type, 0) << "the file types box is left as it was";
  }
  EXPECT_EQ(pickedName, "c.log");
  EXPECT_EQ(run.dialogs, 1);
  EXPECT_EQ(form->Grid->Cells(1, 1), "c");
  EXPECT_EQ(form->Grid->Cells(2, 1), "c");
  EXPECT_EQ(form->Grid->RowCount(), 3);
}

// A file whose name holds a wildcard character opens as typed.
TEST(ReadFile, AFileNamedWithAWildcardCharacterOpens) {
  TempDir dir;
  auto form = ShowNewForm();
  for (const char* name : {"draft[2].txt", "what?", "*"}) {
    SCOPED_TRACE(name);
    LoadRun run = ReadFile(*form, dir.File(name, std::string(name) + "\n"));
    ExpectNoBox(run);
    EXPECT_EQ(form->Grid->Cells(1, 1), std::string(1, name[0]));
  }
}

TEST(ReadFile, LoadsAFixtureWithItsLineRules) {
  auto form = ShowNewForm();
  TStringGrid& grid = *form->Grid;
  MarkMargins(grid);
  grid.SetCells(25, 25, "outside");  // beyond the new counts: gone with the old grid

  // Typed without its extension: the dialog adds ".txt".
  LoadRun run = ReadFile(*form, FixtureDir + "/sample");
  ExpectNoBox(run);
  EXPECT_TRUE(run.reachedSecondPass);
  // ab CR LF, cde LF, LF, x TAB y CR z LF: four lines, the longest four bytes.
  EXPECT_EQ(grid.RowCount(), 6);
  EXPECT_EQ(grid.ColCount(), 6);
  std::vector<std::string> want = {
      "left", "top", "top", "top", "top", "top",  //
      "left", "a",   "b",   "",    "",    "",     //
      "left", "c",   "d",   "e",   "",    "",     //
      "left", "",    "",    "",    "",    "",     //
      "left", "x",   "\t",  "y",   "z",   "",     //
      "left", "",    "",    "",    "",    "",     //
  };
  EXPECT_EQ(CellsOf(grid, 6, 6), want);
  EXPECT_EQ(grid.Cells(25, 25), "");
  EXPECT_EQ(form->Cursor(), crArrow);
  EXPECT_EQ(run.cursorBetweenPasses, crHourGlass);
  EXPECT_EQ(run.windowPointerBetweenPasses, Qt::WaitCursor);
  EXPECT_EQ(run.gridPointerBetweenPasses, Qt::ArrowCursor) << "the grid keeps its own pointer";
  EXPECT_EQ(run.menuBarPointerBetweenPasses, Qt::ArrowCursor) << "so does the menu bar";
  EXPECT_EQ(form->OpenFileDialog, nullptr);
}

// Each file, and the counts and cells (rows 1 to lines, from column 1) it gives.
struct ShapeCase {
  const char* name;
  std::string bytes;
  int rows, cols;
  std::vector<std::string> lines;
};

TEST(ReadFile, DefaultExtensionOnlyForANameThatIsNoFile) {
  TempDir dir;
  const std::string license = dir.File("LICENSE", "GPL\n");
  const std::string notes = dir.File("notes.txt", "n\n");
  const struct {
    std::string typed, loaded;
    const char* firstCell;  // empty: the load error, naming `loaded`
  } cases[] = {
      {license, license, "G"},
      {dir.Path("notes"), notes, "n"},
      {dir.Path("missing"), dir.Path("missing.txt"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    auto form = ShowNewForm();
    LoadRun run = ReadFile(*form, c.typed);
    if (*c.firstCell) {
      ExpectNoBox(run);
      EXPECT_EQ(form->Grid->Cells(1, 1), c.firstCell);
    } else {
      ExpectLoadError(run, c.loaded);
    }
  }
}

TEST(ReadFile, ShapesOfFiles) {
  std::vector<ShapeCase> cases = {
      {"empty", "", 2, 2, {}},
      {"one LF", "\n", 3, 2, {""}},
      {"one CR LF", "\r\n", 3, 2, {""}},
      {"four empty lines", "\n\n\n\n", 6, 2, {"", "", "", ""}},
      {"two bytes", "ab", 3, 4, {"ab"}},
      {"CR alone", "ab\rcd\r", 3, 6, {"abcd"}},
      {"Ctrl-Z inside", "one\ntw\x1ao\nthree\n", 4, 5, {"one", "tw"}},
      {"Ctrl-Z at a line start", "one\n\x1atwo\n", 3, 5, {"one"}},
      {"NUL and high bytes", "a\0\x80\xff"s, 3, 6, {"a\0\x80\xff"s}},
      {"UTF-8 with BOM", "\xef\xbb\xbf\xc3\xa9\n", 3, 7, {"\xef\xbb\xbf\xc3\xa9"}},
      {"300 bytes", std::string(300, 'q'), 3, 302, {std::string(300, 'q')}},
  };
  // Where the reader's buffer ends: a line end on the boundary, a CR LF and
  // a Ctrl-Z across it, a line over three buffers with a CR inside.
  const std::size_t b = TextFileReader::DefaultBufferSize;
  const std::string a(b - 1, 'a');
  cases.push_back({"a line end on the buffer boundary", a + "\nbc\n", 4, int(b) + 1, {a, "bc"}});
  cases.push_back({"CR LF across the buffer boundary", a + "\r\nbc", 4, int(b) + 1, {a, "bc"}});
  cases.push_back({"Ctrl-Z first in a buffer", a + "a\x1amore\n", 3, int(b) + 2, {a + "a"}});
  const std::string x(b + 100, 'x'), y(b + 100, 'y');
  cases.push_back({"a line over three buffers with a CR inside",
                   x + "\r" + y + "\n",
                   3,
                   int(2 * (b + 100)) + 2,
                   {x + y}});
  // Runs of empty lines, across 64-byte blocks and past a block of row
  // sizes.
  std::vector<std::string> runs{"a"};
  runs.insert(runs.end(), 70, "");
  runs.push_back("bc");
  runs.insert(runs.end(), 5000, "");
  runs.push_back("d");
  cases.push_back({"runs of empty lines",
                   "a" + std::string(71, '\n') + "bc" + std::string(5001, '\n') + "d",
                   int(runs.size()) + 2, 4, runs});
  TempDir dir;
  auto form = ShowNewForm();
  TStringGrid& grid = *form->Grid;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    grid.SetRowCount(20);
    grid.SetColCount(20);
    MarkMargins(grid);
    for (int r = 1; r < 20; ++r) grid.SetCells(1, r, "z");
    LoadRun run = ReadFile(*form, dir.File("shape.txt", c.bytes));
    ExpectNoBox(run);
    EXPECT_EQ(grid.RowCount(), c.rows);
    EXPECT_EQ(grid.ColCount(), c.cols);
    for (int r = 1; r < grid.RowCount(); ++r) {
      std::string line = r <= static_cast<int>(c.lines.size()) ? c.lines[r - 1] : "";
      std::string got;
      for (int col = 1; col < grid.ColCount(); ++col) {
        std::string cell = grid.Cells(col, r);
        EXPECT_LE(cell.size(), 1u);
        if (col <= static_cast<int>(line.size())) {
          EXPECT_EQ(cell, line.substr(col - 1, 1)) << "cell " << col << ", " << r;
        } else {
          EXPECT_EQ(cell, "") << "cell " << col << ", " << r << " is cleared";
        }
      }
      if (r < 20) {
        EXPECT_EQ(grid.Cells(0, r), "left") << "the margins marked before the load";
      }
    }
    EXPECT_EQ(grid.Cells(1, 0), "top");
  }
}

TEST(ReadFile, SizesByTheRunningMaximumInAFixedFont) {
  TempDir dir;
  auto form = ShowNewForm();
  TStringGrid& grid = *form->Grid;
  TSize x = grid.Canvas().TextExtent("x");
  // Line 2 is empty, line 3 is the longest.
  LoadRun run = ReadFile(*form, dir.File("fixed.txt", "xx\n\nxxxx\nx\n"));
  ExpectNoBox(run);
  ASSERT_EQ(grid.ColCount(), 6);
  ASSERT_EQ(grid.RowCount(), 6);
  EXPECT_EQ(grid.ColWidths(0), TStringGrid::DefaultColWidth);
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(grid.ColWidths(c), x.cx + 2) << c;
  EXPECT_EQ(grid.ColWidths(5), TStringGrid::DefaultColWidth) << "the spare column";
  EXPECT_EQ(grid.RowHeights(0), TStringGrid::DefaultRowHeight);
  EXPECT_EQ(grid.RowHeights(1), x.cy + 2);
  EXPECT_EQ(grid.RowHeights(2), TStringGrid::DefaultRowHeight) << "an empty line";
  EXPECT_EQ(grid.RowHeights(3), x.cy + 2);
  EXPECT_EQ(grid.RowHeights(4), x.cy + 2);
  EXPECT_EQ(grid.RowHeights(5), TStringGrid::DefaultRowHeight) << "the spare row";

  // In a new window, runs of empty lines keep the default height, past a
  // block of row sizes too; the lines after them get theirs.
  auto fresh = ShowNewForm();
  TStringGrid& freshGrid = *fresh->Grid;
  run = ReadFile(*fresh, dir.File("runs.txt", "x" + std::string(4200, '\n') + "xx\n\n\nx\n"));
  ExpectNoBox(run);
  ASSERT_EQ(freshGrid.RowCount(), 4206);
  EXPECT_EQ(freshGrid.RowHeights(1), x.cy + 2);
  for (int r = 2; r <= 4200; ++r)
    ASSERT_EQ(freshGrid.RowHeights(r), TStringGrid::DefaultRowHeight) << "empty line " << r;
  EXPECT_EQ(freshGrid.RowHeights(4201), x.cy + 2);
  EXPECT_EQ(freshGrid.RowHeights(4202), TStringGrid::DefaultRowHeight);
  EXPECT_EQ(freshGrid.RowHeights(4203), TStringGrid::DefaultRowHeight);
  EXPECT_EQ(freshGrid.RowHeights(4204), x.cy + 2);
  EXPECT_EQ(freshGrid.RowHeights(4205), TStringGrid::DefaultRowHeight) << "the spare row";
}

// Gives the grid a proportional font of `height` pixels.
void UseProportionalFont(TStringGrid& grid, int height) {
  grid.Font().SetName("DejaVu Sans");
  grid.Font().SetHeight(-height);
  grid.viewport()->repaint();  // the canvas takes the grid's font when it paints
}

TEST(ReadFile, SizesByTheRunningMaximumInAProportionalFont) {
  TempDir dir;
  auto form = ShowNewForm();
  TStringGrid& grid = *form->Grid;
  UseProportionalFont(grid, 20);
  int narrow = grid.Canvas().TextWidth("i");
  int wide = grid.Canvas().TextWidth("W");
  ASSERT_LT(narrow, wide) << "the font must be proportional";

  LoadRun run = ReadFile(*form, dir.File("narrow-first.txt", "ii\nW\n"));
  ExpectNoBox(run);
  EXPECT_EQ(grid.ColWidths(1), wide + 2);
  EXPECT_EQ(grid.ColWidths(2), narrow + 2);

  run = ReadFile(*form, dir.File("wide-first.txt", "W\nii\n"));
  ExpectNoBox(run);
  EXPECT_EQ(grid.ColWidths(1), wide + 2);
  EXPECT_EQ(grid.ColWidths(2), wide + 2);
}

// Short lines go to the grid in batches, long ones straight, and a line
// that grows too long for its batch on the way: a file of all three, with
// the widest characters first met late and lines across the reader's
// buffers, gives every cell and size the rule gives.
TEST(ReadFile, ShortAndLongLinesTogetherGiveEveryCellAndSize) {
  TempDir dir;
  auto form = ShowNewForm();
  TStringGrid& grid = *form->Grid;
  UseProportionalFont(grid, 15);
  const OneByteExtents& extents = grid.Canvas().Extents();
  // Characters of several widths; the widest of them first comes late.
  const std::string alphabet = "iiilllo.:\x80\xe9\x01\t"s;
  int widthBefore = 0;
  for (unsigned char c : alphabet) widthBefore = std::max(widthBefore, extents.byte[c].cx);
  ASSERT_GT(extents.byte['W'].cx, widthBefore);

  std::mt19937 random(20261222);
  auto line = [&](std::size_t length, bool wide) {
    std::string text;
    while (text.size() < length)
      text += wide && random() % 9 == 0 ? 'W' : alphabet[random() % alphabet.size()];
    return text;
  };
  std::vector<std::string> lines;  // as the grid must show them
  std::string file;
  auto add = [&](const std::string& text, const std::string& stored, const char* end = "\n") {
    lines.push_back(stored);
    file += text + end;
  };
  for (int n = 0; n < 12000; ++n) {
    const bool wide = n > 5000;
    if (n == 5000) {  // the first 'W' in a line of short pieces longer than a batch
      std::string text = "W", stored = "W";
      for (int piece = 0; piece < 200; ++piece) {
        const std::string bytes = line(200, false);
        text += bytes + "\r";
        stored += bytes;
      }
      add(text, stored);
    } else if (n % 997 == 0) {  // about as long as a batched line may be, and longer
      std::string text = line(250 + std::size_t(n % 4) * 3, wide);
      add(text, text);
    } else if (n >= 3000 && n < 3400) {  // pieces that overflow a batch in mid-line
      std::string a = line(100, wide), b = line(100, wide);
      add(a + "\r" + b, a + b);
    } else if (n % 301 == 0) {
      std::string a = line(2, wide), b = line(2, wide);
      add(a + "\r" + b, a + b, "\r\n");
    } else {
      std::string text = line(random() % 4, wide);
      add(text, text);
    }
  }
  std::string longLine = line(40000, true);
  add(longLine, longLine);
  add("x", "x", "");

  LoadFileIntoGrid(grid, dir.File("mixed.txt", file));

  ASSERT_EQ(grid.RowCount(), int(lines.size()) + 2);
  std::size_t longest = 0;
  for (const auto& text : lines) longest = std::max(longest, text.size());
  ASSERT_EQ(grid.ColCount(), int(longest) + 2);
  int maxWidth = 0, maxHeight = 0;
  std::vector<int> widths(std::size_t(grid.ColCount()), TStringGrid::DefaultColWidth);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const int row = int(n) + 1;
    for (std::size_t k = 0; k < lines[n].size(); ++k) {
      const TSize size = extents.byte[static_cast<unsigned char>(lines[n][k])];
      maxWidth = std::max(maxWidth, size.cx);
      maxHeight = std::max(maxHeight, size.cy);
      widths[k + 1] = maxWidth + CellTextOffset;
      ASSERT_EQ(grid.Cells(int(k) + 1, row), lines[n].substr(k, 1)) << int(k) + 1 << ", " << row;
    }
    ASSERT_EQ(grid.Cells(int(lines[n].size()) + 1, row), "") << row;
    ASSERT_EQ(grid.RowHeights(row),
              lines[n].empty() ? TStringGrid::DefaultRowHeight : maxHeight + CellTextOffset)
        << row;
  }
  for (int col = 1; col < grid.ColCount(); ++col)
    ASSERT_EQ(grid.ColWidths(col), widths[std::size_t(col)]) << col;
}

// In the UTF-8 script a line lays out in display columns, as a terminal
// shows it: a character (grapheme cluster) per cell, a wide one across its
// cell and the empty cell right of it, a byte that is no UTF-8 in a cell of
// its own; ColCount follows the longest line in cells. Lines across the
// reader's buffers, with CRs, and among ASCII lines of every length, and the
// sizes by the running maximum of each cell's extent (a wide character's
// shared by its two cells).
TEST(ReadFile, Utf8ScriptLaysLinesOutInDisplayColumns) {
  TempDir dir;
  auto form = ShowNewForm();
  TStringGrid& grid = *form->Grid;
  grid.Font().SetCharset(UTF8_CHARSET);  // as the Font command sets it
  grid.Canvas().Font().SetCharset(UTF8_CHARSET);
  const TCanvas& canvas = grid.Canvas();
  const std::size_t b = TextFileReader::DefaultBufferSize;
  struct Line {
    std::string bytes;               // without its line end
    std::vector<std::string> cells;  // "" for a wide character's second cell
  };
  std::vector<Line> lines = {
      {"Ort       Name", {}},
      {"K\xC3\xB6ln      \xE6\x9D\xB1\xE4\xBA\xAC", {}},
      {"\xC5\x81\xC3\xB3"
       "d\xC5\xBA      Ko\xCC\x88ln",
       {}},
      {"\xEF\xBB\xBFid caf\xE9 \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD!", {}},
      {"", {}},
      {"plain ASCII", {}},
      {std::string(b - 3, 'a') + "\xD0\x96\xD0\x96\xD0\x96z", {}},  // across a buffer's end
      {"\xCE\xB1\r\xCE\xB2", {}},                                   // a CR inside is left out
  };
  const std::vector<std::vector<std::string>> given = {
      {},
      {"K", "\xC3\xB6", "l", "n", " ", " ", " ", " ", " ", " ", "\xE6\x9D\xB1", "", "\xE4\xBA\xAC",
       ""},
      {"\xC5\x81", "\xC3\xB3", "d", "\xC5\xBA", " ", " ", " ", " ", " ", " ", "K", "o\xCC\x88", "l",
       "n"},
      {"\xEF\xBB\xBF", "i", "d", " ", "c", "a", "f", "\xE9", " ",
       "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", "", "!"},
  };
  std::string file;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    Line& line = lines[n];
    file += line.bytes + (n % 2 ? "\r\n" : "\n");
    if (n < given.size() && !given[n].empty()) {
      line.cells = given[n];
    } else if (n == 6) {
      line.cells.assign(b - 3, "a");
      line.cells.insert(line.cells.end(), {"\xD0\x96", "\xD0\x96", "\xD0\x96", "z"});
    } else if (n == 7) {
      line.cells = {"\xCE\xB1", "\xCE\xB2"};
    } else {
      for (char c : line.bytes) line.cells.push_back(std::string(1, c));
    }
  }
  LoadFileIntoGrid(grid, dir.File("columns.txt", file));

  ASSERT_EQ(grid.RowCount(), int(lines.size()) + 2);
  std::size_t longest = 0;
  for (const Line& line : lines) longest = std::max(longest, line.cells.size());
  ASSERT_EQ(grid.ColCount(), int(longest) + 2);
  int maxWidth = 0, maxHeight = 0;
  std::vector<int> widths(std::size_t(grid.ColCount()), TStringGrid::DefaultColWidth);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const int row = int(n) + 1;
    const std::vector<std::string>& cells = lines[n].cells;
    for (std::size_t k = 0; k < cells.size(); ++k) {
      ASSERT_EQ(grid.Cells(int(k) + 1, row), cells[k]) << int(k) + 1 << ", " << row;
      TSize size = canvas.TextExtent(cells[k]);
      if (k + 1 < cells.size() && cells[k + 1].empty() && !cells[k].empty())
        size.cx -= size.cx / 2;  // the first cell of a wide character
      else if (cells[k].empty())
        size = {canvas.TextExtent(cells[k - 1]).cx / 2, canvas.TextExtent(cells[k - 1]).cy};
      maxWidth = std::max(maxWidth, size.cx);
      maxHeight = std::max(maxHeight, size.cy);
      widths[k + 1] = maxWidth + CellTextOffset;
    }
    ASSERT_EQ(grid.Cells(int(cells.size()) + 1, row), "") << row;
    ASSERT_EQ(grid.RowHeights(row),
              cells.empty() ? TStringGrid::DefaultRowHeight : maxHeight + CellTextOffset)
        << row;
  }
  for (int col = 1; col < grid.ColCount(); ++col)
    ASSERT_EQ(grid.ColWidths(col), widths[std::size_t(col)]) << col;
}

// A load leaves the file and only the file: nothing of the large file stays
// stored beyond the small one's counts, so a paste that grows the grid
// again shows none of it, and a copy of the grown block holds none of it.
// Row 0 and column 0 keep what a paste put there, beyond the counts too.
TEST(ReadFile, SmallFileAfterABigOneLeavesNothingOfTheBigOne) {
  TempDir dir;
  std::string big;
  for (int i = 1; i <= 100; ++i) big += "line" + std::to_string(i) + "\n";
  auto form = ShowNewForm();
  TStringGrid& grid = *form->Grid;
  MarkMargins(grid);
  grid.SetCells(0, 150, "far left");
  grid.SetCells(150, 0, "far top");
  ExpectNoBox(ReadFile(*form, dir.File("big.txt", big)));
  EXPECT_EQ(grid.RowCount(), 102);
  EXPECT_EQ(grid.ColCount(), 9);

  ExpectNoBox(ReadFile(*form, dir.File("small.txt", "ab\ncd\nef\n")));
  EXPECT_EQ(grid.RowCount(), 5);
  EXPECT_EQ(grid.ColCount(), 4);
  EXPECT_EQ(grid.Cells(1, 3), "e");
  EXPECT_EQ(grid.Cells(3, 3), "") << "cleared";
  for (int row = 1; row <= 100; ++row)
    for (int col = 1; col <= 8; ++col)
      if (row > 3 || col > 2) {
        ASSERT_EQ(grid.Cells(col, row), "") << col << ", " << row;
      }
  EXPECT_EQ(grid.Cells(0, 1), "left");
  EXPECT_EQ(grid.Cells(1, 0), "top");
  EXPECT_EQ(grid.Cells(0, 150), "far left");
  EXPECT_EQ(grid.Cells(150, 0), "far top");

  // A paste at (3, 2) of 100 lines of one byte grows the grid to 103 rows:
  // the rows it brings back hold nothing but the paste.
  std::string lines;
  for (int i = 0; i < 100; ++i) lines += "q\n";
  SetClipboardText(QString::fromStdString(lines));
  grid.SetCurrentCell(3, 2);
  WhenModalOpens([](QWidget* box) { AnswerBox(qobject_cast<QMessageBox*>(box), BoxAnswer::Yes); });
  CtrlKey(&grid, Qt::Key_V);
  ASSERT_TRUE(WaitUntil([&] { return grid.Cells(3, 101) == "q"; })) << "pasted";
  ASSERT_GE(grid.RowCount(), 102);
  for (int row = 1; row < grid.RowCount(); ++row) {
    for (int col = 1; col < grid.ColCount(); ++col) {
      const bool small = row <= 3 && col <= 2;
      const bool pasted = col == 3 && row >= 2 && row <= 101;
      if (!small && !pasted) {
        ASSERT_EQ(grid.Cells(col, row), "") << col << ", " << row;
      }
    }
  }
}

TEST(ReadFile, FailuresShowTheLoadErrorAndLeaveTheGrid) {
  TempDir dir;
  std::string fifo = dir.Path("pipe.txt");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string device = dir.Path("zero.txt");
  ASSERT_EQ(symlink("/dev/zero", device.c_str()), 0);

  auto form = ShowNewForm();
  TStringGrid& grid = *form->Grid;
  MarkMargins(grid);
  const GridState before = StateOf(grid);
  for (const std::string& path : {dir.Path("missing.txt"), fifo, device}) {
    SCOPED_TRACE(path);
    LoadRun run = ReadFile(*form, path);
    ExpectLoadError(run, path);
    EXPECT_FALSE(run.reachedSecondPass);
    EXPECT_EQ(StateOf(grid), before);
    EXPECT_EQ(form->Cursor(), crArrow);
    EXPECT_EQ(form->OpenFileDialog, nullptr);
  }
}

TEST(ReadFile, AFileOpenForWritingIsRefused) {
  TempDir dir;
  std::string path = dir.File("busy.txt", "text\n");
  {
    TextFileReader probe;
    probe.Open(path);
    if (!probe.HasLease()) GTEST_SKIP() << "this file system grants no leases";
  }
  auto form = ShowNewForm();
  TStringGrid& grid = *form->Grid;
  MarkMargins(grid);
  const GridState before = StateOf(grid);

  // Another process holds it open for writing while the load runs.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int fd = ::open(path.c_str(), O_WRONLY);
    (void)!write(ready[1], "x", 1);
    pause();
    _exit(fd >= 0 ? 0 : 1);
  }
  char signal = 0;
  ASSERT_EQ(read(ready[0], &signal, 1), 1);
  LoadRun run = ReadFile(*form, path);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  ExpectLoadError(run, path);
  EXPECT_EQ(StateOf(grid), before);
  EXPECT_EQ(form->Cursor(), crArrow);

  // Without the writer the same file loads.
  ExpectNoBox(ReadFile(*form, path));
  EXPECT_EQ(grid.Cells(4, 1), "t");
}

TEST(ReadFile, AFileThatChangesBetweenThePassesIsAReadError) {
  struct Change {
    const char* name;
    std::function<void(const TempDir&, const std::string&)> apply;
    int linesAfter;  // of the file as it is afterwards; -1: it is gone
  };
  const std::vector<Change> changes = {
      {"a longer line appended",
       [](const TempDir&, const std::string& p) {
         std::ofstream(p, std::ios::app) << "a much longer third line\n";
       },
       3},
      {"truncated to nothing", [](const TempDir&, const std::string& p) { truncate(p.c_str(), 0); },
       0},
      {"truncated to its first line",
       [](const TempDir&, const std::string& p) { truncate(p.c_str(), 3); }, 1},
      {"replaced by a file of the same bytes",
       [](const TempDir& d, const std::string& p) {
         std::rename(d.File("same.txt", "ab\ncd\n").c_str(), p.c_str());
       },
       2},
      {"replaced by a longer file",
       [](const TempDir& d, const std::string& p) {
         std::rename(d.File("long.txt", "a much longer line\nand\nmore\n").c_str(), p.c_str());
       },
       3},
      {"renamed away (the second open fails)",
       [](const TempDir& d, const std::string& p) {
         std::rename(p.c_str(), d.Path("gone.txt").c_str());
       },
       -1},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    TempDir dir;
    std::string path = dir.File("changes.txt", "ab\ncd\n");
    auto form = ShowNewForm();
    TStringGrid& grid = *form->Grid;
    MarkMargins(grid);
    // What the grid held (pasted text, say) is its only copy.
    grid.SetCells(1, 1, "p");
    grid.SetCells(7, 9, "q");
    const GridState before = StateOf(grid);

    bool changed = false;
    LoadRun run = ReadFile(*form, path, nullptr, [&] {
      change.apply(dir, path);
      changed = true;
    });
    ASSERT_TRUE(changed);
    ExpectLoadError(run, path);
    EXPECT_EQ(run.cursorBetweenPasses, crHourGlass);
    EXPECT_EQ(form->Cursor(), crArrow);
    // Found before the grid changes: counts, cells and sizes as they were.
    EXPECT_EQ(StateOf(grid), before);

    // The file as it now is loads.
    if (change.linesAfter < 0) continue;
    ExpectNoBox(ReadFile(*form, path));
    EXPECT_EQ(grid.RowCount(), change.linesAfter + 2);
  }
}

// What a load without a lease sees when another program changes the file
// just after the second pass has opened it. Each change is a read error,
// found before the grid changes: it stays exactly as it was.
TEST(ReadFile, AFileThatChangesDuringTheSecondPassIsAReadError) {
  struct Change {
    const char* name;
    std::function<void(const std::string&)> apply;
    int linesAfter;  // of the file as it is afterwards
  };
  auto rewrite = [](const std::string& bytes) {
    return [bytes](const std::string& p) {
      int fd = ::open(p.c_str(), O_WRONLY);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
      close(fd);
    };
  };
  const std::vector<Change> changes = {
      {"truncated to its first line", [](const std::string& p) { truncate(p.c_str(), 3); }, 1},
      {"truncated to nothing", [](const std::string& p) { truncate(p.c_str(), 0); }, 0},
      {"rewritten in place with the same shape", rewrite("xy\nzw\n"), 2},
      {"rewritten in place with a longer line", rewrite("xyz\nw\n"), 2},
      {"lines appended",
       [](const std::string& p) { std::ofstream(p, std::ios::app) << "ef\ngh\n"; }, 4},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    TempDir dir;
    std::string path = dir.File("changes.txt", "ab\ncd\n");
    // Written long ago, so that a rewrite now shows in the modification
    // time even within one tick of the file clock.
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
    auto form = ShowNewForm();
    TStringGrid& grid = *form->Grid;
    MarkMargins(grid);
    grid.SetCells(1, 1, "p");
    const GridState before = StateOf(grid);

    int opens = 0;
    bool changed = false;
    const FileOpener withoutLease = [&](TextFileReader& reader, const std::string& p) {
      reader.Open(p, TextFileReader::Lease::None);
      if (++opens == 2) {
        change.apply(p);
        changed = true;
      }
    };
    LoadRun run;
    AnswerReadFile(run, path, nullptr, [&] {
      ReadFileWithDialog(
          *form, grid, form->OpenFileDialog, [&] { return new TOpenDialog(form.get()); },
          withoutLease);
    });
    ASSERT_TRUE(changed);
    ExpectLoadError(run, path);
    EXPECT_EQ(form->Cursor(), crArrow);
    EXPECT_EQ(StateOf(grid), before) << "counts, cells and sizes as they were";

    // The file as it now is loads.
    ExpectNoBox(ReadFile(*form, path));
    EXPECT_EQ(grid.RowCount(), change.linesAfter + 2);
  }
}

TEST(ReadFile, ALineLongerThanTheGridTakesIsRefused) {
  // One line of 134,217,724 NUL bytes (a file of holes, read as zeros): its
  // column count is refused, so neither count changes, after a file of six
  // lines as before.
  TempDir dir;
  std::string path = dir.Path("wide.txt");
  {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, TStringGrid::MaxCount - 1), 0);
    close(fd);
  }
  auto form = ShowNewForm();
  TStringGrid& grid = *form->Grid;
  ExpectNoBox(ReadFile(*form, dir.File("six.txt", "1\n2\n3\n4\n5\n6\n")));
  MarkMargins(grid);
  const GridState before = StateOf(grid);
  LoadRun run = ReadFile(*form, path);
  ExpectLoadError(run, path);
  EXPECT_EQ(grid.RowCount(), 8);
  EXPECT_EQ(grid.ColCount(), 3);
  EXPECT_EQ(StateOf(grid), before) << "counts, cells and sizes as they were";
  // The file is opened again, and found unchanged, before the counts are set.
  EXPECT_TRUE(run.reachedSecondPass);
  EXPECT_EQ(form->Cursor(), crArrow);
}

TEST(ReadFile, AFolderThatDoesNotExistKeepsTheDialogOpen) {
  auto form = ShowNewForm();
  TStringGrid& grid = *form->Grid;
  const GridState before = StateOf(grid);
  LoadRun run = ReadFile(*form, "/no/such/folder/file.txt");
  // The dialog's own warning, then the dialog again (closed by Cancel here).
  ASSERT_EQ(run.boxes.size(), 1u);
  EXPECT_NE(run.boxes[0].text.find("/no/such/folder"), std::string::npos);
  EXPECT_NE(run.boxes[0].caption, "File Loading Error");
  EXPECT_FALSE(run.reachedSecondPass);
  EXPECT_EQ(StateOf(grid), before);
}

TEST(ReadFile, AFileTooLargeForTheMemoryIsRefusedBeforeTheGridGrows) {
  TempDir dir;
  std::string path = dir.Path("large.txt");
  {
    std::string line(999, 'm');
    line += '\n';
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < 64 * 1024; ++i) out << line;  // 64 MiB
  }
  auto form = ShowNewForm();
  TStringGrid& grid = *form->Grid;
  MarkMargins(grid);
  const GridState before = StateOf(grid);

  // Room for 48 MiB more in the address space: less than the cells need.
  FILE* statm = fopen("/proc/self/statm", "r");
  ASSERT_NE(statm, nullptr);
  unsigned long long pages = 0;
  ASSERT_EQ(fscanf(statm, "%llu", &pages), 1);
  fclose(statm);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
  rlimit tight = saved;
  tight.rlim_cur = pages * sysconf(_SC_PAGESIZE) + (48ull << 20);
  ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
  LoadRun run;
  {
    // The limit is lifted as soon as the box opens, so it can show.
    QTimer lift;
    lift.setInterval(1);
    QObject::connect(&lift, &QTimer::timeout, [&] {
      if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        setrlimit(RLIMIT_AS, &saved);
    });
    lift.start();
    // The path as the dialog would return it: the dialog itself needs
    // memory the limit leaves it no more than the load.
    int opens = 0;
    const FileOpener opener = [&](TextFileReader& reader, const std::string& p) {
      if (++opens == 2) run.reachedSecondPass = true;
      OpenTextFile(reader, p);
    };
    AnswerReadFile(run, "", nullptr, [&] { ReadFileFromPath(*form, grid, path, opener); });
  }
  setrlimit(RLIMIT_AS, &saved);
  ExpectLoadError(run, path);
  EXPECT_FALSE(run.reachedSecondPass);
  EXPECT_EQ(StateOf(grid), before);

  // With the memory there is, the same file loads.
  ExpectNoBox(ReadFile(*form, path));
  EXPECT_EQ(grid.RowCount(), 64 * 1024 + 2);
  EXPECT_EQ(grid.Cells(999, 64 * 1024), "m");
}

TEST(ReadFile, ASparseShapeLoadsInLittleMemory) {
  TempDir dir;
  std::string path = dir.Path("sparse.txt");
  {
    std::ofstream out(path, std::ios::binary);
    out << std::string(1000000, 's') << '\n' << std::string(1000000, '\n');
  }
  auto form = ShowNewForm();
  TStringGrid& grid = *form->Grid;
  ExpectNoBox(ReadFile(*form, path));
  EXPECT_EQ(grid.RowCount(), 1000003);
  EXPECT_EQ(grid.ColCount(), 1000002);
  EXPECT_EQ(grid.Cells(1000000, 1), "s");
  EXPECT_EQ(grid.Cells(1, 2), "");
  EXPECT_EQ(grid.Cells(1, 1000001), "");
  EXPECT_LT(grid.Store().MemoryUsage(), std::size_t{64} << 20);
}

TEST(ReadFile, MoreThanAMillionLinesAndBytesPerLineLoadLikeAnyOther) {
  // Beyond row and column 1,048,575: 1,100,000 lines, the last of 1,100,000
  // bytes with a mark at each end.
  TempDir dir;
  std::string path = dir.Path("tall.txt");
  std::string last(1100000, 'w');
  last.front() = 'A';
  last.back() = 'Z';
  {
    std::ofstream out(path, std::ios::binary);
    out << std::string(1099999, '\n') << last << '\n';
  }
  auto form = ShowNewForm();
  TStringGrid& grid = *form->Grid;
  ExpectNoBox(ReadFile(*form, path));
  EXPECT_EQ(grid.RowCount(), 1100002);
  EXPECT_EQ(grid.ColCount(), 1100002);
  EXPECT_EQ(grid.Cells(1, 1100000), "A");
  EXPECT_EQ(grid.Cells(1048576, 1100000), "w");
  EXPECT_EQ(grid.Cells(1100000, 1100000), "Z");
  EXPECT_EQ(grid.Cells(1100001, 1100000), "");
  EXPECT_EQ(grid.Cells(1, 1099999), "");
  TCanvas& canvas = grid.Canvas();
  const int widest =
      std::max({canvas.TextWidth("A"), canvas.TextWidth("w"), canvas.TextWidth("Z")});
  EXPECT_EQ(grid.ColWidths(1100000), widest + 2);
  EXPECT_EQ(grid.RowHeights(1100000), grid.Canvas().TextHeight("w") + 2);
  EXPECT_EQ(grid.RowHeights(1099999), TStringGrid::DefaultRowHeight) << "an empty line";
}

}  // namespace
