/*
 * Reads what a message box shows and then closes it with simulated input or a button click.
 * RecordThen gives the callbacks one shape: check that the widget is a QMessageBox, fill the
 * BoxSeen, then run the closing step, so everything is read while the box is still open.
 * BoxRecorder polls for the active modal widget on a timer and sends each box down the same path.
 */
#include "tests/ui/support/boxrecorder.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

namespace {

void Record(QMessageBox* box, BoxSeen& seen) {
  seen.shown = true;
  seen.caption = box->windowTitle().toStdString();
  seen.text = box->text().toStdString();
  seen.icon = box->icon();
  for (QAbstractButton* b : box->buttons()) seen.buttons.push_back(b->text().toStdString());
  if (box->defaultButton()) seen.defaultButton = box->defaultButton()->text().toStdString();
  if (box->escapeButton()) seen.escapeButton = box->escapeButton()->text().toStdString();
  const QPoint centre = box->screen()->availableGeometry().center();
  // The tolerance of 2 pixels leaves room for rounding when a width or height is odd.
  seen.centred = (box->frameGeometry().center() - centre).manhattanLength() <= 2;
  seen.modal = box->isModal();
  seen.owner = box->parentWidget();
}

void Accept(QMessageBox* box) {
  QAbstractButton* button = box->defaultButton();
  if (!button && !box->buttons().isEmpty()) button = box->buttons().first();
  if (button)
    button->click();
  else
    box->close();
}

// Records the box `w` should be and hands it to `close`.
std::function<void(QWidget*)> RecordThen(BoxSeen& seen, std::function<void(QMessageBox*)> close) {
  // seen is captured by reference and must outlive the returned callback.
  return [&seen, close = std::move(close)](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (!box) {
      ADD_FAILURE() << "expected a message box, got " << w->metaObject()->className();
      w->close();
      return;
    }
    Record(box, seen);
    close(box);
  };
}

}  // namespace

void AnswerBox(QMessageBox* box, BoxAnswer answer) {
  auto button = [box](const char* text) -> QAbstractButton* {
    for (QAbstractButton* b : box->buttons())
      if (b->text() == QLatin1String(text)) return b;
    return nullptr;
  };
  switch (answer) {
    case BoxAnswer::Enter:
      QTest::keyClick(box, Qt::Key_Return);
      break;
    case BoxAnswer::Yes:
      QTest::mouseClick(button("&Yes"), Qt::LeftButton);
      break;
    case BoxAnswer::No:
      QTest::mouseClick(button("&No"), Qt::LeftButton);
      break;
    case BoxAnswer::Escape:
      QTest::keyClick(box, Qt::Key_Escape);
      break;
    case BoxAnswer::CloseBox:
      box->windowHandle()->close();
      break;
  }
}

std::function<void(QWidget*)> RecordBoxAndAccept(BoxSeen& seen) {
  return RecordThen(seen, Accept);
}

std::function<void(QWidget*)> RecordBoxAndAnswer(BoxSeen& seen, BoxAnswer answer) {
  return RecordThen(seen, [answer](QMessageBox* box) { AnswerBox(box, answer); });
}

BoxRecorder::BoxRecorder() {
  timer_.setInterval(10);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Closing a box can run a nested event loop in which this timer ticks again; answering_ keeps
    // such a tick from recording the same box twice.
    if (!box || !box->isVisible() || answering_) return;
    answering_ = true;
    // The reference from emplace_back stays valid during the call, since answering_ lets no second
    // entry reallocate the vector.
    RecordBoxAndAccept(boxes.emplace_back())(box);
    answering_ = false;
  });
  timer_.start();
}

void BoxRecorder::ExpectNone() const {
  for (const BoxSeen& box : boxes) ADD_FAILURE() << "unexpected box: " << box.text;
}
