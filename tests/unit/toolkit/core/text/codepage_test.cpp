#include "toolkit/core/text/codepage.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "toolkit/core/text/tfont.h"
#include "toolkit/core/text/utf8sequence.h"

namespace {

struct PlainCase {
  const char* name;
  std::string bytes;
  std::string plain;  // UTF-8
};

TEST(PlainTextOfBytes, EachByteIsItsWindows1252Character) {
  const PlainCase cases[] = {
      {"empty", "", ""},
      {"ASCII with CR LF", "ab c\r\n", "ab c\r\n"},
      {"bytes that form UTF-8 too", "\xc3\xa9t\xe2\x82\xac\r\n",
       "\xc3\x83\xc2\xa9t\xc3\xa2\xe2\x80\x9a\xc2\xac\r\n"},
      {"Latin-1 byte", "caf\xe9\r\n", "caf\xc3\xa9\r\n"},
      {"0x80 0x9F as Windows-1252", "\x80\x8a\x99\x9f", "\xe2\x82\xac\xc5\xa0\xe2\x84\xa2\xc5\xb8"},
      {"undefined 0x81 0x8D 0x8F 0x90 0x9D as C1 controls", "\x81\x8d\x8f\x90\x9d",
       "\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d"},
      {"0xA0 and 0xFF", "\xa0\xff", "\xc2\xa0\xc3\xbf"},
      {"UTF-8 and other bytes", "\xc3\xa9\xff", "\xc3\x83\xc2\xa9\xc3\xbf"},
      {"truncated sequence at the end", "a\xe2\x82", "a\xc3\xa2\xe2\x80\x9a"},
      {"overlong form", "\xc0\xaf", "\xc3\x80\xc2\xaf"},
      {"surrogate", "\xed\xa0\x80", "\xc3\xad\xc2\xa0\xe2\x82\xac"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\xc3\xb4\xc2\x90\xe2\x82\xac\xe2\x82\xac"},
      {"control bytes pass", "\t\x01\x7f", "\t\x01\x7f"},
  };
  // Called without a code page, the function decodes as Windows-1252 and never looks for UTF-8.
  // The bytes C3 A9 therefore become the two characters U+00C3 and U+00A9, written as C3 83 C2 A9,
  // and not a single e acute.
  for (const PlainCase& c : cases) EXPECT_EQ(PlainTextOfBytes(c.bytes), c.plain) << c.name;
}

TEST(PlainTextOfBytes, EveryHighByteDecodesToOneCharacter) {
  std::string all;
  // The counter is an int because an unsigned char would wrap from 0xFF to 0 and the loop would
  // not end.
  for (int b = 0x80; b <= 0xFF; ++b) all += char(b);
  std::string plain = PlainTextOfBytes(all);
  // Each of the 128 bytes becomes exactly one valid character.
  int characters = 0;
  for (std::size_t i = 0; i < plain.size(); ++characters) {
    const Utf8Sequence s = Utf8SequenceAt(plain, i);
    // Utf8SequenceAt reports length 0 for ASCII as well as for malformed bytes, so this also
    // proves that no high byte decodes to ASCII. It has to be an ASSERT: with a length of 0 the
    // index would stop advancing and the loop would run forever.
    ASSERT_TRUE(s) << i;
    i += std::size_t(s.length);
  }
  EXPECT_EQ(characters, 128);
  for (int b = 0x80; b <= 0xFF; ++b) {
    char16_t u = Windows1252ToUnicode((unsigned char)b);
    // From 0xA0 up, Windows-1252 has the same numbers as Unicode. Below that it has a table of its
    // own, which the two checks after the loop sample at its first and last byte.
    if (b >= 0xA0) {
      EXPECT_EQ(u, char16_t(b)) << b;
    }
  }
  EXPECT_EQ(Windows1252ToUnicode(0x80), u'\u20AC');
  EXPECT_EQ(Windows1252ToUnicode(0x9F), u'\u0178');
}

// The 0 that marks an undefined byte cannot be confused with a real mapping here, since no row
// lists the byte 0x00.
struct CharsetCase {
  int charset;
  int codePage;
  // A few bytes of the code page and their characters; 0 for undefined.
  std::vector<std::pair<unsigned char, char16_t>> bytes;
};

TEST(CodePage, EachCharsetSelectsItsTable) {
  const CharsetCase cases[] = {
      {ANSI_CHARSET, 1252, {{0x80, 0x20AC}, {0x8A, 0x0160}, {0xE9, 0x00E9}, {0x81, 0}}},
      {DEFAULT_CHARSET, 1252, {{0x9F, 0x0178}, {0xFF, 0x00FF}}},
      {EASTEUROPE_CHARSET, 1250, {{0x8A, 0x0160}, {0xA3, 0x0141}, {0xF8, 0x0159}, {0x83, 0}}},
      {RUSSIAN_CHARSET, 1251, {{0x80, 0x0402}, {0xC0, 0x0410}, {0xFF, 0x044F}, {0x98, 0}}},
      {GREEK_CHARSET, 1253, {{0xC1, 0x0391}, {0xE1, 0x03B1}, {0xF2, 0x03C2}, {0xAA, 0}}},
      {TURKISH_CHARSET, 1254, {{0xD0, 0x011E}, {0xDD, 0x0130}, {0xFE, 0x015F}, {0x8E, 0}}},
      {HEBREW_CHARSET, 1255, {{0xA4, 0x20AA}, {0xE0, 0x05D0}, {0xFA, 0x05EA}, {0xFF, 0}}},
      {ARABIC_CHARSET, 1256, {{0x81, 0x067E}, {0xC7, 0x0627}, {0xFF, 0x06D2}}},
      {BALTIC_CHARSET, 1257, {{0xC0, 0x0104}, {0xD0, 0x0160}, {0xFE, 0x017E}, {0xA1, 0}}},
      {VIETNAMESE_CHARSET, 1258, {{0xC3, 0x0102}, {0xD0, 0x0110}, {0xFE, 0x20AB}, {0x8A, 0}}},
      {THAI_CHARSET, 874, {{0x80, 0x20AC}, {0xA1, 0x0E01}, {0xFB, 0x0E5B}, {0xFC, 0}}},
      // Character sets of no script offered show their bytes as Windows-1252.
      {2, 1252, {{0xE9, 0x00E9}}},
      {128, 1252, {{0x80, 0x20AC}}},
  };
  for (const CharsetCase& c : cases) {
    SCOPED_TRACE("charset " + std::to_string(c.charset));
    // The checks below use the code page of the row, not the one returned, so this line alone ties
    // the charset to its table.
    ASSERT_EQ(CodePageOfCharset(c.charset), c.codePage);
    for (auto [byte, unicode] : c.bytes) {
      EXPECT_EQ(ByteToUnicode(byte, c.codePage), unicode) << int(byte);
      // ByteToUnicode reports an undefined byte as 0, while the drawn form needs something visible
      // and so becomes U+FFFD. That replacement is the same for every undefined byte, which is why
      // PlainChar, whose result must lead back to the byte, uses another rule.
      EXPECT_EQ(DisplayChar(byte, c.codePage), unicode ? unicode : u'\uFFFD') << int(byte);
      // Handed on as itself; an undefined byte as the character kept for it.
      const char32_t kept = byte < 0xA0 ? char32_t(byte) : char32_t(0xF700 + byte);
      // For example, 0x81 in Windows-1252 is below 0xA0 and stays U+0081, while 0xAA in Greek
      // becomes 0xF700 + 0xAA = U+F7AA, in the Private Use Area.
      EXPECT_EQ(PlainChar(byte, c.codePage), unicode ? char32_t(unicode) : kept) << int(byte);
    }
    // ASCII and the control pictures are the same in every code page.
    EXPECT_EQ(ByteToUnicode('A', c.codePage), u'A');
    EXPECT_EQ(DisplayChar('\t', c.codePage), u'\u2409');
    EXPECT_EQ(DisplayChar(0x7F, c.codePage), u'\u2421');
  }
}

TEST(PlainTextOfBytes, EachByteIsDecodedByTheCodePage) {
  const struct {
    int codePage;
    std::string bytes, plain;
  } cases[] = {
      {1253, "\xe1\xe2\xe3\r\n", "\xce\xb1\xce\xb2\xce\xb3\r\n"},  // αβγ
      {1251, "\xcf\xf0\xe8", "\xd0\x9f\xd1\x80\xd0\xb8"},          // При
      {1255, "\xe0\xff", "\xd7\x90\xef\x9f\xbf"},                  // א, undefined: U+F7FF
      {874, "\xa1\x81", "\xe0\xb8\x81\xc2\x81"},                   // ก, undefined: U+0081
      // Bytes that form UTF-8 too are the code page's all the same: Ξ ±.
      {1253, "\xce\xb1", "\xce\x9e\xc2\xb1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PlainTextOfBytes(c.bytes, c.codePage), c.plain) << c.codePage;
}

TEST(CharsetOfCodeset, Utf8InAnySpellingElseWestern) {
  for (const char* utf8 : {"UTF-8", "utf-8", "UTF8", "utf8"})
    EXPECT_EQ(CharsetOfCodeset(utf8), UTF8_CHARSET) << utf8;
  // Only UTF-8 is told apart. ISO-8859-7 is a Greek codeset and still gives the Western charset.
  for (const char* other : {"ANSI_X3.4-1968", "ISO-8859-1", "ISO-8859-7", "", "UTF-16"})
    EXPECT_EQ(CharsetOfCodeset(other), ANSI_CHARSET) << other;
  EXPECT_EQ(CodePageOfCharset(UTF8_CHARSET), Utf8CodePage);
  // Its bytes show, and so measure, as in Western.
  for (int b = 0; b < 256; ++b)
    EXPECT_EQ(DisplayChar(static_cast<unsigned char>(b), Utf8CodePage),
              DisplayChar(static_cast<unsigned char>(b), 1252))
        << b;
}

// Encoding is all or nothing: "a" followed by e acute fails in Greek although the "a" alone would
// fit. Malformed UTF-8 is reported as U+FFFD, the same value as a real U+FFFD in the text, so the
// reported character does not tell the two apart.
TEST(EncodeInCodePage, EachCharacterAsItsByteOrRefused) {
  struct Case {
    const char* name;
    std::string utf8;
    int codePage;
    bool ok;
    std::string bytes;  // when ok
    char32_t missing;   // when not
  };
  const Case cases[] = {
      {"ASCII and controls", "ab\t\r\n", 1253, true, "ab\t\r\n", 0},
      {"Greek in Greek", "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xAE", 1253, true, "\xCA\xE1\xEB\xDE", 0},
      {"Cyrillic in Cyrillic", "\xD0\x96\xD1\x8F", 1251, true, "\xC6\xFF", 0},
      {"Western e acute and euro sign", "\xC3\xA9\xE2\x82\xAC", 1252, true, "\xE9\x80", 0},
      {"e acute in Greek", "a\xC3\xA9", 1253, false, "", 0xE9},
      {"CJK in Western", "\xE4\xB8\xAD", 1252, false, "", 0x4E2D},
      {"U+FFFD is in no code page", "\xEF\xBF\xBD", 1252, false, "", 0xFFFD},
      {"bytes that are no UTF-8", "\xFF", 1252, false, "", 0xFFFD},
      // The characters kept for undefined bytes give those bytes back, and
      // only where the byte is undefined.
      {"C1 controls of Western's undefined bytes", "\xC2\x81\xC2\x9D", 1252, true, "\x81\x9D", 0},
      {"U+0080, whose byte is the euro sign", "\xC2\x80", 1252, false, "", 0x80},
      {"U+F7AA in Greek", "\xEF\x9E\xAA", 1253, true, "\xAA", 0},
      {"U+F7AA in Western", "\xEF\x9E\xAA", 1252, false, "", 0xF7AA},
  };
  for (const Case& c : cases) {
    // Starting from a non-empty string shows two things: success replaces the old content instead
    // of appending to it, and failure leaves it as it was.
    std::string bytes = "kept";
    char32_t missing = 0;
    EXPECT_EQ(EncodeInCodePage(c.utf8, c.codePage, bytes, missing), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(bytes, c.bytes) << c.name;
    } else {
      EXPECT_EQ(bytes, "kept") << c.name;
      EXPECT_EQ(unsigned(missing), unsigned(c.missing)) << c.name;
    }
  }
}

// Copy, then paste: every byte of every one-byte script comes back, the
// undefined ones included.
TEST(EncodeInCodePage, EveryByteRoundTrips) {
  for (int cp : {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258}) {
    for (int b = 0x01; b <= 0xFF; ++b) {
      // The trip can succeed only if no two bytes of a page decode to the same character. In
      // Greek, 0xAA becomes U+F7AA, or EF 9E AA in UTF-8, and must come back as the one byte 0xAA.
      std::string utf8 = PlainTextOfBytes(std::string(1, char(b)), cp), bytes;
      char32_t missing = 0;
      ASSERT_TRUE(EncodeInCodePage(utf8, cp, bytes, missing)) << cp << " " << b;
      EXPECT_EQ(bytes, std::string(1, char(b))) << cp << " " << b;
    }
  }
}

}  // namespace
