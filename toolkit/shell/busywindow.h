// A window busy with a file load: the program is busy (BusyScope) and the
// window takes no input. Keys, mouse buttons, the wheel and shortcuts meant
// for the window or anything in it are dropped, however long the load
// takes, and a drag over it is refused by the drop cursor. Other windows
// (the load's progress dialog) take their input as ever, and the window's
// close box still reaches it, so that a close cancels the load.
#pragma once

#include <QObject>

#include "toolkit/core/shell/busyscope.h"

class QWidget;

class BusyWindow : public QObject {
  Q_OBJECT

 public:
  explicit BusyWindow(QWidget* window);
  ~BusyWindow() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
  BusyScope busy_;
};
