// Consecutive rows gathered on their way into a CellStore: where each row's
// bytes lie, not the bytes themselves. A file load puts its short lines
// here, each one piece of the reader's buffer, so that the store takes them
// a block of rows at a time (CellStore::AppendRows), copying each row once
// from the buffer to its place, instead of in one call per line. The rows
// must be handed over before the bytes they point to change (the reader's
// TextFileReader::ReadLines says when: at each BufferEnd of its sink).
//
// Rows are gathered from FirstRow() on. The row being gathered takes one
// piece (Add) before EndRow; a second piece is refused, as it lies apart
// from the first. Once Full(), or whenever the caller likes, the store takes
// Rows(), and Clear() starts a new batch from the row being gathered; if
// that row had its piece, it went with the batch, and the rest of that row
// must go to the store some other way (a batch's rows all start at one
// column).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

class RowBatch {
 public:
  static constexpr std::size_t RowCapacity = 4096;

  explicit RowBatch(int firstRow)
      : rows_(new std::string_view[RowCapacity + 1]), first_(firstRow) {}

  // The row Rows() starts with.
  int FirstRow() const { return first_; }
  // Nothing to hand over: no row of the batch has a byte.
  bool Empty() const { return count_ == 0 && !open_; }
  bool Full() const { return count_ == RowCapacity; }

  // Makes `piece` the bytes of the row being gathered; false, adding
  // nothing, when that row has its piece already.
  bool Add(std::string_view piece) {
    if (open_) return false;
    rows_[count_] = piece;
    open_ = true;
    return true;
  }

  // The lengths of the longest and the shortest row ended, 0 and SIZE_MAX
  // when none is.
  std::size_t Longest() const { return longest_; }
  std::size_t Shortest() const { return shortest_; }

  // Ends the row being gathered, whether its bytes are in the batch or went
  // to the store some other way. Empty rows at the start of a batch are not
  // kept: the batch then starts after them.
  void EndRow() {
    if (open_) {
      const std::size_t n = rows_[count_].size();
      longest_ = n > longest_ ? n : longest_;
      shortest_ = n < shortest_ ? n : shortest_;
      ++count_;
      open_ = false;
    } else if (count_ == 0) {
      ++first_;
    } else {
      rows_[count_++] = std::string_view();
      shortest_ = 0;
    }
  }

  // EndRow for n rows without a piece, when Empty(): the batch then starts
  // after them.
  void EndEmptyRows(int n) { first_ += n; }

  // Room for this many rows more.
  std::size_t Room() const { return RowCapacity - count_; }
  // Add and EndRow for whole rows that lie one after another, each ended by
  // one byte: they end at base + at + each set bit of `ends` (not 0, at
  // most Room() of them), the first beginning at base + start, each other
  // after the end of the one before. When the row being gathered has no
  // piece, and no row is longer than `longest`: adds them and returns how
  // many rows it ended; else adds nothing and returns 0.
  int AddRows(const char* base, std::size_t start, std::size_t at, std::uint64_t ends,
              std::size_t longest) {
    if (open_) return 0;
    std::string_view* rows = rows_.get();
    const std::size_t before = count_;
    std::size_t count = before;
    int first = first_;
    if (count == 0) {  // empty rows first are left out
      for (; ends && at + static_cast<std::size_t>(__builtin_ctzll(ends)) == start;
           ends &= ends - 1) {
        ++first;
        ++start;
      }
    }
    std::size_t widest = 0, narrowest = shortest_;
    for (; ends; ends &= ends - 1) {
      const std::size_t end = at + static_cast<std::size_t>(__builtin_ctzll(ends));
      const std::size_t length = end - start;
      widest = length > widest ? length : widest;
      narrowest = length < narrowest ? length : narrowest;
      rows[count++] = std::string_view(base + start, length);
      start = end + 1;
    }
    if (widest > longest) return 0;
    const int ended = static_cast<int>(count - before) + (first - first_);
    count_ = count;
    first_ = first;
    longest_ = widest > longest_ ? widest : longest_;
    shortest_ = narrowest;
    return ended;
  }

  // The rows from FirstRow() on, the one being gathered too when it has its
  // piece: row FirstRow() + i holds Rows()[i].
  std::span<const std::string_view> Rows() const { return {rows_.get(), count_ + (open_ ? 1 : 0)}; }
  // Whether the last row of Rows() is the row being gathered.
  bool EndsWithOpenRow() const { return open_; }

  // Takes the piece of the row being gathered back out of the batch (the
  // row is not ended: it goes to the store some other way).
  std::string_view TakeOpenRow() {
    if (!open_) return {};
    open_ = false;
    return rows_[count_];
  }

  // Starts a new batch with the row being gathered, its piece handed over.
  void Clear() {
    first_ += static_cast<int>(count_);
    count_ = 0;
    open_ = false;
    longest_ = 0;
    shortest_ = SIZE_MAX;
  }

 private:
  std::unique_ptr<std::string_view[]> rows_;  // one more than RowCapacity
  int first_;
  std::size_t count_ = 0;    // rows ended
  bool open_ = false;        // the row being gathered has its piece in rows_[count_]
  std::size_t longest_ = 0;  // of the rows ended
  std::size_t shortest_ = SIZE_MAX;
};
