// A file load (BuildGridFromFile) on a thread of its own, so that nothing
// the file system does (an open, a read or a close that never returns) holds
// the thread that waits for it. The waiting side looks at the load when it
// likes: how far it has read, whether it has ended and how; it may cancel
// it at any time, and may drop it at any time, ended or not.
//
// A load that is dropped or cancelled while its thread waits in the file
// system is abandoned: the thread goes on until that call returns, closes
// what it opened itself, and ends; what it built is freed on that thread and
// reaches no one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "commands/core/fileload.h"
#include "toolkit/core/files/loadprogress.h"
#include "toolkit/core/grid/gridcontent.h"

class BackgroundLoad {
 public:
  enum class Outcome { Running, Loaded, Failed, Cancelled };

  // Starts the load of `path` at once. `ended` is called on the load's
  // thread when the load has ended, unless the load was dropped first; it
  // must not block (it wakes the waiting side). Throws std::system_error
  // when no thread can be started.
  BackgroundLoad(std::string path, LoadSettings settings, std::function<void()> ended);
  // Drops the load: one still running is cancelled and abandoned.
  ~BackgroundLoad();
  BackgroundLoad(const BackgroundLoad&) = delete;
  BackgroundLoad& operator=(const BackgroundLoad&) = delete;

  Outcome Result() const;
  LoadPosition Reported() const;
  // The load stops at its next buffer or wait; Result() says Cancelled from
  // now on unless it had already ended.
  void Cancel();
  // Once Loaded: the grid the file gives.
  GridContent& Content();
  // Once Failed: what went wrong.
  std::string Error() const;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};
