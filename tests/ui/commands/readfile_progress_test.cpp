// Read File while it runs: the load on a thread of its own, the window busy
// from its first instant to its end. Reads that do not return (a gate of
// the test's, as on a stalled mount) show the progress dialog after a
// second; its Cancel and Esc, and closing the window, end the load at once
// while the read still waits, and leave the grid exactly as it was; keys,
// shortcuts and commands in the meantime start nothing. Every failure, in
// either pass, leaves the grid exactly as it was: cells, counts, sizes,
// current cell and selection.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/stringform.h"
#include "commands/loadfile.h"
#include "commands/readfile.h"
#include "tests/support/gatedsource.h"
#include "tests/support/tempdir.h"
#include "tests/ui/support/boxrecorder.h"
#include "tests/ui/support/gridstate.h"
#include "tests/ui/support/uitest.h"
#include "toolkit/core/files/loadprogress.h"
#include "toolkit/core/files/textfilereader.h"
#include "toolkit/dialogs/loadprogressdialog.h"
#include "toolkit/grid/tstringgrid.h"
#include "toolkit/shell/tmainmenu.h"

namespace {

// Everything a failure must leave as it was: the grid's state and where the
// user stands in it.
struct Where {
  GridState state;
  int col, row, anchorCol, anchorRow;
  bool operator==(const Where&) const = default;
};
Where WhereOf(const TStringGrid& grid) {
  return {StateOf(grid), grid.Col(), grid.Row(), grid.AnchorCol(), grid.AnchorRow()};
}

// A grid that holds something of its own: a file, a paste in the margins
// and beyond the counts, a size of its own, and a block selected.
void FillGrid(TForm1& form, const TempDir& dir) {
  TStringGrid& grid = *form.Grid;
  ASSERT_TRUE(ReadFileFromPath(form, grid, dir.File("old.txt", "old\ntext\nhere\n")));
  MarkMargins(grid);
  grid.SetCells(30, 40, "p");
  grid.SetColWidths(2, 50);
  grid.SetCurrentCell(3, 2);
  QTest::keyClick(&grid, Qt::Key_Left, Qt::ShiftModifier);
  ASSERT_NE(grid.Selection().Left, grid.Selection().Right) << "a block of two cells";
}

// What every case starts from: a shown window whose grid FillGrid filled,
// and where it stands before the load (`before`, which a load that fails
// must leave as it is).
struct FilledWindow {
  TempDir dir;
  std::unique_ptr<TForm1> form = ShowNewForm();
  TStringGrid& grid = *form->Grid;
  Where before;
  FilledWindow() {
    FillGrid(*form, dir);
    before = WhereOf(grid);
  }
};

// A progress dialog on the real clock, shown after `showAfterMs`.
ProgressFactory ShownAfter(int showAfterMs) {
  return [showAfterMs](TForm& window, const std::string& path) {
    return std::make_unique<LoadProgressDialog>(&window, path, nullptr, showAfterMs);
  };
}

// Runs `step` from the event loop once `ready` holds (polling).
void WhenReady(std::function<bool()> ready, std::function<void()> step) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, ready, step] {
    if (!ready()) return;
    timer->stop();
    timer->deleteLater();
    step();
  });
  timer->start();
}

// The read that waits, in either pass, before and after the dialog is due:
// the dialog shows only once the second has passed, is application-modal
// and names the pass; keys and shortcuts typed into the window meanwhile do
// nothing, and neither does a command; Cancel or Esc end the load while the
// read still waits, and the grid is exactly as it was.
TEST(ReadFileProgress, TheDialogShowsAfterASecondAndItsCancelAnswersWhileTheReadWaits) {
  enum class Stop { CancelButton, Escape };
  struct Case {
    int pass;
    Stop stop;
  } cases[] = {
      {1, Stop::CancelButton}, {1, Stop::Escape}, {2, Stop::Escape}, {2, Stop::CancelButton}};
  for (const Case& c : cases) {
    SCOPED_TRACE("pass " + std::to_string(c.pass));
    FilledWindow window;
    auto& [dir, form, grid, before] = window;
    QApplication::clipboard()->setText("pasted");  // what Ctrl+V would paste
    Gate gate(std::string(3000000, 's'), c.pass, 3);
    QElapsedTimer clock;
    bool posted = false;  // an event posted before the load
    bool dialogEarly = false;
    std::string label;
    BoxRecorder watch;
    QMetaObject::invokeMethod(
        qApp, [&posted] { posted = true; }, Qt::QueuedConnection);
    // Before the dialog: keys, a shortcut and a command reach nothing.
    WhenReady([&] { return gate.Reached(); },
              [&] {
                EXPECT_TRUE(posted) << "events are handled while the load runs";
                dialogEarly = QApplication::activeModalWidget() != nullptr;
                QTest::keyClick(&grid, Qt::Key_Down);
                QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
                form->PasteSelection1->Action()->trigger();
                form->ReadFile1->Action()->trigger();
              });
    WhenReady(
        [] { return qobject_cast<QProgressDialog*>(QApplication::activeModalWidget()) != nullptr; },
        [&] {
          auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
          EXPECT_GE(clock.elapsed(), 900) << "nothing within the first second";
          EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
          label = dialog->labelText().toStdString();
          QTest::keyClick(dialog, Qt::Key_V, Qt::ControlModifier);
          if (c.stop == Stop::Escape) {
            QTest::keyClick(dialog, Qt::Key_Escape);
          } else {
            auto* cancel = dialog->findChild<QPushButton*>();
            ASSERT_NE(cancel, nullptr);
            EXPECT_EQ(cancel->text(), "Cancel");
            QTest::mouseClick(cancel, Qt::LeftButton);
          }
        });
    clock.start();
    EXPECT_FALSE(
        ReadFileFromPath(*form, grid, "/stalled/file.txt", gate.Opener(), ShownAfter(1000)));
    EXPECT_FALSE(gate.Gone()) << "the load ended while the read still waits";
    EXPECT_FALSE(dialogEarly) << "no dialog before the second";
    EXPECT_TRUE(watch.boxes.empty()) << "neither the paste question nor a load error";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the dialog ends with the load";
    EXPECT_EQ(form->Cursor(), crArrow);
    const std::string passName = c.pass == 1 ? "first" : "second";
    EXPECT_EQ(label.rfind("Reading \"/stalled/file.txt\": " + passName + " pass, ", 0), 0u)
        << label;
    EXPECT_EQ(WhereOf(grid), before) << "the grid, its current cell and block as they were";
    // Keys typed after the load reach the grid.
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.Row(), before.row + 1);
    gate.Open();
    EXPECT_TRUE(gate.WaitUntilGone()) << "the abandoned load ends on its own";
  }
}

// Closing the window during a load, before its dialog is due and while it
// shows, cancels the load at once, the read still waiting, and the window
// closes; the grid is as it was.
TEST(ReadFileProgress, ClosingTheWindowEndsTheLoadAtOnce) {
  for (int showAfterMs : {60000, 0}) {
    SCOPED_TRACE(showAfterMs ? "before the dialog" : "while the dialog shows");
    FilledWindow window;
    auto& [dir, form, grid, before] = window;
    Gate gate(std::string(100000, 'c'), 1, 2);
    WhenReady([&] { return gate.Reached(); }, [&] { form->close(); });
    BoxRecorder watch;
    EXPECT_FALSE(
        ReadFileFromPath(*form, grid, "/stalled/file.txt", gate.Opener(), ShownAfter(showAfterMs)));
    EXPECT_FALSE(gate.Gone()) << "the load ended while the read still waits";
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(watch.boxes.empty());
    EXPECT_EQ(WhereOf(grid), before);
    gate.Open();
    EXPECT_TRUE(gate.WaitUntilGone());
  }
}

// Bytes served by a source, one pass each, with reads of at most `chunk`
// bytes, and a read error at read `failAt` of the pass (0: none).
struct PassSource {
  std::string bytes;
  int failAt = 0;
};
FileOpener Passes(std::vector<PassSource> passes) {
  auto opens = std::make_shared<int>(0);
  return [passes, opens](TextFileReader& reader, const std::string&) {
    const PassSource pass = passes[std::min<std::size_t>(std::size_t(*opens), passes.size() - 1)];
    ++*opens;
    auto at = std::make_shared<std::size_t>(0);
    auto reads = std::make_shared<int>(0);
    reader.OpenSource([pass, at, reads](char* buffer, std::size_t capacity) -> long {
      if (++*reads == pass.failAt) {
        errno = EIO;
        return -1;
      }
      const std::size_t n = std::min<std::size_t>({capacity, 1000, pass.bytes.size() - *at});
      std::copy_n(pass.bytes.data() + *at, n, buffer);
      *at += n;
      return static_cast<long>(n);
    });
  };
}

// Every way a load can fail, in either pass, leaves the grid exactly as it
// was, and shows the load error (a cancel shows nothing).
TEST(ReadFileProgress, EveryFailureLeavesTheGridExactlyAsItWas) {
  const std::string text = "new\nlines\nof a file\n" + std::string(5000, 'x') + "\n";
  std::string other = text;
  other[0] = 'N';
  struct Case {
    const char* name;
    std::function<FileOpener(const TempDir&, std::string& path)> opener;
    MemoryProbe memory;
    bool cancel;  // by the dialog's Cancel, once the second pass waits
  };
  auto real = [](const char* file) {
    return [file](const TempDir& dir, std::string& path) {
      path = dir.Path(file);
      return FileOpener(OpenTextFile);
    };
  };
  auto passes = [](std::vector<PassSource> p) {
    return [p](const TempDir&, std::string& path) {
      path = "/source/file.txt";
      return Passes(p);
    };
  };
  const Case cases[] = {
      {"a missing file", real("missing.txt"), SystemMemory, false},
      {"a folder", real("."), SystemMemory, false},
      {"a read error in the first pass", passes({{text, 3}, {text}}), SystemMemory, false},
      {"a read error in the second pass", passes({{text}, {text, 4}}), SystemMemory, false},
      {"another text in the second pass", passes({{text}, {other}}), SystemMemory, false},
      {"a line more in the second pass", passes({{text}, {text + "more\n"}}), SystemMemory, false},
      {"a line less in the second pass", passes({{text}, {"new\nlines\n"}}), SystemMemory, false},
      {"too little memory", passes({{text}}), [] { return std::optional<std::uint64_t>(1000); },
       false},
      {"a cancel in the second pass", passes({{text}}), SystemMemory, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FilledWindow window;
    auto& [dir, form, grid, before] = window;
    std::string path;
    FileOpener opener = c.opener(dir, path);
    std::optional<Gate> gate;
    if (c.cancel) {
      gate.emplace(text, 2, 3, 1000);
      opener = gate->Opener();
      WhenReady([&] { return gate->Reached(); },
                [&] {
                  WhenReady(
                      [] { return QApplication::activeModalWidget() != nullptr; },
                      [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
                });
    }
    BoxRecorder watch;
    EXPECT_FALSE(
        ReadFileFromPath(*form, grid, path, opener, ShownAfter(c.cancel ? 0 : 60000), c.memory));
    if (c.cancel) {
      EXPECT_TRUE(watch.boxes.empty());
    } else {
      ASSERT_EQ(watch.boxes.size(), 1u);
      EXPECT_EQ(watch.boxes[0].text, LoadErrorText(path));
    }
    EXPECT_EQ(WhereOf(grid), before);
    EXPECT_EQ(form->Cursor(), crArrow);
  }
}

}  // namespace
