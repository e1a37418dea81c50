/*
 * Turns the grid's state into label texts along two paths. A move goes through Moved, which arms
 * the one-shot update_ timer so that a run of moves ends in one Update; Refresh, which SetFile
 * also uses, calls Update at once. Update remakes the position, character and block texts and asks
 * CountBlock for the bytes. CountBlock builds on its last count where it can; otherwise a large
 * block starts deferredCount_, whose timeout sets countWhole_ and runs Update again.
 */
#include "presentation/statusline.h"

#include <QLabel>
#include <QStatusBar>
#include <algorithm>

#include "presentation/core/statustext.h"
#include "toolkit/grid/tstringgrid.h"

namespace {

QLabel* NewPart(QStatusBar& bar, const char* name, int stretch) {
  auto* label = new QLabel(&bar);
  label->setObjectName(QString::fromLatin1(name));
  // Without this, Qt would guess the format, and cell or file text that looks like markup would be
  // rendered as such.
  label->setTextFormat(Qt::PlainText);
  // Some room between one part and the next.
  label->setContentsMargins(4, 0, 8, 0);
  bar.addWidget(label, stretch);
  return label;
}

// Sets a part's text when it changed (a move along a row keeps most parts).
void SetPart(QLabel* part, const std::string& text) {
  const QString shown = QString::fromStdString(text);
  if (part->text() != shown) part->setText(shown);
}

// Both ends are inclusive: Top 3, Bottom 5 gives 3. Widened first so the subtraction cannot
// overflow int.
long long Rows(const TGridRect& r) {
  return static_cast<long long>(r.Bottom) - r.Top + 1;
}

}  // namespace

StatusLine::StatusLine(QStatusBar& bar, TStringGrid& grid)
    : QObject(&bar),
      bar_(bar),
      grid_(grid),
      note_(NewPart(bar, "note", 0)),
      position_(NewPart(bar, "position", 0)),
      character_(NewPart(bar, "character", 0)),
      block_(NewPart(bar, "block", 0)),
      file_(NewPart(bar, "file", 1)) {
  note_->hide();
  bar.setSizeGripEnabled(true);
  update_.setSingleShot(true);
  connect(&update_, &QTimer::timeout, this, &StatusLine::Update);
  deferredCount_.setSingleShot(true);
  deferredCount_.setInterval(DeferredCountMs);
  connect(&deferredCount_, &QTimer::timeout, this, [this] {
    countWhole_ = true;
    Update();
  });
  connect(&grid, &TStringGrid::positionChanged, this, &StatusLine::Moved);
  Update();
}

void StatusLine::SetFile(const std::string& path, std::uint64_t lines) {
  fileLines_ = lines;
  file_->setText(QString::fromStdString(FileText(path, lines)));
  Refresh();
}

void StatusLine::Note(const std::string& text) {
  note_->setText(QString::fromStdString(text));
  note_->setVisible(!text.empty());
}

void StatusLine::Refresh() {
  // Cells may have changed inside an unchanged block, so the old count is no base for the next
  // one.
  counted_ = false;
  countWhole_ = true;
  Update();
}

void StatusLine::Moved() {
  if (!note_->isHidden()) Note("");
  // The pending Update reads the grid when it runs, so it shows this move too.
  if (update_.isActive()) return;
  // At once after a pause; in a quick run of moves, once the refresh is due.
  const qint64 since = sinceUpdate_.isValid() ? sinceUpdate_.elapsed() : MinUpdateMs;
  // A move 5 ms after the last update waits 11 ms; one 40 ms after gives -24, raised to 0.
  update_.start(static_cast<int>(std::max<qint64>(MinUpdateMs - since, 0)));
}

void StatusLine::Update() {
  update_.stop();
  sinceUpdate_.start();
  const GridModel& model = grid_.Model();
  SetPart(position_, PositionText(model, fileLines_, model.CharacterCells()));
  SetPart(character_, CharacterText(model, grid_.Canvas().CodePage()));
  const TGridRect block = grid_.Selection();
  const std::string size = BlockSizeText(block, CountBlock(block));
  SetPart(block_, size);
  if (block_->isHidden() != size.empty()) block_->setVisible(!size.empty());
}

// The block's bytes: the count before, less the rows that left the block and
// plus those that joined it, when its columns stayed and few rows changed;
// a count of the whole block when it is small or has stayed put; none yet
// otherwise.
std::optional<std::uint64_t> StatusLine::CountBlock(const TGridRect& block) {
  const bool whole = countWhole_;
  // Cleared before any return, so the permission lasts for one call.
  countWhole_ = false;
  if (Rows(block) == 1 && block.Left == block.Right) return std::nullopt;
  const CellStore& cells = grid_.Store();
  const TGridRect& was = countedBlock_;
  if (counted_ && block == was) return countedBytes_;
  // The blocks must share a row: the differences below would otherwise take in rows that neither
  // block holds.
  if (counted_ && block.Left == was.Left && block.Right == was.Right && block.Top <= was.Bottom &&
      block.Bottom >= was.Top) {
    const long long changed = std::abs(static_cast<long long>(block.Top) - was.Top) +
                              std::abs(static_cast<long long>(block.Bottom) - was.Bottom);
    if (changed <= SyncCountRows) {
      std::uint64_t bytes = countedBytes_;
      auto rows = [&](int top, int bottom) {
        return top > bottom ? 0 : BlockBytes(cells, {block.Left, top, block.Right, bottom});
      };
      // From rows 10..20 to 12..25, rows 10..11 are subtracted and 21..25 added; the other two
      // ranges are inverted and give 0.
      bytes -= rows(was.Top, block.Top - 1) + rows(block.Bottom + 1, was.Bottom);
      bytes += rows(block.Top, was.Top - 1) + rows(was.Bottom + 1, block.Bottom);
      countedBlock_ = block;
      countedBytes_ = bytes;
      return bytes;
    }
  }
  if (whole || Rows(block) <= SyncCountRows) {
    deferredCount_.stop();
    counted_ = true;
    countedBlock_ = block;
    countedBytes_ = BlockBytes(cells, block);
    return countedBytes_;
  }
  counted_ = false;
  // Starting a running timer restarts it, so each further change of a large block postpones the
  // count.
  deferredCount_.start();
  return std::nullopt;
}

std::string StatusLine::Text() const {
  std::string text;
  for (const QLabel* part : {note_, position_, character_, block_, file_}) {
    if (part->isHidden() || part->text().isEmpty()) continue;
    if (!text.empty()) text += " | ";
    text += part->text().toStdString();
  }
  return text;
}
