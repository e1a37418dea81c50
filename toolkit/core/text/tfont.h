// A font description: the seven properties that travel between font objects.
// Size and Height are two views of one value, converted at the screen's
// logical pixels per inch. The font knows nothing of how it is drawn; the
// widgets turn it into a Qt font (toolkit/text/qtfont.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "toolkit/core/text/tcolor.h"

enum class TFontPitch { fpDefault, fpVariable, fpFixed };

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;  // a set of TFontStyle bits

// Character sets of a font (its Charset), with the platform's numbers.
constexpr int ANSI_CHARSET = 0;
constexpr int DEFAULT_CHARSET = 1;
constexpr int GREEK_CHARSET = 161;
constexpr int TURKISH_CHARSET = 162;
constexpr int VIETNAMESE_CHARSET = 163;
constexpr int HEBREW_CHARSET = 177;
constexpr int ARABIC_CHARSET = 178;
constexpr int BALTIC_CHARSET = 186;
constexpr int RUSSIAN_CHARSET = 204;
constexpr int THAI_CHARSET = 222;
constexpr int EASTEUROPE_CHARSET = 238;
// Ours, a number no platform character set uses: the grid shows its bytes as
// UTF-8 characters where they form them, every other byte as in Western
// (toolkit/core/text/utf8sequence.h). Bytes still measure one by one as in
// Western.
constexpr int UTF8_CHARSET = 253;

class TFont {
 public:
  static constexpr int MaxNameLength = 31;

  // The platform's default font: "MS Sans Serif", height -11, DEFAULT_CHARSET,
  // clWindowText, no style, fpDefault.
  explicit TFont(int pixelsPerInch = 96);

  int Charset() const { return charset_; }
  void SetCharset(int charset);  // 0 to 255; other values are cut to 8 bits
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  int Height() const { return height_; }
  void SetHeight(int height);
  const std::string& Name() const { return name_; }
  // UTF-8; cut to MaxNameLength bytes, never inside a character.
  void SetName(const std::string& name);
  TFontPitch Pitch() const { return pitch_; }
  void SetPitch(TFontPitch pitch);
  int Size() const;          // -Height * 72 / ppi, halves away from zero
  void SetSize(int points);  // Height = -(points * ppi / 72), halves away from zero
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles style);

  // The screen's logical pixels per inch, at which Size and Height convert.
  // Setting it keeps Height (so Size may read differently); values below 1
  // mean 96.
  int PixelsPerInch() const { return ppi_; }
  void SetPixelsPerInch(int pixelsPerInch);

  // Copies the seven properties one by one, in the order Charset, Color,
  // Height, Name, Pitch, Size, Style. Because Size follows Height, the copy
  // ends on the height of a whole point size.
  void Assign(const TFont& source);

  // Copies every property at once and exactly, without the rounding of
  // Assign (as the grid hands its font to its canvas); OnChange runs once.
  void CopyFrom(const TFont& source);

  // The seven properties equal (the pixels per inch are not compared).
  bool SameAs(const TFont& other) const;

  // Called after every change of a property.
  std::function<void()> OnChange;

 private:
  void Changed();

  int charset_ = DEFAULT_CHARSET;
  TColor color_ = clWindowText;
  int height_ = -11;
  std::string name_ = "MS Sans Serif";
  TFontPitch pitch_ = TFontPitch::fpDefault;
  TFontStyles style_ = 0;
  int ppi_ = 96;
};
