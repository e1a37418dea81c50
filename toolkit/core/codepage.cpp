/*
 * Decodes bytes through a Windows-1252 table and checks strings for UTF-8. DisplayChar and
 * PlainTextOfBytes both use Windows1252ToUnicode and turn its 0 for an undefined byte into U+FFFD.
 * PlainTextOfBytes checks the whole input first, so one bad sequence sends every byte through the
 * table.
 */
#include "toolkit/core/codepage.h"

namespace {

// 0x80 to 0x9F; 0 where Windows-1252 defines nothing.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Covers values up to U+FFFF, enough for the char16_t results passed here: 0x20AC becomes E2 82
// AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

}  // namespace

char16_t Windows1252ToUnicode(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80];
  return byte;
}

char16_t DisplayChar(unsigned char byte) {
  if (byte < 0x20) return char16_t(0x2400 + byte);
  if (byte == 0x7F) return 0x2421;
  char16_t c = Windows1252ToUnicode(byte);
  return c ? c : char16_t(0xFFFD);
}

bool IsValidUtf8(std::string_view bytes) {
  std::size_t i = 0, n = bytes.size();
  while (i < n) {
    unsigned char b = bytes[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    int extra;
    char32_t c;
    // C0 and C1 could only begin overlong forms; refusing them here is why the range check below
    // has no two-byte case.
    if (b >= 0xC2 && b <= 0xDF) {
      extra = 1;
      c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2;
      c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3;
      c = b & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end fails: E2 82 leaves 2 bytes where extra is 2.
    if (n - i <= std::size_t(extra)) return false;
    for (int k = 1; k <= extra; ++k) {
      unsigned char t = bytes[i + k];
      if ((t & 0xC0) != 0x80) return false;
      c = (c << 6) | (t & 0x3F);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8.
    if ((extra == 2 && c < 0x800) || (extra == 3 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF))
      return false;
    i += extra + 1;
  }
  return true;
}

std::string PlainTextOfBytes(std::string_view bytes) {
  if (IsValidUtf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    char16_t c = Windows1252ToUnicode(b);
    // The range test keeps a real NUL byte, which also decodes to 0, from becoming U+FFFD.
    AppendUtf8(out, b >= 0x80 && b < 0xA0 && c == 0 ? char32_t(0xFFFD) : char32_t(c));
  }
  return out;
}
