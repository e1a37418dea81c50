/*
 * Maps toolkit fonts and colours onto Qt's: sizes are always set in pixels, system colours are
 * looked up in the application palette at each call, and the screen density is read separately.
 */
#include "toolkit/text/qtfont.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "toolkit/core/base/muldiv.h"

QFont ToQFont(const TFont& font) {
  QFont f(QString::fromStdString(font.Name()));
  f.setStyleStrategy(QFont::PreferDefault);
  if (font.Pitch() == TFontPitch::fpFixed) f.setFixedPitch(true);
  int height = font.Height();
  if (height < 0) {
    f.setPixelSize(std::max(1, -height));
  } else if (height > 0) {
    // A cell height: find the em size whose ascent plus descent is that height.
    f.setPixelSize(100);
    // Measures at a trial size of 100 pixels and scales in proportion: for height 20 and a
    // measured cell of 125, 20 * 100 / 125 gives 16.
    QFontMetricsF m(f);
    double cell = m.ascent() + m.descent();
    f.setPixelSize(std::max(1, int(std::lround(height * 100.0 / (cell > 0 ? cell : 100)))));
  } else {
    // Height 0 means 8 points at the font's own density, 8 * 72 / 72 = 8 pixels at 72 per inch.
    f.setPixelSize(std::max(1, MulDiv(8, font.PixelsPerInch(), 72)));
  }
  TFontStyles s = font.Style();
  f.setBold(s & fsBold);
  f.setItalic(s & fsItalic);
  f.setUnderline(s & fsUnderline);
  f.setStrikeOut(s & fsStrikeOut);
  return f;
}

QColor ToQColor(TColor color) {
  if (!IsSystemColor(color)) return QColor(RedOf(color), GreenOf(color), BlueOf(color));
  QPalette p = QGuiApplication::palette();
  // Only the low byte selects the role; an index without a case gets the window text colour.
  switch (color & 0xFF) {
    case 5:
      return p.color(QPalette::Active, QPalette::Base);
    case 8:
      return p.color(QPalette::Active, QPalette::Text);
    case 13:
      return p.color(QPalette::Active, QPalette::Highlight);
    case 14:
      return p.color(QPalette::Active, QPalette::HighlightedText);
    case 15:
      return p.color(QPalette::Active, QPalette::Button);
    default:
      return p.color(QPalette::Active, QPalette::WindowText);
  }
}

int ScreenPixelsPerInch() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return 96;
  int ppi = int(std::lround(screen->logicalDotsPerInch()));
  return ppi > 0 ? ppi : 96;
}
