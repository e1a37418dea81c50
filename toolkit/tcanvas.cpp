/*
 * Measures text in the canvas font and maps bytes to characters through the code page of its
 * charset. The measuring calls first check Stale and let Refresh rebuild the Qt font, its metrics
 * and the one-byte extents together, so the three always describe the same font.
 */
#include "toolkit/tcanvas.h"

#include <QFontMetrics>
#include <QString>

#include "toolkit/core/codepage.h"
#include "toolkit/qtfont.h"

namespace {

// The properties that decide how text measures; the colour does not.
bool SameMetrics(const TFont& a, const TFont& b) {
  return a.Height() == b.Height() && a.Style() == b.Style() && a.Pitch() == b.Pitch() &&
         a.Charset() == b.Charset() && a.Name() == b.Name();
}

}  // namespace

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() = default;

// Compares the font with the copy taken at the last Refresh, so a change is noticed at the next
// query without any notification.
bool TCanvas::Stale() const {
  return stale_ || !SameMetrics(measured_, font_);
}

void TCanvas::Refresh() const {
  measured_.CopyFrom(font_);
  qfont_ = ToQFont(font_);
  metrics_ = std::make_unique<QFontMetrics>(qfont_);
  const int height = metrics_->height();
  extents_.empty = {0, height};
  for (int b = 0; b < 256; ++b) {
    const QString one(ByteChar(static_cast<unsigned char>(b)));
    extents_.byte[b] = {metrics_->horizontalAdvance(one), height};
  }
  stale_ = false;
}

TSize TCanvas::TextExtent(std::string_view s) const {
  if (Stale()) Refresh();
  if (s.empty()) return extents_.empty;
  // The cast keeps the index in 0 to 255; where char is signed, byte 0xE9 would otherwise index
  // -23.
  if (s.size() == 1) return extents_.byte[static_cast<unsigned char>(s[0])];
  return {metrics_->horizontalAdvance(DisplayText(s)), metrics_->height()};
}

const OneByteExtents& TCanvas::Extents() const {
  if (Stale()) Refresh();
  return extents_;
}

const QFont& TCanvas::QtFont() const {
  if (Stale()) Refresh();
  return qfont_;
}

int TCanvas::CodePage() const {
  return CodePageOfCharset(font_.Charset());
}

QChar TCanvas::ByteChar(unsigned char byte) const {
  return QChar(::DisplayChar(byte, CodePage()));
}

QString TCanvas::DisplayText(std::string_view s) const {
  const int codePage = CodePage();
  // The string starts uninitialized, so the loop must write exactly one character for each byte.
  QString text(qsizetype(s.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (unsigned char b : s) *out++ = QChar(::DisplayChar(b, codePage));
  return text;
}
