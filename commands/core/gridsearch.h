// Find in the grid: the next (or previous) place where a row's text holds a
// string of bytes, searched from a cell on and wrapping round the grid.
//
// A row's text is what a copy of the row gives: the strings of its cells
// inside the counts, joined from left to right, an empty cell adding
// nothing. A match starts at a cell's first byte and ends at a cell's last
// one, so that the cells it covers hold exactly the text found; it never
// spans two rows. A row is read from the store in its cells' order, a run of
// one-byte cells at a time and each cell of several bytes (a character of
// the UTF-8 script) whole, so a match starts and ends on whole cells.
//
// The search goes a bounded piece at a time (Step), so that a caller can
// show its progress and stop it between pieces.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/core/grid/cellstore.h"

// Where a match lies: cells First to Last of Row.
struct SearchHit {
  int Row = 0;
  int First = 0;
  int Last = 0;
  bool operator==(const SearchHit&) const = default;
};

// Maps each byte to the byte it compares as: itself for a search that
// matches case, its lower-case letter's byte otherwise (FoldAsciiCase, or
// a code page's fold made by the caller).
using ByteFold = std::array<unsigned char, 256>;
ByteFold IdentityFold();
ByteFold FoldAsciiCase();

class GridSearch {
 public:
  enum class Direction { Forward, Backward };

  // Searches the cells of columns [0, colCount) and rows [0, rowCount) of
  // `cells` for `pattern` (not empty), its bytes and the text's compared
  // through `fold`. Forward: the first match whose first cell lies at or
  // after (col, row) in reading order, else, wrapping, the first from the
  // grid's top. Backward: the last match whose first cell lies before (col,
  // row), else, wrapping, the last from the grid's end. The store must not
  // change during a step; between two steps it may (the search then reads
  // what it holds from then on).
  GridSearch(const CellStore& cells, int colCount, int rowCount, std::string pattern,
             const ByteFold& fold, Direction direction, int col, int row);

  // Searches on for about `byteBudget` bytes of text (at least one row);
  // true once the search is over: a match found or every row searched.
  bool Step(std::size_t byteBudget = DefaultStepBytes);
  static constexpr std::size_t DefaultStepBytes = std::size_t{8} << 20;

  bool Done() const { return done_; }
  // The match, once Done; none when the grid holds no match.
  const std::optional<SearchHit>& Hit() const { return hit_; }
  // Whether the match was found past the grid's end (its start, going
  // backward): the search wrapped round to find it.
  bool Wrapped() const { return wrapped_; }
  // The share of the rows searched so far, from 0 to 1.
  double Progress() const;

 private:
  // The match in `row` whose first cell lies in [minCol, maxCol): the first
  // of them, or the last when searching backward.
  // `bytes` is set to the length of the row's text.
  std::optional<SearchHit> RowMatch(int row, int minCol, int maxCol, std::size_t& bytes);
  std::optional<SearchHit> MatchIn(std::string_view text, int minCol, int maxCol) const;
  std::size_t FindFrom(std::string_view text, std::size_t from) const;

  // A row's text: when it is one run of one-byte cells, that run where it
  // lies in the store, from column col on; else (oneRun false) put together
  // in text_ and pieces_.
  struct RowText {
    bool oneRun = false;
    int col = 0;
    std::string_view run;
  };
  RowText ReadRow(int row);
  void AppendPiece(int col, std::string_view s, bool oneByteCells);
  std::optional<SearchHit> MatchInPieces(int row, int minCol, int maxCol) const;

  const CellStore& cells_;
  int colCount_, rowCount_;
  std::string pattern_;
  ByteFold fold_;
  bool folds_;  // fold_ is not the identity
  Direction direction_;
  int startCol_, startRow_;
  // Rows visited so far, of rowCount_ + 1: the start row comes twice, its
  // part from the start cell on and, after the wrap, its part before it.
  long long visited_ = 0;
  bool done_ = false;
  bool wrapped_ = false;
  std::optional<SearchHit> hit_;

  // A row's text put together when it is more than one run, as pieces: a
  // run of one-byte cells, or one cell of several bytes, each from byte `at`
  // of the text on.
  struct Piece {
    std::size_t at;
    int col;
    bool oneByteCells;
  };
  std::string text_;
  std::vector<Piece> pieces_;
  std::vector<Piece>::const_iterator PieceOf(std::size_t at) const;
  int ColOf(std::size_t at) const;
  bool StartsCell(std::size_t at) const;
  std::size_t OffsetOf(int col) const;
};
