// libFuzzer target: the load engine (BuildGridFromFile) against the load's
// rules taken one byte at a time: the lines by the line rules, each byte in
// its cell, and the running-maximum sizes set character by character, as the
// step-by-step description of Read File sets them.
//
// The first four input bytes choose the reader's read sizes in each pass
// (the two passes cut the file apart differently, as short reads do), the
// extents of the bytes, and the first pass's chunks (their size, from one
// byte on, and threads; or none: a pass in order); the rest is the file.
// Both passes read it without a lease, so their texts are compared by their
// hash, taken by chunks: the load must succeed and give exactly the
// reference's counts, cells and sizes. Where the chunks hold lines enough
// (a file of more than 256 lines), the second pass goes in parts on those
// threads. With the top bit of the third byte set, the file is laid out in
// the UTF-8 layout instead, and the load in chunks and parts must give
// exactly what one thread gives.
//
// CTest runs it briefly on its seeds (corpus/fileload_fuzz); see
// textfilereader_fuzz.cpp for longer runs.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "commands/core/fileload.h"
#include "tests/support/memorysource.h"
#include "toolkit/core/files/textfilereader.h"
#include "toolkit/core/grid/gridcontent.h"
#include "toolkit/core/text/textextent.h"

namespace {

// The line rules, one byte at a time.
std::vector<std::string> PlainSplit(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  bool started = false;
  for (char b : bytes) {
    if (b == '\x1a') break;
    if (b == '\n') {
      lines.push_back(line);
      line.clear();
      started = false;
      continue;
    }
    started = true;
    if (b != '\r') line += b;
  }
  if (started) lines.push_back(line);
  return lines;
}

// Each pass reads the file in pieces of its own size, from a source that
// reads at any offset too (for the chunks of the first pass).
FileOpener Pieces(const std::string& bytes, std::size_t first, std::size_t second) {
  auto sources = std::make_shared<std::vector<std::unique_ptr<MemorySource>>>();
  return [&bytes, first, second, sources](TextFileReader& reader, const std::string&) {
    const std::size_t piece = sources->empty() ? first : second;
    sources->push_back(std::make_unique<MemorySource>(bytes, piece));
    reader.OpenSource(*sources->back());
  };
}

// Sizes as the spans give them, -1 where none is given.
std::vector<int> Sized(const std::vector<SizeSpan>& spans, int count) {
  std::vector<int> sizes(static_cast<std::size_t>(count), -1);
  for (const SizeSpan& s : spans) {
    if (s.from < 0 || s.to > count || s.from >= s.to) std::abort();
    for (int i = s.from; i < s.to; ++i) sizes[static_cast<std::size_t>(i)] = s.size;
  }
  return sizes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::size_t first = 1 + data[0] % 97, second = 1 + data[1] % 97;
  const int spread = 1 + data[2] % 5;
  const std::string bytes(reinterpret_cast<const char*>(data) + 4, size - 4);

  LoadSettings settings;
  for (int b = 0; b < 256; ++b)
    settings.extents.byte[static_cast<std::size_t>(b)] = {1 + (b * 7) % (spread * 3 + 1),
                                                          10 + (b * 5) % spread};
  settings.open = Pieces(bytes, first, second);
  settings.threads = data[3] >= 240 ? 1 : 2 + data[3] % 3;
  settings.chunkBytes = 1 + (data[3] / 3) % 64;
  settings.availableMemory = nullptr;
  GridContent content;
  if (data[2] & 0x80) {
    settings.utf8Layout = true;
    settings.measure = [](std::string_view s) {
      return TSize{static_cast<int>(s.size() * 3 + static_cast<unsigned char>(s[0]) % 5),
                   10 + static_cast<int>(s.size())};
    };
    settings.helperMeasures.assign(static_cast<std::size_t>(settings.threads), settings.measure);
    BuildGridFromFile(content, "(fuzz)", settings);
    GridContent one;
    settings.open = Pieces(bytes, first, second);
    settings.threads = 1;
    BuildGridFromFile(one, "(fuzz)", settings);
    if (content.rowCount != one.rowCount || content.colCount != one.colCount ||
        content.colWidths != one.colWidths || content.rowHeights != one.rowHeights ||
        content.characterCells != one.characterCells)
      std::abort();
    for (int r = 0; r < one.rowCount; ++r)
      for (int c = 0; c < one.colCount; ++c)
        if (content.cells.Get(c, r) != one.cells.Get(c, r)) std::abort();
    return 0;
  }
  BuildGridFromFile(content, "(fuzz)", settings);

  const std::vector<std::string> lines = PlainSplit(bytes);
  std::size_t longest = 0;
  for (const auto& l : lines) longest = std::max(longest, l.size());
  const int rows = static_cast<int>(lines.size()) + 2, cols = static_cast<int>(longest) + 2;
  if (content.rowCount != rows || content.colCount != cols) std::abort();

  std::vector<int> widths(static_cast<std::size_t>(cols), -1);
  std::vector<int> heights(static_cast<std::size_t>(rows), -1);
  int maxWidth = 0, maxHeight = 0;
  for (int r = 0; r < rows; ++r) {
    const std::string* line =
        r >= 1 && r <= int(lines.size()) ? &lines[std::size_t(r - 1)] : nullptr;
    for (int c = 0; c < cols; ++c) {
      std::string want;
      if (line && c >= 1 && c <= int(line->size())) want = line->substr(std::size_t(c - 1), 1);
      if (content.cells.Get(c, r) != want) std::abort();
    }
    if (!line) continue;
    for (std::size_t k = 0; k < line->size(); ++k) {
      const TSize extent = settings.extents.byte[static_cast<unsigned char>((*line)[k])];
      maxWidth = std::max(maxWidth, extent.cx);
      maxHeight = std::max(maxHeight, extent.cy);
      widths[k + 1] = maxWidth + CellTextOffset;
      heights[std::size_t(r)] = maxHeight + CellTextOffset;
    }
  }
  if (Sized(content.colWidths, cols) != widths) std::abort();
  if (Sized(content.rowHeights, rows) != heights) std::abort();
  return 0;
}
