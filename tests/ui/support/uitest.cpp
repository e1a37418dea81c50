/*
 * Drives real windows from a test and waits on the event loop where Qt applies a change only
 * later. A modal dialog can hold up the command that opens it, so the answer is queued beforehand
 * and runs from a timer while the dialog is open: RunWithModal calls WhenModalOpens, whose timer
 * starts Poll, and then runs the command. Waits for dialogs and conditions end at a deadline, and
 * settling the geometry ends after a fixed number of rounds.
 */
#include "tests/ui/support/uitest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressDialog>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <tuple>

#include "toolkit/grid/tstringgrid.h"

std::unique_ptr<TForm1> ShowNewForm() {
  auto form = std::make_unique<TForm1>(nullptr);
  Form1 = form.get();
  TForm1* shown = form.get();
  // Clears Form1 only while it still points at this form, so destroying an older form after a
  // newer one was shown leaves the newer one set.
  QObject::connect(shown, &QObject::destroyed, [shown] {
    if (Form1 == shown) Form1 = nullptr;
  });
  form->show();
  form->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  if (form->Grid) {
    form->Grid->setFocus();
    form->Grid->viewport()->repaint();
  }
  QCoreApplication::processEvents();
  return form;
}

namespace {

void Poll(std::shared_ptr<std::function<void(QWidget*)>> answer, QDeadlineTimer deadline,
          QWidget* before) {
  QWidget* modal = QApplication::activeModalWidget();
  // A load's progress dialog shows whenever a load takes over a second, as
  // one may on a busy machine: it is never the dialog a test waits for.
  if (qobject_cast<QProgressDialog*>(modal)) modal = nullptr;
  // A modal widget already open when the wait began is passed over until another one is active.
  if (modal && modal != before && modal->isVisible()) {
    (*answer)(modal);
    return;
  }
  if (deadline.hasExpired()) {
    ADD_FAILURE() << "no modal dialog opened";
    return;
  }
  // Queues the next look and returns, which leaves the event loop free to open the dialog in the
  // meantime.
  QTimer::singleShot(10, [=] { Poll(answer, deadline, before); });
}

}  // namespace

void WhenModalOpens(std::function<void(QWidget*)> answer, int timeoutMs) {
  auto shared = std::make_shared<std::function<void(QWidget*)>>(std::move(answer));
  QWidget* before = QApplication::activeModalWidget();
  QDeadlineTimer deadline(timeoutMs);
  QTimer::singleShot(0, [=] { Poll(shared, deadline, before); });
}

void RunWithModal(const std::function<void()>& command, std::function<void(QWidget*)> answer) {
  bool answered = false;
  WhenModalOpens([&answered, answer = std::move(answer)](QWidget* w) {
    answered = true;
    answer(w);
  });
  command();
  EXPECT_TRUE(answered) << "the command opened no dialog";
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!done()) {
    // Tested after done, so a condition that already holds succeeds even with a timeout of 0.
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QTest::qWait(1);
  }
  return true;
}

void SettleEvents(TStringGrid* grid) {
  auto geometry = [grid] {
    return std::make_tuple(grid->viewport()->size(), grid->horizontalScrollBar()->isVisible(),
                           grid->verticalScrollBar()->isVisible(), grid->LeftCol(), grid->TopRow(),
                           grid->VisibleColCount(), grid->VisibleRowCount());
  };
  // A bar shown resizes the viewport, which may hide the other bar again: a
  // few rounds settle it; two alike in a row mean nothing more is queued.
  auto before = geometry();
  int alike = 0;
  for (int round = 0; round < 20 && alike < 2; ++round) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const auto after = geometry();
    // A change sets the count back to 0, so the two quiet rounds must follow each other. After 20
    // rounds the function returns even if the geometry still moves.
    alike = after == before ? alike + 1 : 0;
    before = after;
  }
}

QLineEdit* TypeFileName(QFileDialog* dialog, const std::string& path) {
  auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
  if (!edit) {
    ADD_FAILURE() << "the open dialog has no name box";
    return nullptr;
  }
  // A widget gets the keyboard focus only in the active window, so the dialog is activated before
  // its box.
  QApplication::setActiveWindow(dialog);
  edit->setFocus(Qt::OtherFocusReason);
  EXPECT_TRUE(edit->hasFocus());
  edit->setText(QString::fromStdString(path));
  return edit;
}

bool ShowGridAlone(TStringGrid& grid) {
  grid.resize(688, 434);
  grid.show();
  grid.activateWindow();
  if (!QTest::qWaitForWindowExposed(&grid)) return false;
  grid.setFocus();
  QCoreApplication::processEvents();
  return true;
}
