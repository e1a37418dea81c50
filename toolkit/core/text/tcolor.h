// Colour values: 0x00BBGGRR for a plain colour, or a system colour code with
// the top byte 0xFF and the system colour's index in the low byte.
#pragma once

#include <cstdint>

using TColor = std::int32_t;

constexpr TColor SystemColor(int index) {
  // The top byte sets the sign bit, so system colours are negative as TColor; test them with
  // IsSystemColor, not by comparing sizes.
  return static_cast<TColor>(0xFF000000u | unsigned(index));
}
constexpr bool IsSystemColor(TColor c) {
  return (static_cast<std::uint32_t>(c) & 0xFF000000u) == 0xFF000000u;
}
constexpr TColor RGBColor(int r, int g, int b) {
  // The parts are not masked: each must be 0 to 255, or it spills into its neighbour's bits.
  return TColor(r | (g << 8) | (b << 16));
}
constexpr int RedOf(TColor c) {
  // Meaningful for plain colours only. A system colour yields its index here, 5 for clWindow, so
  // it has to be resolved to a plain colour first.
  return c & 0xFF;
}
constexpr int GreenOf(TColor c) {
  return (c >> 8) & 0xFF;
}
constexpr int BlueOf(TColor c) {
  return (c >> 16) & 0xFF;
}

constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);

// Red sits in the low byte, so clRed is 0x000000FF and clBlue 0x00FF0000, the reverse of the usual
// RRGGBB notation.
constexpr TColor clBlack = RGBColor(0, 0, 0);
constexpr TColor clMaroon = RGBColor(128, 0, 0);
constexpr TColor clGreen = RGBColor(0, 128, 0);
constexpr TColor clOlive = RGBColor(128, 128, 0);
constexpr TColor clNavy = RGBColor(0, 0, 128);
constexpr TColor clPurple = RGBColor(128, 0, 128);
constexpr TColor clTeal = RGBColor(0, 128, 128);
constexpr TColor clGray = RGBColor(128, 128, 128);
constexpr TColor clSilver = RGBColor(192, 192, 192);
constexpr TColor clRed = RGBColor(255, 0, 0);
constexpr TColor clLime = RGBColor(0, 255, 0);
constexpr TColor clYellow = RGBColor(255, 255, 0);
constexpr TColor clBlue = RGBColor(0, 0, 255);
constexpr TColor clFuchsia = RGBColor(255, 0, 255);
constexpr TColor clAqua = RGBColor(0, 255, 255);
constexpr TColor clWhite = RGBColor(255, 255, 255);
