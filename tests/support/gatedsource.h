// A file's bytes served to a load without a file, with one read that waits
// at a gate until the test opens it: a read that does not return, as on a
// stalled mount. The state is shared with the sources the opener makes, so
// that a load abandoned while it waits may still use it after the test has
// gone on; Gone() tells when every source the load opened is let go of.
// No Qt: unit and widget tests alike use it.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "commands/core/fileload.h"
#include "toolkit/core/files/textfilereader.h"

class Gate {
 public:
  // The read-th read (from 1) of pass `pass` (1 or 2) waits.
  Gate(std::string bytes, int pass, int read, std::size_t chunk = 4096)
      : state_(std::make_shared<State>()) {
    state_->bytes = std::move(bytes);
    state_->pass = pass;
    state_->read = read;
    state_->chunk = chunk;
  }
  ~Gate() { Open(); }

  // Opens both passes, each a source of the bytes.
  FileOpener Opener() const {
    return [state = state_](TextFileReader& reader, const std::string&) {
      const int pass = ++state->opens;
      ++state->live;
      auto source = std::make_shared<Source>(state, pass);
      reader.OpenSource(
          [source](char* buffer, std::size_t capacity) { return source->Read(buffer, capacity); });
    };
  }

  // Waits until the gated read has begun (true), or `seconds` pass.
  bool WaitUntilReached(int seconds = 10) const {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, std::chrono::seconds(seconds),
                                    [this] { return state_->reached; });
  }
  bool Reached() const {
    std::lock_guard lock(state_->mutex);
    return state_->reached;
  }
  // The gated read goes on.
  void Open() {
    std::lock_guard lock(state_->mutex);
    state_->open = true;
    state_->changed.notify_all();
  }
  // Whether every source opened has been let go of (the load has ended).
  bool Gone() const { return state_->opens > 0 && state_->live == 0; }
  // Waits until Gone(), or `seconds` pass.
  bool WaitUntilGone(int seconds = 10) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!Gone() && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return Gone();
  }

 private:
  struct State {
    std::string bytes;
    int pass = 1, read = 1;
    std::size_t chunk = 4096;
    std::mutex mutex;
    std::condition_variable changed;
    bool reached = false, open = false;
    std::atomic<int> opens{0}, live{0};
  };
  struct Source {
    std::shared_ptr<State> state;
    int pass;
    std::size_t at = 0;
    int reads = 0;
    Source(std::shared_ptr<State> s, int p) : state(std::move(s)), pass(p) {}
    Source(const Source&) = delete;
    ~Source() { --state->live; }
    long Read(char* buffer, std::size_t capacity) {
      if (pass == state->pass && ++reads == state->read) {
        std::unique_lock lock(state->mutex);
        state->reached = true;
        state->changed.notify_all();
        state->changed.wait(lock, [this] { return state->open; });
      }
      const std::size_t n = std::min({capacity, state->chunk, state->bytes.size() - at});
      std::copy_n(state->bytes.data() + at, n, buffer);
      at += n;
      return static_cast<long>(n);
    }
  };
  std::shared_ptr<State> state_;
};
