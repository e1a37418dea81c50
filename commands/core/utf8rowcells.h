// A line of a UTF-8 file laid out in the cells of its row, as Read File does
// in the UTF-8 script (toolkit/core/text/utf8layout.h): each cell's bytes,
// and each cell's extent for the running maxima of the load. A wide
// character's extent is shared between its cell and the empty cell right of
// it (the first takes the larger half), so that the two columns together
// hold it, as the refit shares it too.
//
// Extents of cells of several bytes come from `measure` (the canvas) once
// per cell value and are kept here, since a file has few distinct
// characters and many of each.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "commands/core/runningmaxsizer.h"
#include "toolkit/core/text/textextent.h"
#include "toolkit/core/text/utf8layout.h"

class Utf8RowCells {
 public:
  // The extent of a cell of several bytes, measured whole.
  using Measure = std::function<TSize(std::string_view)>;

  // bytes: the extents of the 256 one-byte cells.
  Utf8RowCells(const OneByteExtents& bytes, Measure measure);

  // Lays `line` out; the cells stay until the next call.
  void LayOut(std::string_view line);
  // The bytes of each cell in turn (0 for the second cell of a wide one).
  std::span<const std::uint32_t> Lengths() const { return {lengths_.data(), cells_}; }
  std::size_t Cells() const { return cells_; }

  // The laid-out `line`, placed in `row` from column `col` on (the rest of
  // a line whose first columns the sizer has had), to the sizer: its pieces,
  // extents and the line's end.
  void Size(RunningMaxSizer& sizer, std::string_view line, int row, int col = 1);

  // Lays `line` out and places it in `row` from column `col` on, in pieces
  // of at most PieceCells cells that end where a character ends, so that a
  // huge line needs no more than a piece's lengths at a time: for each
  // piece in order, its cells to the sizer, then place(int col, bytes,
  // std::span<const std::uint32_t> lengths); at the end, the line's end to
  // the sizer, unless `endsLine` is false (`line` is then only the first
  // part of what is left, cut where a cluster surely begins). Returns the
  // column after the last cell.
  static constexpr std::size_t PieceCells = 1 << 16;
  template <class Place>
  int LayOutAndPlace(RunningMaxSizer& sizer, std::string_view line, int row, int col, Place&& place,
                     bool endsLine = true);

 private:
  // The extent of a cell of several bytes, from the cache.
  TSize ExtentOf(std::string_view cell);
  // The cells `lengths` of `bytes` from column col on, to the sizer.
  void SizePiece(RunningMaxSizer& sizer, std::string_view bytes,
                 std::span<const std::uint32_t> lengths, int col);

  OneByteExtents bytes_;
  Measure measure_;
  std::vector<std::uint32_t> lengths_;  // the first cells_ of them
  std::size_t cells_ = 0;
  // Cells of up to 8 bytes by their bytes (the key's top byte their
  // length), open addressing; a slot with key 0 is free.
  struct Slot {
    std::uint64_t key = 0;
    TSize size;
  };
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
  // Cells of one character of two or three bytes by its code: width << 16
  // | height + 1 (0: not measured yet).
  std::vector<std::uint32_t> bmp_;

  // What the layout needs of each character of up to three bytes, by its
  // code, in one look (then of a byte that begins none, kNotUtf8, and of a
  // lead byte of four, kFourByte): whether it joins no character before
  // it that stands alone (kFree), and whether it is a cluster by itself
  // unless joined, its extent known (kKnown), and then whether it is wide,
  // the width of its first cell (bits 16 to 30), whether the second is one
  // less (kOdd) and its height (bits 4 to 14). Bits 15 and 31 stay 0, so
  // that a run's extents are tested against the maxima together.
  static constexpr std::uint32_t kFree = 1, kKnown = 2, kWide = 4, kOdd = 8;
  static constexpr std::uint32_t kExtentBits = 0x7FFF7FF0;
  static constexpr std::uint32_t kNotUtf8 = 0x10000, kFourByte = 0x10001;
  std::vector<std::uint32_t> fast_;
  void InitFast();
  // The longest range of ASCII bytes of known extents within the maxima
  // maxW and maxH, [rangeFrom_, rangeFrom_ + rangeLength_), for a test of 16
  // bytes at once (most text keeps to the printable ones).
  int rangeW_ = -1, rangeH_ = -1;
  int rangeFrom_ = 0, rangeLength_ = 0;
  void FindAsciiRange(int maxW, int maxH);
  // The entry of `code` (of one to three bytes) now that its extent is known.
  void NoteExtent(std::uint32_t code, TSize extent);

  // Lays out the cells of `line` from byte `from` on (column `col`) into
  // lengths_, to the sizer, up to the line's end or as many as a piece
  // takes; returns where they end, `count` their number.
  std::size_t LayOutPiece(RunningMaxSizer& sizer, std::string_view line, std::size_t from, int col,
                          std::size_t& count);
  // One cluster at `at`, the path of each: returns the byte after it.
  std::size_t LayOutCluster(RunningMaxSizer& sizer, std::string_view line, std::size_t at, int cell,
                            std::size_t& count, std::size_t& limit);
  // The characters that begin in the first 64 bytes of q (67 readable)
  // but the last of them, and before byte `end` (at most 64; a character
  // begins there) when each is a cluster by itself: their cells to
  // lengths_ from `count` on and to the sizer. Returns the bytes they
  // take, 0 when one of them is not such a cluster (count and the sizer
  // then as they were; lengths_ past count may have been written).
  std::size_t LayOutRun(RunningMaxSizer& sizer, const unsigned char* q, std::uint32_t end, int cell,
                        std::size_t& count, int& maxW, int& maxH);
};

template <class Place>
int Utf8RowCells::LayOutAndPlace(RunningMaxSizer& sizer, std::string_view line, int row, int col,
                                 Place&& place, bool endsLine) {
  for (std::size_t at = 0; at < line.size();) {
    std::size_t count = 0;
    const std::size_t end = LayOutPiece(sizer, line, at, col, count);
    place(col, line.substr(at, end - at), std::span<const std::uint32_t>(lengths_.data(), count));
    col += static_cast<int>(count);
    at = end;
  }
  cells_ = 0;
  if (endsLine) sizer.EndLine(row, col - 1);
  return col;
}
