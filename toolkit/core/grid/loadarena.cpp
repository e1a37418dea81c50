#include "toolkit/core/grid/loadarena.h"

#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <new>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14
#endif

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kSmallPage = std::size_t{4} << 10;
// How far past the tail the pages are faulted in: more than the largest
// piece a load writes past the tail before it takes the bytes.
constexpr std::size_t kAhead = std::size_t{256} << 10;
// Small pages are faulted in this many bytes at a time.
constexpr std::size_t kSmallStep = std::size_t{256} << 10;
// A huge page whose fault takes longer than this costs more than its small
// pages would: faulting in 2 MiB of small pages takes about 0.8 ms here, a
// huge page the host has at hand 0.2 ms, and one it backs first 2 ms.
constexpr auto kSlowHugePage = std::chrono::microseconds(1000);

std::size_t RoundUp(std::size_t n, std::size_t to) {
  return (n + to - 1) / to * to;
}

}  // namespace

std::shared_ptr<LoadArena> LoadArena::Create(std::size_t bytes) {
  if (bytes == 0) bytes = 1;
  if (bytes > SIZE_MAX / 2) throw std::bad_alloc();
  const std::size_t size = RoundUp(bytes, kSmallPage);
  // Map one huge page more than needed and cut the ends off, so that the
  // block starts on a 2 MiB boundary.
  void* raw =
      mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = RoundUp(start, kHugePage);
  if (aligned > start) munmap(raw, aligned - start);
  const std::uintptr_t end = start + size + kHugePage;
  if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
  auto* base = reinterpret_cast<std::uint8_t*>(aligned);
  // Huge pages for the whole huge pages of the block; the rest, less than
  // one, in small pages, so that its first touch takes only what is used.
  // Refused where the kernel has no transparent huge pages: then the block
  // simply has small pages.
  const std::size_t huge = size / kHugePage * kHugePage;
  if (huge > 0) madvise(base, huge, MADV_HUGEPAGE);
  std::shared_ptr<LoadArena> arena(new LoadArena(base, size, huge));
  arena->FaultAhead();  // the first bytes may be written before they are taken
  return arena;
}

std::shared_ptr<LoadArena> LoadArena::Slice(const std::shared_ptr<LoadArena>& whole,
                                            std::size_t offset, std::size_t bytes) {
  if (offset % SliceAlign != 0 || offset > whole->capacity_ || bytes > whole->capacity_ - offset)
    throw std::bad_alloc();
  std::shared_ptr<LoadArena> slice(new LoadArena(whole->base_ + offset, bytes, 0));
  // Faulted in from its first bytes taken on: a part may take none (the
  // rows of UTF-8 lines live in the heap).
  slice->whole_ = whole;
  return slice;
}

LoadArena::~LoadArena() {
  if (!whole_) munmap(base_, capacity_);
}

void LoadArena::FaultAhead() {
  const std::size_t want = std::min(capacity_, used_ + kAhead);
  while (faulted_ < want) {
    const bool huge = faulted_ < hugeBytes_;
    const std::size_t step = std::min(huge ? kHugePage : kSmallStep, capacity_ - faulted_);
    const auto start = std::chrono::steady_clock::now();
    if (madvise(base_ + faulted_, step, MADV_POPULATE_WRITE) != 0) {
      // A kernel that cannot: the pages fault in as they are written.
      faultFrom_ = SIZE_MAX;
      return;
    }
    faulted_ += step;
    if (!huge) continue;
    slowInARow_ = std::chrono::steady_clock::now() - start > kSlowHugePage ? slowInARow_ + 1 : 0;
    if (slowInARow_ == 2 && faulted_ < hugeBytes_) {
      madvise(base_ + faulted_, hugeBytes_ - faulted_, MADV_NOHUGEPAGE);
      hugeBytes_ = faulted_;
    }
  }
  faultFrom_ = faulted_ == capacity_ ? SIZE_MAX : faulted_ - kAhead;
}
