#include "toolkit/core/access/cellname.h"

#include <string>

namespace {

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

std::string RowDescription(int row) {
  return row == 0 ? "margin row" : "line " + std::to_string(row);
}

std::string ColumnDescription(int col) {
  return col == 0 ? "margin column" : "byte " + std::to_string(col);
}
