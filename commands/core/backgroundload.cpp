#include "commands/core/backgroundload.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

#include "toolkit/core/files/loadprogress.h"

// What the load's thread and the waiting side share. The thread holds it
// too, so an abandoned load still has it.
struct BackgroundLoad::Shared : LoadProgress {
  std::string path;
  LoadSettings settings;

  mutable std::mutex mutex;
  std::condition_variable wakes;  // a read waited for may be ready, or a cancel
  std::uint64_t wakeCount = 0;
  std::function<void()> ended;  // cleared when the load is dropped
  Outcome outcome = Outcome::Running;
  std::string error;
  GridContent content;

  std::atomic<bool> cancelled{false};
  std::atomic<int> pass{1};
  std::atomic<std::uint64_t> bytesDone{0};
  std::atomic<std::uint64_t> bytesTotal{0};

  // LoadProgress, on the load's thread.
  bool Continue(int p, std::uint64_t done, std::uint64_t total) override {
    pass.store(p, std::memory_order_relaxed);
    bytesDone.store(done, std::memory_order_relaxed);
    bytesTotal.store(total, std::memory_order_relaxed);
    return !cancelled.load(std::memory_order_relaxed);
  }
  bool WaitsForReads() const override { return true; }
  // `ready()` takes the read-ahead's own lock, under which the reading
  // thread calls Wake: it is asked without this lock held.
  bool WaitForRead(int p, std::uint64_t done, std::uint64_t total,
                   const std::function<bool()>& ready) override {
    Continue(p, done, total);
    for (;;) {
      std::uint64_t seen;
      {
        std::lock_guard lock(mutex);
        if (cancelled) return false;
        seen = wakeCount;
      }
      if (ready()) return true;
      std::unique_lock lock(mutex);
      wakes.wait(lock, [&] { return cancelled || wakeCount != seen; });
    }
  }
  void Wake() override {
    std::lock_guard lock(mutex);
    ++wakeCount;
    wakes.notify_all();
  }

  void Run() noexcept {
    Outcome result = Outcome::Loaded;  // how the load itself ended
    std::string message;
    try {
      BuildGridFromFile(content, path, settings, this);
    } catch (const ELoadCancelled&) {
      result = Outcome::Cancelled;
    } catch (const std::bad_alloc&) {
      result = Outcome::Failed;
      message = "Out of memory";
    } catch (const std::exception& e) {
      result = Outcome::Failed;
      message = e.what();
    } catch (...) {
      result = Outcome::Failed;
      message = "Unknown error";
    }
    std::function<void()> notify;
    Outcome ends;
    {
      std::lock_guard lock(mutex);
      // A cancel that came first wins: the waiting side has gone on.
      ends = cancelled ? Outcome::Cancelled : result;
      outcome = ends;
      error = std::move(message);
      notify = ended;
      if (notify) notify();
    }
    // What no one will take is freed here.
    if (ends != Outcome::Loaded) {
      CellStore none;
      content.cells.Swap(none);
    }
  }
};

BackgroundLoad::BackgroundLoad(std::string path, LoadSettings settings, std::function<void()> ended)
    : shared_(std::make_shared<Shared>()) {
  shared_->path = std::move(path);
  shared_->settings = std::move(settings);
  shared_->ended = std::move(ended);
  std::thread([shared = shared_] { shared->Run(); }).detach();
}

BackgroundLoad::~BackgroundLoad() {
  Cancel();
  std::lock_guard lock(shared_->mutex);
  shared_->ended = nullptr;
}

BackgroundLoad::Outcome BackgroundLoad::Result() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->outcome == Outcome::Running && shared_->cancelled ? Outcome::Cancelled
                                                                    : shared_->outcome;
}

LoadPosition BackgroundLoad::Reported() const {
  return {shared_->pass.load(std::memory_order_relaxed),
          shared_->bytesDone.load(std::memory_order_relaxed),
          shared_->bytesTotal.load(std::memory_order_relaxed)};
}

void BackgroundLoad::Cancel() {
  std::lock_guard lock(shared_->mutex);
  shared_->cancelled = true;
  shared_->wakes.notify_all();
}

GridContent& BackgroundLoad::Content() {
  return shared_->content;
}

std::string BackgroundLoad::Error() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->error;
}
