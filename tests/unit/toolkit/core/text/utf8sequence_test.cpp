/*
 * Checks reading and writing of single UTF-8 characters of two to four bytes. Reading forward
 * accepts only well-formed sequences, and the covering lookup goes from a byte inside a character
 * back to its lead and relies on the same notion of a valid sequence. The writer is checked by
 * reading its output back. A length of 0 means that no sequence was found, which covers ASCII as
 * well as malformed bytes.
 */
#include "toolkit/core/text/utf8sequence.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace {

// The lowest and highest rows sit next to refused neighbours, which fixes the limits on the second
// byte: E0 needs at least A0, ED at most 9F, F0 at least 90 and F4 at most 8F.
TEST(Utf8SequenceAt, ValidFormsOnlyAndWhollyInTheBytes) {
  struct Case {
    const char* name;
    std::string bytes;
    int length;  // 0: no sequence at byte 0
    char32_t code;
  };
  const Case cases[] = {
      {"two bytes, lowest", "\xC2\x80", 2, 0x80},
      {"two bytes, e acute", "\xC3\xA9", 2, 0xE9},
      {"two bytes, highest", "\xDF\xBF", 2, 0x7FF},
      {"three bytes, lowest", "\xE0\xA0\x80", 3, 0x800},
      {"three bytes, euro sign", "\xE2\x82\xAC", 3, 0x20AC},
      {"three bytes, before the surrogates", "\xED\x9F\xBF", 3, 0xD7FF},
      {"three bytes, after the surrogates", "\xEE\x80\x80", 3, 0xE000},
      {"three bytes, highest", "\xEF\xBF\xBF", 3, 0xFFFF},
      {"four bytes, lowest", "\xF0\x90\x80\x80", 4, 0x10000},
      {"four bytes, highest", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
      {"bytes after the sequence do not matter", "\xC3\xA9\xC3", 2, 0xE9},
      {"ASCII is no sequence", "a", 0, 0},
      {"overlong two bytes (C0)", "\xC0\xAF", 0, 0},
      {"overlong two bytes (C1)", "\xC1\xBF", 0, 0},
      {"overlong three bytes", "\xE0\x9F\xBF", 0, 0},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", 0, 0},
      {"surrogate, first", "\xED\xA0\x80", 0, 0},
      {"surrogate, last", "\xED\xBF\xBF", 0, 0},
      {"above U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
      {"lead F5", "\xF5\x80\x80\x80", 0, 0},
      {"lead FF", "\xFF\x80", 0, 0},
      {"truncated two bytes", "\xC3", 0, 0},
      {"truncated three bytes", "\xE2\x82", 0, 0},
      {"truncated four bytes", "\xF0\x9F\x98", 0, 0},
      {"a lead where a continuation should be", "\xE2\xC3\xA9", 0, 0},
      {"ASCII where a continuation should be", "\xC3x", 0, 0},
      {"a stray continuation byte", "\x80\x80", 0, 0},
  };
  for (const Case& c : cases) {
    const Utf8Sequence s = Utf8SequenceAt(c.bytes, 0);
    EXPECT_EQ(s.length, c.length) << c.name;
    // The code is compared only when a sequence was found; for a length of 0 nothing is required
    // of it.
    if (c.length) {
      EXPECT_EQ(s.code, c.code) << c.name;
    }
  }
}

TEST(Utf8SequenceCovering, FindsTheLeadAtMostThreeBytesBack) {
  // a, e acute (2), euro sign (3), a smiley (4), a stray continuation, z.
  const std::string row = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x80z";
  struct Case {
    std::size_t at;
    int length;  // 0: the byte stands for itself
    std::size_t lead;
  };
  // Byte 10 is the stray continuation. The lead at 6 lies four bytes back and its sequence ends at
  // byte 9, so byte 10 stands for itself.
  const Case cases[] = {{0, 0, 0}, {1, 2, 1}, {2, 2, 1}, {3, 3, 3}, {4, 3, 3},  {5, 3, 3},
                        {6, 4, 6}, {7, 4, 6}, {8, 4, 6}, {9, 4, 6}, {10, 0, 0}, {11, 0, 0}};
  for (const Case& c : cases) {
    const Utf8Place p = Utf8SequenceCovering(row, c.at);
    EXPECT_EQ(p.sequence.length, c.length) << c.at;
    if (c.length) {
      EXPECT_EQ(p.lead, c.lead) << c.at;
    }
  }
  // Read from inside: what lies before the bytes given is not seen.
  EXPECT_FALSE(Utf8SequenceCovering(std::string_view(row).substr(2), 0).sequence);
  // A continuation byte four back from its lead's end is no part of it.
  EXPECT_FALSE(Utf8SequenceCovering("\xC3\xA9\x80", 2).sequence);
  // The lead is found one byte back, but it calls for three bytes and only two are there.
  EXPECT_FALSE(Utf8SequenceCovering("\xE2\x82", 1).sequence);
}

TEST(AppendUtf8, EachLength) {
  for (char32_t c :
       {char32_t(0x41), char32_t(0xE9), char32_t(0x20AC), char32_t(0x1F600), char32_t(0x10FFFF)}) {
    std::string out;
    AppendUtf8(out, c);
    const Utf8Sequence s = Utf8SequenceAt(out, 0);
    // Utf8SequenceAt finds nothing in ASCII, so this case compares the text itself; 0x41 is the
    // only such value in the list.
    if (c < 0x80) {
      EXPECT_EQ(out, "A");
    } else {
      EXPECT_EQ(std::size_t(s.length), out.size()) << std::hex << unsigned(c);
      EXPECT_EQ(s.code, c);
    }
  }
}

}  // namespace
