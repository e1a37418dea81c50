// A top-level window with a menu bar and one client control, and a Cursor
// property of its own (the window's pointer shape, not an application-wide
// override). The window owns its components through Qt's parent chain.
#pragma once

#include <QMainWindow>

using TObject = QObject;

using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crHourGlass = -11;

class TForm : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm(QWidget* owner = nullptr);

  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);

 private:
  TCursor cursor_ = crDefault;
};
