// Random operations on the real main window, checked after every step
// against a plain model of the grid (tests/ui/support/referencegrid.h):
// loads of generated files through the open dialog (up to 3,000 bytes, with
// the row and column sizes they give) and loads that fail (a missing name, a FIFO, a
// line longer than the grid has columns, a file changed between the passes,
// a cancelled dialog), clicks and drags on the viewport, drags past its
// edges, movement keys, the wheel (vertical, horizontal, with Ctrl, in half
// notches), Copy and Paste through their shortcuts with the real clipboard
// and confirmation (the plain text of a copy checked too), count changes up
// to the limit with a paste at the far corner, cells set, and font changes
// through the dialog or directly followed by a refit. Before each pointer
// step the queued events are delivered, so that the scroll bars and the
// viewport stand where the hit test expects them.
//
// Every sequence starts on a new window from its own seed. A failing one
// prints its seed, its step and the steps so far; to replay it alone, with
// every step printed as it runs:
//   STRANDEL_RANDOM_SEED=<seed> ui_randomops_test
// STRANDEL_RANDOM_SEQUENCES=<n> runs n sequences (from that seed, or from the
// fixed base seed), STRANDEL_RANDOM_STEPS=<n> makes each n steps long.
// STRANDEL_RANDOM_SHARD=<k>/<n> runs only every n-th of them from the k-th
// on (counting from 0): CTest runs the shards side by side.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "commands/loadfile.h"
#include "commands/readfile.h"
#include "tests/ui/support/boxrecorder.h"
#include "tests/ui/support/clipboardtest.h"
#include "tests/ui/support/gridsizes.h"
#include "tests/ui/support/referencegrid.h"
#include "tests/ui/support/uitest.h"
#include "toolkit/core/base/exception.h"
#include "toolkit/dialogs/fontchooser.h"
#include "toolkit/dialogs/topendialog.h"
#include "toolkit/grid/tstringgrid.h"
#include "toolkit/shell/trichedit.h"

namespace {

constexpr std::uint64_t BaseSeed = 20240611;
#if defined(__SANITIZE_ADDRESS__)
// The dialogs and the drag timer set the time: about 35 s for the debug
// build's sequences on a quiet machine.
constexpr int DefaultSequences = 640;
#else
constexpr int DefaultSequences = 1600;
#endif
constexpr int DefaultSteps = 10;
// Per thousand steps. Each drag past the edge waits for a tick or two of
// the grid's 60 ms drag timer: the dearest step but the dialogs.
constexpr int EdgeDragWeight = 5;

struct Options {
  std::uint64_t firstSeed = BaseSeed;
  int sequences = DefaultSequences;
  int steps = DefaultSteps;
  int shard = 0, shards = 1;  // this process runs the sequences i % shards == shard
  bool verbose = false;       // a single sequence: print every step
};

Options ReadOptions() {
  Options o;
  if (const char* seed = std::getenv("STRANDEL_RANDOM_SEED")) {
    o.firstSeed = std::strtoull(seed, nullptr, 10);
    o.sequences = 1;
  }
  if (const char* n = std::getenv("STRANDEL_RANDOM_SEQUENCES")) o.sequences = std::atoi(n);
  if (const char* n = std::getenv("STRANDEL_RANDOM_STEPS")) o.steps = std::max(1, std::atoi(n));
  const char* shard = std::getenv("STRANDEL_RANDOM_SHARD");
  int k = 0, n = 0;
  if (shard && !std::getenv("STRANDEL_RANDOM_SEED") && std::sscanf(shard, "%d/%d", &k, &n) == 2 &&
      n > 0 && k >= 0 && k < n) {
    o.shard = k;
    o.shards = n;
  }
  o.verbose = o.sequences == 1;
  return o;
}

// How often each kind of step ran, for the summary line.
std::map<std::string, int>& Tally() {
  static std::map<std::string, int> tally;
  return tally;
}

class Rng {
 public:
  explicit Rng(std::uint64_t seed) : engine_(seed) {}
  // 0 <= result < n.
  int Below(int n) { return n <= 1 ? 0 : int(engine_() % std::uint64_t(n)); }
  int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
  bool Percent(int p) { return Below(100) < p; }

 private:
  std::mt19937_64 engine_;
};

// Answers the modal dialogs the steps expect, in order, and closes and notes
// any other: a dialog the model did not predict would otherwise wait forever.
// It polls every few milliseconds while an answer waits, as every dialog
// costs the wait for it.
class ModalAnswers {
 public:
  ModalAnswers() {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  // `answer` gets the next modal dialog that opens; it must close it.
  // `answered` is set when it has run.
  void Expect(std::function<void(QWidget*)> answer, bool& answered) {
    queue_.push_back({std::move(answer), &answered});
    timer_.setInterval(2);
  }
  // Answers that no dialog came for; they are dropped.
  int TakeUnanswered() {
    const int n = int(queue_.size());
    queue_.clear();
    timer_.setInterval(20);
    return n;
  }
  std::vector<std::string> unexpected;

 private:
  struct Pending {
    std::function<void(QWidget*)> answer;
    bool* answered;
  };

  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal == answering_) return;
    if (!queue_.empty()) {
      Pending next = std::move(queue_.front());
      queue_.erase(queue_.begin());
      if (queue_.empty()) timer_.setInterval(20);
      *next.answered = true;
      answering_ = modal;
      next.answer(modal);
      answering_ = nullptr;
      return;
    }
    std::string what = modal->metaObject()->className();
    unexpected.push_back(what);
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      unexpected.back() += " \"" + box->text().toStdString() + "\"";
      QAbstractButton* b = box->escapeButton() ? box->escapeButton() : box->defaultButton();
      if (!b && !box->buttons().isEmpty()) b = box->buttons().first();
      if (b) {
        b->click();
        return;
      }
    }
    if (auto* d = qobject_cast<QDialog*>(modal))
      d->reject();
    else
      modal->close();
  }

  QTimer timer_;
  std::vector<Pending> queue_;
  QPointer<QWidget> answering_;  // the dialog an answer is handling now
};

const char* KeyName(ModelKey k) {
  static const char* const names[] = {"Up",  "Down",   "Left",     "Right", "Home",
                                      "End", "PageUp", "PageDown", "Tab",   "Backtab"};
  return names[int(k)];
}

Qt::Key QtKey(ModelKey k) {
  static const Qt::Key keys[] = {Qt::Key_Up,   Qt::Key_Down,   Qt::Key_Left,   Qt::Key_Right,
                                 Qt::Key_Home, Qt::Key_End,    Qt::Key_PageUp, Qt::Key_PageDown,
                                 Qt::Key_Tab,  Qt::Key_Backtab};
  return keys[int(k)];
}

std::string Quoted(std::string_view bytes, std::size_t max = 200) {
  std::string e = Escaped(bytes.substr(0, max));
  return "\"" + e + (bytes.size() > max ? "\"..." : "\"");
}

bool IsAscii(const std::string& s) {
  for (unsigned char b : s)
    if (b >= 0x80) return false;
  return true;
}

// One sequence: a new window, a model beside it, and the steps.
class Sequence {
 public:
  Sequence(std::uint64_t seed, const std::string& dir, ModalAnswers& modals, bool verbose)
      : seed_(seed), rng_(seed), dir_(dir), modals_(modals), verbose_(verbose) {
    form_ = ShowNewForm();
    grid_ = form_->Grid;
    QGuiApplication::clipboard()->clear();
    modals_.unexpected.clear();
  }

  // Runs the steps; on a mismatch returns its report, else "".
  std::string Run(int steps) {
    steps_ = steps;
    // The clipboard starts with something to paste, or nothing; half the
    // grids start with a block of characters, so that most copies meet some.
    std::string first;
    SetClipboard(first);
    if (rng_.Percent(50)) {
      std::string block;
      FillBlock(block);
      first += "; " + block;
    }
    log_.push_back(first);
    if (verbose_) std::cerr << "  1. " << first << "\n";
    if (std::string problem = Compare(); !problem.empty()) return Report(1, problem);
    for (int step = 2; step <= steps; ++step) {
      std::string what;
      const Next next = std::exchange(next_, Next::Any);
      std::string problem = next == Next::Paste    ? PasteAtTheLimit(what)
                            : next == Next::Shrink ? Shrink(what)
                                                   : Step(what);
      // A refit of a grid near the count limit walks its hundred million
      // rows or columns (seconds in a debug build): such a grid shrinks
      // again at once.
      if (next == Next::Paste) next_ = Next::Shrink;
      log_.push_back(what);
      if (verbose_) std::cerr << "  " << step << ". " << what << "\n";
      if (const int n = modals_.TakeUnanswered(); n > 0 && problem.empty())
        problem = std::to_string(n) + " expected dialog(s) did not open";
      if (problem.empty()) problem = Compare();
      if (problem.empty() && ::testing::Test::HasFailure()) problem = "a check failed (see above)";
      if (!problem.empty()) return Report(step, problem);
    }
    return {};
  }

 private:
  std::string Report(int step, const std::string& problem) {
    std::ostringstream out;
    out << "seed " << seed_ << " failed at step " << step << ": " << problem << "\n"
        << "replay: STRANDEL_RANDOM_SEED=" << seed_
        << (steps_ != DefaultSteps ? " STRANDEL_RANDOM_STEPS=" + std::to_string(steps_) : "")
        << " ui_randomops_test\n"
        << "steps:\n";
    for (std::size_t i = 0; i < log_.size(); ++i) out << "  " << i + 1 << ". " << log_[i] << "\n";
    return out.str();
  }

  // ---- the steps ---------------------------------------------------------

  static void Note(const char* kind) { ++Tally()[kind]; }

  std::string Step(std::string& what) {
    // Weights per thousand steps; the dialogs (loads, pastes, the font
    // chooser) cost most of the time.
    int pick = rng_.Below(1000);
    auto take = [&pick](int weight) { return (pick -= weight) < 0; };
    if (take(238)) return Key(what);
    if (take(15)) return Resize(what);
    if (take(55)) return Click(what);
    if (take(115)) return Drag(what);
    if (take(EdgeDragWeight)) return EdgeDrag(what);
    if (take(30)) return PointClick(what);
    if (take(40)) return Wheel(what);
    if (take(120)) return Copy(what);
    if (take(60)) return SetClipboard(what);
    if (take(110)) return Paste(what, false);
    if (take(70)) return Count(what);
    if (take(35)) return SetCell(what);
    if (take(50)) return Load(what);
    if (take(12)) return LoadFailure(what);
    return Font(what);
  }

  ModelView View() const {
    return {grid_->LeftCol(), grid_->TopRow(), grid_->VisibleColCount(), grid_->VisibleRowCount()};
  }

  std::string Key(std::string& what) {
    const auto key = ModelKey(rng_.Below(10));
    bool shift = rng_.Percent(45), ctrl = rng_.Percent(25);
    if (key == ModelKey::Backtab) shift = true;  // as a keyboard sends it
    const ModelView v = View();
    what = std::string("key ") + (ctrl ? "Ctrl+" : "") + (shift ? "Shift+" : "") + KeyName(key) +
           " (view from " + std::to_string(v.leftCol) + "," + std::to_string(v.topRow) + ", page " +
           std::to_string(v.pageCols) + "x" + std::to_string(v.pageRows) + ")";
    Qt::KeyboardModifiers mods;
    if (shift) mods |= Qt::ShiftModifier;
    if (ctrl) mods |= Qt::ControlModifier;
    QTest::keyClick(grid_, QtKey(key), mods);
    Note("key");
    model_.Key(key, shift, ctrl, v);
    const bool scrollOnly = ctrl && (key == ModelKey::Up || key == ModelKey::Down ||
                                     key == ModelKey::Tab || key == ModelKey::Backtab);
    return scrollOnly ? std::string() : CurrentShows();
  }

  // The window resized: the view changes, nothing else does.
  std::string Resize(std::string& what) {
    const int w = rng_.Between(160, 1000), h = rng_.Between(120, 760);
    what = "window resized to " + std::to_string(w) + "x" + std::to_string(h);
    form_->resize(w, h);
    QCoreApplication::processEvents();
    Note("window resized");
    return {};
  }

  // The view follows the current cell it moves to.
  std::string CurrentShows() {
    const int c = grid_->Col(), r = grid_->Row();
    if (grid_->ColWidths(c) > 0 && grid_->RowHeights(r) > 0 && grid_->CellRect(c, r).isEmpty())
      return "the current cell " + std::to_string(c) + "," + std::to_string(r) + " is not in view";
    return {};
  }

  // Cells that show whole, where the mouse can press and move without the
  // view scrolling.
  std::vector<std::pair<int, int>> WholeCells() const {
    std::vector<std::pair<int, int>> cells;
    const int c0 = grid_->LeftCol(), r0 = grid_->TopRow();
    const int c1 = std::min(grid_->ColCount() - 1, c0 + grid_->VisibleColCount() - 1);
    const int r1 = std::min(grid_->RowCount() - 1, r0 + grid_->VisibleRowCount() - 1);
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) {
        const QRect rect = grid_->CellRect(c, r);
        if (!rect.isEmpty() && rect.width() == grid_->ColWidths(c) &&
            rect.height() == grid_->RowHeights(r))
          cells.push_back({c, r});
      }
    return cells;
  }

  // One of `cells` (not empty); with `filledPercent` percent chance one
  // that holds a character, when any does.
  std::pair<int, int> PickCell(const std::vector<std::pair<int, int>>& cells, int filledPercent) {
    if (rng_.Percent(filledPercent)) {
      std::vector<std::pair<int, int>> filled;
      for (const auto& cell : cells)
        if (!model_.Cell(cell.first, cell.second).empty()) filled.push_back(cell);
      if (!filled.empty()) return filled[rng_.Below(int(filled.size()))];
    }
    return cells[rng_.Below(int(cells.size()))];
  }

  static std::string CellName(std::pair<int, int> cell) {
    return std::to_string(cell.first) + "," + std::to_string(cell.second);
  }

  std::string Click(std::string& what) {
    SettleEvents(grid_);
    const auto cells = WholeCells();
    if (cells.empty()) {
      what = "click: no whole cell in view";
      return {};
    }
    const auto cell = cells[rng_.Below(int(cells.size()))];
    const bool shift = rng_.Percent(30);
    what = std::string(shift ? "shift+click " : "click ") + CellName(cell);
    const QPoint p = grid_->CellRect(cell.first, cell.second).center();
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton,
                      shift ? Qt::ShiftModifier : Qt::KeyboardModifiers(), p);
    Note(shift ? "shift+click" : "click");
    if (shift)
      model_.MoveAnchor(cell.first, cell.second);
    else
      model_.MoveCurrent(cell.first, cell.second, false);
    return {};
  }

  std::string Drag(std::string& what) {
    SettleEvents(grid_);
    const auto cells = WholeCells();
    if (cells.empty()) {
      what = "drag: no whole cell in view";
      return {};
    }
    const auto from = PickCell(cells, 50);
    const auto via = cells[rng_.Below(int(cells.size()))];
    const auto to = PickCell(cells, 50);
    what = "drag " + CellName(from) + " via " + CellName(via) + " to " + CellName(to);
    QWidget* vp = grid_->viewport();
    auto at = [&](std::pair<int, int> c) { return grid_->CellRect(c.first, c.second).center(); };
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, at(from));
    QTest::mouseMove(vp, at(via));
    QTest::mouseMove(vp, at(to));
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, at(to));
    model_.MoveCurrent(from.first, from.second, false);
    model_.MoveAnchor(to.first, to.second);
    Note("drag");
    return {};
  }

  // A drag from a whole cell to beyond an edge of the view (or two): the
  // grid's timer moves the anchor one cell that way per tick and scrolls.
  // The button is released once the anchor lies beyond the cells that were
  // in view, or at the grid's end. How far it got depends on the ticks, so
  // the observed anchor is taken when it lies that way within the grid; on
  // an axis the pointer stayed inside, it must be the pressed cell's.
  std::string EdgeDrag(std::string& what) {
    SettleEvents(grid_);
    const auto cells = WholeCells();
    if (cells.empty()) {
      what = "drag past the edge: no whole cell in view";
      return {};
    }
    const auto from = cells[rng_.Below(int(cells.size()))];
    const int leftCol = grid_->LeftCol(), topRow = grid_->TopRow();
    const int lastCol = std::min(grid_->ColCount() - 1, leftCol + grid_->VisibleColCount() - 1);
    const int lastRow = std::min(grid_->RowCount() - 1, topRow + grid_->VisibleRowCount() - 1);
    // Mostly towards cells out of view, where the view scrolls.
    const bool scrollable = leftCol > 0 || topRow > 0 || lastCol < grid_->ColCount() - 1 ||
                            lastRow < grid_->RowCount() - 1;
    const bool aimed = scrollable && rng_.Percent(75);
    int dx = 0, dy = 0;
    while ((dx == 0 && dy == 0) || (aimed && !(dx < 0 && leftCol > 0) && !(dy < 0 && topRow > 0) &&
                                    !(dx > 0 && lastCol < grid_->ColCount() - 1) &&
                                    !(dy > 0 && lastRow < grid_->RowCount() - 1))) {
      dx = rng_.Between(-1, 1);
      dy = rng_.Between(-1, 1);
    }
    const bool further = rng_.Percent(10);  // wait for one more step
    QWidget* vp = grid_->viewport();
    const QPoint start = grid_->CellRect(from.first, from.second).center();
    const QPoint beyond(dx < 0   ? -rng_.Between(1, 40)
                        : dx > 0 ? vp->width() + rng_.Between(0, 40)
                                 : start.x(),
                        dy < 0   ? -rng_.Between(1, 40)
                        : dy > 0 ? vp->height() + rng_.Between(0, 40)
                                 : start.y());
    struct Axis {
      int dir, first, lastWhole, count, pressed;
      // Whether `anchor` lies `by` cells or more beyond the cells in view at
      // the press, or at the grid's end.
      bool Reached(int anchor, int by) const {
        if (dir > 0) return anchor >= lastWhole + by || anchor == count - 1;
        if (dir < 0) return anchor <= first - by || anchor == 0;
        return true;
      }
      bool Allowed(int anchor) const {
        if (dir > 0) return anchor >= std::max(pressed, lastWhole) && anchor < count;
        if (dir < 0) return anchor >= 0 && anchor <= std::min(pressed, first);
        return anchor == pressed;
      }
    };
    const Axis h{dx, leftCol, lastCol, grid_->ColCount(), from.first};
    const Axis v{dy, topRow, lastRow, grid_->RowCount(), from.second};
    what = "drag from " + CellName(from) + " to pixel " + std::to_string(beyond.x()) + "," +
           std::to_string(beyond.y()) + " past the edge" + (further ? ", two steps" : "");
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(vp, beyond);
    const int by = further ? 2 : 1;
    const bool reached = WaitUntil(
        [&] { return h.Reached(grid_->AnchorCol(), by) && v.Reached(grid_->AnchorRow(), by); });
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, beyond);
    const int ac = grid_->AnchorCol(), ar = grid_->AnchorRow();
    what += ": anchor " + std::to_string(ac) + "," + std::to_string(ar);
    model_.MoveCurrent(from.first, from.second, false);
    const bool scrolled = (dx > 0 && ac > h.lastWhole) || (dx < 0 && ac < h.first) ||
                          (dy > 0 && ar > v.lastWhole) || (dy < 0 && ar < v.first);
    Note(scrolled ? "drag past the edge, scrolled" : "drag past the edge, at the grid's end");
    if (!reached) return "the anchor did not move past the edge";
    if (!h.Allowed(ac) || !v.Allowed(ar)) return "the anchor went the wrong way";
    model_.MoveAnchor(ac, ar);
    // The view followed the anchor.
    if (grid_->CellRect(ac, ar).isEmpty()) return "the anchor is not in view";
    return {};
  }

  // A click anywhere in the viewport: on a cell (whole or cut) it selects
  // that cell, elsewhere nothing.
  std::string PointClick(std::string& what) {
    SettleEvents(grid_);
    QWidget* vp = grid_->viewport();
    const QPoint p(rng_.Below(vp->width()), rng_.Below(vp->height()));
    // Only the cells in view can be hit: the whole ones and one cut cell
    // after them on each axis.
    std::pair<int, int> hit{-1, -1};
    const int lastCol =
        std::min(grid_->ColCount() - 1, grid_->LeftCol() + grid_->VisibleColCount());
    const int lastRow = std::min(grid_->RowCount() - 1, grid_->TopRow() + grid_->VisibleRowCount());
    for (int r = grid_->TopRow(); r <= lastRow && hit.first < 0; ++r)
      for (int c = grid_->LeftCol(); c <= lastCol; ++c)
        if (grid_->CellRect(c, r).contains(p)) {
          hit = {c, r};
          break;
        }
    what = "click at pixel " + std::to_string(p.x()) + "," + std::to_string(p.y()) +
           (hit.first < 0 ? " (no cell)" : " (cell " + CellName(hit) + ")");
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, p);
    Note("click anywhere");
    if (hit.first >= 0) model_.MoveCurrent(hit.first, hit.second, false);
    return hit.first >= 0 ? CurrentShows() : std::string();
  }

  // The wheel: a notch turns the current cell one row down or up, with Ctrl
  // held too, and two half notches make one. A horizontal turn scrolls the
  // columns in view and moves nothing.
  std::string Wheel(std::string& what) {
    SettleEvents(grid_);
    const bool down = rng_.Percent(50);
    const int kind = rng_.Below(10);
    const bool horizontal = kind < 3, ctrl = kind == 3 || kind == 4, halves = kind == 5;
    const int notch = down ? -120 : 120;
    what = std::string(horizontal ? (down ? "wheel right" : "wheel left")
                                  : (down ? "wheel down" : "wheel up")) +
           (ctrl ? " with Ctrl" : "") + (halves ? " in two half notches" : "");
    QWidget* vp = grid_->viewport();
    const QPoint pos = vp->rect().center();
    auto turn = [&](QPoint angle) {
      QWheelEvent event(pos, vp->mapToGlobal(pos), QPoint(), angle, Qt::NoButton,
                        ctrl ? Qt::ControlModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(vp, &event);
    };
    const int leftCol = grid_->LeftCol(), topRow = grid_->TopRow();
    if (horizontal) {
      turn(QPoint(notch, 0));
      SettleEvents(grid_);
      const int moved = grid_->LeftCol() - leftCol;
      Note(moved == 0 ? "wheel horizontal" : "wheel horizontal, scrolled");
      if (grid_->TopRow() != topRow) return "a horizontal turn scrolled the rows";
      // A turn down (negative) shows columns further right, as a vertical
      // scroll bar shows rows further down.
      if (down ? moved < 0 : moved > 0)
        return "a horizontal turn scrolled from column " + std::to_string(leftCol) + " to " +
               std::to_string(grid_->LeftCol());
      return {};
    }
    if (halves) {
      turn(QPoint(0, notch / 2));
      turn(QPoint(0, notch / 2));
    } else {
      turn(QPoint(0, notch));
    }
    model_.WheelNotch(down);
    Note(ctrl ? "wheel with Ctrl" : halves ? "wheel in half notches" : "wheel");
    return CurrentShows();
  }

  void Expect(std::function<void(QWidget*)> answer, bool& answered) {
    modals_.Expect(std::move(answer), answered);
  }

  std::string Copy(std::string& what) {
    // Most copies take a block: a lone current cell gets a Shift+click on
    // another whole cell in view first.
    std::string select;
    const ModelRect before = model_.Selection();
    if (before.left == before.right && before.top == before.bottom && rng_.Percent(85)) {
      SettleEvents(grid_);
      auto cells = WholeCells();
      std::erase(cells, std::pair<int, int>(model_.col, model_.row));
      if (!cells.empty()) {
        const auto cell = PickCell(cells, 70);
        QTest::mouseClick(grid_->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          grid_->CellRect(cell.first, cell.second).center());
        model_.MoveAnchor(cell.first, cell.second);
        select = "shift+click " + CellName(cell) + ", then ";
      }
    }
    const ReferenceGrid::CopyResult result = model_.Copy();
    const ModelRect s = model_.Selection();
    what = select + "copy " + std::to_string(s.left) + "," + std::to_string(s.top) + " to " +
           std::to_string(s.right) + "," + std::to_string(s.bottom);
    if (result == ReferenceGrid::CopyResult::Error) {
      what += " (the buffer refuses a line)";
      BoxSeen box;
      bool answered = false;
      Expect(RecordBoxAndAccept(box), answered);
      CtrlKey(grid_, Qt::Key_C);
      if (!answered) return "no error message for a block the buffer cannot take";
      if (box.text != "RichEdit line insertion error.") return "error message " + box.text;
      Note("copy refused");
      return {};
    }
    what += result == ReferenceGrid::CopyResult::Copied ? ": " + Quoted(model_.clipboard)
                                                        : " (one cell)";
    CtrlKey(grid_, Qt::Key_C);
    if (result != ReferenceGrid::CopyResult::Copied) {
      Note("copy of one cell");
      return {};
    }
    clipboardIsCells_ = true;
    model_.clipboardIsText = false;
    // Other programs get the text as the grid shows it.
    const std::string want = PlainTextOf(model_.clipboard);
    Note(model_.clipboard.find_first_not_of("\r\n") == std::string::npos ? "copy of empty cells"
         : IsAscii(model_.clipboard)                                     ? "copy"
                                                                         : "copy of other bytes");
    const std::string text = ClipboardText();
    if (text != want)
      return "the clipboard's plain text is " + Quoted(text) + ", not " + Quoted(want);
    return {};
  }

  // What the characters of a generated file or clipboard are: ASCII only,
  // ASCII and whole UTF-8 characters, or any bytes (some of them UTF-8).
  enum class Flavour { Ascii, Utf8, Bytes };

  // One character of a line: a letter, a space, a digit, a CR (which a load
  // drops), a byte of 0x80 or more or a UTF-8 character, a NUL.
  std::string RandomChar(Flavour flavour, bool withNul) {
    static const char* const utf8[] = {"\xc3\xa9", "\xc3\xbc", "\xe2\x82\xac", "\xe6\xbc\xa2",
                                       "\xf0\x9f\x98\x80"};
    const int k = rng_.Below(100);
    if (k < 58) return std::string(1, char('a' + rng_.Below(26)));
    if (k < 68) return " ";
    if (k < 74) return "\r";
    if (k < 88) {
      if (flavour == Flavour::Ascii) return std::string(1, char('A' + rng_.Below(26)));
      if (flavour == Flavour::Utf8 || rng_.Percent(20))
        return utf8[rng_.Below(int(std::size(utf8)))];
      return std::string(1, char(0x80 + rng_.Below(128)));
    }
    if (k < 90 && withNul && flavour == Flavour::Bytes) return std::string(1, '\0');
    return std::string(1, char('0' + rng_.Below(10)));
  }

  Flavour RandomFlavour() { return Flavour(rng_.Below(3)); }

  // Up to `maxLength` characters and line ends (LF, CR LF), now and then a
  // Ctrl-Z.
  std::string RandomBytes(int maxLength, bool withNul, Flavour flavour = Flavour::Bytes) {
    std::string s;
    const int n = rng_.Between(0, maxLength);
    for (int i = 0; i < n; ++i) {
      const int k = rng_.Below(100);
      if (k < 11)
        s += '\n';
      else if (k < 14)
        s += "\r\n";
      else if (k < 15)
        s += '\x1a';
      else
        s += RandomChar(flavour, withNul);
    }
    return s;
  }

  // A file of 121 to 3,000 bytes and no Ctrl-Z: many short lines, or a few
  // long ones.
  std::string LongFile(Flavour flavour) {
    std::string s;
    const std::size_t size = std::size_t(rng_.Between(121, 3000));
    const bool longLines = rng_.Percent(50);
    while (s.size() < size) {
      const int length = longLines ? rng_.Between(40, 900) : rng_.Between(0, 12);
      for (int i = 0; i < length; ++i) s += RandomChar(flavour, true);
      s += rng_.Percent(20) ? "\r\n" : "\n";
    }
    if (rng_.Percent(30)) s.pop_back();  // the last line without its LF
    return s;
  }

  std::string SetClipboard(std::string& what) {
    const int kind = rng_.Below(10);
    if (kind == 0) {
      what = "clipboard cleared";
      QGuiApplication::clipboard()->clear();
      model_.clipboard.clear();
      clipboardIsCells_ = false;
      model_.clipboardIsText = true;
    } else if (kind < 6) {
      // Another program's text: characters of several scripts and line breaks.
      static const char16_t chars[] = {u'a', u'b',      u'x',      u' ',      u'\n', u'\r',
                                       u'7', u'\u00e9', u'\u20ac', u'\u6f22', u'\t', u'Z'};
      QString text;
      const int n = rng_.Between(0, 14);
      for (int i = 0; i < n; ++i) text += QChar(chars[rng_.Below(int(std::size(chars)))]);
      model_.clipboard = text.toUtf8().toStdString();
      what = "clipboard text " + Quoted(model_.clipboard);
      SetClipboardText(text);
      clipboardIsCells_ = false;
      model_.clipboardIsText = true;
    } else {
      // Bytes under the program's own type, as a copy leaves them; now and
      // then a line about as long as a paste reads back.
      model_.clipboard = RandomBytes(16, rng_.Percent(20));
      if (rng_.Percent(4))
        model_.clipboard +=
            std::string(std::size_t(rng_.Between(4090, 4100)), 'w') + "\n" + RandomBytes(4, false);
      what = "clipboard cells " + Quoted(model_.clipboard);
      auto* data = new QMimeData;
      data->setData(TRichEdit::CellsMimeType,
                    QByteArray(model_.clipboard.data(), qsizetype(model_.clipboard.size())));
      QGuiApplication::clipboard()->setMimeData(data);
      clipboardIsCells_ = true;
      model_.clipboardIsText = false;
    }
    Note("clipboard set");
    return {};
  }

  // At the far corner of a grid near the count limit: mostly a block of a
  // few lines of a few characters first, which cannot fit there, then a
  // paste answered Yes.
  std::string PasteAtTheLimit(std::string& what) {
    std::string block;
    if (rng_.Percent(90)) {
      std::string text;
      const int lines = rng_.Between(4, 6);
      for (int i = 0; i < lines; ++i) {
        for (int k = rng_.Between(4, 8); k > 0; --k) text += char('a' + rng_.Below(26));
        text += "\r\n";
      }
      model_.clipboard = text;
      auto* data = new QMimeData;
      data->setData(TRichEdit::CellsMimeType, QByteArray(text.data(), qsizetype(text.size())));
      QGuiApplication::clipboard()->setMimeData(data);
      clipboardIsCells_ = true;
      model_.clipboardIsText = false;
      block = "clipboard cells " + Quoted(text) + ", then ";
    }
    const std::string problem = Paste(what, true);
    what = block + what;
    return problem;
  }

  // `yes`: the confirmation is answered Yes.
  std::string Paste(std::string& what, bool yes) {
    const ReferenceGrid::PasteResult plan = model_.PlanPaste();
    what = "paste at " + std::to_string(model_.col) + "," + std::to_string(model_.row) + " of " +
           Quoted(model_.clipboard);
    if (plan == ReferenceGrid::PasteResult::Nothing) {
      what += " (nothing to paste)";
      Note("paste of nothing");
      CtrlKey(grid_, Qt::Key_V);
      return {};
    }
    bool answered = false;
    if (plan == ReferenceGrid::PasteResult::Error) {
      what += " (refused)";
      BoxSeen box;
      Expect(RecordBoxAndAccept(box), answered);
      CtrlKey(grid_, Qt::Key_V);
      if (!answered) return "no error message for a clipboard the buffer cannot take";
      if (box.icon != QMessageBox::Critical) return "the refusal is not an error box: " + box.text;
      Note("paste refused");
      return {};
    }
    static const struct {
      BoxAnswer answer;
      const char* name;
    } answers[] = {{BoxAnswer::Yes, "Yes"},
                   {BoxAnswer::No, "No"},
                   {BoxAnswer::Enter, "Enter"},
                   {BoxAnswer::Escape, "Escape"}};
    const int a = rng_.Below(20);
    const auto& pick = answers[a < 13 || yes ? 0 : a < 17 ? 1 : a < 19 ? 2 : 3];
    const BoxAnswer answer = pick.answer;
    what += std::string(", answered ") + pick.name;
    yes = answer == BoxAnswer::Yes || answer == BoxAnswer::Enter;
    // Near the count limit the grid may refuse to grow: an error, and no
    // change at all.
    ReferenceGrid after = model_;
    const bool fits = after.ApplyPaste();
    BoxSeen confirm;
    Expect(RecordBoxAndAnswer(confirm, answer), answered);
    BoxSeen error;
    bool answeredError = false;
    if (yes && !fits) {
      what += " (the grid cannot grow so far)";
      Expect(RecordBoxAndAccept(error), answeredError);
    }
    CtrlKey(grid_, Qt::Key_V);
    if (!answered) return "no confirmation for a paste";
    if (confirm.text != "Overwrite existing text?") return "the confirmation reads " + confirm.text;
    if (yes && !fits) {
      if (!answeredError) return "no error for a paste the grid cannot take";
      Note("paste too large for the grid");
      if (error.text != "Grid too large for operation." || error.icon != QMessageBox::Critical)
        return "the error reads " + error.text;
      return {};
    }
    if (yes) {
      Note("paste");
      model_ = after;
      return SizesFitCells();
    }
    Note("paste declined");
    return {};
  }

  // After a refit every row and column fits its cells in the canvas font.
  std::string SizesFitCells() {
    if (std::int64_t(grid_->ColCount()) * grid_->RowCount() > 40000) return {};
    if (!grid_->Canvas().Font().SameAs(grid_->Font()))
      return "the canvas font is not the grid's font";
    const GridSizes got = SizesOf(grid_), want = MeasureEveryCell(grid_);
    if (got == want) return {};
    std::ostringstream out;
    out << "sizes after the refit ";
    PrintTo(got, &out);
    out << ", measured ";
    PrintTo(want, &out);
    return out.str();
  }

  std::string Count(std::string& what) {
    const bool columns = rng_.Percent(50);
    const int current = columns ? model_.cols : model_.rows;
    const int k = rng_.Below(20);
    // Near the limit: the largest counts, or just above them.
    const bool nearLimit = k >= 3 && k <= 6;
    const int n = k == 0   ? current
                  : k == 1 ? (rng_.Percent(50) ? 0 : TStringGrid::MaxCount + 1)
                  : k == 2 ? rng_.Between(41, 3000)
                  : nearLimit
                      ? (rng_.Percent(75)
                             ? TStringGrid::MaxCount - (rng_.Percent(70) ? 0 : rng_.Between(1, 3))
                             : TStringGrid::MaxCount + rng_.Between(1, 2))
                      : rng_.Between(1, 40);
    what = std::string(columns ? "SetColCount(" : "SetRowCount(") + std::to_string(n) + ")";
    bool threw = false;
    try {
      if (columns)
        grid_->SetColCount(n);
      else
        grid_->SetRowCount(n);
    } catch (const EInvalidGridOperation& e) {
      threw = true;
      if (std::string(e.what()) != "Grid too large for operation")
        return std::string("refused with ") + e.what();
    }
    const bool accepted = columns ? model_.SetColCount(n) : model_.SetRowCount(n);
    Note(nearLimit ? (threw ? "count over the limit" : "count near the limit")
                   : (threw ? "count refused" : "count"));
    if (threw == accepted)
      return threw ? "a valid count was refused" : "an invalid count was taken";
    if (!nearLimit) return {};
    // Mostly the current cell goes to the far corner then, and a paste
    // follows, which would grow the counts past the limit. Either way the
    // counts are made small again after that.
    if (rng_.Percent(30)) {
      if (!threw) next_ = Next::Shrink;
      return {};
    }
    what += ", then Ctrl+End";
    next_ = Next::Paste;
    QTest::keyClick(grid_, Qt::Key_End, Qt::ControlModifier);
    model_.Key(ModelKey::End, false, true, View());
    return CurrentShows();
  }

  // Lines of characters set straight into the cells, from a cell near the
  // top left.
  std::string FillBlock(std::string& what) {
    const int c = rng_.Below(4), r = rng_.Below(4);
    const Flavour flavour = RandomFlavour();
    const int n = rng_.Between(1, 8);
    what = "SetCellRun from " + std::to_string(c) + "," + std::to_string(r) + ":";
    for (int i = 0; i < n; ++i) {
      std::string line;
      const int length = rng_.Between(0, 12);
      for (int k = 0; k < length; ++k) line += RandomChar(flavour, false);
      grid_->SetCellRun(c, r + i, line);
      for (std::size_t k = 0; k < line.size(); ++k)
        model_.SetCell(c + int(k), r + i, std::string(1, line[k]));
      what += ' ';
      what += Quoted(line);
    }
    Note("SetCellRun");
    return {};
  }

  // Counts over 3,000 set back to a few dozen.
  std::string Shrink(std::string& what) {
    what = "counts made small:";
    if (model_.cols > 3000) {
      const int n = rng_.Between(5, 40);
      what += " SetColCount(" + std::to_string(n) + ")";
      grid_->SetColCount(n);
      model_.SetColCount(n);
    }
    if (model_.rows > 3000) {
      const int n = rng_.Between(5, 40);
      what += " SetRowCount(" + std::to_string(n) + ")";
      grid_->SetRowCount(n);
      model_.SetRowCount(n);
    }
    Note("counts made small");
    return {};
  }

  std::string SetCell(std::string& what) {
    // Outside the counts too, as far as the store reaches.
    const int c = std::min(rng_.Below(model_.cols + 3), CellStore::MaxIndex);
    const int r = std::min(rng_.Below(model_.rows + 3), CellStore::MaxIndex);
    std::string s;
    const int n = rng_.Below(4);
    for (int i = 0; i < n; ++i) s += rng_.Percent(80) ? char('A' + rng_.Below(26)) : char(0xe0);
    what = "SetCells(" + std::to_string(c) + ", " + std::to_string(r) + ", " + Quoted(s) + ")";
    grid_->SetCells(c, r, s);
    Note("SetCells");
    model_.SetCell(c, r, s);
    return {};
  }

  // The open dialog gets the path typed into its name box and Enter.
  std::function<void(QWidget*)> TypePath(const std::string& path) {
    return [path](QWidget* w) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      QLineEdit* edit = dialog ? TypeFileName(dialog, path) : nullptr;
      if (!edit) {
        ADD_FAILURE() << "expected the open dialog, got " << w->metaObject()->className();
        w->close();
        return;
      }
      QTest::keyClick(edit, Qt::Key_Return);
    };
  }

  static std::string LoadErrorText(const std::string& path) {
    return "\"" + path + "\" is not a valid Vantorel text file.\nFile not loaded.";
  }

  static std::uint64_t Longest(const std::vector<std::string>& lines) {
    std::size_t longest = 0;
    for (const std::string& l : lines) longest = std::max(longest, l.size());
    return longest;
  }

  // The first few differences of two sets of sizes.
  static std::string SizeDiff(const GridSizes& got, const GridSizes& want) {
    std::ostringstream out;
    int shown = 0;
    auto axis = [&](const char* name, const std::vector<int>& g, const std::vector<int>& w) {
      if (g.size() != w.size())
        out << g.size() << " " << name << "s, expected " << w.size() << "; ";
      for (std::size_t i = 0; i < std::min(g.size(), w.size()) && shown < 6; ++i)
        if (g[i] != w[i]) {
          ++shown;
          out << name << " " << i << " is " << g[i] << ", expected " << w[i] << "; ";
        }
    };
    axis("row", got.rows, want.rows);
    axis("column", got.cols, want.cols);
    return out.str();
  }

  // The sizes a load must leave, from those before it (at least the first
  // lines + 2 rows and longest + 2 columns) and what it placed.
  std::string LoadSizesAre(const GridSizes& before, const std::vector<std::string>& placed,
                           int rows, int cols) {
    GridSizes want = Recounted(before, rows, cols);
    SizeLoadedLines(want, placed, grid_->Canvas());
    const std::string diff = SizeDiff(SizesOf(grid_), want);
    return diff.empty() ? std::string() : "sizes after the load: " + diff;
  }

  void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  std::string Load(std::string& what) {
    const Flavour flavour = RandomFlavour();
    const int size = rng_.Below(10);
    const std::string bytes = size < 6   ? RandomBytes(40, true, flavour)
                              : size < 8 ? RandomBytes(120, true, flavour)
                                         : LongFile(flavour);
    const std::vector<std::string> lines = ReferenceGrid::FileLines(bytes);
    const int rows = int(lines.size()) + 2, cols = int(Longest(lines)) + 2;
    what = "Read File of " + Quoted(bytes) + " (" + std::to_string(bytes.size()) + " bytes)";
    const std::string path = dir_ + "/load.txt";
    WriteFile(path, bytes);
    const GridSizes before = SizesOf(grid_, rows, cols);
    bool answered = false;
    Expect(TypePath(path), answered);
    form_->ReadFile1Click(nullptr);
    if (!answered) return "no open dialog";
    model_.Load(bytes);
    Note(bytes.size() > 120 ? "load over 120 bytes" : "load");
    return LoadSizesAre(before, lines, rows, cols);
  }

  // Loads that fail: a name that does not exist, a FIFO, a line longer than
  // the grid's column limit (a file of holes), a file that changes between
  // the two passes; and a dialog cancelled. Each leaves the grid exactly as
  // it was.
  std::string LoadFailure(std::string& what) {
    const int kind = rng_.Below(100);
    if (kind < 25) return RefusedLoad(dir_ + "/missing.txt", "load of a missing file", what);
    if (kind < 45) return RefusedLoad(FifoPath(), "load of a FIFO", what);
    if (kind < 57) return RefusedLoad(WidePath(), "load over the column limit", what);
    if (kind < 87) return LoadChangedBetweenPasses(what);
    what = "Read File cancelled";
    bool answered = false;
    Expect([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, answered);
    const GridSizes before = SizesOf(grid_, 3000, 3000);
    form_->ReadFile1Click(nullptr);
    if (!answered) return "no open dialog";
    Note("load cancelled");
    const std::string diff = SizeDiff(SizesOf(grid_, 3000, 3000), before);
    return diff.empty() ? std::string() : "sizes after a cancelled load: " + diff;
  }

  // The FIFO and the file of holes lie in a folder of their own: the open
  // dialog, which starts in dir_, need not look at them each time.
  std::string SpecialFolder() {
    const std::string path = dir_ + "/special";
    std::filesystem::create_directory(path);
    return path;
  }

  std::string FifoPath() {
    const std::string path = SpecialFolder() + "/pipe.txt";
    if (!std::filesystem::exists(path)) mkfifo(path.c_str(), 0600);
    return path;
  }

  // One line of 150,000,001 NUL bytes, more than the grid has columns: a
  // file of holes, which takes no disk.
  std::string WidePath() {
    const std::string path = SpecialFolder() + "/wide.txt";
    if (!std::filesystem::exists(path)) {
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
      if (fd >= 0) {
        if (ftruncate(fd, 150000001) != 0) ADD_FAILURE() << "cannot size " << path;
        ::close(fd);
      }
    }
    return path;
  }

  std::string RefusedLoad(const std::string& path, const char* kind, std::string& what) {
    what = std::string("Read File: ") + kind;
    const GridSizes before = SizesOf(grid_, 3000, 3000);
    bool answeredDialog = false, answeredBox = false;
    BoxSeen box;
    Expect(TypePath(path), answeredDialog);
    Expect(RecordBoxAndAccept(box), answeredBox);
    form_->ReadFile1Click(nullptr);
    if (!answeredDialog) return "no open dialog";
    if (!answeredBox) return "no load error message";
    Note(kind);
    if (box.caption != "File Loading Error" || box.text != LoadErrorText(path))
      return "load error box " + box.caption + ": " + box.text;
    const std::string diff = SizeDiff(SizesOf(grid_, 3000, 3000), before);
    return diff.empty() ? std::string() : "sizes after a refused load: " + diff;
  }

  std::string LoadChangedBetweenPasses(std::string& what) {
    const std::string bytes = RandomBytes(40, true, RandomFlavour());
    const bool append = bytes.empty() || rng_.Percent(50);
    what = "Read File of " + Quoted(bytes) + (append ? ", a line appended" : ", cut to half") +
           " between the passes";
    const std::string path = dir_ + "/load.txt";
    WriteFile(path, bytes);
    const GridSizes before = SizesOf(grid_, 3000, 3000);
    // The command as Read File runs it, with an opener that changes the file
    // before it opens it for the second pass.
    bool changed = false;
    int opens = 0;
    const FileOpener opener = [&](TextFileReader& reader, const std::string& opened) {
      if (++opens == 2) {
        if (append)
          std::ofstream(opened, std::ios::binary | std::ios::app) << "appended\n";
        else if (truncate(opened.c_str(), off_t(bytes.size() / 2)) != 0)
          ADD_FAILURE() << "cannot cut " << opened;
        changed = true;
      }
      OpenTextFile(reader, opened);
    };
    bool answeredDialog = false, answeredBox = false;
    BoxSeen box;
    Expect(TypePath(path), answeredDialog);
    Expect(RecordBoxAndAccept(box), answeredBox);
    TForm1& form = *form_;
    ReadFileWithDialog(
        form, *grid_, form.OpenFileDialog, [&form] { return new TOpenDialog(&form); }, opener);
    if (!answeredDialog) return "no open dialog";
    if (!changed) return "the second pass was not reached";
    if (!answeredBox) return "no load error message";
    Note("load changed between the passes");
    if (box.text != LoadErrorText(path)) return "load error box: " + box.text;
    const std::string diff = SizeDiff(SizesOf(grid_, 3000, 3000), before);
    return diff.empty() ? std::string() : "sizes after a file changed between the passes: " + diff;
  }

  std::string Font(std::string& what) {
    static const int sizes[] = {6, 7, 8, 9, 10, 11, 12, 14, 16, 20, 24};
    const int size = sizes[rng_.Below(int(std::size(sizes)))];
    if (rng_.Percent(35)) {
      const bool ok = rng_.Percent(70);
      what = ok ? "Font dialog: size " + std::to_string(size) + ", OK" : "Font dialog: Cancel";
      bool answered = false;
      Expect(
          [ok, size](QWidget* w) {
            if (!qobject_cast<FontChooser*>(w)) {
              ADD_FAILURE() << "expected the font chooser, got " << w->metaObject()->className();
              w->close();
              return;
            }
            if (!ok) {
              QTest::keyClick(w, Qt::Key_Escape);
              return;
            }
            auto* edit = w->findChild<QLineEdit*>("sizeEdit");
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, QString::number(size));
            w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
          },
          answered);
      form_->Font1Click(nullptr);
      if (!answered) return "no font dialog";
      Note("font dialog");
    } else {
      static const char* const names[] = {"Courier New", "DejaVu Sans Mono", "DejaVu Sans",
                                          "Liberation Serif"};
      const std::string name = names[rng_.Below(int(std::size(names)))];
      const TFontStyles style = rng_.Percent(25) ? TFontStyles(fsBold) : 0u;
      what = "grid font " + name + " " + std::to_string(size) + (style ? " bold" : "") +
             ", then RefitGrid";
      grid_->Font().SetName(name);
      grid_->Font().SetSize(size);
      grid_->Font().SetStyle(style);
      grid_->Canvas().Font().Assign(grid_->Font());
      form_->RefitGrid();
      Note("font set directly");
    }
    return SizesFitCells();
  }

  // ---- the check after each step -----------------------------------------

  std::string Compare() {
    std::ostringstream out;
    auto field = [&](const char* name, long got, long want) {
      if (got != want) out << name << " is " << got << ", model " << want << "; ";
    };
    field("ColCount", grid_->ColCount(), model_.cols);
    field("RowCount", grid_->RowCount(), model_.rows);
    field("Col", grid_->Col(), model_.col);
    field("Row", grid_->Row(), model_.row);
    field("AnchorCol", grid_->AnchorCol(), model_.anchorCol);
    field("AnchorRow", grid_->AnchorRow(), model_.anchorRow);
    const TGridRect s = grid_->Selection();
    const ModelRect m = model_.Selection();
    if (s.Left != m.left || s.Top != m.top || s.Right != m.right || s.Bottom != m.bottom)
      out << "Selection is " << s.Left << "," << s.Top << "-" << s.Right << "," << s.Bottom << "; ";

    // Everything the store holds, inside the counts or not.
    // Sorted by (row, column) like the model's map, to be merged with it.
    std::vector<std::pair<std::pair<int, int>, std::string>> stored;
    const CellStore& store = grid_->Store();
    store.ForEachUsedRow(0, CellStore::MaxIndex, [&](int r) {
      store.ForEachRun(r, [&](int c, std::string_view b) {
        for (std::size_t i = 0; i < b.size(); ++i)
          stored.push_back({{r, c + int(i)}, std::string(1, b[i])});
      });
    });
    store.ForEachLongCell([&](int c, int r, std::string_view t) {
      stored.push_back({{r, c}, std::string(t)});
    });
    std::sort(stored.begin(), stored.end());
    int reported = 0;
    auto cellDiff = [&](int c, int r, const std::string& got, const std::string& want,
                        const char* how = "the store holds") {
      if (got == want || reported >= 5) return;
      ++reported;
      out << "cell " << c << "," << r << ": " << how << " " << Quoted(got) << ", model "
          << Quoted(want) << "; ";
    };
    // A cell stored twice shows as a second one the model lacks.
    auto want = model_.cells.begin();
    for (const auto& [key, value] : stored) {
      for (; want != model_.cells.end() && want->first < key; ++want)
        cellDiff(want->first.second, want->first.first, "", want->second);
      if (want != model_.cells.end() && want->first == key)
        cellDiff(key.second, key.first, value, (want++)->second);
      else
        cellDiff(key.second, key.first, value, "");
    }
    for (; want != model_.cells.end(); ++want)
      cellDiff(want->first.second, want->first.first, "", want->second);
    // And through the getter, inside the counts.
    if (std::int64_t(model_.cols) * model_.rows <= 40000)
      for (int r = 0; r < grid_->RowCount(); ++r)
        for (int c = 0; c < grid_->ColCount(); ++c)
          cellDiff(c, r, grid_->Cells(c, r), model_.Cell(c, r), "Cells() gives");

    // The clipboard holds what the model says a paste would take.
    const std::string clip = clipboardIsCells_
                                 ? ClipboardCells()
                                 : QGuiApplication::clipboard()->text().toUtf8().toStdString();
    if (clip != model_.clipboard) out << "the clipboard holds " << Quoted(clip) << "; ";

    if (form_->holdclip->Text() != model_.buffer)
      out << "the hidden buffer holds " << Quoted(form_->holdclip->Text()) << ", model "
          << Quoted(model_.buffer) << "; ";
    for (const std::string& d : modals_.unexpected) out << "unexpected dialog " << d << "; ";
    return out.str();
  }

  std::uint64_t seed_;
  Rng rng_;
  std::string dir_;
  ModalAnswers& modals_;
  bool verbose_;
  std::unique_ptr<TForm1> form_;
  TStringGrid* grid_ = nullptr;
  ReferenceGrid model_;
  bool clipboardIsCells_ = false;
  // What the next step must be: any, a paste (after a count near the limit
  // and Ctrl+End), or counts made small again.
  enum class Next { Any, Paste, Shrink } next_ = Next::Any;
  int steps_ = DefaultSteps;
  std::vector<std::string> log_;
};

// The offscreen platform's note on every dialog shown says nothing here.
QtMessageHandler previousMessageHandler = nullptr;
void QuietSizeHintNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.contains(QLatin1String("propagateSizeHints"))) return;
  if (previousMessageHandler) previousMessageHandler(type, context, text);
}

TEST(RandomOperations, EverySequenceAgreesWithTheModel) {
  const Options options = ReadOptions();
  previousMessageHandler = qInstallMessageHandler(QuietSizeHintNotes);
  struct Restore {
    ~Restore() { qInstallMessageHandler(previousMessageHandler); }
  } restore;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The open dialog starts in the current folder: a small one opens faster.
  const QString startFolder = QDir::currentPath();
  QDir::setCurrent(dir.path());
  struct Back {
    QString folder;
    ~Back() { QDir::setCurrent(folder); }
  } back{startFolder};
  ModalAnswers modals;
  int ran = 0;
  for (int i = options.shard; i < options.sequences; i += options.shards, ++ran) {
    const std::uint64_t seed = options.firstSeed + std::uint64_t(i);
    if (options.verbose) std::cerr << "seed " << seed << ":\n";
    Sequence sequence(seed, dir.path().toStdString(), modals, options.verbose);
    const std::string failure = sequence.Run(options.steps);
    if (!failure.empty()) {
      ADD_FAILURE() << failure;
      return;  // one failing seed to replay is enough
    }
  }
  std::cout << ran << " sequences of " << options.steps << " steps from seed " << options.firstSeed;
  if (options.shards > 1)
    std::cout << " (shard " << options.shard << " of " << options.shards << ")";
  std::cout << ":";
  for (const auto& [kind, count] : Tally()) std::cout << " " << kind << " " << count << ";";
  std::cout << "\n";
}

}  // namespace
