// Measures one case of the program's own code paths on the offscreen
// platform and prints key=value lines for bench/run:
//   strandel_bench read  FILE   Read File: seconds, hwm_growth_bytes (the
//                               peak resident memory over what the process
//                               held when the dialog was answered)
//   strandel_bench read-western FILE, read-utf8 FILE
//                               read in that script (Western, UTF-8)
//   strandel_bench refit FILE   RefitGrid of the loaded grid: seconds
//   strandel_bench paint FILE   full repaints of a 1920x1080 grid viewport at
//                               the top and after Ctrl+End: paint_*_seconds
//   strandel_bench clip  FILE   Copy of the largest block the buffer takes,
//                               then its Paste into a new 20x20 grid:
//                               copy_seconds, paste_seconds
//   strandel_bench paint-utf8 FILE
//                               full repaints of a 1920x1080 viewport of the
//                               file read in Western and read in the UTF-8
//                               script: paint_western_seconds,
//                               paint_utf8_seconds
//   strandel_bench clip-utf8 FILE
//                               clip of FILE (99-byte lines) read in the
//                               UTF-8 script: copy_seconds, paste_seconds
//   strandel_bench find FILE    Find Next of a text FILE does not hold, from
//                               the grid's first cell round to it: the whole
//                               grid searched, matching case and not:
//                               find_seconds, find_nocase_seconds
//   strandel_bench drag FILE    a drag from the grid's first line to its
//                               last: the mean time from a move of the
//                               pointer to the end of its repaint, with the
//                               status line following the block and with
//                               it left out: frame_seconds,
//                               frame_without_status_seconds
// The dialogs are answered from a timer, and the time a case reports starts
// when its dialog is answered, so the dialog's own set-up is not counted.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/programwiring.h"
#include "app/stringform.h"
#include "presentation/statusline.h"
#include "toolkit/core/text/tfont.h"
#include "toolkit/grid/tstringgrid.h"
#include "toolkit/shell/tapplication.h"
#include "toolkit/shell/trichedit.h"

namespace {

QElapsedTimer clock_;

double Now() {
  return clock_.nsecsElapsed() / 1e9;
}

long StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
  return 0;
}

// Runs `answer` on the next modal widget, polling for it.
void WhenModal(std::function<void(QWidget*)> answer) {
  QTimer::singleShot(1, [answer] {
    if (QWidget* w = QApplication::activeModalWidget())
      answer(w);
    else
      WhenModal(answer);
  });
}

// Makes VmHWM start again from the memory the process holds now.
void ResetPeakMemory() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

// Loads `path` through the real Read File command; returns the seconds from
// the dialog's acceptance to the command's end. `rssAtAccept`, when given,
// gets the resident memory in KiB at that moment, and the peak is reset to it.
double Load(TForm1& form, const QString& path, long* rssAtAccept = nullptr) {
  double accepted = 0;
  WhenModal([&](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    if (!dialog) std::exit(3);
    dialog->selectFile(path);
    if (rssAtAccept) {
      ResetPeakMemory();
      *rssAtAccept = StatusKb("VmRSS:");
    }
    accepted = Now();
    QMetaObject::invokeMethod(dialog, "accept");
  });
  // A failed load ends in its message box: report it rather than wait.
  QTimer failure;
  failure.setInterval(10);
  QObject::connect(&failure, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      std::fprintf(stderr, "load failed: %s\n", qPrintable(box->text()));
      std::exit(4);
    }
  });
  failure.start();
  form.ReadFile1Click(nullptr);
  double seconds = Now() - accepted;
  if (form.Grid->RowCount() <= 2) {
    std::fprintf(stderr, "load failed\n");
    std::exit(4);
  }
  return seconds;
}

std::unique_ptr<TForm1> NewForm(int width, int height) {
  auto form = std::make_unique<TForm1>(nullptr);
  Form1 = form.get();
  form->resize(width, height);
  form->show();
  if (!QTest::qWaitForWindowExposed(form.get())) std::exit(7);
  form->Grid->viewport()->repaint();
  return form;
}

// The grid's script, as the Font command sets it.
void SetScript(TStringGrid& grid, int charset) {
  grid.Font().SetCharset(charset);
  grid.Canvas().Font().SetCharset(charset);
}

// Makes the grid's viewport 1920 by 1080 (a scroll bar that comes or goes
// with the new size takes another step).
bool FullHd(TForm1& form) {
  TStringGrid& grid = *form.Grid;
  for (int i = 0; i < 4 && grid.viewport()->size() != QSize(1920, 1080); ++i) {
    form.resize(form.size() + QSize(1920, 1080) - grid.viewport()->size());
    QCoreApplication::processEvents();
  }
  if (grid.viewport()->size() == QSize(1920, 1080)) return true;
  std::fprintf(stderr, "the viewport is %dx%d, not 1920x1080\n", grid.viewport()->width(),
               grid.viewport()->height());
  return false;
}

double MedianRepaint(TStringGrid& grid) {
  QImage image(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  std::vector<double> times;
  for (int i = 0; i < 15; ++i) {
    double start = Now();
    grid.viewport()->render(&image);
    times.push_back(Now() - start);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// The text Find looks for in the bench: none of the inputs holds it.
constexpr const char* kAbsentText = "ERROR";

double FindAll(TForm1& form, bool matchCase) {
  form.Grid->SetCurrentCell(0, 0);
  form.LastFind = FindRequest{kAbsentText, matchCase};
  double start = Now();
  form.FindNext1Click(nullptr);
  double seconds = Now() - start;
  if (form.Grid->Col() != 0 || form.Grid->Row() != 0) {
    std::fprintf(stderr, "find found something\n");
    std::exit(6);
  }
  return seconds;
}

// A drag that began on line 1, its pointer now over the last lines: the
// mean time of a move to another cell and the repaint that follows, the
// block changing in both directions with every move. Rounds with the status
// line following the moves and rounds without it (the program as it was
// before it had one) take turns, so that both see the machine alike.
struct Frames {
  double withStatus, withoutStatus;
};
Frames DragFrames(TForm1& form) {
  TStringGrid& grid = *form.Grid;
  QWidget* view = grid.viewport();
  grid.SetTopRow(0);
  grid.SetLeftCol(0);
  QCoreApplication::processEvents();
  QTest::mousePress(view, Qt::LeftButton, {}, grid.CellRect(1, 1).center());
  grid.SetTopRow(grid.RowCount() - grid.VisibleRowCount());
  QCoreApplication::processEvents();
  const int top = grid.TopRow();
  std::vector<double> times[2];
  int i = 0;
  for (int round = 0; round < 10; ++round) {
    const bool following = round % 2 == 0;
    if (following)
      QObject::connect(form.Grid, &TStringGrid::positionChanged, form.Status, &StatusLine::Moved);
    else
      QObject::disconnect(form.Grid, &TStringGrid::positionChanged, form.Status, nullptr);
    for (int move = 0; move < 60; ++move, ++i) {
      const int col = 1 + i % std::max(grid.VisibleColCount() - 1, 1);
      const int row = top + (i * 7) % std::max(grid.VisibleRowCount(), 1);
      const QPoint at = grid.CellRect(col, row).center();
      double start = Now();
      QTest::mouseMove(view, at);
      QCoreApplication::processEvents();
      view->repaint();
      times[following ? 0 : 1].push_back(Now() - start);
    }
  }
  QObject::connect(form.Grid, &TStringGrid::positionChanged, form.Status, &StatusLine::Moved);
  QTest::mouseRelease(view, Qt::LeftButton, {}, grid.CellRect(1, top).center());
  // The mean: the status line repaints on some frames of a quick drag only.
  auto mean = [](const std::vector<double>& v) {
    double sum = 0;
    for (double t : v) sum += t;
    return sum / static_cast<double>(v.size());
  };
  return {mean(times[0]), mean(times[1])};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: strandel_bench read|refit|paint|clip FILE\n");
    return 2;
  }
  TApplication app(argc, argv);
  WireProgram(app);
  clock_.start();
  std::string mode = argv[1];
  // The dialog takes a relative name from its own folder, not from ours.
  QString path = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();

  if (mode == "read" || mode == "read-western" || mode == "read-utf8") {
    auto form = NewForm(696, 480);
    if (mode != "read") SetScript(*form->Grid, mode == "read-utf8" ? UTF8_CHARSET : ANSI_CHARSET);
    // The dialog's own memory (a few MB, whatever the file) is not counted,
    // as its time is not.
    long rssBefore = 0;
    double seconds = Load(*form, path, &rssBefore);
    long hwm = StatusKb("VmHWM:");
    std::printf("seconds=%.6f\nhwm_growth_bytes=%ld\n", seconds, (hwm - rssBefore) * 1024);
  } else if (mode == "refit") {
    auto form = NewForm(696, 480);
    Load(*form, path);
    double start = Now();
    form->RefitGrid();
    std::printf("seconds=%.6f\n", Now() - start);
  } else if (mode == "paint") {
    auto form = NewForm(1920, 1080);
    Load(*form, path);
    TStringGrid& grid = *form->Grid;
    if (!FullHd(*form)) return 6;
    std::printf("paint_top_seconds=%.6f\n", MedianRepaint(grid));
    QTest::keyClick(grid.viewport(), Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
    std::printf("paint_end_seconds=%.6f\n", MedianRepaint(grid));
  } else if (mode == "paint-utf8") {
    // The file read in each script (a byte per cell in Western, a
    // character per cell in UTF-8), each painted after a first paint that
    // fills the painter's tables.
    for (int charset : {ANSI_CHARSET, UTF8_CHARSET}) {
      auto form = NewForm(1920, 1080);
      TStringGrid& grid = *form->Grid;
      SetScript(grid, charset);
      Load(*form, path);
      if (!FullHd(*form)) return 6;
      grid.viewport()->repaint();
      std::printf("paint_%s_seconds=%.6f\n", charset == UTF8_CHARSET ? "utf8" : "western",
                  MedianRepaint(grid));
    }
  } else if (mode == "clip" || mode == "clip-utf8") {
    auto form = NewForm(696, 480);
    TStringGrid& grid = *form->Grid;
    SetScript(grid, mode == "clip" ? ANSI_CHARSET : UTF8_CHARSET);
    Load(*form, path);
    // The largest block of whole lines of the 99-byte file that the buffer
    // takes: 648 lines of 99 bytes and CR LF, 65,448 characters.
    grid.SetCurrentCell(1, 1);
    QTest::keyClick(grid.viewport(), Qt::Key_End, Qt::ShiftModifier);
    for (int i = 1; i < 648; ++i) QTest::keyClick(grid.viewport(), Qt::Key_Down, Qt::ShiftModifier);
    const TGridRect block = grid.Selection();
    double start = Now();
    form->CopySelection2Click(nullptr);
    std::printf("copy_seconds=%.6f\n", Now() - start);
    const qsizetype copied = QGuiApplication::clipboard()
                                 ->mimeData()
                                 ->data(QString::fromLatin1(TRichEdit::CellsMimeType))
                                 .size();
    // (In the UTF-8 script a line has fewer cells than bytes.)
    if ((mode == "clip" && block.Right - block.Left != 99) || block.Bottom - block.Top != 647 ||
        copied != 65448) {
      std::fprintf(stderr, "copy failed: %lld bytes on the clipboard\n",
                   static_cast<long long>(copied));
      return 6;
    }

    // The paste lays the bytes out in the target's script: the same.
    auto target = NewForm(696, 480);
    SetScript(*target->Grid, mode == "clip" ? ANSI_CHARSET : UTF8_CHARSET);
    double yes = 0;
    WhenModal([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      QAbstractButton* button = box ? box->defaultButton() : nullptr;
      if (!button) std::exit(5);
      yes = Now();
      button->click();
    });
    const int col = target->Grid->Col();
    const int row = target->Grid->Row();
    target->PasteSelection1Click(nullptr);
    std::printf("paste_seconds=%.6f\n", Now() - yes);
    // Every line of the block, byte by byte, from the current cell on.
    for (int r = 0; r < 648; ++r)
      for (int c = 0; c < 100; ++c)
        if (target->Grid->Cells(col + c, row + r) != grid.Cells(1 + c, 1 + r)) {
          std::fprintf(stderr, "paste failed at line %d, character %d\n", r + 1, c + 1);
          return 6;
        }
  } else if (mode == "find") {
    auto form = NewForm(696, 480);
    Load(*form, path);
    std::printf("find_seconds=%.6f\n", FindAll(*form, true));
    std::printf("find_nocase_seconds=%.6f\n", FindAll(*form, false));
  } else if (mode == "drag") {
    auto form = NewForm(696, 480);
    Load(*form, path);
    const Frames frames = DragFrames(*form);
    std::printf("frame_seconds=%.6f\n", frames.withStatus);
    std::printf("frame_without_status_seconds=%.6f\n", frames.withoutStatus);
  } else {
    std::fprintf(stderr, "unknown case %s\n", mode.c_str());
    return 2;
  }
  return 0;
}
