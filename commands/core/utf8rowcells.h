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
};

template <class Place>
int Utf8RowCells::LayOutAndPlace(RunningMaxSizer& sizer, std::string_view line, int row, int col,
                                 Place&& place, bool endsLine) {
  if (lengths_.size() < PieceCells) lengths_.resize(PieceCells);
  std::size_t count = 0, start = 0;
  auto flush = [&](std::size_t end) {
    if (count == 0) return;
    const std::string_view bytes = line.substr(start, end - start);
    const std::span<const std::uint32_t> lengths(lengths_.data(), count);
    place(col, bytes, lengths);
    col += static_cast<int>(count);
    start = end;
    count = 0;
  };
  // Each cell to the sizer as it is laid out.
  auto extentOf = [&](std::size_t at, std::size_t length, std::uint32_t code) {
    if (code != 0 && !bmp_.empty() && bmp_[code] != 0)
      return TSize{int(bmp_[code] >> 16), int(bmp_[code] & 0xFFFF) - 1};
    return ExtentOf(line.substr(at, length));
  };
  // ASCII [from, to): a byte a cell, sized together.
  auto ascii = [&](std::size_t from, std::size_t to) {
    while (from < to) {
      if (count == PieceCells) flush(from);
      const std::size_t n = std::min(to - from, PieceCells - count);
      std::fill_n(lengths_.data() + count, n, 1u);
      sizer.AddPiece(col + static_cast<int>(count), line.substr(from, n));
      count += n;
      from += n;
    }
  };
  auto cluster = [&](std::size_t at, std::size_t length, int columns, std::uint32_t code) {
    if (count + 2 > PieceCells) flush(at);
    const int cell = col + static_cast<int>(count);
    lengths_[count++] = static_cast<std::uint32_t>(length);
    if (length == 1) {
      const TSize& e = bytes_.byte[static_cast<unsigned char>(line[at])];
      sizer.AddExtent(cell, e.cx, e.cy);
      return;
    }
    const TSize e = extentOf(at, length, code);
    if (columns == 2) {
      lengths_[count++] = 0;
      sizer.AddExtent(cell, e.cx - e.cx / 2, e.cy);
      sizer.AddExtent(cell + 1, e.cx / 2, e.cy);
    } else {
      sizer.AddExtent(cell, e.cx, e.cy);
    }
  };
  // Runs of ASCII go together; what lies between them is laid out up to
  // where two ASCII bytes meet, a sure break (the last byte of a run may
  // take a mark after it, so goes with what follows).
  const std::size_t n = line.size();
  auto isAscii = [&](std::size_t i) { return static_cast<unsigned char>(line[i]) < 0x80; };
  for (std::size_t at = 0; at < n;) {
    std::size_t high = at;
    while (high < n && isAscii(high)) ++high;
    if (high == n) {
      ascii(at, n);
      break;
    }
    if (high > at + 1) ascii(at, high - 1);
    const std::size_t from = high > at ? high - 1 : at;
    std::size_t end = high + 1;
    while (end < n && !(isAscii(end - 1) && isAscii(end))) ++end;
    LayOutUtf8Line(line.substr(from, end - from),
                   [&](std::size_t offset, std::size_t length, int columns, std::uint32_t code) {
                     cluster(from + offset, length, columns, code);
                   });
    at = end;
  }
  flush(n);
  cells_ = 0;
  if (endsLine) sizer.EndLine(row, col - 1);
  return col;
}
