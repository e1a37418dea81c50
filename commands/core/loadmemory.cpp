#include "commands/core/loadmemory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace {

// What a load takes, with room to spare (measured on the cell store of
// toolkit/core/grid/cellstore.h, which appends a load's rows to one block of
// memory taken after the first pass): a cell a byte, and an eighth more
// where rows grow a vector of their own; a row its two- or four-byte end
// offset, its share of its block of 256 rows and its height; the block's
// rounding to whole huge pages. Lines go into the store in pieces, so no
// line is held twice. The unit test holds the store to this.
constexpr std::uint64_t BytesPerCellTimes8 = 9;
constexpr std::uint64_t BytesPerRow = 8;
constexpr std::uint64_t BytesPerColumn = 4;
constexpr std::uint64_t FixedBytes = 6 << 20;  // reading buffer, extents, spans, rounding

std::optional<std::uint64_t> ReadFile(const char* path, std::string& text) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return text.size();
}

// Bytes of address space this process has mapped now.
std::optional<std::uint64_t> MappedBytes() {
  std::string statm;
  if (!ReadFile("/proc/self/statm", statm)) return std::nullopt;
  std::uint64_t pages = 0;
  auto r = std::from_chars(statm.data(), statm.data() + statm.size(), pages);
  if (r.ec != std::errc()) return std::nullopt;
  return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

std::uint64_t LoadMemoryNeed(const FileShape& shape) {
  constexpr std::uint64_t Huge = std::uint64_t{1} << 50;  // beyond any memory
  if (shape.lines > Huge || shape.bytes > Huge || shape.longest > Huge)
    return std::numeric_limits<std::uint64_t>::max();
  std::uint64_t rows = shape.lines + 2;
  std::uint64_t cols = shape.longest + 2;
  return shape.bytes * BytesPerCellTimes8 / 8 + rows * BytesPerRow + cols * BytesPerColumn +
         FixedBytes;
}

std::uint64_t CellMemoryNeed(std::uint64_t fileBytes) {
  if (fileBytes > std::uint64_t{1} << 50) return std::numeric_limits<std::uint64_t>::max();
  return fileBytes * BytesPerCellTimes8 / 8 + FixedBytes;
}

std::optional<std::uint64_t> ParseMemAvailable(std::string_view meminfo) {
  constexpr std::string_view key = "MemAvailable:";
  std::size_t at = 0;
  while ((at = meminfo.find(key, at)) != std::string_view::npos) {
    if (at == 0 || meminfo[at - 1] == '\n') break;
    at += key.size();
  }
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = meminfo.substr(at + key.size());
  std::size_t digits = rest.find_first_not_of(' ');
  if (digits == std::string_view::npos) return std::nullopt;
  rest = rest.substr(digits);
  std::uint64_t kilobytes = 0;
  auto r = std::from_chars(rest.data(), rest.data() + rest.size(), kilobytes);
  if (r.ec != std::errc()) return std::nullopt;
  std::string_view unit = std::string_view(r.ptr, rest.data() + rest.size() - r.ptr);
  if (unit.substr(0, 3) != " kB") return std::nullopt;
  return kilobytes * 1024;
}

std::optional<std::uint64_t> AvailableMemory() {
  std::optional<std::uint64_t> available;
  std::string meminfo;
  if (ReadFile("/proc/meminfo", meminfo)) available = ParseMemAvailable(meminfo);

  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    std::uint64_t mapped = MappedBytes().value_or(0);
    std::uint64_t room = limit.rlim_cur > mapped ? limit.rlim_cur - mapped : 0;
    if (!available || room < *available) available = room;
  }
  return available;
}

bool FitsInMemory(std::uint64_t need, std::uint64_t available) {
  return need <= available - available / 8;
}
