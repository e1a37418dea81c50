/*
 * Turns the bytes of a grid cell, the cell's place or a selected block into the words a screen
 * reader speaks. Both text paths first build a list of pieces, one per byte or per decoded UTF-8
 * character, each with a name or just its character, and AppendPieces then joins them into UTF-16.
 * CharacterName decides whether a character gets a name, asking ICU for categories and names
 * beyond ASCII. Nothing is kept between calls, so the functions may be called in any order.
 */
#include "toolkit/core/access/cellname.h"

#include <unicode/uchar.h>

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/core/text/utf8layout.h"
#include "toolkit/core/text/utf8sequence.h"

namespace {

// "line 2", or "lines 2 to 4" for a span of more than one.
std::string Span(const std::string& noun, int first, int last) {
  // The plural is made by adding an "s", so the noun must be one that allows it.
  if (first == last) return noun + " " + std::to_string(first);
  return noun + "s " + std::to_string(first) + " to " + std::to_string(last);
}

// What a column counts: "byte", or "column" where a cell is a character.
std::string UnitNoun(ColumnUnit unit) {
  return unit == ColumnUnit::Character ? "column" : "byte";
}

// Indexed by the byte's own value, so the order is fixed. A dropped entry would shift the names
// after it and leave a null pointer at the end, which ControlByteName's callers take as "not a
// control byte".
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
  // Going through unsigned char keeps a byte above 0x7F from being sign-extended to 0xFFxx where
  // char is signed.
  for (char c : s) out += char16_t(static_cast<unsigned char>(c));
}

void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += char16_t(c);
    return;
  }
  // Beyond the BMP a character takes a surrogate pair: U+1F600 leaves 0xF600, whose upper bits
  // 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
  out += char16_t(0xD800 + ((c - 0x10000) >> 10));
  out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
}

// "U+0301", at least four hex digits.
std::string CodePoint(char32_t c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string digits;
  // Digits come from the low end and go in at the front, until the value is used up and there are
  // at least four; 0 gives "0000".
  for (; c != 0 || digits.size() < 4; c >>= 4) digits.insert(digits.begin(), kHex[c & 0xF]);
  return "U+" + digits;
}

// The character's Unicode name in lower case ("combining acute accent"), or
// empty when ICU has none.
std::string UnicodeName(char32_t c) {
  char buffer[128];
  UErrorCode error = U_ZERO_ERROR;
  const int32_t length = u_charName(UChar32(c), U_UNICODE_CHAR_NAME, buffer, sizeof buffer, &error);
  // A name that exactly fills the buffer is only a warning to ICU, not a failure, so the length is
  // tested as well.
  if (U_FAILURE(error) || length <= 0 || length >= int32_t(sizeof buffer)) return {};
  std::string name(buffer, std::size_t(length));
  for (char& ch : name)
    if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
  return name;
}

// CharacterName and Utf8TextName share this test, so the marks that the first names are the same
// ones the second turns back into characters after a base.
bool IsMark(char32_t c) {
  const int8_t type = u_charType(UChar32(c));
  return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK;
}

// A piece of a name: a word for a named character, else the character.
struct Piece {
  std::string word;
  char32_t c = 0;
};

void AppendPieces(std::u16string& name, const std::vector<Piece>& pieces) {
  bool lastNamed = false;  // the last piece was a name, not a character
  for (const Piece& p : pieces) {
    const bool named = !p.word.empty();
    // A space goes in where either neighbour is a name; two plain characters stay joined, so "a",
    // "b", tab gives "ab tab".
    if (!name.empty() && (named || lastNamed)) name += u' ';
    if (named)
      AppendAscii(name, p.word);
    else
      AppendUtf16(name, p.c);
    lastNamed = named;
  }
}

Piece ByteMappedPiece(unsigned char b, const std::function<char16_t(unsigned char)>& charOf) {
  static constexpr char kHex[] = "0123456789abcdef";
  // Pieces made of a word alone leave c at 0, which is no mark or joiner, so Utf8TextName never
  // clears their word.
  if (const char* control = ControlByteName(b)) return {control};
  const char16_t c = charOf(b);
  if (c == UndefinedByteChar) return {std::string("byte 0x") + kHex[b >> 4] + kHex[b & 0xF]};
  return {CharacterName(c), c};
}

}  // namespace

const char* ControlByteName(unsigned char byte) {
  if (byte < 0x20) return kControlNames[byte];
  if (byte == 0x7F) return "delete";
  return nullptr;
}

std::string CharacterName(char32_t c) {
  if (c == U' ') return "space";
  if (c < 0x80) {
    const char* control = ControlByteName(static_cast<unsigned char>(c));
    return control ? control : "";
  }
  if (c < 0xA0) return "control " + CodePoint(c);
  // Tested ahead of the switch, where ICU counts it as a format character and would give its
  // formal name instead.
  if (c == 0xFEFF) return "byte order mark";
  if (IsMark(c)) {
    const std::string name = UnicodeName(c);
    return name.empty() ? "combining mark " + CodePoint(c) : name;
  }
  switch (u_charType(UChar32(c))) {
    case U_FORMAT_CHAR:
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR: {
      const std::string name = UnicodeName(c);
      return name.empty() ? CodePoint(c) : name;
    }
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_SURROGATE:
      return CodePoint(c);
    default:
      // Characters that show nothing though ICU counts them as letters or
      // others: the Hangul fillers and the like.
      if (u_hasBinaryProperty(UChar32(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) {
        const std::string name = UnicodeName(c);
        return name.empty() ? CodePoint(c) : name;
      }
      return {};
  }
}

std::u16string CellName(std::string_view bytes,
                        const std::function<char16_t(unsigned char)>& charOf) {
  std::vector<Piece> pieces;
  pieces.reserve(bytes.size());
  for (unsigned char b : bytes) pieces.push_back(ByteMappedPiece(b, charOf));
  std::u16string name;
  AppendPieces(name, pieces);
  return name;
}

// Names every piece first, then takes the names back from marks and joiners if the first piece is
// a plain character. For "e" and U+0301 the mark loses its word and both are joined without a
// space; with the mark first, the front piece has a word and all names stay.
std::u16string Utf8TextName(std::string_view bytes,
                            const std::function<char16_t(unsigned char)>& charOf) {
  std::vector<Piece> pieces;
  for (std::size_t i = 0; i < bytes.size();) {
    const Utf8Sequence seq = Utf8SequenceAt(bytes, i);
    if (!seq) {
      // Moving on by one byte lets decoding pick up again at the very next byte.
      const auto b = static_cast<unsigned char>(bytes[i++]);
      // ASCII is itself in UTF-8; any other lone byte shows as the code page
      // shows it.
      pieces.push_back(b < 0x80 ? Piece{CharacterName(b), b} : ByteMappedPiece(b, charOf));
      continue;
    }
    pieces.push_back({CharacterName(seq.code), seq.code});
    i += std::size_t(seq.length);
  }
  // A base with its marks (and the joiners of a joined sequence) is voiced
  // together: they stay characters.
  if (!pieces.empty() && pieces.front().word.empty())
    for (Piece& p : pieces)
      if (IsMark(p.c) || p.c == 0x200C || p.c == 0x200D) p.word.clear();
  std::u16string name;
  AppendPieces(name, pieces);
  return name;
}

std::u16string Utf8CellName(std::string_view cell, std::string_view left,
                            const std::function<char16_t(unsigned char)>& charOf) {
  if (!cell.empty()) return Utf8TextName(cell, charOf);
  if (IsWideCharacter(left)) return u"part of " + Utf8TextName(left, charOf);
  return {};
}

std::string EmptyCellName(int col, int row, int cols, int rows, ColumnUnit unit) {
  if (row == 0) return "margin row, line 0";
  if (row == rows - 1) return "after the last line";
  if (col == 0) return std::string("margin column, ") + UnitNoun(unit) + " 0";
  if (col == cols - 1) return "after the longest line";
  return "blank";
}

std::string RowDescription(int row) {
  return row == 0 ? "margin row" : "line " + std::to_string(row);
}

std::string ColumnDescription(int col, ColumnUnit unit) {
  return col == 0 ? "margin column" : UnitNoun(unit) + (" " + std::to_string(col));
}

std::string SelectionDescription(const TGridRect& block, ColumnUnit unit) {
  return "selected, " + Span("line", block.Top, block.Bottom) + ", " +
         Span(UnitNoun(unit), block.Left, block.Right);
}
