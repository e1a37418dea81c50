// TCanvas: text extents in its own font, each byte measured as the
// character it is drawn as, with the one-byte table refreshed when the font
// changes. Needs no widget and no paint.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <string>
#include <vector>

#include "toolkit/core/codepage.h"
#include "toolkit/qtfont.h"
#include "toolkit/tcanvas.h"

namespace {

int Advance(const TFont& font, std::string_view bytes) {
  QString text;
  for (unsigned char b : bytes) text += QChar(DisplayChar(b));
  return QFontMetrics(ToQFont(font)).horizontalAdvance(text);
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
    EXPECT_EQ(e.cx, Advance(canvas.Font(), s));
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
    ASSERT_EQ(table.byte[b].cx, Advance(canvas.Font(), one)) << b;
  }
  EXPECT_EQ(table.empty.cx, 0);

  canvas.Font().SetName("Liberation Sans");
  canvas.Font().SetHeight(-30);
  const OneByteExtents& big = canvas.Extents();
  const int height = QFontMetrics(ToQFont(canvas.Font())).height();
  EXPECT_EQ(big.empty.cy, height);
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, char(b));
    ASSERT_EQ(big.byte[b].cx, Advance(canvas.Font(), one)) << b;
    ASSERT_EQ(big.byte[b].cy, height) << b;
    ASSERT_EQ(canvas.TextExtent(one).cx, big.byte[b].cx) << b;
  }
  // A proportional font: W is wider than i.
  EXPECT_GT(big.byte['W'].cx, big.byte['i'].cx);

  // Style changes measurement too; colour does not matter.
  const int plain = canvas.TextWidth("iiii");
  canvas.Font().SetStyle(fsBold);
  EXPECT_EQ(canvas.TextWidth("iiii"), Advance(canvas.Font(), "iiii"));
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
  EXPECT_EQ(canvas.TextWidth("WW"), Advance(big, "WW"));
  EXPECT_NE(canvas.TextWidth("WW"), before);
}

}  // namespace
