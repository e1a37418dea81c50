// The program busy with one task, a file load, from its first instant to its
// end: while a BusyScope lives, every way of starting something (a command
// from the menu, a shortcut or a screen reader, a dropped file, a file named
// on the command line) asks Busy() and starts nothing. For the GUI thread
// only; scopes may nest.
#pragma once

class BusyScope {
 public:
  BusyScope() { ++depth_; }
  ~BusyScope() { --depth_; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

  static bool Busy() { return depth_ > 0; }

 private:
  static inline int depth_ = 0;
};
