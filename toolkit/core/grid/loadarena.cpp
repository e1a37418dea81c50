#include "toolkit/core/grid/loadarena.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kSmallPage = std::size_t{4} << 10;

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
  if (size >= kHugePage) madvise(base, size / kHugePage * kHugePage, MADV_HUGEPAGE);
  return std::shared_ptr<LoadArena>(new LoadArena(base, size));
}

LoadArena::~LoadArena() {
  munmap(base_, capacity_);
}
