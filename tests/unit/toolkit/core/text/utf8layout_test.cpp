#include "toolkit/core/text/utf8layout.h"

#include <gtest/gtest.h>
#include <utf8proc.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct Cell {
  std::size_t length;
  int columns;
  bool operator==(const Cell&) const = default;
};

std::vector<Cell> Layout(std::string_view line) {
  std::vector<Cell> cells;
  LayOutUtf8Line(line, [&](std::size_t, std::size_t length, int columns) {
    cells.push_back({length, columns});
  });
  return cells;
}

TEST(Utf8ClusterAt, KindsOfClusters) {
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t length;
    int columns;
    Utf8Cluster::Kind kind;
    char32_t first;
  };
  const Case cases[] = {
      {"ASCII letter", "ab", 1, 1, Utf8Cluster::Byte, 'a'},
      {"control byte stands alone", "\t\xCC\x81", 1, 1, Utf8Cluster::Byte, '\t'},
      {"composed e acute", "\xC3\xA9x", 2, 1, Utf8Cluster::Character, 0xE9},
      {"e with a combining acute", "e\xCC\x81x", 3, 1, Utf8Cluster::Character, 'e'},
      {"CJK is wide", "\xE4\xB8\xAD", 3, 2, Utf8Cluster::Character, 0x4E2D},
      {"thumbs up with skin tone", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 8, 2, Utf8Cluster::Character,
       0x1F44D},
      {"flag", "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", 8, 2, Utf8Cluster::Character, 0x1F1E9},
      {"byte-order mark", "\xEF\xBB\xBFid", 3, 1, Utf8Cluster::Placeholder, 0xFEFF},
      {"lone combining mark",
       "\xCC\x81"
       "a",
       2, 1, Utf8Cluster::Placeholder, 0x301},
      {"zero-width space",
       "\xE2\x80\x8B"
       "a",
       3, 1, Utf8Cluster::Placeholder, 0x200B},
      {"C1 control", "\xC2\x85", 2, 1, Utf8Cluster::Placeholder, 0x85},
      {"invalid byte", "\xE9t", 1, 1, Utf8Cluster::Byte, 0xE9},
      {"truncated sequence: its lead alone", "\xE2\x82", 1, 1, Utf8Cluster::Byte, 0xE2},
      {"surrogate form: its lead alone", "\xED\xA0\x80", 1, 1, Utf8Cluster::Byte, 0xED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Utf8Cluster got = Utf8ClusterAt(c.bytes, 0);
    EXPECT_EQ(got.length, c.length);
    EXPECT_EQ(got.columns, c.columns);
    EXPECT_EQ(got.kind, c.kind);
    EXPECT_EQ(got.first, c.first);
  }
}

TEST(LayOutUtf8Line, CellsOfALine) {
  // "Köln 中": K, ö, l, n, space, then the wide character across two cells.
  EXPECT_EQ(Layout("K\xC3\xB6ln \xE4\xB8\xAD"),
            (std::vector<Cell>{{1, 1}, {2, 1}, {1, 1}, {1, 1}, {1, 1}, {3, 2}}));
  EXPECT_EQ(Utf8LineCells("K\xC3\xB6ln \xE4\xB8\xAD"), 7u);
  EXPECT_EQ(Utf8LineCells(""), 0u);
  // An invalid byte between two halves of nothing joins nothing.
  EXPECT_EQ(Layout("a\xFF\xCC\x81"), (std::vector<Cell>{{1, 1}, {1, 1}, {2, 1}}));
}

// The shortcut past utf8proc (characters that begin a cluster) must break
// exactly where utf8proc's own rules break.
std::vector<std::size_t> BreaksByUtf8proc(std::string_view s) {
  std::vector<std::size_t> lengths;
  std::size_t at = 0, start = 0;
  utf8proc_int32_t prev = -1, state = 0;
  while (at < s.size()) {
    utf8proc_int32_t c;
    const auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data()) + at,
                                    utf8proc_ssize_t(s.size() - at), &c);
    if (n <= 0) {  // an invalid byte: a cluster of its own
      if (at > start) lengths.push_back(at - start);
      lengths.push_back(1);
      start = ++at;
      prev = -1;
      continue;
    }
    if (prev >= 0 &&
        (prev < 0x20 || prev == 0x7F || utf8proc_grapheme_break_stateful(prev, c, &state))) {
      lengths.push_back(at - start);
      start = at;
      state = 0;
    }
    if (at == start) state = 0;
    prev = c;
    at += std::size_t(n);
  }
  if (at > start) lengths.push_back(at - start);
  return lengths;
}

TEST(LayOutUtf8Line, BreaksAsUtf8procOnRandomText) {
  const char* pool[] = {"a",
                        " ",
                        "\t",
                        "\xC3\xA9",
                        "\xCC\x81",
                        "\xE4\xB8\xAD",
                        "\xE2\x80\x8D",
                        "\xF0\x9F\x91\x8D",
                        "\xF0\x9F\x8F\xBD",
                        "\xF0\x9F\x87\xA9",
                        "\xEF\xB8\x8F",
                        "\xE1\x84\x80",
                        "\xE1\x85\xA1",
                        "\xEA\xB0\x80",
                        "\xEA\xB0\x81",  // a Hangul syllable with a final
                        "\xE1\x86\xA8",  // a final jamo
                        "\xD8\x80",      // a prepended mark (Arabic number sign)
                        "\xFF",
                        "\xE2\x82"};
  std::mt19937 rng(31);
  for (int k = 0; k < 5000; ++k) {
    std::string s;
    const int n = int(rng() % 10) + 1;
    for (int i = 0; i < n; ++i) s += pool[rng() % std::size(pool)];
    std::vector<std::size_t> got;
    for (const Cell& c : Layout(s)) got.push_back(c.length);
    ASSERT_EQ(got, BreaksByUtf8proc(s)) << testing::PrintToString(s);
  }
}

// A text cut at its last sure break and laid out in two parts gives the
// cells of the text laid out whole, whatever follows the cut.
TEST(Utf8LastSureBreak, TheTwoPartsLayOutAsTheWhole) {
  const char* pool[] = {"a",
                        " ",
                        "\xC3\xA9",
                        "\xCC\x81",
                        "\xE4\xB8\xAD",
                        "\xE2\x80\x8D",
                        "\xF0\x9F\x91\x8D",
                        "\xF0\x9F\x87\xA9",
                        "\xEA\xB0\x80",
                        "\xE1\x85\xA1",
                        "\xD8\x80",
                        "\xFF",
                        "\xE2\x82",
                        "\x01"};
  std::mt19937 rng(7);
  int cuts = 0;
  for (int k = 0; k < 5000; ++k) {
    std::string s;
    const int n = int(rng() % 12) + 1;
    for (int i = 0; i < n; ++i) s += pool[rng() % std::size(pool)];
    const std::size_t cut = Utf8LastSureBreak(s);
    if (cut == 0) continue;
    ++cuts;
    std::string after;  // what comes later
    for (int i = int(rng() % 3); i > 0; --i) after += pool[rng() % std::size(pool)];
    std::vector<std::pair<std::size_t, int>> whole, parts;
    for (const Cell& c : Layout(s + after)) whole.emplace_back(c.length, c.columns);
    for (const Cell& c : Layout(s.substr(0, cut))) parts.emplace_back(c.length, c.columns);
    for (const Cell& c : Layout(s.substr(cut) + after)) parts.emplace_back(c.length, c.columns);
    ASSERT_EQ(parts, whole) << testing::PrintToString(s) << " cut at " << cut;
  }
  EXPECT_GT(cuts, 1000);
}

// What the painter, the copy and the names rest on: a cell's bytes, laid out
// again on their own, are the same one cluster of the same columns; and the
// clusters of a line cover its bytes in order.
TEST(LayOutUtf8Line, ACellLaidOutAgainIsTheSameCluster) {
  std::mt19937 rng(3131);
  const char* pool[] = {"a",
                        "\t",
                        "\xC3\xA9",
                        "\xCC\x81",
                        "\xE4\xB8\xAD",
                        "\xE2\x80\x8D",
                        "\xF0\x9F\x91\x8D",
                        "\xF0\x9F\x8F\xBD",
                        "\xF0\x9F\x87\xA9",
                        "\xEF\xB8\x8F",
                        "\xE1\x84\x80",
                        "\xE1\x85\xA1",
                        "\xD8\x80",
                        "\xEF\xBB\xBF",
                        "1"};
  for (int k = 0; k < 20000; ++k) {
    std::string s;
    for (int i = int(rng() % 12); i >= 0; --i) {
      if (rng() % 6 == 0)
        s += char(rng() % 256);  // any byte, often no UTF-8
      else
        s += pool[rng() % std::size(pool)];
    }
    std::size_t next = 0;
    LayOutUtf8Line(s, [&](std::size_t at, std::size_t length, int columns) {
      ASSERT_EQ(at, next);
      next = at + length;
      const std::string_view cell = std::string_view(s).substr(at, length);
      const Utf8Cluster again = Utf8ClusterOf(cell);
      ASSERT_EQ(again.length, length) << testing::PrintToString(s);
      ASSERT_EQ(again.columns, columns) << testing::PrintToString(s);
      ASSERT_EQ(IsWideCharacter(cell), columns == 2) << testing::PrintToString(s);
    });
    ASSERT_EQ(next, s.size());
  }
}

// kJoinsAlone: a character without it begins a cluster after any character
// that stands alone, as utf8proc breaks, over the whole Basic Multilingual
// Plane (the layout's runs of such characters rest on it).
TEST(BmpTraits, WhatJoinsNoCharacterThatStandsAloneBreaksAfterIt) {
  using namespace utf8layout;
  const std::uint8_t* traits = BmpTraits();
  auto encode = [](char32_t c) {
    std::string s;
    if (c < 0x80) {
      s += char(c);
    } else if (c < 0x800) {
      s += char(0xC0 | c >> 6);
      s += char(0x80 | (c & 0x3F));
    } else {
      s += char(0xE0 | c >> 12);
      s += char(0x80 | (c >> 6 & 0x3F));
      s += char(0x80 | (c & 0x3F));
    }
    return s;
  };
  // One of each kind that stands alone: a letter, a control, an ideograph,
  // Hangul syllables without and with a final.
  const char32_t before[] = {'a', '\t', 0x416, 0x4E2D, 0xAC00, 0xAC01, 0xD55C};
  for (const char32_t b : before) {
    ASSERT_TRUE(traits[b] & kStandsAlone) << std::hex << std::uint32_t(b);
    const std::string first = encode(b);
    int checked = 0;
    for (char32_t c = 0; c < 0x10000; ++c) {
      if ((c >= 0xD800 && c <= 0xDFFF) || (traits[c] & kJoinsAlone)) continue;
      const std::string s = first + encode(c);
      ASSERT_EQ(Utf8ClusterAt(s, 0).length, first.size())
          << std::hex << std::uint32_t(b) << " then " << std::uint32_t(c);
      ++checked;
    }
    EXPECT_GT(checked, 60000);  // all but marks, joiners and jamo
  }
}

}  // namespace
