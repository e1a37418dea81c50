// The GUI thread's side of a file load that runs on a thread of its own:
// the event loop runs while the load does, and a modal progress dialog with
// a Cancel button shows once the load has taken longer than about a second.
// The dialog is application-modal, and the window busy (BusyWindow), so
// nothing else starts meanwhile. Cancel, Esc, closing the dialog or closing
// the window it belongs to (its close box, although the dialog blocks it)
// end the wait at once, however long the file system takes: the load is
// then abandoned by the caller.
#pragma once

#include <QElapsedTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "toolkit/core/files/loadprogress.h"

class CloseRequestFilter;
class QObject;
class QProgressDialog;
class QWidget;

class LoadProgressDialog {
 public:
  // Milliseconds from a fixed start (tests pass a clock of their own).
  using Clock = std::function<std::int64_t()>;
  static constexpr int DefaultShowAfterMs = 1000;
  // How often the dialog, once shown, shows the load's position again.
  static constexpr int UpdateEveryMs = 50;

  // A progress of reading `path`, whose dialog belongs to `window`. Without a
  // clock the time runs from now.
  LoadProgressDialog(QWidget* window, std::string path, Clock clock = nullptr,
                     int showAfterMs = DefaultShowAfterMs);
  virtual ~LoadProgressDialog();
  LoadProgressDialog(const LoadProgressDialog&) = delete;
  LoadProgressDialog& operator=(const LoadProgressDialog&) = delete;

  // Runs the event loop until `ended()` holds (true), or the user cancels
  // (false). The dialog shows once `showAfterMs` have passed, and then
  // `position()` every UpdateEveryMs.
  virtual bool Wait(const std::function<bool()>& ended,
                    const std::function<LoadPosition()>& position);
  // From any thread: `ended()` may hold now.
  void Wake();

  // The dialog, once shown; nullptr before.
  QProgressDialog* Dialog() const { return dialog_.get(); }

 private:
  std::int64_t Now() const;
  void Show();
  void Update(const LoadPosition& position);
  bool CancelledByUser() const;

  QWidget* window_;
  std::string path_;
  Clock clock_;
  QElapsedTimer elapsed_;
  int showAfterMs_;
  std::unique_ptr<QProgressDialog> dialog_;
  // While the dialog shows: a request to close the window it blocks.
  std::unique_ptr<CloseRequestFilter> closeRequests_;
  // Receives the load's wake-ups, which end the event loop's wait.
  std::unique_ptr<QObject> waker_;
};
