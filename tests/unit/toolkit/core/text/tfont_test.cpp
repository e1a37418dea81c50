// Size and Height as two views of one value, and the copy order that makes
// every copy end on a whole point size.
#include "toolkit/core/text/tfont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TFont, SizeAndHeightAtTheirPixelsPerInch) {
  struct Case {
    int ppi, height, size;
  };
  for (Case k : std::vector<Case>{{96, -11, 8},
                                  {96, -14, 11},  // 10.5 points rounds up
                                  {96, -10, 8},   // 7.5 points rounds up
                                  {96, -16, 12},
                                  {96, 15, -11},  // a cell height reads as a negative size
                                  {120, -11, 7},  // 6.6 points
                                  {120, -15, 9},
                                  {144, -11, 6},  // 5.5 points rounds up
                                  {144, -12, 6}}) {
    TFont f(k.ppi);
    f.SetHeight(k.height);
    EXPECT_EQ(f.Size(), k.size) << k.height << " at " << k.ppi;
  }
  struct Back {
    int ppi, size, height;
  };
  for (Back k : std::vector<Back>{{96, 8, -11},
                                  {96, 11, -15},
                                  {96, 12, -16},
                                  {120, 8, -13},
                                  {144, 8, -16},
                                  {144, 9, -18},
                                  {96, -11, 15}}) {
    TFont f(k.ppi);
    f.SetSize(k.size);
    EXPECT_EQ(f.Height(), k.height) << k.size << " points at " << k.ppi;
  }
}

TEST(TFont, AssignEndsOnAWholePointSize) {
  struct Case {
    int ppi, from, to;
  };
  for (Case k : std::vector<Case>{{96, -14, -15},
                                  {96, -10, -11},
                                  {96, -11, -11},
                                  {96, 13, 13},  // a cell height: size -10 gives back 13
                                  {120, -11, -12},
                                  {144, -11, -12}}) {
    TFont source(k.ppi), target(k.ppi);
    source.SetHeight(k.from);
    target.Assign(source);
    EXPECT_EQ(target.Height(), k.to) << k.from << " at " << k.ppi;
    // A rounded height goes through later copies unchanged.
    TFont again(k.ppi);
    again.Assign(target);
    EXPECT_EQ(again.Height(), k.to);
  }
}

// Which property each change notification brought in, by comparing
// snapshots of the font before and after.
struct Snapshot {
  int charset, height;
  TColor color;
  std::string name;
  TFontPitch pitch;
  TFontStyles style;
  explicit Snapshot(const TFont& f)
      : charset(f.Charset()),
        height(f.Height()),
        color(f.Color()),
        name(f.Name()),
        pitch(f.Pitch()),
        style(f.Style()) {}
};

std::vector<std::string> ChangesOfAssign(TFont& target, const TFont& source) {
  std::vector<std::string> seen;
  Snapshot before(target);
  target.OnChange = [&] {
    Snapshot now(target);
    std::string what;
    if (now.charset != before.charset) what += "Charset";
    if (now.color != before.color) what += "Color";
    if (now.height != before.height) what += "Height" + std::to_string(now.height);
    if (now.name != before.name) what += "Name";
    if (now.pitch != before.pitch) what += "Pitch";
    if (now.style != before.style) what += "Style";
    seen.push_back(what);
    before = now;
  };
  target.Assign(source);
  target.OnChange = nullptr;
  return seen;
}

TEST(TFont, AssignCopiesTheSevenPropertiesInOrder) {
  TFont source;
  source.SetCharset(2);
  source.SetColor(clNavy);
  source.SetHeight(-14);
  source.SetName("Liberation Sans");
  source.SetPitch(TFontPitch::fpFixed);
  source.SetStyle(fsBold | fsUnderline);

  TFont target;
  // Height arrives as it is; Size, after Name and Pitch, rounds it.
  EXPECT_EQ(ChangesOfAssign(target, source),
            (std::vector<std::string>{"Charset", "Color", "Height-14", "Name", "Pitch", "Height-15",
                                      "Style"}));
  EXPECT_EQ(target.Height(), -15);
  EXPECT_EQ(target.Name(), "Liberation Sans");
  EXPECT_EQ(target.Style(), TFontStyles(fsBold | fsUnderline));
  // Copied again, only the height steps through the unrounded value.
  EXPECT_EQ(ChangesOfAssign(target, source), (std::vector<std::string>{"Height-14", "Height-15"}));
}

TEST(TFont, PixelsPerInchKeepsHeightAndGovernsSize) {
  TFont f(96);
  f.SetHeight(-16);
  f.SetPixelsPerInch(144);
  EXPECT_EQ(f.Height(), -16);
  EXPECT_EQ(f.Size(), 8);
  f.SetPixelsPerInch(0);
  EXPECT_EQ(f.PixelsPerInch(), 96);
  // Assign carries the size in points across settings.
  TFont at144(144);
  at144.Assign(f);  // 12 points
  EXPECT_EQ(at144.Height(), -24);
}

TEST(TFont, DefaultsAndRanges) {
  TFont f;
  EXPECT_EQ(f.Name(), "MS Sans Serif");
  EXPECT_EQ(f.Height(), -11);
  EXPECT_EQ(f.Charset(), DEFAULT_CHARSET);
  EXPECT_EQ(f.Color(), clWindowText);
  EXPECT_EQ(f.Style(), 0u);
  EXPECT_EQ(f.Pitch(), TFontPitch::fpDefault);
  f.SetCharset(300);
  EXPECT_EQ(f.Charset(), 300 & 0xFF);
  f.SetName(std::string(40, 'n'));
  EXPECT_EQ(f.Name(), std::string(31, 'n'));
  // 30 ASCII bytes then a two-byte character: the character does not fit.
  f.SetName(std::string(30, 'a') + "\xC3\xA9" + "b");
  EXPECT_EQ(f.Name(), std::string(30, 'a'));
  f.SetStyle(0xFF);
  EXPECT_EQ(f.Style(), TFontStyles(fsBold | fsItalic | fsUnderline | fsStrikeOut));
}

TEST(TFont, CopyFromIsExactAndSameAsComparesTheSeven) {
  TFont source;
  source.SetHeight(-14);
  source.SetColor(clRed);
  TFont target;
  int changes = 0;
  target.OnChange = [&] { ++changes; };
  target.CopyFrom(source);
  EXPECT_EQ(target.Height(), -14);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(target.SameAs(source));
  target.CopyFrom(source);
  EXPECT_EQ(changes, 1);
  target.SetStyle(fsItalic);
  EXPECT_FALSE(target.SameAs(source));
}

}  // namespace
