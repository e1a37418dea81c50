// One large block of memory for the cells of a file load, taken at once
// from the first pass's byte count: mapped in one piece, aligned to 2 MiB and
// its whole 2 MiB pages marked for transparent huge pages where the system
// offers them, so that their first touch costs one page fault per 2 MiB
// instead of one per 4 KiB; the rest, less than 2 MiB, has small pages, so
// that a block a little larger than what is used costs no more than that.
//
// Huge pages win only where the memory behind them is at hand. On a virtual
// machine whose host takes back the memory the guest has left free for a
// while, a fresh huge page can cost more than its 512 small pages would (the
// host backs it on its first touch). So the block faults its pages in itself,
// a step ahead of the bytes taken, and times each huge page: after two in a
// row slower than small pages would have been, the rest of the block gets
// small pages.
//
// Bytes are taken from its front in order and never given back one by one;
// the whole block is unmapped when the last holder of it lets go. Only the
// bytes taken, and at most one step of pages after them, are ever touched, so
// what is not used costs address space, not memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class LoadArena {
 public:
  // At least `bytes` (rounded up to whole small pages). Throws std::bad_alloc
  // when the system refuses the memory.
  static std::shared_ptr<LoadArena> Create(std::size_t bytes);
  // Bytes [offset, offset + bytes) of this block as a block of their own,
  // which holds this one (offset a multiple of SliceAlign, the bytes
  // within the block): one load's parts, taken from on their own threads,
  // each from its own slice. Its pages fault in as small steps.
  static constexpr std::size_t SliceAlign = 4096;
  static std::shared_ptr<LoadArena> Slice(const std::shared_ptr<LoadArena>& whole,
                                          std::size_t offset, std::size_t bytes);
  ~LoadArena();
  LoadArena(const LoadArena&) = delete;
  LoadArena& operator=(const LoadArena&) = delete;

  // Where the next bytes taken start.
  std::uint8_t* Tail() const { return base_ + used_; }
  std::size_t Remaining() const { return capacity_ - used_; }
  std::size_t Capacity() const { return capacity_; }
  // Takes n bytes at `at`, if `at` is the tail and n bytes remain.
  bool Extend(const std::uint8_t* at, std::size_t n) {
    if (at != Tail() || n > Remaining()) return false;
    used_ += n;
    if (used_ > faultFrom_) FaultAhead();
    return true;
  }

 private:
  LoadArena(std::uint8_t* base, std::size_t capacity, std::size_t hugeBytes)
      : base_(base), capacity_(capacity), hugeBytes_(hugeBytes) {}
  // Faults in the pages up to a step past the tail.
  void FaultAhead();

  std::uint8_t* base_;
  std::size_t capacity_;
  std::size_t used_ = 0;
  std::size_t hugeBytes_;             // the front marked for huge pages
  std::size_t faulted_ = 0;           // the front already faulted in
  std::size_t faultFrom_ = 0;         // a tail past this faults more in
  int slowInARow_ = 0;                // huge pages slower than small ones, in a row
  std::shared_ptr<LoadArena> whole_;  // of a slice: the block it is part of
};
