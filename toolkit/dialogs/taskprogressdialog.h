// The progress of a long task on the GUI thread (a search): a modal progress
// dialog with a label and a Cancel button, shown once the task has taken
// longer than `showAfterMs`. While it shows, the task lets the event loop
// run every 50 ms or so, so the windows repaint and Cancel (or Esc) is
// heard. A task that ends sooner shows nothing and lets no event through.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

class TaskProgressDialog {
 public:
  static constexpr int DefaultShowAfterMs = 1000;
  static constexpr int EventsEveryMs = 50;

  TaskProgressDialog(QWidget* window, QString label, int showAfterMs = DefaultShowAfterMs);
  ~TaskProgressDialog();
  TaskProgressDialog(const TaskProgressDialog&) = delete;
  TaskProgressDialog& operator=(const TaskProgressDialog&) = delete;

  // `done` from 0 to 1. False once the user has cancelled.
  bool Continue(double done);

  // The dialog, once shown; nullptr before.
  QProgressDialog* Dialog() const { return dialog_.get(); }

 private:
  QWidget* window_;
  QString label_;
  int showAfterMs_;
  QElapsedTimer elapsed_;
  std::unique_ptr<QProgressDialog> dialog_;
  qint64 eventsHandledAt_ = 0;
  bool cancelled_ = false;
};
