#include "toolkit/tform.h"

#include <QEvent>
#include <QMenuBar>

#include "toolkit/tmainmenu.h"

TForm::TForm(QWidget* owner) : QMainWindow(owner) {}

void TForm::SetCursor(TCursor cursor) {
  cursor_ = cursor;
  switch (cursor) {
    case crHourGlass:
      setCursor(Qt::WaitCursor);
      break;
    case crArrow:
      setCursor(Qt::ArrowCursor);
      break;
    default:
      unsetCursor();
      break;
  }
}

void TForm::SetBounds(int left, int top, int width, int height) {
  outerSize_ = QSize(width, height);
  // For a window, move() places the frame's corner and resize() sizes the
  // client area; without a frame the client size is the outer size.
  move(left, top);
  resize(outerSize_);
  outerSizePending_ = true;
  FitOuterSize();
}

void TForm::FitOuterSize() {
  QSize frame = frameGeometry().size() - geometry().size();
  if (frame.width() <= 0 && frame.height() <= 0) return;  // no frame known yet
  outerSizePending_ = false;
  resize(outerSize_ - frame);
}

bool TForm::event(QEvent* event) {
  bool result = QMainWindow::event(event);
  if (outerSizePending_ && isWindow() &&
      (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
       event->type() == QEvent::Show))
    FitOuterSize();
  return result;
}

void TForm::SetMenu(TMainMenu* menu) {
  menu_ = menu;
  QMenuBar* bar = menuBar();
  bar->clear();
  if (!menu) return;
  TMenuItem* root = menu->Items();
  for (int i = 0; i < root->Count(); ++i) bar->addAction(root->Items(i)->Action());
}
