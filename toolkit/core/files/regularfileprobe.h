// Tells whether a path names a regular file without ever blocking its caller
// for long: the stat runs on a thread of its own, and the caller waits for it
// a short while only. A path on a stalled mount (a network or FUSE file
// system that does not answer) stays Pending, and its thread stays in the
// stat until the file system answers; it then ends on its own. Verdicts are
// kept for the last few paths asked about, so a pending path is not asked
// about again on every call, and at most MaxInFlight stats of a probe are in
// flight at once.
//
// One probe belongs to one thread (the GUI's, for a drag over the window);
// the threads it starts share only their own verdict with it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class RegularFileProbe {
 public:
  enum class Verdict { Pending, RegularFile, NotRegularFile };
  // Whether `path` names a regular file (stat's answer, following links).
  using IsRegularFile = std::function<bool(const std::string& path)>;

  static constexpr std::chrono::milliseconds DefaultWait{50};
  static constexpr std::size_t MaxPaths = 8;
  static constexpr int MaxInFlight = 8;

  explicit RegularFileProbe(std::chrono::milliseconds wait = DefaultWait,
                            IsRegularFile isRegularFile = StatIsRegularFile);
  ~RegularFileProbe();
  RegularFileProbe(const RegularFileProbe&) = delete;
  RegularFileProbe& operator=(const RegularFileProbe&) = delete;

  // The verdict on `path`: asked for it the first time, waits for the stat
  // up to the probe's wait; after that, what is known at once. A path is
  // asked about again once its verdict is older than the newest MaxPaths
  // paths. With MaxInFlight stats still pending, a new path is Pending.
  Verdict Check(const std::string& path);
  // Drops the verdicts known (for a new drag: the files may have changed
  // since); a path whose stat is still pending stays pending.
  void Forget();

  static bool StatIsRegularFile(const std::string& path);

 private:
  struct Entry;
  Entry* Find(const std::string& path);

  std::chrono::milliseconds wait_;
  IsRegularFile isRegularFile_;
  std::vector<std::shared_ptr<Entry>> entries_;  // the newest last
  std::shared_ptr<std::atomic<int>> inFlight_;   // stats not yet returned
};
