// TCanvas: text extents in its own font, each byte measured as the
// character it is drawn as, with the one-byte table refreshed when the font
// changes. Needs no widget and no paint.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QRawFont>
#include <map>
#include <string>
#include <vector>

#include "toolkit/core/text/codepage.h"
#include "toolkit/text/qtfont.h"
#include "toolkit/text/tcanvas.h"

namespace {

// The advance of the characters the canvas shows the bytes as.
int Advance(const TCanvas& canvas, std::string_view bytes) {
  QString text;
  for (unsigned char b : bytes) text += canvas.ByteChar(b);
  return QFontMetrics(ToQFont(canvas.Font())).horizontalAdvance(text);
}

TEST(GridCanvas, TextExtentIsTheAdvanceAndTheLineHeight) {
  TCanvas canvas;
  canvas.Font().SetName("Courier New");
  canvas.Font().SetHeight(-15);
  const int height = QFontMetrics(ToQFont(canvas.Font())).height();
  ASSERT_GT(height, 0);
  const std::vector<std::string> strings = {
      "",     "W",    "i",  " ",      std::string(1, '\0'),   "\x7F",           "\x81", "\x80",
      "\xE9", "\xFF", "ab", "W\xE9i", std::string("a\0b", 3), "\x93quoted\x94",
  };
  for (const std::string& s : strings) {
    SCOPED_TRACE(testing::PrintToString(s));
    const TSize e = canvas.TextExtent(s);
    EXPECT_EQ(e.cx, Advance(canvas, s));
    EXPECT_EQ(e.cy, height);
    EXPECT_EQ(canvas.TextWidth(s), e.cx);
    EXPECT_EQ(canvas.TextHeight(s), e.cy);
  }
  EXPECT_EQ(canvas.TextExtent("").cx, 0);
  EXPECT_GT(canvas.TextExtent("\x81").cx, 0);  // drawn through a fallback font, measured so too
}

TEST(GridCanvas, OneByteTableFollowsTheFont) {
  TCanvas canvas;
  // The platform default font until someone sets another.
  EXPECT_TRUE(canvas.Font().SameAs(TFont()));
  const OneByteExtents& table = canvas.Extents();
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, char(b));
    ASSERT_EQ(table.byte[b].cx, Advance(canvas, one)) << b;
  }
  EXPECT_EQ(table.empty.cx, 0);

  canvas.Font().SetName("Liberation Sans");
  canvas.Font().SetHeight(-30);
  const OneByteExtents& big = canvas.Extents();
  const int height = QFontMetrics(ToQFont(canvas.Font())).height();
  EXPECT_EQ(big.empty.cy, height);
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, char(b));
    ASSERT_EQ(big.byte[b].cx, Advance(canvas, one)) << b;
    ASSERT_EQ(big.byte[b].cy, height) << b;
    ASSERT_EQ(canvas.TextExtent(one).cx, big.byte[b].cx) << b;
  }
  // A proportional font: W is wider than i.
  EXPECT_GT(big.byte['W'].cx, big.byte['i'].cx);

  // Style changes measurement too; colour does not matter.
  const int plain = canvas.TextWidth("iiii");
  canvas.Font().SetStyle(fsBold);
  EXPECT_EQ(canvas.TextWidth("iiii"), Advance(canvas, "iiii"));
  EXPECT_NE(canvas.TextWidth("iiii"), plain);
  const int bold = canvas.TextWidth("W");
  canvas.Font().SetColor(clRed);
  EXPECT_EQ(canvas.TextWidth("W"), bold);
  EXPECT_EQ(canvas.QtFont(), ToQFont(canvas.Font()));
}

// A font object copied over the canvas font wholesale still gets measured
// in, even though its change hook was replaced.
TEST(GridCanvas, MeasuresInAFontAssignedWhole) {
  TCanvas canvas;
  const int before = canvas.TextWidth("WW");
  TFont big;
  big.SetName("Courier New");
  big.SetHeight(-40);
  canvas.Font() = big;
  EXPECT_EQ(canvas.TextWidth("WW"), QFontMetrics(ToQFont(big)).horizontalAdvance("WW"));
  EXPECT_NE(canvas.TextWidth("WW"), before);
}

// Whether some installed face has a glyph of its own for `c`.
bool InstalledFontHas(QChar c) {
  for (const QString& family : QFontDatabase::families()) {
    QFont font(family);
    font.setPixelSize(20);
    if (QRawFont::fromFont(font).supportsCharacter(c)) return true;
  }
  return false;
}

// Control bytes (and bytes a code page leaves undefined) show as a
// character that an installed font really has, not as a missing glyph, and
// unlike any printable byte; each is measured as the character it shows.
TEST(GridCanvas, ControlBytesShowAsACharacterAFontHas) {
  std::vector<unsigned char> signs = {0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D};
  for (int b = 0; b < 0x20; ++b) signs.push_back(static_cast<unsigned char>(b));
  std::map<char16_t, bool> installed;  // asked once per character
  for (const char* face :
       {"Courier New", "Liberation Sans", "DejaVu Sans Mono", "Nimbus Mono PS", "URW Bookman"}) {
    SCOPED_TRACE(face);
    TCanvas canvas;
    canvas.Font().SetName(face);
    canvas.Font().SetHeight(-20);
    const QFontMetrics metrics(ToQFont(canvas.Font()));
    for (unsigned char b : signs) {
      SCOPED_TRACE(int(b));
      const QChar shown = canvas.ByteChar(b);
      auto [known, isNew] = installed.try_emplace(shown.unicode(), false);
      if (isNew) known->second = InstalledFontHas(shown);
      EXPECT_TRUE(known->second) << "U+" << std::hex << int(shown.unicode());
      EXPECT_EQ(canvas.Extents().byte[b].cx, metrics.horizontalAdvance(shown));
      EXPECT_GT(canvas.Extents().byte[b].cx, 0);
      for (int p = 0x20; p < 0x100; ++p) {
        if (p == 0x7F || (p >= 0x80 && p < 0xA0)) continue;
        ASSERT_NE(shown, canvas.ByteChar(static_cast<unsigned char>(p))) << p;
      }
    }
    // A byte in a string is shown and measured as the same character.
    EXPECT_EQ(canvas.DisplayText(std::string("a\tb", 3)),
              QString("a") + canvas.ByteChar('\t') + QString("b"));
    EXPECT_EQ(canvas.TextWidth(std::string("\t\t", 2)),
              metrics.horizontalAdvance(QString(2, canvas.ByteChar('\t'))));
  }
}

// A sign that the font, or a face Qt falls back on, has is kept.
TEST(GridCanvas, ASignAFontHasIsKept) {
  TCanvas canvas;
  canvas.Font().SetName("DejaVu Sans Mono");
  canvas.Font().SetHeight(-20);
  ASSERT_TRUE(QRawFont::fromFont(ToQFont(canvas.Font())).supportsCharacter(QChar(0xFFFD)));
  EXPECT_EQ(canvas.ByteChar(0x81), QChar(0xFFFD));
  EXPECT_EQ(canvas.ByteChar('A'), QChar('A'));
  EXPECT_EQ(canvas.ByteChar(0x80), QChar(0x20AC));
}

}  // namespace
