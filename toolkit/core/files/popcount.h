// The number of set bits of a 64-bit word. The build targets the baseline
// x86-64, which has no popcnt instruction, so __builtin_popcountll alone is
// a call into the compiler's library; this uses the instruction where the
// processor has it (a test of one bit the runtime sets at start-up, a branch
// that always goes the same way) and the library's count elsewhere.
#pragma once

#include <cstdint>

inline int PopCount64(std::uint64_t bits) {
#if defined(__x86_64__) && !defined(__POPCNT__)
  if (__builtin_cpu_supports("popcnt")) {
    std::uint64_t count;
    asm("popcntq %1, %0" : "=r"(count) : "r"(bits) : "cc");
    return static_cast<int>(count);
  }
#endif
  return __builtin_popcountll(bits);
}
