// libFuzzer target: the clipboard buffer's text, its capacity and NUL checks
// and its division into lines, against a plain reference.
//
// Input: byte 0 picks the way the text goes in (bits 0-1) and a filler
// pattern (bits 2-4); the filler's length is byte 2, or with bit 5 of byte 0
// bytes 1-2 (big-endian, up to 65,535), so that a small input reaches the
// 65,536-character capacity and the 4,096-character line cut. Byte 3 is the
// length of a prior text taken from the front of the rest; what remains is
// the body. The text put in is the filler followed by the body.
//   way 0: paste into the cleared buffer (what Paste Selection does)
//   way 1: paste at the caret behind the prior text
//   way 2: paste over the prior text, all selected
//   way 3: append lines (what Copy Selection does): the filler, then the
//          body's pieces between LFs, each with AddLine
//
// CTest runs it briefly. To run it longer: make fuzz FUZZ_SECONDS=600, or
// from the fuzz build directory (build/fuzz)
//   mkdir -p my-corpus
//   tests/fuzz/bin/richeditbuffer_fuzz my-corpus ../../tests/fuzz/corpus/richeditbuffer_fuzz
// A failing input is written as crash-*; replay it with
//   tests/fuzz/bin/richeditbuffer_fuzz crash-<hash>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/core/base/exception.h"
#include "toolkit/core/shell/richeditbuffer.h"

namespace {

constexpr std::size_t kCapacity = 65536;
constexpr std::size_t kLineRead = 4096;

void Check(bool ok) {
  if (!ok) std::abort();
}

// The lines of a text: every CR LF, then every lone CR, made an LF; the text
// split at its LFs; an empty last piece is no line.
std::vector<std::string> PlainLines(const std::string& original) {
  std::string text;
  for (std::size_t at = 0;;) {
    std::size_t crlf = original.find("\r\n", at);
    text.append(original, at, crlf == std::string::npos ? crlf : crlf - at);
    if (crlf == std::string::npos) break;
    text += '\n';
    at = crlf + 2;
  }
  std::replace(text.begin(), text.end(), '\r', '\n');
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t lf; (lf = text.find('\n', start)) != std::string::npos; start = lf + 1)
    lines.push_back(text.substr(start, lf - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

void CheckLines(const RichEditBuffer& buffer) {
  std::vector<std::string> expected = PlainLines(buffer.Text());
  Check(buffer.LineCount() == int(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i)
    Check(buffer.Line(int(i)) == expected[i].substr(0, kLineRead));
}

std::string Filler(unsigned kind, std::size_t length) {
  static const char* const kPatterns[] = {"", "x", "\r\n", "\n", "\r", "ab\r\n", "\n\r", "y"};
  std::string_view pattern = kPatterns[kind % 8];
  if (pattern.empty()) return {};
  std::string filler(pattern);
  while (filler.size() < length) filler += filler;
  filler.resize(length);
  return filler;
}

bool Throws(RichEditBuffer& buffer, std::string_view text, bool append) {
  try {
    if (append)
      buffer.AddLine(text);
    else
      buffer.ReplaceSelection(text);
  } catch (const EOutOfResources&) {
    return true;
  }
  return false;
}

void Paste(unsigned way, const std::string& prior, const std::string& pasted) {
  RichEditBuffer buffer;
  buffer.AddLine("left from an earlier copy");
  Check(buffer.LineCount() == 1);
  buffer.Clear();
  Check(buffer.Size() == 0 && buffer.LineCount() == 0 && buffer.SelStart() == 0);
  if (way != 0) {
    Check(!Throws(buffer, prior, false));
    CheckLines(buffer);  // and the division is rebuilt after the paste below
    if (way == 2) buffer.SelectAll();
  }
  const std::size_t selStart = buffer.SelStart();
  const std::size_t selLength = buffer.SelLength();
  Check(selStart == prior.size() * (way == 1) && selLength == prior.size() * (way == 2));

  const bool nul = pasted.find('\0') != std::string::npos;
  const bool fits = prior.size() - selLength + pasted.size() <= kCapacity;
  Check(buffer.HoldsNul(pasted) == nul);
  Check(buffer.FitsInSelection(pasted) == fits);
  const bool thrown = Throws(buffer, pasted, false);
  Check(thrown == (nul || !fits));
  if (thrown) {
    Check(buffer.Text() == prior && buffer.SelStart() == selStart &&
          buffer.SelLength() == selLength);
  } else {
    Check(buffer.Text() == prior.substr(0, selStart) + pasted + prior.substr(selStart + selLength));
    Check(buffer.SelStart() == selStart + pasted.size() && buffer.SelLength() == 0);
  }
  Check(buffer.Size() <= kCapacity);
  CheckLines(buffer);
}

void Append(const std::string& filler, const std::string& body) {
  std::vector<std::string> lines{filler};
  std::size_t start = 0;
  for (;;) {
    std::size_t lf = body.find('\n', start);
    lines.push_back(body.substr(start, lf == std::string::npos ? lf : lf - start));
    if (lf == std::string::npos) break;
    start = lf + 1;
  }
  RichEditBuffer buffer;
  std::string expected;
  for (const std::string& line : lines) {
    // A line goes in only whole, with its CR LF, and never with a NUL; the
    // ones after a refused line are still tried, as the buffer allows.
    const bool ok =
        line.find('\0') == std::string::npos && expected.size() + line.size() + 2 <= kCapacity;
    Check(Throws(buffer, line, true) == !ok);
    if (ok) expected += line + "\r\n";
    Check(buffer.Text() == expected && buffer.SelStart() == expected.size() &&
          buffer.SelLength() == 0);
  }
  CheckLines(buffer);
  buffer.SelectAll();
  Check(buffer.SelectedText() == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static_assert(RichEditBuffer::Capacity == kCapacity && RichEditBuffer::MaxLineRead == kLineRead);
  if (size < 4) return 0;
  const unsigned way = data[0] & 3;
  const std::size_t fillerLength = (data[0] & 0x20) ? std::size_t(data[1]) << 8 | data[2] : data[2];
  const std::string filler = Filler((data[0] >> 2) & 7, fillerLength);
  std::string rest(reinterpret_cast<const char*>(data) + 4, size - 4);
  std::string prior = rest.substr(0, std::min<std::size_t>(data[3], rest.size()));
  std::replace(prior.begin(), prior.end(), '\0', '.');  // the prior text went in
  const std::string body = rest.substr(prior.size());
  if (way == 3)
    Append(filler, body);
  else
    Paste(way, way == 0 ? std::string() : prior, filler + body);
  return 0;
}
