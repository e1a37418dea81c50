#include "toolkit/core/files/readahead.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Buffers in flight: the one taken and those read ahead of it. The thread
// goes on once half of them are free again, so it is woken for several
// buffers at a time.
constexpr std::uint64_t Buffers = 4;

// How long the taker waits for a read before it waits through its waiter.
constexpr std::chrono::milliseconds PromptRead{10};

}  // namespace

struct ReadAhead::Shared {
  std::mutex mutex;
  std::condition_variable filled;  // the taker waits without a waiter
  std::condition_variable freed;   // the thread waits for a free buffer
  std::vector<std::vector<char>> buffers;
  std::vector<long> sizes;
  std::vector<int> errors;
  std::size_t bufferSize;
  int fd;  // -1 once closed
  // Buffer i lies in buffers[i % Buffers]. Read: those the thread has
  // filled; taken: handed out; released: given back (all but the last one
  // taken).
  std::uint64_t read = 0;
  std::uint64_t taken = 0;
  std::uint64_t released = 0;
  bool abandoned = false;
  bool ended = false;   // the thread has read its last buffer
  bool inRead = false;  // the thread is in a read of fd
  bool threadWaits = false;
  ReadWaiter* waiter = nullptr;  // set while the taker waits through it
  bool takerWaits = false;

  void Run();
};

void ReadAhead::Shared::Run() {
  for (;;) {
    std::size_t slot;
    {
      std::unique_lock lock(mutex);
      while (!abandoned && read - released >= Buffers) {
        threadWaits = true;
        freed.wait(lock);
      }
      threadWaits = false;
      if (abandoned) return;  // the taker has closed the descriptor
      slot = static_cast<std::size_t>(read % Buffers);
      inRead = true;
    }
    long n;
    do {
      n = static_cast<long>(::read(fd, buffers[slot].data(), bufferSize));
    } while (n < 0 && errno == EINTR);
    const int error = n < 0 ? errno : 0;
    std::lock_guard lock(mutex);
    inRead = false;
    if (abandoned) break;
    sizes[slot] = n;
    errors[slot] = error;
    ++read;
    if (takerWaits) {
      if (waiter) waiter->Wake();
      filled.notify_one();
    }
    if (n <= 0) {  // the end, or an error: nothing more to read
      ended = true;
      break;
    }
  }
  // Outside a read the descriptor is closed here, or by the taker when it
  // abandons the thread.
  std::lock_guard lock(mutex);
  if (fd >= 0) ::close(fd);
  fd = -1;
}

ReadAhead::ReadAhead(int fd, std::size_t bufferSize, std::size_t spare)
    : shared_(std::make_shared<Shared>()) {
  Shared& s = *shared_;
  s.buffers.assign(Buffers, std::vector<char>(bufferSize + spare));
  s.sizes.assign(Buffers, 0);
  s.errors.assign(Buffers, 0);
  s.bufferSize = bufferSize;
  s.fd = fd;
  // The thread shares the state, so an abandoned one still has it.
  std::thread([shared = shared_] { shared->Run(); }).detach();
}

ReadAhead::~ReadAhead() {
  std::lock_guard lock(shared_->mutex);
  shared_->abandoned = true;
  // Outside a read the descriptor closes now, and the lease with it; a read
  // in progress keeps it until it returns.
  if (!shared_->inRead && shared_->fd >= 0) {
    ::close(shared_->fd);
    shared_->fd = -1;
  }
  shared_->freed.notify_one();
}

long ReadAhead::Next(const char*& data, int& error, ReadWaiter* waiter) {
  Shared& s = *shared_;
  std::unique_lock lock(s.mutex);
  s.released = s.taken;
  if (s.threadWaits && s.read - s.released <= Buffers / 2) s.freed.notify_one();
  if (s.read == s.taken && s.ended) return 0;
  if (s.read == s.taken) {
    s.takerWaits = true;
    // However the wait ends, the thread no longer wakes the waiter.
    struct Done {
      Shared& s;
      std::unique_lock<std::mutex>& lock;
      ~Done() {
        if (!lock.owns_lock()) lock.lock();
        s.takerWaits = false;
        s.waiter = nullptr;
      }
    } done{s, lock};
    // A read that returns promptly is waited for here, so that a load of
    // such a file runs as if it read on its own; only a slow one goes to
    // the waiter.
    const auto ready = [&s] { return s.read > s.taken; };
    if (waiter && !s.filled.wait_for(lock, PromptRead, ready)) {
      s.waiter = waiter;
      lock.unlock();
      waiter->Wait([&s] {
        std::lock_guard check(s.mutex);
        return s.read > s.taken;
      });
      lock.lock();
    } else {
      s.filled.wait(lock, ready);
    }
  }
  const auto slot = static_cast<std::size_t>(s.taken % Buffers);
  ++s.taken;
  data = s.buffers[slot].data();
  error = s.errors[slot];
  return s.sizes[slot];
}
