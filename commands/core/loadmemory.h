// Whether a file load fits in memory: an estimate of what the grid will
// cost for a file of a given shape, made from the first reading pass before
// the grid grows, and the memory the system can still give this process.
// A load that does not fit is refused instead of ending in the system's
// out-of-memory killer. The limits of a control group are not looked at.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// What the first pass learns of a file.
struct FileShape {
  std::uint64_t lines = 0;
  std::uint64_t bytes = 0;    // characters of all lines, line ends not counted
  std::uint64_t longest = 0;  // characters of the longest line
};

// Bytes of memory a load of that shape takes: the cells (about one byte
// each, plus a little per row), the row and column sizes, the line being
// placed and the reading buffer. An upper bound, not an exact count.
std::uint64_t LoadMemoryNeed(const FileShape& shape);

// The least a load of a file of `fileBytes` bytes takes when every byte is a
// character: the cells alone, however the lines fall. Known from the file's
// size before anything is read.
std::uint64_t CellMemoryNeed(std::uint64_t fileBytes);

// MemAvailable of a /proc/meminfo text, in bytes.
std::optional<std::uint64_t> ParseMemAvailable(std::string_view meminfo);

// The memory this process may still take: the system's available memory,
// or less where the address-space limit (RLIMIT_AS) leaves less. Empty when
// nothing is known.
std::optional<std::uint64_t> AvailableMemory();

// Whether `need` bytes may be taken out of `available`, leaving an eighth of
// it for the rest of the program and the system.
bool FitsInMemory(std::uint64_t need, std::uint64_t available);
