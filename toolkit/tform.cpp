#include "toolkit/tform.h"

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
