// Consecutive rows gathered on their way into a CellStore: their bytes side
// by side and where each row ends. A file load puts its short lines here, so
// that the store takes them a block of rows at a time (CellStore::AppendRows)
// instead of in one call per line.
//
// Rows are gathered from FirstRow() on. The row being gathered takes its
// bytes in pieces (Add) until EndRow. Once Full(), or whenever the caller
// likes, the store takes Bytes() and Ends(), and Clear() starts a new batch
// from the row being gathered; if that row had bytes, they went with the
// batch, and the rest of that row must go to the store some other way (a
// batch's rows all start at one column).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>

class RowBatch {
 public:
  // Measured: batches of 16 to 64 KiB load alike.
  static constexpr std::size_t ByteCapacity = 1 << 15;
  static constexpr std::size_t RowCapacity = 4096;

  explicit RowBatch(int firstRow)
      : bytes_(new char[ByteCapacity]),
        ends_(new std::uint32_t[RowCapacity + 1]),
        first_(firstRow) {}

  // The row Bytes() starts with.
  int FirstRow() const { return first_; }
  // Nothing to hand over: no row of the batch has a byte.
  bool Empty() const { return size_ == 0; }
  bool Full() const { return rows_ == RowCapacity; }

  // Adds `piece` to the row being gathered; false, adding nothing, when it
  // does not fit.
  bool Add(std::string_view piece) {
    const std::size_t n = piece.size();
    if (n > ByteCapacity - size_) return false;
    char* to = bytes_.get() + size_;
    const char* from = piece.data();
    // Pieces of one to three bytes, the lines of a narrow file, without a
    // loop whose length the processor cannot predict.
    if (n - 1 < 3) {
      to[0] = from[0];
      to[n / 2] = from[n / 2];
      to[n - 1] = from[n - 1];
    } else {
      std::memcpy(to, from, n);
    }
    size_ += static_cast<std::uint32_t>(n);
    return true;
  }

  // Ends the row being gathered, whether its bytes are in the batch or went
  // to the store some other way. Empty rows at the start of a batch are not
  // kept: the batch then starts after them.
  void EndRow() {
    if (size_ == 0)
      ++first_;
    else
      ends_[rows_++] = size_;
  }

  // The rows from FirstRow() on, the one being gathered too when it has
  // bytes: row FirstRow() + i holds Bytes()[Ends()[i - 1], Ends()[i]), from
  // 0 for i = 0.
  std::string_view Bytes() const { return {bytes_.get(), size_}; }
  std::span<const std::uint32_t> Ends() {
    if (!EndsWithOpenRow()) return {ends_.get(), rows_};
    ends_[rows_] = size_;  // in the slot kept for the open row
    return {ends_.get(), rows_ + 1};
  }
  // Whether the last row of Ends() is the row being gathered.
  bool EndsWithOpenRow() const { return size_ > (rows_ == 0 ? 0 : ends_[rows_ - 1]); }

  // Starts a new batch with the row being gathered, its bytes handed over.
  void Clear() {
    first_ += static_cast<int>(rows_);
    rows_ = 0;
    size_ = 0;
  }

 private:
  std::unique_ptr<char[]> bytes_;
  std::unique_ptr<std::uint32_t[]> ends_;  // one more than RowCapacity
  int first_;
  std::size_t rows_ = 0;  // rows ended
  std::uint32_t size_ = 0;
};
