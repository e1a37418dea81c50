// The main of every widget test program: one application object for all the
// tests of the program, wired as the program wires its own, on the platform
// the environment names (offscreen under CTest). The locale is C whatever the caller's, so the grid
// starts in the Western script, as the tests expect; a test that wants UTF-8 chooses that script
// itself.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "app/programwiring.h"
#include "toolkit/shell/tapplication.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("LC_ALL", "C", 1);
  TApplication app(argc, argv);
  WireProgram(app);
  return RUN_ALL_TESTS();
}
