#include "toolkit/core/files/regularfileprobe.h"

#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

// Shared by the probe and the thread that stats its path: whichever lets go
// of it last frees it.
struct RegularFileProbe::Entry {
  std::string path;
  std::mutex mutex;
  std::condition_variable done;
  Verdict verdict = Verdict::Pending;  // under mutex
};

RegularFileProbe::RegularFileProbe(std::chrono::milliseconds wait, IsRegularFile isRegularFile)
    : wait_(wait),
      isRegularFile_(std::move(isRegularFile)),
      inFlight_(std::make_shared<std::atomic<int>>(0)) {}

RegularFileProbe::~RegularFileProbe() = default;

bool RegularFileProbe::StatIsRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

RegularFileProbe::Entry* RegularFileProbe::Find(const std::string& path) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const std::shared_ptr<Entry>& e) { return e->path == path; });
  return it == entries_.end() ? nullptr : it->get();
}

RegularFileProbe::Verdict RegularFileProbe::Check(const std::string& path) {
  if (Entry* known = Find(path)) {
    std::lock_guard lock(known->mutex);
    return known->verdict;
  }
  if (*inFlight_ >= MaxInFlight) return Verdict::Pending;
  if (entries_.size() == MaxPaths) {
    // The oldest verdict goes; its thread, if still in its stat, keeps the
    // entry alive until the stat returns.
    entries_.erase(entries_.begin());
  }
  auto entry = std::make_shared<Entry>();
  entry->path = path;
  ++*inFlight_;
  try {
    std::thread([entry, inFlight = inFlight_, isRegularFile = isRegularFile_] {
      const Verdict verdict =
          isRegularFile(entry->path) ? Verdict::RegularFile : Verdict::NotRegularFile;
      --*inFlight;
      std::lock_guard lock(entry->mutex);
      entry->verdict = verdict;
      entry->done.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: nothing is known of the path.
    --*inFlight_;
    return Verdict::Pending;
  }
  entries_.push_back(entry);
  std::unique_lock lock(entry->mutex);
  entry->done.wait_for(lock, wait_, [&] { return entry->verdict != Verdict::Pending; });
  return entry->verdict;
}

void RegularFileProbe::Forget() {
  std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) {
    std::lock_guard lock(e->mutex);
    return e->verdict != Verdict::Pending;
  });
}
