/*
 * Builds the texts of a status line: where the current cell is, what character it holds, how large
 * a block is, and a file's name with its line count. The functions keep no state between calls;
 * they read the grid or cell store they are given and return a new string. Character text takes
 * one of two paths, decoding UTF-8 sequences or mapping byte by byte through a code page, and both
 * end in the same code point notation. Byte positions and block sizes rest on the same count of
 * stored bytes.
 */
#include "presentation/core/statustext.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "toolkit/core/access/cellname.h"
#include "toolkit/core/text/codepage.h"
#include "toolkit/core/text/utf8layout.h"
#include "toolkit/core/text/utf8sequence.h"

namespace {

// Limits only the code points listed after the characters; the characters themselves are all
// written.
constexpr std::size_t kMostCodePoints = 4;

std::string CodePoint(char32_t c) {
  char buffer[16];
  // Pads to at least four digits: 0x41 gives U+0041, 0x1F600 gives U+1F600. Even eight digits fit
  // the buffer.
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
  return buffer;
}

std::string HexByte(unsigned char b) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "0x%02X", b);
  return buffer;
}

// A character as the status line writes it: a control named, a space as
// "space", any other as itself.
std::string Shown(char32_t c) {
  if (c < 0x80) {
    if (const char* name = ControlByteName(static_cast<unsigned char>(c))) return name;
    if (c == ' ') return "space";
  } else if (c < 0xA0) {
    // U+0080 to U+009F are the C1 controls, which have no glyph to show.
    return "control";
  }
  std::string s;
  AppendUtf8(s, c);
  return s;
}

std::string WithCodePoint(char32_t c) {
  return Shown(c) + " " + CodePoint(c);
}

// The characters of a cell of several bytes in the UTF-8 script; its bytes
// in hex when they are not all UTF-8.
std::string Utf8CellText(std::string_view bytes) {
  // Decoded in full before any text is built, so one malformed byte turns the whole cell to hex:
  // 41 FF gives "bytes 0x41 0xFF".
  std::vector<char32_t> codes;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      codes.push_back(b);
      ++i;
      continue;
    }
    const Utf8Sequence s = Utf8SequenceAt(bytes, i);
    if (!s) {
      std::string hex = "bytes";
      for (unsigned char x : bytes) hex.append(" ").append(HexByte(x));
      return hex;
    }
    codes.push_back(s.code);
    i += static_cast<std::size_t>(s.length);
  }
  std::string text;
  for (char32_t c : codes) AppendUtf8(text, c);
  for (std::size_t i = 0; i < codes.size() && i < kMostCodePoints; ++i)
    text.append(" ").append(CodePoint(codes[i]));
  if (codes.size() > kMostCodePoints) text += " …";
  return text;
}

// The bytes of the cells in columns [1, col) of a row, where a line's
// bytes begin.
std::uint64_t BytesBefore(const CellStore& cells, int col, int row) {
  // Column 1 has nothing before it, and the block below would end left of its start.
  if (col <= 1) return 0;
  return BlockBytes(cells, TGridRect{1, row, col - 1, row});
}

}  // namespace

std::string GroupedCount(std::uint64_t n) {
  std::string digits = std::to_string(n);
  std::string out;
  // The first group takes the odd digits, or three when none are left over, so no comma leads:
  // 1234567 splits into 1, 234 and 567.
  const std::size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
  out = digits.substr(0, lead);
  for (std::size_t i = lead; i < digits.size(); i += 3) out.append(",").append(digits, i, 3);
  return out;
}

std::string PositionText(const GridModel& grid, std::optional<std::uint64_t> fileLines,
                         bool characterCells) {
  const int col = grid.Col(), row = grid.Row();
  std::string text = row == 0 ? "Margin row" : std::string("Line ").append(std::to_string(row));
  if (row > 0 && fileLines && static_cast<std::uint64_t>(row) > *fileLines)
    text += " (after the last line)";
  if (col == 0) return text + ", margin column";
  if (!characterCells) return text + ", Byte " + std::to_string(col);
  // With a two-byte character in column 1 and a one-byte one in column 2, column 3 starts at byte
  // 4.
  return text + ", Byte " + std::to_string(BytesBefore(grid.Cells(), col, row) + 1) + ", Column " +
         std::to_string(col);
}

std::string CharacterText(const GridModel& grid, int codePage) {
  const CellStore& cells = grid.Cells();
  const int col = grid.Col(), row = grid.Row();
  const std::string bytes = cells.Get(col, row);
  if (bytes.empty()) {
    // In the UTF-8 script it may be the second column of the wide character
    // left of it.
    if (codePage == Utf8CodePage && col > 0) {
      const std::string left = cells.Get(col - 1, row);
      if (IsWideCharacter(left)) return std::string("part of ").append(Utf8CellText(left));
    }
    return "empty";
  }
  if (codePage == Utf8CodePage) {
    if (bytes.size() > 1) return Utf8CellText(bytes);
    const auto b = static_cast<unsigned char>(bytes[0]);
    // A lone byte from 0x80 up is no complete UTF-8 sequence, so it has no code point to show.
    return b < 0x80 ? WithCodePoint(b) : std::string("byte ").append(HexByte(b));
  }
  // A code page: each byte is one character, or undefined.
  auto codeOf = [codePage](unsigned char b) -> char32_t {
    const char16_t c = ByteToUnicode(b, codePage);
    // A zero result means undefined except for byte 0, which really is U+0000.
    return c == 0 && b != 0 ? char32_t{UndefinedByteChar} : char32_t{c};
  };
  if (bytes.size() == 1) {
    const auto b = static_cast<unsigned char>(bytes[0]);
    return codeOf(b) == UndefinedByteChar ? std::string("byte ").append(HexByte(b))
                                          : WithCodePoint(codeOf(b));
  }
  std::string text;
  for (unsigned char b : bytes) AppendUtf8(text, codeOf(b));
  for (std::size_t i = 0; i < bytes.size() && i < kMostCodePoints; ++i)
    text.append(" ").append(CodePoint(codeOf(static_cast<unsigned char>(bytes[i]))));
  if (bytes.size() > kMostCodePoints) text += " …";
  return text;
}

std::uint64_t BlockBytes(const CellStore& cells, const TGridRect& block) {
  // Both ends of the block are included; a block whose Bottom is above its Top counts 0.
  std::uint64_t bytes = 0;
  for (int row = block.Top; row <= block.Bottom; ++row)
    cells.ForEachCellPiece(row, block.Left, block.Right,
                           [&](int, std::string_view s, bool) { bytes += s.size(); });
  return bytes;
}

std::string BlockSizeText(const TGridRect& block, std::optional<std::uint64_t> bytes) {
  const std::uint64_t rows = static_cast<std::uint64_t>(block.Bottom - block.Top) + 1;
  const std::uint64_t cols = static_cast<std::uint64_t>(block.Right - block.Left) + 1;
  // A single cell is no block worth describing and gives an empty string.
  if (rows == 1 && cols == 1) return {};
  std::string text = GroupedCount(rows) + " × " + GroupedCount(cols) + " cells";
  if (bytes) text += ", " + GroupedCount(*bytes) + (*bytes == 1 ? " byte" : " bytes");
  return text;
}

std::string FileText(const std::string& path, std::uint64_t lines) {
  const std::size_t slash = path.find_last_of('/');
  // Without a slash the whole path is the name.
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name + ", " + GroupedCount(lines) + (lines == 1 ? " line" : " lines");
}
