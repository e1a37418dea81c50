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
  // A shortcut goes to its action or QShortcut, whose owner is a widget
  // further up (the progress dialog's Esc is one of its own).
  QObject* owner = watched;
  while (owner && !owner->isWidgetType()) owner = owner->parent();
  auto* widget = static_cast<QWidget*>(owner);
  // Anything else than a widget of the window (its own QWindow, before Qt
  // hands the event to a widget) goes on.
  if (!widget || (window_ && widget->window() != window_)) return false;
  if (type == QEvent::Shortcut) return true;
  if (type != QEvent::Shortcut && !watched->isWidgetType()) return false;
  if (IsDrag(type)) {
    static_cast<QDropEvent*>(event)->ignore();
    return true;
  }
  event->accept();
  return true;
}
