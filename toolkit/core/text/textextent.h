// Text extents: the width and height in pixels of a string as drawn in a
// font, and the table of the 256 one-byte strings that measuring a grid of
// one-byte cells needs. Measuring itself is the canvas's (toolkit/text/tcanvas.h).
#pragma once

#include <array>

// A cell's text is drawn this many pixels right of and below the cell's
// top-left corner, so a cell needs its text extent plus this much on each
// axis to show its character whole: painting, loading and the refit use it.
inline constexpr int CellTextOffset = 2;

struct TSize {
  int cx = 0;
  int cy = 0;
};

struct OneByteExtents {
  TSize empty;                  // the empty string: 0 wide, the font's line height
  std::array<TSize, 256> byte;  // the string of exactly that one byte
};
