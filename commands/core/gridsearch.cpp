#include "commands/core/gridsearch.h"

#include <algorithm>
#include <cstring>
#include <utility>

ByteFold IdentityFold() {
  ByteFold fold{};
  for (int b = 0; b < 256; ++b) fold[b] = static_cast<unsigned char>(b);
  return fold;
}

ByteFold FoldAsciiCase() {
  ByteFold fold = IdentityFold();
  for (int b = 'A'; b <= 'Z'; ++b) fold[b] = static_cast<unsigned char>(b - 'A' + 'a');
  return fold;
}

GridSearch::GridSearch(const CellStore& cells, int colCount, int rowCount, std::string pattern,
                       const ByteFold& fold, Direction direction, int col, int row)
    : cells_(cells),
      colCount_(std::max(colCount, 0)),
      rowCount_(std::max(rowCount, 0)),
      pattern_(std::move(pattern)),
      fold_(fold),
      folds_(fold != IdentityFold()),
      direction_(direction),
      startCol_(std::clamp(col, 0, colCount_)),
      startRow_(std::clamp(row, 0, std::max(rowCount_ - 1, 0))) {
  if (folds_)
    for (char& c : pattern_) c = static_cast<char>(fold_[static_cast<unsigned char>(c)]);
  if (pattern_.empty() || colCount_ == 0 || rowCount_ == 0) done_ = true;
}

double GridSearch::Progress() const {
  if (done_) return 1.0;
  return static_cast<double>(visited_) / (static_cast<double>(rowCount_) + 1.0);
}

bool GridSearch::Step(std::size_t byteBudget) {
  const bool forward = direction_ == Direction::Forward;
  std::size_t searched = 0;
  while (!done_ && searched < byteBudget) {
    // Visit k of the walk: 0 is the start row's own part, then the rows in
    // the search's direction round the grid, and last the start row's other
    // part.
    const long long k = visited_;
    if (k > rowCount_) {
      done_ = true;
      break;
    }
    int row = startRow_;
    int minCol = 0, maxCol = colCount_;
    if (k == 0) {
      (forward ? minCol : maxCol) = startCol_;
    } else if (k == rowCount_) {
      (forward ? maxCol : minCol) = startCol_;
    } else {
      const long long step = forward ? k : -k;
      row = static_cast<int>(((startRow_ + step) % rowCount_ + rowCount_) % rowCount_);
    }
    const bool pastEnd = k == rowCount_ || (forward ? row < startRow_ : row > startRow_);
    std::size_t bytes = 0;
    std::optional<SearchHit> hit = RowMatch(row, minCol, maxCol, bytes);
    searched += bytes + 64;  // a row costs something even when empty
    ++visited_;
    if (hit) {
      hit_ = hit;
      wrapped_ = pastEnd;
      done_ = true;
    }
  }
  return done_;
}

std::optional<SearchHit> GridSearch::RowMatch(int row, int minCol, int maxCol, std::size_t& bytes) {
  bytes = 0;
  if (minCol >= maxCol) return std::nullopt;
  const RowText read = ReadRow(row);
  if (read.oneRun) {
    // One run: byte i of it is the cell of column read.col + i.
    bytes = read.run.size();
    const int runEnd = read.col + static_cast<int>(read.run.size());
    std::optional<SearchHit> hit =
        MatchIn(read.run, std::max(minCol - read.col, 0), std::min(maxCol, runEnd) - read.col);
    if (hit) *hit = SearchHit{row, hit->First + read.col, hit->Last + read.col};
    return hit;
  }
  bytes = text_.size();
  if (text_.empty()) return std::nullopt;
  return MatchInPieces(row, minCol, maxCol);
}

// The row's cells in column order, inside the column count: runs of
// one-byte cells and cells of several bytes. The first piece is kept aside:
// a row of one run (a line of a file) is searched where it lies.
GridSearch::RowText GridSearch::ReadRow(int row) {
  RowText first;
  int pieces = 0;
  text_.clear();
  pieces_.clear();
  cells_.ForEachCellPiece(row, 0, colCount_ - 1, [&](int col, std::string_view s, bool run) {
    if (++pieces == 1) {
      first = RowText{run, col, s};
      return;
    }
    if (pieces == 2) AppendPiece(first.col, first.run, first.oneRun);
    AppendPiece(col, s, run);
  });
  if (pieces == 1 && first.oneRun) return first;
  if (pieces == 1) AppendPiece(first.col, first.run, false);
  return RowText{};
}

void GridSearch::AppendPiece(int col, std::string_view s, bool oneByteCells) {
  if (oneByteCells && !pieces_.empty() && pieces_.back().oneByteCells &&
      pieces_.back().col + static_cast<int>(text_.size() - pieces_.back().at) == col) {
    text_.append(s);  // the run goes on
    return;
  }
  pieces_.push_back(Piece{text_.size(), col, oneByteCells});
  text_.append(s);
}

// The match in the row's text put together whose first cell lies in
// [minCol, maxCol). It must begin at a cell's first byte and end at a
// cell's last.
std::optional<SearchHit> GridSearch::MatchInPieces(int row, int minCol, int maxCol) const {
  const std::size_t to = OffsetOf(maxCol);
  std::optional<SearchHit> found;
  const std::string_view text(text_);
  for (std::size_t at = FindFrom(text, OffsetOf(minCol)); at < to; at = FindFrom(text, at + 1)) {
    const std::size_t end = at + pattern_.size();
    if (!StartsCell(at) || !StartsCell(end)) continue;
    found = SearchHit{row, ColOf(at), ColOf(end - 1)};
    if (direction_ == Direction::Forward) break;
  }
  return found;
}

// Where each byte of the text put together lies: in the piece that holds it,
// a run's byte i in its column + i, every byte of a long cell in the cell's
// column.
std::vector<GridSearch::Piece>::const_iterator GridSearch::PieceOf(std::size_t at) const {
  return std::prev(std::upper_bound(pieces_.begin(), pieces_.end(), at,
                                    [](std::size_t a, const Piece& p) { return a < p.at; }));
}

int GridSearch::ColOf(std::size_t at) const {
  const auto p = PieceOf(at);
  return p->oneByteCells ? p->col + static_cast<int>(at - p->at) : p->col;
}

// Whether byte `at` begins a cell (or is the text's end).
bool GridSearch::StartsCell(std::size_t at) const {
  if (at >= text_.size()) return true;
  const auto p = PieceOf(at);
  return p->oneByteCells || at == p->at;
}

// The first byte of a cell at or after column `col`.
std::size_t GridSearch::OffsetOf(int col) const {
  for (const Piece& p : pieces_) {
    const std::size_t end = &p == &pieces_.back() ? text_.size() : (&p + 1)->at;
    if (p.oneByteCells && col < p.col + static_cast<int>(end - p.at))
      return p.at + static_cast<std::size_t>(std::max(col - p.col, 0));
    if (!p.oneByteCells && col <= p.col) return p.at;
  }
  return text_.size();
}

// The match in a run's bytes (byte i in column i) whose first byte lies in
// [minCol, maxCol).
std::optional<SearchHit> GridSearch::MatchIn(std::string_view text, int minCol, int maxCol) const {
  std::optional<SearchHit> found;
  if (minCol >= maxCol) return found;
  const auto to = static_cast<std::size_t>(maxCol);
  for (std::size_t at = FindFrom(text, static_cast<std::size_t>(minCol)); at < to;
       at = FindFrom(text, at + 1)) {
    const int col = static_cast<int>(at);
    found = SearchHit{0, col, col + static_cast<int>(pattern_.size()) - 1};
    if (direction_ == Direction::Forward) break;
  }
  return found;
}

// The first match at or after `from`, or npos.
std::size_t GridSearch::FindFrom(std::string_view text, std::size_t from) const {
  const std::size_t m = pattern_.size();
  if (from >= text.size() || text.size() - from < m) return std::string_view::npos;
  const char* hay = text.data() + from;
  const std::size_t n = text.size() - from;
  if (!folds_) {
    const void* at = memmem(hay, n, pattern_.data(), m);
    return at ? static_cast<std::size_t>(static_cast<const char*>(at) - text.data())
              : std::string_view::npos;
  }
  // Folded: look for the bytes that fold to the pattern's first one, then
  // compare the rest through the fold.
  const auto* p = reinterpret_cast<const unsigned char*>(pattern_.data());
  const auto* h = reinterpret_cast<const unsigned char*>(hay);
  for (std::size_t i = 0; i + m <= n; ++i) {
    if (fold_[h[i]] != p[0]) continue;
    std::size_t j = 1;
    while (j < m && fold_[h[i + j]] == p[j]) ++j;
    if (j == m) return from + i;
  }
  return std::string_view::npos;
}
