#include "toolkit/core/access/cellname.h"

#include <string>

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

std::u16string Utf8CellName(std::string_view row, std::size_t at,
                            const std::function<char16_t(unsigned char)>& charOf) {
  if (at >= row.size()) return {};
  const Utf8Place place = Utf8SequenceCovering(row, at);
  if (!place.sequence) return CellName(row.substr(at, 1), charOf);
  const char32_t c = place.sequence.code;
  std::u16string name;
  if (c == ByteOrderMark) {
    AppendAscii(name, "byte order mark");
  } else if (c < 0xA0) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    AppendAscii(name, std::string("control U+00") + kHex[c >> 4] + kHex[c & 0xF]);
  } else if (c >= 0x10000) {
    name += char16_t(0xD800 + ((c - 0x10000) >> 10));
    name += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
  } else {
    name += char16_t(c);
  }
  return place.lead == at ? name : u"part of " + name;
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
