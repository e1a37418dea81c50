#include "toolkit/core/grid/loadarena.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// How many bytes of [from, from + n) are resident, by whole small pages.
std::size_t ResidentBytes(const std::uint8_t* from, std::size_t n) {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> in((n + page - 1) / page);
  if (mincore(const_cast<std::uint8_t*>(from), n, in.data()) != 0) return SIZE_MAX;
  std::size_t pages = 0;
  for (unsigned char c : in) pages += c & 1;
  return pages * page;
}

TEST(LoadArena, TakesItsBytesInOrderUpToItsCapacity) {
  for (std::size_t size : {std::size_t{1}, std::size_t{4097}, 2 * kMiB, 5 * kMiB + 3}) {
    auto arena = LoadArena::Create(size);
    ASSERT_GE(arena->Capacity(), size);
    std::uint8_t* const front = arena->Tail();
    EXPECT_FALSE(arena->Extend(front + 1, 1)) << "not at the tail";
    EXPECT_FALSE(arena->Extend(front, arena->Capacity() + 1)) << "more than remains";
    // Pieces of uneven sizes, each written after it is taken; every byte
    // reads zero before.
    std::size_t taken = 0;
    for (std::size_t piece = 1; arena->Remaining() > 0; piece = piece * 3 % 70001 + 1) {
      const std::size_t n = std::min(piece, arena->Remaining());
      std::uint8_t* at = arena->Tail();
      ASSERT_TRUE(arena->Extend(at, n));
      for (std::size_t i = 0; i < n; ++i) {
        ASSERT_EQ(at[i], 0) << "size " << size << " byte " << taken + i;
        at[i] = static_cast<std::uint8_t>(taken + i);
      }
      taken += n;
      ASSERT_EQ(arena->Tail(), front + taken);
    }
    EXPECT_EQ(taken, arena->Capacity());
    EXPECT_FALSE(arena->Extend(arena->Tail(), 1));
    for (std::size_t i = 0; i < taken; i += 4093)
      ASSERT_EQ(front[i], static_cast<std::uint8_t>(i)) << "size " << size << " byte " << i;
  }
}

// The arena faults its pages in ahead of the bytes taken, but only a step
// ahead: a large block of which little is used costs little memory.
TEST(LoadArena, FaultsInOnlyALittleMoreThanItsBytesTaken) {
  const std::size_t size = 64 * kMiB;
  auto arena = LoadArena::Create(size);
  std::uint8_t* const front = arena->Tail();
  EXPECT_LE(ResidentBytes(front, size), 2 * kMiB) << "before any byte is taken";
  for (std::size_t taken = 0; taken < 9 * kMiB; taken += 1000) {
    ASSERT_TRUE(arena->Extend(arena->Tail(), 1000));
    front[taken] = 1;
  }
  const std::size_t resident = ResidentBytes(front, size);
  EXPECT_GE(resident, 9 * kMiB);
  EXPECT_LE(resident, 12 * kMiB);
}

}  // namespace
