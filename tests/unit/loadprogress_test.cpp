/*
 * Checks the progress text for a file being read: the quoted path, the pass in words and the
 * megabytes done, with the total where it is usable.
 */
#include "toolkit/core/files/loadprogress.h"

#include <gtest/gtest.h>

namespace {

// A megabyte is 1,000,000 bytes, rounded down, so 999999 bytes show as 0 MB. A total equal to the
// bytes done is still shown.
TEST(LoadProgress, TextNamesThePassAndTheMegabytes) {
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
  };
  for (const auto& c : cases)
    EXPECT_EQ(LoadProgressText("/d/a.txt", c.pass, c.done, c.total), c.text);
}

}  // namespace
