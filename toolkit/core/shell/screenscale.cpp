/*
 * Derives one ratio from the screen's pixels per inch and applies it to layout sizes and font
 * heights. A ratio of 1 to 1 means unscaled.
 */
#include "toolkit/core/shell/screenscale.h"

#include "toolkit/core/base/muldiv.h"

int ScreenScaling::Scale(int value) const {
  return Scaled() ? MulDiv(value, M, D) : value;
}

int ScreenScaling::ScaleFontHeight(int height) const {
  if (!Scaled()) return height;
  int points = -MulDiv(height, 72, PixelsPerInch);
  int scaled = MulDiv(points, M, D);
  return -MulDiv(scaled, PixelsPerInch, 72);
}

ScreenScaling ScreenScalingFor(int pixelsPerInch) {
  ScreenScaling s;
  if (pixelsPerInch < 1) pixelsPerInch = DesignPixelsPerInch;
  s.PixelsPerInch = pixelsPerInch;
  if (pixelsPerInch == DesignPixelsPerInch) return s;
  // At 120 pixels per inch the font height becomes -14 and the text height 17, giving 17 / 13.
  int fontHeight = MulDiv(DesignWindowFontHeight, pixelsPerInch, DesignPixelsPerInch);
  int textHeight = MulDiv(DesignTextHeight, -fontHeight, -DesignWindowFontHeight);
  if (textHeight <= 0 || textHeight == DesignTextHeight) return s;
  s.M = textHeight;
  s.D = DesignTextHeight;
  return s;
}
