/*
 * Turns the font dialog's choices into property changes on a TFont, and supplies the face list and
 * size conversions for its boxes. Sizes travel as whole tenths of a point, so typed text goes
 * through ParseTenths and then HeightOfTenths without floating point. Face names are matched by
 * SameFaceName both when the list drops duplicates and when a choice is applied.
 */
#include "toolkit/core/text/fontchoice.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "toolkit/core/base/muldiv.h"

void ApplyFontChoice(TFont& font, const FontChoice& choice) {
  // The comparison must come before SetName, which overwrites the preset name it reads. Each
  // setter below may run OnChange, so a listener can see the font with only some of the choices
  // applied.
  const bool faceChanged = !SameFaceName(choice.face, font.Name());
  if (faceChanged || choice.scriptChanged) font.SetCharset(choice.charset);
  if (choice.colorChanged) font.SetColor(choice.color);
  font.SetHeight(HeightOfTenths(choice.tenthsOfPoint, font.PixelsPerInch()));
  font.SetName(choice.face);
  TFontStyles style = 0;
  if (choice.weight > NormalFontWeight) style |= fsBold;
  if (choice.italic) style |= fsItalic;
  if (choice.underline) style |= fsUnderline;
  if (choice.strikeOut) style |= fsStrikeOut;
  font.SetStyle(style);
}

std::string PlainFamilyName(std::string_view family) {
  // Qt adds " [foundry]" to the names of families that several foundries
  // offer.
  if (!family.empty() && family.back() == ']') {
    const std::size_t open = family.rfind(" [");
    // Requiring open > 0 keeps a name that is nothing but a bracketed part from becoming empty.
    if (open != std::string_view::npos && open > 0) family = family.substr(0, open);
  }
  return std::string(family);
}

namespace {

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(),
      [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
}

}  // namespace

std::vector<std::string> FaceList(const std::vector<std::string>& families,
                                  std::string_view preset) {
  std::vector<std::string> faces;
  auto add = [&faces](std::string name) {
    if (name.empty() || name.size() > std::size_t(TFont::MaxNameLength)) return;
    for (const std::string& face : faces)
      if (SameFaceName(face, name)) return;
    faces.push_back(std::move(name));
  };
  for (const std::string& family : families) add(PlainFamilyName(family));
  // The preset goes in after the families, so when both name one face the system's spelling is
  // kept.
  add(std::string(preset));
  std::stable_sort(faces.begin(), faces.end(), LessIgnoringCase);
  return faces;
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
  // 720 is 72 points per inch times ten. The minus sign marks a character height, which
  // TenthsOfPixels takes without its sign: 14 pixels at 96 give 105.
  return -MulDiv(tenthsOfPoint, pixelsPerInch, 720);
}

int TenthsOfPixels(int pixels, int pixelsPerInch) {
  return MulDiv(pixels, 720, pixelsPerInch);
}

std::string FormatTenths(int tenthsOfPoint) {
  std::string s = std::to_string(tenthsOfPoint / 10);
  // Appended piece by piece: GCC 12 warns of a false overlap (-Wrestrict)
  // in an optimised "." + std::string.
  if (tenthsOfPoint % 10 != 0) {
    s += '.';
    s += std::to_string(std::abs(tenthsOfPoint % 10));
  }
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
    // Checking after every digit stops a long run of digits before it can overflow whole.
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
    // This may raise tenths to 10, and the sum below carries it: "9.95" gives 9 * 10 + 10 = 100.
    // The range is tested after rounding, so "0.95" passes as 10 while "1638.05" becomes 16381 and
    // is refused.
    if (hundredths >= 5) ++tenths;
  }
  if (!digits || i != n) return std::nullopt;
  long long total = whole * 10 + tenths;
  if (total < 10 || total > MaxPointSize * 10) return std::nullopt;
  return int(total);
}
