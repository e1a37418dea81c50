// The grid's drawing surface as the commands see it: a font of its own and
// text measurement in that font. Each byte of a string is measured as the
// character it is drawn as: its character in the code page of the font's
// Charset (DisplayChar of toolkit/core/text/codepage.h), except that a control
// byte's or an undefined byte's sign that no font at hand can draw is
// replaced by a placeholder the font has. The extents of the 256
// one-byte strings are measured once per font and kept; longer strings are
// measured whole, once per font (a few thousand of them are kept).
//
// In the UTF-8 script a string of several bytes that is valid UTF-8 (the
// character of a cell a UTF-8 load laid out) is drawn and measured as its
// characters, a cluster of width 0 as a placeholder (CellText); other
// strings byte by byte, as in Western.
#pragma once

#include <QFont>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "toolkit/core/text/textextent.h"
#include "toolkit/core/text/tfont.h"

class QFontMetrics;

class TCanvas {
 public:
  TCanvas();
  ~TCanvas();

  // The canvas font: a font object of its own, not the grid's.
  TFont& Font() { return font_; }
  const TFont& Font() const { return font_; }

  // Width is the string's advance, height the font's line height (also for
  // the empty string).
  TSize TextExtent(std::string_view s) const;
  int TextWidth(std::string_view s) const { return TextExtent(s).cx; }
  int TextHeight(std::string_view s) const { return TextExtent(s).cy; }

  // The table for the current font, measured on first use after a change.
  const OneByteExtents& Extents() const;

  // The Qt font that draws and measures the current font.
  const QFont& QtFont() const;

  // The code page through which the font's Charset shows bytes.
  int CodePage() const;
  // The character a one-byte cell is drawn and measured as in the current
  // font.
  QChar ByteChar(unsigned char byte) const;
  // The characters the bytes of s are drawn and measured as, byte by byte.
  QString DisplayText(std::string_view s) const;
  // What stands for a sign no font at hand has, in the current font: a
  // character the font has.
  QChar Placeholder() const;
  // What a cell holding s is drawn and measured as: DisplayText, but in the
  // UTF-8 script the characters of valid UTF-8 of several bytes, and a
  // cluster of width 0 on a placeholder (a combining mark on a dotted
  // circle, anything else as Placeholder(): a byte order mark, a zero-width
  // space).
  QString CellText(std::string_view s) const;
  // The extent of a cell holding s as CellText shows it, in the current
  // font, for another thread to measure with (a load's): a copy of what it
  // needs, which it may call there while the canvas changes.
  std::function<TSize(std::string_view)> CellMeasurer() const;

 private:
  // Whether the font has changed in a way that changes measurement since the
  // table was filled (the colour does not count).
  bool Stale() const;
  void Refresh() const;

  TFont font_;
  mutable bool stale_ = true;
  mutable QFont qfont_;
  mutable OneByteExtents extents_;
  mutable char16_t shown_[256] = {};  // ByteChar of each byte
  mutable char16_t placeholder_ = 0;
  mutable TFont measured_;  // the font the table was measured in
  mutable std::unique_ptr<QFontMetrics> metrics_;
  // Strings of several bytes, looked up by a view of their bytes.
  struct ViewHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  mutable std::unordered_map<std::string, TSize, ViewHash, std::equal_to<>> longExtents_;
};

// The characters bytes are drawn as, each as shown[byte].
QString BytesShown(std::string_view s, const char16_t* shown);
// What a cell holding s is drawn as in code page `codePage` (TCanvas::CellText),
// `placeholder` standing for a character of no ink.
QString CellShown(std::string_view s, int codePage, const char16_t* shown, char16_t placeholder);
