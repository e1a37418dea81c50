// What the font chooser hands back when the user presses OK: the rules that
// turn the preset font and the user's choices into the dialog's new font,
// and the point-size arithmetic of the size box. The dialog itself
// (toolkit/dialogs/fontchooser.h) only gathers the choices.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/core/text/tcolor.h"
#include "toolkit/core/text/tfont.h"

// The weight of a regular face, on the 100 to 900 scale of font files.
constexpr int NormalFontWeight = 400;

struct FontChoice {
  std::string face;       // the chosen face's name
  int tenthsOfPoint = 0;  // the chosen size, in tenths of a point
  int weight = NormalFontWeight;
  bool italic = false;  // italic or oblique
  bool underline = false;
  bool strikeOut = false;
  bool colorChanged = false;  // the user picked another entry of the colour box
  TColor color = clBlack;
  bool scriptChanged = false;  // the user picked another entry of the script box
  int charset = ANSI_CHARSET;  // the character set of the chosen script
};

// Applies an OK to the dialog's font: Name and Height of the chosen face and
// size; Style from weight (heavier than normal is bold), italic, underline
// and strikeout; Color only when the colour box was changed; Charset only
// when the face differs from the preset one (ignoring case) or the script
// box was changed. Pitch is left alone.
void ApplyFontChoice(TFont& font, const FontChoice& choice);

// A family name of the font system without the foundry that tells families
// of one name apart: "C059 [urw]" is "C059"; "Liberation Mono" stays.
std::string PlainFamilyName(std::string_view family);

// The faces the face list offers, from the font system's family names: each
// family once, by its plain name (the first spelling kept), names too long
// for a font object left out, sorted without regard to case. The preset face
// is listed at its sorted place also when the system offers it only through
// substitution (as "Courier New", which fontconfig draws with Liberation
// Mono).
std::vector<std::string> FaceList(const std::vector<std::string>& families,
                                  std::string_view preset);

// Face names compare without regard to ASCII case.
bool SameFaceName(std::string_view a, std::string_view b);

// The height of a size in tenths of a point: -(size * ppi / 72), halves
// away from zero (10.5 points at 96 pixels per inch: -14).
int HeightOfTenths(int tenthsOfPoint, int pixelsPerInch);

// The size of a character (em) height in pixels, in tenths of a point.
int TenthsOfPixels(int pixels, int pixelsPerInch);

// "8", "10.5": whole sizes without a decimal point.
std::string FormatTenths(int tenthsOfPoint);

// The size typed in the size box: a positive decimal number of points, at
// most one decimal place kept (rounded), from 1 to MaxPointSize. Blanks
// around it are allowed; anything else gives no value.
constexpr int MaxPointSize = 1638;
std::optional<int> ParseTenths(std::string_view text);
