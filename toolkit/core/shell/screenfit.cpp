#include "toolkit/core/shell/screenfit.h"

#include <algorithm>

namespace {

// One axis: the span [start, start + length) moved into [areaStart,
// areaStart + areaLength), shortened first if it is longer.
void FitSpan(int& start, int& length, int areaStart, int areaLength) {
  if (areaLength <= 0) return;  // no area known: leave the window as it is
  length = std::min(length, areaLength);
  const long long end = static_cast<long long>(start) + length;
  const long long areaEnd = static_cast<long long>(areaStart) + areaLength;
  if (end > areaEnd) start = static_cast<int>(areaEnd - length);
  start = std::max(start, areaStart);
}

}  // namespace

ScreenRect FitOnScreen(const ScreenRect& window, const ScreenRect& available) {
  ScreenRect r = window;
  FitSpan(r.left, r.width, available.left, available.width);
  FitSpan(r.top, r.height, available.top, available.height);
  return r;
}
