/*
 * Stores the font's properties and reports changes through OnChange. Each setter first brings its
 * value into range, then returns silently if nothing differs, so repeating a setting causes no
 * notification. Only the height is stored; Size and SetSize convert it at this font's own pixels
 * per inch.
 */
#include "toolkit/core/text/tfont.h"

#include <algorithm>

#include "toolkit/core/base/muldiv.h"

TFont::TFont(int pixelsPerInch) : ppi_(pixelsPerInch > 0 ? pixelsPerInch : 96) {}

void TFont::Changed() {
  if (OnChange) OnChange();
}

void TFont::SetCharset(int charset) {
  charset &= 0xFF;
  if (charset == charset_) return;
  charset_ = charset;
  Changed();
}

void TFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

void TFont::SetHeight(int height) {
  if (height == height_) return;
  height_ = height;
  Changed();
}

void TFont::SetPixelsPerInch(int pixelsPerInch) {
  int ppi = pixelsPerInch > 0 ? pixelsPerInch : 96;
  if (ppi == ppi_) return;
  ppi_ = ppi;
  Changed();
}

void TFont::SetName(const std::string& name) {
  std::size_t length = std::min(name.size(), std::size_t(MaxNameLength));
  // Back off over UTF-8 continuation bytes so no character is split.
  if (length < name.size())
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
  std::string cut = name.substr(0, length);
  if (cut == name_) return;
  name_ = cut;
  Changed();
}

void TFont::SetPitch(TFontPitch pitch) {
  if (pitch == pitch_) return;
  pitch_ = pitch;
  Changed();
}

int TFont::Size() const {
  return -MulDiv(height_, 72, ppi_);
}

void TFont::SetSize(int points) {
  SetHeight(-MulDiv(points, ppi_, 72));
}

void TFont::SetStyle(TFontStyles style) {
  style &= fsBold | fsItalic | fsUnderline | fsStrikeOut;
  if (style == style_) return;
  style_ = style;
  Changed();
}

// SetSize must follow SetHeight to have the last word: -14 at 96 reads as 11 points and ends as
// -15. Each step that changes something runs OnChange separately.
void TFont::Assign(const TFont& source) {
  SetCharset(source.Charset());
  SetColor(source.Color());
  SetHeight(source.Height());
  SetName(source.Name());
  SetPitch(source.Pitch());
  SetSize(source.Size());
  SetStyle(source.Style());
}

// The pixels per inch stay this font's own, so the same height may read as another Size here.
void TFont::CopyFrom(const TFont& source) {
  if (SameAs(source)) return;
  charset_ = source.charset_;
  color_ = source.color_;
  height_ = source.height_;
  name_ = source.name_;
  pitch_ = source.pitch_;
  style_ = source.style_;
  Changed();
}

bool TFont::SameAs(const TFont& other) const {
  return charset_ == other.charset_ && color_ == other.color_ && height_ == other.height_ &&
         name_ == other.name_ && pitch_ == other.pitch_ && style_ == other.style_;
}
