#include "toolkit/shell/busywindow.h"

#include <QApplication>
#include <QDropEvent>
#include <QEvent>
#include <QWidget>

namespace {

bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
      return true;
    default:
      return false;
  }
}

bool IsDrag(QEvent::Type type) {
  return type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop;
}

}  // namespace

BusyWindow::BusyWindow(QWidget* window) : window_(window) {
  qApp->installEventFilter(this);
}

BusyWindow::~BusyWindow() {
  qApp->removeEventFilter(this);
}

bool BusyWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (!IsInput(type) && !IsDrag(type)) return false;
  if (type == QEvent::Shortcut) {
    // A shortcut goes to its action or QShortcut: none of the window's
    // fires (the progress dialog's Esc is one of the dialog's own).
    QObject* owner = watched;
    while (owner && !owner->isWidgetType()) owner = owner->parent();
    return owner && static_cast<QWidget*>(owner)->window() == window_;
  }
  // Input reaches the window's QWindow first, then each widget in turn:
  // the widgets are where it stops.
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != window_) return false;
  if (IsDrag(type)) {
    static_cast<QDropEvent*>(event)->ignore();
    return true;
  }
  event->accept();
  return true;
}
