// The main of every widget test program: one application object for all the
// tests of the program, on the platform the environment names (offscreen
// under CTest).
#include <gtest/gtest.h>

#include "toolkit/shell/tapplication.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  TApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
