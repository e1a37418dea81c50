// libFuzzer target: the text file reader against a plain splitter.
//
// The first two input bytes choose the reader's buffer size and the size of
// the pieces its source hands out, so that line ends, CRs and Ctrl-Z fall
// on every buffer boundary and on every offset of the reader's 64-byte
// scan; the rest is the file. Each way of reading (ReadLine, SkipLine,
// ReadLines in pieces, TallyLines' counts) must give the plain splitter's
// lines.
//
// CTest runs it briefly on its seeds (corpus/textfilereader_fuzz). To run it
// longer: make fuzz FUZZ_SECONDS=600, or from the fuzz build directory (build/fuzz)
//   mkdir -p my-corpus
//   tests/fuzz/bin/textfilereader_fuzz my-corpus ../../tests/fuzz/corpus/textfilereader_fuzz
// (add -jobs=8 -workers=8 for several processes). A failing input is written
// as crash-*; replay it with tests/fuzz/bin/textfilereader_fuzz crash-<hash>.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/core/base/exception.h"
#include "toolkit/core/files/textfilereader.h"

namespace {

// The line rules, one byte at a time.
std::vector<std::string> PlainSplit(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  bool started = false;
  for (char b : bytes) {
    if (b == '\x1a') break;  // Ctrl-Z ends the text
    if (b == '\n') {         // LF ends the line
      lines.push_back(line);
      line.clear();
      started = false;
      continue;
    }
    started = true;            // any other byte, CR too, belongs to a line
    if (b != '\r') line += b;  // but a CR is never one of its characters
  }
  if (started) lines.push_back(line);
  return lines;
}

TextFileReader::ReadFunction PiecesOf(const std::string& bytes, std::size_t piece) {
  auto pos = std::make_shared<std::size_t>(0);
  return [&bytes, piece, pos](char* buffer, std::size_t capacity) -> long {
    std::size_t n = std::min({capacity, piece, bytes.size() - *pos});
    std::copy_n(bytes.data() + *pos, n, buffer);
    *pos += n;
    return static_cast<long>(n);
  };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::size_t bufferSize = 1 + data[0] % 160;
  std::size_t piece = 1 + data[1] % 32;
  std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  std::vector<std::string> expected = PlainSplit(bytes);
  std::size_t longest = 0;
  for (const auto& l : expected) longest = std::max(longest, l.size());

  TextFileReader reader(bufferSize);
  reader.OpenSource(PiecesOf(bytes, piece));
  std::vector<std::string> lines;
  while (!reader.Eof()) lines.emplace_back(reader.ReadLine(longest));
  if (lines != expected) std::abort();

  reader.OpenSource(PiecesOf(bytes, piece));
  std::size_t n = 0;
  while (!reader.Eof()) {
    if (n >= expected.size() || reader.SkipLine() != expected[n].size()) std::abort();
    ++n;
  }
  if (n != expected.size()) std::abort();

  // ReadLines: the same lines in pieces, none empty, none longer than the
  // buffer.
  struct Collect {
    std::size_t bufferSize;
    std::vector<std::string> lines;
    std::string current;
    void Piece(std::string_view p) {
      if (p.empty() || p.size() > bufferSize) std::abort();
      current += p;
    }
    void LineEnd() {
      lines.push_back(current);
      current.clear();
    }
  } collect{bufferSize, {}, {}};
  reader.OpenSource(PiecesOf(bytes, piece));
  reader.ReadLines(collect);
  if (collect.lines != expected || !collect.current.empty()) std::abort();
  if (!reader.Eof()) std::abort();

  // TallyLines: the same lines counted, their characters and the longest.
  std::uint64_t characters = 0;
  for (const auto& l : expected) characters += l.size();
  TextFileReader::LineTally tally;
  reader.OpenSource(PiecesOf(bytes, piece));
  reader.TallyLines(tally);
  if (tally.lines != expected.size() || tally.characters != characters ||
      tally.longest != longest || tally.current != 0)
    std::abort();

  if (longest > 0) {  // a limit one below the longest line is exceeded
    reader.OpenSource(PiecesOf(bytes, piece));
    bool thrown = false;
    try {
      while (!reader.Eof()) reader.ReadLine(longest - 1);
    } catch (const EInOutError&) {
      thrown = true;
    }
    if (!thrown) std::abort();
  }
  return 0;
}
