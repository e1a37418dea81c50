// Screen scaling of the stored layout. The layout was made at 96 pixels per
// inch, where the window's font ("MS Sans Serif", height -11) measures a
// text height of 13. On a screen of another setting the window's font height
// is scaled by the ratio of the settings; when that font then measures a text
// height other than 13, the controls and the grid's font are scaled by the
// ratio of the new text height to 13. The window's own outer size and the
// grid's default cell sizes are not scaled. At 96 nothing is scaled.
//
// The window's font is not present on this platform, so its text height is
// taken as proportional to its character height: 13 at 11 pixels.
#pragma once

struct ScreenScaling {
  int M = 1;  // numerator of the ratio
  int D = 1;  // denominator
  int PixelsPerInch = 96;

  bool Scaled() const { return M != D; }
  // A position or size, scaled by M / D, halves away from zero.
  int Scale(int value) const;
  // A font's height (pixels, negative for a character height) scaled the way
  // a control's font is: its size in whole points at the screen's setting,
  // scaled by M / D, and converted back to pixels.
  int ScaleFontHeight(int height) const;
};

constexpr int DesignPixelsPerInch = 96;
constexpr int DesignTextHeight = 13;
constexpr int DesignWindowFontHeight = -11;

// The scaling of the layout on a screen of `pixelsPerInch` (values below 1
// are taken as 96).
ScreenScaling ScreenScalingFor(int pixelsPerInch);
