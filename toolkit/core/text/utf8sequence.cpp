/*
 * Decodes, checks and writes UTF-8 with no state kept between calls. Utf8SequenceAt holds the
 * rules for multi-byte forms. Utf8SequenceCovering and IsValidUtf8 both rest on it, the one
 * finding the lead first, the other stepping over ASCII itself.
 */
#include "toolkit/core/text/utf8sequence.h"

Utf8Sequence Utf8SequenceAt(std::string_view bytes, std::size_t at) {
  if (at >= bytes.size()) return {};
  const unsigned char b = static_cast<unsigned char>(bytes[at]);
  int length;
  char32_t c;
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
    c = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    c = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    c = b & 0x07;
  } else {
    return {};  // ASCII, a continuation byte, C0, C1 or F5 to FF
  }
  // Checked before the loop reads on, so a sequence cut off by the end gives none.
  if (bytes.size() - at < std::size_t(length)) return {};
  for (int k = 1; k < length; ++k) {
    const unsigned char t = static_cast<unsigned char>(bytes[at + std::size_t(k)]);
    if ((t & 0xC0) != 0x80) return {};
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    c = (c << 6) | (t & 0x3F);
  }
  // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8
  // (C0 and C1, the overlong two-byte leads, never get here).
  if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
      (c >= 0xD800 && c <= 0xDFFF))
    return {};
  return {length, c};
}

Utf8Place Utf8SequenceCovering(std::string_view bytes, std::size_t at) {
  if (at >= bytes.size()) return {};
  for (std::size_t back = 0; back < 4 && back <= at; ++back) {
    const std::size_t lead = at - back;
    // A continuation byte: the lead lies further back.
    if ((static_cast<unsigned char>(bytes[lead]) & 0xC0) == 0x80) continue;
    const Utf8Sequence s = Utf8SequenceAt(bytes, lead);
    // The sequence must reach as far as at: in C3 A9 A9 the last byte finds C3 two back, but its
    // length of 2 ends before that byte.
    if (s && std::size_t(s.length) > back) return {s, lead};
    return {};
  }
  return {};
}

bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    const Utf8Sequence s = Utf8SequenceAt(bytes, i);
    if (!s) return false;
    i += std::size_t(s.length);
  }
  return true;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    // The lead takes the bits above the low six: U+00E9 gives C3, then A9.
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}
