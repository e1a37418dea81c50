/*
 * Shows progress from inside a long task that calls Continue repeatedly, with no thread or timer
 * of its own. Continue goes by the time since construction: it creates the dialog when due, then
 * at intervals moves the bar and runs the event loop, where a cancel is heard. Once set, the
 * cancel flag stays set.
 */
#include "toolkit/dialogs/taskprogressdialog.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <algorithm>

namespace {

constexpr int BarSteps = 1000;

}  // namespace

TaskProgressDialog::TaskProgressDialog(QWidget* window, QString label, int showAfterMs)
    : window_(window), label_(std::move(label)), showAfterMs_(showAfterMs) {
  elapsed_.start();
}

TaskProgressDialog::~TaskProgressDialog() = default;

bool TaskProgressDialog::Continue(double done) {
  if (cancelled_) return false;
  const qint64 now = elapsed_.elapsed();
  if (!dialog_) {
    if (now < showAfterMs_) return true;
    dialog_ = std::make_unique<QProgressDialog>(window_);
    dialog_->setWindowModality(Qt::ApplicationModal);
    // Shown and hidden by this class alone.
    dialog_->setMinimumDuration(0);
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    dialog_->setRange(0, BarSteps);
    dialog_->setLabelText(label_);
    dialog_->setCancelButtonText(QCoreApplication::translate("TaskProgressDialog", "Cancel"));
    dialog_->setMinimumWidth(400);
    // Cancel, Esc (which rejects the dialog) or its close box.
    QObject::connect(dialog_.get(), &QProgressDialog::canceled, [this] { cancelled_ = true; });
    QObject::connect(dialog_.get(), &QDialog::rejected, [this] { cancelled_ = true; });
    dialog_->show();
  } else if (now - eventsHandledAt_ < EventsEveryMs) {
    // With events last handled at 1000 ms, a call at 1030 ms returns here and one at 1050 ms goes
    // on.
    return true;
  }
  eventsHandledAt_ = now;
  // A done of 0.25 sets 250; 1.01 is held at 1000.
  dialog_->setValue(std::clamp(static_cast<int>(done * BarSteps), 0, BarSteps));
  QCoreApplication::processEvents();
  cancelled_ = cancelled_ || dialog_->wasCanceled();
  return !cancelled_;
}
