/*
 * Checks PopCount64 against fixed words, then against a plain loop on 10000 random ones.
 */
#include "toolkit/core/files/popcount.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Ends once no set bit is left, so zero gives 0 without a step.
int CountBitByBit(std::uint64_t bits) {
  int n = 0;
  for (; bits; bits >>= 1) n += static_cast<int>(bits & 1);
  return n;
}

TEST(PopCount, CountsTheSetBits) {
  const struct {
    std::uint64_t bits;
    int count;
  } cases[] = {
      {0, 0},
      {1, 1},
      {std::uint64_t{1} << 63, 1},
      {~std::uint64_t{0}, 64},
      {0x5555555555555555ull, 32},
      {0x8000000000000001ull, 2},
      {0x00000000FFFFFFFFull, 32},
      {0xFFFFFFFF00000000ull, 32},
      {0x0101010101010101ull, 8},
  };
  for (const auto& c : cases) EXPECT_EQ(PopCount64(c.bits), c.count) << std::hex << c.bits;
}

TEST(PopCount, AgreesWithACountBitByBitOnRandomWords) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 10000; ++i) {
    // Sparse and dense words as well as even ones.
    std::uint64_t bits = random();
    // ANDing three random words leaves about 8 of 64 bits set; the OR below sets about 56. Unmixed
    // words cluster around 32.
    if (i % 3 == 1) bits &= random() & random();
    if (i % 3 == 2) bits |= random() | random();
    ASSERT_EQ(PopCount64(bits), CountBitByBit(bits)) << std::hex << bits;
  }
}

}  // namespace
