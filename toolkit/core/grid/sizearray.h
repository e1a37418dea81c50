// The widths of a grid's columns or the heights of its rows: one size per
// index, with a default for every index nothing has set. Sizes are kept in
// blocks; a block whose sizes are all alike costs one number, so a million
// rows of one height take next to no memory.
#pragma once

#include <cstddef>
#include <cstdint>

class SizeArray {
 public:
  explicit SizeArray(int defaultSize, int count = 0);
  ~SizeArray();
  SizeArray(const SizeArray&) = delete;
  SizeArray& operator=(const SizeArray&) = delete;

  int DefaultSize() const;
  int Count() const;
  // Keeps the sizes of the indices that remain; added indices get the
  // default size; the sizes of cut-off indices are dropped.
  void SetCount(int count);

  int Get(int index) const;  // 0 <= index < Count()
  // Returns whether the size changed.
  bool Set(int index, int size);
  // Sets [from, to) to one size; returns whether any size changed. Cheapest
  // for whole blocks: from and to multiples of BlockSize.
  bool Fill(int from, int to, int size);
  static constexpr int BlockSize = 1 << 12;

  // Sum of the sizes of [from, to).
  std::int64_t Sum(int from, int to) const;

  std::size_t MemoryUsage() const;

  // Makes this array a copy of `other` (default, count and sizes); throws
  // std::bad_alloc leaving it as it was.
  void CopyFrom(const SizeArray& other);
  void Swap(SizeArray& other) noexcept;

 private:
  struct Impl;
  Impl* impl_;
};
