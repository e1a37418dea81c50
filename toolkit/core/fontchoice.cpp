/*
 * Puts a chosen face, size, colour and style on a font, and converts sizes between pixels, text
 * and tenths of a point. Tenths are the common unit, so 10.5 points travels as the integer 105
 * without floating point.
 */
#include "toolkit/core/fontchoice.h"

#include <cctype>
#include <cstdlib>

#include "toolkit/core/muldiv.h"

void ApplyFontChoice(TFont& font, const FontChoice& choice) {
  const bool faceChanged = !SameFaceName(choice.face, font.Name());
  // The old name must be compared before SetName replaces it. With the same face and script, the
  // font keeps its charset.
  if (faceChanged || choice.scriptChanged) font.SetCharset(choice.charset);
  if (choice.colorChanged) font.SetColor(choice.color);
  font.SetHeight(HeightOfTenths(choice.tenthsOfPoint, font.PixelsPerInch()));
  font.SetName(choice.face);
  // Built from zero, so a style the choice lacks is switched off.
  TFontStyles style = 0;
  if (choice.weight > NormalFontWeight) style |= fsBold;
  if (choice.italic) style |= fsItalic;
  if (choice.underline) style |= fsUnderline;
  if (choice.strikeOut) style |= fsStrikeOut;
  font.SetStyle(style);
}

bool SameFaceName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

int HeightOfTenths(int tenthsOfPoint, int pixelsPerInch) {
  // 720 is 72 points per inch times ten: 120 tenths at 96 pixels per inch give -16. A negative
  // height measures the characters without internal leading.
  return -MulDiv(tenthsOfPoint, pixelsPerInch, 720);
}

int TenthsOfPixels(int pixels, int pixelsPerInch) {
  return MulDiv(pixels, 720, pixelsPerInch);
}

std::string FormatTenths(int tenthsOfPoint) {
  std::string s = std::to_string(tenthsOfPoint / 10);
  if (tenthsOfPoint % 10 != 0) s += "." + std::to_string(std::abs(tenthsOfPoint % 10));
  return s;
}

std::optional<int> ParseTenths(std::string_view text) {
  std::size_t i = 0, n = text.size();
  while (i < n && text[i] == ' ') ++i;
  while (n > i && text[n - 1] == ' ') --n;
  long long whole = 0;
  bool digits = false;
  while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
    whole = whole * 10 + (text[i] - '0');
    // Checked at each digit, so a long number cannot overflow.
    if (whole > MaxPointSize) return std::nullopt;
    digits = true;
    ++i;
  }
  // Decimals as tenths, rounded half up on the hundredths.
  int tenths = 0;
  if (i < n && (text[i] == '.' || text[i] == ',')) {
    ++i;
    int place = 0, hundredths = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
      if (place == 0) tenths = text[i] - '0';
      if (place == 1) hundredths = text[i] - '0';
      ++place;
      digits = true;
      ++i;
    }
    // May reach 10, which the sum below carries: 10.96 becomes 100 + 10 = 110.
    if (hundredths >= 5) ++tenths;
  }
  // Accepts "12." but rejects a lone point and trailing text such as "12pt".
  if (!digits || i != n) return std::nullopt;
  long long total = whole * 10 + tenths;
  if (total < 10 || total > MaxPointSize * 10) return std::nullopt;
  return int(total);
}
