#include "commands/core/loadmemory.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include "toolkit/core/grid/cellstore.h"

namespace {

TEST(LoadMemory, ParsesMemAvailable) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> bytes;
  } cases[] = {
      {"MemTotal:       24680652 kB\nMemFree:        23000000 kB\nMemAvailable:   20598144 kB\n",
       20598144ull * 1024},
      {"MemAvailable: 0 kB\n", 0},
      {"MemTotal:       1000 kB\n", std::nullopt},
      {"XMemAvailable:   5 kB\n", std::nullopt},
      {"MemAvailable:   junk\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseMemAvailable(c.text), c.bytes) << c.text;
}

TEST(LoadMemory, NeedGrowsWithTheCellsNotWithTheEmptyArea) {
  FileShape dense{1000000, 100000000, 100};
  FileShape sparse{1000001, 1000000, 1000000};  // one long line, a million empty ones
  EXPECT_GE(LoadMemoryNeed(dense), 100000000u);
  EXPECT_LT(LoadMemoryNeed(dense), 400000000u);
  EXPECT_LT(LoadMemoryNeed(sparse), 100000000u);
  EXPECT_EQ(LoadMemoryNeed({std::uint64_t{1} << 60, 0, 0}), UINT64_MAX);
}

// What the size of a file alone tells: no shape of a file of that many
// bytes (without CRs or a Ctrl-Z) needs less.
TEST(LoadMemory, CellMemoryNeedIsTheLeastOfEveryShapeOfThatSize) {
  const std::uint64_t size = 1000000;
  const FileShape shapes[] = {
      {1, size, size},                      // one line, no line end
      {1, size - 1, size - 1},              // one line and its LF
      {size, 0, 0},                         // nothing but LFs
      {size / 100, size - size / 100, 99},  // lines of 99 bytes
      {2, size - 2, size - 3},              // a long line and a short one
  };
  for (const auto& shape : shapes)
    EXPECT_LE(CellMemoryNeed(size), LoadMemoryNeed(shape)) << shape.lines << " " << shape.longest;
  EXPECT_GE(CellMemoryNeed(size), size);
  EXPECT_EQ(CellMemoryNeed(std::uint64_t{1} << 60), UINT64_MAX);
  EXPECT_FALSE(FitsInMemory(CellMemoryNeed(std::uint64_t{32} << 30), std::uint64_t{24} << 30))
      << "32 GiB of characters do not fit in 24 GiB";
}

// The estimate holds the cells of a load as the cell store keeps them.
TEST(LoadMemory, NeedCoversWhatTheCellStoreTakes) {
  struct Shape {
    const char* name;
    int lines;
    int length;  // of every line
    int emptyLinesAfter;
  } shapes[] = {
      {"dense", 100000, 100, 0},
      {"short lines", 300000, 2, 0},
      {"one long line", 1, 10000000, 0},
      {"sparse", 1, 100000, 1000000},
  };
  const std::uint64_t fixed = LoadMemoryNeed({});
  for (const auto& s : shapes)
    for (bool reserved : {true, false}) {  // as Read File loads, and row by row alone
      CellStore store;
      std::string line(static_cast<std::size_t>(s.length), 'c');
      if (reserved) store.ReserveForAppend(s.lines, std::uint64_t(s.lines) * s.length);
      for (int row = 1; row <= s.lines; ++row) store.SetRun(1, row, line);
      store.ReserveForAppend(0, 0);
      FileShape shape{static_cast<std::uint64_t>(s.lines + s.emptyLinesAfter),
                      static_cast<std::uint64_t>(s.lines) * s.length,
                      static_cast<std::uint64_t>(s.length)};
      EXPECT_GE(LoadMemoryNeed(shape) - fixed, store.MemoryUsage()) << s.name;
      EXPECT_LE(LoadMemoryNeed(shape) - fixed, 4 * store.MemoryUsage() + (32u << 20))
          << s.name << ": not wildly above it either";
    }
}

TEST(LoadMemory, FitsLeavesRoom) {
  EXPECT_TRUE(FitsInMemory(700, 800));
  EXPECT_FALSE(FitsInMemory(701, 800));
  EXPECT_FALSE(FitsInMemory(1, 0));
  EXPECT_TRUE(FitsInMemory(0, 0));
}

TEST(LoadMemory, AvailableMemoryHonoursTheAddressSpaceLimit) {
  auto plain = AvailableMemory();
  ASSERT_TRUE(plain.has_value()) << "Linux has /proc/meminfo";
  EXPECT_GT(*plain, 0u);

  // A limit of what is mapped now plus 256 MiB leaves about 256 MiB.
  std::uint64_t mapped = 0;
  {
    FILE* statm = fopen("/proc/self/statm", "r");
    ASSERT_NE(statm, nullptr);
    unsigned long long pages = 0;
    ASSERT_EQ(fscanf(statm, "%llu", &pages), 1);
    fclose(statm);
    mapped = pages * sysconf(_SC_PAGESIZE);
  }
  constexpr std::uint64_t room = 256ull << 20;
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
  if (*plain < 2 * room) GTEST_SKIP() << "too little memory for the check";
  rlimit tight = saved;
  tight.rlim_cur = mapped + room;
  ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
  auto limited = AvailableMemory();
  setrlimit(RLIMIT_AS, &saved);
  ASSERT_TRUE(limited.has_value());
  EXPECT_LE(*limited, room);
  EXPECT_GT(*limited, room - (64ull << 20));
}

}  // namespace
