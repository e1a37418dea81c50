// Keeping a window on the screen: its stored rectangle stands when it fits
// the screen's available area; otherwise it is moved, and where it is larger
// than the area shrunk, until it lies wholly inside.
#pragma once

struct ScreenRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};

ScreenRect FitOnScreen(const ScreenRect& window, const ScreenRect& available);
