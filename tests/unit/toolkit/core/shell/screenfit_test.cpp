// The main window's stored rectangle kept on the screen's available area.
#include "toolkit/core/shell/screenfit.h"

#include <gtest/gtest.h>

namespace {

// Each axis is fitted on its own. At 800 x 600 the left edge becomes 800 - 696 = 104 and the top
// 600 - 480 = 120. In an area 640 wide, 696 cannot fit, so the left edge goes to that of the area
// and the width is cut to 640.
TEST(FitOnScreen, StandsWhenItFitsElseMovesThenShrinks) {
  // The right edge lies at 243 + 696 = 939 and the bottom at 141 + 480 = 621, hence the 939 x 621
  // case that just needs no change.
  const ScreenRect stored{243, 141, 696, 480};
  const struct {
    const char* name;
    ScreenRect available, fitted;
  } cases[] = {
      {"a large screen", {0, 0, 1280, 1024}, stored},
      {"exactly enough", {0, 0, 939, 621}, stored},
      {"a panel at the top, still room", {0, 30, 1280, 994}, stored},
      {"too far right and down: moved", {0, 0, 800, 600}, {104, 120, 696, 480}},
      {"640 x 480: moved to the corner and narrowed", {0, 0, 640, 480}, {0, 0, 640, 480}},
      {"640 x 480 below a panel: shorter too", {0, 24, 640, 456}, {0, 24, 640, 456}},
      {"a second screen to the right", {1280, 0, 1920, 1080}, {1280, 141, 696, 480}},
      {"scaled by 2: 640 x 512 of device-independent pixels", {0, 0, 640, 512}, {0, 32, 640, 480}},
      {"no area known", {0, 0, 0, 0}, stored},
  };
  for (const auto& c : cases) {
    const ScreenRect got = FitOnScreen(stored, c.available);
    EXPECT_EQ(got, c.fitted) << c.name << ": " << got.left << "," << got.top << " " << got.width
                             << "x" << got.height;
  }
}

}  // namespace
