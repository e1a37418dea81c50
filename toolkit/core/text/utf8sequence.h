// UTF-8 sequences in a string of bytes: the characters of a cell's bytes, as
// the painter and the screen reader decode them (which cells a character
// takes is the layout's, toolkit/core/text/utf8layout.h). A character is a
// valid sequence of RFC 3629 of 2 to 4 bytes (no overlong form, no
// surrogate, nothing above U+10FFFF); every other byte stands for itself.
//
// Valid sequences never overlap (a lead is never a continuation byte), so a
// row can be read from any byte on: what covers a byte is found by looking
// back at most three bytes for a lead.
#pragma once

#include <cstddef>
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

// Whether all of `bytes` is valid UTF-8: ASCII and valid sequences only.
bool IsValidUtf8(std::string_view bytes);

// Appends the UTF-8 form of a character (U+0000 to U+10FFFF).
void AppendUtf8(std::string& out, char32_t c);
