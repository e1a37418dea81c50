// What the font chooser hands back on OK for each kind of change.
#include "toolkit/core/text/fontchoice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The font the chooser starts from. Its height of -11 at 96 pixels per inch is what 8 points round
// to, which matches the 80 tenths in Untouched.
TFont Preset() {
  TFont f(96);
  f.SetCharset(ANSI_CHARSET);
  f.SetColor(clWindowText);
  f.SetHeight(-11);
  f.SetName("Courier New");
  f.SetPitch(TFontPitch::fpFixed);
  f.SetStyle(0);
  return f;
}

// The choices of a user who touches nothing.
FontChoice Untouched() {
  FontChoice c;
  c.face = "Courier New";
  c.tenthsOfPoint = 80;
  c.color = clBlack;  // what the colour box shows; not taken unless changed
  c.charset = 1;      // what the script box would give; not taken unless changed
  return c;
}

// The colour and charset in Untouched differ from those of the preset, so copying either without
// its change flag would make SameAs fail.
TEST(FontChoice, NoChangeGivesThePresetBack) {
  TFont f = Preset();
  ApplyFontChoice(f, Untouched());
  EXPECT_TRUE(f.SameAs(Preset()));
}

TEST(FontChoice, AnotherFaceTakesNameHeightAndTheScriptsCharset) {
  TFont f = Preset();
  FontChoice c = Untouched();
  c.face = "Liberation Sans";
  c.tenthsOfPoint = 120;
  c.charset = 204;
  ApplyFontChoice(f, c);
  EXPECT_EQ(f.Name(), "Liberation Sans");
  // 120 tenths at 96 pixels per inch are 120 * 96 / 720 = 16 pixels, negative because the height
  // counts the characters and not the cell.
  EXPECT_EQ(f.Height(), -16);
  // The new face is enough to bring in the charset; scriptChanged was not set.
  EXPECT_EQ(f.Charset(), 204);
  EXPECT_EQ(f.Color(), clWindowText);
  EXPECT_EQ(f.Pitch(), TFontPitch::fpFixed);  // never changed
}

// Faces are compared without regard to case when deciding on the charset, but the name is still
// stored as spelled in the choice.
TEST(FontChoice, TheSameFaceInOtherCaseKeepsTheCharset) {
  TFont f = Preset();
  FontChoice c = Untouched();
  c.face = "COURIER new";
  ApplyFontChoice(f, c);
  EXPECT_EQ(f.Name(), "COURIER new");
  EXPECT_EQ(f.Charset(), ANSI_CHARSET);
}

TEST(FontChoice, ColourOnly) {
  TFont f = Preset();
  FontChoice c = Untouched();
  c.colorChanged = true;
  c.color = clMaroon;
  ApplyFontChoice(f, c);
  TFont expected = Preset();
  expected.SetColor(clMaroon);
  EXPECT_TRUE(f.SameAs(expected));
}

TEST(FontChoice, ScriptOnly) {
  TFont f = Preset();
  FontChoice c = Untouched();
  c.scriptChanged = true;
  c.charset = 2;
  ApplyFontChoice(f, c);
  TFont expected = Preset();
  expected.SetCharset(2);
  EXPECT_TRUE(f.SameAs(expected));
}

// The line runs between 400 and 500: a weight of 400 is still normal, and 500 already counts as
// bold.
TEST(FontChoice, WeightsHeavierThanNormalAreBold) {
  struct Case {
    int weight;
    bool bold;
  };
  for (Case k : {Case{100, false}, Case{300, false}, Case{400, false}, Case{500, true},
                 Case{600, true}, Case{700, true}, Case{900, true}}) {
    TFont f = Preset();
    FontChoice c = Untouched();
    c.weight = k.weight;
    ApplyFontChoice(f, c);
    EXPECT_EQ((f.Style() & fsBold) != 0, k.bold) << k.weight;
  }
}

// The style is rebuilt from the choice and not merged with the old one, so the bold and underline
// of the preset are gone afterwards.
TEST(FontChoice, StyleIsWhatTheUserChose) {
  TFont f = Preset();
  f.SetStyle(fsBold | fsUnderline);
  FontChoice c = Untouched();
  c.italic = true;
  c.strikeOut = true;
  ApplyFontChoice(f, c);
  EXPECT_EQ(f.Style(), TFontStyles(fsItalic | fsStrikeOut));
}

TEST(FontChoice, FractionalSizes) {
  // Tenths of a point become pixels by tenths * ppi / 720, rounded to the nearest: 80 at 96 gives
  // 10.67, so -11, and 80 at 120 gives 13.33, so -13.
  EXPECT_EQ(HeightOfTenths(105, 96), -14);
  EXPECT_EQ(HeightOfTenths(80, 96), -11);
  EXPECT_EQ(HeightOfTenths(75, 96), -10);
  EXPECT_EQ(HeightOfTenths(80, 120), -13);
  // The way back is 11 * 720 / 96 = 82.5, rounded up to 83. A size of 80 that goes through pixels
  // thus does not return as 80, so the two functions are not exact inverses.
  EXPECT_EQ(TenthsOfPixels(11, 96), 83);
  EXPECT_EQ(TenthsOfPixels(14, 96), 105);
  EXPECT_EQ(FormatTenths(80), "8");
  EXPECT_EQ(FormatTenths(105), "10.5");
}

TEST(FontChoice, SizeBoxText) {
  struct Case {
    const char* text;
    std::optional<int> tenths;
  };
  // Either a point or a comma separates the fraction, and a second decimal rounds to tenths, so
  // 9.25 gives 93 and 9.24 gives 92. Accepted sizes run from 1 to 1638 points. The long row of
  // nines exceeds 64 bits and must be refused, not wrapped into range.
  for (Case k : {Case{"8", 80}, Case{" 10.5 ", 105}, Case{"10,5", 105}, Case{"12.", 120},
                 Case{".5", std::nullopt}, Case{"9.25", 93}, Case{"9.24", 92}, Case{"1", 10},
                 Case{"1638", 16380}, Case{"1639", std::nullopt}, Case{"0", std::nullopt},
                 Case{"0.5", std::nullopt}, Case{"", std::nullopt}, Case{"abc", std::nullopt},
                 Case{"-8", std::nullopt}, Case{"8 pt", std::nullopt},
                 Case{"99999999999999999999", std::nullopt}}) {
    EXPECT_EQ(ParseTenths(k.text), k.tenths) << '"' << k.text << '"';
  }
}

TEST(FaceList, EachFamilyOnceByItsPlainNameSortedWithThePreset) {
  const struct {
    const char* name;
    std::vector<std::string> families;
    const char* preset;
    std::vector<std::string> faces;
  } cases[] = {
      {"foundry suffixes dropped, duplicates once",
       {"C059 [UKWN]", "C059 [urw]", "D050000L [URW ]", "Liberation Mono"},
       "Liberation Mono",
       {"C059", "D050000L", "Liberation Mono"}},
      {"a substituted preset at its sorted place",
       {"DejaVu Sans", "Liberation Mono", "C059"},
       "Courier New",
       {"C059", "Courier New", "DejaVu Sans", "Liberation Mono"}},
      {"case differences are one family; sorting ignores case",
       {"liberation sans", "Liberation Sans", "bitstream", "Abyssinica"},
       "",
       {"Abyssinica", "bitstream", "liberation sans"}},
      {"names a font object cannot hold are left out",
       {std::string(32, 'x'), std::string(31, 'y') + " [urw]"},
       "",
       {std::string(31, 'y')}},
      {"brackets that are no foundry stay", {"Name[1]", "[Odd]"}, "", {"[Odd]", "Name[1]"}},
  };
  // The length limit applies after the suffix is dropped: 31 letters plus " [urw]" are kept, 32
  // letters are not. Of spellings that differ only in case, the first one listed stays. "[Odd]"
  // sorts before "Name[1]" because the comparison is in lower case, where "[" comes before "n".
  for (const auto& c : cases) EXPECT_EQ(FaceList(c.families, c.preset), c.faces) << c.name;
}

}  // namespace
