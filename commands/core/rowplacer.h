// The second pass of a file load as a line sink of TextFileReader::ReadLines:
// each line into its row of a new grid's cell store from column 1, its
// columns and row sized as it arrives by the running maxima of the canvas's
// character extents (RunningMaxSizer), the sizes gathered as spans of the
// new grid (GridContent). Lines that come in one piece gather in a
// RowBatch that is sized, and taken by the store, a block of rows at a time,
// each copied once from the reader's buffer to its place in the store: the
// batch is handed over at the latest at each BufferEnd, before the reader
// refills its buffer. The rest of a line whose first piece went with a batch
// (a line across buffers, or with CRs inside) goes straight into its row.
//
// The file must be the one the first pass counted: a line more, or longer,
// than counted throws EInOutError from Piece or LineEnd, and a line less
// from Finish. The row heights are gathered at every block of rows and the
// column widths in ApplySizes.
//
// A line's bytes go into its cells one byte per cell (Piece, Lines), but in
// the UTF-8 layout a line with a byte of 0x80 or more, or one that comes in
// more than one piece, is gathered (a long one placed up to its last sure
// break as it grows) and laid out in display columns (Utf8RowCells): a
// character per cell, a wide one across two, as if it had come whole. Its cells are fewer than its
// bytes: LongestCells tells how many columns the longest line takes.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "commands/core/rowbatch.h"
#include "commands/core/runningmaxsizer.h"
#include "commands/core/utf8rowcells.h"
#include "toolkit/core/base/exception.h"
#include "toolkit/core/files/textfilereader.h"
#include "toolkit/core/grid/gridcontent.h"
#include "toolkit/core/grid/sizearray.h"
#include "toolkit/core/text/textextent.h"

class RowPlacer {
 public:
  // Row heights are gathered for rows up to each multiple of this, where
  // the grid keeps its sizes in blocks, so that it takes whole blocks at once.
  static constexpr int RowsPerHeightFlush = SizeArray::BlockSize;

  // `lines` and `longest`: what the first pass counted; `content` takes the
  // cells and sizes; `extents`: the canvas's. With `utf8`, lines are laid
  // out in display columns, their characters of several bytes measured by
  // `measure`.
  RowPlacer(GridContent& content, const OneByteExtents& extents, int lines, int longest,
            bool utf8 = false, Utf8RowCells::Measure measure = {});
  // The same for the lines of rows firstRow to lastRow alone (a part of a
  // file placed apart): the first line read goes into firstRow.
  RowPlacer(GridContent& content, const OneByteExtents& extents, int firstRow, int lastRow,
            int longest, bool utf8, Utf8RowCells::Measure measure);

  // The reader's sink: per piece and per line end, so kept inline in the
  // reader's loop.
  __attribute__((always_inline)) void Piece(std::string_view piece) {
    if (row_ == lines_) throw EInOutError("More lines than the first pass counted");
    if (piece.size() > static_cast<std::size_t>(longest_ - (col_ - 1)))
      throw EInOutError("A line longer than the first pass counted");
    if (utf8_ && (gathering_ || col_ > 1 || HasHighByte(piece.data(), piece.size()))) {
      GatherPiece(piece);
    } else if (direct_ || !batch_.Add(piece)) {
      PieceStraight(piece);
    }
    col_ += static_cast<int>(piece.size());
  }
  __attribute__((always_inline)) void LineEnd() {
    if (row_ == lines_) throw EInOutError("More lines than the first pass counted");
    if (gathering_) PlaceGatheredLine();
    ++row_;
    batch_.EndRow();
    if (direct_) {
      sizer_.EndLine(row_, col_ - 1);
      direct_ = false;
    }
    col_ = 1;
    if ((row_ + 1) % RowsPerHeightFlush == 0) {
      Flush();
      ApplyRowHeights();
    } else if (batch_.Full()) {
      Flush();
    }
  }

  // The lines of one 64-byte block at once (TextFileReader::ReadLines):
  // they lie in the buffer whole, so go to the batch together, unless one
  // of them is too long, or they might be more than the lines left or reach
  // the end of a block of row heights; then one at a time. A block holds at
  // most 64 lines.
  __attribute__((always_inline)) void Lines(const char* base, std::size_t start, std::size_t at,
                                            std::uint64_t lf) {
    constexpr int kMost = 64;
    if (utf8_ && lf && HasHighByte(base + start, at + 64 - __builtin_clzll(lf) - start)) {
      LinesOneByOne(base, start, at, lf);
      return;
    }
    if (batch_.Empty() && start >= at) {
      // Only empty lines, with no row gathered, take nothing: their line
      // ends follow each other from `start` on. They give no row a height,
      // so the heights gathered go to the grid as they would have at the
      // end of a block of rows among them.
      const std::uint64_t ends = lf >> (start - at);
      const int n = 64 - __builtin_clzll(ends);
      if ((ends & (ends + 1)) == 0 && n <= lines_ - row_) {
        const int before = row_;
        row_ += n;
        batch_.EndEmptyRows(n);
        if ((row_ + 1) / RowsPerHeightFlush != (before + 1) / RowsPerHeightFlush) ApplyRowHeights();
        return;
      }
    }
    if (kMost <= lines_ - row_ && (row_ + 1) % RowsPerHeightFlush + kMost < RowsPerHeightFlush) {
      if (batch_.Room() < static_cast<std::size_t>(kMost)) Flush();
      if (const int n = batch_.AddRows(base, start, at, lf, static_cast<std::size_t>(longest_))) {
        row_ += n;
        return;
      }
    }
    LinesOneByOne(base, start, at, lf);
  }

  // Before the reader reuses its buffer: the rows gathered, which point
  // into it, go to the sizer and the store.
  void BufferEnd() {
    if (gathering_ && !copied_) KeepGathered();
    if (batch_.Empty()) return;
    if (utf8_ && batch_.EndsWithOpenRow()) {
      // The line may go on with a mark that joins its last character: it
      // is laid out once it has ended (or, when long, up to a sure break).
      GatherFirstPiece(batch_.TakeOpenRow());
      Flush();
      return;
    }
    const bool open = batch_.EndsWithOpenRow();
    Flush();
    if (open) direct_ = true;  // the rest of that line follows its piece
  }

  // After the reader's last line: throws when lines are missing, else hands
  // the rows gathered to the store.
  void Finish();
  // The column widths and the row heights not yet gathered, to the content.
  void ApplySizes();
  // The cells of the longest line placed.
  int LongestCells() const;
  // Whether a line was laid out in display columns (one with a byte of
  // 0x80 or more, in the UTF-8 layout): its cells are then characters, no
  // longer a byte each.
  bool LaidOutCharacters() const { return laidOut_; }
  // The largest character width and height placed so far.
  int MaxWidth() const { return sizer_.MaxWidth(); }
  int MaxHeight() const { return sizer_.MaxHeight(); }

 private:
  __attribute__((noinline)) void PieceStraight(std::string_view piece);
  __attribute__((noinline)) void LinesOneByOne(const char* base, std::size_t start, std::size_t at,
                                               std::uint64_t lf);
  __attribute__((noinline)) void Flush();
  // Whether bytes [p, p + n) hold one of 0x80 or more; they may be read up
  // to 16 bytes past their end (the reader's views may, by 64).
  static bool HasHighByte(const char* p, std::size_t n) {
    static_assert(TextFileReader::ReadPastBytes >= 16);
    // The whole 16s together, without a branch each, then the rest.
    __m128i any = _mm_setzero_si128();
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16)
      any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
    unsigned high = static_cast<unsigned>(_mm_movemask_epi8(any));
    if (i < n)
      high |= static_cast<unsigned>(
                  _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)))) &
              ((1u << (n - i)) - 1);
    return high != 0;
  }
  // A piece of a line the UTF-8 layout lays out, kept until its end.
  __attribute__((noinline)) void GatherPiece(std::string_view piece);
  // Starts gathering a line with its first piece, which went to the batch
  // and is taken back from it, copied.
  void GatherFirstPiece(std::string_view piece);
  __attribute__((noinline)) void PlaceGatheredLine();
  // A gathered line this long is placed up to its last sure break, so that
  // a huge line needs no copy of itself.
  static constexpr std::size_t GatherCutBytes = 256 << 10;
  void PlaceGatheredPrefix();
  // Text gathered, from column gatherCol_ on, to the sizer and the store.
  void PlaceGathered(std::string_view text, bool endsLine);
  // The gathered line's one piece so far, copied out of the reader's buffer.
  void KeepGathered() {
    line_.assign(gathered_);
    gathered_ = line_;
    copied_ = true;
  }
  void ApplyRowHeights();

  GridContent& content_;
  CellStore& cells_;
  RunningMaxSizer sizer_;
  int lines_;
  int longest_;
  RowBatch batch_{1};
  int row_ = 0;          // the last row ended
  int col_ = 1;          // where the next piece of the current line goes
  bool direct_ = false;  // the current line goes straight into its row
  // The UTF-8 layout: the line being gathered from column gatherCol_ on
  // (the cells before it placed). A line that comes in more than one piece
  // is gathered too, so that it lays out as it would have read whole.
  bool utf8_ = false;
  bool laidOut_ = false;
  bool gathering_ = false;
  int gatherCol_ = 1;
  // The line gathered: its one piece in the reader's buffer, or (copied_)
  // its pieces in line_.
  std::string_view gathered_;
  bool copied_ = false;
  std::string line_;
  bool straight_ = false;  // the line so far went into the store as one run
  Utf8RowCells layout_;
};
