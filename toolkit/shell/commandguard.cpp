/*
 * Routes each handler through one replaceable function pointer shared program-wide.
 */
#include "toolkit/shell/commandguard.h"

namespace {

CommandGuard installed = nullptr;

}  // namespace

void InstallCommandGuard(CommandGuard guard) {
  // Overwrites any earlier guard; guards don't stack.
  installed = guard;
}

void RunGuarded(const std::function<void()>& handler) {
  if (installed)
    installed(handler);
  else
    handler();
}
