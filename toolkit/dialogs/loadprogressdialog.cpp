#include "toolkit/dialogs/loadprogressdialog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "toolkit/shell/closerequestfilter.h"

namespace {

// The bar's range: per mille of the file's size.
constexpr int BarSteps = 1000;

}  // namespace

LoadProgressDialog::LoadProgressDialog(QWidget* window, std::string path, Clock clock,
                                       int showAfterMs)
    : window_(window),
      path_(std::move(path)),
      clock_(std::move(clock)),
      showAfterMs_(showAfterMs),
      waker_(std::make_unique<QObject>()) {
  elapsed_.start();
}

LoadProgressDialog::~LoadProgressDialog() = default;

std::int64_t LoadProgressDialog::Now() const {
  return clock_ ? clock_() : elapsed_.elapsed();
}

bool LoadProgressDialog::Continue(int pass, std::uint64_t bytesDone, std::uint64_t bytesTotal) {
  if (cancelled_) return false;
  const std::int64_t now = Now();
  if (!dialog_) {
    if (now < showAfterMs_) return true;
    Show();
  } else if (now - eventsHandledAt_ < EventsEveryMs) {
    return true;
  }
  eventsHandledAt_ = now;
  Update(pass, bytesDone, bytesTotal);
  QCoreApplication::processEvents();
  cancelled_ = CancelledByUser();
  return !cancelled_;
}

void LoadProgressDialog::Show() {
  dialog_ = std::make_unique<QProgressDialog>(window_);
  dialog_->setWindowModality(Qt::ApplicationModal);
  // Shown and hidden by this class alone: not by Qt's own timer, nor when
  // the bar reaches its end.
  dialog_->setMinimumDuration(0);
  dialog_->setAutoReset(false);
  dialog_->setAutoClose(false);
  dialog_->setCancelButtonText(QCoreApplication::translate("LoadProgressDialog", "Cancel"));
  dialog_->setMinimumWidth(400);
  dialog_->show();
  // The window's close box, which the dialog blocks, closes the window from
  // the event loop all the same; the load then sees it closed and cancels.
  if (window_)
    closeRequests_ = std::make_unique<CloseRequestFilter>(window_, [window = QPointer(window_)] {
      QTimer::singleShot(0, window, [window] { window->close(); });
    });
}

void LoadProgressDialog::Update(int pass, std::uint64_t bytesDone, std::uint64_t bytesTotal) {
  dialog_->setLabelText(
      QString::fromStdString(LoadProgressText(path_, pass, bytesDone, bytesTotal)));
  if (bytesTotal == 0 || bytesDone > bytesTotal) {
    dialog_->setRange(0, 0);  // a busy bar: the end is not known
    return;
  }
  dialog_->setRange(0, BarSteps);
  dialog_->setValue(static_cast<int>(bytesDone * BarSteps / bytesTotal));
}

bool LoadProgressDialog::WaitForRead(int pass, std::uint64_t bytesDone, std::uint64_t bytesTotal,
                                     const std::function<bool()>& ready) {
  while (!cancelled_ && !ready()) {
    if (!dialog_ && Now() >= showAfterMs_) Show();
    if (dialog_) {
      Update(pass, bytesDone, bytesTotal);
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      cancelled_ = CancelledByUser();
    } else {
      // Until the dialog shows, wake at the time it is due.
      QTimer due;
      due.setSingleShot(true);
      due.start(static_cast<int>(std::max<std::int64_t>(0, showAfterMs_ - Now())));
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents |
                                      QEventLoop::ExcludeUserInputEvents);
      cancelled_ = window_ && !window_->isVisible();
    }
  }
  return !cancelled_;
}

void LoadProgressDialog::Wake() {
  QCoreApplication::postEvent(waker_.get(), new QEvent(QEvent::User));
}

// Closed another way than by Cancel, the dialog cancels all the same, and so
// does the window it belongs to once it is closed (as the program ends).
bool LoadProgressDialog::CancelledByUser() const {
  return dialog_->wasCanceled() || !dialog_->isVisible() || (window_ && !window_->isVisible());
}
