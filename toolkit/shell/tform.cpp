#include "toolkit/shell/tform.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

#include "toolkit/core/shell/screenfit.h"
#include "toolkit/shell/tmainmenu.h"

namespace {

// The screen the rectangle's corner lies on, else the primary one.
QScreen* ScreenOf(const QRect& rect) {
  if (QScreen* screen = QGuiApplication::screenAt(rect.topLeft())) return screen;
  return QGuiApplication::primaryScreen();
}

}  // namespace

TForm::TForm(QWidget* owner) : QMainWindow(owner) {
  // The menu bar keeps its own arrow whatever pointer the window shows, as
  // the client control does.
  menuBar()->setCursor(Qt::ArrowCursor);
}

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
  QRect outer(left, top, width, height);
  // A rectangle that does not fit the screen's available area is moved, and
  // if need be shrunk, to fit it (a small screen, or one that Qt scales).
  if (QScreen* screen = ScreenOf(outer)) {
    const QRect area = screen->availableGeometry();
    const ScreenRect fitted =
        FitOnScreen({left, top, width, height}, {area.x(), area.y(), area.width(), area.height()});
    outer = QRect(fitted.left, fitted.top, fitted.width, fitted.height);
  }
  outerSize_ = outer.size();
  // For a window, move() places the frame's corner and resize() sizes the
  // client area; without a frame the client size is the outer size.
  move(outer.topLeft());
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

void TForm::Reactivate(QWidget* focus) {
  activateWindow();
  // Qt ignores the window system's focus while a popup is open, and hears
  // of it only when it changes.
  if (QGuiApplication::focusWindow() == windowHandle() && QApplication::activeWindow() != this)
    QApplication::setActiveWindow(this);
  if (focus) focus->setFocus(Qt::ActiveWindowFocusReason);
}

void TForm::SetMenu(TMainMenu* menu) {
  menu_ = menu;
  QMenuBar* bar = menuBar();
  bar->clear();
  if (!menu) return;
  TMenuItem* root = menu->Items();
  for (int i = 0; i < root->Count(); ++i) bar->addAction(root->Items(i)->Action());
}
