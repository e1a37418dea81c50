// ReadAhead on a pipe, whose reads wait for a writer as a stalled mount's
// do: a buffer that is ready, or comes within a moment, is taken without
// the waiter; a slower one through it, woken by the reading thread; a read
// cut short by a signal (EINTR) goes on; the end and an error are told; a
// ReadAhead dropped while its read waits leaves the descriptor to its
// thread, which closes it once the read returns.
#include "toolkit/core/files/readahead.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr std::size_t BufferSize = 4096;

// Records each wait and wake-up, and waits until the buffer is ready:
// `ready()` is asked without the lock Wake takes.
class RecordingWaiter : public ReadWaiter {
 public:
  void Wait(const std::function<bool()>& ready) override {
    {
      std::lock_guard lock(mutex_);
      ++waits;
    }
    for (;;) {
      int seen;
      {
        std::lock_guard lock(mutex_);
        seen = wakes;
      }
      if (ready()) return;
      std::unique_lock lock(mutex_);
      woken_.wait(lock, [&] { return wakes != seen; });
    }
  }
  void Wake() override {
    std::lock_guard lock(mutex_);
    ++wakes;
    woken_.notify_all();
  }
  int waits = 0;
  int wakes = 0;

 private:
  std::mutex mutex_;
  std::condition_variable woken_;
};

struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0); }
  ~Pipe() {
    if (fds[1] >= 0) close(fds[1]);
  }
  int TakeReadEnd() {
    const int fd = fds[0];
    fds[0] = -1;
    return fd;
  }
  void Write(const std::string& bytes) const {
    ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  void CloseWriteEnd() {
    close(fds[1]);
    fds[1] = -1;
  }
};

std::string Take(ReadAhead& ahead, ReadWaiter* waiter, long* n = nullptr, int* error = nullptr) {
  const char* data = nullptr;
  int e = 0;
  const long got = ahead.Next(data, e, waiter);
  if (n) *n = got;
  if (error) *error = e;
  return got > 0 ? std::string(data, std::size_t(got)) : std::string();
}

TEST(ReadAhead, ABufferReadyIsTakenWithoutTheWaiter) {
  Pipe pipe;
  pipe.Write("first bytes");
  ReadAhead ahead(pipe.TakeReadEnd(), BufferSize, 64);
  RecordingWaiter waiter;
  EXPECT_EQ(Take(ahead, &waiter), "first bytes");
  pipe.CloseWriteEnd();
  long n = -1;
  EXPECT_EQ(Take(ahead, &waiter, &n), "");
  EXPECT_EQ(n, 0) << "the end";
  EXPECT_EQ(waiter.waits, 0);
}

TEST(ReadAhead, ASlowReadGoesThroughTheWaiterWhichTheThreadWakes) {
  Pipe pipe;
  ReadAhead ahead(pipe.TakeReadEnd(), BufferSize, 64);
  RecordingWaiter waiter;
  std::thread writer([&] {
    std::this_thread::sleep_for(200ms);
    pipe.Write("late");
  });
  EXPECT_EQ(Take(ahead, &waiter), "late");
  writer.join();
  EXPECT_EQ(waiter.waits, 1);
  EXPECT_GE(waiter.wakes, 1);
}

TEST(ReadAhead, BuffersComeInOrderAcrossTheReadsAhead) {
  Pipe pipe;
  ReadAhead ahead(pipe.TakeReadEnd(), BufferSize, 64);
  std::thread writer([&] {
    for (int i = 0; i < 50; ++i) {
      pipe.Write(std::string(BufferSize, char('a' + i % 26)));
      if (i % 7 == 0) std::this_thread::sleep_for(15ms);
    }
    pipe.CloseWriteEnd();
  });
  RecordingWaiter waiter;
  std::string all;
  for (long n = 1; n > 0;) all += Take(ahead, &waiter, &n);
  writer.join();
  ASSERT_EQ(all.size(), 50 * BufferSize);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(all[std::size_t(i) * BufferSize], char('a' + i % 26)) << i;
}

void Nothing(int) {}

TEST(ReadAhead, AReadInterruptedByASignalGoesOn) {
  struct sigaction action {
  }, saved{};
  action.sa_handler = Nothing;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: the read returns EINTR
  ASSERT_EQ(sigaction(SIGUSR1, &action, &saved), 0);
  Pipe pipe;
  // The reading thread starts with SIGUSR1 open; this thread then blocks
  // it, so that a signal to the process reaches the reading thread.
  auto ahead = std::make_unique<ReadAhead>(pipe.TakeReadEnd(), BufferSize, 64);
  sigset_t usr1, old;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &usr1, &old);
  std::this_thread::sleep_for(50ms);  // the thread waits in its read
  kill(getpid(), SIGUSR1);
  std::this_thread::sleep_for(50ms);
  pipe.Write("after the signal");
  long n = 0;
  int error = 0;
  EXPECT_EQ(Take(*ahead, nullptr, &n, &error), "after the signal");
  EXPECT_EQ(error, 0);
  ahead.reset();
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  sigaction(SIGUSR1, &saved, nullptr);
}

TEST(ReadAhead, AReadErrorIsToldWithItsError) {
  // A descriptor open for writing only: its read fails with EBADF.
  Pipe pipe;
  const int writeOnly = dup(pipe.fds[1]);
  ReadAhead ahead(writeOnly, BufferSize, 64);
  long n = 0;
  int error = 0;
  Take(ahead, nullptr, &n, &error);
  EXPECT_EQ(n, -1);
  EXPECT_EQ(error, EBADF);
}

// The descriptor stays open while the abandoned read waits (a writer can
// still write), and is closed by the thread once the read returns: the
// writer then finds no reader.
TEST(ReadAhead, DroppedWhileItsReadWaitsItClosesTheDescriptorOnItsOwnThread) {
  signal(SIGPIPE, SIG_IGN);
  Pipe pipe;
  auto ahead = std::make_unique<ReadAhead>(pipe.TakeReadEnd(), BufferSize, 64);
  std::this_thread::sleep_for(50ms);  // the thread waits in its read
  ahead.reset();                      // returns while the read still waits
  pipe.Write("x");                    // the read returns; nothing reaches anyone
  bool closed = false;
  for (int i = 0; i < 200 && !closed; ++i) {
    std::this_thread::sleep_for(10ms);
    closed = write(pipe.fds[1], "y", 1) < 0 && errno == EPIPE;
  }
  EXPECT_TRUE(closed) << "the thread closed the read end";
}

}  // namespace
