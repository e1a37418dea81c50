// One large block of memory for the cells of a file load, taken at once
// from the first pass's byte count: mapped in one piece, aligned to 2 MiB and
// its whole 2 MiB pages marked for transparent huge pages where the system
// offers them, so that their first touch costs one page fault per 2 MiB
// instead of one per 4 KiB; the rest, less than 2 MiB, has small pages, so
// that a block a little larger than what is used costs no more than that.
//
// Bytes are taken from its front in order and never given back one by one;
// the whole block is unmapped when the last holder of it lets go. Only the
// bytes taken are ever touched, so what is not used costs address space,
// not memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class LoadArena {
 public:
  // At least `bytes` (rounded up to whole small pages). Throws std::bad_alloc
  // when the system refuses the memory.
  static std::shared_ptr<LoadArena> Create(std::size_t bytes);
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
    return true;
  }

 private:
  LoadArena(std::uint8_t* base, std::size_t capacity) : base_(base), capacity_(capacity) {}
  std::uint8_t* base_;
  std::size_t capacity_;
  std::size_t used_ = 0;
};
