/*
 * Checks that bytes forming valid UTF-8 come back unchanged, and that a single invalid sequence
 * makes the whole text decode byte by byte as Windows-1252. A table fixes the edge cases, then a
 * sweep covers the upper 128 bytes.
 */
#include "toolkit/core/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PlainCase {
  const char* name;
  // Filled from a literal without a length, so a case holding a NUL byte would end there.
  std::string bytes;
  std::string plain;  // UTF-8
};

TEST(PlainTextOfBytes, ValidUtf8PassesElseEachByteIsWindows1252) {
  const PlainCase cases[] = {
      {"empty", "", ""},
      {"ASCII with CR LF", "ab c\r\n", "ab c\r\n"},
      {"valid UTF-8 stays as it is", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\r\n",
       "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\r\n"},
      {"Latin-1 byte", "caf\xe9\r\n", "caf\xc3\xa9\r\n"},
      {"0x80 0x9F as Windows-1252", "\x80\x8a\x99\x9f", "\xe2\x82\xac\xc5\xa0\xe2\x84\xa2\xc5\xb8"},
      {"undefined 0x81 0x8D 0x8F 0x90 0x9D", "\x81\x8d\x8f\x90\x9d",
       "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
      {"0xA0 and 0xFF", "\xa0\xff", "\xc2\xa0\xc3\xbf"},
      {"one bad byte makes the whole text Windows-1252", "\xc3\xa9\xff",
       "\xc3\x83\xc2\xa9\xc3\xbf"},
      {"truncated sequence at the end", "a\xe2\x82", "a\xc3\xa2\xe2\x80\x9a"},
      {"overlong form", "\xc0\xaf", "\xc3\x80\xc2\xaf"},
      {"surrogate", "\xed\xa0\x80", "\xc3\xad\xc2\xa0\xe2\x82\xac"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\xc3\xb4\xef\xbf\xbd\xe2\x82\xac\xe2\x82\xac"},
      {"control bytes pass", "\t\x01\x7f", "\t\x01\x7f"},
  };
  for (const PlainCase& c : cases) EXPECT_EQ(PlainTextOfBytes(c.bytes), c.plain) << c.name;
}

TEST(PlainTextOfBytes, EveryHighByteDecodesToOneCharacter) {
  std::string all;
  // The leading 0x80 is a continuation byte with no lead, which forces the Windows-1252 path.
  for (int b = 0x80; b <= 0xFF; ++b) all += char(b);
  std::string plain = PlainTextOfBytes(all);
  ASSERT_TRUE(IsValidUtf8(plain));
  // Each of the 128 bytes becomes exactly one character: count the UTF-8 lead bytes.
  int characters = 0;
  // The euro sign, E2 82 AC, counts once: E2 masks to C0, the other two to 80.
  for (unsigned char c : plain)
    if ((c & 0xC0) != 0x80) ++characters;
  EXPECT_EQ(characters, 128);
  for (int b = 0x80; b <= 0xFF; ++b) {
    char16_t u = Windows1252ToUnicode((unsigned char)b);
    // Below 0xA0 the code point can differ from the byte, as 0x80 giving U+20AC shows.
    if (b >= 0xA0) {
      EXPECT_EQ(u, char16_t(b)) << b;
    }
  }
  EXPECT_EQ(Windows1252ToUnicode(0x80), u'\u20AC');
  EXPECT_EQ(Windows1252ToUnicode(0x9F), u'\u0178');
}

}  // namespace
