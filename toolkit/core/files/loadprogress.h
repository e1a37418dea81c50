// What a long file load reports while it reads, and how it is stopped. The
// load calls Continue after every buffer it reads, on the thread it runs on;
// an answer of false cancels the load. How the progress is shown (a dialog,
// nothing at all) is left to others.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class LoadProgress {
 public:
  virtual ~LoadProgress() = default;
  // `pass` is 1 or 2; `bytesTotal` is the file's size when the load began,
  // which a growing file, or one whose size says nothing, passes.
  virtual bool Continue(int pass, std::uint64_t bytesDone, std::uint64_t bytesTotal) = 0;

  // Whether the load waits for a read that has not returned through
  // WaitForRead; otherwise it blocks until the read returns.
  virtual bool WaitsForReads() const { return false; }
  // Returns true once `ready()` holds, or false once the user cancels; the
  // display goes on meanwhile. Wake, called from the reading thread, has
  // `ready()` looked at again.
  virtual bool WaitForRead(int /*pass*/, std::uint64_t /*bytesDone*/, std::uint64_t /*bytesTotal*/,
                           const std::function<bool()>& /*ready*/) {
    return true;
  }
  virtual void Wake() {}
};

// How far a load has read: its pass (1 or 2), the bytes of the pass read
// and the file's size when the load began.
struct LoadPosition {
  int pass = 1;
  std::uint64_t bytesDone = 0;
  std::uint64_t bytesTotal = 0;
};

// The line a progress display shows, such as
// Reading "/tmp/a.txt": first pass, 12 MB of 100 MB
// (both sizes in bytes, KB of 1,000 bytes or MB of 1,000,000, as fits the
// larger, rounded down: "64 KB of 512 KB", "0 bytes of 300 bytes"; without
// the total when it is unknown or already passed).
std::string LoadProgressText(const std::string& path, int pass, std::uint64_t bytesDone,
                             std::uint64_t bytesTotal);
