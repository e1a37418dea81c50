// The progress of a file load, shown in a modal progress dialog with a
// Cancel button once the load has taken longer than about a second. While it
// is shown, the load lets the event loop run every 50 ms or so, so the
// windows repaint; the dialog is application-modal, so no other command can
// start meanwhile. Closing the window the dialog belongs to (its close box)
// cancels the load and closes it, although the dialog blocks it. A load that ends sooner shows
// nothing and lets no event through, and costs a clock reading per buffer.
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

class LoadProgressDialog : public LoadProgress {
 public:
  // Milliseconds from a fixed start (tests pass a clock of their own).
  using Clock = std::function<std::int64_t()>;
  static constexpr int DefaultShowAfterMs = 1000;
  static constexpr int EventsEveryMs = 50;

  // A progress of reading `path`, whose dialog belongs to `window`. Without a
  // clock the time runs from now.
  LoadProgressDialog(QWidget* window, std::string path, Clock clock = nullptr,
                     int showAfterMs = DefaultShowAfterMs);
  ~LoadProgressDialog() override;
  LoadProgressDialog(const LoadProgressDialog&) = delete;
  LoadProgressDialog& operator=(const LoadProgressDialog&) = delete;

  // Shows the dialog once `showAfterMs` have passed, then updates it and
  // handles the pending events every EventsEveryMs. False once the user has
  // pressed Cancel (or Esc, or closed the dialog).
  bool Continue(int pass, std::uint64_t bytesDone, std::uint64_t bytesTotal) override;

  // While a read has not returned, the event loop runs: the windows repaint
  // and answer (a screen reader's queries too), the dialog shows once
  // `showAfterMs` have passed, and its Cancel ends the wait at once. Input to
  // the other windows waits until the dialog shows, which then blocks it.
  bool WaitsForReads() const override { return true; }
  bool WaitForRead(int pass, std::uint64_t bytesDone, std::uint64_t bytesTotal,
                   const std::function<bool()>& ready) override;
  void Wake() override;

  // The dialog, once shown; nullptr before.
  QProgressDialog* Dialog() const { return dialog_.get(); }

 private:
  std::int64_t Now() const;
  void Show();
  void Update(int pass, std::uint64_t bytesDone, std::uint64_t bytesTotal);
  bool CancelledByUser() const;

  QWidget* window_;
  std::string path_;
  Clock clock_;
  QElapsedTimer elapsed_;
  int showAfterMs_;
  std::unique_ptr<QProgressDialog> dialog_;
  // While the dialog shows: a request to close the window it blocks.
  std::unique_ptr<CloseRequestFilter> closeRequests_;
  // Receives the reading thread's wake-ups, which end the event loop's wait.
  std::unique_ptr<QObject> waker_;
  std::int64_t eventsHandledAt_ = 0;
  bool cancelled_ = false;
};
