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
#include <string_view>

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
  for (unsigned char b : line)
    if (b >= 0x80) return false;
  return true;
}

// Lays `line` out: sink(offset, length, columns) for each cluster in order,
// where columns is 1 or 2 (the cluster's second cell stays empty).
template <class Sink>
void LayOutUtf8Line(std::string_view line, Sink&& sink) {
  std::size_t at = 0;
  while (at < line.size()) {
    const unsigned char b = static_cast<unsigned char>(line[at]);
    // ASCII followed by ASCII: a cell of its own, no need to ask more.
    if (b < 0x80 && (at + 1 == line.size() || static_cast<unsigned char>(line[at + 1]) < 0x80)) {
      sink(at, std::size_t{1}, 1);
      ++at;
      continue;
    }
    const Utf8Cluster c = Utf8ClusterAt(line, at);
    sink(at, c.length, c.columns);
    at += c.length;
  }
}

// Whether c is a combining mark (general category Mn, Mc or Me).
bool IsCombiningMark(char32_t c);

// The cells the line takes.
std::size_t Utf8LineCells(std::string_view line);
