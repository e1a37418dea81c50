// Seams of the Read File command for tests: code to run at fixed points of a
// load, such as changing the file between the two reading passes. Empty in
// the program.
#pragma once

#include <functional>

namespace ReadFileHooks {

// Runs between the two passes: after the grid has been resized and cleared,
// while the file is closed.
extern std::function<void()> BetweenPasses;

}  // namespace ReadFileHooks
