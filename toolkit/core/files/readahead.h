// Reads a file descriptor on a thread of its own, a few buffers ahead of the
// one who takes them, so that a read that blocks (a stalled network or FUSE
// file system) blocks that thread alone. The taker waits for a buffer
// through a ReadWaiter, which may go on with other work meanwhile (an event
// loop), or else blocks.
//
// A ReadAhead destroyed while its thread is still in a read abandons it: the
// thread owns the buffers and the descriptor, closes the descriptor once its
// read returns, and ends; nothing it read is handed to anyone.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

class ReadWaiter {
 public:
  virtual ~ReadWaiter() = default;
  // Returns once `ready()` holds; may throw to stop waiting.
  virtual void Wait(const std::function<bool()>& ready) = 0;
  // From the reading thread, while Wait runs: `ready()` may hold now. It is
  // called under the lock that `ready()` takes, so Wait must not call
  // `ready()` while it holds a lock that Wake takes.
  virtual void Wake() = 0;
};

class ReadAhead {
 public:
  // Takes `fd` (it closes it). Each buffer has `bufferSize` bytes for a
  // read and `spare` readable bytes after them.
  ReadAhead(int fd, std::size_t bufferSize, std::size_t spare);
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The next buffer read, which stays valid until the next call: sets `data`
  // and returns its size, 0 at the end of the file, or -1 after a read error
  // (with `error` its errno). Waits through `waiter`, when given, while no
  // buffer is ready.
  long Next(const char*& data, int& error, ReadWaiter* waiter);

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};
