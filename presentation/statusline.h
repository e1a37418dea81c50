// The status line under the grid: where the current cell is, what it holds,
// the selected block's size and the file shown (presentation/core/
// statustext.h), and a note from the last command (a search that wrapped or
// found nothing) until the user next moves.
//
// Each part is a label of the window's QStatusBar, so a screen reader reads
// them as the status bar's items. The labels follow every move of the
// current cell or the anchor from the event loop, at most once per
// MinUpdateMs (a screen's refresh) however many moves come meanwhile, so
// that repainting the status bar never slows a drag. The bytes of a block are counted from the rows
// that joined or left it since the last count; a block of more rows than SyncCountRows counted
// whole is counted once it has stayed put for DeferredCountMs, and shows its cells alone until
// then, so a drag over a million rows never waits for a count.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <optional>
#include <string>

#include "toolkit/core/grid/tgridrect.h"

class QLabel;
class QStatusBar;
class TStringGrid;

class StatusLine : public QObject {
  Q_OBJECT

 public:
  static constexpr long long SyncCountRows = 65536;
  static constexpr int DeferredCountMs = 200;
  static constexpr int MinUpdateMs = 16;

  StatusLine(QStatusBar& bar, TStringGrid& grid);

  // The file a load has shown, with its lines.
  void SetFile(const std::string& path, std::uint64_t lines);
  // A note shown until the current cell or the anchor next moves; "" for none.
  void Note(const std::string& text);
  // After a command that may have changed cells, the script or the counts:
  // every part is made again, the block's bytes counted afresh.
  void Refresh();

  // The parts shown now, joined by " | ", and whether a move is yet to be
  // shown (for tests).
  std::string Text() const;
  bool UpdatePending() const { return update_.isActive(); }

  // Follows a move of the current cell or the anchor (the grid's
  // positionChanged): the note goes, the parts follow from the event loop.
  void Moved();

 private:
  void Update();
  std::optional<std::uint64_t> CountBlock(const TGridRect& block);

  QStatusBar& bar_;
  TStringGrid& grid_;
  QLabel* note_;
  QLabel* position_;
  QLabel* character_;
  QLabel* block_;
  QLabel* file_;
  QTimer update_;
  QElapsedTimer sinceUpdate_;
  QTimer deferredCount_;
  std::optional<std::uint64_t> fileLines_;
  // The block counted last and its bytes.
  bool counted_ = false;
  TGridRect countedBlock_;
  std::uint64_t countedBytes_ = 0;
  bool countWhole_ = false;  // the next count may take the whole block
};
