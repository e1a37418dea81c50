#include "toolkit/text/tcanvas.h"

#include <QFontMetrics>
#include <QString>
#include <algorithm>
#include <array>
#include <iterator>

#include "toolkit/core/text/codepage.h"
#include "toolkit/core/text/utf8layout.h"
#include "toolkit/core/text/utf8sequence.h"
#include "toolkit/text/qtfont.h"

namespace {

// The properties that decide how text measures; the colour does not.
bool SameMetrics(const TFont& a, const TFont& b) {
  return a.Height() == b.Height() && a.Style() == b.Style() && a.Pitch() == b.Pitch() &&
         a.Charset() == b.Charset() && a.Name() == b.Name();
}

// Drawn for a byte whose sign no font at hand has (no font of a Debian
// desktop has the control pictures): a light shade, which those fonts all
// have and which looks like no character of a code page. One shape for all
// such bytes; what the byte is, the accessible name of its cell tells.
constexpr char16_t kPlaceholder = 0x2591;

// The signs a byte is shown as when it is no character: the control pictures
// (U+2400 to U+2426) and the replacement character.
bool IsSign(char16_t c) {
  return (c >= 0x2400 && c <= 0x2426) || c == 0xFFFD;
}

// The placeholder in the font of `metrics`, or "?" where it has none.
char16_t PlaceholderIn(const QFontMetrics& metrics) {
  return metrics.inFontUcs4(kPlaceholder) ? kPlaceholder : u'?';
}

// What a byte is drawn and measured as in the font of `metrics`: its
// character, or a sign that the font or one Qt falls back on has, otherwise
// the placeholder.
char16_t ShownChar(const QFontMetrics& metrics, unsigned char byte, int codePage) {
  const char16_t c = DisplayChar(byte, codePage);
  if (!IsSign(c) || metrics.inFontUcs4(c)) return c;
  return PlaceholderIn(metrics);
}

}  // namespace

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() = default;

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
    shown_[b] = ShownChar(*metrics_, static_cast<unsigned char>(b), CodePage());
    extents_.byte[b] = {metrics_->horizontalAdvance(QString(QChar(shown_[b]))), height};
  }
  placeholder_ = PlaceholderIn(*metrics_);
  longExtents_.clear();
  stale_ = false;
}

TSize TCanvas::TextExtent(std::string_view s) const {
  if (Stale()) Refresh();
  if (s.empty()) return extents_.empty;
  if (s.size() == 1) return extents_.byte[static_cast<unsigned char>(s[0])];
  if (auto it = longExtents_.find(s); it != longExtents_.end()) return it->second;
  // Strings that are no characters (an exact copy of any bytes) could be
  // many: the cache starts again rather than grow without end.
  constexpr std::size_t kMostKept = 1 << 16;
  if (longExtents_.size() >= kMostKept) longExtents_.clear();
  const TSize size{metrics_->horizontalAdvance(CellText(s)), metrics_->height()};
  longExtents_.emplace(std::string(s), size);
  return size;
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
  if (Stale()) Refresh();
  return QChar(shown_[byte]);
}

QChar TCanvas::Placeholder() const {
  if (Stale()) Refresh();
  return QChar(placeholder_);
}

QString TCanvas::DisplayText(std::string_view s) const {
  if (Stale()) Refresh();
  return BytesShown(s, shown_);
}

QString TCanvas::CellText(std::string_view s) const {
  if (Stale()) Refresh();
  return CellShown(s, CodePage(), shown_, placeholder_);
}

std::function<TSize(std::string_view)> TCanvas::CellMeasurer() const {
  if (Stale()) Refresh();
  // What the thread that measures uses: copies, and metrics of its own,
  // made there on first use.
  struct Measurer {
    QFont font;
    int codePage;
    std::array<char16_t, 256> shown;
    char16_t placeholder;
    std::unique_ptr<QFontMetrics> metrics;
  };
  auto m = std::make_shared<Measurer>();
  m->font = qfont_;
  m->codePage = CodePage();
  std::copy(std::begin(shown_), std::end(shown_), m->shown.begin());
  m->placeholder = placeholder_;
  return [m](std::string_view s) {
    if (!m->metrics) m->metrics = std::make_unique<QFontMetrics>(m->font);
    if (s.empty()) return TSize{0, m->metrics->height()};
    return TSize{
        m->metrics->horizontalAdvance(CellShown(s, m->codePage, m->shown.data(), m->placeholder)),
        m->metrics->height()};
  };
}

QString BytesShown(std::string_view s, const char16_t* shown) {
  QString text(qsizetype(s.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (unsigned char b : s) *out++ = QChar(shown[b]);
  return text;
}

QString CellShown(std::string_view s, int codePage, const char16_t* shown, char16_t placeholder) {
  if (s.size() < 2 || codePage != Utf8CodePage || !IsValidUtf8(s)) return BytesShown(s, shown);
  const QString text = QString::fromUtf8(s.data(), qsizetype(s.size()));
  const Utf8Cluster cluster = Utf8ClusterOf(s);
  if (cluster.kind != Utf8Cluster::Placeholder || cluster.length != s.size()) return text;
  // Nothing to show of its own: a mark on a dotted circle, as character
  // tables show it, anything else (a byte-order mark, a zero-width space) as
  // the light shade.
  if (IsCombiningMark(cluster.first)) return QChar(0x25CC) + text;
  return QString(QChar(placeholder));
}
