#include "toolkit/dialogs/loadprogressdialog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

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

void LoadProgressDialog::Update(const LoadPosition& position) {
  dialog_->setLabelText(QString::fromStdString(
      LoadProgressText(path_, position.pass, position.bytesDone, position.bytesTotal)));
  if (position.bytesTotal == 0 || position.bytesDone > position.bytesTotal) {
    dialog_->setRange(0, 0);  // a busy bar: the end is not known
    return;
  }
  dialog_->setRange(0, BarSteps);
  dialog_->setValue(static_cast<int>(position.bytesDone * BarSteps / position.bytesTotal));
}

bool LoadProgressDialog::Wait(const std::function<bool()>& ended,
                              const std::function<LoadPosition()>& position) {
  // Wakes the loop to show the dialog when it is due, and to update it.
  QTimer tick;
  tick.start(UpdateEveryMs);
  while (!ended()) {
    if (!dialog_ && Now() >= showAfterMs_) Show();
    if (dialog_) Update(position());
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (CancelledByUser()) return false;
  }
  return true;
}

void LoadProgressDialog::Wake() {
  QCoreApplication::postEvent(waker_.get(), new QEvent(QEvent::User));
}

// Closed another way than by Cancel, the dialog cancels all the same, and so
// does the window it belongs to once it is closed (as the program ends).
bool LoadProgressDialog::CancelledByUser() const {
  if (window_ && !window_->isVisible()) return true;
  return dialog_ && (dialog_->wasCanceled() || !dialog_->isVisible());
}
