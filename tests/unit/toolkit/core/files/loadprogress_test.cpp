#include "toolkit/core/files/loadprogress.h"

#include <gtest/gtest.h>

namespace {

// Both sizes in the unit that fits the larger: bytes, KB or MB, rounded
// down; a small file on a slow mount no longer reads "0 MB of 0 MB".
TEST(LoadProgress, TextNamesThePassAndTheSizeInAUnitThatFits) {
  struct Case {
    int pass;
    std::uint64_t done, total;
    const char* text;
  } cases[] = {
      {1, 12345678, 100000000, "Reading \"/d/a.txt\": first pass, 12 MB of 100 MB"},
      {2, 999999, 1000000, "Reading \"/d/a.txt\": second pass, 0 MB of 1 MB"},
      {1, 100000000, 100000000, "Reading \"/d/a.txt\": first pass, 100 MB of 100 MB"},
      {1, 5000000, 0, "Reading \"/d/a.txt\": first pass, 5 MB"},        // size says nothing
      {1, 7000000, 3000000, "Reading \"/d/a.txt\": first pass, 7 MB"},  // grown past it
      {2, 34359738368, 34359738368, "Reading \"/d/a.txt\": second pass, 34359 MB of 34359 MB"},
      {1, 65536, 500000, "Reading \"/d/a.txt\": first pass, 65 KB of 500 KB"},
      {2, 0, 999999, "Reading \"/d/a.txt\": second pass, 0 KB of 999 KB"},
      {1, 1000, 1000, "Reading \"/d/a.txt\": first pass, 1 KB of 1 KB"},
      {1, 0, 300, "Reading \"/d/a.txt\": first pass, 0 bytes of 300 bytes"},
      {2, 1, 999, "Reading \"/d/a.txt\": second pass, 1 byte of 999 bytes"},
      {1, 1, 1, "Reading \"/d/a.txt\": first pass, 1 byte of 1 byte"},
      {1, 0, 0, "Reading \"/d/a.txt\": first pass, 0 bytes"},    // an empty file, or no size
      {1, 4096, 0, "Reading \"/d/a.txt\": first pass, 4 KB"},    // size says nothing
      {1, 2500, 700, "Reading \"/d/a.txt\": first pass, 2 KB"},  // grown past it
  };
  for (const auto& c : cases)
    EXPECT_EQ(LoadProgressText("/d/a.txt", c.pass, c.done, c.total), c.text);
}

}  // namespace
