// UTF-8 in a row of one-byte cells. Bytes are never decoded when they are
// stored; in the UTF-8 script the painter, the copy and the screen reader
// ask which adjacent cells make one character. A character is a valid
// sequence of RFC 3629 of 2 to 4 bytes (no overlong form, no surrogate,
// nothing above U+10FFFF); every other byte stands for itself.
//
// Valid sequences never overlap (a lead is never a continuation byte), so a
// row can be read from any byte on: what covers a byte is found by looking
// back at most three bytes for a lead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct Utf8Sequence {
  int length = 0;     // 2 to 4; 0 when no sequence
  char32_t code = 0;  // the character
  explicit operator bool() const { return length != 0; }
};

// The valid multi-byte sequence that begins at bytes[at] and lies wholly in
// bytes; none when bytes[at] is ASCII, a continuation byte, no lead, or the
// sequence is invalid or runs past the end.
Utf8Sequence Utf8SequenceAt(std::string_view bytes, std::size_t at);

// The sequence that covers bytes[at] (as its lead or one of its
// continuation bytes), and where its lead is.
struct Utf8Place {
  Utf8Sequence sequence;  // none when bytes[at] stands for itself
  std::size_t lead = 0;   // index of the lead in bytes
};
Utf8Place Utf8SequenceCovering(std::string_view bytes, std::size_t at);

// Which shown cells make one character: the one rule of the painter, the
// copy's plain text and the cell names. `run` holds adjacent one-byte cells
// of a row (an empty cell or one of more bytes ends a run), its first at
// column `col`. The cells from column `colCount` on are not shown and make
// nothing with those before them: the part of the run returned ends there.
// In it a character is a valid sequence (Utf8SequenceAt,
// Utf8SequenceCovering); every other cell stands for itself.
std::string_view ShownCells(std::string_view run, std::int64_t col, std::int64_t colCount);

// U+FEFF, the byte order mark: a character with no ink, which the grid shows
// as a placeholder and a screen reader names.
inline constexpr char32_t ByteOrderMark = 0xFEFF;

// Appends the UTF-8 form of a character (U+0000 to U+10FFFF).
void AppendUtf8(std::string& out, char32_t c);
