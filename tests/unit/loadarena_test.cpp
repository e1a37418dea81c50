#include "toolkit/core/grid/loadarena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

// What the load writes while the arena's own thread faults the pages in
// stays written, and what it has not written reads as zero: for an arena
// under one huge page, one of a few, and one the thread is still busy with
// when the load writes its far end.
TEST(LoadArena, WritesMadeWhilePagesAreFaultedInStay) {
  struct Case {
    const char* name;
    std::size_t bytes;
    std::size_t stride;  // one byte written every `stride`, from the front
  } cases[] = {
      {"under a huge page", 300'000, 4096},
      {"a few huge pages", (std::size_t{6} << 20) + 12345, 4096},
      {"far end first", std::size_t{64} << 20, std::size_t{1} << 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<LoadArena> arena = LoadArena::Create(c.bytes);
    ASSERT_GE(arena->Capacity(), c.bytes);
    std::uint8_t* base = arena->Tail();
    ASSERT_TRUE(arena->Extend(base, c.bytes));
    base[c.bytes - 1] = 0xEE;
    for (std::size_t at = 0; at + 1 < c.bytes; at += c.stride)
      base[at] = static_cast<std::uint8_t>(1 + at / c.stride % 200);
    for (std::size_t at = 0; at + 1 < c.bytes; ++at) {
      const std::uint8_t want =
          at % c.stride == 0 ? static_cast<std::uint8_t>(1 + at / c.stride % 200) : 0;
      ASSERT_EQ(base[at], want) << "byte " << at;
    }
    EXPECT_EQ(base[c.bytes - 1], 0xEE);
  }
}

// An arena let go at once, its pages still being faulted in, waits for its
// thread (under the sanitizers a thread that outlived its arena would read
// freed memory), and a new arena in its place is fresh, zero memory.
TEST(LoadArena, AnArenaLetGoAtOnceLeavesNothingBehind) {
  for (int round = 0; round < 20; ++round) {
    auto arena = LoadArena::Create(std::size_t{32} << 20);
    arena->Tail()[0] = 1;
    arena.reset();
    auto next = LoadArena::Create(std::size_t{32} << 20);
    std::uint8_t* base = next->Tail();
    for (std::size_t at = 0; at < next->Capacity(); at += 4096) ASSERT_EQ(base[at], 0) << at;
  }
}

}  // namespace
