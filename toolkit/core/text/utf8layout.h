// The layout of a line of UTF-8 text in display columns, as a terminal lays
// it out: one grapheme cluster per cell (a base character with its
// combining marks, variation selectors and ZWJ sequence), a cluster of
// display width 2 (CJK, most emoji) across two cells, a cluster of width 0
// with nothing to join (a byte-order mark, a lone combining mark, a
// zero-width space) in a cell of its own, drawn as a placeholder, and every
// byte that is not valid UTF-8 in a cell of its own, as are ASCII control
// bytes. Grapheme breaks and widths are utf8proc's (Unicode 15).
//
// A cluster never depends on what comes before it, so a cell's bytes laid
// out again give the same cluster: the painter, the copy and the screen
// reader ask Utf8ClusterAt of a cell what the load made of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

struct Utf8Cluster {
  enum Kind : std::uint8_t {
    Byte,         // one byte that stands for itself: ASCII, or not UTF-8
    Character,    // a valid cluster of one or more characters
    Placeholder,  // a valid cluster of width 0, shown as a placeholder
  };
  std::size_t length = 0;  // bytes
  int columns = 1;         // cells it takes: 1, or 2 for a wide one
  Kind kind = Byte;
  char32_t first = 0;  // its first character (the byte, for Byte)
};

// The cluster that begins at line[at] (at < line.size()).
Utf8Cluster Utf8ClusterAt(std::string_view line, std::size_t at);

// The cluster of a cell's bytes as a whole: the cell holds one cluster
// exactly when Utf8ClusterAt(cell, 0).length == cell.size().
inline Utf8Cluster Utf8ClusterOf(std::string_view cell) {
  return cell.empty() ? Utf8Cluster{0, 0, Utf8Cluster::Byte, 0} : Utf8ClusterAt(cell, 0);
}

// Whether a cell holds exactly one wide character (a valid cluster of two
// columns), which takes the empty cell right of it too.
bool IsWideCharacter(std::string_view cell);

// True for bytes that every line lays out one cell per byte: all ASCII.
inline bool IsOneCellPerByte(std::string_view line) {
  // 32 bytes a step, their top bits together.
  const char* p = line.data();
  const std::size_t n = line.size();
  std::size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    std::uint64_t w[4];
    std::memcpy(w, p + i, sizeof w);
    if ((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ull) return false;
  }
  for (; i < n; ++i)
    if (static_cast<unsigned char>(p[i]) >= 0x80) return false;
  return true;
}

// The traits of each character of the Basic Multilingual Plane that the
// layout's fast path needs (the rest is utf8proc's): the cells it takes
// (bits 0 to 1, 1 or 2), whether it makes a cluster of its own whatever
// follows it, unless that joins it (kStandsAlone), whether it may join
// the character before it (kMayJoin), and whether it may join a character
// that stands alone (kJoinsAlone: as kMayJoin, but for a Hangul leading
// jamo or syllable and a regional indicator, which join only a jamo or an
// indicator before them).
namespace utf8layout {
inline constexpr std::uint8_t kColumns = 3;
inline constexpr std::uint8_t kStandsAlone = 4;
inline constexpr std::uint8_t kMayJoin = 8;
inline constexpr std::uint8_t kJoinsAlone = 16;
const std::uint8_t* BmpTraits();

// The character at p (n bytes left) when it is ASCII or of two or three
// bytes and valid; length 0 otherwise (four bytes, or not UTF-8).
struct Short {
  std::uint32_t code;
  std::size_t length;
};
inline Short DecodeShort(const unsigned char* p, std::size_t n) {
  const unsigned char b = p[0];
  if (b < 0x80) return {b, 1};
  if (b >= 0xC2 && b <= 0xDF) {
    if (n < 2 || (p[1] & 0xC0) != 0x80) return {0, 0};
    return {std::uint32_t((b & 0x1F) << 6 | (p[1] & 0x3F)), 2};
  }
  if (b >= 0xE0 && b <= 0xEF) {
    if (n < 3 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80) return {0, 0};
    const std::uint32_t c = std::uint32_t((b & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
    if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) return {0, 0};
    return {c, 3};
  }
  return {0, 0};
}
}  // namespace utf8layout

// Lays `line` out: sink(offset, length, columns) for each cluster in order,
// where columns is 1 or 2 (the cluster's second cell stays empty). A sink
// that takes a fourth argument gets the cluster's character there when the
// cluster is one character of the Basic Multilingual Plane found by the fast
// path below, else 0. A
// character that stands alone and is not followed by one that may join it
// is a cluster by itself, found without asking utf8proc (most text).
template <class Sink>
void LayOutUtf8Line(std::string_view line, Sink&& sink) {
  using namespace utf8layout;
  const std::uint8_t* traits = BmpTraits();
  auto give = [&sink](std::size_t at, std::size_t length, int columns, std::uint32_t code) {
    if constexpr (std::is_invocable_v<Sink&, std::size_t, std::size_t, int, std::uint32_t>)
      sink(at, length, columns, code);
    else
      sink(at, length, columns);
  };
  const auto* p = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t n = line.size();
  std::size_t at = 0;
  // The character at `at`, decoded once: as the one after the character
  // before it, or anew after a cluster of several.
  Short cur = n ? DecodeShort(p, n) : Short{0, 0};
  while (at < n) {
    if (cur.length != 0 && (traits[cur.code] & kStandsAlone)) {
      const std::size_t next = at + cur.length;
      if (next == n) {
        give(at, cur.length, int(traits[cur.code] & kColumns), cur.code);
        return;
      }
      const Short after = DecodeShort(p + next, n - next);
      // A byte that is no UTF-8 stands alone; a character of four bytes may
      // join (an emoji modifier).
      if (after.length == 0 ? p[next] < 0xF0 || p[next] > 0xF4 : !(traits[after.code] & kMayJoin)) {
        give(at, cur.length, int(traits[cur.code] & kColumns), cur.code);
        at = next;
        cur = after;
        continue;
      }
    }
    const Utf8Cluster c = Utf8ClusterAt(line, at);
    give(at, c.length, c.columns, 0);
    at += c.length;
    if (at < n) cur = DecodeShort(p + at, n - at);
  }
}

// The last offset of `text` (one of its last 4,096 bytes) where a cluster
// begins whatever comes after the text, so that the text laid out in two
// parts cut there gives the cells of the text laid out whole; 0 when there
// is none.
std::size_t Utf8LastSureBreak(std::string_view text);

// Whether c is a combining mark (general category Mn, Mc or Me).
bool IsCombiningMark(char32_t c);

// The cells the line takes.
std::size_t Utf8LineCells(std::string_view line);
