#include "toolkit/core/access/cellname.h"

#include <string>

#include "toolkit/core/text/codepage.h"
#include "toolkit/core/text/utf8layout.h"
#include "toolkit/core/text/utf8sequence.h"

namespace {

// "line 2", or "lines 2 to 4" for a span of more than one.
std::string Span(const std::string& noun, int first, int last) {
  if (first == last) return noun + " " + std::to_string(first);
  return noun + "s " + std::to_string(first) + " to " + std::to_string(last);
}

constexpr const char* kControlNames[32] = {
    "null",
    "start of heading",
    "start of text",
    "end of text",
    "end of transmission",
    "enquiry",
    "acknowledge",
    "bell",
    "backspace",
    "tab",
    "line feed",
    "vertical tab",
    "form feed",
    "carriage return",
    "shift out",
    "shift in",
    "data link escape",
    "device control one",
    "device control two",
    "device control three",
    "device control four",
    "negative acknowledge",
    "synchronous idle",
    "end of transmission block",
    "cancel",
    "end of medium",
    "substitute",
    "escape",
    "file separator",
    "group separator",
    "record separator",
    "unit separator",
};

void AppendAscii(std::u16string& out, std::string_view s) {
  for (char c : s) out += char16_t(static_cast<unsigned char>(c));
}

}  // namespace

const char* ControlByteName(unsigned char byte) {
  if (byte < 0x20) return kControlNames[byte];
  if (byte == 0x7F) return "delete";
  return nullptr;
}

std::u16string CellName(std::string_view bytes,
                        const std::function<char16_t(unsigned char)>& charOf) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::u16string name;
  bool lastNamed = false;  // the last piece was a name, not a character
  for (unsigned char b : bytes) {
    std::string word;
    char16_t c = 0;
    if (const char* control = ControlByteName(b))
      word = control;
    else if ((c = charOf(b)) == UndefinedByteChar)
      word = std::string("byte 0x") + kHex[b >> 4] + kHex[b & 0xF];
    const bool named = !word.empty();
    if (!name.empty() && (named || lastNamed)) name += u' ';
    if (named)
      AppendAscii(name, word);
    else
      name += c;
    lastNamed = named;
  }
  return name;
}

namespace {

void AppendCode(std::u16string& out, char32_t c) {
  if (c >= 0x10000) {
    out += char16_t(0xD800 + ((c - 0x10000) >> 10));
    out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
  } else {
    out += char16_t(c);
  }
}

// "U+0301", "U+1F3FD".
std::string CodeNumber(char32_t c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string digits;
  for (char32_t v = c; v || digits.size() < 4; v >>= 4)
    digits.insert(digits.begin(), kHex[v & 0xF]);
  return "U+" + digits;
}

// The name of a character that shows nothing of its own, or nullptr.
const char* ZeroWidthName(char32_t c) {
  switch (c) {
    case 0xFEFF:
      return "byte order mark";
    case 0x200B:
      return "zero width space";
    case 0x200C:
      return "zero width non-joiner";
    case 0x200D:
      return "zero width joiner";
    case 0x2060:
      return "word joiner";
    case 0x200E:
      return "left-to-right mark";
    case 0x200F:
      return "right-to-left mark";
    case 0x2028:
      return "line separator";
    case 0x2029:
      return "paragraph separator";
    case 0xFE0E:
      return "text style selector";
    case 0xFE0F:
      return "emoji style selector";
    default:
      return nullptr;
  }
}

// The name of a cluster of width 0, which the grid shows as a placeholder.
std::u16string PlaceholderName(const Utf8Cluster& cluster) {
  const char32_t c = cluster.first;
  std::string name;
  if (const char* known = ZeroWidthName(c))
    name = known;
  else if (c < 0xA0)
    name = "control " + CodeNumber(c);
  else if (IsCombiningMark(c))
    name = "combining mark " + CodeNumber(c);
  else
    name = "character " + CodeNumber(c);
  std::u16string out;
  AppendAscii(out, name);
  return out;
}

}  // namespace

std::u16string Utf8CellName(std::string_view cell, std::string_view left,
                            const std::function<char16_t(unsigned char)>& charOf) {
  if (cell.empty()) {
    if (IsWideCharacter(left)) return u"part of " + Utf8CellName(left, {}, charOf);
    return {};
  }
  const Utf8Cluster cluster = Utf8ClusterOf(cell);
  if (cell.size() == 1 || cluster.length != cell.size() || !IsValidUtf8(cell))
    return CellName(cell, charOf);
  if (cluster.kind == Utf8Cluster::Placeholder) return PlaceholderName(cluster);
  std::u16string name;
  for (std::size_t at = 0; at < cell.size();) {
    const Utf8Sequence q = Utf8SequenceAt(cell, at);
    if (!q) {  // ASCII, the base of a cluster
      name += char16_t(static_cast<unsigned char>(cell[at]));
      ++at;
      continue;
    }
    AppendCode(name, q.code);
    at += std::size_t(q.length);
  }
  return name;
}

std::string RowDescription(int row) {
  return row == 0 ? "margin row" : "line " + std::to_string(row);
}

std::string ColumnDescription(int col) {
  return col == 0 ? "margin column" : "byte " + std::to_string(col);
}

std::string SelectionDescription(const TGridRect& block) {
  return "selected, " + Span("line", block.Top, block.Bottom) + ", " +
         Span("byte", block.Left, block.Right);
}
